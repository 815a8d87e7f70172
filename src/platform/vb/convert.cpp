// Null handling, value conversions, Val and rounding.

#include "vb/vb.h"
#include "vb/vb_internal.h"

#include "core/error.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace zq::vb {

namespace detail {

void failArgument() { throw Error(5, QStringLiteral("无效的过程调用或参数")); }
void failOverflow() { throw Error(6, QStringLiteral("溢出")); }
void failTypeMismatch() { throw Error(err::TypeMismatch, QStringLiteral("类型不匹配")); }
void failNull() { throw Error(err::InvalidNull, QStringLiteral("无效使用 Null")); }

namespace {

// Keeps the form the other methods count on: the value is 0.digits times ten to the power point,
// with no zero at either end. "007.50" arrives as digits 00750 and point 3 and leaves as 75 and
// point 1, so 0.75 × 10 = 7.5.
void normalize(Decimal &d)
{
    size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
    d.digits.erase(0, lead);
    d.point -= int(lead);
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    // Zero has one form, no digits, point 0 and no sign, so a rounded-away negative doesn't come
    // out as minus zero.
    if (d.digits.empty()) { d.point = 0; d.neg = false; }
}

}  // namespace

Decimal Decimal::fromDouble(double v)
{
    if (!std::isfinite(v)) failOverflow();
    // "d.dddddddddddddde±xx": 15 significant digits.
    const QString text = QString::number(v, 'e', 14);
    return *parse(text);
}

Decimal Decimal::fromCurrency(Currency c)
{
    return *parse(c.toString());
}

Decimal Decimal::fromDecimal6(Decimal6 d)
{
    return *parse(d.toString());
}

// Reads a sign, digits with one point, and an optional e or d exponent; grouping commas must be
// gone already. Returns nothing for malformed text, raises overflow for an exponent above 400 and
// gives zero for one below -400.
std::optional<Decimal> Decimal::parse(const QString &plain)
{
    Decimal d;
    qsizetype i = 0;
    const qsizetype n = plain.size();
    if (i < n && (plain[i] == QLatin1Char('+') || plain[i] == QLatin1Char('-'))) {
        d.neg = plain[i] == QLatin1Char('-');
        ++i;
    }
    bool anyDigit = false, seenPoint = false;
    int intDigits = 0;
    for (; i < n; ++i) {
        const QChar c = plain[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            d.digits.push_back(char(c.unicode()));
            if (!seenPoint) ++intDigits;
            anyDigit = true;
        } else if (c == QLatin1Char('.') && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!anyDigit) return std::nullopt;
    // The digits before the point give the starting exponent: "12.5" has digits 125 and point 2,
    // and "12.5e3" then moves point to 5, which is 12500.
    d.point = intDigits;
    if (i < n) {
        const QChar e = plain[i].toLower();
        if (e != QLatin1Char('e') && e != QLatin1Char('d')) return std::nullopt;
        bool ok = false;
        const int exp = plain.mid(i + 1).toInt(&ok);
        if (!ok) return std::nullopt;
        if (exp > 400 || exp < -400) {
            if (exp > 0) failOverflow();
            return Decimal();   // underflows to zero
        }
        d.point += exp;
    }
    normalize(d);
    return d;
}

// Rounds by digit position, so it needs normalized digits. For 2.5 (digits 25, point 1), round(0)
// keeps k = 1 digit and the first dropped one is 5: half-even stays at 2 because 2 is even,
// half-away goes to 3.
void Decimal::round(int decimals, bool halfEven)
{
    const long long k = (long long)point + decimals;   // digits kept
    if (k >= (long long)digits.size()) return;
    // The value is under a tenth of the last kept place, so it can't round up: 0.04 to no decimals
    // has point -1 and k = -1.
    if (k < 0) { *this = Decimal(); return; }
    const int first = digits[size_t(k)] - '0';
    const bool rest = size_t(k) + 1 < digits.size();   // trailing zeros are stripped
    // With k = 0 no digit is kept and the kept part counts as even, so 0.5 goes to 0 under
    // half-even.
    const bool lastOdd = k > 0 && ((digits[size_t(k) - 1] - '0') % 2 == 1);
    const bool up = first > 5 || (first == 5 && (rest || !halfEven || lastOdd));
    digits.resize(size_t(k));
    if (up) {
        int i = int(k) - 1;
        while (i >= 0 && digits[size_t(i)] == '9') digits[size_t(i--)] = '0';
        if (i >= 0) {
            ++digits[size_t(i)];
        } else {
            // The carry ran through a row of nines, or no digit was kept: 9.99 to one decimal
            // turns 99 into 00, then 100 with point 2, which normalize shortens to 1, that is 10.
            digits.insert(digits.begin(), '1');
            ++point;
        }
    }
    normalize(*this);
}

double Decimal::toDouble() const
{
    if (isZero()) return 0.0;
    const QString text = (neg ? QStringLiteral("-0.") : QStringLiteral("0.")) + QString::fromLatin1(digits.c_str())
                         + QLatin1Char('e') + QString::number(point);
    return text.toDouble();
}

// Empty when the value is below 1, so callers add their own zero. Places past the stored digits
// are filled, so digits 12 with point 5 give 12000.
QString Decimal::integerText() const
{
    QString out;
    for (int i = 0; i < point; ++i)
        out += i < int(digits.size()) ? QLatin1Char(digits[size_t(i)]) : QLatin1Char('0');
    return out;
}

// Cuts without rounding, so callers round to the same number of decimals first. Places before the
// first stored digit come out as 0: 0.05 has digits 5 and point -1 and gives "05" for two
// decimals.
QString Decimal::fractionText(int decimals) const
{
    QString out;
    for (int i = 0; i < decimals; ++i) {
        const int idx = point + i;
        out += idx >= 0 && idx < int(digits.size()) ? QLatin1Char(digits[size_t(idx)]) : QLatin1Char('0');
    }
    return out;
}

// Decides for strict and lenient conversions alike whether text is a number; the callers choose if
// an empty result means zero or an error.
std::optional<Decimal> parseNumericText(const QString &text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('&')) && t.size() > 2) {
        const QChar kind = t[1].toUpper();
        const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (!base) return std::nullopt;
        bool ok = false;
        const qulonglong v = t.mid(2).toULongLong(&ok, base);
        if (!ok || v > 0xFFFFFFFFull) return std::nullopt;
        // Val supplies the signed reading, so &HFFFF becomes -1. The checks above have already
        // refused stray characters, which Val would skip, and values past 32 bits.
        return Decimal::parse(QString::number(qint64(Val(t))));
    }
    // Commas are dropped wherever they stand: "1,234.5" is read as 1234.5.
    t.remove(QLatin1Char(','));
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?$"));
    if (!number.match(t).hasMatch()) return std::nullopt;
    return Decimal::parse(t);
}

bool isDateType(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
}

// Bool is left out because it counts as -1 or 0 and needs its own branch in the callers.
bool isNumberType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
    case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return v.metaType() == QMetaType::fromType<Currency>() || v.metaType() == QMetaType::fromType<Decimal6>();
    }
}

// Gives rounding and formatting one form to work on. Dates become serials and True becomes -1;
// null, text that isn't a number and other types return nothing.
std::optional<Decimal> numberOf(const QVariant &v)
{
    if (isNull(v)) return std::nullopt;
    if (v.metaType() == QMetaType::fromType<Currency>()) return Decimal::fromCurrency(v.value<Currency>());
    if (v.metaType() == QMetaType::fromType<Decimal6>()) return Decimal::fromDecimal6(v.value<Decimal6>());
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float:
        return Decimal::fromDouble(v.toDouble());
    case QMetaType::ULongLong: case QMetaType::ULong: case QMetaType::UInt: case QMetaType::UShort:
    case QMetaType::UChar:
        return Decimal::parse(QString::number(v.toULongLong()));
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Long: case QMetaType::Short:
    case QMetaType::Char: case QMetaType::SChar:
        return Decimal::parse(QString::number(v.toLongLong()));
    case QMetaType::Bool:
        return Decimal::parse(v.toBool() ? QStringLiteral("-1") : QStringLiteral("0"));
    case QMetaType::QDate: case QMetaType::QDateTime: case QMetaType::QTime:
        return Decimal::fromDouble(toSerial(CDate(v)));
    case QMetaType::QString: case QMetaType::QByteArray: case QMetaType::QChar:
        return parseNumericText(v.toString());
    default:
        return std::nullopt;
    }
}

}  // namespace detail

using detail::Decimal;

// ---------------------------------------------------------------- Null

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

QVariant nz(const QVariant &v, const QVariant &dflt)
{
    return isNull(v) ? dflt : v;
}

// ---------------------------------------------------------------- lenient conversions

QString toText(const QVariant &v)
{
    if (isNull(v)) return {};
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toString();
    if (v.metaType() == QMetaType::fromType<Decimal6>()) return v.value<Decimal6>().toString();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: case QMetaType::Float:
    case QMetaType::QDate: case QMetaType::QDateTime: case QMetaType::QTime:
        return Format(v);
    default:
        return v.toString();
    }
}

double toDouble(const QVariant &v)
{
    if (isNull(v)) return 0.0;
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float:
        return v.toDouble();
    case QMetaType::Bool:
        return v.toBool() ? -1.0 : 0.0;
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toDouble();
    if (v.metaType() == QMetaType::fromType<Decimal6>()) return v.value<Decimal6>().toDouble();
    if (detail::isDateType(v)) return toSerial(CDate(v));
    if (detail::isNumberType(v)) return v.toDouble();
    const auto d = detail::parseNumericText(v.toString());
    return d ? d->toDouble() : 0.0;
}

namespace {

// Rounds halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and raises overflow beyond
// 64 bits.
qint64 roundToLong(const Decimal &value)
{
    Decimal d = value;
    d.round(0, true);
    // The largest qint64 has 19 digits, so a longer number is refused before integerText writes
    // out its zeros, some 300 of them for 1E+300.
    if (d.point > 19) detail::failOverflow();
    bool ok = false;
    const QString text = (d.neg ? QStringLiteral("-") : QString()) + (d.isZero() ? QStringLiteral("0") : d.integerText());
    const qint64 r = text.toLongLong(&ok);
    if (!ok) detail::failOverflow();
    return r;
}

}  // namespace

qint64 toLong(const QVariant &v)
{
    if (isNull(v)) return 0;
    switch (v.typeId()) {
    // These types fit a qint64 and skip the decimal path. ULong and ULongLong go on to numberOf,
    // where a value above the qint64 limit ends in overflow instead of wrapping.
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Long: case QMetaType::Short:
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar:
        return v.toLongLong();
    default:
        break;
    }
    const auto d = detail::numberOf(v);
    return d ? roundToLong(*d) : 0;
}

int toInt(const QVariant &v)
{
    const qint64 r = toLong(v);
    if (r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min()) detail::failOverflow();
    return int(r);
}

Currency toCurrency(const QVariant &v)
{
    if (isNull(v)) return {};
    // Text skips double altogether: it is rounded to four decimals, halves away from zero, in
    // decimal form, so "0.00005" becomes 0.0001. Text that isn't a number gives zero.
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        const auto d = detail::parseNumericText(v.toString());
        if (!d) return {};
        Decimal r = *d;
        r.round(4, false);
        // The leading 0 keeps a digit before the point when integerText is empty, as for 0.5;
        // elsewhere it is an extra zero, as in 012.5000.
        const auto c = Currency::parse((r.neg ? QStringLiteral("-0") : QStringLiteral("0")) + r.integerText()
                                       + QLatin1Char('.') + r.fractionText(4));
        if (!c) detail::failOverflow();
        return *c;
    }
    if (detail::isDateType(v)) return Currency::fromDouble(toSerial(CDate(v)));
    return Currency::fromVariant(v);
}

bool toBool(const QVariant &v)
{
    if (isNull(v)) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    // The words are tried first, since parseNumericText knows no True or False. Other text must
    // read as a nonzero number, so "0.0" and "abc" are both false.
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    }
    const auto d = detail::numberOf(v);
    return d && !d->isZero();
}

// ---------------------------------------------------------------- strict conversions

QString cstr(const QVariant &v)
{
    if (isNull(v)) detail::failNull();
    return toText(v);
}

namespace {

void requireNumber(const QVariant &v)
{
    if (isNull(v)) detail::failNull();
    if (v.typeId() == QMetaType::QString && !detail::parseNumericText(v.toString())) detail::failTypeMismatch();
}

}  // namespace

qint64 clng(const QVariant &v)
{
    requireNumber(v);
    return toLong(v);
}

double cdbl(const QVariant &v)
{
    requireNumber(v);
    return toDouble(v);
}

Currency ccur(const QVariant &v)
{
    requireNumber(v);
    return toCurrency(v);
}

bool IsNumeric(const QVariant &v)
{
    if (isNull(v)) return false;
    if (detail::isNumberType(v) || v.typeId() == QMetaType::Bool) return true;
    if (v.typeId() == QMetaType::QString) return detail::parseNumericText(v.toString()).has_value();
    return false;
}

// ---------------------------------------------------------------- Val

double Val(const QString &text)
{
    // Reads as far as the text makes sense, so "12abc" gives 12 and "abc" gives 0. Blanks are
    // dropped even between digits: "1 234" is 1234.
    QString s;
    s.reserve(text.size());
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')) s += c;

    if (s.size() >= 2 && s[0] == QLatin1Char('&')) {
        const QChar kind = s[1].toUpper();
        const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (!base) return 0.0;
        quint64 value = 0;
        for (qsizetype i = 2; i < s.size(); ++i) {
            const char16_t c = s[i].unicode();
            const int digit = c >= u'0' && c <= u'9' ? c - u'0'
                            : c >= u'a' && c <= u'f' ? c - u'a' + 10
                            : c >= u'A' && c <= u'F' ? c - u'A' + 10 : 99;
            if (digit >= base) break;
            value = value * quint64(base) + quint64(digit);
            // Checked at each step, so value has at most 32 bits before the next multiplication
            // and the 64-bit product can't wrap.
            if (value > 0xFFFFFFFFull) detail::failOverflow();
        }
        // Up to four hex digits read as a 16-bit integer, up to eight as 32-bit,
        // so &HFFFF is -1 just as &HFFFFFFFF is.
        if (value <= 0xFFFF) return double(qint16(quint16(value)));
        return double(qint32(quint32(value)));
    }

    QString num;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) num += s[i++];
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) { num += c; digits = true; }
        else if (c == QLatin1Char('.') && !point) { num += c; point = true; }
        else break;
    }
    if (!digits) return 0.0;
    // An exponent counts only with at least one digit after it.
    if (i < s.size() && (s[i].toLower() == QLatin1Char('e') || s[i].toLower() == QLatin1Char('d'))) {
        qsizetype j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-'))) exp += s[j++];
        const qsizetype startDigits = j;
        while (j < s.size() && s[j] >= QLatin1Char('0') && s[j] <= QLatin1Char('9')) exp += s[j++];
        if (j > startDigits) num += exp;
    }
    const double r = num.toDouble();
    if (!std::isfinite(r)) detail::failOverflow();
    return r;
}

// ---------------------------------------------------------------- rounding

namespace {

// Rounds the decimal the user sees, not the binary value: 1.005 is stored slightly too low, yet
// half-away rounding to two decimals gives 1.01 because fromDouble restores 1.005 first. A
// negative digit count raises the argument error.
double roundDouble(double x, int digits, bool halfEven)
{
    if (digits < 0) detail::failArgument();
    // Whole numbers need no rounding, and going through 15 digits would damage those with 16 or
    // more.
    if (!std::isfinite(x) || std::trunc(x) == x) return x;
    Decimal d = Decimal::fromDouble(x);
    d.round(digits, halfEven);
    const double r = d.toDouble();
    return r == 0.0 ? 0.0 : r;   // no negative zero
}

}  // namespace

double Round(double x, int digits)
{
    return roundDouble(x, digits, true);
}

Currency Round(Currency x, int digits)
{
    if (digits < 0) detail::failArgument();
    return x.roundHalfEven(digits);
}

double roundHalfAway(double x, int digits)
{
    return roundDouble(x, digits, false);
}

Currency roundHalfAway(Currency x, int digits)
{
    if (digits < 0) detail::failArgument();
    return x.roundHalfAwayFromZero(digits);
}

}  // namespace zq::vb
