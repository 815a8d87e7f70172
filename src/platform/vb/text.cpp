// Text routines with 1-based positions, GBK byte widths and Like.

#include "vb/vb.h"
#include "vb/vb_internal.h"

#include "core/error.h"
#include "core/textcodec.h"

#include <limits>
#include <vector>

namespace zq::vb {

QString Left(const QString &s, qsizetype n)
{
    // The check has to come first because QString::left() takes a negative count as a request for
    // the whole string. An n beyond the length just gives all of s.
    if (n < 0) detail::failArgument();
    return s.left(n);
}

QString Right(const QString &s, qsizetype n)
{
    if (n < 0) detail::failArgument();
    return s.right(n);
}

QString Mid(const QString &s, qsizetype start, qsizetype length)
{
    if (start < 1) detail::failArgument();
    // A start past the end is not an error: Mid("abc", 4) gives an empty string, while start 0
    // raises error 5.
    if (start > s.size()) return {};
    return length < 0 ? s.mid(start - 1) : s.mid(start - 1, length);
}

qsizetype Len(const QString &s)
{
    return s.size();
}

qsizetype InStr(const QString &s, const QString &find, Qt::CaseSensitivity cs)
{
    return InStr(1, s, find, cs);
}

qsizetype InStr(qsizetype start, const QString &s, const QString &find, Qt::CaseSensitivity cs)
{
    if (start < 1) detail::failArgument();
    // Tested before the empty `find`, so searching an empty text gives 0 even when `find` is empty
    // too.
    if (s.isEmpty() || start > s.size()) return 0;
    if (find.isEmpty()) return start;
    // indexOf() is 0-based and reports a miss as -1, so the + 1 yields both the 1-based position
    // and the 0 for "absent".
    return s.indexOf(find, start - 1, cs) + 1;
}

qsizetype InStrRev(const QString &s, const QString &find, qsizetype start, Qt::CaseSensitivity cs)
{
    if (start == 0 || start < -1) detail::failArgument();
    if (start == -1) start = s.size();
    if (s.isEmpty() || start > s.size()) return 0;
    if (find.isEmpty()) return start;
    // With s = "abcabc", find = "bc" and start = 5, from is 3: the match at index 4 would end at
    // position 6, so the one at index 1 is found and 2 returned.
    const qsizetype from = start - find.size();   // last 0-based index a match may begin at
    // A negative index would make lastIndexOf() count from the end of the text, so a `find` longer
    // than `start` must stop here.
    if (from < 0) return 0;
    return s.lastIndexOf(find, from, cs) + 1;
}

QString LTrim(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
    return s.mid(i);
}

QString RTrim(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
    return s.left(n);
}

QString Trim(const QString &s)
{
    return LTrim(RTrim(s));
}

QString UCase(const QString &s)
{
    return s.toUpper();
}

QString LCase(const QString &s)
{
    return s.toLower();
}

QString Replace(const QString &s, const QString &find, const QString &with, qsizetype start, qsizetype count,
                Qt::CaseSensitivity cs)
{
    if (start < 1 || count < -1) detail::failArgument();
    if (start > s.size()) return {};
    const QString rest = s.mid(start - 1);
    // An empty `find` would match at `pos` without advancing it, and the loop below would never
    // end.
    if (find.isEmpty() || count == 0) return rest;
    QString out;
    qsizetype pos = 0, done = 0;
    while (count < 0 || done < count) {
        const qsizetype at = rest.indexOf(find, pos, cs);
        if (at < 0) break;
        out += QStringView(rest).mid(pos, at - pos);
        out += with;
        // The search resumes behind the match in the source text, so inserted text is never
        // scanned again and replacing "a" with "aa" terminates.
        pos = at + find.size();
        ++done;
    }
    out += QStringView(rest).mid(pos);
    return out;
}

QStringList Split(const QString &s, const QString &delimiter, qsizetype limit, Qt::CaseSensitivity cs)
{
    if (limit == 0 || limit < -1) detail::failArgument();
    if (s.isEmpty()) return {};
    // As in Replace, an empty delimiter must not reach the loop, where `pos` would stand still.
    if (delimiter.isEmpty()) return {s};
    QStringList out;
    qsizetype pos = 0;
    // Stops one part short of `limit`, leaving room for the remainder: "a,b,c" with limit 2 gives
    // "a" and "b,c".
    while (limit < 0 || out.size() < limit - 1) {
        const qsizetype at = s.indexOf(delimiter, pos, cs);
        if (at < 0) break;
        out << s.mid(pos, at - pos);
        pos = at + delimiter.size();
    }
    // Appended even when nothing is left, so "a," splits into "a" and an empty part.
    out << s.mid(pos);
    return out;
}

QString Join(const QStringList &parts, const QString &delimiter)
{
    return parts.join(delimiter);
}

QString Space(qsizetype n)
{
    return String(n, QLatin1Char(' '));
}

QString String(qsizetype n, QChar ch)
{
    if (n < 0) detail::failArgument();
    return QString(n, ch);
}

QString String(qsizetype n, const QString &firstCharOf)
{
    // Guards the [0] below; a negative n is rejected by the overload that is called there.
    if (firstCharOf.isEmpty()) detail::failArgument();
    return String(n, firstCharOf[0]);
}

// ---------------------------------------------------------------- GBK widths

namespace {

// A character and its width in GBK bytes; a surrogate pair is one character.
struct Glyph {
    qsizetype index;   // in UTF-16 units
    qsizetype units;
    int bytes;
};

// Splits the text into glyphs in order, so that LeftB, MidB and RightB can cut on byte widths
// without separating a surrogate pair. An unpaired surrogate counts as a two-byte glyph of its
// own.
std::vector<Glyph> glyphs(const QString &s)
{
    std::vector<Glyph> out;
    out.reserve(size_t(s.size()));
    for (qsizetype i = 0; i < s.size(); ++i) {
        const bool pair = s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate();
        out.push_back({i, pair ? 2 : 1, s[i].unicode() < 0x80 ? 1 : 2});
        if (pair) ++i;
    }
    return out;
}

}  // namespace

qsizetype LenB(const QString &s)
{
    return text::gbkLength(s);
}

QString LeftB(const QString &s, qsizetype bytes)
{
    if (bytes < 0) detail::failArgument();
    qsizetype used = 0, units = 0;
    for (const Glyph &p : glyphs(s)) {
        // Stops at the first character that does not fit instead of skipping it, since a later
        // one-byte character must not slip in: "a中b" cut to 2 bytes is "a".
        if (used + p.bytes > bytes) break;
        used += p.bytes;
        units = p.index + p.units;
    }
    return s.left(units);
}

// Walks the glyphs with a running 1-based byte position. For "a中b", start 2 and 2 bytes cover
// bytes 2 to 3 and give "中"; start 3 falls inside "中", so that character is skipped and "b" at
// byte 4 is taken.
QString MidB(const QString &s, qsizetype start, qsizetype bytes)
{
    if (start < 1) detail::failArgument();
    // Zero bytes put `last` just before `start`, so no character qualifies and the result is
    // empty.
    const qsizetype last = bytes < 0 ? std::numeric_limits<qsizetype>::max() : start + bytes - 1;
    qsizetype pos = 1;   // first byte of the current character
    qsizetype from = -1, to = -1;
    for (const Glyph &p : glyphs(s)) {
        const qsizetype end = pos + p.bytes - 1;
        if (end > last) break;
        if (pos >= start) {
            if (from < 0) from = p.index;
            to = p.index + p.units;
        }
        pos = end + 1;
    }
    return from < 0 ? QString() : s.mid(from, to - from);
}

QString RightB(const QString &s, qsizetype bytes)
{
    if (bytes < 0) detail::failArgument();
    const std::vector<Glyph> ps = glyphs(s);
    // `from` begins at the end of the text, so the result is empty when not even the last
    // character fits.
    qsizetype used = 0, from = s.size();
    for (auto it = ps.rbegin(); it != ps.rend(); ++it) {
        if (used + it->bytes > bytes) break;
        used += it->bytes;
        from = it->index;
    }
    return s.mid(from);
}

// ---------------------------------------------------------------- Like

namespace {

// One step of a compiled pattern. `ch` matters for Literal only; `negate` and `ranges` serve Set,
// where a single character c is stored as the range {c, c}.
struct LikeToken {
    enum Kind { Literal, AnyOne, Digit, AnyRun, Set };
    LikeToken(Kind k, QChar c) : kind(k), ch(c) {}
    Kind kind;
    QChar ch;
    bool negate = false;
    std::vector<std::pair<QChar, QChar>> ranges;
};

std::vector<LikeToken> compileLike(const QString &p)
{
    std::vector<LikeToken> toks;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == QLatin1Char('*')) {
            // Neighbouring stars collapse into one token, as a second one would match nothing
            // more.
            if (toks.empty() || toks.back().kind != LikeToken::AnyRun) toks.emplace_back(LikeToken::AnyRun, c);
        } else if (c == QLatin1Char('?')) {
            toks.emplace_back(LikeToken::AnyOne, c);
        } else if (c == QLatin1Char('#')) {
            toks.emplace_back(LikeToken::Digit, c);
        } else if (c == QLatin1Char('[')) {
            // The first ']' closes the set, so ']' itself cannot be a member, whereas '[' can.
            const qsizetype close = p.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0) throw Error(93, QStringLiteral("无效的模式字符串"));
            const QString body = p.mid(i + 1, close - i - 1);
            i = close;
            if (body.isEmpty()) continue;   // "[]" matches the empty text
            LikeToken t(LikeToken::Set, QChar());
            qsizetype j = 0;
            // A lone '!' is an ordinary member: "[!]" matches an exclamation mark.
            if (body[0] == QLatin1Char('!') && body.size() > 1) { t.negate = true; j = 1; }
            for (; j < body.size(); ++j) {
                const QChar lo = body[j];
                // A '-' forms a range only with a character on both sides; in "[a-]" or "[-a]" it
                // stands for itself.
                if (j + 2 < body.size() && body[j + 1] == QLatin1Char('-')) {
                    const QChar hi = body[j + 2];
                    if (hi < lo) throw Error(93, QStringLiteral("无效的模式字符串"));
                    t.ranges.push_back({lo, hi});
                    j += 2;
                } else {
                    t.ranges.push_back({lo, lo});
                }
            }
            toks.push_back(std::move(t));
        } else {
            toks.emplace_back(LikeToken::Literal, c);
        }
    }
    return toks;
}

bool inRange(QChar c, const std::pair<QChar, QChar> &r)
{
    return c >= r.first && c <= r.second;
}

bool matchOne(const LikeToken &t, QChar c, Qt::CaseSensitivity cs)
{
    const bool blind = cs == Qt::CaseInsensitive;
    switch (t.kind) {
    case LikeToken::AnyOne:
        return true;
    case LikeToken::Digit:
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    case LikeToken::Literal:
        return blind ? c.toCaseFolded() == t.ch.toCaseFolded() : c == t.ch;
    case LikeToken::Set: {
        bool hit = false;
        for (const auto &r : t.ranges) {
            // Ignoring case, the character is tried as written and in both cases, so 'C' falls
            // within [a-f] through 'c'. Negation is applied after the loop, so [!a-f] then rejects
            // 'C'.
            hit = inRange(c, r) || (blind && (inRange(c.toLower(), r) || inRange(c.toUpper(), r)));
            if (hit) break;
        }
        return hit != t.negate;
    }
    // Like handles runs itself before calling here.
    case LikeToken::AnyRun:
        break;
    }
    return false;
}

}  // namespace

// Greedy match with one resume point. For "abbc" against "a*bc", the star first takes nothing, 'b'
// matches and 'c' fails on the second 'b'; the star then takes one character and the rest matches.
bool Like(const QString &text, const QString &pattern, Qt::CaseSensitivity cs)
{
    // The whole pattern is compiled first, so a malformed one raises error 93 whatever the text
    // is.
    const std::vector<LikeToken> toks = compileLike(pattern);
    const size_t m = toks.size();
    const qsizetype n = text.size();
    // Every token but '*' takes one character, so one remembered '*' suffices
    // for backtracking.
    size_t pi = 0, starP = size_t(-1);
    qsizetype ti = 0, starT = 0;
    while (ti < n) {
        // Must be tested before matchOne, which returns false for a run.
        if (pi < m && toks[pi].kind == LikeToken::AnyRun) {
            starP = pi++;
            starT = ti;
        } else if (pi < m && matchOne(toks[pi], text[ti], cs)) {
            ++pi;
            ++ti;
        } else if (starP != size_t(-1)) {
            pi = starP + 1;
            // The star swallows one more character and matching restarts right behind it; `starT`
            // only grows, so the loop ends.
            ti = ++starT;
        } else {
            return false;
        }
    }
    while (pi < m && toks[pi].kind == LikeToken::AnyRun) ++pi;
    // The text is used up here, so any token left other than a trailing star means no match.
    return pi == m;
}

}  // namespace zq::vb
