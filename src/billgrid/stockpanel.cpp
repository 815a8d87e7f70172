/*
 * Fills the stock panel for one line of a sale grid. ShowLineStock finds the line's product, runs
 * the stock query, cuts the panel back to its header, and lets fillRows turn the records into rows
 * and size columns. A size column is found by its key, "F" plus the size id, so columns opened
 * ahead from the size group and columns opened on demand serve the same lookup. The colour list
 * comes last because it is read back from the finished panel rows, not from the query.
 */
#include "billgrid/stockpanel.h"

#include "billgrid/lsbill.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "ui/flexgrid.h"

#include <QStringList>

namespace zq::billgrid {

namespace {

constexpr int SizeColumnTwips = 400;
constexpr qint64 OwnStoreBack = 255;   // red

using ui::FlexGrid;

int addSizeColumn(FlexGrid *panel, const QString &sizeId, const QString &name, bool hidden)
{
    // The old column count is the new column's index, so sizes are appended behind the store and
    // colour columns.
    const int c = panel->Cols();
    panel->setCols(c + 1);
    panel->setColKey(c, QStringLiteral("F") + sizeId);
    panel->setTextMatrix(0, c, name);
    panel->setColWidth(c, SizeColumnTwips);
    panel->setColAlignment(c, FlexGrid::AlignCenterCenter);
    panel->setColHidden(c, hidden);
    return c;
}

void addGroupColumns(db::Connection &cn, FlexGrid *panel, int sizeGroup)
{
    // FItemID breaks ties between equal FNumber values, which keeps the column order the same from
    // one call to the next.
    auto rs = cn.OpenRecordset(
        QStringLiteral("select FItemID, FName from t_Size where FParentID = ? order by FNumber, FItemID"), {sizeGroup});
    for (; !rs->Eof(); rs->MoveNext())
        addSizeColumn(panel, rs->Fields("FItemID").toString(), rs->Fields("FName").toString(), true);
}

// One row per run of equal store and colour, in the order the stock comes.
// A missing name reads as empty; a missing quantity shows nothing, as 0 does.
void fillRows(FlexGrid *panel, db::Recordset &stock)
{
    // "-1" makes the first record differ even when its store and colour are both empty; otherwise
    // no row would open and its quantity would land in the header row.
    QString lastStore, lastColor = QStringLiteral("-1");
    for (; !stock.Eof(); stock.MoveNext()) {
        const Currency qty = stock.Fields("FQty").toCurrency();
        // Skipped before the comparison below, so a store and colour with nothing but zeros gets
        // no row, and a size with nothing but zeros no new column.
        if (qty.isZero()) continue;
        const QString store = stock.Fields("FStockName").toString(), color = stock.Fields("FColor").toString();
        if (store != lastStore || color != lastColor) {
            const int r = panel->Rows();
            panel->setRows(r + 1);
            panel->setTextMatrix(r, 0, store);
            panel->setTextMatrix(r, 1, color);
            lastStore = store;
            lastColor = color;
        }
        const QString sizeId = stock.Fields("FSizeID").toString();
        int c = panel->ColIndex(QStringLiteral("F") + sizeId);
        if (c < 0) c = addSizeColumn(panel, sizeId, stock.Fields("FSize").toString(), false);
        panel->setTextMatrix(panel->Rows() - 1, c, qty.toString());
        panel->setColHidden(c, false);
    }
}

// Whole names: 红 is a colour of its own beside 红色, whichever comes first.
void takeColourList(FlexGrid *panel, FlexGrid *lines, int row, const QString &storeName)
{
    const int listCol = lines->ColIndex(QStringLiteral("FColorCollection"));
    if (!lines->TextMatrix(row, listCol).isEmpty()) return;
    QStringList colors;
    for (int r = 1; r < panel->Rows(); ++r) {
        if (panel->TextMatrix(r, 0) == storeName) panel->setCellBackColor(r, 0, r, panel->Cols() - 1, OwnStoreBack);
        const QString color = panel->TextMatrix(r, 1);
        // Each colour is taken once, in row order: rows 红, 蓝, 红 give "红@蓝".
        if (!colors.contains(color)) colors << color;
    }
    lines->setTextMatrix(row, listCol, colors.join(QLatin1Char('@')));
}

}  // namespace

void ShowLineStock(FlexGrid *panel, LsBill &lines, const StockPanelOptions &options)
{
    FlexGrid *g = lines.flex();
    const int row = options.row >= 0 ? options.row : g->Row();
    // The row is checked before the cell is read; the header row or a row past the end counts as
    // 0, the same as a line without a product.
    const int itemId = row > 0 && row < g->Rows() ? int(g->ValueMatrix(row, g->ColIndex(QStringLiteral("FItemID")))) : 0;
    if (itemId == 0) {
        panel->setRows(1);
        return;
    }
    db::Connection cn(options.connString);
    // Queried before the panel is cleared, so a query that fails to open leaves the earlier stock
    // on view.
    auto stock = cn.OpenRecordset(
        QStringLiteral("select FStockName, FColor, FSizeID, FSize, FQty from sp_GetPos_StockQty(?, ?)"),
        {itemId, options.storeId});
    panel->setRows(1);
    // Leaves store and colour alone, so no size column of the previous product remains to be
    // matched by key.
    panel->setCols(2);
    if (options.groupSizeColumns) {
        // With size group 0 nothing is opened ahead, and fillRows adds each size as it turns up.
        if (const int group = lines.GetCurItemSizeGroupID(); group != 0) addGroupColumns(cn, panel, group);
    }
    fillRows(panel, *stock);
    for (int c = 0; c < panel->Cols(); ++c) panel->setFixedAlignment(c, FlexGrid::AlignCenterCenter);
    takeColourList(panel, g, row, options.storeName);
    panel->setColAlignment(0, FlexGrid::AlignLeftCenter);
    panel->setColAlignment(1, FlexGrid::AlignLeftCenter);
}

}  // namespace zq::billgrid
