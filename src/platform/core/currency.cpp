#include "core/currency.h"

#include "core/decimal6.h"
#include "core/error.h"

#include <cmath>

namespace zq {

namespace {

constexpr int64_t pow10i(int n)
{
    int64_t r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

// Divides with rounding of the remainder; `even` picks half-to-even.
__int128 divRound(__int128 num, __int128 den, bool even)
{
    if (den < 0) { num = -num; den = -den; }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r == 0) return q;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    const int sign = num < 0 ? -1 : 1;
    if (twice > den || (twice == den && (!even || (q % 2 != 0))))
        q += sign;
    return q;
}

int64_t checked(__int128 v)
{
    if (v > INT64_MAX || v < INT64_MIN)
        throw Error(6, QStringLiteral("溢出"));   // overflow, as the platform numbers it
    return int64_t(v);
}

}  // namespace

Currency Currency::fromDouble(double v)
{
    const double scaled = v * Scale;
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9.2e18)
        throw Error(6, QStringLiteral("溢出"));
    return fromRaw(int64_t(std::llround(scaled)));
}

std::optional<Currency> Currency::parse(const QString &input)
{
    QString t = input.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) return std::nullopt;
    bool neg = false;
    int i = 0;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) { neg = t[0] == QLatin1Char('-'); i = 1; }
    // An exponent goes through double: rare, and then exact enough.
    if (t.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok) return std::nullopt;
        return fromDouble(d);
    }
    __int128 whole = 0, frac = 0;
    int fracDigits = 0;
    bool digits = false, point = false;
    int roundDigit = -1;   // first digit past the fourth decimal
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.')) {
            if (point) return std::nullopt;
            point = true;
            continue;
        }
        if (!c.isDigit()) return std::nullopt;
        digits = true;
        const int d = c.digitValue();
        if (!point) {
            whole = whole * 10 + d;
            if (whole > __int128(INT64_MAX)) return std::nullopt;
        } else if (fracDigits < 4) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (roundDigit < 0) {
            roundDigit = d;
        }
    }
    if (!digits) return std::nullopt;
    while (fracDigits < 4) { frac *= 10; ++fracDigits; }
    __int128 raw = whole * Scale + frac;
    if (roundDigit >= 5) raw += 1;   // half away from zero on the magnitude
    if (neg) raw = -raw;
    if (raw > INT64_MAX || raw < INT64_MIN) return std::nullopt;
    return fromRaw(int64_t(raw));
}

Currency Currency::fromString(const QString &text)
{
    return parse(text).value_or(Currency());
}

Currency Currency::fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return {};
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>();
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::UShort: case QMetaType::UInt:
    case QMetaType::Long: case QMetaType::LongLong:
        return Currency(int64_t(v.toLongLong()));
    case QMetaType::ULongLong: case QMetaType::ULong:
        return Currency(int64_t(v.toULongLong()));
    case QMetaType::Bool:
        return Currency(v.toBool() ? -1 : 0);   // True is -1, as the platform counts it
    case QMetaType::Double: case QMetaType::Float:
        return fromDouble(v.toDouble());
    default:
        return fromString(v.toString());
    }
}

QString Currency::toString() const
{
    const bool neg = m_raw < 0;
    const unsigned __int128 mag = neg ? (unsigned __int128)(-(__int128)m_raw) : (unsigned __int128)m_raw;
    const uint64_t whole = uint64_t(mag / Scale);
    uint64_t frac = uint64_t(mag % Scale);
    QString s = QString::number(whole);
    if (frac) {
        QString f = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0'))) f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return neg ? QLatin1Char('-') + s : s;
}

QString Currency::toString(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    const Currency r = roundHalfAwayFromZero(decimals);
    const bool neg = r.m_raw < 0;
    const unsigned __int128 mag = neg ? (unsigned __int128)(-(__int128)r.m_raw) : (unsigned __int128)r.m_raw;
    QString s = QString::number(uint64_t(mag / Scale));
    if (decimals > 0) {
        const uint64_t frac = uint64_t(mag % Scale) / uint64_t(pow10i(4 - decimals));
        s += QLatin1Char('.') + QString::number(frac).rightJustified(decimals, QLatin1Char('0'));
    }
    return neg ? QLatin1Char('-') + s : s;
}

Currency Currency::roundHalfAwayFromZero(int digits) const
{
    if (digits >= 4) return *this;
    const int64_t unit = pow10i(4 - std::max(digits, -14));
    return fromRaw(checked(divRound(m_raw, unit, false) * unit));
}

Currency Currency::roundHalfEven(int digits) const
{
    if (digits >= 4) return *this;
    const int64_t unit = pow10i(4 - std::max(digits, -14));
    return fromRaw(checked(divRound(m_raw, unit, true) * unit));
}

Currency Currency::truncate(int digits) const
{
    if (digits >= 4) return *this;
    const int64_t unit = pow10i(4 - std::max(digits, -14));
    return fromRaw((m_raw / unit) * unit);
}

Currency operator*(Currency a, Currency b)
{
    return Currency::fromRaw(checked(divRound(__int128(a.m_raw) * b.m_raw, Currency::Scale, true)));
}

Currency operator/(Currency a, Currency b)
{
    if (b.m_raw == 0) throw Error(11, QStringLiteral("除数为零"));   // division by zero
    return Currency::fromRaw(checked(divRound(__int128(a.m_raw) * Currency::Scale, b.m_raw, true)));
}

}  // namespace zq

namespace zq {

void registerCoreTypes()
{
    static const bool done = [] {
        QMetaType::registerConverter<Currency, QString>([](const Currency &c) { return c.toString(); });
        QMetaType::registerConverter<Currency, double>([](const Currency &c) { return c.toDouble(); });
        QMetaType::registerConverter<QString, Currency>([](const QString &s) { return Currency::fromString(s); });
        QMetaType::registerConverter<double, Currency>([](double d) { return Currency::fromDouble(d); });
        QMetaType::registerConverter<int, Currency>([](int i) { return Currency(i); });
        QMetaType::registerConverter<qlonglong, Currency>([](qlonglong i) { return Currency(int64_t(i)); });
        QMetaType::registerConverter<Decimal6, QString>([](const Decimal6 &d) { return d.toString(); });
        QMetaType::registerConverter<Decimal6, double>([](const Decimal6 &d) { return d.toDouble(); });
        QMetaType::registerConverter<QString, Decimal6>([](const QString &s) { return Decimal6::fromString(s); });
        QMetaType::registerConverter<double, Decimal6>([](double d) { return Decimal6::fromDouble(d); });
        QMetaType::registerConverter<int, Decimal6>([](int i) { return Decimal6(i); });
        QMetaType::registerConverter<qlonglong, Decimal6>([](qlonglong i) { return Decimal6(int64_t(i)); });
        QMetaType::registerConverter<Currency, Decimal6>([](const Currency &c) { return Decimal6::fromCurrency(c); });
        QMetaType::registerConverter<Decimal6, Currency>([](const Decimal6 &d) { return d.toCurrency(); });
        return true;
    }();
    Q_UNUSED(done);
}

}  // namespace zq
