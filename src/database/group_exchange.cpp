#include "database/groups.h"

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
        // Ends the sessions that hold the open month idle outside a
        // transaction (held at session level by hand; the program holds it in
        // its transactions only), through the server's function where the
        // server has it: their number.
        QStringLiteral(R"SQL(
create or replace function zq_EndMonthHolders() returns integer language plpgsql as $$
begin
  if to_regprocedure('zq_server.end_month_holders()') is null
     or not has_function_privilege('zq_server.end_month_holders()', 'execute') then
    return 0;
  end if;
  return zq_server.end_month_holders();
exception when others then
  return 0;
end $$)SQL"),
        QString::fromUtf8(R"SQL(
create or replace function zq_LockOpenMonth() returns integer language plpgsql as $$
declare
  v_wait text := current_setting('lock_timeout');
begin
  -- The common case, with no close asking: taken at once, without the
  -- subtransaction of the bounded wait below, which every till's save would
  -- otherwise open.
  if pg_try_advisory_xact_lock_shared(10130, 0) then
    perform 1 from t_systemprofile where lower(FKey) in ('currentyear', 'currentperiod') for share;
    return coalesce(zq_SettingInt('CurrentYear'), 0) * 12 + coalesce(zq_SettingInt('CurrentPeriod'), 0);
  end if;
  perform set_config('lock_timeout', '3s', true);
  for v_try in 1..2 loop
    begin
      perform pg_advisory_xact_lock_shared(10130, 0);
      perform 1 from t_systemprofile where lower(FKey) in ('currentyear', 'currentperiod') for share;
      exit;
    exception when lock_not_available then
      -- A session holding the month idle, outside any transaction, is
      -- ended and the month asked for once more.
      if v_try = 2 or zq_EndMonthHolders() = 0 then
        raise exception '未保存：正在月底结帐，请稍后再保存。' using errcode = 'P0001';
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
        // a time and withdrawn between tries, letting them through; a holder
        // that outlasts the tries (a long save, a session holding the month)
        // gets p_refusal raised, before the caller has changed anything.
        QStringLiteral(R"SQL(
create or replace function zq_LockOpenMonthForChange(p_refusal text) returns void language plpgsql as $$
declare
  v_wait text := current_setting('lock_timeout');
begin
  perform set_config('lock_timeout', '1s', true);
  for v_try in 1..4 loop
    begin
      perform pg_advisory_xact_lock(10130, 0);
      perform 1 from t_systemprofile where lower(FKey) in ('currentyear', 'currentperiod') for update;
      perform set_config('lock_timeout', v_wait, true);
      return;
    exception when lock_not_available then
      if zq_EndMonthHolders() = 0 then
        perform pg_sleep(0.2);
      end if;
    end;
  end loop;
  raise exception '%', p_refusal using errcode = 'P0001';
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
        // when its bill had no line of the same figures before.
        QStringLiteral(R"SQL(
create or replace function zq_TrgLineFiguresChanged() returns trigger language plpgsql as $$
begin
  update ICStockBill h set FUpLoad = 0
  where h.FInterID in (
    select n.FInterID from zq_new n
    where coalesce(n.FEntryID, 0) >= 0
      and not exists (select 1 from zq_old o
                      where o.FInterID = n.FInterID and coalesce(o.FEntryID, 0) >= 0
                        and (o.FEntryID, o.FItemID, o.FQty, o.FPrice, o.FAmount, o.FUnitCost, o.FCost)
                            is not distinct from (n.FEntryID, n.FItemID, n.FQty, n.FPrice, n.FAmount, n.FUnitCost, n.FCost)));
  return null;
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
