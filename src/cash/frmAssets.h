#pragma once
// "待摊费用单" (kind 120): a deferred expense, new or shown and changed,
// with its monthly figures worked out live. What the month close has
// already charged stays as the account set holds it: a change spreads the
// rest of the amount over the rest of the months.

#include "cash/cashwindow.h"

namespace zq::cash {

// What the window stores; a change keeps the charged figures of the row.
struct DeferredBill {
    QDate date;
    QString number;
    QString name;
    int deptId = 0;
    Currency amount;
    int acctId = 0;
    int expenseId = 0;
    int periods = 0;
};
// Saves in one transaction: a new bill (modifyId 0, right 462) draws its
// inner id and "FX" number; a change (463) locks the row and refuses it
// gone, checked, blanked out, from the opening entry, dated before the open
// month, or with fewer months than are already charged. Returns the id.
int saveDeferred(const CashContext &ctx, int modifyId, const DeferredBill &bill, QString *billNo = nullptr);

class frmAssets : public CashHeaderWindow {
    Q_OBJECT
public:
    explicit frmAssets(const CashContext &ctx, QWidget *parent = nullptr);

    Q_INVOKABLE void SaveBill();

    ui::SuperTextbox *txtDate = nullptr;
    ui::SuperTextbox *txtNumber = nullptr;
    ui::SuperTextbox *txtName = nullptr;
    ui::SuperTextbox *txtDept = nullptr;
    ui::SuperTextbox *txtAmount = nullptr;
    ui::SuperTextbox *txtAcct = nullptr;
    ui::SuperTextbox *txtExpense = nullptr;
    ui::SuperTextbox *txtPeriods = nullptr;
    QLabel *lblExpenseItem = nullptr;
    QLabel *lblAmount_Period = nullptr;
    QLabel *lblCompletePeriod = nullptr;
    QLabel *lblCompleteAmount = nullptr;
    QLabel *lblUnCompletePeriod = nullptr;
    QLabel *lblUnCompleteAmount = nullptr;
    QLabel *lblInit = nullptr;
    QLabel *lblChecker = nullptr;
    QPushButton *cmdSave = nullptr;

protected:
    Shown loadBill() override;
    void setEditable(bool editable) override;
    void clearForNextBill() override;

private:
    void showFigures();

    int m_completePeriod = 0;
    Currency m_completeAmount;
};

}  // namespace zq::cash
