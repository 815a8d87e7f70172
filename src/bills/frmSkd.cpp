/*
 * Runs one window for two kinds of bill, a receipt from a member or a payment to a supplier, with
 * payment() choosing the boxes, the wording and the checks. Init() takes the bill id, 0 for a new
 * bill, and the first showing loads it; after that m_interId decides between adding and changing.
 * Saving by toolbar, shortcut or closing goes through SaveBill(), which runs the checks in
 * refuseSave() and then saveToDatabase(). m_changed tells whether there is anything to save, so
 * code that fills the boxes itself has to reset it afterwards. The balance labels are worked out
 * from m_balanceBefore and the two amount boxes.
 */
#include "bills/frmSkd.h"

#include "billdata/PublicData.h"
#include "billdata/SFKData.h"
#include "billgrid/module.h"
#include "bills/billkinds.h"
#include "bills/custdata.h"
#include "bills/frmCustBill.h"
#include "bills/module.h"
#include "common/billmonth.h"
#include "core/error.h"
#include "ui/typededits.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/toolband.h"
#include "db/dberror.h"
#include "db/savescope.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace zq::bills {

frmSkd::frmSkd(int kind, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_kind(kind)
{
    setObjectName(payment() ? QStringLiteral("frmFkd") : QStringLiteral("frmSkd"));
    setWindowTitle(payment() ? QStringLiteral("付款单") : QStringLiteral("收款单"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto *box = new QVBoxLayout(this);
    actBar = new ui::ToolBands(this);
    actBar->setObjectName(QStringLiteral("actBar"));
    actBar->addBand(QStringLiteral("main"), ui::BandKind::ToolBar);
    for (const auto &[key, caption] : {std::pair{"save", "保存"}, {"check", "审核"}, {"uncheck", "反审核"},
                                       {"exit", "关闭"}})
        actBar->addTool(QStringLiteral("main"), QLatin1String(key), QString::fromUtf8(caption));
    // Both start disabled, because a new bill has nothing to check yet. loadBill() enables the one
    // that fits the state of the bill.
    actBar->tool(QStringLiteral("check")).setEnabled(false);
    actBar->tool(QStringLiteral("uncheck")).setEnabled(false);

    auto *titleRow = new QHBoxLayout;
    lblTitle = new QLabel(payment() ? QStringLiteral("付 款 单") : QStringLiteral("收 款 单"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(20);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    auto *fraBal = new QFrame(this);
    fraBal->setObjectName(QStringLiteral("fraBal"));
    fraBal->setFrameShape(QFrame::StyledPanel);
    auto *balBox = new QVBoxLayout(fraBal);
    lblBal_BeforeBill = new QLabel(this);
    lblBal_BeforeBill->setObjectName(QStringLiteral("lblBal_BeforeBill"));
    lblBal_AfterBill = new QLabel(this);
    lblBal_AfterBill->setObjectName(QStringLiteral("lblBal_AfterBill"));
    balBox->addWidget(lblBal_BeforeBill);
    balBox->addWidget(lblBal_AfterBill);
    lblSaved = new QLabel(this);
    lblSaved->setObjectName(QStringLiteral("lblSaved"));
    titleRow->addWidget(lblSaved, 1);
    titleRow->addWidget(lblTitle);
    titleRow->addStretch(1);
    titleRow->addWidget(fraBal);
    box->addLayout(titleRow);
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Picture1"));
    bar->setFixedHeight(3);
    bar->setStyleSheet(QStringLiteral("background: #3c78c8;"));
    box->addWidget(bar);

    // An item class above 0 makes the box a picker of records, whose choice is read with ItemID();
    // class 0 leaves a plain text, date or number box.
    auto textBox = [this](const char *name, const QString &caption, int itemClass = 0, int dataType = 0) {
        auto *t = new ui::SuperTextbox(caption, this);
        t->setObjectName(QLatin1String(name));
        t->setItemClassID(itemClass);
        t->setDataType(dataType);
        if (itemClass > 0) t->setIkpoSoft(QStringLiteral("ikpo"));
        return t;
    };
    auto *fields = new QGridLayout;
    // Just one of the two partner layouts is built. Code shared by both kinds has to reach the
    // partner through partnerBox() and partnerId(), or test the pointer first as emptyForNext()
    // does with txtOwner.
    if (payment()) {
        txtOrga = textBox("txtOrga", QStringLiteral("供应商名称："), 2);
        txtOrga->setSelectWhenGotFocus(2);
        fields->addWidget(txtOrga, 0, 0);
    } else {
        txtVip = textBox("txtVip", QStringLiteral("会员卡号："));
        txtVip->setSelectWhenGotFocus(2);
        txtOwner = textBox("txtOwner", QStringLiteral("持 卡 人："));
        // The owner is never typed: the name comes from LookUpMember() or from the loaded bill.
        txtOwner->setEnabled(false);
        fields->addWidget(txtVip, 0, 0);
        fields->addWidget(txtOwner, 1, 0);
    }
    txtEmp = textBox("txtEmp", payment() ? QStringLiteral("经办人：") : QStringLiteral("收款人："), 10);
    txtMemo = textBox("txtMemo", QStringLiteral("备注："));
    txtDate = textBox("txtDate", payment() ? QStringLiteral("付款日期：") : QStringLiteral("收款日期："), 0,
                      ui::SuperTextbox::DateType);
    txtDate->setToolTipText(QStringLiteral("F7:重置日期，双击跳出日历选择"));
    txtBillNo = textBox("txtBillNo", payment() ? QStringLiteral("付款单号：") : QStringLiteral("收款单号："));
    txtAcct = textBox("txtAcct", QStringLiteral("收款账户："), 11);
    txtAmount = textBox("txtAmount", QStringLiteral("收款金额："), 0, ui::SuperTextbox::NumberType);
    txtOddMent = textBox("txtOddMent", payment() ? QStringLiteral("少付金额：") : QStringLiteral("少收金额："), 0,
                         ui::SuperTextbox::NumberType);
    fields->addWidget(txtEmp, 2, 0);
    fields->addWidget(txtMemo, 3, 0, 1, 2);
    fields->addWidget(txtDate, 0, 1);
    fields->addWidget(txtBillNo, 1, 1);
    fields->addWidget(txtAcct, 2, 1);
    fields->addWidget(txtAmount, 4, 0);
    fields->addWidget(txtOddMent, 4, 1);
    box->addLayout(fields);

    auto *rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("Line1"));
    rule->setFrameShape(QFrame::HLine);
    box->addWidget(rule);
    auto *signRow = new QHBoxLayout;
    lblBiller = new QLabel(QStringLiteral("制单人："), this);
    lblBiller->setObjectName(QStringLiteral("lblBiller"));
    lblChecker = new QLabel(QStringLiteral("审核："), this);
    lblChecker->setObjectName(QStringLiteral("lblChecker"));
    imgCheck = markLabel(QStringLiteral("已审核"), "imgCheck", this);
    imgDeleted = markLabel(QStringLiteral("已作废"), "imgDeleted", this);
    signRow->addWidget(lblBiller);
    signRow->addStretch(1);
    signRow->addWidget(imgCheck);
    signRow->addWidget(imgDeleted);
    signRow->addStretch(1);
    signRow->addWidget(lblChecker);
    box->addLayout(signRow);

    // This has to come after the boxes are made, as partnerBox() returns the pointer as it is at
    // this moment.
    for (ui::SuperTextbox *t : {txtDate, txtBillNo, txtEmp, txtMemo, txtAcct, partnerBox()})
        connect(t, &ui::SuperTextbox::Change, this, [this] { markChanged(); });
    // The two amounts also enter the balance after the bill, so the labels follow the typing. That
    // is arithmetic on m_balanceBefore and needs no new look at the database.
    for (ui::SuperTextbox *t : {txtAmount, txtOddMent})
        connect(t, &ui::SuperTextbox::Change, this, [this] {
            markChanged();
            writeBalanceLabels();
        });
    // ShowBalance() raises its errors, and an exception must not leave a slot called by Qt's event
    // loop, so this wrapper shows it.
    auto showBalanceShown = [this] {
        try {
            ShowBalance();
        } catch (const Error &e) {
            ui::showError(e);
        }
    };
    // A payment reads the balance again when the supplier or amount box is left. For a receipt the
    // card number first has to be turned into a member, so LookUpMember() asks for the balance
    // itself.
    if (payment()) {
        connect(txtOrga, &ui::SuperTextbox::LostFocus, this, showBalanceShown);
        connect(txtAmount, &ui::SuperTextbox::LostFocus, this, showBalanceShown);
    } else {
        connect(txtVip, &ui::SuperTextbox::LostFocus, this, &frmSkd::LookUpMember);
    }
    connect(actBar, &ui::ToolBands::ToolClick, this, &frmSkd::actBar_ToolClick);
    auto *save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(save, &QShortcut::activated, this, [this] { SaveBill(false); });
}

frmSkd::~frmSkd() = default;

// Just keeps the id; the reading waits for the first showEvent(), so this must be called before
// the window is shown.
void frmSkd::Init(int InterID) { m_interId = InterID; }

QString frmSkd::remoteCnstr() const { return GetConnString(); }

QString frmSkd::right(int actionDigit) const { return GetBillRight(m_kind, actionDigit); }

ui::SuperTextbox *frmSkd::partnerBox() const { return payment() ? txtOrga : txtVip; }

// A supplier is a picked record and the box knows its id. The member box holds a typed card
// number, so the id found for it is kept in m_memberId.
int frmSkd::partnerId() const { return payment() ? txtOrga->ItemID() : m_memberId; }

void frmSkd::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the window is shown again. Without this guard a later one
    // would load the bill anew over what the user has typed.
    if (m_loaded) return;
    m_loaded = true;
    // These captions replace the constructor's for a payment. The supplier caption also goes into
    // a message of refuseSave(), which cuts off its last character, the colon.
    if (payment()) {
        lblTitle->setText(QStringLiteral("采购付款单"));
        txtOrga->setCaption(QStringLiteral("供应商："));
        txtOrga->setItemClassID(2);
        txtAmount->setCaption(QStringLiteral("付款金额："));
        txtAcct->setCaption(QStringLiteral("付款账户："));
    }
    txtDate->setDate(common::newBillDate(QDate::currentDate(), GetCurYear(), GetCurPeriod()));
    // A picker's 增加 opens the record card for a user with the right.
    for (ui::SuperTextbox *b : findChildren<ui::SuperTextbox *>()) b->setUserID(GetUserID());
    setWindowTitle(lblTitle->text());
    writeBalanceLabels();
    if (m_interId == 0) {
        // A new bill is made by whoever is logged in.
        lblBiller->setText(QStringLiteral("制单人：") + GetUserName());
        // A new bill needs the right to add one, wherever it was opened from.
        try {
            // Without the right the window still opens, but its boxes and the save tool are off.
            if (!CheckRight(right(action::New), false)) EnableEdit(false);
        } catch (const Error &e) {
            ui::showError(e);
        }
        // Setting the date and the other preparations are not the user's changes; with the flag
        // left on, closing an untouched bill would ask about saving.
        m_changed = false;
        m_saved = false;
        return;
    }
    try {
        loadBill();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmSkd::loadBill()
{
    const PartnerBill bill = readPartnerBill(m_kind, m_interId);
    if (!bill.found) {
        // Remembered so that refuseSave() turns down any later save of this id.
        m_missing = true;
        EnableEdit(false);
        ui::MsgBox(QStringLiteral("单据不存在!"), ui::mb::Information);
        return;
    }
    auto setRecord = [](ui::SuperTextbox *box, int id, const QString &number, const QString &name) {
        // Id 0 means the bill names no such record, so the box is emptied and no item with a zero
        // id is set.
        if (id > 0) box->setItem({id, number, name});
        else box->setText(QString());
    };
    txtDate->setDate(bill.date);
    if (payment()) {
        setRecord(txtOrga, bill.orgaId, bill.orgaNumber, bill.orgaName);
    } else {
        txtVip->setText(bill.orgaNumber);
        txtOwner->setText(bill.orgaName);
    }
    // partnerId() uses this for a receipt. It also lets LookUpMember() see that the card is
    // unchanged and leave the balance alone.
    m_memberId = bill.orgaId;
    txtBillNo->setText(bill.billNo);
    setRecord(txtAcct, bill.acctId, bill.acctNumber, bill.acctName);
    txtAmount->setValue(bill.sumAmount);
    txtOddMent->setValue(bill.oddment);
    setRecord(txtEmp, bill.empId, bill.empNumber, bill.empName);
    txtMemo->setText(bill.memo);
    lblBiller->setText(QStringLiteral("制单人：") + bill.biller);
    lblChecker->setText(QStringLiteral("审核：") + bill.checker);

    // The branches below disable editing but never enable it, so a missing right to modify holds
    // whatever the state of the bill.
    if (!CheckRight(right(action::Modify), false)) EnableEdit(false);
    auto tools = [this](bool check, bool uncheck) {
        actBar->tool(QStringLiteral("check")).setEnabled(check);
        actBar->tool(QStringLiteral("uncheck")).setEnabled(uncheck);
    };
    // The first match wins. A bill of an earlier month, or one with an orderBillId, is locked with
    // both tools off, even if it is also checked or blanked out. Next comes a blanked-out bill,
    // which can be neither checked nor unchecked; then a checked one, which can just be unchecked.
    // What remains can be checked and, given the right, edited.
    if (common::billMonth(bill.date, GetCurYear(), GetCurPeriod()) == common::BillMonth::Earlier ||
        bill.orderBillId > 0) {
        EnableEdit(false);
        tools(false, false);
    } else if (bill.deleted) {
        EnableEdit(false);
        tools(false, false);
        imgDeleted->show();
    } else if (bill.checkerId > 0) {
        EnableEdit(false);
        tools(false, true);
        imgCheck->show();
    } else {
        tools(true, false);
    }
    // Needs the partner set above, since partnerId() is what the balance is looked up by.
    ShowBalance();
    // Comes last, because filling the boxes can mark the bill as changed through their Change
    // signals.
    m_changed = false;
    m_saved = false;
}

void frmSkd::ShowBalance()
{
    try {
        // No value leaves the previous balance standing. The bill's own id goes along with the
        // partner's.
        if (const std::optional<Currency> balance = partnerBalance(m_kind, partnerId(), m_interId))
            m_balanceBefore = *balance;
    } catch (const Error &e) {
        // The zq:: is needed: inside a QWidget a plain raise would find QWidget::raise(), which
        // brings the window to the front. Only the description is passed on, not the type of the
        // first error.
        zq::raise(e.description());
    }
    writeBalanceLabels();
}

void frmSkd::writeBalanceLabels()
{
    const QString word = payment() ? QStringLiteral("付款") : QStringLiteral("收款");
    lblBal_BeforeBill->setText(word + QStringLiteral("前欠款：") + billgrid::FormatAmount(m_balanceBefore));
    // While a box holds no amount (letters, too many places) there is no balance after.
    const QVariant paid = txtAmount->Text(), oddment = txtOddMent->Text();
    // Both the amount and the oddment reduce the debt: with 1000 owed before, 300 paid and 50 of
    // oddment, 650 is shown. If either box holds no valid number, the label ends after its
    // caption.
    lblBal_AfterBill->setText(word + QStringLiteral("后欠款：")
                              + (paid.isValid() && oddment.isValid()
                                     ? billgrid::FormatAmount(m_balanceBefore - paid.value<Currency>()
                                                              - oddment.value<Currency>())
                                     : QString()));
}

// Check and uncheck are not touched here, since they depend on the state of the bill; callers set
// them separately. The owner box stays off in either case.
void frmSkd::EnableEdit(bool Editable)
{
    for (ui::SuperTextbox *t : {txtAmount, txtDate, partnerBox(), txtBillNo, txtAcct, txtEmp, txtMemo, txtOddMent})
        t->setEnabled(Editable);
    actBar->tool(QStringLiteral("save")).setEnabled(Editable);
}

void frmSkd::LookUpMember()
{
    try {
        const std::optional<Member> member = findMember(txtVip->text());
        // An unknown card clears the id as well as the name. Otherwise the receipt could be saved
        // for the member found before; with 0 refuseSave() refuses it.
        if (!member) {
            txtOwner->setText(QString());
            m_memberId = 0;
            return;
        }
        if (member->id == m_memberId) return;
        txtOwner->setText(member->owner);
        // Set before ShowBalance(), which reads the id through partnerId().
        m_memberId = member->id;
        ShowBalance();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// True means the caller may go on: the bill was saved, nothing had changed, or the user chose not
// to save. False means the window must stay as it is, because an edit or a check was refused, the
// user cancelled, or saving failed.
bool frmSkd::SaveBill(bool Ask)
{
    // The close comes by here: a cell still in edit is a change.
    if (!ui::takeTypedEdits(this)) return false;
    if (!m_changed) return true;
    if (Ask) {
        const int answer = askToSaveChanges();
        if (answer == ui::mb::No) return true;
        if (answer == ui::mb::Cancel) return false;
    }
    try {
        // A server out of reach on the way is told as a bill not saved.
        db::SaveScope saving;
        if (refuseSave()) return false;
        saveToDatabase();
    } catch (const Error &e) {
        ui::showError(e);
        return false;
    }
    return true;
}

// The checks before the data layer, in the window's order; true when one
// refused (its message shown, the focus on its box).
bool frmSkd::refuseSave()
{
    // Returns true in each case, so a check can show its message, set the focus and report the
    // refusal in one return statement.
    auto refuse = [](const QString &message, int icon, ui::SuperTextbox *focus) {
        ui::MsgBox(message, icon);
        if (focus) focus->SetFocus();
        return true;
    };
    if (m_missing) return refuse(QStringLiteral("单据不存在!"), ui::mb::Information, nullptr);
    // The result is not looked at here: what stops the save is an Error, which SaveBill() catches
    // and shows. A new bill is tested for the right to add, an existing one for the right to
    // modify.
    CheckRight(right(m_interId == 0 ? action::New : action::Modify));
    // The number boxes are tested before anything reads their value(), so text that is no number
    // gets its own message and not the one for a zero amount.
    for (ui::SuperTextbox *box : {txtAmount, txtOddMent})
        if (const QString refusal = box->numberRefusal(); !refusal.isEmpty())
            return refuse(refusal, ui::mb::Exclamation, box);
    if (payment()) {
        if (txtAmount->value().isZero())
            return refuse(QStringLiteral("请输入收款金额！"), ui::mb::Information, txtAmount);
        // chopped(1) takes the colon off the caption: 供应商： becomes 供应商, and the message reads
        // 请输入供应商名称！
        if (txtOrga->ItemID() == 0)
            return refuse(QStringLiteral("请输入") + txtOrga->Caption().chopped(1) + QStringLiteral("名称！"),
                          ui::mb::Information, txtOrga);
        if (txtAcct->ItemID() == 0) return refuse(QStringLiteral("请输入收款帐户！"), ui::mb::Exclamation, txtAcct);
    } else {
        if (m_memberId == 0) return refuse(QStringLiteral("请输入会员卡！"), ui::mb::Exclamation, txtVip);
        if (txtAmount->value().isZero())
            return refuse(QStringLiteral("请输入收款金额！"), ui::mb::Information, txtAmount);
    }
    // The date is tested against the current accounting period, not today's date. A bill may lie
    // neither before it nor too far ahead of it.
    const common::BillMonth month = common::billMonth(txtDate->date(), GetCurYear(), GetCurPeriod());
    if (month == common::BillMonth::Earlier)
        return refuse(payment() ? QStringLiteral("不能输入以前月份的单据！")
                                : QStringLiteral("不能修改或录入以前月份的单据！"),
                      ui::mb::Information, txtDate);
    if (month == common::BillMonth::FarAhead)
        return refuse(common::farAheadText(txtDate->text(), GetCurYear(), GetCurPeriod()) +
                          QStringLiteral("不允许保存,请先进行月底结帐!"),
                      ui::mb::Exclamation, nullptr);
    return false;
}

void frmSkd::saveToDatabase()
{
    billdata::SFKData data;
    data.Init(GetConnString(), GetCurYear(), GetCurPeriod());
    QString billNo = txtBillNo->text();
    // If this raises, nothing below runs: the boxes keep their contents and m_changed stays set,
    // so the user can try again.
    data.SaveData(m_kind, txtDate->date(), billNo, txtAcct->ItemID(), partnerId(), txtEmp->ItemID(),
                  txtAmount->value(), txtOddMent->value(), txtMemo->text(), GetUserID(), m_interId, 0, 0);
    m_saved = true;
    m_balanceBefore = Currency();
    // The window empties for the next bill: the number stays in sight.
    lblSaved->setText(QStringLiteral("已保存：") + billNo);
    ui::MsgBox(QStringLiteral("保存数据成功！"), ui::mb::Information);
    if (m_interId != 0) {
        // close() leads to closeEvent() and so back into SaveBill(). With the flag cleared first,
        // that second pass returns at once and neither asks nor saves again.
        m_changed = false;
        // When the save was itself started by closing, closeEvent() accepts the event on its own
        // and a nested close() is not wanted.
        if (!m_closing) close();
        return;
    }
    emptyForNext();
}

// A new bill saved: the window is ready for the next one; the date stays,
// the balance box goes with the partner.
void frmSkd::emptyForNext()
{
    // txtDate is left out on purpose of the loop's list, so a run of bills for one day needs the
    // date typed once.
    for (ui::SuperTextbox *t : {txtAmount, partnerBox(), txtEmp, txtBillNo, txtAcct, txtMemo, txtOddMent})
        t->setText(QString());
    // Null in a payment window, which has no owner box.
    if (txtOwner) txtOwner->setText(QString());
    m_balanceBefore = Currency();
    writeBalanceLabels();
    m_memberId = 0;
    lblBiller->setText(QStringLiteral("制单人：") + GetUserName());
    // Emptying the boxes can set the flag through their Change signals, so it is cleared after
    // them.
    m_changed = false;
    partnerBox()->SetFocus();
}

void frmSkd::checkBill(bool check)
{
    if (m_interId == 0) return;
    // On false the method stops before the window changes, so labels, tools and marks go on
    // showing the state before the click.
    if (!checkCustomerBill(m_kind, m_interId, check, right(action::Check))) return;
    lblChecker->setText(QStringLiteral("审核：") + (check ? GetUserName() : QString()));
    // After checking, editing is off and no right is asked for. After unchecking it comes back
    // just for a user who may modify; for example, a user with the right to check but not to
    // modify can uncheck the bill yet still not edit it.
    EnableEdit(!check && CheckRight(right(action::Modify), false));
    actBar->tool(QStringLiteral("check")).setEnabled(!check);
    actBar->tool(QStringLiteral("uncheck")).setEnabled(check);
    imgCheck->setVisible(check);
}

void frmSkd::actBar_ToolClick(const QString &key)
{
    // This is a slot, so errors from checking are shown here. SaveBill() already handles those of
    // saving, and a key not listed does nothing.
    try {
        if (key == QLatin1String("save")) SaveBill(false);
        else if (key == QLatin1String("exit")) close();
        else if (key == QLatin1String("check")) checkBill(true);
        else if (key == QLatin1String("uncheck")) checkBill(false);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

bool frmSkd::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // Each time the window becomes active the cursor goes to the partner box, after Qt's own
    // handling so that this focus is the one that stays. On a locked bill the box is disabled and
    // the focus is left alone.
    if (event->type() == QEvent::WindowActivate && partnerBox()->isEnabled()) partnerBox()->SetFocus();
    return handled;
}

void frmSkd::closeEvent(QCloseEvent *event)
{
    // Tells saveToDatabase() that the window is already closing. It is reset straight after, so
    // that if the user stays, a later save of an existing bill closes the window as usual.
    m_closing = true;
    const bool goOn = SaveBill(true);
    m_closing = false;
    if (!goOn) {
        // Ignoring the event keeps the window open with everything still in its boxes.
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace zq::bills
