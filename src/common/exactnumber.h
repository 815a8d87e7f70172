#pragma once
// A number typed into a box or read from an imported file, read exactly:
// a sign, digits and one point with at most four decimals, blanks around
// allowed; no grouping, no exponent, nothing after it. "12a" is no number,
// and neither is "" or a letter: they never read as 12 or 0. The rule is
// the platform's (core/typednumber.h), so the platform's own boxes read
// alike.

#include "core/currency.h"
#include "core/typednumber.h"

#include <QString>

#include <optional>

namespace zq::common {

// The value, or nullopt when the text is not such a number or lies beyond
// the range of an amount.
std::optional<Currency> parseExactNumber(const QString &text);

// The value of `text` typed into the box captioned `caption`, an empty
// text 0; zq::Error 13 naming the box and the text when it is no such
// number ("付款金额“1000.123456”的小数太多：最多4位小数！").
Currency requireExactNumber(const QString &text, const QString &caption);

}  // namespace zq::common
