/*
 * Lists the opening records of one bill kind in a grid whose columns come from ICBillFormat and
 * whose rows come from Fx_Assets. The first show runs Form_Load, which builds the columns and
 * marks a fill as pending; the first activation then runs FillGrid. The toolbar, a double click
 * and the Delete key lead to the add, change and delete methods, which find their record through
 * the id held in the selected grid row and fill the list again after a change. init() has to come
 * before the first show, because both queries use the bill kind.
 */
#include "opening/frmInitFixAssets_List.h"

#include "com/registry.h"
#include "common/money.h"
#include "core/currency.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/savescope.h"
#include "db/recordset.h"
#include "opening/frmInitAssets.h"
#include "opening/module.h"
#include "opening/windowframe.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/titlelabel.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace zq::opening {

using ui::FlexGrid;
namespace mb = ui::mb;

namespace {
// The same key goes to the width saving, the grid format, the page setup and the print call.
// Changing it for one of them alone would split the list's settings over two names.
const QString ListFormatKey = QStringLiteral("frmInitFixAssets_List");
const QString ListTitle = QStringLiteral("待摊费用清单");
}  // namespace

frmInitFixAssets_List::frmInitFixAssets_List(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmInitFixAssets_List"));
    setWindowTitle(QStringLiteral("固定资产卡片清单"));
    WindowFrame f = buildWindowFrame(this, QString(),
                                     {{"print", "打印"}, {"preview", "预览"}, {"pageset", "页面"}, {"export", "导出"},
                                      {"new", "增加"}, {"modify", "修改"}, {"delete", "删除"}, {"refresh", "刷新"},
                                      {"exit", "关闭"}});
    actBar = f.actBar;
    nuvTip = f.nuvTip;
    connect(actBar, &ui::ToolBands::ToolClick, this, &frmInitFixAssets_List::actBar_ToolClick);
    lblBillQty = new QLabel(QStringLiteral("单据数："), nuvTip);
    lblBillQty->setObjectName(QStringLiteral("lblBillQty"));
    QFont bold = lblBillQty->font();
    bold.setBold(true);
    lblBillQty->setFont(bold);
    lblBillQty->setStyleSheet(QStringLiteral("color: green"));
    f.tipRow->addStretch();
    f.tipRow->addWidget(lblBillQty);

    Flex = new FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    f.body->addWidget(Flex, 1);
    // Row 0 holds the headings, so a double click there opens nothing.
    connect(Flex, &FlexGrid::DblClick, this, [this] {
        if (Flex->Row() > 0) ModifyBill();
    });
    saveWidthsOnResize(Flex, ListFormatKey);
    // The rows wait for the first activation. The flag is set only at the end of a Form_Load that
    // went through, so after a failed one no fill is tried on a grid without its columns.
    loadAtFirstActivation(this, [this] {
        if (m_fillPending) FillGrid();
        m_fillPending = false;
    });
    setWindowState(Qt::WindowMaximized);
}

int frmInitFixAssets_List::col(const char *key) const { return Flex->ColIndex(QLatin1String(key)); }

// The flag is set before the load, so hiding and showing the window again, or a load that failed,
// does not run Form_Load twice. The base call comes last, when the columns already stand.
void frmInitFixAssets_List::showEvent(QShowEvent *event)
{
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    QWidget::showEvent(event);
}

void frmInitFixAssets_List::Form_Load()
{
    ui::WaitCursor wait;
    try {
        // The body may run more than once, so it must start from nothing: rows and columns are
        // reset before any is added. Without setCols(0) a second pass would append the same
        // columns behind the first ones.
        retryOnLock([&] {
            db::Connection cn(GetConnString());
            auto rs = cn.OpenRecordset(
                QStringLiteral("select FColName, FColKey from ICBillFormat where FTranType = ? and lower(FColKey) not in "
                               "('fchecked', 'fdeleted', 'fbiller', 'facctname') order by FColIndex"),
                {m_billKind});
            Flex->setRows(1);
            Flex->setFixedRows(1);
            Flex->setFixedCols(0);
            Flex->setCols(0);
            // Each layout row appends one column: the third finds Cols() at 2, raises it to 3 and
            // fills column 2. The key stored here is what col() and FillGrid later look up.
            for (; !rs->Eof(); rs->MoveNext()) {
                const int c = Flex->Cols();
                Flex->setCols(c + 1);
                Flex->setTextMatrix(0, c, rs->value(0).toString());
                Flex->setColKey(c, rs->value(1).toString());
            }
        });
        for (int c = 0; c < Flex->Cols(); ++c) Flex->setFixedAlignment(c, FlexGrid::AlignCenterCenter);
        Flex->setRowHeight(0, 420);
        // Headings readable until the user's own widths are applied.
        if (Flex->Cols() > 0) Flex->AutoSize(0, Flex->Cols() - 1);
        Flex->setSelectionMode(FlexGrid::SelectionListBox);
        SetGridFormat(Flex, ListFormatKey);
        nuvTip->setCaption(ListTitle);
        setWindowTitle(nuvTip->Caption());
        // Read once per window. The flag turns off the three tools here, opens the card read-only
        // in ModifyBill and stops DeleteBill, which the Delete key reaches without the toolbar.
        m_closed = ReadInitSettings().closed;
        enableTools(actBar, {"new", "modify", "delete"}, !m_closed);
        m_fillPending = true;
    } catch (const Error &e) {
        wait.restore();
        ui::showError(e);
    }
}

// Rebuilds all the rows from the database. The old rows are dropped only after the query has
// opened, so a query that fails leaves the list as it was. Errors are shown here and do not reach
// the callers.
void frmInitFixAssets_List::FillGrid()
{
    ui::WaitCursor wait;
    try {
        db::Connection cn(GetConnString());
        // Left joins: a record whose department has gone is still listed.
        auto rs = cn.OpenRecordset(
            QStringLiteral("select t1.FInterID, t1.FDate, t1.FNumber, t1.FName, t1.FAmount, t1.FCompletePeriod, "
                           "t1.FCompleteAmount, t1.FUnCompletePeriod, t1.FUnCompleteAmount, t1.FPeriods, "
                           "t1.FExpense_Period, t2.FName as FDeptName, t4.FNumber as FExpenseNumber, "
                           "t4.FName as FExpenseItem from Fx_Assets t1 "
                           "left join t_DepartMent t2 on t1.FDeptID = t2.FItemID "
                           "left join t_ExpenseItem t4 on t1.FExpenseID = t4.FItemID "
                           "where t1.FTranType = ? and coalesce(t1.FInit, 0) = 1 order by t1.FDate, t1.FNumber"),
            {m_billKind});
        Flex->setRows(1);
        // A layout key the query does not deliver leaves its column empty.
        QList<int> fields;
        // Field positions are looked up once per column rather than once per cell; -1 marks a
        // column to skip.
        for (int c = 0; c < Flex->Cols(); ++c) fields << rs->Fields().indexOf(Flex->ColKey(c));
        Currency amount, completed, uncompleted;
        for (; !rs->Eof(); rs->MoveNext()) {
            const int row = Flex->Rows();
            Flex->setRows(row + 1);
            for (int c = 0; c < Flex->Cols(); ++c) {
                if (fields[c] < 0) continue;
                const QVariant v = rs->value(fields[c]);
                // The column key decides the format: FUnCompleteAmount contains "amount" and is
                // shown as money, FPeriods is not. A null amount goes through toText instead of
                // being turned into a figure.
                const bool isAmount = Flex->ColKey(c).contains(QLatin1String("amount"), Qt::CaseInsensitive);
                Flex->setTextMatrix(row, c, isAmount && !vb::isNull(v) ? common::moneyText(Currency::fromVariant(v)) : vb::toText(v));
            }
            // Summed from the recordset and not from the cells, so the totals do not depend on
            // which columns the layout has or how they are formatted.
            amount += Currency::fromVariant(rs->value("FAmount"));
            completed += Currency::fromVariant(rs->value("FCompleteAmount"));
            uncompleted += Currency::fromVariant(rs->value("FUnCompleteAmount"));
        }
        // Counted before the totals row is added. With 3 records Rows() is 4, so the label says 3
        // and the totals go into row 4; with none there is no totals row and the label says 0.
        const int records = Flex->Rows() - 1;
        if (records > 0) {
            const int row = Flex->Rows();
            Flex->setRows(row + 1);
            auto put = [&](const char *key, const QString &text) {
                if (col(key) >= 0) Flex->setTextMatrix(row, col(key), text);
            };
            put("FName", QStringLiteral("★合计★"));
            put("FAmount", common::moneyText(amount));
            put("FCompleteAmount", common::moneyText(completed));
            put("FUnCompleteAmount", common::moneyText(uncompleted));
            if (Flex->Cols() > 0) Flex->setCellBackColor(row, 0, row, Flex->Cols() - 1, kTotalTint);
        }
        lblBillQty->setText(QStringLiteral("共 %1 张单").arg(records));
    } catch (const Error &e) {
        wait.restore();
        ui::MsgBox(e.description());
    }
}

// Returns 0 when there is no usable record: the layout has no FInterID column, or the current row
// is the heading or outside the grid. The id is read from the cell, so the layout must keep that
// column for changing and deleting to work.
int frmInitFixAssets_List::currentInterId() const
{
    const int c = col("FInterID");
    if (c < 0 || Flex->Row() < 1 || Flex->Row() >= Flex->Rows()) return 0;
    return int(Flex->ValueMatrix(Flex->Row(), c));
}

void frmInitFixAssets_List::NewBill()
{
    frmInitAssets card(this);
    card.exec();
    if (card.IsOk()) FillGrid();
    activateWindow();
}

// Still opens the card after the closing, but read-only, so records can be looked at.
void frmInitFixAssets_List::ModifyBill()
{
    const int id = currentInterId();
    if (id < 1) {
        ui::MsgBox(QStringLiteral("请选择要修改的单据！"), mb::Exclamation);
        return;
    }
    frmInitAssets card(this);
    card.init(id, m_closed);
    card.exec();
    activateWindow();
    if (card.IsOk()) FillGrid();
}

// An Error from the delete passes to the caller, which shows it, and the refill is then skipped.
void frmInitFixAssets_List::DeleteBill()
{
    if (m_closed) return;
    const int id = currentInterId();
    if (id < 1) {
        ui::MsgBox(QStringLiteral("请选择要删除的单据！"), mb::Exclamation);
        return;
    }
    {
        // The inner block ends the delete scope before FillGrid runs, so it covers the delete
        // alone.
        const db::SaveScope deleting(db::SaveAction::Delete);
        SaveOpeningData([id](db::Connection &cn) {
            // FInit = 1 keeps the delete to opening records: an id that belongs to another kind of
            // record removes nothing.
            cn.Execute(QStringLiteral("delete from Fx_Assets where FInterID = ? and FInit = 1"), {id});
        });
    }
    FillGrid();
}

// The grid is handed over as a plain QObject pointer, because a QVariant keeps the exact pointer
// type it was given.
void frmInitFixAssets_List::PrintList(bool printNow)
{
    auto printer = com::createObject(QStringLiteral("XqdPrinter.DoPrint"));
    com::call(printer.get(), QStringLiteral("DoPrint"),
              {printNow, GetConnString(), ListFormatKey, QVariant(), QVariantList{QVariant(QStringList{QString()})},
               QVariant::fromValue(static_cast<QObject *>(Flex))});
}

void frmInitFixAssets_List::ExportList()
{
    auto exporter = com::createObject(QStringLiteral("XqdExpImp.ExPData"));
    com::call(exporter.get(), QStringLiteral("DoExp"), {QVariant::fromValue(static_cast<QObject *>(Flex)), nuvTip->Caption()});
}

void frmInitFixAssets_List::actBar_ToolClick(const QString &key)
{
    const QString k = key.toLower();
    try {
        if (k == QLatin1String("print")) PrintList(true);
        else if (k == QLatin1String("preview")) PrintList(false);
        else if (k == QLatin1String("pageset")) ShowPageSet(Flex, Flex->Cols() - 1, ListFormatKey);
        else if (k == QLatin1String("export")) ExportList();
        else if (k == QLatin1String("new")) NewBill();
        else if (k == QLatin1String("modify")) ModifyBill();
        else if (k == QLatin1String("delete")) DeleteBill();
        else if (k == QLatin1String("refresh")) FillGrid();
        else if (k == QLatin1String("exit")) close();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// This path does not pass actBar_ToolClick, so it catches Error itself; an exception must not
// leave a Qt event handler. Delete ends here, other keys go on to the base class.
void frmInitFixAssets_List::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        try {
            DeleteBill();
        } catch (const Error &e) {
            ui::showError(e);
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace zq::opening
