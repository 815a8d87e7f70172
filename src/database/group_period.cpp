#include "database/groups.h"

namespace zq::database {

// The month close and its reopening, the monthly cost calculation and the
// clearing of old bills. The tables they work on belong to the stock group;
// messages raised here reach the user unchanged.
Group groupPeriod()
{
    Group g;
    g.name = QStringLiteral("period");
    g.tables = {
        // Products whose bills were saved but not costed yet under average
        // costing: written with the bill, removed by the costing that covers
        // them, so a costing that fails after a save is made up by a later
        // one. FMoves 0 when the bill's lines of the product leave its
        // average as it was (issues only), so the month's price stands for
        // other saves. No key: saves in flight never wait for each other's
        // marks.
        {QStringLiteral("t_icitem_cost_wait"),
         {col("FItemID", "integer not null", {C::Product}), col("FInterID", "integer"),
          col("FTime", "timestamp default clock_timestamp()"), col("FMoves", "smallint not null default 1")},
         {},
         // A till's sale asks whether a receipt of its products waits.
         {QStringLiteral("create index ix_icitem_cost_wait_item on t_icitem_cost_wait (FItemID)")}},
        // A month close being prepared (zq_PrepareClose): the month, the
        // costing it was prepared under, and FStaged 1 once the next month's
        // stock balances are written. While a row is here, every other
        // session's change to the bills, lines, balances or prices notes
        // the products it touched in zq_CloseTouched, so that the close
        // settles only those while it holds the month.
        {QStringLiteral("zq_ClosePrep"),
         {col("FYear", "integer not null"), col("FPeriod", "integer not null"), col("FCostStyle", "integer"),
          col("FStaged", "smallint not null default 0")},
         {},
         {}},
        // No key: two tills noting the same product never wait on each other.
        {QStringLiteral("zq_CloseTouched"), {col("FProduct", "integer")}, {}, {}},
        // What the preparation itself wrote over (the figures before and
        // after): for a product changed after it, the close puts back what
        // is unchanged since and costs the product as if never prepared.
        {QStringLiteral("zq_ClosePrepLine"),
         {col("FInterID", "integer"), col("FEntryID", "integer"), col("FProduct", "integer"),
          col("FUnitCost", "numeric"), col("FCost", "numeric"), col("FPrice", "numeric"), col("FAmount", "numeric"),
          col("FNewUnitCost", "numeric"), col("FNewCost", "numeric"), col("FNewPrice", "numeric"),
          col("FNewAmount", "numeric")},
         {},
         {}},
        {QStringLiteral("zq_ClosePrepBill"),
         {col("FInterID", "integer not null"), col("FSumCost", "numeric"), col("FSumProfit", "numeric"),
          col("FSumAmount", "numeric"), col("FNewSumCost", "numeric"), col("FNewSumProfit", "numeric"),
          col("FNewSumAmount", "numeric")},
         QStringLiteral("FInterID"),
         {}},
        {QStringLiteral("zq_ClosePrepPrice"),
         {col("FProduct", "integer not null"), col("FExisted", "smallint not null default 0"),
          col("FPrice", "numeric"), col("FNewPrice", "numeric")},
         QStringLiteral("FProduct"),
         {}},
        {QStringLiteral("zq_ClosePrepAvg"),
         {col("FProduct", "integer not null"), col("FPjCost", "numeric"), col("FNewPjCost", "numeric")},
         QStringLiteral("FProduct"),
         {}},
    };
    g.functions = {
        // Writes a setting, keeping the spelling of a key that exists in any
        // letter case.
        QStringLiteral(R"SQL(
create or replace function zq_SetSetting(p_key varchar, p_value varchar) returns void language plpgsql as $$
begin
  update t_systemprofile set FValue = p_value, FEditTime = localtimestamp(0) where lower(FKey) = lower(p_key);
  if not found then
    insert into t_systemprofile (FKey, FValue, FEditTime) values (p_key, p_value, localtimestamp(0));
  end if;
end $$)SQL"),

        // What the bills in force dated p_from to p_end add to the balances
        // with partners, one row per bill: purchases and returns on credit to
        // the supplier (class 2), counter sales of a member (class 13) with
        // what they leave owing (FCredit, FQkAmount) and the old debt they
        // pay off (FDebit, FGetQk); payments to suppliers and receipts from
        // members settle their amount (FDebit). FAmount = FCredit - FDebit.
        // The bill behind each row comes along (kind, date, number, save
        // time, remark). p_skip_stockbill and p_skip_wlbill leave one stock
        // bill and one receipt or payment out. What a partner owes is money
        // to the cent: each bill counts its amount as shown, rounded half
        // away from zero, so paying what the bills show settles them (a
        // purchase's stock value keeps its four places on the bill).
        QString::fromUtf8(R"SQL(
create or replace function zq_PartnerMoves(p_from date, p_end date, p_skip_stockbill integer default null,
    p_skip_wlbill integer default null)
returns table (FItemClassID integer, FOrgaID integer, FAmount numeric, FInterID integer, FTranType integer,
               FDate date, FCredit numeric, FDebit numeric, FBillNo varchar, FSysTime timestamp, FRemark varchar)
language sql stable as $$
  select 2, h.FOrgaID::integer,
         case when h.FTranType = 114 then -1 else 1 end * round(coalesce(h.FSumAmount, 0)::numeric, 2),
         h.FInterID, h.FTranType, h.FDate,
         case when h.FTranType = 114 then -1 else 1 end * round(coalesce(h.FSumAmount, 0)::numeric, 2), 0::numeric,
         h.FBillNo::varchar, h.FSysTime::timestamp, h.FRemark::varchar
  from ICStockBill h
  where h.FTranType in (112, 114) and coalesce(h.FSettleID, 0) <> 0 and h.FOrgaID is not null
    and coalesce(h.FDeleted, 0) = 0 and h.FDate between p_from and p_end
    and h.FInterID is distinct from p_skip_stockbill
  union all
  select 13, h.FVipID::integer,
         round(coalesce(h.FQkAmount, 0)::numeric, 2) - round(coalesce(h.FGetQk, 0)::numeric, 2),
         h.FInterID, h.FTranType, h.FDate, round(coalesce(h.FQkAmount, 0)::numeric, 2),
         round(coalesce(h.FGetQk, 0)::numeric, 2),
         h.FBillNo::varchar, h.FSysTime::timestamp, h.FRemark::varchar
  from ICStockBill h
  where h.FTranType = 99 and (coalesce(h.FQkAmount, 0) <> 0 or coalesce(h.FGetQk, 0) <> 0)
    and coalesce(h.FVipID, 0) > 0
    and coalesce(h.FDeleted, 0) = 0 and h.FDate between p_from and p_end
    and h.FInterID is distinct from p_skip_stockbill
  union all
  select case when w.FTranType = 13 then 2 else 13 end, w.FOrgaID::integer,
         -round(coalesce(w.FSettleAmount, 0)::numeric, 2),
         w.FInterID, w.FTranType, w.FDate, 0::numeric, round(coalesce(w.FSettleAmount, 0)::numeric, 2),
         w.FBillNo::varchar, w.FSysTime::timestamp, w.FMemo::varchar
  from WLBill w
  where w.FTranType in (13, 23) and w.FOrgaID is not null
    and coalesce(w.FDeleted, 0) = 0 and w.FDate between p_from and p_end
    and w.FInterID is distinct from p_skip_wlbill
$$)SQL"),

        // Each partner's balance at the end of p_End (class 2 supplier, 13
        // member; null: every class and partner): the opening balance of the
        // base month plus the moves from its first day. A partner with an
        // opening or a move has a row, also when it comes to 0. The base of
        // a date after today is today's, as the open balances take it.
        QString::fromUtf8(R"SQL(
create or replace function zq_PartnerBalAt(p_End date, p_ItemClassID integer default null,
    p_OrgaID integer default null)
returns table (FItemClassID integer, FOrgaID integer, FAmount numeric)
language sql stable as $$
  with base as (select zq_StockBaseMonth(least(p_End, current_date)) as m)
  select t.cls, t.id, round(sum(t.amount), 2)
  from (select w.FItemClassID as cls, w.FOrgaID as id, coalesce(w.FBegBal, 0)::numeric as amount
        from WLBal w, base b
        where w.FYear = extract(year from b.m) and w.FPeriod = extract(month from b.m)
          and (p_ItemClassID is null or w.FItemClassID = p_ItemClassID)
          and (p_OrgaID is null or w.FOrgaID = p_OrgaID)
        union all
        select m.FItemClassID, m.FOrgaID, m.FAmount
        from base b, zq_PartnerMoves(b.m, p_End) m
        where (p_ItemClassID is null or m.FItemClassID = p_ItemClassID)
          and (p_OrgaID is null or m.FOrgaID = p_OrgaID)) t
  group by t.cls, t.id
$$)SQL"),

        // Monthly weighted average cost of the month p_year/p_period, per
        // product:
        //   (opening value + amounts of the month's receipts)
        //   / (opening quantity + quantity received),
        // receipts being purchases (112), purchase returns (114, negative) and
        // other receipts (115) in force, without price-adjustment lines.
        // The price goes into t_icitem_cost; a price the user corrected in the
        // cost window stays, and so does the row of a product whose quantity
        // comes to 0 or less. With p_items only those products. Returns the
        // products whose price moved. It writes t_icitem_cost only, which no
        // save locks: the month close prices the month so before it holds it.
        QString::fromUtf8(R"SQL(
create or replace function zq_CostMonthPrices(p_year integer, p_period integer, p_items integer[] default null)
returns integer[] language plpgsql set plan_cache_mode = force_custom_plan as $$
declare
  v_moved integer[];
  v_wait text;
  v_plan json;
  v_priced bigint;
begin
  with moved as (
  insert into t_icitem_cost (FYear, FPeriod, FItemID, FPrice)
  select p_year, p_period, s.item, round(sum(s.val) / sum(s.qty), 4)
  from (
    select b.FItemID as item, coalesce(b.FBegQty, 0) as qty, coalesce(b.FBegBal, 0) as val
    from ICBal b where b.FYear = p_year and b.FPeriod = p_period and (p_items is null or b.FItemID = any(p_items))
    union all
    select e.FItemID, case when h.FTranType in (114, 14) then -1 else 1 end * coalesce(e.FQty, 0),
           case when h.FTranType in (114, 14) then -1 else 1 end * coalesce(e.FAmount, 0)
    from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID
    where h.FYear = p_year and h.FPeriod = p_period and coalesce(h.FDeleted, 0) = 0
      and h.FTranType in (112, 114, 115, 12, 14, 15) and coalesce(e.FEntryID, 0) >= 0
      and (p_items is null or e.FItemID = any(p_items))
  ) s
  where s.item is not null
  group by s.item
  having sum(s.qty) > 0
  on conflict (FYear, FPeriod, FItemID) do update set FPrice = excluded.FPrice
    where coalesce(t_icitem_cost.FCorrected, 0) = 0 and t_icitem_cost.FPrice is distinct from excluded.FPrice
  returning FItemID)
  select array_agg(FItemID) into v_moved from moved;

  -- A month's prices are new to the statistics, which know the earlier
  -- months only: expecting a price or two, the planner checked every line of
  -- every month for each product (seconds, under the close's hold too). A
  -- whole month costed has its prices analysed first when misjudged; a
  -- table another analysis holds is left as it is.
  if p_items is null then
    select count(*) into v_priced from t_icitem_cost where FYear = p_year and FPeriod = p_period;
    if v_priced >= 100 then
      execute format('explain (format json) select 1 from t_icitem_cost where FYear = %s and FPeriod = %s',
                     p_year, p_period) into v_plan;
      if (v_plan -> 0 -> 'Plan' ->> 'Plan Rows')::numeric * 4 < v_priced then
        v_wait := current_setting('lock_timeout');
        perform set_config('lock_timeout', '1s', true);
        begin
          analyze t_icitem_cost;
        exception when lock_not_available then
          null;
        end;
        perform set_config('lock_timeout', v_wait, true);
      end if;
    end if;
  end if;
  return v_moved;
end $$)SQL"),

        // Every reader of a product's average cost (the stock balance, the bill
        // grid, the counter's gifts, the stock take) finds the latest costed
        // month's: t_ICItem.FPjCost of the products p_items (null: all). The
        // rows are taken in the products' order first, as a receipt's save
        // takes them: a costing and a save writing the same two products in
        // opposite orders waited for each other until the server aborted the
        // costing. The products are looked up hashed: tested by = any() on
        // each month's price row, the array was searched row by row (2.4 s
        // for 2 000 products over a year of prices, under the close's hold).
        QStringLiteral(R"SQL(
create or replace function zq_SetAverageCosts(p_items integer[]) returns void language sql as $$
  select 1 from t_ICItem i
  join (select distinct on (k.FItemID) k.FItemID, k.FPrice from t_icitem_cost k
        where p_items is null or k.FItemID in (select unnest(p_items))
        order by k.FItemID, k.FYear desc, k.FPeriod desc) c on c.FItemID = i.FItemID
  where i.FPjCost is distinct from c.FPrice
  order by i.FItemID
  for no key update of i;
  update t_ICItem i set FPjCost = c.FPrice
  from (select distinct on (k.FItemID) k.FItemID, k.FPrice from t_icitem_cost k
        where p_items is null or k.FItemID in (select unnest(p_items))
        order by k.FItemID, k.FYear desc, k.FPeriod desc) c
  where i.FItemID = c.FItemID and i.FPjCost is distinct from c.FPrice
$$)SQL"),

        // The saves' and the worker's costings write their products' average
        // costs as zq_SetAverageCosts does, but take only the rows no other
        // session holds: a row a save holds (a receipt's purchase price, an
        // upload's, a card edit) is left and its product marked again, so the
        // next costing of it writes it. Waited for, the costing queued for the
        // row and every save of the product that came after queued behind it
        // for the rest of the costing.
        QStringLiteral(R"SQL(
create or replace function zq_SetFreeAverageCosts(p_items integer[]) returns void language plpgsql as $$
declare
  v_taken integer[];
begin
  if cardinality(p_items) = 0 then
    return;
  end if;
  select coalesce(array_agg(x.FItemID), '{}') into v_taken
  from (select i.FItemID from t_ICItem i
        join (select distinct on (k.FItemID) k.FItemID, k.FPrice from t_icitem_cost k
              where k.FItemID in (select unnest(p_items))
              order by k.FItemID, k.FYear desc, k.FPeriod desc) c on c.FItemID = i.FItemID
        where i.FPjCost is distinct from c.FPrice
        order by i.FItemID
        for no key update of i skip locked) x;
  update t_ICItem i set FPjCost = c.FPrice
  from (select distinct on (k.FItemID) k.FItemID, k.FPrice from t_icitem_cost k
        where k.FItemID in (select unnest(v_taken))
        order by k.FItemID, k.FYear desc, k.FPeriod desc) c
  where i.FItemID = c.FItemID and i.FPjCost is distinct from c.FPrice;
  insert into t_icitem_cost_wait (FItemID, FMoves)
  select i.FItemID, 1 from t_ICItem i
  join (select distinct on (k.FItemID) k.FItemID, k.FPrice from t_icitem_cost k
        where k.FItemID in (select unnest(p_items))
        order by k.FItemID, k.FYear desc, k.FPeriod desc) c on c.FItemID = i.FItemID
  where i.FPjCost is distinct from c.FPrice and i.FItemID <> all(v_taken);
end $$)SQL"),

        // The marks of bills p_bills: each product of their lines, the bill,
        // and whether its lines of the product enter the average
        // (zq_CostMonthPrices: a bill of no known kind counts). Stable, so
        // a save's last statement marks its bill in the snapshot that still
        // holds its lines under their provisional id (drawBillId).
        QStringLiteral(R"SQL(
create or replace function zq_CostWaitMarks(p_bills integer[])
returns table (FItemID integer, FInterID integer, FMoves smallint) language sql stable as $$
  select e.FItemID, e.FInterID,
         max(case when h.FTranType is null or h.FTranType in (112, 114, 115, 12, 14, 15) then 1 else 0 end)::smallint
  from unnest(p_bills) b(id)
  join ICStockBillEntry e on e.FInterID = b.id
  left join ICStockBill h on h.FInterID = e.FInterID
  where e.FItemID is not null
  group by e.FItemID, e.FInterID
$$)SQL"),

        // Notes the products of bills p_bills as waiting for their costing
        // (average costing only), inside the saving transaction. A bill
        // saved over is marked before its lines go, as it was. One insert,
        // the bills' lines found by their keys, the style asked once: the
        // table has no key and no reference, so a mark never waits for a
        // costing.
        QStringLiteral(R"SQL(
create or replace function zq_MarkCostWaiting(p_bills integer[]) returns void language plpgsql as $$
begin
  if cardinality(p_bills) > 0 and zq_CostStyle() = 2 then
    insert into t_icitem_cost_wait (FItemID, FInterID, FMoves)
    select m.FItemID, m.FInterID, m.FMoves from zq_CostWaitMarks(p_bills) m;
  end if;
end $$)SQL"),

        // The open month a costing works on, refused when the settings
        // name no month or the last purchase price stands for the cost.
        QString::fromUtf8(R"SQL(
create or replace function zq_CostingPeriod(out p_year integer, out p_period integer)
language plpgsql as $$
begin
  p_year := zq_SettingInt('CurrentYear');
  p_period := zq_SettingInt('CurrentPeriod');
  if p_year is null or p_year not between 1 and 9999 or p_period is null or p_period not between 1 and 12 then
    raise exception '当前会计期间设置有误，不能计算成本！';
  end if;
  if coalesce(zq_SettingInt('CostStyle'), 0) = 0 then
    raise exception '系统采用最后进价法重算成本，禁止计算！';
  end if;
end $$)SQL"),

        // The totals of the month's bills p_bills (null: every one) summed
        // again from their lines: a counter sale's cost and profit, an other
        // issue's and a transfer's amount at cost; written only where they
        // change. Planned for its arguments: for a few bills by their keys,
        // for the whole month by the month.
        QStringLiteral(R"SQL(
create or replace function zq_SumBillCosts(p_year integer, p_period integer, p_bills integer[]) returns void
language plpgsql set plan_cache_mode = force_custom_plan as $$
begin
  update ICStockBill h
  set FSumCost = t.cost, FSumProfit = coalesce(h.FSumAmount, 0) - t.cost
  from (select e.FInterID as id, sum(coalesce(e.FCost, coalesce(e.FQty, 0) * coalesce(e.FUnitCost, 0))) as cost
        from ICStockBill b join ICStockBillEntry e on e.FInterID = b.FInterID
        where b.FYear = p_year and b.FPeriod = p_period and b.FTranType = 99 and coalesce(b.FDeleted, 0) = 0
          and coalesce(e.FEntryID, 0) >= 0 and (p_bills is null or b.FInterID = any(p_bills))
        group by e.FInterID) t
  where h.FInterID = t.id
    and (h.FSumCost is distinct from t.cost or h.FSumProfit is distinct from coalesce(h.FSumAmount, 0) - t.cost);

  update ICStockBill h
  set FSumAmount = t.amount
  from (select e.FInterID as id, sum(coalesce(e.FAmount, 0)) as amount
        from ICStockBill b join ICStockBillEntry e on e.FInterID = b.FInterID
        where b.FYear = p_year and b.FPeriod = p_period and b.FTranType in (31, 125, 25)
          and coalesce(b.FDeleted, 0) = 0 and coalesce(e.FEntryID, 0) >= 0
          and (p_bills is null or b.FInterID = any(p_bills))
        group by e.FInterID) t
  where h.FInterID = t.id and h.FSumAmount is distinct from t.amount;
end $$)SQL"),

        // The open month costed at its average (zq_CostMonthPrices).
        // Then every issue line of the month (99 counter sale, 125 other issue,
        // 27 lent, 17 returned, 31 transfer, 22 and 225 dispatched, 24 returned
        // by a customer, 25 as 125) of a product with a price takes
        // it as unit cost; other issues and transfers move at cost, so their
        // price and amount follow; counter sales get their cost and profit.
        // A store's bills at its head office (FCostsKept) keep the store's
        // costs: its goods came at the dispatches' prices, not at this average.
        // With p_items only those products and the bills holding them. With
        // p_touched_only the bills' totals and the products' average cost
        // only where this run changed a line or a price: for a month costed
        // whole a moment before in the same transaction. p_with_bills: bills
        // the caller writes in the same transaction (zq_CostProductsOfBills),
        // taken with this run's in its one ordered pass; that caller writes
        // the products' average costs. The products marked
        // waiting that the run covers are settled by it: the marks seen after
        // the lock, before the month is priced, so a mark committed later
        // stays for its own save's costing.
        QString::fromUtf8(R"SQL(
create or replace function sp_CacuCost(p_items integer[] default null, p_touched_only boolean default false,
                                       p_with_bills integer[] default null)
returns void language plpgsql set plan_cache_mode = force_custom_plan as $$
declare
  v_year integer;
  v_period integer;
  v_moved integer[];
  v_bills integer[];
  v_waiting tid[];
  v_scope integer[];
  v_bill integer[];
  v_entry integer[];
  v_item integer[];
  v_kind integer[];
  v_price numeric[];
  v_plan json;
  v_many boolean := false;
begin
  -- Costings of given products share the costing lock, so that the stores'
  -- uploads and the clerks' receipts are costed side by side; the month's
  -- whole costing (and a removal, the close) holds it alone.
  perform zq_LockCosting(null, p_items is not null);
  -- The month's whole costing is no save: the saves waiting on it, for
  -- however long it runs, are told so and never end it.
  if p_items is null then
    perform zq_MarkMonthChange('cost');
  end if;
  select c.p_year, c.p_period into v_year, v_period from zq_CostingPeriod() c;
  if p_items is not null then
    -- One costing of a product at a time, in the products' order; what
    -- follows reads what the costing before committed.
    perform zq_LockCostedProducts(p_items);
  end if;

  select array_agg(w.ctid) into v_waiting from t_icitem_cost_wait w
  where p_items is null or w.FItemID = any(p_items);
  v_moved := zq_CostMonthPrices(v_year, v_period, p_items);
  -- Only the rows whose figures change are written: this runs after every
  -- receipt, and rewriting each line and bill of the month every time made
  -- a back office's save take seconds and load the tills' server with writes.
  if p_items is null then
    with costed as (
    update ICStockBillEntry e
    set FUnitCost = c.FPrice,
        FCost = round(coalesce(e.FQty, 0) * c.FPrice, 4),
        FPrice = case when h.FTranType in (31, 125, 25) then c.FPrice else e.FPrice end,
        FAmount = case when h.FTranType in (31, 125, 25) then round(coalesce(e.FQty, 0) * c.FPrice, 4) else e.FAmount end
    from ICStockBill h, t_icitem_cost c
    where h.FInterID = e.FInterID and c.FYear = v_year and c.FPeriod = v_period and c.FItemID = e.FItemID
      and h.FYear = v_year and h.FPeriod = v_period and coalesce(h.FDeleted, 0) = 0
      and h.FTranType in (99, 125, 27, 17, 31, 22, 24, 225, 25) and coalesce(e.FEntryID, 0) >= 0 and coalesce(h.FCostsKept, 0) = 0
      and (e.FUnitCost is distinct from c.FPrice or e.FCost is distinct from round(coalesce(e.FQty, 0) * c.FPrice, 4)
           or (h.FTranType in (31, 125, 25)
               and (e.FPrice is distinct from c.FPrice
                    or e.FAmount is distinct from round(coalesce(e.FQty, 0) * c.FPrice, 4))))
    returning e.FInterID)
    select array_agg(distinct FInterID) into v_bills from costed;
  else
    -- Products holding a tenth of all lines or more (a chunk of the
    -- month's re-costing) have their lines joined to the month's bills
    -- hashed once: each line's bill looked up by its key, a chunk of
    -- 100 000 lines took 0.47 s against 0.2 s. The estimate is the
    -- planner's (a table never analysed counts as small); the bills'
    -- flags are tested as null or 0, which it estimates from their
    -- statistics (coalesced, it took the month's 50 000 bills for one and
    -- looked them up line by line).
    if cardinality(p_items) >= 100 then
      execute format('explain (format json) select 1 from ICStockBillEntry where FItemID = any(%L::integer[])',
                     p_items) into v_plan;
      select (v_plan -> 0 -> 'Plan' ->> 'Plan Rows')::numeric * 10 >= greatest(c.reltuples, 0)
        into v_many from pg_class c where c.oid = 'icstockbillentry'::regclass;
    end if;
    if v_many then
      select array_agg(s.FInterID), array_agg(s.FEntryID), array_agg(s.FItemID), array_agg(s.kind), array_agg(s.price)
        into v_bill, v_entry, v_item, v_kind, v_price
      from (select distinct x.FInterID, x.FEntryID, x.FItemID, h.FTranType as kind, c.FPrice as price
            from ICStockBillEntry x
            join ICStockBill h on h.FInterID = x.FInterID
            join t_icitem_cost c on c.FYear = v_year and c.FPeriod = v_period and c.FItemID = x.FItemID
            where x.FItemID = any(p_items) and (x.FEntryID is null or x.FEntryID >= 0)
              and h.FYear = v_year and h.FPeriod = v_period and (h.FDeleted is null or h.FDeleted = 0)
              and (h.FCostsKept is null or h.FCostsKept = 0)
              and h.FTranType in (99, 125, 27, 17, 31, 22, 24, 225, 25)
              and (x.FUnitCost is distinct from c.FPrice
                   or x.FCost is distinct from round(coalesce(x.FQty, 0) * c.FPrice, 4)
                   or (h.FTranType in (31, 125, 25)
                       and (x.FPrice is distinct from c.FPrice
                            or x.FAmount is distinct from round(coalesce(x.FQty, 0) * c.FPrice, 4))))) s;
    else
      -- The lines that change, found first: the products' lines through
      -- their index, each one's bill by its key (joined to the month's
      -- bills, the planner went through every bill of the month looking for
      -- the products' lines: a second for a store's upload at 200 000 lines).
      select array_agg(s.FInterID), array_agg(s.FEntryID), array_agg(s.FItemID), array_agg(s.kind), array_agg(s.price)
        into v_bill, v_entry, v_item, v_kind, v_price
      from (select distinct x.FInterID, x.FEntryID, x.FItemID, h.FTranType as kind, c.FPrice as price
            from (select l.FInterID, l.FEntryID, l.FItemID, l.FQty, l.FUnitCost, l.FCost, l.FPrice, l.FAmount
                  from ICStockBillEntry l
                  where l.FItemID = any(p_items) and coalesce(l.FEntryID, 0) >= 0 offset 0) x
            cross join lateral (select b.FTranType from ICStockBill b
                                where b.FInterID = x.FInterID and b.FYear = v_year and b.FPeriod = v_period
                                  and coalesce(b.FDeleted, 0) = 0 and coalesce(b.FCostsKept, 0) = 0
                                  and b.FTranType in (99, 125, 27, 17, 31, 22, 24, 225, 25)
                                offset 0) h
            join t_icitem_cost c on c.FYear = v_year and c.FPeriod = v_period and c.FItemID = x.FItemID
            where x.FUnitCost is distinct from c.FPrice or x.FCost is distinct from round(coalesce(x.FQty, 0) * c.FPrice, 4)
               or (h.FTranType in (31, 125, 25)
                   and (x.FPrice is distinct from c.FPrice
                        or x.FAmount is distinct from round(coalesce(x.FQty, 0) * c.FPrice, 4)))) s;
    end if;
    -- The bills this costing writes (those of the lines it changes, those
    -- it sums again, those its caller writes too), taken in one pass in the
    -- bills' order before any line is written; the line trigger then finds
    -- them held. Taken in two or three passes (the trigger's, the totals',
    -- a caller's), two costings of different products that shared bills
    -- each held one the other's next pass wanted.
    if p_touched_only then
      v_scope := array(select distinct unnest(v_bill));
    else
      select coalesce(array_agg(distinct x.FInterID), '{}') into v_scope
      from ICStockBillEntry x where x.FItemID = any(p_items);
    end if;
    perform 1 from ICStockBill
    where FInterID in (select unnest(v_scope) union select unnest(p_with_bills))
      and FYear = v_year and FPeriod = v_period
    order by FInterID for no key update;
    if v_bill is not null then
      with costed as (
      update ICStockBillEntry e
      set FUnitCost = s.price,
          FCost = round(coalesce(e.FQty, 0) * s.price, 4),
          FPrice = case when s.kind in (31, 125, 25) then s.price else e.FPrice end,
          FAmount = case when s.kind in (31, 125, 25) then round(coalesce(e.FQty, 0) * s.price, 4) else e.FAmount end
      from unnest(v_bill, v_entry, v_item, v_kind, v_price) s(FInterID, FEntryID, FItemID, kind, price)
      where e.FItemID = any(p_items) and e.FInterID = s.FInterID and e.FEntryID is not distinct from s.FEntryID
        and e.FItemID = s.FItemID
        and (e.FUnitCost is distinct from s.price or e.FCost is distinct from round(coalesce(e.FQty, 0) * s.price, 4)
             or (s.kind in (31, 125, 25)
                 and (e.FPrice is distinct from s.price
                      or e.FAmount is distinct from round(coalesce(e.FQty, 0) * s.price, 4))))
      returning e.FInterID)
      select array_agg(distinct FInterID) into v_bills from costed;
    end if;
  end if;

  -- The bills whose totals are summed again, by their keys (null: the
  -- month's every one): filtered from the month's bills, the planner read
  -- them all for a receipt's few.
  if p_touched_only then
    v_scope := coalesce(v_bills, '{}');
  end if;

  perform zq_SumBillCosts(v_year, v_period, v_scope);

  -- With p_with_bills the caller goes on writing and sets the products'
  -- average costs itself, last (zq_SetFreeAverageCosts).
  if p_with_bills is null then
    perform zq_SetAverageCosts(case when p_touched_only then coalesce(v_moved, '{}') else p_items end);
  end if;
  if v_waiting is not null then
    delete from t_icitem_cost_wait where ctid = any(v_waiting);
  end if;
end $$)SQL"),

        // A costing's hold on its products, in their order, to its commit:
        // one costing of a product at a time. A key of its own, not the
        // products' rows: a receipt's save writes its products' purchase
        // price, and with the rows taken by the costing every save of a
        // product being costed waited for the whole costing.
        QStringLiteral(R"SQL(
create or replace function zq_LockCostedProducts(p_items integer[]) returns void language sql as $$
  -- One statement, each key taken as its row comes from the sorted list: a
  -- loop took 47 ms for a re-costing's chunk of 4 700 products.
  select count(pg_advisory_xact_lock(20861, s.i))
  from (select distinct i from unnest(p_items) i where i is not null order by 1) s
$$)SQL"),

        // The products of a counter sale (p_items, each line's unit cost in
        // p_costs) to be marked for the costing: under average costing those
        // whose month's price is not the line's, whose receipt waits for its
        // costing, or whose key a costing holds. Called in the sale's
        // writing statement; each look is a statement of its own, so it
        // sees what committed after that statement began. Each product's
        // key is taken shared by a try, to the sale's commit: a costing
        // taking it after reads the sale, and one that holds it (its
        // snapshot maybe taken before the sale commits) leaves the sale
        // marked. Checked only in the sale's own snapshot, a sale begun
        // before a receipt of its product committed and committed after
        // that receipt's costing read the lines kept the old unit cost,
        // unmarked. A till never waits here. Its looks go by the products'
        // indexes always: the marks and the month's prices are a page or
        // two at a till's first sale, and the plan made then, cached for
        // the session, read both tables whole for every product of every
        // sale once receipts left thousands of marks (3.7 ms a sale, under
        // the bill-id counter every till waits on).
        QStringLiteral(R"SQL(
create or replace function zq_SaleCostMarks(p_items integer[], p_costs numeric[], p_year integer, p_period integer)
returns setof integer language plpgsql set enable_seqscan = off as $$
declare
  v_item integer;
begin
  if zq_CostStyle() <> 2 then
    return;
  end if;
  for v_item in select distinct i from unnest(p_items) i where i is not null order by 1 loop
    if not pg_try_advisory_xact_lock_shared(20861, v_item)
       or exists (select 1 from t_icitem_cost_wait w where w.FItemID = v_item and w.FMoves <> 0)
       or exists (select 1 from t_icitem_cost c join unnest(p_items, p_costs) s(item, cost) on s.item = c.FItemID
                  where c.FYear = p_year and c.FPeriod = p_period and c.FItemID = v_item
                    and c.FPrice is distinct from s.cost) then
      return next v_item;
    end if;
  end loop;
end $$)SQL"),

        // The same keys by a try each, in the products' order: the products
        // taken (p_max at most), those another costing holds left out. A key
        // held is waited for 20 ms at most, five keys a call: a till's sale
        // holds its products' keys shared for the moment to its commit
        // (zq_SaleCostMarks), and a costing holds them for its whole run.
        QStringLiteral(R"SQL(
create or replace function zq_TryLockCostedProducts(p_items integer[], p_max integer default null)
returns integer[] language plpgsql as $$
declare
  v_item integer;
  v_taken integer[] := '{}';
  v_wait text := current_setting('lock_timeout');
  v_waits integer := 0;
begin
  for v_item in select distinct i from unnest(p_items) i where i is not null order by 1 loop
    if pg_try_advisory_xact_lock(20861, v_item) then
      v_taken := v_taken || v_item;
    elsif v_waits < 5 then
      v_waits := v_waits + 1;
      begin
        perform set_config('lock_timeout', '20ms', true);
        perform pg_advisory_xact_lock(20861, v_item);
        v_taken := v_taken || v_item;
      exception when lock_not_available then
        null;
      end;
      perform set_config('lock_timeout', v_wait, true);
    end if;
    exit when cardinality(v_taken) >= p_max;
  end loop;
  return v_taken;
end $$)SQL"),

        // The costing of products p_items (held in their order by the
        // caller, zq_LockCostedProducts, under the costing lock shared) after bills p_bills
        // were saved or marked them. Those whose average nothing moved since
        // the month was priced (a price of the open month, every mark on the
        // product of an issue, none from another save left uncosted over
        // 30 s) have only these bills' lines costed at that price, and those
        // bills' totals summed where a line changed: what the whole month
        // costed again gives, as the month's other lines of them stand at
        // that price already. The others (a receipt or a return on the
        // bills, a price missing, a mark of a bill that moves the average or
        // of an earlier costing that failed) are costed by their products'
        // lines (sp_CacuCost), and a month's price left with nothing under
        // it (its receipts removed) goes. An upload of sales re-read every
        // line of the month of every product it sold, a second beside other
        // stores' uploads.
        QString::fromUtf8(R"SQL(
create or replace function zq_CostProductsOfBills(p_items integer[], p_bills integer[],
                                                  p_defer_over integer default null)
returns boolean language plpgsql set plan_cache_mode = force_custom_plan as $$
declare
  v_year integer;
  v_period integer;
  v_slow integer[];
  v_fast integer[];
  v_marks tid[];
  v_bills integer[];
  v_lined integer[];
  v_averaged integer[] := '{}';
  v_deferred boolean := false;
begin
  select c.p_year, c.p_period into v_year, v_period from zq_CostingPeriod() c;
  -- The bills' lines are found by the bills, the product tested on them
  -- (+ 0): through the product index every line of the month of each
  -- product would be read, which is what this spares.
  v_lined := array(select distinct e.FItemID from ICStockBillEntry e
                   where e.FInterID = any(p_bills) and e.FItemID is not null);
  v_slow := array(
    select w.FItemID from t_icitem_cost_wait w
    where w.FItemID = any(p_items)
      and (w.FMoves <> 0 or (not coalesce(w.FInterID = any(p_bills), false)
                             and w.FTime < clock_timestamp() - interval '30 seconds'))
    union
    select e.FItemID from ICStockBillEntry e join ICStockBill h on h.FInterID = e.FInterID
    where e.FInterID = any(p_bills) and e.FItemID + 0 = any(p_items)
      and (h.FTranType is null or h.FTranType in (112, 114, 115, 12, 14, 15))
    union
    select p.item from unnest(p_items) p(item)
    where not exists (select 1 from t_icitem_cost c
                      where c.FYear = v_year and c.FPeriod = v_period and c.FItemID = p.item)
       -- marked by the bills but on none of their lines: an earlier copy's
       or p.item <> all(v_lined));
  v_fast := array(select unnest(p_items) except select unnest(v_slow) order by 1);

  -- The products whose average moved first, with these bills taken in the
  -- same ordered pass as the bills that costing writes (sp_CacuCost's
  -- p_with_bills): the bills locked here first and that costing's after,
  -- two costings sharing bills waited for each other in a circle.
  if cardinality(v_slow) > 0 then
    -- A press leaves the products of many lines (those the tills sell all
    -- day) to the worker: every one of their lines is written again when
    -- their average moves, and the receipts of a busy afternoon grew with
    -- them, seconds each.
    if p_defer_over is not null
       and (select count(*) from (select 1 from ICStockBillEntry e where e.FItemID = any(v_slow)
                                  limit p_defer_over + 1) x) > p_defer_over then
      v_deferred := true;
    else
      perform sp_CacuCost(v_slow, true, case when cardinality(v_fast) > 0 then p_bills else '{}' end);
      perform zq_DropOrphanPrices(v_year, v_period, v_slow);
      v_averaged := v_slow;
    end if;
  end if;
  if cardinality(v_fast) > 0 then
    select array_agg(w.ctid) into v_marks from t_icitem_cost_wait w
    where w.FItemID = any(v_fast) and w.FInterID = any(p_bills);
    perform 1 from ICStockBill where FInterID = any(p_bills) and FYear = v_year and FPeriod = v_period
    order by FInterID for no key update;
    with costed as (
    update ICStockBillEntry e
    set FUnitCost = c.FPrice,
        FCost = round(coalesce(e.FQty, 0) * c.FPrice, 4),
        FPrice = case when h.FTranType in (31, 125, 25) then c.FPrice else e.FPrice end,
        FAmount = case when h.FTranType in (31, 125, 25) then round(coalesce(e.FQty, 0) * c.FPrice, 4) else e.FAmount end
    from ICStockBill h, t_icitem_cost c
    where e.FInterID = any(p_bills) and e.FItemID + 0 = any(v_fast) and h.FInterID = e.FInterID
      and h.FYear = v_year and h.FPeriod = v_period and coalesce(h.FDeleted, 0) = 0
      and h.FTranType in (99, 125, 27, 17, 31, 22, 24, 225, 25) and coalesce(e.FEntryID, 0) >= 0 and coalesce(h.FCostsKept, 0) = 0
      and c.FYear = v_year and c.FPeriod = v_period and c.FItemID = e.FItemID
      and (e.FUnitCost is distinct from c.FPrice or e.FCost is distinct from round(coalesce(e.FQty, 0) * c.FPrice, 4)
           or (h.FTranType in (31, 125, 25)
               and (e.FPrice is distinct from c.FPrice
                    or e.FAmount is distinct from round(coalesce(e.FQty, 0) * c.FPrice, 4))))
    returning e.FInterID)
    select coalesce(array_agg(distinct FInterID), '{}') into v_bills from costed;

    perform zq_SumBillCosts(v_year, v_period, v_bills);
    if v_marks is not null then
      delete from t_icitem_cost_wait where ctid = any(v_marks);
    end if;
  end if;
  -- The products' rows last, and only those no save holds (a receipt's
  -- purchase price): no save of them queues behind this costing.
  perform zq_SetFreeAverageCosts(v_averaged);
  return v_deferred;
end $$)SQL"),

        // A month's price of products p_items with nothing left under it
        // (no opening, no receipt in force: the receipts removed) goes; the
        // products' average cost falls back to the latest month's left (0
        // without one), and the month's issues of them are costed as the
        // till costs a sale (zq_SaleUnitCost), their bills summed again. A
        // price typed in the cost window stays.
        QStringLiteral(R"SQL(
create or replace function zq_DropOrphanPrices(p_year integer, p_period integer, p_items integer[]) returns void
language plpgsql set plan_cache_mode = force_custom_plan as $$
declare
  v_gone integer[];
  v_bills integer[];
begin
  with gone as (
    delete from t_icitem_cost c
    where c.FYear = p_year and c.FPeriod = p_period and coalesce(c.FCorrected, 0) = 0
      and c.FItemID = any(p_items)
      and not exists (select 1 from ICBal b where b.FYear = p_year and b.FPeriod = p_period and b.FItemID = c.FItemID)
      and not exists (select 1 from ICStockBillEntry e join ICStockBill h on h.FInterID = e.FInterID
                      where e.FItemID = c.FItemID and h.FYear = p_year and h.FPeriod = p_period
                        and coalesce(h.FDeleted, 0) = 0 and h.FTranType in (112, 114, 115, 12, 14, 15)
                        and e.FEntryID >= 0)
    returning c.FItemID)
  select array_agg(FItemID) into v_gone from gone;
  if v_gone is null then
    return;
  end if;
  -- First: the issues below are costed as the till costs a sale, which
  -- reads it.
  update t_ICItem i set FPjCost = coalesce((select k.FPrice from t_icitem_cost k where k.FItemID = i.FItemID
                                            order by k.FYear desc, k.FPeriod desc limit 1), 0)
  where i.FItemID = any(v_gone);
  -- The month's bills of those products, found by the products' lines and
  -- taken in the bills' order before their lines are written. Looked for
  -- among every month's bills holding them, the planner could read the
  -- whole lines table, with the products' rows held and their receipts
  -- waiting.
  v_bills := array(select distinct l.FInterID from ICStockBillEntry l
                   join ICStockBill h on h.FInterID = l.FInterID
                   where l.FItemID = any(v_gone) and l.FEntryID >= 0
                     and h.FYear = p_year and h.FPeriod = p_period
                     and coalesce(h.FDeleted, 0) = 0 and coalesce(h.FCostsKept, 0) = 0
                     and h.FTranType in (99, 125, 27, 17, 31, 22, 24, 225, 25)
                   order by 1);
  perform 1 from ICStockBill where FInterID = any(v_bills) order by FInterID for no key update;
  update ICStockBillEntry e
  set FUnitCost = c.unit, FCost = round(coalesce(e.FQty, 0) * c.unit, 4),
      FPrice = case when c.kind in (31, 125, 25) then c.unit else e.FPrice end,
      FAmount = case when c.kind in (31, 125, 25) then round(coalesce(e.FQty, 0) * c.unit, 4) else e.FAmount end
  from (select l.ctid as tid, h.FTranType as kind, zq_SaleUnitCost(l.FItemID, h.FDate) as unit
        from ICStockBillEntry l join ICStockBill h on h.FInterID = l.FInterID
        where l.FInterID = any(v_bills) and l.FEntryID >= 0 and l.FItemID = any(v_gone)) c
  where e.FItemID = any(v_gone) and e.ctid = c.tid;
  update ICStockBill h
  set FSumCost = case when h.FTranType = 99 then t.cost else h.FSumCost end,
      FSumProfit = case when h.FTranType = 99 then coalesce(h.FSumAmount, 0) - t.cost else h.FSumProfit end,
      FSumAmount = case when h.FTranType = 99 then h.FSumAmount else t.amount end
  from (select l.FInterID as id, sum(coalesce(l.FCost, 0)) as cost, sum(coalesce(l.FAmount, 0)) as amount
        from ICStockBillEntry l
        where l.FEntryID >= 0 and l.FInterID = any(v_bills)
        group by l.FInterID) t
  where h.FInterID = t.id and h.FTranType in (99, 31, 125, 25);
end $$)SQL"),

        // The costing after the commit of saved bills p_bills: their
        // products, those the bills marked (a replaced or removed bill's)
        // and those an earlier costing left waiting over 30 s (a fresh mark
        // is another save's, whose own costing follows), in the products'
        // order (zq_CostProductsOfBills). The costing lock is waited for
        // shared; the caller bounds the wait (billdata::costAfterCommit), so
        // what it cannot cost at once stays marked for the worker, as does a
        // product another costing holds. With p_defer_over, products to be
        // costed over more lines than that are left marked too: true when
        // any product was left.
        QString::fromUtf8(R"SQL(
create or replace function zq_CostSavedBills(p_bills integer[], p_defer_over integer default null)
returns boolean language plpgsql set plan_cache_mode = force_custom_plan as $$
declare
  v_items integer[];
  v_taken integer[];
  v_busy boolean;
begin
  perform zq_LockCosting(null, true);
  perform zq_CostingPeriod();
  v_items := array(select e.FItemID from ICStockBillEntry e
                   where e.FInterID = any(p_bills) and e.FItemID is not null
                   union select w.FItemID from t_icitem_cost_wait w
                   where w.FInterID = any(p_bills) or w.FTime < clock_timestamp() - interval '30 seconds'
                   order by 1);
  if cardinality(v_items) = 0 then
    return false;
  end if;
  -- Each product's key as sp_CacuCost takes them, in their order, so that
  -- what follows reads what a costing of the same products before
  -- committed; but only by a try: a product another costing holds (the
  -- worker rewriting the lines of one the tills sell all day, seconds at a
  -- time) stays marked for the worker, which costs it after that one. Waited
  -- for, every receipt and blank-out of such a product spent its press's
  -- bound on that wait.
  v_taken := zq_TryLockCostedProducts(v_items);
  v_busy := cardinality(v_taken) < cardinality(v_items);
  if cardinality(v_taken) = 0 then
    return true;
  end if;
  return zq_CostProductsOfBills(v_taken, p_bills, p_defer_over) or v_busy;
end $$)SQL"),

        // The open month's whole re-costing (the 成本计算 window) in steps
        // its caller commits one by one: the products the month holds
        // (opening, lines, prices, marks), in their order, in chunks of
        // about p_lines of the month's lines each (a product counting one
        // more), each costed as sp_CacuCost costs given products, so that
        // saves and uploads meanwhile wait for no more than one chunk of
        // their own products; then zq_FinishRecosting. Costed whole in one
        // transaction it held the costing lock alone for the whole month
        // (42 s at 1 000 000 lines) and every receipt meanwhile was told it
        // failed; cut into 200 products, a chunk of best sellers ran into
        // its bound while one of slow sellers was gone in a moment.
        QStringLiteral(R"SQL(
create or replace function zq_RecostingChunks(p_lines integer) returns setof integer[] language plpgsql stable as $$
declare
  v_year integer;
  v_period integer;
  r record;
  v_chunk integer[] := '{}';
  v_count bigint := 0;
begin
  select c.p_year, c.p_period into v_year, v_period from zq_CostingPeriod() c;
  -- The month's lines read once, counted by product.
  for r in select p.item, sum(p.lines) as lines
           from (select e.FItemID as item, count(*) as lines
                 from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID
                 where h.FYear = v_year and h.FPeriod = v_period group by e.FItemID
                 union all select b.FItemID, 0 from ICBal b where b.FYear = v_year and b.FPeriod = v_period
                 union all select c.FItemID, 0 from t_icitem_cost c where c.FYear = v_year and c.FPeriod = v_period
                 union all select w.FItemID, 0 from t_icitem_cost_wait w) p
           where p.item is not null
           group by p.item
           order by p.item loop
    v_chunk := v_chunk || r.item;
    v_count := v_count + r.lines + 1;
    if v_count >= p_lines then
      return next v_chunk;
      v_chunk := '{}';
      v_count := 0;
    end if;
  end loop;
  if cardinality(v_chunk) > 0 then
    return next v_chunk;
  end if;
end $$)SQL"),
        // What the month's whole costing writes beyond its products' lines:
        // every bill's totals and every product's average cost, where they
        // differ. The month's bills summed in memory: at the server's
        // default they went to disk at 50 000 bills.
        QStringLiteral(R"SQL(
create or replace function zq_FinishRecosting() returns void language plpgsql set work_mem = '64MB' as $$
declare
  v_year integer;
  v_period integer;
  v_bills integer[];
begin
  -- Beside the saves' costings, as the chunks before it.
  perform zq_LockCosting(null, true);
  select c.p_year, c.p_period into v_year, v_period from zq_CostingPeriod() c;
  -- The bills whose totals differ, taken in the bills' order and then
  -- summed by their keys: summed in one pass over the month, they were
  -- taken in the order the sum came to them while the saves' costings
  -- beside it take theirs in the bills' order. The flags tested as null
  -- or 0, which the planner estimates from their statistics: coalesced,
  -- it took the month's bills for 250 and looked their lines up one bill
  -- at a time.
  v_bills := array(
    select t.id
    from (select e.FInterID as id, sum(coalesce(e.FCost, coalesce(e.FQty, 0) * coalesce(e.FUnitCost, 0))) as cost,
                 sum(coalesce(e.FAmount, 0)) as amount
          from ICStockBill b join ICStockBillEntry e on e.FInterID = b.FInterID
          where b.FYear = v_year and b.FPeriod = v_period and b.FTranType in (99, 31, 125, 25)
            and (b.FDeleted is null or b.FDeleted = 0) and (e.FEntryID is null or e.FEntryID >= 0)
          group by e.FInterID) t
    join ICStockBill h on h.FInterID = t.id
    where (h.FTranType = 99 and (h.FSumCost is distinct from t.cost
                                 or h.FSumProfit is distinct from coalesce(h.FSumAmount, 0) - t.cost))
       or (h.FTranType in (31, 125, 25) and h.FSumAmount is distinct from t.amount)
    order by 1);
  if cardinality(v_bills) > 0 then
    perform 1 from ICStockBill where FInterID = any(v_bills) order by FInterID for no key update;
    perform zq_SumBillCosts(v_year, v_period, v_bills);
  end if;
  perform zq_SetAverageCosts(null);
end $$)SQL"),

        // The costing worker's step: up to p_max products marked waiting,
        // in the products' order, each taken only when no other costing
        // holds it, so workers and saves never wait on each other; costed as their marks' bills were saved
        // (zq_CostProductsOfBills). Returns the marks left, or -1 when it
        // could take nothing (the costing lock held alone, every marked
        // product busy): the caller tries again a moment later. Marks of
        // products that are gone are dropped.
        QString::fromUtf8(R"SQL(
create or replace function zq_CostWaiting(p_max integer default 200) returns integer
language plpgsql set plan_cache_mode = force_custom_plan as $$
declare
  v_items integer[];
  v_bills integer[];
begin
  if zq_CostStyle() <> 2 then
    -- The style read again with the marks, in one snapshot: marks made
    -- once the style turned to the average stay.
    delete from t_icitem_cost_wait where zq_CostStyle() <> 2;
    return 0;
  end if;
  if not exists (select 1 from t_icitem_cost_wait) then
    return 0;
  end if;
  if not pg_try_advisory_xact_lock_shared(hashtext('zq_costing')) then
    return -1;
  end if;
  perform zq_CostingPeriod();
  delete from t_icitem_cost_wait w where not exists (select 1 from t_ICItem i where i.FItemID = w.FItemID);
  v_items := zq_TryLockCostedProducts(array(select distinct w.FItemID from t_icitem_cost_wait w), p_max);
  if cardinality(v_items) = 0 then
    return -1;
  end if;
  v_bills := array(select distinct w.FInterID from t_icitem_cost_wait w
                   where w.FItemID = any(v_items) and w.FInterID is not null);
  perform zq_CostProductsOfBills(v_items, v_bills);
  return (select count(*) from t_icitem_cost_wait);
end $$)SQL"),

        // Every save of a dated bill calls this first in its transaction: the
        // open month's rows stay shared-locked until it commits (zq_LockOpenMonth),
        // so a month close or its reopening, which locks them for update, waits
        // for the saves in flight, and a save that comes during a close waits
        // for it (seconds at most, then told so) and then sees the new month.
        // A date before the open month's first day is refused, and so is one
        // no bill can have (none, or a year or more after both today and the
        // open month). Returns that first day.
        QString::fromUtf8(R"SQL(
create or replace function zq_HoldOpenMonth(p_date date) returns date language plpgsql as $$
declare
  v_year integer;
  v_period integer;
  v_first date;
begin
  perform zq_LockOpenMonth();
  -- Every row the save locks after this (the member, the counters, the
  -- lines it sells from) is waited for a few seconds at most: a session
  -- keeping one is then ended (zq_EndRowHolders) and the save tried again.
  perform set_config('lock_timeout', '3s', true);
  v_year := zq_SettingInt('CurrentYear');
  v_period := zq_SettingInt('CurrentPeriod');
  if v_year is null or v_year not between 1 and 9998 or v_period is null or v_period not between 1 and 12 then
    raise exception '当前会计期间设置有误，不能保存单据！';
  end if;
  v_first := make_date(v_year, v_period, 1);
  if p_date is null then
    raise exception '单据日期不能为空！';
  end if;
  if p_date < v_first then
    raise exception '对不起，%年%月已经结帐，单据日期“%”在已结帐的月份里，不能保存！',
      extract(year from p_date), extract(month from p_date), to_char(p_date, 'YYYY-MM-DD');
  end if;
  if p_date >= (greatest(v_first, current_date) + interval '1 year')::date then
    raise exception '单据日期“%”不可能：它比今天和当前月份“%年%月”都晚一年以上！',
      to_char(p_date, 'YYYY-MM-DD'), extract(year from v_first), extract(month from v_first);
  end if;
  return v_first;
end $$)SQL"),

        // Analyses the bill tables when their statistics misjudge how many
        // bills the month p_from to p_end holds (by its days or by its year
        // and period) by more than four times: a busy day's bills are a few
        // per cent of a store's tables, which autovacuum need not look at for
        // weeks, and the planner would take the month for nearly empty and
        // join its lines by nested loops (minutes). Tables another analysis
        // or a vacuum holds are left as they are rather than waited for.
        QStringLiteral(R"SQL(
create or replace function zq_AnalyseMonthIfMisjudged(p_from date, p_end date) returns void
language plpgsql as $$
declare
  v_wait text := current_setting('lock_timeout');
  v_year integer := extract(year from p_from);
  v_period integer := extract(month from p_from);
  v_actual bigint;
  v_by_days numeric;
  v_by_period numeric;
  v_plan json;
  v_table text;
begin
  select count(*) into v_actual from ICStockBill where FYear = v_year and FPeriod = v_period;
  if v_actual < 500 then return; end if;
  execute format('explain (format json) select 1 from ICStockBill where FDate between %L and %L', p_from, p_end)
    into v_plan;
  v_by_days := (v_plan -> 0 -> 'Plan' ->> 'Plan Rows')::numeric;
  execute format('explain (format json) select 1 from ICStockBill where FYear = %s and FPeriod = %s', v_year, v_period)
    into v_plan;
  v_by_period := (v_plan -> 0 -> 'Plan' ->> 'Plan Rows')::numeric;
  if least(v_by_days, v_by_period) * 4 >= v_actual then return; end if;
  perform set_config('lock_timeout', '1s', true);
  foreach v_table in array array['icstockbill', 'icstockbillentry', 'icstockbillentry_1', 'wlbill', 'cashbill'] loop
    begin
      execute format('analyze public.%I', v_table);
    exception when lock_not_available then
      null;
    end;
  end loop;
  perform set_config('lock_timeout', v_wait, true);
end $$)SQL"),

        // While a close is prepared, the products another session's change
        // touches (a bill's header: the products of its lines). The
        // preparing session itself (zq.close_prep) notes nothing.
        QStringLiteral(R"SQL(
create or replace function zq_TrgCloseTouched() returns trigger language plpgsql as $$
begin
  if not exists (select 1 from zq_ClosePrep) then
    return null;
  end if;
  if current_setting('zq.close_prep', true) = 'on' then
    -- The preparation's own costing: what it wrote over, the first figures
    -- before and the last after.
    if TG_OP = 'UPDATE' and TG_TABLE_NAME = 'icstockbillentry' then
      insert into zq_ClosePrepLine (FInterID, FEntryID, FProduct, FUnitCost, FCost, FPrice, FAmount,
                                    FNewUnitCost, FNewCost, FNewPrice, FNewAmount)
      select distinct on (o.FInterID, o.FEntryID, o.FItemID) o.FInterID, o.FEntryID, o.FItemID,
             o.FUnitCost, o.FCost, o.FPrice, o.FAmount, n.FUnitCost, n.FCost, n.FPrice, n.FAmount
      from zq_old o join zq_new n
        on n.FInterID = o.FInterID and n.FEntryID is not distinct from o.FEntryID and n.FItemID is not distinct from o.FItemID;
    elsif TG_OP = 'UPDATE' and TG_TABLE_NAME = 'icstockbill' then
      insert into zq_ClosePrepBill (FInterID, FSumCost, FSumProfit, FSumAmount, FNewSumCost, FNewSumProfit, FNewSumAmount)
      select distinct on (o.FInterID) o.FInterID, o.FSumCost, o.FSumProfit, o.FSumAmount,
             n.FSumCost, n.FSumProfit, n.FSumAmount
      from zq_old o join zq_new n on n.FInterID = o.FInterID
      on conflict (FInterID) do update set FNewSumCost = excluded.FNewSumCost, FNewSumProfit = excluded.FNewSumProfit,
                                           FNewSumAmount = excluded.FNewSumAmount;
    elsif TG_OP = 'INSERT' and TG_TABLE_NAME = 't_icitem_cost' then
      insert into zq_ClosePrepPrice (FProduct, FExisted, FPrice, FNewPrice)
      select distinct on (n.FItemID) n.FItemID, 0, null, n.FPrice from zq_new n
      on conflict (FProduct) do update set FNewPrice = excluded.FNewPrice;
    elsif TG_OP = 'UPDATE' and TG_TABLE_NAME = 't_icitem_cost' then
      insert into zq_ClosePrepPrice (FProduct, FExisted, FPrice, FNewPrice)
      select distinct on (o.FItemID) o.FItemID, 1, o.FPrice, n.FPrice
      from zq_old o join zq_new n on n.FYear = o.FYear and n.FPeriod = o.FPeriod and n.FItemID = o.FItemID
      on conflict (FProduct) do update set FNewPrice = excluded.FNewPrice;
    elsif TG_OP = 'UPDATE' and TG_TABLE_NAME = 't_icitem' then
      insert into zq_ClosePrepAvg (FProduct, FPjCost, FNewPjCost)
      select distinct on (o.FItemID) o.FItemID, o.FPjCost, n.FPjCost from zq_old o join zq_new n on n.FItemID = o.FItemID
      on conflict (FProduct) do update set FNewPjCost = excluded.FNewPjCost;
    end if;
    return null;
  end if;
  if TG_TABLE_NAME = 'icstockbill' then
    insert into zq_CloseTouched (FProduct)
    select distinct e.FItemID from ICStockBillEntry e
    where e.FInterID in (select n.FInterID from zq_new n union select o.FInterID from zq_old o)
      and e.FItemID is not null;
  elsif TG_OP = 'INSERT' then
    insert into zq_CloseTouched (FProduct) select distinct n.FItemID from zq_new n where n.FItemID is not null;
  elsif TG_OP = 'DELETE' then
    insert into zq_CloseTouched (FProduct) select distinct o.FItemID from zq_old o where o.FItemID is not null;
  else
    insert into zq_CloseTouched (FProduct)
    select n.FItemID from zq_new n where n.FItemID is not null
    union select o.FItemID from zq_old o where o.FItemID is not null;
  end if;
  return null;
end $$)SQL"),
        QStringLiteral("create or replace trigger zq_CloseTouchedHead after update on ICStockBill "
                       "referencing old table as zq_old new table as zq_new for each statement "
                       "execute function zq_TrgCloseTouched()"),
        QStringLiteral("create or replace trigger zq_CloseTouchedItem after update on t_ICItem "
                       "referencing old table as zq_old new table as zq_new for each statement "
                       "execute function zq_TrgCloseTouched()"),
        QStringLiteral("create or replace trigger zq_CloseTouchedLineIns after insert on ICStockBillEntry "
                       "referencing new table as zq_new for each statement execute function zq_TrgCloseTouched()"),
        QStringLiteral("create or replace trigger zq_CloseTouchedLineUpd after update on ICStockBillEntry "
                       "referencing old table as zq_old new table as zq_new for each statement "
                       "execute function zq_TrgCloseTouched()"),
        QStringLiteral("create or replace trigger zq_CloseTouchedLineDel after delete on ICStockBillEntry "
                       "referencing old table as zq_old for each statement execute function zq_TrgCloseTouched()"),
        QStringLiteral("create or replace trigger zq_CloseTouchedDetailIns after insert on ICStockBillEntry_1 "
                       "referencing new table as zq_new for each statement execute function zq_TrgCloseTouched()"),
        QStringLiteral("create or replace trigger zq_CloseTouchedDetailUpd after update on ICStockBillEntry_1 "
                       "referencing old table as zq_old new table as zq_new for each statement "
                       "execute function zq_TrgCloseTouched()"),
        QStringLiteral("create or replace trigger zq_CloseTouchedDetailDel after delete on ICStockBillEntry_1 "
                       "referencing old table as zq_old for each statement execute function zq_TrgCloseTouched()"),
        QStringLiteral("create or replace trigger zq_CloseTouchedBalIns after insert on ICBal "
                       "referencing new table as zq_new for each statement execute function zq_TrgCloseTouched()"),
        QStringLiteral("create or replace trigger zq_CloseTouchedBalUpd after update on ICBal "
                       "referencing old table as zq_old new table as zq_new for each statement "
                       "execute function zq_TrgCloseTouched()"),
        QStringLiteral("create or replace trigger zq_CloseTouchedBalDel after delete on ICBal "
                       "referencing old table as zq_old for each statement execute function zq_TrgCloseTouched()"),
        QStringLiteral("create or replace trigger zq_CloseTouchedBalEntryIns after insert on ICBal_Entry "
                       "referencing new table as zq_new for each statement execute function zq_TrgCloseTouched()"),
        QStringLiteral("create or replace trigger zq_CloseTouchedBalEntryUpd after update on ICBal_Entry "
                       "referencing old table as zq_old new table as zq_new for each statement "
                       "execute function zq_TrgCloseTouched()"),
        QStringLiteral("create or replace trigger zq_CloseTouchedBalEntryDel after delete on ICBal_Entry "
                       "referencing old table as zq_old for each statement execute function zq_TrgCloseTouched()"),
        QStringLiteral("create or replace trigger zq_CloseTouchedCostIns after insert on t_icitem_cost "
                       "referencing new table as zq_new for each statement execute function zq_TrgCloseTouched()"),
        QStringLiteral("create or replace trigger zq_CloseTouchedCostUpd after update on t_icitem_cost "
                       "referencing old table as zq_old new table as zq_new for each statement "
                       "execute function zq_TrgCloseTouched()"),
        QStringLiteral("create or replace trigger zq_CloseTouchedCostDel after delete on t_icitem_cost "
                       "referencing old table as zq_old for each statement execute function zq_TrgCloseTouched()"),

        // A preparation ended: its rows and notes gone, the tills' notes stop.
        QStringLiteral(R"SQL(
create or replace function zq_ClosePrepDone() returns void language sql as $$
  delete from zq_ClosePrep;
  delete from zq_CloseTouched;
  delete from zq_ClosePrepLine;
  delete from zq_ClosePrepBill;
  delete from zq_ClosePrepPrice;
  delete from zq_ClosePrepAvg;
$$)SQL"),
        // The month close's work that needs no hold of the month, before the
        // close (called on its own, not in a transaction): the statistics,
        // the month's prices, the lines of the products with something to
        // write costed a few hundred products at a time and the next month's
        // stock balances (by colour and size, and
        // by store with value) written, each step committed, so no save waits
        // on it for long. A moment's hold of the month first lets the saves
        // in flight end; every later change by another session notes its
        // products (zq_TrgCloseTouched), and the close then settles only
        // those. Nothing here moves the month: a close that never comes
        // leaves costs a costing would write and balance rows of a month not
        // open, which no stock question reads and the next close replaces.
        QString::fromUtf8(R"SQL(
create or replace procedure zq_PrepareClose() language plpgsql as $$
declare
  v_year integer := zq_SettingInt('CurrentYear');
  v_period integer := zq_SettingInt('CurrentPeriod');
  v_from date;
  v_end date;
  v_nyear integer;
  v_nperiod integer;
  v_priced integer[];
  v_chunk integer[];
  v_todo integer[];
  v_at integer := 1;
begin
  if v_year is null or v_year not between 1 and 9998 or v_period is null or v_period not between 1 and 12
     or coalesce((select FValue from t_systemprofile where lower(FKey) = 'closed' order by FKey limit 1), '') <> '1' then
    -- The close itself refuses, in its words.
    return;
  end if;
  v_from := make_date(v_year, v_period, 1);
  v_end := (v_from + interval '1 month')::date - 1;
  v_nyear := extract(year from v_end + 1);
  v_nperiod := extract(month from v_end + 1);
  perform set_config('zq.close_prep', 'on', false);
  -- The server's own work for its whole run: marked in each of its
  -- transactions, so no save waiting on a row it costs ends it.
  perform zq_MarkMonthChange('close');
  perform zq_AnalyseMonthIfMisjudged(v_from, v_end);
  perform zq_ClosePrepDone();
  insert into zq_ClosePrep (FYear, FPeriod, FCostStyle) values (v_year, v_period, zq_CostStyle());
  commit;
  perform zq_MarkMonthChange('close');
  perform zq_LockOpenMonthForChange('有单据正在保存，请稍后再结帐。');
  if zq_SettingInt('CurrentYear') is distinct from v_year or zq_SettingInt('CurrentPeriod') is distinct from v_period then
    perform zq_ClosePrepDone();
    commit;
    perform set_config('zq.close_prep', '', false);
    return;
  end if;
  commit;
  perform zq_MarkMonthChange('close');

  if zq_CostStyle() = 2 then
    perform zq_LockCosting('有单据正在保存，请稍后再结帐。');
    v_priced := coalesce(zq_CostMonthPrices(v_year, v_period), '{}');
    commit;
    perform zq_MarkMonthChange('close');
    -- Only the products a costing would write for: a line of the month off
    -- its price, a price that moved, or marked waiting. Costing every
    -- product a chunk at a time went through the month's lines once more,
    -- line by line (most of the preparation), to write next to nothing in a
    -- month its saves had costed. One read that locks nothing (the bills
    -- in force written so the statistics judge them: through coalesce()
    -- the month looked a few hundred bills, and was read bill by bill);
    -- what another session changes after it is noted and settled under
    -- the hold.
    v_todo := array(
      select e.FItemID
      from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID
      join t_icitem_cost c on c.FYear = v_year and c.FPeriod = v_period and c.FItemID = e.FItemID
      where h.FYear = v_year and h.FPeriod = v_period and (h.FDeleted = 0 or h.FDeleted is null)
        and h.FTranType in (99, 125, 27, 17, 31, 22, 24, 225, 25) and coalesce(e.FEntryID, 0) >= 0 and coalesce(h.FCostsKept, 0) = 0
        and (e.FUnitCost is distinct from c.FPrice or e.FCost is distinct from round(coalesce(e.FQty, 0) * c.FPrice, 4)
             or (h.FTranType in (31, 125, 25)
                 and (e.FPrice is distinct from c.FPrice
                      or e.FAmount is distinct from round(coalesce(e.FQty, 0) * c.FPrice, 4))))
      union select unnest(v_priced)
      union select w.FItemID from t_icitem_cost_wait w where w.FItemID is not null
      order by 1);
    while v_at <= cardinality(v_todo) loop
      v_chunk := v_todo[v_at:v_at + 499];
      v_at := v_at + 500;
      perform sp_CacuCost(v_chunk, true);
      perform zq_SetAverageCosts(array(select unnest(v_chunk) intersect select unnest(v_priced)));
      commit;
      perform zq_MarkMonthChange('close');
    end loop;
  end if;

  delete from ICBal_Entry where FYear = v_nyear and FPeriod = v_nperiod;
  delete from ICBal where FYear = v_nyear and FPeriod = v_nperiod;
  insert into ICBal_Entry (FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, FBegQty)
  select v_nyear, v_nperiod, s.FStockID, s.FItemID, s.FColor, s.FSizeID, s.FQty from zq_StockAt(v_end) s;
  insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegPrice, FBegBal)
  select v_nyear, v_nperiod, s.FStockID, s.FItemID, s.FQty,
         case when s.FQty <> 0 then round(s.FAmount / s.FQty, 4) else 0 end, s.FAmount
  from zq_StockValueHeld(v_end) s
  where s.FQty <> 0 or s.FAmount <> 0;
  update zq_ClosePrep set FStaged = 1 where FYear = v_year and FPeriod = v_period;
  commit;
  perform zq_MarkMonthChange('close');
  -- See the close: the new month's rows known to the planner.
  analyze ICBal (FYear, FPeriod, FStockID, FItemID), ICBal_Entry (FYear, FPeriod, FStockID, FItemID);
  commit;
  perform set_config('zq.close_prep', '', false);
end $$)SQL"),

        // Closes the open month: under average costing its cost is worked out
        // first; the stock at its last day (by colour and size, and by store
        // with its value), the balances with partners and the cash balances
        // become the opening balances of the next month, which becomes the
        // open one. All in the caller's one statement, so all or nothing;
        // after zq_PrepareClose only what changed since it is worked out
        // here, while the month is held. p_year/p_period, when given, is the
        // month the caller means to close.
        QString::fromUtf8(R"SQL(
create or replace function sp_ClosePeriod(p_year integer default null, p_period integer default null)
returns void language plpgsql as $$
declare
  v_year integer;
  v_period integer;
  v_from date;
  v_end date;
  v_next date;
  v_nyear integer;
  v_nperiod integer;
  v_average boolean;
  v_priced integer[];
  v_staged boolean;
  v_touched integer[];
begin
  -- What the saves it keeps waiting are told, by a lock no statement's
  -- text can stand for.
  perform zq_MarkMonthChange('close');
  v_year := zq_SettingInt('CurrentYear');
  v_period := zq_SettingInt('CurrentPeriod');
  if v_year is null or v_year not between 1 and 9998 or v_period is null or v_period not between 1 and 12 then
    raise exception '当前会计期间设置有误，不能结帐！';
  end if;
  -- The month's bills as the statistics know them first, outside the hold,
  -- which then lasts as long as the close's own statements at their plans.
  perform zq_AnalyseMonthIfMisjudged(make_date(v_year, v_period, 1),
                                     (make_date(v_year, v_period, 1) + interval '1 month - 1 day')::date);
  -- The month priced before the hold too (its average costs, which no save
  -- locks), so that under it the costing only writes the lines. Nothing a
  -- save may need is written before the month is held: a sale line, a
  -- bill or a product locked here until the commit would be waited for by
  -- a save holding the month, which the close then waits for in turn. The
  -- costing lock comes first, as a receipt's removal takes it, and is
  -- waited for a few seconds at most.
  -- Prepared (zq_PrepareClose): the month is costed and its balances
  -- written already; held, only the products changed since are settled.
  v_staged := exists (select 1 from zq_ClosePrep p where p.FYear = v_year and p.FPeriod = v_period
                      and p.FStaged = 1 and p.FCostStyle = zq_CostStyle());
  if zq_CostStyle() = 2 then
    perform zq_LockCosting('有单据正在保存，请稍后再结帐。');
    if not v_staged then
      v_priced := zq_CostMonthPrices(v_year, v_period);
    end if;
  end if;
  -- One close at a time: a second one waits and then closes the month after.
  perform zq_LockOpenMonthForChange('有单据正在保存，请稍后再结帐。');
  v_year := zq_SettingInt('CurrentYear');
  v_period := zq_SettingInt('CurrentPeriod');
  if v_year is null or v_year not between 1 and 9998 or v_period is null or v_period not between 1 and 12 then
    raise exception '当前会计期间设置有误，不能结帐！';
  end if;
  -- The month the caller means: a press made again after an answer lost
  -- on the way never closes the month after it.
  if p_year is not null and (v_year, v_period) is distinct from (p_year, coalesce(p_period, 0)) then
    raise exception '%年%月已经结帐，当前月份是%年%月，没有再结帐。', p_year, p_period, v_year, v_period;
  end if;
  if coalesce((select FValue from t_systemprofile where lower(FKey) = 'closed' order by FKey limit 1), '') <> '1' then
    raise exception '系统未关闭初始化，不能月底结帐！';
  end if;
  -- Read under the hold: no save changes anything now, and the notes of
  -- those before are all in.
  perform set_config('zq.close_prep', 'on', true);
  v_staged := exists (select 1 from zq_ClosePrep p where p.FYear = v_year and p.FPeriod = v_period
                      and p.FStaged = 1 and p.FCostStyle = zq_CostStyle());
  if v_staged then
    v_touched := array(select distinct t.FProduct from zq_CloseTouched t);
    delete from zq_ClosePrep;
    -- The products changed since: what the preparation wrote of them, still
    -- as it wrote it, put back, so that they are costed below from where
    -- the close alone would have started.
    update ICStockBillEntry e set FUnitCost = u.FUnitCost, FCost = u.FCost, FPrice = u.FPrice, FAmount = u.FAmount
    from zq_ClosePrepLine u
    where u.FProduct = any(v_touched) and e.FInterID = u.FInterID and e.FEntryID is not distinct from u.FEntryID
      and e.FItemID = u.FProduct
      and (e.FUnitCost, e.FCost, e.FPrice, e.FAmount)
          is not distinct from (u.FNewUnitCost, u.FNewCost, u.FNewPrice, u.FNewAmount);
    update ICStockBill h set FSumCost = u.FSumCost, FSumProfit = u.FSumProfit, FSumAmount = u.FSumAmount
    from zq_ClosePrepBill u
    where h.FInterID = u.FInterID
      and (h.FSumCost, h.FSumProfit, h.FSumAmount) is not distinct from (u.FNewSumCost, u.FNewSumProfit, u.FNewSumAmount)
      and u.FInterID in (select l.FInterID from zq_ClosePrepLine l where l.FProduct = any(v_touched));
    delete from t_icitem_cost c using zq_ClosePrepPrice u
    where u.FProduct = any(v_touched) and u.FExisted = 0 and c.FYear = v_year and c.FPeriod = v_period
      and c.FItemID = u.FProduct and c.FPrice is not distinct from u.FNewPrice and coalesce(c.FCorrected, 0) = 0;
    update t_icitem_cost c set FPrice = u.FPrice from zq_ClosePrepPrice u
    where u.FProduct = any(v_touched) and u.FExisted = 1 and c.FYear = v_year and c.FPeriod = v_period
      and c.FItemID = u.FProduct and c.FPrice is not distinct from u.FNewPrice and coalesce(c.FCorrected, 0) = 0;
    update t_ICItem i set FPjCost = u.FPjCost from zq_ClosePrepAvg u
    where u.FProduct = any(v_touched) and i.FItemID = u.FProduct and i.FPjCost is not distinct from u.FNewPjCost;
  end if;
  perform zq_ClosePrepDone();

  v_from := make_date(v_year, v_period, 1);
  v_next := (v_from + interval '1 month')::date;
  v_end := v_next - 1;
  v_nyear := extract(year from v_next);
  v_nperiod := extract(month from v_next);
  v_average := zq_CostStyle() = 2;
  if v_average and v_staged then
    -- A product's average depends on its own rows only: the products
    -- changed since the preparation costed again are the month costed whole.
    perform sp_CacuCost(v_touched, true);
    perform zq_SetAverageCosts(coalesce(v_priced, '{}'));
  elsif v_average then
    perform sp_CacuCost(null, true);
    -- The products priced before the hold, whose price this run left alone.
    perform zq_SetAverageCosts(coalesce(v_priced, '{}'));
  end if;
  -- The month's share of the deferred expenses, before the balances.
  perform zq_AmortizeDeferred(v_year, v_period);

  -- What an earlier close of this month wrote gives way (prepared: the
  -- stock of the products changed since only).
  if v_staged then
    delete from ICBal_Entry where FYear = v_nyear and FPeriod = v_nperiod and FItemID = any(v_touched);
    delete from ICBal where FYear = v_nyear and FPeriod = v_nperiod and FItemID = any(v_touched);
  else
    delete from ICBal_Entry where FYear = v_nyear and FPeriod = v_nperiod;
    delete from ICBal where FYear = v_nyear and FPeriod = v_nperiod;
  end if;
  delete from WLBal where FYear = v_nyear and FPeriod = v_nperiod;
  delete from CashBal where FYear = v_nyear and FPeriod = v_nperiod;

  insert into ICBal_Entry (FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, FBegQty)
  select v_nyear, v_nperiod, s.FStockID, s.FItemID, s.FColor, s.FSizeID, s.FQty
  from zq_StockAt(v_end, p_items => case when v_staged then v_touched end) s;

  -- The stock is carried at its book value, opening + in - out exactly
  -- (under average costing the issues were just costed at the month's
  -- price), a store holding none at no value; the unit cost is derived
  -- from it. Valuing it again at quantity
  -- times a rounded unit cost would move the value a little at every close.
  insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegPrice, FBegBal)
  select v_nyear, v_nperiod, s.FStockID, s.FItemID, s.FQty,
         case when s.FQty <> 0 then round(s.FAmount / s.FQty, 4) else 0 end, s.FAmount
  from zq_StockValueHeld(v_end, p_items => case when v_staged then v_touched end) s
  where s.FQty <> 0 or s.FAmount <> 0;

  insert into WLBal (FYear, FPeriod, FItemClassID, FOrgaID, FBegBal)
  select v_nyear, v_nperiod, t.cls, t.orga, round(sum(t.amount), 2)
  from (select w.FItemClassID as cls, w.FOrgaID as orga, coalesce(w.FBegBal, 0) as amount
        from WLBal w where w.FYear = v_year and w.FPeriod = v_period
        union all
        select m.FItemClassID, m.FOrgaID, m.FAmount from zq_PartnerMoves(v_from, v_end) m) t
  where t.cls is not null and t.orga is not null
  group by t.cls, t.orga
  having round(sum(t.amount), 2) <> 0;

  insert into CashBal (FYear, FPeriod, FItemClassID, FItemID, FBegBal)
  select v_nyear, v_nperiod, t.cls, t.item, sum(t.amount)
  from (select b.FItemClassID as cls, b.FItemID as item, coalesce(b.FBegBal, b.FAmount, 0) as amount
        from CashBal b where b.FYear = v_year and b.FPeriod = v_period
        union all
        select m.FItemClassID, m.FItemID, m.FAmount from zq_CashMoves(v_from, v_end) m) t
  where t.cls is not null and t.item is not null
  group by t.cls, t.item
  having sum(t.amount) <> 0;

  -- The statistics of the balance tables know nothing yet of the month just
  -- written, and autovacuum may not take them for a month or more (a month's
  -- rows are a few per cent of a large table): the planner would take the
  -- new open month for empty and join its rows by nested loops in every
  -- stock question of it, the next close's too (tens of seconds). Taken
  -- here, they commit with the close; only the columns a stock question
  -- finds a month's rows by, which halves the time. Prepared, the rows
  -- were analysed when written.
  if not v_staged then
    analyze ICBal (FYear, FPeriod, FStockID, FItemID), ICBal_Entry (FYear, FPeriod, FStockID, FItemID);
  end if;

  perform zq_SetSetting('CurrentYear', v_nyear::varchar);
  perform zq_SetSetting('CurrentPeriod', v_nperiod::varchar);
end $$)SQL"),

        // Reopens the month before the open one: the balances its close wrote
        // for the open month are removed and it becomes the open month again.
        // The start month cannot be left backwards, nor a month whose bills
        // were partly cleared away.
        QString::fromUtf8(R"SQL(
create or replace function sp_UnClosePeriod(p_year integer default null, p_period integer default null)
returns void language plpgsql as $$
declare
  v_year integer;
  v_period integer;
  v_start_year integer;
  v_start_period integer;
  v_prev date;
  v_cleared date;
begin
  perform zq_MarkMonthChange('reopen');
  perform zq_LockOpenMonthForChange('有单据正在保存，请稍后再返回上月。');
  v_year := zq_SettingInt('CurrentYear');
  v_period := zq_SettingInt('CurrentPeriod');
  if v_year is null or v_year not between 2 and 9999 or v_period is null or v_period not between 1 and 12 then
    raise exception '当前会计期间设置有误，不能返回上月！';
  end if;
  -- The month the caller means to leave, as for the close.
  if p_year is not null and (v_year, v_period) is distinct from (p_year, coalesce(p_period, 0)) then
    raise exception '当前月份已经是%年%月，没有再返回上月。', v_year, v_period;
  end if;
  v_start_year := zq_SettingInt('StartYear');
  v_start_period := zq_SettingInt('StartPeriod');
  if v_start_year is not null and v_start_period is not null
     and v_year * 12 + v_period <= v_start_year * 12 + v_start_period then
    raise exception '当前月份已经是启用月份，不能返回上月！';
  end if;
  v_prev := (make_date(v_year, v_period, 1) - interval '1 month')::date;
  v_cleared := (select substring(FValue from '^\d{4}-\d{2}-\d{2}')::date
                from t_systemprofile where lower(FKey) = 'cleardate' order by FKey limit 1);
  if v_cleared is not null and v_cleared > v_prev then
    raise exception '上月的单据已经清除，不能返回上月！';
  end if;

  delete from ICBal_Entry where FYear = v_year and FPeriod = v_period;
  delete from ICBal where FYear = v_year and FPeriod = v_period;
  delete from WLBal where FYear = v_year and FPeriod = v_period;
  delete from CashBal where FYear = v_year and FPeriod = v_period;
  -- The reopened month's write-off is taken back; its close charges again.
  perform zq_UnAmortizeDeferred(extract(year from v_prev)::integer, extract(month from v_prev)::integer);
  -- A close prepared for the month left is of no use.
  perform zq_ClosePrepDone();

  perform zq_SetSetting('CurrentYear', extract(year from v_prev)::integer::varchar);
  perform zq_SetSetting('CurrentPeriod', extract(month from v_prev)::integer::varchar);
end $$)SQL"),

        // Removes the bills dated before EndDate (stock bills, receipts and
        // payments, orders, cash bills). With clsBal 0 the balances are kept: the open
        // month's opening balances first take in what the removed bills of
        // that month did, so stock and amounts owed from EndDate on are
        // unchanged. With clsBal 1 every balance row goes. With DelItem 1 the
        // products without stock and without any remaining line go too.
        // The day cleared up to is kept, so that the month cannot be reopened.
        QString::fromUtf8(R"SQL(
create or replace function sp_cleardata(EndDate date, DelItem integer, clsBal integer) returns void
language plpgsql set client_min_messages = warning as $$
declare
  v_year integer;
  v_period integer;
  v_from date;
  v_last date;
begin
  if EndDate is null then
    raise exception '请指定删除日期！';
  end if;
  perform zq_MarkMonthChange('clear');
  perform zq_LockOpenMonthForChange('有单据正在保存，请稍后再清除数据。');
  v_year := zq_SettingInt('CurrentYear');
  v_period := zq_SettingInt('CurrentPeriod');
  if v_year is null or v_year not between 1 and 9999 or v_period is null or v_period not between 1 and 12 then
    raise exception '当前会计期间设置有误，不能清除数据！';
  end if;
  v_from := make_date(v_year, v_period, 1);
  if EndDate >= (v_from + interval '1 month')::date then
    raise exception '只能删除当前期间范围内的数据！';
  end if;

  if coalesce(clsBal, 0) = 1 then
    delete from ICBal_Entry;
    delete from ICBal;
    delete from WLBal;
    delete from CashBal;
  elsif EndDate > v_from then
    -- The open month now starts where the kept bills start.
    v_last := EndDate - 1;
    drop table if exists zq_clear_entry, zq_clear_bal, zq_clear_wl, zq_clear_cash;
    create temp table zq_clear_entry on commit drop as select * from zq_StockAt(v_last);
    create temp table zq_clear_bal on commit drop as
      select h.FStockID, h.FItemID, h.FQty, h.FAmount from zq_StockValueHeld(v_last) h
      where h.FQty <> 0 or h.FAmount <> 0;
    create temp table zq_clear_wl on commit drop as
      select t.cls, t.orga, round(sum(t.amount), 2) as amount
      from (select w.FItemClassID as cls, w.FOrgaID as orga, coalesce(w.FBegBal, 0) as amount
            from WLBal w where w.FYear = v_year and w.FPeriod = v_period
            union all
            select m.FItemClassID, m.FOrgaID, m.FAmount from zq_PartnerMoves(v_from, v_last) m) t
      where t.cls is not null and t.orga is not null
      group by t.cls, t.orga;
    create temp table zq_clear_cash on commit drop as
      select t.cls, t.item, sum(t.amount) as amount
      from (select b.FItemClassID as cls, b.FItemID as item, coalesce(b.FBegBal, b.FAmount, 0) as amount
            from CashBal b where b.FYear = v_year and b.FPeriod = v_period
            union all
            select m.FItemClassID, m.FItemID, m.FAmount from zq_CashMoves(v_from, v_last) m) t
      where t.cls is not null and t.item is not null
      group by t.cls, t.item;

    delete from ICBal_Entry where FYear = v_year and FPeriod = v_period;
    delete from ICBal where FYear = v_year and FPeriod = v_period;
    delete from WLBal where FYear = v_year and FPeriod = v_period;
    delete from CashBal where FYear = v_year and FPeriod = v_period;
    insert into ICBal_Entry (FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, FBegQty)
      select v_year, v_period, c.FStockID, c.FItemID, c.FColor, c.FSizeID, c.FQty from zq_clear_entry c;
    insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegPrice, FBegBal)
      select v_year, v_period, c.FStockID, c.FItemID, c.FQty,
             case when c.FQty <> 0 then round(c.FAmount / c.FQty, 4) else 0 end, c.FAmount
      from zq_clear_bal c;
    insert into WLBal (FYear, FPeriod, FItemClassID, FOrgaID, FBegBal)
      select v_year, v_period, c.cls, c.orga, c.amount from zq_clear_wl c where c.amount <> 0;
    insert into CashBal (FYear, FPeriod, FItemClassID, FItemID, FBegBal)
      select v_year, v_period, c.cls, c.item, c.amount from zq_clear_cash c where c.amount <> 0;
  end if;

  delete from ICStockBillEntry where FInterID in (select h.FInterID from ICStockBill h where h.FDate < EndDate);
  delete from ICStockBillEntry_1 where FInterID in (select h.FInterID from ICStockBill h where h.FDate < EndDate);
  delete from ICStockBill where FDate < EndDate;
  delete from CashBillEntry where FInterID in (select c.FInterID from CashBill c where c.FDate < EndDate);
  delete from Fx_AssetsDept where FExpenseBillID in (select c.FInterID from CashBill c where c.FDate < EndDate);
  delete from CashBill where FDate < EndDate;
  if to_regclass('wlbill') is not null then
    if to_regclass('wlbillentry') is not null then
      delete from WLBillEntry where FInterID in (select w.FInterID from WLBill w where w.FDate < EndDate);
    end if;
    delete from WLBill where FDate < EndDate;
  end if;
  if to_regclass('icorder') is not null then
    if to_regclass('icorderentry') is not null then
      delete from ICOrderEntry where FInterID in (select o.FInterID from ICOrder o where o.FDate < EndDate);
    end if;
    if to_regclass('icorderentry_1') is not null then
      delete from ICOrderEntry_1 where FInterID in (select o.FInterID from ICOrder o where o.FDate < EndDate);
    end if;
    delete from ICOrder where FDate < EndDate;
  end if;

  if coalesce(DelItem, 0) = 1 and to_regclass('t_icitem') is not null then
    drop table if exists zq_clear_items;
    create temp table zq_clear_items on commit drop as
      select i.FItemID from t_ICItem i
      except select s.FItemID from zq_StockAt('infinity'::date) s
      except select s.FItemID from zq_StockValueAt('infinity'::date) s
      except select e.FItemID from ICStockBillEntry e
      except select d.FItemID from ICStockBillEntry_1 d;
    if to_regclass('icorderentry') is not null then
      delete from zq_clear_items c where exists (select 1 from ICOrderEntry o where o.FItemID = c.FItemID);
    end if;
    if to_regclass('icinitdata') is not null then
      delete from zq_clear_items c where exists (select 1 from ICInitData o where o.FItemID = c.FItemID);
    end if;
    delete from ICBal_Entry where FItemID in (select c.FItemID from zq_clear_items c);
    delete from ICBal where FItemID in (select c.FItemID from zq_clear_items c);
    delete from t_icitem_cost where FItemID in (select c.FItemID from zq_clear_items c);
    if to_regclass('t_icitem_barcode') is not null then
      delete from t_ICItem_BarCode where FItemID in (select c.FItemID from zq_clear_items c);
    end if;
    if to_regclass('t_icitem_picture') is not null then
      delete from t_icitem_Picture where FItemID in (select c.FItemID from zq_clear_items c);
    end if;
    if to_regclass('t_item') is not null then
      delete from t_Item where FItemClassID = 4 and FItemID in (select c.FItemID from zq_clear_items c);
    end if;
    delete from t_ICItem where FItemID in (select c.FItemID from zq_clear_items c);
  end if;

  perform zq_ClosePrepDone();
  perform zq_SetSetting('ClearDate', to_char(greatest(EndDate,
      (select substring(FValue from '^\d{4}-\d{2}-\d{2}')::date from t_systemprofile
       where lower(FKey) = 'cleardate' order by FKey limit 1)), 'YYYY-MM-DD'));
end $$)SQL"),

        // The server's costing worker finds the marks by looking for them,
        // a moment apart: a notice sent with each mark took, at every commit
        // that made one, the server's one lock of the notices' queue through
        // the commit's flush, so a mark's commit waited on any other's (the
        // worker's own among them).
        QStringLiteral("drop trigger if exists zq_CostWaitNotify on t_icitem_cost_wait"),
        QStringLiteral("drop function if exists zq_TrgCostWaitNotify()"),
    };
    return g;
}

}  // namespace zq::database
