#pragma once
// "职员借款单" (kind 103) and "资金调拨单" (kind 105): one-row cash bills,
// new or shown and changed.

#include "cash/cashwindow.h"

namespace zq::cash {

class frmJkd : public CashHeaderWindow {
    Q_OBJECT
public:
    explicit frmJkd(const CashContext &ctx, QWidget *parent = nullptr);

    Q_INVOKABLE void cmdOk_Click();

    ui::SuperTextbox *txtEmp = nullptr;
    ui::SuperTextbox *txtDate = nullptr;
    ui::SuperTextbox *txtEstimate = nullptr;
    ui::SuperTextbox *txtExp = nullptr;
    ui::SuperTextbox *txtAcctName = nullptr;
    ui::SuperTextbox *txtAmount = nullptr;
    ui::SuperTextbox *txtBillNo = nullptr;
    QPushButton *cmdOk = nullptr;

protected:
    // The loan (103) or the repayment (104).
    frmJkd(const CashContext &ctx, int kind, QWidget *parent);
    Shown loadBill() override;
    void setEditable(bool editable) override;
    void clearForNextBill() override;
    QString accountColumn() const
    {
        return m_kind == 103 ? QStringLiteral("FOutAcctID") : QStringLiteral("FInAcctID");
    }

    int m_kind = 103;
};

// "职员还款单" (kind 104): the loan window's twin. The account receives;
// no repayment date; a typed number is kept for a new bill; a repayment
// another bill made (FRefBillInterID -1) is only shown.
class frmhkd : public frmJkd {
    Q_OBJECT
public:
    explicit frmhkd(const CashContext &ctx, QWidget *parent = nullptr) : frmJkd(ctx, 104, parent) {}
};

class frmCash_Db : public CashHeaderWindow {
    Q_OBJECT
public:
    explicit frmCash_Db(const CashContext &ctx, QWidget *parent = nullptr);

    // The bill to change, as the list hands it over.
    Q_INVOKABLE void Init(int interId) { setModifyInterID(interId); }
    Q_INVOKABLE void cmdSave_Click();

    ui::SuperTextbox *txtDate = nullptr;
    ui::SuperTextbox *txtExp = nullptr;
    ui::SuperTextbox *txtInAcct = nullptr;
    ui::SuperTextbox *txtOutAcct = nullptr;
    ui::SuperTextbox *txtAmount = nullptr;
    ui::SuperTextbox *txtBillNo = nullptr;
    ui::SuperTextbox *txtEmp = nullptr;
    QPushButton *cmdSave = nullptr;

protected:
    Shown loadBill() override;
    void setEditable(bool editable) override;
    void clearForNextBill() override;
};

}  // namespace zq::cash
