/*
 * Keeps one connection string, user id and shortage rule for the process, and runs rights checks,
 * saved layouts and queries with them. The connection string has to be set before any routine that
 * reads the database, since each call takes its current value. The bill grid routines share one
 * layout: headings in row 0, lines from row 1, totals in the last row. Inserting or deleting a
 * line keeps that row last and hidden, renumbers the lines, then copies the grid's shape to the
 * totals grid, which shows its last row alone. The rest makes line keys and number texts.
 */
#include "billgrid/module.h"
#include "common/money.h"

#include "archive/library.h"
#include "common/context.h"
#include "common/gridformat.h"
#include "core/error.h"
#include "db/connection.h"
#include "ui/flexgrid.h"
#include "vb/vb.h"

#include <QDateTime>
#include <QTime>
#include <random>

namespace zq::billgrid {

namespace {

struct ModuleState {
    QString connString;
    int userId = 0;
    int shortStockAction = 0;
};

ModuleState &state()
{
    static ModuleState s;
    return s;
}

}  // namespace

void SetConnString(const QString &connString) { state().connString = connString; }
QString GetConnString() { return state().connString; }
void SetUserID(int userId) { state().userId = userId; }
int GetUserID() { return state().userId; }
void SetActionWhenShortStock(int action) { state().shortStockAction = action; }
int GetActionWhenShortStock() { return state().shortStockAction; }

bool CheckRight(const QString &code, bool raise)
{
    const common::RightMessages texts = common::RightMessages{QString::fromUtf8(common::kNamedNoRight), QString::fromUtf8(common::kNamedNoRight)};
    bool granted = false;
    retryOnLock([&] { granted = common::CheckRight(GetConnString(), GetUserID(), code, raise, texts); });
    return granted;
}

void SetGridFormat(ui::FlexGrid *grid, const QString &formatKey)
{
    common::SetGridFormat(grid, GetConnString(), formatKey);
}

void SaveGridWidths(ui::FlexGrid *grid, const QString &formatKey, bool update)
{
    common::SaveGridWidths(grid, GetConnString(), formatKey, update);
}

// Column 0, the heading row and columns beyond the end of the flags keep their colours.
void ColorEditableCols(ui::FlexGrid *grid, ui::FlexGrid *, const std::vector<short> &editable)
{
    const int last = grid->Rows() - 1;
    if (last < 1) return;
    for (int c = 1; c < grid->Cols() && c < int(editable.size()); ++c)
        grid->setCellBackColor(1, c, last, c, editable[size_t(c)] ? kWhite : kTintReadOnly);
}

void TurnOffIme() { archive::Library::TurnOffIme(); }

// A step can run more than once, so it has to set its results afresh and not add to them. An error
// already numbered err::DataLayer passes through unchanged.
void RunDataStep(const std::function<void()> &step)
{
    try {
        retryOnLock(step);
    } catch (const Error &e) {
        if (e.number() == err::DataLayer) throw;
        throw Error(err::DataLayer, e.description());
    }
}

Currency GetCurWLBal(int stockBillInterId, int partnerClass, int orgaId)
{
    Currency amount;
    RunDataStep([&] {
        db::Connection cn(GetConnString());
        // The query takes its first three values in the reverse order of this function's
        // parameters. All are int, so the compiler would not notice a swap.
        auto rs = cn.OpenRecordset(QStringLiteral("select amount from sp_GetCurWLBal(?, ?, ?, ?)"),
                                   {orgaId, partnerClass, stockBillInterId, 0});
        amount = rs->Eof() ? Currency() : Currency::fromVariant(rs->value(0));
    });
    return amount;
}

QDate GetServerDate() { return common::GetServerDate(GetConnString()); }

namespace {

// A fraction of 0 to 1 with eight decimals, from one generator for the
// process: keys drawn within one clock tick differ.
QString randomFraction()
{
    static std::mt19937 generator{std::random_device{}()};
    static std::uniform_int_distribution<int> fraction(1, 99999999);
    return QStringLiteral("0.%1").arg(fraction(generator), 8, 10, QLatin1Char('0'));
}

}  // namespace

// At 9:05:07, item 77 with the fraction 0.00001234 gets 957.770.00001234. The clock part can
// repeat, as 1:11:11 and 11:11:01 both give 11111, so the fraction is what tells such keys apart.
QString GetNewRowKey(int itemId, const ui::FlexGrid *grid)
{
    const int keyCol = grid ? grid->ColIndex(QStringLiteral("FRowKey")) : -1;
    for (;;) {
        const QTime now = QTime::currentTime();
        const QString key = QStringLiteral("%1%2%3.%4%5")
                                .arg(now.hour())
                                .arg(now.minute())
                                .arg(now.second())
                                .arg(itemId)
                                .arg(randomFraction());
        if (keyCol < 0 || grid->FindRow(key, 1, keyCol, true) < 0) return key;
    }
}

QString GetBarcodeRowKey(int itemId)
{
    return QString::number(itemId) + randomFraction() + QLatin1Char('.')
           + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString NextCode(const QString &code)
{
    if (code.isEmpty()) throw Error(5, QStringLiteral("无效的过程调用或参数"));
    return archive::NextNumber(code);
}

// With 7 columns, 5 rows and firstSize 2, the sizes end at column 5 and the colours at row 3: Tab
// at row 1, column 5 goes to row 2, column 2. Inside a row the result is false and the cursor is
// not moved here.
bool TabAcrossSizeRows(ui::FlexGrid &grid, int shift, int firstSize)
{
    const int row = grid.Row(), c = grid.Col();
    const int lastSize = grid.Cols() - 2, lastColour = grid.Rows() - 2;
    const bool back = shift & 1;
    if (row < 1 || row > lastColour) return false;
    if (back ? c > firstSize : c < lastSize) return false;
    // When the edit will not end, the cursor stays and the key still counts as taken.
    if (grid.isEditing() && !grid.FinishEditing()) return true;
    // The first and the last cell of the matrix keep the cursor.
    const int toRow = back ? row - 1 : row + 1;
    if (toRow < 1 || toRow > lastColour) return true;
    const int toCol = back ? lastSize : firstSize;
    grid.ShowCell(toRow, toCol);
    grid.Select(toRow, toCol);
    return true;
}

void NumberGridRows(ui::FlexGrid *grid, int from)
{
    for (int r = std::max(from, 1); r <= grid->Rows() - 2; ++r) grid->setTextMatrix(r, 0, QString::number(r));
}

void HideTotalsRow(ui::FlexGrid *grid)
{
    // Row -1 stands for all rows. Showing them first brings back a former totals row that has
    // become a line.
    grid->setRowHidden(-1, false);
    grid->setRowHidden(grid->Rows() - 1, true);
}

void SyncTotalGrid(ui::FlexGrid *grid, ui::FlexGrid *totalGrid)
{
    if (!totalGrid) return;
    totalGrid->setCols(grid->Cols());
    totalGrid->setRows(grid->Rows());
    for (int c = 0; c < grid->Cols(); ++c) {
        totalGrid->setColKey(c, grid->ColKey(c));
        totalGrid->setColWidth(c, grid->ColWidth(c));
        totalGrid->setColHidden(c, grid->ColHidden(c));
        totalGrid->setColAlignment(c, grid->ColAlignment(c));
    }
    totalGrid->setRowHidden(-1, true);
    totalGrid->setRowHidden(totalGrid->Rows() - 1, false);
    totalGrid->setTopRow(totalGrid->Rows() - 1);
    totalGrid->setLeftCol(grid->LeftCol());
}

void GrowBillGrid(ui::FlexGrid *grid, int count)
{
    const int oldLast = grid->Rows() - 1;
    // Column 0 is blanked too, so the caller has to renumber. With 12 rows and a count of 10, row
    // 11 becomes a line and row 21 the totals row.
    for (int c = 0; c < grid->Cols(); ++c) grid->setTextMatrix(oldLast, c, QString());
    grid->setRows(grid->Rows() + count);
    HideTotalsRow(grid);
    grid->setTextMatrix(grid->Rows() - 1, 1, QStringLiteral("合计"));
}

void InsertGridRow(ui::FlexGrid *grid, ui::FlexGrid *totalGrid)
{
    const int row = grid->Row();
    if (row == grid->Rows() - 2) {
        GrowBillGrid(grid, 10);
    } else {
        grid->AddItem(QString(), row);
        HideTotalsRow(grid);
    }
    // On the last line, row 10 of 12, the cursor lands on row 11, the former totals row; elsewhere
    // it follows the line that was pushed down.
    grid->Select(std::min(row + 1, grid->Rows() - 2), 1);
    NumberGridRows(grid);
    SyncTotalGrid(grid, totalGrid);
    if (grid->isEditing()) grid->setEditText(QString());
}

void DeleteGridRow(ui::FlexGrid *grid, ui::FlexGrid *totalGrid)
{
    const int row = grid->Row();
    if (row < 1 || row >= grid->Rows() - 1) return;
    const int rows = grid->Rows();
    grid->RemoveItem(row);
    // The former totals row is now an empty line; a new totals row follows.
    const int formerTotals = grid->Rows() - 1;
    for (int c = 1; c < grid->Cols(); ++c) grid->setTextMatrix(formerTotals, c, QString());
    // Restoring the old count adds the new last row. Deleting row 4 of 12 moves the old totals
    // from row 11 to 10, where they are blanked, and row 11 is new.
    grid->setRows(rows);
    grid->setTextMatrix(rows - 1, 1, QStringLiteral("合计"));
    NumberGridRows(grid, row);
    HideTotalsRow(grid);
    SyncTotalGrid(grid, totalGrid);
}

void SumAmountRow(ui::FlexGrid *grid, ui::FlexGrid *totalGrid)
{
    const int itemCol = grid->ColIndex(QStringLiteral("FItemID"));
    const int amountCol = grid->ColIndex(QStringLiteral("FAmount"));
    // A product in the last row would be left out of the sum and have its amount overwritten by
    // it.
    if (grid->ValueMatrix(grid->Rows() - 1, itemCol) > 0) grid->setRows(grid->Rows() + 1);
    Currency sum;
    for (int r = 1; r <= grid->Rows() - 2; ++r) sum += grid->ValueMatrixCurrency(r, amountCol);
    const QString text = FormatAmount(sum);
    grid->setTextMatrix(grid->Rows() - 1, amountCol, text);
    // This comes before the write below because it gives the totals grid its row count.
    SyncTotalGrid(grid, totalGrid);
    // The totals grid keeps cells of its own: it shows the sum too.
    if (totalGrid) totalGrid->setTextMatrix(totalGrid->Rows() - 1, amountCol, text);
}

QString ChoosesColourSql(const QString &item)
{
    // The text of item becomes part of the SQL, so it must be an expression valid in the outer
    // query, such as a column name. Red, red and an empty colour count as 1, which is not enough.
    return QStringLiteral("(exists (select 1 from t_ICItem zq_i where zq_i.FItemID = %1 and coalesce(zq_i.FSizeID, 0) = 0) "
                          "and (select count(distinct zq_c.FColor) from t_Color zq_c where zq_c.FItemID = %1 "
                          "and coalesce(zq_c.FColor, '') <> '') > 1)")
        .arg(item);
}

void MarkDetailDeleted(db::Recordset &detail, const QString &rowKey)
{
    if (detail.RecordCount() == 0) return;
    for (detail.MoveFirst(); !detail.Eof(); detail.MoveNext()) {
        if (detail.value("FRowKey").toString() == rowKey) {
            detail.setValue("FDel", 1);
            detail.Update();
        }
    }
    // The recordset is left on its first record, not where the caller had it.
    detail.MoveFirst();
}

void MarkProductNo(ui::FlexGrid *grid, const QString &productNo)
{
    const int itemCol = grid->ColIndex(QStringLiteral("FItemID"));
    const int noCol = grid->ColIndex(QStringLiteral("FProductNo"));
    bool first = true;
    // Marking ends at the first row without a product. Each visited row is rewritten, which clears
    // the marks of an earlier search.
    for (int r = 1; r < grid->Rows() && grid->ValueMatrix(r, itemCol) != 0; ++r) {
        const bool found = grid->TextMatrix(r, noCol).compare(productNo, Qt::CaseInsensitive) == 0;
        grid->setTextMatrix(r, 0, found ? QString::number(r) + QStringLiteral("▲") : QString::number(r));
        grid->setCellForeColor(r, 0, r, grid->Cols() - 1, found ? 0x0000FF : 0x000000);
        if (found && first) {
            first = false;
            grid->Select(r, noCol);
            grid->ShowCell(r, noCol);
        }
    }
}

QString FormatAmount(const Currency &value) { return common::moneyText(value); }
QString FormatPrice(const Currency &value) { return vb::Format(value.toVariant(), QStringLiteral("0.00")); }
QString PlainNumber(const Currency &value) { return value.toString(); }

namespace {
// Drops the third and fourth decimals when they are zeros.
QString trimToTwoDecimals(QString text)
{
    // dot + 3 is the length with two decimals: 40.5000 becomes 40.50, 40.1230 becomes 40.123, and
    // 40.6667 stays.
    const int dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0) return text;
    while (text.size() > dot + 3 && text.endsWith(QLatin1Char('0'))) text.chop(1);
    return text;
}
}  // namespace

QString FormatCost(const Currency &value) { return trimToTwoDecimals(value.toString(4)); }

QString FormatLineAmount(const Currency &value) { return FormatAmount(value.roundHalfAwayFromZero(2)); }

void ShowAmountsWithTwoDecimals(ui::FlexGrid *grid, std::initializer_list<const char *> keys)
{
    if (!grid) return;
    for (const char *key : keys) {
        const int c = grid->ColIndex(QLatin1String(key));
        // Only the column's display format is set here; a key the grid lacks is skipped.
        if (c >= 0) grid->setColFormat(c, QStringLiteral("#,0.00"));
    }
}

}  // namespace zq::billgrid
