/*
 * Holds the entry windows for staff loans, staff repayments and transfers between cash accounts.
 * frmJkd serves the first two, with kind 103 for a loan, while frmCash_Db has the fixed kind 105.
 * Both follow one path: the constructor builds the boxes and sets a starting date, loadBill fills
 * them from a stored header, and the save handler refuses bad input before it gives a column list
 * to store. setEditable and clearForNextBill lock the form and empty it for another bill.
 */
#include "cash/frmJkd.h"

#include "common/billmonth.h"
#include "ui/button.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "db/dberror.h"

namespace zq::cash {

namespace mb = ui::mb;

// ---------------------------------------------------------------- loan

frmJkd::frmJkd(const CashContext &ctx, QWidget *parent) : frmJkd(ctx, 103, parent) {}

frmJkd::frmJkd(const CashContext &ctx, int kind, QWidget *parent) : CashHeaderWindow(ctx, parent), m_kind(kind)
{
    const bool loan = kind == 103;
    setObjectName(loan ? QStringLiteral("frmJkd") : QStringLiteral("frmhkd"));
    setWindowTitle(loan ? QStringLiteral("职员借款单") : QStringLiteral("职员还款单"));
    setProperty("cashKind", kind);
    using T = ui::SuperTextbox;
    txtEmp = cashBox(this, "txtEmp", loan ? "借 款 人：" : "还 款 人：", T::TextType, 10);
    txtDate = cashBox(this, "txtDate", loan ? "借款日期：" : "还款日期：", T::DateType);
    // The estimate box exists for a repayment as well, since loadBill and setEditable use the
    // pointer without a test; there it is left out of the layout and hidden.
    txtEstimate = cashBox(this, "txtEstimate", "还款日期：", T::DateType);
    for (T *d : {txtDate, txtEstimate}) d->setToolTipText(QStringLiteral("F7:重置日期，双击跳出日历选择"));
    txtExp = cashBox(this, "txtExp", loan ? "借款用途：" : "摘    要：", T::TextType);
    txtAcctName = cashBox(this, "txtAcctName", loan ? "支出账户：" : "收款账户：", T::TextType, 11);
    txtAmount = cashBox(this, "txtAmount", loan ? "借款金额：" : "还款金额：", T::NumberType);
    txtBillNo = cashBox(this, "txtBillNo", loan ? "借款单号：" : "还款单号：", T::TextType);
    cmdOk = ui::namedButton(this, "cmdOk", "确定(&O)");
    connect(cmdOk, &QPushButton::clicked, this, &frmJkd::cmdOk_Click);

    if (loan) layOut({txtEmp, txtDate, txtEstimate, txtExp, txtAcctName, txtAmount, txtBillNo}, cmdOk);
    else layOut({txtEmp, txtDate, txtExp, txtAcctName, txtAmount, txtBillNo}, cmdOk);
    txtEstimate->setVisible(loan);

    // After a month closed before its end, today lies in a closed month:
    // a new bill starts on a date it can be saved on.
    const QDate today = common::newBillDate(QDate::currentDate(), m_ctx.curYear, m_ctx.curPeriod);
    txtEstimate->setDate(today);
    txtDate->setDate(today);
    // The preset account name serves the window's first loan; clearForNextBill empties the box
    // without putting it back.
    if (loan) txtAcctName->setText(QStringLiteral("现金"));
}

CashHeaderWindow::Shown frmJkd::loadBill()
{
    Shown s;
    auto rs = readHeader({.kind = m_kind,
                          .date = txtDate,
                          .texts = {{txtExp, QStringLiteral("FRemark")}, {txtBillNo, QStringLiteral("FBillNo")}},
                          .amounts = {{txtAmount, QStringLiteral("FSumAmount")}},
                          .records = {{txtAcctName, accountColumn(), 11}, {txtEmp, QStringLiteral("FManagerID"), 10, true}},
                          .more = {QStringLiteral("t1.FEstimateDate"), QStringLiteral("coalesce(t1.FRefBillInterID, 0) as FRef")}},
                         s);
    if (!s.found) return s;
    // A repayment whose FRefBillInterID is -1 is marked frozen. The query turns a null reference
    // into 0, which does not count, and a loan is not frozen here whatever its reference.
    s.frozen = m_kind == 104 && rs->Fields(QStringLiteral("FRef")).toInt() == -1;
    if (!rs->Fields(QStringLiteral("FEstimateDate")).isNull())
        txtEstimate->setDate(rs->Fields(QStringLiteral("FEstimateDate")).toDate());
    return s;
}

void frmJkd::setEditable(bool editable)
{
    for (ui::SuperTextbox *b : {txtDate, txtExp, txtAcctName, txtEmp, txtAmount, txtBillNo, txtEstimate})
        b->setEnabled(editable);
    cmdOk->setEnabled(editable);
}

void frmJkd::cmdOk_Click()
{
    // takeTypedDate runs ahead of the other checks so that the dates read further down are the
    // typed ones. The estimate box is tested for a loan only; on a repayment it is hidden and the
    // user could not correct it.
    const bool loan = m_kind == 103;
    // A date typed as no date is refused naming its box, never stored as
    // none or as the date shown before.
    if (!txtDate->takeTypedDate() || (loan && !txtEstimate->takeTypedDate())) return;
    if (txtEmp->ItemID() == 0) {
        refuse(txtEmp, loan ? QStringLiteral("请输入借款人！") : QStringLiteral("请输入还款人！"), mb::Exclamation);
        return;
    }
    if (txtAcctName->ItemID() == 0) {
        refuse(txtAcctName, loan ? QStringLiteral("请输入支出账户！") : QStringLiteral("请输入收回账户！"), mb::Exclamation);
        return;
    }
    Currency amount;
    if (!amountOf(txtAmount, loan ? QStringLiteral("借款金额") : QStringLiteral("还款金额"), amount)) return;
    // amountOf has already ended the method on input it cannot take; this test catches an amount
    // that was accepted but equals the default Currency value.
    if (amount == Currency()) {
        refuse(txtAmount, loan ? QStringLiteral("请输入借款金额！") : QStringLiteral("请输入还款金额！"), mb::Exclamation);
        return;
    }
    // The bill date is required, while a loan's estimate date may be missing and is then passed on
    // as null.
    if (!txtDate->date().isValid()) {
        refuse(txtDate, loan ? QStringLiteral("请输入借款日期！") : QStringLiteral("请输入还款日期！"), mb::Information);
        return;
    }
    if (!loan && !refuseEarlyDate(txtDate)) return;
    // The month rule is tested by the save against the month as it is now.
    QList<HeaderColumn> cols{
        {QStringLiteral("FDate"), txtDate->date()},
        {QStringLiteral("FRemark"), txtExp->text()},
        {QStringLiteral("FSumAmount"), QVariant::fromValue(amount)},
        {accountColumn(), txtAcctName->ItemID()},
        {QStringLiteral("FManagerID"), txtEmp->ItemID()},
        {QStringLiteral("FItemClassID"), txtEmp->ItemClassID()},
    };
    // An invalid date goes in as an empty QVariant. A repayment leaves the column out of its list
    // altogether.
    if (loan)
        cols.append({QStringLiteral("FEstimateDate"),
                     txtEstimate->date().isValid() ? QVariant(txtEstimate->date()) : QVariant()});
    // A change stores the number as typed; a new loan draws its own, a new
    // repayment keeps a typed one.
    if (m_modifyId > 0 || !loan) cols.append({QStringLiteral("FBillNo"), txtBillNo->text()});
    store(m_kind, txtDate->date(), cols);
}

void frmJkd::clearForNextBill()
{
    // Both dates stay as they were, so several loans of one day can be entered in a row.
    txtExp->setText(QString());
    txtAcctName->setText(QString());
    txtAmount->setText(QString());
    txtEmp->setText(QString());
    // The next bill has no number until its save gives it one.
    txtBillNo->setText(QString());
    txtEmp->SetFocus();
}

// ---------------------------------------------------------------- transfer

frmCash_Db::frmCash_Db(const CashContext &ctx, QWidget *parent) : CashHeaderWindow(ctx, parent)
{
    setObjectName(QStringLiteral("frmCash_Db"));
    setWindowTitle(QStringLiteral("资金调拨单"));
    // The same 105 is given to readHeader and store below; the three must agree.
    setProperty("cashKind", 105);
    using T = ui::SuperTextbox;
    txtDate = cashBox(this, "txtDate", "调拨日期：", T::DateType);
    txtDate->setToolTipText(QStringLiteral("F7:重置日期，双击跳出日历选择"));
    txtExp = cashBox(this, "txtExp", "摘要：", T::TextType);
    txtInAcct = cashBox(this, "txtInAcct", "调入账户：", T::TextType, 11);
    txtOutAcct = cashBox(this, "txtOutAcct", "调出账户：", T::TextType, 11);
    txtAmount = cashBox(this, "txtAmount", "调拨金额：", T::NumberType);
    txtBillNo = cashBox(this, "txtBillNo", "票据号码：", T::TextType);
    // The number is for display: the box is disabled here, setEditable leaves it out and so does
    // not enable it again, and the save does not send it as a column.
    txtBillNo->setEnabled(false);
    txtEmp = cashBox(this, "txtEmp", "经 办 人：", T::TextType, 10);
    cmdSave = ui::namedButton(this, "cmdSave", "保存(&S)");
    connect(cmdSave, &QPushButton::clicked, this, &frmCash_Db::cmdSave_Click);

    layOut({txtDate, txtExp, txtInAcct, txtOutAcct, txtAmount, txtBillNo, txtEmp}, cmdSave);
    txtDate->setDate(common::newBillDate(QDate::currentDate(), m_ctx.curYear, m_ctx.curPeriod));
}

CashHeaderWindow::Shown frmCash_Db::loadBill()
{
    Shown s;
    // The returned record set is not needed, since the fields wanted here all have a box in the
    // list; the outcome comes back through s.
    readHeader({.kind = 105,
                .date = txtDate,
                .texts = {{txtExp, QStringLiteral("FRemark")}, {txtBillNo, QStringLiteral("FBillNo")}},
                .amounts = {{txtAmount, QStringLiteral("FSumAmount")}},
                .records = {{txtInAcct, QStringLiteral("FInAcctID"), 11},
                            {txtOutAcct, QStringLiteral("FOutAcctID"), 11},
                            {txtEmp, QStringLiteral("FManagerID"), 10}}},
               s);
    return s;
}

void frmCash_Db::setEditable(bool editable)
{
    for (ui::SuperTextbox *b : {txtDate, txtExp, txtInAcct, txtOutAcct, txtEmp, txtAmount})
        b->setEnabled(editable);
    cmdSave->setEnabled(editable);
}

void frmCash_Db::cmdSave_Click()
{
    // A server out of reach is told as a bill not saved.
    db::SaveScope saving;
    if (!txtDate->date().isValid()) {
        refuse(txtDate, QStringLiteral("请输入调拨日期！"), mb::Information);
        return;
    }
    // Both accounts are known to be non-zero before they are compared; otherwise two empty boxes,
    // 0 and 0, would be refused as the same account rather than as missing.
    if (txtInAcct->ItemID() == 0) {
        refuse(txtInAcct, QStringLiteral("请输入存入账户！"), mb::Information);
        return;
    }
    if (txtOutAcct->ItemID() == 0) {
        refuse(txtOutAcct, QStringLiteral("请取出账户名称！"), mb::Information);
        return;
    }
    // A transfer into the account it comes from moves nothing.
    if (txtInAcct->ItemID() == txtOutAcct->ItemID()) {
        refuse(txtOutAcct, QStringLiteral("调入账户和调出账户不能相同！"), mb::Exclamation);
        return;
    }
    Currency amount;
    if (!amountOf(txtAmount, QStringLiteral("调拨金额"), amount)) return;
    if (amount == Currency()) {
        refuse(txtAmount, QStringLiteral("请输入调拨金额！"), mb::Exclamation);
        return;
    }
    // One column list carries both sides: moving 500 from account 7 to account 9 gives FOutAcctID
    // 7, FInAcctID 9 and FSumAmount 500.
    store(105, txtDate->date(),
          {{QStringLiteral("FDate"), txtDate->date()},
           {QStringLiteral("FRemark"), txtExp->text()},
           {QStringLiteral("FSumAmount"), QVariant::fromValue(amount)},
           {QStringLiteral("FInAcctID"), txtInAcct->ItemID()},
           {QStringLiteral("FOutAcctID"), txtOutAcct->ItemID()},
           {QStringLiteral("FManagerID"), txtEmp->ItemID()}});
}

void frmCash_Db::clearForNextBill()
{
    // txtBillNo is cleared too, though the user cannot edit it, so that the last bill's number
    // does not stand beside the next one's values.
    for (ui::SuperTextbox *b : {txtExp, txtInAcct, txtOutAcct, txtEmp, txtAmount, txtBillNo}) b->setText(QString());
    txtDate->SetFocus();
}

}  // namespace zq::cash
