#include "database/groups.h"

namespace zq::database {

// The sales reports' procedures: best sellers and slow movers. A user bound
// to a store reads that store only; purchase prices need right 702.
Group groupSaleReport()
{
    Group g;
    g.name = QStringLiteral("salereport");
    g.functions = {
        // Per product sold at the counter in the range and stores (an empty
        // name: all; a bound user's store wins): its stock at the end date in
        // those stores, its last sale and last receipt up to the end date,
        // best seller first.
        QStringLiteral(R"SQL(
create or replace function Rp_Cxspfx(p_FromDate date, p_ToDate date, p_StockName varchar, p_UserID integer)
returns table (FNumber varchar, FName varchar, FSupplier varchar, FProductNo varchar, FUnit varchar,
               FStockQty numeric, FSaleDate date, FPurDate date, FSaleQty numeric, FSaleAmount numeric)
language sql stable as $$
with bound as (
  select nullif(u.FStockID, 0) as id from t_User u where u.FUserID = p_UserID
), stores as (
  select s.FItemID from t_Stock s
  where (coalesce(p_StockName, '') = '' or s.FName = p_StockName)
    and s.FItemID = coalesce((select id from bound), s.FItemID)
), sales as (
  select e.FItemID, sum(e.FQty) as q, sum(e.FAmount + coalesce(e.FOddMentEntry, 0)) as a
  from ICStockBill b join ICStockBillEntry e on e.FInterID = b.FInterID
  where b.FTranType = 99 and coalesce(b.FDeleted, 0) = 0 and b.FDate between p_FromDate and p_ToDate
    and b.FOutStockID in (select FItemID from stores)
  group by e.FItemID
), stock as (
  select z.FItemID, sum(z.FQty) as q from zq_StockAt(p_ToDate) z
  where z.FStockID in (select FItemID from stores) and z.FItemID in (select FItemID from sales)
  group by z.FItemID
), lastsale as (
  select e.FItemID, max(b.FDate) as d
  from ICStockBill b join ICStockBillEntry e on e.FInterID = b.FInterID
  where b.FTranType = 99 and coalesce(b.FDeleted, 0) = 0 and b.FDate <= p_ToDate
    and b.FOutStockID in (select FItemID from stores) and e.FItemID in (select FItemID from sales)
  group by e.FItemID
), lastpur as (
  select e.FItemID, max(b.FDate) as d
  from ICStockBill b join ICStockBillEntry e on e.FInterID = b.FInterID
  where b.FTranType = 112 and coalesce(b.FDeleted, 0) = 0 and b.FDate <= p_ToDate
    and b.FInStockID in (select FItemID from stores) and e.FItemID in (select FItemID from sales)
  group by e.FItemID
)
select i.FNumber::varchar, i.FName::varchar, sp.FName::varchar, i.FProductNo::varchar, i.FUnit::varchar,
       coalesce(st.q, 0), ls.d, lp.d, s.q, s.a
from sales s join t_ICItem i on i.FItemID = s.FItemID
left join t_Supplier sp on sp.FItemID = i.FSupplierID
left join stock st on st.FItemID = s.FItemID
left join lastsale ls on ls.FItemID = s.FItemID
left join lastpur lp on lp.FItemID = s.FItemID
order by s.q desc, i.FNumber
$$)SQL"),
        // Products not deleted that hold stock at the end date or sold in the
        // range, whose counter sales in the range stay strictly below the
        // minimum: a bound user's store only; the purchase price only with
        // right 702.
        QStringLiteral(R"SQL(
create or replace function Rp_UnSalableMxb(p_FromDate date, p_ToDate date, p_MinSaleQty numeric, p_UserID integer)
returns table (FNumber varchar, FName varchar, FProductNo varchar, FRetailPrice_1 numeric, FUnit varchar,
               FSupplier varchar, FPurDate date, FPurPrice numeric, FStockQty numeric, FSaleDate date,
               FSaleQty numeric)
language sql stable as $$
with bound as (
  select nullif(u.FStockID, 0) as id from t_User u where u.FUserID = p_UserID
), stores as (
  select s.FItemID from t_Stock s where s.FItemID = coalesce((select id from bound), s.FItemID)
), sales as (
  select e.FItemID, sum(e.FQty) as q
  from ICStockBill b join ICStockBillEntry e on e.FInterID = b.FInterID
  where b.FTranType = 99 and coalesce(b.FDeleted, 0) = 0 and b.FDate between p_FromDate and p_ToDate
    and b.FOutStockID in (select FItemID from stores)
  group by e.FItemID
), stock as (
  select z.FItemID, sum(z.FQty) as q from zq_StockAt(p_ToDate) z
  where z.FStockID in (select FItemID from stores)
  group by z.FItemID having sum(z.FQty) <> 0
), lastsale as (
  select e.FItemID, max(b.FDate) as d
  from ICStockBill b join ICStockBillEntry e on e.FInterID = b.FInterID
  where b.FTranType = 99 and coalesce(b.FDeleted, 0) = 0 and b.FDate <= p_ToDate
    and b.FOutStockID in (select FItemID from stores)
  group by e.FItemID
), lastpur as (
  select e.FItemID, max(b.FDate) as d
  from ICStockBill b join ICStockBillEntry e on e.FInterID = b.FInterID
  where b.FTranType = 112 and coalesce(b.FDeleted, 0) = 0 and b.FDate <= p_ToDate
    and b.FInStockID in (select FItemID from stores)
  group by e.FItemID
)
select i.FNumber::varchar, i.FName::varchar, i.FProductNo::varchar, i.FRetailPrice_1, i.FUnit::varchar,
       sp.FName::varchar, lp.d, case when zq_HasRight(p_UserID, '702') then i.FPurPrice end,
       coalesce(st.q, 0), ls.d, coalesce(s.q, 0)
from t_ICItem i
left join sales s on s.FItemID = i.FItemID
left join stock st on st.FItemID = i.FItemID
left join t_Supplier sp on sp.FItemID = i.FSupplierID
left join lastsale ls on ls.FItemID = i.FItemID
left join lastpur lp on lp.FItemID = i.FItemID
where coalesce(i.FDel, 0) = 0 and (st.FItemID is not null or s.FItemID is not null)
  and coalesce(s.q, 0) < p_MinSaleQty
order by i.FNumber
$$)SQL"),
    };
    return g;
}

}  // namespace zq::database
