// The backup 清除历史数据 makes, put back by `scripts/acctset restore` on
// the store's server PC: the set as it was at the backup, and its logins
// still unable to end or cancel any session there.

#include "../database/admintool.h"
#include "app/maintenance.h"
#include "core/error.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "secondserver.h"
#include "testenv.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zq::database;

namespace {

// zqadmin on the store's server PC: its own server is the second test server.
zqtest::AdminRun storeAdmin(const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZQ_PGDATA"), zqtest::tempDir() + QStringLiteral("/second-pg"));
    return zqtest::runZqAdmin(args, {}, env, true);
}

QStringList bills(const QString &cs)
{
    QStringList out;
    zq::db::Connection cn(cs);
    auto rs = cn.OpenRecordset(QStringLiteral("select FBillNo from ICStockBill order by FBillNo"));
    for (; !rs->Eof(); rs->MoveNext()) out << rs->value(0).toString();
    return out;
}

void addBill(const QString &cs, const QString &number)
{
    zq::db::Connection cn(cs);
    zq::db::Transaction t(cn);
    const int id = cn.OpenRecordset(QStringLiteral("select zq_NewInterID(0) as id"))->value(0).toInt();
    cn.Execute(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo) values (?, 99, current_date, ?)"),
               {id, number});
    t.commit();
}

TEST(Restore, TheClearDataBackupPutsTheSetBackAsItWasAndTillsStillEndNoSession)
{
    const zqtest::SecondServer &store = zqtest::secondServer();
    const ServerLogin till{store.server, store.user, store.password};
    const QString name = QStringLiteral("恢复的帐套");
    const QString database = createAccountSet(till, name);
    const QString other = createAccountSet(till, QStringLiteral("另一个帐套"));
    const QString cs = connectionString(till, database);
    addBill(cs, QStringLiteral("pos-1"));
    addBill(cs, QStringLiteral("pos-2"));
    const QString identity =
        zq::db::Connection(cs).OpenRecordset(QStringLiteral("select FSetID::text from zq_AcctSetIdentity"))->value(0).toString();
    const QString folder = zqtest::tempDir() + QStringLiteral("/restore-backups");
    const QString dump = zq::app::backupAccountSet(cs, folder);
    const QString otherDump = zq::app::backupAccountSet(connectionString(till, other), folder);

    // Work after the backup: a bill gone, another added, a table made.
    {
        zq::db::Connection cn(cs);
        cn.Execute(QStringLiteral("delete from ICStockBill where FBillNo = 'pos-1'"));
        cn.Execute(QStringLiteral("create table t_AfterBackup (FID int)"));
    }
    addBill(cs, QStringLiteral("pos-3"));
    const QStringList after{QStringLiteral("pos-2"), QStringLiteral("pos-3")};

    // Refused, the set untouched: a till still in it (named), a file that is
    // no backup, another set's backup.
    const QString notADump = folder + QStringLiteral("/notes.txt");
    {
        QFile f(notADump);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a backup\n");
    }
    {
        zq::db::Connection inUse(cs);
        inUse.OpenRecordset(QStringLiteral("select 1"));
        const zqtest::AdminRun run = storeAdmin({"acctset", "restore", name, dump});
        EXPECT_EQ(run.code, 1) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("帐套“%1”还有收银机连着：收银机 %2（127.0.0.1").arg(name, store.user)))
            << run.output.toStdString();
    }
    zq::db::closeIdleConnections(database);
    const struct {
        const char *name;
        QString file;
        QString says;
    } refused[] = {
        {"not a backup", notADump, QStringLiteral("不是帐套的备份文件")},
        {"another set's backup", otherDump, QStringLiteral("是数据库 %1 的备份，不是帐套“%2”").arg(other, name)},
        {"no such set", dump, QStringLiteral("帐套“没有这个帐套”不存在")},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        const zqtest::AdminRun run =
            storeAdmin({"acctset", "restore", qstrcmp(c.name, "no such set") == 0 ? QStringLiteral("没有这个帐套") : name, c.file});
        EXPECT_EQ(run.code, 1) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(c.says)) << run.output.toStdString();
    }
    EXPECT_EQ(bills(cs), after);
    zq::db::closeIdleConnections(database);

    const zqtest::AdminRun run = storeAdmin({"acctset", "restore", name, dump});
    ASSERT_EQ(run.code, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("帐套“%1”（数据库 %2）已恢复成备份文件").arg(name, database)))
        << run.output.toStdString();

    // As at the backup, the same set (its identity), listed once.
    EXPECT_EQ(bills(cs), (QStringList{QStringLiteral("pos-1"), QStringLiteral("pos-2")}));
    {
        zq::db::Connection cn(cs);
        EXPECT_EQ(cn.OpenRecordset(QStringLiteral("select FSetID::text from zq_AcctSetIdentity"))->value(0).toString(), identity);
        EXPECT_TRUE(cn.OpenRecordset(QStringLiteral("select to_regclass('t_afterbackup') is null"))->value(0).toBool());
        int listed = 0;
        for (const AccountSet &a : listAccountSets(till)) listed += a.database == database ? 1 : 0;
        EXPECT_EQ(listed, 1);
        // The set's sessions act as its role, which owns what came back; the
        // server's functions answer; a new bill takes its number.
        EXPECT_EQ(cn.OpenRecordset(QStringLiteral("select current_user::text"))->value(0).toString(), ownerRoleName());
        EXPECT_EQ(cn.OpenRecordset(QStringLiteral("select count(*) from pg_class where relnamespace = 'public'::regnamespace "
                                                  "and relkind = 'r' and relowner <> ?::regrole"),
                                   {ownerRoleName()})
                      ->value(0)
                      .toInt(),
                  0);
        EXPECT_FALSE(cn.OpenRecordset(QStringLiteral("select zq_server.session_start()"))->value(0).isNull());
        addBill(cs, QStringLiteral("pos-4"));

        // No till ends or cancels another session there, acting as the role or
        // as its login.
        zq::db::Connection second(cs);
        const int otherPid = second.OpenRecordset(QStringLiteral("select pg_backend_pid()"))->value(0).toInt();
        for (const char *role : {"reset role", "set role none"}) {
            cn.Execute(QString::fromLatin1(role));
            for (const char *signal : {"pg_terminate_backend", "pg_cancel_backend"}) {
                SCOPED_TRACE(std::string(role) + " " + signal);
                bool signalled = false;
                try {
                    signalled = cn.OpenRecordset(QStringLiteral("select %1(?)").arg(QLatin1String(signal)), {otherPid})
                                    ->value(0)
                                    .toBool();
                } catch (const zq::Error &e) {
                    EXPECT_EQ(e.sqlState(), QStringLiteral("42501")) << e.description().toStdString();
                }
                EXPECT_FALSE(signalled);
            }
        }
        cn.Execute(QStringLiteral("reset role"));
        EXPECT_EQ(second.OpenRecordset(QStringLiteral("select pg_backend_pid()"))->value(0).toInt(), otherPid);
    }
    // A set dropped since: made again under its database's name, then
    // restored.
    dropAccountSet(till, name);
    zqtest::AdminRun again = storeAdmin({"acctset", "restore", name, dump});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.output.contains(QStringLiteral("scripts/acctset create %1 --dbname %2").arg(name, database)))
        << again.output.toStdString();
    ASSERT_EQ(storeAdmin({"acctset", "create", name, "--dbname", database}).code, 0);
    again = storeAdmin({"acctset", "restore", name, dump});
    EXPECT_EQ(again.code, 0) << again.output.toStdString();
    EXPECT_EQ(bills(cs), (QStringList{QStringLiteral("pos-1"), QStringLiteral("pos-2")}));
    zq::db::closeIdleConnections(database);
    dropAccountSet(till, name);
    dropAccountSet(till, other);
}

}  // namespace
