/*
 * Lets the user type opening balances into a grid with one account per line, and hands them back
 * as a recordset. init sets up the columns and FillData loads the lines; edits then run through
 * the grid's signals, which format the amount, renew the total and emit Changed. Row 0 holds the
 * headings and the last row the total, so lines run from 1 to Rows() - 2 throughout. That last row
 * is hidden, and syncTotals copies it into the second grid after changes. The cell text noted on
 * entering a cell tells a real edit from an unchanged one.
 */
#include "billgrid/wlinit.h"

#include "billgrid/module.h"
#include "billgrid/salepricing.h"
#include "billgrid/totalgrid.h"
#include "core/error.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

#include <QApplication>
#include <QResizeEvent>
#include <limits>

namespace zq::billgrid {

namespace {

// In column order; setUpGrids gives column c the key at index c, so kWLInitCols must equal the
// length of this list.
constexpr const char *kWLInitKeys[] = {"FOrder", "FNumber", "FName", "FAmount", "FItemID"};
constexpr int kWLInitCols = 5;
constexpr int kWLInitTotalHeightPx = 18;   // 270 twips
constexpr int kWLInitHeaderTwips = 420;

// Restores the mouse pointer however loading ends.
struct WaitPointer {
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; a copy of this
    // object would restore twice.
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer &) = delete;
    WaitPointer &operator=(const WaitPointer &) = delete;
};

}  // namespace

WLInit::WLInit(QWidget *parent) : QWidget(parent)
{
    m_flex = new ui::FlexGrid(this);
    m_flex->setObjectName(QStringLiteral("Flex"));
    m_total = NewTotalGrid(this, kWLInitTotalHeightPx);
    // A new grid may be too small to have this cell, so the caption is written only if it exists.
    if (m_total->Rows() > 0 && m_total->Cols() > 1) {
        m_total->setTopRow(m_total->Rows() - 1);
        m_total->setTextMatrix(m_total->Rows() - 1, 1, QStringLiteral("合计"));
    }

    // Connected directly because the handler answers through `cancel`, a reference the grid reads
    // once the signal returns. The same holds for the other handlers that change an argument, such
    // as the key code.
    connect(m_flex, &ui::FlexGrid::BeforeRowColChange, this, &WLInit::onBeforeRowColChange, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::AfterRowColChange, this, &WLInit::onAfterRowColChange);
    connect(m_flex, &ui::FlexGrid::BeforeEdit, this, &WLInit::onBeforeEdit, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::KeyPressEdit, this, &WLInit::onKeyPressEdit, Qt::DirectConnection);
    // A pasted "12a" is refused, naming the column (应付余额, …), not read as 12.
    connect(m_flex, &ui::FlexGrid::ValidateEdit, this, [this](int row, int c, bool &) {
        if (c == col("FAmount")) ui::refuseNonNumericEdit(*m_flex, row, c);
    }, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::AfterEdit, this, &WLInit::AfterCellEdit);
    connect(m_flex, &ui::FlexGrid::KeyDown, this, [this](int &code, int) { onKey(code); }, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::KeyDownEdit, this, [this](int, int, int &code, int) { onKey(code); },
            Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::MouseDown, this,
            [this](int button, int shift, int x, int y) { emit MouseDown(button, shift, x, y); });
    // formatKey() is called at each save, not now, because the widget may not yet sit in its final
    // window while it is being constructed.
    FollowLineGrid(m_flex, m_total, false, [this] { SaveGridWidths(m_flex, formatKey(), false); });
}

WLInit::~WLInit() = default;

QObject *WLInit::Bill() const { return m_flex; }
QObject *WLInit::BillTotal() const { return m_total; }

int WLInit::col(const char *key) const { return m_flex->ColIndex(QLatin1String(key)); }

// The range is checked before the cell is read, so callers may pass any row number. The headings
// row is never an account.
bool WLInit::holdsAccount(int row) const
{
    return row >= 1 && row < m_flex->Rows() && m_flex->ValueMatrix(row, col("FItemID")) != 0;
}

// Layouts are stored under the name of the window that holds this control; a control that is
// itself the window uses its own name.
QString WLInit::formatKey() const
{
    const QWidget *host = window();
    return host && host != this ? host->objectName() : objectName();
}

void WLInit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceLineAndTotalGrids(this, m_flex, m_total);
}

void WLInit::setDisableEdit(bool on)
{
    m_disableEdit = on;
    m_flex->setEditable(on ? ui::FlexGrid::EditNone : ui::FlexGrid::EditKeyboardMouse);
    m_flex->setSelectionMode(on ? ui::FlexGrid::SelectionByRow : ui::FlexGrid::SelectionFree);
}

void WLInit::setHeaders(const char *number, const char *name, const char *amount)
{
    // Before setUpGrids has created the columns there are no headings to write; a class set that
    // early is only remembered.
    if (m_flex->Cols() < kWLInitCols) return;
    m_flex->setTextMatrix(0, col("FNumber"), QString::fromUtf8(number));
    m_flex->setTextMatrix(0, col("FName"), QString::fromUtf8(name));
    m_flex->setTextMatrix(0, col("FAmount"), QString::fromUtf8(amount));
}

void WLInit::setItemClassID(int classId)
{
    // Keeps the id within 16 bits: 32767 is accepted, 32768 raises error 6, and the old class and
    // headings stay.
    if (classId < std::numeric_limits<short>::min() || classId > std::numeric_limits<short>::max())
        throw Error(6, QStringLiteral("溢出"));
    m_itemClassId = classId;
    if (classId == 1) setHeaders("客户代码", "客户名称", "应收款余额");
    else setHeaders("供应商代码", "供应商名称", "应付款余额");
}

// ---------------------------------------------------------------- set-up

void WLInit::init(int ItemClassID, const QString &NewPromptString, int New_UserID)
{
    m_itemClassId = ItemClassID;
    SetConnString(NewPromptString);
    SetUserID(New_UserID);
    // A failure is shown, not raised, so init returns normally with the grids set up only as far
    // as they got.
    try {
        setUpGrids();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void WLInit::setUpGrids()
{
    ui::FlexGrid *g = m_flex;
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setCols(kWLInitCols);
    g->setRows(kGridRows);
    g->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    g->setAllowUserFreezing(ui::FlexGrid::FreezeColumns);
    g->setAllowSelection(false);
    // The keys come before setHeaders and the editable flags, as both find their columns through
    // col().
    for (int c = 0; c < kWLInitCols; ++c) g->setColKey(c, QLatin1String(kWLInitKeys[c]));
    if (m_itemClassId == 2) setHeaders("供应商代码", "供应商名称", "应付余额");
    else setHeaders("会员卡号", "持卡人", "应收余额");

    // One flag per column, 1 where Enter may stop. While this is still empty, onAfterRowColChange
    // leaves the colours alone.
    m_editable.assign(kWLInitCols, 0);
    m_editable[size_t(col("FAmount"))] = 1;
    g->setTextMatrix(0, 0, QStringLiteral("序号"));

    retryOnLock([&] { SetGridFormat(g, formatKey()); });
    // Set after the stored format is applied, so the id column ends up hidden whatever that did to
    // it.
    g->setColHidden(col("FItemID"), true);
    for (int c = 0; c < kWLInitCols; ++c) {
        g->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
        g->setColAlignment(c, ui::FlexGrid::AlignLeftCenter);
    }
    g->setColAlignment(0, ui::FlexGrid::AlignCenterCenter);
    g->setColAlignment(col("FAmount"), ui::FlexGrid::AlignRightCenter);
    NumberGridRows(g);
    writeTotalsCaption();
    g->setRowHeight(0, kWLInitHeaderTwips);
    g->Select(1, 1);
    g->ShowCell(1, 1);

    retryOnLock([&] { SetGridFormat(m_total, formatKey()); });
    syncTotals();
    ColorEditableCols(g, m_total, m_editable);
    ColorEditableCols(m_total, nullptr, m_editable);
}

// Finds the totals row by position, so it must run after the row count is final.
void WLInit::writeTotalsCaption()
{
    const int last = m_flex->Rows() - 1;
    m_flex->setTextMatrix(last, 1, QStringLiteral("合计"));
    m_flex->setCellAlignment(last, 1, last, 1, ui::FlexGrid::AlignCenterCenter);
    HideTotalsRow(m_flex);
}

void WLInit::syncTotals()
{
    // The totals grid shows the line grid's last row: its texts are copied.
    SyncTotalGrid(m_flex, m_total);
    // The line grid's last row number is used in both grids, which is why SyncTotalGrid has to
    // come first.
    const int last = m_flex->Rows() - 1;
    for (int c = 0; c < m_flex->Cols(); ++c) {
        m_total->setTextMatrix(last, c, m_flex->TextMatrix(last, c));
        m_total->setColAlignment(c, ui::FlexGrid::AlignRightCenter);
    }
    // The loop aligned every column to the right; the caption cell alone is centred again.
    if (m_flex->Cols() > 1) m_total->setCellAlignment(last, 1, last, 1, ui::FlexGrid::AlignCenterCenter);
}

// ---------------------------------------------------------------- lines in and out

void WLInit::FillData(db::RecordsetPtr &rs)
{
    WaitPointer wait;
    ui::FlexGrid *g = m_flex;
    try {
        // Drops the old lines and the old totals row together; only the headings remain.
        g->setRows(1);
        g->setEditable(m_disableEdit ? ui::FlexGrid::EditNone : ui::FlexGrid::EditKeyboardMouse);
        // A null recordset is taken like an empty one and gives a grid of empty lines.
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            g->setRows(g->Rows() + 1);
            const int i = g->Rows() - 1;
            g->setTextMatrix(i, 0, QString::number(i));
            // A Null field leaves its cell empty.
            for (const char *key : {"FNumber", "FName", "FItemID"}) {
                const QVariant v = rs->value(QLatin1String(key));
                if (!v.isNull()) g->setTextMatrix(i, col(key), v.toString());
            }
            const QVariant amount = rs->value("FAmount");
            if (!amount.isNull()) g->setTextMatrix(i, col("FAmount"), FormatAmount(Currency::fromVariant(amount)));
        }
        // Adds one empty line for typing and the totals row. 60 records give 63 rows, with the
        // total in row 62; 3 records give 6, which is then raised to 52.
        g->setRows(g->Rows() + 2);
        if (g->Rows() < kGridRows) {
            g->setRows(kGridRows);
            NumberGridRows(g);
        }
        ColorEditableCols(g, m_total, m_editable);
        writeTotalsCaption();
        UpdateTotalRow();
    } catch (const Error &e) {
        // The host sees a single error number for any zq::Error while loading: others are wrapped
        // with their description kept.
        if (e.number() == err::DataLayer) throw;
        throw Error(err::DataLayer, e.description());
    }
}

db::RecordsetPtr WLInit::BillData()
{
    try {
        m_flex->Select(1, 1);
        auto rs = std::make_shared<db::Recordset>();
        rs->Fields().Append(QStringLiteral("FItemID"), db::DataType::Integer);
        rs->Fields().Append(QStringLiteral("FAmount"), db::DataType::Currency);
        rs->Open();
        for (int r = 1; r <= m_flex->Rows() - 2; ++r) {
            const Currency amount = m_flex->ValueMatrixCurrency(r, col("FAmount"));
            if (!holdsAccount(r) || amount.isZero()) continue;
            rs->AddNew();
            rs->setValue("FItemID", int(vb::Round(m_flex->ValueMatrix(r, col("FItemID")))));
            rs->setValue("FAmount", amount.toVariant());
            rs->Update();
        }
        m_flex->ShowCell(1, 1);
        m_flex->Select(1, 1);
        // Adding leaves the cursor on the last record, so it is set back for the caller; an empty
        // recordset has no first record to go to.
        if (rs->RecordCount() > 0) rs->MoveFirst();
        return rs;
    } catch (const Error &e) {
        ui::showError(e);
        // Null means failure; a grid without balances gives a recordset with no records instead.
        return nullptr;
    }
}

void WLInit::UpdateTotalRow()
{
    // Every line with an account counts, also below an inserted empty line:
    // the same lines BillData hands over.
    Currency sum;
    for (int r = 1; r <= m_flex->Rows() - 2; ++r)
        if (holdsAccount(r)) sum += m_flex->ValueMatrixCurrency(r, col("FAmount"));
    // With -1 the sum is not rounded and zero shows as nothing: 1234.5 becomes "1,234.50", 0
    // becomes an empty cell.
    m_flex->setTextMatrix(m_flex->Rows() - 1, col("FAmount"), RoundFormat(sum, 2, -1));
    syncTotals();
}

void WLInit::ClearTableData()
{
    // Starts at row 1 and column 1, so the headings and the line numbers stay.
    for (int r = 1; r < m_flex->Rows(); ++r)
        for (int c = 1; c < m_flex->Cols(); ++c) m_flex->setTextMatrix(r, c, QString());
    m_flex->ShowCell(1, 1);
    m_flex->Select(1, 1);
    UpdateTotalRow();
}

void WLInit::InsertTableRow()
{
    InsertGridRow(m_flex, m_total);
    // The totals row has moved, so its texts are copied again at the new last row.
    syncTotals();
}

void WLInit::DeleteTableRow()
{
    DeleteGridRow(m_flex, m_total);
    m_flex->Select(m_flex->Row(), col("FNumber"));
    emit Changed();
    SumAmountRow(m_flex, m_total);
    syncTotals();
}

void WLInit::Find(int FindType, const QString &FindValue, int FindRange)
{
    const int c = col(FindType == 1 ? "FNumber" : "FName");
    // The asterisks let the text match anywhere in the cell, not just at its start.
    const QString pattern = QLatin1Char('*') + FindValue + QLatin1Char('*');
    const int last = m_flex->Rows() - 2;
    const int current = m_flex->Row();
    // With 52 rows and the cursor on row 5, range 0 searches 1 to 50, range 2 searches 6 to 50,
    // and any other goes from 4 up to 1. From row 1 upwards the loop does not run. Without a match
    // the cursor stays where it is.
    int from = 1, to = last, step = 1;
    if (FindRange == 2) {
        from = current + 1;
    } else if (FindRange != 0) {
        from = current - 1;
        to = 1;
        step = -1;
    }
    for (int r = from; step > 0 ? r <= to : r >= to; r += step) {
        if (!vb::Like(m_flex->TextMatrix(r, c), pattern)) continue;
        m_flex->Select(r, c);
        m_flex->ShowCell(r, c);
        return;
    }
}

// ---------------------------------------------------------------- grid events

void WLInit::onBeforeEdit(int row, int c, bool &cancel)
{
    if (c != col("FAmount") || !holdsAccount(row)) cancel = true;
}

void WLInit::onKeyPressEdit(int, int c, int &keyAscii)
{
    if (c != col("FAmount")) return;
    // The input method's full stop; text that is no number is refused when
    // the cell is left.
    if (keyAscii == 0x3002) keyAscii = '.';
}

void WLInit::AfterCellEdit(int row, int c)
{
    try {
        const QString text = m_flex->TextMatrix(row, c);
        // Leaving a cell as it was entered neither reformats it nor emits Changed.
        if (text == m_enterCellText) return;
        m_flex->setTextMatrix(row, c, RoundFormat(m_flex->ValueMatrixCurrency(row, c), 2, -1));
        // Notes the formatted text, so a second edit without leaving the cell is compared with
        // what it shows now.
        m_enterCellText = m_flex->TextMatrix(row, c);
        UpdateTotalRow();
        emit Changed();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void WLInit::onKey(int &keyCode)
{
    if (keyCode != 13) return;
    MoveToNextEntryCell();
    // Clearing the code keeps the grid from acting on Enter as well.
    keyCode = 0;
}

void WLInit::MoveToNextEntryCell()
{
    ui::FlexGrid *g = m_flex;
    const int row = g->Row();
    // The size check also covers the time before init, when the flags are empty and no column can
    // be entered.
    auto entry = [&](int c) {
        return c >= g->FixedCols() && c < int(m_editable.size()) && m_editable[size_t(c)] && !g->ColHidden(c);
    };
    for (int c = g->Col() + 1; c < g->Cols(); ++c) {
        if (!entry(c)) continue;
        g->Select(row, c);
        g->ShowCell(row, c);
        return;
    }
    // True on the last line above the total, such as row 50 of 52. If that line has an account, a
    // new one is added, so Enter can go on to row 51.
    if (holdsAccount(row) && g->Rows() == row + 2) {
        InsertGridRow(g, m_total);
        syncTotals();
    }
    int first = g->FixedCols();
    while (first < g->Cols() && !entry(first)) ++first;
    // Stays put when no column can be entered, or when the next row down would be the totals row.
    if (first >= g->Cols() || row >= g->Rows() - 2) return;
    g->ShowCell(row + 1, first);
    g->Select(row + 1, first);
}

void WLInit::onBeforeRowColChange(int oldRow, int, int newRow, int newCol, bool &cancel)
{
    if (newCol == 0) cancel = true;
    // Lines are filled from the top: nothing below a line without account.
    if (oldRow >= 1 && newRow > oldRow && !holdsAccount(oldRow)) cancel = true;
}

void WLInit::onAfterRowColChange(int oldRow, int oldCol, int newRow, int newCol)
{
    emit AfterRowColChange(oldRow, oldCol, newRow, newCol);
    try {
        // A move within the row keeps its colours. On a new row the columns are coloured first and
        // the current line is tinted over them; the other way round the tint would be painted
        // over.
        if (newRow != oldRow && !m_editable.empty()) {
            ColorEditableCols(m_flex, m_total, m_editable);
            if (newRow >= 1) m_flex->setCellBackColor(newRow, 1, newRow, m_flex->Cols() - 1, kTintCurrentLine);
        }
        // The text AfterCellEdit later compares with, so it has to be renewed on moves within a
        // row too.
        m_enterCellText = m_flex->TextMatrix(newRow, newCol);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::billgrid
