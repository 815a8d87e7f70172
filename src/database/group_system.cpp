#include "database/groups.h"

namespace zq::database {

// Settings of the account set, the id counters every bill and record draws
// from, and the server's date and time.
Group groupSystem()
{
    Group g;
    g.name = QStringLiteral("system");
    g.tables = {
        {QStringLiteral("t_systemprofile"),
         {{QStringLiteral("FKey"), QStringLiteral("varchar(50) not null")},
          {QStringLiteral("FValue"), QStringLiteral("varchar(255)")},
          {QStringLiteral("FDescription"), QStringLiteral("varchar(255)")},
          {QStringLiteral("FEditTime"), QStringLiteral("timestamp default now()")}},
         QStringLiteral("FKey"),
         {}},
        // One counter per key (docs/architecture.md lists the keys); drawn
        // with zq_NewInterID inside the caller's transaction so a rolled-back
        // save moves nothing.
        {QStringLiteral("ICMaxNum"),
         {{QStringLiteral("FTranType"), QStringLiteral("integer not null")},
          {QStringLiteral("FMaxNum"), QStringLiteral("integer not null default 0")},
          {QStringLiteral("FDescription"), QStringLiteral("varchar(255) default ''")}},
         QStringLiteral("FTranType"),
         {}},
        // The key each save writes in its own transaction, with the bill it
        // saved: after a lost answer a new connection looks for it to tell
        // saved from not saved. Kept a few days (the saves prune it).
        {QStringLiteral("zq_SaveKey"),
         {{QStringLiteral("FKey"), QStringLiteral("uuid not null")},
          {QStringLiteral("FKind"), QStringLiteral("integer not null default 0")},
          {QStringLiteral("FInterID"), QStringLiteral("integer not null default 0")},
          {QStringLiteral("FBillNo"), QStringLiteral("varchar(255) not null default ''")},
          {QStringLiteral("FTime"), QStringLiteral("timestamptz not null default now()")}},
         QStringLiteral("FKey"),
         {QStringLiteral("create index zq_SaveKey_time on zq_SaveKey (FTime)")}},
    };
    g.functions = {
        // Server date, as the output "@RtnValue" of a procedure call.
        QStringLiteral(
            "create or replace function GetCurDate(out RtnValue date) language sql stable as $$ "
            "select current_date $$"),
        QStringLiteral(
            "create or replace function GetCurTime(out RtnValue timestamp) language sql stable as $$ "
            "select localtimestamp(0) $$"),
        // A block of p_count ids (at least one) from counter p_key; returns
        // its last id. The counter row is raised and read in one statement,
        // so two sessions never share an id, and inside the caller's
        // transaction. Bills copied in by the exchange carry ids the counter
        // never handed out, so a key that numbers a table never falls below
        // that table's highest id: key 0 the stock bills, 2 the cash bills
        // and deferred expenses, 4 receipts and payments, 11 the orders (all
        // by FInterID), 12 the stock-take freezes (by FInterID), 62 the members
        // (by FVipID).
        QString::fromUtf8(R"SQL(
create or replace function zq_NewInterID(p_key integer, p_count integer default 1) returns integer
language plpgsql as $$
declare
  v_count integer := greatest(coalesce(p_count, 1), 1);
  v_floor integer := 0;
  v_table text;
  v_column text := 'finterid';
  v_max integer;
  v_id integer;
begin
  foreach v_table in array case p_key when 0 then array['icstockbill'] when 2 then array['cashbill', 'fx_assets']
                                      when 4 then array['wlbill'] when 11 then array['icorder']
                                      when 12 then array['icpd_backdata']
                                      when 62 then array['vip']
                                      else array[]::text[] end loop
    if p_key = 62 then v_column := 'fvipid'; end if;
    if to_regclass(v_table) is not null then
      -- Ids from 2139095040 up are provisional ids of bills being saved.
      execute format('select coalesce(max(%I), 0) from %I where %I < 2139095040', v_column, v_table, v_column)
        into v_max;
      v_floor := greatest(v_floor, v_max);
    end if;
  end loop;
  insert into ICMaxNum (FTranType, FMaxNum, FDescription) values (p_key, v_floor + v_count, '')
  on conflict (FTranType) do update set FMaxNum = greatest(ICMaxNum.FMaxNum, v_floor) + v_count
  returning FMaxNum into v_id;
  return v_id;
end $$)SQL"),
        // The same, under the name the earlier callers use.
        QStringLiteral(
            "create or replace function zq_NextNum(p_key integer, p_count integer default 1) "
            "returns integer language sql as $$ select zq_NewInterID(p_key, p_count) $$"),
    };
    g.seed = {
        QStringLiteral("insert into t_systemprofile (FKey, FValue, FDescription) values "
                       "('Ver', '%1', '数据库版本'), ('AcctAttrib', '%2', '帐套类型'), "
                       "('Closed', '0', '初始化已关闭') "
                       "on conflict (FKey) do nothing")
            .arg(databaseVersion(), accountAttribute()),
    };
    return g;
}

}  // namespace zq::database
