#pragma once
// A number a person types into a box, read exactly: a sign, digits and one
// point with at most four decimals (what an amount keeps), blanks around
// allowed; no exponent, nothing after it. "12a" is no number, nor is
// "79.123456": neither is ever read as 12 or 79.1235. Every box and cell
// that takes money, a quantity or a rate reads through it and refuses with
// its words, naming the box and the text.

#include "core/currency.h"

#include <QString>

#include <optional>

namespace zq {

// Whether thousands may be grouped ("1,234.50"), as in a cell that shows
// its amount so and is edited again as shown. Only whole groups of three.
enum class Grouping { None, Thousands };

// The value, or nullopt when the text is not such a number or lies beyond
// the range of an amount.
std::optional<Currency> readTypedNumber(const QString &text, Grouping grouping = Grouping::None);

// Why the box captioned `caption` refuses `text` (empty when it reads):
// "优惠价“79.123456”的小数太多：最多4位小数！", "数量“12a”不是数字！",
// "现金“9e16”不是数字！", "金额“…”超出范围！". A caption's closing colon is
// left out.
QString typedNumberRefusal(const QString &caption, const QString &text, Grouping grouping = Grouping::None);

}  // namespace zq
