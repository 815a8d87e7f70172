/*
 * Turns Filter and Find text into a tree of conditions to test against rows, turns Sort text into
 * a list of keys, and supplies the value comparison the conditions rely on. Lexer cuts the text
 * into tokens, Parser reads them one at a time and builds Node objects, and Criteria keeps the
 * root. Field names become indexes and literals take a type suited to the field while parsing, so
 * testing a row needs no lookup by name. A tree therefore fits only rows laid out like the RowSet
 * it was parsed with. Malformed text and unknown fields end in a thrown Error.
 */
#include "db/criteria_p.h"

#include "db/dberror.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QDateTime>
#include <QTime>

namespace zq::db::detail {

namespace {

[[noreturn]] void bad(const QString &text, const QString &why)
{
    // Both texts go into one arg call, which fills %1 and %2 in a single pass. With two chained
    // calls, a criterion such as FName LIKE '%2' would have its own %2 replaced by the reason.
    throw Error(errc::InvalidArgument,
                QStringLiteral("条件“%1”不正确：%2").arg(text, why));
}

// Two values of one group are compared by that group's own rule. Values of different groups, and
// two of Other, are compared as text, except for Null and for Bool against Number.
enum class Cat { Null, Bool, Number, Date, Text, Bytes, Other };

Cat categoryOf(const QVariant &v)
{
    if (isNull(v)) return Cat::Null;
    // Currency and Decimal6 have no built-in type id to list in the switch, so they are picked out
    // first. In Other they would be ordered as text, with 10 before 9.
    if (isExactDecimal(v)) return Cat::Number;
    switch (v.typeId()) {
    case QMetaType::Bool: return Cat::Bool;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return Cat::Number;
    case QMetaType::QDate: case QMetaType::QDateTime: case QMetaType::QTime: return Cat::Date;
    case QMetaType::QString: return Cat::Text;
    case QMetaType::QByteArray: return Cat::Bytes;
    default: return Cat::Other;
    }
}

int sign(auto d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// One floating-point operand makes the comparison floating-point; every other pair is compared
// exactly, in integers.
int compareNumbers(const QVariant &a, const QVariant &b)
{
    const QMetaType cur = QMetaType::fromType<Currency>();
    const QMetaType dec = QMetaType::fromType<Decimal6>();
    auto isFloat = [](const QVariant &v) { return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float; };
    if (isFloat(a) || isFloat(b)) {
        auto d = [&](const QVariant &v) {
            if (v.metaType() == cur) return v.value<Currency>().toDouble();
            if (v.metaType() == dec) return v.value<Decimal6>().toDouble();
            return v.toDouble();
        };
        const double x = d(a), y = d(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Whole numbers, Currency and Decimal6: compare in millionths, wide enough for all.
    auto raw = [&](const QVariant &v) -> __int128 {
        // Currency counts ten-thousandths, so 1.5 is raw 15000, and 15000 * 100 gives 1500000, the
        // raw value of 1.5 as Decimal6. The cast comes before the multiplication so that the
        // product is formed in 128 bits.
        if (v.metaType() == cur) return __int128(v.value<Currency>().raw()) * (Decimal6::Scale / Currency::Scale);
        if (v.metaType() == dec) return v.value<Decimal6>().raw();
        // Unsigned 64-bit values are read on their own because the upper half of their range does
        // not fit toLongLong.
        if (v.typeId() == QMetaType::ULongLong) return __int128(v.toULongLong()) * Decimal6::Scale;
        return __int128(v.toLongLong()) * Decimal6::Scale;
    };
    return sign(raw(a) - raw(b));
}

// Puts the date types on one time line. A plain date stands for the start of its day, and a time
// of day falls on 30 December 1899, so two bare times still compare by the clock.
QDateTime asDateTime(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    if (v.typeId() == QMetaType::QTime) return QDateTime(QDate(1899, 12, 30), v.toTime());
    return v.toDateTime();
}

}  // namespace

// The result is exactly -1, 0 or 1. Null is settled first, so no later branch has to deal with it;
// two Nulls are equal here, which suits sorting, while Node::eval turns Null away before it calls
// this.
int compareValues(const QVariant &a, const QVariant &b, Qt::CaseSensitivity cs)
{
    const Cat ca = categoryOf(a), cb = categoryOf(b);
    if (ca == Cat::Null || cb == Cat::Null) return ca == cb ? 0 : (ca == Cat::Null ? -1 : 1);
    if (ca == cb) {
        switch (ca) {
        case Cat::Bool: return int(a.toBool()) - int(b.toBool());
        case Cat::Number: return compareNumbers(a, b);
        case Cat::Date:
            // Two plain dates are compared by day number, which keeps time zones out of it.
            if (a.typeId() == b.typeId() && a.typeId() == QMetaType::QDate) return sign(a.toDate().toJulianDay() - b.toDate().toJulianDay());
            return sign(asDateTime(a).toMSecsSinceEpoch() - asDateTime(b).toMSecsSinceEpoch());
        case Cat::Text:
            // Reads both strings in place instead of copying them out of the variants. The cast
            // holds only because categoryOf has found a QString in each.
            return sign(QString::compare(*static_cast<const QString *>(a.constData()),
                                         *static_cast<const QString *>(b.constData()), cs));
        case Cat::Bytes: return sign(a.toByteArray().compare(b.toByteArray()));
        default: break;
        }
    }
    if ((ca == Cat::Number && cb == Cat::Bool) || (ca == Cat::Bool && cb == Cat::Number)) {
        // True counts as -1, as the platform's numbers do.
        auto n = [](const QVariant &v) { return v.typeId() == QMetaType::Bool ? QVariant(v.toBool() ? -1 : 0) : v; };
        return compareNumbers(n(a), n(b));
    }
    // Mixed types meet in the text form of valueText: the date 5 March 2024 equals the text
    // "2024-03-05".
    return sign(QString::compare(valueText(a), valueText(b), cs));
}

// ---- criteria ----

enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like, IsNull, NotNull };

// And and Or use both children, Not uses only left, and Cmp is a leaf that uses field, op and
// either value or pattern. The tree owns its children, so releasing the root releases everything.
struct Criteria::Node {
    enum Kind { And, Or, Not, Cmp } kind = Cmp;
    std::unique_ptr<Node> left, right;
    int field = -1;
    Op op = Op::Eq;
    QVariant value;
    QString pattern;   // LIKE, folded

    bool eval(const QVariant *row) const;
    // Counts the leaves: "FA = 1 AND NOT FB = 2" gives 2, since NOT adds nothing of its own.
    int count() const { return kind == Cmp ? 1 : (left ? left->count() : 0) + (right ? right->count() : 0); }
};

namespace {

// Matches the whole text against a folded pattern in which * stands for any run of characters,
// even none; other characters stand for themselves. On a mismatch the last star takes one
// character more and matching resumes behind it. With "abcbd" and "*bd", the b at index 1 matches,
// c does not, and the star grows until "bd" at index 3 fits. Going back to earlier stars is never
// needed.
bool globMatch(QStringView text, QStringView pat)
{
    qsizetype t = 0, p = 0, star = -1, mark = 0;
    while (t < text.size()) {
        // The test for a star keeps a literal * in the text from using up the wildcard as an
        // ordinary character.
        if (p < pat.size() && pat[p] != u'*' && pat[p] == text[t]) { ++t; ++p; }
        else if (p < pat.size() && pat[p] == u'*') { star = p++; mark = t; }
        else if (star >= 0) { p = star + 1; t = ++mark; }
        else return false;
    }
    while (p < pat.size() && pat[p] == u'*') ++p;
    return p == pat.size();
}

// Lets LIKE work on other types through their text, so a date can match '2024-03-*'.
QString likeText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) return v.toString();
    return valueText(v);
}

}  // namespace

// Logic is two-valued: a comparison with a Null field is simply false, for <> as well. NOT then
// turns that into true, so "NOT FQty > 0" accepts a row whose FQty is Null.
bool Criteria::Node::eval(const QVariant *row) const
{
    switch (kind) {
    case And: return left->eval(row) && right->eval(row);
    case Or: return left->eval(row) || right->eval(row);
    case Not: return !left->eval(row);
    case Cmp: break;
    }
    const QVariant &v = row[field];
    const bool null = isNull(v);
    switch (op) {
    case Op::IsNull: return null;
    case Op::NotNull: return !null;
    // Both sides are case-folded, the pattern once in the parser and the text here, so LIKE
    // ignores case just as the comparisons below do.
    case Op::Like: return !null && globMatch(likeText(v).toCaseFolded(), pattern);
    default: break;
    }
    if (null) return false;
    const int c = compareValues(v, value, Qt::CaseInsensitive);
    switch (op) {
    case Op::Eq: return c == 0;
    case Op::Ne: return c != 0;
    case Op::Lt: return c < 0;
    case Op::Gt: return c > 0;
    case Op::Le: return c <= 0;
    case Op::Ge: return c >= 0;
    default: return false;
    }
}

namespace {

struct Tok {
    enum Kind { End, Name, String, Number, Date, Op, LParen, RParen, Comma } kind = End;
    QString text;
};

// Hands out one token per call and returns End for good once the text is used up. It keeps a
// reference to the text, which must outlive it.
class Lexer {
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    Tok next()
    {
        const qsizetype n = m_s.size();
        while (m_i < n && m_s[m_i].isSpace()) ++m_i;
        Tok t;
        if (m_i >= n) return t;
        const QChar c = m_s[m_i];
        if (c == u'(') { ++m_i; t.kind = Tok::LParen; return t; }
        if (c == u')') { ++m_i; t.kind = Tok::RParen; return t; }
        if (c == u',') { ++m_i; t.kind = Tok::Comma; return t; }
        if (c == u'\'' || c == u'"') {
            // A quote doubled inside stands for itself.
            ++m_i;
            t.kind = Tok::String;
            // Reads up to the closing quote of the same kind: 'O''Brien' gives O'Brien, and the
            // other kind of quote needs no doubling.
            while (true) {
                if (m_i >= n) bad(m_s, QStringLiteral("引号不成对"));
                if (m_s[m_i] == c) {
                    if (m_i + 1 < n && m_s[m_i + 1] == c) { t.text += c; m_i += 2; continue; }
                    ++m_i;
                    break;
                }
                t.text += m_s[m_i++];
            }
            return t;
        }
        if (c == u'#') {
            const qsizetype e = m_s.indexOf(u'#', m_i + 1);
            if (e < 0) bad(m_s, QStringLiteral("日期缺少结束的“#”"));
            t.kind = Tok::Date;
            t.text = m_s.mid(m_i + 1, e - m_i - 1).trimmed();
            m_i = e + 1;
            return t;
        }
        // Brackets let a name hold spaces or signs that would otherwise end it.
        if (c == u'[') {
            const qsizetype e = m_s.indexOf(u']', m_i + 1);
            if (e < 0) bad(m_s, QStringLiteral("字段名缺少“]”"));
            t.kind = Tok::Name;
            t.text = m_s.mid(m_i + 1, e - m_i - 1);
            m_i = e + 1;
            return t;
        }
        if (c == u'<' || c == u'>' || c == u'=' || c == u'!') {
            t.kind = Tok::Op;
            t.text = c;
            ++m_i;
            // Joins <=, >=, <> and !=. Combinations with no meaning, such as == or a lone !, also
            // pass here and are refused by the operator table in parseComparison.
            if (m_i < n && (m_s[m_i] == u'=' || (c == u'<' && m_s[m_i] == u'>'))) t.text += m_s[m_i++];
            return t;
        }
        // There is no arithmetic in a criterion, so a sign in front of a digit or point can only
        // belong to the number.
        if (c.isDigit() || ((c == u'-' || c == u'+' || c == u'.') && m_i + 1 < n &&
                            (m_s[m_i + 1].isDigit() || m_s[m_i + 1] == u'.'))) {
            t.kind = Tok::Number;
            t.text += m_s[m_i++];
            while (m_i < n && (m_s[m_i].isDigit() || m_s[m_i] == u'.' || m_s[m_i] == u'e' || m_s[m_i] == u'E'))
                t.text += m_s[m_i++];
            return t;
        }
        if (c.isLetter() || c == u'_' || c.unicode() >= 0x80) {
            t.kind = Tok::Name;
            while (m_i < n && (m_s[m_i].isLetterOrNumber() || m_s[m_i] == u'_' || m_s[m_i] == u'.' ||
                               (m_s[m_i].unicode() >= 0x80 && !m_s[m_i].isSpace())))
                t.text += m_s[m_i++];
            return t;
        }
        bad(m_s, QStringLiteral("无法识别“%1”").arg(c));
    }

private:
    const QString &m_s;
    qsizetype m_i = 0;
};

// The first format that fits the whole text wins. With slashes and the year last, the month comes
// first: #3/4/2024# is 4 March. The second argument serves only the error message.
QDateTime dateLiteral(const QString &text, const QString &whole)
{
    static const char *const formats[] = {"yyyy-M-d H:m:s", "yyyy-M-d H:m", "yyyy-M-d", "yyyy/M/d H:m:s",
                                          "yyyy/M/d", "M/d/yyyy H:m:s", "M/d/yyyy", "yyyyMMdd"};
    for (const char *f : formats) {
        const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(f));
        if (dt.isValid()) return dt;
    }
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    if (iso.isValid()) return iso;
    bad(whole, QStringLiteral("日期“%1”无法识别").arg(text));
}

// Recursive descent with one token of look-ahead. Each parse method starts with m_tok on its first
// token and leaves it on the first token it did not use; new methods must keep to this.
class Parser {
public:
    Parser(const QString &text, const RowSet &set) : m_text(text), m_set(set), m_lex(text) { advance(); }

    std::unique_ptr<Criteria::Node> parseAll()
    {
        auto n = parseOr();
        // Without this check, text after a complete condition, such as a stray closing
        // parenthesis, would be dropped silently.
        if (m_tok.kind != Tok::End) bad(m_text, QStringLiteral("多余的“%1”").arg(m_tok.text));
        return n;
    }

private:
    void advance() { m_tok = m_lex.next(); }
    bool isWord(const char *w) const
    {
        return m_tok.kind == Tok::Name && m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }

    std::unique_ptr<Criteria::Node> join(Criteria::Node::Kind k, std::unique_ptr<Criteria::Node> l,
                                         std::unique_ptr<Criteria::Node> r)
    {
        auto n = std::make_unique<Criteria::Node>();
        n->kind = k;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    // OR binds weakest, then AND, then NOT: "A = 1 OR B = 2 AND C = 3" becomes Or(A, And(B, C)).
    // Equal operators group from the left.
    std::unique_ptr<Criteria::Node> parseOr()
    {
        auto l = parseAnd();
        while (isWord("OR")) {
            advance();
            l = join(Criteria::Node::Or, std::move(l), parseAnd());
        }
        return l;
    }

    std::unique_ptr<Criteria::Node> parseAnd()
    {
        auto l = parseFactor();
        while (isWord("AND")) {
            advance();
            l = join(Criteria::Node::And, std::move(l), parseFactor());
        }
        return l;
    }

    std::unique_ptr<Criteria::Node> parseFactor()
    {
        if (isWord("NOT")) {
            advance();
            // NOT takes just the next factor, so "NOT A = 1 AND B = 2" negates only the first
            // comparison.
            return join(Criteria::Node::Not, parseFactor(), nullptr);
        }
        if (m_tok.kind == Tok::LParen) {
            advance();
            auto n = parseOr();
            if (m_tok.kind != Tok::RParen) bad(m_text, QStringLiteral("缺少“)”"));
            advance();
            return n;
        }
        return parseComparison();
    }

    // The field must stand on the left and a literal on the right; "5 < FQty" is refused.
    std::unique_ptr<Criteria::Node> parseComparison()
    {
        if (m_tok.kind != Tok::Name) bad(m_text, QStringLiteral("缺少字段名"));
        auto n = std::make_unique<Criteria::Node>();
        n->field = m_set.index.find(m_tok.text);
        if (n->field < 0)
            throw Error(errc::ItemNotFound,
                        QStringLiteral("在对应所需名称或序数的集合中，未找到项目：%1").arg(m_tok.text));
        const FieldInfo &f = m_set.fields[n->field];
        advance();

        if (isWord("IS")) {
            advance();
            bool negate = false;
            if (isWord("NOT")) { negate = true; advance(); }
            if (!isWord("NULL")) bad(m_text, QStringLiteral("IS 后应为 NULL"));
            advance();
            n->op = negate ? Op::NotNull : Op::IsNull;
            return n;
        }
        if (isWord("LIKE")) {
            advance();
            if (m_tok.kind != Tok::String) bad(m_text, QStringLiteral("LIKE 后应为带引号的文字"));
            QString p = m_tok.text;
            // % and * are both accepted as the wildcard; globMatch knows only the star.
            p.replace(u'%', u'*');
            n->op = Op::Like;
            n->pattern = p.toCaseFolded();
            advance();
            return n;
        }
        if (m_tok.kind != Tok::Op) bad(m_text, QStringLiteral("缺少比较符"));
        static const QHash<QString, Op> ops = {{QStringLiteral("="), Op::Eq},  {QStringLiteral("<>"), Op::Ne},
                                               {QStringLiteral("!="), Op::Ne}, {QStringLiteral("<"), Op::Lt},
                                               {QStringLiteral(">"), Op::Gt},  {QStringLiteral("<="), Op::Le},
                                               {QStringLiteral(">="), Op::Ge}};
        const auto it = ops.find(m_tok.text);
        if (it == ops.end()) bad(m_text, QStringLiteral("比较符“%1”无法识别").arg(m_tok.text));
        n->op = *it;
        advance();

        QVariant literal;
        switch (m_tok.kind) {
        case Tok::String: literal = m_tok.text; break;
        case Tok::Number: {
            // Six decimals as written; a number past Decimal6's range still reads as Currency.
            const auto d = Decimal6::parse(m_tok.text);
            const auto c = d ? std::nullopt : Currency::parse(m_tok.text);
            if (!d && !c) bad(m_text, QStringLiteral("数字“%1”无法识别").arg(m_tok.text));
            if (f.kind == ValueKind::Double) literal = QVariant(m_tok.text.toDouble());
            else literal = d ? QVariant::fromValue(*d) : QVariant::fromValue(*c);
            break;
        }
        case Tok::Date: literal = dateLiteral(m_tok.text, m_text); break;
        case Tok::Name:
            if (isWord("NULL")) break;
            if (isWord("TRUE") || isWord("FALSE")) { literal = isWord("TRUE"); break; }
            // Any other word is refused as a value, so one field cannot be compared with another.
            [[fallthrough]];
        default:
            bad(m_text, QStringLiteral("缺少比较的值"));
        }
        advance();
        if (isNull(literal)) {
            // "= NULL" and "<> NULL" ask whether the field is Null.
            if (n->op == Op::Eq) n->op = Op::IsNull;
            else if (n->op == Op::Ne) n->op = Op::NotNull;
            else bad(m_text, QStringLiteral("NULL 只能用 = 或 <> 比较"));
            return n;
        }
        // Whole-number fields compare with the literal as written (1.5 stays 1.5).
        ValueKind target = f.kind;
        // Coercing to Int would round, and "FQty = 1.5" would then match a row holding 2.
        if (target == ValueKind::Int || target == ValueKind::Int64)
            target = literal.metaType() == QMetaType::fromType<Decimal6>() ? ValueKind::Decimal6 : ValueKind::Currency;
        // Reports a failed conversion as an error in the criterion that names the field.
        try {
            n->value = coerceValue(literal, target);
        } catch (const Error &) {
            bad(m_text, QStringLiteral("值与字段 %1 的类型不符").arg(f.name));
        }
        return n;
    }

    const QString &m_text;
    const RowSet &m_set;
    Lexer m_lex;
    Tok m_tok;
};

}  // namespace

// Defined here because destroying the unique_ptr needs the complete Node type, which the header
// only declares.
Criteria::~Criteria() = default;

// Nodes hold indexes and values of their own, so neither text nor set is referenced after the
// return. Empty text is an error, so a successful parse always leaves a root for matches and terms
// to use.
std::unique_ptr<Criteria> Criteria::parse(const QString &text, const RowSet &set)
{
    auto c = std::unique_ptr<Criteria>(new Criteria);
    Parser p(text, set);
    c->m_root = p.parseAll();
    return c;
}

bool Criteria::matches(const QVariant *row) const
{
    return m_root->eval(row);
}

int Criteria::terms() const
{
    return m_root->count();
}

// Keys keep the order in which they are written. Empty parts are skipped, and blank text gives an
// empty list.
std::vector<SortKey> parseSort(const QString &text, const RowSet &set)
{
    std::vector<SortKey> keys;
    for (QString part : text.split(u',', Qt::SkipEmptyParts)) {
        part = part.trimmed();
        if (part.isEmpty()) continue;
        bool desc = false;
        // The required space keeps a field whose name merely ends in DESC intact. The match
        // includes that space, so chopping its length from "FName DESC" removes five characters
        // and leaves "FName".
        static const QRegularExpression dir(QStringLiteral(R"(\s+(ASC|DESC)$)"), QRegularExpression::CaseInsensitiveOption);
        const auto m = dir.match(part);
        if (m.hasMatch()) {
            desc = m.captured(1).compare(u"DESC", Qt::CaseInsensitive) == 0;
            part.chop(m.capturedLength());
        }
        part = part.trimmed();
        if (part.startsWith(u'[') && part.endsWith(u']')) part = part.mid(1, part.size() - 2);
        const int f = set.index.find(part);
        if (f < 0)
            throw Error(errc::ItemNotFound,
                        QStringLiteral("在对应所需名称或序数的集合中，未找到项目：%1").arg(part));
        keys.push_back({f, desc});
    }
    return keys;
}

}  // namespace zq::db::detail
