// What a failed statement says, judged by the connection's state and the
// SQLSTATE alone: the program's Chinese words, "未保存：…" inside a save
// with whether it can be saved again, the server named when the link goes,
// and never the server's or libpq's own words, which are Chinese on a PC set
// up in Chinese (these run under zh_CN.UTF-8 as well as C).

#include "dbtest.h"

#include "db/connectionstring.h"
#include "db/dberror.h"
#include "db/localserver.h"
#include "db/servertrust.h"

#include "cuttingproxy.h"
#include "secondserver.h"
#include "testenv.h"


#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace zq::db;

namespace {

// A TCP relay in front of the second server whose links can all be cut at
// once, as a network that drops; the PC trusts the second server's root at
// the relay's address too.
class Relay {
public:
    Relay()
    {
        const QString upstream = zqtest::secondServer().server;
        m_upstreamPort = upstream.section(QLatin1Char(':'), 1).toInt();
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in self{};
        self.sin_family = AF_INET;
        self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof self;
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&self), sizeof self) != 0 || ::listen(m_listen, 8) != 0
            || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&self), &size) != 0)
            ADD_FAILURE() << "relay socket";
        m_port = ntohs(self.sin_port);
        ServerAddress at, second;
        at.host = second.host = QStringLiteral("127.0.0.1");
        at.port = m_port;
        second.port = m_upstreamPort;
        trustRoot(at, trustedRoot(second));
        m_thread = std::thread([this] { run(); });
    }
    ~Relay()
    {
        m_stop = true;
        m_thread.join();
        for (auto &[a, b] : m_links) ::close(a), ::close(b);
        ::close(m_listen);
    }
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    void cut() { m_cut = true; }

private:
    void run()
    {
        while (!m_stop) {
            if (m_cut) {
                for (auto &[a, b] : m_links) ::close(a), ::close(b);
                m_links.clear();
            }
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (const auto &[a, b] : m_links) fds.push_back({a, POLLIN, 0}), fds.push_back({b, POLLIN, 0});
            ::poll(fds.data(), fds.size(), 5);
            if (fds[0].revents & POLLIN) {
                const int client = ::accept(m_listen, nullptr, nullptr);
                const int server = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in to{};
                to.sin_family = AF_INET;
                to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                to.sin_port = htons(quint16(m_upstreamPort));
                if (m_cut || ::connect(server, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) ::close(client), ::close(server);
                else m_links.emplace_back(client, server);
            }
            for (size_t i = 1; i + 1 < fds.size(); i += 2) {
                const auto pass = [](int from, int to) {
                    char buffer[65536];
                    const ssize_t n = ::read(from, buffer, sizeof buffer);
                    return n > 0 && ::write(to, buffer, size_t(n)) == n;
                };
                if ((fds[i].revents & (POLLIN | POLLHUP)) && !pass(fds[i].fd, fds[i + 1].fd)) m_cut = true;
                if ((fds[i + 1].revents & (POLLIN | POLLHUP)) && !pass(fds[i + 1].fd, fds[i].fd)) m_cut = true;
            }
        }
    }

    int m_listen = -1, m_port = 0, m_upstreamPort = 0;
    std::vector<std::pair<int, int>> m_links;
    std::atomic<bool> m_stop{false}, m_cut{false};
    std::thread m_thread;
};

// A save over TLS whose link drops while its statement runs is told not
// saved, naming the server, in the program's words.
TEST(FailureWords, ASaveWhoseLinkDropsMidStatementIsToldNotSavedNamingTheServer)
{
    const zqtest::SecondServer &second = zqtest::secondServer();
    const QString database = second.freshAccountSet();
    Relay relay;
    const QString cs = QStringLiteral("Provider=PostgreSQL;Server=%1;User ID=%2;PassWord=%3;DataBase=%4;ConnectionTimeout=5")
                           .arg(relay.server().replace(QLatin1Char(':'), QLatin1Char(',')), second.user, second.password,
                                database);
    Connection cn(cs);
    cn.BeginTrans();
    cn.Execute("create temporary table t_drop (FID int)");
    std::thread cutter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        relay.cut();
    });
    EXPECT_ZQ_ERROR(cn.Execute("select pg_sleep(3)"), {
        EXPECT_EQ(error.kind(), zq::DbErrorKind::Unreachable);
        EXPECT_EQ(error.description(), QStringLiteral("未保存：无法连接数据库服务器“%1”：连接意外中断。数据没有保存，可以再次保存。")
                                           .arg(relay.server()));
    });
    cutter.join();
}

// A link lost right after the login, while the driver still sets the
// session up: told as the link lost naming the server (未保存 in a save),
// never as a connection that is not open.
TEST(FailureWords, ALinkLostRightAfterTheLoginIsToldAsTheLinkLost)
{
    for (const bool saving : {false, true}) {
        SCOPED_TRACE(saving ? "in a save" : "a look-up");
        zqtest::CuttingProxy proxy(zqtest::Cut::AtFirstStatement, {});
        std::optional<SaveScope> save;
        if (saving) save.emplace();
        EXPECT_ZQ_ERROR(Connection(proxy.connString(dbtest::connString())).OpenRecordset("select 1"), {
            EXPECT_EQ(error.kind(), zq::DbErrorKind::Unreachable);
            const QString lost = QStringLiteral("无法连接数据库服务器“本机”：连接意外中断。");
            EXPECT_EQ(error.description(), saving ? QStringLiteral("未保存：") + lost + QStringLiteral("数据没有保存，可以再次保存。") : lost);
        });
        EXPECT_TRUE(proxy.didCut());
    }
}

class FailureWordsTest : public dbtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        cn.Execute("drop table if exists t_fw; create table t_fw(FID int primary key, FName varchar(4))");
        cn.Execute("insert into t_fw values (1, 'a'), (2, 'b')");
    }
    qint64 pid() { return cn.OpenRecordset("select pg_backend_pid()")->Fields(0).toLongLong(); }
    // Cancels this connection's statement from another after `ms`.
    std::thread cancelAfter(int ms)
    {
        const qint64 backend = pid();
        return std::thread([backend, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            Connection other(dbtest::connString());
            other.Execute("select pg_cancel_backend(?)", {backend});
        });
    }
};

const QString AgainLater = QStringLiteral("数据没有保存，可以再次保存。");

// A save whose statement runs out of time, is cancelled by someone else, or
// whose session the server ended for idling in its transaction is told in
// Chinese, 未保存 and that it can be saved again; no English.
TEST_F(FailureWordsTest, ASaveTimedOutCancelledOrEndedIsToldNotSavedInChinese)
{
    {
        SCOPED_TRACE("timed out");
        cn.setCommandTimeout(1);
        Transaction t(cn);
        cn.Execute("update t_fw set FName = 'b' where FID = 1");
        EXPECT_ZQ_ERROR(cn.Execute("select pg_sleep(3)"), {
            EXPECT_EQ(error.kind(), zq::DbErrorKind::Timeout);
            EXPECT_EQ(error.description(),
                      QStringLiteral("未保存：执行超时：服务器没有在限定的时间内完成这项操作。") + AgainLater);
        });
        cn.setCommandTimeout(30);
    }
    {
        SCOPED_TRACE("cancelled");
        Transaction t(cn);
        cn.Execute("update t_fw set FName = 'b' where FID = 1");
        std::thread cancel = cancelAfter(300);
        EXPECT_ZQ_ERROR(cn.Execute("select pg_sleep(5)"), {
            EXPECT_EQ(error.sqlState(), "57014");
            EXPECT_EQ(error.description(), QStringLiteral("未保存：操作被取消：服务器上的这项操作被中止了。") + AgainLater);
        });
        cancel.join();
    }
    {
        SCOPED_TRACE("cancelled, swallowed, and the save goes on");
        Transaction t(cn);
        std::thread cancel = cancelAfter(300);
        try {
            cn.Execute("select pg_sleep(5)");
        } catch (const zq::Error &) {
        }
        cancel.join();
        // The server refuses the rest of the transaction (25P02): told by
        // what aborted it.
        EXPECT_ZQ_ERROR(cn.Execute("update t_fw set FName = 'c' where FID = 1"), {
            EXPECT_EQ(error.description(), QStringLiteral("未保存：操作被取消：服务器上的这项操作被中止了。") + AgainLater);
        });
        t.markSave();
        EXPECT_ZQ_ERROR(t.commit(), {
            EXPECT_EQ(error.description(), QStringLiteral("未保存：操作被取消：服务器上的这项操作被中止了。") + AgainLater);
        });
    }
    {
        SCOPED_TRACE("session ended idle in its transaction");
        Transaction t(cn);
        cn.Execute("set idle_in_transaction_session_timeout = 200");
        cn.Execute("update t_fw set FName = 'b' where FID = 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        EXPECT_ZQ_ERROR(cn.Execute("update t_fw set FName = 'c' where FID = 1"), {
            EXPECT_EQ(error.kind(), zq::DbErrorKind::Unreachable);
            EXPECT_EQ(error.description(),
                      QStringLiteral("未保存：无法连接数据库服务器“本机”：事务空闲太久，服务器结束了连接。") + AgainLater);
        });
    }
    Connection other(dbtest::connString());
    EXPECT_EQ(other.OpenRecordset("select FName from t_fw where FID = 1")->Fields(0).toString(), "a");
}

// What the server refuses is told by its SQLSTATE in the program's words;
// inside a save (SaveScope) after 未保存 with what to do. A refusal of the
// program's own procedures (P0001, or the class ZQ: ZQLCK a lock not granted,
// retried as one) keeps its Chinese message.
TEST_F(FailureWordsTest, RefusalsAreToldByTheirStateInTheProgramsWords)
{
    cn.Execute("create or replace function t_fw_raise(code text, msg text) returns int language plpgsql as "
               "$$ begin raise exception using errcode = code, message = msg; end $$");
    const struct {
        const char *name;
        const char *sql;
        zq::DbErrorKind kind;
        const char *alone;
        const char *after;   // inside a save, after the words
    } cases[] = {
        {"duplicate", "insert into t_fw values (1, 'x')", zq::DbErrorKind::UniqueViolation,
         "数据重复：要保存的编号或名称已经存在。", "数据没有保存，改正后可以再次保存。"},
        {"too long", "update t_fw set FName = 'abcdefgh' where FID = 2", zq::DbErrorKind::Other,
         "内容太长：有一项的文字超过了它能保存的长度。", "数据没有保存，改正后可以再次保存。"},
        {"out of range", "update t_fw set FID = 99999999999 where FID = 2", zq::DbErrorKind::Other,
         "数值超出范围：有一项的数太大或位数太多。", "数据没有保存，改正后可以再次保存。"},
        {"not null", "insert into t_fw values (null, 'x')", zq::DbErrorKind::Other,
         "缺少必须填写的内容：有一项不能为空。", "数据没有保存，改正后可以再次保存。"},
        {"lock not granted", "set local lock_timeout = 100; update t_fw set FName = 'z' where FID = 1",
         zq::DbErrorKind::Lock, "数据被锁定：要修改的数据正被其他用户使用，请稍后再试。", "数据没有保存，可以再次保存。"},
        {"own refusal", "select t_fw_raise('P0001', '库存不足，不能出库！')", zq::DbErrorKind::Other, "库存不足，不能出库！",
         "数据没有保存。"},
        // A set of an older version than the program logged in to (a
        // backup restored meanwhile): a column it reads is missing.
        {"a column the set lacks", "update t_fw set FNoSuchColumn = 1 where FID = 2", zq::DbErrorKind::Other,
         "帐套已经改变，与本程序的版本不符（可能恢复了较早的备份），请退出后重新登录（错误代码 42703）。", "数据没有保存。"},
        {"own lock refusal", "select t_fw_raise('ZQLCK', '本月正在结账，请稍后再保存。')", zq::DbErrorKind::Lock,
         "本月正在结账，请稍后再保存。", "数据没有保存，可以再次保存。"},
    };
    Connection holder(dbtest::connString());
    holder.BeginTrans();
    holder.Execute("select * from t_fw where FID = 1 for update");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool saving : {false, true}) {
            std::optional<SaveScope> save;
            if (saving) save.emplace();
            Transaction t(cn);
            EXPECT_ZQ_ERROR(cn.Execute(QString::fromUtf8(c.sql)), {
                EXPECT_EQ(error.kind(), c.kind);
                const QString alone = QString::fromUtf8(c.alone);
                // A lock is a save that may pass again: 未保存 in any transaction.
                const bool told = saving || c.kind == zq::DbErrorKind::Lock;
                EXPECT_EQ(error.description(),
                          told ? QStringLiteral("未保存：") + alone + QString::fromUtf8(c.after) : alone);
            });
        }
    }
    holder.RollbackTrans();
}

// The open month's lock, as the server raises it for a save while a close,
// a reopening or another connection holds the month, is told in the words
// of the action the window asked for: not done, and to be done later.
TEST_F(FailureWordsTest, TheMonthsLockIsToldInTheActionsWords)
{
    cn.Execute("create or replace function t_fw_raise(code text, msg text) returns int language plpgsql as "
               "$$ begin raise exception using errcode = code, message = msg; end $$");
    const struct {
        const char *state;
        const char *raised;
        SaveAction action;
        const char *said;
    } cases[] = {
        {"P0001", "未保存：正在月底结帐，请稍后再保存。", SaveAction::Save, "未保存：正在月底结帐，请稍后再保存。"},
        {"P0001", "未保存：正在月底结帐，请稍后再保存。", SaveAction::BlankOut, "未作废：正在月底结帐，请稍后再作废。"},
        {"P0001", "未保存：正在月底结帐，请稍后再保存。", SaveAction::Restore, "未恢复：正在月底结帐，请稍后再恢复。"},
        {"P0001", "未保存：正在月底结帐，请稍后再保存。", SaveAction::Delete, "未删除：正在月底结帐，请稍后再删除。"},
        {"P0001", "未保存：正在返回上月，请稍后再保存。", SaveAction::Check, "未审核：正在返回上月，请稍后再审核。"},
        {"ZQLCK", "未保存：另一个连接占用本月，请稍后再保存。", SaveAction::Reuse, "未复用：另一个连接占用本月，请稍后再复用。"},
        {"P0001", "正在清除数据，请稍后再保存。", SaveAction::BlankOut, "未作废：正在清除数据，请稍后再作废。"},
        {"ZQHLD", "未保存：另一个连接（收银一号机）占用本月，不能结束它，请稍后再保存。", SaveAction::Delete,
         "未删除：另一个连接（收银一号机）占用本月，不能结束它，请稍后再删除。"},
        // Another refusal of the program's own keeps its words.
        {"P0001", "库存不足，请稍后再保存。", SaveAction::BlankOut, "未作废：库存不足，请稍后再保存。单据没有作废。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        const SaveScope scope(c.action);
        Transaction t(cn);
        EXPECT_ZQ_ERROR(cn.Execute(QStringLiteral("select t_fw_raise(?, ?)"),
                                   {QString::fromLatin1(c.state), QString::fromUtf8(c.raised)}),
                        { EXPECT_EQ(error.description(), QString::fromUtf8(c.said)); });
    }
    // Told once: an outer scope of another action keeps the inner one's words.
    const SaveScope outer(SaveAction::Save);
    const zq::Error told = notDone(zq::Error(1, QStringLiteral("未保存：正在月底结帐，请稍后再保存。"), zq::DbErrorKind::Other,
                                     QStringLiteral("P0001")),
                               SaveAction::BlankOut, {});
    EXPECT_EQ(notSaved(told).description(), QStringLiteral("未作废：正在月底结帐，请稍后再作废。"));
}

// A cut link, a server out of reach and a refusal: nothing of the server's
// or libpq's words (in Chinese or English) reaches the message.
TEST(FailureWords, NoWordsOfTheServerOrLibpq)
{
    ConnectionString cs(dbtest::connString());
    cs.setValue(QStringLiteral("DataBase"), QStringLiteral("no_such_set"));
    EXPECT_ZQ_ERROR(Connection(cs.toString()), {
        EXPECT_EQ(error.sqlState(), "3D000");
        EXPECT_EQ(error.description(), QStringLiteral("无法连接数据库服务器“本机”：服务器上没有数据库“no_such_set”。"));
    });
    // A server whose root this PC never registered: no password sent, and
    // told so whatever language libpq speaks.
    const QString port = zqtest::secondServer().server.section(QLatin1Char(':'), 1);
    cs = ConnectionString(QStringLiteral("Provider=PostgreSQL;Server=localhost,%1;User ID=%2;PassWord=%3;DataBase=postgres;"
                                         "ConnectionTimeout=5")
                              .arg(port, zqtest::secondServer().user, zqtest::secondServer().password));
    ServerAddress unregistered;
    unregistered.host = QStringLiteral("localhost");
    unregistered.port = port.toInt();
    EXPECT_ZQ_ERROR(Connection(cs.toString()), {
        EXPECT_EQ(error.kind(), zq::DbErrorKind::Other);
        EXPECT_EQ(error.description(), unregisteredServerMessage(unregistered));
    });

    Connection cn(dbtest::connString());
    EXPECT_ZQ_ERROR(cn.Execute("select * from t_not_there_at_all"),
                    EXPECT_EQ(error.description(), QStringLiteral("数据库操作失败（错误代码 42P01）。")));
    EXPECT_ZQ_ERROR(cn.Execute("select 1/0"), EXPECT_EQ(error.description(), QStringLiteral("计算出错：除数为零。")));
}

}  // namespace
