#pragma once
// What the sales report windows and their criteria dialogs share.

#include "core/currency.h"
#include "reportframe/criteriawindow.h"

#include <QString>
#include <QStringList>

namespace zq::salereport::Internal {

using reportframe::namedLabel;
using reportframe::texts;

// An editable store box; fillStores offers "(全部)" and every store, or the
// bound user's store alone; chosenStore is empty for "(全部)".
QComboBox *storeBox(QWidget *parent, const char *name);
void fillStores(QComboBox *box);
QString chosenStore(const QComboBox *box);

// A list's place remembered under ZqSyJxc / SaleReport / prefix.suffix; a place
// beyond the list leaves it without a selection.
void restoreIndex(QComboBox *box, const QString &prefix, const char *suffix);
void keepIndex(const QComboBox *box, const QString &prefix, const char *suffix);

// Quantity, amount and cost of a row, summed exactly.
struct FigureSums {
    Currency qty, amount, cost;
    FigureSums &operator+=(const FigureSums &o)
    {
        qty += o.qty;
        amount += o.amount;
        cost += o.cost;
        return *this;
    }
};

QString amountText(Currency v);   // "#,0.00"
// The caption of the counter details' retail amount, whose rows and total
// hold the retail value of what was given as well as of what was sold.
inline QString retailCaption() { return QStringLiteral("零售金额(含赠品)"); }
// The average price when the quantity is not 0; the margin ("0.00%") when
// the cost is shown and the amount is not 0.
void writePriceAndRate(ui::FlexGrid &grid, int row, int colPrice, int colRate, const FigureSums &s, bool withCost);

}  // namespace zq::salereport::Internal
