/*
 * Lists the earlier freezes and the stores, and makes or deletes a freeze through BackupStock.
 * loadWindow fills both grids when the window is built; from then on the grid cells carry the
 * state, with the freeze or store id in hidden column 4. The cut-off of a store row starts as
 * current stock and can be changed through frmBackStockEndDate, and makeFreeze checks it together
 * with the name before it saves. followFocus enables the tool that belongs to the grid holding the
 * focus, so it is connected to the whole application and must be cut off before the window goes
 * away.
 */
#include "stocktake/frmPd_BackupData.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/savescope.h"
#include "stocktake/BackupStock.h"
#include "stocktake/module.h"
#include "ui/dateedit.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zq::stocktake {

namespace {

// Also the stem of the names under which the grid formats are loaded and the widths saved, with
// "_His" or "_New" added; both ends must agree.
const QString BackupWindowName = QStringLiteral("frmPd_BackupData");
const QString DateFormat = QStringLiteral("yyyy-MM-dd");

struct FreezeColumn {
    const char *key;
    const char *caption;
};

// The list order fixes the column numbers, and the rest of the window uses those numbers directly:
// 1 is the cut-off, 3 the name, 4 the id. A column inserted in front of these shifts them.
void layColumns(ui::FlexGrid &grid, std::initializer_list<FreezeColumn> columns)
{
    grid.setRows(1);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    grid.setCols(int(columns.size()));
    int c = 0;
    for (const FreezeColumn &col : columns) {
        grid.setColKey(c, QString::fromLatin1(col.key));
        grid.setTextMatrix(0, c, QString::fromUtf8(col.caption));
        grid.setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
        grid.setColAlignment(c, ui::FlexGrid::AlignLeftCenter);
        ++c;
    }
}

QString textOf(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// Each shown column at least as wide as its texts, the cut-off's "..."
// besides: the clerk reads the whole time and date he freezes at. A wider
// width the clerk saved stays.
void fitColumns(ui::FlexGrid &grid)
{
    for (int c = 0; c < grid.Cols(); ++c) {
        if (grid.ColHidden(c)) continue;
        // Read before AutoSize overwrites it. With 2000 saved and 1500 fitted plus 300 for the
        // button, 2000 stays; with 1600 saved the column grows to 1800.
        const int saved = grid.ColWidth(c);
        grid.AutoSize(c);
        const int button = grid.ColComboList(c) == QLatin1String("...") ? int(ui::pixelsToTwips(20)) : 0;
        grid.setColWidth(c, std::max(saved, grid.ColWidth(c) + button));
    }
}

}  // namespace

// ---------------------------------------------------------------- cut-off

frmBackStockEndDate::frmBackStockEndDate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBackStockEndDate"));
    setWindowTitle(QStringLiteral("扎帐时库存数取数方式"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    opt[0] = new QRadioButton(QStringLiteral("以当前已经录入的单据形成的最新库存数作为扎帐库存数"), this);
    opt[1] = new QRadioButton(QStringLiteral("指定生成扎帐库存数的单据截止日期"), this);
    opt[0]->setObjectName(QStringLiteral("opt0"));
    opt[1]->setObjectName(QStringLiteral("opt1"));
    auto *cutOff = new ui::DateEdit(QDate::currentDate(), this);
    cutOff->setCaption(QStringLiteral("单据截止日期"));
    dtpDate = cutOff;
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setCalendarPopup(true);
    cmdok = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdok->setObjectName(QStringLiteral("cmdok"));
    cmdexit = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdexit->setObjectName(QStringLiteral("cmdexit"));
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(opt[0]);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(opt[1]);
    dateRow->addWidget(dtpDate);
    outer->addLayout(dateRow);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdok);
    buttons->addWidget(cmdexit);
    outer->addLayout(buttons);
    opt[0]->setChecked(true);
    // Set by hand, because checking opt[0] does not toggle opt[1], and the connection below acts
    // on a toggle alone.
    dtpDate->setEnabled(false);
    connect(opt[1], &QRadioButton::toggled, dtpDate, &QWidget::setEnabled);
    connect(cmdok, &QPushButton::clicked, this, &frmBackStockEndDate::cmdok_Click);
    connect(cmdexit, &QPushButton::clicked, this, [this] {
        m_ok = false;
        reject();
    });
}

void frmBackStockEndDate::cmdok_Click()
{
    // The freeze runs at the cut-off shown, never at one nobody typed.
    if (!ui::refuseImpossibleDates(this)) return;
    m_ok = true;
    // 2100-01-01 is the mark for current stock, and chooseCutOff compares with the same date;
    // change both together.
    m_endDate = opt[0]->isChecked() ? QDate(2100, 1, 1) : dtpDate->date();
    accept();
}

// ---------------------------------------------------------------- window

frmPd_BackupData::frmPd_BackupData(QWidget *parent) : QDialog(parent)
{
    setObjectName(BackupWindowName);
    setWindowTitle(QStringLiteral("盘点前扎帐"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *outer = new QVBoxLayout(this);
    tBar = new ui::ToolBands(this);
    tBar->addBand(QStringLiteral("main"), ui::BandKind::ToolBar, QStringLiteral("工具栏"));
    tBar->addTool(QStringLiteral("main"), QStringLiteral("delete"), QStringLiteral("删除"))
        .setToolTip(QStringLiteral("删除所选历史备份数据"));
    tBar->addTool(QStringLiteral("main"), QStringLiteral("backdata"), QStringLiteral("扎帐"))
        .setToolTip(QStringLiteral("备份所定仓库库存数据"));
    tBar->addTool(QStringLiteral("main"), QStringLiteral("exit"), QStringLiteral("关闭"));
    connect(tBar, &ui::ToolBands::ToolClick, this, &frmPd_BackupData::tBar_ButtonClick);

    auto *hisFrame = new QGroupBox(QStringLiteral("历史扎账数据"), this);
    FlexHis = new ui::FlexGrid(hisFrame);
    FlexHis->setObjectName(QStringLiteral("FlexHis"));
    (new QVBoxLayout(hisFrame))->addWidget(FlexHis);
    auto *newFrame = new QGroupBox(QStringLiteral("新扎账数据"), this);
    FlexNew = new ui::FlexGrid(newFrame);
    FlexNew->setObjectName(QStringLiteral("FlexNew"));
    (new QVBoxLayout(newFrame))->addWidget(FlexNew);
    outer->addWidget(hisFrame, 1);
    outer->addWidget(newFrame, 1);
    resize(760, 520);

    // The column is ignored because loadWindow gives a button to column 1 alone.
    connect(FlexNew, &ui::FlexGrid::CellButtonClick, this, [this](int row, int) { chooseCutOff(row); });
    // The store name is locked because the freeze is made for the id in column 4; another name
    // there would not change the store.
    connect(FlexNew, &ui::FlexGrid::BeforeEdit, this, [this](int, int col, bool &cancel) {
        if (FlexNew->ColKey(col) == QLatin1String("FStockName")) cancel = true;
    });
    connect(qApp, &QApplication::focusChanged, this, &frmPd_BackupData::followFocus);
    loadWindow();
}

frmPd_BackupData::~frmPd_BackupData()
{
    // Covers a window destroyed without a close event: its children go after this body, and a
    // focus change then must not reach followFocus. A second disconnect does nothing.
    disconnect(qApp, &QApplication::focusChanged, this, &frmPd_BackupData::followFocus);
}

QString frmPd_BackupData::currentStockText() { return BackupStock::currentStockDesc(); }

QString frmPd_BackupData::defaultName(const QString &storeName, const QDate &day)
{
    // Without leading zeros two days can give one name: 11 January and 1 November both end in 111,
    // which freeName then has to tell apart.
    return storeName + QString::number(day.month()) + QString::number(day.day());
}

QString frmPd_BackupData::freeName(const QString &storeName, const QDate &day,
                                   const std::function<bool(const QString &)> &taken)
{
    const QString base = defaultName(storeName, day);
    if (!taken(base)) return base;
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral("-%1").arg(n);
        // The base is cut to make room for the suffix: with 20 characters, "-2" keeps 18 of them
        // and "-10" keeps 17. The loop ends at the first name not taken.
        const QString name = base.left(20 - int(suffix.size())) + suffix;
        if (!taken(name)) return name;
    }
}

void frmPd_BackupData::loadWindow()
{
    ui::WaitCursor wait;
    try {
        m_data = new BackupStock(this);
        // 1. earlier freezes
        layColumns(*FlexHis, {{"FStockName", "仓库名称"},
                              {"FStockDate", "扎帐库存截止时间"},
                              {"FBackDate", "扎账日期"},
                              {"FBackName", "扎账标识"},
                              {"FInterID", ""}});
        FlexHis->setEditable(ui::FlexGrid::EditNone);
        SetGridFormat(FlexHis, BackupWindowName + QStringLiteral("_His"));
        // Done after SetGridFormat and before fitColumns, which skips hidden columns.
        FlexHis->setColHidden(FlexHis->ColIndex(QStringLiteral("FInterID")), true);
        for (auto rs = m_data->GetHisBackData(); !rs->Eof(); rs->MoveNext()) {
            const int r = FlexHis->Rows();
            FlexHis->setRows(r + 1);
            FlexHis->setTextMatrix(r, 0, textOf(rs->Fields(QStringLiteral("FName"))));
            FlexHis->setTextMatrix(r, 1, textOf(rs->Fields(QStringLiteral("FStockDate"))));
            FlexHis->setTextMatrix(r, 2, textOf(rs->Fields(QStringLiteral("FBackDate"))));
            FlexHis->setTextMatrix(r, 3, textOf(rs->Fields(QStringLiteral("FBackName"))));
            FlexHis->setTextMatrix(r, 4, textOf(rs->Fields(QStringLiteral("FInterID"))));
        }
        fitColumns(*FlexHis);
        if (FlexHis->Rows() > 1) {
            FlexHis->setRow(1);
            FlexHis->setCol(1);
        }
        // 2. one row per store
        layColumns(*FlexNew, {{"FStockName", "仓库名称"},
                              {"FStockDate", "扎帐库存截止时间"},
                              {"FBackDate", "扎账日期"},
                              {"FBackName", "扎账标记"},
                              {"FStockID", ""}});
        SetGridFormat(FlexNew, BackupWindowName + QStringLiteral("_New"));
        FlexNew->setColHidden(FlexNew->ColIndex(QStringLiteral("FStockID")), true);
        FlexNew->setEditable(ui::FlexGrid::EditKeyboardMouse);
        FlexNew->setColComboList(1, QStringLiteral("..."));
        // Day and cut-off text are read once, so the rows agree even when loading runs past
        // midnight.
        const QDate today = QDate::currentDate();
        const QString cutOff = currentStockText();
        for (auto rs = m_data->GetStock(); !rs->Eof(); rs->MoveNext()) {
            const QString name = textOf(rs->Fields(QStringLiteral("FName")));
            const int r = FlexNew->Rows();
            FlexNew->setRows(r + 1);
            FlexNew->setTextMatrix(r, 0, name);
            FlexNew->setTextMatrix(r, 1, cutOff);
            FlexNew->setTextMatrix(r, 2, today.toString(DateFormat));
            // Asks the database at least once per store: if today's default name is already used
            // by a freeze, the row is offered with "-2".
            FlexNew->setTextMatrix(r, 3, freeName(name, today, [this](const QString &n) {
                return m_data->ExistsBackName(n);
            }));
            FlexNew->setTextMatrix(r, 4, textOf(rs->Fields(QStringLiteral("FItemID"))));
        }
        fitColumns(*FlexNew);
        if (FlexNew->Rows() > 1) {
            FlexNew->setRow(1);
            FlexNew->setCol(1);
        }
    } catch (const Error &e) {
        // The wait object was created outside the try and is still alive here, so the cursor is
        // put back by hand before the message.
        wait.restore();
        ui::showError(e);
    }
}

void frmPd_BackupData::chooseCutOff(int row)
{
    if (row < FlexNew->FixedRows()) return;
    frmBackStockEndDate dialog(this);
    dialog.exec();
    if (!dialog.isok()) return;
    FlexNew->setTextMatrix(row, 1, dialog.EndDate() != QDate(2100, 1, 1)
                                       ? dialog.EndDate().toString(DateFormat)
                                       : currentStockText());
}

void frmPd_BackupData::tBar_ButtonClick(const QString &key)
{
    // deleteFreeze has no handler of its own; its errors are shown here, while makeFreeze handles
    // bad cut-offs and failed saves itself.
    try {
        if (key == QLatin1String("backdata"))
            makeFreeze();
        else if (key == QLatin1String("delete"))
            deleteFreeze();
        else if (key == QLatin1String("exit"))
            close();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmPd_BackupData::makeFreeze()
{
    // No store row: nothing to freeze.
    const int row = FlexNew->Row();
    if (row < FlexNew->FixedRows() || row >= FlexNew->Rows()) return;
    const QString name = FlexNew->TextMatrix(row, 3);
    if (name.isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入扎账标识！"), ui::mb::Information);
        return;
    }
    // Compares with the rows in the upper grid, without asking the server.
    for (int r = FlexHis->FixedRows(); r < FlexHis->Rows(); ++r) {
        if (FlexHis->TextMatrix(r, 3) == name) {
            ui::MsgBox(QStringLiteral("扎账标识“%1”重复,请重新输入！").arg(name), ui::mb::Exclamation);
            return;
        }
    }
    try {
        // The result is dropped; the call is made for its Error, so that an unreadable cut-off is
        // reported before a save begins.
        BackupStock::cutOffOf(FlexNew->TextMatrix(row, 1));
    } catch (const Error &e) {
        ui::showError(e);
        FlexNew->Select(row, 1);
        return;
    }
    try {
        // Both objects live inside the try, so unwinding ends them before the handler shows the
        // message.
        ui::WaitCursor wait;
        // A server out of reach is told as the freeze not saved.
        const db::SaveScope saving(db::SaveAction::Save, QStringLiteral("扎账数据"));
        // The time of the freeze comes from the clock at this moment, not from the date cell;
        // store, cut-off and name come from the row.
        m_data->BackData(FlexNew->TextMatrix(row, 4).toInt(),
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                         FlexNew->TextMatrix(row, 1), name);
    } catch (const Error &e) {
        // A refused cut-off (one after today) is shown at its cell.
        ui::showError(e);
        FlexNew->Select(row, 1);
        return;
    }
    ui::MsgBox(QStringLiteral("扎账库存数据完成！"), ui::mb::Information);
    close();
}

void frmPd_BackupData::deleteFreeze()
{
    const int row = FlexHis->Row();
    if (row < FlexHis->FixedRows() || row >= FlexHis->Rows()) return;
    // toInt gives 0 for an empty or unreadable cell, and such a row is left alone.
    const int id = FlexHis->TextMatrix(row, 4).toInt();
    if (id <= 0) return;
    const QString name = FlexHis->TextMatrix(row, 3);
    if (ui::MsgBox(QStringLiteral("您是否真的要删除扎账名为“%1”的扎账数据？").arg(name), ui::mb::YesNo | ui::mb::Question)
        != ui::mb::Yes)
        return;
    ui::WaitCursor wait;
    const db::SaveScope deleting(db::SaveAction::Delete, QStringLiteral("扎账数据"));
    {
        // Read by id: the row's own freeze, whatever its name.
        db::Connection cn(GetConnString());
        // coalesce turns a missing bill into 0. The pair 0, 0 means no bill was made and asks a
        // second time; 0, 57 means one exists and goes straight to the delete.
        auto rs = cn.OpenRecordset(QStringLiteral("select coalesce(FPyStockBillID, 0), coalesce(FPkStockBillID, 0) "
                                                  "from ICPD_BackData where FInterID = ?"),
                                   {id});
        if (!rs->Eof() && rs->value(0).toInt() == 0 && rs->value(1).toInt() == 0) {
            wait.restore();
            if (ui::MsgBox(QStringLiteral("扎账数据“%1”未生成盈亏单据，是否删除？").arg(name),
                           ui::mb::YesNo | ui::mb::Question)
                != ui::mb::Yes)
                return;
        }
    }
    // The row is removed after this call, so a delete that throws leaves it in the grid.
    m_data->DelHisBackData(id);
    FlexHis->RemoveItem(row);
    if (FlexHis->Rows() <= FlexHis->FixedRows()) tBar->tool(QStringLiteral("delete")).setEnabled(false);
}

void frmPd_BackupData::followFocus(QWidget *old, QWidget *now)
{
    // A cell editor is a child of the grid, so focus moving from the grid into it does not count
    // as leaving.
    auto within = [](QWidget *w, QWidget *grid) { return w && (w == grid || grid->isAncestorOf(w)); };
    ui::Tool del = tBar->tool(QStringLiteral("delete")), back = tBar->tool(QStringLiteral("backdata"));
    // Leaving is handled before entering: from the upper grid to the lower one, delete goes off
    // and then the freeze tool on. Focus leaving the application arrives with now as null and
    // turns the tool off; coming back to the grid can turn it on again.
    if (within(old, FlexHis) && !within(now, FlexHis)) del.setEnabled(false);
    if (within(old, FlexNew) && !within(now, FlexNew)) back.setEnabled(false);
    if (within(now, FlexHis) && !within(old, FlexHis)) {
        const int row = FlexHis->Row();
        // An empty upper grid, or one whose current row has no id, does not enable delete.
        if (row >= FlexHis->FixedRows() && row < FlexHis->Rows() && FlexHis->TextMatrix(row, 4).toInt() > 0) {
            del.setEnabled(true);
            back.setEnabled(false);
        }
    }
    if (within(now, FlexNew) && !within(old, FlexNew)) {
        del.setEnabled(false);
        back.setEnabled(true);
    }
}

void frmPd_BackupData::closeEvent(QCloseEvent *event)
{
    // Cut off first, because closing moves the focus and would set off followFocus on a window on
    // its way out.
    disconnect(qApp, &QApplication::focusChanged, this, &frmPd_BackupData::followFocus);
    try {
        ui::WaitCursor wait;
        SaveGridWidths(FlexHis, BackupWindowName + QStringLiteral("_His"), false);
        SaveGridWidths(FlexNew, BackupWindowName + QStringLiteral("_New"), false);
    } catch (const Error &e) {
        // Failing to keep the widths does not stop the window from closing.
        ui::showError(e);
    }
    QDialog::closeEvent(event);
}

}  // namespace zq::stocktake
