#include "database/groups.h"

namespace zq::database {

// The open purchase order lines. Purchase orders carry no store, so the
// order reports read no store binding; purchase prices follow right 702.
Group groupPurReportOrder()
{
    Group g;
    g.name = QStringLiteral("purreport_order");
    g.functions = {
        // Per product, colour (trimmed: blanks would keep an order and its
        // receipt apart) and size, what a supplier ordered (purchase orders
        // in force) less what he delivered (his receipts less returns in
        // force dated on or after his first order of the product), where
        // above 0; p_OrgaID 0 takes every supplier, each on his own. No
        // receipt line names its order, hence the first order's date. The
        // sizes of the products' groups are left in tmp_SizeGroup of the
        // caller's connection.
        QString::fromUtf8(R"SQL(
create or replace function Rp_UnCplOrderMxb(p_OrgaID integer, p_UserID integer)
returns table (FItemID integer, FColor varchar, FSizeID integer, FSize varchar, FQty numeric, FProductNo varchar,
               FNumber varchar, FName varchar, FRetailPrice_1 numeric, FPurPrice numeric)
language plpgsql volatile as $$
#variable_conflict use_column
declare
  v_price boolean := zq_HasRight(p_UserID, '702');
begin
  if to_regclass('pg_temp.tmp_UnCplOrder') is null then
    create temp table tmp_UnCplOrder (it integer, col varchar(100), sz integer, q numeric);
  end if;
  truncate tmp_UnCplOrder;
  insert into tmp_UnCplOrder (it, col, sz, q)
  with o as (
    select h.FOrgaID as sup, d.FItemID as it, btrim(coalesce(d.FColor, '')) as col, coalesce(d.FSizeID, 0) as sz,
           d.FQty as q, h.FDate as dt
    from ICOrder h
    join ICOrderEntry e on e.FInterID = h.FInterID
    join ICOrderEntry_1 d on d.FInterID = e.FInterID and d.FRowKey = e.FRowKey and d.FItemID = e.FItemID
    where h.FTranType = 11 and coalesce(h.FDeleted, 0) = 0 and (p_OrgaID = 0 or h.FOrgaID = p_OrgaID)),
  f as (select o.sup, o.it, min(o.dt) as first from o group by o.sup, o.it),
  r as (
    select h.FOrgaID as sup, d.FItemID as it, btrim(coalesce(d.FColor, '')) as col, coalesce(d.FSizeID, 0) as sz,
           sum(case h.FTranType when 114 then -d.FQty else d.FQty end) as q
    from ICStockBill h
    join ICStockBillEntry e on e.FInterID = h.FInterID
    join ICStockBillEntry_1 d on d.FInterID = e.FInterID and d.FRowKey = e.FRowKey and d.FItemID = e.FItemID
    join f on f.sup = h.FOrgaID and f.it = d.FItemID and h.FDate >= f.first
    where h.FTranType in (112, 114) and coalesce(h.FDeleted, 0) = 0
    group by 1, 2, 3, 4),
  oo as (select o.sup, o.it, o.col, o.sz, sum(o.q) as q from o group by 1, 2, 3, 4),
  op as (select oo.it, oo.col, oo.sz, oo.q - coalesce(r.q, 0) as q
         from oo left join r on r.sup = oo.sup and r.it = oo.it and r.col = oo.col and r.sz = oo.sz)
  select op.it, op.col, op.sz, sum(op.q) from op where op.q > 0 group by 1, 2, 3;
  perform zq_FillSizeGroup(array(select distinct u.it from tmp_UnCplOrder u));
  return query
  select u.it, u.col::varchar, coalesce(i.FSizeID, 0), s.FName::varchar, u.q, i.FProductNo::varchar,
         i.FNumber::varchar, i.FName::varchar, i.FRetailPrice_1::numeric,
         case when v_price then i.FPurPrice end::numeric
  from tmp_UnCplOrder u
  join t_ICItem i on i.FItemID = u.it
  left join t_Size s on s.FItemID = u.sz
  order by i.FNumber, u.it, u.col, s.FNumber nulls first, u.sz;
end $$)SQL"),
    };
    return g;
}

}  // namespace zq::database
