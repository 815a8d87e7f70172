/*
 * Enters, shows, changes and prints one expense bill, kind 102. The caller names a bill before the
 * window is shown; load then fills it once, turns it into a new one for a copy and lists the print
 * formats. Edits set m_changed, and SaveBill, which the save tool, Ctrl+S, the new tool and
 * closing all pass through, checks the input and writes the bill. m_modifyId says which bill is in
 * the window, 0 for a new one, while m_loadFailed and m_readOnly keep SaveBill from writing.
 * Because filling the boxes also counts as an edit, code that fills them clears m_changed
 * afterwards.
 */
#include "cash/frmExpense.h"

#include "cash/CashBillData.h"
#include "cash/cashheader.h"
#include "cash/cashwindow.h"
#include "cash/expensegrid.h"
#include "common/billmonth.h"
#include "com/registry.h"
#include "common/gridformat.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/toolband.h"
#include "ui/typededits.h"
#include "ui/waitcursor.h"
#include "db/dberror.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace zq::cash {

namespace mb = ui::mb;

// Builds an empty window that is ready for a new bill. The two state pictures and the biller label
// are used here but not created, as they come from the base class.
frmExpense::frmExpense(const CashContext &ctx, QWidget *parent) : CashBillWindow(ctx, parent)
{
    setObjectName(QStringLiteral("frmExpense"));
    setWindowTitle(QStringLiteral("费用开支单"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    setFont(f);
    resize(827, 502);

    auto *outer = new QVBoxLayout(this);
    actBar = new ui::ToolBands(this);
    actBar->setObjectName(QStringLiteral("actBar"));
    actBar->addBand(QStringLiteral("main"), ui::BandKind::ToolBar);
    const std::pair<const char *, const char *> tools[] = {
        {"new", "新建"}, {"save", "保存"}, {"pageset", "设置表格格式"}, {"insert", "插入行"},
        {"delete", "删除行"}, {"print", "打印"}, {"preview", "预览"}, {"exit", "关闭"},
    };
    for (const auto &t : tools)
        actBar->addTool(QStringLiteral("main"), QString::fromLatin1(t.first), QString::fromUtf8(t.second));
    actBar->addTool(QStringLiteral("main"), QStringLiteral("tdfmtlabel"), QStringLiteral("格式："), {},
                    ui::ToolStyle::Label);
    actBar->addTool(QStringLiteral("main"), QStringLiteral("tdfmt"), QStringLiteral("格式"), {}, ui::ToolStyle::Combo);
    connect(actBar, &ui::ToolBands::ToolClick, this, &frmExpense::actBar_ToolClick);
    outer->addWidget(actBar->bandWidget(QStringLiteral("main")));

    lblTitle = new QLabel(QStringLiteral("费用开支单"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont tf(QStringLiteral("楷体_GB2312"));
    tf.setPointSizeF(21.75);
    tf.setBold(true);
    lblTitle->setFont(tf);
    lblTitle->setStyleSheet(QStringLiteral("color: red"));
    lblTitle->setAlignment(Qt::AlignCenter);
    auto *top = new QHBoxLayout;
    top->addWidget(imgCheck);
    top->addWidget(imgDelete);
    top->addWidget(lblTitle, 1);
    outer->addLayout(top);

    using T = ui::SuperTextbox;
    // Qt's default tab order follows the order of creation, so the grid is made between the
    // account and the department, the way the form is laid out.
    txtDate = cashBox(this, "txtDate", "报销日期：", T::DateType);
    txtDate->setToolTipText(QStringLiteral("F7:重置日期，双击跳出日历选择"));
    txtBillNo = cashBox(this, "txtBillNo", "费用单号：", T::TextType);
    txtAcct = cashBox(this, "txtAcct", "付款账户：", T::TextType, 11);
    grid = new Bill(m_ctx, this);
    grid->setObjectName(QStringLiteral("Bill"));
    txtDept = cashBox(this, "txtDept", "报销部门：", T::TextType, 14);
    txtManager = cashBox(this, "txtManager", "报销人：", T::TextType, 10);
    txtRemark = cashBox(this, "txtRemark", "单据备注：", T::TextType);
    lblChecker = new QLabel(QStringLiteral("审核："), this);
    lblChecker->setObjectName(QStringLiteral("lblChecker"));

    auto *head = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(txtDate), static_cast<QWidget *>(txtBillNo),
                       static_cast<QWidget *>(txtAcct)})
        head->addWidget(w);
    outer->addLayout(head);
    outer->addWidget(grid, 1);
    auto *foot = new QGridLayout;
    foot->addWidget(txtDept, 0, 0);
    foot->addWidget(txtManager, 0, 1);
    foot->addWidget(lblChecker, 0, 2);
    foot->addWidget(txtRemark, 1, 0, 1, 2);
    foot->addWidget(lblBiller, 1, 2);
    outer->addLayout(foot);

    // Filling a box by code sets the flag just as typing does; the flag is therefore cleared again
    // after such filling.
    for (T *b : {txtDate, txtBillNo, txtAcct, txtDept, txtManager, txtRemark})
        connect(b, &T::Change, this, [this] { m_changed = true; });
    connect(grid, &Bill::Changed, this, [this] { m_changed = true; });

    lblBiller->setText(QStringLiteral("制单：") + m_ctx.userName);
    // A new bill starts from today and the current period of the context. Loading a bill later
    // replaces this date.
    txtDate->setDate(common::newBillDate(QDate::currentDate(), m_ctx.curYear, m_ctx.curPeriod));
    grid->Init();
    // Setting the date and the grid above is no user edit. Without this, closing an untouched
    // window would ask whether to save.
    m_changed = false;
}

// Only notes what to open. It has to be called before the window is first shown, because load runs
// once and reads these two values.
void frmExpense::Init(int InterID, bool AsCopy)
{
    m_modifyId = InterID;
    m_copy = AsCopy;
}

void frmExpense::showEvent(QShowEvent *event)
{
    load();
    QDialog::showEvent(event);
    txtDate->SetFocus();
}

// Reads the bill, if one was named, then turns it into a new one for a copy, then fills the print
// formats. The order matters: the copy needs the source id for reading and clears it afterwards.
void frmExpense::load()
{
    if (m_loaded) return;
    m_loaded = true;
    ui::WaitCursor wait;
    try {
        if (m_modifyId >= 1) loadBill();
    } catch (const zq::Error &e) {
        // Keeps the half-filled window from being written over the stored bill, and also stops the
        // copy step below.
        m_loadFailed = true;
        SetEditable(false);
        ui::showError(e);
    }
    m_changed = false;
    if (m_copy && !m_loadFailed) {
        // A copy is a new bill: editable, without the source's stamps,
        // checker and number, and to be saved even if nothing is touched.
        m_modifyId = 0;
        m_readOnly = false;
        SetEditable(true);
        imgCheck->setVisible(false);
        imgDelete->setVisible(false);
        txtBillNo->setText(QString());
        lblChecker->setText(QStringLiteral("审核："));
        lblBiller->setText(QStringLiteral("制单：") + m_ctx.userName);
        m_changed = true;
    }
    // Has its own handler, so that an error in the print formats leaves the bill usable. It also
    // runs after a failed load.
    try {
        fillTemplates();
    } catch (const zq::Error &e) {
        ui::showError(e);
    }
}

// Fills the boxes through readHeader and the grid from the entry lines. It reports a missing bill
// itself, while database errors go up to load.
void frmExpense::loadBill()
{
    Shown s;
    readHeader({.kind = 102,
                .date = txtDate,
                .texts = {{txtBillNo, QStringLiteral("FBillNo")}, {txtRemark, QStringLiteral("FRemark")}},
                .records = {{txtAcct, QStringLiteral("FOutAcctID"), 11},
                            {txtDept, QStringLiteral("FDeptID"), 14},
                            {txtManager, QStringLiteral("FManagerID"), 10}},
                .checker = lblChecker},
               s);
    if (!s.found) {
        // Nothing to show; nothing may be saved over it either.
        m_loadFailed = true;
        SetEditable(false);
        ui::MsgBox(QStringLiteral("单据不存在!"), mb::Information);
        return;
    }
    // The left joins keep a line even if its expense item is no longer found. The name shown
    // carries the parent's name in front when there is one: parent "Travel" and item "Hotel" give
    // "Travel－Hotel", an item without a parent just "Hotel".
    db::Connection cn(m_ctx.connString);
    auto lines = cn.OpenRecordset(
        QStringLiteral("select e.FItemID, x.FNumber, x.FObjClassID, "
                       "case when coalesce(p.FName, '') <> '' then p.FName || '－' || coalesce(x.FName, '') "
                       "else x.FName end as FName, o.FName as FObjClassName, e.FAmount, e.FExp, e.FObjItemID, "
                       "'' as FobjText "
                       "from CashBillEntry e left join t_ExpenseItem x on x.FItemID = e.FItemID "
                       "left join t_Item i on i.FItemID = e.FItemID left join t_Item p on p.FItemID = i.FParentID "
                       "left join t_Item o on o.FItemID = e.FObjItemID "
                       "where e.FInterID = ? order by e.FEntryID"),
        {m_modifyId});
    grid->FillData(lines);
    // A copy is saved as a bill of its own, so it does not matter whether its source is locked.
    if (!m_copy) {
        m_readOnly = cashBillReadOnly(m_ctx, 102, s.date, s.checkerId, s.deleted);
        if (m_readOnly) SetEditable(false);
    }
}

// Offers the formats stored for kind 102 and preselects the marked one. If several are marked, the
// last by name wins. PrintBill takes its format from the text of this combo.
void frmExpense::fillTemplates()
{
    ui::Tool combo = actBar->tool(QStringLiteral("tdfmt"));
    combo.clear();
    db::Recordset rs;
    rs.Open(QStringLiteral("select FTDBillName, coalesce(FSelected, 0) <> 0 as FSelected from TDBill "
                           "where FTranType = 102 order by FTDBillName"),
            m_ctx.connString);
    QString chosen;
    for (; !rs.Eof(); rs.MoveNext()) {
        combo.addItem(rs["FTDBillName"].toString());
        if (rs["FSelected"].toBool()) chosen = rs["FTDBillName"].toString();
    }
    if (!chosen.isEmpty()) combo.setText(chosen);
}

// Locks or frees the boxes, the table and the tools that change something. Print, preview and exit
// are not touched, so a locked bill can still be printed.
void frmExpense::SetEditable(bool value)
{
    grid->setDisableEdit(!value);
    for (ui::SuperTextbox *b : {txtDate, txtAcct, txtDept, txtBillNo, txtManager, txtRemark}) b->setEnabled(value);
    for (const char *k : {"save", "new", "insert", "delete"}) actBar->tool(QString::fromLatin1(k)).setEnabled(value);
}

// The result tells the caller whether it may go on: true after a save, when nothing has changed or
// the user declines to save; false when the user cancels, the input is refused or the save fails.
// With ask set, the question comes before the checks, so an incomplete bill can be dropped.
bool frmExpense::SaveBill(bool ask)
{
    // Ctrl+S and the close come by here too: the cell still in edit first.
    if (!m_loadFailed && !m_readOnly && !ui::takeTypedEdits(this)) return false;
    // Comes after the open cell was taken over, because that text may be the only change.
    if (!m_changed) return true;
    // A bill that could not be read, or may not change, is never saved over.
    if (m_loadFailed || m_readOnly) return true;
    if (ask) {
        const int answer = ui::MsgBox(QStringLiteral("数据已经改变,是否保存修改?"), mb::YesNoCancel | mb::Question);
        if (answer == mb::No) return true;
        if (answer == mb::Cancel) return false;
    }
    // A server out of reach is told as a bill not saved.
    db::SaveScope saving;
    const QDate date = txtDate->date();
    if (!date.isValid()) {
        ui::MsgBox(QStringLiteral("请输入报销日期！"), mb::Information);
        txtDate->SetFocus();
        return false;
    }
    const OpenMonth shown{m_ctx.curYear, m_ctx.curPeriod};
    // Dates before the open month are refused. Without a current year in the context there is no
    // month to compare with, and the test is skipped.
    if (shown.year > 0 && date < shown.first()) {
        ui::MsgBox(earlierDateRefusal(shown), mb::Information);
        txtDate->SetFocus();
        return false;
    }
    // A later date is merely asked about. The second button is the default, so pressing Enter goes
    // back to the date.
    if (date > QDate::currentDate()
        && ui::MsgBox(QStringLiteral("单据日期大于今天日期，请检查日期是否正确，是否继续？"),
                      mb::YesNo | mb::Question | mb::DefaultButton2)
               != mb::Yes) {
        txtDate->SetFocus();
        return false;
    }
    if (txtAcct->ItemID() == 0) {
        ui::MsgBox(QStringLiteral("请选择付款账户!"), mb::Exclamation);
        txtAcct->SetFocus();
        return false;
    }
    if (txtDept->ItemID() == 0) {
        ui::MsgBox(QStringLiteral("请输入报销部门！"), mb::Exclamation);
        txtDept->SetFocus();
        return false;
    }
    // Kept from before the save, because m_modifyId is overwritten further down.
    const bool isNew = m_modifyId <= 0;
    QString savedNumber;
    try {
        ui::WaitCursor wait;
        const db::RecordsetPtr lines = grid->BillData();
        // An id of 0 goes along for a new bill. The id returned is used for reading back the
        // number and for printing later.
        m_lastSavedId = CashBillData(m_ctx).SaveExpense(date, txtAcct->ItemID(), txtManager->ItemID(), txtRemark->text(),
                                        m_ctx.userId, m_modifyId, lines, txtDept->ItemID(), txtBillNo->text());
        db::Recordset saved;
        // The number is read back because a new bill gets it during the save, not from the window.
        saved.Open(QStringLiteral("select FBillNo from CashBill where FInterID = ?"), m_ctx.connString, {m_lastSavedId});
        if (!saved.Eof()) savedNumber = saved["FBillNo"].toString();
    } catch (const zq::Error &e) {
        // What was typed stays for another try.
        ui::showError(e);
        return false;
    }
    m_changed = false;
    m_saved = true;
    ui::MsgBox(QStringLiteral("保存数据成功！"), mb::Information);
    // A bill opened from outside closes the window once saved; one begun here stays. Example: a
    // new bill is saved as 57, so m_modifyId becomes 57 and isNew is false at the next Ctrl+S, but
    // m_savedHere still keeps the window open.
    if (isNew || m_savedHere) {
        // The bill stays in the window under the number it got, as the stock
        // bills do; 新建 starts the next one.
        m_modifyId = m_lastSavedId;
        m_savedHere = true;
        if (!savedNumber.isNull()) txtBillNo->setText(savedNumber);
        // Putting the number into its box has just set the flag again.
        m_changed = false;
    } else {
        // Set before accept, so that the closing it starts does not come back into SaveBill.
        m_closing = true;
        QDialog::accept();
    }
    return true;
}

// Empties the window for the next bill once the current one is saved or given up. The date stays,
// which suits entering several bills of one day, and m_lastSavedId stays so that the bill just
// saved can still be printed.
void frmExpense::StartNewBill()
{
    if (!SaveBill(true)) return;
    // With the id at 0 the next save makes a new bill; the old id would overwrite the one just
    // finished.
    m_modifyId = 0;
    m_savedHere = false;
    m_loadFailed = false;
    m_readOnly = false;
    SetEditable(true);
    imgCheck->setVisible(false);
    imgDelete->setVisible(false);
    txtAcct->setText(QString());
    txtManager->setText(QString());
    // A new bill has no number until its save gives it one.
    txtBillNo->setText(QString());
    grid->ClearTableData();
    lblBiller->setText(QStringLiteral("制单:") + m_ctx.userName);
    lblChecker->setText(QStringLiteral("审核："));
    txtDept->setText(QString());
    txtRemark->setText(QString());
    // Clearing the boxes has set the flag, and an empty bill has nothing to ask about.
    m_changed = false;
    txtDate->SetFocus();
}

// Hands the printer the id and the format name, not the contents of the window, so a bill has to
// be stored before it can be printed. The parameter tells printing from preview.
void frmExpense::PrintBill(bool doPrint)
{
    const QString name = actBar->tool(QStringLiteral("tdfmt")).text();
    if (name.isEmpty()) {
        ui::MsgBox(QStringLiteral("未指定打印格式!"), mb::Information);
        return;
    }
    // The bill shown, or, in the empty window 新建 leaves, the bill last saved.
    int id = std::max(m_modifyId, 0);
    // Falls back to the last saved bill only while the window is untouched. Once a new bill is
    // begun, printing the former one would be misleading, and the user is asked to save first.
    if (id == 0 && !m_changed) id = m_lastSavedId;
    if (id == 0) {
        ui::MsgBox(m_changed ? QStringLiteral("请先保存单据，再打印！") : QStringLiteral("没有可打印的单据！"),
                   mb::Information);
        return;
    }
    auto printer = com::createObject(QStringLiteral("ZqIkp_CashMan.TDPrint"));
    QVariantList args{doPrint, 102, QString::number(id), name};
    printer->setProperty("RemoteCnstr", m_ctx.connString);
    com::call(printer.get(), QStringLiteral("TDPrint"), args);
}

// Here "insert" and "delete" act on rows of the table, not on the bill. "exit" goes through close
// and so meets the question about unsaved changes.
void frmExpense::actBar_ToolClick(const QString &key)
{
    try {
        if (key == QLatin1String("new")) StartNewBill();
        else if (key == QLatin1String("save")) SaveBill(false);
        else if (key == QLatin1String("insert")) grid->InsertTableRow();
        else if (key == QLatin1String("delete")) grid->DeleteTableRow();
        else if (key == QLatin1String("pageset"))
            common::ShowPageSet(grid->grid(), m_ctx.connString, grid->grid()->Cols() - 4, QStringLiteral("frmExpense"));
        else if (key == QLatin1String("print")) PrintBill(true);
        else if (key == QLatin1String("preview")) PrintBill(false);
        else if (key == QLatin1String("exit")) close();
    } catch (const zq::Error &e) {
        ui::showError(e);
    }
}

void frmExpense::closeEvent(QCloseEvent *event)
{
    if (!m_closing && !SaveBill(true)) {
        // The save was cancelled or failed: ignoring the event keeps the window open with what was
        // typed.
        event->ignore();
        return;
    }
    // QDialog::closeEvent calls reject, which would otherwise ask a second time after the user
    // answered No, since m_changed is still set then.
    m_closing = true;
    QDialog::closeEvent(event);
}

void frmExpense::reject()
{
    // Escape and the close box ask about unsaved changes too.
    if (!m_closing && !SaveBill(true)) return;
    m_closing = true;
    QDialog::reject();
}

// Ctrl+S saves without the question, like the save tool. Other keys go on to QDialog, which turns
// Escape into reject.
void frmExpense::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_S && (event->modifiers() & Qt::ControlModifier)) {
        SaveBill(false);
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace zq::cash
