#pragma once
// Price formulas of the price styles: a price is written as the caption of
// its row in square brackets ("[进价]*1.2"). Only numbers, + - * / (also
// × ÷), unary minus and parentheses are read; a name nobody knows counts 0.
// No scripting language runs, and no binary floating point: prices are exact.

#include "core/decimal6.h"

#include <QMap>
#include <QString>
#include <vector>

namespace zq::archive {

// Evaluates an arithmetic expression exactly (six decimals; a quotient rounds
// there). A bracketed or bare name left in it counts 0. Throws zq::Error on a
// syntax error, a division by zero or a result out of range.
Decimal6 evaluatePriceExpression(const QString &expression);

// Whether the formula names exactly "[caption]" (whole caption, not any of
// its characters).
bool formulaRefersTo(const QString &formula, const QString &caption);

// Replaces every "[caption]" by its value, written as a plain decimal.
QString substitutePrices(QString formula, const QMap<QString, Decimal6> &valueByCaption);

struct PriceStyleFormula {
    int id = 0;          // t_PriceStyle.FItemID; its price is column "FPrice_<id>"
    QString formula;     // may be empty
    QString caption;     // caption of its row on the card, empty when hidden
};

// After the price whose caption is `editedCaption` changed: every style that
// depends on it, directly or through other styles, is computed again in
// dependency order from `valueByCaption` (the prices shown). A style whose
// own row was the one edited keeps the typed price; styles in a cycle are
// left alone. Each result is rounded half away from zero to `decimals`, the
// store's price decimals, before later styles use it. Returns style id ->
// new price, in no particular order.
QMap<int, Decimal6> recomputePriceStyles(const std::vector<PriceStyleFormula> &styles,
                                         QMap<QString, Decimal6> valueByCaption, const QString &editedCaption,
                                         int decimals);

// The number as the card shows it: shortest plain decimal, no separators.
QString plainNumber(double value);

}  // namespace zq::archive
