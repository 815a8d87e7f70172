/*
 * Runs the entry window of one bill from opening to closing. The constructor builds the frame, the
 * first show runs windowLoad and then LoadBill if setBill gave an id, and actBar_ToolClick sends
 * each tool key to its step. m_interId, m_loaded, m_changed, m_checked and m_locked hold the
 * state, and ApplyEditMode turns it into enabled boxes and tools, so it has to run after they
 * change. Starting a new bill, walking to a neighbour and closing all pass through SaveBill(true)
 * first and stop when it answers false.
 */
#include "bills/billentry.h"

#include "billdata/PublicData.h"
#include "billgrid/bill.h"
#include "bills/billkinds.h"
#include "bills/billwindows.h"
#include "bills/module.h"
#include "com/registry.h"
#include "common/billmonth.h"
#include "common/gridformat.h"
#include "core/error.h"
#include "products/frmItem.h"
#include "products/spitem.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"
#include "ui/windowplace.h"
#include "db/dberror.h"
#include "db/savescope.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace zq::bills {

namespace {

// The key is what actBar_ToolClick compares, in lower case; the caption is UTF-8 text for display.
struct ToolCaption {
    const char *key;
    const char *caption;
};

// Captions of the common tools: the first band a tool stands in names it.
const ToolCaption fileMenu[] = {{"new", "新建"}, {"save", "保存"}, {"preview", "预览"}, {"print", "打印"}};
// Kept apart from fileMenu so that a window's own file tools land between printing and these two.
const ToolCaption fileMenuEnd[] = {{"pageset", "设置表格格式..."}, {"exit", "关闭"}};
const ToolCaption toolMenu[] = {{"insert", "插入一行"}, {"delete", "删除一行"}, {"check", "审核"}, {"uncheck", "反审核"}};
const ToolCaption toolbar[] = {{"new", "新建"},       {"save", "保存"},   {"preview", "预览"}, {"print", "打印"},
                               {"insert", "插入"},    {"delete", "删除"}, {"refitem", "引用档案"},
                               {"check", "审核"},     {"uncheck", "反审核"}, {"prev", "前单"}, {"next", "后单"},
                               {"exit", "关闭"}};
// Captions of the tools a window may add.
const ToolCaption ownTools[] = {{"barcode", "打印条形码"},         {"excel", "引出外部数据..."},
                                {"zkrate", "整单折扣"},            {"readbarcode", "采集条形码(&B)"},
                                {"tddesige", "调用套打设计器..."}};

// A key without a caption here shows as the key itself.
QString ownCaption(const QString &key)
{
    for (const ToolCaption &t : ownTools)
        if (key == QLatin1String(t.key)) return QString::fromUtf8(t.caption);
    return key;
}

// The stamp starts hidden; LoadBill and setChecked show it once the bill's state is known.
QLabel *stamp(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QStringLiteral("color: #d00000; border: 3px solid #d00000; padding: 2px 8px;"));
    QFont font(QStringLiteral("宋体"), 14);
    font.setBold(true);
    label->setFont(font);
    label->hide();
    return label;
}

}  // namespace

BillEntry::BillEntry(const Options &options, QWidget *parent) : QWidget(parent), m_options(options)
{
    // The key under which the grid format is kept is built from this object name, so another
    // formName means another stored format.
    setObjectName(options.formName);
    buildFrame();
    ui::setMaximized(this);
}

BillEntry::~BillEntry() = default;

QString BillEntry::remoteCnstr() const { return GetConnString(); }

void BillEntry::buildFrame()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont boxFont(QStringLiteral("宋体"), 9);
    setFont(boxFont);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 6);

    actBar = new ui::ToolBands(this);
    actBar->setObjectName(QStringLiteral("actBar"));
    actBar->addBand(QStringLiteral("menu"), ui::BandKind::MenuBar);
    actBar->addTool(QStringLiteral("menu"), QStringLiteral("mnuFile"), QStringLiteral("文件(&F)"), {},
                    ui::ToolStyle::SubMenu, QStringLiteral("file"));
    actBar->addTool(QStringLiteral("menu"), QStringLiteral("mnuTool"), QStringLiteral("工具(&T)"), {},
                    ui::ToolStyle::SubMenu, QStringLiteral("tool"));
    // These tools stand directly on the menu bar, beside the two submenus.
    for (const QString &key : m_options.barTools) actBar->addTool(QStringLiteral("menu"), key, ownCaption(key));
    auto add = [this](const char *band, const ToolCaption &t) {
        actBar->addTool(QLatin1String(band), QLatin1String(t.key), QString::fromUtf8(t.caption));
    };
    for (const ToolCaption &t : fileMenu) add("file", t);
    for (const QString &key : m_options.fileTools) actBar->addTool(QStringLiteral("file"), key, ownCaption(key));
    for (const ToolCaption &t : fileMenuEnd) add("file", t);
    for (const ToolCaption &t : toolMenu) add("tool", t);
    for (const QString &key : m_options.toolTools) actBar->addTool(QStringLiteral("tool"), key, ownCaption(key));
    actBar->addTool(QStringLiteral("tool"), QStringLiteral("tddesige"), ownCaption(QStringLiteral("tddesige")));
    actBar->addBand(QStringLiteral("bar"), ui::BandKind::ToolBar);
    for (const ToolCaption &t : toolbar) add("bar", t);
    // Menus, toolbar and the Ctrl+S shortcut below end in the same handler, so they share its
    // error handling and runTool's first say.
    connect(actBar, &ui::ToolBands::ToolClick, this, &BillEntry::actBar_ToolClick);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(13, 4, 13, 0);
    box->addLayout(body, 1);

    auto *titleRow = new QHBoxLayout;
    imgCheck = stamp(this, "imgCheck", QStringLiteral("已审核"));
    imgdeleted = stamp(this, "imgdeleted", QStringLiteral("已作废"));
    lblBillType = new QLabel(this);
    lblBillType->setObjectName(QStringLiteral("lblBillType"));
    QFont titleFont(QStringLiteral("楷体_GB2312"), 21);
    titleFont.setBold(true);
    lblBillType->setFont(titleFont);
    lblBillType->setStyleSheet(QStringLiteral("color: #0000c0;"));
    titleRow->addWidget(imgdeleted);
    titleRow->addWidget(imgCheck);
    titleRow->addStretch(1);
    titleRow->addWidget(lblBillType);
    titleRow->addStretch(1);
    body->addLayout(titleRow);

    m_header = new QGridLayout;
    m_header->setHorizontalSpacing(24);
    body->addLayout(m_header);
    txtDate = addBox("txtDate", QString(), 0, 0, 0, ui::SuperTextbox::DateType);
    txtDate->setToolTipText(QStringLiteral("F7:重置日期，双击跳出日历选择"));
    txtBillNo = new ui::SuperTextbox(this);
    txtBillNo->setObjectName(QStringLiteral("txtBillNo"));
    txtBillNo->setSelectWhenGotFocus(2);
    markChangedBy(txtBillNo);

    Bill = new billgrid::Bill(this);
    Bill->setObjectName(QStringLiteral("Bill"));
    Bill->setMinimumHeight(240);
    body->addWidget(Bill, 1);
    // The grid and the text boxes raise the same flag, which is what save looks at to decide
    // whether there is anything to write.
    connect(Bill, &billgrid::Bill::Changed, this, [this] { m_changed = true; });
    connect(Bill, &billgrid::Bill::ZorderTop, this, [this] {
        raise();
        activateWindow();
    });

    m_footer = new QHBoxLayout;
    txtRemark = new ui::SuperTextbox(QStringLiteral("备注："), this);
    txtRemark->setObjectName(QStringLiteral("txtRemark"));
    txtRemark->setSelectWhenGotFocus(2);
    markChangedBy(txtRemark);
    lblChecker = new QLabel(QStringLiteral("审核："), this);
    lblChecker->setObjectName(QStringLiteral("lblChecker"));
    lblBiller = new QLabel(QStringLiteral("制单人："), this);
    lblBiller->setObjectName(QStringLiteral("lblBiller"));
    m_footer->addWidget(txtRemark, 3);
    m_footer->addStretch(1);
    m_footer->addWidget(lblChecker);
    m_footer->addSpacing(40);
    m_footer->addWidget(lblBiller);
    m_footer->addStretch(1);
    body->addLayout(m_footer);

    auto *save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(save, &QShortcut::activated, this, [this] { actBar_ToolClick(QStringLiteral("save")); });
    // Escape goes through close, so closeEvent still asks about unsaved changes.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

// Makes a header box and places it in the grid. A dataType or itemClass of 0 means none; a class
// other than 0 also names the object that looks the records up. The box counts as an edit from
// here on.
ui::SuperTextbox *BillEntry::addBox(const char *name, const QString &caption, int row, int column, int itemClass,
                                    int dataType)
{
    auto *b = new ui::SuperTextbox(caption, this);
    b->setObjectName(QLatin1String(name));
    if (dataType) b->setDataType(dataType);
    if (itemClass) {
        b->setItemClassID(itemClass);
        b->setIkpoSoft(QStringLiteral("ikpo"));
        b->setRefObjectName(QStringLiteral("XqdItemGy.ViewItem"));
    }
    b->setSelectWhenGotFocus(2);
    m_header->addWidget(b, row, column);
    markChangedBy(b);
    return b;
}

// The flag goes up on the box's Change signal, whoever caused it. Code that fills boxes itself
// therefore has to put m_changed back afterwards, as LoadBill, NewBill and save do.
void BillEntry::markChangedBy(ui::SuperTextbox *box)
{
    connect(box, &ui::SuperTextbox::Change, this, [this] { m_changed = true; });
}

// Only stores the values, so call it before the first show: windowLoad reads the kind and
// showEvent the id. An id of 0 means a new bill.
void BillEntry::setBill(int kind, int interId, bool viewOnly)
{
    m_kind = kind;
    m_interId = interId;
    m_viewOnly = viewOnly;
}

QString BillEntry::kindName() const { return listTitle(m_kind); }

// Tools that follow the editable state. A window need not have them all, since enableTools skips
// missing keys.
QList<QString> BillEntry::editTools() const
{
    return {QStringLiteral("insert"), QStringLiteral("delete"), QStringLiteral("save"), QStringLiteral("refitem"),
            QStringLiteral("zkrate"), QStringLiteral("readbarcode")};
}

// ---------------------------------------------------------------- opening

void BillEntry::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The set-up waits for the first show, when setBill has had its chance to give the kind and
    // id, and runs once.
    if (!m_windowLoaded) {
        m_windowLoaded = true;
        windowLoad();
    }
    // windowLoad sets m_firstActivate as its last step and it is cleared here, so showing the
    // window again later does not reload the bill over the user's edits.
    if (!m_firstActivate) return;
    m_firstActivate = false;
    if (m_interId > 0) LoadBill();
    // Filling the boxes may have raised the flag; an untouched window must close without a
    // question.
    m_changed = false;
}

void BillEntry::windowLoad()
{
    ui::WaitCursor wait;
    try {
        txtDate->setDate(common::newBillDate(QDate::currentDate(), GetCurYear(), GetCurPeriod()));
        m_workKey = GetNewWorkKey();
        lblBiller->setText(QStringLiteral("制单：") + GetUserName());
        lblBillType->setText(kindName());
        formLoad();
        int userId = GetUserID();
        Bill->init(m_kind, GetConnString(), userId, m_workKey);
        // The title is read back from the label after formLoad, so a text formLoad puts there
        // appears in both places.
        setWindowTitle(lblBillType->text());
        // View-only counts as lacking the modify right, even for a user who has it.
        m_noModifyRight = m_viewOnly || !CheckRight(GetBillRight(m_kind, action::Modify), false);
        // Tools the user may not use are greyed (each still asks its right).
        m_mayCheck = CheckRight(GetBillRight(m_kind, action::Check), false);
        enableTools({QStringLiteral("new")}, CheckRight(GetBillRight(m_kind, action::New), false));
        ApplyEditMode();
        m_firstActivate = true;
    } catch (const Error &e) {
        // The wait cursor goes before the message box opens, here and in the other handlers, so
        // the user does not answer under an hourglass.
        wait.restore();
        ui::showError(e);
    }
}

// ---------------------------------------------------------------- load

void BillEntry::LoadBill()
{
    ui::WaitCursor wait;
    // Cleared first, so that a failure on the way leaves the window uneditable and save refuses to
    // write over a bill that was not read.
    m_loaded = false;
    try {
        const BillHeader h = readBillHeader(m_kind, m_interId, GetUserID());
        // The marks of the bill shown before are dropped first; otherwise walking from a checked
        // bill to one that is not found would leave its stamp standing.
        imgCheck->hide();
        imgdeleted->hide();
        m_checked = false;
        m_locked = false;
        Bill->setModifyInterID(m_interId);
        // The id stays set while m_loaded is false. ApplyEditMode then disables the boxes, and
        // save answers that the bill does not exist.
        if (!h.found) {
            Bill->ClearTableData();
            ApplyEditMode();
            m_changed = false;
            wait.restore();
            ui::MsgBox(QStringLiteral("单据不存在!"), ui::mb::Exclamation);
            return;
        }
        // The lines are read before anything is shown: a bill whose lines
        // fail to come in is never taken as loaded.
        auto lines = readBillLines(m_kind, m_interId);
        txtDate->setDate(h.date);
        txtBillNo->setText(h.billNo);
        txtRemark->setText(h.remark);
        showHeader(h);
        lblBiller->setText(QStringLiteral("制单：") + h.biller);
        // A bill dated in a month before the open period is locked: with May open, an April bill
        // can be read but not edited, checked or unchecked.
        m_locked = common::billMonth(h.date, GetCurYear(), GetCurPeriod()) == common::BillMonth::Earlier;
        m_checked = h.checkerId > 0;
        lblChecker->setText(QStringLiteral("审核：") + h.checker);
        imgCheck->setVisible(m_checked);
        // A voided bill is locked too, whatever its month.
        if (h.blankedOut) {
            imgdeleted->show();
            m_locked = true;
        }
        Bill->ClearTableData();
        Bill->FillData(lines, colourSizeTable(m_kind));
        // Set after the grid is filled and before ApplyEditMode, which keeps the window closed to
        // edits while this is false.
        m_loaded = true;
        ApplyEditMode();
    } catch (const Error &e) {
        wait.restore();
        ui::MsgBox(QStringLiteral("%1 %2").arg(e.number()).arg(e.description()));
        // If the error came after the bill was loaded, its edit state stands; otherwise the window
        // is closed to edits.
        if (!m_loaded) ApplyEditMode();
    }
    // Filling the boxes and the grid raises the flag, so it is lowered last.
    m_changed = false;
}

// ---------------------------------------------------------------- edit mode

void BillEntry::ApplyEditMode()
{
    // A new bill answers to the new right at its save; a saved one to the
    // modify right as well.
    const bool editable = m_loaded && !(m_checked || m_locked || (m_noModifyRight && m_interId > 0));
    // For example, a user without the modify right can fill in a bill while its id is 0, but once
    // it has an id the boxes are disabled at the next ApplyEditMode.
    for (ui::SuperTextbox *b : headerBoxes()) b->setEnabled(editable);
    Bill->setDisableEdit(!editable);
    enableTools(editTools(), editable);
    // The modify right plays no part here, so a user who may check but not edit still gets these
    // tools. At most one of the two is on, depending on m_checked.
    const bool checkable = m_loaded && !m_locked && m_mayCheck;
    actBar->tool(QStringLiteral("check")).setEnabled(checkable && !m_checked);
    actBar->tool(QStringLiteral("uncheck")).setEnabled(checkable && m_checked);
}

void BillEntry::enableTools(const QStringList &keys, bool on)
{
    // Windows differ in their tools, so a key the bar lacks is passed over.
    for (const QString &key : keys)
        if (actBar->hasTool(key)) actBar->tool(key).setEnabled(on);
}

// ---------------------------------------------------------------- save

bool BillEntry::monthRulePasses()
{
    // The option changes both ends of the rule. With ordersAskAhead an earlier month passes and a
    // far one is put to the user; without it both are refused.
    const common::BillMonth month = common::billMonth(txtDate->date(), GetCurYear(), GetCurPeriod());
    if (!m_options.ordersAskAhead && month == common::BillMonth::Earlier) {
        ui::MsgBox(QStringLiteral("对不起，不能增加或修改以前月份的单据！"), ui::mb::Exclamation);
        txtDate->SetFocus();
        return false;
    }
    // Only FarAhead is left to judge here; other months pass.
    if (month != common::BillMonth::FarAhead) return true;
    const QString ahead = common::farAheadText(txtDate->text(), GetCurYear(), GetCurPeriod());
    if (m_options.ordersAskAhead)
        return ui::MsgBox(ahead + QStringLiteral("是否继续？"), ui::mb::YesNo | ui::mb::Question) == ui::mb::Yes;
    ui::MsgBox(ahead + QStringLiteral("不允许保存,请先进行月底结帐!"), ui::mb::Exclamation);
    return false;
}

bool BillEntry::datesAreDates()
{
    // A date still being typed (the save taken from the toolbar) is read
    // here, never replaced by another.
    for (ui::SuperTextbox *box : headerBoxes()) {
        // Null entries, boxes of other types and valid dates are passed over. The first bad date
        // is reported and gets the focus, so errors come one at a time.
        if (!box || box->DataType() != ui::SuperTextbox::DateType || box->date().isValid()) continue;
        ui::refuseDate(box->Caption(), box->text());
        box->SetFocus();
        return false;
    }
    return true;
}

// Answers true when it refuses, the opposite sense of datesAreDates and monthRulePasses. An empty
// box is accepted; text with item id 0 is a name that matched no record.
bool BillEntry::refuseUnknownRecord(ui::SuperTextbox *box)
{
    const QString typed = box->text().trimmed();
    if (typed.isEmpty() || box->ItemID() != 0) return false;
    // The caption ends in a colon, full-width or ASCII, which would look wrong inside the message:
    // 供应商： becomes 供应商.
    QString name = box->Caption().trimmed();
    while (name.endsWith(QChar(0xFF1A)) || name.endsWith(QLatin1Char(':'))) name.chop(1);
    ui::MsgBox(QStringLiteral("%1“%2”不存在，请重新输入或选择！").arg(name, typed), ui::mb::Exclamation);
    box->SetFocus();
    return true;
}

// Asking belongs to leaving a bill and the success message to a save the user asked for, so one
// flag sets both; save takes them apart for CheckCurrentBill, which wants neither.
bool BillEntry::SaveBill(bool ask) { return save(ask, !ask); }

// True means the caller may go on: the bill was written, there was nothing to write, or the user
// chose to drop the changes. False means stay on this bill.
bool BillEntry::save(bool ask, bool tell)
{
    // Comes before the look at m_changed, because taking the typed cell can itself be the change.
    if (!Bill->TakeTypedCell()) return false;
    if (!m_changed) return true;
    if (ask) {
        const int answer =
            ui::MsgBox(QStringLiteral("数据已经改变，是否保存改变？"), ui::mb::YesNoCancel | ui::mb::Question);
        // Lowering the flag lets the caller move on without the same question being asked again.
        if (answer == ui::mb::No) {
            m_changed = false;
            return true;
        }
        if (answer != ui::mb::Yes) return false;
    }
    // A saved bill that did not load has no complete data on screen, so writing it could replace
    // good lines with an empty grid.
    if (m_interId > 0 && !m_loaded) {
        ui::MsgBox(QStringLiteral("单据不存在!"), ui::mb::Exclamation);
        return false;
    }
    // Working copies for writeBill; the members change only after it succeeds, or through takeBill
    // when an error follows the commit.
    QString billNo = txtBillNo->text();
    int id = m_interId;
    // Takes what the data layer handed back: also after a failure that came
    // once the bill was committed (the cost run, an order's deposit).
    auto takeBill = [&] {
        // An unchanged id means no new bill came out of the failed write, so there is nothing to
        // take over.
        if (id <= 0 || id == m_interId) return;
        // Without the new id the next save would run as a new bill and store it a second time.
        m_interId = id;
        m_loaded = true;
        // Setting the number can raise the flag, so its value is put back: after a failure the
        // window still knows whether it holds unsaved edits.
        const bool changed = m_changed;
        txtBillNo->setText(billNo);
        m_changed = changed;
    };
    try {
        // A server out of reach on the way is told as a bill not saved.
        db::SaveScope saving;
        // The dates are tested first because the month rule reads txtDate as a date.
        if (!datesAreDates() || !checkHeader() || !monthRulePasses()) return false;
        // The right asked follows the id: with 0 the save adds a bill and needs New, otherwise it
        // changes one and needs Modify.
        CheckRight(GetBillRight(m_kind, m_interId > 0 ? action::Modify : action::New));
        // Tested before the write, so a bill without lines gets no number.
        if (Bill->BillData()->RecordCount() == 0) {
            ui::MsgBox(QStringLiteral("没有单据明细！"), ui::mb::Exclamation);
            return false;
        }
        ui::WaitCursor wait;
        if (!writeBill(billNo, id)) {
            wait.restore();
            ui::MsgBox(QStringLiteral("保存数据失败！"), ui::mb::Exclamation);
            return false;
        }
        txtBillNo->setText(billNo);
        m_interId = id;
        m_loaded = true;
        m_isOk = true;
        // Lowered after the number is set, since that counts as a change.
        m_changed = false;
        Bill->SaveDataOK();
        // When the question was asked the caller is leaving the bill; otherwise the window stays
        // on it, so the grid learns the id and the tools NewBill turned off come back.
        if (!ask) {
            wait.restore();
            if (tell) ui::MsgBox(QStringLiteral("保存数据成功!"), ui::mb::Information);
            Bill->setModifyInterID(m_interId);
            enableTools({QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("prev"), QStringLiteral("next")},
                        true);
            enableTools({QStringLiteral("check")}, m_mayCheck);
        }
        return true;
    } catch (const Error &e) {
        // Runs before the message, so the window already holds the bill's id when the user reads
        // it.
        takeBill();
        ui::showError(e);
        return false;
    }
}

// ---------------------------------------------------------------- new, walk

void BillEntry::NewBill()
{
    // Nothing is emptied until the old bill is saved or given up; a cancel or a failed save keeps
    // it on screen.
    if (!SaveBill(true)) return;
    emptyHeader();
    // A new bill has no number until its save gives it one.
    txtBillNo->setText(QString());
    lblChecker->setText(QStringLiteral("审核："));
    lblBiller->setText(QStringLiteral("制单：") + GetUserName());
    imgCheck->hide();
    imgdeleted->hide();
    Bill->ClearTableData();
    Bill->setModifyInterID(0);
    // Lowered after the boxes and grid are emptied, because that counts as a change.
    m_changed = m_locked = m_checked = false;
    m_interId = 0;
    // An empty bill counts as loaded; otherwise ApplyEditMode would keep its boxes disabled.
    m_loaded = true;
    ApplyEditMode();
    // 审核 stays as the edit mode has it: on a new bill it saves it first.
    enableTools({QStringLiteral("prev"), QStringLiteral("next"), QStringLiteral("print"), QStringLiteral("preview")},
                false);
}

void BillEntry::MoveBill(bool previous)
{
    if (!SaveBill(true)) return;
    // The id is read after SaveBill, so a new bill just saved is the starting point. The answer 0
    // means there is no bill further that way, and the window stays where it is.
    const int id = neighbourBill(m_kind, m_interId, previous, GetUserID());
    if (id == 0) {
        ui::MsgBox(previous ? QStringLiteral("已经到达第一张!") : QStringLiteral("已经到达最后一张!"),
                   ui::mb::Information);
        return;
    }
    m_interId = id;
    LoadBill();
}

// ---------------------------------------------------------------- check

void BillEntry::CheckCurrentBill()
{
    // What the clerk checks is what he sees: the cell still being typed and
    // any unsaved change are saved first, never left behind a checked bill.
    if (!Bill->TakeTypedCell()) return;
    // Kept in a variable because the save resets both values, and the final message still has to
    // tell which case it was.
    const bool saving = m_interId == 0 || m_changed;
    if (saving) {
        // Asked before the save, so a user who may not check does not end up with a saved bill and
        // a refusal.
        CheckRight(GetBillRight(m_kind, action::Check));
        // Saves without question or message, as one message at the end covers both steps. The id
        // is tested as well because save answers true for a new bill nobody has touched: nothing
        // is written and the id is still 0.
        if (!save(false, false) || m_interId == 0) return;
    }
    if (!setChecked(true)) return;
    ui::MsgBox(saving ? QStringLiteral("保存并审核成功！") : QStringLiteral("审核成功！"), ui::mb::Information);
}

void BillEntry::UnCheckCurrentBill()
{
    if (m_interId == 0) {
        ui::MsgBox(QStringLiteral("请先保存单据!"), ui::mb::Exclamation);
        return;
    }
    setChecked(false);
}

// A bill checked or unchecked by another user since the load changes
// nothing here: the data layer counts none and the window says so.
bool BillEntry::setChecked(bool check)
{
    // Asks the right, has the data layer change the state, and touches the window only if it
    // counted a bill. Errors go up to actBar_ToolClick, which shows them.
    int changed = 0;
    {
        // A server out of reach on the way is told as the bill not checked (unchecked).
        const db::SaveScope checking(check ? db::SaveAction::Check : db::SaveAction::Uncheck);
        CheckRight(GetBillRight(m_kind, action::Check));
        billdata::PublicData data;
        data.Init(GetConnString());
        const QString id = QString::number(m_interId);
        changed = check ? data.CheckBill(m_kind, id, GetUserID()) : data.UnCheckBill(m_kind, id, GetUserID());
    }
    // The inner block has ended, so the scope that names the action is gone before the message
    // opens.
    if (changed == 0) {
        ui::MsgBox(check ? QStringLiteral("没有需要审核的单据!") : QStringLiteral("没有需要反审核的单据!"),
                   ui::mb::Exclamation);
        return false;
    }
    m_checked = check;
    imgCheck->setVisible(check);
    // Has to follow m_checked: it disables the boxes of a checked bill and swaps the two check
    // tools.
    ApplyEditMode();
    lblChecker->setText(QStringLiteral("审核：") + (check ? GetUserName() : QString()));
    return true;
}

// ---------------------------------------------------------------- print

void BillEntry::PrintCurrentBill()
{
    // The print window gets the bill's id, so edits that are not saved yet could be missing on
    // paper.
    if (m_changed || m_interId == 0) {
        ui::MsgBox(QStringLiteral("请先保存单据！"), ui::mb::Exclamation);
        return;
    }
    // The amount in capitals is the bill's own total, whatever its kind.
    openBillWindow(QStringLiteral("frmTDFmtSelect"), {printKind(), false, m_interId, Bill->SumAmount().toVariant()},
                   true);
}

// ---------------------------------------------------------------- tools

void BillEntry::actBar_ToolClick(const QString &key)
{
    const QString k = key.toLower();
    try {
        // The window's own tools come first: when runTool answers true the key is done, which also
        // lets a window replace a common step.
        if (runTool(k)) return;
        if (k == QLatin1String("new")) {
            // The right is asked before NewBill can ask about saving or empty the window.
            CheckRight(GetBillRight(m_kind, action::New));
            NewBill();
        } else if (k == QLatin1String("save")) {
            SaveBill(false);
        } else if (k == QLatin1String("exit")) {
            close();
        } else if (k == QLatin1String("insert")) {
            Bill->InsertTableRow();
        } else if (k == QLatin1String("delete")) {
            Bill->DeleteTableRow();
        } else if (k == QLatin1String("check")) {
            CheckCurrentBill();
        } else if (k == QLatin1String("uncheck")) {
            UnCheckCurrentBill();
        } else if (k == QLatin1String("prev") || k == QLatin1String("next")) {
            MoveBill(k == QLatin1String("prev"));
        } else if (k == QLatin1String("preview") || k == QLatin1String("print")) {
            PrintCurrentBill();
        } else if (k == QLatin1String("pageset")) {
            // Each window and kind keeps its own format: a formName of frmA and kind 27 give
            // frmA27.
            const QString formatKey = objectName() + QString::number(m_kind);
            common::ShowPageSet(Bill->flex(), GetConnString(), Bill->flex()->Cols() - 3, formatKey);
            // The totals grid takes the format under the same key, so its columns follow those of
            // the main grid. HideFlexCol runs last, once both have it.
            common::SetGridFormat(Bill->flexTotal(), GetConnString(), formatKey);
            Bill->HideFlexCol();
        } else if (k == QLatin1String("tddesige")) {
            auto designer = com::createObject(QStringLiteral("ZqDesiger_Dll.Desiger"));
            com::call(designer.get(), QStringLiteral("RunDesiger"), {GetConnString(), designerKind()});
        } else if (k == QLatin1String("refitem")) {
            // Created at first use and connected in the same block; connecting at each click would
            // add a chosen item several times.
            if (!m_objItem) {
                m_objItem = new products::SpItem(this);
                connect(m_objItem, &products::SpItem::SelectItem, this, &BillEntry::m_objItem_SelectItem);
            }
            m_objItem->ShowItem(GetConnString(), GetUserID(), true);
            raise();
            activateWindow();
        } else if (k == QLatin1String("readbarcode")) {
            Bill->ReadBarCode();
        } else if (k == QLatin1String("barcode")) {
            // The barcode window is told the bill by its id, which a new bill does not have until
            // it is saved.
            if (m_interId == 0) {
                ui::MsgBox(QStringLiteral("请先保存单据！"), ui::mb::Exclamation);
                return;
            }
            openBillWindow(QStringLiteral("frmPrintBarCode"), {}, m_options.barcodeModal, {{QStringLiteral("InterID"), m_interId}});
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void BillEntry::m_objItem_SelectItem(int ItemID) { Bill->AddItemToBill(ItemID); }

// ---------------------------------------------------------------- closing

void BillEntry::closeEvent(QCloseEvent *event)
{
    // A cancel, a refused field and a failed write all answer false and keep the window open with
    // its data.
    if (!SaveBill(true)) {
        event->ignore();
        return;
    }
    // Reached only when the window is really going to close.
    afterClose();
    event->accept();
}

}  // namespace zq::bills
