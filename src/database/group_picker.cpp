#include "database/groups.h"

namespace zq::database {

// Procedures of the item picker's stock look-ups. Stock comes from the one
// stock engine (zq_StockValueAt over zq_StockLegs) at today's date.
Group groupPicker()
{
    Group g;
    g.name = QStringLiteral("picker");
    g.functions = {
        // The stores whose stock a user may see: every store, or only the
        // store a user is bound to (t_User.FStockID not 0). Null user: all.
        QStringLiteral(R"SQL(
create or replace function zq_UserStoreOnly(p_UserID integer) returns integer language sql stable as $$
  select nullif(coalesce((select u.FStockID from t_User u where u.FUserID = p_UserID), 0), 0)
$$)SQL"),

        // sp_GetStockBal_SearchItem: the products the item picker finds, as
        // one cursor, one row per product and ordered by code. Each row
        // carries every column of t_ICItem (its own fields and price-style
        // prices included) and:
        //   FBar_Code  the product's first barcode (lowest entry) or null;
        //   FQty       stock today in the store named p_StockName, or in all
        //              real (not virtual) stores when the name is empty; a
        //              user bound to a store counts that store only;
        //   FMainQty   FQty in packages (FQty / FExchange, 4 places; null
        //              when FExchange is 0);
        //   FHisPrice, FHisDate  the last deal: with p_OrgaID > 0 the last
        //              dispatch or sales return (22, 24) to that partner;
        //              else with p_SupperID > 0 the last purchase receipt or
        //              return (112, 114) from that supplier; else the last
        //              purchase receipt (112) from anyone;
        //   FItemID.
        // p_SearchFact chooses where p_SearchValue is sought (containing,
        // case-blind, the text's own % and _ matching themselves; an empty
        // text matches all): 0 code, in-store number or any barcode; 1 name;
        // 2 pinyin short code; 3 brand; 4 a barcode equal to the text;
        // 5 wubi short code. Any other kind finds nothing.
        // p_DontShowZeroStock '1': products whose FQty is 0 are left out.
        // p_SupperID > 0: only products on a purchase receipt or return in
        // force of that supplier.
        // The user's data limits: p_Brands null = no brand limit, else the
        // brand Fpp (a number) is one of them; p_CodeLow/p_CodeHigh null = no
        // code limit, else for some pair i the first length(low[i])
        // characters of the code lie between low[i] and high[i] (a prefix
        // limit has low = high).
        // Groups and products deleted or in the recycle bin are never listed.
        QStringLiteral(R"SQL(
create or replace function sp_GetStockBal_SearchItem(p_SearchFact smallint, p_SearchValue varchar,
    p_StockName varchar default '', p_DontShowZeroStock varchar default '0', p_SupperID integer default 0,
    p_OrgaID integer default 0, p_UserID integer default 0, p_Brands integer[] default null,
    p_CodeLow varchar[] default null, p_CodeHigh varchar[] default null)
returns refcursor language plpgsql as $$
declare
  c refcursor;
  v_pattern varchar := '%' || replace(replace(replace(coalesce(p_SearchValue, ''), '\', '\\'), '%', '\%'), '_', '\_') || '%';
  v_store integer := zq_UserStoreOnly(p_UserID);
  v_named integer;
begin
  if coalesce(p_StockName, '') <> '' then
    select s.FItemID into v_named from t_Stock s where s.FName = p_StockName order by s.FItemID limit 1;
    v_named := coalesce(v_named, -1);
  end if;
  open c for execute $q$
    with stock as (
      select s.FItemID, sum(s.FQty) as FQty
      from zq_StockValueAt(current_date, coalesce($1, $2)) s
      where ($1 is null or s.FStockID = $1)
        and (case when $2 is not null then s.FStockID = $2
                  else s.FStockID <> 0 and not exists (select 1 from t_Stock v
                                                       where v.FItemID = s.FStockID and v.FVirtual = 1) end)
      group by s.FItemID
    ),
    deals as (
      select distinct on (e.FItemID) e.FItemID, e.FPrice, h.FDate
      from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID
      where coalesce(h.FDeleted, 0) = 0 and coalesce(e.FEntryID, 0) >= 0
        and case when $4 > 0 then h.FTranType in (22, 24) and h.FOrgaID = $4
                 when $3 > 0 then h.FTranType in (112, 114) and h.FOrgaID = $3
                 else h.FTranType = 112 end
      order by e.FItemID, h.FDate desc, h.FInterID desc, e.FEntryID desc
    )
    select t.*,
           (select b.FBarCode from t_ICItem_BarCode b where b.FItemID = t.FItemID
             order by b.FEntryID nulls last, b.FBarCode limit 1) as FBar_Code,
           coalesce(st.FQty, 0) as FQty,
           round(coalesce(st.FQty, 0) / nullif(t.FExchange, 0), 4) as FMainQty,
           d.FPrice as FHisPrice, d.FDate as FHisDate
    from t_ICItem t
    join t_Item i on i.FItemID = t.FItemID and i.FItemClassID = 4 and i.FDetail = 1
    left join stock st on st.FItemID = t.FItemID
    left join deals d on d.FItemID = t.FItemID
    where coalesce(t.FDel, 0) = 0 and coalesce(i.FDeleted, 0) = 0
      and case $5
            when 0 then t.FNumber ilike $6 or t.FShopNumber ilike $6
                        or exists (select 1 from t_ICItem_BarCode b where b.FItemID = t.FItemID and b.FBarCode ilike $6)
            when 1 then t.FName ilike $6
            when 2 then t.FQuickNum ilike $6
            when 3 then t.Fpp ilike $6
            when 4 then exists (select 1 from t_ICItem_BarCode b where b.FItemID = t.FItemID and b.FBarCode = $7)
            when 5 then t.FQuickNum_Wb ilike $6
            else false end
      and ($8 is distinct from '1' or coalesce(st.FQty, 0) <> 0)
      and ($3 <= 0 or exists (select 1 from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID
                               where e.FItemID = t.FItemID and h.FOrgaID = $3 and h.FTranType in (112, 114)
                                 and coalesce(h.FDeleted, 0) = 0))
      and ($9 is null or (t.Fpp ~ '^\s*[0-9]{1,9}\s*$' and trim(t.Fpp)::integer = any($9)))
      and ($10 is null or exists (select 1 from generate_subscripts($10, 1) k
                                  where (left(t.FNumber, length(($10)[k])) collate "C")
                                        between ($10)[k] and coalesce(($11)[k], ($10)[k])))
    order by t.FNumber collate "C"
  $q$ using v_store, v_named, coalesce(p_SupperID, 0), coalesce(p_OrgaID, 0), coalesce(p_SearchFact, -1),
            v_pattern, coalesce(p_SearchValue, ''), coalesce(p_DontShowZeroStock, '0'), p_Brands, p_CodeLow,
            p_CodeHigh;
  return c;
end $$)SQL"),

        // sp_GetCurStockBal: stock today of one product in each store that
        // holds any (quantity not 0), ordered by store code: FStockID,
        // FStockName, FQty (base unit), FUnit, FMainUnit (package unit),
        // FExchange. p_InterID not 0 leaves that bill out, so a bill being
        // edited does not count against itself. A user bound to a store
        // (p_UserID) sees that store only. Stock is kept neither by batch nor
        // by user field nor reserved by orders, so p_BatchNo, p_UsrDef1,
        // p_UsrDef2 and p_OrderInterID narrow nothing.
        QStringLiteral(R"SQL(
create or replace function sp_GetCurStockBal(p_ItemID integer, p_BatchNo varchar default '',
    p_UsrDef1 varchar default '', p_UsrDef2 varchar default '', p_InterID integer default 0,
    p_OrderInterID integer default 0, p_UserID integer default 0)
returns table (FStockID integer, FStockName varchar, FQty numeric, FUnit varchar, FMainUnit varchar,
    FExchange numeric)
language plpgsql stable as $$
#variable_conflict use_column
declare
  v_store integer := zq_UserStoreOnly(p_UserID);
begin
  return query
  select s.FStockID, w.FName::varchar, sum(s.FQty)::numeric, p.FUnit::varchar, p.FMainUnit::varchar,
         p.FExchange::numeric
  from zq_StockValueAt(current_date, v_store, p_ItemID, nullif(p_InterID, 0)) s
  join t_Stock w on w.FItemID = s.FStockID
  left join t_ICItem p on p.FItemID = s.FItemID
  group by s.FStockID, w.FName, w.FNumber, p.FUnit, p.FMainUnit, p.FExchange
  having sum(s.FQty) <> 0
  order by w.FNumber collate "C", s.FStockID;
end $$)SQL"),
    };
    return g;
}

}  // namespace zq::database
