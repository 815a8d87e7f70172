/*
 * Mirrors Currency at six decimals: raw millionths go to the zq::fixed helpers and come back
 * through fromRaw, so both types share one set of range checks and rounding rules. Text and
 * QVariant input funnel through parse, fromDouble or the checked constructor. fromCurrency and
 * toCurrency are the bridge between the two scales, exact going up and rounded coming down.
 */
#include "core/decimal6.h"

#include "core/fixedpoint.h"

namespace zq {

using fixed::Rounding;

// The 128-bit product keeps a value past about 9.2 trillion intact until checked raises error 6.
Decimal6::Decimal6(int64_t v) : m_raw(fixed::checked(__int128(v) * Scale)) {}

Decimal6 Decimal6::fromDouble(double v)
{
    return fromRaw(fixed::fromDouble(v, Decimals));
}

std::optional<Decimal6> Decimal6::parse(const QString &text)
{
    const auto raw = fixed::parse(text, Decimals);
    if (!raw) return std::nullopt;
    return fromRaw(*raw);
}

// Folds each nullopt from parse into 0, so a caller that must tell a real zero from unreadable
// text has to use parse itself.
Decimal6 Decimal6::fromString(const QString &text)
{
    return parse(text).value_or(Decimal6());
}

Decimal6 Decimal6::fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return {};
    if (v.metaType() == QMetaType::fromType<Decimal6>()) return v.value<Decimal6>();
    if (v.metaType() == QMetaType::fromType<Currency>()) return fromCurrency(v.value<Currency>());
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::UShort: case QMetaType::UInt:
    case QMetaType::Long: case QMetaType::LongLong:
        return Decimal6(int64_t(v.toLongLong()));
    case QMetaType::ULongLong: case QMetaType::ULong:
        return Decimal6(int64_t(v.toULongLong()));
    case QMetaType::Bool:
        return Decimal6(v.toBool() ? -1 : 0);   // True is -1, as the platform counts it
    case QMetaType::Double: case QMetaType::Float:
        return fromDouble(v.toDouble());
    default:
        return fromString(v.toString());
    }
}

Decimal6 Decimal6::fromCurrency(Currency c)
{
    // Going up two decimals multiplies by 100, so 1.2345 moves from raw 12345 to 1234500 with
    // nothing lost; a large amount may not fit and raises error 6.
    return fromRaw(fixed::rescale(c.raw(), 4, Decimals));
}

Currency Decimal6::toCurrency() const
{
    // Divides by 100, halves away from zero: 1.234550 is raw 1234550, which gives 12345.5 and so
    // 12346, or 1.2346.
    return Currency::fromRaw(fixed::rescale(m_raw, Decimals, 4));
}

QString Decimal6::toString() const
{
    return fixed::toText(m_raw, Decimals);
}

QString Decimal6::toString(int decimals) const
{
    return fixed::toText(m_raw, Decimals, decimals);
}

Decimal6 Decimal6::abs() const
{
    return m_raw < 0 ? -*this : *this;
}

Decimal6 Decimal6::roundHalfAwayFromZero(int digits) const
{
    return fromRaw(fixed::round(m_raw, Decimals, digits, Rounding::HalfAwayFromZero));
}

Decimal6 Decimal6::roundHalfEven(int digits) const
{
    return fromRaw(fixed::round(m_raw, Decimals, digits, Rounding::HalfEven));
}

Decimal6 Decimal6::truncate(int digits) const
{
    return fromRaw(fixed::round(m_raw, Decimals, digits, Rounding::Truncate));
}

Decimal6 Decimal6::operator-() const
{
    return fromRaw(fixed::subtract(0, m_raw));
}

Decimal6 operator+(Decimal6 a, Decimal6 b)
{
    return Decimal6::fromRaw(fixed::add(a.m_raw, b.m_raw));
}

Decimal6 operator-(Decimal6 a, Decimal6 b)
{
    return Decimal6::fromRaw(fixed::subtract(a.m_raw, b.m_raw));
}

Decimal6 operator*(Decimal6 a, Decimal6 b)
{
    return Decimal6::fromRaw(fixed::multiply(a.m_raw, b.m_raw, Decimal6::Decimals));
}

Decimal6 operator/(Decimal6 a, Decimal6 b)
{
    // The quotient is rounded once, half to even: 2 / 3 is stored as 0.666667, so multiplying back
    // by 3 gives 2.000001.
    return Decimal6::fromRaw(fixed::divide(a.m_raw, b.m_raw, Decimal6::Decimals));
}

}  // namespace zq
