#pragma once
// Fixed-point money, price and quantity: a 64-bit integer of ten-thousandths,
// the exact type the store's amounts need (no binary floating point).

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

namespace zq {

class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    constexpr Currency(int v) : m_raw(int64_t(v) * Scale) {}        // NOLINT: whole numbers convert
    Currency(int64_t v);                                            // NOLINT; zq::Error 6 when out of range
    static constexpr Currency fromRaw(int64_t raw) { Currency c; c.m_raw = raw; return c; }
    // Nearest ten-thousandth, half away from zero.
    static Currency fromDouble(double v);
    // Parses "-1234.5678", "1,234.50", " 12 ", "1e3"; nullopt when not a number.
    static std::optional<Currency> parse(const QString &text);
    // Like parse, but an empty text is 0; a text that is no number raises
    // zq::Error 13, one past the range zq::Error 6, naming the text. Text
    // that carries more decimals than an amount keeps (four) raises
    // zq::Error 13 naming it: typed money is never rounded unsaid.
    static Currency fromString(const QString &text);
    // The same for a stored or computed text (a numeric column, a
    // quotient worked out by the server): decimals past four round half
    // away from zero.
    static Currency fromStringRounded(const QString &text);
    // The decimals a number's text carries (trailing zeros not counted, an
    // exponent applied): 2 for "1.50", 5 for "1.5e-4", 0 for "12" or "1e3".
    static int decimalsOf(const QString &text);
    // Reads any QVariant: Currency, Decimal6 (half away from zero), numbers,
    // numeric text (as the database driver hands numeric columns, rounded as
    // fromStringRounded does), Null/empty as 0; other text raises as
    // fromString does.
    static Currency fromVariant(const QVariant &v);

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    int64_t toInt64Truncated() const { return m_raw / Scale; }
    // Shortest exact decimal text: "12.5", "-0.0001", "3".
    QString toString() const;
    // Text with exactly `decimals` digits (0..4), half away from zero.
    QString toString(int decimals) const;
    QVariant toVariant() const { return QVariant::fromValue(*this); }

    bool isZero() const { return m_raw == 0; }
    Currency abs() const { return m_raw < 0 ? -*this : *this; }

    // Rounding to `digits` decimals (0..4); negative digits round to tens etc.
    Currency roundHalfAwayFromZero(int digits) const;
    Currency roundHalfEven(int digits) const;   // banker's, as the platform's Round
    Currency truncate(int digits) const;

    // All arithmetic raises zq::Error 6 ("溢出") on overflow. Products and
    // quotients keep four decimals, rounding half to even as the currency
    // type of the platform does.
    Currency operator-() const;
    Currency &operator+=(Currency o) { return *this = *this + o; }
    Currency &operator-=(Currency o) { return *this = *this - o; }
    friend Currency operator+(Currency a, Currency b);
    friend Currency operator-(Currency a, Currency b);
    friend Currency operator*(Currency a, Currency b);
    friend Currency operator/(Currency a, Currency b);   // throws zq::Error on 0
    Currency &operator*=(Currency o) { return *this = *this * o; }
    Currency &operator/=(Currency o) { return *this = *this / o; }

    friend constexpr auto operator<=>(Currency a, Currency b) = default;
    friend constexpr bool operator==(Currency a, Currency b) = default;

private:
    int64_t m_raw = 0;
};

}  // namespace zq

Q_DECLARE_TYPEINFO(zq::Currency, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(zq::Currency)

namespace zq {
// Lets QVariant convert Currency and Decimal6 to and from text, numbers and
// each other (so a component called by name can take one from a typed
// value). Call once at start; calling again does no harm.
void registerCoreTypes();
}  // namespace zq
