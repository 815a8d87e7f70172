#include "database/groups.h"

namespace zq::database {

// The cash reports' procedures. Every amount comes from the cash engine
// (zq_CashLegs, zq_CashBalAt): no second reading of the cash bills, so the
// journal, the summary, the balances and the month close always agree.
// Accounts hidden from a clerk are left out here, whatever id he passes.
Group groupCashReport()
{
    Group g;
    g.name = QStringLiteral("cashreport");
    g.functions = {
        // The caption of the kind of bill behind a leg.
        QString::fromUtf8(R"SQL(
create or replace function zq_CashLegCaption(p_Source varchar, p_TranType integer) returns varchar
language sql immutable as $$
  select (case
    when p_Source = 'Qt_GetMoney' then '收银取款'
    when p_Source = 'WLBill' then case p_TranType when 23 then '收款单' when 13 then '付款单' end
    when p_Source = 'ICStockBill' then case p_TranType when 112 then '采购入库单' when 114 then '采购退货单' end
    else case p_TranType when 101 then '现金收入单' when 111 then '现金支出单' when 102 then '费用支出单'
      when 103 then '内部借款单' when 104 then '内部还款单' when 105 then '资金调拨单' when 120 then '待摊费用'
      when 121 then '固定资产' end
  end)::varchar
$$)SQL"),

        // The journal of one account: the balance at the end of the day
        // before p_FromDate (first row, FDebit), then the account's legs of
        // the range by date and inner id. Nothing for an account the user may
        // not see.
        QString::fromUtf8(R"SQL(
create or replace function Rp_CashMxb(p_FromDate date, p_ToDate date, p_AcctID integer, p_UserID integer)
returns table (FDate date, FExp varchar, FDebit numeric, FCredit numeric, FBillType varchar)
language sql stable as $$
  select r.FDate, r.FExp, r.FDebit, r.FCredit, r.FBillType
  from (
    select 0 as k, null::date as FDate, null::integer as id, null::varchar as FExp,
           coalesce((select b.FBal from zq_CashBalAt(p_FromDate - 1) b
                     where b.FItemClassID = 11 and b.FItemID = p_AcctID), 0)::numeric as FDebit,
           0::numeric as FCredit, null::varchar as FBillType
    union all
    select 1, l.FDate, l.FInterID, l.FRemark, greatest(l.FAmount, 0), greatest(-l.FAmount, 0),
           zq_CashLegCaption(l.FSource, l.FTranType)
    from zq_CashLegs(p_FromDate, p_ToDate) l
    where l.FItemClassID = 11 and l.FItemID = p_AcctID) r
  where not zq_AcctHidden(p_UserID, p_AcctID)
  order by r.k, r.FDate, r.id
$$)SQL"),

        // Per account the user may see, by code: the balance at the end of
        // the day before p_FromDate, and what the range took in and paid out.
        // One pass over the legs from the opening's month (as zq_CashBalAt
        // takes it) to p_ToDate, split at p_FromDate: the balance and the
        // range read apart went over the bills twice.
        QStringLiteral(R"SQL(
create or replace function Rp_CashHzb(p_FromDate date, p_ToDate date, p_UserID integer)
returns table (FAcctID integer, FAcctNumber varchar, FAcctName varchar, FBegBal numeric, FDebit numeric,
               FCredit numeric)
language plpgsql stable set plan_cache_mode = force_custom_plan as $$
#variable_conflict use_column
declare
  v_base date := zq_StockBaseMonth(p_FromDate - 1);
begin
  return query
  with opening as (
    select b.FItemID, sum(b.FAmount) as a from zq_CashOpening(v_base) b where b.FItemClassID = 11
    group by b.FItemID),
  mov as (
    select l.FItemID, sum(l.FAmount) filter (where l.FDate >= v_base and l.FDate < p_FromDate) as b,
           sum(greatest(l.FAmount, 0)) filter (where l.FDate >= p_FromDate) as d,
           sum(greatest(-l.FAmount, 0)) filter (where l.FDate >= p_FromDate) as c
    from zq_CashLegs(least(v_base, p_FromDate), p_ToDate) l where l.FItemClassID = 11 group by l.FItemID)
  select a.FItemID, a.FNumber::varchar, a.FName::varchar, coalesce(o.a, 0) + coalesce(mov.b, 0),
         coalesce(mov.d, 0), coalesce(mov.c, 0)
  from t_Account a
  left join opening o on o.FItemID = a.FItemID
  left join mov on mov.FItemID = a.FItemID
  where not zq_AcctHidden(p_UserID, a.FItemID)
  order by a.FNumber collate "C", a.FItemID;
end $$)SQL"),

        // Today's balance of every account the user may see, by code.
        QStringLiteral(R"SQL(
create or replace function Rp_CashBal(p_UserID integer)
returns table (FNumber varchar, FName varchar, FBal numeric, FItemID integer)
language sql stable as $$
  select a.FNumber::varchar, a.FName::varchar, coalesce(b.FBal, 0), a.FItemID
  from t_Account a
  left join zq_CashBalAt(current_date) b on b.FItemClassID = 11 and b.FItemID = a.FItemID
  where not zq_AcctHidden(p_UserID, a.FItemID)
  order by a.FNumber collate "C", a.FItemID
$$)SQL"),

        // Today's loan balance of every employee, by code.
        QStringLiteral(R"SQL(
create or replace function Rp_JkBal()
returns table (FNumber varchar, FName varchar, FBal numeric, FItemID integer)
language sql stable as $$
  select e.FNumber::varchar, e.FName::varchar, coalesce(b.FBal, 0), e.FItemID
  from t_Emp e
  left join zq_CashBalAt(current_date) b on b.FItemClassID = 10 and b.FItemID = e.FItemID
  order by e.FNumber collate "C", e.FItemID
$$)SQL"),

        // The employees coded p_FromEmp to p_ToEmp (byte order) who owed at
        // the start or had a loan or repayment by p_ToDate: owed at the start,
        // lent (FDebit) and repaid (FCredit) in the range, owed at the end.
        QStringLiteral(R"SQL(
create or replace function Rp_JkHzb(p_FromDate date, p_ToDate date, p_FromEmp varchar(255), p_ToEmp varchar(255))
returns table (FNumber varchar, FName varchar, FBegBal numeric, FDebit numeric, FCredit numeric, FEndBal numeric,
               FManagerID integer)
language sql stable as $$
  with beg as (
    select b.FItemID, b.FBal from zq_CashBalAt(p_FromDate - 1) b where b.FItemClassID = 10),
  mov as (
    select l.FItemID, sum(case when l.FTranType = 103 then l.FAmount else 0 end) as d,
           sum(case when l.FTranType = 104 then -l.FAmount else 0 end) as c
    from zq_CashLegs(p_FromDate, p_ToDate) l where l.FItemClassID = 10 group by l.FItemID),
  ever as (
    select distinct l.FItemID from zq_CashLegs(null, p_ToDate) l where l.FItemClassID = 10
    union select c.FItemID from CashBal c where c.FItemClassID = 10 and coalesce(c.FBegBal, c.FAmount, 0) <> 0)
  select e.FNumber::varchar, e.FName::varchar, coalesce(beg.FBal, 0), coalesce(mov.d, 0), coalesce(mov.c, 0),
         coalesce(beg.FBal, 0) + coalesce(mov.d, 0) - coalesce(mov.c, 0), e.FItemID
  from t_Emp e
  left join beg on beg.FItemID = e.FItemID
  left join mov on mov.FItemID = e.FItemID
  where e.FNumber collate "C" >= p_FromEmp collate "C" and e.FNumber collate "C" <= p_ToEmp collate "C"
    and (coalesce(beg.FBal, 0) <> 0 or mov.FItemID is not null or e.FItemID in (select ever.FItemID from ever))
  order by e.FNumber collate "C", e.FItemID
$$)SQL"),

        // One borrower's loans: what he owed at the start (first row, FDebit),
        // then his loans (FCredit) and repayments (FDebit) by date and inner id.
        QStringLiteral(R"SQL(
create or replace function Rp_JKMxb(p_FromDate date, p_ToDate date, p_ManagerID integer)
returns table (FDate date, FExp varchar, FDebit numeric, FCredit numeric)
language sql stable as $$
  select r.FDate, r.FExp, r.FDebit, r.FCredit
  from (
    select 0 as k, null::date as FDate, null::integer as id, null::varchar as FExp,
           coalesce((select sum(b.FBal) from zq_CashBalAt(p_FromDate - 1) b
                     where b.FItemClassID <> 11 and b.FItemID = p_ManagerID), 0)::numeric as FDebit,
           0::numeric as FCredit
    union all
    select 1, l.FDate, l.FInterID, l.FRemark, case when l.FTranType = 104 then -l.FAmount else 0 end,
           case when l.FTranType = 103 then l.FAmount else 0 end
    from zq_CashLegs(p_FromDate, p_ToDate) l
    where l.FItemClassID <> 11 and l.FItemID = p_ManagerID) r
  order by r.k, r.FDate, r.id
$$)SQL"),
    };
    // Report 8 of the cash group, also in account sets made before it.
    g.seed = {QString::fromUtf8("insert into ReportList (FGroupID, FType, FReportID, FReportName) "
                                "select 4, 0, 8, '职员借(还)款汇总表' "
                                "where not exists (select 1 from ReportList where FGroupID = 4 and FReportID = 8) "
                                "on conflict (FGroupID, FReportID) do nothing")};
    return g;
}

}  // namespace zq::database
