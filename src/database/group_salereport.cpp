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
        // name: all; a bound user's store, whatever he names): its stock at
        // the end date in those stores, its last sale and last receipt up to
        // the end date, best seller first. Gifts and goods for points are
        // given, not sold; the amount is the one sales figure.
        QStringLiteral(R"SQL(
create or replace function Rp_Cxspfx(p_FromDate date, p_ToDate date, p_StockName varchar, p_UserID integer)
returns table (FNumber varchar, FName varchar, FSupplier varchar, FProductNo varchar, FUnit varchar,
               FStockQty numeric, FSaleDate date, FPurDate date, FSaleQty numeric, FSaleAmount numeric)
language sql stable as $$
with bound as (
  select zq_UserStoreOnly(p_UserID) as id
), stores as (
  select s.FItemID from t_Stock s
  where case when exists (select 1 from bound where id is not null) then s.FItemID = (select id from bound)
             else coalesce(p_StockName, '') = '' or s.FName = p_StockName end
), sales as (
  select e.FItemID, sum(e.FQty) as q, sum(zq_SaleAmount(e.FAmount, e.FOddMentEntry)) as a
  from ICStockBill b join ICStockBillEntry e on e.FInterID = b.FInterID
  where b.FTranType = 99 and coalesce(b.FDeleted, 0) = 0 and b.FDate between p_FromDate and p_ToDate
    and b.FOutStockID in (select FItemID from stores) and coalesce(e.FPreSend, 0) = 0
  group by e.FItemID
), stock as (
  -- The engine reads the products sold, and one store alone when one is meant.
  select z.FItemID, sum(z.FQty) as q
  from zq_StockAt(p_ToDate, (select case when count(*) = 1 then min(FItemID) when count(*) = 0 then -1 end from stores),
                  null, null, null, null, null, array(select FItemID from sales)) z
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
  select zq_UserStoreOnly(p_UserID) as id
), stores as (
  select s.FItemID from t_Stock s where s.FItemID = coalesce((select id from bound), s.FItemID)
), sales as (
  -- Gifts and goods for points are given, not sold.
  select e.FItemID, sum(e.FQty) as q
  from ICStockBill b join ICStockBillEntry e on e.FInterID = b.FInterID
  where b.FTranType = 99 and coalesce(b.FDeleted, 0) = 0 and b.FDate between p_FromDate and p_ToDate
    and b.FOutStockID in (select FItemID from stores) and coalesce(e.FPreSend, 0) = 0
  group by e.FItemID
), stock as (
  select z.FItemID, sum(z.FQty) as q from zq_StockAt(p_ToDate, (select id from bound)) z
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

        // A member's statement: the debt at the start ("期初欠款"), then by
        // date, save time and inner id each counter sale of the member in
        // force with its lines (one row per colour and size, the line's
        // amount shared over them by quantity) and its subtotal, what it left
        // owing net of the old debt it paid as FCredit; and each receipt in
        // force, its settled amount as FDebit. Opening + credits - debits is
        // the balance at p_ToDate. FBillKind says which table FInterID is of.
        QString::fromUtf8(R"SQL(
create or replace function Rp_Dzd(p_FromDate date, p_ToDate date, p_VipID integer)
returns table (FTranType varchar, FDate date, FBillNo varchar, FProductNo varchar, FName varchar, FColor varchar,
               FSize varchar, FPrice numeric, FAmount numeric, FCredit numeric, FDebit numeric, FEndBal numeric,
               FRemark varchar, FInterID integer, FBillKind integer)
language sql stable as $$
with opening as (
  select b.FAmount from zq_PartnerBalAt(p_FromDate - 1, 13, p_VipID) b
), sales as (
  select h.FInterID, h.FDate, h.FBillNo, h.FSysTime, h.FRemark, h.FSumAmount,
         coalesce(h.FQkAmount, 0) - coalesce(h.FGetQk, 0) as credit
  from ICStockBill h
  where h.FTranType = 99 and h.FVipID = p_VipID and coalesce(h.FDeleted, 0) = 0
    and h.FDate between p_FromDate and p_ToDate
), receipts as (
  select w.FInterID, w.FDate, w.FBillNo, w.FSysTime, w.FMemo, w.FSettleAmount
  from WLBill w
  where w.FTranType = 23 and w.FOrgaID = p_VipID and coalesce(w.FDeleted, 0) = 0
    and w.FDate between p_FromDate and p_ToDate
), rows as (
  select e.FInterID, e.FEntryID, e.FItemID, e.FPrice, zq_SaleAmount(e.FAmount, e.FOddMentEntry) as lineamount,
         r.FColor, r.FSizeID,
         sum(r.FQty) over w as cum, sum(r.FQty) over (partition by e.FInterID, e.FEntryID, e.FRowKey) as total,
         coalesce(r.FQty, 0) as qty, row_number() over w as k
  from sales s
  join ICStockBillEntry e on e.FInterID = s.FInterID
  left join ICStockBillEntry_1 r on r.FInterID = e.FInterID and r.FRowKey = e.FRowKey and r.FItemID = e.FItemID
  where coalesce(e.FEntryID, 0) >= 0
  window w as (partition by e.FInterID, e.FEntryID, e.FRowKey order by r.FColor, r.FSizeID, r.FColorEntryID
               rows between unbounded preceding and current row)
), body as (
  select 1 as part, s.FDate as d, s.FSysTime as t, 99 as kind, s.FInterID as id, 0 as sub, x.FEntryID as entry,
         x.k, 'Pos单'::varchar as tran, s.FBillNo::varchar as billno, i.FProductNo::varchar as productno,
         i.FName::varchar as name, x.FColor::varchar as color, z.FName::varchar as size, x.FPrice as price,
         case when x.total is null or x.total = 0 then case when x.k = 1 then x.lineamount else 0 end
              else round(x.lineamount * x.cum / x.total, 2) - round(x.lineamount * (x.cum - x.qty) / x.total, 2)
         end as amount,
         null::numeric as credit, null::numeric as debit, null::varchar as remark
  from rows x join sales s on s.FInterID = x.FInterID
  left join t_ICItem i on i.FItemID = x.FItemID
  left join t_Size z on z.FItemID = x.FSizeID and x.FSizeID > 0
  union all
  select 1, s.FDate, s.FSysTime, 99, s.FInterID, 1, 0, 0, 'Pos单(小计)', s.FBillNo::varchar, null, null, null,
         null, null, coalesce(s.FSumAmount, 0), s.credit, null, s.FRemark::varchar
  from sales s
  union all
  select 1, w.FDate, w.FSysTime, 23, w.FInterID, 1, 0, 0, '收款单(小计)', w.FBillNo::varchar, null, null, null,
         null, null, null, null, coalesce(w.FSettleAmount, 0), w.FMemo::varchar
  from receipts w
)
select u.tran, u.d, u.billno, u.productno, u.name, u.color, u.size, u.price, u.amount, u.credit, u.debit,
       u.endbal, u.remark, u.id, u.kind
from (select 0 as part, null::date as d, null::timestamp as t, 0 as kind, 0 as id, 0 as sub, 0 as entry, 0::bigint as k,
             '期初欠款'::varchar as tran, null::varchar as billno, null::varchar as productno, null::varchar as name,
             null::varchar as color, null::varchar as size, null::numeric as price, null::numeric as amount,
             null::numeric as credit, null::numeric as debit, coalesce((select sum(o.FAmount) from opening o), 0) as endbal,
             null::varchar as remark
      where exists (select 1 from opening) or exists (select 1 from sales) or exists (select 1 from receipts)
      union all
      select b.part, b.d, b.t, b.kind, b.id, b.sub, b.entry, b.k, b.tran, b.billno, b.productno, b.name, b.color,
             b.size, b.price, b.amount, b.credit, b.debit, null::numeric, b.remark
      from body b) u
order by u.part, u.d, u.t nulls first, u.kind, u.id, u.sub, u.entry, u.k
$$)SQL"),

        // Per member with an opening or a move: the debt at the end of the
        // day before p_FromDate, what the range's bills add (FCredit: counter
        // sales on credit) and settle (FDebit: receipts and the old debt paid
        // at the counter), and the debt at p_ToDate; by card number, then a
        // row "合计" without a member holding the sums.
        QString::fromUtf8(R"SQL(
create or replace function Rp_VipSettleMxb(p_FromDate date, p_ToDate date)
returns table (FVipNo varchar, FVipID integer, FOwner varchar, FBegBal numeric, FCredit numeric, FDebit numeric,
               FEndBal numeric)
language sql stable as $$
with beg as (
  select b.FOrgaID as id, b.FAmount as amount from zq_PartnerBalAt(p_FromDate - 1, 13) b
), mv as (
  select m.FOrgaID as id, sum(m.FCredit) as c, sum(m.FDebit) as d
  from zq_PartnerMoves(p_FromDate, p_ToDate) m where m.FItemClassID = 13
  group by m.FOrgaID
), r as (
  select coalesce(b.id, m.id) as id, coalesce(b.amount, 0) as beg, coalesce(m.c, 0) as c, coalesce(m.d, 0) as d
  from beg b full join mv m on m.id = b.id
)
select t.no, t.id, t.owner, t.beg, t.c, t.d, t.endbal
from (select v.FVipNo::varchar as no, r.id, v.FOwner::varchar as owner, r.beg, r.c, r.d, r.beg + r.c - r.d as endbal,
             0 as part
      from r left join Vip v on v.FVipID = r.id
      union all
      select '合计', null, null, sum(r.beg), sum(r.c), sum(r.d), sum(r.beg + r.c - r.d), 1
      from r having count(*) > 0) t
order by t.part, t.no, t.id
$$)SQL"),
    };
    return g;
}

}  // namespace zq::database
