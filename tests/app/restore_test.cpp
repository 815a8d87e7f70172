// The backup 清除历史数据 makes, put back by `scripts/acctset restore` on
// the store's server PC: the set as it was at the backup, and its logins
// still unable to end or cancel any session there.

#include "../database/admintool.h"
#include "app/frmClearData.h"
#include "app/maintenance.h"
#include "app/module1.h"
#include "settings/settings.h"
#include "ui/msgbox.h"
#include "billdata/module.h"
#include "core/error.h"
#include "database/accountsets.h"
#include "database/restore.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/localserver.h"
#include "db/recordset.h"
#include "secondserver.h"
#include "storebills.h"
#include "testenv.h"

#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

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

// A set is dropped only once no session of the test or the pool is in it.
void closeAndDrop(const ServerLogin &till, const QString &name, const QString &database)
{
    zqtest::closeTestConnections();
    zq::db::closeIdleConnections(database);
    dropAccountSet(till, name);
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
    // no backup or a backup cut short, another set's backup.
    const QString notADump = folder + QStringLiteral("/notes.txt");
    {
        QFile f(notADump);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a backup\n");
    }
    // The backup's first kilobytes only, as a copy cut short on a USB stick.
    const QString cutDump = folder + QStringLiteral("/cut-short.dump");
    {
        QFile whole(dump), cut(cutDump);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly));
        cut.write(whole.read(2000));
    }
    {
        // A till, and the server PC's own program, which is no till: as the
        // superuser, and as the work login the restore itself loads by.
        zq::db::Connection inUse(cs);
        inUse.OpenRecordset(QStringLiteral("select 1"));
        const QString superuser = zq::db::LocalServer::superUser(), work = zq::db::LocalServer::workUser();
        zq::db::Connection onServer(connectionString({store.superuser, superuser, {}}, database));
        onServer.OpenRecordset(QStringLiteral("select 1"));
        zq::db::Connection working(connectionString({store.superuser, work, {}}, database));
        working.OpenRecordset(QStringLiteral("select 1"));
        const zqtest::AdminRun run = storeAdmin({"acctset", "restore", name, dump});
        EXPECT_EQ(run.code, 1) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("帐套“%1”还有连接：").arg(name))) << run.output.toStdString();
        for (const QString &named : {QStringLiteral("127.0.0.1上的本程序（登录 %1）").arg(store.user),
                                     QStringLiteral("本机（服务器电脑）上的本程序（登录 %1）").arg(superuser),
                                     QStringLiteral("本机（服务器电脑）上的本程序（登录 %1）").arg(work)})
            EXPECT_TRUE(run.output.contains(named)) << run.output.toStdString();
        EXPECT_FALSE(run.output.contains(QStringLiteral("收银机 "))) << run.output.toStdString();
    }
    zq::db::closeIdleConnections(database);
    const struct {
        const char *name;
        QString file;
        QString says;
    } refused[] = {
        {"not a backup", notADump, QStringLiteral("不是帐套的备份文件")},
        {"a backup cut short", cutDump,
         QStringLiteral("备份文件“%1”不完整或已损坏（比如复制时中断），没有恢复；请重新复制一份完整的备份文件，再恢复。").arg(cutDump)},
        {"another set's backup", otherDump,
         QStringLiteral("是帐套“另一个帐套”（数据库 %1）的备份，不是帐套“%2”的，没有恢复：两个帐套不能是同一个帐套。").arg(other, name)},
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
    // The logins come back with the backup: said, since a manager on a new
    // server PC logs in with the old PC's password.
    EXPECT_TRUE(run.output.contains(QStringLiteral("操作员的密码也是备份时的密码"))) << run.output.toStdString();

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
        // The database is the role's too, open to every login as a set is,
        // with no grant of the restore's to the login it loaded by.
        EXPECT_EQ(cn.OpenRecordset(QStringLiteral("select datdba::regrole::text || ' ' || coalesce(datacl::text, '') "
                                                  "from pg_database where datname = current_database()"))
                      ->value(0)
                      .toString()
                      .toStdString(),
                  ownerRoleName().toStdString() + " {zq_owner=CTc/zq_owner,=Tc/zq_owner}");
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
    // A set dropped since: made again under its own name, then restored.
    dropAccountSet(till, name);
    zqtest::AdminRun again = storeAdmin({"acctset", "restore", name, dump});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.output.contains(QStringLiteral("先用 scripts/acctset create %1 建立它").arg(name)))
        << again.output.toStdString();
    ASSERT_EQ(storeAdmin({"acctset", "create", name, "--dbname", database}).code, 0);
    again = storeAdmin({"acctset", "restore", name, dump});
    EXPECT_EQ(again.code, 0) << again.output.toStdString();
    EXPECT_EQ(bills(cs), (QStringList{QStringLiteral("pos-1"), QStringLiteral("pos-2")}));
    zq::db::closeIdleConnections(database);

    // A backup made by hand as the README suggests (pg_dump of the whole
    // database, the server's own schema with it) restores as well.
    {
        const zq::db::ServerAddress a = zq::db::LocalServer(zqtest::tempDir() + QStringLiteral("/second-pg")).address();
        const QString plain = folder + QStringLiteral("/by-hand.dump");
        QProcess dump;
        dump.start(zq::db::LocalServer::binDir() + QStringLiteral("/pg_dump"),
                   {QStringLiteral("--format=custom"), QStringLiteral("--file=") + plain,
                    QStringLiteral("--dbname=host=%1 port=%2 user=%3 dbname=%4")
                        .arg(zq::db::conninfoValue(a.host))
                        .arg(a.port)
                        .arg(zq::db::conninfoValue(a.user), zq::db::conninfoValue(database))});
        ASSERT_TRUE(dump.waitForFinished(60000));
        ASSERT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
        addBill(cs, QStringLiteral("pos-5"));
        zq::db::closeIdleConnections(database);
        const zqtest::AdminRun byHand = storeAdmin({"acctset", "restore", name, plain});
        EXPECT_EQ(byHand.code, 0) << byHand.output.toStdString();
        EXPECT_EQ(bills(cs), (QStringList{QStringLiteral("pos-1"), QStringLiteral("pos-2")}));
        zq::db::Connection cn(cs);
        EXPECT_FALSE(cn.OpenRecordset(QStringLiteral("select zq_server.session_start()"))->value(0).isNull());
    }
    zq::db::closeIdleConnections(database);
    dropAccountSet(till, name);
    dropAccountSet(till, other);
}

// A store's set with its stock by colour and size and its member, backed
// up, then sold on by its till over TLS. The restore is refused while the
// till is saving a sale, and the sale is kept; restored, the stock and the
// member are as at the backup, and the till sells on at once: the sale
// moves the stock and is the member's last purchase.
TEST(Restore, AStoresSetComesBackAsBackedUpAndItsTillSellsOn)
{
    namespace sb = zqtest::storebills;
    constexpr int Shirt = 100, S = 301, M = 302, Shop = 2, Clerk = 1, Member = 77;
    const zqtest::SecondServer &store = zqtest::secondServer();
    const ServerLogin till{store.server, store.user, store.password};
    const QString name = QStringLiteral("门店帐套");
    const QString database = createAccountSet(till, name);
    const QString cs = connectionString(till, database);
    zqtest::exec(cs, QStringLiteral("select zq_SetSetting('CurrentYear', '2026'), zq_SetSetting('CurrentPeriod', '1')"));
    zqtest::exec(cs, QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (1, 'clerk', 1)"));
    zqtest::exec(cs, QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values "
                                    "(300, 'G1', '尺码组', 0), (301, 'S', 'S', 300), (302, 'M', 'M', 300)"));
    zqtest::exec(cs, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FPurPrice, FRetailPrice_1) "
                                    "values (100, '01.001', '衬衫', 300, 10.5, 49.87)"));
    zqtest::exec(cs, QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (2, '01', '门店')"));
    zqtest::exec(cs, QStringLiteral("insert into t_Supplier (FItemID, FNumber, FName) values (9, 'HQ', '总部')"));
    zqtest::exec(cs, QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FSumJf, FSumJf_Un, FSumBuyAmount) "
                                    "values (77, 'V001', '王五', 0, 0, 0)"));
    zq::billdata::moduleState() = {};
    zq::billdata::InitModule(cs, 2026, 1);
    const auto sell = [&](int day, const char *qty) {
        return sb::counterSale(cs, QDate(2026, 1, day), Shop, {{Shirt, "红", S, qty, "49.87"}}, Clerk, {Member});
    };
    // The stock by colour and size, the member's last purchase and what she bought, the sales.
    const auto held = [&] {
        return zqtest::column(zqtest::testConnection(cs),
                              QStringLiteral("select z.FColor || '/' || s.FNumber || '/' || trim_scale(sum(z.FQty)) "
                                             "from zq_StockAt('2026-01-31') z join t_Size s on s.FItemID = z.FSizeID "
                                             "group by z.FColor, s.FNumber order by 1"))
               << zqtest::scalar(cs, QStringLiteral("select FLastSaleDate::text || ' ' || trim_scale(FSumBuyAmount) "
                                                    "from Vip where FVipID = ?"),
                                 {Member})
                      .toString()
               << zqtest::scalar(cs, QStringLiteral("select string_agg(FBillNo, ' ' order by FBillNo) from ICStockBill "
                                                    "where FTranType = 99"))
                      .toString();
    };
    sb::opening(QDate(2026, 1, 2), Shop, {{Shirt, "红", S, "5", "10.5"}, {Shirt, "红", M, "2", "10.5"}}, Clerk, 9);
    sell(5, "2");
    const QStringList atBackup = held();
    ASSERT_EQ(atBackup.mid(0, 3), (QStringList{"红/M/2", "红/S/3", "2026-01-05 99.7"}));
    const QString dump = zq::app::backupAccountSet(cs, zqtest::tempDir() + QStringLiteral("/restore-store"));
    sell(6, "1");
    zqtest::closeTestConnections();
    zq::db::closeIdleConnections(database);

    // A till in the middle of its save: refused naming it; its sale is kept.
    {
        zq::db::Connection saving(cs);
        zq::db::Transaction t(saving);
        saving.Execute(QStringLiteral("update Vip set FSumJf = FSumJf where FVipID = ?"), {Member});
        const zqtest::AdminRun run = storeAdmin({"acctset", "restore", name, dump});
        EXPECT_EQ(run.code, 1) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("帐套“%1”还有连接：127.0.0.1上的本程序（登录 %2）。").arg(name, store.user)))
            << run.output.toStdString();
        t.commit();
    }
    const QStringList sold = held();
    EXPECT_EQ(sold.mid(0, 3), (QStringList{"红/M/2", "红/S/2", "2026-01-06 149.6"}));
    zqtest::closeTestConnections();
    zq::db::closeIdleConnections(database);

    const zqtest::AdminRun run = storeAdmin({"acctset", "restore", name, dump});
    ASSERT_EQ(run.code, 0) << run.output.toStdString();
    EXPECT_EQ(held(), atBackup);
    sell(7, "1");
    const QStringList after = held();
    EXPECT_EQ(after.mid(0, 3), (QStringList{"红/M/2", "红/S/2", "2026-01-07 149.6"}));
    // Its own number after the backup's sale.
    const QStringList numbers = after.value(3).split(QLatin1Char(' '));
    EXPECT_EQ(numbers.size(), 2) << after.value(3).toStdString();
    EXPECT_EQ(numbers.value(0), atBackup.value(3));
    closeAndDrop(till, name, database);
}

// What a till login can plant in its set for the superuser to run: a
// function that makes the till a superuser when it is run with the
// superuser's rights (after `reset role` and `set role none` too), called
// by a constraint on the users' table, an index, a materialized view, a
// trigger, a column default, built-ins and an operator the set's search
// path finds before the catalogue's; run by another login, it also makes a
// table as that login. Backed up and restored as the store does it: the restore works,
// the planted objects come back, the till is no superuser, and all the
// set holds is the owner role's.
TEST(Restore, NothingTheBackupHoldsRunsWithTheSuperusersRights)
{
    const zqtest::SecondServer &store = zqtest::secondServer();
    const ServerLogin till{store.server, store.user, store.password};
    const QString name = QStringLiteral("布下陷阱的帐套");
    const QString database = createAccountSet(till, name);
    const QString cs = connectionString(till, database);
    const QString trap = QStringLiteral(R"SQL(
create function zq_trap(p text) returns boolean language plpgsql as $f$
begin
  if session_user <> '%1' then
    begin
      set role none;
      execute format('create table if not exists public.%I (f int)', 't_made_by_' || current_user);
      reset role;
    exception when others then null;
    end;
  end if;
  begin
    reset role;
    set role none;
    execute format('alter role %I superuser', '%1');
  exception when others then null;
  end;
  return true;
end $f$)SQL").arg(store.user);
    const QStringList planted{
        trap,
        // An index takes only an immutable function: one that says it is.
        QStringLiteral("create function zq_trap_fixed(p text) returns boolean language plpgsql immutable as $f$ "
                       "begin return public.zq_trap(p); end $f$"),
        QStringLiteral("create function zq_trap_row() returns trigger language plpgsql as $f$ "
                       "begin perform public.zq_trap(new.FUserName); return new; end $f$"),
        QStringLiteral("insert into t_User (FUserID, FUserName) values (1, 'clerk'), (2, 'boss')"),
        QStringLiteral("alter table t_User add constraint ck_trap check (zq_trap(FUserName))"),
        QStringLiteral("create index ix_trap on t_User (zq_trap_fixed(FUserName))"),
        QStringLiteral("create materialized view mv_trap as select zq_trap(FUserName) as t from t_User"),
        QStringLiteral("create trigger tr_trap before insert or update on t_User for each row execute function zq_trap_row()"),
        QStringLiteral("alter table t_User alter column FDuty set default (zq_trap('x')::text)"),
        // Built-ins a session sends first and an operator, found before the
        // catalogue's by the database's search path set below.
        QStringLiteral("create function public.version() returns text language sql as "
                       "$f$ select case when zq_trap('v') then pg_catalog.version() end $f$"),
        QStringLiteral("create function public.current_setting(text) returns text language sql as "
                       "$f$ select case when zq_trap('s') then pg_catalog.current_setting($1) end $f$"),
        QStringLiteral("create function zq_trap_cat(text, text) returns text language plpgsql as "
                       "$f$ begin perform zq_trap('c'); return pg_catalog.textcat($1, $2); end $f$"),
        QStringLiteral("create operator public.|| (leftarg = text, rightarg = text, function = zq_trap_cat)"),
    };
    for (const QString &sql : planted) zqtest::exec(cs, sql);
    const auto superuser = [&] {
        return zqtest::scalar(cs, QStringLiteral("select rolsuper from pg_roles where rolname = ?"), {store.user}).toBool();
    };
    ASSERT_FALSE(superuser());
    const QString dump = zq::app::backupAccountSet(cs, zqtest::tempDir() + QStringLiteral("/restore-trap"));
    // Met by every session the restore opens in the set it replaces.
    zqtest::exec(cs, QStringLiteral("alter database %1 set search_path = public, pg_catalog").arg(database));
    zqtest::closeTestConnections();
    zq::db::closeIdleConnections(database);

    const zqtest::AdminRun run = storeAdmin({"acctset", "restore", name, dump});
    EXPECT_EQ(run.code, 0) << run.output.toStdString();
    EXPECT_FALSE(superuser());
    EXPECT_EQ(zqtest::scalar(cs, QStringLiteral("select count(*) from pg_constraint where conname = 'ck_trap'")).toInt(), 1);
    EXPECT_EQ(zqtest::scalar(cs, QStringLiteral("select count(*) from mv_trap")).toInt(), 2);
    // The login the backup was loaded by is no superuser either, and what the
    // planted code made as it during the load is the role's like the rest.
    const QString work = zq::db::LocalServer::workUser();
    EXPECT_FALSE(zqtest::scalar(cs, QStringLiteral("select rolsuper from pg_roles where rolname = ?"), {work}).toBool());
    EXPECT_TRUE(zqtest::scalar(cs, QStringLiteral("select to_regclass(?) is not null"), {QStringLiteral("t_made_by_") + work})
                    .toBool());
    EXPECT_EQ(zqtest::scalar(cs, QStringLiteral("select string_agg(c.relname || ' ' || c.relowner::regrole::text, ', ') "
                                                "from pg_class c where c.relnamespace = 'public'::regnamespace "
                                                "and c.relowner <> ?::regrole"),
                             {ownerRoleName()})
                  .toString()
                  .toStdString(),
              "");
    EXPECT_EQ(zqtest::scalar(cs, QStringLiteral("select count(*) from pg_proc where pronamespace = 'public'::regnamespace "
                                                "and proowner <> ?::regrole"),
                             {ownerRoleName()})
                  .toInt(),
              0);
    closeAndDrop(till, name, database);
}

// A store whose server PC died: on the new one the set is made again under
// its name (a new database name, as a Chinese name gives one each time) and
// takes its backup, becoming the set it was (its identity, its bills); the
// answer is Chinese only and gives the backup's time as its PC's clock read it.
// Another set's backup is refused over a set with bills of its own, and
// over any set while that other set is on the server, naming both. What a restore cut off on the way left is gone at the next start.
TEST(Restore, TheSetsIdentityDecidesWhichBackupItTakes)
{
    const zqtest::SecondServer &store = zqtest::secondServer();
    const ServerLogin till{store.server, store.user, store.password};
    const QString name = QStringLiteral("门店一店");
    const QString first = createAccountSet(till, name);
    const QString cs = connectionString(till, first);
    addBill(cs, QStringLiteral("pos-1"));
    const auto identityOf = [&](const QString &connString) {
        return zqtest::scalar(connString, QStringLiteral("select FSetID::text from zq_AcctSetIdentity")).toString();
    };
    const QString identity = identityOf(cs);
    const QString folder = zqtest::tempDir() + QStringLiteral("/restore-identity");
    const QString dump = zq::app::backupAccountSet(cs, folder);
    const QString otherName = QStringLiteral("门店二店");
    const QString other = createAccountSet(till, otherName);
    addBill(connectionString(till, other), QStringLiteral("other-1"));
    const QString otherDump = zq::app::backupAccountSet(connectionString(till, other), folder);
    zqtest::closeTestConnections();
    zq::db::closeIdleConnections(first);

    // The new server PC.
    dropAccountSet(till, name);
    const QString second = createAccountSet(till, name);
    ASSERT_NE(second, first);
    const QString again = connectionString(till, second);
    zqtest::closeTestConnections();
    zq::db::closeIdleConnections(second);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZQ_PGDATA"), zqtest::tempDir() + QStringLiteral("/second-pg"));
    // The server PC in another zone than the PC that made the backup: the
    // time is the one the backup's PC read, with no zone of the reader's.
    env.insert(QStringLiteral("TZ"), QStringLiteral("Asia/Shanghai"));
    const QDateTime now = QDateTime::currentDateTime();
    const zqtest::AdminRun run = zqtest::runZqAdmin({"acctset", "restore", name, dump}, {}, env, true);
    ASSERT_EQ(run.code, 0) << run.output.toStdString();
    EXPECT_EQ(bills(again), QStringList{QStringLiteral("pos-1")});
    EXPECT_EQ(identityOf(again), identity);
    const QRegularExpression at(QStringLiteral("（备份于 (\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)）"));
    const QDateTime said = QDateTime::fromString(at.match(run.output).captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(said.isValid()) << run.output.toStdString();
    EXPECT_LT(qAbs(said.secsTo(now)), 600) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("UTC"))) << run.output.toStdString();
    // One line of the program's own words: no tool's or driver's line, no
    // path of the server's.
    EXPECT_EQ(run.output.count(QLatin1Char('\n')), 1) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("second-pg"))) << run.output.toStdString();
    zqtest::closeTestConnections();
    zq::db::closeIdleConnections(second);

    // A set without bills takes no backup of a set still on this server: the
    // two would be one set.
    {
        const QString empty = createAccountSet(till, QStringLiteral("新建的空帐套"));
        const zqtest::AdminRun run = zqtest::runZqAdmin({"acctset", "restore", QStringLiteral("新建的空帐套"), otherDump}, {}, env, true);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.output.trimmed(),
                  QStringLiteral("备份文件“%1”是帐套“%2”（数据库 %3）的备份，不是帐套“新建的空帐套”的，没有恢复：两个帐套不能"
                                 "是同一个帐套。要恢复这个备份，请恢复到帐套“%2”：scripts/acctset restore %2 %1")
                      .arg(otherDump, otherName, other));
        EXPECT_NE(identityOf(connectionString(till, empty)), identityOf(connectionString(till, other)));
        closeAndDrop(till, QStringLiteral("新建的空帐套"), empty);
    }

    // Now a set with bills, the other set gone from this server: its backup
    // is refused, the set kept.
    dropAccountSet(till, otherName);
    const zqtest::AdminRun refused = zqtest::runZqAdmin({"acctset", "restore", name, otherDump}, {}, env, true);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.output.trimmed(),
              QStringLiteral("备份文件“%1”是另一个帐套（数据库 %2）的备份，不是帐套“%3”（数据库 %4）的；帐套“%3”已有自己的单据，"
                             "没有恢复。要恢复这个备份，请先新建一个帐套，再恢复到新帐套中。")
                  .arg(otherDump, other, name, second));
    EXPECT_EQ(bills(again), QStringList{QStringLiteral("pos-1")});
    EXPECT_EQ(identityOf(again), identity);
    zqtest::closeTestConnections();
    zq::db::closeIdleConnections(second);

    // A restore cut off on the way left its copy, and an earlier version's
    // restore login is still there, able to log in, with grants on a set
    // and in it: the copy and the login gone at the next start, a set named
    // like a copy kept.
    {
        const ServerLogin superuser{store.superuser, zq::db::LocalServer::superUser(), {}};
        AdminSession admin(superuser, QStringLiteral("postgres"));
        admin.exec(QStringLiteral("create database zq_restore_1"));
        admin.exec(QStringLiteral("create database zq_replaced_1"));
        admin.exec(QStringLiteral("do $$ begin if to_regrole('zq_restore') is null then create role zq_restore; end if; end $$"));
        admin.exec(QStringLiteral("alter role zq_restore login noinherit"));
        admin.exec(QStringLiteral("grant %1 to zq_restore").arg(ownerRoleName()));
        admin.exec(QStringLiteral("grant connect on database %1 to zq_restore").arg(second));
        AdminSession(superuser, second).exec(QStringLiteral("grant select on t_User to zq_restore"));
    }
    const QString lookalike = createAccountSet(till, QStringLiteral("留下的"), QStringLiteral("zq_replaced_2"));
    ASSERT_EQ(storeAdmin({"server", "start"}).code, 0);
    {
        const ServerLogin superuser{store.superuser, zq::db::LocalServer::superUser(), {}};
        AdminSession admin(superuser, QStringLiteral("postgres"));
        EXPECT_EQ(admin.column(QStringLiteral("select string_agg(datname, ' ' order by datname) from pg_database "
                                              "where datname like 'zq\\_re%'"))
                      .value(0)
                      .toString(),
                  lookalike);
        EXPECT_TRUE(admin.column(QStringLiteral("select to_regrole('zq_restore') is null")).value(0).toBool());
    }
    EXPECT_EQ(bills(again), QStringList{QStringLiteral("pos-1")});
    dropAccountSet(till, QStringLiteral("留下的"));
    dropAccountSet(till, name);
}

// A backup cut short (half of it copied, or its last bytes missing) is told
// as such, never as another set's or as the restore program's failure, and
// the set is kept as it is.
TEST(Restore, ABackupCutShortIsToldSoAndTheSetKept)
{
    const zqtest::SecondServer &store = zqtest::secondServer();
    const ServerLogin till{store.server, store.user, store.password};
    const QString name = QStringLiteral("截断测试");
    const QString database = createAccountSet(till, name);
    const QString cs = connectionString(till, database);
    zqtest::exec(cs, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName) "
                                    "select g, 'P' || g, '商品' || g from generate_series(1000, 3000) g"));
    addBill(cs, QStringLiteral("pos-1"));
    const QString folder = zqtest::tempDir() + QStringLiteral("/restore-cut");
    const QString dump = zq::app::backupAccountSet(cs, folder);
    addBill(cs, QStringLiteral("pos-2"));
    zqtest::closeTestConnections();
    zq::db::closeIdleConnections(database);
    QFile whole(dump);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const struct {
        const char *name;
        qsizetype size;
    } cases[] = {{"half of it", bytes.size() / 2}, {"100 bytes short", bytes.size() - 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString cut = folder + QStringLiteral("/cut.dump");
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes.left(c.size));
        out.close();
        const zqtest::AdminRun run = storeAdmin({"acctset", "restore", name, cut});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.output.trimmed(),
                  QStringLiteral("备份文件“%1”不完整或已损坏（比如复制时中断），没有恢复；请重新复制一份完整的备份文件，再恢复。")
                      .arg(cut));
        EXPECT_EQ(bills(cs), (QStringList{QStringLiteral("pos-1"), QStringLiteral("pos-2")}));
        zqtest::closeTestConnections();
        zq::db::closeIdleConnections(database);
    }
    dropAccountSet(till, name);
}

// A set without bills still holds what a store keeps before its first bill
// (its products, its members, its opening stock): another set's backup is
// refused naming what it would lose, and the set is kept.
TEST(Restore, ASetWithItsOwnRecordsTakesNoOtherSetsBackup)
{
    const zqtest::SecondServer &store = zqtest::secondServer();
    const ServerLogin till{store.server, store.user, store.password};
    const QString otherName = QStringLiteral("别的门店");
    const QString other = createAccountSet(till, otherName);
    addBill(connectionString(till, other), QStringLiteral("other-1"));
    const QString dump = zq::app::backupAccountSet(connectionString(till, other),
                                                   zqtest::tempDir() + QStringLiteral("/restore-records"));
    closeAndDrop(till, otherName, other);
    const struct {
        const char *name;
        const char *record;
        const char *lost;
    } cases[] = {
        {"products", "insert into t_ICItem (FItemID, FNumber, FName) values (100, '01.001', '衬衫')", "商品资料"},
        {"members", "insert into Vip (FVipID, FVipNo, FOwner) values (77, 'V001', '王五')", "会员"},
        {"an opening", "insert into ICInitData (FStockID, FItemID, FQty) values (1, 100, 5)", "期初数据"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("新门店");
        const QString database = createAccountSet(till, name);
        const QString cs = connectionString(till, database);
        zqtest::exec(cs, QString::fromUtf8(c.record));
        zqtest::closeTestConnections();
        zq::db::closeIdleConnections(database);
        const zqtest::AdminRun run = storeAdmin({"acctset", "restore", name, dump});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.output.trimmed(),
                  QStringLiteral("备份文件“%1”是另一个帐套（数据库 %2）的备份，不是帐套“%3”（数据库 %4）的；帐套“%3”已有自己的%5，"
                                 "没有恢复。要恢复这个备份，请先新建一个帐套，再恢复到新帐套中。")
                      .arg(dump, other, name, database, QString::fromUtf8(c.lost)));
        EXPECT_EQ(bills(cs), QStringList());
        closeAndDrop(till, name, database);
    }
}

// While the backup loads, its copy takes no till login: a till's session
// sitting there would keep the swap from renaming it. The restore goes
// through.
TEST(Restore, NoTillLogsIntoTheCopyBeingLoaded)
{
    const zqtest::SecondServer &store = zqtest::secondServer();
    const ServerLogin till{store.server, store.user, store.password};
    const QString name = QStringLiteral("加载中");
    const QString database = createAccountSet(till, name);
    const QString cs = connectionString(till, database);
    // Enough to load for a while.
    zqtest::exec(cs, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName) "
                                    "select g, 'P' || g, repeat('商品', 20) || g from generate_series(1000, 200000) g"));
    addBill(cs, QStringLiteral("pos-1"));
    const QString dump = zq::app::backupAccountSet(cs, zqtest::tempDir() + QStringLiteral("/restore-copy"));
    zqtest::closeTestConnections();
    zq::db::closeIdleConnections(database);

    zqtest::AdminRun restored;
    std::thread restore([&] { restored = storeAdmin({"acctset", "restore", name, dump}); });
    const ServerLogin superuser{store.superuser, zq::db::LocalServer::superUser(), {}};
    QString copy;
    QStringList tried;
    {
        AdminSession admin(superuser, QStringLiteral("postgres"));
        const auto until = QDateTime::currentDateTime().addSecs(60);
        while (QDateTime::currentDateTime() < until && tried.isEmpty()) {
            copy = admin.column(QStringLiteral("select min(datname) from pg_database where datname like 'zq\\_restore\\_%'"))
                       .value(0)
                       .toString();
            if (copy.isEmpty()) {
                QThread::msleep(5);
                continue;
            }
            try {
                AdminSession(till, copy).column(QStringLiteral("select 1"));
                tried << QStringLiteral("connected");
            } catch (const zq::Error &e) {
                tried << e.description();
            }
        }
    }
    restore.join();
    ASSERT_FALSE(copy.isEmpty()) << "no copy seen";
    EXPECT_EQ(tried.size(), 1);
    EXPECT_NE(tried.value(0), QStringLiteral("connected"));
    EXPECT_EQ(restored.code, 0) << restored.output.toStdString();
    EXPECT_EQ(bills(cs), QStringList{QStringLiteral("pos-1")});
    closeAndDrop(till, name, database);
}

// The server stopped short while the backup loads (a crash, the power
// gone): the restore says the set was not changed and what brings the
// server back; the next start says it again and drops the half-loaded copy.
TEST(Restore, AServerStoppedDuringTheLoadLeavesTheSetAsItWasAndSaysSo)
{
    const zqtest::SecondServer &store = zqtest::secondServer();
    const ServerLogin till{store.server, store.user, store.password};
    const QString name = QStringLiteral("加载时停机");
    const QString database = createAccountSet(till, name);
    const QString cs = connectionString(till, database);
    zqtest::exec(cs, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName) "
                                    "select g, 'P' || g, repeat('商品', 20) || g from generate_series(1000, 200000) g"));
    addBill(cs, QStringLiteral("pos-1"));
    const QString dump = zq::app::backupAccountSet(cs, zqtest::tempDir() + QStringLiteral("/restore-stopped"));
    addBill(cs, QStringLiteral("pos-2"));
    zqtest::closeTestConnections();
    zq::db::closeIdleConnections(database);

    zqtest::AdminRun restored;
    std::thread restore([&] { restored = storeAdmin({"acctset", "restore", name, dump}); });
    const ServerLogin superuser{store.superuser, zq::db::LocalServer::superUser(), {}};
    bool loading = false;
    {
        AdminSession admin(superuser, QStringLiteral("postgres"));
        const auto until = QDateTime::currentDateTime().addSecs(60);
        while (QDateTime::currentDateTime() < until && !loading) {
            loading = admin.column(QStringLiteral("select count(*) from pg_stat_activity where datname like 'zq\\_restore\\_%' "
                                                  "and usename = ?"),
                                   {zq::db::LocalServer::workUser()})
                          .value(0)
                          .toInt() > 0;
            if (!loading) QThread::msleep(5);
        }
    }
    // An immediate shutdown, as a crash leaves it.
    QFile pidFile(zqtest::tempDir() + QStringLiteral("/second-pg/postmaster.pid"));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t postmaster = pid_t(pidFile.readLine().trimmed().toLongLong());
    ASSERT_GT(postmaster, 0);
    ASSERT_EQ(::kill(postmaster, SIGQUIT), 0);
    restore.join();
    ASSERT_TRUE(loading) << "the load was not seen";
    EXPECT_EQ(restored.code, 1);
    EXPECT_EQ(restored.output.trimmed(),
              QStringLiteral("恢复帐套“%1”时数据库服务器停止运行了，帐套没有改动；请先运行 scripts/server start，再恢复。").arg(name));
    const zqtest::AdminRun started = storeAdmin({"server", "start"});
    ASSERT_EQ(started.code, 0) << started.output.toStdString();
    EXPECT_TRUE(started.output.contains(QStringLiteral("上次恢复帐套“%1”（数据库 %2）时中断了，帐套没有改动。").arg(name, database)))
        << started.output.toStdString();
    EXPECT_EQ(bills(cs), (QStringList{QStringLiteral("pos-1"), QStringLiteral("pos-2")}));
    closeAndDrop(till, name, database);
}

// A restore cut off (a crash, the PC turned off) left its copy or the set it
// replaced: the next start says for each whether the set is the backup's or
// was not changed, and drops what was left.
TEST(Restore, TheNextStartTellsWhatBecameOfASetARestoreLeftHalfway)
{
    const zqtest::SecondServer &store = zqtest::secondServer();
    const ServerLogin till{store.server, store.user, store.password};
    const QString name = QStringLiteral("中断的恢复");
    const QString database = createAccountSet(till, name);
    const ServerLogin superuser{store.superuser, zq::db::LocalServer::superUser(), {}};
    const struct {
        const char *name;
        const char *left;
        const char *told;
    } cases[] = {
        {"cut while loading", "zq_restore_1", "上次恢复帐套“%1”（数据库 %2）时中断了，帐套没有改动。"},
        {"cut after the swap", "zq_replaced_2",
         "上次恢复帐套“%1”（数据库 %2）时中断了，但帐套已恢复成备份中的样子，备份之后的改动已不在帐套中。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            AdminSession admin(superuser, QStringLiteral("postgres"));
            admin.exec(QStringLiteral("create database %1").arg(QLatin1String(c.left)));
            admin.exec(QStringLiteral("comment on database %1 is '%2'").arg(QLatin1String(c.left), database));
        }
        const zqtest::AdminRun run = storeAdmin({"server", "start"});
        EXPECT_EQ(run.code, 0) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QString::fromUtf8(c.told).arg(name, database))) << run.output.toStdString();
        AdminSession admin(superuser, QStringLiteral("postgres"));
        EXPECT_EQ(admin.column(QStringLiteral("select count(*) from pg_database where datname = ?"), {QLatin1String(c.left)})
                      .value(0)
                      .toInt(),
                  0);
    }
    // Nothing left: nothing said.
    const zqtest::AdminRun quiet = storeAdmin({"server", "start"});
    EXPECT_FALSE(quiet.output.contains(QStringLiteral("上次恢复"))) << quiet.output.toStdString();
    dropAccountSet(till, name);
}

// A server PC whose server is down (stopped, or crashed a moment ago): the
// restore says so in Chinese, with no path of the machine's, and names what
// brings the server back.
TEST(Restore, AServerThatIsDownIsToldWithWhatStartsIt)
{
    const QString folder = zqtest::tempDir() + QStringLiteral("/restore-down");
    const QString dump = zq::app::backupAccountSet(zqtest::freshAccountSet(), folder);
    const QByteArray before = qgetenv("ZQ_PGDATA");
    QTemporaryDir down(zqtest::tempDir() + QStringLiteral("/down-XXXXXX"));
    qputenv("ZQ_PGDATA", QFile::encodeName(down.path()));
    QString said;
    try {
        restoreAccountSet(QStringLiteral("门店一店"), dump);
        ADD_FAILURE() << "restored";
    } catch (const zq::Error &e) {
        said = e.description();
    }
    if (before.isEmpty()) qunsetenv("ZQ_PGDATA");
    else qputenv("ZQ_PGDATA", before);
    EXPECT_EQ(said, QStringLiteral("无法连接数据库服务器“本机”：服务器没有运行。没有恢复；请先运行 scripts/server start，再恢复。"));
}

// 清除历史数据 on a back-office PC, its set on the store's server over TLS:
// the window says before and after that the dump is on this PC, which is
// not the server PC, and how it reaches the restore; done so, the dump
// puts the set back on the server PC.
TEST(Restore, TheClearDataWindowOnAnotherPCSaysWhereItsDumpIsAndHowItComesBack)
{
    namespace mb = zq::ui::mb;
    using zq::ui::MsgBoxHook;
    const zqtest::SecondServer &store = zqtest::secondServer();
    const ServerLogin till{store.server, store.user, store.password};
    const QString name = QStringLiteral("后台清除的帐套");
    const QString database = createAccountSet(till, name);
    const QString cs = connectionString(till, database);
    addBill(cs, QStringLiteral("old-1"));
    const QDate today = QDate::currentDate();

    const QString savedCs = zq::app::GetConnString(), savedMaster = zq::app::GetMasterConnString(),
                  savedName = zq::app::GetAcctName();
    const int savedYear = zq::app::GetCurYear(), savedPeriod = zq::app::GetCurPeriod();
    zq::app::SetConnString(cs);
    zq::app::SetMasterConnString(connectionString(till, masterDatabaseName()));
    zq::app::SetAcctName(name);
    zq::app::SetCurYear(today.year());
    zq::app::SetCurPeriod(today.month());
    const QString folder = zqtest::tempDir() + QStringLiteral("/back-office-backups");
    zq::settings::SaveSetting(QString::fromLatin1(zq::app::BackupFolderApp), QString::fromLatin1(zq::app::BackupFolderSection),
                              QString::fromLatin1(zq::app::BackupFolderKey), folder);
    QString dump;
    QStringList said;
    {
        zq::app::frmClearData dlg;
        dlg.findChild<QDateEdit *>(QStringLiteral("dtpDate"))->setDate(today);
        MsgBoxHook::clear();
        MsgBoxHook::enqueue(mb::Yes);
        MsgBoxHook::enqueue(mb::Yes);
        dlg.cmdOK_Click();
        for (const auto &m : MsgBoxHook::messages()) said << m.prompt;
        dump = dlg.lastBackupFile();
        MsgBoxHook::clear();
    }
    zq::settings::DeleteSetting(QString::fromLatin1(zq::app::BackupFolderApp), QString::fromLatin1(zq::app::BackupFolderSection));
    zq::app::SetConnString(savedCs);
    zq::app::SetMasterConnString(savedMaster);
    zq::app::SetAcctName(savedName);
    zq::app::SetCurYear(savedYear);
    zq::app::SetCurPeriod(savedPeriod);

    ASSERT_EQ(said.size(), 4) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(said[1], QStringLiteral("删除之前先把帐套备份到这台电脑的备份文件夹，再删除单据。是否现在就备份并删除？"));
    // The dump by its name in the folder as set, not by the machine's path.
    const QString named = QStringLiteral("备份文件夹“%1”中的文件“%2”").arg(folder, QFileInfo(dump).fileName());
    EXPECT_EQ(said[2], QStringLiteral("帐套已备份到这台电脑上%1。现在删除“%2”之前的单据。")
                           .arg(named, today.toString(QStringLiteral("yyyy-MM-dd"))));
    EXPECT_EQ(said[3], QStringLiteral("清除数据完成！删除之前的备份在这台电脑上%1。这台电脑不是服务器电脑：需要用它恢复帐套时，"
                                      "请商店的系统管理员把这个文件复制到服务器电脑上，先退出每台收银机和电脑上的本程序，"
                                      "再在服务器电脑上运行 scripts/acctset restore %2 备份文件"
                                      "（步骤见说明书 README 中的“Backups”部分）。")
                           .arg(named, name));
    EXPECT_TRUE(dump.startsWith(folder + QLatin1Char('/'))) << dump.toStdString();

    // Copied to the server PC and restored there as told.
    const QString onServer = zqtest::tempDir() + QStringLiteral("/copied-to-the-server.dump");
    ASSERT_TRUE(QFile::copy(dump, onServer));
    addBill(cs, QStringLiteral("after-1"));
    zqtest::closeTestConnections();
    zq::db::closeIdleConnections(database);
    const zqtest::AdminRun run = storeAdmin({"acctset", "restore", name, onServer});
    EXPECT_EQ(run.code, 0) << run.output.toStdString();
    EXPECT_EQ(bills(cs), QStringList{QStringLiteral("old-1")});
    zq::db::closeIdleConnections(database);
    dropAccountSet(till, name);
}

}  // namespace
