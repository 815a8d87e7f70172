// The cost window: who may open it and change costs, its three lists of
// the open month, the price correction, the filter and the calculation.

#include "window_fixture.h"
#include "gridcheck.h"

#include "app/appdata.h"
#include "app/frmCacuCost.h"
#include "app/frmMain.h"
#include "ui/flexgrid.h"
#include "ui/toolband.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>

#include <memory>

namespace {

using zq::app::frmCacuCost;
using zq::ui::FlexGrid;
using zq::ui::MsgBoxHook;
namespace mb = zq::ui::mb;

class CostWindowTest : public apptest::AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        fake<apptest::FakeFormatGrid>(QStringLiteral("XqdFmtGrid.FormatGrid"));
        fake<apptest::FakePageSet>(QStringLiteral("XqdPageset.PageSet"));
        fake<apptest::FakePrinter>(QStringLiteral("XQDPrinter.DoPrint"));
        setSetting(QStringLiteral("CurrentYear"), QStringLiteral("2011"));
        setSetting(QStringLiteral("CurrentPeriod"), QStringLiteral("9"));
        setSetting(QStringLiteral("CostStyle"), QStringLiteral("1"));
        zq::app::SetCurYear(2011);
        zq::app::SetCurPeriod(9);

        exec(QStringLiteral(
            "insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FPurPrice, FRetailPrice_1, Fpp, FPurYear, FDel) "
            "values (1, '01.001', '衬衫', 'X01', 10, 20, '甲', '2011', 0), (2, '01.002', '长裤', 'X02', 10, 30, '甲', "
            "'2011', 0), (3, '01.003', '袜子', 'Y01', 0, 5, null, null, 0), (4, '01.004', '旧鞋', 'X01', 5, 9, '乙', "
            "'2010', 1)"));
        exec(QStringLiteral("insert into t_icitem_cost (FYear, FPeriod, FItemID, FPrice) values "
                            "(2011, 9, 2, 13.5), (2011, 8, 1, 7)"));
        // Bills of September unless said: the lines without price or cost
        // are the ones the lists are for.
        exec(QStringLiteral(
            "insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FYear, FPeriod, FDeleted) values "
            "(10, 112, 'P10', '2011-09-02', 2011, 9, 0), (11, 114, 'P11', '2011-09-01', 2011, 9, 0), "
            "(12, 112, 'P12', '2011-09-03', 2011, 9, 1), (13, 112, 'P13', '2011-09-03', 2011, 8, 0), "
            "(20, 115, 'Q20', '2011-09-04', 2011, 9, 0), (21, 99, 'S21', '2011-09-05', 2011, 9, 0)"));
        exec(QStringLiteral(
            "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FQty, FPrice, FAmount, FUnitCost, FPreSend) "
            "values (10, 1, 1, 5, 0, 0, null, 0), (10, 2, 2, 3, 10, 30, null, 0), (10, 3, 1, 2, 0, 0, null, 1), "
            "(10, 4, 2, 0, 0, 0, null, 0), (11, 1, 2, -2, 0, 0, null, 0), (12, 1, 1, 1, 0, 0, null, 0), "
            "(13, 1, 1, 1, 0, 0, null, 0), (20, 1, 1, 4, 0, 0, null, 0), (20, 2, 2, 1, 0, 0, 3, 0), "
            "(21, 1, 2, 1, 0, 0, 3, 0), (21, 2, 1, 1, 25, 25, 0, 0)"));
    }

    std::unique_ptr<frmCacuCost> openAsManager()
    {
        const int boss = addUser(QStringLiteral("boss"), true);
        logIn(boss, QStringLiteral("boss"), true);
        auto w = std::make_unique<frmCacuCost>();
        apptest::calls().clear();
        return w;
    }

    // The grid's data rows, the named columns of each joined by "|".
    static QStringList gridRows(FlexGrid *g, const QStringList &keys)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r) {
            QStringList cells;
            for (const QString &k : keys) cells << g->TextMatrix(r, g->ColIndex(k));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    static QStringList itemRows(frmCacuCost &w)
    {
        return gridRows(w.grid(0), {"FNumber", "FPp", "FPurPrice", "FPrice", "FDiffPrice"});
    }

    static void click(frmCacuCost &w, int tab, const char *tool)
    {
        w.tabs()->setCurrentIndex(tab);
        w.actBar_ToolClick(QString::fromLatin1(tool));
    }

    QStringList costRows()
    {
        return rows(QStringLiteral("select FYear || '/' || FPeriod || '/' || FItemID || '=' || FPrice::numeric(10,2) "
                                   "from t_icitem_cost order by FYear, FPeriod, FItemID"));
    }
};

TEST_F(CostWindowTest, RightsGuardTheWindowTheCalculationAndTheCorrection)
{
    // The main window: right 702 first, then the cost style.
    struct Case {
        const char *what;
        std::vector<apptest::Grant> grants;
        int costStyle;
        const char *message;
    };
    const Case cases[] = {
        {"no right", {{"181", "1"}, {"703", "1"}}, 1, "没有“查询进价”的权限！"},
        {"a refused right", {{"702", "0"}}, 1, "没有“查询进价”的权限！"},
        {"last purchase price costing", {{"702", "1"}}, 0, "系统采用最后进价法重算成本，禁止计算！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int id = addUser(QString::fromUtf8(c.what), false, std::initializer_list<apptest::Grant>{});
        for (const auto &g : c.grants)
            exec(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (?, ?, ?)"),
                 {id, QString::fromLatin1(g.code), QString::fromLatin1(g.value)});
        logIn(id, QStringLiteral("clerk"), false);
        zq::app::frmMain main;
        main.CostStyleSetting = c.costStyle;
        MsgBoxHook::clear();
        main.RunMenuTool(QStringLiteral("cacucost"));
        EXPECT_EQ(prompts(), QStringList{QString::fromUtf8(c.message)});
    }

    // A viewer of costs may list them but neither recalculate nor correct.
    const int viewer = addUser(QStringLiteral("viewer"), false, {{"702", "1"}});
    logIn(viewer, QStringLiteral("viewer"), false);
    frmCacuCost w;
    click(w, 0, "refresh");
    ASSERT_EQ(w.grid(0)->Rows(), 4);
    MsgBoxHook::clear();
    w.CalculateCost();
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("没有“月底结帐”的权限！")}) << "refused before the question";

    FlexGrid *g = w.grid(0);
    const int priceCol = g->ColIndex(QStringLiteral("FPrice"));
    MsgBoxHook::clear();
    g->Select(1, priceCol);
    g->EditCell();
    EXPECT_FALSE(g->isEditing());
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("没有“月底结帐”的权限！")});
    EXPECT_EQ(costRows(), (QStringList{"2011/8/1=7.00", "2011/9/2=13.50"}));
}

TEST_F(CostWindowTest, ListsShowTheOpenMonthWithPricesFormatted)
{
    apptest::FakeFormatGrid::showsEveryColumn = true;
    auto w = openAsManager();
    apptest::FakeFormatGrid::showsEveryColumn = false;

    // Set-up: headers only, captions, and the ids hidden whatever the saved layout shows.
    const struct {
        int index;
        int cols;
        QStringList hidden;
        const char *caption7;
    } setups[] = {{0, 10, {"FItemID"}, "加权平均价"},
                  {1, 14, {"FItemID", "FInterID"}, "数量"},
                  {2, 16, {"FInterID", "FEntryID"}, "售价"}};
    for (const auto &s : setups) {
        FlexGrid *g = w->grid(s.index);
        EXPECT_EQ(g->Cols(), s.cols);
        EXPECT_EQ(g->Rows(), 1);
        for (int c = 0; c < g->Cols(); ++c)
            EXPECT_EQ(g->ColHidden(c), s.hidden.contains(g->ColKey(c))) << s.index << " " << g->ColKey(c).toStdString();
        EXPECT_EQ(g->TextMatrix(0, s.index == 0 ? 7 : (s.index == 1 ? 9 : 11)), QString::fromUtf8(s.caption7));
        EXPECT_EQ(g->RowHeight(0), 420);
        EXPECT_EQ(zqtest::cutCells(*g), QStringList()) << "captions of grid " << s.index;
    }

    click(*w, 0, "refresh");
    // No cost row: empty price, the purchase price as difference; a price
    // above the purchase price: a negative difference; 0 everywhere: empty
    // cells; a deleted product and other months: absent.
    EXPECT_EQ(itemRows(*w), (QStringList{"01.001|甲|10.00||10.00", "01.002|甲|10.00|13.50|-3.50", "01.003||||"}));

    click(*w, 1, "refresh");
    EXPECT_EQ(gridRows(w->grid(1), {"FDate", "FBillNo", "FTranType", "FNumber", "Fqty", "FPrice", "FAmount", "FInterID"}),
              (QStringList{"2011-09-01|P11|采购退货单|01.002|-2|||11", "2011-09-02|P10|采购入库单|01.001|5|||10"}));

    click(*w, 2, "refresh");
    EXPECT_EQ(gridRows(w->grid(2), {"FBillNo", "FTranType", "FNumber", "FPurPrice", "FRetailPrice_1", "FQty", "FUnitCost",
                                    "FEntryID"}),
              (QStringList{"Q20|其他入库单|01.001|10.00|20.00|4||1", "S21|零售销售单|01.002|10.00|30.00|1|3|1"}));
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty()) << MsgBoxHook::last().prompt.toStdString();

    // Page setup, print and preview of the selected tab.
    apptest::calls().clear();
    for (int tab = 0; tab < 3; ++tab) click(*w, tab, "pageset");
    click(*w, 1, "preview");
    click(*w, 2, "print");
    EXPECT_EQ(apptest::calls(), (QStringList{"ShowPageSet(cn,frmCacuCost.1,9,Flex_0)",
                                    "SetFormatWithoutHeader(Flex_0,cn,frmCacuCost.1)",
                                    "ShowPageSet(cn,frmCacuCost.2,12,Flex_1)",
                                    "SetFormatWithoutHeader(Flex_1,cn,frmCacuCost.2)",
                                    "ShowPageSet(cn,frmCacuCost.3,14,Flex_2)",
                                    "SetFormatWithoutHeader(Flex_2,cn,frmCacuCost.3)",
                                    "DoPrint(false,cn,frmCacuCost,,[][][],Flex_1)",
                                    "DoPrint(true,cn,frmCacuCost,,[][][],Flex_2)"}));
}

TEST_F(CostWindowTest, CorrectionWritesOneRowPerProductAndMonth)
{
    auto w = openAsManager();
    click(*w, 0, "refresh");
    FlexGrid *g = w->grid(0);
    const int priceCol = g->ColIndex(QStringLiteral("FPrice"));

    // Only the average price opens for editing.
    g->Select(1, g->ColIndex(QStringLiteral("FPurPrice")));
    g->EditCell();
    EXPECT_FALSE(g->isEditing());

    for (const char *typed : {"12.5", "11"}) {
        g->Select(1, priceCol);
        g->EditCell();
        ASSERT_TRUE(g->isEditing());
        g->setEditText(QString::fromLatin1(typed));
        ASSERT_TRUE(g->FinishEditing());
    }
    EXPECT_EQ(costRows(), (QStringList{"2011/8/1=7.00", "2011/9/1=11.00", "2011/9/2=13.50"}));
    EXPECT_EQ(g->TextMatrix(1, g->ColIndex(QStringLiteral("FDiffPrice"))), QStringLiteral("10.00"))
        << "the difference waits for the next load";
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty()) << MsgBoxHook::last().prompt.toStdString();
}

TEST_F(CostWindowTest, CorrectionWritesOnlyTypedPricesAndTheRecalculationKeepsThem)
{
    exec(QStringLiteral("update t_icitem_cost set FPrice = 12.3456 where FItemID = 2"));
    auto w = openAsManager();
    click(*w, 0, "refresh");
    FlexGrid *g = w->grid(0);
    const int priceCol = g->ColIndex(QStringLiteral("FPrice"));
    auto september = [this] {
        return rows(QStringLiteral("select FItemID || '=' || FPrice::text from t_icitem_cost "
                                   "where FYear = 2011 and FPeriod = 9 order by FItemID"));
    };
    const QString refused = QStringLiteral("“加权平均价”非法的数字格式！");

    struct Case {
        const char *what;
        int row;                   // 1 to 3: products 1 to 3
        const char *typed;         // nullptr: the cell is opened and left as it was
        QStringList costs;         // the month's rows afterwards
        QString message;
        const char *shown;         // the cell afterwards
    };
    const Case cases[] = {
        {"a stored price left as shown", 2, nullptr, {"2=12.3456"}, {}, "12.35"},
        {"a product without a cost row left alone", 1, nullptr, {"2=12.3456"}, {}, ""},
        {"text that is no number", 1, "abc", {"2=12.3456"}, refused, ""},
        {"more decimals than a cost keeps", 1, "10.123456", {"2=12.3456"},
         QStringLiteral("“加权平均价”“10.123456”的小数太多：最多4位小数！"), ""},
        {"a number with a separator", 1, "1,234.5", {"1=1234.5000", "2=12.3456"}, {}, "1,234.5"},
        {"four decimals", 3, "0.0125", {"1=1234.5000", "2=12.3456", "3=0.0125"}, {}, "0.0125"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MsgBoxHook::clear();
        g->Select(c.row, priceCol);
        g->EditCell();
        ASSERT_TRUE(g->isEditing());
        if (c.typed) g->setEditText(QString::fromUtf8(c.typed));
        g->FinishEditing();
        EXPECT_EQ(september(), c.costs);
        EXPECT_EQ(prompts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(g->TextMatrix(c.row, priceCol), QString::fromUtf8(c.shown));
    }

    // The month's calculation works out the other products (2 included: its
    // price was only left as shown) and keeps what was set by hand.
    exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FDel) values (5, '01.005', '帽子', 0)"));
    exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FQty, FPrice, FAmount, FPreSend) "
                        "values (10, 5, 5, 4, 2.5, 10, 0), (10, 6, 3, 1, 7, 7, 0)"));
    MsgBoxHook::clear();
    MsgBoxHook::enqueue(mb::Yes);
    w->CalculateCost();
    EXPECT_EQ(prompts(), (QStringList{"是否现在重新计算成本？", "成本计算完成！"}));
    EXPECT_EQ(september(), (QStringList{"1=1234.5000", "2=5.0000", "3=0.0125", "5=2.5000"}));
    EXPECT_EQ(rows(QStringLiteral("select FUnitCost::text from ICStockBillEntry where FInterID = 21 order by FEntryID")),
              (QStringList{"5.0000", "1234.5000"}))
        << "sales are costed at the corrected prices";
}

// The calculation goes a chunk of products at a time, the bar moving with
// it, and leaves what the month costed whole in one statement leaves; the
// window says while products still wait for their costing.
TEST_F(CostWindowTest, TheCalculationInChunksGivesTheWholeMonthsCostsAndShowsItsProgress)
{
    // More products than a chunk, each bought and sold in the month.
    exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FDel) "
                        "select g, 'P' || g, 'P' || g, 0 from generate_series(100, 549) g"));
    exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FQty, FPrice, FAmount, FPreSend) "
                        "select 10, g, g, 2, 10 + g % 7, 2 * (10 + g % 7), 0 from generate_series(100, 549) g"));
    exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FQty, FPrice, FAmount, FUnitCost, "
                        "FPreSend) select 21, g, g, 1, 30, 30, 1, 0 from generate_series(100, 549) g"));
    // Bills a chunk of many products joins otherwise than a receipt's few:
    // flags left null, a sale blanked out, one whose costs its store kept, a
    // transfer, a sale of August; a line of no entry and a price adjustment.
    exec(QStringLiteral(
        "insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FYear, FPeriod, FDeleted, FCostsKept) values "
        "(30, 99, 'S30', '2011-09-06', 2011, 9, null, null), (31, 99, 'S31', '2011-09-06', 2011, 9, 1, 0), "
        "(32, 99, 'S32', '2011-09-06', 2011, 9, 0, 1), (33, 31, 'T33', '2011-09-07', 2011, 9, 0, 0), "
        "(34, 99, 'S34', '2011-08-30', 2011, 8, 0, 0)"));
    exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FQty, FPrice, FAmount, FUnitCost, "
                        "FPreSend) select b, case when b = 30 and g % 50 = 0 then null when b = 30 and g % 50 = 1 "
                        "then -1 else g end, g, 1 + g % 3, 30, 30, 2, 0 "
                        "from generate_series(100, 549) g, unnest('{30, 31, 32, 33, 34}'::integer[]) b"));
    // Under the monthly average, another costing holding the two products
    // (the server's worker skips them) until the window has shown them.
    auto holder = std::make_unique<zq::db::Connection>(cn);
    holder->Execute(QStringLiteral("select pg_advisory_lock(20861, 1), pg_advisory_lock(20861, 2)"));
    // (Style "1" is the monthly average; under the other the worker drops
    // every mark at its next look, a quarter of a second on.)
    setSetting(QStringLiteral("CostStyle"), QStringLiteral("1"));
    exec(QStringLiteral("insert into t_icitem_cost_wait (FItemID) values (1), (2)"));
    const QString figures = QStringLiteral(
        "select md5(string_agg(x, '|' order by x)) from ("
        "select concat_ws('/', FInterID, FEntryID, FUnitCost, FCost, FPrice, FAmount) as x from ICStockBillEntry "
        "union all select concat_ws('/', FInterID, FSumCost, FSumProfit, FSumAmount) from ICStockBill "
        "union all select concat_ws('/', FYear, FPeriod, FItemID, FPrice) from t_icitem_cost "
        "union all select concat_ws('/', FItemID, FPjCost) from t_ICItem) q");

    auto w = openAsManager();
    {
        // The server's worker runs: they are being costed.
        click(*w, 0, "refresh");
        EXPECT_TRUE(w->waitingNote()->isVisibleTo(w.get()));
        EXPECT_EQ(w->waitingNote()->text(), QStringLiteral("有 2 个商品的成本正在计算，稍后刷新即可看到。"));
        // Without the worker nothing costs them before the close or the calculation.
        zqtest::WithoutCostWorker alone;
        // A worker slow to stop on a loaded machine may have taken some:
        // the marks as they were before it stopped.
        exec(QStringLiteral("insert into t_icitem_cost_wait (FItemID) select v from (values (1), (2)) m(v) "
                            "where not exists (select 1 from t_icitem_cost_wait w where w.FItemID = m.v)"));
        click(*w, 0, "refresh");
        EXPECT_EQ(w->waitingNote()->text(),
                  QStringLiteral("有 2 个商品的成本尚未计算：本服务器没有运行成本计算程序，"
                                 "这些成本将在月底结帐或“重新计算成本”时算出。"));
    }
    holder.reset();
    QList<int> shown;
    QObject::connect(w->progress(), &QProgressBar::valueChanged, [&](int v) { shown << v; });
    MsgBoxHook::clear();
    MsgBoxHook::enqueue(mb::Yes);
    w->CalculateCost();
    EXPECT_EQ(prompts(), (QStringList{"是否现在重新计算成本？", "成本计算完成！"}));
    // A step a chunk of lines, then the totals and the marks left meanwhile.
    const int chunks = scalar(QStringLiteral("select count(*) from zq_RecostingChunks(%1) c")
                                  .arg(zq::app::data::RecostChunkLines))
                           .toInt();
    ASSERT_GE(chunks, 1);
    EXPECT_EQ(w->progress()->maximum(), chunks + 2);
    QList<int> steps;
    for (int i = 0; i <= chunks + 2; ++i) steps << i;
    EXPECT_EQ(shown, steps);
    EXPECT_FALSE(w->progress()->isVisibleTo(w.get()));
    EXPECT_FALSE(w->waitingNote()->isVisibleTo(w.get()));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from t_icitem_cost_wait")).toInt(), 0);
    const QString chunked = scalar(figures).toString();
    exec(QStringLiteral("select sp_CacuCost()"));
    EXPECT_EQ(scalar(figures).toString(), chunked);

    // Cut smaller, the chunks hold every product once, in order.
    const QStringList small = rows(QStringLiteral("select array_to_string(c, ',') from zq_RecostingChunks(300) c"));
    const QStringList whole = rows(QStringLiteral("select array_to_string(c, ',') from zq_RecostingChunks(100000000) c"));
    ASSERT_EQ(whole.size(), 1);
    EXPECT_GT(small.size(), 2);
    EXPECT_EQ(small.join(QLatin1Char(',')), whole.first());
}

TEST_F(CostWindowTest, FilterHoldsForOneLoadAndTheCalculationAsksFirst)
{
    auto w = openAsManager();

    // The style-number dialog needs a text.
    {
        zq::app::frmFind find;
        find.cmdFind_Click();
        EXPECT_EQ(prompts(), QStringList{QStringLiteral("请输入查找货号！")});
        EXPECT_FALSE(find.OK());
        find.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("01"));
        find.cmdFind_Click();
        EXPECT_TRUE(find.OK());
        EXPECT_EQ(find.ProductNo(), QStringLiteral("01"));
    }

    // The filter tool answered with "01"; on the purchase tab it asks nothing.
    QStringList asked;
    auto answer = [&asked](const char *text) {
        QTimer::singleShot(0, [&asked, text] {
            zq::app::frmFind *find = nullptr;
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (auto *f = qobject_cast<zq::app::frmFind *>(top); f && f->isVisible()) find = f;
            }
            if (!find) return;
            asked << QString::fromLatin1(text);
            find->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QString::fromLatin1(text));
            find->cmdFind_Click();
        });
    };
    MsgBoxHook::clear();
    answer("01");
    click(*w, 0, "filter");
    EXPECT_EQ(gridRows(w->grid(0), {"FNumber"}), (QStringList{"01.001", "01.003"}));
    EXPECT_TRUE(w->FilterProductNo.isEmpty());
    click(*w, 0, "refresh");
    EXPECT_EQ(w->grid(0)->Rows(), 4);
    answer("01");
    click(*w, 1, "filter");
    QApplication::processEvents();
    EXPECT_EQ(asked, QStringList{"01"});

    // No runs nothing; Yes runs the procedure and the lists show its costs.
    MsgBoxHook::clear();
    MsgBoxHook::enqueue(mb::No);
    w->actBar_ToolClick(QStringLiteral("cacu"));
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("是否现在重新计算成本？"));
    EXPECT_EQ(MsgBoxHook::last().buttons, mb::YesNo | mb::Question | mb::DefaultButton2);
    EXPECT_EQ(costRows(), (QStringList{"2011/8/1=7.00", "2011/9/2=13.50"}));

    click(*w, 0, "refresh");
    const QStringList before = itemRows(*w);
    MsgBoxHook::clear();
    MsgBoxHook::enqueue(mb::Yes);
    w->CalculateCost();
    EXPECT_EQ(prompts(), (QStringList{"是否现在重新计算成本？", "成本计算完成！"}));
    EXPECT_NE(costRows(), (QStringList{"2011/8/1=7.00", "2011/9/2=13.50"})) << "the month's prices were worked out";
    const QStringList after = itemRows(*w);
    EXPECT_NE(after, before);
    click(*w, 0, "refresh");
    EXPECT_EQ(itemRows(*w), after) << "the table was read again after the calculation";

    // A refusal of the database is shown as it is.
    setSetting(QStringLiteral("CostStyle"), QStringLiteral("0"));
    MsgBoxHook::clear();
    MsgBoxHook::enqueue(mb::Yes);
    w->CalculateCost();
    EXPECT_EQ(prompts(), (QStringList{"是否现在重新计算成本？", "系统采用最后进价法重算成本，禁止计算！"}));
    EXPECT_EQ(mb::iconOf(MsgBoxHook::last().buttons), mb::Information);
}

}  // namespace
