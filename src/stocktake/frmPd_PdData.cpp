/*
 * Runs the stock count window: the clerk picks a freeze by name, its stored counts fill a bill
 * grid, and they are edited, imported or scanned there and then written back. chooseFreeze sets
 * the freeze's id and edit stamp and a new work key before LoadPdData fills the grid, and later
 * saves carry that id and stamp. Edits raise m_changed, and SaveData is the gate to pass before
 * the window closes, the freeze changes, counts are moved or the gain and loss report opens.
 * Toolbar clicks arrive in one dispatcher, which shows an Error instead of letting it leave the
 * slot.
 */
#include "stocktake/frmPd_PdData.h"

#include "billgrid/bill.h"
#include "billgrid/totalgrid.h"
#include "com/registry.h"
#include "core/error.h"
#include "db/savescope.h"
#include "products/frmItem.h"
#include "products/spitem.h"
#include "stocktake/PdData.h"
#include "stocktake/frmFilter.h"
#include "stocktake/frmImpBarCode.h"
#include "stocktake/frmNewBackName.h"
#include "stocktake/frmQueryUnInputQty.h"
#include "stocktake/frmQueryYk.h"
#include "stocktake/module.h"
#include "ui/typededits.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/titlelabel.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zq::stocktake {

namespace {

// Serves as object name and as the name given to the printer; with '0' appended it is also the key
// of the grid's saved format.
const QString CountWindowName = QStringLiteral("frmPd_PdData");

// Tools that need a chosen freeze. print, pageset and exit are left out and work from the start.
// Each entry must equal a key added in the constructor, since setFreezeTools looks the tools up by
// it.
const char *const FreezeTools[] = {"save", "insert", "delete", "refitem", "genbill", "aaaa",
                                   "find", "move",   "import", "barcode"};

}  // namespace

frmPd_PdData::frmPd_PdData(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(CountWindowName);
    setWindowTitle(QStringLiteral("盘点处理"));
    // Closing deletes the window, so it has to be created with new. A close that closeEvent
    // ignores deletes nothing.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    actBar = new ui::ToolBands(this);
    actBar->addBand(QStringLiteral("main"), ui::BandKind::ToolBar, QStringLiteral("工具栏"));
    actBar->addBand(QStringLiteral("second"), ui::BandKind::ToolBar, QStringLiteral("盘点"));
    actBar->addBand(QStringLiteral("pdreport"), ui::BandKind::Popup, QStringLiteral("盘点报告"));
    // Keys are plain Latin-1 and are what actBar_ToolClick compares; captions are Chinese and need
    // the UTF-8 conversion.
    const std::pair<const char *, const char *> first[] = {
        {"print", "打印"}, {"pageset", "设置表格格式"}, {"save", "保存"}, {"insert", "插入行"},
        {"delete", "删除行"}, {"find", "查找"}, {"refitem", "引用"}, {"exit", "关闭"}};
    for (const auto &[key, caption] : first)
        actBar->addTool(QStringLiteral("main"), QString::fromLatin1(key), QString::fromUtf8(caption));
    const std::pair<const char *, const char *> second[] = {
        {"import", "导入盘点机"}, {"barcode", "采集条形码"}, {"aaaa", "盘点报告"}, {"move", "转移"}, {"genbill", "确认盘点结果"}};
    for (const auto &[key, caption] : second)
        actBar->addTool(QStringLiteral("second"), QString::fromLatin1(key), QString::fromUtf8(caption));
    actBar->tool(QStringLiteral("move")).setToolTip(QStringLiteral("转移输入的盘点数据到新扎帐名称"));
    actBar->tool(QStringLiteral("genbill")).setToolTip(QStringLiteral("单击结束本次盘点,由系统自动生成盘点单据"));
    actBar->addTool(QStringLiteral("pdreport"), QStringLiteral("queryyk"), QStringLiteral("查询产生盈亏的货号"));
    actBar->addTool(QStringLiteral("pdreport"), QStringLiteral("query_1"), QStringLiteral("查询未盘点到的货号"));
    connect(actBar, &ui::ToolBands::ToolClick, this, &frmPd_PdData::actBar_ToolClick);

    nuvTip = new ui::TitleLabel(this);
    nuvTip->setObjectName(QStringLiteral("nuvTip"));
    auto *panel = new QHBoxLayout(nuvTip);
    panel->addWidget(new QLabel(QStringLiteral("扎帐名："), nuvTip));
    cmbBackName = new QComboBox(nuvTip);
    cmbBackName->setObjectName(QStringLiteral("cmbBackName"));
    cmbBackName->setMinimumContentsLength(16);
    panel->addWidget(cmbBackName);
    lblDate = new QLabel(QStringLiteral("库存截止日期："), nuvTip);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblStock = new QLabel(QStringLiteral("仓库名称："), nuvTip);
    lblStock->setObjectName(QStringLiteral("lblStock"));
    panel->addWidget(lblStock);
    panel->addWidget(lblDate);
    panel->addStretch();
    outer->addWidget(nuvTip);
    PdData = new billgrid::Bill(this);
    PdData->setObjectName(QStringLiteral("PdData"));
    outer->addWidget(PdData, 1);
    // eventFilter compares against this inner grid, so the filter is installed on it and not on
    // the bill around it.
    PdData->flex()->installEventFilter(this);
    connect(PdData, &billgrid::Bill::Changed, this, [this] { m_changed = true; });
    // QComboBox emits activated only for the user's own choice, so index changes made in code, in
    // openWindow and when a choice is taken back, start no load.
    connect(cmbBackName, &QComboBox::activated, this, [this](int) { chooseFreeze(cmbBackName->currentText()); });
    setFreezeTools(false);
    openWindow();
}

void frmPd_PdData::setFreezeTools(bool on)
{
    for (const char *key : FreezeTools) actBar->tool(QString::fromLatin1(key)).setEnabled(on);
}

// Prepares an empty grid and the list of freezes. A failure is shown here and does not reach the
// constructor.
void frmPd_PdData::openWindow()
{
    ui::WaitCursor wait;
    try {
        m_workKey = GetNewWorkKey();
        int userId = GetUserID();
        PdData->init(0, GetConnString(), userId, m_workKey, true);
        for (auto rs = GetBackupList(); !rs->Eof(); rs->MoveNext())
            cmbBackName->addItem(rs->Fields(QStringLiteral("FBackName")).toString());
        // A combo box selects its first entry as soon as it is filled. Going back to -1 makes the
        // clerk choose, and eventFilter tests for exactly this state.
        cmbBackName->setCurrentIndex(-1);
        m_changed = false;
    } catch (const Error &e) {
        // The cursor is put back first, because the message box waits for the clerk.
        wait.restore();
        ui::showError(e);
    }
}

bool frmPd_PdData::eventFilter(QObject *watched, QEvent *event)
{
    // The grid cannot be entered before a freeze is chosen.
    if (watched == PdData->flex() && event->type() == QEvent::FocusIn && cmbBackName->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("请选择扎帐名称！"), ui::mb::Exclamation);
        cmbBackName->setFocus();
        // True ends the event here, so the grid does not handle this focus-in; the focus has
        // already been sent to the freeze box.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Switches the window to another freeze. The old counts are settled first, and only then are name,
// id, stamp and work key replaced and the grid loaded.
void frmPd_PdData::chooseFreeze(const QString &name)
{
    try {
        setFreezeTools(true);
        if (m_reverting) {
            m_reverting = false;
            return;
        }
        // m_interId and m_editStamp still belong to the old freeze here, so Yes stores the counts
        // where they were entered. No lets the load below replace them; Cancel or a failed save
        // keeps the old freeze.
        if (!SaveData(true)) {
            m_reverting = true;
            // The box already shows the new name when activated arrives, so it is turned back to
            // the freeze the grid still holds.
            cmbBackName->setCurrentIndex(cmbBackName->findText(m_previousName));
            m_reverting = false;
            return;
        }
        m_previousName = name;
        auto rs = GetBackupByName(name);
        if (rs->Eof()) {
            // With id 0 a later save is refused instead of being written under the previous
            // freeze.
            m_interId = 0;
            return;
        }
        lblDate->setText(QStringLiteral("库存截止日期：") + rs->Fields(QStringLiteral("FStockDate")).toString());
        lblStock->setText(QStringLiteral("仓库名称：") + rs->Fields(QStringLiteral("FName")).toString());
        PdData->setStockName(rs->Fields(QStringLiteral("FName")).toString());
        PdData->setStockID(rs->Fields(QStringLiteral("FStockID")).toInt());
        m_interId = rs->Fields(QStringLiteral("FInterID")).toInt();
        m_editStamp = rs->Fields(QStringLiteral("FEditStamp")).toString();
        // The collector import is given this same key, so it must be renewed before the grid is
        // set up with it.
        m_workKey = GetNewWorkKey();
        int userId = GetUserID();
        PdData->init(0, GetConnString(), userId, m_workKey);
        LoadPdData();
        PdData->flex()->setFocus();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Fills the grid from the stored counts of m_interId, which the caller must have set. It shows its
// own errors and returns normally, and m_changed is cleared only after a complete fill.
void frmPd_PdData::LoadPdData()
{
    ui::WaitCursor wait;
    try {
        PdData->setModifyInterID(m_interId);
        PdData->setFreezeID(m_interId);
        auto lines = stocktake::PdData().GetPdData(m_interId);
        PdData->FillData(lines, QStringLiteral("icpd_dataentry"), false);
        // The grid holds the stored counts again: nothing waits for a save.
        m_changed = false;
    } catch (const Error &e) {
        wait.restore();
        ui::showError(e);
    }
}

// With `ask` false the save tool writes at once. With it true, No returns true without saving and
// leaves m_changed set, so the grid still counts as unsaved until it is saved or loaded again.
bool frmPd_PdData::SaveData(bool ask)
{
    // The close, 转移 and the reports come by here: a count still typed first.
    if (!ui::takeTypedEdits(this)) return false;
    // Tested only after the typed edits were taken in, because those can raise the flag
    // themselves.
    if (!m_changed) return true;
    if (ask) {
        const int answer = ui::MsgBox(QStringLiteral("数据已经改变，是否保存改变？"), ui::mb::YesNoCancel | ui::mb::Question);
        if (answer == ui::mb::No) return true;
        if (answer == ui::mb::Cancel) return false;
    }
    try {
        // Counts without a freeze have nowhere to go. The raise lands in the catch below, so the
        // caller gets false and the grid keeps its lines.
        if (m_interId <= 0) zq::raise(changedCountsRefusal());
        auto lines = PdData->BillData();
        {
            // A server out of reach is told as the counts not saved.
            const db::SaveScope saving(db::SaveAction::Save, QStringLiteral("盘点数据"));
            stocktake::PdData().SaveData(m_interId, lines, PdData->GetBillDetail(), m_editStamp);
        }
        // Reached only when the save did not throw; after a failure the flag stays up and the next
        // attempt saves again.
        m_changed = false;
        PdData->SaveDataOK();
        ui::MsgBox(QStringLiteral("保存盘点数据成功！"), ui::mb::Information);
        return true;
    } catch (const Error &e) {
        ui::showError(e);
        return false;
    }
}

void frmPd_PdData::m_objItem_SelectItem(int ItemID)
{
    PdData->AddItemToBill(ItemID);
    m_changed = true;
}

// Starts below the current row and does not wrap: from row 3 of 10 it looks at rows 4 to 9. Text
// "A12" becomes "*A12*" and matches "XA12-B"; wildcards the clerk types keep their meaning.
bool frmPd_PdData::findProductNo(const QString &text)
{
    ui::FlexGrid *g = PdData->flex();
    const int col = g->ColIndex(QStringLiteral("FProductNo"));
    if (col < 0) return false;
    const QString pattern = QStringLiteral("*") + text + QStringLiteral("*");
    for (int r = g->Row() + 1; r < g->Rows(); ++r) {
        if (vb::Like(g->TextMatrix(r, col), pattern)) {
            // The match becomes the current row, so repeating the search goes on to the next one.
            g->setRow(r);
            g->setCol(col);
            g->ShowCell(r, col);
            return true;
        }
    }
    return false;
}

// Only the grid is replaced; the stored counts stay until SaveData runs. Leaving the dialog
// without a result or answering No changes nothing.
void frmPd_PdData::importCollector()
{
    frmImpBarCode dialog(this);
    dialog.init(0, m_workKey, 3, PdData->StockID(), db::RecordsetPtr());
    dialog.exec();
    if (!dialog.isok()) return;
    // The grid and its colour rows stay as they are until the clerk agrees.
    if (ui::MsgBox(QStringLiteral("原有输入的数据将被覆盖，是否继续？"), ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes)
        return;
    auto lines = dialog.GetBill();
    PdData->FillData(lines, QString(), true);
    // SaveData sends this detail together with the lines, so both have to come from the same
    // import.
    PdData->setRsBillDetail(dialog.rsBillDetail());
    PdData->setModifyInterID(m_interId);
    PdData->setFreezeID(m_interId);
    m_changed = true;
}

// Prints the grid as it stands, unsaved edits included. The totals object is a named local so that
// it lives across the DoPrint call.
void frmPd_PdData::PrintPdData()
{
    auto printer = com::createObject(QStringLiteral("XQDPrinter.DoPrint"));
    const QStringList heading = {lblStock->text(), lblDate->text(),
                                 QStringLiteral("备份名称：") + cmbBackName->currentText()};
    // The sheet ends with the counts' totals, as the window shows them.
    const billgrid::TotalsOnPaper shown(PdData->flex(), PdData->flex()->ColIndex(QStringLiteral("FItemID")));
    // Printed at once, as every other print: without a printer it becomes a
    // PDF named in the save dialog.
    com::call(printer.get(), QStringLiteral("DoPrint"),
              {true, GetConnString(), CountWindowName, QStringLiteral("盘点数据"), QVariantList{QVariant(heading)},
               QVariant::fromValue(static_cast<QObject *>(PdData->flex())), QVariant(), 1});
}

void frmPd_PdData::actBar_ToolClick(const QString &key)
{
    try {
        if (key == QLatin1String("print")) {
            PrintPdData();
        } else if (key == QLatin1String("pageset")) {
            // The key is "frmPd_PdData0". The totals grid gets the same format as the count grid,
            // so their columns keep in line.
            const QString formatKey = CountWindowName + QLatin1Char('0');
            ShowPageSet(PdData->flex(), PdData->flex()->Cols() - 5, formatKey);
            SetGridFormat(PdData->flexTotal(), formatKey);
            PdData->HideFlexCol();
        } else if (key == QLatin1String("save")) {
            SaveData(false);
        } else if (key == QLatin1String("insert")) {
            PdData->InsertTableRow();
        } else if (key == QLatin1String("delete")) {
            PdData->DeleteTableRow();
        } else if (key == QLatin1String("find")) {
            frmFilter dialog(this);
            dialog.exec();
            if (dialog.OK() && !findProductNo(dialog.ProductNo()))
                ui::MsgBox(QStringLiteral("没有找到！"), ui::mb::Information);
        } else if (key == QLatin1String("refitem")) {
            // Created at the first use and kept as a child of the window. Connecting only here
            // means one picked item is added once, however often the catalogue is opened.
            if (!m_objItem) {
                m_objItem = new products::SpItem(this);
                connect(m_objItem, &products::SpItem::SelectItem, this, &frmPd_PdData::m_objItem_SelectItem);
            }
            m_objItem->ShowItem(GetConnString(), GetUserID(), true);
        } else if (key == QLatin1String("exit")) {
            // Goes through closeEvent, so unsaved counts are asked about there.
            close();
        } else if (key == QLatin1String("import")) {
            importCollector();
        } else if (key == QLatin1String("barcode")) {
            PdData->ReadBarCode();
            m_changed = true;
        } else if (key == QLatin1String("aaaa")) {
            actBar->popupBand(QStringLiteral("pdreport"), QCursor::pos());
        } else if (key == QLatin1String("move")) {
            // The move takes the stored counts: unsaved ones are saved first or left.
            if (!SaveData(true)) return;
            frmNewBackName dialog(this);
            dialog.init(m_interId, cmbBackName->currentText());
            dialog.exec();
            if (dialog.isok()) {
                // The stamp is read again after a move so that the next save carries the current
                // one; the reload then shows what is left in this freeze.
                auto rs = GetBackupByName(cmbBackName->currentText());
                if (!rs->Eof()) m_editStamp = rs->Fields(QStringLiteral("FEditStamp")).toString();
                LoadPdData();
            }
        } else if (key == QLatin1String("queryyk")) {
            if (!SaveData(true)) return;
            // Created without a parent, so closing this window does not take the report with it.
            auto *w = new frmQueryYk;
            w->init(cmbBackName->currentText());
            w->showReport();
        } else if (key == QLatin1String("query_1")) {
            auto *w = new frmQueryUnInputQty;
            w->init(cmbBackName->currentText(), 0);
            w->showReport();
        } else if (key == QLatin1String("genbill")) {
            // Unsaved counts are refused here, not offered for saving, because ending the stock
            // take needs a deliberate save first.
            if (m_changed) {
                ui::MsgBox(QStringLiteral("请先保存盘点单!"), ui::mb::Exclamation);
                return;
            }
            if (ui::MsgBox(QStringLiteral("是否要结束本次盘点,由系统自动生成盘盈盘亏单?"), ui::mb::YesNo | ui::mb::Question)
                != ui::mb::Yes)
                return;
            frmGenPdBill dialog(this);
            dialog.setBackName(cmbBackName->currentText());
            dialog.exec();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmPd_PdData::closeEvent(QCloseEvent *event)
{
    if (!SaveData(true)) {
        // An ignored event keeps the window open with its counts after Cancel or a failed save.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace zq::stocktake
