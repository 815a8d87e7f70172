/*
 * Drives the cash bill list through its toolbar against a live database and compares three things:
 * the grid's text, the prompts raised and the rows left in the tables. A test seeds bills, then
 * builds the list with Init, load and FillList in that order, selects a row and clicks a tool.
 * Because the grid is a snapshot taken by FillList, several tests change the database or stop the
 * server between the fill and the click. The later tests call the bill data layer directly to hold
 * it to matching rules on state, month and rights.
 */
#include "cash_fixture.h"

#include "billdata/PublicData.h"
#include "cash/frmCashBillList.h"
#include "core/error.h"
#include "cuttingproxy.h"
#include "db/connection.h"
#include "outside/gridexport.h"
#include "ui/flexgrid.h"
#include "ui/toolband.h"

#include <QDir>
#include <functional>
#include <optional>
#include <QFile>
#include <QLabel>

using namespace cashtest;
using zq::cash::frmCashBillList;
namespace mb = zq::ui::mb;

namespace {

// The grid's rows as "key=text|…" of the given columns.
QStringList gridRows(frmCashBillList &list, const QStringList &keys)
{
    // Row 0 is the header, so reading starts at 1. The closing total row is included, which is why
    // expected lists end with an entry for it. Cells are found by column key, so the result does
    // not depend on the order of the columns.
    QStringList out;
    for (int r = 1; r < list.Flex->Rows(); ++r) {
        QStringList cells;
        for (const QString &k : keys) cells << list.Flex->TextMatrix(r, list.Flex->ColIndex(k));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace

// Each entry gets its own row under its bill's date and number, and a subtotal row with an empty
// date follows each bill: 10 + 5 = 15, 3 + 4 = 7, and 22 in the closing row. The later date comes
// first. The quantity label counts bills, so it says 2 although four entry rows are shown.
TEST_F(CashTest, TheExpenseListSubtotalsEachBillAndTotalsExactly)
{
    addBill(801, 102, "2011-11-10", "15", 0, cash);
    addBill(802, 102, "2011-11-09", "7", 0, cash);
    exec(QStringLiteral("insert into CashBillEntry (FInterID, FEntryID, FAmount, FExp) values "
                        "(801, 0, 10, 'a'), (801, 1, 5, 'b'), (802, 0, 3, 'c'), (802, 1, 4, 'd')"));
    frmCashBillList list(context());
    list.Init(102, {}, {});
    list.load();
    list.setCondition({}, QStringLiteral("查询条件："), true);
    list.FillList();
    EXPECT_EQ(gridRows(list, {QStringLiteral("FDate"), QStringLiteral("FBillNo"), QStringLiteral("FAmount")}),
              (QStringList{"2011-11-10|B801|10.00", "2011-11-10|B801|5.00", "|B801(小计)|15.00",
                           "2011-11-09|B802|3.00", "2011-11-09|B802|4.00", "|B802(小计)|7.00", "合计||22.00"}));
    EXPECT_EQ(list.lblBillQty->text(), QStringLiteral("单据张数：2"));
}

TEST_F(CashTest, TheListTotalIsTheExactSumOfItsBillsInForce)
{
    // Three bills of 0.1 must give 0.30. The fourth carries 99, so a total of 99.30 would show at
    // once that a blanked-out bill had been added in.
    for (int id : {811, 812, 813}) addBill(id, 101, "2011-11-10", "0.1", cash, 0);
    addBill(814, 101, "2011-11-10", "99", cash, 0, 0, 0, 1);   // blanked out: red, counted, not summed
    // Doubled quotes in the SQL literal are stored as single ones, so the remark becomes 50%
    // 'off', the text the bound condition has to match further down.
    exec(QStringLiteral("update CashBill set FRemark = '50% ''off''' where FInterID = 812"));
    frmCashBillList list(context());
    list.Init(101, {}, {});
    list.load();
    list.FillList();
    EXPECT_EQ(list.Flex->TextMatrix(list.Flex->Rows() - 1, list.Flex->ColIndex(QStringLiteral("FAmount"))),
              QStringLiteral("0.30"));
    EXPECT_EQ(list.lblBillQty->text(), QStringLiteral("单据张数：4"));
    // The four bills share one date, so the row is looked up by bill id and not assumed. The
    // colour number keeps red in its low byte, which makes 0x0000FF red.
    const int blanked = list.Flex->FindRow(QStringLiteral("814"), 1, list.Flex->ColIndex(QStringLiteral("FInterID")));
    EXPECT_EQ(list.Flex->cellProperty(zq::ui::FlexGrid::PropForeColor, blanked, 0).toLongLong(), 0x0000FF);

    // A condition value travels bound, quote and percent sign as typed.
    list.setCondition({QStringLiteral("FRemark = ?"), {QStringLiteral("50% 'off'")}}, QString());
    list.FillList();
    // The empty entry is the total row, which has no bill id; 812 is therefore the one bill that
    // matched.
    EXPECT_EQ(gridRows(list, {QStringLiteral("FInterID")}), (QStringList{"812", ""}));
}

TEST_F(CashTest, ListCommandsTestTheBillAgainWhenTheyRun)
{
    // A case gives the bill's state at filling time, an optional change made behind the list's
    // back, and the prompts expected in order: the question first, then the refusal if there is
    // one. The grid still shows the old state after such a change, so only a fresh look at the
    // database when the command runs can find it. Dates in October stand for an earlier month,
    // those in November for the current one.
    const struct {
        const char *name;
        int kind;
        const char *setup;       // the bill, id 900
        const char *meanwhile;   // after the list was filled
        const char *tool;
        QStringList prompts;
        int left;                // bills of id 900 left, in either table
        const char *deleted;     // its FDeleted afterwards ("" when gone)
    } cases[] = {
        {"deleted", 101, "insert into CashBill (FInterID, FTranType, FDate, FSumAmount, FInAcctID) values (900, 101, '2011-11-05', 5, 1)",
         "", "delete", {"您是否真的要删除当前选定的单据？"}, 0, ""},
        {"checked meanwhile", 101,
         "insert into CashBill (FInterID, FTranType, FDate, FSumAmount) values (900, 101, '2011-11-05', 5)",
         "update CashBill set FCheckerID = 2", "delete",
         {"您是否真的要删除当前选定的单据？", "对不起，不能删除已经审核的单据！"}, 1, "0"},
        {"blanked out, deleted", 101,
         "insert into CashBill (FInterID, FTranType, FDate, FSumAmount, FDeleted) values (900, 101, '2011-11-05', 5, 1)",
         "", "delete", {"您是否真的要删除当前选定的单据？"}, 0, ""},
        {"system-made", 102,
         "insert into CashBill (FInterID, FTranType, FDate, FSumAmount, FSystem) values (900, 102, '2011-11-05', 5, 1);"
         "insert into CashBillEntry (FInterID, FEntryID, FAmount) values (900, 0, 5)",
         "", "delete", {"您是否真的要删除当前选定的单据？", "对不起，不能删除由系统自动生成的单据！"}, 1, "0"},
        {"earlier month", 101,
         "insert into CashBill (FInterID, FTranType, FDate, FSumAmount) values (900, 101, '2011-10-31', 5)", "",
         "delete", {"您是否真的要删除当前选定的单据？", "不能删除以前月份的单据！"}, 1, "0"},
        {"opening deferred expense", 120,
         "insert into Fx_Assets (FInterID, FTranType, FDate, FAmount, FInit) values (900, 120, '2011-11-05', 5, 1)", "",
         "delete", {"您是否真的要删除当前选定的单据？", "不能删除初始化时建立的资料！"}, 1, "0"},
        {"blanked out", 105,
         "insert into CashBill (FInterID, FTranType, FDate, FSumAmount) values (900, 105, '2011-11-05', 5)", "",
         "blankout", {"你是否要作废所选择的单据?"}, 1, "1"},
        {"blank out in an earlier month", 103,
         "insert into CashBill (FInterID, FTranType, FDate, FSumAmount) values (900, 103, '2011-10-31', 5)", "",
         "blankout", {"你是否要作废所选择的单据?", "不能作废以前月份的单据！"}, 1, "0"},
        {"restored in an earlier month", 103,
         "insert into CashBill (FInterID, FTranType, FDate, FSumAmount, FDeleted) values (900, 103, '2011-10-31', 5, 1)",
         "", "unblankout", {"你是否要复用所选择的作废单据?", "不能作废以前月份的单据！"}, 1, "1"},
        {"blank out checked meanwhile", 111,
         "insert into CashBill (FInterID, FTranType, FDate, FSumAmount) values (900, 111, '2011-11-05', 5)",
         "update CashBill set FCheckerID = 2", "blankout",
         {"你是否要作废所选择的单据?", "对不起，该单据已经审核，不能删除或修改！"}, 1, "0"},
    };
    for (const auto &c : cases) {
        // Both bill tables are emptied because kind 120 lives in Fx_Assets while the other kinds
        // here live in CashBill; a bill 900 left by the previous case would collide or be counted.
        exec(QStringLiteral("delete from CashBill; delete from CashBillEntry; delete from Fx_Assets"));
        // The setup text is cut at each semicolon and run piece by piece, so a semicolon inside a
        // literal would break a statement in two, and one at the end would add an empty statement.
        for (const QString &stmt : QString::fromUtf8(c.setup).split(QLatin1Char(';'))) exec(stmt);
        frmCashBillList list(context());
        list.Init(c.kind, {}, {});
        list.load();
        list.FillList();
        ASSERT_EQ(list.Flex->TextMatrix(1, list.Flex->ColIndex(QStringLiteral("FInterID"))), QStringLiteral("900"))
            << c.name;
        list.Flex->Select(1, 0);
        // An empty string means nothing happens between filling and clicking. The change has to
        // come after FillList, or the grid would already know of it.
        if (*c.meanwhile) exec(QString::fromUtf8(c.meanwhile));
        zq::ui::MsgBoxHook::clear();
        // One Yes is queued, for the question. Clearing beforehand keeps prompts from earlier
        // steps out of the comparison.
        zq::ui::MsgBoxHook::enqueue(mb::Yes);
        list.actBar->clickTool(QString::fromLatin1(c.tool));
        EXPECT_EQ(prompts(), c.prompts) << c.name;
        // The union lets one query serve both tables: the count is 1 if the bill survived in
        // whichever table its kind uses, and 0 if it was really removed.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from (select FInterID from CashBill where FInterID = 900 "
                                        "union all select FInterID from Fx_Assets where FInterID = 900) t"))
                      .toInt(),
                  c.left)
            << c.name;
        // With no row left there is no flag to read. The coalesce is needed because most setups
        // never set FDeleted.
        if (c.left)
            EXPECT_EQ(scalar(QStringLiteral("select coalesce(FDeleted, 0)::text from CashBill where FInterID = 900 "
                                            "union all select coalesce(FDeleted, 0)::text from Fx_Assets where FInterID = 900"))
                          .toString(),
                      QString::fromLatin1(c.deleted))
                << c.name;
    }
}

// With the server stopped after the list was filled, each command says
// what it did not do and that it can be done again, in Chinese naming the
// server; the bill stays as it was. A check cut before its COMMIT says the same.
TEST_F(CashTest, ListCommandsMeetingAServerOutOfReachSayWhatWasNotDone)
{
    // This is the connection error as it appears inside the command's own message. For the check
    // tool the whole prompt reads 未审核：, then this text, then 单据没有审核，可以再次审核。
    const QString out = QStringLiteral("无法连接数据库服务器“本机”：服务器没有运行。");
    const struct {
        const char *tool;
        int checker, deleted;   // the bill's state
        const char *word;       // the command's word in the message
    } cases[] = {
        {"check", 0, 0, "审核"}, {"uncheck", 2, 0, "反审核"}, {"blankout", 0, 0, "作废"},
        {"unblankout", 0, 1, "复用"}, {"delete", 0, 0, "删除"},
    };
    // The starting state is chosen to suit the command: uncheck gets a bill already checked by
    // user 2, unblankout one already blanked out, and the others a plain bill.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tool);
        exec(QStringLiteral("delete from CashBill"));
        addBill(900, 103, "2011-11-05", "5", 0, cash, emp, c.checker, c.deleted);
        // Over a proxy that goes as a server stops: its socket gone.
        std::optional<zqtest::CuttingProxy> server(std::in_place, zqtest::Cut::BeforeStatement, "never sent");
        // Only the list's context goes through the proxy. The fixture's own queries keep the
        // direct connection, so the bill can still be read after the proxy is gone.
        zq::cash::CashContext ctx = context();
        ctx.connString = server->connString(cs);
        frmCashBillList list(ctx);
        list.Init(103, {}, {});
        list.load();
        list.FillList();
        ASSERT_EQ(list.Flex->TextMatrix(1, list.Flex->ColIndex(QStringLiteral("FInterID"))), QStringLiteral("900"));
        list.Flex->Select(1, 0);
        // The order matters: first the proxy goes, then the pooled idle connections are closed.
        // The command must then open a new connection and meets a server that is not there, which
        // is the error expected here, and not a link that broke in use.
        server.reset();
        zq::db::closeIdleConnections();
        zq::ui::MsgBoxHook::clear();
        list.actBar->clickTool(QString::fromLatin1(c.tool));
        const QString word = QString::fromUtf8(c.word);
        // The right's look-up is the first to meet the server: no question is asked.
        EXPECT_EQ(prompts(), QStringList{QStringLiteral("未%1：%2单据没有%1，可以再次%1。").arg(word, out)});
        // The three values must come back as they were seeded, for example 900/2/0 for uncheck and
        // 900/0/1 for unblankout.
        EXPECT_EQ(column(QStringLiteral("select concat_ws('/', FInterID, FCheckerID, FDeleted) from CashBill")),
                  QStringList{QStringLiteral("900/%1/%2").arg(c.checker).arg(c.deleted)});
    }

    // A check whose link is cut before its COMMIT is found not done, and said so in its own words.
    exec(QStringLiteral("delete from CashBill"));
    addBill(900, 103, "2011-11-05", "5", 0, cash, emp);
    // The proxy passes everything until a statement containing this text has gone through, then
    // cuts the link. The server rolls back a transaction that never reached COMMIT, so the checker
    // stays 0.
    zqtest::CuttingProxy cutting(zqtest::Cut::AfterStatement, "zq_SaveKey (FKey");
    zq::cash::CashContext ctx = context();
    ctx.connString = cutting.connString(cs);
    frmCashBillList list(ctx);
    list.Init(103, {}, {});
    list.load();
    list.FillList();
    list.Flex->Select(1, 0);
    zq::ui::MsgBoxHook::clear();
    list.actBar->clickTool(QStringLiteral("check"));
    // Shows that the statement was really met; if its text changed in the code under test, the cut
    // would not happen and this line would tell why the rest fails.
    EXPECT_TRUE(cutting.didCut());
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("未审核：与数据库服务器“本机”的连接在保存时中断，经核实单据没有审核，可以再次审核。")});
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', FInterID, FCheckerID) from CashBill")), QStringList{"900/0"});
}

TEST_F(CashTest, DeletingADeferredExpenseFreesTheBillsItsWriteOffMade)
{
    // Expense 950 is tied to system-made bill 951 through a row in Fx_AssetsDept.
    exec(QStringLiteral("insert into Fx_Assets (FInterID, FTranType, FDate, FAmount, FInit) values (950, 120, '2011-11-05', 60, 0)"));
    addBill(951, 102, "2011-11-05", "5", 0, cash, 0, 0, 0, 1);
    exec(QStringLiteral("insert into Fx_AssetsDept (FInterID, FExpenseBillID) values (950, 951)"));
    frmCashBillList list(context());
    list.Init(120, {}, {});
    list.load();
    list.FillList();
    list.Flex->Select(1, 0);
    zq::ui::MsgBoxHook::enqueue(mb::Yes);
    list.actBar->clickTool(QStringLiteral("delete"));
    // The result reads as expenses left, link rows left and the bill's FSystem flag. Bill 951
    // itself must survive with its flag cleared, since a bill still marked as system-made is
    // refused when someone tries to delete it.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', (select count(*) from Fx_Assets), (select count(*) from "
                                    "Fx_AssetsDept), (select FSystem from CashBill where FInterID = 951))")),
              QStringList{QStringLiteral("0/0/0")});
}

TEST_F(CashTest, BatchCheckChangesOnlyTheBillsInForceInTheOtherState)
{
    addBill(961, 103, "2011-11-05", "5", 0, cash, emp);
    addBill(962, 103, "2011-11-06", "6", 0, cash, emp, 0, 1);   // blanked out
    addBill(963, 103, "2011-11-07", "7", 0, cash, emp, 2);      // checked by the clerk
    frmCashBillList list(context());
    list.Init(103, {}, {});
    list.load();
    list.FillList();
    list.Flex->Select(1, 0);
    // Selecting several rows makes the command a batch over all of them, and it ends in one
    // closing message.
    for (int r = 1; r <= 3; ++r) list.Flex->setIsSelected(r, true);
    list.actBar->clickTool(QStringLiteral("check"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("批量审核完成！")});
    // Only 961 takes user 1 as its checker. 962 is blanked out and is passed over, and 963 keeps
    // checker 2, so a batch must not overwrite an earlier check.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', FInterID, FCheckerID) from CashBill order by FInterID")),
              (QStringList{"961/1", "962/0", "963/2"}));
    // Unchecked, it says so.
    zq::ui::MsgBoxHook::clear();
    list.Flex->Select(1, 0);
    for (int r = 1; r <= 3; ++r) list.Flex->setIsSelected(r, true);
    list.actBar->clickTool(QStringLiteral("uncheck"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("批量反审核完成！")});
    // Unchecking also clears the check made by another user, on 963. The coalesce matters because
    // concat_ws skips nulls: a null checker would give 961 and not 961/0.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', FInterID, coalesce(FCheckerID, 0)) from CashBill order by FInterID")),
              (QStringList{"961/0", "962/0", "963/0"}));
    // A clerk without the right is refused before anything changes.
    zq::ui::MsgBoxHook::clear();
    // The same list for user 2, with a single bill selected; the refusal names the missing right,
    // which is specific to this kind of bill.
    frmCashBillList clerk(context(2));
    clerk.Init(103, {}, {});
    clerk.load();
    clerk.FillList();
    clerk.Flex->Select(1, 0);
    clerk.actBar->clickTool(QStringLiteral("uncheck"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("没有“审核内部借款单”的权限！")});
}

// The bill data layer reaches cash bills and deferred expenses as it does
// every other kind.
TEST_F(CashTest, PublicDataKeepsTheCashKinds)
{
    addBill(971, 105, "2011-11-05", "5", bank, cash);
    addBill(972, 105, "2011-10-05", "5", bank, cash);
    exec(QStringLiteral("insert into Fx_Assets (FInterID, FTranType, FDate, FAmount) values (973, 120, '2011-11-05', 60)"));
    zq::billdata::PublicData data;
    data.Init(cs);
    data.SetUserID(1);
    // The result is the number of bills changed. The list holds two real ids and a 0 that matches
    // no bill, hence 2; checking 971 again changes nothing and gives 0.
    EXPECT_EQ(data.CheckBill(105, QStringLiteral("971,972,0"), 1), 2);
    EXPECT_EQ(data.CheckBill(105, QStringLiteral("971"), 1), 0);
    EXPECT_EQ(data.UnCheckBill(105, QStringLiteral("971"), 1), 1);
    EXPECT_EQ(data.CheckBill(120, QStringLiteral("973"), 1), 1);

    // With true as the last argument the bill is only blanked out: the row stays with FDeleted at
    // 1 and UnblankOut can bring it back. With false, as used below, the row is removed.
    data.DelBill(971, 105, 2011, 11, true);
    EXPECT_EQ(scalar(QStringLiteral("select FDeleted from CashBill where FInterID = 971")).toInt(), 1);
    data.UnblankOut(971, 105, 2011, 11);
    EXPECT_EQ(scalar(QStringLiteral("select FDeleted from CashBill where FInterID = 971")).toInt(), 0);
    // Stays empty if nothing is thrown, so the comparison after the catch also fails when the
    // deletion goes through. Bill 972 is still checked at this point, yet the refusal is about its
    // month.
    QString refusal;
    try {
        data.DelBill(972, 105, 2011, 11, false);
    } catch (const zq::Error &e) {
        refusal = e.description();
    }
    EXPECT_EQ(refusal, QStringLiteral("对不起，不能删除以前月份的单据！"));
    data.DelBill(971, 105, 2011, 11, false);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from CashBill where FInterID = 971")).toInt(), 0);
}

// A clerk without the rights of a cash kind changes none of its bills
// through the bill data layer, and his list leaves out the accounts hidden
// from him.
TEST_F(CashTest, PublicDataChecksTheCashKindsRightsAndHiddenAccounts)
{
    addBill(975, 101, "2011-11-05", "5", cash, 0);
    addBill(976, 101, "2011-11-06", "6", bank, 0);
    zq::billdata::PublicData data;
    data.Init(cs);
    data.SetUserID(2);
    // The calls are wrapped so that each one runs, and throws, inside its own EXPECT_THROW.
    const std::function<void()> actions[] = {
        [&] { data.CheckBill(101, QStringLiteral("975"), 2); },
        [&] { data.UnCheckBill(101, QStringLiteral("975"), 2); },
        [&] { data.DelBill(975, 101, 2011, 11, true); },
        [&] { data.DelBill(975, 101, 2011, 11, false); },
        [&] { data.UnblankOut(975, 101, 2011, 11); },
    };
    for (const auto &action : actions) EXPECT_THROW(action(), zq::Error);
    // One count covers all five actions: it is 1 only if the bill still exists, is unchecked and
    // is not blanked out.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from CashBill where FInterID = 975 and coalesce(FCheckerID, 0) = 0 "
                                    "and coalesce(FDeleted, 0) = 0")).toInt(),
              1);

    // The update has no where clause, so the cash account is hidden in every user's row. User 1
    // still sees both bills, while user 2 gets only 976, which is on the bank account.
    exec(QStringLiteral("update t_User set FDisViewAccountID = ?"), {QString::number(cash)});
    auto ids = [&](int user) {
        QStringList out;
        for (auto rs = data.GetBillData(101, {}, user, true); !rs->Eof(); rs->MoveNext())
            out << rs->Fields(QStringLiteral("FInterID")).Value().toString();
        return out;
    };
    EXPECT_EQ(ids(2), QStringList{QStringLiteral("976")});
    EXPECT_EQ(ids(1), (QStringList{QStringLiteral("976"), QStringLiteral("975")}));
}

// Printing and export hand the list as it shows; a moved column's place
// is stored for every column at once.
TEST_F(CashTest, TheListPrintsExportsAndKeepsItsColumnOrder)
{
    addBill(981, 105, "2011-11-05", "5", bank, cash);
    const QString dir = QDir(zqtest::tempDir()).filePath(QStringLiteral("cashprints"));
    QDir().mkpath(dir);
    qputenv("ZQ_PRINT_PDF_DIR", dir.toUtf8());
    const QString xlsx = QDir(dir).filePath(QStringLiteral("list.xlsx"));
    // The chooser stands in for the save dialog, which would otherwise wait for a user. It refers
    // to a local path, so it is reset below, as is the environment variable, before the test ends.
    zq::outside::setSavePathChooser([&](QWidget *, const QString &) { return xlsx; });
    frmCashBillList list(context());
    list.Init(105, {}, {});
    list.load();
    list.FillList();
    list.actBar->clickTool(QStringLiteral("print"));
    list.actBar->clickTool(QStringLiteral("export"));
    zq::outside::setSavePathChooser({});
    qunsetenv("ZQ_PRINT_PDF_DIR");
    EXPECT_EQ(prompts(), QStringList{});
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("*.pdf")}).size(), 1);
    EXPECT_TRUE(QFile::exists(xlsx));

    const int last = list.Flex->Cols() - 1;
    // Moving the first column to the end shifts every other column down by one, so storing the
    // moved column alone would leave the remaining indexes wrong.
    list.Flex->ColPosition(0, last);
    list.saveColumnOrder();
    QStringList shown;
    for (int c = 0; c <= last; ++c) shown << QStringLiteral("%1:%2").arg(list.Flex->ColKey(c)).arg(c);
    QStringList stored = column(QStringLiteral("select FColKey || ':' || FColIndex from ICBillFormat "
                                               "where FTranType = 105 and FCateGory = 1 order by FColIndex"));
    // Comparing whole lists also catches a grid column without a stored row and a stored row
    // without a grid column.
    EXPECT_EQ(stored, shown);
}
