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
        QStringLiteral(R"SQL(
create or replace function zq_LockOpenMonth() returns integer language plpgsql as $$
begin
  perform 1 from t_systemprofile where lower(FKey) in ('currentyear', 'currentperiod') for share;
  return coalesce(zq_SettingInt('CurrentYear'), 0) * 12 + coalesce(zq_SettingInt('CurrentPeriod'), 0);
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
    };
    g.seed = {
        QStringLiteral("insert into zq_AcctSetIdentity (FSetID) select gen_random_uuid() "
                       "where not exists (select 1 from zq_AcctSetIdentity)"),
    };
    return g;
}

}  // namespace zq::database
