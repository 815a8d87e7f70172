/*
 * Drives a customer bill window from its first show to its close and leaves what differs between
 * windows to Params and the virtual hooks. The derived constructor calls build; the first show
 * runs loadWindow and, for an inner id above 0, LoadBill; toolbar clicks then arrive in runTool.
 * Moving, starting anew and closing go through SaveBill(true), and a false result stops them.
 * m_changed tells whether there is anything to save, so code that fills the boxes or lines resets
 * it afterwards. m_missing blocks saving, while m_checked and m_editLock take effect through
 * ApplyEditState.
 */
#include "bills/frmCustBill.h"

#include "billdata/PublicData.h"
#include "billgrid/lsbill.h"
#include "bills/billheader.h"
#include "bills/billkinds.h"
#include "bills/billwindows.h"
#include "bills/module.h"
#include "com/registry.h"
#include "common/billmonth.h"
#include "common/gridformat.h"
#include "core/error.h"
#include "db/savescope.h"
#include "settings/settings.h"
#include "ui/typededits.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"
#include "ui/windowplace.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace zq::bills {

namespace {

// These two strings and the window name form the settings keys. loadWindow reads them and
// closeEvent writes them, so a changed string loses sight of the choices already stored.
const QString SettingsApp = QStringLiteral("ZqSyJxc");
const QString SettingsSection = QStringLiteral("DefaultValue");


}  // namespace

QLabel *markLabel(const QString &text, const char *name, QWidget *parent)
{
    // The Qt parent owns and deletes the label, so callers keep a plain pointer.
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QStringLiteral("color: red; font-weight: bold; border: 2px solid red; padding: 2px;"));
    label->hide();
    return label;
}

int askToSaveChanges()
{
    return ui::MsgBox(QStringLiteral("数据已经改变，是否保存改变？"), ui::mb::YesNoCancel | ui::mb::Question);
}

// Sets only the looks of the window. The controls wait for build(), since the derived hooks it
// needs cannot be reached from this constructor. The argument params has been moved from, so the
// body must read m_params.
frmCustBill::frmCustBill(int kind, Params params, QWidget *parent)
    : QWidget(parent, Qt::Window), m_params(std::move(params)), m_kind(kind)
{
    setObjectName(m_params.windowName);
    setWindowTitle(m_params.title);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

frmCustBill::~frmCustBill() = default;

QString frmCustBill::remoteCnstr() const { return GetConnString(); }

// m_kind is read at each call, so the right asked for follows a setKind made after construction,
// such as 27 turned into 17.
QString frmCustBill::right(int actionDigit) const { return GetBillRight(m_kind, actionDigit); }

ui::SuperTextbox *frmCustBill::textBox(const char *name, const QString &caption, int itemClass, int dataType)
{
    auto *t = new ui::SuperTextbox(caption, this);
    t->setObjectName(QLatin1String(name));
    t->setItemClassID(itemClass);
    t->setDataType(dataType);
    // Plain boxes pass item class 0 and skip this; a window's store box, made with a class above
    // 0, gets it.
    if (itemClass > 0) t->setIkpoSoft(QStringLiteral("ikpo"));
    return t;
}

void frmCustBill::markChanged() { m_changed = true; }

void frmCustBill::watchChanges(ui::SuperTextbox *box)
{
    connect(box, &ui::SuperTextbox::Change, this, [this] { markChanged(); });
}

// ---------------------------------------------------------------- load

void frmCustBill::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loaded) return;
    // Set before the try, so a load that fails is not run again at the next show, and closeEvent
    // takes the window as loaded.
    m_loaded = true;
    try {
        loadWindow();
        // What the first activation does: the bill of the inner id.
        if (m_interId > 0) LoadBill();
        // Filling the boxes and the grid may have marked the bill as changed; without this reset
        // an untouched window could ask to save when it closes.
        m_changed = false;
        txtVipNo->SetFocus();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// The order matters to the hooks: buildHeader runs before LsBill exists and buildBelowGrid after
// it, so only the second may connect to the grid directly. Header code that needs the grid has to
// wait for a signal.
void frmCustBill::build()
{
    auto *box = new QVBoxLayout(this);
    actBar = new ui::ToolBands(this);
    actBar->setObjectName(QStringLiteral("actBar"));
    actBar->addBand(QStringLiteral("main"), ui::BandKind::ToolBar);
    // The key is what ToolClick hands to runTool, so a tool added here does nothing until runTool
    // has a branch for it.
    const struct { const char *key, *caption; } mainTools[] = {
        {"option", "工具箱"}, {"print", "打 印"},    {"pageset", "页面设置"}, {"new", "新 建"},
        {"save", "保 存"},    {"delete", "删除行"},  {"check", "审 核"},      {"uncheck", "反审核"},
        {"prev", "前 单"},    {"next", "后 单"},     {"exit", "关 闭"},
    };
    for (const auto &t : mainTools) {
        // A window that leaves this out still offers the command in the tools popup, under the
        // same key.
        if (QLatin1String(t.key) == QLatin1String("pageset") && !m_params.pagesetOnMain) continue;
        actBar->addTool(QStringLiteral("main"), QLatin1String(t.key), QString::fromUtf8(t.caption));
    }
    actBar->addTool(QStringLiteral("main"), QStringLiteral("printfmtlabel"), QStringLiteral("打印格式："), {},
                    ui::ToolStyle::Label);
    actBar->addTool(QStringLiteral("main"), QStringLiteral("printfmt"), QString(), {}, ui::ToolStyle::Combo);
    actBar->addBand(QStringLiteral("tools"), ui::BandKind::Popup);
    actBar->addTool(QStringLiteral("tools"), QStringLiteral("tddesige"), QStringLiteral("小票打印设计器(热敏打印)"));
    actBar->addTool(QStringLiteral("tools"), QStringLiteral("tdset"), QStringLiteral("套打设计器(普通打印机)"));
    actBar->addTool(QStringLiteral("tools"), QStringLiteral("preview"), QStringLiteral("打印前预览效果"));
    actBar->addTool(QStringLiteral("tools"), QStringLiteral("printstyle"), QStringLiteral("打印方式"), {},
                    ui::ToolStyle::SubMenu);
    actBar->addTool(QStringLiteral("printstyle"), QStringLiteral("pos58"), QStringLiteral("Pos小票打印机"));
    actBar->addTool(QStringLiteral("printstyle"), QStringLiteral("normalprint"), QStringLiteral("普通打印机"));
    actBar->addTool(QStringLiteral("tools"), QStringLiteral("pageset"),
                    m_params.pagesetOnMain ? QStringLiteral("页面设置") : QStringLiteral("设置表格格式"));
    connect(actBar, &ui::ToolBands::ToolClick, this, &frmCustBill::actBar_ToolClick);

    lblBillType = new QLabel(m_params.title, this);
    lblBillType->setObjectName(QStringLiteral("lblBillType"));
    QFont titleFont(QStringLiteral("楷体_GB2312"), 21);
    titleFont.setBold(true);
    lblBillType->setFont(titleFont);
    lblBillType->setStyleSheet(QStringLiteral("color: #0000c0;"));
    lblOk = new QLabel(m_params.takenOnText, this);
    lblOk->setObjectName(QStringLiteral("lblOk"));
    QFont okFont(QStringLiteral("宋体"), 15);
    okFont.setBold(true);
    lblOk->setFont(okFont);
    lblOk->setStyleSheet(QStringLiteral("color: red;"));
    lblOk->hide();
    imgCheck = markLabel(QStringLiteral("已审核"), "imgCheck", this);
    imgdeleted = markLabel(QStringLiteral("已作废"), "imgdeleted", this);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(imgCheck);
    titleRow->addWidget(imgdeleted);
    titleRow->addStretch(1);
    titleRow->addWidget(lblBillType);
    titleRow->addStretch(1);
    titleRow->addWidget(lblOk);
    box->addLayout(titleRow);

    txtDate = textBox("txtDate", QStringLiteral("单据日期："), 0, ui::SuperTextbox::DateType);
    txtDate->setToolTipText(QStringLiteral("F7:重置日期，双击跳出日历选择"));
    txtBillNo = textBox("txtBillNo", QStringLiteral("单据号码："));
    txtVipNo = textBox("txtVipNo", QStringLiteral("会员卡号："));
    txtVipNo->setSelectWhenGotFocus(2);
    txtOwner = textBox("txtOwner", QStringLiteral("持卡人："));
    txtPhone = textBox("txtPhone", QStringLiteral("联系电话："));
    txtRemark = textBox("txtRemark", QStringLiteral("备注："));
    txtSumQty = textBox("txtSumQty", QStringLiteral("合计数量："));
    txtSumAmount = textBox("txtSumAmount", QStringLiteral("合计金额："));
    // Totals are worked out from the lines, so these boxes take no typing and are left out of
    // watchChanges below.
    txtSumQty->setEnabled(false);
    txtSumAmount->setEnabled(false);
    auto *header = new QGridLayout;
    header->addWidget(txtDate, 0, 0);
    header->addWidget(txtVipNo, 1, 0);
    header->addWidget(txtOwner, 1, 1);
    header->addWidget(txtPhone, 1, 2);
    buildHeader(header);
    box->addLayout(header);

    LsBill = new billgrid::LsBill(this);
    LsBill->setObjectName(QStringLiteral("LsBill"));
    box->addWidget(LsBill, 1);
    buildBelowGrid(box);
    auto *footer = new QGridLayout;
    lblChecker = new QLabel(QStringLiteral("审核："), this);
    lblChecker->setObjectName(QStringLiteral("lblChecker"));
    lblBiller = new QLabel(QStringLiteral("制单人："), this);
    lblBiller->setObjectName(QStringLiteral("lblBiller"));
    footer->addWidget(txtSumQty, 0, 0);
    footer->addWidget(txtSumAmount, 0, 1);
    footer->addWidget(txtRemark, 1, 0, 1, 2);
    footer->addWidget(lblChecker, 2, 0);
    footer->addWidget(lblBiller, 2, 1);
    box->addLayout(footer);

    // Boxes made in a window's buildHeader are not in this list; the window connects them itself,
    // as frmCredit does for txtStock.
    for (ui::SuperTextbox *t : {txtBillNo, txtDate, txtVipNo, txtOwner, txtPhone, txtRemark}) watchChanges(t);
    // The look-up hangs on leaving the box, not on a change of its text.
    connect(txtVipNo, &ui::SuperTextbox::LostFocus, this, &frmCustBill::LookUpMember);
    connect(LsBill, &billgrid::LsBill::Changed, this, [this] { markChanged(); });
    connect(LsBill, &billgrid::LsBill::TotalAmount, this, [this] { showTotals(); });
    auto *save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(save, &QShortcut::activated, this, [this] { SaveBill(false); });
    // Escape goes through closeEvent and so asks about unsaved changes, just as the exit tool
    // does.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void frmCustBill::loadWindow()
{
    ui::WaitCursor wait;
    txtDate->setDate(common::newBillDate(QDate::currentDate(), GetCurYear(), GetCurPeriod()));
    lblBiller->setText(QStringLiteral("制单：") + GetUserName());
    // A picker's 增加 opens the record card for a user with the right.
    for (ui::SuperTextbox *b : findChildren<ui::SuperTextbox *>()) b->setUserID(GetUserID());
    const bool priceRight = CheckRight(QStringLiteral("182"), false);
    // Just one of the two setAllowModifyPrice calls runs; priceRightBeforeInit decides on which
    // side of init it falls.
    if (m_params.priceRightBeforeInit) LsBill->setAllowModifyPrice(priceRight);
    int userId = GetUserID();
    LsBill->init(GetConnString(), userId, GetServerDate(), m_kind);
    if (!m_params.priceRightBeforeInit) LsBill->setAllowModifyPrice(priceRight);
    // Comes after init, so the hook finds the grid with its connection, user and kind already set.
    afterGridInit();
    ui::Tool printfmt = actBar->tool(QStringLiteral("printfmt"));
    for (const QString &name : templateNames(m_kind)) printfmt.addItem(name);
    printfmt.setText(settings::GetSetting(SettingsApp, SettingsSection, m_params.windowName + QStringLiteral(".PrintFmt")));
    // Empty or non-numeric text turns into 0 and so means the ordinary printer; closeEvent stores
    // 1 for the receipt printer.
    const bool receiptPrinter =
        settings::GetSetting(SettingsApp, SettingsSection, m_params.windowName + QStringLiteral(".PrintStyle"))
            .toInt()
        != 0;
    actBar->tool(QStringLiteral("pos58")).setChecked(receiptPrinter);
    actBar->tool(QStringLiteral("normalprint")).setChecked(!receiptPrinter);
    // A new bill needs the right to add one, wherever the window came from.
    if (m_interId == 0) {
        m_editLock = !CheckRight(right(action::New), false);
        ApplyEditState();
    }
    ui::setMaximized(this);
}

void frmCustBill::LoadBill()
{
    ui::WaitCursor wait;
    // Locked until the bill's header and lines are both read: a failed read
    // never leaves the lines shown before editable and saved into this bill.
    m_missing = true;
    m_editLock = true;
    ApplyEditState();
    CustomerBillHead head;
    db::RecordsetPtr lines;
    try {
        head = readCustomerBill(m_kind, m_interId);
        if (head.found) lines = readLines();
    } catch (const Error &) {
        // The Error goes on to showEvent or actBar_ToolClick, which show it. Until another bill is
        // loaded or started, the window stays empty of lines and locked.
        LsBill->ClearTableData();
        m_changed = false;
        throw;
    }
    m_checked = false;
    imgCheck->hide();
    imgdeleted->hide();
    lblOk->hide();
    if (!head.found) {
        // Nothing of the bill shown before may be saved over the missing one.
        LsBill->ClearTableData();
        // The message box waits for the user, so the normal pointer is given back first.
        wait.restore();
        ui::MsgBox(QStringLiteral("单据不存在!"), ui::mb::Information);
        return;
    }
    // Collects the reasons to lock: taken on, no right to modify, an earlier month, blanked out.
    // One is enough. m_editLock itself stays true until the lines are in.
    bool lock = false;
    if (head.takenOn) {
        lblOk->show();
        lock = true;
    }
    if (!CheckRight(right(action::Modify), false)) lock = true;
    txtDate->setDate(head.date);
    txtBillNo->setText(head.billNo);
    lblBiller->setText(QStringLiteral("制单：") + head.biller);
    txtRemark->setText(head.remark);
    txtVipNo->setText(head.vipNo);
    txtOwner->setText(head.owner);
    txtPhone->setText(head.phone);
    m_memberId = head.vipId;
    fillHeader(head);
    // With May open, an April bill opens for reading only in windows that set lockEarlierMonth. In
    // the others it can be edited, but refusePeriod turns the save down unless the date is moved.
    if (m_params.lockEarlierMonth &&
        common::billMonth(head.date, GetCurYear(), GetCurPeriod()) == common::BillMonth::Earlier)
        lock = true;
    lblChecker->setText(QStringLiteral("审核：") + head.checker);
    // A checked bill is not added to lock, because ApplyEditState needs the two apart: checked
    // alone can be unchecked, checked and locked cannot.
    if (head.checkerId > 0) {
        m_checked = true;
        imgCheck->show();
    }
    if (head.deleted) {
        imgdeleted->show();
        lock = true;
    }
    try {
        LsBill->FillData(lines);
    } catch (const Error &) {
        // The header is already on the screen here, but the lines may be incomplete. Leaving
        // m_missing and m_editLock set keeps a partly filled grid from being saved over the stored
        // bill.
        LsBill->ClearTableData();
        m_changed = false;
        throw;
    }
    m_missing = false;
    m_editLock = lock;
    ApplyEditState();
    // Last, because setting the boxes and filling the lines above may have marked the bill as
    // changed.
    m_changed = false;
}

// To be called after each change of m_checked or m_editLock. Neither set: the header boxes, the
// grid, delete, save and check are on. Checked but not locked: only uncheck is on of the edit and
// check tools. Locked: all of these are off, uncheck too, whatever m_checked says.
void frmCustBill::ApplyEditState()
{
    const bool editable = !m_checked && !m_editLock;
    for (ui::SuperTextbox *t : headerBoxes()) t->setEnabled(editable);
    LsBill->setDisableEdit(!editable);
    actBar->tool(QStringLiteral("delete")).setEnabled(editable);
    actBar->tool(QStringLiteral("save")).setEnabled(editable);
    if (m_params.newFollowsEditState) actBar->tool(QStringLiteral("new")).setEnabled(editable);
    actBar->tool(QStringLiteral("check")).setEnabled(!m_checked && !m_editLock);
    actBar->tool(QStringLiteral("uncheck")).setEnabled(m_checked && !m_editLock);
}

void frmCustBill::showTotals()
{
    // GetSumAmount is called with one argument, left empty here. The amount is shown with two
    // decimals, the quantity without a fixed number.
    QVariantList args{QVariant()};
    const Currency amount = Currency::fromVariant(com::call(LsBill, QStringLiteral("GetSumAmount"), args));
    const Currency qty = Currency::fromVariant(com::call(LsBill, QStringLiteral("SumQty")));
    txtSumQty->setText(qty.toString());
    txtSumAmount->setText(amount.toString(2));
}

// ---------------------------------------------------------------- member

void frmCustBill::LookUpMember()
{
    try {
        if (const std::optional<Member> member = findMember(txtVipNo->text())) {
            txtOwner->setText(member->owner);
            txtPhone->setText(member->phone);
            m_memberId = member->id;
        } else {
            // An unknown number is wiped along with the owner and phone, and the id goes to 0, so
            // the member found before is not saved under a number that matches nobody.
            txtOwner->setText(QString());
            txtPhone->setText(QString());
            txtVipNo->setText(QString());
            m_memberId = 0;
        }
        // Runs for a found and an unknown member alike, and only after m_memberId is set, because
        // the hook reads memberId().
        afterMemberLookUp();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// ---------------------------------------------------------------- save

bool frmCustBill::SaveBill(bool Ask)
{
    // The close comes by here: a cell still in edit is a change.
    if (!ui::takeTypedEdits(this)) return false;
    // Nothing to save counts as success, so callers go on; the save tool on an untouched bill does
    // nothing and shows no message.
    if (!m_changed) return true;
    if (Ask) {
        const int answer = askToSaveChanges();
        if (answer == ui::mb::No) {
            // The edits are given up: the caller is about to replace or close the bill and must
            // not be asked about them again.
            m_changed = false;
            return true;
        }
        if (answer == ui::mb::Cancel) return false;
    }
    // Stands after the question, so that answering No still lets the user leave a bill that could
    // not be loaded.
    if (m_missing) {
        ui::MsgBox(QStringLiteral("单据不存在!"), ui::mb::Information);
        return false;
    }
    // SkipSave reports success though nothing was written, and m_changed stays set; Refuse keeps
    // the user on this bill.
    switch (ownSaveChecks()) {
    case OwnCheck::Refuse: return false;
    case OwnCheck::SkipSave: return true;
    case OwnCheck::GoOn: break;
    }
    try {
        {
            // A server out of reach on the way is told as the bill not saved.
            const db::SaveScope saving;
            // The result is not read, so a missing right stops the save only as a thrown Error,
            // which the catch below shows. An inner id of 0 asks for the right to add, any other
            // for the right to modify.
            CheckRight(right(m_interId == 0 ? action::New : action::Modify));
        }
        // The SaveScope above has ended by now, so the message boxes of this and the next check do
        // not wait inside it.
        if (refusePeriod()) return false;
        if (!LsBill->HasLines()) {
            ui::MsgBox(QStringLiteral("没有单据明细！"), ui::mb::Exclamation);
            return false;
        }
        saveToDatabase(Ask);
    } catch (const Error &e) {
        ui::showError(e);
        return false;
    }
    return true;
}

// The period rule: no bill before the open month; two or more months after
// it only as the window allows. True when refused.
bool frmCustBill::refusePeriod()
{
    // With May open, an April date is Earlier: the user is told, sent back to the date box and
    // refused. A July date passes both tests below and reaches the far-ahead text.
    const common::BillMonth month = common::billMonth(txtDate->date(), GetCurYear(), GetCurPeriod());
    if (month == common::BillMonth::Earlier) {
        ui::MsgBox(QStringLiteral("对不起，不能增加或修改以前月份的单据！"), ui::mb::Exclamation);
        txtDate->SetFocus();
        return true;
    }
    if (month == common::BillMonth::Open) return false;
    const QString head = common::farAheadText(txtDate->text(), GetCurYear(), GetCurPeriod());
    // The result means refused, so Yes gives false and the save goes on; No gives true.
    if (m_params.askTwoMonthsAhead)
        return ui::MsgBox(head + QStringLiteral("是否继续？"), ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes;
    ui::MsgBox(head + QStringLiteral("不允许保存,请先进行月底结帐!"), ui::mb::Exclamation);
    return true;
}

void frmCustBill::saveToDatabase(bool Ask)
{
    // A copy, because saveCall writes the new id into it while m_interId must still tell whether
    // the bill was new. A new bill goes in as 0, comes back as, say, 812 and is printed as 812;
    // m_interId is still 0 and leads to StartNewBill below.
    int savedId = m_interId;
    QString billNo = txtBillNo->text();
    {
        // Both guards end before the print question opens. If saveCall throws, m_changed is still
        // set and the user can try the save again.
        ui::WaitCursor wait;
        const db::SaveScope saving;
        saveCall(savedId, billNo);
    }
    txtBillNo->setText(billNo);
    m_saved = true;
    m_changed = false;
    // The bill is saved whatever becomes of its print.
    if (ui::MsgBox(QStringLiteral("保存数据成功，是否打印？"), ui::mb::YesNo | ui::mb::Question) == ui::mb::Yes) {
        try {
            PrintCustomerBill(savedId);
        } catch (const Error &e) {
            ui::showError(e);
        }
    }
    // With Ask set, the caller itself moves, starts anew or closes next; emptying the window here
    // would get in its way.
    if (Ask) return;
    if (m_interId < 1) {
        // m_changed is already false, so the SaveBill(true) inside StartNewBill does not write the
        // same bill a second time.
        StartNewBill();
    } else {
        actBar->tool(QStringLiteral("print")).setEnabled(true);
        actBar->tool(QStringLiteral("check")).setEnabled(true);
    }
}

// ---------------------------------------------------------------- new

void frmCustBill::StartNewBill()
{
    // Cancel or a failed save leaves the present bill on the screen untouched.
    if (!SaveBill(true)) return;
    try {
        // The number too: a new bill has none until its save gives it one.
        for (ui::SuperTextbox *t : {txtBillNo, txtVipNo, txtOwner, txtPhone, txtRemark, txtSumQty, txtSumAmount})
            t->setText(QString());
        // The date is not among the boxes emptied above, so the new bill keeps the one last shown.
        // A window's own boxes are cleared only if it overrides emptyHeader; frmCredit does not,
        // so its store stays.
        emptyHeader();
        lblChecker->setText(QStringLiteral("审核："));
        lblBiller->setText(QStringLiteral("制单：") + GetUserName());
        lblOk->hide();
        LsBill->ClearTableData();
        // Reset after the boxes and lines are emptied, as emptying them may count as a change.
        m_changed = false;
        m_checked = false;
        m_missing = false;
        // A user without the right to add still gets the blank bill, but locked.
        m_editLock = !CheckRight(right(action::New), false);
        m_memberId = 0;
        imgCheck->hide();
        imgdeleted->hide();
        m_interId = 0;
        ApplyEditState();
        txtVipNo->SetFocus();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// ---------------------------------------------------------------- tools

void frmCustBill::checkBill(bool check)
{
    // Checking works on the stored bill by its inner id, so edits must be saved first. Unchecking
    // skips the test for changes.
    if (m_interId == 0 || (check && m_changed)) {
        ui::MsgBox(QStringLiteral("请先保存单据!"), ui::mb::Exclamation);
        return;
    }
    // On false the flag, the marks and the edit state stay as they were.
    if (!checkCustomerBill(m_kind, m_interId, check, right(action::Check))) return;
    m_checked = check;
    // Follows the new m_checked: checking makes the bill read-only, unchecking opens it again
    // unless m_editLock is set.
    ApplyEditState();
    lblChecker->setText(QStringLiteral("审核：") + (check ? GetUserName() : QString()));
    imgCheck->setVisible(check);
}

void frmCustBill::moveTo(bool next)
{
    // LoadBill overwrites the boxes and lines, so pending edits are settled before the neighbour
    // is looked up.
    if (!SaveBill(true)) return;
    // The third argument means backwards, hence the negation: the next tool passes false, prev
    // passes true. A result of 0 means no bill in that direction, and the present one stays.
    const int found = neighbourBill(m_kind, m_interId, !next, GetUserID());
    if (found == 0) {
        ui::MsgBox(next ? QStringLiteral("已经到达最后一张!") : QStringLiteral("已经到达第一张!"), ui::mb::Information);
        return;
    }
    // Set before LoadBill, which takes the bill to read from this field.
    m_interId = found;
    LoadBill();
}

void frmCustBill::PrintCustomerBill(int InterID)
{
    // The id comes as an argument because a bill just saved as new has its id only in
    // saveToDatabase, while m_interId is still 0.
    if (InterID == 0) {
        ui::MsgBox(QStringLiteral("请先保存单据！"), ui::mb::Exclamation);
        return;
    }
    auto printer = com::createObject(QStringLiteral("ZqDj_Ikpnu.PrintCredit"));
    // 0 is the ordinary printer and 1 the receipt printer, the same coding as the stored
    // PrintStyle setting.
    const int style = actBar->tool(QStringLiteral("normalprint")).Checked() ? 0 : 1;
    // Only ids and print choices go over, no lines, so edits not yet saved are not handed to the
    // printer object.
    com::call(printer.get(), QStringLiteral("PrintData"),
              {m_kind, InterID, printStore(), actBar->tool(QStringLiteral("preview")).Checked(), style,
               actBar->tool(QStringLiteral("printfmt")).text()});
}

void frmCustBill::togglePrintStyle(bool receiptPrinter)
{
    ui::Tool pos58 = actBar->tool(QStringLiteral("pos58"));
    ui::Tool normal = actBar->tool(QStringLiteral("normalprint"));
    ui::Tool clicked = receiptPrinter ? pos58 : normal;
    // The two tools act as a pair with one always on after a click. With the ordinary printer on,
    // a click on pos58 turns pos58 on and the other off; a second click on pos58 turns it off and
    // the ordinary printer back on.
    clicked.setChecked(!clicked.Checked());
    (receiptPrinter ? normal : pos58).setChecked(!clicked.Checked());
}

// Errors are left to actBar_ToolClick. Keys without a branch, such as printfmt, do nothing here;
// the chosen format is read when printing and closing.
void frmCustBill::runTool(const QString &key)
{
    if (key == QLatin1String("new")) {
        // Asked before StartNewBill, so a refusal thrown as an Error leaves the present bill as it
        // is. StartNewBill alone would only lock the blank one.
        CheckRight(right(action::New));
        StartNewBill();
    } else if (key == QLatin1String("save")) {
        SaveBill(false);
    } else if (key == QLatin1String("delete")) {
        LsBill->DeleteRow();
        markChanged();
    } else if (key == QLatin1String("check") || key == QLatin1String("uncheck")) {
        checkBill(key == QLatin1String("check"));
    } else if (key == QLatin1String("prev") || key == QLatin1String("next")) {
        moveTo(key == QLatin1String("next"));
    } else if (key == QLatin1String("print")) {
        PrintCustomerBill(m_interId);
    } else if (key == QLatin1String("pageset")) {
        common::ShowPageSet(LsBill->flex(), GetConnString(), 13, m_params.gridFormatKey);
    } else if (key == QLatin1String("exit")) {
        close();
    } else if (key == QLatin1String("option")) {
        actBar->popupBand(QStringLiteral("tools"), QCursor::pos());
    } else if (key == QLatin1String("tddesige")) {
        openBillWindow(QStringLiteral("frmDefPrint"), {}, true);
    } else if (key == QLatin1String("tdset")) {
        auto designer = com::createObject(QStringLiteral("ZqDesiger_Dll.Desiger"));
        com::call(designer.get(), QStringLiteral("RunDesiger"), {GetConnString(), m_kind});
    } else if (key == QLatin1String("preview")) {
        ui::Tool preview = actBar->tool(key);
        // Only flips the mark; PrintCustomerBill reads it at the next print.
        preview.setChecked(!preview.Checked());
    } else if (key == QLatin1String("pos58") || key == QLatin1String("normalprint")) {
        togglePrintStyle(key == QLatin1String("pos58"));
    }
}

void frmCustBill::actBar_ToolClick(const QString &key)
{
    // Exceptions must not leave a slot called by Qt, so what runTool, LoadBill or checkBill throws
    // ends here as a message.
    try {
        runTool(key);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmCustBill::closeEvent(QCloseEvent *event)
{
    // A window that was never shown has no bill to save, and its print tools do not yet hold the
    // stored choices, so nothing is written back.
    if (!m_loaded) return event->accept();
    // Cancel, a refused check or a failed save keeps the window open.
    if (!SaveBill(true)) {
        event->ignore();
        return;
    }
    try {
        settings::SaveSetting(SettingsApp, SettingsSection, m_params.windowName + QStringLiteral(".PrintFmt"),
                              actBar->tool(QStringLiteral("printfmt")).text());
        settings::SaveSetting(SettingsApp, SettingsSection, m_params.windowName + QStringLiteral(".PrintStyle"),
                              actBar->tool(QStringLiteral("normalprint")).Checked() ? QStringLiteral("0")
                                                                                   : QStringLiteral("1"));
    } catch (const Error &e) {
        // Failing to store the print choices is shown but does not hold up the close; the bill has
        // been dealt with by then.
        ui::showError(e);
    }
    event->accept();
}

}  // namespace zq::bills
