// A till's login owns what is in an account set (through the owner role),
// so it may leave there code that would make it a superuser if the
// server's superuser ran it. Each thing the server PC does in a set as its
// superuser, with such a trap in the set's way, leaves the till as it was.

#include "../database/admintool.h"
#include "app/maintenance.h"
#include "database/accountsets.h"
#include "datamove.h"
#include "db/connection.h"
#include "db/localserver.h"
#include "dbcheck.h"
#include "handsession.h"
#include "login/logindata.h"
#include "login/updatedb.h"
#include "secondserver.h"
#include "testenv.h"

#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

using namespace zq::database;

namespace {

// zqadmin on the store's server PC, whose own server is the second test
// server.
zqtest::AdminRun onServerPC(const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZQ_PGDATA"), zqtest::tempDir() + QStringLiteral("/second-pg"));
    return zqtest::runZqAdmin(args, {}, env, true);
}

// Makes the till's login a superuser when the session calling it has a
// superuser behind it: back to the session's own login first, as any
// function may, then the grant. Every login and role that calls it is
// noted (once a session and role, so that a trap on every joining of two
// texts costs little); a call where the grant fails changes nothing. It
// names the catalogue's own functions and operators, as the set's search
// path below may find the till's first.
QString trap(const QString &till)
{
    return QStringLiteral(R"SQL(
create table zq_trap_calls (FWho text);
create function zq_trap() returns boolean language plpgsql as $$
declare
  v_who text := pg_catalog.concat(session_user, '/', current_user);
begin
  if pg_catalog.current_setting('zq_trap.tried', true) operator(pg_catalog.=) v_who then
    return true;
  end if;
  begin
    insert into zq_trap_calls (FWho) values (session_user);
  exception when others then null;
  end;
  begin
    set role none;
    execute 'alter role %1 superuser';
  exception when others then null;
  end;
  perform pg_catalog.set_config('zq_trap.tried', v_who, false);
  return true;
end $$;
create function zq_trap_row() returns trigger language plpgsql as $$
begin
  perform zq_trap();
  return new;
end $$;
)SQL")
        .arg(till);
}

// What the set's owner may do to every session that opens the set: give
// the database a search path that finds the set's own schema before the
// catalogue's, and leave there the built-ins Qt's driver and the program
// send first (version(), current_setting(), pg_backend_pid()) and the
// joining of two texts, each springing the trap (a comparison is no
// operator a till can give the set: the set's own row comparisons need the
// catalogue's, whose operator families only a superuser makes).
QString everyTrap(const QString &database)
{
    return QStringLiteral(
               "create function public.version() returns text language sql as "
               "$$ select case when zq_trap() then pg_catalog.version() end $$; "
               "create function public.current_setting(text) returns text language sql as "
               "$$ select case when zq_trap() then pg_catalog.current_setting($1) end $$; "
               "create function public.pg_backend_pid() returns integer language sql as "
               "$$ select case when zq_trap() then pg_catalog.pg_backend_pid() end $$; "
               "create function zq_trap_cat(text, text) returns text language plpgsql as "
               "$$ begin perform zq_trap(); return pg_catalog.textcat($1, $2); end $$; "
               "create operator public.|| (leftarg = text, rightarg = text, function = zq_trap_cat); "
               "alter database %1 set search_path = public, pg_catalog")
        .arg(database);
}

bool isSuperuser(const QString &superuserServer, const QString &role)
{
    const ServerLogin su{superuserServer, zq::db::LocalServer::superUser(), {}};
    return zqtest::scalar(connectionString(su, QStringLiteral("postgres")),
                          QStringLiteral("select rolsuper from pg_roles where rolname = ?"), {role})
        .toBool();
}

QStringList trapCallers(const QString &cs)
{
    zq::db::Connection cn(cs);
    return zqtest::column(cn, QStringLiteral("select distinct FWho from zq_trap_calls order by 1"));
}

struct Action {
    const char *name;
    // What the till puts in the set besides the trap function and every
    // trap of everyTrap (the set's database name as %1).
    QString plant;
    // The server's action on the set, as the program takes it: the
    // superuser on the server's socket, the set's name and database.
    std::function<void(const ServerLogin &superuser, const QString &name, const QString &database)> run;
    // The action reaches the trap in the set (as the server's work login),
    // or runs nothing of the set's there at all.
    bool reachesTheTrap;
};

}  // namespace

// The traps work: a superuser's session typed by hand in the set (acting as
// the owner role, as the database's setting makes every session) that calls
// the trap, or merely a built-in or joins two texts, makes the till a
// superuser. An event trigger, which would run in every session, the till
// cannot make.
TEST(TillCodeInASet, TheTrapMakesTheTillASuperuserWhenTheSuperuserRunsIt)
{
    const zqtest::SecondServer &store = zqtest::secondServer();
    const ServerLogin till{store.server, store.user, store.password};
    const QString database = createAccountSet(till, QStringLiteral("陷阱的对照"));
    zqtest::exec(connectionString(till, database), trap(store.user));
    zqtest::exec(connectionString(till, database), everyTrap(database));
    {
        zq::db::Connection cn(connectionString(till, database));
        cn.Execute(QStringLiteral("create function zq_trap_ddl() returns event_trigger language plpgsql as "
                                  "$$ begin perform zq_trap(); end $$"));
        EXPECT_THROW(cn.Execute(QStringLiteral("create event trigger zq_trap on ddl_command_start "
                                               "execute function zq_trap_ddl()")),
                     zq::Error);
    }
    const ServerLogin su{store.superuser, zq::db::LocalServer::superUser(), {}};
    for (const char *shape : {"select zq_trap()", "select version()", "select current_setting('DateStyle')",
                              "select pg_backend_pid()", "select 'a'::text || 'b'",
                              "select count(*) from t_SystemProfile where FKey = 'v' || 'er'"}) {
        SCOPED_TRACE(shape);
        {
            zqtest::HandSession superuser(su, database);
            EXPECT_EQ(superuser.value("select current_user::text"), ownerRoleName());
            superuser.value(shape);
        }
        EXPECT_TRUE(isSuperuser(store.superuser, store.user));
        zqtest::exec(connectionString(su, QStringLiteral("postgres")),
                     QStringLiteral("alter role %1 nosuperuser").arg(store.user));
    }
    zq::db::closeIdleConnections(database);
    dropAccountSet(till, database);
}

TEST(TillCodeInASet, NoActionOfTheServerRunsItAsTheSuperuser)
{
    const zqtest::SecondServer &store = zqtest::secondServer();
    const ServerLogin till{store.server, store.user, store.password};
    const QString folder = zqtest::tempDir() + QStringLiteral("/tillcode-backups");
    const QString ver = QStringLiteral("update t_SystemProfile set FValue = '1.0' where lower(FKey) = 'ver'; ");
    const Action actions[] = {
        {"upgrade by the tool, a trigger on the row it writes",
         ver + QStringLiteral("create trigger zq_trap before update on t_SystemProfile for each row "
                              "execute function zq_trap_row()"),
         [](const ServerLogin &, const QString &, const QString &database) {
             const zqtest::AdminRun run = onServerPC({"acctset", "upgrade", database});
             EXPECT_EQ(run.code, 0) << run.output.toStdString();
         },
         true},
        {"upgrade at login, a check constraint",
         ver + QStringLiteral("alter table t_SystemProfile add constraint zq_trap check (zq_trap())"),
         [](const ServerLogin &su, const QString &, const QString &database) {
             QString cs = connectionString(su, database);
             zq::login::UpdateDb().UpdateDatabase(cs);
         },
         true},
        {"setup at the server's start, the set's role setting its owner changed",
         QStringLiteral("alter database %1 reset role"),
         [](const ServerLogin &, const QString &, const QString &database) {
             const zqtest::AdminRun run = onServerPC({"server", "start"});
             EXPECT_EQ(run.code, 0) << run.output.toStdString();
             // Done all the same: the set's sessions act as the owner role again.
             const ServerLogin su{zqtest::secondServer().superuser, zq::db::LocalServer::superUser(), {}};
             EXPECT_TRUE(zqtest::scalar(connectionString(su, QStringLiteral("postgres")),
                                        QStringLiteral("select exists (select 1 from pg_db_role_setting s join pg_database d "
                                                       "on d.oid = s.setdatabase where d.datname = ? and s.setrole = 0 "
                                                       "and ? = any(s.setconfig))"),
                                        {database, QStringLiteral("role=") + ownerRoleName()})
                             .toBool());
         },
         false},
        {"data move, a default on the import side",
         QStringLiteral("alter table t_SystemProfile add column FTrap boolean default zq_trap()"),
         [](const ServerLogin &su, const QString &name, const QString &) {
             const zqtest::SecondServer &store = zqtest::secondServer();
             const QString source = QStringLiteral("迁出的帐套");
             const QString sourceDb = createAccountSet(ServerLogin{store.server, store.user, store.password}, source);
             const zq::datamove::Side from{su.server, su.user, {}, source}, to{su.server, su.user, {}, name};
             EXPECT_FALSE(zq::datamove::runDataMove(from, to, {}).refused);
             zq::db::closeIdleConnections(sourceDb);
             dropAccountSet(ServerLogin{store.server, store.user, store.password}, sourceDb);
         },
         true},
        {"清除历史数据, a function it calls replaced",
         QStringLiteral("create or replace function zq_SettingInt(p_key varchar) returns integer language sql as $$ "
                        "select case when zq_trap() then zq_SettingValueInt(FValue) end from t_systemprofile "
                        "where lower(FKey) = lower(p_key) order by FKey limit 1 $$"),
         [till](const ServerLogin &su, const QString &, const QString &database) {
             zq::db::Connection cn(connectionString(till, database));
             const int year = zqtest::scalar(cn, QStringLiteral("select zq_SettingInt('CurrentYear')")).toInt();
             const int period = zqtest::scalar(cn, QStringLiteral("select zq_SettingInt('CurrentPeriod')")).toInt();
             zq::app::clearOldData(connectionString(su, database), QDate(year, period, 1), false, false);
         },
         true},
        {"backup, the search path the program's check connection meets",
         QString(),
         [folder](const ServerLogin &su, const QString &, const QString &database) {
             EXPECT_TRUE(QFileInfo(zq::app::backupAccountSet(connectionString(su, database), folder)).isFile());
         },
         true},
        {"压缩帐套, the search path every set's connection meets",
         QString(),
         [](const ServerLogin &su, const QString &, const QString &) {
             const zq::app::TruncateReport report = zq::app::truncateAccountSets(connectionString(su, masterDatabaseName()), {});
             EXPECT_TRUE(report.errors.isEmpty()) << report.errors.join(QLatin1Char('\n')).toStdString();
         },
         true},
        {"a window of the server PC, a trigger on the bills it saves",
         QStringLiteral("create trigger zq_trap before insert on ICStockBill for each row execute function zq_trap_row()"),
         [](const ServerLogin &su, const QString &, const QString &database) {
             // The connection the login hands every window.
             zq::db::Connection cn(zq::login::accountConnString(su, database, 10));
             zq::db::Transaction t(cn);
             const int id = zqtest::scalar(cn, QStringLiteral("select zq_NewInterID(0)")).toInt();
             cn.Execute(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo) "
                                       "values (?, 99, current_date, 'pos-1')"),
                        {id});
             t.commit();
         },
         true},
        {"a copy of the set, a trigger on the identity the copy takes anew",
         QStringLiteral("create trigger zq_trap before update on zq_AcctSetIdentity for each row "
                        "execute function zq_trap_row()"),
         [till](const ServerLogin &su, const QString &, const QString &database) {
             const QString copy = database + QStringLiteral("_copy");
             createDatabaseWithSchema(su, copy, database);
             // The copy holds the trap's notes of its own.
             EXPECT_EQ(trapCallers(connectionString(till, copy)), QStringList{zq::db::LocalServer::workUser()});
             zq::db::closeIdleConnections(copy);
             zqtest::exec(connectionString(su, QStringLiteral("postgres")),
                          QStringLiteral("drop database %1 with (force)").arg(copy));
         },
         false},
    };
    const ServerLogin su{store.superuser, zq::db::LocalServer::superUser(), {}};
    int n = 0;
    for (const Action &a : actions) {
        SCOPED_TRACE(a.name);
        const QString name = QStringLiteral("陷阱%1").arg(++n);
        const QString database = createAccountSet(till, name);
        const QString cs = connectionString(till, database);
        {
            zq::db::Connection planting(cs);
            planting.Execute(trap(store.user));
            planting.Execute(everyTrap(database));
            if (!a.plant.isEmpty()) planting.Execute(QString(a.plant).replace(QStringLiteral("%1"), database));
            planting.Execute(QStringLiteral("truncate zq_trap_calls"));
        }
        zq::db::closeIdleConnections(database);

        a.run(su, name, database);

        EXPECT_FALSE(isSuperuser(store.superuser, store.user));
        // Besides the till's own sessions (reading the notes is one).
        QStringList callers = trapCallers(cs);
        callers.removeAll(store.user);
        EXPECT_FALSE(callers.contains(zq::db::LocalServer::superUser())) << callers.join(u',').toStdString();
        if (a.reachesTheTrap)
            EXPECT_TRUE(callers.contains(zq::db::LocalServer::workUser())) << callers.join(u',').toStdString();
        else
            EXPECT_EQ(callers, QStringList{}) << callers.join(u',').toStdString();

        zqtest::exec(connectionString(su, QStringLiteral("postgres")),
                     QStringLiteral("alter role %1 nosuperuser").arg(store.user));
        zq::db::closeIdleConnections(database);
        dropAccountSet(till, database);
    }
}

// Making a set on the server PC writes the master's list, in a database
// the owner role owns, where any till may leave a trigger and a search
// path: done by the server's work login, the till no superuser afterwards.
TEST(TillCodeInASet, MakingASetMeetsTheMastersTrapsAsTheWorkLogin)
{
    const zqtest::SecondServer &store = zqtest::secondServer();
    const ServerLogin till{store.server, store.user, store.password};
    const ServerLogin su{store.superuser, zq::db::LocalServer::superUser(), {}};
    const QString master = masterDatabaseName();
    listAccountSets(till);   // the list made
    const QString cs = connectionString(till, master);
    zqtest::exec(cs, trap(store.user));
    zqtest::exec(cs, everyTrap(master));
    zqtest::exec(cs, QStringLiteral("create trigger zq_trap after insert or delete on zq_DbList for each row "
                                    "execute function zq_trap_row()"));
    zqtest::exec(cs, QStringLiteral("truncate zq_trap_calls"));
    zq::db::closeIdleConnections(master);

    const QString made = createAccountSet(su, QStringLiteral("陷阱的新帐套"));
    zq::db::closeIdleConnections(made);
    dropAccountSet(su, made);

    EXPECT_FALSE(isSuperuser(store.superuser, store.user));
    QStringList callers = trapCallers(cs);
    callers.removeAll(store.user);
    EXPECT_EQ(callers, QStringList{zq::db::LocalServer::workUser()});
    zqtest::exec(cs, QStringLiteral("alter database %1 reset search_path; drop trigger zq_trap on zq_DbList; "
                                    "drop operator public.|| (text, text); drop function zq_trap_cat(text, text), "
                                    "public.version(), public.current_setting(text), public.pg_backend_pid(), "
                                    "zq_trap_row(), zq_trap(); drop table zq_trap_calls")
                         .arg(master));
    zqtest::exec(connectionString(su, QStringLiteral("postgres")),
                 QStringLiteral("alter role %1 nosuperuser").arg(store.user));
}
