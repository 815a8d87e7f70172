/*
 * Runs a database connection through its failures and its transactions: server errors turned into
 * kinds and Chinese texts, row locks and retries, nested levels, and rollback on release or close.
 * The fixture rebuilds a three-row table before each of its tests, and changes are checked mostly
 * from a second session, which sees what was committed. The last two tests work without the
 * fixture, on connections that cannot be made; for the final one, small local sockets play a
 * server that is starting or drops the link.
 */
#include "dbtest.h"

#include "db/connectionstring.h"
#include "db/dberror.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>

#include "testenv.h"
#include "acceptloop.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace zq::db;
using dbtest::DbTest;

namespace {

class ConnectionTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        cn.Execute("drop table if exists t_conn; create table t_conn(FID int primary key, FName varchar(20))");
        cn.Execute("insert into t_conn values (1, 'a'), (2, 'b'), (3, 'c')");
    }
    // Counts from a session of its own, so rows that cn has written but not committed are left
    // out. The condition is pasted into the SQL as it stands, so pass literal conditions written
    // for the test.
    qint64 count(const QString &where = QStringLiteral("true"))
    {
        Connection other(dbtest::connString());
        return other.OpenRecordset("select count(*) as n from t_conn where " + where)->value("n").toLongLong();
    }
};

struct ErrorCase {
    // Becomes the last part of the generated test's name, so it must be unique in the list and
    // made of letters, digits or underscores.
    const char *name;
    const char *sql;
    zq::DbErrorKind kind;
    const char *description;   // contained in the description
    bool exact;                // the description is exactly that text
};

class ErrorKinds : public ConnectionTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorKinds, MapFromTheServerState)
{
    const ErrorCase &c = GetParam();
    // One second is what makes the pg_sleep(3) case fail as a timeout; the other cases fail at
    // once and don't reach it.
    cn.setCommandTimeout(1);
    EXPECT_ZQ_ERROR(cn.Execute(QString::fromUtf8(c.sql)), {
        EXPECT_EQ(error.number(), zq::err::Database);
        EXPECT_EQ(error.kind(), c.kind) << error.description().toStdString();
        if (c.exact) {
            EXPECT_EQ(error.description(), QString::fromUtf8(c.description));
        } else {
            EXPECT_TRUE(error.description().contains(QString::fromUtf8(c.description)))
                << error.description().toStdString();
        }
        EXPECT_FALSE(error.description().contains("QPSQL"));
        EXPECT_FALSE(error.description().startsWith("ERROR"));
    });
    // The connection is still usable after a failed statement.
    EXPECT_EQ(cn.Execute("update t_conn set FName = 'x' where FID = 1"), 1);
}

// In raiseMultiLine the doubled backslash leaves \n for the server's E'' string, which turns it
// into a real line break; the exact comparison also shows that the detail 'x' stays out of the
// text. In laterInBatch the first update succeeds and the second statement fails, so an error
// after a good statement must still surface.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorKinds,
    ::testing::Values(
        ErrorCase{"unique", "insert into t_conn values (1, 'dup')", zq::DbErrorKind::UniqueViolation,
                  "数据重复：要保存的编号或名称已经存在。", true},
        ErrorCase{"raise", "do $$ begin raise exception '库存不足，不能出库！'; end $$", zq::DbErrorKind::Other,
                  "库存不足，不能出库！", true},
        ErrorCase{"raiseMultiLine", "do $$ begin raise exception E'第一行\\n第二行' using detail = 'x'; end $$",
                  zq::DbErrorKind::Other, "第一行\n第二行", true},
        ErrorCase{"timeout", "select pg_sleep(3)", zq::DbErrorKind::Timeout, "超时", false},
        // What the program has no words for is named by its code; the
        // server's own words go to the log.
        ErrorCase{"syntax", "selec 1", zq::DbErrorKind::Other, "数据库操作失败（错误代码 42601）。", true},
        ErrorCase{"missingTable", "select * from t_nothere", zq::DbErrorKind::Other,
                  "数据库操作失败（错误代码 42P01）。", true},
        ErrorCase{"laterInBatch", "update t_conn set FName = 'q' where FID = 2; insert into t_conn values (1, 'dup')",
                  zq::DbErrorKind::UniqueViolation, "数据重复", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConnectionTest, RowLockedByAnotherConnectionIsALock)
{
    Connection holder(dbtest::connString());
    holder.BeginTrans();
    holder.Execute("select * from t_conn where FID = 2 for update");
    // The holder lives in this same thread and cannot let go while the update waits, so the wait
    // has to end by itself. The server then reports 55P03, lock not available.
    cn.Execute("SET lock_timeout = '100ms'");
    EXPECT_ZQ_ERROR(cn.Execute("update t_conn set FName = 'z' where FID = 2"), {
        EXPECT_EQ(error.kind(), zq::DbErrorKind::Lock);
        EXPECT_TRUE(error.isLock());
        EXPECT_TRUE(error.description().contains("锁"));
        EXPECT_EQ(error.sqlState(), "55P03");
    });
}

TEST_F(ConnectionTest, RetryRunsAgainWhileLockedThenGivesUp)
{
    Connection holder(dbtest::connString());
    holder.BeginTrans();
    holder.Execute("select * from t_conn where FID = 2 for update");
    cn.Execute("SET lock_timeout = '50ms'");

    // Released before the second try: the update goes through then.
    int attempts = 0;
    // The holder commits at the start of attempt 2, so attempt 1 runs into the 50 ms lock timeout
    // and attempt 2 finds the row free. The lambda's own result, 1 changed row, comes back through
    // retry. cn has no transaction open, so a failed try leaves nothing to roll back before the
    // next.
    const qint64 changed = retry([&] {
        if (++attempts == 2) holder.CommitTrans();
        return cn.Execute("update t_conn set FName = 'z' where FID = 2");
    }, 5, 10);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(changed, 1);

    // Never released: three tries, then the lock error itself.
    holder.BeginTrans();
    // The commit above released the row, so it is locked afresh for the tries that must all fail.
    holder.Execute("select * from t_conn where FID = 2 for update");
    attempts = 0;
    EXPECT_ZQ_ERROR(retry([&] { ++attempts; cn.Execute("update t_conn set FName = 'y' where FID = 2"); }, 3, 10),
                    EXPECT_TRUE(error.isLock()));
    EXPECT_EQ(attempts, 3);

    // Anything but a lock is not retried.
    attempts = 0;
    EXPECT_ZQ_ERROR(retry([&] { ++attempts; cn.Execute("insert into t_conn values (1, 'dup')"); }, 3, 10),
                    EXPECT_EQ(error.kind(), zq::DbErrorKind::UniqueViolation));
    EXPECT_EQ(attempts, 1);
}

TEST_F(ConnectionTest, GuardRollsBackUnlessCommitted)
{
    {
        Transaction t(cn);
        cn.Execute("insert into t_conn values (10, 'kept')");
        t.commit();
    }
    try {
        // The throw destroys the guard while the stack unwinds, before the handler is entered, so
        // the rollback is done by the time the checks below run.
        Transaction t(cn);
        cn.Execute("insert into t_conn values (11, 'lost')");
        throw std::runtime_error("failure on the way");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(cn.inTransaction());
    EXPECT_EQ(count("FID = 10"), 1);
    EXPECT_EQ(count("FID = 11"), 0);
}

TEST_F(ConnectionTest, ReleasedConnectionRollsBackEvenWhileARecordsetKeepsIt)
{
    RecordsetPtr rs;
    {
        Connection local(dbtest::connString());
        local.BeginTrans();
        local.Execute("insert into t_conn values (20, 'open')");
        rs = local.OpenRecordset("select * from t_conn where FID = 20");
        EXPECT_EQ(rs->RecordCount(), 1);
    }
    // Another session would count 0 for a transaction still open as well. The Requery below
    // decides it: it runs on the session that inserted row 20 and would still find it there
    // without a rollback.
    EXPECT_EQ(count("FID = 20"), 0);
    // The recordset's connection lives on, without the transaction.
    rs->Requery();
    EXPECT_EQ(rs->RecordCount(), 0);
}

TEST_F(ConnectionTest, ClosingRollsBack)
{
    cn.BeginTrans();
    cn.Execute("delete from t_conn");
    cn.Close();
    EXPECT_FALSE(cn.isOpen());
    EXPECT_EQ(count(), 3);
    // A closed connection refuses the statement instead of opening itself again.
    EXPECT_ZQ_ERROR(cn.Execute("select 1"), EXPECT_EQ(error.number(), errc::ObjectClosed));
}

TEST_F(ConnectionTest, InnerLevelsRollBackAlone)
{
    // BeginTrans returns the depth it reached, 1 and then 2. The rollback at depth 2 undoes row 31
    // and goes back to 1, and the commit there keeps row 30. The first count says that one of the
    // two rows survived, the second says which.
    EXPECT_EQ(cn.BeginTrans(), 1);
    cn.Execute("insert into t_conn values (30, 'outer')");
    EXPECT_EQ(cn.BeginTrans(), 2);
    cn.Execute("insert into t_conn values (31, 'inner')");
    cn.RollbackTrans();
    EXPECT_EQ(cn.transactionLevel(), 1);
    cn.CommitTrans();
    EXPECT_EQ(count("FID in (30, 31)"), 1);
    EXPECT_EQ(count("FID = 30"), 1);
}

TEST_F(ConnectionTest, CommitAfterAFailedStatementSavesNothing)
{
    cn.BeginTrans();
    cn.Execute("insert into t_conn values (40, 'first')");
    // The failed insert aborts the whole transaction on the server. PostgreSQL answers a COMMIT in
    // that state with a rollback and no error, so CommitTrans has to raise one itself or the
    // caller would believe row 40 was saved.
    EXPECT_THROW(cn.Execute("insert into t_conn values (1, 'dup')"), zq::Error);
    EXPECT_THROW(cn.CommitTrans(), zq::Error);
    EXPECT_FALSE(cn.inTransaction());
    EXPECT_EQ(count("FID = 40"), 0);
}

TEST_F(ConnectionTest, ExecuteBindsValuesAndCountsRows)
{
    // The quote and the drop must arrive as plain data. The text has 18 characters and fits
    // varchar(20); rows 2 and 3 match, hence the count of 2. In the check below the quote is
    // doubled because there it is part of an SQL literal.
    EXPECT_EQ(cn.Execute("update t_conn set FName = ? where FID >= ?", {QStringLiteral("x'; drop table t--"), 2}), 2);
    EXPECT_EQ(count("FName = 'x''; drop table t--'"), 2);
}

TEST(ConnectionOpen, UnreachableServerAndMissingDatabase)
{
    QElapsedTimer t;
    t.start();
    EXPECT_ZQ_ERROR(Connection("Provider=PostgreSQL;Server=127.0.0.1,1;User ID=sa;PassWord=x;DataBase=zq;ConnectionTimeout=2"), {
        EXPECT_EQ(error.kind(), zq::DbErrorKind::Unreachable);
        EXPECT_TRUE(error.description().contains("无法连接")) << error.description().toStdString();
    });
    // A wide margin over the two-second ConnectionTimeout, so a slow machine passes but a connect
    // that ignores the timeout and hangs does not.
    EXPECT_LT(t.elapsed(), 10000);

    zq::db::ConnectionString cs(dbtest::connString());
    cs.setValue("DataBase", "no_such_account_set");
    // Here the server does answer, but a database that does not exist counts as out of reach too.
    EXPECT_ZQ_ERROR(Connection(cs.toString()), EXPECT_EQ(error.kind(), zq::DbErrorKind::Unreachable));
}

}  // namespace

namespace {

// A server's socket that answers every login one way, as a server does
// while it starts (its FATAL report) or as one that dies at once (the link
// closed), without PostgreSQL.
class AnsweringSocket {
public:
    enum Answer { StartingUp, Closes };
    explicit AnsweringSocket(Answer answer) : m_answer(answer)
    {
        // libpq looks in the given folder for a socket file named after the port, so 5432 here
        // must match the port in the Server values of the test below.
        const std::string path = (m_dir.path() + QStringLiteral("/.s.PGSQL.5432")).toStdString();
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // The struct is zeroed and one byte is held back, so the path stays null-terminated. It
        // has to fit sun_path, which is short, so the temporary folder must not be deeply nested.
        std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
        m_listen = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_listen, 8) != 0)
            ADD_FAILURE() << "socket " << path;
        m_loop.start(m_listen, [this](int fd) { respond(fd); });
    }
    ~AnsweringSocket()
    {
        // Stop accepting before the descriptor is closed, or the loop could be left using a number
        // that is closed or already given to something else. The folder is removed after this,
        // when the members are destroyed.
        m_loop.stop();
        ::close(m_listen);
    }
    QString folder() const { return m_dir.path(); }

private:
    // Owns fd and closes it whatever the outcome; for Closes that is the whole answer.
    void respond(int fd)
    {
        char startup[512];
        pollfd in{fd, POLLIN, 0};
        // The client's startup packet is awaited for up to five seconds and read in both modes,
        // since the mode is tested last; the link then drops after the login was sent.
        if (::poll(&in, 1, 5000) > 0 && ::read(fd, startup, sizeof startup) > 0 && m_answer == StartingUp) {
            // ErrorResponse: severity, code, message, each a field.
            QByteArray body;
            // A field is a type letter, its text and a null, and one more null ends the list. The
            // nulls are added separately because a QByteArray made from a literal stops at the
            // first one.
            body += QByteArray("SFATAL") + '\0' + QByteArray("VFATAL") + '\0' + QByteArray("C57P03") + '\0'
                    + QByteArray("Mthe database system is starting up") + '\0' + '\0';
            // The length goes in network byte order and counts its own 4 bytes but not the leading
            // 'E'. This body has 58 bytes, so 62 is sent and the message is 63 bytes long.
            const quint32 n = htonl(quint32(body.size() + 4));
            QByteArray message(1, 'E');
            message.append(reinterpret_cast<const char *>(&n), 4);
            message += body;
            if (::write(fd, message.constData(), size_t(message.size())) < 0) ADD_FAILURE() << "write";
        }
        ::close(fd);
    }

    Answer m_answer;
    // The X's are replaced by a unique ending, so two of these sockets can exist together under
    // the same file name.
    QTemporaryDir m_dir{zqtest::tempDir() + QStringLiteral("/answering-XXXXXX")};
    int m_listen = -1;
    zqtest::AcceptLoop m_loop;
};

// A server that cannot be reached is told in the clerk's words naming it:
// "本机" on the socket (never the socket's folder), host:port over TCP, and
// whether it is down, starting or dropped the link; libpq's English stays in
// the log. Inside a save the same words follow "未保存：".
TEST(ServerOutOfReach, IsToldInChineseNamingTheServer)
{
    // An empty folder: no socket file in it, as when the server is not running.
    const QTemporaryDir stopped(zqtest::tempDir() + QStringLiteral("/stopped-XXXXXX"));
    const AnsweringSocket starting(AnsweringSocket::StartingUp), dropping(AnsweringSocket::Closes);
    // The system picks a free port for the probe, which is destroyed when the lambda returns,
    // leaving a port number with nobody listening.
    const int closedPort = [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return int(probe.serverPort());
    }();
    const QString tcp = QStringLiteral("127.0.0.1:%1").arg(closedPort);
    const struct {
        const char *name;
        QString server;
        QString said;
    } cases[] = {
        {"a stopped server on the socket", stopped.path() + QStringLiteral(",5432"),
         QStringLiteral("无法连接数据库服务器“本机”：服务器没有运行。")},
        {"nobody on the port", tcp, QStringLiteral("无法连接数据库服务器“%1”：服务器没有运行，或没有在这个端口上开放。").arg(tcp)},
        {"a server starting", starting.folder() + QStringLiteral(",5432"),
         QStringLiteral("数据库服务器“本机”正在启动或关闭，请稍后再试。")},
        {"a server that drops the link", dropping.folder() + QStringLiteral(",5432"),
         QStringLiteral("无法连接数据库服务器“本机”：连接意外中断。")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ConnectionString cs(dbtest::connString());
        cs.setValue(QStringLiteral("Server"), c.server);
        cs.setValue(QStringLiteral("ConnectionTimeout"), QStringLiteral("5"));
        for (const bool saving : {false, true}) {
            // The scope works by existing, so it is held here to span the connection attempt and
            // ends with this pass; the next case starts outside a save again.
            std::optional<SaveScope> save;
            if (saving) save.emplace();
            EXPECT_ZQ_ERROR(Connection(cs.toString()), {
                EXPECT_EQ(error.kind(), zq::DbErrorKind::Unreachable);
                EXPECT_EQ(error.description(),
                          saving ? QStringLiteral("未保存：") + c.said + QStringLiteral("数据没有保存，可以再次保存。") : c.said);
            });
        }
    }
}

}  // namespace
