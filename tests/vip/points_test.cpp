// Available points move only with a journal row of the same value, the
// member locked, never below 0; the card change hands a blank card's number
// over only while it has no holder.

#include "cuttingproxy.h"
#include "db/connectionstring.h"
#include "secondserver.h"
#include "db/connection.h"
#include "modal.h"
#include "vip/dialogs.h"
#include "vip_fixture.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <thread>

namespace viptest {

namespace {

using namespace zq::vip;
using zq::Currency;

// Starts each test with one member whose balance is backed by a journal row and one whose balance
// is null, so that both the journal comparison and the handling of null have something to work on.
class Points : public VipTest {
protected:
    void SetUp() override
    {
        VipTest::SetUp();
        exec(QStringLiteral("insert into VipGroup (FGroupName, FZkRate) values ('金卡', 90)"));
        // Member 1 holds 100 points with their journal; member 2 none.
        exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FSumJf, FSumJf_Un, FSumBuyAmount, FVipGroupID) "
                            "values (1, 'V1', '张三', 300, 100, 5000, (select FGroupID from VipGroup where FGroupName = '金卡')), "
                            "(2, 'V2', '李四', 0, null, 0, 0)"));
        // The journal must account for the 100 points set above, or expectJournalMatchesBalances
        // would start from a difference that no test caused.
        exec(QStringLiteral("insert into VipJf_History (FBillInterID, FVipID, FDeleted, FDate, Fjf, FMemo, FBiller) "
                            "values (0, 1, 0, current_date, 100, '初始化积分', 'boss')"));
    }
    Currency balance(int id)
    {
        return Currency::fromVariant(scalar(QStringLiteral("select FSumJf_Un from Vip where FVipID = ?"), {id}));
    }
    // Takes the newest row by FID and joins its fields with bars, as in "-30|积分调整|boss|0|0".
    // trim_scale drops trailing zeros, so -30.0000 reads as -30 and can be compared as text.
    QString lastJournal(int id)
    {
        return scalar(QStringLiteral("select trim_scale(Fjf)::text || '|' || FMemo || '|' || FBiller || '|' || FBillInterID || '|' || FDeleted "
                                     "from VipJf_History where FVipID = ? order by FID desc limit 1"),
                      {id})
            .toString();
    }
};

// The adjustment as the dialog takes it: card number and typed value.
TEST_F(Points, AdjustmentsAreExactAndNeverLeaveTheBalanceBelowZero)
{
    const struct {
        const char *name, *card, *typed;
        // Doubles as the expected outcome: nullptr also means that Ok() is true and that a journal
        // row was written.
        const char *message;     // nullptr: saved
        const char *balance;     // member 1's points afterwards
    } cases[] = {
        {"take 30", "V1", "-30", nullptr, "70"},
        {"more than there is", "V1", "-130", "调整后可用积分不能小于0！", "100"},
        {"grouped digits", "V1", "1,000", "“调整积分”非法的数字格式！", "100"},
        {"trailing text", "V1", "12abc", "“调整积分”非法的数字格式！", "100"},
        {"more decimals than points keep", "V1", "200.123456", "调整积分“200.123456”的小数太多：最多4位小数！", "100"},
        {"zero", "V1", "0", "请输入调整数值！", "100"},
        {"four decimals", "V1", "12.345", nullptr, "112.345"},
        {"no such card", "NONE", "5", "会员卡不存在!", "100"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Balance and journal are put back together, so each case starts from 100 points with only
        // the initial row, whatever the case before it saved.
        exec(QStringLiteral("update Vip set FSumJf_Un = 100 where FVipID = 1"));
        exec(QStringLiteral("delete from VipJf_History where FVipID = 1 and FMemo <> '初始化积分'"));
        zq::ui::MsgBoxHook::clear();
        // The answer has to be queued before the click, because the question is asked inside
        // cmdOK_Click.
        zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);   // 是否现在调整积分？
        frmVipJf dlg;
        dlg.findChild<QLineEdit *>(QStringLiteral("txtVipNo"))->setText(QString::fromUtf8(c.card));
        // Setting the text from code moves no focus, so the handler that looks up the card is
        // called by hand.
        dlg.txtVipNo_LostFocus();
        dlg.findChild<QLineEdit *>(QStringLiteral("txtJf"))->setText(QString::fromUtf8(c.typed));
        dlg.cmdOK_Click();
        const auto &shown = zq::ui::MsgBoxHook::messages();
        ASSERT_FALSE(shown.isEmpty());
        // Only the last box is compared, as the question about adjusting may have been shown
        // before it.
        EXPECT_EQ(shown.last().prompt, QString::fromUtf8(c.message ? c.message : "积分调整成功！"));
        EXPECT_EQ(dlg.Ok(), c.message == nullptr);
        EXPECT_EQ(balance(1).toString(), QString::fromUtf8(c.balance));
        // The journal holds exactly the typed value, so a saved case must be typed as trim_scale
        // prints it: "12.345", not "12.3450".
        if (!c.message) EXPECT_EQ(lastJournal(1), QString::fromUtf8(c.typed) + QStringLiteral("|积分调整|boss|0|0"));
        expectJournalMatchesBalances();
    }
}

// The link cut as the adjustment commits: after its last statement it is
// not saved, and pressing again adjusts once; after COMMIT it is found
// saved, and the points moved once.
TEST_F(Points, AnAdjustmentWhoseAnswerIsLostIsNeverBookedTwice)
{
    zqtest::expectLostAnswersSettled(
        cn, [](const QString &cs, int) { adjustPoints({cs, 901, QStringLiteral("boss")}, QStringLiteral("V1"), Currency(30)); },
        [&](int round) {
            // Rows of an earlier round stay in the table, so the round number is taken off the
            // total to leave what the current round booked.
            return scalar(QStringLiteral("select count(*) from VipJf_History where FVipID = 1 and FMemo = '积分调整'")).toInt()
                   - round;
        });
    // 100 and two adjustments of 30 make 160. A retry that booked twice would give 190 or more.
    EXPECT_EQ(balance(1).toString(), QStringLiteral("160"));
    expectJournalMatchesBalances();
}

// An adjustment pressed while the server is stopped says it was not saved,
// in Chinese and naming the server, with nothing of libpq's text or the
// socket's path; the points stay as they were.
TEST_F(Points, AnAdjustmentPressedWithTheServerStoppedSaysItWasNotSaved)
{
    // An empty directory holds no server socket, so connecting through it fails. The object has to
    // live as long as the loop, since its path is used in the first case.
    const QTemporaryDir stopped(zqtest::tempDir() + QStringLiteral("/stopped-XXXXXX"));
    const QString tcp = QStringLiteral("127.0.0.1:%1").arg(zqtest::SecondServer::closedPort());
    const struct {
        const char *name;
        QString server;
        // A socket directory is shown to the user as the local machine, a TCP server by its
        // address and port.
        QString named;   // as the message names it
    } cases[] = {
        {"over the socket", stopped.path() + QStringLiteral(",5432"), QStringLiteral("本机")},
        {"over TCP", tcp, tcp},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        frmVipJf dlg;
        dlg.findChild<QLineEdit *>(QStringLiteral("txtVipNo"))->setText(QStringLiteral("V1"));
        // The lookup needs a working server, so it runs before the connection string is switched.
        // Only the save then meets the failure.
        dlg.txtVipNo_LostFocus();
        dlg.findChild<QLineEdit *>(QStringLiteral("txtJf"))->setText(QStringLiteral("-30"));
        // The server goes down once the member is on screen.
        zq::db::ConnectionString down(cn);
        down.setValue(QStringLiteral("Server"), c.server);
        // The string is set for the whole module, not for this dialog, which is why the dialog
        // already open picks it up on the click.
        zq::vip::SetConnString(down.toString());
        zq::ui::MsgBoxHook::clear();
        zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);   // 是否现在调整积分？
        dlg.cmdOK_Click();
        // Put back before the first check: ASSERT_EQ leaves the test at once and would otherwise
        // leave the dead server set for whatever runs next.
        zq::vip::SetConnString(cn);
        const auto &shown = zq::ui::MsgBoxHook::messages();
        ASSERT_EQ(shown.size(), 1);
        const QString said = shown.last().prompt;
        EXPECT_TRUE(said.startsWith(QStringLiteral("未保存：无法连接数据库服务器“%1”：").arg(c.named))) << said.toStdString();
        // The server's name is taken out first because the message may contain it. After that a
        // single Latin letter or slash fails the check, which catches both English error text and
        // a path.
        EXPECT_FALSE(QString(said).remove(c.named).contains(QRegularExpression(QStringLiteral("[A-Za-z/]"))))
            << said.toStdString();
        EXPECT_FALSE(dlg.Ok());
        EXPECT_EQ(balance(1).toString(), QStringLiteral("100"));
    }
}

TEST_F(Points, ANullBalanceCountsAsZero)
{
    EXPECT_EQ(adjustPoints(boss(), QStringLiteral("V2"), Currency(7)).toString(), QStringLiteral("7"));
    expectJournalMatchesBalances();
    // The balance is 7 by now, so -8 would leave -1. Starting from null gives no way around the
    // limit.
    EXPECT_NE(zqtest::errorNumberOf([&] { adjustPoints(boss(), QStringLiteral("V2"), Currency(-8)); }), 0);
}

TEST_F(Points, ZeroingJournalsTheFormerBalanceOfTheGroupsMembersOnly)
{
    // A member of the group with no available points, to show that a balance of 0 is handled like
    // the others.
    exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FSumJf, FSumJf_Un, FSumBuyAmount, FVipGroupID) "
                        "values (3, 'V3', '王五', 10, 0, 10, (select FGroupID from VipGroup where FGroupName = '金卡'))"));
    // Members 1 and 3 belong to the group, so 2 are concerned. With all three flags set, both
    // point totals and the purchase amount go to 0.
    EXPECT_EQ(zeroPoints(boss(), QStringLiteral("金卡"), {true, true, true}), 2);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(FVipID || ':' || trim_scale(FSumJf) || ':' "
                                    "|| coalesce(trim_scale(FSumJf_Un)::text, 'null') || ':' || trim_scale(FSumBuyAmount), ',' "
                                    "order by FVipID) from Vip"))
                  .toString(),
              QStringLiteral("1:0:0:0,2:0:null:0,3:0:0:0"));
    EXPECT_EQ(lastJournal(1), QStringLiteral("-100|积分抹零|boss|0|0"));
    // A balance that was already 0 still gets its journal row, with the value 0.
    EXPECT_EQ(lastJournal(3), QStringLiteral("0|积分抹零|boss|0|0"));
    expectJournalMatchesBalances();

    QString why;
    // A group that matches nobody is an error, not a silent result of 0 members.
    EXPECT_NE(zqtest::errorNumberOf([&] { zeroPoints(boss(), QStringLiteral("不存在"), {false, true, false}); }, &why), 0);
    EXPECT_EQ(why, QStringLiteral("没有符合条件的会员！"));
}

TEST_F(Points, ZeroingWaitsForASaleSpendingPointsOnAnotherConnection)
{
    // The sale spends 20 points as the counter does: the member's row
    // locked, balance and journal in one transaction.
    zq::db::Connection till(cn);
    till.BeginTrans();
    // Takes the row lock that the zeroing has to wait for, and holds it until the commit below.
    till.OpenRecordset(QStringLiteral("select FSumJf_Un from Vip where FVipID = 1 for update"));
    till.Execute(QStringLiteral("update Vip set FSumJf_Un = FSumJf_Un - 20 where FVipID = 1"));
    till.Execute(QStringLiteral("insert into VipJf_History (FBillInterID, FVipID, FDeleted, FDate, Fjf, FMemo, FBiller) "
                                "values (500, 1, 0, current_date, -20, '积分兑换金额：20.00', 'till')"));
    int concerned = 0;
    std::thread zeroing([&] { concerned = zeroPoints(boss(), QString::fromUtf8(kAllGroupsZero), {false, true, false}); });
    // Time for the zeroing to reach the locked row while the sale is still uncommitted.
    QThread::msleep(300);
    till.CommitTrans();
    zeroing.join();
    // All groups are meant this time, so member 2 counts as well, although its balance is null.
    EXPECT_EQ(concerned, 2);
    EXPECT_EQ(balance(1).toString(), QStringLiteral("0"));
    // The balance must be read after the lock is gained: 100 less the 20 spent gives -80. Had it
    // been read before, the journal would say -100 and add up to -20 against a balance of 0.
    EXPECT_EQ(lastJournal(1), QStringLiteral("-80|积分抹零|boss|0|0"));
    expectJournalMatchesBalances();
}

TEST_F(Points, TheInitialPointsOfANewCardGoWithTheirJournalRow)
{
    MemberCard c;
    c.vipNo = QStringLiteral("N1");
    c.owner = QStringLiteral("赵六");
    // Raw ten-thousandths again: 125000 is 12.5 points.
    c.initialPoints = Currency::fromRaw(125000);
    const int id = saveMember(boss(), NewCard, c, {}, {});
    EXPECT_EQ(balance(id).toString(), QStringLiteral("12.5"));
    EXPECT_EQ(lastJournal(id), QStringLiteral("12.5|初始化积分|boss|0|0"));
    c.vipNo = QStringLiteral("N2");
    c.initialPoints = Currency();
    const int none = saveMember(boss(), NewCard, c, {}, {});
    // No initial points, no journal row; zeroing differs here, as it does write rows of 0.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from VipJf_History where FVipID = ?"), {none}).toInt(), 0);
    c.vipNo = QStringLiteral("N3");
    c.initialPoints = Currency(-1);
    // Refused by the same rule as an adjustment: a balance may not start below 0 either.
    EXPECT_NE(zqtest::errorNumberOf([&] { saveMember(boss(), NewCard, c, {}, {}); }), 0);
    expectJournalMatchesBalances();
}

// Three cards cover the cases: one with a holder and an old edit time, a blank one with an empty
// owner, and one held by somebody else.
class CardChange : public VipTest {
protected:
    void SetUp() override
    {
        VipTest::SetUp();
        exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FEditTime) values "
                            "(1, 'OLD', '张三', '2020-01-01'), (2, 'BLANK', '', null), (3, 'TAKEN', '李四', null)"));
        // Hangs on the blank card, so the tests can see whether its dependent rows go with it, or
        // stay when the change fails.
        exec(QStringLiteral("insert into VipFamily (FVipID, FEntryID, FName) values (2, 1, '空卡家属')"));
    }
};

TEST_F(CardChange, TheBlankCardGoesWithItsRowsAndItsNumberPasses)
{
    // The member keeps id 1 and only the number moves. The blank row with id 2 has to go, or two
    // members would share the number BLANK.
    changeCardNo(boss(), 1, QStringLiteral("BLANK"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(FVipID || FVipNo, ',' order by FVipID) from Vip")).toString(),
              QStringLiteral("1BLANK,3TAKEN"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from VipFamily where FVipID = 2")).toInt(), 0);
    EXPECT_TRUE(scalar(QStringLiteral("select FEditTime > '2020-01-01' from Vip where FVipID = 1")).toBool());
}

TEST_F(CardChange, ANumberWithAHolderIsRefused)
{
    // OLD is the member's own number. It is refused with the same message, since its row has a
    // holder too.
    for (const char *number : {"TAKEN", "OLD"}) {
        QString why;
        EXPECT_NE(zqtest::errorNumberOf([&] { changeCardNo(boss(), 1, QString::fromUtf8(number)); }, &why), 0);
        EXPECT_EQ(why, QStringLiteral("新卡已经存在持卡人，操作失败！")) << number;
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Vip")).toInt(), 3);
}

TEST_F(CardChange, AHolderGivenOnAnotherConnectionMeanwhileRefusesTheChange)
{
    zq::db::Connection other(cn);
    other.BeginTrans();
    // Not committed yet, so other connections still see card 2 as blank while its row is locked.
    other.Execute(QStringLiteral("update Vip set FOwner = '王五' where FVipID = 2"));
    QString why;
    // The change has to wait for that lock and then look at the owner again. Judging by what it
    // saw before the wait, it would delete a card that now belongs to 王五.
    std::thread change([&] { zqtest::errorNumberOf([&] { changeCardNo(boss(), 1, QStringLiteral("BLANK")); }, &why); });
    QThread::msleep(300);
    other.CommitTrans();
    change.join();
    EXPECT_EQ(why, QStringLiteral("新卡已经存在持卡人，操作失败！"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(FVipID || FVipNo || FOwner, ',' order by FVipID) from Vip")).toString(),
              QStringLiteral("1OLD张三,2BLANK王五,3TAKEN李四"));
}

TEST_F(CardChange, AFailureAfterTheDeleteLeavesBoth)
{
    exec(QStringLiteral("create function vip_test_fail() returns trigger language plpgsql as $$ "
                        "begin raise exception 'forced'; end $$"));
    // Fires on updates only, so deleting the blank card goes through and the change fails when it
    // writes the new number to member 1.
    exec(QStringLiteral("create trigger vip_test_fail before update on Vip for each row execute function vip_test_fail()"));
    EXPECT_NE(zqtest::errorNumberOf([&] { changeCardNo(boss(), 1, QStringLiteral("BLANK")); }), 0);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(FVipID || FVipNo, ',' order by FVipID) from Vip")).toString(),
              QStringLiteral("1OLD,2BLANK,3TAKEN"));
    // The family row is back as well, so the deletes and the update share one transaction.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from VipFamily where FVipID = 2")).toInt(), 1);
}

TEST_F(CardChange, TheDialogLooksUpTheOldCardAndReportsTheChange)
{
    frmVipChangeVipNo dlg;
    dlg.findChild<QLineEdit *>(QStringLiteral("txtVipNo"))->setText(QStringLiteral("OLD"));
    dlg.txtVipNo_LostFocus();
    EXPECT_EQ(dlg.findChild<QLineEdit *>(QStringLiteral("txtOwner"))->text(), QStringLiteral("张三"));
    // No card has this number, so there is no blank row to remove; an unused number is accepted
    // just as a blank card's is.
    dlg.findChild<QLineEdit *>(QStringLiteral("txtNewVipNo"))->setText(QStringLiteral("NEW1"));
    dlg.cmdOK_Click();
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("卡号更换成功！"));
    EXPECT_EQ(scalar(QStringLiteral("select FVipNo from Vip where FVipID = 1")).toString(), QStringLiteral("NEW1"));

    // An old number nobody has empties the boxes and is refused.
    frmVipChangeVipNo again;
    again.findChild<QLineEdit *>(QStringLiteral("txtVipNo"))->setText(QStringLiteral("NOBODY"));
    again.txtVipNo_LostFocus();
    again.findChild<QLineEdit *>(QStringLiteral("txtNewVipNo"))->setText(QStringLiteral("NEW2"));
    again.cmdOK_Click();
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("请输入旧卡号！"));
}

}  // namespace

}  // namespace viptest
