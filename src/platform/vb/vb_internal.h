#pragma once
// Shared inside the vb part only: a decimal number held as digits, so that
// rounding and formatting work on the value as written rather than on the
// nearest binary double.

#include "core/currency.h"
#include "core/decimal6.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <string>

namespace zq::vb::detail {

// value = (neg ? -1 : 1) * 0.d1d2d3... * 10^point; no leading or trailing
// zeros in `digits`; zero has no digits.
struct Decimal {
    bool neg = false;
    std::string digits;
    int point = 0;

    bool isZero() const { return digits.empty(); }
    // A double read to 15 significant digits, the precision a double holds
    // reliably: 2.675 reads as 2.675, 0.1 + 0.2 as 0.3.
    static Decimal fromDouble(double d);
    static Decimal fromCurrency(Currency c);
    static Decimal fromDecimal6(Decimal6 d);
    // "[+-]digits[.digits][(e|d)[+-]digits]"; nullopt for anything else.
    static std::optional<Decimal> parse(const QString &plain);

    // Rounds to `decimals` places, a half going to the even digit or away from zero.
    void round(int decimals, bool halfEven);
    double toDouble() const;
    // Digits before the point ("" for a value below 1) and exactly
    // `decimals` digits after it, without sign.
    QString integerText() const;
    QString fractionText(int decimals) const;
    // Moves the point: scale(2) multiplies by 100.
    void scale(int powerOfTen) { if (!isZero()) point += powerOfTen; }
};

// The numeric value of a variant, for number formats and conversions: numbers,
// Currency, bool (True is -1), dates as serials and numeric text.
std::optional<Decimal> numberOf(const QVariant &v);
// Numeric text without blanks and separators, hex and octal read; nullopt
// when the text is not a number from end to end.
std::optional<Decimal> parseNumericText(const QString &text);

bool isDateType(const QVariant &v);
bool isNumberType(const QVariant &v);

[[noreturn]] void failArgument();     // 5
[[noreturn]] void failOverflow();     // 6
[[noreturn]] void failTypeMismatch(); // 13
[[noreturn]] void failNull();         // 94

}  // namespace zq::vb::detail
