// The data move between account sets of the test's private server: a full
// run then an incremental one, a copy onto itself under another name, bills
// replaced by kind and number with their references mapped and counters
// never lowered, members with their groups and points, users logging in
// with their passwords, a failure in the last phase leaving everything as
// it was, and the window's path.

#include "datamove.h"
#include "billdata/module.h"
#include "billgrid/barcode.h"
#include "billgrid/module.h"
#include "frmImportBill.h"

#include "core/error.h"
#include "database/accountsets.h"
#include "crypto/crypto.h"
#include "db/connection.h"
#include "db/localserver.h"
#include "commitatmark.h"
#include "dbcheck.h"
#include "login/logindata.h"
#include "secondserver.h"
#include "settings/settings.h"
#include "testenv.h"
#include "toolhelp.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWindow>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zq::datamove;
using zq::ui::MsgBoxHook;
using zqtest::exec;
using zqtest::scalar;

namespace {

QString localServer() { return zq::db::LocalServer::localName(); }

// Rows of a query as one text each, columns joined by '|', for comparing.
QStringList rows(const QString &cn, const QString &sql)
{
    zq::db::Connection c(cn);
    QStringList out;
    auto rs = c.OpenRecordset(sql);
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->Fields().Count(); ++i) cells << rs->Fields(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

class DataMoveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int serial = 0;
        ++serial;
        src = zqtest::freshAccountSet(&srcDb);
        dst = zqtest::freshAccountSet(&dstDb);
        from = {localServer(), QString(), QString(), QStringLiteral("门店%1").arg(serial)};
        to = {localServer(), QString(), QString(), QStringLiteral("总部%1").arg(serial)};
        list(from.account, srcDb);
        list(to.account, dstDb);
        MsgBoxHook::clear();
    }
    static void list(const QString &name, const QString &db)
    {
        exec(zqtest::masterConnString(),
             QStringLiteral("insert into zq_DbList (FDbName, FDbFileName, FAcctAttrib) values (?, ?, 'Ikponu')"), {name, db});
    }
    RunResult move(bool full, std::optional<QDate> fromDate = {}, std::optional<QDate> toDate = {}, const Side *target = nullptr)
    {
        RunOptions o;
        o.full = full;
        o.fromDate = fromDate;
        o.toDate = toDate;
        return runDataMove(from, target ? *target : to, o);
    }
    // Two products with an old change time; the import side holds one of
    // its own.
    void seedProducts()
    {
        exec(src, QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FEditTime) values "
                                 "(1001, 4, 'P1', '衬衫', '2026-01-01'), (1002, 4, 'P2', '裤子', '2026-01-01')"));
        exec(src, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FEditTime) values "
                                 "(1001, 'P1', '衬衫', '2026-01-01'), (1002, 'P2', '裤子', '2026-01-01')"));
        // The shirt has no sizes and two colours, each a cell of its own.
        exec(src, QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (1001, '01', '红'), (1001, '02', '蓝')"));
        exec(dst, QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (900, 4, 'OLD', '旧')"));
        exec(dst, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName) values (900, 'OLD', '旧')"));
    }

    QString srcDb, dstDb, src, dst;
    Side from, to;
};

// Full mode replaces the import side's archives; an incremental run then
// takes only rows changed since the start of the last run between these
// two account sets, whoever runs it: a change, a row changed in the run's
// own second, a row without change time, not a deletion. Another pair has
// its own date.
TEST_F(DataMoveTest, FullThenIncremental)
{
    seedProducts();
    const QString products = QStringLiteral("select FItemID, FName from t_ICItem order by FItemID");
    const QString identity = scalar(dst, QStringLiteral("select zq_AcctSetID()::text")).toString();
    exec(dst, QStringLiteral("insert into ICMaxNum (FTranType, FMaxNum) values (10, 5000) "
                             "on conflict (FTranType) do update set FMaxNum = 5000"));
    const RunResult first = move(true);
    ASSERT_FALSE(first.refused);
    EXPECT_EQ(rows(dst, products), rows(src, products));
    EXPECT_EQ(scalar(dst, QStringLiteral("select count(*) from t_Item where FItemID = 900")).toInt(), 0);
    EXPECT_EQ(scalar(dst, QStringLiteral("select FMaxNum from ICMaxNum where FTranType = 10")).toInt(), 5000)
        << "no counter is set lower";
    const QDateTime serverNow = scalar(src, QStringLiteral("select localtimestamp")).toDateTime();
    ASSERT_TRUE(first.importDate.isValid());
    EXPECT_LE(first.importDate, serverNow);
    EXPECT_GT(first.importDate, serverNow.addSecs(-120));
    EXPECT_EQ(lastImportDate(from, to), first.importDate);
    EXPECT_EQ(scalar(dst, QStringLiteral("select zq_AcctSetID()::text")).toString(), identity) << "each set keeps its identity";

    const QString at = first.importDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    exec(src, QStringLiteral("update t_ICItem set FName = '衬衫2', FEditTime = localtimestamp + interval '1 second' "
                             "where FItemID = 1001"));
    exec(src, QStringLiteral("delete from t_ICItem where FItemID = 1002"));
    exec(src, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FEditTime) values "
                             "(1003, 'P3', '无时间', null), (1004, 'P4', '运行中改', ?::timestamp)"),
         {at});
    // Another user at another desk moves next: the date is the pair's, not his.
    zq::settings::DeleteSetting(QStringLiteral("ZqSyJxc"));
    const RunResult second = move(false);
    ASSERT_FALSE(second.refused);
    EXPECT_EQ(rows(dst, products),
              (QStringList{QStringLiteral("1001|衬衫2"), QStringLiteral("1002|裤子"), QStringLiteral("1003|无时间"),
                           QStringLiteral("1004|运行中改")}));
    EXPECT_GE(lastImportDate(from, to), first.importDate);

    // A pair never run starts from 1900: every row, one without change time too.
    QString otherDb;
    const QString other = zqtest::freshAccountSet(&otherDb);
    const Side third{localServer(), QString(), QString(), to.account + QStringLiteral("乙")};
    list(third.account, otherDb);
    EXPECT_EQ(lastImportDate(from, third), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    ASSERT_FALSE(move(false, {}, {}, &third).refused);
    EXPECT_EQ(rows(other, products), rows(src, products));
    EXPECT_EQ(scalar(other, QStringLiteral("select FMaxNum from ICMaxNum where FTranType = 10")).toInt(),
              scalar(other, QStringLiteral("select max(FItemID) from t_Item")).toInt())
        << "new archive ids start above the copied ones";
}

// A clerk's save still open on the export side while a run reads it
// commits afterwards with a change time from before that run (its
// transaction's start): the next incremental run takes it all the same.
TEST_F(DataMoveTest, ASaveOpenDuringARunComesWithTheNext)
{
    seedProducts();
    const QString name = QStringLiteral("select FName from t_ICItem where FItemID = 1001");
    zq::db::Connection clerk(src);
    zq::db::Transaction save(clerk);
    const QDateTime saveStarted = clerk.OpenRecordset(QStringLiteral("select localtimestamp"))->Fields(0).toDateTime();
    clerk.Execute(QStringLiteral("update t_ICItem set FName = '衬衫改', FEditTime = localtimestamp(0) where FItemID = 1001"));
    ASSERT_FALSE(move(true).refused);
    ASSERT_FALSE(move(false).refused);
    EXPECT_EQ(scalar(dst, name).toString(), QStringLiteral("衬衫"));
    EXPECT_LE(lastImportDate(from, to), saveStarted) << "the mark stays at the open save's start";
    save.commit();
    ASSERT_FALSE(move(false).refused);
    EXPECT_EQ(scalar(dst, name).toString(), QStringLiteral("衬衫改"));
}

// A save that began before an incremental run and commits just as the run
// reads which saves are open on the export side: the run's picture may
// miss it, so the import date must not pass its start; the save arrives
// by the next run.
TEST_F(DataMoveTest, ASaveCommittingAsTheRunReadsItsMarkComesByTheNextRun)
{
    seedProducts();
    ASSERT_FALSE(move(true).refused);
    {
        zqtest::CommitAtTheMark save(
            src, {QStringLiteral("update t_ICItem set FName = '衬衫改', FEditTime = localtimestamp(0) where FItemID = 1001")});
        ASSERT_FALSE(move(false).refused);
        ASSERT_TRUE(save.committedAtTheMark()) << save.error().toStdString();
    }
    ASSERT_FALSE(move(false).refused);
    EXPECT_EQ(scalar(dst, QStringLiteral("select FName from t_ICItem where FItemID = 1001")).toString(), QStringLiteral("衬衫改"));
}

// A store moved into a set without opening data takes its opening and the
// state of its initialisation along, so its stock there is the source's; a
// set with an opening of its own stops the run, saying why, before
// anything is written.
TEST_F(DataMoveTest, TheOpeningComesAlongOrStopsTheRun)
{
    seedProducts();
    exec(src, QStringLiteral(
        "insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (1, 5, '01', '一店'), (2, 5, '02', '二店');"
        "insert into t_Stock (FItemID, FNumber, FName) values (1, '01', '一店'), (2, '02', '二店');"
        "insert into ICInitData (FStockID, FEntryID, FItemID, FQty, FPrice, FAmount) values "
        "(1, 1, 1001, 27, 10.5, 283.5), (2, 1, 1002, 3, 40.6667, 122);"
        "insert into ICInitData_Entry (FStockID, FItemID, FColor, FSizeID, FQty) values "
        "(1, 1001, '红', 0, 20), (1, 1001, '蓝', 0, 7), (2, 1002, '', 0, 3);"
        "insert into WLInitData (FItemClassID, FOrgaID, FAmount) values (2, 500, 70);"
        "insert into CashInitData (FItemClassID, FItemID, FAmount) values (11, 7, 50);"
        "select zq_CloseInit();"
        "insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FInStockID, FOutStockID, FDeleted) values "
        "(10, 112, 'B200', current_date, 1, null, 0), (11, 99, 'X001', current_date, null, 2, 0);"
        "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) values "
        "(10, 1, 1001, 'a', 11, 10.5, 115.5), (11, 1, 1002, 'b', 1, 40.6667, 40.67);"
        "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
        "(10, 1001, 'a', '红', 0, 11), (11, 1002, 'b', '', 0, 1)"));
    const QString stock = QStringLiteral("select concat_ws('/', FStockID, FItemID, FColor, FSizeID, trim_scale(FQty)) "
                                         "from zq_StockAt(current_date) where FQty <> 0 order by 1");
    const QString state = QStringLiteral("select concat_ws('/', zq_SettingInt('Closed'), zq_SettingInt('StartYear'), "
                                         "zq_SettingInt('StartPeriod'), (select trim_scale(sum(FBegBal)) from WLBal), "
                                         "(select trim_scale(sum(FBegBal)) from CashBal))");
    ASSERT_EQ(rows(src, stock), (QStringList{QStringLiteral("1/1001/红/0/31"), QStringLiteral("1/1001/蓝/0/7"),
                                             QStringLiteral("2/1002//0/2")}));
    RunOptions o;
    o.full = true;
    std::optional<int> bar;
    QString lastStatus;
    o.progress = [&](int value, int max) { bar = max > 0 ? value * 100 / max : 0; };
    o.status = [&](const QString &text) { lastStatus = text; };
    ASSERT_FALSE(runDataMove(from, to, o).refused);
    EXPECT_EQ(rows(dst, stock), rows(src, stock));
    EXPECT_EQ(rows(dst, state), rows(src, state));
    EXPECT_EQ(bar, 100);
    EXPECT_EQ(lastStatus, QStringLiteral("迁移数据完成！"));
    // Again: the opening there is the one it brought; the run goes on.
    ASSERT_FALSE(move(false).refused);
    EXPECT_EQ(rows(dst, stock), rows(src, stock));

    QString ownDb;
    const QString own = zqtest::freshAccountSet(&ownDb);
    const Side ownSide{localServer(), QString(), QString(), to.account + QStringLiteral("丙")};
    list(ownSide.account, ownDb);
    exec(own, QStringLiteral("insert into ICInitData (FStockID, FEntryID, FItemID, FQty, FPrice, FAmount) "
                             "values (1, 1, 1001, 5, 10.5, 52.5)"));
    const RunResult r = move(true, {}, {}, &ownSide);
    ASSERT_TRUE(r.refused);
    EXPECT_EQ(r.refused->side, 1);
    EXPECT_TRUE(r.refused->message.contains(QStringLiteral("期初库存"))) << r.refused->message.toStdString();
    EXPECT_EQ(scalar(own, QStringLiteral("select count(*) from t_ICItem")).toInt(), 0);
    EXPECT_EQ(scalar(own, QStringLiteral("select trim_scale(sum(FQty))::text from ICInitData")).toString(), QStringLiteral("5"));
}

// One account set under two names is refused before anything is written,
// as are names the server does not list; each refusal names its side.
TEST_F(DataMoveTest, RefusesItselfAndUnknownNames)
{
    seedProducts();
    // The same cluster reached through its socket folder and port: another
    // server name, the same account set.
    const zq::db::ServerAddress local = zq::db::LocalServer().address();
    const Side alias{QStringLiteral("%1:%2").arg(local.host).arg(local.port), local.user, QString(), from.account};
    const Side unknown{localServer(), QString(), QString(), QStringLiteral("没有这个")};
    const struct {
        Side a, b;
        int side;
        QString message;
    } cases[] = {
        {from, alias, 0, sameAccountMessage()},
        {from, from, 0, sameAccountMessage()},
        {unknown, to, 0, QStringLiteral("引出帐套“没有这个”不存在！")},
        {from, unknown, 1, QStringLiteral("引入帐套“没有这个”不存在！")},
    };
    const QString state = QStringLiteral("select (select count(*) from t_Item)::text || '/' || "
                                         "(select coalesce(sum(FMaxNum), 0) from ICMaxNum)::text");
    const QString before = scalar(src, state).toString();
    RunOptions full;
    full.full = true;
    for (const auto &c : cases) {
        const RunResult r = runDataMove(c.a, c.b, full);
        ASSERT_TRUE(r.refused) << c.message.toStdString();
        EXPECT_EQ(r.refused->side, c.side);
        EXPECT_EQ(r.refused->message, c.message);
    }
    EXPECT_EQ(scalar(src, state).toString(), before);
    EXPECT_EQ(lastImportDate(from, alias), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
}

// The same account-set name on another server is another account set.
TEST_F(DataMoveTest, TheSameNameOnAnotherServerIsAllowed)
{
    seedProducts();
    const zqtest::SecondServer &remote = zqtest::secondServer();
    const QString db = remote.freshAccountSet();
    zq::database::ensureMaster({remote.server, remote.user, remote.password});
    const Side there{remote.server, remote.user, remote.password, from.account};
    exec(masterConnString(there), QStringLiteral("insert into zq_DbList (FDbName, FDbFileName, FAcctAttrib) values (?, ?, 'Ikponu')"),
         {there.account, db});
    const RunResult r = move(true, {}, {}, &there);
    ASSERT_FALSE(r.refused);
    const QString products = QStringLiteral("select FItemID, FName from t_ICItem order by FItemID");
    EXPECT_EQ(rows(accountConnString(there, db), products), rows(src, products));
}

// Bills in the range replace the import side's bill of the same kind and
// number (with its lines and colour rows) or of the same origin; another
// kind's namesake stays. New ids follow the counter, which only rises;
// references follow the referenced bill's kind and number, else clear. The
// import side's own rows that named a replaced bill name its replacement.
TEST_F(DataMoveTest, BillsReplaceMapAndNeverLowerCounters)
{
    exec(src, QStringLiteral(
        "insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FDeleted, FOriginSet, FOriginInterID) values "
        "(10, 112, 'B001', '2026-03-01', null, null, null), (11, 24, 'R001', '2026-03-31', 0, null, null), "
        "(12, 112, 'B002', '2026-03-06', 0, '11111111-1111-1111-1111-111111111111', 5), "
        "(77, 112, 'OUT1', '2025-01-01', 0, null, null), (78, 112, 'LATE', '2026-04-01', 0, null, null);"
        "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FRefInterID, FRefEntryID, FRefTranType) values "
        "(10, 1, 1001, 'k1', 3, 0, 0, 0), (10, 2, 1002, 'k2', 1.5, 0, 0, 0), "
        "(11, 1, 1001, 'r1', 1, 10, 1, 112), (11, 2, 1001, 'r2', 1, 77, 1, 112), (11, 3, 1001, 'r3', 1, 999, 4, 112);"
        "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FSizeID, FColor, FQty) values "
        "(10, 1001, 'k1', 0, '红', 2), (10, 1001, 'k1', 0, '蓝', 1);"
        "insert into WLBill (FInterID, FTranType, FBillNo, FDate, FStockBillID) values (20, 23, 'S001', '2026-03-02', 10);"
        "insert into CashBill (FInterID, FTranType, FBillNo, FDate, FRefBillInterID) values "
        "(30, 101, 'C001', '2026-03-03', 0), (31, 102, 'C002', '2026-03-04', 30);"
        "insert into CashBillEntry (FInterID, FEntryID, FAmount) values (30, 1, 12.34), (30, 2, 0.01);"
        "insert into Fx_Assets (FInterID, FTranType, FDate, FNumber, FAmount) values (32, 120, '2026-03-05', 'D001', 600);"
        "insert into Fx_AssetsDept (FInterID, FExpenseBillID) values (32, 31);"
        "insert into Qt_GetMoney (FID, FDate, FDeptID, FMachine, FGetAmount) values (8, '2026-03-02 10:00', 5, 'T1', 50);"
        "insert into Qt_GetMoneyBill (FID, FInterID) values (8, 10), (8, 999)"));
    exec(dst, QStringLiteral(
        "insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FOriginSet, FOriginInterID) values "
        "(400, 112, 'B001', '2026-02-01', null, null), (401, 21, 'B001', '2026-02-01', null, null), "
        "(402, 112, 'OUT1', '2025-01-01', null, null), (403, 115, 'ZZ', '2026-02-01', '11111111-1111-1111-1111-111111111111', 5);"
        "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FRefInterID, FRefEntryID, FRefTranType) values "
        "(400, 1, 1001, 'x', 9, 0, 0, 0), (401, 1, 1001, 'y', 4, 400, 1, 112);"
        "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FQty) values (400, 1001, 'x', '黑', 9);"
        "insert into WLBill (FInterID, FTranType, FBillNo, FDate, FStockBillID) values "
        "(39, 13, 'S009', '2026-01-01', 403), (40, 13, 'S001', '2026-01-01', 0);"
        "insert into Qt_GetMoney (FID, FDate, FDeptID, FMachine, FGetAmount) values (70, '2026-02-01 09:00', 5, 'T9', 40.6667);"
        "insert into Qt_GetMoneyBill (FID, FInterID) values (70, 400);"
        "insert into VipJf_History (FBillInterID, FVipID, FDate, Fjf) values (400, 9, '2026-02-01', 10.5);"
        "insert into ICMaxNum (FTranType, FMaxNum) values (0, 900), (4, 3) "
        "on conflict (FTranType) do update set FMaxNum = excluded.FMaxNum"));

    const RunResult r = move(false, QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_FALSE(r.refused);
    EXPECT_EQ(r.stockBills, 3);
    // Read order kind, number: R001, B001, B002 take 901, 902, 903.
    EXPECT_EQ(rows(dst, QStringLiteral("select FInterID, FTranType, FBillNo, coalesce(FDeleted::text, 'null') from ICStockBill "
                                       "order by FInterID")),
              (QStringList{QStringLiteral("401|21|B001|0"), QStringLiteral("402|112|OUT1|0"), QStringLiteral("901|24|R001|0"),
                           QStringLiteral("902|112|B001|null"), QStringLiteral("903|112|B002|0")}));
    EXPECT_EQ(scalar(dst, QStringLiteral("select FMaxNum from ICMaxNum where FTranType = 0")).toInt(), 903);
    EXPECT_EQ(rows(dst, QStringLiteral("select FInterID, FRowKey, FQty from ICStockBillEntry order by FInterID, FRowKey")),
              (QStringList{QStringLiteral("401|y|4"), QStringLiteral("901|r1|1"), QStringLiteral("901|r2|1"),
                           QStringLiteral("901|r3|1"), QStringLiteral("902|k1|3"), QStringLiteral("902|k2|1.5")}));
    EXPECT_EQ(rows(dst, QStringLiteral("select FInterID, FColor, FQty from ICStockBillEntry_1 order by FColor")),
              (QStringList{QStringLiteral("902|红|2"), QStringLiteral("902|蓝|1")}));
    // What the import side's own rows name, by the named bill's kind and number.
    const QString held = QStringLiteral(
        "select 'line', b.FTranType, b.FBillNo from ICStockBillEntry e join ICStockBill b on b.FInterID = e.FRefInterID "
        "where e.FInterID = 401 union all "
        "select 'wl', b.FTranType, b.FBillNo from WLBill w join ICStockBill b on b.FInterID = w.FStockBillID where w.FBillNo = 'S009' "
        "union all select 'takings', b.FTranType, b.FBillNo from Qt_GetMoneyBill l join ICStockBill b on b.FInterID = l.FInterID "
        "where l.FID = 70 union all "
        "select 'points', b.FTranType, b.FBillNo from VipJf_History j join ICStockBill b on b.FInterID = j.FBillInterID "
        "where j.FVipID = 9 order by 1");
    const QStringList heldBills{QStringLiteral("line|112|B001"), QStringLiteral("points|112|B001"),
                                QStringLiteral("takings|112|B001"), QStringLiteral("wl|112|B002")};
    EXPECT_EQ(rows(dst, held), heldBills);
    EXPECT_EQ(rows(dst, QStringLiteral("select FRowKey, FRefInterID, FRefEntryID from ICStockBillEntry where FInterID = 901 "
                                       "order by FRowKey")),
              (QStringList{QStringLiteral("r1|902|1"), QStringLiteral("r2|402|1"), QStringLiteral("r3|0|0")}));
    // Receipts and payments: above counter 4's floor (the table's 40);
    // the stock bill named by its new id.
    EXPECT_EQ(rows(dst, QStringLiteral("select FInterID, FTranType, FBillNo, FStockBillID from WLBill order by FInterID")),
              (QStringList{QStringLiteral("39|13|S009|903"), QStringLiteral("40|13|S001|0"), QStringLiteral("41|23|S001|902")}));
    EXPECT_EQ(rows(dst, QStringLiteral("select c.FBillNo, coalesce(r.FBillNo, '-'), (select string_agg(e.FAmount::text, ',' "
                                       "order by e.FEntryID) from CashBillEntry e where e.FInterID = c.FInterID) "
                                       "from CashBill c left join CashBill r on r.FInterID = c.FRefBillInterID order by c.FBillNo")),
              (QStringList{QStringLiteral("C001|-|12.3400,0.0100"), QStringLiteral("C002|C001|")}));

    // Deferred expenses above the cash bills on their shared counter, their
    // write-off bill by its new id; takings linked to the copied sale.
    EXPECT_EQ(rows(dst, QStringLiteral("select a.FNumber, a.FInterID > (select max(FInterID) from CashBill), c.FBillNo "
                                       "from Fx_Assets a join Fx_AssetsDept d using (FInterID) "
                                       "join CashBill c on c.FInterID = d.FExpenseBillID")),
              QStringList{QStringLiteral("D001|true|C002")});
    EXPECT_EQ(rows(dst, QStringLiteral("select t.FMachine, t.FGetAmount, b.FBillNo from Qt_GetMoney t "
                                       "join Qt_GetMoneyBill l using (FID) join ICStockBill b on b.FInterID = l.FInterID "
                                       "where t.FMachine = 'T1'")),
              QStringList{QStringLiteral("T1|50|B001")});

    // Again, all bills: the same bills replace their first copies.
    ASSERT_FALSE(move(false).refused);
    EXPECT_EQ(scalar(dst, QStringLiteral("select count(*) from ICStockBill where FBillNo = 'B001' and FTranType = 112")).toInt(), 1);
    EXPECT_EQ(scalar(dst, QStringLiteral("select count(*) from ICStockBillEntry where FInterID between 901 and 903")).toInt(), 0);
    EXPECT_EQ(scalar(dst, QStringLiteral("select count(*) from ICStockBill")).toInt(), 6);
    EXPECT_EQ(scalar(dst, QStringLiteral("select count(*) from CashBill")).toInt(), 2);
    EXPECT_EQ(scalar(dst, QStringLiteral("select count(*) from Fx_Assets")).toInt(), 1);
    EXPECT_EQ(scalar(dst, QStringLiteral("select count(*) from Qt_GetMoney")).toInt(), 2);
    EXPECT_EQ(scalar(dst, QStringLiteral("select count(*) from Qt_GetMoneyBill")).toInt(), 2);
    EXPECT_EQ(rows(dst, held), heldBills);
}

// The copied bills keep their numbers; the import side's next bill of
// each kind on their day carries on after them (and after its own counter
// where that is further), never giving a copied number again.
TEST_F(DataMoveTest, NewBillsAfterAMoveCarryOnAfterTheMovedNumbers)
{
    exec(src, QStringLiteral(
        "insert into ICStockBill (FInterID, FTranType, FBillNo, FDate) values "
        "(10, 99, 'pos261229-001', '2026-12-29'), (11, 99, 'pos261229-007', '2026-12-29'), "
        "(12, 31, 'DB261229-002', '2026-12-29'), (13, 24, '261229-004', '2026-12-29'), "
        "(14, 99, 'pos261228-003', '2026-12-28');"
        "insert into WLBill (FInterID, FTranType, FBillNo, FDate) values (20, 23, 'SK261229-003', '2026-12-29');"
        "insert into CashBill (FInterID, FTranType, FBillNo, FDate) values (30, 102, 'FY261229-005', '2026-12-29');"
        "insert into Fx_Assets (FInterID, FTranType, FDate, FNumber, FAmount) values "
        "(32, 120, '2026-12-29', 'FX261229-001', 600)"));
    // The import side numbered two sales and nine receipts that day itself.
    exec(dst, QStringLiteral(
        "insert into ICStockBill (FInterID, FTranType, FBillNo, FDate) values "
        "(5, 99, 'pos261229-001', '2026-12-29'), (6, 99, 'pos261229-002', '2026-12-29');"
        "insert into ICBillNo (FTranType, FDate, FMaxNum) values ('99', '2026-12-29', 2), ('23', '2026-12-29', 9)"));
    const QStringList moved = rows(src, QStringLiteral(
        "select FBillNo from ICStockBill union all select FBillNo from WLBill union all select FBillNo from CashBill "
        "union all select FNumber from Fx_Assets"));
    ASSERT_FALSE(move(false).refused);

    struct Case {
        int kind;
        QDate date;
        const char *next;
    };
    const Case cases[] = {
        {99, QDate(2026, 12, 29), "pos261229-008"}, {99, QDate(2026, 12, 28), "pos261228-004"},
        {31, QDate(2026, 12, 29), "DB261229-003"},  {24, QDate(2026, 12, 29), "261229-005"},
        {23, QDate(2026, 12, 29), "SK261229-010"},  {102, QDate(2026, 12, 29), "FY261229-006"},
        {120, QDate(2026, 12, 29), "FX261229-002"}, {99, QDate(2026, 12, 30), "pos261230-001"},
    };
    zq::db::Connection cn(dst);
    for (const Case &c : cases) {
        QString prefix;
        const QString no = zq::billdata::GetNewBillNo(cn, c.kind, c.date, prefix);
        EXPECT_EQ(no, QString::fromUtf8(c.next)) << c.kind;
        EXPECT_FALSE(moved.contains(no)) << no.toStdString();
    }
}

// Members go with their group (by name), family, sizes and points
// journal, the journal's sale mapped; a card the import side holds under
// another member stops the run.
TEST_F(DataMoveTest, MembersWithGroupsAndPoints)
{
    exec(src, QStringLiteral(
        "insert into VipGroup (FGroupName, FZkRate) values ('金卡', 90);"
        "insert into Vip (FVipID, FVipNo, FOwner, FVipGroupID, FSumJf, FEditTime) "
        "select 1, 'V001', '李四', FGroupID, 120.5, '2026-01-01' from VipGroup where FGroupName = '金卡';"
        "insert into VipFamily (FVipID, FEntryID, FName) values (1, 1, '李小四');"
        "insert into VipSizeGroup (FSizeGroupName) values ('上衣');"
        "insert into VipSize (FVipID, FSizeGroupID, FSize) select 1, FSizeGroupID, 'L' from VipSizeGroup;"
        "insert into ICStockBill (FInterID, FTranType, FBillNo, FDate) values (10, 21, 'X001', '2026-03-01');"
        "insert into VipJf_History (FBillInterID, FVipID, FDate, Fjf) values (10, 1, '2026-03-01', 100), (0, 1, '2026-03-02', 20.5)"));
    exec(dst, QStringLiteral(
        "insert into VipGroup (FGroupName) values ('银卡'), ('铜卡'), ('金卡');"
        "insert into VipJf_History (FVipID, Fjf) values (1, 1), (1, 2), (1, 3)"));
    ASSERT_FALSE(move(false).refused);
    EXPECT_EQ(rows(dst, QStringLiteral("select v.FVipNo, g.FGroupName, v.FSumJf from Vip v join VipGroup g on g.FGroupID = v.FVipGroupID")),
              QStringList{QStringLiteral("V001|金卡|120.5")});
    EXPECT_EQ(rows(dst, QStringLiteral("select f.FName, s.FSize, g.FSizeGroupName from VipFamily f join VipSize s using (FVipID) "
                                       "join VipSizeGroup g on g.FSizeGroupID = s.FSizeGroupID")),
              QStringList{QStringLiteral("李小四|L|上衣")});
    EXPECT_EQ(rows(dst, QStringLiteral("select coalesce(b.FBillNo, '-'), j.Fjf from VipJf_History j left join ICStockBill b "
                                       "on b.FInterID = j.FBillInterID where j.FVipID = 1 order by j.Fjf")),
              (QStringList{QStringLiteral("-|20.5"), QStringLiteral("X001|100")}));

    exec(dst, QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner) values (5, 'V002', '王五')"));
    exec(src, QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FEditTime) values (2, 'V002', '赵六', localtimestamp)"));
    try {
        move(false);
        ADD_FAILURE() << "a card held by another member was copied";
    } catch (const zq::Error &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("V002"))) << e.description().toStdString();
    }
    EXPECT_EQ(scalar(dst, QStringLiteral("select FOwner from Vip where FVipNo = 'V002'")).toString(), QStringLiteral("王五"));
}

// A store moved into a fresh set sells at once: a scan there finds the
// product by its barcode, in the barcode's colour, at its price and its
// special price, a member's card takes the member's group, and the split
// rules, points rates, promotions, till settings and parameters are the
// export side's. A barcode only the import side had goes, as colours do.
TEST_F(DataMoveTest, AMovedSetSellsByScanning)
{
    seedProducts();
    exec(src, QStringLiteral(
        "update t_ICItem set FProductNo = FNumber, FRetailPrice_1 = 99.5, FVipPrice = 88;"
        "insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID, FProductNo) values "
        "(1001, '6921000', '蓝', 0, 'P1'), (1002, '6921001', '', 0, 'P2');"
        "insert into t_icitem_barcode_split (FOrder, FProductNoFrom, FProductNoLen, FColorFrom, FColorLen, "
        "FSizeFrom, FSizeLen, FSumLen) values (1, 1, 2, 3, 2, 0, 0, 4);"
        "insert into VipJfRate (FFromDate, FToDate, FJfRate) values ('2026-01-01', '2099-12-31', 2);"
        "insert into t_CxStyle_1 (FCxStyleName, FStockName, FFromDate, FToDate, FItemID, FYhPrice) values "
        "('周末特价', '(全部专卖店)', '2026-01-01', '2099-12-31', 1001, 79);"
        "insert into PosParaSet (FStockID, FMachine, FPrintFmt_1, FMoneyBox) values (0, 'POS1', '小票', 1);"
        "insert into VipGroup (FGroupName, FZkRate) values ('金卡', 90);"
        "insert into Vip (FVipID, FVipNo, FOwner, FVipGroupID) select 1, 'V001', '李四', FGroupID from VipGroup where FGroupName = '金卡';"
        "delete from t_systemprofile where lower(FKey) in ('limitzerostock', 'jfrate', 'currentyear');"
        "insert into t_systemprofile (FKey, FValue) values ('LimitZeroStock', '1'), ('JFRATE', '5'), "
        "('CurrentYear', '2031')"));
    exec(dst, QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode) values (900, '6921000')"));
    const QString year = scalar(dst, QStringLiteral("select FValue from t_systemprofile where FKey = 'CurrentYear'")).toString();

    const RunResult r = move(false);
    ASSERT_FALSE(r.refused);
    EXPECT_EQ(r.barcodes, 2);

    zq::billgrid::SetConnString(dst);
    auto scan = zq::billgrid::ReadSaleScan(QStringLiteral("6921000"), QStringLiteral("6921000"), QString(), QString(),
                                           QStringLiteral("总店"));
    ASSERT_FALSE(scan->Eof()) << "the scan finds nothing in the moved set";
    EXPECT_EQ(scan->value("FScanItemID").toInt(), 1001);
    EXPECT_EQ(scan->value("FScanColor").toString(), QStringLiteral("蓝"));
    EXPECT_EQ(scan->value("FProductNo").toString(), QStringLiteral("P1"));
    EXPECT_EQ(zq::Currency::fromVariant(scan->value("FRetailPrice_1")).toString(), QStringLiteral("99.5"));
    EXPECT_EQ(zq::Currency::fromVariant(scan->value("FPrice_Sdyh")).toString(), QStringLiteral("79"));
    zq::db::Connection moved(dst);
    const auto row = zq::billgrid::FindBarCodeRow(moved, QStringLiteral("6921001"), zq::billgrid::DecodeOrder::Scanning);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->itemId, 1002);

    const struct {
        const char *what, *sql;
    } same[] = {
        {"barcodes", "select FBarCode, FItemID, FColor from t_ICItem_BarCode order by 1"},
        {"prices", "select FItemID, FRetailPrice_1, FVipPrice from t_ICItem where FItemID > 1000 order by 1"},
        {"members", "select v.FVipNo, v.FOwner, g.FGroupName, g.FZkRate from Vip v join VipGroup g on g.FGroupID = v.FVipGroupID"},
        {"split rules", "select FOrder, FProductNoLen, FColorFrom, FColorLen, FSumLen from t_icitem_barcode_split"},
        {"points rates", "select FFromDate, FToDate, FJfRate from VipJfRate"},
        {"promotions", "select FCxStyleName, FStockName, FItemID, FYhPrice from t_CxStyle_1"},
        {"till settings", "select FStockID, FMachine, FPrintFmt_1, FMoneyBox from PosParaSet"},
        {"parameters", "select lower(FKey), FValue from t_systemprofile where lower(FKey) in ('limitzerostock', 'jfrate') "
                       "order by 1"},
    };
    for (const auto &c : same) {
        SCOPED_TRACE(c.what);
        const QStringList there = rows(dst, QString::fromUtf8(c.sql));
        EXPECT_FALSE(there.isEmpty());
        EXPECT_EQ(there, rows(src, QString::fromUtf8(c.sql)));
    }
    EXPECT_EQ(scalar(dst, QStringLiteral("select count(*) from t_systemprofile where lower(FKey) = 'jfrate'")).toInt(), 1);
    EXPECT_EQ(scalar(dst, QStringLiteral("select FValue from t_systemprofile where FKey = 'CurrentYear'")).toString(), year)
        << "the month comes only with the opening";
}

// Users arrive with every column (store binding, limits, the password's
// bytes) and log in with their passwords; rights are replaced with them.
TEST_F(DataMoveTest, UsersLogInWithTheirPasswordsAndStores)
{
    const QByteArray hash = zq::crypto::hashPassword(QStringLiteral("pw'1"));
    {
        zq::db::Connection c(src);
        c.Execute(QStringLiteral("insert into t_User (FUserID, FUserName, FManager, FPassWord, FStockID, FDays, FLimitGoods) "
                                 "values (70, '张''三', 0, ?, 5, null, 'A%')"),
                  {hash});
        c.Execute(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (70, 'B42', '1'), (70, '0702', '0')"));
    }
    exec(dst, QStringLiteral("insert into t_User (FUserID, FUserName) values (3, '旧用户');"
                             "insert into t_Grant (FUserID, FSubSystemID, FGrant) values (3, 'B42', '1')"));
    ASSERT_FALSE(move(true).refused);
    const QString users = QStringLiteral("select FUserID, FUserName, FStockID, coalesce(FDays::text, 'null'), FLimitGoods "
                                         "from t_User order by FUserID");
    EXPECT_EQ(rows(dst, users), rows(src, users));
    const QString grants = QStringLiteral("select FUserID, FSubSystemID, FGrant from t_Grant order by 1, 2");
    EXPECT_EQ(rows(dst, grants), rows(src, grants));
    // As the login finds and checks him.
    const auto user = zq::login::userByName(dst, QStringLiteral("张'三"));
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->id, 70);
    EXPECT_TRUE(zq::crypto::verifyPassword(QStringLiteral("pw'1"), user->password));
    EXPECT_FALSE(zq::crypto::verifyPassword(QStringLiteral("pw'2"), user->password));
    EXPECT_EQ(scalar(dst, QStringLiteral("select FStockID from t_User where FUserID = 70")).toInt(), 5);
}

// A failure in the last phase leaves the import side, its counters and
// the pair's import date as they were; a refused user's message does not
// quote his password hash.
TEST_F(DataMoveTest, AFailureInTheLastPhaseLeavesEverything)
{
    seedProducts();
    {
        zq::db::Connection c(src);
        c.Execute(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo, FDate) values (10, 112, 'B001', '2026-03-01');"
                                 "insert into t_Grant (FUserID, FSubSystemID, FGrant) values (1, 'B42', '1')"));
        c.Execute(QStringLiteral("insert into t_User (FUserID, FUserName, FPassWord) values (1, '甲', ?)"),
                  {zq::crypto::hashPassword(QStringLiteral("x"))});
    }
    const QString hashHex = scalar(src, QStringLiteral("select encode(FPassWord, 'hex') from t_User where FUserID = 1")).toString();
    const QString state = QStringLiteral(
        "select (select string_agg(FItemID::text, ',' order by FItemID) from t_ICItem) || '/' || "
        "(select count(*) from ICStockBill) || '/' || coalesce((select string_agg(FTranType || ':' || FMaxNum, ',' order by FTranType) "
        "from ICMaxNum), '-') || '/' || (select count(*) from t_User)");
    const struct {
        const char *setUp;
        const char *tearDown;
        const char *says;
    } cases[] = {
        {"create function refuse() returns trigger language plpgsql as $$ begin raise exception 'refused here'; end $$;"
         "create trigger refuse_grants before insert on t_Grant for each statement execute function refuse()",
         "drop trigger refuse_grants on t_Grant", "refused here"},
        {"alter table t_User add constraint no_jia check (FUserName <> '甲')", "alter table t_User drop constraint no_jia",
         "数据不符合规定"},
    };
    for (const auto &c : cases) {
        exec(dst, QString::fromUtf8(c.setUp));
        const QString before = scalar(dst, state).toString();
        try {
            move(true);
            ADD_FAILURE() << "the run passed: " << c.setUp;
        } catch (const zq::Error &e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.says))) << e.description().toStdString();
            EXPECT_FALSE(e.description().contains(hashHex.left(16))) << e.description().toStdString();
        }
        EXPECT_EQ(scalar(dst, state).toString(), before);
        EXPECT_EQ(lastImportDate(from, to), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
        exec(dst, QString::fromUtf8(c.tearDown));
    }
}

// A source column the import side lacks stops the run, naming both.
TEST_F(DataMoveTest, AColumnTheImportSideLacksStopsTheRun)
{
    seedProducts();
    exec(src, QStringLiteral("alter table t_ICItem add column FPrice_77 numeric(18,2)"));
    try {
        move(true);
        ADD_FAILURE() << "copied a column the import side lacks";
    } catch (const zq::Error &e) {
        EXPECT_EQ(e.description(), QStringLiteral("引入帐套的表“t_ICItem”没有“fprice_77”列！"));
    }
    EXPECT_EQ(scalar(dst, QStringLiteral("select count(*) from t_ICItem where FItemID = 900")).toInt(), 1);
}

// The window as a user has it: the boxes kept at closing (passwords
// enciphered), the account list, a refusal with the focus on its side,
// then a run to its end, which closes the window.
TEST_F(DataMoveTest, WindowRunsAndKeepsItsBoxes)
{
    seedProducts();
    frmImportBill w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("前后台数据迁移工具"));
    EXPECT_TRUE(w.opt[0]->isChecked());
    EXPECT_FALSE(w.chkAll->isChecked());
    EXPECT_EQ(w.lblContents->text(), movedContents());
    EXPECT_EQ(w.dtpFromDate->date(), QDate::currentDate());
    const Side *sides[] = {&from, &to};
    for (int i = 0; i < 2; ++i) {
        w.txtServer[i]->setText(sides[i]->server);
        w.txtUser[i]->setText(QStringLiteral("u%1").arg(i));
        w.txtPwd[i]->setText(QStringLiteral("秘密;%1").arg(i));
        w.txtAccount[i]->setText(from.account);
    }
    w.refillAccounts(1);
    EXPECT_TRUE(w.txtAccount[1]->listItems().contains(to.account));
    w.cmdOK_Click();
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(MsgBoxHook::last().prompt, sameAccountMessage());
    EXPECT_EQ(MsgBoxHook::last().title, QStringLiteral("提示"));

    exec(src, QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo, FDate) values "
                             "(10, 112, 'OLD1', '2020-01-01'), (11, 112, 'NOW1', current_date)"));
    w.txtAccount[1]->setText(to.account);
    w.chkAll->setChecked(true);
    w.opt[1]->setChecked(true);   // today's bills only
    w.show();
    MsgBoxHook::clear();
    // The run lets the window's events through; a close among them waits.
    bool closedDuringRun = true;
    QTimer::singleShot(0, &w, [&] { closedDuringRun = w.close(); });
    w.cmdOK_Click();
    EXPECT_FALSE(closedDuringRun);
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("迁移数据完成！"));
    EXPECT_EQ(zq::ui::mb::iconOf(MsgBoxHook::last().buttons), zq::ui::mb::Information);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(rows(dst, QStringLiteral("select FItemID from t_ICItem order by 1")),
              (QStringList{QStringLiteral("1001"), QStringLiteral("1002")}))
        << "full mode, as ticked";
    EXPECT_EQ(rows(dst, QStringLiteral("select FBillNo from ICStockBill")), QStringList{QStringLiteral("NOW1")});

    const Sides kept = loadSides();
    EXPECT_EQ(kept.from.password, QStringLiteral("秘密;0"));
    EXPECT_EQ(kept.to.account, to.account);
    EXPECT_NE(zq::settings::GetSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("DefaultValue"), QStringLiteral("DownLoad.Pwd.1")),
              QStringLiteral("秘密;1"));
    frmImportBill again;
    EXPECT_EQ(again.txtUser[1]->text(), QStringLiteral("u1"));
    EXPECT_EQ(again.txtPwd[0]->text(), QStringLiteral("秘密;0"));
}

// A mistyped server: entering its account box says once that it cannot be
// reached, what was typed in the box meanwhile stays there, and the server
// box takes the focus to be corrected; entering the box again asks nothing
// of the same server, and the corrected server lists its sets under what
// was typed. A run against it says so once too.
TEST_F(DataMoveTest, AnUnreachableServerIsToldOnceAndCorrected)
{
    frmImportBill w;
    w.txtServer[0]->setText(QStringLiteral(".0.0.1:56873"));
    w.txtAccount[0]->setText(QString());
    w.show();
    QApplication::setActiveWindow(&w);
    w.activateWindow();
    QCoreApplication::processEvents();
    MsgBoxHook::clear();
    // The clerk types the set's name while the box asks the server: the
    // window system hands the keys to whatever has the focus then.
    const QString typed = from.account;
    for (const QChar ch : typed) {
        QCoreApplication::postEvent(w.windowHandle(), new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch)));
        QCoreApplication::postEvent(w.windowHandle(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch)));
    }
    w.txtAccount[0]->SetFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_TRUE(MsgBoxHook::last().prompt.contains(QStringLiteral("“.0.0.1:56873”"))) << MsgBoxHook::last().prompt.toStdString();
    EXPECT_EQ(w.txtAccount[0]->text(), typed);
    EXPECT_EQ(w.txtServer[0]->text(), QStringLiteral(".0.0.1:56873"));
    EXPECT_EQ(QApplication::focusWidget(), w.txtServer[0]->editor());
    // Back into the box, as after the message closes: nothing asked again.
    for (int i = 0; i < 3; ++i) {
        w.txtUser[0]->SetFocus();
        w.txtAccount[0]->SetFocus();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(MsgBoxHook::messages().size(), 1);

    w.txtServer[0]->setText(localServer());
    w.txtUser[0]->SetFocus();
    w.txtAccount[0]->SetFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_TRUE(w.txtAccount[0]->listItems().contains(from.account));
    EXPECT_EQ(w.txtAccount[0]->text(), typed);

    w.txtServer[1]->setText(QStringLiteral(".0.0.1:56873"));
    w.txtAccount[1]->setText(to.account);
    MsgBoxHook::clear();
    w.cmdOK_Click();
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_TRUE(MsgBoxHook::last().prompt.contains(QStringLiteral("“.0.0.1:56873”"))) << MsgBoxHook::last().prompt.toStdString();
    EXPECT_TRUE(w.isVisible());
    w.close();
}

// Asked for help on a console, the tool says what it does and ends,
// without its window.
TEST(DataMoveTool, HelpIsPrintedOnTheConsole)
{
    for (const char *option : {"--help", "-h"}) {
        const zqtest::ToolHelp h = zqtest::askForHelp(QStringLiteral(DATAMOVE_PATH), {QString::fromLatin1(option)});
        EXPECT_EQ(h.code, 0) << option << h.err.toStdString();
        EXPECT_TRUE(h.out.contains(QStringLiteral("迁移"))) << h.out.toStdString();
        EXPECT_TRUE(h.out.contains(QStringLiteral("--help"))) << h.out.toStdString();
        EXPECT_TRUE(h.out.contains(movedContents())) << "what moves: " << h.out.toStdString();
    }
}

}  // namespace
