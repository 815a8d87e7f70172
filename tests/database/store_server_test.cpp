// The store's server opened to its network as scripts/server does it: a
// till reaches it over TCP with a login role and TLS; nothing else gets in.

#include "admintool.h"
#include "database/accountsets.h"
#include "database/changemark.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/localserver.h"
#include "db/recordset.h"
#include "secondserver.h"
#include "db/servertrust.h"
#include "roguetls.h"
#include "testenv.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTcpServer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace zq::database;

namespace {

using zqtest::AdminRun;
using zqtest::listenOnLoopback;

// Run against the store's own server folder, its writes not synced to disk.
AdminRun storeAdmin(const QString &pgdata, const QStringList &args, const QByteArray &input = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZQ_PGDATA"), pgdata);
    env.insert(QStringLiteral("ZQ_PG_NOSYNC"), QStringLiteral("1"));
    return zqtest::runZqAdmin(args, input, env, true);
}

int freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Opening over TCP as `user` fails; the reason, for the message.
QString refusal(const QString &server, const QString &user, const QString &password, const QString &database)
{
    try {
        zq::db::Connection cn(connectionString({server, user, password}, database));
        return {};
    } catch (const zq::Error &e) {
        return e.description();
    }
}

TEST(StoreServer, TillsGetInOverTlsWithALoginRoleOnly)
{
    zqtest::masterConnString();   // the run's own server stays untouched
    QTemporaryDir dir(zqtest::tempDir() + QStringLiteral("/store-XXXXXX"));
    const QString pgdata = dir.path() + QStringLiteral("/pg");
    const int port = freePort();
    const QString address = QStringLiteral("127.0.0.1:%1").arg(port);
    struct Stop {
        QString pgdata;
        ~Stop()
        {
            try {
                zq::db::LocalServer(pgdata).stop();
            } catch (const zq::Error &) {
            }
        }
    } stop{pgdata};

    // A login made before the server listens: no till can connect yet, and
    // the answer says what opens it.
    AdminRun run = storeAdmin(pgdata, {"server", "login", "add", "till0", "--password", "-"}, "店 pw 0\n");
    ASSERT_EQ(run.code, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("登录 till0 已建立。服务器还没有开放给门店网络，收银机还不能连接；"
                                                   "请在服务器电脑上运行 scripts/server start --listen")))
        << run.output.toStdString();

    run = storeAdmin(pgdata, {"server", "start", "--listen", address});
    ASSERT_EQ(run.code, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("127.0.0.0/8")) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("数据库服务器正在运行"))) << run.output.toStdString();
    for (const char *secret : {"/server.key", "/zq_root.key"}) {
        const QFile::Permissions keyMode = QFile::permissions(pgdata + QLatin1String(secret));
        EXPECT_TRUE(keyMode & QFile::ReadOwner) << secret;
        EXPECT_EQ(keyMode & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0) << secret;
    }

    run = storeAdmin(pgdata, {"server", "login", "add", "till1", "--password", "-"}, "店 pw 1\n");
    ASSERT_EQ(run.code, 0) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("WARNING")) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("登录 till1 已建立：收银机现在可以从门店网络用它连接服务器 ") + address))
        << run.output.toStdString();

    // Local programs keep the socket they know; a port another program
    // holds is refused naming it, the running server and its settings kept.
    run = storeAdmin(pgdata, {"server", "env"});
    EXPECT_TRUE(run.output.contains("PGPORT=5432\n")) << run.output.toStdString();
    const ServerLogin onSocket{QStringLiteral("%1,5432").arg(pgdata), QStringLiteral("postgres"), QString()};
    EXPECT_EQ(zq::db::Connection(connectionString(onSocket, QStringLiteral("postgres")))
                  .OpenRecordset("select current_setting('port')")
                  ->value(0)
                  .toInt(),
              port);
    zq::db::closeIdleConnections();
    {
        QTcpServer other;
        ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
        const QByteArray conf = [&] {
            QFile f(pgdata + QStringLiteral("/zq_listen.conf"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        run = storeAdmin(pgdata, {"server", "start", "--listen", QStringLiteral("127.0.0.1:%1").arg(other.serverPort())});
        EXPECT_EQ(run.code, 1) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("端口 %1 已被占用").arg(other.serverPort()))) << run.output.toStdString();
        EXPECT_FALSE(run.output.contains("could not")) << run.output.toStdString();
        QFile f(pgdata + QStringLiteral("/zq_listen.conf"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), conf);
        EXPECT_EQ(storeAdmin(pgdata, {"server", "status"}).code, 0);
    }

    // A new PC trusts no server yet: nothing is sent until it registers the
    // root, here by the fingerprint the server PC prints.
    const QString unknown = refusal(address, QStringLiteral("till1"), QStringLiteral("店 pw 1"), QStringLiteral("postgres"));
    EXPECT_TRUE(unknown.contains(QStringLiteral("本机还没有登记数据库服务器“%1”的证书").arg(address))) << unknown.toStdString();
    run = storeAdmin(pgdata, {"server", "status"});
    const QString printed =
        QRegularExpression(QStringLiteral("指纹（SHA-256）：([0-9A-F:]+)")).match(run.output).captured(1);
    ASSERT_EQ(printed.size(), 95) << run.output.toStdString();
    const ServerLogin tillAddress{address, {}, {}};
    EXPECT_EQ(zq::db::fingerprint(zq::db::rootOf(zq::db::serverChain(tillAddress.address()))), printed);
    QString wrong = printed;
    wrong[0] = printed[0] == u'0' ? u'1' : u'0';
    run = storeAdmin(pgdata, {"acctset", "trust", address, "--fingerprint", wrong});
    EXPECT_EQ(run.code, 1) << run.output.toStdString();
    EXPECT_TRUE(zq::db::trustedRoot(tillAddress.address()).isNull());
    run = storeAdmin(pgdata, {"acctset", "trust", address, "--fingerprint", printed});
    ASSERT_EQ(run.code, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("本机已信任服务器 %1").arg(address))) << run.output.toStdString();

    // The till registers host:port with the login, makes an account set and
    // saves a bill, over TLS.
    const ServerLogin till{address, QStringLiteral("till1"), QStringLiteral("店 pw 1")};
    const QString database = createAccountSet(till, QStringLiteral("一店"));
    run = storeAdmin(pgdata, {"acctset", "list", "--server", address, "--user", "till1", "--password", "-"}, "店 pw 1\n");
    EXPECT_EQ(run.code, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("一店"))) << run.output.toStdString();
    {
        zq::db::Connection cn(connectionString(till, database));
        // The set's role sees no session's connection, its own neither: the login does.
        cn.Execute("set role none");
        EXPECT_TRUE(cn.OpenRecordset("select ssl from pg_stat_ssl where pid = pg_backend_pid()")->value(0).toBool());
        cn.Execute("reset role");
        EXPECT_FALSE(cn.OpenRecordset("select rolsuper from pg_roles where rolname = current_user")->value(0).toBool());
        zq::db::Transaction t(cn);
        const int id = cn.OpenRecordset("select zq_NewInterID(0) as id")->value("id").toInt();
        EXPECT_EQ(cn.Execute("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo) values (?, 99, current_date, ?)",
                             {id, QStringLiteral("pos-1")}),
                  1);
        t.commit();
    }
    // The list of account sets is the login's to read.
    {
        zq::db::Connection cn(connectionString(till, QStringLiteral("master")));
        EXPECT_EQ(cn.OpenRecordset("select count(*) from zq_DbList")->value(0).toInt(), 1);
    }

    EXPECT_FALSE(refusal(address, QStringLiteral("till1"), QStringLiteral("wrong"), database).isEmpty());
    EXPECT_FALSE(refusal(address, QStringLiteral("postgres"), QString(), database).isEmpty());
    {
        // A client that will not speak TLS.
        QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("store_plain"));
        plain.setHostName(QStringLiteral("127.0.0.1"));
        plain.setPort(port);
        plain.setUserName(QStringLiteral("till1"));
        plain.setPassword(QStringLiteral("店 pw 1"));
        plain.setDatabaseName(database);
        plain.setConnectOptions(QStringLiteral("sslmode=disable;connect_timeout=5"));
        EXPECT_FALSE(plain.open());
        const QSqlError why = plain.lastError();
        EXPECT_TRUE((why.databaseText() + why.driverText()).contains("no encryption"))
            << why.databaseText().toStdString() << why.driverText().toStdString();
        plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("store_plain"));
    }

    // A set made by the local manager (the superuser on the socket), turned
    // back into one made before the owner role: the superuser's table and
    // database, sessions as themselves, and a login of the predefined
    // read-all and write-all roles. The next start brings them over.
    run = storeAdmin(pgdata, {"acctset", "create", "二店"});
    ASSERT_EQ(run.code, 0) << run.output.toStdString();
    const QString managers = QRegularExpression(QStringLiteral("（数据库 (\\w+)）")).match(run.output).captured(1);
    ASSERT_FALSE(managers.isEmpty()) << run.output.toStdString();
    const ServerLogin superuser{QStringLiteral("%1,%2").arg(pgdata).arg(port), QStringLiteral("postgres"), QString()};
    {
        zq::db::Connection su(connectionString(superuser, managers));
        su.Execute(QStringLiteral("set role none; create table t_Old (FID int); alter table t_ICItem owner to postgres; "
                                  "alter function zq_NewInterID(integer, integer) owner to postgres; "
                                  "alter database %1 reset role; alter database %1 owner to postgres; "
                                  "create role old1 login password 'old pw 1'; "
                                  "grant pg_read_all_data, pg_write_all_data to old1")
                       .arg(managers));
    }
    zq::db::closeIdleConnections();
    // The costing worker runs beside the server, named with its process,
    // and stops and starts with it.
    const auto workerPid = [&] {
        const AdminRun status = storeAdmin(pgdata, {"server", "status"});
        return QRegularExpression(QStringLiteral("成本计算程序正在运行，进程号 (\\d+)\n")).match(status.output).captured(1).toLongLong();
    };
    const qint64 worker = workerPid();
    EXPECT_GT(worker, 0);
    ASSERT_EQ(storeAdmin(pgdata, {"server", "stop"}).code, 0);
    EXPECT_NE(::kill(pid_t(worker), 0), 0) << "the worker outlived the server";
    run = storeAdmin(pgdata, {"server", "status"});
    EXPECT_TRUE(run.output.contains(QStringLiteral("成本计算程序没有运行"))) << run.output.toStdString();
    run = storeAdmin(pgdata, {"server", "start"});
    ASSERT_EQ(run.code, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("成本计算程序正在运行，进程号 "))) << run.output.toStdString();
    // Killed, it is started again.
    const qint64 again = workerPid();
    ASSERT_GT(again, 0);
    ::kill(pid_t(again), SIGKILL);
    qint64 restarted = 0;
    for (int i = 0; i < 100 && (restarted == 0 || restarted == again); ++i) {
        QThread::msleep(100);
        restarted = workerPid();
    }
    EXPECT_GT(restarted, 0);
    EXPECT_NE(restarted, again);
    run = storeAdmin(pgdata, {"server", "login", "add", "till2", "--password", "-"}, "店 pw 2\n");
    ASSERT_EQ(run.code, 0) << run.output.toStdString();

    // Another login upgrades and extends either set, what it adds the first
    // login changes in turn, and no login reads the password verifiers.
    const ServerLogin till2{address, QStringLiteral("till2"), QStringLiteral("店 pw 2")};
    struct Made {
        const char *by;
        QString database;
        bool old;
    };
    for (const Made &set : {Made{"a login", database, false}, Made{"the local manager", managers, true}}) {
        SCOPED_TRACE(set.by);
        try {
            upgradeAccountSet(till2, set.database);
            zq::db::Connection cn(connectionString(till2, set.database));
            cn.Execute("alter table t_ICItem add column FTill2Note varchar(20)");
            cn.Execute("create table t_Till2 (FID int)");
            cn.Execute("comment on function zq_NewInterID(integer, integer) is 'ids'");
            if (set.old) cn.Execute("alter table t_Old add column FNote varchar(20)");
            zq::db::Connection other(connectionString(till, set.database));
            other.Execute("alter table t_Till2 add column FMore int");
        } catch (const zq::Error &e) {
            ADD_FAILURE() << e.description().toStdString();
        }
        for (const ServerLogin &login : {till, till2}) {
            zq::db::Connection cn(connectionString(login, set.database));
            EXPECT_THROW(cn.OpenRecordset("select count(*) from pg_authid"), zq::Error);
            EXPECT_THROW(cn.OpenRecordset("select count(*) from pg_shadow"), zq::Error);
        }
    }
    {
        zq::db::Connection cn(connectionString(till2, QStringLiteral("master")));
        EXPECT_EQ(cn.OpenRecordset("select pg_has_role('old1', ?, 'MEMBER') and not pg_has_role('old1', "
                                   "'pg_read_all_data', 'MEMBER') and not pg_has_role('till2', 'pg_write_all_data', 'MEMBER')",
                                   {ownerRoleName()})
                      ->value(0)
                      .toBool(),
                  true);
    }
    zq::db::closeIdleConnections();
}

// A server at the till's address that will not speak TLS and asks for the
// password in clear text, as a rogue machine would. It keeps what it is sent.
class RogueServer {
public:
    RogueServer()
    {
        m_listen = listenOnLoopback(&m_port);
        m_loop.start(m_listen, [this](int fd) {
            ++m_connections;
            serve(fd);
            ::close(fd);
        });
    }
    ~RogueServer()
    {
        m_loop.stop();
        ::close(m_listen);
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    int connections() const { return m_connections; }
    bool gotPassword() const { return m_password; }

private:
    // A whole message of `n` bytes, or false when the client went.
    static bool readAll(int fd, char *into, size_t n)
    {
        for (size_t at = 0; at < n;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) return false;
            const ssize_t got = ::read(fd, into + at, n - at);
            if (got <= 0) return false;
            at += size_t(got);
        }
        return true;
    }
    void serve(int fd)
    {
        for (;;) {
            unsigned char head[8];
            if (!readAll(fd, reinterpret_cast<char *>(head), 4)) return;
            const size_t length = size_t(head[0]) << 24 | size_t(head[1]) << 16 | size_t(head[2]) << 8 | head[3];
            if (length < 8 || length > 10000) return;
            std::vector<char> body(length - 4);
            if (!readAll(fd, body.data(), body.size())) return;
            const auto *code = reinterpret_cast<const unsigned char *>(body.data());
            const quint32 request = quint32(code[0]) << 24 | quint32(code[1]) << 16 | quint32(code[2]) << 8 | code[3];
            if (request == 80877103 || request == 80877104) {   // TLS or GSS encryption: no
                if (::write(fd, "N", 1) != 1) return;
                continue;
            }
            // The startup message: ask for the password in clear text.
            const char clearText[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
            if (::write(fd, clearText, sizeof clearText) != ssize_t(sizeof clearText)) return;
            char type = 0;
            if (readAll(fd, &type, 1) && type == 'p') m_password = true;
            return;
        }
    }
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_password{false};
    std::atomic<int> m_connections{0};
    zqtest::AcceptLoop m_loop;
};

// Neither the program's connection nor zqadmin hands its password to a
// server that refuses TLS, nor to one whose certificate this PC trusts but
// which takes the login without channel binding; each says it could not
// verify the server, naming it, whatever language libpq speaks.
// `--listen` on a server already running keeps its sessions: the same
// address changes nothing and says so, other settings are reloaded, and a
// new address, which takes a restart, is refused while a session is
// connected (the settings kept), then made once none is.
TEST(StoreServer, ListeningAgainKeepsTheTillsConnected)
{
    zqtest::masterConnString();
    QTemporaryDir dir(zqtest::tempDir() + QStringLiteral("/listen-XXXXXX"));
    const QString pgdata = dir.path() + QStringLiteral("/pg");
    const QString address = QStringLiteral("127.0.0.1:%1").arg(freePort());
    struct Stop {
        QString pgdata;
        ~Stop()
        {
            try {
                zq::db::LocalServer(pgdata).stop();
            } catch (const zq::Error &) {
            }
        }
    } stop{pgdata};
    AdminRun run = storeAdmin(pgdata, {"server", "start", "--listen", address});
    ASSERT_EQ(run.code, 0) << run.output.toStdString();
    const QString listenConf = pgdata + QStringLiteral("/zq_listen.conf");
    const auto conf = [&] {
        QFile f(listenConf);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString moved = QStringLiteral("127.0.0.1:%1").arg(freePort());

    const ServerLogin onSocket{QStringLiteral("%1,5432").arg(pgdata), QStringLiteral("postgres"), QString()};
    auto session = std::make_unique<zq::db::Connection>(connectionString(onSocket, QStringLiteral("postgres")));
    const int pid = session->OpenRecordset(QStringLiteral("select pg_backend_pid()"))->value(0).toInt();
    const struct {
        const char *name;
        std::function<void()> before;
        QStringList args;
        int code;
        QString said;
        const char *listening;
    } cases[] = {
        {"the same address", [] {}, {"server", "start", "--listen", address}, 0,
         QStringLiteral("设置没有变，服务器没有重新启动，连接都还在"), "same"},
        {"the same address with a setting of an earlier build", [&] {
             QByteArray c = conf();
             c.replace("tcp_keepalives_count = ", "tcp_keepalives_count = 1");
             QFile f(listenConf);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(c);
         },
         {"server", "listen", address}, 0, QStringLiteral("设置已更新，服务器没有重新启动，连接都还在"), "same"},
        {"another port", [] {}, {"server", "start", "--listen", moved}, 1,
         QStringLiteral("改到 %1 上接受连接要重新启动数据库服务器，这会断开现在连着它的 1 个连接").arg(moved), "same"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        const QByteArray confBefore = conf();
        run = storeAdmin(pgdata, c.args);
        EXPECT_EQ(run.code, c.code) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(c.said)) << run.output.toStdString();
        EXPECT_EQ(zq::db::LocalServer(pgdata).listenAddress(), address);
        if (c.code != 0) EXPECT_EQ(conf(), confBefore);
        // The session is the one it was.
        EXPECT_EQ(session->OpenRecordset(QStringLiteral("select pg_backend_pid()"))->value(0).toInt(), pid);
    }
    EXPECT_TRUE(conf().contains("tcp_keepalives_count = ") && !conf().contains("tcp_keepalives_count = 1"));
    session.reset();
    zq::db::closeIdleConnections();
    run = storeAdmin(pgdata, {"server", "start", "--listen", moved});
    EXPECT_EQ(run.code, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("服务器已重新启动"))) << run.output.toStdString();
    EXPECT_EQ(zq::db::LocalServer(pgdata).listenAddress(), moved);
}

TEST(StoreServer, NoPasswordGoesToAServerThatDoesNotProveItself)
{
    RogueServer plain;
    zqtest::RogueTlsServer unbound(false);
    const zq::db::ServerAddress unboundAt = ServerLogin{unbound.address(), {}, {}}.address();
    zq::db::trustRoot(unboundAt, zq::db::readRootFile(unbound.certificateFile()));
    QTemporaryDir dir(zqtest::tempDir() + QStringLiteral("/rogue-XXXXXX"));
    for (const QString &server : {plain.address(), unbound.address()}) {
        SCOPED_TRACE(server.toStdString());
        const QString said = refusal(server, QStringLiteral("till1"), QStringLiteral("店 pw 1"), QStringLiteral("zq_x"));
        EXPECT_TRUE(said.contains(QStringLiteral("无法验证数据库服务器“%1”").arg(server))) << said.toStdString();
        const AdminRun run = storeAdmin(dir.path() + QStringLiteral("/pg"),
                                        {"acctset", "list", "--server", server, "--user", "till1", "--password", "-"},
                                        "店 pw 1\n");
        EXPECT_EQ(run.code, 1) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("无法验证数据库服务器“%1”").arg(server))) << run.output.toStdString();
    }
    EXPECT_GE(plain.connections(), 2);
    EXPECT_FALSE(plain.gotPassword());
    EXPECT_GE(unbound.connections(), 2);
    EXPECT_FALSE(unbound.gotScramStart());
    EXPECT_FALSE(unbound.gotProof());
    QFile::remove(zq::db::trustedRootFile(unboundAt));
}

// A machine at the server's address with a certificate of its own: a client
// that takes any certificate would hand it a SCRAM proof; the program's
// connection and zqadmin stop at the certificate, whether this PC trusts no
// server there yet or the store's root (the store's server was there before).
TEST(StoreServer, NoProofGoesToAServerWithACertificateOfItsOwn)
{
    zqtest::RogueTlsServer rogue;
    const zq::db::ServerAddress at = ServerLogin{rogue.address(), {}, {}}.address();
    {
        // The fixture is a real threat: libpq taking any certificate gives
        // it a proof, channel binding or not.
        QSqlDatabase any = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("rogue_any"));
        any.setHostName(at.host);
        any.setPort(at.port);
        any.setUserName(QStringLiteral("till1"));
        any.setPassword(QStringLiteral("店 pw 1"));
        any.setDatabaseName(QStringLiteral("zq_x"));
        any.setConnectOptions(QStringLiteral("sslmode=require;channel_binding=require;connect_timeout=5"));
        EXPECT_FALSE(any.open());
        any = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("rogue_any"));
        ASSERT_TRUE(rogue.gotProof());
    }
    zqtest::secondServer();   // the store's server, whose root the PC may trust
    zqtest::RogueTlsServer fresh;
    const zq::db::ServerAddress freshAt = ServerLogin{fresh.address(), {}, {}}.address();
    QTemporaryDir dir(zqtest::tempDir() + QStringLiteral("/rogue-XXXXXX"));
    const QString pgdata = dir.path() + QStringLiteral("/pg");
    struct Case {
        const char *pc;
        bool registered;
        QString says;
    };
    const Case cases[] = {
        {"a PC that trusts no server there", false, QStringLiteral("本机还没有登记数据库服务器“%1”的证书")},
        {"a PC that trusts the store's root", true, QStringLiteral("数据库服务器“%1”出示的证书与本机登记的不符")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pc);
        QFile::remove(zq::db::trustedRootFile(freshAt));
        if (c.registered)
            zq::db::trustRoot(freshAt, zq::db::readRootFile(zq::db::LocalServer(zqtest::tempDir() + QStringLiteral("/second-pg"))
                                                                 .rootCertificateFile()));
        const QString said = refusal(fresh.address(), QStringLiteral("till1"), QStringLiteral("店 pw 1"), QStringLiteral("zq_x"));
        EXPECT_TRUE(said.contains(c.says.arg(fresh.address()))) << said.toStdString();
        const AdminRun run = storeAdmin(
            pgdata, {"acctset", "list", "--server", fresh.address(), "--user", "till1", "--password", "-"}, "店 pw 1\n");
        EXPECT_EQ(run.code, 1) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(c.says.arg(fresh.address()))) << run.output.toStdString();
    }
    EXPECT_GE(fresh.connections(), 4);
    EXPECT_FALSE(fresh.gotScramStart());
    EXPECT_FALSE(fresh.gotProof());
}

// A machine that took a trusted server's address, with a root of its own:
// `acctset trust --fingerprint` with the very fingerprint it shows is
// refused naming the server, the registered root stays, and the tools then
// send it no proof. A new root takes the file copied from the server PC.
TEST(StoreServer, ATrustedServerShowingAnotherRootIsNotTrustedByItsFingerprint)
{
    zqtest::secondServer();
    const zqtest::RogueTlsServer rogue;
    const zq::db::ServerAddress at = ServerLogin{rogue.address(), {}, {}}.address();
    const QString storeRootFile = zq::db::LocalServer(zqtest::tempDir() + QStringLiteral("/second-pg")).rootCertificateFile();
    const QSslCertificate storeRoot = zq::db::readRootFile(storeRootFile);
    zq::db::trustRoot(at, storeRoot);
    QTemporaryDir dir(zqtest::tempDir() + QStringLiteral("/rogue-XXXXXX"));
    const QString pgdata = dir.path() + QStringLiteral("/pg");
    const QString shown = zq::db::fingerprint(zq::db::rootOf(zq::db::serverChain(at)));
    AdminRun run = storeAdmin(pgdata, {"acctset", "trust", rogue.address(), "--fingerprint", shown});
    EXPECT_EQ(run.code, 1) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("服务器“%1”出示的证书与本机登记的根证书不符").arg(rogue.address())))
        << run.output.toStdString();
    EXPECT_EQ(zq::db::trustedRoot(at), storeRoot);
    run = storeAdmin(pgdata, {"acctset", "list", "--server", rogue.address(), "--user", "till1", "--password", "-"},
                     "店 pw 1\n");
    EXPECT_EQ(run.code, 1) << run.output.toStdString();
    EXPECT_FALSE(rogue.gotScramStart());
    EXPECT_FALSE(rogue.gotProof());
    // The file copied from the server PC is the way to a new root.
    run = storeAdmin(pgdata, {"acctset", "trust", rogue.address(), "--root-file", rogue.certificateFile()});
    EXPECT_EQ(run.code, 0) << run.output.toStdString();
    EXPECT_EQ(zq::db::trustedRoot(at), zq::db::readRootFile(rogue.certificateFile()));
    QFile::remove(zq::db::trustedRootFile(at));
}

// A TCP proxy in front of a server that, once frozen, passes nothing on and
// closes nothing: a till whose cable was pulled.
class FreezingProxy {
public:
    explicit FreezingProxy(int upstreamPort) : m_upstream(upstreamPort)
    {
        m_listen = listenOnLoopback(&m_port);
        m_thread = std::thread([this] { run(); });
    }
    ~FreezingProxy() { cut(); }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    void freeze() { m_frozen = true; }
    // Closes the links open now, as a till's link that breaks; new ones pass.
    void dropLinks() { m_drop = true; }
    // Closes every link, so that the frozen ends finish.
    void cut()
    {
        if (m_thread.joinable()) {
            m_stop = true;
            m_thread.join();
        }
        for (int fd : m_fds) ::close(fd);
        m_fds.clear();
        if (m_listen >= 0) ::close(m_listen);
        m_listen = -1;
    }

private:
    void run()
    {
        std::vector<std::pair<int, int>> links;
        while (!m_stop) {
            if (m_frozen) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            if (m_drop.exchange(false)) {
                for (const auto &[c, s] : links) {
                    std::erase(m_fds, c);
                    std::erase(m_fds, s);
                    ::close(c);
                    ::close(s);
                }
                links.clear();
            }
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (const auto &[c, s] : links) fds.push_back({c, POLLIN, 0}), fds.push_back({s, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 20) <= 0 || m_frozen) continue;
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
                const auto &[c, s] = links[(i - 1) / 2];
                char buffer[16384];
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0 && ::write(fds[i].fd == c ? s : c, buffer, size_t(n)) != n) ADD_FAILURE() << "proxy write";
            }
            if (fds[0].revents & POLLIN) {
                const int c = ::accept(m_listen, nullptr, nullptr);
                const int s = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                a.sin_port = htons(quint16(m_upstream));
                if (::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) ADD_FAILURE() << "proxy connect";
                links.emplace_back(c, s);
                m_fds.push_back(c);
                m_fds.push_back(s);
            }
        }
    }

    int m_upstream;
    int m_listen = -1;
    int m_port = 0;
    std::vector<int> m_fds;
    std::atomic<bool> m_stop{false}, m_frozen{false}, m_drop{false};
    std::thread m_thread;
};

// A till's link dies (nothing passes, nothing closes) while its sale holds a
// member's row: the server ends that session within seconds and another
// till's sale to the member goes through.
TEST(StoreServer, ADeadLinkHoldsAMembersRowForSecondsOnly)
{
    const zqtest::SecondServer &store = zqtest::secondServer();
    const QString database = store.freshAccountSet();
    const ServerLogin direct{store.server, store.user, store.password};
    FreezingProxy proxy(direct.address().port);
    // The till reaches the same server through the proxy's address.
    zq::db::trustRoot(ServerLogin{proxy.address(), {}, {}}.address(), zq::db::trustedRoot(direct.address()));
    zq::db::Connection(connectionString(direct, database))
        .Execute(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner) values (9, 'V009', '张三')"));

    zq::db::Connection till(connectionString({proxy.address(), store.user, store.password}, database));
    auto sale = std::make_unique<zq::db::Transaction>(till);
    till.Execute(QStringLiteral("update Vip set FOwner = '甲' where FVipID = 9"));
    proxy.freeze();

    zq::db::Connection other(connectionString(direct, database));
    other.Execute(QStringLiteral("set statement_timeout = '20s'"));
    QElapsedTimer waited;
    waited.start();
    try {
        EXPECT_EQ(other.Execute(QStringLiteral("update Vip set FOwner = '乙' where FVipID = 9")), 1);
    } catch (const zq::Error &e) {
        ADD_FAILURE() << e.description().toStdString();
    }
    EXPECT_LT(waited.elapsed(), 9000);
    other.Execute(QStringLiteral("reset statement_timeout"));
    proxy.cut();
    sale.reset();
    zq::db::closeIdleConnections();
}

// A table of one row whose lock another session holds, so that a till's
// save of it waits at the server: its session lives on after its link is
// cut, as one whose commit is still under way.
struct HeldRow {
    HeldRow(const ServerLogin &login, const QString &database)
        : holder(connectionString(login, database))
    {
        holder.Execute(QStringLiteral("create table t_Lost (FID int primary key, FQty int not null)"));
        holder.Execute(QStringLiteral("insert into t_Lost values (1, 0)"));
        hold = std::make_unique<zq::db::Transaction>(holder);
        holder.Execute(QStringLiteral("update t_Lost set FQty = 5 where FID = 1"));
    }
    zq::db::Connection holder;
    std::unique_ptr<zq::db::Transaction> hold;
};

// Saves t_Lost's row through `link` while `proxy` drops the link once the
// save waits at the server; what the save raised.
QString saveAndDrop(const QString &link, FreezingProxy &proxy, const QString &superuser, const QString &database)
{
    std::thread dropper([&] {
        zq::db::Connection watch(connectionString({superuser, zq::db::LocalServer::superUser(), {}}, database));
        watch.Execute(QStringLiteral("set role none"));
        for (int i = 0; i < 100; ++i) {
            if (watch.OpenRecordset(QStringLiteral("select count(*) from pg_stat_activity where wait_event_type = 'Lock' "
                                                   "and query like 'update t_Lost%'"))
                    ->value(0)
                    .toInt()
                > 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        proxy.dropLinks();
    });
    QString said;
    try {
        zq::db::Connection till(link);
        zq::db::Transaction t(till);
        t.markSave(0, 1, QStringLiteral("pos-lost"));
        t.commitWith(QStringLiteral("update t_Lost set FQty = FQty + 1 where FID = 1"));
    } catch (const zq::Error &e) {
        said = e.description();
    }
    dropper.join();
    return said;
}

// A till's login ends and cancels no other session, of its own login
// neither, whichever role it acts as and in whichever database it reaches
// or makes, from either template; the role its sessions act as makes no
// database, while the login still makes an account set from its PC. The
// server's function ends nothing without the session's own secret; the
// look-up after a lost answer still ends its own lost session (one still
// waiting at the server), and then tells the save not saved.
TEST(StoreServer, ATillsLoginEndsNoOtherSessionWhileTheLookUpEndsItsOwn)
{
    const zqtest::SecondServer &store = zqtest::secondServer();
    const ServerLogin till{store.server, store.user, store.password};
    const QString made = createAccountSet(till, QStringLiteral("收银机建的帐套"));
    const QString database = store.freshAccountSet();
    {
        // A set as a setup made before the cancel was taken left it, and
        // template0 as a setup cut off on the way left it: the next start
        // sets both up again.
        const ServerLogin superuser{store.superuser, zq::db::LocalServer::superUser(), {}};
        {
            AdminSession s(superuser, database);
            s.exec(QStringLiteral("set role none"));
            s.exec(QStringLiteral("grant execute on function pg_cancel_backend(integer) to public"));
            s.exec(QStringLiteral("alter database %1 set zq.session_ends = 1").arg(database));
            s.exec(QStringLiteral("alter database template0 allow_connections true"));
            s.exec(QStringLiteral("alter database template0 reset all"));
        }
        setUpSessionEnds(superuser);
    }
    zq::db::Connection other(connectionString(till, database));
    const int otherPid = other.OpenRecordset(QStringLiteral("select pg_backend_pid()"))->value(0).toInt();
    {
        zq::db::Connection cn(connectionString(till, database));
        try {
            cn.Execute(QStringLiteral("create database zqt_by_owner"));
            ADD_FAILURE() << "the owner role made a database";
        } catch (const zq::Error &e) {
            EXPECT_EQ(e.sqlState(), QStringLiteral("42501")) << e.description().toStdString();
        }
    }
    {
        zq::db::Connection server(connectionString(till, QStringLiteral("postgres")));
        // Closed again once set up.
        EXPECT_FALSE(server.OpenRecordset(QStringLiteral("select datallowconn from pg_database where datname = 'template0'"))
                         ->value(0)
                         .toBool());
        for (const char *from : {"template0", "template1"})
            server.Execute(QStringLiteral("create database zqt_from_%1 template %1").arg(QLatin1String(from)));
    }
    for (const QString &where : {database, made, QStringLiteral("postgres"), QStringLiteral("template1"),
                                 QStringLiteral("zqt_from_template0"), QStringLiteral("zqt_from_template1")}) {
        SCOPED_TRACE(where.toStdString());
        zq::db::Connection cn(connectionString(till, where));
        for (const char *role : {"reset role", "set role none"}) {
            cn.Execute(QString::fromLatin1(role));
            for (const char *signal : {"pg_terminate_backend", "pg_cancel_backend"}) {
                bool signalled = false;
                try {
                    signalled = cn.OpenRecordset(QStringLiteral("select %1(?)").arg(QLatin1String(signal)), {otherPid})
                                    ->value(0)
                                    .toBool();
                } catch (const zq::Error &e) {
                    EXPECT_EQ(e.sqlState(), QStringLiteral("42501")) << e.description().toStdString();
                }
                EXPECT_FALSE(signalled) << role << " " << signal;
            }
        }
    }
    // A template with a connection makes no copy.
    for (const char *closed : {"template1", "zqt_from_template0", "zqt_from_template1"})
        zq::db::closeIdleConnections(QString::fromLatin1(closed));
    {
        zq::db::Connection server(connectionString(till, QStringLiteral("postgres")));
        server.Execute(QStringLiteral("drop database zqt_from_template0"));
        server.Execute(QStringLiteral("drop database zqt_from_template1"));
    }
    dropAccountSet(till, made);
    {
        zq::db::Connection cn(connectionString(till, QStringLiteral("postgres")));
        EXPECT_FALSE(cn.OpenRecordset(QStringLiteral("select zq_end_lost_session(?, (select backend_start from "
                                                     "pg_stat_activity where pid = ?), ?)"),
                                      {otherPid, otherPid, QString(32, QLatin1Char('0'))})
                         ->value(0)
                         .toBool());
    }
    EXPECT_EQ(other.OpenRecordset(QStringLiteral("select pg_backend_pid()"))->value(0).toInt(), otherPid);

    HeldRow row(till, database);
    FreezingProxy proxy(till.address().port);
    zq::db::trustRoot(ServerLogin{proxy.address(), {}, {}}.address(), zq::db::trustedRoot(till.address()));
    QElapsedTimer took;
    took.start();
    const QString said = saveAndDrop(connectionString({proxy.address(), store.user, store.password}, database), proxy,
                                     store.superuser, database);
    EXPECT_TRUE(said.startsWith(QStringLiteral("未保存："))) << said.toStdString();
    EXPECT_LT(took.elapsed(), 15000);
    // Ended, not waited for: the row is still held, and the lost save never goes in.
    row.hold->commit();
    EXPECT_EQ(row.holder.OpenRecordset(QStringLiteral("select FQty from t_Lost"))->value(0).toInt(), 5);
    zq::db::closeIdleConnections();
}

// The sessions of a set act as its role, which reads of the server's
// activity only what the program needs, through the server's functions:
// no other session's statement, yet the change mark still goes back to the
// start of another till's open transaction.
TEST(StoreServer, ASetsRoleReadsNoOtherSessionsStatementButTheChangeMarkSeesItsTransaction)
{
    const zqtest::SecondServer &store = zqtest::secondServer();
    const QString database = store.freshAccountSet();
    const ServerLogin till{store.server, store.user, store.password};
    zq::db::Connection other(connectionString(till, database));
    const int otherPid = other.OpenRecordset(QStringLiteral("select pg_backend_pid()"))->value(0).toInt();
    zq::db::Transaction open(other);
    other.Execute(QStringLiteral("select count(*) from t_ICItem"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    zq::db::Connection cn(connectionString(till, database));
    EXPECT_FALSE(cn.OpenRecordset(QStringLiteral("select pg_has_role(current_user, 'pg_read_all_stats', 'USAGE')"))
                     ->value(0)
                     .toBool());
    EXPECT_EQ(cn.OpenRecordset(QStringLiteral("select query from pg_stat_activity where pid = ?"), {otherPid})
                  ->value(0)
                  .toString(),
              QStringLiteral("<insufficient privilege>"));
    const QString mark = cn.OpenRecordset(zq::database::changeMarkQuery(cn))->value(0).toString();
    zq::db::Connection superuser(connectionString({store.superuser, zq::db::LocalServer::superUser(), {}}, database));
    superuser.Execute(QStringLiteral("set role none"));
    const QString began = superuser
                              .OpenRecordset(QStringLiteral("select to_char(xact_start::timestamp, 'YYYY-MM-DD HH24:MI:SS.US') "
                                                            "from pg_stat_activity where pid = ?"),
                                             {otherPid})
                              ->value(0)
                              .toString();
    EXPECT_FALSE(began.isEmpty());
    EXPECT_EQ(mark, began);
    open.rollback();
    zq::db::closeIdleConnections();
}

// The till's login given another password while a save's answer is lost:
// the look-up, refused for good, says so at once, naming the cause, and
// claims neither saved nor not saved.
TEST(StoreServer, ALostAnswerWithTheLoginsPasswordChangedEndsAtOnceWithItsCause)
{
    const zqtest::SecondServer &store = zqtest::secondServer();
    const ServerLogin superuser{store.superuser, zq::db::LocalServer::superUser(), {}};
    addLoginRole(superuser, QStringLiteral("till_pw"), QStringLiteral("旧 pw 1"));
    const QString database = store.freshAccountSet();
    HeldRow row({store.server, store.user, store.password}, database);
    FreezingProxy proxy(ServerLogin{store.server, {}, {}}.address().port);
    zq::db::trustRoot(ServerLogin{proxy.address(), {}, {}}.address(), zq::db::trustedRoot(ServerLogin{store.server, {}, {}}.address()));
    const QString link = connectionString({proxy.address(), QStringLiteral("till_pw"), QStringLiteral("旧 pw 1")}, database);
    zq::db::Connection(link).Close();   // its session opened with the password it had
    addLoginRole(superuser, QStringLiteral("till_pw"), QStringLiteral("新 pw 2"));
    int waits = 0;
    zq::db::setSaveCheckWait([&](const QString &, int, int) {
        ++waits;
        return zq::db::SaveCheckAnswer::CheckLater;
    });
    QElapsedTimer took;
    took.start();
    const QString said = saveAndDrop(link, proxy, store.superuser, database);
    zq::db::setSaveCheckWait({});
    EXPECT_EQ(waits, 0);
    EXPECT_LT(took.elapsed(), 10000);
    EXPECT_TRUE(said.startsWith(QStringLiteral("未能核实是否已保存："))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("密码"))) << said.toStdString();
    zq::db::Connection(connectionString(superuser, database))
        .Execute(QStringLiteral("set role none; select pg_terminate_backend(pid) from pg_stat_activity where usename = 'till_pw'"));
    row.hold->rollback();
    zq::db::closeIdleConnections();
}

}  // namespace
