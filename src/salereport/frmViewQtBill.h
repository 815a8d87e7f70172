#pragma once
// The counter sales detail: the counter sales of a range, bill by bill with
// their lines, a subtotal per bill and a total, for one store, shift and
// till or all of them; opened from the menu, the counter and the cashier
// daily report.

#include "reportframe/criteriawindow.h"

namespace zq::salereport::Internal {

struct PosCriteria {
    QDate FromDate, ToDate;
    QString StockName, ClassName, Machine;
};

// Refuses a start date before the user's look-back limit (t_User.FDays
// days before the server's date) with "查询天数跨度超过允许的天数！".
void checkLookBack(const QDate &from);

class frmViewQtBill_1 : public reportframe::CriteriaDialog<PosCriteria> {
    Q_OBJECT
public:
    explicit frmViewQtBill_1(QWidget *parent = nullptr);

    QDateEdit *dtpFromDate = nullptr, *dtpToDate = nullptr;
    QComboBox *cmbStock = nullptr, *cmbClass = nullptr, *cmbMachine = nullptr;
    QPushButton *cmdOK = nullptr, *cmdExit = nullptr;

    // Presets the dialog (shift before store).
    void Init(const QDate &FromDate, const QDate &ToDate, const QString &ClassName, const QString &StockName,
              const QString &Machine);
    void cmdOK_Click();
};

class frmViewQtBill : public reportframe::CriteriaWindow<frmViewQtBill_1> {
    Q_OBJECT
public:
    explicit frmViewQtBill(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr, *lblStock = nullptr, *lblDate = nullptr, *lblClass = nullptr, *lblMachine = nullptr;

    // Presets the criteria (store before shift); a store lists at the first
    // activation without the dialog.
    void Init(const QDate &FromDate, const QDate &ToDate, const QString &StockName, const QString &ClassName,
              const QString &Machine);
    void LoadSalesDetail();
    void FillData() override { LoadSalesDetail(); }

protected:
    // The dialog preset with the criteria in force.
    std::unique_ptr<frmViewQtBill_1> newDialog() override;
    void showCriteria() override;
    void onTool(const QString &key) override;
    QStringList headerCells() const override;
    void firstActivation() override;
};

}  // namespace zq::salereport::Internal
