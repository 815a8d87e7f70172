// The customer bill windows: returns built from open lend lines and held to
// the open quantity, lend bills taken on after the load, the stock grid and
// its colour list, the period rule of each window, the rights of every
// window and action, and a bill that is not there.

#include "billgrid/lsbill.h"
#include "bills/RunBill.h"
#include "bills/billwindows.h"
#include "bills/frmCredit.h"
#include "bills/frmSkd.h"
#include "bills/frmVipOrder.h"
#include "custbills_fixture.h"
#include "modal.h"
#include "ui/flexgrid.h"
#include "ui/supertextbox.h"
#include "ui/toolband.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

using namespace zq::bills;
using billstest::CustBillsSuite;
using billstest::PartnerBillRow;
using zq::ui::MsgBoxHook;
namespace mb = zq::ui::mb;

// Adds openers for the lend, return and order windows and a compact reading of their lines. In
// these tests kind 27 is a lend bill, 17 a return and 21 a member's order.
class CustomerBills : public CustBillsSuite {
protected:
    // Id 0 opens a new bill, any other id the stored one. Both values are passed in either case,
    // because the same window serves two kinds.
    static frmCredit *lendWindow(int kind, int id = 0)
    {
        return openWindow<frmCredit>("frmCredit", {kind, id});
    }
    // A new order is opened with an empty argument list instead of a 0 id, unlike the lend window.
    static frmVipOrder *orderWindow(int id = 0)
    {
        return openWindow<frmVipOrder>("frmVipOrder", id ? QVariantList{id} : QVariantList{});
    }
    // Emits the signal by hand, since no real focus moves here; the member and the lend lines the
    // tests check come in on it.
    static void leaveCard(frmCustBill *w, const QString &card)
    {
        w->txtVipNo->setText(card);
        emit w->txtVipNo->LostFocus();
    }
    // "item/qty/ref entry" of every line with an item.
    static QStringList lines(frmCustBill *w)
    {
        // Row 0 holds the headings. Rows whose item is empty or "0" are skipped, so the blank
        // entry row does not count as a line.
        zq::ui::FlexGrid *g = w->LsBill->flex();
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r) {
            const QString item = g->TextMatrix(r, g->ColIndex(QStringLiteral("FItemID")));
            if (item.isEmpty() || item == QLatin1String("0")) continue;
            out << QStringLiteral("%1/%2/%3").arg(item, g->TextMatrix(r, g->ColIndex(QStringLiteral("FQty"))),
                                                  g->TextMatrix(r, g->ColIndex(QStringLiteral("FRefEntryID"))));
        }
        return out;
    }
    // A return of member 7 into store 总仓, its lines from the open lend lines.
    static frmCredit *returnOfMember7()
    {
        // The date is set into September because a new bill would start on today's date, far
        // beyond the open month, and its save would be refused.
        frmCredit *w = lendWindow(17);
        w->txtDate->setDate(QDate(2011, 9, 20));
        w->txtStock->setText(QStringLiteral("总仓"));
        leaveCard(w, QStringLiteral("V007"));
        return w;
    }
};

TEST_F(CustomerBills, AReturnOffersTheMembersOpenLendLinesOnce)
{
    stockBill(1, 27, 11, {"100 red 300 3", "100 red 301 3", "200 red 0 2"}, 7);
    stockBill(2, 27, 11, {"100 blue 300 1"}, 8);
    exec("update ICStockBillEntry set FSaleQty = 1, FRtnQty = 2 where FInterID = 1 and FEntryID = 1");
    exec("update ICStockBillEntry set FRtnQty = 1 where FInterID = 1 and FEntryID = 2");
    frmCredit *w = returnOfMember7();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(lines(w), (QStringList{QStringLiteral("100/2/2"), QStringLiteral("200/2/3")}));
    EXPECT_EQ(w->txtOwner->text(), QStringLiteral("张三"));
    // Leaving the box again with the same card must not add the lines a second time; another card
    // replaces them.
    leaveCard(w, QStringLiteral("V007"));
    EXPECT_EQ(lines(w).size(), 2);
    leaveCard(w, QStringLiteral("V008"));
    EXPECT_EQ(lines(w), QStringList{QStringLiteral("100/1/1")});
    // An unknown card empties the boxes and offers the lines lent without a member.
    leaveCard(w, QStringLiteral("V999"));
    // Both lend bills here have a member, so there is no line without one to offer and the list is
    // empty.
    EXPECT_TRUE(lines(w).isEmpty());
    EXPECT_TRUE(w->txtVipNo->text().isEmpty());
    EXPECT_EQ(w->memberId(), 0);
}

TEST_F(CustomerBills, AReturnRaisesTheReturnedQuantityUpToTheOpenOne)
{
    stockBill(1, 27, 11, {"100 red 300 3"}, 7);
    // Both returns are built while all 3 pieces are open, so each window shows 3. The conflict can
    // therefore be found only when the second one is saved, against the quantity stored by then.
    frmCredit *first = returnOfMember7();
    frmCredit *second = returnOfMember7();
    ASSERT_NE(first, second);
    EXPECT_EQ(lines(second), QStringList{QStringLiteral("100/3/1")});
    EXPECT_TRUE(first->SaveBill(false));
    EXPECT_EQ(scalar("select FRtnQty::integer from ICStockBillEntry where FInterID = 1").toInt(), 3);
    // The second return was built from the same open line before the first was saved.
    MsgBoxHook::clear();
    // A second return of 3 would bring the returned quantity to 6 on a line of 3. The refusal
    // leaves the window marked as changed, and the counts below show that neither a bill nor a
    // quantity was written.
    EXPECT_FALSE(second->SaveBill(false));
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("对不起，引用的借出单或会员订单行已没有足够的未结数量！"));
    EXPECT_TRUE(second->changed());
    EXPECT_EQ(scalar("select count(*) from ICStockBill where FTranType = 17").toInt(), 1);
    EXPECT_EQ(scalar("select FRtnQty::integer from ICStockBillEntry where FInterID = 1").toInt(), 3);
}

TEST_F(CustomerBills, ALendBillSoldFromIsNotSavedOver)
{
    stockBill(1, 27, 11, {"100 red 300 3"}, 7);
    stockBill(2, 27, 11, {"100 red 300 2"}, 7);
    // Bill 2 is sold from before its window opens, bill 1 while its window is open, so the test
    // covers the check at loading and the one at saving.
    exec("update ICStockBillEntry set FSaleQty = 1 where FInterID = 2");
    frmCredit *w = lendWindow(27, 1);
    // isVisibleTo asks whether the label would show if its window did, so the answer does not
    // depend on the window being on the screen.
    EXPECT_FALSE(w->lblOk->isVisibleTo(w));
    w->txtRemark->setText(QStringLiteral("改"));
    // Written straight into the table, behind the open window: what the window loaded is out of
    // date, and the save has to look at the stored line again.
    exec("update ICStockBillEntry set FSaleQty = 1 where FInterID = 1");
    EXPECT_FALSE(w->SaveBill(false));
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("对不起，单据中已有商品销售或归还，不能修改！"));
    EXPECT_TRUE(w->changed());

    // Opened after the sale: read-only with its mark; closing skips the save.
    frmCredit *taken = lendWindow(27, 2);
    EXPECT_TRUE(taken->lblOk->isVisibleTo(taken));
    EXPECT_FALSE(taken->actBar->tool(QStringLiteral("save")).Enabled());
    EXPECT_FALSE(taken->actBar->tool(QStringLiteral("check")).Enabled());
    EXPECT_TRUE(taken->LsBill->DisableEdit());
}

// A bill without lines is never saved, new or stored, and the window says why.
TEST_F(CustomerBills, ABillWithoutLinesSaysSoAndIsNotSaved)
{
    stockBill(1, 27, 11, {"100 red 300 3"}, 7);
    vipOrder(2);
    // Each window is opened through a function, so it comes into being in its own turn of the loop
    // and is deleted before the next one.
    const struct {
        const char *name;
        std::function<frmCustBill *()> open;
    } cases[] = {
        {"new lend", [] { return lendWindow(27); }},
        {"new return", [] { return lendWindow(17); }},
        {"new order", [] { return static_cast<frmCustBill *>(orderWindow()); }},
        {"stored lend emptied", [] { return lendWindow(27, 1); }},
        {"stored order emptied", [] { return static_cast<frmCustBill *>(orderWindow(2)); }},
    };
    for (const auto &c : cases) {
        frmCustBill *w = c.open();
        ASSERT_NE(w, nullptr) << c.name;
        w->txtDate->setDate(QDate(2011, 9, 20));
        // The stock box is looked up by name and filled only if the window has one, as the cases
        // share the base type frmCustBill.
        if (auto *store = w->findChild<zq::ui::SuperTextbox *>(QStringLiteral("txtStock")))
            store->setText(QStringLiteral("总仓"));
        // Row 1 is deleted until no line is left, since the following lines move up. The limit of
        // five turns makes a delete that does nothing end in the assertion below, not in an
        // endless loop. New bills have no lines and skip the loop.
        for (int n = 0; n < 5 && w->LsBill->HasLines(); ++n) {
            w->LsBill->flex()->Select(1, 1);
            w->actBar->clickTool(QStringLiteral("delete"));
        }
        ASSERT_FALSE(w->LsBill->HasLines()) << c.name;
        // The remark gives the window a change to save, so the refusal is about the missing lines
        // and the window must still count as changed afterwards.
        w->txtRemark->setText(QStringLiteral("空"));
        MsgBoxHook::clear();
        w->actBar->clickTool(QStringLiteral("save"));
        EXPECT_EQ(MsgBoxHook::messages().size(), 1) << c.name;
        EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("没有单据明细！")) << c.name;
        EXPECT_TRUE(w->changed()) << c.name;
        EXPECT_FALSE(w->IsOk()) << c.name;
        delete w;
    }
    // The stored lend bill and the stored order each keep their one line, although the windows had
    // been emptied, and none of the new bills has left a row.
    EXPECT_EQ(scalar("select count(*) from ICStockBill").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from ICStockBillEntry where FInterID = 1").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from ICOrderEntry where FInterID = 2").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from WLBill").toInt(), 0);
}

TEST_F(CustomerBills, TheStockLimitHoldsGoodsGoingOutOnly)
{
    exec("insert into t_systemprofile (FKey, FValue) values ('limitZeroStock', '1')");
    // Both kinds open under the same profile setting, so the difference comes from the kind alone:
    // 27 sends goods out and is limited, 17 brings them back and is not.
    for (const auto &[kind, limited] : {std::pair{27, true}, {17, false}}) {
        frmCredit *w = lendWindow(kind);
        EXPECT_EQ(w->LsBill->limitZeroStock(), limited) << kind;
        delete w;
    }
}

TEST_F(CustomerBills, TheStockGridListsStoresAndColoursAndFillsTheColourList)
{
    // Stock is what came in less what went out. In store 12 (门店) 红色 size 300 has 4 received less 1
    // lent, which gives the 3 expected below; the lent piece is on the very bill being shown.
    stockBill(1, 112, 12, {"100 红色 300 4"});
    stockBill(2, 112, 11, {"100 红 300 2", "100 红色 301 1"});
    stockBill(3, 27, 12, {"100 红色 300 1"}, 7);
    frmCredit *w = lendWindow(27, 3);
    w->FillStockGrid();
    zq::ui::FlexGrid *s = w->FlexStock;
    QStringList rows;
    // Row 0 is compared as well, because the size headings are built from the stock found and
    // their order is part of the result.
    for (int r = 0; r < s->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < s->Cols(); ++c) cells << s->TextMatrix(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    // The bill's store first; a size column as a size first turns up.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("仓库|颜色|S|M"), QStringLiteral("门店|红色|3|"),
                                 QStringLiteral("总仓|红|2|"), QStringLiteral("总仓|红色||1")}));
    zq::ui::FlexGrid *g = w->LsBill->flex();
    // The line's list holds the colours of its product from both stores, joined by @, with the
    // colour of the bill's own store first.
    EXPECT_EQ(g->TextMatrix(1, g->ColIndex(QStringLiteral("FColorCollection"))), QStringLiteral("红色@红"));
}

// One date to save on, with the answer given and the outcome expected. Only the end of the message
// is compared, as the text before it is not fixed here.
struct AheadCase {
    const char *window;
    QDate date;
    int answer;          // to the question, when one is asked
    bool saved;
    const char *closing;  // end of the message; empty for none
};

class PeriodRule : public CustomerBills, public ::testing::WithParamInterface<AheadCase> {};

TEST_P(PeriodRule, EarlierRefusedNextMonthFreeLaterAskedOrRefused)
{
    const AheadCase &c = GetParam();
    vipOrder(1);
    stockBill(1, 27, 11, {"100 red 300 3"}, 7);
    frmCustBill *w = QLatin1String(c.window) == QLatin1String("frmVipOrder") ? static_cast<frmCustBill *>(orderWindow(1))
                                                                             : lendWindow(27, 1);
    w->txtDate->setDate(c.date);
    MsgBoxHook::clear();
    // Answers are used up in the order they are queued. When the date raises a question, the first
    // answers it and the second declines printing; for a date that passes without one, the first
    // already goes to the print question.
    MsgBoxHook::enqueue(c.answer);
    MsgBoxHook::enqueue(mb::No);   // not printed
    EXPECT_EQ(w->SaveBill(false), c.saved);
    const QString closing = QString::fromUtf8(c.closing);
    if (closing.isEmpty()) EXPECT_EQ(MsgBoxHook::messages().first().prompt, QStringLiteral("保存数据成功，是否打印？"));
    else EXPECT_TRUE(MsgBoxHook::messages().first().prompt.endsWith(closing)) << MsgBoxHook::messages().first().prompt.toStdString();
    // Orders (kind 21) and lend bills are stored in different tables, so the date has to be read
    // back from the one that belongs to the window.
    const char *table = w->tranType() == 21 ? "ICOrder" : "ICStockBill";
    // Compares two truth values: the stored date must equal the new one exactly when the save was
    // expected to succeed, so a refused save that still wrote the date fails here.
    EXPECT_EQ(scalar(QStringLiteral("select FDate from %1 where FInterID = 1").arg(QLatin1String(table)).toUtf8())
                      .toDate() == c.date,
              c.saved);
}

// With September 2011 open, 31 August is too early and 31 October, the last day of the next month,
// passes without a question. From 1 November the windows differ: the lend window refuses, the
// order window asks and follows the answer.
INSTANTIATE_TEST_SUITE_P(
    Windows, PeriodRule,
    ::testing::Values(AheadCase{"frmCredit", QDate(2011, 8, 31), mb::OK, false, "不能增加或修改以前月份的单据！"},
                      AheadCase{"frmVipOrder", QDate(2011, 8, 31), mb::OK, false, "不能增加或修改以前月份的单据！"},
                      AheadCase{"frmCredit", QDate(2011, 10, 31), mb::No, true, ""},
                      AheadCase{"frmCredit", QDate(2011, 11, 1), mb::OK, false, "月”大，不允许保存,请先进行月底结帐!"},
                      AheadCase{"frmVipOrder", QDate(2011, 11, 1), mb::No, false, "月”大，是否继续？"},
                      AheadCase{"frmVipOrder", QDate(2011, 11, 1), mb::Yes, true, "月”大，是否继续？"}));

// A clerk bound to 门店 lends and takes back in his store alone: the store
// box holds it, takes no other, and a new bill keeps it.
TEST_F(CustomerBills, AStoreBoundClerkLendsInHisStoreAlone)
{
    // Bound before the windows open, because the store box is expected to be filled and locked
    // from the start.
    exec("update t_User set FStockID = 12 where FUserID = 2");
    zq::bills::SetUserID(2);
    for (const int kind : {27, 17}) {
        SCOPED_TRACE(kind);
        frmCredit *w = lendWindow(kind);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->txtStock->ItemID(), 12);
        EXPECT_TRUE(w->txtStock->Locked());
        // The lock does not stop text set from code, so this tests the lookup itself: the name of
        // another store gives item 0, and the clerk's own store is found again.
        w->txtStock->setText(QStringLiteral("总仓"));
        EXPECT_EQ(w->txtStock->ItemID(), 0);
        w->txtStock->setText(QStringLiteral("门店"));
        EXPECT_EQ(w->txtStock->ItemID(), 12);
        w->actBar->clickTool(QStringLiteral("new"));
        EXPECT_EQ(w->txtStock->ItemID(), 12);
        w->close();
    }
    // Unbinds the clerk, so that a later test on the same account set can sign in as user 2
    // without being held to 门店.
    exec("update t_User set FStockID = 0 where FUserID = 2");
}

TEST_F(CustomerBills, ABillThatIsNotThereIsNotSavedOver)
{
    stockBill(1, 27, 11, {"100 red 300 3"}, 7);
    frmCredit *w = lendWindow(27, 1);
    // Removes the bill behind the open window. Stepping on and back then has no bill to land on
    // and must end in the message for the first bill.
    exec("delete from ICStockBill where FInterID = 1");
    w->actBar->clickTool(QStringLiteral("next"));   // nothing after it
    w->actBar->clickTool(QStringLiteral("prev"));
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("已经到达第一张!"));

    // No order 77 was stored. The window still opens, but with its save tool off and its boxes
    // empty, so nothing can be saved under that id.
    frmVipOrder *order = orderWindow(77);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("单据不存在!"));
    EXPECT_FALSE(order->actBar->tool(QStringLiteral("save")).Enabled());
    EXPECT_TRUE(order->txtVipNo->text().isEmpty());
}

// The next bill's lines failing to come in: the window stays locked, so
// the lines shown before are never saved into that bill.
TEST_F(CustomerBills, ABillWhoseLinesFailToLoadStaysLocked)
{
    stockBill(1, 27, 11, {"100 red 300 3"}, 7);
    stockBill(2, 27, 11, {"100 red 300 2"}, 7);
    frmCredit *w = lendWindow(27, 1);
    ASSERT_TRUE(w->actBar->tool(QStringLiteral("save")).Enabled());
    // With this table away the header of the next bill can still be read while its lines cannot,
    // which is the half-loaded state the test needs.
    exec("alter table t_Emp rename to t_Emp_away");   // read by the lines only
    MsgBoxHook::clear();
    w->actBar->clickTool(QStringLiteral("next"));
    // Put back before the first check, so that a failing check cannot leave the table renamed for
    // the tests that follow.
    exec("alter table t_Emp_away rename to t_Emp");
    EXPECT_FALSE(MsgBoxHook::messages().isEmpty());
    EXPECT_FALSE(w->actBar->tool(QStringLiteral("save")).Enabled());
    EXPECT_TRUE(w->LsBill->DisableEdit());
    EXPECT_FALSE(w->LsBill->HasLines());
    w->txtRemark->setText(QStringLiteral("改"));
    // The save is also called directly, past the disabled tool. Bill 2 must keep its quantity of
    // 2; a 3 would mean that the lines of bill 1 had been written into it.
    EXPECT_FALSE(w->SaveBill(false));
    EXPECT_EQ(scalar("select string_agg(FQty::integer::text, ',') from ICStockBillEntry where FInterID = 2").toString(),
              QStringLiteral("2"));
    EXPECT_EQ(scalar("select count(*) from ICStockBill where FRemark = '改'").toInt(), 0);
}

TEST_F(CustomerBills, ANewBillForgetsTheMemberAtOnce)
{
    frmVipOrder *w = orderWindow();
    leaveCard(w, QStringLiteral("V007"));
    EXPECT_EQ(w->memberId(), 7);
    // The change makes the window ask about saving before it starts a new bill; the queued No
    // drops the change, and the member has to go with it.
    w->txtRemark->setText(QStringLiteral("x"));
    MsgBoxHook::enqueue(mb::No);
    w->actBar->clickTool(QStringLiteral("new"));
    EXPECT_EQ(w->memberId(), 0);
    EXPECT_TRUE(w->txtOwner->text().isEmpty());
}

TEST_F(CustomerBills, ASavedOrderKeepsItsDepositReceipt)
{
    vipOrder(1);
    frmVipOrder *w = orderWindow(1);
    EXPECT_EQ(w->txtAcct->ItemID(), 5);
    EXPECT_EQ(w->txtEarnest->value().toString(2), QStringLiteral("50.00"));
    w->txtEarnest->setText(QStringLiteral("120.5"));
    w->txtAcct->setText(QStringLiteral("银行"));
    // Declines the print question that follows a successful save.
    MsgBoxHook::enqueue(mb::No);
    EXPECT_TRUE(w->SaveBill(false));
    // The receipt is found through the order's id together with the new account 4 (银行) and member
    // 7. The edited amount, 120.50 in place of 50.00, shows that the save carried both changes
    // over to it.
    EXPECT_EQ(zq::Currency::fromVariant(scalar("select FSumAmount from WLBill where FOrderBillID = 1 and FAcctID = 4 "
                                               "and FTranType = 23 and FOrgaID = 7"))
                  .toString(2),
              QStringLiteral("120.50"));
    // Saving a stored order again must not add its lines a second time.
    EXPECT_EQ(scalar("select count(*) from ICOrderEntry where FInterID = 1").toInt(), 1);
}

// ---------------------------------------------------------------- rights

// A new bill starts on a date it can be saved on: today when today lies in
// an open month, the open month's first day after a month was closed
// before its end. The receipt, payment and customer bill windows alike.
TEST_F(CustomerBills, ANewBillStartsInAnOpenMonth)
{
    // Only the year and month of next are used, so it does not matter that addMonths shortens the
    // day, as from 31 January to the end of February.
    const QDate today = QDate::currentDate(), next = today.addMonths(1);
    const struct {
        int year, month;
        QDate expected;
    } cases[] = {{today.year(), today.month(), today},
                 {next.year(), next.month(), QDate(next.year(), next.month(), 1)},
                 {2011, 9, today}};
    // With the current month open the date is today. With next month open, today lies in a closed
    // month, so the first of next month is expected. With September 2011 open, today is a later
    // month and stays as it is.
    for (const auto &c : cases) {
        SetCurYear(c.year);
        SetCurPeriod(c.month);
        // The three windows take different arguments: the lend window needs its kind and a 0 id,
        // the other two need none for a new bill.
        for (const auto &[name, init] : {std::pair{"frmSkd", QVariantList{}}, std::pair{"frmFkd", QVariantList{}},
                                         std::pair{"frmCredit", QVariantList{27, 0}}}) {
            QWidget *w = openWindow<QWidget>(name, init);
            ASSERT_NE(w, nullptr) << name;
            EXPECT_EQ(w->findChild<zq::ui::SuperTextbox *>(QStringLiteral("txtDate"))->date(), c.expected)
                << name << " " << c.year << "-" << c.month;
            delete w;
        }
    }
}

// 会员还款单 from its menu: modal, and centred on the screen like the
// other bill windows, not in its top-left corner.
TEST_F(CustomerBills, TheRepaymentOpensCentredOnTheScreen)
{
    QRect placed;
    // Registered before the menu call, because that call does not return until the modal window is
    // closed, and the handler is what closes it. If no such window appears, the rectangle stays
    // invalid and the assertion reports it.
    zqtest::whenModal<zq::bills::frmSkd>([&](zq::bills::frmSkd *w) {
        placed = w->geometry();
        w->close();
    });
    zq::bills::RunBill().DoSkd();
    ASSERT_TRUE(placed.isValid());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Within a few pixels: the window settles its size as it is shown.
    EXPECT_LE((placed.center() - screen.center()).manhattanLength(), 12) << placed.x() << "," << placed.y();
    EXPECT_NE(placed.topLeft(), screen.topLeft());
}

// One window, one action and the single right the clerk holds. The kind also picks the stored bill
// to open and the table where a check is looked up.
struct WindowRightCase {
    const char *window;
    int kind;
    const char *action;   // new, modify, check, price
    const char *grant;    // the clerk's one grant; "" none
    bool allowed;
};

class WindowRights : public CustomerBills, public ::testing::WithParamInterface<WindowRightCase> {};

TEST_P(WindowRights, FollowTheGrantOfTheWindowsKind)
{
    const WindowRightCase &c = GetParam();
    partnerBill({.id = 1, .kind = 23, .orga = 7});
    partnerBill({.id = 2, .kind = 13, .orga = 9});
    stockBill(3, 27, 11, {"100 red 300 3"}, 7);
    stockBill(4, 17, 11, {"100 red 300 1"}, 7);
    vipOrder(5);
    // Leads from a kind to the id of the one bill stored for it above; the ids differ, so a window
    // that opened the wrong bill would not match by chance.
    const QMap<int, int> stored{{23, 1}, {13, 2}, {27, 3}, {17, 4}, {21, 5}};
    // The grant and the change of user come before the window opens, since the state of its save
    // tool and of the price column is read without any further action.
    if (*c.grant) grant(c.grant);
    SetUserID(2);
    const QString action = QLatin1String(c.action);
    const int id = action == QLatin1String("new") ? 0 : stored.value(c.kind);
    QVariantList init;
    if (QLatin1String(c.window) == QLatin1String("frmCredit")) init << c.kind;
    // The lend window gets its kind and an id even when that is 0, the other windows get an id
    // only for a stored bill. A new return is opened with {17, 0}, a new receipt with an empty
    // list.
    if (id || !init.isEmpty()) init << id;
    QWidget *w = openWindow<QWidget>(c.window, init);
    ASSERT_NE(w, nullptr);
    auto *bar = w->findChild<zq::ui::ToolBands *>(QStringLiteral("actBar"));
    if (action == QLatin1String("price")) {
        EXPECT_EQ(w->findChild<zq::billgrid::LsBill *>()->allowModifyPrice(), c.allowed);
    } else if (action == QLatin1String("check")) {
        bar->clickTool(QStringLiteral("check"));
        const char *table = c.kind == 13 || c.kind == 23 ? "WLBill" : c.kind == 21 ? "ICOrder" : "ICStockBill";
        // A permitted check stores the clerk's id 2 as the checker, so the result is read from the
        // table and not from the window; a refused one must also name the missing right.
        EXPECT_EQ(scalar(QStringLiteral("select FCheckerID from %1 where FInterID = ?").arg(QLatin1String(table)).toUtf8(),
                         {id})
                          .toInt() == 2,
                  c.allowed);
        if (!c.allowed) EXPECT_TRUE(MsgBoxHook::last().prompt.endsWith(QStringLiteral("”的权限！")));
    } else {
        // The save tool stands for both remaining actions: on a new bill it follows the right to
        // add, on a stored bill the right to modify.
        EXPECT_EQ(bar->tool(QStringLiteral("save")).Enabled(), c.allowed);
    }
}

// Within a window the codes ending in 2, 3 and 5 go with new, modify and check, and 182 opens the
// price for both windows tested. The refused rows give a neighbouring right or none: 115 allows
// checking a lend bill but not a return, which needs 125.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowRights,
    ::testing::Values(WindowRightCase{"frmSkd", 23, "new", "132", true}, WindowRightCase{"frmSkd", 23, "new", "133", false},
                      WindowRightCase{"frmSkd", 23, "modify", "133", true}, WindowRightCase{"frmSkd", 23, "modify", "132", false},
                      WindowRightCase{"frmSkd", 23, "check", "135", true}, WindowRightCase{"frmSkd", 23, "check", "133", false},
                      WindowRightCase{"frmFkd", 13, "new", "232", true}, WindowRightCase{"frmFkd", 13, "modify", "233", true},
                      WindowRightCase{"frmFkd", 13, "check", "235", true}, WindowRightCase{"frmFkd", 13, "check", "", false},
                      WindowRightCase{"frmCredit", 27, "new", "112", true}, WindowRightCase{"frmCredit", 27, "new", "113", false},
                      WindowRightCase{"frmCredit", 27, "modify", "113", true}, WindowRightCase{"frmCredit", 27, "modify", "112", false},
                      WindowRightCase{"frmCredit", 27, "check", "115", true}, WindowRightCase{"frmCredit", 17, "new", "122", true},
                      WindowRightCase{"frmCredit", 17, "modify", "123", true}, WindowRightCase{"frmCredit", 17, "check", "125", true},
                      WindowRightCase{"frmCredit", 17, "check", "115", false}, WindowRightCase{"frmVipOrder", 21, "new", "142", true},
                      WindowRightCase{"frmVipOrder", 21, "new", "143", false}, WindowRightCase{"frmVipOrder", 21, "modify", "143", true},
                      WindowRightCase{"frmVipOrder", 21, "check", "145", true}, WindowRightCase{"frmVipOrder", 21, "check", "143", false},
                      WindowRightCase{"frmCredit", 27, "price", "182", true}, WindowRightCase{"frmCredit", 27, "price", "", false},
                      WindowRightCase{"frmVipOrder", 21, "price", "182", true}));

}  // namespace
