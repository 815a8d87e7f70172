/*
 * Fits the shared grouping report to sales. saleHzbOptions gathers the captions, filter fields,
 * figure columns, query and fill function, and the dialog and the window both pass it to their
 * base classes. fillSaleHzb is that fill function: it gives fillGroups one callback for item rows
 * and one for sums, and both write through writeFigures so that their formats agree.
 */
#include "salereport/frmRp_SaleHzb.h"

#include "db/recordset.h"
#include "salereport/module.h"
#include "salereport/salereport.h"
#include "salereport/salewindows.h"
#include "ui/flexgrid.h"

namespace zq::salereport::Internal {

namespace {

std::vector<reportframe::GroupRowKind> fillSaleHzb(reportframe::frmRp_GroupHzb &w, db::Recordset &rs,
                                                   const reportframe::GroupFillOptions &options)
{
    ui::FlexGrid &g = *w.Flex;
    const bool profit = w.costShown();
    // Looked up by key, not by position; the keys are those listed in o.figures and must stay the
    // same in both places.
    const int cQty = g.ColIndex(QStringLiteral("FQty")), cPrice = g.ColIndex(QStringLiteral("FPrice")),
              cAmount = g.ColIndex(QStringLiteral("FAmount")), cCost = g.ColIndex(QStringLiteral("FCost")),
              cProfit = g.ColIndex(QStringLiteral("FProfit")), cRate = g.ColIndex(QStringLiteral("FRate")),
              cOrder = g.ColIndex(QStringLiteral("FOrder"));
    // Without withCost the cost and profit cells are left untouched, so an unknown cost shows as
    // blank and not as zero.
    auto writeFigures = [&](int row, const FigureSums &s, bool withCost) {
        g.setTextMatrix(row, cQty, s.qty.toString());
        g.setTextMatrix(row, cAmount, amountText(s.amount));
        writePriceAndRate(g, row, cPrice, cRate, s, withCost);
        if (withCost) {
            g.setTextMatrix(row, cCost, amountText(s.cost));
            g.setTextMatrix(row, cProfit, amountText(s.amount - s.cost));
        }
    };
    reportframe::GroupFill<FigureSums> fill;
    // The callbacks capture this function's locals by reference, so they may be used only until
    // fillGroups returns.
    fill.writeItem = [&](int at, db::Recordset &r) {
        w.writeGroupCells(at, r);
        FigureSums row;
        row.qty = r["FQty"].toCurrency();
        row.amount = r["FAmount"].toCurrency();
        const bool withCost = profit && !r["FCost"].isNull();
        // An unknown cost enters the subtotals as zero, while the item row itself shows none.
        row.cost = withCost ? r["FCost"].toCurrency() : Currency();
        writeFigures(at, row, withCost);
        // The number is the grid row itself, so the item in row 5 is numbered 5 whatever kind of
        // rows stand above it.
        g.setTextMatrix(at, cOrder, QString::number(at));
        return row;
    };
    // A sum row has no single record to test for a cost, so the profit setting alone decides.
    fill.writeSums = [&](int at, const FigureSums &s) { writeFigures(at, s, profit); };
    return reportframe::fillGroups(g, rs, options, fill);
}

}  // namespace

const reportframe::GroupSummaryOptions &saleHzbOptions()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid for both base classes.
    static const reportframe::GroupSummaryOptions options = [] {
        reportframe::GroupSummaryOptions o;
        o.name = QStringLiteral("frmRp_SaleHzb");
        o.title = QStringLiteral("销售分类汇总表");
        o.dialogName = QStringLiteral("frmRp_SaleHzb_1");
        o.groupings = saleGroupings();
        // Captions and fields pair by position: 货号 is sixth here and t4.FProductNo is sixth below.
        o.fieldCaptions = texts({"商品供应商021)", "商品代码", "商品分类1", "商品分类2", "商品名称", "货号", "品牌",
                                 "班次161)", "导购101)"});
        o.fields = texts({"t7.FName", "t4.FNumber", "ic.FGroup1", "ic.FGroup2", "t4.FName", "t4.FProductNo", "t4.Fpp",
                          "t1.FClassName", "t6.FName"});
        o.groupingSection = saleSection();
        o.groupingPrefix = QStringLiteral("SaleHzb");
        o.storeCaption = QStringLiteral("专卖店：");
        o.storeLabel = QStringLiteral("专卖店：");
        o.profitTool = true;
        o.figures = {{"FQty", "销售数量"}, {"FPrice", "平均售价"}, {"FAmount", "销售金额"}, {"FCost", "销售成本"},
                     {"FProfit", "销售毛利"}, {"FRate", "毛利率"},   {"FOrder", "序号"}};
        o.subtotalNamesGroup = true;
        o.newDialog = [](QWidget *parent) -> reportframe::frmRp_GroupHzb_1 * { return new frmRp_SaleHzb_1(parent); };
        o.query = [](const SaleHzbCriteria &c) {
            return SaleReport().Rp_SaleHzb(c.FromDate, c.ToDate, c.QuerySql, c.TotalName1, c.TotalName2, c.Stock);
        };
        o.fill = fillSaleHzb;
        return o;
    }();
    return options;
}

frmRp_SaleHzb_1::frmRp_SaleHzb_1(QWidget *parent) : frmRp_GroupHzb_1(saleModule(), saleHzbOptions(), parent) {}

frmRp_SaleHzb::frmRp_SaleHzb(QWidget *parent) : frmRp_GroupHzb(saleModule(), saleHzbOptions(), parent) {}

}  // namespace zq::salereport::Internal
