#pragma once
// frmBatchUpdatePrice ("批量修改价格"): one price of the chosen products
// becomes another price of theirs multiplied or divided by a factor,
// rounded half away from zero to a number of decimals, in one statement.
// The products are those the condition builder's rows choose, preset to
// the range of codes the product list shows.

#include "db/condition.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zq::outside { class ConditionBuilder; }
namespace zq::ui { class SuperAdjust; }
namespace zq::db { class Connection; }

namespace zq::products {

// Sets `target` = round(`source` × or ÷ factor, decimals) and the edit time
// on every product the condition chooses (every product when it is empty).
// Columns come from the window's fixed lists. Returns the rows changed.
int updatePrices(db::Connection &connection, const QString &target, const QString &source, bool divide,
                 const QString &factor, int decimals, const db::Condition &which);

class frmBatchUpdatePrice : public QDialog {
    Q_OBJECT
public:
    explicit frmBatchUpdatePrice(QWidget *parent = nullptr);

    // The first and the last code of the list, preset as the code range.
    void init(const QString &fromItem, const QString &toItem);
    bool OK() const { return m_ok; }

    void cmdOk_Click();

    QComboBox *cmbCacuPrice = nullptr;
    QComboBox *CmbFormula = nullptr;
    QComboBox *cmbOperator = nullptr;
    QLineEdit *txtValue = nullptr;
    ui::SuperAdjust *txtDecimal = nullptr;
    outside::ConditionBuilder *Filter = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdExit = nullptr;

private:
    void presetRange();

    QString m_from, m_to;
    bool m_ok = false;
};

}  // namespace zq::products
