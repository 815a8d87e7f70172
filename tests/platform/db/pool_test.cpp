/*
 * Exercises the reuse of physical connections behind Connection: a closed one stays idle for its
 * thread and is handed to the next Connection opened there on the same string. The tests recognise
 * a physical connection by the process id of its server backend, so equal ids mean reuse and
 * different ids mean separate links. They check that session state is wiped between users, that a
 * dead backend is replaced, that threads keep apart, and that idle connections are bounded and can
 * be closed for one database.
 */
#include "dbtest.h"

#include "db/connectionstring.h"
#include "db/dberror.h"

#include <chrono>
#include <set>
#include <thread>

using namespace zq::db;

namespace {

qint64 backendPid(Connection &c)
{
    return c.OpenRecordset("select pg_backend_pid() as pid")->value("pid").toLongLong();
}

// The text is spliced into a select list, so it must be a boolean expression and not a whole
// statement.
bool truth(Connection &c, const QString &sql)
{
    return c.OpenRecordset("select (" + sql + ") as ok")->value("ok").toBool();
}

// A closed connection's server process ends a moment after the client
// leaves, later on a busy machine: true once `sql` holds, false when it
// still does not after five seconds.
bool soon(Connection &c, const QString &sql)
{
    // One hundred tries 50 ms apart make up the five seconds, with the queries' own time on top; a
    // condition that already holds returns without sleeping.
    for (int i = 0; i < 100; ++i) {
        if (truth(c, sql)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Idle connections are closed before and after each test, because the tests count them and compare
// process ids. The connection SetUp opens itself goes idle when it ends, so a test's first open on
// the same string may reuse it.
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        closeIdleConnections();
        Connection cn(dbtest::connString());
        cn.Execute("create table if not exists t_pool(FID int)");
        cn.Execute("delete from t_pool");
    }
    void TearDown() override { closeIdleConnections(); }
};

// What one user of a connection leaves behind, and how the next user of the
// same physical connection sees that it is gone.
struct Leftover {
    const char *name;
    bool inTransaction;   // left inside a transaction never committed
    const char *leave;
    const char *gone;     // true on the next user's connection
};

class PoolLeftovers : public PoolTest, public ::testing::WithParamInterface<Leftover> {};

TEST_P(PoolLeftovers, AreGoneForTheNextUserOfTheSameConnection)
{
    const Leftover &c = GetParam();
    qint64 pid = 0;
    {
        Connection first(dbtest::connString());
        pid = backendPid(first);
        // Begun before the leftover is made and never finished: the end of the block destroys the
        // connection with the transaction still open.
        if (c.inTransaction) first.BeginTrans();
        first.Execute(QString::fromUtf8(c.leave));
    }
    Connection next(dbtest::connString());
    // Stops the test here because a new backend would have none of the leftovers, and the checks
    // below would pass without proving anything.
    ASSERT_EQ(backendPid(next), pid) << "the physical connection was not reused";
    EXPECT_FALSE(next.inTransaction());
    EXPECT_TRUE(truth(next, QString::fromUtf8(c.gone))) << c.gone;
    // And the connection still works as a fresh one would.
    next.BeginTrans();
    // An insert would fail in an aborted transaction, so one affected row shows the session is
    // usable; the rollback keeps the table empty.
    EXPECT_EQ(next.Execute("insert into t_pool values (9)"), 1);
    next.RollbackTrans();
}

// Several cases outlive a mere rollback: pg_advisory_lock is held by the session even when taken
// inside a transaction, and a cursor with hold, a prepared statement, a listen or a plain set
// lasts until undone or the session ends. The time-out case sets 5 ms and expects the usual 30s
// back. The openTransaction case checks both that the row is gone and that no transaction id is
// still assigned.
INSTANTIATE_TEST_SUITE_P(
    Cases, PoolLeftovers,
    ::testing::Values(
        Leftover{"temporaryTable", false, "create temporary table tmp_left(x int); insert into tmp_left values (1)",
                 "to_regclass('tmp_left') is null"},
        Leftover{"setting", false, "set work_mem = '77kB'", "current_setting('work_mem') <> '77kB'"},
        Leftover{"statementTimeout", false, "set statement_timeout = 5", "current_setting('statement_timeout') = '30s'"},
        Leftover{"openTransaction", true, "insert into t_pool values (1)",
                 "not exists (select 1 from t_pool) and pg_current_xact_id_if_assigned() is null"},
        Leftover{"settingInTransaction", true, "set local search_path = pg_catalog",
                 "current_setting('search_path') like '%public%'"},
        Leftover{"advisoryLock", false, "select pg_advisory_lock(4711)",
                 "not exists (select 1 from pg_locks where locktype = 'advisory' and pid = pg_backend_pid())"},
        Leftover{"advisoryLockInTransaction", true, "select pg_advisory_lock(4712)",
                 "not exists (select 1 from pg_locks where locktype = 'advisory')"},
        Leftover{"preparedStatement", false, "prepare zq_left as select 1",
                 "not exists (select 1 from pg_prepared_statements where name = 'zq_left')"},
        Leftover{"cursorWithHold", false, "declare zq_left_cursor cursor with hold for select 1",
                 "not exists (select 1 from pg_cursors)"},
        Leftover{"listen", false, "listen zq_left_channel",
                 "not exists (select 1 from pg_listening_channels())"},
        Leftover{"role", false, "set role pg_read_all_data", "current_user = session_user"}),
    [](const auto &info) { return std::string(info.param.name); });

// A reused connection has the very settings of a new one: the driver's own
// (date style, bytea output, encoding), the time zone and the time-out.
TEST_F(PoolTest, ReusedConnectionHasTheSettingsOfANewOne)
{
    const QString settings = QStringLiteral(
        "select current_setting('TimeZone') || '|' || current_setting('DateStyle') || '|' || "
        "current_setting('bytea_output') || '|' || current_setting('client_encoding') || '|' || "
        "current_setting('statement_timeout') as s");
    QString fresh;
    qint64 pid = 0;
    {
        Connection a(dbtest::connString());
        pid = backendPid(a);
        // Read before the settings are changed below, to have something to compare the next user's
        // with.
        fresh = a.OpenRecordset(settings)->value("s").toString();
        a.Execute("set TimeZone = 'UTC'; set DateStyle = 'SQL, DMY'; set bytea_output = hex; "
                  "set client_encoding = 'LATIN1'; set statement_timeout = 7");
    }
    Connection b(dbtest::connString());
    ASSERT_EQ(backendPid(b), pid);
    EXPECT_EQ(b.OpenRecordset(settings)->value("s").toString(), fresh);
    // Timestamps and text read back as written.
    auto rs = b.OpenRecordset("select ?::timestamp as t, ?::text as x",
                              {QDateTime(QDate(2026, 3, 1), QTime(8, 30)), QStringLiteral("零售")});
    // Would go wrong with the settings left above: LATIN1 has no Chinese characters, and the DMY
    // style changes how a timestamp is written as text.
    EXPECT_EQ(rs->value("t").toDateTime(), QDateTime(QDate(2026, 3, 1), QTime(8, 30)));
    EXPECT_EQ(rs->value("x").toString(), QStringLiteral("零售"));
}

TEST_F(PoolTest, TerminatedBackendIsReplacedAtTheNextOpen)
{
    qint64 pid = 0;
    {
        Connection a(dbtest::connString());
        pid = backendPid(a);
    }
    {
        // On another string, so that it is a connection of its own and does
        // not come back first.
        ConnectionString other(dbtest::connString());
        other.setValue("DataBase", "postgres");
        Connection killer(other.toString());
        // The second argument makes the server wait up to 5000 ms for the process to end, so the
        // next open really meets a dead connection.
        ASSERT_TRUE(truth(killer, QStringLiteral("pg_terminate_backend(%1, 5000)").arg(pid)));
    }
    // The first round has to replace the dead connection; the later ones show that it does not
    // turn up again.
    for (int i = 0; i < 3; ++i) {
        Connection c(dbtest::connString());
        EXPECT_NE(backendPid(c), pid);
        c.BeginTrans();
        EXPECT_EQ(c.Execute("insert into t_pool values (1)"), 1);
        c.CommitTrans();
    }
}

TEST_F(PoolTest, ThreadsNeverShareAPhysicalConnection)
{
    const QString cs = dbtest::connString();
    qint64 mainPid = 0;
    {
        Connection c(cs);
        mainPid = backendPid(c);
    }
    ASSERT_EQ(idleConnectionsOfThisThread(), 1);

    constexpr int threads = 4;
    // Sized before the threads start, and each thread writes only its own element, so no lock is
    // needed; the sets are read after the joins.
    std::vector<std::set<qint64>> seen(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                Connection c(cs);
                seen[t].insert(backendPid(c));
                Transaction tr(c);
                c.Execute("insert into t_pool values (?)", {t});
                tr.commit();
            }
            // A thread's idle connections close when it ends.
        });
    }
    for (auto &w : workers) w.join();

    std::set<qint64> all;
    for (const auto &s : seen) {
        EXPECT_EQ(s.size(), 1u) << "one thread reuses its own connection";
        // insert() reports false for an id already present, which here means that an earlier
        // thread used the same backend.
        for (qint64 pid : s) EXPECT_TRUE(all.insert(pid).second) << "pid " << pid << " seen by two threads";
    }
    EXPECT_EQ(all.count(mainPid), 0u);

    Connection again(cs);
    // The main thread's idle connection was neither taken nor closed by the workers.
    EXPECT_EQ(backendPid(again), mainPid);
    QString list;
    for (qint64 pid : all) list += (list.isEmpty() ? "" : ",") + QString::number(pid);
    EXPECT_TRUE(soon(again, "not exists (select 1 from pg_stat_activity where pid in (" + list + "))"))
        << "the threads' connections outlived them";
    // Four threads with five committed rows each give 20, exact because SetUp emptied the table.
    EXPECT_EQ(again.OpenRecordset("select count(*) as n from t_pool")->value("n").toInt(), threads * 5);
}

TEST_F(PoolTest, IdleConnectionsAreBoundedAndClosedForTheirDatabase)
{
    const QString cs = dbtest::connString();
    {
        std::vector<std::unique_ptr<Connection>> open;
        // All six are held at once to force six physical connections; opened one after another
        // they would share one. When the vector goes, four stay idle.
        for (int i = 0; i < 6; ++i) open.push_back(std::make_unique<Connection>(cs));
    }
    EXPECT_EQ(idleConnectionsOfThisThread(), 4);

    ConnectionString other(cs);
    other.setValue("DataBase", "postgres");
    { Connection p(other.toString()); }
    // Four plus one: the bound of four is not a total for the thread, as the other database's
    // connection is kept besides.
    EXPECT_EQ(idleConnectionsOfThisThread(), 5);

    const QString database = ConnectionString(cs).database();
    EXPECT_EQ(closeIdleConnections(database), 4);
    EXPECT_EQ(idleConnectionsOfThisThread(), 1);
    // Looks from the other database, since a connection to the one being checked would list itself
    // and the condition could never hold.
    Connection admin(other.toString());
    EXPECT_TRUE(soon(admin, "not exists (select 1 from pg_stat_activity where datname = '" + database + "')"));
}

// Copying a database needs it without connections: right after the last
// window on it closed, the copy works.
TEST_F(PoolTest, DatabaseCanBeCopiedAndDroppedRightAfterItsConnectionsClosed)
{
    ConnectionString admin(dbtest::connString());
    admin.setValue("DataBase", "postgres");
    // Connected to postgres because a session cannot drop the database it is in.
    Connection server(admin.toString());
    // Clears what an interrupted run may have left; force also ends sessions still on the source.
    server.Execute("drop database if exists zq_pool_src with (force)");
    server.Execute("drop database if exists zq_pool_copy");
    server.Execute("create database zq_pool_src template template0");

    ConnectionString src(dbtest::connString());
    src.setValue("DataBase", "zq_pool_src");
    {
        Connection w(src.toString());
        w.Execute("create table t_x(a int); insert into t_x values (1)");
    }
    // PostgreSQL refuses to copy a template that other sessions are using, so the one idle
    // connection left by the block above must go first.
    ASSERT_EQ(closeIdleConnections("zq_pool_src"), 1);
    server.Execute("create database zq_pool_copy template zq_pool_src");
    server.Execute("drop database zq_pool_copy");
    // Dropped without force, so this too fails if a session on the source is still there.
    server.Execute("drop database zq_pool_src");
}

}  // namespace
