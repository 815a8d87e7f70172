#pragma once
// A number typed into a box or read from an imported file, read exactly:
// a sign, digits and one point with at most four decimals, blanks around
// allowed; no grouping, no exponent, nothing after it. "12a" is no number,
// and neither is "" or a letter: they never read as 12 or 0.

#include "core/currency.h"

#include <QString>

#include <optional>

namespace zq::common {

// The value, or nullopt when the text is not such a number or lies beyond
// the range of an amount.
std::optional<Currency> parseExactNumber(const QString &text);

}  // namespace zq::common
