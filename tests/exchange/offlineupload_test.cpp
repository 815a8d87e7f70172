// The offline counter's upload to the store's main account set: two
// account sets of the test cluster stand for the main set and the counter,
// with the same records under other ids.

#include "billdata/OtherBill.h"
#include "billdata/PosData.h"
#include "billdata/PurRkd.h"
#include "billdata/module.h"
#include "core/decimal6.h"
#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/recordset.h"
#include "db/localserver.h"
#include "exchange/exchangehost.h"
#include "exchange/frmUpLoad_SameAccount.h"
#include "exchange/offlinelink.h"
#include "exchange/offlineupload.h"
#include "exchange/runfailure.h"
#include "ui/msgbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>

#include <cstdio>
#include <tuple>

#include "closeinprogress.h"
#include "cuttingproxy.h"
#include "dbcheck.h"
#include "modal.h"
#include "salelines.h"
#include "testenv.h"

#include <gtest/gtest.h>

using namespace zq;
using namespace zq::exchange;
using zq::ui::MsgBoxHook;
using zqtest::exec;
using zqtest::scalar;

namespace {

// The same size, product, store, employee, clerk and member in both sets
// under other ids. The main set's member V001 is provisional with 100 bought
// and 150 points, becomes full at 300, and its bill counter stands at 1000.
class OfflineUpload : public ::testing::Test {
protected:
    struct Ids {
        int group, size, product, store, emp, user, vip;
    };
    static constexpr Ids MainIds{5200, 5201, 5100, 70, 80, 31, 900};
    static constexpr Ids CounterIds{300, 301, 100, 7, 8, 21, 40};

    void SetUp() override
    {
        main = zqtest::freshAccountSet(&mainDb);
        counter = zqtest::freshAccountSet();
        archive(main, MainIds);
        archive(counter, CounterIds);
        exec(main, QStringLiteral("select zq_SetSetting('CurrentYear', '2026'), zq_SetSetting('CurrentPeriod', '1')"));
        exec(main, QStringLiteral("update t_ICItem set FPurPrice = 12.5"));
        exec(main, QStringLiteral("update Vip set FSumBuyAmount = 100, FSumJf = 150, FSumJf_Un = 150, FBogus = 1, FEditTime = null"));
        exec(main, QStringLiteral("insert into t_systemprofile (FKey, FValue) values ('AmountBogusToVip', '300') "
                                  "on conflict (FKey) do update set FValue = excluded.FValue"));
        exec(main, QStringLiteral("insert into ICMaxNum (FTranType, FMaxNum) values (0, 1000) "
                                  "on conflict (FTranType) do update set FMaxNum = 1000"));
    }

    static void archive(const QString &cs, const Ids &ids)
    {
        exec(cs, QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values (?, 'G1', '尺码组', 0), (?, 'S', 'S', ?)"),
             {ids.group, ids.size, ids.group});
        exec(cs, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FSizeID) values (?, '01.001', '衬衫', ?)"),
             {ids.product, ids.group});
        exec(cs, QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (?, 'ST1', '一店')"), {ids.store});
        exec(cs, QStringLiteral("insert into t_Emp (FItemID, FNumber, FName) values (?, 'E1', '小王')"), {ids.emp});
        exec(cs, QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (?, 'clerk', 0)"), {ids.user});
        exec(cs, QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner) values (?, 'V001', '张三')"), {ids.vip});
    }

    // A counter bill of one line of two shirts in size S sold by E1, with
    // its member and points.
    void counterBill(int id, int kind, const QString &no, int vip = 0, int amount = 40, int points = 0, int exchange = 0,
                     int deleted = 0)
    {
        const Ids &c = CounterIds;
        exec(counter,
             QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FOutStockID, FInStockID, FBillerID, "
                            "FSumQty, FSumAmount, FVipID, FSumJf, FJfExchange, FGetJfAmount, FDeleted, FSumCost) "
                            "values (?, ?, ?, '2026-01-05', ?, ?, ?, 2, ?, ?, ?, ?, ? / 10.0, ?, 1)"),
             {id, kind, no, c.store, c.store, c.user, amount, vip == 0 ? QVariant() : QVariant(vip), points, exchange,
              exchange, deleted});
        exec(counter,
             QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, "
                            "FSalerID, FUnitCost, FCost) values (?, 0, ?, '0', 2, ? / 2.0, ?, ?, 1, 2)"),
             {id, c.product, amount, amount, c.emp});
        exec(counter,
             QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                            "values (?, ?, '0', '红', ?, 2)"),
             {id, c.product, c.size});
    }

    QStringList column(const QString &cs, const QString &sql, const QVariantList &values = {})
    {
        return zqtest::column(zqtest::testConnection(cs), sql, values);
    }
    // Bought, points, available points, provisional mark of V001.
    QString member()
    {
        return scalar(main, QStringLiteral("select FSumBuyAmount::numeric(18,2) || '/' || FSumJf::numeric(18,2) || '/' || "
                                           "FSumJf_Un::numeric(18,2) || '/' || FBogus from Vip where FVipNo = 'V001'"))
            .toString();
    }
    QStringList journal()
    {
        return column(main, QStringLiteral("select FBillInterID || ' ' || Fjf::numeric(18,2) || ' ' || FBiller || ' ' || FMemo "
                                           "from VipJf_History order by FID"));
    }
    int count(const QString &cs, const QString &sql) { return scalar(cs, sql).toInt(); }

    QString main, mainDb, counter;
};

// Every sent kind goes under the main set's ids, codes and numbers, member
// sales with their totals, points journal and promotion, sales costed at
// the main set's prices; the counter keeps only what it does not send.
TEST_F(OfflineUpload, SendsEveryKindWithMembersAndClearsTheCounter)
{
    counterBill(1, 99, QStringLiteral("P1"), CounterIds.vip, 250, 30, 100);
    counterBill(2, 99, QStringLiteral("P2"));
    counterBill(3, 115, QStringLiteral("Q1"));
    counterBill(4, 31, QStringLiteral("T1"));
    ASSERT_EQ(offlineUnsentCount(counter), 3);

    const BillCopyResult r = uploadOfflineBills(counter, main);
    EXPECT_EQ(r.stored, 3);
    EXPECT_EQ(r.marked, 3);
    EXPECT_TRUE(r.markError.isEmpty()) << r.markError.toStdString();

    const QString origin = scalar(counter, QStringLiteral("select zq_AcctSetID()::text")).toString();
    EXPECT_EQ(column(main, QStringLiteral("select FInterID || ' ' || FTranType || ' ' || FBillNo || ' ' || FOriginInterID || ' ' || "
                                          "FYear || '.' || FPeriod || ' ' || FOutStockID || ' ' || FBillerID || ' ' || "
                                          "coalesce(FVipID, 0) || ' ' || FSumCost::numeric(18,2) || ' ' || coalesce(FSumProfit, 0)::numeric(18,2) "
                                          "from ICStockBill where FOriginSet = ?::uuid order by FInterID"),
                     {origin}),
              (QStringList{"1001 99 pos260105-001 1 2026.1 70 31 900 25.00 225.00",
                           "1002 99 pos260105-002 2 2026.1 70 31 0 25.00 15.00",
                           "1003 115 QR260105-001 3 2026.1 70 31 0 1.00 0.00"}));
    EXPECT_EQ(column(main, QStringLiteral("select e.FInterID || ' ' || e.FItemID || ' ' || e.FSalerID || ' ' || "
                                          "e.FUnitCost::numeric(18,2) || ' ' || e.FCost::numeric(18,2) || ' ' || d.FSizeID "
                                          "from ICStockBillEntry e join ICStockBillEntry_1 d on d.FInterID = e.FInterID "
                                          "where e.FInterID = 1001")),
              QStringList{"1001 5100 80 12.50 25.00 5201"});

    // 100 + 250 bought reaches 300; 150 + 30 - 100 points.
    EXPECT_EQ(member(), QStringLiteral("350.00/80.00/80.00/0"));
    EXPECT_EQ(count(main, QStringLiteral("select count(*) from Vip where FVipNo = 'V001' and FEditTime is not null")), 1);
    EXPECT_EQ(journal(), (QStringList{"1001 30.00 clerk 消费增加积分,消费金额：250.00",
                                      "1001 -100.00 clerk 积分兑换金额：10.00,单号:pos260105-001"}));

    EXPECT_EQ(column(counter, QStringLiteral("select FBillNo from ICStockBill")), QStringList{"T1"});
    EXPECT_EQ(count(counter, QStringLiteral("select count(*) from ICStockBillEntry where FInterID <> 4")), 0);
    EXPECT_EQ(count(counter, QStringLiteral("select count(*) from ICStockBillEntry_1 where FInterID <> 4")), 0);
}

// A member sale sent again (its clearing failed) replaces its copy and
// counts once; blanked out meanwhile, or from the start, it counts nothing.
// A promotion once made stays, as it does when the counter blanks out a
// sale of its own.
struct ResendCase {
    const char *name;
    bool failFirstClearing;
    int deletedAtFirst;
    int deletedAtRerun;
    const char *member;  // V001 afterwards
    int journalRows;
};

class OfflineResend : public OfflineUpload, public ::testing::WithParamInterface<ResendCase> {};

TEST_P(OfflineResend, CountsTheMemberOnceOrNotAtAll)
{
    const ResendCase &c = GetParam();
    counterBill(1, 99, QStringLiteral("P1"), CounterIds.vip, 250, 30, 0, c.deletedAtFirst);
    if (c.failFirstClearing)
    {
        exec(counter, QStringLiteral("create function zq_test_refuse() returns trigger language plpgsql as "
                                     "$$ begin raise exception 'clearing refused'; end $$"));
        exec(counter, QStringLiteral("create trigger tr_test_refuse before delete on ICStockBill "
                                     "for each row execute function zq_test_refuse()"));
    }

    const BillCopyResult first = uploadOfflineBills(counter, main);
    EXPECT_EQ(first.stored, 1);
    if (c.failFirstClearing) {
        EXPECT_TRUE(first.markError.contains(QStringLiteral("clearing refused"))) << first.markError.toStdString();
        EXPECT_EQ(count(counter, QStringLiteral("select count(*) from ICStockBill")), 1);
        exec(counter, QStringLiteral("drop trigger tr_test_refuse on ICStockBill"));
        exec(counter, QStringLiteral("update ICStockBill set FDeleted = ?"), {c.deletedAtRerun});
        const BillCopyResult again = uploadOfflineBills(counter, main);
        EXPECT_EQ(again.replaced, 1);
    }

    // A copy replaced keeps its id and number.
    EXPECT_EQ(column(main, QStringLiteral("select FInterID || ' ' || FBillNo || ' ' || FDeleted from ICStockBill "
                                          "where FOriginInterID = 1")),
              QStringList{QStringLiteral("1001 pos260105-001 %1").arg(c.failFirstClearing ? c.deletedAtRerun : c.deletedAtFirst)});
    EXPECT_EQ(member(), QString::fromUtf8(c.member));
    EXPECT_EQ(journal().size(), c.journalRows);
    EXPECT_EQ(count(counter, QStringLiteral("select count(*) from ICStockBill")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OfflineResend,
    ::testing::Values(ResendCase{"ResentAfterAFailedClearing", true, 0, 0, "350.00/180.00/180.00/0", 1},
                      ResendCase{"BlankedOutBeforeTheResend", true, 0, 1, "100.00/150.00/150.00/0", 0},
                      ResendCase{"BlankedOutFromTheStart", false, 1, 1, "100.00/150.00/150.00/1", 0}),
    [](const auto &info) { return std::string(info.param.name); });

// The link to the main set cut as the store's call goes: as its connection
// opens, before the call reaches the server, once it ran but before its
// commit, or with the commit's answer lost (the main set reachable again at
// once, or not). The run says truly whether the sale went, naming the
// server and what it was doing, within seconds and never in the till's
// words (no wait with 稍后核实, no save notice): nothing went; it went and
// the counter is cleared, the main set's books holding it; or it could not
// be found out and the sale stays on the counter. A run again stores it
// once and counts its member once.
struct CutCase {
    const char *name;
    zqtest::Cut cut;
    bool went;
    bool outOfReach;      // new links refused from the cut on
    const char *said;     // %1 the server; empty when the run succeeds
    const char *note;     // the result's lost-answer note
};

class OfflineUploadCut : public OfflineUpload, public ::testing::WithParamInterface<CutCase> {};

TEST_P(OfflineUploadCut, TellsTrulyAndARunAgainDoublesNothing)
{
    const CutCase &c = GetParam();
    counterBill(1, 99, QStringLiteral("P1"), CounterIds.vip, 250, 30);
    int waits = 0;
    QStringList notices;
    zq::db::setSaveCheckWait([&](const QString &, int, int) {
        ++waits;
        return zq::db::SaveCheckAnswer::CheckLater;
    });
    zq::db::setSaveNotice([&](const QString &text) { notices << text; });
    QString said, server;
    OfflineUploadResult result;
    QElapsedTimer t;
    {
        zqtest::CuttingProxy proxy(c.cut, "zq_StoreCounterBills");
        if (c.outOfReach) proxy.onCut([&proxy] { proxy.refuseNewLinks(true); });
        server = serverOf(proxy.connString(main));
        t.start();
        try {
            result = uploadOfflineBills(counter, proxy.connString(main));
        } catch (const Error &e) {
            said = e.description();
        }
        zq::db::closeIdleConnections();
        EXPECT_TRUE(proxy.didCut());
    }
    zq::db::setSaveCheckWait({});
    zq::db::setSaveNotice({});
    EXPECT_LT(t.elapsed(), 25000);
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(notices, QStringList());
    EXPECT_EQ(said, QString::fromUtf8(c.said).arg(server));
    EXPECT_EQ(result.lostAnswerNote, QString::fromUtf8(c.note).arg(server));
    EXPECT_EQ(result.stored, said.isEmpty() ? 1 : 0);
    EXPECT_EQ(count(main, QStringLiteral("select count(*) from ICStockBill")), c.went ? 1 : 0);
    EXPECT_EQ(member(), c.went ? QStringLiteral("350.00/180.00/180.00/0") : QStringLiteral("100.00/150.00/150.00/1"));
    EXPECT_EQ(count(counter, QStringLiteral("select count(*) from ICStockBill")), said.isEmpty() ? 0 : 1);

    EXPECT_EQ(uploadOfflineBills(counter, main).stored, said.isEmpty() ? 0 : 1);
    EXPECT_EQ(count(main, QStringLiteral("select count(*) from ICStockBill where FOriginInterID = 1")), 1);
    // A cut run used up no number: the sale has the day's first.
    EXPECT_EQ(column(main, QStringLiteral("select FBillNo from ICStockBill")), QStringList{"pos260105-001"});
    EXPECT_EQ(member(), QStringLiteral("350.00/180.00/180.00/0"));
    EXPECT_EQ(journal().size(), 1);
    EXPECT_EQ(count(counter, QStringLiteral("select count(*) from ICStockBill")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, OfflineUploadCut,
    ::testing::Values(
        CutCase{"AsItsConnectionOpens", zqtest::Cut::AtFirstStatement, false, false,
                "与服务器“%1”的连接中断（正在连接），本次没有上传任何单据。", ""},
        CutCase{"BeforeTheCall", zqtest::Cut::BeforeStatement, false, false,
                "与服务器“%1”的连接中断（正在写入主帐套），本次没有上传任何单据。", ""},
        CutCase{"BeforeItsCommit", zqtest::Cut::AfterStatement, false, false,
                "与服务器“%1”的连接中断（正在写入主帐套），本次没有上传任何单据。", ""},
        CutCase{"ItsCommitsAnswerLost", zqtest::Cut::AfterCommit, true, false, "",
                "与服务器“%1”的连接在提交时中断，经核实本次的 1 张单据已在主帐套的帐上，不会重复。"},
        CutCase{"ItsCommitsAnswerLostAndTheServerOutOfReach", zqtest::Cut::AfterCommit, true, true,
                "与服务器“%1”的连接中断（正在写入主帐套），未能核实这次是否已经上传；再次上传不会重复，已上传的单据会被替换。", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The window as the menu opens it, its commit's answer lost on the way
// back: the program's wait for a till's lost save (with 稍后核实) never
// shows; the window says the upload is done and how many of its sales the
// main set's books hold, found within seconds.
TEST_F(OfflineUpload, TheWindowTellsALostAnswerFoundInItsOwnWords)
{
    exec(zqtest::masterConnString(),
         QStringLiteral("insert into zq_DbList (FDbName, FDbFileName, FAcctAttrib) values ('主帐套', ?, 'Ikponu')"), {mainDb});
    counterBill(1, 99, QStringLiteral("P1"), CounterIds.vip, 250, 30);
    counterBill(2, 99, QStringLiteral("P2"), CounterIds.vip, 250, 30);
    int waits = 0;
    zq::db::setSaveCheckWait([&](const QString &, int, int) {
        ++waits;
        return zq::db::SaveCheckAnswer::CheckLater;
    });
    const auto connString = exchangeHost().connString;
    exchangeHost().connString = [this] { return counter; };
    {
        zqtest::CuttingProxy proxy(zqtest::Cut::AfterCommit, "zq_StoreCounterBills");
        saveOfflineLink({db::ConnectionString(proxy.connString(main)).server(), db::LocalServer::superUser(), QString(),
                         QStringLiteral("主帐套")});
        MsgBoxHook::clear();
        frmUpLoad_SameAccount w;
        zqtest::whenModal<frmUpLoad_SameAccount>([](frmUpLoad_SameAccount *d) { d->cmdOK->click(); });
        EXPECT_EQ(w.exec(), QDialog::Accepted);
        EXPECT_TRUE(proxy.didCut());
        ASSERT_EQ(MsgBoxHook::messages().size(), 1);
        EXPECT_EQ(MsgBoxHook::last().prompt,
                  QStringLiteral("上传数据完成！\n\n与服务器“本机”的连接在提交时中断，经核实本次的 2 张单据已在主帐套的帐上，不会重复。"));
        zq::db::closeIdleConnections();
    }
    zq::db::setSaveCheckWait({});
    exchangeHost().connString = connString;
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(count(main, QStringLiteral("select count(*) from ICStockBill")), 2);
    EXPECT_EQ(member(), QStringLiteral("600.00/210.00/210.00/0"));
    EXPECT_EQ(count(counter, QStringLiteral("select count(*) from ICStockBill")), 0);
    exec(zqtest::masterConnString(), QStringLiteral("delete from zq_DbList where FDbName = '主帐套'"));
}

// A long absence's sales go a part at a time: a part the main set refuses
// stops the run with the parts before it stored and cleared from the
// counter, and the message says how many went; a run again sends the rest,
// each sale and its member counted once.
TEST_F(OfflineUpload, APartRefusedLeavesThePartsBeforeItStoredAndSaysSo)
{
    for (int id = 1; id <= 4; ++id) counterBill(id, 99, QStringLiteral("P%1").arg(id), CounterIds.vip, 250, 30);
    exec(main, QStringLiteral("create function zq_test_refuse() returns trigger language plpgsql as "
                              "$$ begin raise exception '第三张被拒绝'; end $$"));
    exec(main, QStringLiteral("create trigger tr_test_refuse before insert on ICStockBill for each row "
                              "when (new.FOriginInterID = 3) execute function zq_test_refuse()"));
    QString said;
    try {
        uploadOfflineBills(counter, main, {}, 2);
    } catch (const Error &e) {
        said = e.description();
    }
    EXPECT_EQ(said, QStringLiteral("第三张被拒绝\n前 2 张单据已上传到主帐套，其余 2 张没有上传，可以再次上传。"));
    EXPECT_EQ(column(main, QStringLiteral("select FOriginInterID::text from ICStockBill order by 1")), (QStringList{"1", "2"}));
    EXPECT_EQ(column(counter, QStringLiteral("select FInterID::text from ICStockBill order by 1")), (QStringList{"3", "4"}));
    EXPECT_EQ(member(), QStringLiteral("600.00/210.00/210.00/0"));

    exec(main, QStringLiteral("drop trigger tr_test_refuse on ICStockBill"));
    EXPECT_EQ(uploadOfflineBills(counter, main, {}, 2).stored, 2);
    // The part refused used up no number: the sales stored run on without a gap.
    EXPECT_EQ(column(main, QStringLiteral("select FOriginInterID || ' ' || FBillNo from ICStockBill order by 1")),
              (QStringList{"1 pos260105-001", "2 pos260105-002", "3 pos260105-003", "4 pos260105-004"}));
    EXPECT_EQ(member(), QStringLiteral("1100.00/270.00/270.00/0"));
    EXPECT_EQ(journal().size(), 4);
    EXPECT_EQ(count(counter, QStringLiteral("select count(*) from ICStockBill")), 0);
}

// What the store's call needs held by another session (the open month as a
// close holds it, the member's row as a stuck till would): the run waits a
// few seconds, then refuses with nothing stored, the sale kept to go again.
TEST_F(OfflineUpload, AHolderOfTheMonthOrTheMemberCostsTheRunSecondsAndNothingElse)
{
    const struct {
        const char *name;
        const char *hold;
        const char *said;
    } cases[] = {
        {"month", nullptr, "未上传：服务器“本机”上正在月底结帐（正在写入主帐套），本次没有上传任何单据，请稍后再上传。"},
        {"member", "select 1 from Vip where FVipNo = 'V001' for update",
         "服务器“本机”上要写的数据正被其他用户锁定（正在写入主帐套），本次没有上传任何单据。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        counterBill(1, 99, QStringLiteral("P1"), CounterIds.vip, 250, 30);
        // The month as a close running holds it, or the member's row.
        std::optional<zqtest::CloseInProgress> closing;
        zq::db::Connection holder(main);
        zq::db::Transaction held(holder);
        if (c.hold)
            holder.OpenRecordset(QString::fromLatin1(c.hold));
        else
            closing.emplace(main);
        QElapsedTimer t;
        t.start();
        QString said;
        try {
            uploadOfflineBills(counter, main);
        } catch (const Error &e) {
            said = e.description();
        }
        EXPECT_LT(t.elapsed(), 10000);
        EXPECT_EQ(said, QString::fromUtf8(c.said));
        closing.reset();
        held.rollback();
        EXPECT_EQ(count(main, QStringLiteral("select count(*) from ICStockBill")), 0);
        EXPECT_EQ(member(), QStringLiteral("100.00/150.00/150.00/1"));
        EXPECT_EQ(count(counter, QStringLiteral("select count(*) from ICStockBill")), 1);
    }
}

// A card the main set lacks, or holds twice, stops the run before anything
// is written, naming card and bill; both sets stay as they were.
TEST_F(OfflineUpload, AnUnknownOrDoubleCardStopsTheRunNamingCardAndBill)
{
    const struct {
        const char *name;
        const char *setup;  // on the main set
        const char *message;
    } cases[] = {
        {"unknown", "update Vip set FVipNo = 'V002'", "接收帐套中没有会员卡“V001”，单据“P2”未能上传！"},
        {"double", "drop index ix_Vip_no; insert into Vip (FVipID, FVipNo) values (901, 'V001')",
         "接收帐套中会员卡“V001”不止一个会员，单据“P2”未能上传！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        counterBill(1, 99, QStringLiteral("P1"));
        counterBill(2, 99, QStringLiteral("P2"), CounterIds.vip, 250, 30);
        for (const QString &statement : QString::fromUtf8(c.setup).split(QLatin1Char(';'))) exec(main, statement);
        const QString before = column(main, QStringLiteral("select FVipNo || FSumBuyAmount || FSumJf from Vip order by FVipID")).join(',');
        try {
            uploadOfflineBills(counter, main);
            ADD_FAILURE() << "the run went through";
        } catch (const Error &e) {
            EXPECT_EQ(e.description(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(count(main, QStringLiteral("select count(*) from ICStockBill")), 0);
        EXPECT_EQ(count(main, QStringLiteral("select FMaxNum from ICMaxNum where FTranType = 0")), 1000);
        EXPECT_EQ(column(main, QStringLiteral("select FVipNo || FSumBuyAmount || FSumJf from Vip order by FVipID")).join(','), before);
        EXPECT_TRUE(journal().isEmpty());
        EXPECT_EQ(count(counter, QStringLiteral("select count(*) from ICStockBill")), 2);
    }
}

// The counter's own account set chosen as the main set: refused, since
// every member sale would count again.
TEST_F(OfflineUpload, TheCountersOwnSetIsNoMainSet)
{
    counterBill(1, 99, QStringLiteral("P1"), CounterIds.vip, 250, 30);
    try {
        uploadOfflineBills(counter, counter);
        ADD_FAILURE() << "sent to itself";
    } catch (const Error &e) {
        EXPECT_EQ(e.description(), QStringLiteral("接收帐套就是本机的帐套，不能上传！"));
    }
    EXPECT_EQ(column(counter, QStringLiteral("select FInterID || ' ' || coalesce(FOriginInterID, 0) from ICStockBill")),
              QStringList{"1 0"});
}

// A bill saved again on the counter while the run copies it stays there
// with its change and goes, replacing its copy, next time.
TEST_F(OfflineUpload, ABillSavedAgainDuringTheRunStaysToBeSentNextTime)
{
    counterBill(1, 99, QStringLiteral("P1"));
    counterBill(2, 99, QStringLiteral("P2"), CounterIds.vip, 250, 30);
    bool changed = false;
    const BillCopyResult r = uploadOfflineBills(counter, main, [&](const QString &, int, int) {
        if (changed) return;
        changed = true;
        exec(counter, QStringLiteral("update ICStockBill set FRemark = '改过' where FBillNo = 'P2'"));
    });
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(r.marked, 1);
    EXPECT_EQ(column(counter, QStringLiteral("select FBillNo || FRemark from ICStockBill")), QStringList{"P2改过"});

    const BillCopyResult again = uploadOfflineBills(counter, main);
    EXPECT_EQ(again.replaced, 1);
    EXPECT_EQ(column(main, QStringLiteral("select FBillNo || coalesce(FRemark, '') from ICStockBill order by FBillNo")),
              (QStringList{"pos260105-001", "pos260105-002改过"}));
    EXPECT_EQ(member(), QStringLiteral("350.00/180.00/180.00/0"));
    EXPECT_EQ(journal().size(), 1);
    EXPECT_EQ(count(counter, QStringLiteral("select count(*) from ICStockBill")), 0);
}

// The window as the menu opens it: the link from the settings, the account
// set by name; a lone other receipt goes, and then there is nothing to send.
TEST_F(OfflineUpload, TheWindowSendsALoneReceiptThenHasNothingToSend)
{
    exec(zqtest::masterConnString(),
         QStringLiteral("insert into zq_DbList (FDbName, FDbFileName, FAcctAttrib) values ('主帐套', ?, 'Ikponu')"), {mainDb});
    saveOfflineLink({db::LocalServer::localName(), QStringLiteral("anyone"), QString(), QStringLiteral("主帐套")});
    counterBill(3, 115, QStringLiteral("Q1"));
    const auto connString = exchangeHost().connString;
    exchangeHost().connString = [this] { return counter; };
    for (const char *expected : {"上传数据完成！", "没有需要上传的单据!"}) {
        SCOPED_TRACE(expected);
        MsgBoxHook::clear();
        // As the menu opens it: modal, the clerk pressing the start button.
        frmUpLoad_SameAccount w;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("上传销售单"));
        zqtest::whenModal<frmUpLoad_SameAccount>([](frmUpLoad_SameAccount *d) { d->cmdOK->click(); });
        EXPECT_EQ(w.exec(), QDialog::Accepted);
        ASSERT_EQ(MsgBoxHook::messages().size(), 1);
        EXPECT_EQ(MsgBoxHook::last().prompt, QString::fromUtf8(expected));
        EXPECT_FALSE(w.running());
    }
    exchangeHost().connString = connString;
    EXPECT_EQ(column(main, QStringLiteral("select FBillNo || ' ' || FTranType from ICStockBill")), QStringList{"QR260105-001 115"});
    EXPECT_EQ(count(counter, QStringLiteral("select count(*) from ICStockBill")), 0);
    exec(zqtest::masterConnString(), QStringLiteral("delete from zq_DbList where FDbName = '主帐套'"));
}

}  // namespace

namespace {

// The purchase window's grid as PurRkd::SaveData reads it: one line of
// `qty` at `price` (six decimals) with the price in force before it, and
// its colour and size row.
struct PurchaseGrid {
    db::RecordsetPtr lines, cells;
};

PurchaseGrid purchaseGrid(int product, int size, const char *qty, const char *price, const char *before)
{
    using db::DataType;
    const auto money = [](db::Recordset &rs, const char *name, int scale = 4) {
        rs.Fields().Append(QString::fromLatin1(name), DataType::Numeric, 0, db::FieldAttribute::MayBeNull, 18, scale);
    };
    PurchaseGrid g{std::make_shared<db::Recordset>(), std::make_shared<db::Recordset>()};
    db::Recordset &l = *g.lines;
    l.Fields().Append(QStringLiteral("FItemID"), DataType::Integer);
    l.Fields().Append(QStringLiteral("FRowKey"), DataType::VarChar, 50);
    for (const char *name : {"FQty", "FZkRate", "FAmount", "FRetailPrice", "FRetailAmount", "FHisPrice"}) money(l, name);
    money(l, "FPrice", 6);
    l.Fields().Append(QStringLiteral("FMemo"), DataType::VarChar, 255);
    l.Open();
    const Currency q = Currency::fromString(QString::fromLatin1(qty));
    const Decimal6 p = Decimal6::fromString(QString::fromLatin1(price));
    l.AddNew();
    l["FItemID"] = product;
    l["FRowKey"] = QStringLiteral("0");
    l["FQty"] = QVariant::fromValue(q);
    l["FZkRate"] = QVariant::fromValue(Currency(100));
    l["FPrice"] = QVariant::fromValue(p);
    l["FAmount"] = QVariant::fromValue(q * p.toCurrency());
    l["FRetailPrice"] = QVariant::fromValue(Currency(50));
    l["FRetailAmount"] = QVariant::fromValue(q * Currency(50));
    l["FHisPrice"] = QVariant::fromValue(Currency::fromString(QString::fromLatin1(before)));
    l.Update();
    l.MoveFirst();
    db::Recordset &c = *g.cells;
    c.Fields().Append(QStringLiteral("FItemID"), DataType::Integer);
    c.Fields().Append(QStringLiteral("FRowKey"), DataType::VarChar, 50);
    c.Fields().Append(QStringLiteral("FSizeID"), DataType::Integer);
    c.Fields().Append(QStringLiteral("FColor"), DataType::VarChar, 50);
    c.Fields().Append(QStringLiteral("FColorEntryID"), DataType::Integer);
    money(c, "FQty");
    c.Fields().Append(QStringLiteral("FDel"), DataType::Integer);
    c.Open();
    c.AddNew();
    c["FItemID"] = product;
    c["FRowKey"] = QStringLiteral("0");
    c["FSizeID"] = size;
    c["FColor"] = QStringLiteral("红");
    c["FColorEntryID"] = 1;
    c["FQty"] = QVariant::fromValue(q);
    c["FDel"] = 0;
    c.Update();
    return g;
}

}  // namespace

// A purchase receipt entered on the counter arrives as if saved at the main
// set: the same lines, price adjustments of the stock held before it,
// purchase price and supplier, as a twin main set where the purchase window
// saved it. Its copy sent again leaves as a purchase does.
TEST_F(OfflineUpload, AReceiptCostsAsOneSavedAtTheMainSet)
{
    const QString twin = zqtest::freshAccountSet();
    archive(twin, MainIds);
    for (const QString &cs : {main, twin}) {
        exec(cs, QStringLiteral("select zq_SetSetting('CurrentYear', '2026'), zq_SetSetting('CurrentPeriod', '1')"));
        exec(cs, QStringLiteral("update t_ICItem set FPurPrice = 12.5"));
        exec(cs, QStringLiteral("insert into t_Supplier (FItemID, FNumber, FName) values (9, 'SUP', '甲厂')"));
    }
    exec(counter, QStringLiteral("insert into t_Supplier (FItemID, FNumber, FName) values (19, 'SUP', '甲厂')"));
    const auto save = [&](const QString &cs, const char *date, const char *qty, const char *price, const char *before) {
        billdata::InitModule(cs, 2026, 1);
        PurchaseGrid g = purchaseGrid(MainIds.product, MainIds.size, qty, price, before);
        QString billNo;
        int id = 0;
        billdata::PurRkd().SaveData(112, QDate::fromString(QString::fromLatin1(date), Qt::ISODate), billNo, MainIds.store, 9,
                                    0, QString(), MainIds.user, 0, id, g.lines, Currency(), Currency(), g.cells);
    };
    // Stock held before: 3 at 10.5, in both sets.
    for (const QString &cs : {main, twin}) save(cs, "2026-01-02", "3", "10.5", "12.5");
    save(twin, "2026-01-05", "2", "40.6667", "10.5");

    const Ids &c = CounterIds;
    exec(counter, QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FInStockID, FOrgaID, FBillerID, "
                                 "FSumQty, FSumAmount, FDeleted) values (1, 112, 'CJ1', '2026-01-05', ?, 19, ?, 2, 81.3334, 0)"),
         {c.store, c.user});
    exec(counter, QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                                 "values (1, 1, ?, '0', 2, 40.6667, 81.3334)"),
         {c.product});
    exec(counter, QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                                 "values (1, ?, '0', '红', ?, 2)"),
         {c.product, c.size});
    uploadOfflineBills(counter, main);

    const auto costs = [&](const QString &cs) {
        return column(cs, QStringLiteral(
            "select concat_ws('/', h.FOrgaID, h.FInStockID, e.FEntryID, trim_scale(e.FQty), trim_scale(e.FPrice), "
            "trim_scale(e.FAmount), trim_scale(e.FHisPrice), trim_scale(coalesce(e.FUnitCost, 0))) "
            "from ICStockBill h join ICStockBillEntry e using (FInterID) where h.FTranType = 112 and h.FDate = '2026-01-05' "
            "union all select concat_ws('/', trim_scale(FPurPrice), FSupplierID) from t_ICItem order by 1"));
    };
    const QStringList atTwin = costs(twin);
    // The line and the product; the set costs by monthly average, where a
    // receipt writes no price adjustment.
    EXPECT_EQ(atTwin.size(), 2) << atTwin.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(costs(main), atTwin);
}


// What an upload leaves is the server's worker's once the uploading program
// has ended at its answer: another costing holds the product meanwhile, so
// the upload's own costing leaves its receipt and sale marked; once that
// costing lets go, no mark is left within 5 s and a whole re-costing
// changes nothing.
TEST_F(OfflineUpload, WhatAnUploadOfAProgramGoneLeftTheServersWorkerCosts)
{
    exec(main, QStringLiteral("insert into t_Supplier (FItemID, FNumber, FName) values (9, 'SUP', '甲厂')"));
    exec(counter, QStringLiteral("insert into t_Supplier (FItemID, FNumber, FName) values (19, 'SUP', '甲厂')"));
    billdata::InitModule(main, 2026, 1);
    {
        PurchaseGrid g = purchaseGrid(MainIds.product, MainIds.size, "3", "10.5", "12.5");
        QString billNo;
        int id = 0;
        billdata::PurRkd().SaveData(112, QDate(2026, 1, 2), billNo, MainIds.store, 9, 0, QString(), MainIds.user, 0, id,
                                    g.lines, Currency(), Currency(), g.cells);
    }
    ASSERT_TRUE(zqtest::costsMade(main, 10));
    const Ids &c = CounterIds;
    exec(counter, QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FInStockID, FOrgaID, FBillerID, "
                                 "FSumQty, FSumAmount, FDeleted) values (1, 112, 'CJ1', '2026-01-04', ?, 19, ?, 2, 81.3334, 0)"),
         {c.store, c.user});
    exec(counter, QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                                 "values (1, 1, ?, '0', 2, 40.6667, 81.3334)"),
         {c.product});
    exec(counter, QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                                 "values (1, ?, '0', '红', ?, 2)"),
         {c.product, c.size});
    counterBill(2, 99, QStringLiteral("P1"));
    const auto waiting = [&] { return count(main, QStringLiteral("select count(*) from t_icitem_cost_wait")); };
    {
        zq::db::Connection holder(main);
        holder.Execute(QStringLiteral("select pg_advisory_lock(20861, %1)").arg(MainIds.product));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZQ_UPLOAD_FROM"), counter);
        env.insert(QStringLiteral("ZQ_UPLOAD_TO"), main);
        env.insert(QStringLiteral("ZQ_PGDATA"), zq::db::LocalServer().pgdata());
        env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=OfflineUploadChild.UploadsAndEnds")});
        ASSERT_TRUE(p.waitForStarted(30000));
        ASSERT_TRUE(p.waitForFinished(120000));
        const QByteArray said = p.readAll();
        ASSERT_TRUE(said.contains("uploaded 2\n") && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            << said.toStdString();
        EXPECT_GT(waiting(), 0) << "the upload's own costing took it";
    }
    EXPECT_TRUE(zqtest::costsMade(main, 5)) << waiting() << " marks left";
    const auto figures = [&] {
        return column(main, QStringLiteral(
            "select concat_ws('/', 'line', e.FInterID, e.FEntryID, trim_scale(e.FUnitCost), trim_scale(e.FCost)) "
            "from ICStockBillEntry e join ICStockBill h using (FInterID) where h.FTranType <> 112 "
            "union all select concat_ws('/', 'bill', FInterID, trim_scale(FSumCost), trim_scale(FSumProfit)) from ICStockBill "
            "union all select concat_ws('/', 'price', FYear, FPeriod, FItemID, trim_scale(FPrice)) from t_icitem_cost "
            "union all select concat_ws('/', 'average', FItemID, trim_scale(FPjCost)) from t_ICItem order by 1"));
    };
    const QStringList byWorker = figures();
    // The sale went at the month's price of both receipts: 3 at 10.5, 2 at 40.6667.
    EXPECT_TRUE(byWorker.contains(QStringLiteral("price/2026/1/%1/22.5667").arg(MainIds.product)))
        << byWorker.join(QLatin1Char(',')).toStdString();
    exec(main, QStringLiteral("select sp_CacuCost()"));
    EXPECT_EQ(figures(), byWorker);
}


// A member's sale sent up by the counter makes its day her last purchase,
// as a sale rung at the store does; one of an earlier day sent late, and a
// return, leave it.
TEST_F(OfflineUpload, AMembersSaleSentUpIsHerLastPurchase)
{
    const auto last = [&] {
        return scalar(main, QStringLiteral("select coalesce(FLastSaleDate::text, '') from Vip where FVipNo = 'V001'"))
            .toString();
    };
    counterBill(1, 99, QStringLiteral("P1"), CounterIds.vip);
    uploadOfflineBills(counter, main);
    EXPECT_EQ(last(), QStringLiteral("2026-01-05"));
    counterBill(2, 99, QStringLiteral("P2"), CounterIds.vip);
    exec(counter, QStringLiteral("update ICStockBill set FDate = '2026-01-03' where FInterID = 2"));
    counterBill(3, 99, QStringLiteral("P3"), CounterIds.vip, -40);
    exec(counter, QStringLiteral("update ICStockBill set FDate = '2026-01-09', FSumQty = -2 where FInterID = 3"));
    exec(counter, QStringLiteral("update ICStockBillEntry set FQty = -2, FPrice = 20 where FInterID = 3"));
    exec(counter, QStringLiteral("update ICStockBillEntry_1 set FQty = -2 where FInterID = 3"));
    EXPECT_EQ(uploadOfflineBills(counter, main).stored, 2);
    EXPECT_EQ(last(), QStringLiteral("2026-01-05"));
}

// A receipt blanked out at the counter sets no purchase price at the main
// set, neither when it first arrives nor when it replaces the copy sent in
// force before; the copy it replaces leaves the price the purchase window's
// removal leaves: 0 for a product that had none.
TEST_F(OfflineUpload, ABlankedOutReceiptCopySetsNoPurchasePrice)
{
    const struct {
        const char *name;
        const char *before;   // the main set's purchase price
        bool sentLiveFirst;   // a copy in force went first, blanked out after
    } cases[] = {{"blanked out when first sent", "12.5", false}, {"blanked out after a copy in force", "0", true}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        exec(main, QStringLiteral("delete from ICStockBill"));
        exec(main, QStringLiteral("update t_ICItem set FPurPrice = ?"), {QString::fromLatin1(k.before)});
        const Ids &c = CounterIds;
        exec(counter, QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FInStockID, FBillerID, "
                                     "FSumQty, FSumAmount, FDeleted) values (1, 112, 'CJ1', '2026-01-05', ?, ?, 2, 40, ?)"),
             {c.store, c.user, k.sentLiveFirst ? 0 : 1});
        exec(counter, QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                                     "values (1, 1, ?, '0', 2, 20, 40)"),
             {c.product});
        exec(counter, QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                                     "values (1, ?, '0', '红', ?, 2)"),
             {c.product, c.size});
        bool blanked = !k.sentLiveFirst;
        uploadOfflineBills(counter, main, [&](const QString &, int, int) {
            if (blanked) return;
            blanked = true;
            exec(counter, QStringLiteral("update ICStockBill set FDeleted = 1 where FBillNo = 'CJ1'"));
        });
        if (k.sentLiveFirst) {
            EXPECT_EQ(scalar(main, QStringLiteral("select trim_scale(FPurPrice)::text from t_ICItem")).toString(),
                      QStringLiteral("20"));
            EXPECT_EQ(uploadOfflineBills(counter, main).replaced, 1);
        }
        EXPECT_EQ(scalar(main, QStringLiteral("select count(*) from ICStockBill where FTranType = 112 and FDeleted = 1")).toInt(), 1);
        EXPECT_EQ(scalar(main, QStringLiteral("select trim_scale(FPurPrice)::text from t_ICItem")).toString(),
                  QString::fromLatin1(k.before));
        EXPECT_EQ(count(counter, QStringLiteral("select count(*) from ICStockBill")), 0);
    }
}

// A counter sale arrives with every figure of its header as the counter
// saved it: what was due, paid in each way, owed and given back.
TEST_F(OfflineUpload, ASaleArrivesWithEveryFigureOfItsHeader)
{
    counterBill(1, 99, QStringLiteral("P1"), 0, 140);
    exec(counter, QStringLiteral("update ICStockBill set FBzkBillAmount = 140, FSumRetailAmount = 150, FSumZkAmount = 10, "
                                 "FSumOddMent = 0.5, FGetAmount = 140.5, FGetCash = 100, FGetBlank = 20, FGetDyq = 5, "
                                 "FQkAmount = 15, FGetQk = 0.25, FChange = 0.5, FSettleID = 1"));
    const QString figures = QStringLiteral(
        "select concat_ws('/', trim_scale(FSumQty), trim_scale(FSumAmount), trim_scale(FBzkBillAmount), "
        "trim_scale(FSumRetailAmount), trim_scale(FSumZkAmount), trim_scale(FSumOddMent), trim_scale(FGetAmount), "
        "trim_scale(FGetCash), trim_scale(FGetBlank), trim_scale(FGetDyq), trim_scale(FQkAmount), trim_scale(FGetQk), "
        "trim_scale(FChange), FSettleID) from ICStockBill where FTranType = 99");
    const QString sent = scalar(counter, figures).toString();
    ASSERT_EQ(sent, QStringLiteral("2/140/140/150/10/0.5/140.5/100/20/5/15/0.25/0.5/1"));
    uploadOfflineBills(counter, main);
    EXPECT_EQ(scalar(main, figures).toString(), sent);
}

namespace {

// The store's own till saving a sale of two shirts for 40 under its
// store's letters, the line's unit cost as the till reads it.
QString storeSale(const QString &cs, const QDate &date, const QString &letters)
{
    const int item = scalar(cs, QStringLiteral("select FItemID from t_ICItem where FNumber = '01.001'")).toInt();
    const Currency unitCost =
        Currency::fromVariant(scalar(cs, QStringLiteral("select FUnitCost from sp_GetPosItemDetail('一店', ?)"),
                                     {QString::number(item)}));
    auto lines = exchangetest::saleLine(item, Currency(2), Currency(20), unitCost);
    billdata::InitModule(cs, 2026, 1);
    const int store = scalar(cs, QStringLiteral("select FItemID from t_Stock where FNumber = 'ST1'")).toInt();
    const int clerk = scalar(cs, QStringLiteral("select FUserID from t_User where FUserName = 'clerk'")).toInt();
    const Currency amount(40);
    const int id = billdata::PosData().SaveData(store, date, lines, amount, amount, {}, {}, {}, QString(), QString(), {}, 0,
                                                clerk, amount, {}, {}, billdata::newGiftRecordset(), {}, false, {}, {}, {},
                                                QStringLiteral("一号机"), 0, letters);
    return scalar(cs, QStringLiteral("select FBillNo from ICStockBill where FInterID = ?"), {id}).toString();
}

struct CostStyleCase {
    const char *name;
    const char *costStyle;   // the setting CostStyle
    const char *costs;       // the sale's unit cost, line cost, cost and profit
};

class OfflineSaleCosting : public OfflineUpload, public ::testing::WithParamInterface<CostStyleCase> {};

}  // namespace

// A counter sale arrives costed and numbered as a sale rung at the store's
// own till that day: the same unit cost (the month's average of 3 at 10.5
// and 2 at 40.6667, or the last purchase price), cost and profit, and the
// next number of the store's sequence under its letters, which the store's
// next sale follows.
TEST_P(OfflineSaleCosting, ASentSaleIsCostedAndNumberedAsAStoreSale)
{
    const CostStyleCase &c = GetParam();
    exec(main, QStringLiteral("select zq_SetSetting('CostStyle', ?)"), {QString::fromLatin1(c.costStyle)});
    exec(main, QStringLiteral("insert into t_Supplier (FItemID, FNumber, FName) values (9, 'SUP', '甲厂')"));
    exec(main, QStringLiteral("update t_Stock set FBegChar = 'YD'"));
    for (const auto &[date, qty, price] : {std::tuple{"2026-01-02", "3", "10.5"}, std::tuple{"2026-01-03", "2", "40.6667"}}) {
        billdata::InitModule(main, 2026, 1);
        PurchaseGrid g = purchaseGrid(MainIds.product, MainIds.size, qty, price, "12.5");
        QString billNo;
        int id = 0;
        billdata::PurRkd().SaveData(112, QDate::fromString(QString::fromLatin1(date), Qt::ISODate), billNo, MainIds.store,
                                    9, 0, QString(), MainIds.user, 0, id, g.lines, Currency(), Currency(), g.cells);
    }
    const QDate day(2026, 1, 5);
    EXPECT_EQ(storeSale(main, day, QStringLiteral("YD")), QStringLiteral("YD260105-001"));
    counterBill(1, 99, QStringLiteral("pos260105-001"));
    uploadOfflineBills(counter, main);
    EXPECT_EQ(storeSale(main, day, QStringLiteral("YD")), QStringLiteral("YD260105-003"));

    const QString costs = QString::fromLatin1(c.costs);
    EXPECT_EQ(column(main, QStringLiteral("select h.FBillNo || ' ' || concat_ws('/', trim_scale(e.FUnitCost), "
                                          "trim_scale(e.FCost), trim_scale(h.FSumCost), trim_scale(h.FSumProfit)) "
                                          "from ICStockBill h join ICStockBillEntry e using (FInterID) "
                                          "where h.FTranType = 99 order by h.FBillNo")),
              (QStringList{"YD260105-001 " + costs, "YD260105-002 " + costs, "YD260105-003 " + costs}));
    EXPECT_EQ(count(main, QStringLiteral("select count(*) from ICStockBill where FTranType = 99 and FOriginInterID = 1 "
                                         "and FBillNo = 'YD260105-002'")),
              1);
}

// A counter's other issue arrives costed as the store saves its own: each
// line at its own price (2 at 40.6667, not the purchase price 12.5).
TEST_P(OfflineSaleCosting, ASentOtherIssueIsCostedAsTheStoreSavesItsOwn)
{
    exec(main, QStringLiteral("select zq_SetSetting('CostStyle', ?)"), {QString::fromLatin1(GetParam().costStyle)});
    PurchaseGrid g = purchaseGrid(MainIds.product, MainIds.size, "2", "40.6667", "12.5");
    billdata::InitModule(main, 2026, 1);
    QString billNo;
    int own = 0;
    billdata::OtherBill().SaveData(125, QDate(2026, 1, 5), billNo, MainIds.store, QString(), 0, QString(), MainIds.user,
                                   own, g.lines, g.cells);
    counterBill(2, 125, QStringLiteral("QC1"));
    exec(counter, QStringLiteral("update ICStockBillEntry set FPrice = 40.6667, FAmount = 81.3334 where FInterID = 2"));
    uploadOfflineBills(counter, main);
    EXPECT_EQ(column(main, QStringLiteral("select concat_ws('/', h.FOriginInterID is not null, trim_scale(e.FUnitCost), "
                                          "trim_scale(e.FCost)) from ICStockBill h join ICStockBillEntry e using (FInterID) "
                                          "where h.FTranType = 125 order by h.FInterID")),
              (QStringList{QStringLiteral("f/40.6667/81.3334"), QStringLiteral("t/40.6667/81.3334")}));
}

INSTANTIATE_TEST_SUITE_P(CostStyles, OfflineSaleCosting,
                         ::testing::Values(CostStyleCase{"MonthlyAverage", "1", "22.5667/45.1334/45.1334/-5.1334"},
                                           CostStyleCase{"LastPurchasePrice", "0", "40.6667/81.3334/81.3334/-41.3334"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The uploading program of the test above, in a process of its own: it
// uploads and ends. Skipped in the test run itself.
TEST(OfflineUploadChild, UploadsAndEnds)
{
    const QString from = qEnvironmentVariable("ZQ_UPLOAD_FROM");
    if (from.isEmpty()) GTEST_SKIP() << "run by the upload's worker test in a process of its own";
    const zq::exchange::BillCopyResult r = zq::exchange::uploadOfflineBills(from, qEnvironmentVariable("ZQ_UPLOAD_TO"));
    std::printf("uploaded %d\n", r.stored);
    std::fflush(stdout);
}
