/*
 * Enters, shows and changes a cash receipt or a cash payment in one window, with the kind number
 * choosing the captions, the account column and whether there is an income type. The constructor
 * builds the boxes, loadBill fills them from the bill's header, and Save_Click checks them one at
 * a time and passes a column list to store. setEditable and clearForNextBill lock the form and
 * ready it for another bill. loadBill and Save_Click must name the same columns for the same
 * boxes, or a bill would come back different from what was saved.
 */
#include "cash/frmInCome.h"

#include "common/billmonth.h"
#include "db/recordset.h"
#include "ui/button.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "db/dberror.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace zq::cash {

namespace mb = ui::mb;

frmInCome::frmInCome(const CashContext &ctx, int kind, QWidget *parent) : CashHeaderWindow(ctx, parent), m_kind(kind)
{
    // Any kind but 101 gets the payment captions, in step with receipt(), which makes the same
    // test on m_kind.
    const bool in = kind == 101;
    setObjectName(in ? QStringLiteral("frmInCome") : QStringLiteral("frmCashOut"));
    setWindowTitle(in ? QStringLiteral("现金收入单") : QStringLiteral("现金支出单"));
    setProperty("cashKind", kind);
    m_savedMessage = QStringLiteral("保存数据成功!");
    using T = ui::SuperTextbox;
    txtDate = cashBox(this, "txtDate", "业务日期：", T::DateType);
    txtDate->setToolTipText(QStringLiteral("F7:重置日期，双击跳出日历选择"));
    txtBillNo = cashBox(this, "txtBillNo", "业务单号：", T::TextType);
    // The numbers 11, 14 and 10 given to the account, department and manager boxes return beside
    // the same boxes in loadBill; change them in pairs.
    txtAcct = cashBox(this, "txtAcct", in ? "收入账户：" : "支出账户：", T::TextType, 11);
    txtAmount = cashBox(this, "txtAmount", in ? "收入金额：" : "支出金额：", T::NumberType);
    txtDept = cashBox(this, "txtDept", "业务部门：", T::TextType, 14);
    txtManager = cashBox(this, "txtManager", "经 办 人：", T::TextType, 10);
    txtExp = cashBox(this, "txtExp", in ? "收入内容：" : "支出内容：", T::TextType);
    for (T *b : {txtBillNo, txtAcct, txtAmount, txtDept, txtManager, txtExp}) b->setSelectWhenGotFocus(2);
    lblChecker = new QLabel(QStringLiteral("审核："), this);
    lblChecker->setObjectName(QStringLiteral("lblChecker"));
    cmdSave = ui::namedButton(this, "cmdSave", "保存单据");
    connect(cmdSave, &QPushButton::clicked, this, &frmInCome::Save_Click);

    if (in) {
        auto *types = new QWidget(this);
        auto *row = new QHBoxLayout(types);
        row->setContentsMargins(0, 0, 0, 0);
        // Sharing the parent widget makes the two buttons exclude each other. A payment creates
        // neither, so its optType entries stay null.
        optType[0] = new QRadioButton(QStringLiteral("销售收入"), types);
        optType[1] = new QRadioButton(QStringLiteral("其他收入"), types);
        for (int i = 0; i < 2; ++i) {
            optType[i]->setObjectName(QStringLiteral("optType%1").arg(i));
            row->addWidget(optType[i]);
        }
        optType[0]->setChecked(true);
        layOut({types, txtDate, txtAcct, txtBillNo, txtAmount, txtDept, txtManager, txtExp, lblChecker}, cmdSave);
    } else {
        layOut({txtDate, txtAcct, txtBillNo, txtAmount, txtDept, txtManager, txtExp, lblChecker}, cmdSave);
    }
    txtDate->setDate(common::newBillDate(QDate::currentDate(), m_ctx.curYear, m_ctx.curPeriod));
}

CashHeaderWindow::Shown frmInCome::loadBill()
{
    Shown s;
    auto rs = readHeader({.kind = m_kind,
                          .date = txtDate,
                          .texts = {{txtExp, QStringLiteral("FRemark")}, {txtBillNo, QStringLiteral("FBillNo")}},
                          .amounts = {{txtAmount, QStringLiteral("FSumAmount")}},
                          .records = {{txtAcct, accountColumn(), 11},
                                      {txtManager, QStringLiteral("FManagerID"), 10},
                                      {txtDept, QStringLiteral("FDeptID"), 14}},
                          .more = {QStringLiteral("coalesce(t1.FInComeType, 0) as FType")},
                          .checker = lblChecker,
                          .checkerCaption = QStringLiteral("审核:")},
                         s);
    // The row is read only once the bill was found. FType 1 picks the second button; 0, which also
    // stands in for a null column, and other values pick the first.
    if (s.found && receipt()) optType[rs->Fields(QStringLiteral("FType")).toInt() == 1 ? 1 : 0]->setChecked(true);
    return s;
}

void frmInCome::setEditable(bool editable)
{
    for (ui::SuperTextbox *b : {txtDate, txtBillNo, txtAcct, txtAmount, txtDept, txtManager, txtExp})
        b->setEnabled(editable);
    // The pointers are null in a payment window.
    for (QRadioButton *o : optType)
        if (o) o->setEnabled(editable);
    cmdSave->setEnabled(editable);
}

// Each failed check returns before store is reached. The scope object lives to the end of the
// method and so covers store as well.
void frmInCome::Save_Click()
{
    // A server out of reach is told as a bill not saved.
    db::SaveScope saving;
    if (!refuseEarlyDate(txtDate)) return;
    if (txtAcct->ItemID() == 0) {
        refuse(txtAcct, receipt() ? QStringLiteral("请输入收入账户！") : QStringLiteral("请输入支出账户！"),
               mb::Exclamation);
        return;
    }
    Currency amount;
    if (!amountOf(txtAmount, receipt() ? QStringLiteral("收入金额") : QStringLiteral("支出金额"), amount)) return;
    if (amount == Currency()) {
        refuse(txtAmount, receipt() ? QStringLiteral("请输入收入金额！") : QStringLiteral("请输入支出金额！"),
               mb::Exclamation);
        return;
    }
    // Manager and department are not checked above, so their ItemID goes in as it is, 0 included.
    QList<HeaderColumn> cols{
        {QStringLiteral("FDate"), txtDate->date()},
        {QStringLiteral("FRemark"), txtExp->text()},
        {QStringLiteral("FSumAmount"), QVariant::fromValue(amount)},
        {accountColumn(), txtAcct->ItemID()},
        {QStringLiteral("FManagerID"), txtManager->ItemID()},
        {QStringLiteral("FDeptID"), txtDept->ItemID()},
    };
    // Mirrors loadBill: the first button is 0, the second 1.
    if (receipt()) cols.append({QStringLiteral("FInComeType"), optType[0]->isChecked() ? 0 : 1});
    // A change stores the number as typed; a new bill draws its own.
    if (m_modifyId > 0) cols.append({QStringLiteral("FBillNo"), txtBillNo->text()});
    store(m_kind, txtDate->date(), cols);
}

void frmInCome::clearForNextBill()
{
    // Date, department and income type stay, so a run of bills for one department needs them set
    // once.
    for (ui::SuperTextbox *b : {txtExp, txtAcct, txtAmount, txtManager, txtBillNo}) b->setText(QString());
    txtDate->SetFocus();
}

}  // namespace zq::cash
