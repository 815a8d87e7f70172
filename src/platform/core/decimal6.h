#pragma once
// Exact decimal with six places: a 64-bit integer of millionths, for the
// numeric columns that carry more decimals than Currency keeps (prices and
// costs in numeric(18,6), user number fields). Range about ±9.2 trillion.

#include "core/currency.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

namespace zq {

class Decimal6 {
public:
    static constexpr int Decimals = 6;
    static constexpr int64_t Scale = 1000000;

    constexpr Decimal6() = default;
    Decimal6(int v) : Decimal6(int64_t(v)) {}   // NOLINT: whole numbers convert
    Decimal6(int64_t v);                        // NOLINT; zq::Error 6 when out of range
    static constexpr Decimal6 fromRaw(int64_t raw) { Decimal6 d; d.m_raw = raw; return d; }
    // The double's shortest decimal text, to the nearest millionth half away from zero.
    static Decimal6 fromDouble(double v);
    // Parses "-1234.567891", "1,234.50", " 12 ", "1e3"; nullopt when not a number.
    static std::optional<Decimal6> parse(const QString &text);
    // Like parse, but an empty or bad text is 0.
    static Decimal6 fromString(const QString &text);
    // Reads any QVariant: Decimal6, Currency, numbers, numeric text (as the
    // database driver hands numeric columns), Null/empty as 0.
    static Decimal6 fromVariant(const QVariant &v);
    // Exact; zq::Error 6 beyond Decimal6's range (a hundredth of Currency's).
    static Decimal6 fromCurrency(Currency c);

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    // To four decimals, half away from zero.
    Currency toCurrency() const;
    // Shortest exact decimal text: "12.00004", "-0.000001", "3".
    QString toString() const;
    // Text with exactly `decimals` digits (0..6), half away from zero.
    QString toString(int decimals) const;
    QVariant toVariant() const { return QVariant::fromValue(*this); }

    bool isZero() const { return m_raw == 0; }
    Decimal6 abs() const;

    // Rounding to `digits` decimals (0..6); negative digits round to tens etc.
    Decimal6 roundHalfAwayFromZero(int digits) const;
    Decimal6 roundHalfEven(int digits) const;   // banker's, as the platform's Round
    Decimal6 truncate(int digits) const;

    // All arithmetic raises zq::Error 6 on overflow; products and quotients
    // keep six decimals, rounding half to even as Currency does.
    Decimal6 operator-() const;
    friend Decimal6 operator+(Decimal6 a, Decimal6 b);
    friend Decimal6 operator-(Decimal6 a, Decimal6 b);
    friend Decimal6 operator*(Decimal6 a, Decimal6 b);
    friend Decimal6 operator/(Decimal6 a, Decimal6 b);   // zq::Error 11 on 0
    Decimal6 &operator+=(Decimal6 o) { return *this = *this + o; }
    Decimal6 &operator-=(Decimal6 o) { return *this = *this - o; }
    Decimal6 &operator*=(Decimal6 o) { return *this = *this * o; }
    Decimal6 &operator/=(Decimal6 o) { return *this = *this / o; }

    friend constexpr auto operator<=>(Decimal6 a, Decimal6 b) = default;
    friend constexpr bool operator==(Decimal6 a, Decimal6 b) = default;

private:
    int64_t m_raw = 0;
};

}  // namespace zq

Q_DECLARE_TYPEINFO(zq::Decimal6, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(zq::Decimal6)
