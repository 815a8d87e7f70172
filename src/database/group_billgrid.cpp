#include "database/groups.h"

namespace zq::database {

// What the bill grids ask of the database: the stock of a product by colour
// and size in a store while a bill is entered, the balance with a partner
// before a bill, and the sale data of a product entered at the counter.
Group groupBillGrid()
{
    Group g;
    g.name = QStringLiteral("billgrid");
    g.functions = {
        // Today's stock of a product by colour and size in the stores of that
        // name (every store with p_AllStores 1), the bill being modified left
        // out (0: none), colour by colour. One store of the name narrows the
        // engine to it, as sp_GetICInventory does; none reads nothing; two of
        // one name are both read and filtered by name after the engine.
        QStringLiteral(R"SQL(
create or replace function sp_GetStockQty_EditBill(p_ItemID integer, p_StockName varchar, p_InterID integer,
    p_AllStores integer default 0)
returns table (FColor varchar, FSizeID integer, FQty numeric)
language plpgsql stable as $$
#variable_conflict use_column
declare
  v_store integer;
begin
  if coalesce(p_AllStores, 0) <> 1 then
    select case when count(*) = 1 then min(v.FItemID) when count(*) = 0 then -1 end into v_store
    from t_Stock v where v.FName = p_StockName;
    if v_store = -1 then
      return;
    end if;
  end if;
  return query
  select s.FColor, s.FSizeID, sum(s.FQty)
  from zq_StockAt(current_date, v_store, p_ItemID, null, null, nullif(p_InterID, 0)) s
  join t_Stock st on st.FItemID = s.FStockID
  where st.FName = p_StockName or coalesce(p_AllStores, 0) = 1
  group by s.FColor, s.FSizeID
  having sum(s.FQty) <> 0
  order by s.FColor, s.FSizeID;
end $$)SQL"),

        // The open balance with a partner of a class (2 supplier, 13 member,
        // 1 customer): its opening balance of the open month plus what the
        // bills in force from that month on add, the two named bills left
        // out (0: none). Null when the partner has neither.
        QStringLiteral(R"SQL(
create or replace function sp_GetCurWLBal(p_OrgaID integer, p_TranType integer, p_StockBillInterID integer,
    p_WLBillInterID integer, out Amount numeric)
language plpgsql stable as $$
declare
  v_from date := zq_StockBaseMonth(current_date);
  v_beg numeric;
  v_moves numeric;
begin
  select sum(w.FBegBal) into v_beg from WLBal w
  where w.FYear = extract(year from v_from) and w.FPeriod = extract(month from v_from)
    and w.FItemClassID = p_TranType and w.FOrgaID = p_OrgaID;
  select sum(m.FAmount) into v_moves
  from zq_PartnerMoves(v_from, 'infinity'::date, nullif(p_StockBillInterID, 0), nullif(p_WLBillInterID, 0)) m
  where m.FItemClassID = p_TranType and m.FOrgaID = p_OrgaID;
  -- Money to the cent, as zq_PartnerMoves counts the bills.
  Amount := case when v_beg is null and v_moves is null then null
                 else round(coalesce(v_beg, 0) + coalesce(v_moves, 0), 2) end;
end $$)SQL"),

        // The unit cost a counter sale takes for a product on a day: the
        // average of the day's base month, else the last average worked out
        // (FPjCost), else the purchase price. The till reads it through
        // sp_GetPosItemDetail; a sale sent by an offline counter is costed
        // with it at the store (billdata::costSaleAsTheTill).
        QStringLiteral(R"SQL(
create or replace function zq_SaleUnitCost(p_ItemID integer, p_date date) returns numeric
language plpgsql stable as $$
declare
  v_month date := zq_StockBaseMonth(p_date);
begin
  return (select coalesce(nullif(coalesce((select c.FPrice from t_icitem_cost c
                                           where c.FItemID = i.FItemID and c.FYear = extract(year from v_month)
                                             and c.FPeriod = extract(month from v_month) limit 1), i.FPjCost), 0),
                          i.FPurPrice, 0)
          from t_ICItem i where i.FItemID = p_ItemID);
end $$)SQL"),

        // The sale data of one live product: prices, member price, points
        // factor, the counter sale's unit cost (zq_SaleUnitCost), its sizes
        // ("@id?name" by code) and colours ("@colour"), the store's special
        // price or rate now and whether a gift scheme lists it today. No row
        // for an id that is no number or names no live product.
        QStringLiteral(R"SQL(
create or replace function sp_GetPosItemDetail(p_StockName varchar, p_ItemID varchar)
returns table (FItemID integer, FProductNo varchar, FName varchar, FRetailPrice_1 numeric, FRetailPrice_2 numeric,
    FSalePrice_4 numeric, FVipPrice numeric, FDisZk boolean, FPrice_Sdyh numeric, FZkRate_sdyh numeric,
    FJfFactor numeric, FSizeID integer, FUnitCost numeric, FPurPrice numeric, FSizeCollection text,
    FColorCollection text, FExistsPreSend boolean)
language plpgsql stable as $$
#variable_conflict use_column
begin
  if p_ItemID !~ '^\s*[0-9]{1,9}\s*$' then
    return;
  end if;
  return query
  select i.FItemID, i.FProductNo::varchar, i.FName::varchar, i.FRetailPrice_1, i.FRetailPrice_2, i.FSalePrice_4,
         i.FVipPrice, coalesce(i.FDisZk, 0) <> 0, sp.FPrice_Sdyh, sp.FZkRate_sdyh, i.FJfFactor, i.FSizeID,
         zq_SaleUnitCost(i.FItemID, current_date), i.FPurPrice,
         (select string_agg('@' || s.FItemID || '?' || s.FName, '' order by s.FNumber)
          from t_Size s where s.FParentID = i.FSizeID and i.FSizeID > 0),
         (select string_agg('@' || c.FColor, '' order by c.FColor)
          from (select distinct t.FColor from t_Color t where t.FItemID = i.FItemID and t.FColor <> '') c),
         zq_CxHasGift(p_StockName, i.FItemID, current_date)
  from t_ICItem i
  left join lateral zq_CxSpecialPrice(p_StockName, i.FItemID, localtimestamp) sp on true
  where i.FItemID = trim(p_ItemID)::integer and coalesce(i.FDel, 0) = 0;
end $$)SQL"),

        // Today's stock of a product, colour and size in a store (a
        // product without sizes in its one cell, zq_ItemCell), the bill
        // being modified left out so its own lines are
        // available again.
        QStringLiteral(R"SQL(
create or replace function sp_GetPos_StockQty_ModifyBill(p_InterID integer, p_StockID integer, p_ItemID integer,
    p_SizeiD integer, p_Color varchar, out StockQty numeric)
language plpgsql stable as $$
begin
  select coalesce(sum(s.FQty), 0) into StockQty
  from zq_StockAt(current_date, p_StockID, p_ItemID,
                  case when coalesce(p_SizeiD, 0) = 0 then zq_ItemCell(p_ItemID, p_Color) else coalesce(p_Color, '') end,
                  coalesce(p_SizeiD, 0),
                  nullif(p_InterID, 0)) s;
end $$)SQL"),
    };
    return g;
}

}  // namespace zq::database
