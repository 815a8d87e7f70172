// Format and FormatNumber: number, date and text patterns.

#include "vb/vb.h"
#include "vb/vb_internal.h"

#include <QLocale>

#include <cmath>
#include <vector>

namespace zq::vb {

using detail::Decimal;

namespace {

// ---------------------------------------------------------------- pattern scanning

// Splits on ';' outside quotes and escapes.
QStringList sections(const QString &pattern)
{
    // Quotes and backslashes stay in the pieces, because parseNumberSection reads them again.
    // There is at least one piece, even for an empty pattern, so formatNumber may take parts[0]
    // unchecked.
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            cur += c;
            cur += pattern[++i];
            continue;
        }
        if (!quoted && c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

// The pattern's characters outside quotes and escapes.
QString bareCharacters(const QString &pattern)
{
    // A quoted 0 must not turn "No. 0 "yyyy into a number pattern, so such literals are left out
    // before the two tests below.
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('"')) { quoted = !quoted; continue; }
        if (quoted) continue;
        if (c == QLatin1Char('\\')) { ++i; continue; }
        out += c;
    }
    return out;
}

// Format asks this before isDatePattern, so one bare 0 or # makes the pattern numeric even with
// date letters beside it.
bool isNumberPattern(const QString &pattern)
{
    const QString bare = bareCharacters(pattern);
    return bare.contains(QLatin1Char('0')) || bare.contains(QLatin1Char('#'));
}

bool isDatePattern(const QString &pattern)
{
    const QString bare = bareCharacters(pattern).toLower();
    for (const QChar c : bare)
        if (QStringLiteral("ymdhnsqw").contains(c)) return true;
    return bare.contains(QLatin1String("am/pm")) || bare.contains(QLatin1String("a/p"));
}

// ---------------------------------------------------------------- numbers

struct NumberSection {
    QString prefix;       // literals before the first digit placeholder
    QString suffix;       // literals after it (including %)
    int intZeros = 0;     // '0' placeholders before the point: minimum integer digits
    // Set by 0, # or the point. Until then literals go to prefix, afterwards to suffix; if it
    // stays false the section is plain text and shows no number.
    bool anyPlaceholder = false;
    bool group = false;   // thousands separators
    int fracZeros = 0;    // decimals always shown
    int fracHashes = 0;   // further decimals shown when not zero
    bool percent = false;
};

// Boils one section down to counts and literals. "#,##0.00" gives intZeros 1, group on and
// fracZeros 2; a # before the point adds no count, since the integer digits are written out in
// full anyway.
NumberSection parseNumberSection(const QString &pattern)
{
    NumberSection s;
    bool point = false;
    auto literal = [&](const QString &text) { (s.anyPlaceholder ? s.suffix : s.prefix) += text; };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = pattern.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            literal(pattern.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < pattern.size()) literal(QString(pattern[++i]));
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!point) {
                if (c == QLatin1Char('0')) ++s.intZeros;
            } else if (c == QLatin1Char('0') && s.fracHashes == 0) {
                ++s.fracZeros;
            } else {
                ++s.fracHashes;
            }
            s.anyPlaceholder = true;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            s.anyPlaceholder = true;
        } else if (c == QLatin1Char(',')) {
            // A comma produces no text of its own; it counts when it follows a placeholder and
            // comes before the point, and is ignored elsewhere.
            if (s.anyPlaceholder && !point) s.group = true;
        } else if (c == QLatin1Char('%')) {
            s.percent = true;
            literal(QStringLiteral("%"));
        } else {
            literal(QString(c));
        }
    }
    return s;
}

QString groupThousands(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Counts from the right: in 1234567 a comma goes in where 6 and 3 digits are left, giving
        // 1,234,567; i > 0 keeps one from leading 123456.
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// Formats the magnitude of `value` with one section; the caller adds the sign.
QString formatMagnitude(Decimal value, const NumberSection &s, bool *showsZero)
{
    // The order matters: the percent scaling comes before rounding, so the decimals apply to the
    // percent figure, and zero is tested after rounding, so that -0.001 under "0.00" reports zero
    // and formatNumber leaves out the minus.
    value.neg = false;
    if (s.percent) value.scale(2);
    value.round(s.fracZeros + s.fracHashes, false);
    if (showsZero) *showsZero = value.isZero();
    // A section of plain text, such as a quoted "none" in the third place, stands in for the
    // number.
    if (!s.anyPlaceholder) return s.prefix + s.suffix;

    // Empty for values below 1, so "#.##" shows 0.5 as .5 while "0.##" pads it to 0.5.
    QString whole = value.integerText();
    // Padding comes before grouping so the added zeros get commas as well: 12 under "0,000"
    // becomes 0012, then 0,012.
    if (whole.size() < s.intZeros) whole = QString(s.intZeros - whole.size(), QLatin1Char('0')) + whole;
    if (s.group) whole = groupThousands(whole);

    // Zeros are then cut back to those the pattern demands: 1.5 under "0.0#" goes from 50 to 5,
    // giving 1.5. If nothing is left the point goes too, so 5 under "0.##" is 5.
    QString frac = value.fractionText(s.fracZeros + s.fracHashes);
    while (frac.size() > s.fracZeros && frac.endsWith(QLatin1Char('0'))) frac.chop(1);

    QString out = s.prefix + whole;
    if (!frac.isEmpty()) out += QLatin1Char('.') + frac;
    return out + s.suffix;
}

// Sections are positive; negative; zero, and an empty or absent one falls back to the first. A
// negative section brings its own marks, so -5 under "0;(0)" is (5) with no minus added.
QString formatNumber(const Decimal &value, const QString &pattern)
{
    const QStringList parts = sections(pattern);
    // Tests the value before rounding: 0.001 under a two-decimal pattern goes to the first
    // section, not to the zero section.
    if (value.isZero() && parts.size() >= 3 && !parts[2].isEmpty())
        return formatMagnitude(value, parseNumberSection(parts[2]), nullptr);
    if (value.neg && parts.size() >= 2 && !parts[1].isEmpty())
        return formatMagnitude(value, parseNumberSection(parts[1]), nullptr);
    bool zero = false;
    const QString text = formatMagnitude(value, parseNumberSection(parts[0]), &zero);
    return value.neg && !zero ? QLatin1Char('-') + text : text;
}

// General number text: up to 15 significant digits, exponent form for very
// large or very small magnitudes ("1E+20", "1E-05").
QString generalNumber(double d)
{
    QString s = QString::number(d, 'g', 15);
    s.replace(QLatin1Char('e'), QLatin1Char('E'));
    return s;
}

// ---------------------------------------------------------------- dates

enum class Tok {
    // The MonthOrMinute kinds are open while the pattern is read; tokenizeDate turns those beside
    // an hour or second into minutes, and the ones left mean month.
    Literal, Year4, Year2, DayOfYear, Quarter, MonthOrMinute, MonthOrMinute2, MonthName3, MonthName,
    Day, Day2, DayName3, DayName, Weekday, WeekOfYear, Hour, Hour2, Minute, Minute2, Second, Second2,
    AmPm, AP,
};

struct DateToken {
    Tok kind;
    QString text;   // the literal, or the AM/PM marker as written
};

int runLength(const QString &p, qsizetype i, QChar lower)
{
    int n = 0;
    while (i + n < p.size() && p[i + n].toLower() == lower) ++n;
    return n;
}

// Works in two passes, because an m before a second can't be settled until the second has been
// read.
std::vector<DateToken> tokenizeDate(const QString &p)
{
    std::vector<DateToken> toks;
    auto literal = [&](const QString &t) {
        if (!toks.empty() && toks.back().kind == Tok::Literal) toks.back().text += t;
        else toks.push_back({Tok::Literal, t});
    };
    for (qsizetype i = 0; i < p.size();) {
        const QChar c = p[i];
        const QChar lc = c.toLower();
        if (c == QLatin1Char('"')) {
            const qsizetype end = p.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? p.size() : end;
            literal(p.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < p.size()) literal(QString(p[i + 1]));
            i += 2;
            continue;
        }
        // The markers must be tried before the letters, or the m in am/pm would be read as a
        // month.
        if (p.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            toks.push_back({Tok::AmPm, p.mid(i, 5)});
            i += 5;
            continue;
        }
        if (p.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            toks.push_back({Tok::AP, p.mid(i, 3)});
            i += 3;
            continue;
        }
        const int n = runLength(p, i, lc);
        Tok kind = Tok::Literal;
        // A run is used whole, except for q: "yyyyy" is one year, while "qq" prints the quarter
        // twice.
        int used = n;
        switch (lc.unicode()) {
        case 'y': kind = n >= 3 ? Tok::Year4 : n == 2 ? Tok::Year2 : Tok::DayOfYear; break;
        case 'q': kind = Tok::Quarter; used = 1; break;
        case 'm': kind = n >= 4 ? Tok::MonthName : n == 3 ? Tok::MonthName3
                       : n == 2 ? Tok::MonthOrMinute2 : Tok::MonthOrMinute; break;
        case 'd': kind = n >= 4 ? Tok::DayName : n == 3 ? Tok::DayName3 : n == 2 ? Tok::Day2 : Tok::Day; break;
        case 'w': kind = n >= 2 ? Tok::WeekOfYear : Tok::Weekday; break;
        case 'h': kind = n >= 2 ? Tok::Hour2 : Tok::Hour; break;
        case 'n': kind = n >= 2 ? Tok::Minute2 : Tok::Minute; break;
        case 's': kind = n >= 2 ? Tok::Second2 : Tok::Second; break;
        default: break;
        }
        if (kind == Tok::Literal) {
            literal(QString(c));
            ++i;
        } else {
            toks.push_back({kind, QString()});
            i += used;
        }
    }
    // "m"/"mm" next to an hour or a second are minutes.
    for (size_t k = 0; k < toks.size(); ++k) {
        if (toks[k].kind != Tok::MonthOrMinute && toks[k].kind != Tok::MonthOrMinute2) continue;
        bool minute = false;
        // Looks at the nearest field on either side, skipping literals: in "yyyy-mm-dd hh:mm:ss"
        // the first mm has a year before it and a day after it and stays month, the second follows
        // an hour and becomes minutes. j-- > 0 keeps the unsigned index from wrapping at zero.
        for (size_t j = k; j-- > 0;) {
            if (toks[j].kind == Tok::Literal) continue;
            minute = toks[j].kind == Tok::Hour || toks[j].kind == Tok::Hour2;
            break;
        }
        for (size_t j = k + 1; !minute && j < toks.size(); ++j) {
            if (toks[j].kind == Tok::Literal) continue;
            minute = toks[j].kind == Tok::Second || toks[j].kind == Tok::Second2;
            break;
        }
        const bool two = toks[k].kind == Tok::MonthOrMinute2;
        toks[k].kind = minute ? (two ? Tok::Minute2 : Tok::Minute) : toks[k].kind;
    }
    return toks;
}

QString two(int v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

// Weeks start on Sunday and week 1 is the one with 1 January, however short. If that day is a
// Saturday, offset is 6, so 2 January gives (1 + 6) / 7 + 1 = 2.
int weekOfYear(const QDate &d)
{
    const QDate jan1(d.year(), 1, 1);
    const int offset = jan1.dayOfWeek() % 7;   // Sunday 0 … Saturday 6
    return (d.dayOfYear() - 1 + offset) / 7 + 1;
}

QString formatDate(const QDateTime &dt, const QString &pattern)
{
    const std::vector<DateToken> toks = tokenizeDate(pattern);
    // The marker can come after the hour, so the tokens are searched for it before output begins.
    bool twelveHour = false;
    for (const DateToken &t : toks)
        if (t.kind == Tok::AmPm || t.kind == Tok::AP) twelveHour = true;
    const QDate d = dt.date();
    const QTime t = dt.time();
    // On the twelve-hour clock 0 and 12 both show as 12, and 13 as 1.
    const int hour = twelveHour ? (t.hour() % 12 == 0 ? 12 : t.hour() % 12) : t.hour();
    // The C locale keeps month and day names English whatever the system language.
    const QLocale c = QLocale::c();
    QString out;
    for (const DateToken &tok : toks) {
        switch (tok.kind) {
        case Tok::Literal: out += tok.text; break;
        case Tok::Year4: out += QString::number(d.year()).rightJustified(4, QLatin1Char('0')); break;
        case Tok::Year2: out += two(d.year() % 100); break;
        case Tok::DayOfYear: out += QString::number(d.dayOfYear()); break;
        case Tok::Quarter: out += QString::number((d.month() - 1) / 3 + 1); break;
        case Tok::MonthOrMinute: out += QString::number(d.month()); break;
        case Tok::MonthOrMinute2: out += two(d.month()); break;
        case Tok::MonthName3: out += c.monthName(d.month(), QLocale::ShortFormat); break;
        case Tok::MonthName: out += c.monthName(d.month(), QLocale::LongFormat); break;
        case Tok::Day: out += QString::number(d.day()); break;
        case Tok::Day2: out += two(d.day()); break;
        case Tok::DayName3: out += c.dayName(d.dayOfWeek(), QLocale::ShortFormat); break;
        case Tok::DayName: out += c.dayName(d.dayOfWeek(), QLocale::LongFormat); break;
        case Tok::Weekday: out += QString::number(Weekday(d)); break;
        case Tok::WeekOfYear: out += QString::number(weekOfYear(d)); break;
        case Tok::Hour: out += QString::number(hour); break;
        case Tok::Hour2: out += two(hour); break;
        case Tok::Minute: out += QString::number(t.minute()); break;
        case Tok::Minute2: out += two(t.minute()); break;
        case Tok::Second: out += QString::number(t.second()); break;
        case Tok::Second2: out += two(t.second()); break;
        case Tok::AmPm: {
            const bool pm = t.hour() >= 12;
            const bool upper = tok.text[0].isUpper();
            out += upper ? (pm ? QStringLiteral("PM") : QStringLiteral("AM"))
                         : (pm ? QStringLiteral("pm") : QStringLiteral("am"));
            break;
        }
        case Tok::AP: {
            const bool pm = t.hour() >= 12;
            const bool upper = tok.text[0].isUpper();
            out += upper ? (pm ? QStringLiteral("P") : QStringLiteral("A"))
                         : (pm ? QStringLiteral("p") : QStringLiteral("a"));
            break;
        }
        }
    }
    return out;
}

// General date text: the date, the time, or both, as the value holds them.
QString generalDate(const QDateTime &dt)
{
    const bool hasTime = dt.time() != QTime(0, 0);
    // A time on the zero date is taken as a time without a date; midnight on that day still prints
    // as 1899-12-30.
    if (isZeroDate(dt.date()) && hasTime) return dt.time().toString(QStringLiteral("HH:mm:ss"));
    if (!hasTime) return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Like CDate, tries dates before numbers, but a value that is no date yields nothing, so Format
// can fall back to plain text. It also takes True as serial -1, which CDate refuses. A serial out
// of range still raises overflow.
std::optional<QDateTime> dateOf(const QVariant &v)
{
    if (detail::isDateType(v)) return CDate(v);
    if (v.typeId() == QMetaType::QString) {
        if (auto d = parseDate(v.toString())) return d;
        if (auto n = detail::parseNumericText(v.toString())) return fromSerial(n->toDouble());
        return std::nullopt;
    }
    if (auto n = detail::numberOf(v)) return fromSerial(n->toDouble());
    return std::nullopt;
}

// toText hands doubles and dates to Format; handling both here before calling toText keeps the two
// from calling each other without end.
QString generalText(const QVariant &value)
{
    if (detail::isDateType(value)) return generalDate(CDate(value));
    switch (value.typeId()) {
    case QMetaType::Double: case QMetaType::Float:
        return generalNumber(value.toDouble());
    default:
        return toText(value);
    }
}

// Looked up without regard to case or outer blanks. An empty result means the text is no name, and
// Format then takes it as a pattern.
QString namedPattern(const QString &name)
{
    static const struct { const char *name; const char *pattern; } named[] = {
        {"fixed", "0.00"},
        {"standard", "#,##0.00"},
        {"percent", "0.00%"},
        {"short date", "yyyy-mm-dd"},
        {"long date", "yyyy\"年\"m\"月\"d\"日\""},
        {"short time", "hh:nn"},
        {"long time", "hh:nn:ss"},
    };
    const QString lower = name.trimmed().toLower();
    for (const auto &n : named)
        if (lower == QLatin1String(n.name)) return QString::fromUtf8(n.pattern);
    return {};
}

}  // namespace

QString Format(const QVariant &value, const QString &patternIn)
{
    if (isNull(value)) return {};
    const QString lower = patternIn.trimmed().toLower();
    // Both general names and an empty pattern lead to the same place: the value's type, not the
    // name, picks number or date text.
    if (patternIn.isEmpty() || lower == QLatin1String("general number") || lower == QLatin1String("general date"))
        return generalText(value);
    QString pattern = namedPattern(patternIn);
    if (pattern.isEmpty()) pattern = patternIn;

    if (isNumberPattern(pattern)) {
        const auto number = detail::numberOf(value);
        // A value that can't be read as a number is no error here: "abc" under "0.00" comes back
        // as abc.
        return number ? formatNumber(*number, pattern) : toText(value);
    }
    if (isDatePattern(pattern)) {
        const auto date = dateOf(value);
        return date ? formatDate(*date, pattern) : toText(value);
    }
    if (pattern == QLatin1String(">")) return toText(value).toUpper();
    if (pattern == QLatin1String("<")) return toText(value).toLower();
    return generalText(value);
}

// Builds a pattern and lets Format do the rest: 1234.5 with 2 decimals and grouping uses
// "#,##0.00" and gives 1,234.50. A negative count means 2 decimals, and 0 leaves out the point.
QString FormatNumber(const QVariant &value, int decimals, bool groupDigits)
{
    if (isNull(value)) return {};
    if (decimals < 0) decimals = 2;
    QString pattern = groupDigits ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0) pattern += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return Format(value, pattern);
}

}  // namespace zq::vb
