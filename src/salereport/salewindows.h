#pragma once
// What the sales report windows and their criteria dialogs share.

#include "core/currency.h"
#include "reportframe/criteriadialog.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

class QComboBox;
class QDateEdit;
class QDialog;
class QLabel;
class QTabWidget;
class QWidget;

namespace zq::outside { class ConditionBuilder; }
namespace zq::ui { class FlexGrid; }

namespace zq::salereport::Internal {

QStringList texts(std::initializer_list<const char *> list);

// An editable store box; fillStores offers "(全部)" and every store, or the
// bound user's store alone; chosenStore is empty for "(全部)".
QComboBox *storeBox(QWidget *parent, const char *name);
void fillStores(QComboBox *box);
QString chosenStore(const QComboBox *box);

// A condition builder whose messages show in a message box.
outside::ConditionBuilder *newConditionBuilder(QWidget *parent, const char *name);

// A list's place remembered under ZqSyJxc / SaleReport / prefix.suffix; a place
// beyond the list leaves it without a selection.
void restoreIndex(QComboBox *box, const QString &prefix, const char *suffix);
void keepIndex(const QComboBox *box, const QString &prefix, const char *suffix);

QLabel *panelLabel(QWidget *panel, const char *name, const char *text);

// The criteria of a report over two groupings: dates (today), store and the
// two groupings on the first page, a condition builder on the second, under
// the criteria dialog's buttons.
struct GroupingCriteria {
    QTabWidget *tabs = nullptr;
    QDateEdit *fromDate = nullptr, *toDate = nullptr;
    QComboBox *stock = nullptr, *total1 = nullptr, *total2 = nullptr;
    outside::ConditionBuilder *filter = nullptr;
    reportframe::CriteriaButtons buttons;
};
GroupingCriteria layGroupingCriteria(QDialog *dialog, const QString &name, const QString &caption,
                                     const char *filterName, const QString &total1Label, const QString &total2Label);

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
// The average price when the quantity is not 0; the margin ("0.00%") when
// the cost is shown and the amount is not 0.
void writePriceAndRate(ui::FlexGrid &grid, int row, int colPrice, int colRate, const FigureSums &s, bool withCost);

}  // namespace zq::salereport::Internal
