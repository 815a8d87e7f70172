/*
 * Builds a stock report as of one end date, with a row per product number or category and a
 * quantity and amount column pair per store. fxShow lays out the labels and columns, and fxFill
 * then queries Rp_StockFx and turns its one-record-per-store result into grid cells. The two meet
 * through the grid's column keys and the window's left column count, so the layout has to be in
 * place before a fill. Both branch on the grouping text in the criteria, which has to match the
 * texts offered in fxDialogOptions. fxOptions binds layout, fill and dialog into one description
 * of the window.
 */
#include "stockman/summaries.h"

#include "common/money.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "stockman/stockmandata.h"
#include "stockman/summarygrid.h"
#include "stockman/module.h"
#include "ui/flexgrid.h"

#include <QLabel>
#include "vb/vb.h"

#include <map>

namespace zq::stockman {

namespace {

const QString fxName = QStringLiteral("frmRp_StockFx");

// Rebuilds the whole column set from the criteria, because grouping, level count and store list
// all change it. The keys given here are a contract with fxFill: left keys are field names of the
// query result, store keys are a prefix plus the store's FItemID.
void fxShow(SummaryWindow &w, const SummaryCriteria &c)
{
    w.label("lblDate")->setText(QStringLiteral("库存截止日期：") + shortDate(c.EndDate));
    // Valued at each product's price of today, not at the book value.
    w.label("lblAmount")->setText(QStringLiteral("金额类型：数量×商品当前") + c.PriceName);
    w.label("lblFilter")->setText(QStringLiteral("其他条件：") + c.QueryCaption);
    ui::FlexGrid &grid = *w.Flex;
    std::vector<GridColumn> cols;
    // The closing total pair is laid out for the product grouping and for category groupings of
    // two or more levels. With one level it is absent, and fxFill notices this by failing to find
    // FSumQty.
    bool totalPair = true;
    if (c.TotalName1 == QStringLiteral("货号")) {
        cols = {{QStringLiteral("FName"), QStringLiteral("品名"), QStringLiteral("品名"), 2000},
                {QStringLiteral("FUnit"), QStringLiteral("单位"), QStringLiteral("单位"), 500},
                {QStringLiteral("FProductNo"), QStringLiteral("货号"), QStringLiteral("货号"), 1200}};
    } else {
        if (c.TotalName1 == QStringLiteral("季节+商品类别"))
            cols.push_back({QStringLiteral("FQuarter"), QStringLiteral("季节"), QStringLiteral("季节"), 1300});
        // FLevelName1 to FLevelNameN are the names levelNames gives its SQL columns, so key and
        // query have to change together.
        for (int k = 1; k <= c.QueryLevel; ++k) {
            const QString caption = QStringLiteral("类别%1").arg(k);
            cols.push_back({QStringLiteral("FLevelName%1").arg(k), caption, caption, 1300});
        }
        totalPair = c.QueryLevel >= 2;
    }
    const int left = int(cols.size());
    // fxFill reads this count back to know where the store pairs begin.
    w.setLeftColumns(left);
    layHeader(grid, cols);
    // The format is applied while only the left columns exist. The widths it leaves are copied
    // into cols, since the second layHeader lays out the grid from cols and would otherwise bring
    // back the defaults.
    stockManModule().SetGridFormat(&grid, fxName, false);
    for (int col = 0; col < left; ++col) cols[size_t(col)].width = grid.ColWidth(col);
    db::Connection cn(stockManModule().GetConnString());
    // Each store adds quantity first and amount directly after it. fxFill's row totals step
    // through the columns two at a time and depend on this order.
    for (auto rs = cn.OpenRecordset(QStringLiteral("select FItemID, FName from t_Stock order by FNumber")); !rs->Eof();
         rs->MoveNext()) {
        const QString id = rs->value(0).toString(), name = rs->value(1).toString();
        cols.push_back({QStringLiteral("FQty_") + id, name, QStringLiteral("库存数量"), 900, true});
        cols.push_back({QStringLiteral("FAmount_") + id, name, QStringLiteral("当前") + c.PriceName + QStringLiteral("金额"), 1200, true});
    }
    if (totalPair) {
        cols.push_back({QStringLiteral("FSumQty"), QStringLiteral("合计"), QStringLiteral("库存数量"), 900, true});
        cols.push_back({QStringLiteral("FSumAmount"), QStringLiteral("合计"), QStringLiteral("当前") + c.PriceName + QStringLiteral("金额"), 1200, true});
    }
    layHeader(grid, cols);
    // Amounts only with right 707.
    const bool amounts = stockManModule().CheckRight(QStringLiteral("707"), false);
    // Matches FAmount_ keys as well as FSumAmount. The columns stay in the grid when hidden, so
    // column positions are the same with or without the right.
    for (int col = left; col < grid.Cols(); ++col)
        if (grid.ColKey(col).contains(QLatin1String("Amount"))) grid.setColHidden(col, !amounts);
}

// Pivots the records: neighbouring records with the same key share a grid row, and FStockID picks
// the column pair. The sums are kept as Currency in a map beside the grid, so totals never have to
// be parsed back from formatted text.
void fxFill(SummaryWindow &w, const SummaryCriteria &c)
{
    if (c.TotalName1.isEmpty()) zq::raise(QStringLiteral("请先设置查询条件！"));
    ui::FlexGrid &grid = *w.Flex;
    const bool amounts = stockManModule().CheckRight(QStringLiteral("707"), false);
    const int leftCols = w.leftColumns();
    Rp_StockFx data;
    RecordsetPtr rs;
    const bool byProduct = c.TotalName1 == QStringLiteral("货号");
    const bool byQuarter = c.TotalName1 == QStringLiteral("季节+商品类别");
    // The user's condition goes into the SQL as it is, so its fields must use the aliases t4
    // (product) and t5 (store) of runStockFx.
    if (byProduct) rs = data.GetStockFx_WithProductNo(c.EndDate, c.FieldName, c.QuerySql);
    else if (byQuarter) rs = data.GetStockFx_Quarter(c.EndDate, c.QueryLevel, c.FieldName, c.QuerySql);
    else rs = data.GetStockFx_WithCateGory(c.EndDate, c.QueryLevel, c.FieldName, c.QuerySql);
    // Rows 0 and 1 are the header, so data starts at row 2. An empty result leaves just the
    // header, without a total row.
    grid.setRows(2);
    if (rs->Eof()) return;
    const int cols = grid.Cols();
    // By quarter, and in the product total, amounts show without thousands separators.
    auto plainAmount = [](const Currency &v) { return vb::Format(v.toVariant(), QStringLiteral("0.00")); };
    auto amountText = [&](const Currency &v) { return byQuarter ? plainAmount(v) : common::moneyText(v); };
    // A style's products in one store add up in its cells.
    std::map<std::pair<int, int>, Currency> cells;
    // Adds to the stored sum and rewrites the cell: two products of one style with 3 and 5 pieces
    // in a store show 3, then 8.
    auto add = [&](int row, int col, const Currency &v, bool amount) {
        Currency &sum = cells[{row, col}];
        sum += v;
        grid.setTextMatrix(row, col, amount ? amountText(sum) : quantityText(sum, true));
    };
    QString lastKey;
    // A first key that is empty would equal the initial lastKey and get no row of its own; this
    // flag forces one.
    bool first = true;
    for (; !rs->Eof(); rs->MoveNext()) {
        QString key;
        if (byProduct) {
            key = rs->value("FProductNo").toString();
        } else {
            if (byQuarter) key = rs->value("FQuarter").toString();
            // With two levels, a subtotal under 鞋 gives the key "鞋<小计>", which differs from its
            // detail rows and so starts a new row.
            for (int k = 1; k <= c.QueryLevel; ++k) key += rs->value(QStringLiteral("FLevelName%1").arg(k)).toString();
        }
        if (first || key != lastKey) {
            first = false;
            lastKey = key;
            const int row = grid.Rows();
            grid.setRows(row + 1);
            for (int col = 0; col < leftCols; ++col) {
                // The column key doubles as the field name. For a style with several products, the
                // labels come from its first record.
                const QVariant v = rs->value(grid.ColKey(col));
                if (!v.isNull()) grid.setTextMatrix(row, col, v.toString());
            }
            if (!byProduct && key.contains(QStringLiteral("<小计>")))
                grid.setCellBackColor(row, 0, row, cols - 1, SubtotalColor);
        }
        const int row = grid.Rows() - 1;
        const QString store = rs->value("FStockID").toString();
        const int qtyCol = grid.ColIndex(QStringLiteral("FQty_") + store);
        // A store without a column is skipped, though the row for its key has already been added.
        if (store.isEmpty() || qtyCol < 0) continue;
        add(row, qtyCol, Currency::fromVariant(rs->value("FQty")), false);
        const Currency amount = Currency::fromVariant(rs->value("FAmount"));
        if (amounts && !amount.isZero()) add(row, grid.ColIndex(QStringLiteral("FAmount_") + store), amount, true);
    }
    auto cell = [&](int row, int col) {
        const auto it = cells.find({row, col});
        return it == cells.end() ? Currency() : it->second;
    };
    // With three left columns and two stores, the pairs start at 3 and 5 and FSumQty is column 7,
    // where the loop stops. The row sums also go into cells, so the product total below can add
    // them up like store columns.
    const int sumQty = grid.ColIndex(QStringLiteral("FSumQty"));
    if (sumQty > 0) {
        for (int row = 2; row < grid.Rows(); ++row) {
            Currency q, a;
            for (int col = leftCols; col + 1 < sumQty; col += 2) {
                q += cell(row, col);
                a += cell(row, col + 1);
            }
            grid.setTextMatrix(row, sumQty, quantityText(q, true));
            if (amounts) grid.setTextMatrix(row, sumQty + 1, amountText(a));
            cells[{row, sumQty}] = q;
            cells[{row, sumQty + 1}] = a;
        }
    }
    // Only the product grouping is summed here. The category queries roll up in SQL, and adding
    // their rows would count subtotals on top of their details.
    if (byProduct) {
        const int row = grid.Rows();
        grid.setRows(row + 1);
        grid.setTextMatrix(row, 0, QStringLiteral("合计"));
        for (int col = leftCols; col < cols; ++col) {
            Currency sum;
            for (int r = 2; r < row; ++r) sum += cell(r, col);
            const QString key = grid.ColKey(col);
            grid.setTextMatrix(row, col,
                               key.startsWith(QLatin1String("FQty_")) || key == QLatin1String("FSumQty")
                                   ? quantityText(sum, true)
                                   : plainAmount(sum));
        }
        grid.setCellBackColor(row, 0, row, cols - 1, TotalColor);
    } else {
        // The per-store totals (every level empty) are the last row.
        const int row = grid.Rows() - 1;
        // Clears the rollup markers from the label columns before the caption is written.
        // TotalColor then replaces the subtotal colour the loop may have set.
        for (int col = 0; col < leftCols; ++col) grid.setTextMatrix(row, col, QString());
        grid.setTextMatrix(row, 0, QStringLiteral("合计"));
        grid.setCellBackColor(row, 0, row, cols - 1, TotalColor);
    }
}

}  // namespace

const StockSummaryDialogOptions &fxDialogOptions()
{
    // fieldCaptions and fields pair up by position, so an entry has to be added or removed in
    // both. The limit of 4 levels in the message agrees with checkLevel, which raises for anything
    // outside 1 to 4.
    static const StockSummaryDialogOptions o{
        .name = QStringLiteral("frmRp_StockFx_1"),
        .caption = QStringLiteral("库存统计分析表"),
        .tabName = "SSTab1",
        .levelBarName = "vsLevel",
        .cancelName = "cmdExit",
        .priceBoxName = "txtPriceStyle",
        .range = false,
        .storeBox = false,
        .priceCaption = "价格类型：",
        .priceStylesListed = false,
        .groupings = {QStringLiteral("货号"), QStringLiteral("商品类别"), QStringLiteral("季节+商品类别")},
        .fieldCaptions = {QStringLiteral("货号"), QStringLiteral("商品代码040)"), QStringLiteral("商品名称041)"),
                          QStringLiteral("专卖店代码050)"), QStringLiteral("专卖店名称051)"),
                          QStringLiteral("采购年度"), QStringLiteral("采购季度"), QStringLiteral("适用人群")},
        .fields = {QStringLiteral("t4.FProductNo"), QStringLiteral("t4.FNumber"), QStringLiteral("t4.FName"),
                   QStringLiteral("t5.FNumber"), QStringLiteral("t5.FName"), QStringLiteral("t4.FPurYear"),
                   QStringLiteral("t4.Fquarter"), QStringLiteral("t4.FSex")},
        .section = QStringLiteral("SaleReport"),
        .levelSetting = QStringLiteral("QtSaleHzb"),
        .levelDefault = QStringLiteral("2"),
        .keepPrice = false,
        .groupingFallback = 0,
        .levelMissing = "请指定汇总级别!",
        .levelTooHigh = "最多允许4级!",
        .conditionInvalid = "过滤条件设置不正确!",
    };
    return o;
}

const SummaryOptions &fxOptions()
{
    // Built once on first use and kept for the program's lifetime, so callers may hold the
    // reference.
    static const SummaryOptions o{
        .module = stockManModule,
        .name = fxName,
        .caption = QStringLiteral("库存统计分析表"),
        .pageTitle = QStringLiteral("库存统计分析表"),
        .printTitle = QStringLiteral("库存统计分析表"),
        .tools = {{"preview", "预览"}, {"print", "打印"}, {"excel", "导出"}, {"filter", "条件"}, {"refresh", "刷新"},
                  {"pageset", "页面"}, {"exit", "关闭"}},
        .frame = {.narrowColumns = true},
        .labels = {{"lblDate", "库存截止日期：", 1, 0}, {"lblAmount", "金额类型：", 1, 1}, {"lblFilter", "其他条件：", 2, 0, 2}},
        .headerLabels = {QStringLiteral("lblDate"), QStringLiteral("lblFilter")},
        .widths = SummaryOptions::Widths::PerGrouping,
        .dialog =
            [](SummaryWindow &w) -> std::unique_ptr<SummaryDialog> {
                return std::make_unique<StockSummaryDialog>(fxDialogOptions(), &w);
            },
        .show = fxShow,
        .fill = fxFill,
    };
    return o;
}

}  // namespace zq::stockman
