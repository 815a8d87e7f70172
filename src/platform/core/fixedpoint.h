#pragma once
// Helpers shared by the exact decimal types (Currency, Decimal6): a value is a
// 64-bit integer of 10^-decimals units. Everything here works on that raw
// integer, so each type keeps only its scale and its own rounding choices.

#include <QString>
#include <cstdint>
#include <optional>

namespace zq::fixed {

constexpr int64_t pow10(int n)
{
    int64_t r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

// The raw value, or zq::Error 6 ("溢出") when it does not fit 64 bits.
int64_t checked(__int128 v);

// num / den rounded to a whole number; `even` picks half-to-even, otherwise
// half away from zero.
__int128 divRound(__int128 num, __int128 den, bool even);

// Exact parse of "-1234.5678", "1,234.50", " 12 ", "1e3", "2.5E-2" into units
// of 10^-decimals, the first dropped digit rounding half away from zero;
// nullopt when the text is not a number or does not fit.
std::optional<int64_t> parse(const QString &text, int decimals);

// The double's shortest decimal text, parsed exactly (so 21.989 stays 21.989
// and not 21.98899999...); zq::Error 6 when not finite or too large.
int64_t fromDouble(double v, int decimals);

// Shortest exact text ("12.5", "-0.0001", "3").
QString toText(int64_t raw, int decimals);
// Exactly `shown` decimals (0..decimals), rounded half away from zero.
QString toText(int64_t raw, int decimals, int shown);

enum class Rounding { HalfAwayFromZero, HalfEven, Truncate };
// Rounds to `digits` decimals (negative: tens, hundreds...).
int64_t round(int64_t raw, int decimals, int digits, Rounding mode);

// a * b and a / b of two values with the same scale, rounded half to even;
// zq::Error 6 on overflow, 11 on division by zero.
int64_t multiply(int64_t a, int64_t b, int decimals);
int64_t divide(int64_t a, int64_t b, int decimals);
int64_t add(int64_t a, int64_t b);
int64_t subtract(int64_t a, int64_t b);
// Moves a raw value from one scale to another (more decimals: exact or
// overflow; fewer: half away from zero).
int64_t rescale(int64_t raw, int fromDecimals, int toDecimals);

}  // namespace zq::fixed
