#include "database/groups.h"
#include "db/localserver.h"

namespace zq::database {

// What the exchange with the head office and between an offline counter
// and its main set keeps in every account set: the set's own identity, by
// which a copied bill names where it came from (ICStockBill.FOriginSet and
// FOriginInterID, declared with the bill headers), and the lock of the open
// month a receiver takes while it stores bills.
Group groupExchange()
{
    Group g;
    g.name = QStringLiteral("exchange");
    g.tables = {
        // One row. Made with the set and again for a set copied from another
        // (createDatabaseWithSchema), never copied between sets: two sets
        // with one identity would replace each other's bills.
        {QStringLiteral("zq_AcctSetIdentity"),
         {col("FSetID", "uuid not null")},
         QStringLiteral("FSetID"),
         {QStringLiteral("create unique index ux_zq_AcctSetIdentity_one on zq_AcctSetIdentity ((true))")}},
    };
    g.functions = {
        QStringLiteral("create or replace function zq_AcctSetID() returns uuid language sql stable as $$ "
                       "select FSetID from zq_AcctSetIdentity limit 1 $$"),
        // A list of bills for a message box, one a line: past p_shown the
        // first ones and the count, as common::boxList words it for the
        // program's own boxes (a refusal raised here reaches them as it is).
        QString::fromUtf8(R"SQL(
create or replace function zq_BoxList(p_items text[], p_shown integer default 15) returns text
language sql immutable as $$
  select case when cardinality(p_items) <= greatest(p_shown, 1) then array_to_string(p_items, E'\n')
              else array_to_string(p_items[1:greatest(p_shown, 1)], E'\n')
                   || format(E'\n……共 %s 张（以上列出前 %s 张）', cardinality(p_items), greatest(p_shown, 1)) end
$$)SQL"),
        // What held a lock the caller could not have within its bound, as
        // the looks from the program's second connection found it while the
        // caller waited (zq_server.end_blockers, read back through
        // zq_server.end_lock_holders, in every database once the server is
        // set up): the sessions ended, the month change running (told by
        // the lock it took through zq_server.mark_change: sp_closeperiod,
        // sp_uncloseperiod, sp_cleardata, upgrade, sp_cacucost), a holder that could not
        // be ended (a superuser) and one let be for now (`watched`, busy in
        // a statement or not), named. Read by name, so that a server set up
        // by an earlier build, which tells less, still answers. Nothing
        // known where the server lacks the function.
        QStringLiteral(R"SQL(
create or replace function zq_EndLockHolders(p_lock text, out ended integer, out closing text, out kept text,
    out watched text, out watched_busy boolean)
language plpgsql as $$
declare
  v jsonb;
begin
  ended := 0;
  if to_regprocedure('zq_server.end_lock_holders(text)') is null
     or not has_function_privilege('zq_server.end_lock_holders(text)', 'execute') then
    return;
  end if;
  select to_jsonb(h) into v from zq_server.end_lock_holders(p_lock) h;
  ended := coalesce((v ->> 'ended')::integer, 0);
  closing := v ->> 'closing';
  kept := v ->> 'kept';
  watched := v ->> 'watched';
  watched_busy := coalesce((v ->> 'watched_busy')::boolean, false);
exception when others then
  ended := 0;
end $$)SQL"),
        // A month change in flight marks itself so for the looks of the
        // waiting saves, by a lock no session can take but through the
        // server's function (a server not set up for it has none).
        QStringLiteral(R"SQL(
create or replace function zq_MarkMonthChange(p_kind text) returns void language plpgsql as $$
begin
  if to_regprocedure('zq_server.mark_change(text)') is not null
     and has_function_privilege('zq_server.mark_change(text)', 'execute') then
    perform zq_server.mark_change(p_kind);
  end if;
end $$)SQL"),
        // The seconds an upgrade of the set running now expects to need
        // still (null: none runs), as its mark says (advisory key 10132,
        // database::upgradeAccountSet). Only a session of the server's own
        // logins counts: no till login can be one.
        QStringLiteral(R"SQL(
create or replace function zq_UpgradeSecondsLeft() returns integer language sql volatile as $$
  -- greatest() would make a missing mark 2 s.
  select case when max(l.objid) is not null then
           greatest(2, max(l.objid::bigint)
                       - floor(extract(epoch from clock_timestamp() - timestamptz '2000-01-01 00:00:00+00'))::bigint)::integer
         end
  from pg_locks l
  join pg_stat_activity a on a.pid = l.pid
  join pg_roles r on r.oid = a.usesysid
  where l.locktype = 'advisory' and l.classid = 10132 and l.objsubid = 2 and l.granted
    and l.database = (select oid from pg_database where datname = current_database())
    and (r.rolsuper or r.rolname = '%1')
$$)SQL").arg(db::LocalServer::workUser()),
        // A save's refusal when the month is kept from it: the upgrade or
        // the month change that runs, named, or the session that keeps it,
        // named, whether it can be ended (SQLSTATE ZQHLD, its own: no retry
        // helps).
        QString::fromUtf8(R"SQL(
create or replace function zq_RefuseMonthHeld(p_closing text, p_kept text, p_watched text default null)
returns void language plpgsql as $$
declare
  v_upgrade integer := zq_UpgradeSecondsLeft();
begin
  if v_upgrade is not null then
    raise exception '未保存：帐套正在升级，大约还要 % 秒，请稍后再保存。', v_upgrade using errcode = 'P0001';
  end if;
  if p_closing = 'sp_uncloseperiod' then
    raise exception '未保存：正在返回上月，请稍后再保存。' using errcode = 'P0001';
  elsif p_closing = 'sp_cleardata' then
    raise exception '未保存：正在清除数据，请稍后再保存。' using errcode = 'P0001';
  elsif p_closing = 'sp_cacucost' then
    raise exception '未保存：正在计算成本，请稍后再保存。' using errcode = 'P0001';
  elsif p_closing = 'upgrade' then
    raise exception '未保存：帐套正在升级，请稍后再保存。' using errcode = 'P0001';
  elsif p_closing is not null then
    raise exception '未保存：正在月底结帐，请稍后再保存。' using errcode = 'P0001';
  elsif p_kept is not null then
    raise exception '未保存：另一个连接（%）占用本月，不能结束它，请稍后再保存。', p_kept using errcode = 'ZQHLD';
  elsif p_watched is not null then
    raise exception '未保存：另一个连接（%）占用本月，请稍后再保存。', p_watched using errcode = 'ZQHLD';
  end if;
  raise exception '未保存：另一个连接占用本月，请稍后再保存。' using errcode = 'ZQHLD';
end $$)SQL"),
        // The open month as year * 12 + month, its setting rows shared-locked
        // until the caller's transaction ends, so no month close (which
        // locks them for update) runs between the check and the commit.
        // Advisory lock 10130 comes first, shared: a close asks for it
        // exclusively and the server queues requests for it, so the saves
        // that come after a close asked wait behind it. Row locks have no
        // such queue: every new save joined the shared lock ahead of the
        // waiting close, which beside tills saving back to back waited until
        // they stopped.
        // Asked for with a limit of seconds: a close asks with a shorter one
        // and holds it exclusively for a moment only, so a save that cannot
        // have it within the limit meets a close taking long or a session
        // holding the month, and is told so rather than left waiting.
        QString::fromUtf8(R"SQL(
create or replace function zq_LockOpenMonth() returns integer language plpgsql as $$
declare
  v_wait text := current_setting('lock_timeout');
  v_held record;
  v_rows integer;
begin
  -- The common case, with no close asking: taken at once, without the
  -- subtransaction of the bounded wait below, which every till's save would
  -- otherwise open. The period rows too, unless another session locks them.
  if pg_try_advisory_xact_lock_shared(10130, 0) then
    perform 1 from t_systemprofile where lower(FKey) in ('currentyear', 'currentperiod') for share skip locked;
    get diagnostics v_rows = row_count;
    if v_rows = (select count(*) from t_systemprofile where lower(FKey) in ('currentyear', 'currentperiod')) then
      return coalesce(zq_SettingInt('CurrentYear'), 0) * 12 + coalesce(zq_SettingInt('CurrentPeriod'), 0);
    end if;
  end if;
  perform set_config('lock_timeout', '3s', true);
  for v_try in 1..2 loop
    begin
      perform pg_advisory_xact_lock_shared(10130, 0);
      perform 1 from t_systemprofile where lower(FKey) in ('currentyear', 'currentperiod') for share;
      exit;
    exception when lock_not_available then
      -- A session keeping the month or its rows the program would not
      -- keep so is ended and the month asked for once more, and so is one
      -- watched (it may end, or be ended, meanwhile); a close is waited for
      -- no longer.
      v_held := zq_EndLockHolders('month');
      if v_try = 2 or (v_held.ended = 0 and v_held.watched is null) or v_held.closing is not null
         or v_held.kept is not null then
        if v_held.closing is null and v_held.kept is null
           and to_regprocedure('zq_server.end_lock_holders(text)') is null then
          -- A server not set up tells nothing of who holds it.
          raise exception '未保存：正在月底结帐，请稍后再保存。' using errcode = 'P0001';
        end if;
        perform zq_RefuseMonthHeld(v_held.closing, v_held.kept, v_held.watched);
      end if;
    end;
  end loop;
  perform set_config('lock_timeout', v_wait, true);
  return coalesce(zq_SettingInt('CurrentYear'), 0) * 12 + coalesce(zq_SettingInt('CurrentPeriod'), 0);
end $$)SQL"),
        // The open month taken to change it (the month close, its reopening,
        // the clearing of old bills): it waits for the saves holding it and
        // the saves after it wait for its transaction. Every save asked
        // after it queues behind the request, so it is asked for a second at
        // a time and withdrawn between tries, letting them through. A
        // session keeping the month the program would not keep so is ended;
        // one that cannot be ended is named; a save that outlasts the tries
        // gets p_refusal raised, before the caller has changed anything.
        QString::fromUtf8(R"SQL(
create or replace function zq_LockOpenMonthForChange(p_refusal text) returns void language plpgsql as $$
declare
  v_wait text := current_setting('lock_timeout');
  v_held record;
  v_later text := coalesce(substring(p_refusal from '请稍后.*$'), '请稍后再试。');
begin
  perform set_config('lock_timeout', '1s', true);
  for v_try in 1..4 loop
    begin
      perform pg_advisory_xact_lock(10130, 0);
      perform 1 from t_systemprofile where lower(FKey) in ('currentyear', 'currentperiod') for update;
      perform set_config('lock_timeout', v_wait, true);
      return;
    exception when lock_not_available then
      v_held := zq_EndLockHolders('month-change');
      if zq_UpgradeSecondsLeft() is not null then
        raise exception '帐套正在升级，大约还要 % 秒，%', zq_UpgradeSecondsLeft(), v_later using errcode = 'P0001';
      end if;
      if v_held.kept is not null then
        raise exception '另一个连接（%）占用本月，不能结束它，%', v_held.kept, v_later using errcode = 'ZQHLD';
      end if;
      if v_held.ended = 0 then
        perform pg_sleep(0.2);
      end if;
    end;
  end loop;
  if v_held.closing = 'sp_closeperiod' then
    raise exception '另一个连接正在月底结帐，%', v_later using errcode = 'P0001';
  end if;
  -- Idle in its transaction it is saving nothing; busy it may be a save,
  -- or a statement typed by hand that no proof tells apart: named either way.
  if v_held.watched is not null and not v_held.watched_busy then
    raise exception '另一个连接（%）占用本月，%', v_held.watched, v_later using errcode = 'ZQHLD';
  end if;
  if v_held.watched is not null then
    raise exception '另一个连接（%）占用本月，可能%', v_held.watched, p_refusal using errcode = 'P0001';
  end if;
  raise exception '%', p_refusal using errcode = 'P0001';
end $$)SQL"),
        // The costing lock (sp_CacuCost, the close's costing): taken at once
        // when free; else waited for in turns of 3 s, a session keeping it
        // the program would not keep so ended between them, one that cannot
        // be ended named. With p_refusal the caller (the close) is refused
        // so after four turns in which nothing could be ended, at once
        // when the holder is idle in its transaction. With p_shared (a costing of
        // given products) it is waited for shared: asked exclusively, every
        // costing arriving behind an exclusive holder queued alone and they
        // went one at a time long after it left.
        QString::fromUtf8(R"SQL(
create or replace function zq_LockCosting(p_refusal text default null, p_shared boolean default false)
returns void language plpgsql as $$
declare
  v_wait text;
  v_held record;
  v_later text := coalesce(substring(p_refusal from '请稍后.*$'), '请稍后再试。');
begin
  if p_shared and pg_try_advisory_xact_lock_shared(hashtext('zq_costing')) then
    return;
  end if;
  if not p_shared and pg_try_advisory_xact_lock(hashtext('zq_costing')) then
    return;
  end if;
  v_wait := current_setting('lock_timeout');
  perform set_config('lock_timeout', '3s', true);
  for v_try in 1..20 loop
    begin
      if p_shared then
        perform pg_advisory_xact_lock_shared(hashtext('zq_costing'));
      else
        perform pg_advisory_xact_lock(hashtext('zq_costing'));
      end if;
      perform set_config('lock_timeout', v_wait, true);
      return;
    exception when lock_not_available then
      v_held := zq_EndLockHolders('costing');
      if v_held.kept is not null then
        raise exception '另一个连接（%）占用着成本计算，不能结束它，%', v_held.kept, v_later using errcode = 'ZQHLD';
      end if;
      -- A holder nothing may end that is busy, or none to name (the
      -- server's costing worker at a step, a save's bounded costing, a
      -- chunk of 重新计算成本), lets the close in between its steps: waited
      -- for four turns. Refused after one, the close beside selling tills
      -- met a long step of the worker's. One idle is named at once.
      if v_held.ended = 0 and p_refusal is not null
         and (v_try >= 4 or (v_held.watched is not null and not v_held.watched_busy)) then
        if v_held.watched is not null then
          raise exception '另一个连接（%）占用着成本计算，可能%', v_held.watched, p_refusal using errcode = 'P0001';
        end if;
        raise exception '%', p_refusal using errcode = 'P0001';
      end if;
    end;
  end loop;
  raise exception '正在计算成本，%', v_later using errcode = 'P0001';
end $$)SQL"),
        // After a save's row lock ran out its bound (lock_timeout, set by
        // zq_HoldOpenMonth): the sessions that kept it and were ended while
        // it waited, their number; one that could not be ended is named.
        QString::fromUtf8(R"SQL(
create or replace function zq_EndRowHolders() returns integer language plpgsql as $$
declare
  v_held record;
begin
  v_held := zq_EndLockHolders('rows');
  if v_held.kept is not null then
    raise exception '未保存：另一个连接（%）占用着这张单据要用的数据，不能结束它，请稍后再保存。', v_held.kept
      using errcode = 'ZQHLD';
  end if;
  return v_held.ended;
end $$)SQL"),
        // Whether an archive record is in use: a record under it, or a row
        // of a table that t_ReferenceTable lists for its class (a size
        // group also by its products and categories). A copy that makes the
        // sender the master of a class deletes the receiver's other records
        // only when this is false.
        QStringLiteral(R"SQL(
create or replace function zq_ArchiveInUse(p_class integer, p_id integer) returns boolean
language plpgsql stable as $$
declare
  r record;
  v_used boolean;
begin
  if exists (select 1 from t_Item where FItemClassID = p_class and FParentID = p_id) then return true; end if;
  if p_class = 15 and (exists (select 1 from t_Size where FParentID = p_id)
                       or exists (select 1 from t_Item where FItemClassID = 4 and FSizeGroupID = p_id)) then
    return true;
  end if;
  if p_class = 4 and exists (select 1 from t_ICItem where FParentID = p_id) then return true; end if;
  for r in select distinct lower(FTableRef) as t, lower(FFieldRef) as f from t_ReferenceTable
           where FItemClassID = p_class loop
    continue when not exists (select 1 from information_schema.columns c where c.table_schema = 'public'
                              and c.table_name = r.t and c.column_name = r.f);
    execute format('select exists (select 1 from %I where %I = $1)', r.t, r.f) into v_used using p_id;
    if v_used then return true; end if;
  end loop;
  return false;
end $$)SQL"),
        // A bill sent to the head office (FUpLoad 1) whose figures change
        // afterwards (a cost run re-costing its lines, a later purchase
        // moving the costs after it) goes again: the copy there is replaced
        // by origin. A line's change touches its header even when it is not
        // marked yet, so that an upload that read the bill before the change
        // does not mark it (the mark takes only headers unchanged since read).
        QStringLiteral(R"SQL(
create or replace function zq_TrgBillFiguresChanged() returns trigger language plpgsql as $$
begin
  if TG_TABLE_NAME = 'icstockbill' then
    new.FUpLoad := 0;
    return new;
  end if;
  update ICStockBill set FUpLoad = 0 where FInterID = new.FInterID;
  return null;
end $$)SQL"),
        QStringLiteral("create or replace trigger zq_BillFiguresChanged before update on ICStockBill for each row "
                       "when (old.FUpLoad = 1 and new.FUpLoad = 1 and "
                       "(old.FSumQty, old.FSumAmount, old.FSumCost, old.FSumProfit, old.FSumRetailAmount) is distinct from "
                       "(new.FSumQty, new.FSumAmount, new.FSumCost, new.FSumProfit, new.FSumRetailAmount)) "
                       "execute function zq_TrgBillFiguresChanged()"),
        // Once a statement and once a bill: a month's first cost run
        // rewrites every sale line of it, and touching the header line by
        // line made most of its time (seconds on a busy month, part of them
        // while the month close holds the month). A line is taken as changed
        // when its bill had no line of the same figures before (the set
        // difference hashes: a test line by line of the old rows took a
        // costing's 4 000 lines 0.2 s). The headers are taken in the bills'
        // order, so that two costings of different products side by side
        // never wait for each other in a circle.
        QStringLiteral(R"SQL(
create or replace function zq_TrgLineFiguresChanged() returns trigger language plpgsql as $$
declare
  v_bills integer[];
begin
  select array_agg(distinct c.FInterID) into v_bills
  from (select n.FInterID, n.FEntryID, n.FItemID, n.FQty, n.FPrice, n.FAmount, n.FUnitCost, n.FCost
        from zq_new n where coalesce(n.FEntryID, 0) >= 0
        except
        select o.FInterID, o.FEntryID, o.FItemID, o.FQty, o.FPrice, o.FAmount, o.FUnitCost, o.FCost
        from zq_old o where coalesce(o.FEntryID, 0) >= 0) c;
  if v_bills is null then return null; end if;
  perform 1 from ICStockBill h where h.FInterID = any(v_bills) order by h.FInterID for no key update;
  update ICStockBill h set FUpLoad = 0 where h.FInterID = any(v_bills);
  return null;
end $$)SQL"),
        // The stock balances of the months after p_from's, up to the open
        // month's opening, derived again from p_from's month on as the month
        // close derives them (a month's opening and bills give the next
        // month's opening, by colour and size and by store with its value):
        // for when bills of months already closed changed under them (an
        // upload's store mended, a store's opening sent after its bills).
        // p_stocks: the stores whose rows are derived again (null: every
        // store); the others keep theirs. Never before the start month nor
        // before the month of the last clearing, whose bills are gone.
        // p_months: at most so many months (a caller bound by a statement
        // limit derives a month a statement, as the close does). The caller
        // holds the month. Returns how many months it wrote.
        QStringLiteral(R"SQL(
create or replace function zq_RederiveStockBalances(p_from date, p_stocks integer[] default null,
    p_months integer default null)
returns integer language plpgsql as $$
declare
  v_month date := date_trunc('month', p_from)::date;
  v_open date;
  v_cleared date;
  v_end date;
  v_next date;
  v_one integer := case when cardinality(p_stocks) = 1 then p_stocks[1] end;
  v_count integer := 0;
begin
  if p_from is null or coalesce(zq_SettingInt('CurrentYear'), 0) not between 1 and 9999
     or coalesce(zq_SettingInt('CurrentPeriod'), 0) not between 1 and 12 then
    return 0;
  end if;
  v_open := make_date(zq_SettingInt('CurrentYear'), zq_SettingInt('CurrentPeriod'), 1);
  if coalesce(zq_SettingInt('StartYear'), 0) between 1 and 9999
     and coalesce(zq_SettingInt('StartPeriod'), 0) between 1 and 12 then
    v_month := greatest(v_month, make_date(zq_SettingInt('StartYear'), zq_SettingInt('StartPeriod'), 1));
  end if;
  v_cleared := (select substring(FValue from '^\d{4}-\d{2}-\d{2}')::date
                from t_systemprofile where lower(FKey) = 'cleardate' order by FKey limit 1);
  if v_cleared is not null then
    v_month := greatest(v_month, date_trunc('month', v_cleared)::date);
  end if;
  while v_month < v_open and (p_months is null or v_count < p_months) loop
    v_end := (v_month + interval '1 month - 1 day')::date;
    v_next := (v_month + interval '1 month')::date;
    delete from ICBal_Entry e
    where e.FYear = extract(year from v_next) and e.FPeriod = extract(month from v_next)
      and (p_stocks is null or e.FStockID = any(p_stocks));
    delete from ICBal b
    where b.FYear = extract(year from v_next) and b.FPeriod = extract(month from v_next)
      and (p_stocks is null or b.FStockID = any(p_stocks));
    insert into ICBal_Entry (FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, FBegQty)
    select extract(year from v_next), extract(month from v_next), s.FStockID, s.FItemID, s.FColor, s.FSizeID, s.FQty
    from zq_StockAt(v_end, v_one) s
    where p_stocks is null or s.FStockID = any(p_stocks);
    insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegPrice, FBegBal)
    select extract(year from v_next), extract(month from v_next), s.FStockID, s.FItemID, s.FQty,
           case when s.FQty <> 0 then round(s.FAmount / s.FQty, 4) else 0 end, s.FAmount
    from zq_StockValueHeld(v_end, v_one) s
    where (s.FQty <> 0 or s.FAmount <> 0) and (p_stocks is null or s.FStockID = any(p_stocks));
    v_count := v_count + 1;
    v_month := v_next;
  end loop;
  return v_count;
end $$)SQL"),
        QStringLiteral("drop trigger if exists zq_LineFiguresChanged on ICStockBillEntry"),
        QStringLiteral("create trigger zq_LineFiguresChanged after update on ICStockBillEntry "
                       "referencing old table as zq_old new table as zq_new for each statement "
                       "execute function zq_TrgLineFiguresChanged()"),
    };
    g.seed = {
        QStringLiteral("insert into zq_AcctSetIdentity (FSetID) select gen_random_uuid() "
                       "where not exists (select 1 from zq_AcctSetIdentity)"),
    };
    return g;
}

}  // namespace zq::database
