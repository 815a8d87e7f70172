/*
 * Holds the integer arithmetic behind the fixed-point types: a value is an int64_t scaled by a
 * power of ten, and the caller passes the number of decimals. Intermediate results are computed in
 * 128 bits, rounded by divRound where digits are dropped, and narrowed by checked, which raises
 * error 6 when they do not fit. parse is the one reader of digits, used by fromDouble too, and
 * reports failure as nullopt instead of throwing.
 */
#include "core/fixedpoint.h"

#include "core/error.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace zq::fixed {

int64_t checked(__int128 v)
{
    if (v > INT64_MAX || v < INT64_MIN)
        throw Error(6, QStringLiteral("溢出"));   // overflow, as the platform numbers it
    return int64_t(v);
}

// Needs a nonzero den. Division truncates toward zero, so the remainder decides whether to step
// one further out: -5 / 2 gives q = -2 with a tie, which becomes -3 half away from zero but stays
// -2 under half to even.
__int128 divRound(__int128 num, __int128 den, bool even)
{
    if (den < 0) { num = -num; den = -den; }
    __int128 q = num / den;
    const __int128 r = num % den;
    if (r == 0) return q;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    // Taken from num because q may be 0 and carry no sign, as in -2 / 3, which must round to -1.
    const int sign = num < 0 ? -1 : 1;
    if (twice > den || (twice == den && (!even || (q % 2 != 0))))
        q += sign;
    return q;
}

std::optional<int64_t> parse(const QString &input, int decimals)
{
    QString t = input.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) return std::nullopt;
    int i = 0;
    bool neg = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) { neg = t[0] == QLatin1Char('-'); i = 1; }

    // Mantissa digits without leading zeros, and where the point falls in them.
    QString digits;
    // May go negative: for "0.05" digits is "5" and pointAt is -1, so with four decimals kept is 3
    // and the loop builds 500.
    int pointAt = 0;
    bool point = false, any = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.')) {
            if (point) return std::nullopt;
            point = true;
            pointAt = int(digits.size());
            continue;
        }
        if (c == QLatin1Char('e') || c == QLatin1Char('E')) break;
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        any = true;
        if (digits.isEmpty() && c == QLatin1Char('0')) {
            if (point) --pointAt;   // 0.05: the zero after the point shifts the point
            continue;
        }
        digits += c;
        if (digits.size() > 60) return std::nullopt;
    }
    // Zeros are not stored in front of the mantissa, so digits is empty for "0" as well as for "-"
    // or "."; only this flag separates them.
    if (!any) return std::nullopt;
    int exponent = 0;
    if (i < t.size()) {   // an exponent follows
        bool ok = false;
        exponent = t.mid(i + 1).toInt(&ok);
        // toInt skips leading blanks, so "1e 3" has to be refused separately.
        if (!ok || t.size() == i + 1 || t[i + 1] == QLatin1Char(' ')) return std::nullopt;
        // Bounds the exponent before it is added to pointAt. A huge one is out of range unless the
        // mantissa is zero ("0e99" is 0), and a tiny one leaves nothing to keep.
        if (exponent > 60 || exponent < -200) {
            if (exponent > 0 && !digits.isEmpty()) return std::nullopt;
            return int64_t(0);
        }
    }
    if (!point) pointAt = int(digits.size());
    // Digits before the point of the scaled value: the whole part plus `decimals`.
    const int kept = pointAt + exponent + decimals;
    __int128 raw = 0;
    for (int k = 0; k < kept; ++k) {
        raw = raw * 10 + (k < digits.size() ? digits[k].digitValue() : 0);
        // Stops long before 128 bits could overflow, yet lets a magnitude of 2^63 through, since
        // that is valid once negated; the check after the sign refuses it for positive numbers.
        if (raw > __int128(INT64_MAX) + 1) return std::nullopt;
    }
    // Only the first dropped digit matters: "1.23456" at four decimals keeps 12345, sees 6 and
    // gives 12346. A negative kept means the value is below half a unit and stays 0.
    if (kept >= 0 && kept < digits.size() && digits[kept].digitValue() >= 5)
        raw += 1;   // half away from zero on the magnitude
    if (neg) raw = -raw;
    if (raw > INT64_MAX || raw < INT64_MIN) return std::nullopt;
    return int64_t(raw);
}

int64_t fromDouble(double v, int decimals)
{
    if (!std::isfinite(v)) throw Error(6, QStringLiteral("溢出"));
    // Going through the shortest text rounds the decimal a person would read, not its binary
    // neighbour: 1.00005 at four decimals is a true tie and becomes 1.0001.
    const auto raw = parse(QString::number(v, 'g', QLocale::FloatingPointShortest), decimals);
    if (!raw) throw Error(6, QStringLiteral("溢出"));
    return *raw;
}

namespace {

unsigned __int128 magnitude(int64_t raw)
{
    // Negated in 128 bits because the lowest int64_t has no positive counterpart in its own width.
    return raw < 0 ? (unsigned __int128)(-(__int128)raw) : (unsigned __int128)raw;
}

}  // namespace

QString toText(int64_t raw, int decimals)
{
    const int64_t scale = pow10(decimals);
    const unsigned __int128 mag = magnitude(raw);
    QString s = QString::number(uint64_t(mag / scale));
    if (const uint64_t frac = uint64_t(mag % scale)) {
        // Padding restores the zeros the number lost: raw 10050 at four decimals has the fraction
        // 50, which becomes "0050" and then "1.005".
        QString f = QString::number(frac).rightJustified(decimals, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0'))) f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return raw < 0 ? QLatin1Char('-') + s : s;
}

QString toText(int64_t raw, int decimals, int shown)
{
    shown = std::clamp(shown, 0, decimals);
    const int64_t r = round(raw, decimals, shown, Rounding::HalfAwayFromZero);
    const int64_t scale = pow10(decimals);
    const unsigned __int128 mag = magnitude(r);
    QString s = QString::number(uint64_t(mag / scale));
    if (shown > 0) {
        const uint64_t frac = uint64_t(mag % scale) / uint64_t(pow10(decimals - shown));
        s += QLatin1Char('.') + QString::number(frac).rightJustified(shown, QLatin1Char('0'));
    }
    // The sign comes from the rounded value, so -0.001 shown with two decimals reads "0.00"
    // without a minus.
    return r < 0 ? QLatin1Char('-') + s : s;
}

int64_t round(int64_t raw, int decimals, int digits, Rounding mode)
{
    if (digits >= decimals) return raw;
    // Caps the unit at 10^18, the largest power of ten an int64_t holds. With four decimals and
    // digits -1 the unit is 100000, so 25 is 2.5 units: 20 half to even, 30 half away from zero.
    const int64_t unit = pow10(decimals - std::max(digits, decimals - 18));
    if (mode == Rounding::Truncate) return (raw / unit) * unit;
    return checked(divRound(raw, unit, mode == Rounding::HalfEven) * unit);
}

int64_t multiply(int64_t a, int64_t b, int decimals)
{
    return checked(divRound(__int128(a) * b, pow10(decimals), true));
}

int64_t divide(int64_t a, int64_t b, int decimals)
{
    if (b == 0) throw Error(11, QStringLiteral("除数为零"));   // division by zero
    // Scaling the dividend first keeps the wanted decimals: 1 / 3 at four decimals is 10000 *
    // 10000 / 30000, stored as 3333.
    return checked(divRound(__int128(a) * pow10(decimals), b, true));
}

int64_t add(int64_t a, int64_t b)
{
    return checked(__int128(a) + b);
}

int64_t subtract(int64_t a, int64_t b)
{
    return checked(__int128(a) - b);
}

int64_t rescale(int64_t raw, int fromDecimals, int toDecimals)
{
    if (toDecimals >= fromDecimals) return checked(__int128(raw) * pow10(toDecimals - fromDecimals));
    return checked(divRound(raw, pow10(fromDecimals - toDecimals), false));
}

}  // namespace zq::fixed
