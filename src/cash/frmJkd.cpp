#include "cash/frmJkd.h"

#include "cash/cashwindow.h"
#include "common/billmonth.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "ui/button.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/waitcursor.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zq::cash {

namespace mb = ui::mb;

namespace {

void setDialogLook(QDialog *d)
{
    d->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    d->setModal(true);
    d->setAutoFillBackground(true);
    QPalette pal = d->palette();
    pal.setColor(QPalette::Window, QColor(237, 254, 237));
    d->setPalette(pal);
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    d->setFont(f);
}

}  // namespace

CashHeaderWindow::CashHeaderWindow(const CashContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setDialogLook(this);
    lblBiller = new QLabel(QStringLiteral("制单："), this);
    lblBiller->setObjectName(QStringLiteral("lblBiller"));
    imgDelete = cashStamp(this, "imgDelete", "已作废");
    imgCheck = cashStamp(this, "imgCheck", "已审核①");
    cmdExit = ui::namedButton(this, "cmdExit", "关闭(&C)");
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

void CashHeaderWindow::showEvent(QShowEvent *event)
{
    load();
    QDialog::showEvent(event);
}

void CashHeaderWindow::load()
{
    if (m_loaded) return;
    m_loaded = true;
    ui::WaitCursor wait;
    if (m_modifyId <= 0) {
        lblBiller->setText(QStringLiteral("制单：") + m_ctx.userName);
        return;
    }
    try {
        const Shown s = loadBill();
        if (!s.found) {
            // Nothing to show; nothing may be saved over it either.
            m_loadFailed = true;
            m_readOnly = true;
            setEditable(false);
            ui::MsgBox(QStringLiteral("单据不存在!"), mb::Information);
            return;
        }
        imgDelete->setVisible(s.deleted);
        imgCheck->setVisible(s.checkerId > 0);
        m_readOnly = s.frozen || cashBillReadOnly(m_ctx, property("cashKind").toInt(), s.date, s.checkerId, s.deleted);
        if (m_readOnly) setEditable(false);
    } catch (const zq::Error &e) {
        m_loadFailed = true;
        m_readOnly = true;
        setEditable(false);
        ui::showError(e);
    }
}

void CashHeaderWindow::layOut(std::initializer_list<QWidget *> boxes, QPushButton *save)
{
    auto *grid = new QGridLayout(this);
    int row = 0;
    for (QWidget *w : boxes) grid->addWidget(w, row++, 0);
    grid->addWidget(lblBiller, row, 0);
    auto *side = new QVBoxLayout;
    side->addWidget(save);
    side->addWidget(cmdExit);
    side->addStretch();
    side->addWidget(imgDelete);
    side->addWidget(imgCheck);
    grid->addLayout(side, 0, 1, row + 1, 1);
}

CashHeaderWindow::Shown CashHeaderWindow::shownOf(db::Recordset &rs)
{
    Shown s;
    if (rs.Eof()) return s;
    s.found = true;
    s.date = rs.Fields(QStringLiteral("FDate")).toDate();
    s.checkerId = rs.Fields(QStringLiteral("FCheckerID")).toInt();
    s.deleted = rs.Fields(QStringLiteral("FDeleted")).toInt() != 0;
    return s;
}

bool CashHeaderWindow::refuse(ui::SuperTextbox *box, const QString &message, int icon)
{
    ui::MsgBox(message, icon);
    box->SetFocus();
    return false;
}

bool CashHeaderWindow::amountOf(ui::SuperTextbox *box, const QString &caption, Currency &amount)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty()) {
        amount = Currency();
        return true;
    }
    const auto parsed = Currency::parse(text);
    if (!parsed) {
        ui::refuseNumber(caption);
        box->SetFocus();
        return false;
    }
    amount = *parsed;
    return true;
}

bool CashHeaderWindow::refuseEarlyDate(ui::SuperTextbox *box)
{
    const OpenMonth shown{m_ctx.curYear, m_ctx.curPeriod};
    if (!box->date().isValid()) return refuse(box, QStringLiteral("请输入日期！"), mb::Information);
    if (shown.year > 0 && box->date() < shown.first()) return refuse(box, earlierDateRefusal(shown), mb::Information);
    return true;
}

bool CashHeaderWindow::store(int kind, const QDate &date, const QList<HeaderColumn> &columns, QString *billNo)
{
    if (m_loadFailed || m_readOnly) return false;
    try {
        ui::WaitCursor wait;
        saveCashHeader(m_ctx, kind, m_modifyId, date, columns, billNo);
    } catch (const zq::Error &e) {
        // What was typed stays for another try.
        ui::showError(e);
        return false;
    }
    m_saved = true;
    if (m_modifyId > 0) {
        accept();
    } else {
        ui::MsgBox(m_savedMessage, mb::Information);
        clearForNextBill();
    }
    return true;
}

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
    if (loan) txtAcctName->setText(QStringLiteral("现金"));
}

CashHeaderWindow::Shown frmJkd::loadBill()
{
    db::Connection cn(m_ctx.connString);
    // By id, every name through a left join: a bill whose account or
    // person has gone still shows, with that box empty.
    auto rs = cn.OpenRecordset(
        QStringLiteral("select t1.FDate, t1.FRemark, t1.FEstimateDate, t1.FBillNo, t1.FSumAmount, "
                       "coalesce(t1.FDeleted, 0) as FDeleted, coalesce(t1.FCheckerID, 0) as FCheckerID, "
                       "coalesce(t1.FRefBillInterID, 0) as FRef, t1.%1 as FAcctID, a.FNumber as FAcctNumber, "
                       "a.FName as FAcctName, t1.FManagerID, m.FNumber as FEmpNumber, m.FName as FEmpName, u.FUserName "
                       "from CashBill t1 left join t_Item a on a.FItemID = t1.%1 and a.FItemClassID = 11 "
                       "left join t_Item m on m.FItemID = t1.FManagerID "
                       "and m.FItemClassID = coalesce(nullif(t1.FItemClassID, 0), 10) "
                       "left join t_User u on u.FUserID = t1.FBillerID "
                       "where t1.FInterID = ? and t1.FTranType = ?")
            .arg(accountColumn()),
        {m_modifyId, m_kind});
    Shown s = shownOf(*rs);
    if (!s.found) return s;
    s.frozen = m_kind == 104 && rs->Fields(QStringLiteral("FRef")).toInt() == -1;
    txtDate->setDate(s.date);
    txtExp->setText(rs->Fields(QStringLiteral("FRemark")).toString());
    setCashRecord(txtAcctName, rs, "FAcctID", "FAcctNumber", "FAcctName");
    setCashRecord(txtEmp, rs, "FManagerID", "FEmpNumber", "FEmpName");
    txtAmount->setValue(rs->Fields(QStringLiteral("FSumAmount")).toCurrency());
    txtBillNo->setText(rs->Fields(QStringLiteral("FBillNo")).toString());
    lblBiller->setText(QStringLiteral("制单：") + rs->Fields(QStringLiteral("FUserName")).toString());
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
    const bool loan = m_kind == 103;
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
    if (amount == Currency()) {
        refuse(txtAmount, loan ? QStringLiteral("请输入借款金额！") : QStringLiteral("请输入还款金额！"), mb::Exclamation);
        return;
    }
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
    txtExp->setText(QString());
    txtAcctName->setText(QString());
    txtAmount->setText(QString());
    txtEmp->setText(QString());
    if (m_kind == 104) txtBillNo->setText(QString());
    txtEmp->SetFocus();
}

// ---------------------------------------------------------------- transfer

frmCash_Db::frmCash_Db(const CashContext &ctx, QWidget *parent) : CashHeaderWindow(ctx, parent)
{
    setObjectName(QStringLiteral("frmCash_Db"));
    setWindowTitle(QStringLiteral("资金调拨单"));
    setProperty("cashKind", 105);
    using T = ui::SuperTextbox;
    txtDate = cashBox(this, "txtDate", "调拨日期：", T::DateType);
    txtDate->setToolTipText(QStringLiteral("F7:重置日期，双击跳出日历选择"));
    txtExp = cashBox(this, "txtExp", "摘要：", T::TextType);
    txtInAcct = cashBox(this, "txtInAcct", "调入账户：", T::TextType, 11);
    txtOutAcct = cashBox(this, "txtOutAcct", "调出账户：", T::TextType, 11);
    txtAmount = cashBox(this, "txtAmount", "调拨金额：", T::NumberType);
    txtBillNo = cashBox(this, "txtBillNo", "票据号码：", T::TextType);
    txtBillNo->setEnabled(false);
    txtEmp = cashBox(this, "txtEmp", "经 办 人：", T::TextType, 10);
    cmdSave = ui::namedButton(this, "cmdSave", "保存(&S)");
    connect(cmdSave, &QPushButton::clicked, this, &frmCash_Db::cmdSave_Click);

    layOut({txtDate, txtExp, txtInAcct, txtOutAcct, txtAmount, txtBillNo, txtEmp}, cmdSave);
    txtDate->setDate(common::newBillDate(QDate::currentDate(), m_ctx.curYear, m_ctx.curPeriod));
}

CashHeaderWindow::Shown frmCash_Db::loadBill()
{
    db::Connection cn(m_ctx.connString);
    auto rs = cn.OpenRecordset(
        QStringLiteral("select t1.FDate, t1.FRemark, t1.FBillNo, t1.FSumAmount, "
                       "coalesce(t1.FDeleted, 0) as FDeleted, coalesce(t1.FCheckerID, 0) as FCheckerID, "
                       "t1.FInAcctID, i.FNumber as FInNumber, i.FName as FInName, "
                       "t1.FOutAcctID, o.FNumber as FOutNumber, o.FName as FOutName, "
                       "t1.FManagerID, m.FNumber as FEmpNumber, m.FName as FEmpName, u.FUserName "
                       "from CashBill t1 left join t_Item i on i.FItemID = t1.FInAcctID and i.FItemClassID = 11 "
                       "left join t_Item o on o.FItemID = t1.FOutAcctID and o.FItemClassID = 11 "
                       "left join t_Item m on m.FItemID = t1.FManagerID and m.FItemClassID = 10 "
                       "left join t_User u on u.FUserID = t1.FBillerID "
                       "where t1.FInterID = ? and t1.FTranType = 105"),
        {m_modifyId});
    Shown s = shownOf(*rs);
    if (!s.found) return s;
    txtDate->setDate(s.date);
    txtExp->setText(rs->Fields(QStringLiteral("FRemark")).toString());
    setCashRecord(txtInAcct, rs, "FInAcctID", "FInNumber", "FInName");
    setCashRecord(txtOutAcct, rs, "FOutAcctID", "FOutNumber", "FOutName");
    setCashRecord(txtEmp, rs, "FManagerID", "FEmpNumber", "FEmpName");
    txtAmount->setValue(rs->Fields(QStringLiteral("FSumAmount")).toCurrency());
    txtBillNo->setText(rs->Fields(QStringLiteral("FBillNo")).toString());
    lblBiller->setText(QStringLiteral("制单：") + rs->Fields(QStringLiteral("FUserName")).toString());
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
    if (!txtDate->date().isValid()) {
        refuse(txtDate, QStringLiteral("请输入调拨日期！"), mb::Information);
        return;
    }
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
    for (ui::SuperTextbox *b : {txtExp, txtInAcct, txtOutAcct, txtEmp, txtAmount, txtBillNo}) b->setText(QString());
    txtDate->SetFocus();
}

}  // namespace zq::cash
