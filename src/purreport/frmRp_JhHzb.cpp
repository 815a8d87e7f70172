/*
 * Defines the purchase receipt summary report: its options, how its grid is filled, and the dialog
 * and window that share both. The options carry the query and the fill function as callbacks, so
 * the report frame fetches the rows and fillJhHzb turns them into item and sum rows. Purchase
 * prices and amounts are written only for users allowed to see them.
 */
#include "purreport/frmRp_JhHzb.h"
#include "common/money.h"

#include "core/currency.h"
#include "db/recordset.h"
#include "purreport/module.h"
#include "purreport/purreport.h"
#include "ui/flexgrid.h"
#include "vb/vb.h"

namespace zq::purreport::Internal {

namespace {

// Holds sums but no prices, because averages cannot be added. 10 pieces for 50 and 30 for 90 give
// 40 for 140, an average of 3.50, while the mean of the two prices 5 and 3 would be 4.
struct Figures {
    Currency qty, amount, retail;
    Figures &operator+=(const Figures &o)
    {
        qty += o.qty;
        amount += o.amount;
        retail += o.retail;
        return *this;
    }
};


std::vector<reportframe::GroupRowKind> fillJhHzb(reportframe::frmRp_GroupHzb &w, db::Recordset &rs,
                                                 const reportframe::GroupFillOptions &options)
{
    ui::FlexGrid &g = *w.Flex;
    const bool purPrice = w.reportModule().CanSeePurPrice();
    const int cQty = g.ColIndex(QStringLiteral("FQty")), cPrice = g.ColIndex(QStringLiteral("FPrice")),
              cAmount = g.ColIndex(QStringLiteral("FAmount")),
              cRetailPrice = g.ColIndex(QStringLiteral("FRetailPrice")),
              cRetail = g.ColIndex(QStringLiteral("FRetailAmount"));
    // Average prices from the row's own figures; none for a quantity of 0.
    auto writeFigures = [&](int row, const Figures &f) {
        g.setTextMatrix(row, cQty, f.qty.toString());
        if (purPrice) g.setTextMatrix(row, cAmount, common::moneyText(f.amount));
        g.setTextMatrix(row, cRetail, common::moneyText(f.retail));
        // Quantity and amounts are already written, so only the two averages stay blank and no
        // division by zero occurs.
        if (f.qty.isZero()) return;
        if (purPrice) g.setTextMatrix(row, cPrice, common::moneyText(f.amount / f.qty));
        g.setTextMatrix(row, cRetailPrice, common::moneyText(f.retail / f.qty));
    };
    reportframe::GroupFill<Figures> fill;
    fill.writeItem = [&](int at, db::Recordset &r) {
        w.writeGroupCells(at, r);
        // Without the right to see purchase prices the amount is not read and counts as 0, so the
        // sums hold none either.
        Figures f{r["FQty"].toCurrency(), purPrice ? r["FAmount"].toCurrency() : Currency(),
                  r["FRetailAmount"].toCurrency()};
        writeFigures(at, f);
        return f;
    };
    // Sum rows use the same writer, so their averages come from summed figures.
    fill.writeSums = writeFigures;
    return reportframe::fillGroups(g, rs, options, fill);
}

}  // namespace

const reportframe::GroupSummaryOptions &jhHzbOptions()
{
    // Built once, on the first call; dialog and window then refer to the same object.
    static const reportframe::GroupSummaryOptions options = [] {
        reportframe::GroupSummaryOptions o;
        o.name = QStringLiteral("frmRp_JhHzb");
        o.title = QStringLiteral("采购入库汇总表");
        o.dialogName = QStringLiteral("frmRp_JhHzb_1");
        o.groupings = purGroupings();
        for (const char *t : {"商品代码", "商品名称", "商品分类1", "商品分类2", "货号", "采购年度", "采购季度", "品牌"})
            o.fieldCaptions << QString::fromUtf8(t);
        // Pairs with fieldCaptions by position, so both lists must change together.
        o.fields = QStringList{"t4.FNumber", "t4.FName",     "ic.FGroup1",  "ic.FGroup2",
                               "t4.FProductNo", "t4.FPurYear", "t4.FQuarter", "t4.Fpp"};
        // Remembered under ZqSyJxc / Jhhzb / SaleHzb.Total(.2).
        o.groupingSection = QStringLiteral("Jhhzb");
        o.groupingPrefix = QStringLiteral("SaleHzb");
        o.supplierBox = true;
        o.storeCaption = QStringLiteral("仓库名称：");
        o.storeLabel = QStringLiteral("仓库：");
        o.labelsNameAll = true;
        o.criteriaInHeader = true;
        o.headerHeight = 420;
        o.moveColumns = true;
        // fillJhHzb looks its columns up by these names.
        o.figures = {{"FQty", "进货数量"},
                     {"FPrice", "平均进价"},
                     {"FAmount", "进货金额"},
                     {"FRetailPrice", "零售价"},
                     {"FRetailAmount", "零售金额"}};
        // The same two columns that fillJhHzb leaves unwritten without the right.
        o.purPriceColumns = QStringList{QStringLiteral("FPrice"), QStringLiteral("FAmount")};
        o.newDialog = [](QWidget *parent) -> reportframe::frmRp_GroupHzb_1 * { return new frmRp_JhHzb_1(parent); };
        o.query = [](const JhHzbCriteria &c) {
            return PurReport().Rp_PurHzb(c.FromDate, c.ToDate, c.QuerySql, c.TotalName1, c.TotalName2, c.Supplier,
                                         c.Stock);
        };
        o.fill = fillJhHzb;
        return o;
    }();
    return options;
}

frmRp_JhHzb_1::frmRp_JhHzb_1(QWidget *parent) : frmRp_GroupHzb_1(purModule(), jhHzbOptions(), parent) {}

frmRp_JhHzb::frmRp_JhHzb(QWidget *parent) : frmRp_GroupHzb(purModule(), jhHzbOptions(), parent) {}

}  // namespace zq::purreport::Internal
