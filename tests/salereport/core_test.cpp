// The cross analysis, best sellers, slow movers and member performance:
// figures, the store binding and the rights, and criteria that are refused.

#include "salefixture_test.h"

#include "outside/conditionbuilder.h"
#include "salereport/frmRp_SaleFx.h"
#include "salereport/frmRp_SaleOrder.h"
#include "salereport/frmRp_SalerHzb.h"
#include "salereport/frmRp_Zxfx.h"
#include "salereport/frmViewQtBill.h"
#include "salereport/memberreports.h"
#include "salereport/salequery.h"
#include "ui/toolband.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include <functional>

using namespace zq::salereport;
using namespace zq::salereport::Internal;
using namespace salefixture;

namespace {

// Opens a report by its number through the public entry point and hands the window to the caller.
// The cast gives null when the number leads to another window type, so callers check the result
// before using it.
template <class W>
std::unique_ptr<W> openReport(const QString &conn, int user, int id)
{
    Report report;
    report.ShowReport(conn, user, QStringLiteral("u"), id);
    std::unique_ptr<W> w(qobject_cast<W *>(report.lastWindow()));
    // The caller's unique_ptr deletes the window, so closing it must not.
    if (w) w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
}

// Joins the cells of each row below the fixed ones with bars, from firstCol to lastCol inclusive;
// -1 stands for the last column. Total rows are included, and so are hidden columns, since the
// text is read whether or not it can be seen.
QStringList bodyRows(const zq::ui::FlexGrid &g, int firstCol = 0, int lastCol = -1)
{
    QStringList out;
    if (lastCol < 0) lastCol = g.Cols() - 1;
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        QStringList cells;
        for (int c = firstCol; c <= lastCol; ++c) cells << g.TextMatrix(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace

TEST_F(SaleReports, CrossAnalysisSumsEachPairAndTotalsBothWays)
{
    auto w = openReport<frmRp_SaleFx>(connString, Manager, 5);
    ASSERT_NE(w, nullptr);
    w->takeCriteria({March1, March31, QStringLiteral("颜色"), QStringLiteral("专卖店"), {}, QString(), QString()});
    // The same window is filled twice, so the second pass also shows that turning the profit
    // columns on rebuilds a grid that already holds data.
    for (const bool profit : {false, true}) {
        SCOPED_TRACE(profit);
        w->actBar->tool(QStringLiteral("showml")).setChecked(profit);
        w->FillData();
        const zq::ui::FlexGrid &g = *w->Flex;
        // Without the profit columns switched on, the cost and profit cells stay in place but are
        // blank, so the column numbers used below hold in both passes.
        const QString c = profit ? "100.00|99.00" : "|";
        // Groups in the order their stores first occur; a missing colour is "未指定".
        const QStringList down = bodyRows(g, 0, 0);
        EXPECT_EQ(sorted(down.mid(0, 4)), (QStringList{"未指定", "红", "蓝", "黑"}));
        EXPECT_EQ(down.last(), QStringLiteral("合计"));
        // Each store takes four columns after the group name: 分店 has 1 to 4, 总店 5 to 8, and the
        // row totals fill the last four.
        EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("分店"));
        EXPECT_EQ(g.TextMatrix(0, g.Cols() - 1), QStringLiteral("合计"));
        // The row of 红, store 总店 after 分店: quantity, amount, cost, profit.
        EXPECT_EQ(bodyRows(g, 5, 8).at(int(down.indexOf(QStringLiteral("红")))), "2|199.00|" + c);
        // The bottom right corner adds up all stores and colours; its amount is its cost plus its
        // profit, 464.00 + 419.50 = 883.50.
        EXPECT_EQ(bodyRows(g, g.Cols() - 4, g.Cols() - 1).last(),
                  "8.5|883.50|" + QString(profit ? "464.00|419.50" : "|"));
    }
}

TEST_F(SaleReports, BestSellersRankTheTopNAndKeepTheTotalLast)
{
    auto w = openReport<frmRp_SaleOrder>(connString, Manager, 21);
    ASSERT_NE(w, nullptr);
    w->takeCriteria({March1, March31, QStringLiteral("颜色"), 3, QString()});
    w->FillData();
    const zq::ui::FlexGrid &g = *w->Flex;
    const QStringList keys{"FTotal", "FSaleQty", "FSaleAmount", "FQtyRate", "FAmountRate", "FOrder"};
    QStringList got = gridRows(g, keys);
    // Three ranked groups and the total. The shares are taken from the rows shown, not from all
    // sales: 3.5 of 7.5 is 46.67%, although 8.5 were sold in the range.
    ASSERT_EQ(got.size(), 4);
    // 红 and 黑 tie at 2 behind the lines without colour; 蓝 is cut.
    EXPECT_EQ(got[0], QStringLiteral("|3.5|35.00|46.67%|4.41%|1"));
    // The order of two tied groups is not fixed, so the rank is cut off each row and the rows are
    // sorted before they are compared.
    QStringList tied;
    for (const QString &row : got.mid(1, 2)) tied << row.section(QLatin1Char('|'), 0, 4);
    EXPECT_EQ(sorted(tied), (QStringList{"红|2|199.00|26.67%|25.08%", "黑|2|559.50|26.67%|70.51%"}));
    // The total row has neither shares nor a rank.
    EXPECT_EQ(got[3], QStringLiteral("合计|7.5|793.50|||"));
    // A sort by amount keeps the total row last and renumbers the ranks.
    w->sortByColumn(g.ColIndex(QStringLiteral("FSaleAmount")), zq::ui::FlexGrid::SortNumericAscending);
    got = gridRows(g, {"FSaleAmount", "FOrder"});
    // Ascending order puts 35.00 first with rank 1, so the rank follows the position in the list
    // and not the size of the figure.
    EXPECT_EQ(got, (QStringList{"35.00|1", "199.00|2", "559.50|3", "793.50|"}));
    EXPECT_EQ(w->lblOrder->text(), QStringLiteral("排序依据：销售金额"));

    // By product through the procedure, best seller first.
    EXPECT_EQ(rows(bestSellers(March1, March31, QStringLiteral("商品代码"), 2, QString()),
                   {"FNumber", "FSaleQty", "FSaleAmount"}),
              (QStringList{"011.001|3.5|35", "01.02.001|3|289"}));
    // A bound user's store, whatever he names.
    login(Bound);
    // The store is left open here; the login alone limits the figures to the user's own store.
    const QStringList styles = rows(bestSellers(March1, March31, QStringLiteral("货号"), 10, QString()), {"FTotal", "FSaleQty"});
    ASSERT_EQ(styles.size(), 3);
    EXPECT_EQ(styles[0], QStringLiteral("P300|2"));
    // Both sold one piece, so their order is left open.
    EXPECT_EQ(sorted(styles.mid(1)), (QStringList{"P100|1", "P200|1"}));
    // Naming another store gives his own store's figures, not an empty list.
    const QStringList own = rows(bestSellers(March1, March31, QStringLiteral("商品代码"), 10, QString()), {"FNumber", "FSaleQty"});
    EXPECT_EQ(own.size(), 3);
    // Checked for both groupings, by product code and by style, since each has to apply the store
    // binding.
    EXPECT_EQ(rows(bestSellers(March1, March31, QStringLiteral("商品代码"), 10, QStringLiteral("总店")), {"FNumber", "FSaleQty"}),
              own);
    EXPECT_EQ(rows(bestSellers(March1, March31, QStringLiteral("货号"), 10, QStringLiteral("总店")), {"FTotal", "FSaleQty"}),
              styles);
}

TEST_F(SaleReports, CriteriaThatFailACheckAreNeverConfirmed)
{
    // A count below 1 gets the message about zero, even when it is negative. The words nan and inf
    // are listed because common number parsers accept them as floating-point values.
    const struct {
        const char *what, *top, *message;
    } counts[] = {
        {"a negative count", "-1", "显示记录数不能为0！"},
        {"zero", "0", "显示记录数不能为0！"},
        {"letters after the number", "12a", "“显示前几位”非法的数字格式!"},
        {"not a number", "nan", "“显示前几位”非法的数字格式!"},
        {"infinity", "inf", "“显示前几位”非法的数字格式!"},
        {"minus infinity", "-inf", "“显示前几位”非法的数字格式!"},
    };
    for (const auto &c : counts) {
        SCOPED_TRACE(c.what);
        zq::ui::MsgBoxHook::clear();
        frmRp_SaleOrder_1 d;
        // A grouping is chosen so that the count is the one thing left to refuse.
        d.txtTotal->setCurrentIndex(1);
        d.txtTop->setText(QString::fromUtf8(c.top));
        d.cmdOk_Click();
        EXPECT_FALSE(d.Isok());
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QString::fromUtf8(c.message));
    }
    {
        frmRp_SaleOrder_1 d;
        d.txtTotal->setCurrentIndex(1);
        // A thousands separator is accepted, and the count is larger than a signed 16-bit number
        // can hold (32,767).
        d.txtTop->setText(QStringLiteral("40,000"));
        d.cmdOk_Click();
        ASSERT_TRUE(d.Isok());
        EXPECT_EQ(d.criteria().TopRow, 40000);
    }
    {
        zq::ui::MsgBoxHook::clear();
        frmRp_ZxFx_1 d;
        d.txtQty->setText(QStringLiteral("12a"));
        d.cmdOK_Click();
        EXPECT_FALSE(d.Isok());
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("“最小销售数量”非法的数字格式!"));
    }
    {
        // A refused condition, then the dialog closed by its title bar.
        zq::ui::MsgBoxHook::clear();
        frmRp_SaleFx_1 d;
        d.cmbTotal1->setCurrentIndex(0);
        d.cmbTotal2->setCurrentIndex(0);
        auto *grid = d.Filter->findChild<zq::ui::FlexGrid *>();
        ASSERT_NE(grid, nullptr);
        // Only the field of the first condition is filled in, which leaves the condition
        // incomplete and makes OK refuse it.
        grid->setTextMatrix(1, zq::outside::ConditionBuilder::ColField, QStringLiteral("货号"));
        d.cmdOK_Click();
        EXPECT_FALSE(d.Isok());
        d.reject();
        EXPECT_FALSE(d.Isok());
    }
}

// A range whose end comes before its start is refused naming both boxes, in
// every kind of criteria dialog (the shared frame's, the tabbed one, the
// counter detail's, the partner range); the same day runs.
TEST_F(SaleReports, ARangeThatRunsBackwardsIsRefusedNamingBothBoxes)
{
    // The range starts in December and ends in November, so it runs backwards.
    const QDate from(2026, 12, 28), to(2026, 11, 1);
    const struct {
        const char *dialog;
        // Returns whether a newly built dialog was confirmed with the two dates. The function
        // wrapper lets dialog classes with different member names run through one loop.
        std::function<bool(const QDate &, const QDate &)> confirmed;
    } dialogs[] = {
        {"slow sellers",
         [](const QDate &a, const QDate &b) {
             frmRp_ZxFx_1 d;
             d.txtFromDate->setDate(a);
             d.txtToDate->setDate(b);
             d.cmdOK_Click();
             return d.Isok();
         }},
        {"best sellers",
         [](const QDate &a, const QDate &b) {
             frmRp_SaleOrder_1 d;
             // This dialog also needs a grouping, or the dates would not be the only reason for a
             // refusal.
             d.txtTotal->setCurrentIndex(1);
             d.txtFromDate->setDate(a);
             d.txtToDate->setDate(b);
             d.cmdOk_Click();
             return d.Isok();
         }},
        {"counter detail",
         [](const QDate &a, const QDate &b) {
             frmViewQtBill_1 d;
             d.dtpFromDate->setDate(a);
             d.dtpToDate->setDate(b);
             d.cmdOK_Click();
             return d.Isok();
         }},
        {"member settlement range",
         [](const QDate &a, const QDate &b) {
             frmRp_VipSettleMxb_1 d;
             d.txtFromDate->setDate(a);
             d.txtToDate->setDate(b);
             d.cmdOk->click();
             return d.Isok();
         }},
    };
    for (const auto &c : dialogs) {
        SCOPED_TRACE(c.dialog);
        zq::ui::MsgBoxHook::clear();
        EXPECT_FALSE(c.confirmed(from, to));
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("截止日期不能小于起始日期！"));
        zq::ui::MsgBoxHook::clear();
        // Running the same dialog with equal dates shows that the refusal above came from the
        // range alone, and that a range of one day is allowed.
        EXPECT_TRUE(c.confirmed(to, to));
        EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
    }
}

// As the dialog opens it lists the goods that did not sell at all in the
// range (the minimum stands at 1): nothing sold after the 10th of March, and
// the three products hold stock.
TEST_F(SaleReports, SlowSellersAtTheDialogsDefaultsListTheGoodsThatDidNotSell)
{
    // The minimum quantity is left untouched, because the value the dialog starts with is what
    // this test is about.
    frmRp_ZxFx_1 d;
    d.txtFromDate->setDate(QDate(2024, 3, 11));
    d.txtToDate->setDate(March31);
    d.cmdOK_Click();
    ASSERT_TRUE(d.Isok());
    EXPECT_EQ(d.criteria().MinSaleQty, zq::Currency(1));
    auto w = openReport<frmRp_Zxfx>(connString, Manager, 22);
    ASSERT_NE(w, nullptr);
    // The report gets the criteria exactly as the dialog gives them, so a default lost between the
    // two would show in the rows.
    w->takeCriteria(d.criteria());
    w->FillData();
    // Goods without a sale show 0 and not a blank, and 0 is below the minimum of 1.
    EXPECT_EQ(gridRows(*w->Flex, {"FNumber", "FSaleQty"}),
              (QStringList{QStringLiteral("01.02.001|0"), QStringLiteral("011.001|0"), QStringLiteral("02.001|0")}));
}

TEST_F(SaleReports, SlowMoversStayBelowTheMinimumAndShowPurchasePricesOnlyWithTheRight)
{
    // The three products sold 3, 3.5 and 2. A minimum of 3.5 lists the 3 and the 2: cut down to 3
    // it would lose the first, and rounded up to 4 it would add the product that sold 3.5. For the
    // bound user 02.001 is missing, since his store sold 2 of it and his minimum is 1.5.
    const struct {
        const char *what;
        int user;
        const char *min;
        QStringList expected;   // "code|purchase price|sold"
    } cases[] = {
        {"a fractional minimum is kept", Manager, "3.5", {"01.02.001|60|3", "02.001|150|2"}},
        {"equal to the minimum is not slow", Manager, "3", {"02.001|150|2"}},
        {"no purchase price without 702", NoRights, "3", {"02.001||2"}},
        {"a bound user counts his store's sales", Bound, "1.5", {"01.02.001||1", "011.001||1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        login(c.user);
        zq::db::Connection cn(connString);
        // The function is called directly with the user's number, so the purchase price must
        // already be blank in the data and not merely hidden by the grid.
        EXPECT_EQ(rows(cn.OpenRecordset(QStringLiteral("select * from Rp_UnSalableMxb(?::date, ?::date, ?::numeric, ?::integer)"),
                                        {March1, March31, QString::fromLatin1(c.min), c.user}),
                       {"FNumber", "FPurPrice", "FSaleQty"}),
                  c.expected);
    }
    auto w = openReport<frmRp_Zxfx>(connString, NoRights, 22);
    ASSERT_NE(w, nullptr);
    // The window hides the column as well, and the rows read below show that the hidden cells hold
    // no price either.
    EXPECT_TRUE(w->Flex->ColHidden(w->Flex->ColIndex(QStringLiteral("FPurPrice"))));
    w->takeCriteria({March1, March31, zq::Currency(3)});
    w->FillData();
    EXPECT_EQ(gridRows(*w->Flex, {"FNumber", "FRetailPrice_1", "FPurPrice", "FSaleQty"}),
              QStringList{"02.001|300.00||2"});
    // Neither the header nor any other fixed row is counted.
    EXPECT_EQ(w->lblCount->text(), QStringLiteral("记录数：1"));
}

// The member performance's dialog names what it lists: members, under one
// name from the caption to the box and the report's heading.
TEST_F(SaleReports, MemberPerformanceAsksForAMemberUnderThatName)
{
    frmRp_SalerHzb_1 dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("会员业绩统计"));
    auto *form = dialog.findChild<QFormLayout *>();
    ASSERT_NE(form, nullptr);
    // The label is looked up through the form layout, so the text checked is the one that stands
    // beside this box.
    auto *label = qobject_cast<QLabel *>(form->labelForField(dialog.txtSaler));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("会员："));
    QStringList offered;
    // The box must offer the member and nobody else, so an employee's name in the list would fail
    // here.
    for (int i = 0; i < dialog.txtSaler->count(); ++i) offered << dialog.txtSaler->itemText(i);
    EXPECT_EQ(offered, QStringList{QStringLiteral("张三")});
    // Clearing the choice makes OK ask for one, and the prompt has to use the same word as the
    // label.
    dialog.txtSaler->setCurrentIndex(-1);
    dialog.cmdOK_Click();
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("请选择会员！"));
}

TEST_F(SaleReports, MemberPerformanceWorksOutTheCommission)
{
    // Sales of 50,000 less cost 35,000 and expenses 5,000 leave 10,000; 20% of that is 2,000,
    // split into 1,600 and 400 by the rates 0.8 and 0.2. The member's share of sales is 0.25, so
    // he gets 1,600 x 0.25 = 400. The other 400 is divided by the last criterion, 4, which gives
    // 100, and together they make 500.
    const SalerHzbCriteria criteria{QDate(2024, 5, 1), QDate(2024, 5, 31), QStringLiteral("总店"), QStringLiteral("张三"),
                                    QStringLiteral("月份"), zq::Decimal6::fromString(QStringLiteral("0.8")),
                                    zq::Decimal6::fromString(QStringLiteral("0.2")), zq::Decimal6(4)};
    // Without the profit right the share of 0.25 and the expenses stay, as neither reveals the
    // cost. With no sales at all the share is blank and its part of the commission 0.00, but the
    // part divided by 4 still counts: -36 / 4 = -9.00.
    const struct {
        const char *what;
        int user;
        QStringList expected;
    } cases[] = {
        {"the worked example", Manager,
         {"2024年05月|5|12,500.00|20|50,000.00|35,000.00|5,000.00|10,000.00|2,000.00|1,600.00|400.00|0.25|400.00|100.00|500.00",
          "合计|5.00|12,500.00|20.00|50,000.00|35,000.00|5,000.00|10,000.00|2,000.00|1,600.00|400.00|0.25|400.00|100.00|500.00"}},
        {"without the profit right no cost and nothing derived from it", NoRights,
         {"2024年05月|5|12,500.00|20|50,000.00||5,000.00|||||0.25|||", "合计|5.00|12,500.00|20.00|50,000.00||5,000.00|||||0.25|||"}},
        // 分店 sold nothing in May; its department spent 900.
        {"a bound user naming another store gets his own", Bound,
         {"2024年05月|0|0.00|0|0.00|0.00|900.00|-900.00|-180.00|-144.00|-36.00||0.00|-9.00|-9.00",
          "合计|0.00|0.00|0.00|0.00|0.00|900.00|-900.00|-180.00|-144.00|-36.00||0.00|-9.00|-9.00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto w = openReport<frmRp_SalerHzb>(connString, c.user, 10);
        ASSERT_NE(w, nullptr);
        w->takeCriteria(criteria);
        w->FillData();
        // A prompt during the fill is printed with the failure, since it tells more than the rows
        // that would then be wrong.
        ASSERT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
        // Hidden columns are compared too, so a user without the right must find them blank as
        // well as out of sight.
        EXPECT_EQ(bodyRows(*w->Flex), c.expected);
        // Columns 8 and 10 carry the same caption, so they are addressed by position. They hold
        // different figures: 2,000 is 20% of 10,000, and 400 is 20% of that 2,000.
        EXPECT_EQ(w->Flex->TextMatrix(0, 8), QStringLiteral("整店销售利润(20%)"));
        EXPECT_EQ(w->Flex->TextMatrix(0, 10), QStringLiteral("整店销售利润(20%)"));
        EXPECT_EQ(w->Flex->ColHidden(w->Flex->ColIndex(QStringLiteral("FSumProfit"))), c.user == NoRights);
    }
    // A computed column over the prefixed captions takes the longer one.
    auto w = openReport<frmRp_SalerHzb>(connString, Manager, 10);
    w->takeCriteria(criteria);
    w->FillData();
    // The formula means 1,600 - 10,000 = -8,400. If the shorter caption were replaced first, the
    // opening term would turn into 10,000 followed by a stray (80%).
    w->AddCalcColumn(QStringLiteral("整店销售利润(80%)-整店销售利润"), QStringLiteral("差"));
    EXPECT_EQ(w->Flex->TextMatrix(1, w->Flex->ColIndex(QStringLiteral("FCacu"))), QStringLiteral("-8,400.00"));
}
