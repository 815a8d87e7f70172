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

// What a figure of a bill is, for the range it must keep. No line holds
// 100 000 pieces, no garment costs 100 000 a piece nor sells at a rate of
// 100 000 %, so no amount reaches 10 000 000 000: a figure that large is a
// barcode scanned into the wrong box, or a slip.
enum class Figure { Quantity, Price, Rate, Amount };

// Whether a figure read as `value` lies inside the range it must keep, and
// the words refusing its `text` when not ("数量“6901234567892”超出允许的范围
// （小于100000）！"): for a box or cell that reads its text its own way
// (a grid takes "1,234") and then keeps the range.
bool inFigureRange(const Currency &value, Figure figure);
QString figureRangeRefusal(const QString &caption, const QString &text, Figure figure);

// A quantity is pieces, whole as every total of them is: "1.5" is refused
// ("数量“1.5”不是整数：数量以件计！"), never stored as half a coat.
bool isWholeQuantity(const Currency &value);
QString wholeQuantityRefusal(const QString &caption, const QString &text);

// Why `text` is refused as `figure` in the box captioned `caption`: the
// reading of typedNumberRefusal, then the range, then a quantity's pieces ("数量“6901234567892”超出允许
// 的范围（小于100000）！"); empty when it is taken. An empty text is taken.
QString figureRefusal(const QString &caption, const QString &text, Figure figure);

// The same rule for a value a data routine is handed (a Currency, a number
// or a text; Null is taken): zq::Error 13 naming `where` ("第2行的") and the
// field, so a routine stores nothing the boxes and grids would refuse, and
// never rounds "1.1234567" to 1.1235 unsaid.
void refuseFigure(const QVariant &value, Figure figure, const QString &caption, const QString &where = {});

}  // namespace zq::common
