#pragma once
// "现金收入单" (kind 101) and "现金支出单" (kind 111): one window on the
// kind. A receipt takes the account that receives and its income type; a
// payment the account that pays.

#include "cash/cashwindow.h"

class QRadioButton;

namespace zq::cash {

class frmInCome : public CashHeaderWindow {
    Q_OBJECT
public:
    explicit frmInCome(const CashContext &ctx, QWidget *parent = nullptr) : frmInCome(ctx, 101, parent) {}

    Q_INVOKABLE void Save_Click();

    ui::SuperTextbox *txtDate = nullptr;
    ui::SuperTextbox *txtBillNo = nullptr;
    ui::SuperTextbox *txtAcct = nullptr;
    ui::SuperTextbox *txtAmount = nullptr;
    ui::SuperTextbox *txtDept = nullptr;
    ui::SuperTextbox *txtManager = nullptr;
    ui::SuperTextbox *txtExp = nullptr;
    QRadioButton *optType[2] = {nullptr, nullptr};   // receipts only
    QLabel *lblChecker = nullptr;
    QPushButton *cmdSave = nullptr;

protected:
    frmInCome(const CashContext &ctx, int kind, QWidget *parent);
    Shown loadBill() override;
    void setEditable(bool editable) override;
    void clearForNextBill() override;

    bool receipt() const { return m_kind == 101; }
    QString accountColumn() const { return receipt() ? QStringLiteral("FInAcctID") : QStringLiteral("FOutAcctID"); }

    int m_kind = 101;
};

class frmCashOut : public frmInCome {
    Q_OBJECT
public:
    explicit frmCashOut(const CashContext &ctx, QWidget *parent = nullptr) : frmInCome(ctx, 111, parent) {}
};

}  // namespace zq::cash
