// The last statement of a transaction sent with its COMMIT in one round trip.

#include "dbtest.h"

#include "cuttingproxy.h"
#include "db/dberror.h"

#include <QDateTime>
#include <QThread>

using namespace zq::db;
using zqtest::Cut;
using zqtest::CuttingProxy;
using dbtest::DbTest;

namespace {

qint64 serverPid(Connection &c)
{
    return c.OpenRecordset("select pg_backend_pid() as pid")->value("pid").toLongLong();
}

class CommitWithTest : public DbTest {
protected:
    void SetUp() override
    {
        closeIdleConnections();
        DbTest::SetUp();
        cn.Execute("drop table if exists t_cw; create table t_cw(FID int primary key, FName varchar(20), "
                   "FQty int check (FQty >= 0))");
        cn.Execute("drop table if exists t_cw_late; create table t_cw_late(FID int, "
                   "constraint t_cw_late_once unique (FID) deferrable initially deferred)");
        cn.Execute("insert into t_cw values (1, 'a', 5)");
        // The account set's table of save keys.
        cn.Execute("create table if not exists zq_SaveKey (FKey uuid primary key, FKind integer not null default 0, "
                   "FInterID integer not null default 0, FBillNo varchar(255) not null default '', "
                   "FTime timestamptz not null default now())");
    }
    void TearDown() override { closeIdleConnections(); }
    qint64 count(const QString &table, const QString &where = QStringLiteral("true"))
    {
        Connection other(dbtest::connString());
        return other.OpenRecordset("select count(*) as n from " + table + " where " + where)->value("n").toLongLong();
    }
};

TEST_F(CommitWithTest, ReturnsTheRowsAndCommitsWithTheStatement)
{
    RecordsetPtr rs;
    {
        Transaction t(cn);
        cn.Execute("insert into t_cw values (2, 'b', 1)");
        rs = t.commitWith("insert into t_cw values (?, ?, ?) returning FID * 10 as tenfold, FName", {3, "c", 2});
        EXPECT_FALSE(t.active());
        EXPECT_FALSE(cn.inTransaction());
    }
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->value("tenfold").toInt(), 30);
    EXPECT_EQ(rs->value("FName").toString(), "c");
    EXPECT_EQ(count("t_cw", "FID in (2, 3)"), 2);

    // The row locks are gone when it returns: another session takes them at once.
    {
        Transaction t(cn);
        t.commitWith("select FID from t_cw where FID = 1 for update");
    }
    Connection other(dbtest::connString());
    other.BeginTrans();
    EXPECT_EQ(other.OpenRecordset("select FID from t_cw where FID = 1 for update nowait")->RecordCount(), 1);
    other.RollbackTrans();

    // A statement without rows leaves the recordset closed, as OpenRecordset does.
    Transaction t(cn);
    EXPECT_FALSE(t.commitWith("update t_cw set FName = 'z' where FID = 1")->isOpen());
    EXPECT_EQ(count("t_cw", "FName = 'z'"), 1);
}

// A failing last statement raises what the same statement raises today and
// leaves nothing of the transaction; the connection goes on clean, and back
// to the pool clean.
struct Failing {
    const char *name;
    const char *sql;
    bool atCommit;   // the statement runs; COMMIT itself fails
};

class CommitWithFailing : public CommitWithTest, public ::testing::WithParamInterface<Failing> {};

TEST_P(CommitWithFailing, RaisesAsTodayAndLeavesNothing)
{
    const Failing &c = GetParam();
    const QString sql = QString::fromUtf8(c.sql);

    // Today's path: the statement, then COMMIT.
    QString expected, expectedState;
    zq::DbErrorKind expectedKind{};
    try {
        Transaction t(cn);
        cn.Execute("insert into t_cw values (10, 'earlier', 1); insert into t_cw_late values (1)");
        cn.Execute(sql);
        t.commit();
        FAIL() << "no error today";
    } catch (const zq::Error &e) {
        expected = e.description();
        expectedState = e.sqlState();
        expectedKind = e.kind();
    }
    ASSERT_EQ(count("t_cw", "FID = 10"), 0);

    const qint64 pid = serverPid(cn);
    {
        Transaction t(cn);
        cn.Execute("insert into t_cw values (10, 'earlier', 1); insert into t_cw_late values (1)");
        EXPECT_ZQ_ERROR(t.commitWith(sql), {
            EXPECT_EQ(error.description(), expected);
            EXPECT_EQ(error.sqlState(), expectedState);
            EXPECT_EQ(error.kind(), expectedKind);
        });
        // Open (aborted) until rolled back on the way out, or ended by COMMIT.
        EXPECT_EQ(t.active(), !c.atCommit);
        EXPECT_EQ(cn.inTransaction(), !c.atCommit);
    }
    EXPECT_FALSE(cn.inTransaction());
    EXPECT_EQ(count("t_cw", "FID = 10"), 0);
    EXPECT_EQ(count("t_cw_late"), 0);

    // Usable at once, a batch too (no pipeline left open) ...
    EXPECT_EQ(cn.Execute("update t_cw set FName = 'x' where FID = 1; update t_cw set FQty = 4 where FID = 1"), 1);
    {
        Transaction t(cn);
        EXPECT_EQ(t.commitWith("select count(*) as n from t_cw")->value("n").toInt(), 1);
    }
    // ... and the next user of the physical connection finds it clean.
    cn.Close();
    Connection next(dbtest::connString());
    ASSERT_EQ(serverPid(next), pid) << "the physical connection was not reused";
    EXPECT_FALSE(next.inTransaction());
    EXPECT_TRUE(next.OpenRecordset("select pg_current_xact_id_if_assigned() is null and "
                                   "current_setting('statement_timeout') = '30s' as ok")
                    ->value("ok")
                    .toBool());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommitWithFailing,
    ::testing::Values(
        Failing{"uniqueKey", "insert into t_cw values (1, 'dup', 1)", false},
        Failing{"check", "update t_cw set FQty = FQty - 9 where FID = 1", false},
        Failing{"raised", "do $$ begin raise exception '可用积分不足，不能保存！'; end $$", false},
        Failing{"deferredAtCommit", "insert into t_cw_late values (1)", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CommitWithTest, RefusesWhatCannotGoWithTheCommit)
{
    // Outside a transaction there is nothing to commit; nothing is run.
    Transaction t(cn);
    t.commit();
    EXPECT_ZQ_ERROR(t.commitWith("insert into t_cw values (5, 'e', 1)"), EXPECT_EQ(error.number(), errc::InvalidArgument));
    // A batch is refused by the server, the transaction left to roll back.
    {
        Transaction u(cn);
        EXPECT_ZQ_ERROR(u.commitWith("insert into t_cw values (5, 'e', 1); insert into t_cw values (6, 'f', 1)"),
                        EXPECT_EQ(error.sqlState(), "42601"));
        EXPECT_TRUE(u.active());
    }
    EXPECT_EQ(count("t_cw", "FID in (5, 6)"), 0);
    // Too few values for the placeholders: refused before anything is sent.
    {
        Transaction u(cn);
        EXPECT_ZQ_ERROR(u.commitWith("insert into t_cw values (?, ?, 1)", {7}), EXPECT_EQ(error.sqlState(), "42601"));
    }
    EXPECT_EQ(cn.Execute("update t_cw set FName = 'y' where FID = 1"), 1);
}

TEST_F(CommitWithTest, AnInnerLevelReleasesItsSavepointOnly)
{
    Transaction outer(cn);
    cn.Execute("insert into t_cw values (20, 'outer', 1)");
    {
        Transaction inner(cn);
        EXPECT_EQ(inner.commitWith("insert into t_cw values (21, 'inner', 1) returning FID")->value(0).toInt(), 21);
        EXPECT_FALSE(inner.active());
    }
    EXPECT_EQ(cn.transactionLevel(), 1);
    EXPECT_EQ(count("t_cw", "FID in (20, 21)"), 0);
    outer.commit();
    EXPECT_EQ(count("t_cw", "FID in (20, 21)"), 2);
}

struct LostAnswer {
    const char *name;
    Cut cut;
    bool withStatement;   // the last statement goes with COMMIT (commitWith), else commit()
    bool saved;
};

class CommitWithLostAnswer : public CommitWithTest, public ::testing::WithParamInterface<LostAnswer> {
protected:
    void SetUp() override
    {
        CommitWithTest::SetUp();
        setSaveNotice([this](const QString &text) { notices << text; });
    }
    void TearDown() override
    {
        setSaveNotice({});
        CommitWithTest::TearDown();
    }
    QStringList notices;
};

// The link cut as a save is committed: the outcome is found by the save's
// key on a new connection and told as it is; what was not saved is saved
// once more by the clerk, what was saved is not, and no row is there twice.
TEST_P(CommitWithLostAnswer, IsFoundByTheSaveKeyAndToldAsItIs)
{
    const LostAnswer &c = GetParam();
    CuttingProxy proxy(c.cut, c.withStatement ? "t_cw values (11" : "zq_SaveKey (FKey");
    Connection link(proxy.connString(dbtest::connString()));
    const CommitReread reread{
        QStringLiteral("select FID, FName from t_cw where FID > ? and FID = (select FInterID from zq_SaveKey "
                       "where FKey = ?::uuid) order by FID"),
        {9}};
    bool saved = false;
    try {
        Transaction t(link);
        link.Execute("insert into t_cw values (10, 'first', 1)");
        if (c.withStatement) {
            link.markSave(7, 11, QStringLiteral("X-011"));
            RecordsetPtr rs = t.commitWith("insert into t_cw values (11, 'second', 2) returning FID, FName", {}, reread);
            EXPECT_EQ(dbtest::column(*rs, "FID"), QStringList({"11"}));
        } else {
            link.Execute("insert into t_cw values (11, 'second', 2)");
            t.markSave(7, 11, QStringLiteral("X-011"));
            t.commit();
        }
        saved = true;
        EXPECT_TRUE(t.recovered());
        EXPECT_FALSE(t.active());
    } catch (const zq::Error &e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("未保存："))) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("数据库服务器“本机”"))) << e.description().toStdString();
        EXPECT_EQ(e.kind(), zq::DbErrorKind::Unreachable);
    }
    EXPECT_TRUE(proxy.didCut());
    EXPECT_EQ(saved, c.saved);
    EXPECT_EQ(notices.size(), c.saved ? 1 : 0);
    if (c.saved) {
        EXPECT_TRUE(notices.value(0).startsWith(QStringLiteral("已保存，单号：X-011。与数据库服务器“本机”的连接在保存时中断")))
            << notices.value(0).toStdString();
    }
    EXPECT_EQ(count("t_cw", "FID in (10, 11)"), c.saved ? 2 : 0);
    if (!c.saved) {
        Transaction t(cn);
        cn.Execute("insert into t_cw values (10, 'first', 1)");
        t.commitWith("insert into t_cw values (11, 'second', 2)");
    }
    EXPECT_EQ(count("t_cw", "FID = 10"), 1);
    EXPECT_EQ(count("t_cw", "FID = 11"), 1);
    // No session of the cut link is left holding anything.
    EXPECT_EQ(count("pg_stat_activity", "state like 'idle in transaction%'"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommitWithLostAnswer,
    ::testing::Values(LostAnswer{"beforeTheStatement", Cut::BeforeStatement, true, false},
                      LostAnswer{"afterTheStatement", Cut::AfterStatement, true, false},
                      LostAnswer{"afterTheCommit", Cut::AfterCommit, true, true},
                      LostAnswer{"commitBeforeTheKey", Cut::BeforeStatement, false, false},
                      LostAnswer{"commitAfterTheKey", Cut::AfterStatement, false, false},
                      LostAnswer{"commitAfterItsCommit", Cut::AfterCommit, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

// A marked save whose transaction an earlier statement aborted (the error
// caught and the commit tried all the same) is told by what aborted it, not
// by the server's "commands ignored", and leaves the connection out of the
// transaction, usable at once.
TEST_F(CommitWithTest, AMarkedCommitOfAnAbortedTransactionIsToldByWhatAbortedIt)
{
    {
        Transaction t(cn);
        cn.Execute("insert into t_cw values (13, 'fourth', 1)");
        EXPECT_THROW(cn.Execute("insert into t_cw values (1, 'dup', 1)"), zq::Error);
        t.markSave(0, 13, QStringLiteral("X-013"));
        EXPECT_ZQ_ERROR(t.commit(), EXPECT_EQ(error.description(),
                                              QStringLiteral("未保存：数据重复：要保存的编号或名称已经存在。"
                                                             "数据没有保存，改正后可以再次保存。")));
    }
    EXPECT_FALSE(cn.inTransaction());
    EXPECT_EQ(cn.Execute("update t_cw set FName = 'w' where FID = 1"), 1);
    EXPECT_EQ(count("t_cw", "FID = 13"), 0);
    EXPECT_EQ(count("zq_SaveKey", "FBillNo = 'X-013'"), 0);
}

// A server that cannot be reached for the look-up: the save waits, told so,
// and looks again until it has an answer.
TEST_F(CommitWithTest, AnUnreachableLookUpIsTriedAgainUntilItAnswers)
{
    CuttingProxy proxy(Cut::AfterCommit, "zq_SaveKey (FKey");
    QStringList waits;
    setSaveCheckWait([&](const QString &status, int attempt, int) {
        waits << status;
        if (attempt == 3) proxy.refuseNewLinks(false);
        return SaveCheckAnswer::LookAgain;
    });
    Connection link(proxy.connString(dbtest::connString()));
    // The server gone for new links once this one is open.
    proxy.refuseNewLinks(true);
    {
        Transaction t(link);
        link.Execute("insert into t_cw values (12, 'third', 1)");
        t.markSave(0, 12, QStringLiteral("X-012"));
        t.commit();
        EXPECT_TRUE(t.recovered());
    }
    setSaveCheckWait({});
    ASSERT_EQ(waits.size(), 3);
    EXPECT_TRUE(waits[0].contains(QStringLiteral("正在核实是否已保存"))) << waits[0].toStdString();
    EXPECT_EQ(count("t_cw", "FID = 12"), 1);
}

// A tool without a window, the server gone for good: the look-up gives up
// after its bound and says it cannot tell, neither saved nor not saved.
TEST_F(CommitWithTest, WithoutAWindowAnUnreachableLookUpGivesUpSayingItCannotTell)
{
    CuttingProxy proxy(Cut::AfterCommit, "zq_SaveKey (FKey");
    proxy.onCut([&proxy] { proxy.refuseNewLinks(true); });
    setSaveCheckTimes({60, 0});
    Connection link(proxy.connString(dbtest::connString()));
    QString said;
    try {
        Transaction t(link);
        link.Execute("insert into t_cw values (14, 'fifth', 1)");
        t.markSave(0, 14, QStringLiteral("X-014"));
        t.commit();
    } catch (const zq::Error &e) {
        said = e.description();
        EXPECT_TRUE(isUndecidedSave(e));
    }
    setSaveCheckTimes({});
    EXPECT_TRUE(proxy.didCut());
    EXPECT_TRUE(said.startsWith(QStringLiteral("未能核实是否已保存："))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("可能已经保存，也可能没有保存"))) << said.toStdString();
}

// A save the clerk sets aside to check later is kept with the time it was
// sent, which the later message names, not the time it was set aside after
// the look-ups.
TEST_F(CommitWithTest, ASaveSetAsideKeepsTheTimeItWasSent)
{
    CuttingProxy proxy(Cut::AfterCommit, "zq_SaveKey (FKey");
    proxy.onCut([&proxy] { proxy.refuseNewLinks(true); });
    UndecidedSave kept;
    setSaveKeeper([&](const UndecidedSave &s) {
        kept = s;
        return QString();
    });
    setSaveCheckWait([](const QString &, int, int) {
        QThread::msleep(1500);
        return SaveCheckAnswer::CheckLater;
    });
    Connection link(proxy.connString(dbtest::connString()));
    const QDateTime sent = QDateTime::currentDateTime();
    try {
        Transaction t(link);
        link.Execute("insert into t_cw values (15, 'sixth', 1)");
        t.markSave(0, 15, QStringLiteral("X-015"));
        t.commit();
        ADD_FAILURE() << "told as decided";
    } catch (const zq::Error &e) {
        EXPECT_TRUE(isUndecidedSave(e)) << e.description().toStdString();
    }
    setSaveCheckWait({});
    setSaveKeeper({});
    ASSERT_EQ(kept.billNo, QStringLiteral("X-015"));
    EXPECT_GE(kept.lostAt.msecsTo(QDateTime::currentDateTime()), 1400);
    EXPECT_LT(sent.msecsTo(kept.lostAt), 1000);
}

}  // namespace
