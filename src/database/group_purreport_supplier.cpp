#include "database/groups.h"

namespace zq::database {

// The supplier reports' procedures: stock, purchases and sales of the goods
// of each supplier. A product and every movement of it, purchases and
// returns from another supplier too, belong to the supplier its card names
// (t_ICItem.FSupplierID), so each product's row adds up on its own (the
// stock bought from one supplier and sold from the same shelf cannot be
// told apart). Products without a card supplier belong to none and are left
// out. Stock and its movements come from the stock engine
// alone; a user bound to a store counts that store only; without right 702
// every amount is null.
// The two that read the engine's legs themselves are planned for their
// dates and store on every call, as the engine's own functions are: the
// legs test the store for null, so a plan cached for no store in particular
// cannot narrow the bills by it.
Group groupPurReportSupplier()
{
    Group g;
    g.name = QStringLiteral("purreport_supplier");
    g.functions = {
        // Per card supplier and product with anything to show: the stock at
        // the end of the day before p_FromDate, the range's movements by
        // kind, the stock at the end of p_ToDate. Null arrays: every
        // supplier, every product. Kinds and signs are the engine's (the
        // exchange's kinds under the local ones). Each row balances: opening
        // + purchases - returns + other receipts - sales - other issues =
        // closing, in quantity and (with the adjustments) in amount.
        QString::fromUtf8(R"SQL(
create or replace function rp_supjxchzb(p_FromDate date, p_ToDate date, p_SupplierIDs integer[],
    p_ItemIDs integer[], p_UserID integer)
returns table (FSupplierID integer, FSupNumber varchar, FSupName varchar, FItemID integer, FNumber varchar,
    FName varchar, FProductNo varchar, FUnit varchar, FRetailPrice_1 numeric,
    FBegQty numeric, FBegAmount numeric, FInQty numeric, FInAmount numeric, FRtnQty numeric, FRtnAmount numeric,
    FTjAmount numeric, FQtInQty numeric, FQtInAmount numeric, FOutQty numeric, FSaleAmount numeric,
    FOutAmount numeric, FQtOutQty numeric, FQtOutAmount numeric, FEndQty numeric, FEndAmount numeric)
language plpgsql stable set plan_cache_mode = force_custom_plan as $$
#variable_conflict use_column
declare
  v_store integer := zq_UserStoreOnly(p_UserID);
  v_amounts boolean := zq_HasRight(p_UserID, '702');
  -- With one base month for both ends the stock at the end is the opening
  -- plus the range's legs exactly, so the engine is not asked twice.
  v_same boolean := zq_StockBase(p_FromDate - 1, null) = zq_StockBase(p_ToDate, null);
begin
  return query
  with items as (
    select i.FItemID as it, i.FSupplierID as card, i.FNumber::varchar as num, i.FName::varchar as name,
           i.FProductNo::varchar as styleNo, i.FUnit::varchar as unit, i.FRetailPrice_1 as retail
    from t_ICItem i join t_Supplier s on s.FItemID = i.FSupplierID
    where (p_ItemIDs is null or i.FItemID = any(p_ItemIDs))
  ), beg as (
    -- A store holding none of a product carries no value of it; what that
    -- moves between stores (sh) shows with the adjustments, so a bound
    -- store's row still balances.
    select v.FItemID as it, sum(v.FQty) as q, sum(v.FAmount) as a, sum(v.FShift) as sh
    from zq_StockValueHeld(p_FromDate - 1, v_store) v group by v.FItemID
  ), fin as (
    select v.FItemID as it, sum(v.FQty) as q, sum(v.FAmount) as a, sum(v.FShift) as sh
    from zq_StockValueHeld(p_ToDate, v_store) v where not v_same or v_store is not null group by v.FItemID
  ), given as (
    -- The counter's gifts and goods for points.
    select e.ctid as tid
    from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID
    where h.FTranType = 99 and coalesce(h.FDeleted, 0) = 0 and h.FDate between p_FromDate and p_ToDate
      and coalesce(e.FPreSend, 0) <> 0
  ), legs as (
    -- The engine's legs with their signs; the exchange's stored kinds
    -- under the local kinds they stand for.
    select l.FItemID, l.FEntryID, l.FSide, l.FSign * l.FNetQty as q, l.FSign * l.FValue as v, l.FBillAmount,
           case l.FTranType when 12 then 112 when 14 then 114 when 15 then 115 when 25 then 125
                else l.FTranType end as kind,
           g.tid is not null as gift
    from zq_StockLegs(p_FromDate, p_ToDate, v_store) l
    left join given g on l.FTranType = 99 and g.tid = l.FLineTid
  ), mv as (
    -- Sales as the sales reports count them: a gift (or goods for points)
    -- was given, not sold, so its pieces leave as other issues, but its
    -- cost is the sales' cost, as in the sales reports and the profit
    -- statement; the takings are the one sales figure.
    select l.FItemID as it,
      sum(case when l.FEntryID >= 0 and l.kind = 112 then l.q else 0 end) as inQ,
      sum(case when l.FEntryID >= 0 and l.kind = 112 then l.v else 0 end) as inA,
      sum(case when l.FEntryID >= 0 and l.kind = 114 then -l.q else 0 end) as rtnQ,
      sum(case when l.FEntryID >= 0 and l.kind = 114 then -l.v else 0 end) as rtnA,
      sum(case when l.FEntryID < 0 then l.v else 0 end) as tjA,
      sum(case when l.FEntryID >= 0 and l.FSide = 'I' and l.kind not in (112, 114) then l.q else 0 end) as qtInQ,
      sum(case when l.FEntryID >= 0 and l.FSide = 'I' and l.kind not in (112, 114) then l.v else 0 end) as qtInA,
      sum(case when l.kind = 99 and not l.gift then -l.q else 0 end) as outQ,
      sum(case when l.kind = 99 then l.FBillAmount else 0 end) as saleA,
      sum(case when l.kind = 99 then -l.v else 0 end) as outA,
      sum(case when l.FSide = 'O' and (l.kind <> 99 or l.gift) then -l.q else 0 end) as qtOutQ,
      sum(case when l.FSide = 'O' and l.kind <> 99 then -l.v else 0 end) as qtOutA
    from legs l
    group by l.FItemID
  )
  -- The legs are read once (mv in one place), so the engine's aggregate
  -- keeps its parallel plan.
  select r.* from (
  select i.card, s.FNumber::varchar as supNo, s.FName::varchar, i.it, i.num, i.name, i.styleNo, i.unit, i.retail,
         coalesce(beg.q, 0), case when v_amounts then coalesce(beg.a, 0) end,
         coalesce(mv.inQ, 0), case when v_amounts then coalesce(mv.inA, 0) end,
         coalesce(mv.rtnQ, 0), case when v_amounts then coalesce(mv.rtnA, 0) end,
         case when v_amounts then coalesce(mv.tjA, 0) + coalesce(fin.sh, 0) - coalesce(beg.sh, 0) end,
         coalesce(mv.qtInQ, 0), case when v_amounts then coalesce(mv.qtInA, 0) end,
         coalesce(mv.outQ, 0), case when v_amounts then coalesce(mv.saleA, 0) end,
         case when v_amounts then coalesce(mv.outA, 0) end,
         coalesce(mv.qtOutQ, 0), case when v_amounts then coalesce(mv.qtOutA, 0) end,
         case when v_same then coalesce(beg.q, 0) + coalesce(mv.inQ - mv.rtnQ + mv.qtInQ - mv.outQ - mv.qtOutQ, 0)
              else coalesce(fin.q, 0) end,
         case when not v_amounts then null
              when v_same then coalesce(beg.a, 0) + coalesce(fin.sh, 0) - coalesce(beg.sh, 0)
                               + coalesce(mv.inA - mv.rtnA + mv.tjA + mv.qtInA - mv.outA - mv.qtOutA, 0)
              else coalesce(fin.a, 0) end
  from items i
  join t_Supplier s on s.FItemID = i.card
  left join beg on beg.it = i.it
  left join mv on mv.it = i.it
  left join fin on fin.it = i.it
  where (beg.it is not null or mv.it is not null or fin.it is not null)
    and (p_SupplierIDs is null or i.card = any(p_SupplierIDs))
  ) r
  order by r.supNo, r.card, r.num, r.it;
end $$)SQL"),

        // rp_supjxchzb summed per supplier over every product, purchases net
        // of returns; amounts hidden the same way.
        QString::fromUtf8(R"SQL(
create or replace function rp_supjhxshzb(p_FromDate date, p_ToDate date, p_UserID integer)
returns table (FSupplierID integer, FSupNumber varchar, FSupName varchar, FBegQty numeric, FBegAmount numeric,
    FInQty numeric, FInAmount numeric, FTjAmount numeric, FQtInQty numeric, FQtInAmount numeric, FOutQty numeric,
    FSaleAmount numeric, FOutAmount numeric, FQtOutQty numeric, FQtOutAmount numeric, FEndQty numeric,
    FEndAmount numeric)
language plpgsql stable as $$
#variable_conflict use_column
begin
  return query
  select r.FSupplierID, r.FSupNumber, r.FSupName, sum(r.FBegQty), sum(r.FBegAmount),
         sum(r.FInQty - r.FRtnQty), sum(r.FInAmount - r.FRtnAmount), sum(r.FTjAmount),
         sum(r.FQtInQty), sum(r.FQtInAmount), sum(r.FOutQty), sum(r.FSaleAmount), sum(r.FOutAmount),
         sum(r.FQtOutQty), sum(r.FQtOutAmount), sum(r.FEndQty), sum(r.FEndAmount)
  from rp_supjxchzb(p_FromDate, p_ToDate, null, null, p_UserID) r
  group by r.FSupplierID, r.FSupNumber, r.FSupName
  order by r.FSupNumber, r.FSupplierID;
end $$)SQL"),

        // The purchase lines (112 and the exchange's 12 up, 114 and 14 down)
        // and the counter sale lines under the card's supplier, as in the
        // summary, of the suppliers' products in the range, by date and
        // bill: a purchase at its line's price and amount, a sale at its
        // takings and at the engine's value of what it took from stock; a
        // gift or goods for points with its cost and takings but no
        // quantity sold (given, not sold). Sums to rp_supjxchzb's purchases
        // less returns and sales.
        QString::fromUtf8(R"SQL(
create or replace function rp_supjxcmxb(p_FromDate date, p_ToDate date, p_SupplierIDs integer[],
    p_ItemIDs integer[], p_UserID integer)
returns table (FSupplierID integer, FDate date, FBillNo varchar, FNumber varchar, FName varchar,
    FProductNo varchar, FUnit varchar, FRetailPrice_1 numeric, FInQty numeric, FInPrice numeric,
    FInAmount numeric, FOutQty numeric, FOutAmount numeric, FOutPurAmount numeric)
language plpgsql stable set plan_cache_mode = force_custom_plan as $$
#variable_conflict use_column
declare
  v_store integer := zq_UserStoreOnly(p_UserID);
  v_amounts boolean := zq_HasRight(p_UserID, '702');
begin
  return query
  select c.FItemID, l.FDate, h.FBillNo::varchar, i.FNumber::varchar, i.FName::varchar, i.FProductNo::varchar,
         i.FUnit::varchar, i.FRetailPrice_1,
         case when l.FTranType = 99 then null else l.FSign * l.FNetQty end,
         case when l.FTranType <> 99 and v_amounts then e.FPrice end,
         case when l.FTranType <> 99 and v_amounts then l.FSign * l.FValue end,
         case when l.FTranType = 99 and coalesce(e.FPreSend, 0) = 0 then l.FNetQty end,
         case when l.FTranType = 99 and v_amounts then l.FBillAmount end,
         case when l.FTranType = 99 and v_amounts then l.FValue end
  from zq_StockLegs(p_FromDate, p_ToDate, v_store) l
  join t_ICItem i on i.FItemID = l.FItemID
  join t_Supplier c on c.FItemID = i.FSupplierID
  join ICStockBill h on h.FInterID = l.FInterID
  join ICStockBillEntry e on e.ctid = l.FLineTid
  where l.FTranType in (112, 114, 12, 14, 99) and l.FEntryID >= 0
    and (p_SupplierIDs is null or c.FItemID = any(p_SupplierIDs))
    and (p_ItemIDs is null or i.FItemID = any(p_ItemIDs))
  order by l.FDate, h.FBillNo, l.FInterID, l.FEntryID, l.FLineTid;
end $$)SQL"),
    };
    return g;
}

}  // namespace zq::database
