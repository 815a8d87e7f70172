#include "database/groups.h"

namespace zq::database {

namespace {

// One row per cash bill: receipts 101, expenses 102, loans 103, repayments
// 104, transfers 105, payments 111. Deferred expenses and fixed assets (120,
// 121) live in Fx_Assets and share the inner-id counter (key 2).
Table cashBill()
{
    return {QStringLiteral("CashBill"),
            {col("FInterID", "integer not null"),
             col("FTranType", "integer not null"),
             col("FBillNo", "varchar(50)"),
             col("FDate", "date"),
             col("FRemark", "varchar(255)"),
             col("FSumAmount", MoneyZero),
             col("FInAcctID", "integer default 0", {C::Account}),
             col("FOutAcctID", "integer default 0", {C::Account}),
             col("FDeptID", "integer default 0", {C::Department}),
             // An employee, or for loans and repayments a record of FItemClassID.
             col("FManagerID", "integer default 0", {C::Employee, C::Customer}),
             col("FItemClassID", "integer"),
             col("FBillerID", "integer"),
             col("FCheckerID", "integer default 0"),
             col("FDeleted", "smallint default 0"),
             col("FSysTime", "timestamp(0)"),
             col("FYear", "integer"),
             col("FMonth", "varchar(20)"),
             col("FSeason", "varchar(20)"),
             col("FEstimateDate", "date"),
             col("FInComeType", "smallint default 0"),
             col("FSystem", "smallint default 0"),
             col("FRefBillInterID", "integer default 0")},
            QStringLiteral("FInterID"),
            {QStringLiteral("create index ix_CashBill_kind_date on CashBill (FTranType, FDate)"),
             QStringLiteral("create index ix_CashBill_date on CashBill (FDate)")}};
}

// The lines of an expense bill; they go with their CashBill row.
Table cashBillEntry()
{
    return {QStringLiteral("CashBillEntry"),
            {col("FInterID", "integer not null"),
             col("FEntryID", "integer not null default 0"),
             col("FItemID", "integer default 0", {C::ExpenseItem}),
             col("FExp", "varchar(255)"),
             col("FAmount", MoneyZero),
             // A record of the class the expense item names.
             col("FObjItemID", "integer default 0",
                 {C::Customer, C::Supplier, C::Store, C::Employee, C::Department})},
            QStringLiteral("FInterID, FEntryID"),
            {}};
}

// The expense bills the monthly write-off of a deferred expense made.
Table assetsDept()
{
    return {QStringLiteral("Fx_AssetsDept"),
            {col("FInterID", "integer not null"), col("FExpenseBillID", "integer not null")},
            QStringLiteral("FInterID, FExpenseBillID"),
            {QStringLiteral("create index ix_Fx_AssetsDept_bill on Fx_AssetsDept (FExpenseBillID)")}};
}

// Checkers of bills kept elsewhere, keyed by inner id: CashBillData's
// check with a kind sets them; nothing here inserts rows.
Table cashRender()
{
    return {QStringLiteral("CashRender"),
            {col("FInterID", "integer not null"), col("FCheckerID", "integer default 0")},
            QString(),
            {QStringLiteral("create index ix_CashRender_bill on CashRender (FInterID)")}};
}

// The list columns of each cash kind (category 1), written only where the
// kind has none.
struct CashListColumn {
    const char *key;
    const char *caption;
    int align;
    int width;
};

const CashListColumn ReceiptColumns[] = {
    {"FDeleted", "作废", 4, 450}, {"FInterID", "内码", 1, 0},       {"FExp", "内容", 1, 2000},
    {"FDate", "日期", 1, 1100},   {"FAmount", "金额", 7, 1200},     {"FBillNo", "单据号", 1, 1400},
    {"FAcctName", "账户", 1, 1200}, {"FManager", "经办人", 1, 1000}, {"FDeptName", "部门", 1, 1000},
    {"FChecker", "审核人", 1, 900}, {"FBiller", "制单人", 1, 900},   {"FChecked", "审核", 4, 450},
};
const CashListColumn ExpenseColumns[] = {
    {"FDeleted", "作废", 4, 450},       {"FInterID", "内码", 1, 0},         {"FDate", "日期", 1, 1100},
    {"FBillNo", "单据号", 1, 1400},     {"FAcctName", "付款账户", 1, 1200}, {"FObjClassName", "核算项目", 1, 1200},
    {"FManager", "报销人", 1, 1000},    {"FDeptName", "部门", 1, 1000},     {"FBiller", "制单人", 1, 900},
    {"FChecker", "审核人", 1, 900},     {"FRemark", "备注", 1, 1500},       {"FChecked", "审核", 4, 450},
    {"FName", "费用名称", 1, 1600},     {"FExpenseNumber", "费用代码", 1, 1000}, {"FExp", "摘要", 1, 1600},
    {"FAmount", "报销金额", 7, 1200},
};
const CashListColumn LoanColumns[] = {
    {"FDeleted", "作废", 4, 450},    {"FInterID", "内码", 1, 0},         {"FDate", "借款日期", 1, 1100},
    {"FRemark", "借款用途", 1, 1800}, {"FAmount", "借款金额", 7, 1200},  {"FBillNo", "单据号", 1, 1400},
    {"FAcctName", "付款账户", 1, 1200}, {"FManager", "借款人", 1, 1000}, {"FBiller", "制单人", 1, 900},
    {"FChecker", "审核人", 1, 900},  {"FEstimateDate", "还款日期", 1, 1100}, {"FChecked", "审核", 4, 450},
    {"fPhone", "电话", 1, 1200},
};
const CashListColumn RepaymentColumns[] = {
    {"FDeleted", "作废", 4, 450},    {"FInterID", "内码", 1, 0},         {"FDate", "还款日期", 1, 1100},
    {"FRemark", "摘要", 1, 1800},    {"FAmount", "还款金额", 7, 1200},   {"FBillNo", "单据号", 1, 1400},
    {"FAcctName", "收回账户", 1, 1200}, {"FManager", "还款人", 1, 1000}, {"FBiller", "制单人", 1, 900},
    {"FChecker", "审核人", 1, 900},  {"FChecked", "审核", 4, 450},
};
const CashListColumn TransferColumns[] = {
    {"FDeleted", "作废", 4, 450},       {"FDate", "日期", 1, 1100},         {"FRemark", "摘要", 1, 1800},
    {"FBillNo", "单据号", 1, 1400},     {"FAmount", "金额", 7, 1200},       {"FInAcctName", "调入账户", 1, 1200},
    {"FOutAcctName", "调出账户", 1, 1200}, {"FManager", "经办人", 1, 1000}, {"FBiller", "制单人", 1, 900},
    {"FChecker", "审核人", 1, 900},     {"FCheckerID", "审核人内码", 1, 0}, {"FInterID", "内码", 1, 0},
    {"FChecked", "审核", 4, 450},
};
const CashListColumn AssetColumns[] = {
    {"FDeleted", "作废", 4, 450},            {"FInterID", "内码", 1, 0},
    {"FDate", "日期", 1, 1100},              {"FNumber", "编号", 1, 1100},
    {"FName", "项目名称", 1, 1800},          {"FAmount", "金额", 7, 1200},
    {"FCompletePeriod", "已摊销月份", 7, 1000}, {"FCompleteAmount", "已摊销金额", 7, 1200},
    {"FUnCompletePeriod", "剩余月份", 7, 1000}, {"FUnCompleteAmount", "剩余摊销金额", 7, 1200},
    {"FPeriods", "预计使用月份", 7, 1000},   {"FExpense_Period", "每月摊销金额", 7, 1200},
    {"FDeptName", "使用部门", 1, 1000},      {"FAcctName", "付款账户", 1, 1200},
    {"FExpenseNumber", "费用代码", 1, 1000}, {"FExpenseItem", "费用项目", 1, 1200},
    {"FBiller", "制单人", 1, 900},           {"FCheckerID", "审核人内码", 1, 0},
    {"FChecked", "审核", 4, 450},            {"FChecker", "审核人", 1, 900},
};

template <std::size_t N>
QString cashLayout(int kind, const CashListColumn (&cols)[N])
{
    QStringList rows;
    int index = 0;
    for (const auto &c : cols)
        rows << QStringLiteral("(%1, 1, %2, %3, %4, %5, %6, %7, %3)")
                    .arg(kind)
                    .arg(index++)
                    .arg(lit(QString::fromUtf8(c.caption)), lit(QString::fromLatin1(c.key)))
                    .arg(c.align)
                    .arg(c.width)
                    .arg(c.width == 0 ? 1 : 0);
    return QStringLiteral("insert into ICBillFormat (FTranType, FCateGory, FColIndex, FColName, FColKey, FColAlign, "
                          "FColWidth, FColHidden, FSystemCaption) select * from (values %1) v "
                          "where not exists (select 1 from ICBillFormat where FTranType = %2 and FCateGory = 1)")
        .arg(rows.join(QStringLiteral(", ")))
        .arg(kind);
}

}  // namespace

// Cash bills and the cash engine: every movement of a cash account or of
// a loan to a person, from whatever bill makes it, is listed by zq_CashLegs
// alone; the month close, the balances and the cash reports sum it.
Group groupCash()
{
    Group g;
    g.name = QStringLiteral("cash");
    g.tables = {cashBill(), cashBillEntry(), assetsDept(), cashRender()};
    g.functions = {
        // Every cash question keeps the bills with coalesce(FDeleted, 0) = 0;
        // without statistics on that expression the planner takes half a
        // percent of them to pass.
        QStringLiteral("create statistics if not exists zq_CashBillInForce on (coalesce(FDeleted, 0)) from CashBill"),
        // The day old bills were cleared up to (the setting ClearDate):
        // legs before it are already in the balances. -infinity when unset.
        QStringLiteral(R"SQL(
create or replace function zq_CashClearDate() returns date language sql stable parallel safe as $$
  select coalesce((select substring(s.FValue from '^\d{4}-\d{2}-\d{2}')::date from t_systemprofile s
                   where lower(s.FKey) = 'cleardate' order by s.FKey limit 1), '-infinity'::date)
$$)SQL"),
        // The legs of the bills in force dated p_from (null: from the first)
        // to p_end (null: to the last), checked or not:
        //   101 receipt          + FInAcctID
        //   111 payment, 102 expense not made by the write-off   - FOutAcctID
        //   103 loan             - FOutAcctID, + the borrower
        //   104 repayment        + FInAcctID,  - the borrower
        //   105 transfer         + FInAcctID,  - FOutAcctID
        //   120, 121 (Fx_Assets, not opening)  - FAcctID
        //   WLBill 23 receipt / 13 payment     + / - FAcctID
        //   ICStockBill 112 / 114 paid at once (FSettleID 0)  - / + FAcctID
        //   Qt_GetMoney takings                + FAcctID
        // Accounts are class 11; a borrower is of the bill's class, else an
        // employee. Counter sales move no account: their cash reaches the
        // book through the takings. Legs dated before the day old bills were
        // cleared up to are already in the balances and are left out.
        // p_skip_bill leaves out one cash bill (CashBill or Fx_Assets, whose
        // ids are one series). FSource names the table, since ids repeat
        // across tables.
        // The clear date is a value of the statement (read once), so the
        // planner does not know it: tested as a bound of the date range it
        // would make the planner guess the whole range at half a percent of
        // the bills, so it is tested apart. Parallel safe, as is everything
        // it calls, so a statement over it may run on parallel workers.
        QStringLiteral(R"SQL(
create or replace function zq_CashLegs(p_from date, p_end date, p_skip_bill integer default null)
returns table (FItemClassID integer, FItemID integer, FAmount numeric, FDate date, FInterID integer,
               FTranType integer, FBillNo varchar, FRemark varchar, FSource varchar)
language sql stable parallel safe as $$
  select 11, b.FInAcctID, coalesce(b.FSumAmount, 0), b.FDate, b.FInterID, b.FTranType, b.FBillNo::varchar,
         b.FRemark::varchar, 'CashBill'::varchar
  from CashBill b
  where b.FTranType in (101, 104, 105) and coalesce(b.FDeleted, 0) = 0 and coalesce(b.FInAcctID, 0) <> 0
    and b.FDate >= coalesce(p_from, '-infinity'::date) and b.FDate <= coalesce(p_end, 'infinity'::date)
    and (b.FDate >= (select zq_CashClearDate())) is not false and b.FInterID is distinct from p_skip_bill
  union all
  select 11, b.FOutAcctID, -coalesce(b.FSumAmount, 0), b.FDate, b.FInterID, b.FTranType, b.FBillNo::varchar,
         b.FRemark::varchar, 'CashBill'::varchar
  from CashBill b
  where (b.FTranType in (103, 105, 111) or (b.FTranType = 102 and coalesce(b.FSystem, 0) <> 1))
    and coalesce(b.FDeleted, 0) = 0 and coalesce(b.FOutAcctID, 0) <> 0
    and b.FDate >= coalesce(p_from, '-infinity'::date) and b.FDate <= coalesce(p_end, 'infinity'::date)
    and (b.FDate >= (select zq_CashClearDate())) is not false and b.FInterID is distinct from p_skip_bill
  union all
  select coalesce(nullif(b.FItemClassID, 0), 10), b.FManagerID,
         case when b.FTranType = 103 then 1 else -1 end * coalesce(b.FSumAmount, 0), b.FDate, b.FInterID,
         b.FTranType, b.FBillNo::varchar, b.FRemark::varchar, 'CashBill'::varchar
  from CashBill b
  where b.FTranType in (103, 104) and coalesce(b.FDeleted, 0) = 0 and coalesce(b.FManagerID, 0) <> 0
    and b.FDate >= coalesce(p_from, '-infinity'::date) and b.FDate <= coalesce(p_end, 'infinity'::date)
    and (b.FDate >= (select zq_CashClearDate())) is not false and b.FInterID is distinct from p_skip_bill
  union all
  select 11, a.FAcctID, -coalesce(a.FAmount, 0), a.FDate, a.FInterID, a.FTranType, a.FNumber::varchar,
         a.FName::varchar, 'Fx_Assets'::varchar
  from Fx_Assets a
  where a.FTranType in (120, 121) and coalesce(a.FInit, 0) = 0 and coalesce(a.FDeleted, 0) = 0
    and coalesce(a.FAcctID, 0) <> 0 and a.FDate >= coalesce(p_from, '-infinity'::date) and a.FDate <= coalesce(p_end, 'infinity'::date)
    and (a.FDate >= (select zq_CashClearDate())) is not false
    and a.FInterID is distinct from p_skip_bill
  union all
  select 11, w.FAcctID, case when w.FTranType = 13 then -1 else 1 end * coalesce(w.FSumAmount, 0), w.FDate,
         w.FInterID, w.FTranType, w.FBillNo::varchar, w.FMemo::varchar, 'WLBill'::varchar
  from WLBill w
  where w.FTranType in (13, 23) and coalesce(w.FDeleted, 0) = 0 and coalesce(w.FAcctID, 0) <> 0
    and w.FDate >= coalesce(p_from, '-infinity'::date) and w.FDate <= coalesce(p_end, 'infinity'::date)
    and (w.FDate >= (select zq_CashClearDate())) is not false
  union all
  select 11, h.FAcctID, case when h.FTranType = 112 then -1 else 1 end * coalesce(h.FSumAmount, 0), h.FDate,
         h.FInterID, h.FTranType, h.FBillNo::varchar, h.FRemark::varchar, 'ICStockBill'::varchar
  from ICStockBill h
  where h.FTranType in (112, 114) and coalesce(h.FSettleID, 0) = 0 and coalesce(h.FDeleted, 0) = 0
    and coalesce(h.FAcctID, 0) <> 0 and h.FDate >= coalesce(p_from, '-infinity'::date) and h.FDate <= coalesce(p_end, 'infinity'::date)
    and (h.FDate >= (select zq_CashClearDate())) is not false
  union all
  select 11, q.FAcctID, coalesce(q.FGetAmount, 0), q.FDate::date, q.FID, null::integer, null::varchar,
         q.FMemo::varchar, 'Qt_GetMoney'::varchar
  from Qt_GetMoney q
  where coalesce(q.FAcctID, 0) <> 0 and q.FDate >= coalesce(p_from, '-infinity'::date) and q.FDate < coalesce(p_end, 'infinity'::date) + 1
    and (q.FDate >= (select zq_CashClearDate())) is not false
$$)SQL"),

        // What the bills dated p_from to p_end add to each account and loan.
        QStringLiteral(R"SQL(
create or replace function zq_CashMoves(p_from date, p_end date)
returns table (FItemClassID integer, FItemID integer, FAmount numeric)
language sql stable as $$
  select l.FItemClassID, l.FItemID, sum(l.FAmount) from zq_CashLegs(p_from, p_end) l
  group by l.FItemClassID, l.FItemID
$$)SQL"),

        // Whether a user may not see an account: never for a manager; else
        // when its id is in the user's comma-separated FDisViewAccountID.
        // An entry that is not a whole number is passed over.
        QStringLiteral(R"SQL(
create or replace function zq_AcctHidden(p_UserID integer, p_AcctID integer) returns boolean
language sql stable parallel safe as $$
  select coalesce((
    select coalesce(u.FManager, 0) <> 1 and exists (
             select 1 from unnest(string_to_array(coalesce(u.FDisViewAccountID, ''), ',')) e(x)
             where btrim(e.x) ~ '^[0-9]{1,9}$' and btrim(e.x)::integer = p_AcctID)
    from t_User u where u.FUserID = p_UserID), false)
$$)SQL"),

        // Balance of every account and loan at the end of p_end: the opening
        // balance of its base month (the open month, or p_end's when that is
        // earlier) plus the legs from that month's first day. With a user,
        // the accounts hidden from him are left out. The base month is
        // worked out once, before the statement is planned for it, so the
        // planner knows the dates it reads (it sums by hashing rather than
        // sorting every leg) and may spread it over parallel workers.
        // The opening balances of a month (its first day), as the cash
        // balances and the cash summary start from them.
        QStringLiteral(R"SQL(
create or replace function zq_CashOpening(p_month date)
returns table (FItemClassID integer, FItemID integer, FAmount numeric)
language sql stable parallel safe as $$
  select b.FItemClassID, b.FItemID, coalesce(b.FBegBal, b.FAmount, 0)::numeric from CashBal b
  where b.FYear = extract(year from p_month)::integer and b.FPeriod = extract(month from p_month)::integer
$$)SQL"),
        QStringLiteral(R"SQL(
create or replace function zq_CashBalAt(p_end date, p_UserID integer default null)
returns table (FItemClassID integer, FItemID integer, FBal numeric)
language plpgsql stable set plan_cache_mode = force_custom_plan as $$
#variable_conflict use_column
declare
  v_base date := zq_StockBaseMonth(p_end);
begin
  return query
  select t.cls, t.item, sum(t.amount)
  from (
    select o.FItemClassID as cls, o.FItemID as item, o.FAmount as amount from zq_CashOpening(v_base) o
    union all
    select l.FItemClassID, l.FItemID, l.FAmount from zq_CashLegs(v_base, p_end) l) t
  where t.cls is not null and t.item is not null
    and not (p_UserID is not null and t.cls = 11 and zq_AcctHidden(p_UserID, t.item))
  group by t.cls, t.item
  having sum(t.amount) <> 0;
end $$)SQL"),
        // The month's write-off of the deferred expenses: each deferred
        // expense (120) in force, dated by the month's end, with months left
        // and no charge yet in the month is charged one month: what remains
        // when one month remains, else what remains over the months left,
        // cut to cents (1000 over 3: 333.33, 333.33, 333.34; the cents cut
        // off go to the last month). A charge is an expense bill the system
        // made (FSystem 1, on the month's last day, without an account: the
        // account moved once, at the outlay) with one line and its link row;
        // the progress moves by one month and the charge. Run by the close
        // inside its statement; returns the bills written.
        QString::fromUtf8(R"SQL(
create or replace function zq_AmortizeDeferred(p_year integer, p_period integer) returns integer
language plpgsql as $$
declare
  v_end date := ((make_date(p_year, p_period, 1) + interval '1 month')::date - 1);
  r record;
  v_charge numeric;
  v_id integer;
  v_seq integer;
  v_count integer := 0;
begin
  for r in
    select a.FInterID, a.FNumber, a.FName, a.FDeptID, a.FExpenseID, a.FUnCompletePeriod,
           coalesce(a.FUnCompleteAmount, 0) as FUnCompleteAmount, coalesce(x.FObjClassID, 0) as FObjClassID
    from Fx_Assets a left join t_ExpenseItem x on x.FItemID = a.FExpenseID
    where a.FTranType = 120 and coalesce(a.FDeleted, 0) = 0 and a.FDate <= v_end
      and coalesce(a.FUnCompletePeriod, 0) > 0
      and not exists (select 1 from Fx_AssetsDept d join CashBill b on b.FInterID = d.FExpenseBillID
                      where d.FInterID = a.FInterID and coalesce(b.FSystem, 0) = 1
                        and b.FDate between make_date(p_year, p_period, 1) and v_end)
    order by a.FInterID
    for update of a
  loop
    v_charge := case when r.FUnCompletePeriod = 1 then r.FUnCompleteAmount
                     else trunc(r.FUnCompleteAmount / r.FUnCompletePeriod, 2) end;
    -- Nothing to charge writes nothing and moves nothing, so a reopened
    -- month takes back exactly what its close did.
    continue when v_charge = 0;
    v_id := zq_NewInterID(2);
    v_seq := zq_NextBillSeq('102', v_end);
    insert into CashBill (FInterID, FTranType, FBillNo, FDate, FRemark, FSumAmount, FInAcctID, FOutAcctID, FDeptID,
                          FManagerID, FBillerID, FCheckerID, FDeleted, FSysTime, FYear, FMonth, FSeason, FSystem)
    values (v_id, 102, 'FY' || to_char(v_end, 'YYMMDD') || '-' || lpad(v_seq::text, greatest(3, length(v_seq::text)), '0'),
            v_end, '待摊费用摊销：' || coalesce(r.FNumber, ''), v_charge, 0, 0, coalesce(r.FDeptID, 0), 0, 0, 0, 0,
            localtimestamp(0), p_year, p_year || '年' || lpad(p_period::text, 2, '0') || '月',
            p_year || '年' || ((p_period + 2) / 3) || '季度', 1);
    insert into CashBillEntry (FInterID, FEntryID, FItemID, FExp, FAmount, FObjItemID)
    values (v_id, 0, coalesce(r.FExpenseID, 0), r.FName, v_charge,
            case when r.FObjClassID = 14 then coalesce(r.FDeptID, 0) else 0 end);
    insert into Fx_AssetsDept (FInterID, FExpenseBillID) values (r.FInterID, v_id);
    update Fx_Assets
    set FCompletePeriod = coalesce(FCompletePeriod, 0) + 1, FCompleteAmount = coalesce(FCompleteAmount, 0) + v_charge,
        FUnCompletePeriod = FUnCompletePeriod - 1, FUnCompleteAmount = coalesce(FUnCompleteAmount, 0) - v_charge
    where FInterID = r.FInterID;
    v_count := v_count + 1;
  end loop;
  return v_count;
end $$)SQL"),

        // Takes back the write-off of a month that is reopened: its charges
        // go and each deferred expense's progress moves back by them.
        QString::fromUtf8(R"SQL(
create or replace function zq_UnAmortizeDeferred(p_year integer, p_period integer) returns integer
language plpgsql as $$
declare
  v_from date := make_date(p_year, p_period, 1);
  v_end date := ((make_date(p_year, p_period, 1) + interval '1 month')::date - 1);
  v_count integer;
begin
  with u as (
    select d.FInterID as asset, b.FInterID as bill, coalesce(b.FSumAmount, 0) as amount
    from Fx_AssetsDept d join CashBill b on b.FInterID = d.FExpenseBillID
    where coalesce(b.FSystem, 0) = 1 and b.FTranType = 102 and b.FDate between v_from and v_end),
  back as (
    update Fx_Assets a
    set FCompletePeriod = coalesce(a.FCompletePeriod, 0) - g.n,
        FCompleteAmount = coalesce(a.FCompleteAmount, 0) - g.amount,
        FUnCompletePeriod = coalesce(a.FUnCompletePeriod, 0) + g.n,
        FUnCompleteAmount = coalesce(a.FUnCompleteAmount, 0) + g.amount
    from (select asset, count(*)::integer as n, sum(amount) as amount from u group by asset) g
    where a.FInterID = g.asset returning 1),
  lines as (delete from CashBillEntry where FInterID in (select bill from u) returning 1),
  links as (delete from Fx_AssetsDept where FExpenseBillID in (select bill from u) returning 1),
  bills as (delete from CashBill where FInterID in (select bill from u) returning 1)
  select count(*) into v_count from bills;
  return v_count;
end $$)SQL"),
    };
    g.seed = {
        cashLayout(101, ReceiptColumns),   cashLayout(111, ReceiptColumns),  cashLayout(102, ExpenseColumns),
        cashLayout(103, LoanColumns),      cashLayout(104, RepaymentColumns), cashLayout(105, TransferColumns),
        cashLayout(120, AssetColumns),     cashLayout(121, AssetColumns),
        QString::fromUtf8("insert into t_ReferenceTable (FItemClassID, FTableRef, FFieldRef, FDescription) values "
                          "(11, 'CashBill', 'FInAcctID', '现金单据收款账户'), (11, 'CashBill', 'FOutAcctID', '现金单据付款账户'), "
                          "(14, 'CashBill', 'FDeptID', '现金单据部门'), (10, 'CashBill', 'FManagerID', '现金单据经办人'), "
                          "(1, 'CashBill', 'FManagerID', '借还款客户'), (3, 'CashBillEntry', 'FItemID', '费用项目'), "
                          "(1, 'CashBillEntry', 'FObjItemID', '费用核算项目'), (2, 'CashBillEntry', 'FObjItemID', '费用核算项目'), "
                          "(5, 'CashBillEntry', 'FObjItemID', '费用核算项目'), (10, 'CashBillEntry', 'FObjItemID', '费用核算项目'), "
                          "(14, 'CashBillEntry', 'FObjItemID', '费用核算项目'), "
                          "(11, 'Qt_GetMoney', 'FAcctID', '钱箱取款账户'), (11, 'PosParaSet', 'FAcctID', '收银账户') "
                          "on conflict do nothing"),
    };
    return g;
}

}  // namespace zq::database
