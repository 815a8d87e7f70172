// The stock report windows on a real account set: what they show equals the
// stock engine, and the store and cost rights hold in every view.

#include "testenv.h"
#include "../database/stock_fixture.h"

#include "com/registry.h"
#include "common/notices.h"
#include "core/error.h"
#include "gridcheck.h"
#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "products/components.h"
#include "stockreport/FrmRp_StockMxz.h"
#include "stockreport/frmRp_SfCHzb.h"
#include "stockreport/frmRp_StockBal.h"
#include "stockreport/frmRp_StockBal_1.h"
#include "stockreport/frmRp_StockFx.h"
#include "stockreport/frmRp_TranTypeHzb.h"
#include "stockreport/mdlStockMan.h"
#include "stockreport/stockreport.h"
#include "modal.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace stockfixture;
using namespace zq::stockreport;
using namespace zq::stockreport::Internal;
using zq::database::AdminSession;

namespace {

// Only user 7 is inserted by the suite itself. Users 5 and 6 must already be in the account set, 5
// bound to one store and 6 holding no cost right.
constexpr int Manager = 7, Bound = 5, NoCostRight = 6;

// The tests share one account set, built once for the suite, so a test that adds bills, marks or
// settings has to take them back before it ends, or the totals other tests compare with the engine
// would move.
class StockReportWindows : public ::testing::Test {
protected:
    // The order matters: freshAccountSet fills dbName through its pointer, and the admin session
    // needs that name to load the bills. The component registrations come once for the whole
    // suite, which lets a later test create the query class by its program id.
    static void SetUpTestSuite()
    {
        connString = zqtest::freshAccountSet(&dbName);
        AdminSession s({}, dbName);
        loadReportFixture(s);
        s.exec(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (7, 'manager', 1)"));
        zq::outside::registerComponents();
        zq::pageset::registerFormatGrid();
        registerStockReportComponents();
        zq::products::registerProductComponents();
    }
    // The module keeps the user and connection string outside any window, and the message hook
    // keeps what earlier tests caused to be shown. Both are cleared before each test, since many
    // tests assert that no message appeared at all.
    void SetUp() override
    {
        resetModule();
        zq::ui::MsgBoxHook::clear();
    }

    // A stock balance window of the user, filled once.
    static std::unique_ptr<frmRp_StockBal> balance(int user)
    {
        // ShowReport takes the login along with the report number, so callers need no
        // SetConnString or SetUserID of their own. Number 2 is the stock balance. The Report
        // object goes at the return while the window lives on with the caller.
        Report report;
        report.ShowReport(connString, user, QStringLiteral("u"), 2);
        std::unique_ptr<frmRp_StockBal> w(qobject_cast<frmRp_StockBal *>(report.lastWindow()));
        // The unique_ptr owns the window. Left to delete itself on close, it would be destroyed a
        // second time after a test calls close().
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // Every product: the root with "显示全部".
        w->actBar_ToolClick(QStringLiteral("showall"));
        return w;
    }

    // Cells are read by column key rather than position, so the checks hold when columns are moved
    // or added.
    static QString column(const zq::ui::FlexGrid &g, int row, const char *key)
    {
        return g.TextMatrix(row, g.ColIndex(QString::fromLatin1(key)));
    }

    // Static because SetUpTestSuite runs without a fixture object; set there once and only read
    // afterwards.
    static inline QString dbName, connString;
};

}  // namespace

TEST_F(StockReportWindows, BalanceTotalsEqualTheEngineAndCostFollowsTheStyle)
{
    auto w = balance(Manager);
    const zq::ui::FlexGrid &g = *w->Flex;
    ASSERT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    // The cost style "1" opens on the average cost.
    EXPECT_EQ(w->cmbPrice->currentIndex(), 1);
    // The grand total is the last row, so the loop over the stores below stops before it.
    const int last = g.Rows() - 1;
    EXPECT_EQ(g.TextMatrix(last, 0), QStringLiteral("合计"));
    AdminSession s({}, dbName);
    // trim_scale drops trailing zeros, so a sum of 12.00 comes back as 12 and can be compared as
    // text with the cell. The far date takes in all the bills, whatever month they lie in.
    const QString engine = s.column(QStringLiteral("select trim_scale(sum(FQty)) from zq_StockAt('2100-01-01')")).value(0).toString();
    EXPECT_EQ(column(g, last, "FQty"), engine);
    EXPECT_EQ(w->sizeGroupMap(), QStringLiteral("50|0;"));
    // Every store row names its store; the sizes sit under their captions.
    QStringList stores;
    // Rows with an empty product number are passed over, as only a numbered row has to name its
    // store. The names are made unique and sorted before the comparison, so the expected list must
    // stand in code point order, not in the order of the grid.
    for (int r = g.FixedRows(); r < last; ++r)
        if (!column(g, r, "FNumber").isEmpty()) stores << column(g, r, "FStock");
    stores.removeDuplicates();
    stores.sort();
    EXPECT_EQ(stores, (QStringList{QStringLiteral("总仓"), QStringLiteral("门店")}));
}

// Opened from its menu, the balance lists the root's products at once, as a
// click on the root of its tree would.
TEST_F(StockReportWindows, BalanceOpensWithTheRootsProducts)
{
    AdminSession s({}, dbName);
    s.exec(QStringLiteral("update t_ICItem set FParentID = 0 where FItemID = 300"));   // 帽子 at the root
    // The destructor puts the product back under category 9 even when an ASSERT leaves the test
    // early. It uses the session, so it is declared after it and is destroyed first.
    struct Restore {
        AdminSession &s;
        ~Restore() { s.exec(QStringLiteral("update t_ICItem set FParentID = 9 where FItemID = 300")); }
    } restore{s};
    zqtest::letReportWindowsActivate();
    Report report;
    report.ShowReport(connString, Manager, QStringLiteral("u"), 2);
    std::unique_ptr<frmRp_StockBal> w(qobject_cast<frmRp_StockBal *>(report.lastWindow()));
    ASSERT_TRUE(w);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    w->activateWindow();
    // The list is awaited by running events after the window is shown and activated. The wait is
    // bounded to 50 rounds of at most 20 ms, so a window that never fills fails the checks instead
    // of hanging the run.
    for (int i = 0; i < 50 && w->Flex->Rows() <= w->Flex->FixedRows(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const int opened = w->Flex->Rows();
    // 02.001 is the number of product 300, the one just moved to the root, so the first data row
    // proves that the root's own products were listed.
    EXPECT_EQ(column(*w->Flex, w->Flex->FixedRows(), "FNumber"), QStringLiteral("02.001"));
    // Clicking the root by hand must give the same number of rows as the opening did; a different
    // count would mean the two ways of filling disagree.
    w->ItemGroup_Click();
    EXPECT_EQ(w->Flex->Rows(), opened);
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    w->close();
}

// In a store whose products all lie in categories the root holds none of
// its own: the list opened on it is empty and says why and what shows the
// products; 显示全部 lists them and the hint goes.
TEST_F(StockReportWindows, BalanceOpenedEmptyOnTheRootSaysWhy)
{
    zqtest::letReportWindowsActivate();
    Report report;
    report.ShowReport(connString, Manager, QStringLiteral("u"), 2);
    std::unique_ptr<frmRp_StockBal> w(qobject_cast<frmRp_StockBal *>(report.lastWindow()));
    ASSERT_TRUE(w);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    w->activateWindow();
    // This waits for the hint and not for rows: the list is meant to stay empty, so its row count
    // could not tell a finished fill from one that has not run yet.
    for (int i = 0; i < 50 && !w->lblHint->isVisibleTo(w.get()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(w->Flex->Rows(), w->Flex->FixedRows());
    // isVisibleTo asks whether the label would show inside its window, so the answer does not
    // depend on the window itself being on screen.
    EXPECT_TRUE(w->lblHint->isVisibleTo(w.get()));
    EXPECT_TRUE(w->lblHint->text().startsWith(QStringLiteral("“商品档案”下没有直接归入它的商品")))
        << w->lblHint->text().toStdString();
    EXPECT_TRUE(w->lblHint->text().contains(QStringLiteral("显示全部")));
    w->actBar_ToolClick(QStringLiteral("showall"));
    EXPECT_GT(w->Flex->Rows(), w->Flex->FixedRows());
    EXPECT_FALSE(w->lblHint->isVisibleTo(w.get()));
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    w->close();
}

// An open balance reads again when costs were calculated again elsewhere.
TEST_F(StockReportWindows, BalanceFollowsACostCalculation)
{
    auto w = balance(Manager);
    w->show();
    const int last = w->Flex->Rows() - 1;
    const QString total = w->Flex->TextMatrix(last, 0);
    // The caption of the total row is spoilt on purpose. Only a real refill can bring it back,
    // which makes the reading visible even though no figure has changed.
    w->Flex->setTextMatrix(last, 0, QStringLiteral("stale"));
    emit zq::common::notices().costsChanged();
    // No events are run between the signal and this check, so the refill has to be complete when
    // emit returns. Rows() is asked again because a refill may change the number of rows.
    EXPECT_EQ(w->Flex->TextMatrix(w->Flex->Rows() - 1, 0), total);
    w->close();
}

TEST_F(StockReportWindows, BoundUserWithoutCostRightSeesHisStoreAndNoCost)
{
    // User 5 is bound to 门店 and holds no right 702.
    auto w = balance(Bound);
    const zq::ui::FlexGrid &g = *w->Flex;
    const zq::ui::Tool stores = w->actBar->tool(QStringLiteral("stockname"));
    // The store list of the toolbar must hold his store alone, with no entry for all stores, so he
    // cannot even choose another one.
    EXPECT_EQ(stores.listCount(), 1);
    EXPECT_EQ(stores.item(0), QStringLiteral("门店"));
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        // The total row carries its caption in the number column too and belongs to no store, so
        // it is left out of the row checks.
        if (column(g, r, "FNumber") == QStringLiteral("合计")) continue;
        if (!column(g, r, "FNumber").isEmpty()) EXPECT_EQ(column(g, r, "FStock"), QStringLiteral("门店"));
        EXPECT_TRUE(column(g, r, "FPrice").isEmpty());
        EXPECT_TRUE(column(g, r, "FAmount").isEmpty());
    }
    // Hidden and empty are checked separately: a column that is merely hidden would still hold its
    // costs in the cells.
    EXPECT_TRUE(g.ColHidden(g.ColIndex(QStringLiteral("FAmount"))));
    // The retail amount is still there in the total row, which shows that the fill worked and that
    // only the cost figures were kept back.
    EXPECT_FALSE(column(g, g.Rows() - 1, "FRetailAmount").isEmpty());
}

TEST_F(StockReportWindows, SearchTextIsTakenLiterally)
{
    auto w = balance(Manager);
    // Product 100 has the product number A'%_1, which contains all three characters, while B1x and
    // C2 contain none. Taken as wildcards, % and _ would match every product, and a raw quote
    // would break the statement; read literally, each finds product 100 alone.
    for (const char *text : {"'", "%", "_"}) {
        w->setSearch({1, QString::fromLatin1(text)});
        w->FillData();
        QStringList numbers;
        for (int r = w->Flex->FixedRows(); r < w->Flex->Rows(); ++r)
            if (!column(*w->Flex, r, "FNumber").isEmpty()) numbers << column(*w->Flex, r, "FNumber");
        numbers.removeDuplicates();
        // The caption of the total row sits in the number column as well, so it is part of the
        // expected list. Duplicates are removed first because a product may fill several rows.
        EXPECT_EQ(numbers, (QStringList{QStringLiteral("01.01.001"), QStringLiteral("合计")})) << text;
    }
}

// The search dialog confirms the field picked and the text as typed; an
// empty text asks first, and "no" keeps the dialog open.
TEST_F(StockReportWindows, SearchDialogConfirmsItsFieldAndText)
{
    // One row is one press of OK: the field and text entered, the answer waiting for the question,
    // and what the dialog must hand back. The search is compared only where the dialog confirms.
    struct SearchCase {
        const char *what;
        int field;
        const char *text;
        int answer;   // to the empty-text question; 0: none asked
        bool confirmed;
        StockSearch search;
    };
    // The kind handed back counts from 1 while the list index counts from 0: index 2 gives kind 3
    // and index 0 gives kind 1.
    const SearchCase cases[] = {
        {"brand containing a text", 2, "B1x", 0, true, {3, QStringLiteral("B1x")}},
        {"empty text, every product wanted", 0, "", zq::ui::mb::Yes, true, {1, QString()}},
        {"empty text, refused", 3, "", zq::ui::mb::No, false, {}},
    };
    for (const SearchCase &c : cases) {
        SCOPED_TRACE(c.what);
        zq::ui::MsgBoxHook::clear();
        // The answer has to be queued before OK is pressed, because the question is asked and
        // answered inside cmdOK_Click.
        if (c.answer) zq::ui::MsgBoxHook::enqueue(c.answer);
        frmRp_StockBal_1 d;
        d.cmbSearch->setCurrentIndex(c.field);
        d.txtValue->setText(QString::fromUtf8(c.text));
        d.cmdOK_Click();
        // Exactly one message for an empty text and none for a filled one, so the question neither
        // repeats nor bothers a user who typed something.
        EXPECT_EQ(zq::ui::MsgBoxHook::messages().size(), c.answer ? 1 : 0);
        ASSERT_EQ(d.Isok(), c.confirmed);
        if (!c.confirmed) continue;
        EXPECT_EQ(d.criteria().kind, c.search.kind);
        EXPECT_EQ(d.criteria().text, c.search.text);
    }
}

TEST_F(StockReportWindows, CategoryPickTakesItsProductsOrAllBelowIt)
{
    auto w = balance(Manager);
    ASSERT_NE(w->ItemGroup, nullptr);
    // B1x is product 200, number 01.02.001. If the first pick left this search standing, 01.01.001
    // could not appear, so that case is the one that proves the clearing.
    w->setSearch({1, QStringLiteral("B1x")});
    struct PickCase {
        const char *what;
        bool showAll;
        CategoryPick pick;
        QStringList numbers;
    };
    // Without the button a pick takes the products directly in the category. With it the number
    // decides: 01 takes 01.01.001 and 01.02.001 but not 02.001, and the root's empty number takes
    // all three.
    const PickCase cases[] = {
        {"directly in the category", false, {7, QStringLiteral("衬衫"), QStringLiteral("01.01")}, {"01.01.001"}},
        {"everything under its number", true, {99, QStringLiteral("服装"), QStringLiteral("01")}, {"01.01.001", "01.02.001"}},
        {"the root with everything", true, {0, QStringLiteral("商品档案"), QString()}, {"01.01.001", "01.02.001", "02.001"}},
    };
    for (const PickCase &c : cases) {
        // The button is set before the pick, since the pick fills the list at once and the result
        // depends on the button's state.
        w->actBar->tool(QStringLiteral("showall")).setChecked(c.showAll);
        // A pick clears the search.
        w->pickCategory(c.pick);
        QStringList numbers;
        // Each number is kept at its first appearance and nothing is sorted, so the comparison
        // also fixes the order in which the products are listed.
        for (int r = w->Flex->FixedRows(); r < w->Flex->Rows(); ++r) {
            const QString n = column(*w->Flex, r, "FNumber");
            if (!n.isEmpty() && n != QStringLiteral("合计") && !numbers.contains(n)) numbers << n;
        }
        EXPECT_EQ(numbers, c.numbers) << c.what;
    }
}

TEST_F(StockReportWindows, LedgerShowsTheEngineAndHidesCostWithoutTheRight)
{
    // An empty colour and size stand for the whole product. A filled pair narrows the ledger, and
    // the engine query below has to be narrowed in the same way.
    struct LedgerCase {
        const char *what;
        int user;
        const char *color, *size;
        bool costShown;
    };
    const LedgerCase cases[] = {
        {"manager, every colour and size", Manager, "", "", true},
        {"no cost right, one colour and size", NoCostRight, "red", "S", false},
    };
    AdminSession s({}, dbName);
    for (const LedgerCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The user and connection are set before the window is built and filled, as the ledger is
        // made directly here and no ShowReport brings the login.
        SetUserID(c.user);
        SetConnString(connString);
        FrmRp_StockMxz w;
        w.Init(100, QStringLiteral("01.01.001"), QStringLiteral("A'%_1"), QString::fromLatin1(c.color),
               QString::fromLatin1(c.size), QDate(2024, 3, 10), QDate(2024, 4, 30), QString());
        w.FillData();
        const zq::ui::FlexGrid &g = *w.Flex;
        ASSERT_GT(g.Rows(), 3);
        // Rows 0 and 1 are headings, so row 2 is the first line of the ledger, the opening balance
        // before the first day asked for.
        EXPECT_EQ(column(g, 2, "FTranType"), QStringLiteral("期初余额"));
        EXPECT_EQ(g.cellProperty(zq::ui::FlexGrid::PropBackColor, 2, 0).toLongLong(), 0xF2F9F3);
        // The engine is asked at the last day of the range, 30 April, for every store (null) and
        // product 100. The narrowed form adds the colour and the size, where the ledger's S is the
        // engine's size 1.
        const QString engine = *c.size ? QStringLiteral("select trim_scale(coalesce(sum(FQty), 0)) from zq_StockAt('2024-04-30', null, 100, 'red', 1)")
                                       : QStringLiteral("select trim_scale(coalesce(sum(FQty), 0)) from zq_StockAt('2024-04-30', null, 100)");
        // The ledger ends with a month total, whose closing quantity must be the engine's stock on
        // the last day of the range.
        EXPECT_EQ(column(g, g.Rows() - 1, "FTranType"), QStringLiteral("本月合计"));
        EXPECT_EQ(column(g, g.Rows() - 1, "FEndQty"), s.column(engine).value(0).toString());
        // The flag turns true on a single filled cell. With the right one cost anywhere is enough;
        // without it every one of these columns has to be empty in every row, the opening and the
        // total included.
        bool anyCost = false;
        for (int r = 2; r < g.Rows(); ++r)
            for (const char *key : {"FInPrice", "FInBal", "FOutPrice", "FOutBal", "FSalePrice", "FSaleAmount", "FEndPrice", "FEndBal"})
                anyCost = anyCost || !column(g, r, key).isEmpty();
        EXPECT_EQ(anyCost, c.costShown);
        EXPECT_EQ(w.lblStock->text(), QStringLiteral("查询仓库：(全部仓库)"));
        // Dates, kinds and bill numbers show whole.
        EXPECT_EQ(zqtest::cutCells(g, 0, 2), QStringList());
    }
}

// While saves wait for their costing, every report of costs says how many
// products (not marks) wait, after whatever filled it; once none waits, or
// to a clerk who sees no cost, it says nothing.
TEST_F(StockReportWindows, ReportsOfCostsSayHowManyProductsWaitToBeCosted)
{
    // The marks are the test's own: the server's worker would cost them away.
    zqtest::WithoutCostWorker alone;
    AdminSession s({}, dbName);
    // Removes the marks however the test ends. It is destroyed before the session it uses, and
    // before the guard declared ahead of both, so the worker is still held off while the marks go.
    struct Clear {
        AdminSession &s;
        ~Clear() { s.exec(QStringLiteral("delete from t_icitem_cost_wait")); }
    } clear{s};
    const QString waiting = QStringLiteral("有 2 个商品的成本尚未算完，金额稍后会变动");
    // Marks 100, 100, 200 make three rows for two products; the line must say 2, so a plain count
    // of the rows would fail.
    const struct {
        const char *what;
        int user;
        const char *marks;   // products marked; empty: none
        QString line;        // empty: no line
    } cases[] = {
        {"none waits", Manager, "", QString()},
        {"two products, one marked twice", Manager, "100, 100, 200", waiting},
        {"no cost right", NoCostRight, "100, 100, 200", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The marks of the case before are removed first, then the new ones are stored before any
        // window is filled, because the line is set by a fill.
        s.exec(QStringLiteral("delete from t_icitem_cost_wait"));
        if (*c.marks)
            s.exec(QStringLiteral("insert into t_icitem_cost_wait (FItemID) select unnest(array[%1])")
                       .arg(QString::fromLatin1(c.marks)));
        resetModule();
        SetConnString(connString);
        SetUserID(c.user);
        // The three windows are filled on different ways: the balance by its show-all button, the
        // ledger and the summary by refresh. The line has to be right after each of them.
        auto bal = balance(c.user);
        FrmRp_StockMxz ledger;
        ledger.Init(100, QStringLiteral("01.01.001"), QStringLiteral("A'%_1"), QString(), QString(), QDate(2024, 3, 1),
                    QDate(2024, 3, 31), QString());
        ledger.actBar_ToolClick(QStringLiteral("refresh"));
        SummaryWindow sfc(sfcOptions());
        sfc.takeCriteria({.FromDate = QDate(2024, 3, 1),
                          .ToDate = QDate(2024, 3, 31),
                          .StockName = QStringLiteral("(全部仓库)"),
                          .TotalName1 = QStringLiteral("货号"),
                          .TotalName2 = QString(),
                          .PriceName = QStringLiteral("月平均价"),
                          .FieldName = QStringLiteral("FPjCost")});
        sfc.actBar_ToolClick(QStringLiteral("refresh"));
        // The casts bring three window classes to their common base, without which the braced list
        // would have no single element type to loop over.
        for (const zq::reportframe::ReportWindow *w :
             {static_cast<zq::reportframe::ReportWindow *>(bal.get()), static_cast<zq::reportframe::ReportWindow *>(&ledger),
              static_cast<zq::reportframe::ReportWindow *>(&sfc)}) {
            SCOPED_TRACE(w->objectName().toStdString());
            const QLabel *line = w->lblCostsWaiting();
            // The ledger and the summary are never shown here, so isVisible would be false either
            // way. isHidden tells whether the label itself was hidden.
            EXPECT_EQ(line->isHidden(), c.line.isEmpty());
            EXPECT_EQ(line->text(), c.line);
        }
        // The marks drained, the next fill says nothing.
        if (!c.line.isEmpty()) {
            s.exec(QStringLiteral("delete from t_icitem_cost_wait"));
            bal->actBar_ToolClick(QStringLiteral("refresh"));
            EXPECT_TRUE(bal->lblCostsWaiting()->isHidden());
        }
    }
}

// The ledger opened from the balance runs over the bills behind the stock
// shown: the open month from its first day to the later of today and its
// last day, whether the month is ahead of today (a head office that closed
// December before the year ended) or behind it; up to the cut-off when one
// is set. Its range ends after it begins and holds the month's bills.
TEST_F(StockReportWindows, TheLedgerFromTheBalanceHoldsTheOpenMonthsBills)
{
    AdminSession s({}, dbName);
    const QDate today = QDate::currentDate();
    // The first day of next month, reckoned by addMonths so that the year turns over as well: any
    // day in December gives 1 January of the following year.
    const QDate ahead = QDate(today.year(), today.month(), 1).addMonths(1);
    insertBills(s, {{.id = 900, .kind = 115, .date = "2000-01-01", .inStock = 1}},
                {{900, 1, 100, "k900", "2", "10", "20"}}, {{900, 100, "k900", "red", 1, "2"}});
    // The bill goes in under a fixed date and is then moved to the second day of the coming month.
    // Year and period are changed together with the date so that the three agree.
    s.exec(QStringLiteral("update ICStockBill set FDate = ?, FYear = ?, FPeriod = ? where FInterID = 900"),
           {ahead.addDays(1), ahead.year(), ahead.month()});
    // Puts the open month back to March 2024, which the other tests count on, and removes bill
    // 900, its detail rows before its head. As a destructor it also runs when an ASSERT ends the
    // test.
    struct Restore {
        AdminSession &s;
        ~Restore()
        {
            setSetting(s, QStringLiteral("CurrentYear"), QStringLiteral("2024"));
            setSetting(s, QStringLiteral("CurrentPeriod"), QStringLiteral("3"));
            for (const char *table : {"ICStockBillEntry_1", "ICStockBillEntry", "ICStockBill"})
                s.exec(QStringLiteral("delete from %1 where FInterID = 900").arg(QString::fromLatin1(table)));
        }
    } restore{s};
    const struct {
        const char *what;
        QDate open;      // the open month
        QDate cutOff;    // none when invalid
        QDate from, to;
        const char *bill;   // a bill the ledger lists
    } cases[] = {
        {"the open month ahead of today", ahead, {}, ahead, ahead.addMonths(1).addDays(-1), "B900"},
        {"the open month behind today", QDate(2024, 3, 1), {}, QDate(2024, 3, 1), std::max(today, QDate(2024, 3, 31)),
         "B20"},
        {"a cut-off before the open month", QDate(2024, 3, 1), QDate(2024, 2, 25), QDate(2024, 2, 1),
         QDate(2024, 2, 25), "B19"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The open month is set before the balance is opened, so that the new window and the
        // ledger it opens both work with it.
        setSetting(s, QStringLiteral("CurrentYear"), QString::number(c.open.year()));
        setSetting(s, QStringLiteral("CurrentPeriod"), QString::number(c.open.month()));
        auto w = balance(Manager);
        w->chkStock->setChecked(true);   // every store's bills
        if (c.cutOff.isValid()) {
            // Index 1 of the filter switches the cut-off on; without it the date set next would
            // not limit the balance.
            w->cmbFilter->setCurrentIndex(1);
            w->dtpDate->setDate(c.cutOff);
        }
        const zq::ui::FlexGrid &g = *w->Flex;
        // The ledger opens for the selected product, so its row is looked up by number first; -1
        // means it was not found and stops the test before anything is selected.
        int row = -1;
        for (int r = g.FixedRows(); r < g.Rows() && row < 0; ++r)
            if (column(g, r, "FNumber") == QStringLiteral("01.01.001")) row = r;
        ASSERT_GE(row, 0);
        w->Flex->Select(row, 0);
        w->showLedger();
        std::unique_ptr<FrmRp_StockMxz> ledger;
        // showLedger returns nothing, so the ledger is picked out of the application's top-level
        // windows. The pointer deletes it at the end of each round, which leaves just one ledger
        // to be found in the next.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *l = qobject_cast<FrmRp_StockMxz *>(top)) ledger.reset(l);
        ASSERT_TRUE(ledger);
        ledger->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_EQ(ledger->criteria().FromDate, c.from);
        EXPECT_EQ(ledger->criteria().ToDate, c.to);
        ledger->actBar_ToolClick(QStringLiteral("refresh"));
        QStringList bills;
        for (int r = ledger->Flex->FixedRows(); r < ledger->Flex->Rows(); ++r)
            bills << column(*ledger->Flex, r, "FBillNo");
        // Bill numbers are B followed by the bill's id, so B900 is the bill inserted above. The
        // whole list is printed on failure to show which range was read.
        EXPECT_TRUE(bills.contains(QString::fromLatin1(c.bill))) << bills.join(QLatin1Char(',')).toStdString();
        ASSERT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    }
}

TEST_F(StockReportWindows, BoundUserLedgerIsHisStoreWhateverItIsGiven)
{
    SetUserID(Bound);
    SetConnString(connString);
    FrmRp_StockMxz w;
    w.Init(100, QStringLiteral("01.01.001"), QStringLiteral("A'%_1"), QString(), QString(), QDate(2024, 3, 1),
           QDate(2024, 3, 31), QStringLiteral("总仓"));
    // Init itself replaces the store it was given, so the check needs no fill: he names 总仓 and the
    // criteria already hold 门店.
    EXPECT_EQ(w.criteria().StockName, QStringLiteral("门店"));
}

TEST_F(StockReportWindows, OtherReportNumbersOpenNothingButKeepTheLogin)
{
    Report report;
    // The number serves as report, user and part of the connection string at once. The second
    // round therefore proves that the login is overwritten each time, not just set when it was
    // empty.
    for (int id : {0, 7}) {
        report.ShowReport(QStringLiteral("cn%1").arg(id), id, QStringLiteral("u"), id);
        EXPECT_EQ(report.lastWindow(), nullptr);
        EXPECT_EQ(GetConnString(), QStringLiteral("cn%1").arg(id));
        EXPECT_EQ(GetUserID(), id);
    }
}

TEST_F(StockReportWindows, SummaryByBillKindRunsFromTheEngineOpeningToItsClosing)
{
    struct KindCase {
        const char *what;
        int user;
        QDate from, to;
        const char *store;
        // The same store as the engine numbers it: 1 is 总仓, 2 is 门店, and an empty value means
        // every store. For the bound user it differs from the name passed in, which is the point
        // of that case.
        QVariant engineStore;
    };
    const KindCase cases[] = {
        {"the open month from its 1st, every store", Manager, {2024, 3, 1}, {2024, 3, 31}, "(全部仓库)", {}},
        {"the 10th of the open month, one store", Manager, {2024, 3, 10}, {2024, 4, 30}, "总仓", 1},
        {"the 10th of an earlier month", Manager, {2024, 2, 10}, {2024, 3, 20}, "(全部仓库)", {}},
        {"a bound user reads his store whatever he names", Bound, {2024, 3, 1}, {2024, 4, 30}, "(全部仓库)", 2},
    };
    AdminSession s({}, dbName);
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.what);
        SetConnString(connString);
        SetUserID(c.user);
        auto rs = StockReport().GetTranType_Hzb(c.from, c.to, QString::fromUtf8(c.store));
        // Asks for the stock of one product at the end of a day, so the opening of a range is
        // found by asking for the day before its first.
        auto engine = [&](const QDate &at, int item) {
            return zq::Currency::fromVariant(
                s.column(QStringLiteral("select coalesce(sum(FQty), 0) from zq_StockAt(?, ?, ?)"), {at, c.engineStore, item})
                    .value(0));
        };
        int products = 0;
        for (; !rs->Eof(); rs->MoveNext(), ++products) {
            const int item = rs->Fields("FItemID").toInt();
            const zq::Currency begin = rs->Fields("FBegQty").toCurrency(), end = rs->Fields("FEndQty").toCurrency();
            // For a range from 10 March the opening is the engine's stock on 9 March; bills of the
            // 10th already count as movement.
            EXPECT_EQ(begin, engine(c.from.addDays(-1), item)) << item;
            EXPECT_EQ(end, engine(c.to, item)) << item;
            // Opening plus receipts less issues has to give the closing, so a bill counted in the
            // balances but left out of both sums would show here.
            EXPECT_EQ(end, begin + rs->Fields("FSumIn").toCurrency() - rs->Fields("FSumOut").toCurrency()) << item;
        }
        // Without this an empty result would pass, as the checks in the loop would never run.
        EXPECT_GT(products, 0);
        // The window shows the same rows and a total row after them.
        SummaryWindow w(tranTypeOptions());
        w.takeCriteria({.FromDate = c.from, .ToDate = c.to, .StockName = QString::fromUtf8(c.store)});
        w.FillData();
        // Two heading rows, one row for each product and the total row.
        EXPECT_EQ(w.Flex->Rows(), 2 + products + 1);
        EXPECT_EQ(column(*w.Flex, w.Flex->Rows() - 1, "FName"), QStringLiteral("合计"));
    }
}

// Bills the exchange stored under its own kinds show in the columns of
// their local counterparts, as the engine counts them.
TEST_F(StockReportWindows, SummaryByBillKindShowsTheExchangesKindsUnderTheLocalOnes)
{
    struct StoredCase {
        int kind, inStock, outStock;
        const char *column;
    };
    // Each stored kind must appear in the column numbered 100 higher: 12 in F112, 25 in F125. The
    // first three come into a store and the last goes out of one.
    const StoredCase cases[] = {{12, 1, 0, "F112"}, {14, 1, 0, "F114"}, {15, 2, 0, "F115"}, {25, 0, 2, "F125"}};
    SetConnString(connString);
    SetUserID(Manager);
    AdminSession s({}, dbName);
    // Gives the column's figure for product 300 over March, or zero when the product has no row
    // yet, so the first bill of a kind can be measured too.
    const auto figure = [](const char *column) {
        auto rs = StockReport().GetTranType_Hzb(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("(全部仓库)"));
        for (; !rs->Eof(); rs->MoveNext())
            if (rs->Fields("FItemID").toInt() == 300) return rs->Fields(column).toCurrency();
        return zq::Currency();
    };
    for (const StoredCase &c : cases) {
        SCOPED_TRACE(c.kind);
        // The figure is taken before and after the bill, so whatever product 300 already has in
        // that column cancels out. The difference is the bill's 4 pieces, positive for the issue
        // as well.
        const zq::Currency before = figure(c.column);
        insertBills(s, {{.id = 70, .kind = c.kind, .date = "2024-03-14", .inStock = c.inStock, .outStock = c.outStock}},
                    {{70, 1, 300, "k70", "4", "8", "32"}}, {});
        EXPECT_EQ((figure(c.column) - before).toString(), QStringLiteral("4"));
        // The next case uses bill 70 again, so it is removed in each round. The checks above are
        // EXPECTs, which do not leave the loop, so a failure cannot skip this.
        s.exec(QStringLiteral("delete from ICStockBillEntry where FInterID = 70"));
        s.exec(QStringLiteral("delete from ICStockBill where FInterID = 70"));
    }
}

TEST_F(StockReportWindows, ReceiveIssueBalanceAgreesWithTheEngineByGrouping)
{
    struct SfcCase {
        const char *what;
        QDate from, to;
        const char *total1, *total2, *field;
    };
    const SfcCase cases[] = {
        {"by store at cost, from the 1st", {2024, 3, 1}, {2024, 3, 31}, "仓库", "", "FPjCost"},
        {"by store at cost, from the 10th", {2024, 3, 10}, {2024, 4, 30}, "仓库", "", "FPurPrice"},
        {"by store and colour, from the 10th of an earlier month", {2024, 2, 10}, {2024, 3, 31}, "仓库", "颜色", "FPjCost"},
        {"by product and category at retail", {2024, 3, 10}, {2024, 4, 30}, "商品代码", "商品分类1", "FRetailPrice_1"},
    };
    AdminSession s({}, dbName);
    // Gives number 01 the name 服装, which the grouping by category has to find. The row is added
    // only when id 900 is not there yet, so a repeated run does not fail on it.
    s.exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
                          "select 900, 4, '01', '服装', 0, 0 where not exists (select 1 from t_Item where FItemID = 900)"));
    // The products' category fields are recorded before the reports run and compared after the
    // last one, since a report must only read them.
    const QStringList itemsBefore = rows(s, QStringLiteral("select concat_ws('/', FItemID, FGroup1, FGroup2) from t_ICItem"));
    SetConnString(connString);
    SetUserID(Manager);
    for (const SfcCase &c : cases) {
        SCOPED_TRACE(c.what);
        auto rs = StockReport().SFCHzb(c.from, c.to, QString::fromUtf8(c.total1), QString::fromUtf8(c.total2),
                                       QString::fromLatin1(c.field));
        zq::Currency begin, end;
        for (; !rs->Eof(); rs->MoveNext()) {
            const zq::Currency b = rs->Fields("FBegQty").toCurrency(), e = rs->Fields("FEndQty").toCurrency();
            EXPECT_EQ(e, b + rs->Fields("FInQty").toCurrency() - rs->Fields("FOutQty").toCurrency());
            if (QString::fromLatin1(c.field) == QStringLiteral("FRetailPrice_1")) EXPECT_TRUE(rs->Fields("FtjAmount").toCurrency().isZero());
            // Only a grouping by store alone gives rows that match one store of the engine; with a
            // second grouping a row is a part of a store.
            if (QString::fromUtf8(c.total1) == QStringLiteral("仓库") && QString::fromUtf8(c.total2).isEmpty()) {
                const QVariant store = rs->Fields("FTotal1").toString() == QStringLiteral("总仓") ? 1 : 2;
                const QVariantList engine = s.rows(QStringLiteral("select coalesce(sum(FQty), 0), coalesce(sum(FAmount), 0) "
                                                                  "from zq_StockValueAt(?, ?)"), {c.to, store}).value(0);
                // Quantity and value come from one engine row, so both closings are held to the
                // same day and the same store.
                EXPECT_EQ(e, zq::Currency::fromVariant(engine.value(0)));
                EXPECT_EQ(rs->Fields("FEndAmount").toCurrency(), zq::Currency::fromVariant(engine.value(1)));
            }
            if (rs->Fields("FTotal1").toString() == QStringLiteral("100") && QString::fromUtf8(c.total2) == QStringLiteral("商品分类1"))
                EXPECT_EQ(rs->Fields("FTotal2").toString(), QStringLiteral("服装"));
            begin += b;
            end += e;
        }
        const auto engineQty = [&](const QDate &at) {
            return zq::Currency::fromVariant(s.column(QStringLiteral("select coalesce(sum(FQty), 0) from zq_StockAt(?)"), {at}).value(0));
        };
        // Whatever the grouping, the rows must add up to the whole stock. This catches a product
        // dropped or counted twice by a join, which the check within each row cannot see.
        EXPECT_EQ(begin, engineQty(c.from.addDays(-1)));
        EXPECT_EQ(end, engineQty(c.to));
    }
    // The category names come from the query; no product is rewritten.
    EXPECT_EQ(rows(s, QStringLiteral("select concat_ws('/', FItemID, FGroup1, FGroup2) from t_ICItem")), itemsBefore);
}

// Each row of the receive-issue-balance shows its own figures rounded once,
// as the ledger shows the same product to the cent: two issues valued at
// 1.006 show 1.01 each (cents cut from the running sum would show the second
// as 1.00, its closing a cent more), and the total is the exact sum rounded.
TEST_F(StockReportWindows, ReceiveIssueBalanceRowsEqualTheLedgerToTheCent)
{
    AdminSession s({}, dbName);
    // Ten pieces of each product come in at 170, making 1700 each and 3400 for the bill, and one
    // piece of each goes out two days later.
    insertBills(s,
                {{.id = 951, .kind = 112, .date = "2024-05-03", .inStock = 1, .sumAmount = "3400"},
                 {.id = 952, .kind = 125, .date = "2024-05-05", .outStock = 1}},
                {{951, 1, 200, "k951", "10", "170", "1700"}, {951, 2, 300, "k951b", "10", "170", "1700"},
                 {952, 1, 200, "k952", "1", "1.006", "1.006"}, {952, 2, 300, "k952b", "1", "1.006", "1.006"}},
                {});
    // The cost of the issues is written straight into their lines, so both are valued at exactly
    // 1.006.
    s.exec(QStringLiteral("update ICStockBillEntry set FCost = 1.006 where FInterID = 952"));
    SetConnString(connString);
    SetUserID(Manager);
    const QDate from(2024, 5, 1), to(2024, 5, 31);
    SummaryWindow w(sfcOptions());
    w.takeCriteria({.FromDate = from,
                    .ToDate = to,
                    .StockName = QStringLiteral("(全部仓库)"),
                    .TotalName1 = QStringLiteral("货号"),
                    .PriceName = QStringLiteral("进价"),
                    .FieldName = QStringLiteral("FPurPrice")});
    w.FillData();
    const struct {
        int id;
        const char *number, *productNo;
    } products[] = {{200, "01.02.001", "B1x"}, {300, "02.001", "C2"}};
    // Windows can be neither copied nor moved, so the vector holds pointers. The index of a ledger
    // is the index of its product.
    std::vector<std::unique_ptr<FrmRp_StockMxz>> ledgers;
    for (const auto &p : products) {
        ledgers.push_back(std::make_unique<FrmRp_StockMxz>());
        ledgers.back()->Init(p.id, QString::fromLatin1(p.number), QString::fromLatin1(p.productNo), QString(), QString(),
                             from, to, QString());
        ledgers.back()->FillData();
    }
    // The windows keep what they have read, so the bills can go before the first check. An ASSERT
    // that fails below then leaves no bill behind for the other tests.
    s.exec(QStringLiteral("delete from ICStockBillEntry where FInterID in (951, 952)"));
    s.exec(QStringLiteral("delete from ICStockBill where FInterID in (951, 952)"));
    const zq::ui::FlexGrid &g = *w.Flex;
    ASSERT_GT(g.Rows(), 3);
    for (size_t i = 0; i < std::size(products); ++i) {
        SCOPED_TRACE(products[i].productNo);
        // Rows 0 and 1 are headings, so 0 can stand for not found.
        int row = 0;
        for (int r = 2; r < g.Rows(); ++r)
            if (column(g, r, "FTotal1") == QLatin1String(products[i].productNo)) row = r;
        ASSERT_GT(row, 0);
        const zq::ui::FlexGrid &l = *ledgers[i]->Flex;
        const int month = l.Rows() - 1;
        ASSERT_EQ(column(l, month, "FTranType"), QStringLiteral("本月合计"));
        EXPECT_EQ(column(g, row, "FOutAmount"), QStringLiteral("1.01"));
        EXPECT_EQ(column(g, row, "FOutAmount"), column(l, month, "FOutBal"));
        EXPECT_EQ(column(g, row, "FInAmount"), column(l, month, "FInBal"));
    }
    const int total = g.Rows() - 1;
    ASSERT_EQ(g.TextMatrix(total, 0), QStringLiteral("合计"));
    // The exact sum is 2.012 and shows as 2.01; adding the two rounded rows would give 2.02.
    EXPECT_EQ(column(g, total, "FOutAmount"), QStringLiteral("2.01"));
}

TEST_F(StockReportWindows, ReceiveIssueBalanceWindowSubtotalsEachFirstGrouping)
{
    SetConnString(connString);
    SetUserID(Manager);
    SummaryWindow w(sfcOptions());
    w.takeCriteria({.FromDate = QDate(2024, 3, 1),
                    .ToDate = QDate(2024, 3, 31),
                    .StockName = QStringLiteral("(全部仓库)"),
                    .TotalName1 = QStringLiteral("货号"),
                    .TotalName2 = QStringLiteral("颜色"),
                    .PriceName = QStringLiteral("进价"),
                    .FieldName = QStringLiteral("FPurPrice")});
    w.FillData();
    const zq::ui::FlexGrid &g = *w.Flex;
    // The key is the window's name followed by both groupings, so a different choice of groupings
    // gets a format of its own.
    EXPECT_EQ(w.formatKey(), QStringLiteral("frmRp_SfCHzb货号颜色"));
    ASSERT_GT(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(g.Rows() - 1, 0), QStringLiteral("合计"));
    // A subtotal row is known by its caption, the value of the first grouping with (小计) added,
    // which stands in the column of the second grouping.
    QStringList subtotals;
    for (int r = 2; r < g.Rows(); ++r)
        if (column(g, r, "FTotal2").endsWith(QStringLiteral("(小计)"))) subtotals << column(g, r, "FTotal2");
    EXPECT_EQ(subtotals, QStringList{QStringLiteral("A'%_1(小计)")});
    AdminSession s({}, dbName);
    // The grand total must equal the engine's stock on the last day; had the subtotals been added
    // into it, it would be too large.
    EXPECT_EQ(column(g, g.Rows() - 1, "FEndQty"),
              s.column(QStringLiteral("select trim_scale(sum(FQty)) from zq_StockAt('2024-03-31')")).value(0).toString());

    // Without the cost right only the retail price is offered.
    SetUserID(NoCostRight);
    frmRp_SfcHzb_1 dialog;
    EXPECT_EQ(dialog.cmbPrice->count(), 1);
    EXPECT_EQ(dialog.cmbPrice->itemText(0), QStringLiteral("零售价"));
}

TEST_F(StockReportWindows, StockAnalysisCrossTableEqualsTheEngineAtMonthEnd)
{
    SetConnString(connString);
    SetUserID(Manager);
    AdminSession s({}, dbName);
    // March 2024 is the open month, so the three rounds take a month before it, the open month
    // itself and one after it.
    for (const auto &[year, period] : {std::pair{2024, 2}, std::pair{2024, 3}, std::pair{2024, 4}}) {
        SCOPED_TRACE(period);
        SummaryWindow w(fxOptions());
        w.takeCriteria({.QueryYear = year,
                        .QueryPeriod = period,
                        .StockName = QStringLiteral("(全部仓库)"),
                        .TotalName1 = QStringLiteral("仓库"),
                        .TotalName2 = QStringLiteral("颜色"),
                        .PriceName = QStringLiteral("零售价"),
                        .FieldName = QStringLiteral("FRetailPrice_1")});
        w.FillData();
        const zq::ui::FlexGrid &g = *w.Flex;
        // The first of the month plus one month less one day gives its last day whatever its
        // length: February 2024 ends on the 29th.
        const QDate end = QDate(year, period, 1).addMonths(1).addDays(-1);
        EXPECT_EQ(g.TextMatrix(g.Rows() - 1, 0), QStringLiteral("合计"));
        // The table ends with a pair of columns for the row totals, quantity then amount, so the
        // quantity is the last column but one.
        EXPECT_EQ(g.TextMatrix(g.Rows() - 1, g.Cols() - 2),
                  s.column(QStringLiteral("select trim_scale(coalesce(sum(FQty), 0)) from zq_StockAt(?)"), {end}).value(0).toString());
    }
    // A month that is no month stops in the dialog.
    frmRp_StockFx_1 dialog;
    // Two valid groupings and a valid year are entered, so the month is the only thing the dialog
    // can object to.
    dialog.cmbTotal1->setCurrentIndex(0);
    dialog.cmbTotal2->setCurrentIndex(1);
    dialog.txtYear->setText(QStringLiteral("2024"));
    dialog.txtPeriod->setText(QStringLiteral("13"));
    dialog.cmdOK_Click();
    EXPECT_FALSE(dialog.IsOk());
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("查询月份不正确！"));
}

// The analysis values stock at today's price, the receive-issue-balance at
// book value: the analysis says which price, and without a second grouping
// its column pair is headed, not "(空)".
TEST_F(StockReportWindows, StockAnalysisSaysWhichPriceItValuesAt)
{
    SetConnString(connString);
    SetUserID(Manager);
    SummaryWindow w(fxOptions());
    // TotalName2 is left unset on purpose: with no second grouping there is no value to head the
    // column pair with, and the heading must then be 库存.
    w.takeCriteria({.QueryYear = 2024,
                    .QueryPeriod = 3,
                    .StockName = QStringLiteral("(全部仓库)"),
                    .TotalName1 = QStringLiteral("仓库"),
                    .PriceName = QStringLiteral("进价"),
                    .FieldName = QStringLiteral("FPurPrice")});
    w.FillData();
    const zq::ui::FlexGrid &g = *w.Flex;
    ASSERT_GE(g.Cols(), 5);
    // The first heading row names the pair and the second its two columns, so the amount is
    // checked one column further to the right.
    EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("库存"));
    EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("当前进价金额"));
    EXPECT_EQ(w.label("lblAmount")->text(), QStringLiteral("金额类型：数量×商品当前进价"));
}

// The query class keeps costs back itself, so a library that creates it by
// its program id and calls it straight gets no more than the windows show:
// without the purchase-price right the cost figures come back empty and the
// stock analysis at purchase price is refused.
TEST_F(StockReportWindows, TheQueryClassKeepsCostFromAUserWithoutTheRight)
{
    // The class is found by its program id only because the suite registered the components. The
    // object must outlive the raw pointer taken from it on the next line.
    auto object = zq::com::createObject(QStringLiteral("Zq_StockReport_Ikpnu.StockReport"));
    auto *report = qobject_cast<StockReport *>(object.get());
    ASSERT_NE(report, nullptr);
    SetConnString(connString);
    // Tells whether any of the named fields holds a value. Only null counts as kept back; a zero
    // would count as a value, so costs replaced by zeros would fail. The recordset is read to its
    // end, and an empty one fails.
    const auto anyValue = [](const std::shared_ptr<zq::db::Recordset> &rs, std::initializer_list<const char *> keys) {
        bool any = false;
        int rows = 0;
        for (; !rs->Eof(); rs->MoveNext(), ++rows)
            for (const char *key : keys) any = any || !rs->Fields(QString::fromLatin1(key)).isNull();
        EXPECT_GT(rows, 0);
        return any;
    };
    for (const int user : {Manager, NoCostRight}) {
        SCOPED_TRACE(user == Manager ? "manager" : "no cost right");
        SetUserID(user);
        const bool cost = user == Manager;
        for (const char *price : {"FPurPrice", "FPjCost"})
            EXPECT_EQ(anyValue(report->SFCHzb(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("货号"), QString(),
                                              QString::fromLatin1(price)),
                               {"FBegAmount", "FInAmount", "FtjAmount", "FOutAmount", "FEndAmount"}),
                      cost)
                << price;
        EXPECT_EQ(anyValue(report->GetStockMxz(100, QString(), QString(), QDate(2024, 3, 1), QDate(2024, 4, 30), QString()),
                           {"FInPrice", "FInBal", "FOutPrice", "FOutBal", "FEndPrice", "FEndBal"}),
                  cost);
        // The ledger of one colour and size is asked for separately, so that the narrowed query is
        // held to the same rule as the one for the whole product.
        EXPECT_EQ(anyValue(report->GetStockMxz(100, QStringLiteral("red"), QStringLiteral("S"), QDate(2024, 3, 1),
                                               QDate(2024, 4, 30), QString()),
                           {"FInPrice", "FInBal", "FOutPrice", "FOutBal", "FEndPrice", "FEndBal"}),
                  cost);
        // The text stays empty when the call succeeds, so one comparison covers both users: the
        // manager must not be refused, and the other must be.
        QString refusal;
        try {
            report->Rp_StockFxb(2024, 3, QStringLiteral("(全部仓库)"), QStringLiteral("FPurPrice"), QStringLiteral("货号"),
                                QString());
        } catch (const zq::Error &e) {
            refusal = e.description();
        }
        EXPECT_EQ(refusal.isEmpty(), cost) << refusal.toStdString();
        // At retail nothing is kept back.
        EXPECT_TRUE(anyValue(report->SFCHzb(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("货号"), QString(),
                                            QStringLiteral("FRetailPrice_1")),
                             {"FBegAmount", "FEndAmount"}));
    }
}
