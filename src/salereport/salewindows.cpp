/*
 * Helpers for store boxes, remembered list places and the price and margin cells. fillStores and
 * chosenStore share one caption for all stores, and restoreIndex reads the setting that keepIndex
 * writes, so each pair has to change together.
 */
#include "salereport/salewindows.h"

#include "common/money.h"
#include "salereport/module.h"
#include "ui/flexgrid.h"

#include <QComboBox>

namespace zq::salereport::Internal {

namespace {
const QString allStores = QStringLiteral("(全部)");
}

QComboBox *storeBox(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

void fillStores(QComboBox *box) { saleModule().offerStores(box, allStores); }

QString chosenStore(const QComboBox *box)
{
    const QString text = box->currentText().trimmed();
    return text == allStores ? QString() : text;
}

void restoreIndex(QComboBox *box, const QString &prefix, const char *suffix)
{
    bool ok = false;
    const int i = saleModule().criteriaSetting(prefix, suffix, QStringLiteral("0"), saleSection()).toInt(&ok);
    // A saved text that is no number counts as out of range: with 4 entries, 3 is restored, while
    // 4, -1 or "x" clears the selection.
    box->setCurrentIndex(ok && i >= 0 && i < box->count() ? i : -1);
}

void keepIndex(const QComboBox *box, const QString &prefix, const char *suffix)
{
    saleModule().keepCriteria(prefix, suffix, QString::number(box->currentIndex()), saleSection());
}

QString amountText(Currency v) { return common::moneyText(v); }

void writePriceAndRate(ui::FlexGrid &grid, int row, int colPrice, int colRate, const FigureSums &s, bool withCost)
{
    if (!s.qty.isZero()) grid.setTextMatrix(row, colPrice, amountText(s.amount / s.qty));
    // An amount of 200 at a cost of 150 gives 50 * 100 / 200, shown as 25.00%.
    if (withCost && !s.amount.isZero())
        grid.setTextMatrix(row, colRate, ((s.amount - s.cost) * Currency(100) / s.amount).toString(2) + QLatin1Char('%'));
}

}  // namespace zq::salereport::Internal
