// The sales category summary: its query against bare aggregates of the
// same bills, the store binding and the cost right, and the window's
// subtotals, totals and cost display.

#include "testenv.h"
#include "salefixture_test.h"

#include "dbcheck.h"
#include "salereport/frmRp_SaleHzb.h"
#include "ui/toolband.h"

#include <QLabel>

using namespace zq::salereport;
using namespace zq::salereport::Internal;
using namespace salefixture;

namespace {

// The same sums straight from the lines: counter sales in force of March.
QStringList bareAggregate(const QString &conn, const char *expression)
{
    // The expression is pasted into the SQL text by arg(), not bound, so it has to be a literal
    // SQL expression like those in the table below. concat_ws skips nulls together with their
    // separator, so a null group is turned into '' to keep the cell count. The fixed '' stands
    // where FTotal2 would be, which is empty with a single grouping. trim_scale drops trailing
    // zeros, so 2.5000 reads 2.5. The left join keeps bills without a member, which gather under
    // the empty group.
    return zqtest::column(
        zqtest::testConnection(conn),
        QStringLiteral("select concat_ws('|', coalesce(g, ''), '', trim_scale(q)::text, trim_scale(a)::text, "
                       "trim_scale(c)::text) from (select (%1)::varchar as g, sum(t2.FQty) as q, "
                       "sum(t2.FAmount - coalesce(t2.FOddMentEntry, 0)) as a, sum(t2.FCost) as c "
                       "from ICStockBill t1 join ICStockBillEntry t2 on t2.FInterID = t1.FInterID "
                       "join t_ICItem t4 on t4.FItemID = t2.FItemID left join Vip t9 on t9.FVipID = t1.FVipID "
                       "where t1.FTranType = 99 and coalesce(t1.FDeleted, 0) = 0 "
                       "and t1.FDate between '2024-03-01' and '2024-03-31' group by 1) x order by coalesce(g, '')")
            .arg(QString::fromLatin1(expression)));
}

}  // namespace

// Each row is read as FTotal1|FTotal2|FQty|FAmount|FCost over the same March bills. A case with a
// bare expression is checked against a query run at test time, so it follows changes in the
// fixture's bills; a case without one holds its figures here and has to be updated by hand.
TEST_F(SaleReports, CategorySummaryEqualsTheBareSumsOfItsBills)
{
    // The fixed figures come from the bills' lines. 男装 is 3 for 299, 1 for 90 and a return of 1
    // for 100, which gives 3 pieces and 289. By colour and store the same lines split: 红 in 总店 has
    // 3 - 1 = 2 for 299 - 100 = 199, while 蓝 in 分店 has 1 for 90.
    const struct {
        const char *total1, *total2, *bare;
        QStringList expected;   // when no bare expression
    } cases[] = {
        {"货号", "", "t4.FProductNo", {}},
        {"品牌", "", "t4.Fpp", {}},
        {"会员", "", "t9.FVipNo", {}},
        {"日期", "", "to_char(t1.FDate, 'YYYY-MM-DD')", {}},
        // Categories by whole code segments: 011.001 is not under 01.
        {"商品分类1", "", nullptr, {"||3.5|35|14", "男装||3|289|150", "鞋类||2|559.5|300"}},
        // A line over two colour-size rows shares its figures by quantity;
        // lines without such rows keep theirs under no colour.
        {"颜色", "专卖店", nullptr,
         {"|分店|1|10|4", "|总店|2.5|25|10", "红|总店|2|199|100", "蓝|分店|1|90|50", "黑|分店|2|559.5|300"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.total1);
        const QStringList got = rows(SaleReport().Rp_SaleHzb(March1, March31, {}, QString::fromUtf8(c.total1),
                                                             QString::fromUtf8(c.total2), QString()),
                                     {"FTotal1", "FTotal2", "FQty", "FAmount", "FCost"});
        // The bare query sorts by its group, so this branch also checks the order in which the
        // report returns its rows. The fixed lists are compared after sorting, so there the order
        // is left open.
        if (c.bare)
            EXPECT_EQ(got, bareAggregate(connString, c.bare));
        else
            EXPECT_EQ(sorted(got), c.expected);
    }
}

// FTotal1 and FTotal2 hold the grouping values, so the test compares the row's own FNumber or
// FVipNo with whichever of the two holds the product code or the member card.
TEST_F(SaleReports, ProductAndMemberColumnsFollowTheirGroupingAtEitherLevel)
{
    // Where the product's code or the member's card is a grouping, each row
    // carries that product's or member's own columns, whichever level.
    const struct {
        // productLevel and memberLevel name the result column in which that grouping lands: 商品代码
        // as second grouping is found in FTotal2. A null memberLevel means that the case does not
        // group by member and FVipNo is not looked at.
        const char *total1, *total2, *productLevel, *memberLevel;
    } cases[] = {
        {"商品代码", "", "FTotal1", nullptr},
        {"专卖店", "商品代码", "FTotal2", nullptr},
        {"会员", "商品代码", "FTotal2", "FTotal1"},
        {"商品代码", "会员", "FTotal1", "FTotal2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.total1) + "/" + c.total2);
        auto rs = SaleReport().Rp_SaleHzb(March1, March31, {}, QString::fromUtf8(c.total1), QString::fromUtf8(c.total2),
                                          QString());
        // Counts the rows, since the checks inside the loop would all pass on an empty result.
        int n = 0;
        for (; !rs->Eof(); rs->MoveNext(), ++n) {
            EXPECT_EQ((*rs)["FNumber"].toString(), (*rs)[c.productLevel].toString());
            EXPECT_FALSE((*rs)["FName"].toString().isEmpty());
            // A sale without a member has no card on either side, and a null reads as an empty
            // string in toString(), so such rows compare equal too.
            if (c.memberLevel) EXPECT_EQ((*rs)["FVipNo"].toString(), (*rs)[c.memberLevel].toString());
        }
        EXPECT_GT(n, 1);
    }
}

// Rp_SaleHzb takes no user argument: the store a user is held to and his right to the cost follow
// from whoever login() set before the call.
TEST_F(SaleReports, BoundUsersSeeTheirStoreAndCostNeedsTheProfitRight)
{
    // The two stores add up to the whole of March: 659.5 + 224 = 883.5 in amount and 354 + 110 =
    // 464 in cost. A row without the right to the cost ends in an empty cell, as in "分店|4|659.5|",
    // so the column is still there but holds nothing.
    const struct {
        const char *what;
        int user;
        const char *store;
        QStringList expected;   // by store: "store|qty|amount|cost"
    } cases[] = {
        {"a manager sees every store and the cost", Manager, "", {"分店|4|659.5|354", "总店|4.5|224|110"}},
        {"naming a store narrows", Manager, "总店", {"总店|4.5|224|110"}},
        {"a bound user sees his store", Bound, "", {"分店|4|659.5|354"}},
        {"whatever store he names", Bound, "总店", {"分店|4|659.5|354"}},
        {"with the right the cost shows", Rights, "", {"分店|4|659.5|354", "总店|4.5|224|110"}},
        {"a refused right leaves it out", NoRights, "", {"分店|4|659.5|", "总店|4.5|224|"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The login outlasts the loop step, so every case has to set its own user before the
        // report is called.
        login(c.user);
        EXPECT_EQ(sorted(rows(SaleReport().Rp_SaleHzb(March1, March31, {}, QStringLiteral("专卖店"), QString(),
                                                      QString::fromUtf8(c.store)),
                              {"FTotal1", "FQty", "FAmount", "FCost"})),
                  c.expected);
    }
}

// Follows the window from the report menu's call through takeCriteria() and FillData() to the
// grid's texts, once with the cost tool off and once with it on.
TEST_F(SaleReports, CategorySummaryWindowWritesSubtotalsTotalsAndCostOnDemand)
{
    Report report;
    report.ShowReport(connString, Manager, QStringLiteral("m"), 4);
    // qobject_cast gives null when ShowReport opened a window of another class, so the next check
    // has to stand before the first use of w.
    std::unique_ptr<frmRp_SaleHzb> w(qobject_cast<frmRp_SaleHzb *>(report.lastWindow()));
    ASSERT_NE(w, nullptr);
    // The unique_ptr deletes the window at the end of the test. With WA_DeleteOnClose left on, a
    // close would delete it as well, and it would be freed twice.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->takeCriteria({March1, March31, {}, QString(), QStringLiteral("货号"), QStringLiteral("专卖店"), QString()});
    const QStringList keys{"FTotal1", "FTotal2", "FQty", "FPrice", "FAmount", "FCost", "FProfit", "FRate", "FOrder"};
    // The same window is filled twice, so the second pass also shows that FillData() replaces the
    // earlier rows instead of adding to them.
    for (const bool profit : {false, true}) {
        SCOPED_TRACE(profit);
        w->actBar->tool(QStringLiteral("showml")).setChecked(profit);
        w->FillData();
        // A failed fill would report through a message box, which the hook records. Stopping here
        // shows that message rather than a long difference between grids.
        ASSERT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
        // Subtotals are worked out from the sums, not averaged from the rows: P100 has 289.00 / 3
        // = 96.33 as its price, 289 - 150 = 139.00 as profit and 139 / 289 = 48.10% as margin.
        // FOrder counts grid rows, subtotals included, though they leave it blank: after P100's
        // two rows and its subtotal, P200 starts at 4. P300, a single row at the end, has no
        // subtotal.
        const QString c150 = profit ? "150.00" : "", c139 = profit ? "139.00" : "";
        // Cost off: cost, profit and margin empty on every row, subtotals
        // and the total too.
        EXPECT_EQ(gridRows(*w->Flex, keys),
                  (QStringList{
                      "P100|分店|1|90.00|90.00|" + QString(profit ? "50.00|40.00|44.44%" : "||") + "|1",
                      "P100|总店|2|99.50|199.00|" + QString(profit ? "100.00|99.00|49.75%" : "||") + "|2",
                      "|P100(小计)|3|96.33|289.00|" + c150 + "|" + c139 + "|" + (profit ? "48.10%" : "") + "|",
                      "P200|分店|1|10.00|10.00|" + QString(profit ? "4.00|6.00|60.00%" : "||") + "|4",
                      "P200|总店|2.5|10.00|25.00|" + QString(profit ? "10.00|15.00|60.00%" : "||") + "|5",
                      "|P200(小计)|3.5|10.00|35.00|" + QString(profit ? "14.00|21.00|60.00%" : "||") + "|",
                      "P300|分店|2|279.75|559.50|" + QString(profit ? "300.00|259.50|46.38%" : "||") + "|7",
                      "(合计)||8.5|103.94|883.50|" + QString(profit ? "464.00|419.50|47.48%" : "||") + "|",
                  }));
    }
    // The loop ends with the tool checked, so the column is asked about while costs are shown.
    EXPECT_TRUE(w->Flex->ColHidden(w->Flex->ColIndex(QStringLiteral("FCost"))) == false);
    // Both groupings are part of the key, so another pair of groupings gives another key.
    EXPECT_EQ(w->formatKey(), QStringLiteral("frmRp_SaleHzb货号专卖店"));
}

// Its costs are shown with the profit tool only, and so is the line saying
// that products still wait to be costed.
TEST_F(SaleReports, CategorySummarySaysCostsAreStillMadeWhileItShowsThem)
{
    // The marks are the test's own: the server's worker would cost them away.
    zqtest::WithoutCostWorker alone;
    zq::database::AdminSession s({}, dbName);
    // Exactly three marks are made, which is the 3 expected in the label's text below.
    s.exec(QStringLiteral("insert into t_icitem_cost_wait (FItemID) select FItemID from t_ICItem order by FItemID limit 3"));
    // Removes the marks however the test is left, so that later tests do not find products
    // waiting. It is declared after s and therefore destroyed before it, while the session it
    // refers to is still open.
    struct Clear {
        zq::database::AdminSession &s;
        ~Clear() { s.exec(QStringLiteral("delete from t_icitem_cost_wait")); }
    } clear{s};
    frmRp_SaleHzb w;
    w.takeCriteria({March1, March31, {}, QString(), QStringLiteral("货号"), QStringLiteral("专卖店"), QString()});
    // The last false checks that the line goes away again and its text is cleared once it has been
    // shown.
    for (const bool profit : {false, true, false}) {
        SCOPED_TRACE(profit);
        w.actBar->tool(QStringLiteral("showml")).setChecked(profit);
        w.actBar_ToolClick(QStringLiteral("refresh"));
        // isHidden() tells whether the label itself was hidden. isVisible() would also depend on
        // its window being on screen.
        EXPECT_EQ(w.lblCostsWaiting()->isHidden(), !profit);
        EXPECT_EQ(w.lblCostsWaiting()->text(),
                  profit ? QStringLiteral("有 3 个商品的成本尚未算完，金额稍后会变动") : QString());
    }
}

// With no bills in the period even the total row is left out, so the header is the only row.
TEST_F(SaleReports, CategorySummaryWithoutRowsShowsTheHeaderOnly)
{
    frmRp_SaleHzb w;
    w.takeCriteria({QDate(2025, 1, 1), QDate(2025, 1, 31), {}, QString(), QStringLiteral("货号"), QString(), QString()});
    w.FillData();
    EXPECT_EQ(w.Flex->Rows(), 1);
    // No second grouping was chosen, so its column stays in the grid under its key but is hidden.
    EXPECT_TRUE(w.Flex->ColHidden(w.Flex->ColIndex(QStringLiteral("FTotal2"))));
}
