// The last statement of a transaction sent with its COMMIT in one round trip.

#include "dbtest.h"

#include "db/connectionstring.h"
#include "db/dberror.h"
#include "db/localserver.h"

#include <QTemporaryDir>

#include <atomic>
#include <cstring>
#include <thread>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace zq::db;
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

// Where the link of the connection that sends the marked statement is cut.
enum class Cut { BeforeStatement, AfterStatement, AfterCommit };

// A proxy on a Unix socket in front of the test server that reads the
// messages going through and cuts one connection at a chosen point: before
// the marked statement reaches the server, after it but before COMMIT, or
// after COMMIT, the server's answers withheld.
class CuttingProxy {
public:
    CuttingProxy(Cut cut, QByteArray marker) : m_cut(cut), m_marker(std::move(marker))
    {
        const LocalServer server;
        const std::string upstream = QStringLiteral("%1/.s.PGSQL.%2").arg(server.socketDir()).arg(server.port()).toStdString();
        std::strncpy(m_upstream.sun_path, upstream.c_str(), sizeof m_upstream.sun_path - 1);
        m_upstream.sun_family = AF_UNIX;
        sockaddr_un self{};
        self.sun_family = AF_UNIX;
        const std::string path = QStringLiteral("%1/.s.PGSQL.%2").arg(m_dir.path()).arg(server.port()).toStdString();
        std::strncpy(self.sun_path, path.c_str(), sizeof self.sun_path - 1);
        m_listen = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&self), sizeof self) != 0 || ::listen(m_listen, 8) != 0)
            ADD_FAILURE() << "proxy socket " << path;
        m_port = server.port();
        m_thread = std::thread([this] { run(); });
    }
    ~CuttingProxy()
    {
        m_stop = true;
        m_thread.join();
        for (Link &l : m_links) l.close();
        ::close(m_listen);
    }
    // The connection string of `through`, over the proxy.
    QString connString(const QString &through) const
    {
        ConnectionString cs(through);
        cs.setValue(QStringLiteral("Server"), QStringLiteral("%1,%2").arg(m_dir.path()).arg(m_port));
        cs.setValue(QStringLiteral("User ID"), LocalServer::superUser());
        return cs.toString();
    }
    bool didCut() const { return m_done; }

private:
    struct Link {
        int client = -1, server = -1;
        QByteArray fromClient, fromServer;
        bool started = false, marked = false, synced = false;
        void close()
        {
            if (client >= 0) ::close(client);
            if (server >= 0) ::close(server);
            client = server = -1;
        }
    };
    static void sendAll(int fd, const QByteArray &bytes)
    {
        for (qsizetype at = 0; at < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
            if (n <= 0) return;
            at += n;
        }
    }
    static qsizetype lengthAt(const QByteArray &b, qsizetype at)
    {
        const auto *u = reinterpret_cast<const unsigned char *>(b.constData() + at);
        return qsizetype(u[0]) << 24 | qsizetype(u[1]) << 16 | qsizetype(u[2]) << 8 | qsizetype(u[3]);
    }
    // Whole messages of the client: forwarded, or the link cut.
    void fromClient(Link &l)
    {
        for (;;) {
            const qsizetype head = l.started ? 1 : 0;
            if (l.fromClient.size() < head + 4) return;
            const qsizetype size = head + lengthAt(l.fromClient, head);
            if (l.fromClient.size() < size) return;
            const QByteArray message = l.fromClient.left(size);
            l.fromClient.remove(0, size);
            l.started = true;
            const char type = head ? message[0] : 0;
            if (!m_done && type == 'P' && message.contains(m_marker)) {
                l.marked = true;
                if (m_cut == Cut::BeforeStatement) return cutLink(l);
            }
            if (l.marked && !m_done && type == 'P' && message.contains(QByteArray("COMMIT\0", 7))
                && m_cut == Cut::AfterStatement)
                return cutLink(l);
            if (l.marked && type == 'S') l.synced = true;
            sendAll(l.server, message);
        }
    }
    // The server's answers: withheld once the commit went, the link cut when
    // the server is ready again.
    void fromServer(Link &l)
    {
        for (;;) {
            if (l.fromServer.size() < 5) return;
            const qsizetype size = 1 + lengthAt(l.fromServer, 1);
            if (l.fromServer.size() < size) return;
            const QByteArray message = l.fromServer.left(size);
            l.fromServer.remove(0, size);
            if (l.synced && !m_done && m_cut == Cut::AfterCommit) {
                if (message[0] == 'Z') return cutLink(l);
                continue;
            }
            sendAll(l.client, message);
        }
    }
    void cutLink(Link &l)
    {
        m_done = true;
        l.close();
    }
    void run()
    {
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            const size_t polled = m_links.size();
            for (const Link &l : m_links)
                if (l.client >= 0) fds.push_back({l.client, POLLIN, 0}), fds.push_back({l.server, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                Link l;
                l.client = ::accept(m_listen, nullptr, nullptr);
                l.server = ::socket(AF_UNIX, SOCK_STREAM, 0);
                if (::connect(l.server, reinterpret_cast<const sockaddr *>(&m_upstream), sizeof m_upstream) != 0) l.close();
                else m_links.push_back(l);
            }
            size_t i = 1;
            for (size_t k = 0; k < polled; ++k) {
                Link &l = m_links[k];
                if (l.client < 0) continue;
                const pollfd c = fds[i++], s = fds[i++];
                char buffer[16384];
                if (c.revents & (POLLIN | POLLHUP)) {
                    const ssize_t n = ::read(l.client, buffer, sizeof buffer);
                    if (n <= 0) { l.close(); continue; }
                    l.fromClient.append(buffer, n);
                    fromClient(l);
                }
                if (l.client >= 0 && (s.revents & (POLLIN | POLLHUP))) {
                    const ssize_t n = ::read(l.server, buffer, sizeof buffer);
                    if (n <= 0) { l.close(); continue; }
                    l.fromServer.append(buffer, n);
                    fromServer(l);
                }
            }
        }
    }

    Cut m_cut;
    QByteArray m_marker;
    QTemporaryDir m_dir{QStringLiteral("/tmp/zqcut-XXXXXX")};
    sockaddr_un m_upstream{};
    int m_listen = -1;
    int m_port = 0;
    std::vector<Link> m_links;
    std::atomic<bool> m_stop{false}, m_done{false};
    std::thread m_thread;
};

struct LostAnswer {
    const char *name;
    Cut cut;
    bool reread;
    bool saved;
    const char *says;
};

class CommitWithLostAnswer : public CommitWithTest, public ::testing::WithParamInterface<LostAnswer> {};

// The link cut as a sale is saved: the outcome is found on a new connection
// and told as it is; what was not saved is saved once more by the clerk,
// what was saved is not, and no row is there twice.
TEST_P(CommitWithLostAnswer, IsFoundOutAndToldAsItIs)
{
    const LostAnswer &c = GetParam();
    CuttingProxy proxy(c.cut, "t_cw values (11");
    Connection link(proxy.connString(dbtest::connString()));
    const CommitReread reread{QStringLiteral("select FID, FName from t_cw where FID > ? and xmin = ?::xid order by FID"), {9}};
    bool saved = false;
    try {
        Transaction t(link);
        link.Execute("insert into t_cw values (10, 'first', 1)");
        RecordsetPtr rs = t.commitWith("insert into t_cw values (11, 'second', 2) returning FID, FName", {},
                                       c.reread ? reread : CommitReread{});
        saved = true;
        EXPECT_TRUE(t.recovered());
        EXPECT_FALSE(t.active());
        EXPECT_EQ(dbtest::column(*rs, "FID"), QStringList({"10", "11"}));
    } catch (const zq::Error &e) {
        EXPECT_TRUE(e.description().startsWith(QString::fromUtf8(c.says))) << e.description().toStdString();
        EXPECT_EQ(e.kind(), zq::DbErrorKind::Unreachable);
    }
    EXPECT_TRUE(proxy.didCut());
    EXPECT_EQ(saved, c.saved && c.reread);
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
    ::testing::Values(LostAnswer{"beforeTheStatement", Cut::BeforeStatement, true, false, "未保存"},
                      LostAnswer{"afterTheStatement", Cut::AfterStatement, true, false, "未保存"},
                      LostAnswer{"afterTheCommit", Cut::AfterCommit, true, true, ""},
                      LostAnswer{"afterTheCommitWithoutReread", Cut::AfterCommit, false, true, "已保存"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
