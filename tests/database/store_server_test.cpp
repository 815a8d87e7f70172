// The store's server opened to its network as scripts/server does it: a
// till reaches it over TCP with a login role and TLS; nothing else gets in.

#include "database/accountsets.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/localserver.h"
#include "db/recordset.h"
#include "testenv.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zq::database;

namespace {

struct AdminRun {
    int code = -1;
    QString output;
};

AdminRun storeAdmin(const QString &pgdata, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZQ_PGDATA"), pgdata);
    env.insert(QStringLiteral("ZQ_PG_NOSYNC"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(ZQADMIN_PATH), args);
    if (!p.waitForStarted(30000)) return {};
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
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

    AdminRun run = storeAdmin(pgdata, {"server", "start", "--listen", address});
    ASSERT_EQ(run.code, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("127.0.0.0/8")) << run.output.toStdString();
    const QFile::Permissions keyMode = QFile::permissions(pgdata + QStringLiteral("/server.key"));
    EXPECT_EQ(keyMode & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);

    run = storeAdmin(pgdata, {"server", "login", "add", "till1", "--password", "-"}, "店 pw 1\n");
    ASSERT_EQ(run.code, 0) << run.output.toStdString();

    // The till registers host:port with the login, makes an account set and
    // saves a bill, over TLS.
    const ServerLogin till{address, QStringLiteral("till1"), QStringLiteral("店 pw 1")};
    const QString database = createAccountSet(till, QStringLiteral("一店"));
    {
        zq::db::Connection cn(connectionString(till, database));
        EXPECT_TRUE(cn.OpenRecordset("select ssl from pg_stat_ssl where pid = pg_backend_pid()")->value(0).toBool());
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
    zq::db::closeIdleConnections();
}

}  // namespace
