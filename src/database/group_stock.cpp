#include "database/groups.h"

namespace zq::database {

namespace {

// Bill headers of every stock bill kind. Kinds write different subsets: the
// purchase bills the supplier and settlement, transfers both stores, the
// counter its payment split, the lending bills the member, owner and phone.
Table stockBill()
{
    return {QStringLiteral("ICStockBill"),
            {col("FInterID", "integer not null"),
             col("FTranType", "integer not null"),
             col("FDate", "date"),
             col("FBillNo", "varchar(50)"),
             col("FInStockID", "integer", {C::Store}),
             col("FOutStockID", "integer", {C::Store}),
             // Members of a counter sale are Vip rows, not archive records.
             col("FOrgaID", "integer", {C::Customer, C::Supplier}),
             col("FAcctID", "integer", {C::Account}),
             col("FSettleID", "integer default 0"),
             col("FRemark", "varchar(255)"),
             col("FBillerID", "integer"),
             col("FCheckerID", "integer default 0"),
             // A new bill is in force; readers still take null as 0.
             col("FDeleted", "smallint default 0"),
             col("FYear", "integer"),
             col("FPeriod", "integer"),
             col("FSysTime", "timestamp(0)"),
             col("FSumQty", MoneyZero),
             col("FSumAmount", MoneyZero),
             col("FSumRetailAmount", MoneyZero),
             col("FSeason", "varchar(20)"),
             col("FMonth", "varchar(20)"),
             col("FCause", "varchar(255)"),
             col("FPrintTimes", "integer default 0"),
             // Counter sale
             col("FVipID", "integer"),
             col("FGetCash", Money),
             col("FBzkBillAmount", Money),
             col("FSumZkAmount", Money),
             col("FGetDyq", Money),
             col("FGetBlank", Money),
             col("FSumCost", Money),
             col("FSumProfit", Money),
             col("FSumOddMent", Money),
             col("FClassName", "varchar(50)"),
             col("FQkAmount", Money),
             col("FGetAmount", Money),
             col("FChange", Money),
             col("FSumJf", Money),
             col("FJfExchange", Money),
             col("FGetJfAmount", Money),
             col("FMachine", "varchar(50)"),
             col("FPosGetMoney", "smallint default 0"),
             col("FGetQk", Money),
             col("FPosSdyh", Money),
             // Goods lent out and returned
             col("FPhone", "varchar(50)"),
             col("FOwner", "varchar(100)"),
             // Head-office exchange marks
             col("FUpLoad", "smallint"),
             col("FDownLoad", "smallint")},
            QStringLiteral("FInterID"),
            {QStringLiteral("create index ix_ICStockBill_kind_date on ICStockBill (FTranType, FDate)"),
             QStringLiteral("create index ix_ICStockBill_date on ICStockBill (FDate)"),
             QStringLiteral("create index ix_ICStockBill_period on ICStockBill (FYear, FPeriod)")}};
}

// Bill lines. A purchase bill may carry price-adjustment lines: negative
// FEntryID, no quantity, the store they revalue in FTjStockID; several of
// them share one FEntryID, so the table has no unique key.
Table stockBillEntry()
{
    return {QStringLiteral("ICStockBillEntry"),
            {col("FInterID", "integer not null"),
             col("FEntryID", "integer default 0"),
             col("FTjStockID", "integer", {C::Store}),
             col("FItemID", "integer", {C::Product}),
             col("FRowKey", "varchar(255)"),
             col("FQty", MoneyZero),
             col("FPrice", MoneyZero),
             col("FAmount", MoneyZero),
             col("FRetailPrice", Money),
             col("FRetailAmount", Money),
             col("FZkRate", Money),
             col("FZkAmount", Money),
             col("FOddMentEntry", Money),
             col("FMemo", "varchar(255)"),
             col("FHisPrice", Money),
             col("FUnitCost", Money),
             col("FCost", Money),
             col("FSalerID", "integer default 0", {C::Employee}),
             col("FPreSend", "smallint default 0"),
             col("FRefInterID", "integer default 0"),
             col("FRefEntryID", "integer default 0"),
             col("FRefTranType", "integer default 0"),
             col("FRtnQty", Money),
             col("FSaleQty", Money),
             col("FSdyh", "smallint default 0"),
             col("FInStockID", "integer", {C::Store}),
             col("FOutStockID", "integer", {C::Store})},
            {},
            {QStringLiteral("create index ix_ICStockBillEntry_bill on ICStockBillEntry (FInterID, FEntryID)"),
             QStringLiteral("create index ix_ICStockBillEntry_item on ICStockBillEntry (FItemID)"),
             QStringLiteral("create index ix_ICStockBillEntry_ref on ICStockBillEntry (FRefInterID, FRefEntryID)")}};
}

// Colour and size split of a line, joined to it on FInterID and FRowKey.
Table stockBillDetail()
{
    return {QStringLiteral("ICStockBillEntry_1"),
            {col("FInterID", "integer not null"),
             col("FItemID", "integer", {C::Product}),
             col("FRowKey", "varchar(255)"),
             col("FSizeID", "integer default 0", {C::Size}),
             col("FColor", "varchar(100) default ''"),
             col("FColorEntryID", "integer default 0"),
             col("FQty", MoneyZero)},
            {},
            {QStringLiteral("create index ix_ICStockBillEntry_1_line on ICStockBillEntry_1 (FInterID, FRowKey)"),
             QStringLiteral("create index ix_ICStockBillEntry_1_item on ICStockBillEntry_1 (FItemID)")}};
}

}  // namespace

// Stock bills and their numbers, the period balances the month close
// carries forward, the monthly item cost, and the one place that knows how
// bills move stock.
Group groupStock()
{
    Group g;
    g.name = QStringLiteral("stock");
    g.tables = {
        stockBill(),
        stockBillEntry(),
        stockBillDetail(),
        // Daily bill-number counter per kind (the kind as text: counter sales
        // number under "99" whatever the store's prefix).
        {QStringLiteral("ICBillNo"),
         {col("FTranType", "varchar(10) not null"), col("FDate", "date not null"),
          col("FMaxNum", "integer not null default 0")},
         QStringLiteral("FTranType, FDate"),
         {}},
        // Stock on the first day of a month, by store and product ...
        {QStringLiteral("ICBal"),
         {col("FYear", "integer not null"), col("FPeriod", "integer not null"),
          col("FStockID", "integer not null", {C::Store}), col("FItemID", "integer not null", {C::Product}),
          col("FBegQty", MoneyZero), col("FBegPrice", MoneyZero),
          col("FBegBal", MoneyZero)},
         QStringLiteral("FYear, FPeriod, FStockID, FItemID"),
         {}},
        // ... and by colour and size. No unique key: a size-group change of a
        // product may map two sizes onto one, and readers sum.
        {QStringLiteral("ICBal_Entry"),
         {col("FYear", "integer not null"), col("FPeriod", "integer not null"),
          col("FStockID", "integer not null", {C::Store}), col("FItemID", "integer not null", {C::Product}),
          col("FColor", "varchar(100) default ''"), col("FSizeID", "integer default 0", {C::Size}),
          col("FBegQty", MoneyZero)},
         {},
         {QStringLiteral("create index ix_ICBal_Entry_key on ICBal_Entry (FYear, FPeriod, FStockID, FItemID)")}},
        // Opening balance owed to (suppliers, class 2) or by (members, class
        // 13; customers, class 1) a partner in a month.
        {QStringLiteral("WLBal"),
         {col("FYear", "integer not null"), col("FPeriod", "integer not null"),
          col("FItemClassID", "integer not null"),
          col("FOrgaID", "integer not null", {C::Customer, C::Supplier}), col("FBegBal", MoneyZero)},
         QStringLiteral("FYear, FPeriod, FItemClassID, FOrgaID"),
         {}},
        // Opening balance of a cash account (class 11) or an employee's loan
        // (class 10). The opening-balance close of the bill layer writes
        // FAmount without a month; the month close reads FBegBal first.
        {QStringLiteral("CashBal"),
         {col("FYear", "integer"), col("FPeriod", "integer"), col("FItemClassID", "integer"),
          col("FItemID", "integer", {C::Employee, C::Account}), col("FBegBal", Money), col("FAmount", Money)},
         {},
         {QStringLiteral("create index ix_CashBal_period on CashBal (FYear, FPeriod)")}},
        // Weighted average unit cost of a product in a month; FCorrected 1
        // when a user set it, and then the calculation leaves it alone.
        {QStringLiteral("t_icitem_cost"),
         {col("FYear", "integer not null"), col("FPeriod", "integer not null"),
          col("FItemID", "integer not null", {C::Product}), col("FPrice", MoneyZero),
          col("FCorrected", "smallint default 0")},
         QStringLiteral("FYear, FPeriod, FItemID"),
         {}},
    };

    g.functions = {
        // Leading whole number of a setting (key without regard to case);
        // null when the key is missing or its text starts with no number.
        QStringLiteral(R"SQL(
create or replace function zq_SettingInt(p_key varchar) returns integer language sql stable as $$
  select (substring(FValue from '^\s*([-+]?[0-9]{1,9})'))::integer
  from t_systemprofile where lower(FKey) = lower(p_key)
  order by FKey limit 1
$$)SQL"),

        // The month whose opening balance a stock question starts from: the
        // open month, or the month of the date asked for when that is earlier.
        QStringLiteral(R"SQL(
create or replace function zq_StockBaseMonth(p_end date) returns date language plpgsql stable as $$
declare
  v_year integer := zq_SettingInt('CurrentYear');
  v_period integer := zq_SettingInt('CurrentPeriod');
  v_month date := date_trunc('month', p_end)::date;
begin
  if v_year between 1 and 9999 and v_period between 1 and 12 then
    return least(make_date(v_year, v_period, 1), v_month);
  end if;
  return v_month;
end $$)SQL"),

        // The base month of a stock question: of p_end, or, for the stock
        // before a bill, of that bill's date (today's while the bill has no
        // header yet).
        QStringLiteral(R"SQL(
create or replace function zq_StockBase(p_end date, p_before_bill integer) returns date
language sql stable as $$
  select zq_StockBaseMonth(case when p_before_bill is null then p_end
                                else coalesce((select h.FDate from ICStockBill h where h.FInterID = p_before_bill),
                                              current_date) end)
$$)SQL"),

        // Every movement of stock by the bills in force dated from p_from
        // (null: from the first) to p_end, one row per line and store it
        // touches, at line level:
        //   receipts into FInStockID: 112 purchase, 114 purchase return
        //   (negative), 115 other receipt, 17 lent goods returned, 31 transfer;
        //   issues from FOutStockID: 125 other issue, 99 counter sale, 31
        //   transfer, 27 goods lent out counted less what was sold of them;
        //   price-adjustment lines (negative FEntryID) revalue FTjStockID and
        //   move no quantity.
        // FNetQty is the quantity moved; FValue the book value at cost of it
        // (receipts at their amounts, issues at their cost). Callers apply
        // FSign. No other routine repeats these rules.
        // p_before_bill keeps only the bills with a lower inner id: the cost
        // chain orders bills by inner id, not by date.
        QStringLiteral("drop function if exists zq_StockLegs(date, date, integer, integer, integer)"),
        QStringLiteral("drop function if exists zq_StockAt(date, integer, integer, varchar, integer, integer)"),
        QStringLiteral("drop function if exists zq_StockValueAt(date, integer, integer, integer)"),
        QStringLiteral(R"SQL(
create or replace function zq_StockLegs(p_from date, p_end date, p_stock integer default null,
    p_item integer default null, p_skip_bill integer default null, p_before_bill integer default null)
returns table (FInterID integer, FTranType integer, FDate date, FEntryID integer, FRowKey varchar,
    FStockID integer, FItemID integer, FSign integer, FLineQty numeric, FNetQty numeric, FValue numeric)
language sql stable as $$
  select x.FInterID, x.FTranType, x.FDate, x.FEntryID, x.FRowKey, x.stock, x.FItemID, x.sign,
         x.lineQty, x.netQty, x.value
  from (
    select h.FInterID, h.FTranType, h.FDate, coalesce(e.FEntryID, 0) as FEntryID, e.FRowKey, e.FItemID,
           case when coalesce(e.FEntryID, 0) < 0 then e.FTjStockID
                when k.side = 'I' then h.FInStockID else h.FOutStockID end as stock,
           case when coalesce(e.FEntryID, 0) < 0 then 1 else k.sign end as sign,
           case when coalesce(e.FEntryID, 0) < 0 then 0 else coalesce(e.FQty, 0) end as lineQty,
           case when coalesce(e.FEntryID, 0) < 0 then 0
                when h.FTranType = 27 then coalesce(e.FQty, 0) - coalesce(e.FSaleQty, 0)
                else coalesce(e.FQty, 0) end as netQty,
           case when coalesce(e.FEntryID, 0) < 0 then coalesce(e.FAmount, 0)
                when h.FTranType in (112, 114, 115) then coalesce(e.FAmount, 0)
                when h.FTranType = 27 then (coalesce(e.FQty, 0) - coalesce(e.FSaleQty, 0))
                                           * coalesce(e.FUnitCost, e.FCost / nullif(e.FQty, 0), 0)
                when h.FTranType = 31 then coalesce(e.FCost, e.FAmount, 0)
                else coalesce(e.FCost, coalesce(e.FQty, 0) * coalesce(e.FUnitCost, 0)) end as value
    from ICStockBill h
    join ICStockBillEntry e on e.FInterID = h.FInterID
    join (values (112, 'I', 1), (114, 'I', -1), (115, 'I', 1), (17, 'I', 1), (31, 'I', 1),
                 (31, 'O', -1), (125, 'O', -1), (99, 'O', -1), (27, 'O', -1)) as k(kind, side, sign)
      on k.kind = h.FTranType
    where coalesce(h.FDeleted, 0) = 0
      and (p_from is null or h.FDate >= p_from) and h.FDate <= p_end
      and (p_skip_bill is null or h.FInterID <> p_skip_bill)
      and (p_before_bill is null or h.FInterID < p_before_bill)
      and (p_item is null or e.FItemID = p_item)
      and (coalesce(e.FEntryID, 0) >= 0 or k.side = 'I')
  ) x
  where x.stock is not null and x.FItemID is not null and (p_stock is null or x.stock = p_stock)
$$)SQL"),

        // Stock at the end of p_end by store, product, colour and size: the
        // opening balance of the base month plus the bills from its first day
        // on, split by colour and size through the lines' detail rows. A
        // lent line's detail rows give up their share of what was sold.
        // Only rows with stock are returned; p_skip_bill leaves one bill out;
        // p_before_bill asks for the stock before that bill (p_end is then
        // not used).
        QStringLiteral(R"SQL(
create or replace function zq_StockAt(p_end date, p_stock integer default null, p_item integer default null,
    p_color varchar default null, p_size integer default null, p_skip_bill integer default null,
    p_before_bill integer default null)
returns table (FStockID integer, FItemID integer, FColor varchar, FSizeID integer, FQty numeric)
language plpgsql stable as $$
#variable_conflict use_column
declare
  v_base date := zq_StockBase(p_end, p_before_bill);
  v_end date := case when p_before_bill is null then p_end else 'infinity'::date end;
begin
  return query
  select s.st, s.it, s.co, s.sz, sum(s.q)
  from (
    select b.FStockID as st, b.FItemID as it, coalesce(b.FColor, '')::varchar as co,
           coalesce(b.FSizeID, 0) as sz, coalesce(b.FBegQty, 0) as q
    from ICBal_Entry b
    where b.FYear = extract(year from v_base) and b.FPeriod = extract(month from v_base)
      and (p_stock is null or b.FStockID = p_stock) and (p_item is null or b.FItemID = p_item)
    union all
    select l.FStockID, l.FItemID, coalesce(d.FColor, '')::varchar, coalesce(d.FSizeID, 0),
           l.FSign * case when l.FNetQty = l.FLineQty then coalesce(d.FQty, 0)
                          else coalesce(round(d.FQty * l.FNetQty / nullif(l.FLineQty, 0), 4), 0) end
    from zq_StockLegs(v_base, v_end, p_stock, p_item, p_skip_bill, p_before_bill) l
    join ICStockBillEntry_1 d on d.FInterID = l.FInterID and d.FRowKey = l.FRowKey and d.FItemID = l.FItemID
    where l.FEntryID >= 0
  ) s
  where (p_color is null or s.co = p_color) and (p_size is null or s.sz = p_size)
  group by s.st, s.it, s.co, s.sz
  having sum(s.q) <> 0;
end $$)SQL"),

        // Stock and its book value at cost at the end of p_end by store and
        // product: opening quantity and value of the base month plus the
        // bills from its first day on, price adjustments included;
        // p_before_bill as in zq_StockAt.
        QStringLiteral(R"SQL(
create or replace function zq_StockValueAt(p_end date, p_stock integer default null, p_item integer default null,
    p_skip_bill integer default null, p_before_bill integer default null)
returns table (FStockID integer, FItemID integer, FQty numeric, FAmount numeric)
language plpgsql stable as $$
#variable_conflict use_column
declare
  v_base date := zq_StockBase(p_end, p_before_bill);
  v_end date := case when p_before_bill is null then p_end else 'infinity'::date end;
begin
  return query
  select s.st, s.it, sum(s.q), sum(s.v)
  from (
    select b.FStockID as st, b.FItemID as it, coalesce(b.FBegQty, 0) as q, coalesce(b.FBegBal, 0) as v
    from ICBal b
    where b.FYear = extract(year from v_base) and b.FPeriod = extract(month from v_base)
      and (p_stock is null or b.FStockID = p_stock) and (p_item is null or b.FItemID = p_item)
    union all
    select l.FStockID, l.FItemID, l.FSign * l.FNetQty, l.FSign * l.FValue
    from zq_StockLegs(v_base, v_end, p_stock, p_item, p_skip_bill, p_before_bill) l
  ) s
  group by s.st, s.it
  having sum(s.q) <> 0 or sum(s.v) <> 0;
end $$)SQL"),

        // The stock of a product in a store before a bill: the bills in force
        // with a lower inner id, never the bill itself.
        QStringLiteral(R"SQL(
create or replace function sp_GetStockQty(p_StockID integer, p_ItemID integer, p_InterID integer,
    out RtnQty numeric) language sql stable as $$
  select coalesce(sum(v.FQty), 0) from zq_StockValueAt('infinity', p_StockID, p_ItemID, null, p_InterID) v
$$)SQL"),

        // Next daily number of a bill kind, drawn and stored in one statement
        // inside the caller's transaction.
        QStringLiteral(R"SQL(
create or replace function zq_NextBillSeq(p_kind varchar, p_date date) returns integer language sql as $$
  insert into ICBillNo (FTranType, FDate, FMaxNum) values (p_kind, p_date, 1)
  on conflict (FTranType, FDate) do update set FMaxNum = ICBillNo.FMaxNum + 1
  returning FMaxNum
$$)SQL"),

        // A bill's lines and detail rows go with its header.
        QStringLiteral(R"SQL(
create or replace function zq_ICStockBill_Removed() returns trigger language plpgsql as $$
begin
  delete from ICStockBillEntry where FInterID = old.FInterID;
  delete from ICStockBillEntry_1 where FInterID = old.FInterID;
  return old;
end $$)SQL"),
        QStringLiteral("create or replace trigger tr_ICStockBill_Removed after delete on ICStockBill "
                       "for each row execute function zq_ICStockBill_Removed()"),
    };
    return g;
}

}  // namespace zq::database
