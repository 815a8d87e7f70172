/*
 * Does exact money arithmetic by handing raw ten-thousandths to the zq::fixed helpers and wrapping
 * their results with fromRaw, so range checks and rounding live in those helpers. Text enters
 * through parse, which signals failure with nullopt; fromStringRounded turns that into a numbered
 * error, and fromString adds the refusal of surplus decimals. fromVariant picks one of these
 * routes by the stored type. registerCoreTypes gives QVariant similar conversions and has to run
 * before code relies on them.
 */
#include "core/currency.h"

#include "core/decimal6.h"
#include "core/error.h"
#include "core/fixedpoint.h"

#include <QRegularExpression>

#include <algorithm>

namespace zq {

using fixed::Rounding;

// Must agree with Currency::Scale: the helpers derive their scale from this count, while the
// constructors multiply by Scale.
constexpr int Decimals = 4;

// Widened to 128 bits before scaling, so that a value past about 922 trillion reaches checked
// intact and raises error 6 instead of overflowing int64_t.
Currency::Currency(int64_t v) : m_raw(fixed::checked(__int128(v) * Scale)) {}

Currency Currency::fromDouble(double v)
{
    return fromRaw(fixed::fromDouble(v, Decimals));
}

std::optional<Currency> Currency::parse(const QString &text)
{
    const auto raw = fixed::parse(text, Decimals);
    if (!raw) return std::nullopt;
    return fromRaw(*raw);
}

// Works on the characters alone and validates nothing, so the caller must have refused bad text
// already. A negative exponent adds decimals and a positive one removes them: "1.5e-4" gives 1 + 4
// = 5, "1.25e1" gives 2 - 1 = 1.
int Currency::decimalsOf(const QString &text)
{
    QString t = text.trimmed();
    int exponent = 0;
    const qsizetype e = t.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        exponent = t.mid(e + 1).toInt();
        t.truncate(e);
    }
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    qsizetype end = t.size();
    if (point >= 0)
        while (end > point + 1 && t[end - 1] == QLatin1Char('0')) --end;
    const int written = point < 0 ? 0 : int(end - point - 1);
    return std::max(0, written - exponent);
}

Currency Currency::fromString(const QString &text)
{
    // Converting first makes bad or oversized text raise its own error before decimals are
    // counted. "1.23456" converts but then fails with 5 decimals; "1.50000" passes, as its
    // trailing zeros do not count.
    const Currency v = fromStringRounded(text);
    if (decimalsOf(text) > Decimals)
        throw Error(13, QStringLiteral("“%1”的小数太多：最多%2位小数！").arg(text.trimmed()).arg(Decimals));
    return v;
}

Currency Currency::fromStringRounded(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    if (const auto v = parse(t)) return *v;
    // A number parse cannot hold lies past the range.
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d[\d,]*(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)"));
    // parse returns nullopt both for bad text and for a number too large, so the pattern tells the
    // two apart: a well-formed number gets error 6, anything else error 13.
    if (number.match(t).hasMatch()) throw Error(6, QStringLiteral("“%1”超出金额的范围（溢出）").arg(t));
    throw Error(13, QStringLiteral("“%1”不是数字（类型不匹配）").arg(t));
}

Currency Currency::fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return {};
    // The two fixed-point types are copied or rescaled as integers here; left to the default
    // branch they would make a detour through text.
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>();
    if (v.metaType() == QMetaType::fromType<Decimal6>()) return v.value<Decimal6>().toCurrency();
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
        return fromStringRounded(v.toString());
    }
}

QString Currency::toString() const
{
    return fixed::toText(m_raw, Decimals);
}

QString Currency::toString(int decimals) const
{
    return fixed::toText(m_raw, Decimals, decimals);
}

Currency Currency::roundHalfAwayFromZero(int digits) const
{
    return fromRaw(fixed::round(m_raw, Decimals, digits, Rounding::HalfAwayFromZero));
}

Currency Currency::roundHalfEven(int digits) const
{
    return fromRaw(fixed::round(m_raw, Decimals, digits, Rounding::HalfEven));
}

Currency Currency::truncate(int digits) const
{
    return fromRaw(fixed::round(m_raw, Decimals, digits, Rounding::Truncate));
}

// Subtracting from zero lets the lowest raw value, which has no positive counterpart, raise error
// 6.
Currency Currency::operator-() const
{
    return fromRaw(fixed::subtract(0, m_raw));
}

Currency operator+(Currency a, Currency b)
{
    return Currency::fromRaw(fixed::add(a.m_raw, b.m_raw));
}

Currency operator-(Currency a, Currency b)
{
    return Currency::fromRaw(fixed::subtract(a.m_raw, b.m_raw));
}

Currency operator*(Currency a, Currency b)
{
    return Currency::fromRaw(fixed::multiply(a.m_raw, b.m_raw, Decimals));
}

Currency operator/(Currency a, Currency b)
{
    return Currency::fromRaw(fixed::divide(a.m_raw, b.m_raw, Decimals));
}

}  // namespace zq

namespace zq {

void registerCoreTypes()
{
    // The static's initialiser runs once, even when threads make the first call together, so no
    // converter is registered twice.
    static const bool done = [] {
        QMetaType::registerConverter<Currency, QString>([](const Currency &c) { return c.toString(); });
        QMetaType::registerConverter<Currency, double>([](const Currency &c) { return c.toDouble(); });
        // Text that is no amount fails the conversion (never 0).
        QMetaType::registerConverterFunction(
            [](const void *from, void *to) {
                const QString &s = *static_cast<const QString *>(from);
                if (s.trimmed().isEmpty()) {
                    *static_cast<Currency *>(to) = Currency();
                    return true;
                }
                // Uses parse rather than fromString, so bad text is reported by the return value
                // and not by an exception; surplus decimals are rounded.
                const auto v = Currency::parse(s);
                if (v) *static_cast<Currency *>(to) = *v;
                return v.has_value();
            },
            QMetaType::fromType<QString>(), QMetaType::fromType<Currency>());
        QMetaType::registerConverter<double, Currency>([](double d) { return Currency::fromDouble(d); });
        QMetaType::registerConverter<int, Currency>([](int i) { return Currency(i); });
        QMetaType::registerConverter<qlonglong, Currency>([](qlonglong i) { return Currency(int64_t(i)); });
        QMetaType::registerConverter<Decimal6, QString>([](const Decimal6 &d) { return d.toString(); });
        QMetaType::registerConverter<Decimal6, double>([](const Decimal6 &d) { return d.toDouble(); });
        // Unlike the conversion to Currency above, text that cannot be read becomes 0 here and the
        // conversion still succeeds.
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
