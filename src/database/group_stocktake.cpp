#include "database/groups.h"

namespace zq::database {

// Stock taking: a store's book stock frozen under a name, the counts typed
// against it, and the procedures that compare the two.
Group groupStockTake()
{
    Group g;
    g.name = QStringLiteral("stocktake");
    g.tables = {
        // One row per freeze. The name is unique over every store; FEditTime
        // moves with each save or move of its counts, so a window that loaded
        // older counts cannot save over newer ones.
        {QStringLiteral("ICPD_BackData"),
         {col("FInterID", "integer not null"), col("FBackName", "varchar(20) not null"),
          col("FBackDate", "varchar(40) default ''"), col("FStockID", "integer not null", {C::Store}),
          col("FStockDate", "varchar(80) default ''"), col("FFromNumber", "varchar(50) default ''"),
          col("FToNumber", "varchar(50) default ''"), col("FPyStockBillID", "integer default 0"),
          col("FPkStockBillID", "integer default 0"), col("FUserID", "integer default 0"),
          col("FEditTime", "timestamp default clock_timestamp()")},
         QStringLiteral("FInterID"),
         {QStringLiteral("create unique index ix_ICPD_BackData_name on ICPD_BackData (FBackName)")}},
        // The frozen book stock of a freeze.
        {QStringLiteral("ICPD_BackDataDetail"),
         {col("FInterID", "integer not null"), col("FItemID", "integer not null", {C::Product}),
          col("FColor", "varchar(100) default ''"), col("FSizeID", "integer default 0", {C::Size}),
          col("FQty", MoneyZero)},
         {},
         {QStringLiteral("create index ix_ICPD_BackDataDetail_freeze on ICPD_BackDataDetail (FInterID, FItemID)")}},
        // Counted lines of a freeze.
        {QStringLiteral("ICPD_Data"),
         {col("FInterID", "integer not null"), col("FEntryID", "integer default 0"),
          col("FItemID", "integer not null", {C::Product}), col("FRowKey", "varchar(255)"), col("FQty", MoneyZero),
          col("FPrice", MoneyZero), col("FAmount", MoneyZero), col("FMemo", "varchar(255) default ''"),
          col("FZkRate", MoneyZero), col("FRetailPrice", MoneyZero), col("FRetailAmount", MoneyZero)},
         {},
         {QStringLiteral("create index ix_ICPD_Data_freeze on ICPD_Data (FInterID, FEntryID)")}},
        // Their colour and size rows; a line of a product without sizes has
        // exactly one row of size 0, in the product's one cell (zq_ItemCell).
        {QStringLiteral("ICPD_DataEntry"),
         {col("FItemID", "integer", {C::Product}), col("FSizeID", "integer default 0", {C::Size}),
          col("FInterID", "integer"), col("FRowKey", "varchar(255)"), col("FColor", "varchar(100) default ''"),
          col("FColorEntryID", "integer default 0"), col("FQty", MoneyZero)},
         {},
         {QStringLiteral("create index ix_ICPD_DataEntry_freeze on ICPD_DataEntry (FInterID, FRowKey)")}},
    };
    g.functions = {
        // Freezes the book stock of store p_StockID at the end of
        // p_StockDate (2100-01-01: every bill so far) under p_BackName, in
        // the caller's transaction; returns the freeze's id. A user bound to
        // a store freezes his own store only.
        QStringLiteral(R"SQL(
create or replace function sp_BackupStock(p_StockID integer, p_BackDate varchar(40), p_StockDate date,
    p_StockDate_Desc varchar(80), p_BackName varchar(20), p_UserID integer)
returns integer language plpgsql volatile as $$
declare
  v_id integer;
  v_bound integer;
begin
  if coalesce(p_BackName, '') = '' then
    raise exception '请输入扎账标识！';
  end if;
  if length(p_BackName) > 20 then
    raise exception '扎账标识“%”超过20个字符,请重新输入！', p_BackName;
  end if;
  if length(coalesce(p_BackDate, '')) > 40 or length(coalesce(p_StockDate_Desc, '')) > 80 then
    raise exception '扎账日期或库存截止时间的文字过长！';
  end if;
  if not exists (select 1 from t_Stock s where s.FItemID = p_StockID) then
    raise exception '仓库不存在！';
  end if;
  v_bound := zq_UserStoreOnly(p_UserID);
  if coalesce(v_bound, 0) > 0 and v_bound <> p_StockID then
    raise exception '对不起,您只能对本店的库存扎账！';
  end if;
  if exists (select 1 from ICPD_BackData b where b.FBackName = p_BackName) then
    raise exception '扎账标识“%”重复,请重新输入！', p_BackName;
  end if;
  v_id := zq_NewInterID(12);
  begin
    insert into ICPD_BackData (FInterID, FBackName, FBackDate, FStockID, FStockDate, FUserID, FEditTime)
    values (v_id, p_BackName, coalesce(p_BackDate, ''), p_StockID, coalesce(p_StockDate_Desc, ''),
            coalesce(p_UserID, 0), clock_timestamp());
  exception when unique_violation then
    raise exception '扎账标识“%”重复,请重新输入！', p_BackName;
  end;
  insert into ICPD_BackDataDetail (FInterID, FItemID, FColor, FSizeID, FQty)
  select v_id, s.FItemID, coalesce(s.FColor, ''), coalesce(s.FSizeID, 0), s.FQty
  from zq_StockAt(coalesce(p_StockDate, date '2100-01-01'), p_StockID) s
  where s.FQty <> 0;
  return v_id;
end $$)SQL"),

        // The freeze p_InterID's frozen cells against its counted ones, for
        // the counted products (p_GenAll 1: every frozen product too); a
        // side without the cell counts 0.
        QStringLiteral(R"SQL(
create or replace function zq_PdDiff(p_InterID integer, p_GenAll integer)
returns table (FItemID integer, FColor varchar, FSizeID integer, FStockQty numeric, FQty numeric, FDiffQty numeric)
language sql stable as $$
  with f as (
    select d.FItemID as it, coalesce(d.FColor, '') as co, coalesce(d.FSizeID, 0) as sz, sum(d.FQty) as q
    from ICPD_BackDataDetail d where d.FInterID = p_InterID
    group by 1, 2, 3
  ), c as (
    select e.FItemID as it, coalesce(e.FColor, '') as co, coalesce(e.FSizeID, 0) as sz, sum(e.FQty) as q
    from ICPD_DataEntry e where e.FInterID = p_InterID
    group by 1, 2, 3
  ), counted as (
    select distinct l.FItemID as it from ICPD_Data l where l.FInterID = p_InterID
    union select c.it from c
  )
  select coalesce(f.it, c.it), coalesce(f.co, c.co)::varchar, coalesce(f.sz, c.sz),
         coalesce(f.q, 0), coalesce(c.q, 0), coalesce(c.q, 0) - coalesce(f.q, 0)
  from f full join c on c.it = f.it and c.co = f.co and c.sz = f.sz
  where (coalesce(p_GenAll, 0) = 1 or coalesce(f.it, c.it) in (select counted.it from counted))
    and (coalesce(f.q, 0) <> 0 or coalesce(c.q, 0) <> 0)
$$)SQL"),

        // The unit value at which a stock take's gains and losses are booked
        // and shown: the average cost under the average cost style, the
        // purchase price under the other. p_CostStyle is zq_CostStyle(),
        // read once by the caller rather than once a row.
        QStringLiteral(R"SQL(
create or replace function zq_PdUnitCost(p_CostStyle integer, p_PurPrice numeric, p_PjCost numeric) returns numeric
language sql immutable parallel safe as $$
  select case when p_CostStyle = 2 then coalesce(p_PjCost, 0) else coalesce(p_PurPrice, 0) end
$$)SQL"),

        // The freeze of a name as the stock-take procedures find it: refused
        // when there is none or when the user is bound to another store.
        QStringLiteral(R"SQL(
create or replace function zq_PdFreeze(p_BackName varchar, p_UserID integer) returns integer
language plpgsql stable as $$
declare
  v_id integer;
  v_stock integer;
  v_bound integer;
begin
  select b.FInterID, b.FStockID into v_id, v_stock from ICPD_BackData b where b.FBackName = p_BackName;
  if v_id is null then
    raise exception '扎账标识“%”不存在！', coalesce(p_BackName, '');
  end if;
  v_bound := zq_UserStoreOnly(p_UserID);
  if coalesce(v_bound, 0) > 0 and v_bound <> v_stock then
    raise exception '对不起,您只能查看本店的盘点数据！';
  end if;
  return v_id;
end $$)SQL"),

        // Gains and losses of a freeze per product (p_ShowColor 0) or per
        // colour and size: p_Range 1 keeps the cells of a gain, 2 those of a
        // loss, so the rows are exactly the lines the gain or loss bill
        // books. p_OnlyPdItem 1 compares the counted products only.
        // p_ProductNo: style numbers containing it as typed. The values are
        // at the unit cost the gain and loss bills book (zq_PdUnitCost), and
        // only for a user with right 702. The statement is planned once a
        // session and kept (its plan does not depend on the freeze asked
        // for): a new plan on every call cost several milliseconds of a
        // statement that runs in a few tens.
        QStringLiteral(R"SQL(
create or replace function sp_GenPdResult(p_BackName varchar, p_Range integer, p_ShowColor integer,
    p_ProductNo varchar, p_OnlyPdItem integer, p_UserID integer)
returns table (FNumber varchar, FName varchar, FUnit varchar, FProductNo varchar, FColor varchar, FSize varchar,
    FStockQty numeric, FQty numeric, FDiffQty numeric, FPurPrice numeric, FPurAmount numeric,
    FRetailPrice_1 numeric, FRetailAmount numeric, FItemID integer)
language plpgsql stable set plan_cache_mode = force_generic_plan as $$
#variable_conflict use_column
declare
  v_id integer := zq_PdFreeze(p_BackName, p_UserID);
  v_pur boolean := zq_HasRight(p_UserID, '702');
  v_style integer := zq_CostStyle();
  v_text varchar := coalesce(p_ProductNo, '');
begin
  return query
  with d as (
    select x.* from zq_PdDiff(v_id, 1 - coalesce(p_OnlyPdItem, 0)) x
    where coalesce(p_Range, 0) = 0 or (p_Range = 1 and x.FDiffQty > 0) or (p_Range = 2 and x.FDiffQty < 0)
  ), r as (
    select d.FItemID as it,
           case when p_ShowColor = 1 then d.FColor end as co,
           case when p_ShowColor = 1 then d.FSizeID end as sz,
           sum(d.FStockQty) as sq, sum(d.FQty) as q, sum(d.FDiffQty) as dq
    from d group by 1, 2, 3
  )
  select t.FNumber::varchar, t.FName::varchar, t.FUnit::varchar, t.FProductNo::varchar, r.co::varchar,
         case when r.sz is null then null else coalesce(s.FName, '')::varchar end,
         r.sq, r.q, r.dq,
         case when v_pur then zq_PdUnitCost(v_style, t.FPurPrice, t.FPjCost) end,
         case when v_pur then r.dq * zq_PdUnitCost(v_style, t.FPurPrice, t.FPjCost) end,
         t.FRetailPrice_1, r.dq * coalesce(t.FRetailPrice_1, 0), r.it
  from r join t_ICItem t on t.FItemID = r.it
  left join t_Size s on s.FItemID = r.sz and r.sz > 0
  where v_text = '' or strpos(coalesce(t.FProductNo, ''), v_text) > 0
  order by t.FProductNo, t.FNumber, r.co, s.FNumber, r.sz;
end $$)SQL"),

        // Goods of a freeze's frozen stock without a count: p_ShowColor 0
        // the products without a counted line, 1 the cells without a count.
        // The size groups of the result are left in tmp_SizeGroup on the
        // caller's connection.
        QStringLiteral(R"SQL(
create or replace function sp_GenPdUnInput(p_BackName varchar, p_ShowColor integer, p_ProductNo varchar,
    p_UserID integer)
returns table (FProductNo varchar, FName varchar, FUnit varchar, FPurYear varchar, FStockQty numeric,
    FRetailPrice numeric, FColor varchar, FSizeID integer, FSize varchar, FItemID integer)
language plpgsql volatile as $$
#variable_conflict use_column
declare
  v_id integer := zq_PdFreeze(p_BackName, p_UserID);
  v_text varchar := coalesce(p_ProductNo, '');
begin
  if to_regclass('pg_temp.tmp_PdUnInput') is null then
    create temp table tmp_PdUnInput (it integer, co varchar, sz integer, q numeric);
  end if;
  truncate tmp_PdUnInput;
  if coalesce(p_ShowColor, 0) = 1 then
    insert into tmp_PdUnInput
    select d.FItemID, coalesce(d.FColor, ''), coalesce(d.FSizeID, 0), sum(d.FQty)
    from ICPD_BackDataDetail d
    where d.FInterID = v_id
      and not exists (select 1 from ICPD_DataEntry e where e.FInterID = v_id and e.FItemID = d.FItemID
                        and coalesce(e.FColor, '') = coalesce(d.FColor, '')
                        and coalesce(e.FSizeID, 0) = coalesce(d.FSizeID, 0))
    group by 1, 2, 3;
  else
    insert into tmp_PdUnInput
    select d.FItemID, null, null, sum(d.FQty)
    from ICPD_BackDataDetail d
    where d.FInterID = v_id
      and not exists (select 1 from ICPD_Data l where l.FInterID = v_id and l.FItemID = d.FItemID)
    group by 1;
  end if;
  delete from tmp_PdUnInput u using t_ICItem t
  where t.FItemID = u.it and v_text <> '' and strpos(coalesce(t.FProductNo, ''), v_text) = 0;
  perform zq_FillSizeGroup(array(select distinct u.it from tmp_PdUnInput u));
  return query
  select t.FProductNo::varchar, t.FName::varchar, t.FUnit::varchar, t.FPurYear::varchar, u.q,
         t.FRetailPrice_1, u.co::varchar, coalesce(t.FSizeID, 0),
         case when u.sz is null then null else coalesce(s.FName, '')::varchar end, u.it
  from tmp_PdUnInput u join t_ICItem t on t.FItemID = u.it
  left join t_Size s on s.FItemID = u.sz and u.sz > 0
  where u.q <> 0
  order by t.FProductNo, t.FNumber, u.co, s.FNumber, u.sz;
end $$)SQL"),
    };
    g.seed = {
        QStringLiteral(
            "insert into t_ReferenceTable (FItemClassID, FTableRef, FFieldRef, FDescription) values "
            "(5, 'ICPD_BackData', 'FStockID', '盘点仓库'), (4, 'ICPD_BackDataDetail', 'FItemID', '扎账商品'), "
            "(15, 'ICPD_BackDataDetail', 'FSizeID', '扎账尺码'), (4, 'ICPD_Data', 'FItemID', '盘点数据商品'), "
            "(4, 'ICPD_DataEntry', 'FItemID', '盘点数据商品尺码'), (15, 'ICPD_DataEntry', 'FSizeID', '盘点数据尺码') "
            "on conflict do nothing"),
    };
    return g;
}

}  // namespace zq::database
