#include "database/groups.h"

namespace zq::database {

// The purchase reports' procedures. Payables belong to the whole account
// set (partner balances and payments carry no store), so the payables
// procedures refuse a user bound to a store.
Group groupPurReport()
{
    Group g;
    g.name = QStringLiteral("purreport");
    g.functions = {
        // Raises the payables' refusal for a user bound to a store; a
        // manager and an unbound user pass.
        QString::fromUtf8(R"SQL(
create or replace function zq_PayablesAllowed(p_UserID integer) returns void
language plpgsql stable as $$
begin
  if zq_UserStoreOnly(p_UserID) is not null
     and not exists (select 1 from t_User u where u.FUserID = p_UserID and coalesce(u.FManager, 0) = 1) then
    raise exception '应付帐款不分门店，门店用户不能查询！';
  end if;
end $$)SQL"),

        // Each partner of the class with a balance other than 0 at the end
        // of p_EndDate, with his last purchase or return and his last
        // payment in force up to then.
        QString::fromUtf8(R"SQL(
create or replace function sp_GetWlSettleBal(p_EndDate date, p_UserID integer, p_ItemClassID integer default 2)
returns table (FOrgaID integer, FItemClassID integer, FAmount numeric, FEndTradeDate date, FEndSettleDate date)
language plpgsql stable as $$
#variable_conflict use_column
begin
  perform zq_PayablesAllowed(p_UserID);
  return query
  select b.FOrgaID, b.FItemClassID, b.FAmount, t.d, s.d
  from zq_PartnerBalAt(p_EndDate, p_ItemClassID) b
  left join (select h.FOrgaID as id, max(h.FDate) as d from ICStockBill h
             where h.FTranType in (112, 114) and coalesce(h.FDeleted, 0) = 0 and h.FDate <= p_EndDate
             group by h.FOrgaID) t on t.id = b.FOrgaID and b.FItemClassID = 2
  left join (select w.FOrgaID as id, max(w.FDate) as d from WLBill w
             where w.FTranType = 13 and coalesce(w.FDeleted, 0) = 0 and w.FDate <= p_EndDate
             group by w.FOrgaID) s on s.id = b.FOrgaID and b.FItemClassID = 2
  where b.FAmount <> 0;
end $$)SQL"),

        // One supplier's statement: the debt at the start ("期初欠款",
        // amounts 0), then each purchase on credit, return, payment and
        // refund in force by date, save time and inner id, with the debt
        // after it; the last equals the balance at p_ToDate. FTranType is the
        // kind of the bill behind the row (its table follows from it).
        QString::fromUtf8(R"SQL(
create or replace function Rp_pur_Dzd(p_FromDate date, p_ToDate date, p_OrgaID integer, p_UserID integer)
returns table (FDate date, FExp varchar, FBillNo varchar, FCredit numeric, FDebit numeric, FEndBal numeric,
               FRemark varchar, FInterID integer, FTranType integer, FSysTime timestamp)
language plpgsql stable as $$
#variable_conflict use_column
declare
  v_open numeric := coalesce((select sum(b.FAmount) from zq_PartnerBalAt(p_FromDate - 1, 2, p_OrgaID) b), 0);
begin
  perform zq_PayablesAllowed(p_UserID);
  return query
  select null::date, '期初欠款'::varchar, null::varchar, 0::numeric, 0::numeric, v_open, null::varchar,
         null::integer, 0, null::timestamp
  union all
  select x.FDate, x.exp, x.FBillNo, x.FCredit, x.FDebit,
         v_open + sum(x.FCredit - x.FDebit) over (order by x.FDate, x.FSysTime nulls first, x.FInterID, x.FTranType
                                                  rows between unbounded preceding and current row),
         x.FRemark, x.FInterID, x.FTranType, x.FSysTime
  from (select m.*, (case m.FTranType when 112 then '采购进货' when 114 then '采购退货'
                                      else case when m.FDebit < 0 then '退款' else '付款' end end)::varchar as exp
        from zq_PartnerMoves(p_FromDate, p_ToDate) m
        where m.FItemClassID = 2 and m.FOrgaID = p_OrgaID) x
  order by 1 nulls first, 10 nulls first, 8 nulls first, 9;
end $$)SQL"),

        // Per supplier, every one, by code: the debt at the end of the day
        // before p_FromDate, the purchases less returns and the payments in
        // force of the range, the debt at p_ToDate; with p_CashBill 1 the
        // purchases and returns settled in cash count on both sides, so the
        // debts stay the same. A last row "合计" sums them.
        QString::fromUtf8(R"SQL(
create or replace function Rp_SettleMxb(p_FromDate date, p_ToDate date, p_CashBill integer, p_UserID integer)
returns table (FOrgaID integer, FNumber varchar, FName varchar, FBegBal numeric, FCredit numeric, FDebit numeric,
               FEndBal numeric)
language plpgsql stable as $$
#variable_conflict use_column
begin
  perform zq_PayablesAllowed(p_UserID);
  return query
  with beg as (
    select b.FOrgaID as id, b.FAmount as a from zq_PartnerBalAt(p_FromDate - 1, 2) b
  ), mv as (
    select m.FOrgaID as id, sum(m.FCredit) as c, sum(m.FDebit) as d
    from zq_PartnerMoves(p_FromDate, p_ToDate) m where m.FItemClassID = 2 group by m.FOrgaID
  ), cash as (
    select h.FOrgaID as id, sum(case when h.FTranType = 114 then -1 else 1 end * round(coalesce(h.FSumAmount, 0), 2)) as a
    from ICStockBill h
    where p_CashBill = 1 and h.FTranType in (112, 114) and coalesce(h.FSettleID, 0) = 0
      and coalesce(h.FDeleted, 0) = 0 and h.FDate between p_FromDate and p_ToDate
    group by h.FOrgaID
  ), r as (
    select s.FItemID as id, s.FNumber::varchar as num, s.FName::varchar as name, coalesce(beg.a, 0) as b,
           coalesce(mv.c, 0) + coalesce(cash.a, 0) as c, coalesce(mv.d, 0) + coalesce(cash.a, 0) as d
    from t_Supplier s
    left join beg on beg.id = s.FItemID left join mv on mv.id = s.FItemID left join cash on cash.id = s.FItemID
  )
  select x.id, x.num, x.name, x.b, x.c, x.d, x.b + x.c - x.d
  from (select 0 as part, r.* from r
        union all
        select 1, null, '合计', null, sum(r.b), sum(r.c), sum(r.d) from r having count(*) > 0) x
  order by x.part, x.num, x.id;
end $$)SQL"),
    };
    return g;
}

}  // namespace zq::database
