/*
 * Supplies a SummaryWindow with the summary of receipts, issues and balances, grouped by product,
 * product with colour and size, store or category. The dialog's grouping text, TotalName1, steers
 * everything: sfcShow lays the columns for it and sfcFill calls the matching Rp_Sfc query. Column
 * keys double as the recordset's field names, and their endings "Qty" and "Bal" tell quantities
 * from amounts. sfcShow has to come before sfcFill, which takes the columns and the number of left
 * columns from the window.
 */
#include "stockman/summaries.h"

#include "common/money.h"
#include "core/error.h"
#include "db/recordset.h"
#include "stockman/module.h"
#include "stockman/stockmandata.h"
#include "stockman/summarygrid.h"
#include "ui/flexgrid.h"

#include <QLabel>

#include <bit>

namespace zq::stockman {

namespace {

// Serves as the window's name and as the start of the format key, which for grouping "货号" is
// "frmRp_SfCHzb货号".
const QString sfcName = QStringLiteral("frmRp_SfCHzb");

void sfcShow(SummaryWindow &w, const SummaryCriteria &c)
{
    const QString dates = shortDate(c.FromDate) + QStringLiteral(" ～ ") + shortDate(c.ToDate);
    w.label("lblDate")->setText(QStringLiteral("报表日期：") + dates);
    w.label("lblAmount")->setText(QStringLiteral("金额类型：") + c.PriceName + QStringLiteral("金额"));
    w.label("lblFilter")->setText(QStringLiteral("高级条件：") + c.QueryCaption);
    ui::FlexGrid &grid = *w.Flex;
    // Widths are not kept; the format key follows the grouping.
    w.setFormatKey(sfcName + c.TotalName1);
    std::vector<GridColumn> cols;
    const QString name = QStringLiteral("品名"), unit = QStringLiteral("单位"), style = QStringLiteral("货号");
    // The left columns depend on the grouping: three for "货号", five for "货号+尺码", one for "专卖店",
    // and one per level for categories.
    if (c.TotalName1 == QStringLiteral("货号") || c.TotalName1 == QStringLiteral("货号+尺码")) {
        cols = {{QStringLiteral("FName"), name, name, 2000},
                {QStringLiteral("FUnit"), unit, unit, 600},
                {QStringLiteral("FProductNo"), style, style, 1200}};
        if (c.TotalName1 == QStringLiteral("货号+尺码")) {
            cols.push_back({QStringLiteral("FColor"), QStringLiteral("颜色"), QStringLiteral("颜色"), 600});
            cols.push_back({QStringLiteral("FSize"), QStringLiteral("尺码"), QStringLiteral("尺码"), 600});
        }
    } else if (c.TotalName1 == QStringLiteral("专卖店")) {
        cols = {{QStringLiteral("FStockName"), QStringLiteral("专卖店"), QStringLiteral("专卖店"), 1500}};
    } else {
        // Also takes any grouping text not named above. QueryLevel 3 lays FLevelName1 to
        // FLevelName3 with the captions 类别1 to 类别3.
        for (int k = 1; k <= c.QueryLevel; ++k) {
            const QString caption = QStringLiteral("类别%1").arg(k);
            cols.push_back({QStringLiteral("FLevelName%1").arg(k), caption, caption, 1500});
        }
    }
    // Must stand before the figures are appended, while cols still holds just the text columns;
    // sfcFill reads this number back as its first figure column.
    w.setLeftColumns(int(cols.size()));
    const struct {
        const char *key, *top, *bottom;
    } figures[] = {{"FBegQty", "期初结存", "数量"}, {"FBegBal", "期初结存", "金额"}, {"FInQty", "本期入库", "数量"},
                   {"FInBal", "本期入库", "金额"},  {"FOutQty", "本期出库", "数量"}, {"FOutBal", "本期出库", "金额"},
                   {"FEndQty", "期末结存", "数量"}, {"FEndBal", "期末结存", "金额"}};
    // The key's ending sets the width here, the hiding below and the number format in sfcFill, so
    // a new figure needs a key ending in "Qty" or "Bal".
    for (const auto &f : figures) {
        const QString key = QString::fromLatin1(f.key);
        cols.push_back({key, QString::fromUtf8(f.top), QString::fromUtf8(f.bottom),
                        key.endsWith(QLatin1String("Qty")) ? 900 : 1200, true});
    }
    layHeader(grid, cols);
    // Amounts only with right 707.
    const bool amounts = stockManModule().CheckRight(QStringLiteral("707"), false);
    // Runs after layHeader, since it goes by the keys of the laid columns. It sets hidden either
    // way, so a column also comes back when the right is there.
    for (int col = 0; col < grid.Cols(); ++col)
        if (grid.ColKey(col).endsWith(QLatin1String("Bal"))) grid.setColHidden(col, !amounts);
}

void sfcFill(SummaryWindow &w, const SummaryCriteria &c)
{
    // The grouping is empty until criteria are confirmed, and without it the last branch below
    // would run a category query.
    if (c.TotalName1.isEmpty()) zq::raise(QStringLiteral("请先设置查询条件！"));
    ui::FlexGrid &grid = *w.Flex;
    // Asked again here so that without the right no amount is written into the grid at all, rather
    // than written and merely hidden.
    const bool amounts = stockManModule().CheckRight(QStringLiteral("707"), false);
    grid.setRows(2);
    Rp_Sfc data;
    RecordsetPtr rs;
    // These tests must match the ones in sfcShow, or the query's fields won't fit the columns
    // laid. The store grouping is the one query that gets no StockID.
    if (c.TotalName1 == QStringLiteral("货号"))
        rs = data.SfcFx_ProductNo(c.FromDate, c.ToDate, c.StockID, c.QuerySql, c.FieldName);
    else if (c.TotalName1 == QStringLiteral("货号+尺码"))
        rs = data.SfcFx_ProductNoColor(c.FromDate, c.ToDate, c.StockID, c.QuerySql, c.FieldName);
    else if (c.TotalName1 == QStringLiteral("专卖店"))
        rs = data.SfcFx_Stock(c.FromDate, c.ToDate, c.QuerySql, c.FieldName);
    else
        rs = data.SFCfx_CateGory(c.FromDate, c.ToDate, c.QueryLevel, c.StockID, c.QuerySql, c.FieldName);
    const bool byCategory = c.TotalName1 == QStringLiteral("商品类别");
    const int cols = grid.Cols();
    const int firstFigure = w.leftColumns();
    std::vector<Currency> totals(static_cast<size_t>(cols));
    // Each figure is the stored one rounded once, as the ledger shows the
    // same product; a category's subtotal and the total are the exact sums
    // rounded (the closing the stock balance's), never cents moved between
    // rows to make them add up.
    for (; !rs->Eof(); rs->MoveNext()) {
        const int row = grid.Rows();
        grid.setRows(row + 1);
        bool subtotal = false;
        for (int col = 0; col < cols; ++col) {
            const QString key = grid.ColKey(col);
            const QVariant v = rs->value(key);
            if (col >= firstFigure) {
                const Currency n = Currency::fromVariant(v);
                // Adds the unrounded value, before the test for zero; the text is made from the
                // sum at the end.
                totals[size_t(col)] += n;
                // A zero figure leaves its cell blank.
                if (n.isZero()) continue;
                if (key.endsWith(QLatin1String("Qty"))) grid.setTextMatrix(row, col, quantityText(n));
                else if (amounts) grid.setTextMatrix(row, col, common::moneyText(n));
            } else if (!v.isNull()) {
                grid.setTextMatrix(row, col, v.toString());
                // A subtotal row is known by its text alone: one left column ending in "<小计>". The
                // flag is kept until the row is complete, then the whole row is coloured.
                if (byCategory && !subtotal && v.toString().endsWith(QStringLiteral("<小计>"))) subtotal = true;
            }
        }
        if (subtotal) grid.setCellBackColor(row, 0, row, cols - 1, SubtotalColor);
    }
    // Nothing was returned, so there is neither a row to relabel nor a total to add.
    if (grid.Rows() <= 2) return;
    if (byCategory) {
        // The data's last row is its grand total.
        const int row = grid.Rows() - 1;
        // The figures of that row stay and its label cells are replaced. The sums in totals are of
        // no use here because they count subtotals as well: rows of 3 and 4, their subtotal 7 and
        // the grand total 7 would add up to 21.
        for (int col = 0; col < firstFigure; ++col) grid.setTextMatrix(row, col, QString());
        grid.setTextMatrix(row, 0, QStringLiteral("合计"));
        grid.setCellBackColor(row, 0, row, cols - 1, TotalColor);
        return;
    }
    // The other groupings get their total row from the sums gathered above.
    const int row = grid.Rows();
    grid.setRows(row + 1);
    grid.setTextMatrix(row, 0, QStringLiteral("合计"));
    // Without right 707 the amount cells of the total stay blank, as in the rows above.
    for (int col = firstFigure; col < cols; ++col) {
        if (grid.ColKey(col).endsWith(QLatin1String("Qty")))
            grid.setTextMatrix(row, col, quantityText(totals[size_t(col)], true));
        else if (amounts)
            grid.setTextMatrix(row, col, common::moneyText(totals[size_t(col)]));
    }
    grid.setCellBackColor(row, 0, row, cols - 1, TotalColor);
}

}  // namespace

// The grouping texts are compared literally in sfcShow and sfcFill, so one changed here alone
// would fall into the category branch. Field captions and expressions pair by position. The
// expressions use the alias t5 for the product, unlike the bill kind summary with its t3 and t4,
// so a condition built for one doesn't fit the other's query.
const StockSummaryDialogOptions &sfcDialogOptions()
{
    static const StockSummaryDialogOptions o{
        .name = QStringLiteral("frmRp_SfcHzb_1"),
        .caption = QStringLiteral("过滤"),
        .tabName = "stab",
        .levelBarName = "VsLevel",
        .cancelName = "cmdCancel",
        .priceBoxName = "cmbPrice",
        .range = true,
        .storeBox = true,
        .priceCaption = "单价类型：",
        .priceStylesListed = true,
        .groupings = {QStringLiteral("货号"), QStringLiteral("货号+尺码"), QStringLiteral("专卖店"),
                      QStringLiteral("商品类别")},
        .fieldCaptions = {QStringLiteral("商品代码040)"), QStringLiteral("商品名称041)"), QStringLiteral("商品货号"),
                          QStringLiteral("采购年度"), QStringLiteral("采购季度"), QStringLiteral("适用群体")},
        .fields = {QStringLiteral("t5.FNumber"), QStringLiteral("t5.FName"), QStringLiteral("t5.FProductNo"),
                   QStringLiteral("t5.FPurYear"), QStringLiteral("t5.FQuarter"), QStringLiteral("t5.FSex")},
        .section = QStringLiteral("DefaultValue"),
        .levelSetting = QStringLiteral("frmRp_SfcHzb_1"),
        .levelDefault = QStringLiteral("1"),
        .keepPrice = true,
        .groupingFallback = -1,
        .levelMissing = "请选择汇总级别！",
        .levelTooHigh = "级别不能大于4！",
        .conditionInvalid = "高级条件设置不准确！",
    };
    return o;
}

// The label names listed here are the ones sfcShow looks up, so they change together. No tool
// handler is set, as the report has no tool of its own beyond the window's common ones.
const SummaryOptions &sfcOptions()
{
    static const SummaryOptions o{
        .module = stockManModule,
        .name = sfcName,
        .caption = QStringLiteral("商品收发存汇总表"),
        .pageTitle = QStringLiteral("商品收发存汇总表"),
        .printTitle = QStringLiteral("商品收发存汇总表"),
        .tools = {{"preview", "预览"}, {"print", "打印"}, {"excel", "导出"}, {"filter", "条件"}, {"pageset", "页面"},
                  {"refresh", "刷新"}, {"exit", "关闭"}},
        .labels = {{"lblDate", "报表日期：", 1, 0}, {"lblAmount", "金额类型：", 1, 1}, {"lblFilter", "高级条件：", 2, 0, 2}},
        .headerLabels = {QStringLiteral("lblDate"), QString(), QString()},
        .widths = SummaryOptions::Widths::None,
        // Two header rows until the first criteria.
        .prepare = [](SummaryWindow &w) { layHeader(*w.Flex, {{QString(), QString(), QString()}, {QString(), QString(), QString()}}); },
        .dialog =
            [](SummaryWindow &w) -> std::unique_ptr<SummaryDialog> {
                // The options are a static object, so the reference passed stays valid for as long
                // as a dialog lives.
                return std::make_unique<StockSummaryDialog>(sfcDialogOptions(), &w);
            },
        .show = sfcShow,
        .fill = sfcFill,
    };
    return o;
}

}  // namespace zq::stockman
