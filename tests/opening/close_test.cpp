/*
 * Covers closing the opening phase and returning to it. Closing turns the opening tables for
 * stock, partners and cash into balances of the start month, updates product costs and sets Closed
 * to 1; reopening sets it back to 0 and keeps the balances. Tests go either through RunInit and
 * its dialog or straight to HandleData, where refusals arrive as errors. Most of them take
 * balances() before and after, so a refused or failed close must leave the tables exactly as they
 * were.
 */
#include "opening_fixture.h"

#include "modal.h"
#include "opening/HandleData.h"
#include "com/registry.h"
#include "opening/RunInit.h"
#include "opening/frmCloseInit.h"
#include "opening/frmInitStock.h"
#include "billgrid/bill.h"
#include "ui/flexgrid.h"
#include "ui/toolband.h"
#include "ui/windowplace.h"

#include <QApplication>
#include <QComboBox>

#include <QPushButton>

using namespace openingtest;
using zq::opening::frmCloseInit;
using zq::opening::RunInit;

namespace {

// The refusal texts are compared in full, so a changed wording in the module has to be changed
// here too.
const QString CloseRefusal = QStringLiteral("帐套当前月份与启用月份不一致,不能关闭初始化!");
const QString ReopenPeriodRefusal = QStringLiteral("启用期间与当前期间不一致，不能返回初始化！");
const QString ReopenBillRefusal = QStringLiteral("已经发生业务单据，请先删除业务单据再返回初始化！");

class CloseInit : public OpeningTest {
protected:
    // The menu command's path: RunInit.CloseInit with the dialog's button
    // clicked (the question answered Yes), or left by its close button.
    short runDialog(bool click)
    {
        // The same button closes or reopens, depending on the state the dialog finds, so a second
        // runDialog(true) after a successful close asks for the reopening. The result is 1 for
        // closed and 0 for open.
        RunInit run;
        run.init(cs, 1);
        // Set up before CloseInit(), which blocks while the dialog is open.
        zqtest::whenModal<frmCloseInit>([click](frmCloseInit *d) {
            if (click) d->cmdCloseInit->click();
            // The click may already have closed the dialog. If it is still open, because nothing
            // was clicked or the action was refused, it must be rejected here or CloseInit() would
            // not return.
            if (d->isVisible()) d->reject();
        });
        run.CloseInit();
        return run.InitStatus();
    }
    QString closed() { return scalar(QStringLiteral("select FValue from t_systemprofile where FKey = 'Closed'")).toString(); }
    QStringList balances()
    {
        // Puts the four balance tables into one list, each row marked with its table. union all
        // keeps duplicates, so a row written twice would show. The list is sorted, so two states
        // can be compared whatever order the rows are stored in.
        return sorted(QStringLiteral(
                   "select concat_ws('/', 'IC', FYear, FPeriod, FStockID, FItemID, trim_scale(FBegQty), "
                   "trim_scale(FBegPrice), trim_scale(FBegBal)) from ICBal "
                   "union all select concat_ws('/', 'ICE', FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, "
                   "trim_scale(FBegQty)) from ICBal_Entry "
                   "union all select concat_ws('/', 'WL', FYear, FPeriod, FItemClassID, FOrgaID, trim_scale(FBegBal)) "
                   "from WLBal "
                   "union all select concat_ws('/', 'CASH', FYear, FPeriod, FItemClassID, FItemID, trim_scale(FBegBal), "
                   "trim_scale(FAmount)) from CashBal"));
    }
    // Rows of a month closed before, which every close replaces.
    void staleBalances()
    {
        // This row belongs to month 8, before the start month 9, and must disappear as well; the
        // other two lie in the start month itself.
        exec(QStringLiteral("insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty) values (2011, 8, 9, 9, 1)"));
        exec(QStringLiteral("insert into WLBal (FYear, FPeriod, FItemClassID, FOrgaID, FBegBal) values (2011, 9, 2, 9, 1)"));
        exec(QStringLiteral("insert into CashBal (FYear, FPeriod, FItemClassID, FItemID, FBegBal) values (2011, 9, 11, 9, 1)"));
    }
};

// Opened from the main window's menu, the dialog is the main window's,
// whatever window is active at the click (under a window manager, for a
// moment none or the menu that just closed): an ownerless dialog opened
// behind the main window and the click seemed to do nothing.
TEST_F(CloseInit, TheDialogIsOwnedByTheMainWindow)
{
    QWidget main, other;
    main.show();
    other.show();
    // Makes the wrong window the active one, so an owner taken from the active window would be
    // noticed.
    QApplication::setActiveWindow(&other);
    zq::ui::setMainWindow(&main);
    QWidget *owner = nullptr;
    zqtest::whenModal<frmCloseInit>([&owner](frmCloseInit *d) {
        owner = d->parentWidget();
        d->reject();
    });
    RunInit run;
    run.init(cs, 1);
    run.CloseInit();
    // The main window is a local variable here, so the shared pointer must be cleared before it
    // goes out of scope.
    zq::ui::setMainWindow(nullptr);
    EXPECT_EQ(owner, &main);
}

TEST_F(CloseInit, BuildsTheStartMonthFromEveryOpeningTable)
{
    const int s1 = addRecord(5, "t_Stock", QStringLiteral("01"), QStringLiteral("总店"));
    const int s2 = addRecord(5, "t_Stock", QStringLiteral("02"), QStringLiteral("分店"));
    const int a = addProduct(QStringLiteral("A"), true, 3);
    const int b = addProduct(QStringLiteral("B"), false, 3);
    const int c = addProduct(QStringLiteral("C"), false, 7);   // sums to no pieces: keeps its price
    // A: twice in the first store, once in the second; 67 for 6 pieces.
    exec(QStringLiteral("insert into ICInitData (FStockID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) values "
                        "(?, 0, ?, 'k1', 3, 10, 30), (?, 1, ?, 'k2', 2, 12.5, 25), (?, 2, ?, 'k3', 4, 5, 20), "
                        "(?, 3, ?, 'k4', 1, 9, 9), (?, 0, ?, 'k5', 1, 12, 12), (?, 1, ?, 'k6', -1, 0, 0)"),
         {s1, a, s1, a, s1, b, s1, c, s2, a, s2, c});
    // The pieces of each opening row by colour and size, tied to it by FRowKey. For A in the first
    // store, size31 has 2 from k1 and 2 from k2, which the close adds up to 4; size32 has 1.
    exec(QStringLiteral("insert into ICInitData_Entry (FStockID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
                        "(?, ?, 'k1', '红', ?, 2), (?, ?, 'k1', '红', ?, 1), (?, ?, 'k2', '红', ?, 2), "
                        "(?, ?, 'k3', '', 0, 4), (?, ?, 'k4', '', 0, 1), (?, ?, 'k5', '蓝', ?, 1), (?, ?, 'k6', '', 0, -1)"),
         {s1, a, size31, s1, a, size32, s1, a, size31, s1, b, s1, c, s2, a, size31, s2, c});
    // The same partner appears twice and must become one balance: 100 + 50.5 = 150.5.
    exec(QStringLiteral("insert into WLInitData (FItemClassID, FOrgaID, FAmount) values (2, 500, 100), (2, 500, 50.5), "
                        "(13, 77, 30)"));
    // The account with amount 0 still gets its own balance row.
    exec(QStringLiteral("insert into CashInitData (FItemClassID, FItemID, FAmount) values (11, 600, 0), (11, 601, 300), "
                        "(10, 602, 120)"));
    staleBalances();
    // With the key gone, the close has to create it and not just update it; it is expected back
    // with the value 0.
    exec(QStringLiteral("delete from t_systemprofile where lower(FKey) = 'uploadinitdataok'"));

    EXPECT_EQ(runDialog(true), 1);

    auto id = [](int n) { return QString::number(n); };
    // Rows of one product in one store are merged: A in the first store has 3 + 2 = 5 pieces worth
    // 30 + 25 = 55, so its price is 11. A negative quantity is carried over as it is, as C in the
    // second store shows.
    QStringList expected{
        "CASH/2011/9/10/602/120/120", "CASH/2011/9/11/600/0/0", "CASH/2011/9/11/601/300/300",
        "IC/2011/9/" + id(s1) + "/" + id(a) + "/5/11/55", "IC/2011/9/" + id(s1) + "/" + id(b) + "/4/5/20",
        "IC/2011/9/" + id(s1) + "/" + id(c) + "/1/9/9", "IC/2011/9/" + id(s2) + "/" + id(a) + "/1/12/12",
        "IC/2011/9/" + id(s2) + "/" + id(c) + "/-1/0/0",
        "ICE/2011/9/" + id(s1) + "/" + id(a) + "/红/" + id(size31) + "/4",
        "ICE/2011/9/" + id(s1) + "/" + id(a) + "/红/" + id(size32) + "/1",
        "ICE/2011/9/" + id(s1) + "/" + id(b) + "//0/4", "ICE/2011/9/" + id(s1) + "/" + id(c) + "//0/1",
        "ICE/2011/9/" + id(s2) + "/" + id(a) + "/蓝/" + id(size31) + "/1",
        "ICE/2011/9/" + id(s2) + "/" + id(c) + "//0/-1",
        "WL/2011/9/13/77/30", "WL/2011/9/2/500/150.5"};
    expected.sort();
    EXPECT_EQ(balances(), expected);
    // The product price is averaged over all stores: A gives 67 / 6 = 11.1667 and B 20 / 4 = 5. C
    // has 1 - 1 = 0 pieces, nothing to divide by, and stays at 7.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', FProductNo, trim_scale(FPurPrice)) from t_ICItem order by 1")),
              (QStringList{"A/11.1667", "B/5", "C/7"}));
    // The opening average is each product's average cost too, which the
    // stock balance at 平均价 reads (C's quantities sum to 0: it keeps its own).
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', FProductNo, trim_scale(coalesce(FPjCost, 0))) from t_ICItem "
                                    "order by 1")),
              (QStringList{"A/11.1667", "B/5", "C/0"}));
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', FKey, FValue) from t_systemprofile "
                                    "where lower(FKey) in ('closed', 'uploadinitdataok') order by 1")),
              (QStringList{"Closed/1", "UpLoadInitDataOk/0"}));
    EXPECT_EQ(prompts(), (QStringList{"是否现在就关闭初始化？", "关闭初始化完成！"}));
    // The stock engine starts from them.
    EXPECT_EQ(sorted(QStringLiteral("select concat_ws('/', FStockID, FItemID, FColor, FSizeID, trim_scale(FQty)) "
                                    "from zq_StockAt('2011-09-30') where FQty <> 0 and FItemID = ?"),
                     {a}),
              (QStringList{id(s1) + "/" + id(a) + "/红/" + id(size31) + "/4",
                           id(s1) + "/" + id(a) + "/红/" + id(size32) + "/1",
                           id(s2) + "/" + id(a) + "/蓝/" + id(size31) + "/1"}));
}

// A cost of 40.6667 stays 40.6667 from the opening window through its rows;
// 80 pieces are worth 3 253.34, to the fen as the grid shows it, in the rows,
// the start month (whose price is that value over the pieces) and the stock
// value.
TEST_F(CloseInit, AFourDecimalCostIsKeptFromTheWindowToTheStockValue)
{
    const int store = addRecord(5, "t_Stock", QStringLiteral("01"), QStringLiteral("总店"));
    const int item = addProduct(QStringLiteral("T001"), false, QStringLiteral("40.6667"));
    {
        zq::opening::frmInitStock w;
        w.cmbStock->setCurrentIndex(0);
        // The handler is called directly so that the bill belongs to the chosen store before an
        // item is added.
        w.cmbStock_Click();
        w.InitBill->AddItemToBill(item);
        zq::ui::FlexGrid *g = w.InitBill->flex();
        const int qty = g->ColIndex(QStringLiteral("FQty")), amount = g->ColIndex(QStringLiteral("FAmount"));
        EXPECT_EQ(g->TextMatrix(1, g->ColIndex(QStringLiteral("FPrice"))), QStringLiteral("40.6667"));
        g->setTextMatrix(1, qty, QStringLiteral("80"));
        // The quantity was written into the cell by code, so the edit handler is called by hand to
        // work out the amount: 80 times 40.6667 is 3253.336, rounded to 3253.34.
        w.InitBill->AfterCellEdit(1, qty);
        EXPECT_EQ(g->displayText(1, amount), QStringLiteral("3,253.34"));
        w.actBar->clickTool(QStringLiteral("save"));
        EXPECT_EQ(column(QStringLiteral("select concat_ws('/', trim_scale(FQty), trim_scale(FPrice), trim_scale(FAmount)) "
                                        "from ICInitData where FStockID = ?"),
                         {store}),
                  QStringList{QStringLiteral("80/40.6667/3253.34")});
        // Opened again, the grid shows what was saved.
        w.InitBill->FillData_Init(store);
        // The grid has been filled again from the table, so a cost cut to two decimals on saving
        // would show here.
        EXPECT_EQ(g->TextMatrix(1, g->ColIndex(QStringLiteral("FPrice"))), QStringLiteral("40.6667"));
        EXPECT_EQ(w.InitBill->SumAmount(), zq::Currency::fromString(QStringLiteral("3253.34")));
    }
    zq::ui::MsgBoxHook::clear();
    EXPECT_EQ(runDialog(true), 1);
    // The price is worked out again from the rounded value: 3253.34 / 80 is 40.66675, which
    // becomes 40.6668, one step in the last digit above the typed cost.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', trim_scale(FBegQty), trim_scale(FBegPrice), "
                                    "trim_scale(FBegBal)) from ICBal where FItemID = ?"),
                     {item}),
              QStringList{QStringLiteral("80/40.6668/3253.34")});
    EXPECT_EQ(column(QStringLiteral("select trim_scale(FAmount) from sp_GetICInventory('2011-09-30', '', 0, 0, 1, "
                                    "p_Values => true) where FItemID = ?"),
                     {item}),
              QStringList{QStringLiteral("3253.34")});
}

TEST_F(CloseInit, AFailureAtTheLastInsertChangesNothing)
{
    exec(QStringLiteral("insert into ICInitData (FStockID, FEntryID, FItemID, FQty, FAmount) values (1, 0, 1, 2, 20)"));
    exec(QStringLiteral("insert into CashInitData (FItemClassID, FItemID, FAmount) values (11, 600, 5)"));
    staleBalances();
    const QStringList before = balances();
    // The trigger is created only after staleBalances(), which inserts into CashBal itself and
    // would be refused too.
    exec(QStringLiteral("create function refuse_cash() returns trigger language plpgsql as "
                        "$$ begin raise exception 'cash refused'; end $$"));
    exec(QStringLiteral("create trigger refuse_cash before insert on CashBal for each row execute function refuse_cash()"));

    EXPECT_EQ(runDialog(true), 0);
    // The rows of the earlier close are back as well, so clearing the old balances is undone
    // together with the new inserts.
    EXPECT_EQ(balances(), before);
    EXPECT_EQ(closed(), QStringLiteral("0"));
    EXPECT_TRUE(prompts().last().contains(QStringLiteral("cash refused"))) << prompts().join('|').toStdString();
}

// The close and the reopen ask right 707 themselves: a caller by program
// id gets no further than the window would.
TEST_F(CloseInit, CloseAndReopenAskTheInitialisationRightThemselves)
{
    exec(QStringLiteral("insert into WLInitData (FItemClassID, FOrgaID, FAmount) values (2, 500, 100)"));
    exec(QStringLiteral("insert into t_User (FUserID, FUserName) values (2, '店员')"));
    // The current user is module-wide: it applies to the objects created below and has to be set
    // back to 1 at the end.
    zq::opening::SetUserID(2);
    const QStringList before = balances();
    for (const char *member : {"CloseInit", "ReturnInit"}) {
        SCOPED_TRACE(member);
        auto handle = zq::com::createObject(QStringLiteral("ZqIkpnu_Init.HandleData"));
        QString refusal;
        // Collects the error text in refusal; the error number itself is not used. ReturnInit is
        // tried while nothing is closed and still has to answer with the missing right.
        zqtest::errorNumberOf([&] { zq::com::call(handle.get(), QString::fromLatin1(member), {}); }, &refusal);
        EXPECT_EQ(refusal, QStringLiteral("没有“系统初始化”的权限！"));
        EXPECT_EQ(balances(), before);
        EXPECT_EQ(closed(), QStringLiteral("0"));
    }
    // With this one row added, the same user gets through, so the refusals above came from the
    // missing right alone.
    exec(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (2, '707', '1')"));
    zq::opening::HandleData().CloseInit();
    EXPECT_EQ(closed(), QStringLiteral("1"));
    zq::opening::SetUserID(1);
}

// A state to refuse, given as one SQL statement. The name becomes part of the test's name, so it
// must be unique in its list and made of letters, digits or underscores; the reopening tests also
// choose the expected message by it.
struct Refusal {
    const char *name;
    const char *setup;
};

class CloseRefused : public CloseInit, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CloseRefused, OutsideTheStartMonthNothingChanges)
{
    exec(QStringLiteral("insert into WLInitData (FItemClassID, FOrgaID, FAmount) values (2, 500, 100)"));
    staleBalances();
    // Taken before the setup statement. The opening row and the stale balances are there so that a
    // close which went ahead would change something.
    const QStringList before = balances();
    exec(QString::fromUtf8(GetParam().setup));

    QString refusal;
    zqtest::errorNumberOf([] { zq::opening::HandleData().CloseInit(); }, &refusal);
    EXPECT_EQ(refusal, CloseRefusal);
    EXPECT_EQ(balances(), before);
    EXPECT_EQ(closed(), QStringLiteral("0"));
}

// The start month is period 9, so a current period of 10 does not match. Missing settings must be
// refused like a mismatch. The last case keeps only Closed, because the test reads that key
// afterwards.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloseRefused,
    ::testing::Values(Refusal{"CurrentAfterStart", "update t_systemprofile set FValue = '10' where FKey = 'CurrentPeriod'"},
                      Refusal{"StartUnset", "delete from t_systemprofile where FKey in ('StartYear', 'StartPeriod')"},
                      Refusal{"NothingSet", "delete from t_systemprofile where FKey <> 'Closed'"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CloseInit, ReopensWithoutABillAndKeepsTheBalances)
{
    exec(QStringLiteral("insert into WLInitData (FItemClassID, FOrgaID, FAmount) values (2, 500, 100)"));
    EXPECT_EQ(runDialog(true), 1);
    const QStringList closedBalances = balances();
    // Neither an opening pseudo bill nor an opening deferred expense is a business bill.
    exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType) values (-500, -12)"));
    // The record is marked with FInit = 1; without that mark the same type of record counts as a
    // business bill and blocks the reopening.
    exec(QStringLiteral("insert into Fx_Assets (FInterID, FTranType, FInit) values (1, 120, 1)"));
    zq::ui::MsgBoxHook::clear();

    EXPECT_EQ(runDialog(true), 0);
    EXPECT_EQ(closed(), QStringLiteral("0"));
    EXPECT_EQ(balances(), closedBalances);
    EXPECT_EQ(prompts(), (QStringList{"是否现在返回初始化？", "返回初始化完成！"}));
}

class ReopenRefused : public CloseInit, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ReopenRefused, ABusinessBillOrALaterMonthKeepsItClosed)
{
    // Sets the flag directly, without running a close, so no balances are built for these cases.
    setSetting("Closed", 1);
    exec(QString::fromUtf8(GetParam().setup));
    // Only the AfterStart case is about the period; the other cases add a bill and expect the bill
    // message.
    const QString expected = QString::fromUtf8(GetParam().name) == QLatin1String("AfterStart") ? ReopenPeriodRefusal
                                                                                               : ReopenBillRefusal;
    EXPECT_EQ(runDialog(true), 1);
    EXPECT_EQ(closed(), QStringLiteral("1"));
    EXPECT_EQ(prompts().last(), expected);
}

// Covers stock bills, orders, payments and deferred expenses. A bill with FDeleted = 1 still
// counts, and the deferred expense leaves FInit out, which makes it a business record.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReopenRefused,
    ::testing::Values(Refusal{"StockBill", "insert into ICStockBill (FInterID, FTranType) values (1, 1)"},
                      Refusal{"BlankedOutBill", "insert into ICStockBill (FInterID, FTranType, FDeleted) values (1, 112, 1)"},
                      Refusal{"Order", "insert into ICOrder (FInterID, FTranType) values (1, 11)"},
                      Refusal{"Payment", "insert into WLBill (FInterID, FTranType) values (1, 3)"},
                      Refusal{"DeferredExpenseBill", "insert into Fx_Assets (FInterID, FTranType) values (1, 120)"},
                      Refusal{"AfterStart", "update t_systemprofile set FValue = '10' where FKey = 'CurrentPeriod'"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CloseInit, TheDialogLeftUnusedAnswersTheStateReadAtOpening)
{
    RunInit fresh;
    // Before init() has read anything the status is 0, the same value as for an open account set.
    EXPECT_EQ(fresh.InitStatus(), 0);
    for (const char *state : {"0", "1"}) {
        setSetting("Closed", QString::fromLatin1(state));
        // Leaving the dialog without a click must return the stored state, 0 or 1, and leave the
        // setting alone.
        EXPECT_EQ(runDialog(false), QByteArray(state).toShort()) << state;
        EXPECT_EQ(closed(), QString::fromLatin1(state));
    }
    // Checked after both rounds: neither opening nor leaving the dialog may show a message.
    EXPECT_TRUE(prompts().isEmpty());
}

}  // namespace
