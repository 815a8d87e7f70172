#include "database/accountsets.h"

#include "core/error.h"
#include "database/schema.h"
#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/dberror.h"
#include "db/localserver.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QThread>
#include <libpq-fe.h>

namespace zq::database {

namespace {

// The server of a session as a message names it.
QString serverOf(const QSqlDatabase &db)
{
    db::ServerAddress a;
    a.host = db.hostName();
    a.port = db.port();
    return a.displayName();
}

[[noreturn]] void fail(const QString &what, const QSqlError &e, const QSqlDatabase &db)
{
    // A server gone on the way (the connection's state says so) is told as
    // every connection tells it; anything else in the program's words by
    // its SQLSTATE, the server's own text to the log.
    QSqlError marked = e;
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "PGconn*") == 0) {
        PGconn *pg = *static_cast<PGconn *const *>(handle.constData());
        if (!pg || PQstatus(pg) != CONNECTION_OK)
            marked = QSqlError(e.driverText(), e.databaseText(), QSqlError::ConnectionError, e.nativeErrorCode());
    }
    const Error said = db::toError(marked, serverOf(db));
    if (said.kind() == DbErrorKind::Unreachable) throw said;
    throw Error(err::Database, what + QStringLiteral("：") + said.description(), said.kind(), said.sqlState());
}

QString quoteIdent(const QString &ident)
{
    QString q = ident;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString quoteValue(const QString &v)   // for ADO-style connection strings
{
    if (!v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('"')) && !v.contains(QLatin1Char('\''))
        && v.trimmed() == v)
        return v;
    QString q = v;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

const char *const OwnerRole = "zq_owner";

// Makes the owner role when the session is the superuser's and it is
// missing. Until the server is set up (setUpSessionEnds gives every
// database the functions that read what the program needs of it) the role
// reads the server's activity itself, as sessions act as the role, not as
// their logins; no other data of the server. It makes no database: a set
// is made by its login in the postgres database, where the session is the
// login's own. True when this session may create databases for the role (a
// server made before it, by a login that is no member, goes the old way).
bool ownerRoleUsable(AdminSession &admin)
{
    const QList<QVariantList> found = admin.rows(
        QStringLiteral("select to_regrole(?) is not null, (select rolsuper from pg_roles where rolname = current_user)"),
        {QString::fromLatin1(OwnerRole)});
    const bool superuser = found.value(0).value(1).toBool();
    if (!found.value(0).value(0).toBool()) {
        if (!superuser) return false;
        admin.exec(QStringLiteral("create role ") + QString::fromLatin1(OwnerRole)
                   + QStringLiteral(" nologin nocreatedb nocreaterole in role pg_read_all_stats"));
        return true;
    }
    return superuser
           || admin.column(QStringLiteral("select pg_has_role(?, 'MEMBER')"), {QString::fromLatin1(OwnerRole)})
                  .value(0)
                  .toBool();
}

// The database and its sessions given to the owner role.
void ownDatabase(AdminSession &admin, const QString &database)
{
    admin.exec(QStringLiteral("alter database %1 owner to %2").arg(quoteIdent(database), QString::fromLatin1(OwnerRole)));
    admin.exec(QStringLiteral("alter database %1 set role = %2").arg(quoteIdent(database), QString::fromLatin1(OwnerRole)));
}

// Creates a database owned by the owner role where this login may, else
// the login's own.
void createOwnedDatabase(AdminSession &admin, const QString &database, const QString &templateDb = {})
{
    const bool owned = ownerRoleUsable(admin);
    QString sql = QStringLiteral("create database ") + quoteIdent(database);
    if (owned) sql += QStringLiteral(" owner ") + QString::fromLatin1(OwnerRole);
    if (!templateDb.isEmpty()) sql += QStringLiteral(" template ") + quoteIdent(templateDb);
    admin.exec(sql);
    if (owned) ownDatabase(admin, database);
}

// Every object of the schema to the owner role, run as the superuser
// itself; sequences of a column and a table's row type follow their table.
const char *const ReassignObjects = R"(do $$
declare r record;
begin
  execute 'alter schema public owner to zq_owner';
  for r in select c.oid::regclass as name, c.relkind from pg_class c
           where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'p', 'v', 'm', 'f', 'S')
             and c.relowner <> 'zq_owner'::regrole
             and not (c.relkind = 'S' and exists (select 1 from pg_depend d where d.classid = 'pg_class'::regclass
                                                  and d.objid = c.oid and d.deptype in ('a', 'i')))
  loop
    execute format('alter %s %s owner to zq_owner',
                   case r.relkind when 'S' then 'sequence' when 'v' then 'view' when 'm' then 'materialized view'
                                  when 'f' then 'foreign table' else 'table' end, r.name);
  end loop;
  for r in select p.oid::regprocedure as name, p.prokind from pg_proc p
           where p.pronamespace = 'public'::regnamespace and p.proowner <> 'zq_owner'::regrole
  loop
    execute format('alter %s %s owner to zq_owner',
                   case r.prokind when 'a' then 'aggregate' when 'p' then 'procedure' else 'function' end, r.name);
  end loop;
  for r in select t.oid::regtype as name, t.typtype from pg_type t
           where t.typnamespace = 'public'::regnamespace and t.typowner <> 'zq_owner'::regrole
             and (t.typtype in ('e', 'd', 'r') or (t.typtype = 'c' and (select relkind from pg_class where oid = t.typrelid) = 'c'))
  loop
    execute format('alter %s %s owner to zq_owner', case r.typtype when 'd' then 'domain' else 'type' end, r.name);
  end loop;
end $$)";

// The role that owns the server's function ending a lost session: it may
// read and end the sessions of every login but the superuser's, and nobody
// logs in as it.
const char *const SessionEndRole = "zq_session_end";

// Ends the caller's own lost session, and nothing else: a session of the
// same login, with that pid and start, that carries the hash of the secret
// only the program that opened it holds (its application name).
const char *const EndLostSession = R"(
create or replace function public.zq_end_lost_session(p_pid integer, p_start timestamptz, p_secret text) returns boolean
language sql security definer set search_path = pg_catalog, pg_temp as $$
  select coalesce(bool_or(pg_terminate_backend(a.pid, 5000)), false)
  from pg_stat_activity a
  where a.pid = p_pid and a.pid <> pg_backend_pid() and a.backend_start = p_start
    and length(p_secret) >= 32
    and a.application_name = 'ZqIkpRy/' || left(encode(sha256(convert_to(p_secret, 'UTF8')), 'hex'), 48)
    and a.usesysid = (select r.oid from pg_roles r where r.rolname = session_user)
$$)";

// What a session acting as the owner role reads of the server's activity,
// in every database (templates too, so every set made later has them):
// the sessions act as the role, not as their logins, and see no start of
// any session, their own neither. A save's look-up reads its session's
// start and whether a session of its own login still lives; the change
// mark of the exchange and the data move reads when the set's oldest open
// transaction began. Nothing else of the server's activity.
const char *const ActivityFunctions[] = {
    R"(create schema if not exists zq_server)",
    R"(create or replace function zq_server.session_start() returns timestamptz
language sql stable security definer set search_path = pg_catalog, pg_temp as $$
  select backend_start from pg_stat_activity where pid = pg_backend_pid()
$$)",
    R"(create or replace function zq_server.session_lives(p_pid integer, p_mark text, p_start timestamptz) returns boolean
language sql stable security definer set search_path = pg_catalog, pg_temp as $$
  select exists (select 1 from pg_stat_activity a
                 where a.pid = p_pid and (p_mark is null or a.application_name = p_mark)
                   and (p_start is null or a.backend_start = p_start)
                   and a.usesysid = (select r.oid from pg_roles r where r.rolname = session_user))
$$)",
    R"(create or replace function zq_server.open_since() returns timestamptz
language sql stable security definer set search_path = pg_catalog, pg_temp as $$
  select min(xact_start) from pg_stat_activity
  where datname = current_database() and pid <> pg_backend_pid() and xact_start is not null
$$)",
    // Which sessions are the program's own: each proves it once it is open
    // by the secret it was started with (its application name carries the
    // secret's hash, which every session can read and copy; the secret only
    // its program holds). Rows of sessions gone are dropped as others come.
    R"(create table if not exists zq_server.proven (pid integer primary key, started timestamptz not null,
    mark text not null))",
    // How long its link's round trip looked as it opened (the handshake's
    // few round trips before its proof, its first statement), a few seconds
    // at most: a save over a long link waits that long between statements.
    R"(alter table zq_server.proven add column if not exists link interval)",
    // What the last look for a waiting session found (zq_server.end_blockers),
    // for its own statement to tell once its wait ran out.
    R"(create table if not exists zq_server.found (pid integer primary key, started timestamptz not null,
    at timestamptz not null, ended integer not null, closing text, kept text))",
    R"(alter table zq_server.found add column if not exists watched text,
    add column if not exists watched_busy boolean)",
    // When a look first found a session's transaction keeping a waiting
    // session from its lock: how long it has kept others waiting, which a
    // statement now and then (a keep-alive) does not reset.
    R"(create table if not exists zq_server.seen (pid integer primary key, started timestamptz not null,
    xact timestamptz, since timestamptz not null))",
    // A month change in flight (the close, its preparation, its reopening,
    // the clearing of old bills, an upgrade, the month's whole costing)
    // holds the lock of its table, which only zq_server.mark_change may take
    // in that mode: the owner role may only read the tables, so no session
    // says it is a change by what it writes.
    R"(create table if not exists zq_server.change_close ())",
    R"(create table if not exists zq_server.change_reopen ())",
    R"(create table if not exists zq_server.change_clear ())",
    R"(create table if not exists zq_server.change_upgrade ())",
    R"(create table if not exists zq_server.change_cost ())",
    // Which statement a change was marked in: an advisory key of the
    // statement's start and a secret of the server's, a file in its data
    // folder (made at the setup) that only the role's functions read, so
    // that no session takes the key of a statement of its own. The key is
    // seen by every session; md5 keeps the secret from it.
    R"SQL(create or replace function zq_server.statement_key(p_start timestamptz) returns integer
language sql stable security definer set search_path = pg_catalog, pg_temp as $$
  select ('x' || left(md5(btrim(pg_read_file('zq_mark_secret'), E' \n') || extract(epoch from p_start)::text), 8))
         ::bit(32)::integer
$$)SQL",
    // Marks the caller's change, and only the work itself may: a till's
    // login reaches every function a till does, so the mark is made only
    // when the set's own function of that work (one of its name in the
    // set, in public) calls it through zq_MarkMonthChange, straight from a
    // statement that is that one call and nothing else. A mark asked any
    // other way (by hand, from a block or a function of the caller's own,
    // beside another call in the statement) is not made, and the work goes
    // on unmarked, judged as any session. The server's own logins (the
    // superuser, the work login of the server PC) are never ended anyway:
    // their marks, the upgrade's among them, tell the saves what runs.
    R"SQL(create or replace function zq_server.mark_change(p_kind text) returns void
language plpgsql volatile security definer set search_path = pg_catalog, pg_temp as $$
declare
  v_work text := case p_kind when 'close' then 'sp_closeperiod|zq_prepareclose' when 'reopen' then 'sp_uncloseperiod'
                             when 'clear' then 'sp_cleardata' when 'cost' then 'sp_cacucost' end;
  v_own boolean;
  v_context text;
  v_frames text[];
  v_name text;
  v_arg text := '(\$[0-9]+|-?[0-9]+|null|''[^'']*'')(::[a-z_ ]+(\[\])?)?';
begin
  if p_kind not in ('close', 'reopen', 'clear', 'upgrade', 'cost') then
    raise exception 'unknown change %', p_kind;
  end if;
  select r.rolsuper or r.rolname = '@work@' into v_own from pg_roles r where r.rolname = session_user;
  if not coalesce(v_own, false) then
    if v_work is null then
      return;
    end if;
    get diagnostics v_context = pg_context;
    v_frames := string_to_array(v_context, E'\n');
    if cardinality(v_frames) <> 5
       or v_frames[2] <> 'SQL statement "SELECT zq_server.mark_change(p_kind)"'
       or v_frames[3] !~ '^PL/pgSQL function (public\.)?zq_markmonthchange\(text\) line [0-9]+ at PERFORM$'
       or lower(v_frames[4]) <> lower(format('SQL statement "SELECT zq_MarkMonthChange(%L)"', p_kind))
       or v_frames[5] !~ ('^PL/pgSQL function (public\.)?(' || v_work || ')\([^)]*\) line [0-9]+ at PERFORM$') then
      return;
    end if;
    v_name := substring(v_frames[5] from '^PL/pgSQL function (?:public\.)?([a-z_]+)\(');
    -- The one function of each name in the set, the set's own.
    if (select count(*) from pg_proc p where p.proname in (v_name, 'zq_markmonthchange')) <> 2
       or (select count(*) from pg_proc p join pg_namespace n on n.oid = p.pronamespace
           where p.proname in (v_name, 'zq_markmonthchange') and n.nspname = 'public') <> 2 then
      return;
    end if;
    -- The statement is that call alone, its arguments values or parameters.
    if lower(current_query()) !~ ('^\s*(select\s+(\*\s+from\s+)?|call\s+)(public\.)?"?' || v_name
                                  || '"?\s*\(\s*(' || v_arg || '(\s*,\s*' || v_arg || ')*)?\s*\)\s*;?\s*$') then
      return;
    end if;
  end if;
  case p_kind
    when 'close' then lock table zq_server.change_close in row exclusive mode;
    when 'reopen' then lock table zq_server.change_reopen in row exclusive mode;
    when 'clear' then lock table zq_server.change_clear in row exclusive mode;
    when 'upgrade' then lock table zq_server.change_upgrade in row exclusive mode;
    when 'cost' then lock table zq_server.change_cost in row exclusive mode;
  end case;
  perform pg_advisory_xact_lock_shared(10133, zq_server.statement_key(statement_timestamp()));
end $$)SQL",
    R"SQL(create or replace function zq_server.prove_session(p_secret text) returns boolean
language plpgsql volatile security definer set search_path = pg_catalog, pg_temp as $$
declare
  v_start timestamptz := (select backend_start from pg_stat_activity where pid = pg_backend_pid());
begin
  if length(p_secret) < 32 or v_start is null then
    return false;
  end if;
  delete from zq_server.proven where pid in (
      select p.pid from zq_server.proven p
      where not exists (select 1 from pg_stat_activity a where a.pid = p.pid and a.backend_start = p.started)
      for update skip locked);
  delete from zq_server.found where pid in (
      select f.pid from zq_server.found f
      where not exists (select 1 from pg_stat_activity a where a.pid = f.pid and a.backend_start = f.started)
      for update skip locked);
  delete from zq_server.seen where pid in (
      select f.pid from zq_server.seen f
      where not exists (select 1 from pg_stat_activity a where a.pid = f.pid and a.backend_start = f.started)
      for update skip locked);
  insert into zq_server.proven as p (pid, started, mark, link)
  values (pg_backend_pid(), v_start, encode(sha256(convert_to(p_secret, 'UTF8')), 'hex'),
          least((clock_timestamp() - v_start) / 3, interval '5 seconds'))
  on conflict (pid) do update set started = excluded.started, mark = excluded.mark, link = excluded.link;
  return true;
end $$)SQL",
    // Ends the sessions that keep a waiting session of the caller's login
    // from what a save waits for (a row, an advisory key such as the month,
    // a table in a mode a save takes) and that do with it what no save of
    // the program does. The caller speaks for the waiting session by its
    // secret, so it runs on a second connection of the same program while
    // that one waits; for a session that does not wait, or waits for what
    // no save asks (a table's exclusive lock, which a backup's reads keep,
    // another transaction's end), it does nothing.
    //
    // A holder is judged by what it does: a session proves itself the
    // program's with a secret its PC made, which anyone with the login's
    // password can do as well, so proof buys no more than the bounds the
    // program's own saves keep. Never ended: the server's own logins (the
    // superuser, which the role cannot end, and the work login of the
    // server PC's windows, the restore and the upgrade there), the server's
    // processes (autovacuum gives way by itself), and a month change in
    // flight, told by the lock of zq_server.mark_change and named in
    // `closing` while its statements run. Ended: a session idle with a lock
    // for 1 s at a stretch, or seen keeping others 5 s; one idle in a
    // transaction for 6 s at a stretch or, seen keeping others waiting for
    // 5 s, idle in it now for a second (the program's saves send their
    // statements one after the other, never leaving what they hold for
    // longer: a statement every few seconds keeps nothing so);
    // one whose statement, or whose transaction seen keeping others, has run
    // for 20 s, longer than any save of the program, wherever the looks
    // fall (a clerk pressing again every few seconds); one seen keeping
    // others for a minute, whatever it does. A session that did not
    // prove itself gets none of these: ended when idle, asleep or busy 2 s
    // (a till of an earlier build at its save). One that cannot be ended is
    // named in `kept`; one let be for now in `watched` (its statement
    // running: `watched_busy`).
    R"SQL(create or replace function zq_server.end_blockers(p_pid integer, p_secret text,
    out ended integer, out closing text, out kept text, out watched text, out watched_busy boolean)
language plpgsql volatile security definer set search_path = pg_catalog, pg_temp as $$
declare
  v_now timestamptz := clock_timestamp();
  v_start timestamptz;
  v_change text;
  v_end boolean;
  v_since timestamptz;
  v_name text;
  h record;
begin
  ended := 0;
  select a.backend_start into v_start
  from pg_stat_activity a join zq_server.proven p on p.pid = a.pid and p.started = a.backend_start
  where a.pid = p_pid and a.pid <> pg_backend_pid() and a.datname = current_database()
    and a.wait_event_type = 'Lock' and length(p_secret) >= 32
    and p.mark = encode(sha256(convert_to(p_secret, 'UTF8')), 'hex')
    and a.usesysid = (select r.oid from pg_roles r where r.rolname = session_user)
    and exists (select 1 from pg_locks l where l.pid = a.pid and not l.granted
                and (l.locktype in ('advisory', 'tuple', 'transactionid')
                     or (l.locktype = 'relation' and l.mode <> 'AccessExclusiveLock')));
  if v_start is null then
    return;
  end if;
  for h in
    select a.pid, a.state, a.query_start, a.xact_start, a.backend_start, a.wait_event, a.application_name,
           a.usename, a.client_addr, a.state_change, a.backend_type, a.query, coalesce(r.rolsuper, false) as rolsuper,
           a.usename = '@work@' as work,
           exists (select 1 from zq_server.proven p where p.pid = a.pid and p.started = a.backend_start) as proven,
           coalesce((select p.link from zq_server.proven p where p.pid = a.pid and p.started = a.backend_start),
                    interval '0') as link,
           exists (select 1 from pg_locks l
                   where l.pid = a.pid and l.granted and l.locktype = 'advisory' and l.classid = 10133
                     and l.objsubid = 2
                     and l.objid = ((zq_server.statement_key(a.query_start)::bigint + 4294967296) % 4294967296)::text::oid)
             as marked,
           (select case min(l.relation::regclass::text)
                     when 'zq_server.change_close' then 'sp_closeperiod'
                     when 'zq_server.change_reopen' then 'sp_uncloseperiod'
                     when 'zq_server.change_clear' then 'sp_cleardata'
                     when 'zq_server.change_upgrade' then 'upgrade'
                     when 'zq_server.change_cost' then 'sp_cacucost' end
            from pg_locks l
            where l.pid = a.pid and l.granted and l.locktype = 'relation' and l.mode = 'RowExclusiveLock'
              and l.database = (select d.oid from pg_database d where d.datname = current_database())
              and l.relation in ('zq_server.change_close'::regclass, 'zq_server.change_reopen'::regclass,
                                 'zq_server.change_clear'::regclass, 'zq_server.change_upgrade'::regclass,
                                 'zq_server.change_cost'::regclass)) as change
    from pg_stat_activity a left join pg_roles r on r.oid = a.usesysid
    where a.pid = any(pg_blocking_pids(p_pid))
  loop
    continue when h.backend_type is distinct from 'client backend';
    -- A change of the server's own logins goes a statement at a time (the
    -- upgrade): idle in its transaction for longer than a round trip it is
    -- none. A till login's stands only while the statement that marked it
    -- runs (told by the key mark_change took for that statement): one after
    -- it in the same transaction is judged as any other.
    if h.change is not null
       and (((h.rolsuper or h.work) and (h.state = 'active' or (h.state like 'idle in transaction%'
                                                                 and h.state_change >= v_now - interval '6 seconds')))
            or (h.state = 'active' and h.marked)) then
      closing := coalesce(closing, h.change);
      continue;
    end if;
    -- Since when it has kept others waiting, in this transaction: nothing
    -- a till holds outlives its transaction (no login takes a lock of the
    -- set's for its session), so that is the hold.
    insert into zq_server.seen as s (pid, started, xact, since)
    values (h.pid, h.backend_start, h.xact_start, v_now)
    on conflict (pid) do update
      set since = case when s.started = excluded.started and s.xact is not distinct from excluded.xact
                       then s.since else excluded.since end,
          started = excluded.started, xact = excluded.xact
    returning s.since into v_since;
    if h.proven or h.rolsuper or h.work then
      -- Over a long link a save is idle a round trip between its
      -- statements, and takes that many round trips longer.
      v_end := (h.state = 'idle' and (h.state_change < v_now - interval '1 second'
                                      or v_since < v_now - interval '5 seconds'))
               -- Idle now for a second at least: between a save's statements
               -- lie only its program's moments (a look that fell into one
               -- of a big upload's ended it).
               or (h.state like 'idle in transaction%'
                   and (h.state_change < v_now - interval '6 seconds' - h.link
                        or (v_since < v_now - interval '5 seconds' - 4 * h.link
                            and h.state_change < v_now - interval '1 second')))
               or (h.state = 'active'
                   and (h.query_start < v_now - interval '20 seconds'
                        -- Statements of seconds one after the other (no
                        -- save of the program runs one so long): 20 s.
                        or (v_since < v_now - interval '20 seconds' - 4 * h.link
                            and h.query_start < v_now - interval '2 seconds')))
               -- A long transaction of short statements, as a big upload
               -- is, a minute, whatever it does between them.
               or (h.state <> 'idle' and v_since < v_now - interval '60 seconds' - 4 * h.link);
    else
      v_end := h.state is distinct from 'active' or h.wait_event = 'PgSleep'
               or h.query_start < v_now - interval '2 seconds';
    end if;
    v_name := concat_ws('，', '用户 ' || h.usename,
        -- What it calls itself (a proof is no more than that) and where from.
        nullif(split_part(h.application_name, '/', 1), ''),
        coalesce(host(h.client_addr), '本机'));
    if not v_end then
      -- A superuser's the role cannot end, whatever it does: named.
      if h.rolsuper then
        kept := coalesce(kept, v_name);
      elsif watched is null then
        watched := v_name;
        watched_busy := h.state = 'active';
      end if;
      continue;
    end if;
    if not h.rolsuper and not h.work then
      begin
        if pg_terminate_backend(h.pid, 2000) then
          ended := ended + 1;
          continue;
        end if;
      exception when others then
        null;
      end;
    end if;
    kept := coalesce(kept, v_name);
  end loop;
  insert into zq_server.found as f (pid, started, at, ended, closing, kept, watched, watched_busy)
  values (p_pid, v_start, v_now, ended, closing, kept, watched, watched_busy)
  on conflict (pid) do update
    set ended = case when f.started = excluded.started and f.at > v_now - interval '10 seconds'
                     then f.ended + excluded.ended else excluded.ended end,
        started = excluded.started, at = excluded.at, closing = excluded.closing, kept = excluded.kept,
        watched = excluded.watched, watched_busy = excluded.watched_busy;
end $$)SQL",
    // What the last look found for the caller's own session while it waited
    // (within 10 s): the sessions ended, a month change running, a holder
    // that could not be ended, one let be for now. Ends nothing itself, and
    // only reads: a row the caller's transaction changed would keep the
    // looks of its next wait from writing what they found until it ends.
    // `p_lock` is what the caller waited for, as it tells it.
    R"SQL(create or replace function zq_server.end_lock_holders(p_lock text,
    out ended integer, out closing text, out kept text, out watched text, out watched_busy boolean)
language plpgsql volatile security definer set search_path = pg_catalog, pg_temp as $$
begin
  ended := 0;
  select f.ended, f.closing, f.kept, f.watched, f.watched_busy into ended, closing, kept, watched, watched_busy
  from zq_server.found f
  where f.pid = pg_backend_pid() and f.at > clock_timestamp() - interval '10 seconds'
    and f.started = (select backend_start from pg_stat_activity where pid = pg_backend_pid());
  ended := coalesce(ended, 0);
end $$)SQL",
    // Whether the server's costing worker runs: a session of the work login
    // (the server PC's socket only, so no till login makes one) under the
    // worker's name. Only that answer: no login reads other sessions so.
    R"SQL(create or replace function zq_server.costing_worker_runs() returns boolean
language sql stable security definer set search_path = pg_catalog, pg_temp as $$
  select exists (select 1 from pg_stat_activity a
                 where a.usename = '@work@' and a.application_name = 'zq_costworker'
                   and a.backend_type = 'client backend')
$$)SQL",
};
const char *const ActivityFunctionNames[] = {"zq_server.session_start()",
                                             "zq_server.costing_worker_runs()",
                                             "zq_server.session_lives(integer, text, timestamptz)",
                                             "zq_server.open_since()",
                                             "zq_server.prove_session(text)",
                                             "zq_server.end_blockers(integer, text)",
                                             "zq_server.end_lock_holders(text)",
                                             "zq_server.mark_change(text)"};
// The advisory locks a session keeps past its transaction.
const char *const SessionLockFunctions[] = {
    "pg_advisory_lock(bigint)",           "pg_advisory_lock(integer, integer)",
    "pg_advisory_lock_shared(bigint)",    "pg_advisory_lock_shared(integer, integer)",
    "pg_try_advisory_lock(bigint)",       "pg_try_advisory_lock(integer, integer)",
    "pg_try_advisory_lock_shared(bigint)", "pg_try_advisory_lock_shared(integer, integer)"};
// The server's own tables of the schema zq_server: the role writes them.
const char *const ActivityTableNames[] = {"proven",       "found",          "seen",       "change_close", "change_reopen",
                                          "change_clear", "change_upgrade", "change_cost"};

}  // namespace

QString ownerRoleName() { return QString::fromLatin1(OwnerRole); }

namespace {

// The server's work login, made by the superuser when missing: a login on
// the socket only (no password; refused over TCP), nothing but a member of
// the owner role. Put back to that at every start, whatever a set's code
// run as it made of it.
void ensureWorkLogin(AdminSession &admin, bool reset)
{
    if (!ownerRoleUsable(admin)) return;
    const QString work = db::LocalServer::workUser();
    const QString attributes = QStringLiteral("login nosuperuser nocreatedb nocreaterole noreplication nobypassrls");
    // Two programs may make it at once: the second finds it made.
    admin.exec(QStringLiteral("do $$ begin if to_regrole('%1') is null then create role %1 %2; end if; "
                              "exception when duplicate_object or unique_violation then null; end $$")
                   .arg(work, attributes));
    if (reset) {
        admin.exec(QStringLiteral("alter role %1 %2 password null").arg(work, attributes));
        admin.exec(QStringLiteral("alter role %1 reset all").arg(work));
    }
    if (!admin.column(QStringLiteral("select pg_has_role(?, ?, 'MEMBER')"), {work, QString::fromLatin1(OwnerRole)})
             .value(0)
             .toBool())
        admin.exec(QStringLiteral("grant %1 to %2").arg(QString::fromLatin1(OwnerRole), work));
}

}  // namespace

ServerLogin workLogin(const ServerLogin &login, const QString &database)
{
    if (database == u"postgres" || !login.address().viaSocket()) return login;
    AdminSession admin(login, QStringLiteral("postgres"));
    const QVariantList found = admin.rows(QStringLiteral(
        "select r.rolsuper, coalesce(o.rolsuper, true) from pg_roles r, pg_database d "
        "left join pg_roles o on o.oid = d.datdba where r.rolname = current_user and d.datname = ?"),
        {database}).value(0);
    // A database a superuser owns is the server's own (a template, one
    // the superuser made and gave to nobody): no login of the store's
    // network can put anything there.
    if (found.isEmpty() || !found.value(0).toBool() || found.value(1).toBool()) return login;
    ensureWorkLogin(admin, false);
    return ServerLogin{login.server, db::LocalServer::workUser(), QString()};
}

QString workConnectionString(const QString &connString)
{
    db::ConnectionString cs(connString);
    const ServerLogin login{cs.server(), cs.userId(), cs.password()};
    const QString database = cs.database().trimmed();
    const ServerLogin work = workLogin(login, database.isEmpty() ? QStringLiteral("postgres") : database);
    if (work.user == login.user) return connString;
    cs.setValue(QStringLiteral("User ID"), work.user);
    cs.setValue(QStringLiteral("PassWord"), QString());
    return cs.toString();
}

void setUpSessionEnds(const ServerLogin &superuser)
{
    const QString role = QString::fromLatin1(SessionEndRole);
    // Its value is bumped when what each database is given changes: every
    // database is then set up again at the next start.
    const QString mark = QStringLiteral("zq.session_ends=11");
    struct Database {
        QString name;
        bool staysOpen;   // takes connections before and after its setup
    };
    std::vector<Database> databases;
    {
        AdminSession admin(superuser, QStringLiteral("postgres"));
        const QList<QVariantList> found = admin.rows(QStringLiteral(
            "select rolsuper, to_regrole(?) is not null from pg_roles where rolname = current_user"),
            {QString::fromLatin1(OwnerRole)});
        if (!found.value(0).value(0).toBool() || !found.value(0).value(1).toBool()) return;
        admin.exec(QStringLiteral("do $$ begin if to_regrole('%1') is null then create role %1 nologin; end if; end $$").arg(role));
        admin.exec(QStringLiteral("grant pg_signal_backend, pg_read_all_stats to ") + role);
        // Sets are made by their logins in the postgres database, never
        // from a session acting as the role.
        admin.exec(QStringLiteral("alter role %1 nocreatedb").arg(QString::fromLatin1(OwnerRole)));
        ensureWorkLogin(admin, true);
        // A database set up already carries the mark (a server-wide
        // setting, so no start connects to each database again).
        for (const QVariantList &d : admin.rows(QStringLiteral(
                 "select d.datname, d.datallowconn and d.datname <> 'template0' from pg_database d where not exists (select 1 from "
                 "pg_db_role_setting s where s.setdatabase = d.oid and s.setrole = 0 and ? = any(s.setconfig)) "
                 "order by d.datname"),
                 {mark}))
            databases.push_back({d.value(0).toString(), d.value(1).toBool()});
    }
    // pg_terminate_backend and pg_cancel_backend are each database's own,
    // and a new database is a copy of another (template1, template0 or a
    // set): taken from every login in every database, templates included,
    // no login may end or cancel another session itself, not even one of
    // its own login, as the server would otherwise allow, in any database
    // it makes later either.
    // The secret the marks of a statement are made of, once per server.
    AdminSession(superuser, QStringLiteral("postgres"))
        .exec(QStringLiteral("do $$ begin if pg_catalog.pg_stat_file('zq_mark_secret', true) is null then "
                             "execute pg_catalog.format('copy (select pg_catalog.md5(pg_catalog.random()::text "
                             "|| pg_catalog.clock_timestamp()::text) || pg_catalog.md5(pg_catalog.random()::text)) to %L', "
                             "pg_catalog.current_setting('data_directory') || '/zq_mark_secret'); end if; end $$"));
    bool everyOne = true;
    for (const Database &database : databases) try {
        // template0 takes no connection: it does for as long as it is set
        // up, and is marked only once it takes none again (a setup cut off
        // on the way closes it at the next start).
        const auto allowConnections = [&](bool allow) {
            AdminSession(superuser, QStringLiteral("postgres"))
                .exec(QStringLiteral("alter database %1 allow_connections %2")
                          .arg(quoteIdent(database.name), allow ? QStringLiteral("true") : QStringLiteral("false")));
        };
        if (!database.staysOpen) allowConnections(true);
        try {
            // The server's own grants and functions, nothing of the set's
            // run: a set's owner (any till's login) may give it a search
            // path that finds its own functions first.
            AdminSession s(superuser, database.name, AdminSession::Acting::CatalogOnly);
            s.transaction([&] {
                s.exec(QStringLiteral("revoke execute on function pg_terminate_backend(integer, bigint) from public"));
                s.exec(QStringLiteral("revoke execute on function pg_cancel_backend(integer) from public"));
                // No login takes a lock for its session: whatever a till
                // holds ends with its transaction, which the looks of the
                // waiting saves then judge. The set's own functions take
                // their keys for the transaction.
                for (const char *fn : SessionLockFunctions)
                    s.exec(QStringLiteral("revoke execute on function pg_catalog.%1 from public").arg(QLatin1String(fn)));
                // Made before the month's holders were ended by what they hold.
                s.exec(QStringLiteral("drop function if exists zq_server.end_month_holders()"));
                // Their answers grew: a function's result is not replaced.
                s.exec(QStringLiteral("drop function if exists zq_server.end_blockers(integer, text)"));
                s.exec(QStringLiteral("drop function if exists zq_server.end_lock_holders(text)"));
                for (const char *sql : ActivityFunctions)
                    s.exec(QString::fromUtf8(sql).replace(QStringLiteral("@work@"), db::LocalServer::workUser()));
                s.exec(QStringLiteral("grant usage on schema zq_server to ") + QString::fromLatin1(OwnerRole));
                s.exec(QStringLiteral("grant usage on schema zq_server to ") + role);
                // Read by the owner role too, so that a backup of the whole
                // database by hand takes them (nothing there proves a
                // session: the hash of a secret, never the secret).
                for (const char *name : ActivityTableNames) {
                    const QString table = QStringLiteral("zq_server.") + QString::fromLatin1(name);
                    s.exec(QStringLiteral("alter table %1 owner to %2").arg(table, role));
                    s.exec(QStringLiteral("revoke all on table %1 from public").arg(table));
                    s.exec(QStringLiteral("grant select on table %1 to %2").arg(table, QString::fromLatin1(OwnerRole)));
                }
                for (const char *name : ActivityFunctionNames) {
                    const QString fn = QString::fromLatin1(name);
                    s.exec(QStringLiteral("alter function %1 owner to %2").arg(fn, role));
                    s.exec(QStringLiteral("revoke all on function %1 from public").arg(fn));
                    s.exec(QStringLiteral("grant execute on function %1 to %2").arg(fn, QString::fromLatin1(OwnerRole)));
                }
                // The statements' marks: the role's alone, no login reads
                // the secret or makes a key of it.
                s.exec(QStringLiteral("grant execute on function pg_catalog.pg_read_file(text) to ") + role);
                s.exec(QStringLiteral("alter function zq_server.statement_key(timestamptz) owner to ") + role);
                s.exec(QStringLiteral("revoke all on function zq_server.statement_key(timestamptz) from public"));
                // The role's own functions end sessions in every database
                // (the month's idle holders); no login can call it itself.
                s.exec(QStringLiteral("grant execute on function pg_terminate_backend(integer, bigint) to ") + role);
                if (database.name != u"postgres") return;
                s.exec(QString::fromLatin1(EndLostSession));
                const QString fn = QStringLiteral("public.zq_end_lost_session(integer, timestamptz, text)");
                s.exec(QStringLiteral("alter function %1 owner to %2").arg(fn, role));
                s.exec(QStringLiteral("revoke all on function %1 from public").arg(fn));
                s.exec(QStringLiteral("grant execute on function %1 to %2").arg(fn, QString::fromLatin1(OwnerRole)));
            });
            // Kept frozen, as template0 is: nothing but a wraparound vacuum
            // would look at it again.
            if (!database.staysOpen) s.exec(QStringLiteral("vacuum freeze"));
        } catch (const Error &) {
            if (!database.staysOpen) allowConnections(false);
            throw;
        }
        if (!database.staysOpen) allowConnections(false);
        AdminSession(superuser, QStringLiteral("postgres"))
            .exec(QStringLiteral("alter database %1 set %2 = %3")
                      .arg(quoteIdent(database.name), mark.section(u'=', 0, 0), mark.section(u'=', 1)));
    } catch (const Error &e) {
        // The others are set up all the same; this one at the next start.
        qWarning("zq: sessions of %s not set up: %s", qPrintable(database.name), qPrintable(e.description()));
        everyOne = false;
    }
    // With the functions in every database, the role no longer reads the
    // server's activity itself (other sessions' statements among it).
    if (!everyOne) return;
    AdminSession admin(superuser, QStringLiteral("postgres"));
    if (admin.column(QStringLiteral("select exists (select 1 from pg_auth_members a where a.roleid = 'pg_read_all_stats'::regrole "
                                    "and a.member = to_regrole(?))"),
                     {QString::fromLatin1(OwnerRole)})
            .value(0)
            .toBool())
        admin.exec(QStringLiteral("revoke pg_read_all_stats from ") + QString::fromLatin1(OwnerRole));
}

db::ServerAddress ServerLogin::address() const
{
    if (db::LocalServer::isLocalName(server)) {
        db::ServerAddress local = db::LocalServer().address();
        if (user.compare(db::LocalServer::workUser(), Qt::CaseInsensitive) == 0) local.user = db::LocalServer::workUser();
        return local;
    }
    db::ServerAddress a;
    QString host = server.trimmed();
    static const QRegularExpression portRe(QStringLiteral("^(.*)[,:](\\d+)$"));
    const auto m = portRe.match(host);
    if (m.hasMatch()) {
        host = m.captured(1);
        a.port = m.captured(2).toInt();
    }
    a.host = host;
    a.user = user;
    a.password = password;
    return a;
}

QString masterDatabaseName() { return QStringLiteral("zq_master"); }

QString connectionString(const ServerLogin &login, const QString &database, int timeout)
{
    return QStringLiteral("Provider=PostgreSQL;Server=%1;User ID=%2;PassWord=%3;DataBase=%4;ConnectionTimeout=%5")
        .arg(quoteValue(login.server), quoteValue(login.user), quoteValue(login.password),
             quoteValue(database))
        .arg(timeout);
}

AdminSession::AdminSession(const ServerLogin &login, const QString &database, Acting acting)
{
    static QAtomicInt serial;
    m_name = QStringLiteral("zq_admin_%1").arg(serial.fetchAndAddRelaxed(1));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    const db::ServerAddress a = login.address();
    m_db.setHostName(a.host);
    m_db.setPort(a.port);
    m_db.setUserName(a.user);
    m_db.setPassword(a.password);
    m_db.setDatabaseName(database);
    // Named as the program's tool (the restore tells who is in a set by
    // it); proven the program's own once open, below.
    QStringList options = QStringList{QStringLiteral("connect_timeout=10"),
                                      QStringLiteral("application_name=ZqIkpRy-admin")}
                          << a.tcpOptions();
    // A start option outranks the database's own settings, which its
    // owner (any till's login) may change.
    if (acting == Acting::CatalogOnly) options << QStringLiteral("options='-c search_path=pg_catalog,pg_temp'");
    m_db.setConnectOptions(options.join(QLatin1Char(';')));
    QElapsedTimer opening;
    opening.start();
    if (!m_db.open()) {
        const QSqlError e = m_db.lastError();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw db::connectFailure(a, database, options, 10, opening.elapsed(), e.text());
    }
    QSqlQuery(m_db).exec(QStringLiteral("set client_min_messages = warning"));
    if (acting != Acting::CatalogOnly) {
        proveTheProgramsOwn();
        return;
    }
    try {
        exec(QStringLiteral("set role none"));
    } catch (...) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw;
    }
}

// Its work (an upgrade, a set's creation, the restore's reads) proves itself
// as every session of the program does, so that a save waiting on it gives
// it the bounds of the program's own work rather than ending it at once (the
// server's work login and the superuser are never ended; an upgrade marks
// itself besides). A server not set up for it has no function, and the
// session goes unproven.
void AdminSession::proveTheProgramsOwn()
{
    const QVariant h = m_db.driver()->handle();
    PGconn *pg = h.isValid() ? *static_cast<PGconn *const *>(h.constData()) : nullptr;
    const char *superuser = pg ? PQparameterStatus(pg, "is_superuser") : nullptr;
    if (!pg || !superuser || qstrcmp(superuser, "off") != 0) return;
    QByteArray secret(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(secret.data()), 4);
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("select zq_server.prove_session(?)"))) return;
    q.addBindValue(QString::fromLatin1(secret.toHex()));
    if (q.exec()) return;
    const QString state = q.lastError().nativeErrorCode();
    if (state != u"42883" && state != u"3F000" && state != u"42501")
        qWarning("zq: the session was not proved the program's own: %s", qPrintable(q.lastError().text()));
}

AdminSession::~AdminSession()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void AdminSession::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(m_db);
    if (values.isEmpty()) {
        if (!q.exec(sql)) fail(QStringLiteral("执行失败"), q.lastError(), m_db);
        return;
    }
    if (!q.prepare(sql)) fail(QStringLiteral("执行失败"), q.lastError(), m_db);
    for (const QVariant &v : values) q.addBindValue(v);
    if (!q.exec()) fail(QStringLiteral("执行失败"), q.lastError(), m_db);
}

QVariantList AdminSession::column(const QString &sql, const QVariantList &values)
{
    QVariantList out;
    for (const QVariantList &row : rows(sql, values)) out << row.value(0);
    return out;
}

QList<QVariantList> AdminSession::rows(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) fail(QStringLiteral("查询失败"), q.lastError(), m_db);
    for (const QVariant &v : values) q.addBindValue(v);
    if (!q.exec()) fail(QStringLiteral("查询失败"), q.lastError(), m_db);
    QList<QVariantList> out;
    const int n = q.record().count();
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < n; ++i) row << q.value(i);
        out << row;
    }
    return out;
}

void AdminSession::transaction(const std::function<void()> &work)
{
    exec(QStringLiteral("begin"));
    try {
        work();
        exec(QStringLiteral("commit"));
    } catch (...) {
        QSqlQuery(m_db).exec(QStringLiteral("rollback"));
        throw;
    }
}

bool isValidDatabaseName(const QString &database)
{
    static const QRegularExpression re(QStringLiteral("^[a-z][a-z0-9_]{0,62}$"));
    return re.match(database).hasMatch();
}

void ensureMaster(const ServerLogin &login)
{
    {
        AdminSession admin(login, QStringLiteral("postgres"));
        const auto found = admin.column(QStringLiteral("select 1 from pg_database where datname = ?"),
                                        {masterDatabaseName()});
        if (found.isEmpty()) createOwnedDatabase(admin, masterDatabaseName());
    }
    AdminSession master(workLogin(login, masterDatabaseName()), masterDatabaseName());
    master.exec(QStringLiteral(
        "create table if not exists zq_DbList ("
        " FDbName varchar(100) not null primary key,"
        " FDbFileName varchar(63) not null unique,"
        " FAcctAttrib varchar(20),"
        " FCreateDate timestamp default now())"));
}

std::vector<AccountSet> listAccountSets(const ServerLogin &login)
{
    ensureMaster(login);
    AdminSession master(workLogin(login, masterDatabaseName()), masterDatabaseName());
    QSqlQuery q(master.db());
    if (!q.exec(QStringLiteral("select FDbName, FDbFileName from zq_DbList order by FDbName")))
        fail(QStringLiteral("读取帐套列表失败"), q.lastError(), master.db());
    std::vector<AccountSet> out;
    while (q.next()) out.push_back({q.value(0).toString(), q.value(1).toString()});
    return out;
}

void createDatabaseWithSchema(const ServerLogin &login, const QString &database, const QString &templateDb)
{
    if (!isValidDatabaseName(database))
        throw Error(err::DataLayer, QStringLiteral("数据库名称不合法：%1").arg(database));
    // A copy needs its source without connections: this program's idle
    // ones go first.
    if (!templateDb.isEmpty()) db::closeIdleConnections(templateDb);
    {
        AdminSession admin(login, QStringLiteral("postgres"));
        // Nor the server's costing worker, which is in every listed set:
        // kept out while the copy is made.
        std::unique_ptr<AdminSession> keeper;
        if (!templateDb.isEmpty()) keeper = keepCostWorkerOut(admin, login, templateDb);
        for (int tries = 1;; ++tries) {
            try {
                createOwnedDatabase(admin, database, templateDb);
                break;
            } catch (const Error &e) {
                // The worker on its way out: it met the key as it came in.
                if (templateDb.isEmpty() || e.sqlState() != QLatin1String("55006") || tries == 10) throw;
                QThread::msleep(300);
            }
        }
    }
    if (!templateDb.isEmpty()) {
        // A copy is another account set: it must not answer to its
        // source's identity, or bills sent from both would replace each
        // other's copies.
        AdminSession s(workLogin(login, database), database);
        s.exec(QStringLiteral("do $$ begin if to_regclass('zq_acctsetidentity') is not null then "
                              "update zq_AcctSetIdentity set FSetID = gen_random_uuid(); end if; end $$"));
        return;
    }
    try {
        AdminSession s(workLogin(login, database), database);
        const QStringList script = creationScript();
        s.transaction([&] {
            for (const QString &stmt : script) s.exec(stmt);
        });
    } catch (...) {
        AdminSession admin(login, QStringLiteral("postgres"));
        admin.exec(QStringLiteral("drop database if exists ") + quoteIdent(database) + QStringLiteral(" with (force)"));
        throw;
    }
}

QString createAccountSet(const ServerLogin &login, const QString &name, QString database)
{
    const QString shown = name.trimmed();
    if (shown.isEmpty()) throw Error(err::DataLayer, QStringLiteral("帐套名称不能为空！"));
    // Told before a database is made for it: zq_DbList.FDbName keeps 100.
    constexpr int MaxAccountSetName = 100;
    if (shown.size() > MaxAccountSetName)
        throw Error(err::DataLayer, QStringLiteral("帐套名称太长：最多 %1 个字，现在是 %2 个。帐套没有建立，请改短后再建。")
                                        .arg(MaxAccountSetName)
                                        .arg(shown.size()));
    ensureMaster(login);
    for (const AccountSet &a : listAccountSets(login)) {
        if (a.name == shown)
            throw Error(err::DataLayer, QStringLiteral("帐套“%1”已经存在！").arg(shown));
    }
    if (database.isEmpty()) {
        const QString lowered = shown.toLower();
        database = isValidDatabaseName(QStringLiteral("zq_") + lowered)
                       ? QStringLiteral("zq_") + lowered
                       : QStringLiteral("zq_acct_%1").arg(QDateTime::currentMSecsSinceEpoch());
    }
    createDatabaseWithSchema(login, database);
    try {
        AdminSession master(workLogin(login, masterDatabaseName()), masterDatabaseName());
        master.exec(QStringLiteral("insert into zq_DbList (FDbName, FDbFileName, FAcctAttrib) values (?, ?, ?)"),
                    {shown, database, accountAttribute()});
    } catch (...) {
        AdminSession admin(login, QStringLiteral("postgres"));
        admin.exec(QStringLiteral("drop database if exists ") + quoteIdent(database) + QStringLiteral(" with (force)"));
        throw;
    }
    return database;
}

namespace {

// The server's costing worker looks for the key every second and leaves by
// itself; on a busy server PC that took more than 3 s, and a login that is
// no superuser cannot end it (nor can a drop's force).
void waitForCostWorkerOut(AdminSession &admin, const QString &database)
{
    const QString there = QStringLiteral("from pg_stat_activity where datname = ? and usename = ? "
                                         "and application_name = 'zq_costworker'");
    const QVariantList which{database, db::LocalServer::workUser()};
    for (int i = 0; i < 200; ++i) {
        if (admin.column(QStringLiteral("select count(*) ") + there, which).value(0).toInt() == 0) return;
        QThread::msleep(50);
    }
    const QString state = admin.column(QStringLiteral("select string_agg(concat_ws(' ', pid, state, wait_event_type, "
                                                      "wait_event, left(query, 60)), '; ') ") + there, which)
                              .value(0)
                              .toString();
    try {
        admin.exec(QStringLiteral("select pg_terminate_backend(pid, 5000) ") + there, which);
    } catch (const Error &e) {
        qWarning("zq: the costing worker stayed in %s (%s): %s", qPrintable(database), qPrintable(state),
                 qPrintable(e.description()));
    }
}

}  // namespace

std::unique_ptr<AdminSession> keepCostWorkerOut(AdminSession &admin, const ServerLogin &login, const QString &database)
{
    const QString key = QStringLiteral("(?, (select (oid::bigint % 2147483647)::integer from pg_database where datname = ?))");
    std::unique_ptr<AdminSession> keeper;
    if (admin.column(QStringLiteral("select has_function_privilege('pg_advisory_lock(integer, integer)', 'execute')"))
            .value(0)
            .toBool()) {
        admin.exec(QStringLiteral("select pg_advisory_lock") + key, {CostWorkerAsideKey, database});
    } else {
        keeper = std::make_unique<AdminSession>(login, QStringLiteral("postgres"));
        keeper->exec(QStringLiteral("begin"));
        keeper->exec(QStringLiteral("select pg_advisory_xact_lock") + key, {CostWorkerAsideKey, database});
    }
    waitForCostWorkerOut(admin, database);
    return keeper;
}

void dropAccountSet(const ServerLogin &login, const QString &name)
{
    // The name shown or the database name, of exactly one listed account
    // set: a name that stands for two is refused, never guessed.
    QStringList matches;
    for (const AccountSet &a : listAccountSets(login)) {
        if (a.name == name || a.database == name) matches << a.database;
    }
    if (matches.isEmpty()) throw Error(err::DataLayer, QStringLiteral("帐套“%1”不存在！").arg(name));
    if (matches.size() > 1)
        throw Error(err::DataLayer, QStringLiteral("“%1”对应多个帐套（数据库 %2），未删除任何帐套！")
                                        .arg(name, matches.join(QStringLiteral("、"))));
    const QString database = matches.front();
    db::closeIdleConnections(database);
    {
        AdminSession admin(login, QStringLiteral("postgres"));
        // The server's costing worker first, which no login but the
        // superuser may end.
        const auto keeper = keepCostWorkerOut(admin, login, database);
        for (int tries = 1;; ++tries) {
            try {
                admin.exec(QStringLiteral("drop database if exists ") + quoteIdent(database) + QStringLiteral(" with (force)"));
                break;
            } catch (const Error &e) {
                // A session of the server's own this login may not end: the
                // worker come in after the look, from its read of the sets
                // just before the key was taken (it leaves on its next), or
                // one of the server's tools on its way out.
                if (e.sqlState() != QLatin1String("42501") || tries == 20) throw;
                const QString others =
                    admin.column(QStringLiteral("select string_agg(concat_ws(' ', pid, usename, application_name, state, "
                                                "backend_type, left(query, 60)), '; ') from pg_stat_activity "
                                                "where datname = ? and pid <> pg_backend_pid()"),
                                 {database})
                        .value(0)
                        .toString();
                qWarning("zq: %s not dropped yet, held by %s", qPrintable(database), qPrintable(others));
                QThread::msleep(500);
                waitForCostWorkerOut(admin, database);
            }
        }
    }
    AdminSession master(workLogin(login, masterDatabaseName()), masterDatabaseName());
    master.exec(QStringLiteral("delete from zq_DbList where FDbFileName = ?"), {database});
}

void addLoginRole(const ServerLogin &login, const QString &name, const QString &password)
{
    const QString role = name.trimmed();
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!valid.match(role).hasMatch())
        throw Error(err::DataLayer, QStringLiteral("登录名只能由字母、数字和下划线组成，且以字母开头：%1").arg(name));
    if (role.compare(db::LocalServer::superUser(), Qt::CaseInsensitive) == 0 || role.startsWith(QLatin1String("pg_")))
        throw Error(err::DataLayer, QStringLiteral("不能使用登录名 %1").arg(role));
    if (password.isEmpty()) throw Error(err::DataLayer, QStringLiteral("登录 %1 需要密码").arg(role));

    AdminSession admin(login, QStringLiteral("postgres"));
    if (!ownerRoleUsable(admin))
        throw Error(err::Database, QStringLiteral("只有服务器的管理员才能建立登录"));
    const QVariant h = admin.db().driver()->handle();
    PGconn *pg = h.isValid() ? *static_cast<PGconn *const *>(h.constData()) : nullptr;
    if (!pg) throw Error(err::Database, QStringLiteral("无法连接数据库服务器"));
    const QByteArray user = role.toUtf8(), secret = password.toUtf8();
    char *verifier = PQencryptPasswordConn(pg, secret.constData(), user.constData(), "scram-sha-256");
    if (!verifier) throw Error(err::Database, QStringLiteral("无法加密密码：%1").arg(QString::fromUtf8(PQerrorMessage(pg))));
    // A verifier is base64 and '$', ':' only: safe inside quotes.
    const QString hashed = QString::fromLatin1(verifier);
    PQfreemem(verifier);
    const QString ident = quoteIdent(role);
    admin.transaction([&] {
        const bool exists = !admin.column(QStringLiteral("select 1 from pg_roles where rolname = ?"), {role}).isEmpty();
        // createdb: a manager makes account sets from his PC. A database
        // is a copy of another, and setUpSessionEnds closed them all, so
        // none it makes lets it end or cancel a session.
        admin.exec((exists ? QStringLiteral("alter role ") : QStringLiteral("create role ")) + ident
                   + QStringLiteral(" login nosuperuser createdb nocreaterole password '") + hashed + QLatin1Char('\''));
        // The account sets through the owner role, nothing of the server
        // beyond them: a login made the old way loses the predefined roles
        // that read and write everything (other logins' verifiers too).
        // Only what it holds: revoking a role it lacks makes the server warn
        // for a step that did nothing wrong.
        for (const QVariant &held : admin.column(
                 QStringLiteral("select g.rolname from pg_auth_members a join pg_roles g on g.oid = a.roleid "
                                "join pg_roles m on m.oid = a.member "
                                "where m.rolname = ? and g.rolname in ('pg_read_all_data', 'pg_write_all_data')"),
                 {role}))
            admin.exec(QStringLiteral("revoke %1 from %2").arg(held.toString(), ident));
        admin.exec(QStringLiteral("grant %1 to %2").arg(QString::fromLatin1(OwnerRole), ident));
        // The server ends a session of this login left idle inside a
        // transaction (its till's link dead), so no row stays locked.
        admin.exec(QStringLiteral("alter role %1 set idle_in_transaction_session_timeout = %2")
                       .arg(ident)
                       .arg(db::IdleInTransactionLimitMs));
    });
}

void bringOverToOwnerRole(const ServerLogin &superuser)
{
    QStringList candidates;
    {
        AdminSession admin(superuser, QStringLiteral("postgres"));
        if (!ownerRoleUsable(admin)) return;
        const QVariantList logins = admin.column(QStringLiteral(
            "select distinct m.rolname from pg_auth_members a join pg_roles g on g.oid = a.roleid "
            "join pg_roles m on m.oid = a.member where g.rolname in ('pg_read_all_data', 'pg_write_all_data') "
            "and m.rolcanlogin and not m.rolsuper"));
        for (const QVariant &name : logins) {
            const QString ident = quoteIdent(name.toString());
            admin.transaction([&] {
                admin.exec(QStringLiteral("revoke pg_read_all_data, pg_write_all_data from ") + ident);
                admin.exec(QStringLiteral("grant %1 to %2").arg(QString::fromLatin1(OwnerRole), ident));
            });
        }
        // Sets not yet the role's, or whose sessions do not act as it.
        for (const QList<QVariantList> rows = admin.rows(QStringLiteral(
                 "select d.datname from pg_database d where d.datallowconn and not d.datistemplate "
                 "and d.datname <> 'postgres' "
                 "and (d.datdba <> to_regrole(?) or not exists (select 1 from pg_db_role_setting s "
                 "where s.setdatabase = d.oid and s.setrole = 0 and ? = any(s.setconfig)))"),
                 {QString::fromLatin1(OwnerRole), QStringLiteral("role=") + QString::fromLatin1(OwnerRole)});
             const QVariantList &row : rows)
            candidates << row.value(0).toString();
    }
    setUpSessionEnds(superuser);
    if (!candidates.contains(masterDatabaseName())) {
        if (candidates.isEmpty()) return;
        // Only what the master lists is an account set; other databases
        // of the server are left as they are.
        AdminSession admin(superuser, QStringLiteral("postgres"));
        if (admin.column(QStringLiteral("select 1 from pg_database where datname = ?"), {masterDatabaseName()}).isEmpty())
            return;
    }
    // The list is the owner role's to write, any till's login may put any
    // name in it: read as the work login, and the server's own database
    // never given away whatever it says.
    QStringList sets{masterDatabaseName()};
    {
        AdminSession master(workLogin(superuser, masterDatabaseName()), masterDatabaseName());
        if (!master.column(QStringLiteral("select to_regclass('public.zq_dblist') is not null")).value(0).toBool()) return;
        for (const QVariant &db : master.column(QStringLiteral("select FDbFileName from public.zq_DbList"))) sets << db.toString();
    }
    for (const QString &database : sets) {
        if (!candidates.contains(database)) continue;
        {
            AdminSession admin(superuser, QStringLiteral("postgres"));
            ownDatabase(admin, database);
        }
        // The objects' owners only, as the superuser: nothing of the set runs.
        AdminSession s(superuser, database, AdminSession::Acting::CatalogOnly);
        s.exec(QString::fromLatin1(ReassignObjects));
    }
}

}  // namespace zq::database
