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
             col("FDownLoad", "smallint"),
             // A copy received from another account set: that set's identity
             // and the bill's inner id there. A resent bill replaces its copy.
             col("FOriginSet", "uuid"),
             col("FOriginInterID", "integer"),
             // Sent by hand from a store (set at the head office).
             col("FCheckID_1", "smallint"),
             // A store's bill at its head office: its lines keep the costs the
             // store gave them (its own average), which no costing here changes.
             col("FCostsKept", "smallint")},
            QStringLiteral("FInterID"),
            {QStringLiteral("create index ix_ICStockBill_kind_date on ICStockBill (FTranType, FDate)"),
             // The receipts newest first, for a product's last purchase price.
             QStringLiteral("create index ix_ICStockBill_kind_id on ICStockBill (FTranType, FInterID)"),
             QStringLiteral("create index ix_ICStockBill_date on ICStockBill (FDate)"),
             QStringLiteral("create index ix_ICStockBill_period on ICStockBill (FYear, FPeriod)"),
             QStringLiteral("create unique index ux_ICStockBill_origin on ICStockBill (FOriginSet, FOriginInterID) "
                            "where FOriginSet is not null")}};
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
             col("FOutStockID", "integer", {C::Store}),
             // The sum and count of the line's colour-size rows, kept by the
             // triggers of both tables, so that the stock engine knows how a
             // line splits without adding its rows up again. Null until the
             // upgrade has filled them for stored lines; the engine then
             // takes the slower detail path for that product.
             col("FDetailQty", Money),
             col("FDetailRows", "integer")},
            {},
            {QStringLiteral("create index ix_ICStockBillEntry_bill on ICStockBillEntry (FInterID, FEntryID)"),
             // By bill too: a removed receipt's products find their last receipt
             // among their own newest lines (zq_SettlePurchasePrices).
             QStringLiteral("create index ix_ICStockBillEntry_item on ICStockBillEntry (FItemID, FInterID)"),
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
        // number under "99" whatever the store's prefix, unless it is another
        // kind's; billdata::billSeqKey).
        {QStringLiteral("ICBillNo"),
         {col("FTranType", "varchar(10) not null"), col("FDate", "date not null"),
          col("FMaxNum", "integer not null default 0")},
         QStringLiteral("FTranType, FDate"),
         {}},
        // Stock on the first day of a month, by store and product ...
        // The costing and a product's stock read a few products' opening
        // of a month: by product, not the month's every store.
        {QStringLiteral("ICBal"),
         {col("FYear", "integer not null"), col("FPeriod", "integer not null"),
          col("FStockID", "integer not null", {C::Store}), col("FItemID", "integer not null", {C::Product}),
          col("FBegQty", MoneyZero), col("FBegPrice", MoneyZero),
          col("FBegBal", MoneyZero)},
         QStringLiteral("FYear, FPeriod, FStockID, FItemID"),
         {QStringLiteral("create index ix_ICBal_item on ICBal (FItemID, FYear, FPeriod)")}},
        // ... and by colour and size. No unique key: a size-group change of a
        // product may map two sizes onto one, and readers sum.
        {QStringLiteral("ICBal_Entry"),
         {col("FYear", "integer not null"), col("FPeriod", "integer not null"),
          col("FStockID", "integer not null", {C::Store}), col("FItemID", "integer not null", {C::Product}),
          col("FColor", "varchar(100) default ''"), col("FSizeID", "integer default 0", {C::Size}),
          col("FBegQty", MoneyZero)},
         {},
         {QStringLiteral("create index ix_ICBal_Entry_key on ICBal_Entry (FYear, FPeriod, FStockID, FItemID)"),
          QStringLiteral("create index ix_ICBal_Entry_item on ICBal_Entry (FItemID, FYear, FPeriod)")}},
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
        // when a user set it, and then the calculation leaves it alone. A
        // product's latest month found by the product (zq_SetAverageCosts):
        // by the key alone every month's rows were read for a receipt's few.
        {QStringLiteral("t_icitem_cost"),
         {col("FYear", "integer not null"), col("FPeriod", "integer not null"),
          col("FItemID", "integer not null", {C::Product}), col("FPrice", MoneyZero),
          col("FCorrected", "smallint default 0")},
         QStringLiteral("FYear, FPeriod, FItemID"),
         {QStringLiteral("create index ix_icitem_cost_item on t_icitem_cost (FItemID, FYear desc, FPeriod desc)")}},
    };

    g.functions = {
        // The whole number a setting's text starts with (after spaces), or null.
        QStringLiteral(R"SQL(
create or replace function zq_SettingValueInt(p_value varchar) returns integer
language sql immutable parallel safe as $$
  select (substring(p_value from '^\s*([-+]?[0-9]{1,9})'))::integer
$$)SQL"),
        // Leading whole number of a setting (key without regard to case);
        // null when the key is missing or its text starts with no number.
        QStringLiteral(R"SQL(
create or replace function zq_SettingInt(p_key varchar) returns integer language sql stable parallel safe as $$
  select zq_SettingValueInt(FValue)
  from t_systemprofile where lower(FKey) = lower(p_key)
  order by FKey limit 1
$$)SQL"),

        // What a sale line brings in: what the customer owes for it after
        // every discount. The counter stores each line's share of what it
        // took off the bill (rounding, spend-and-get) as FOddMentEntry,
        // positive when the customer paid less; offline counters and the
        // exchange copy it as stored. Every sales figure reads a line
        // through this one definition.
        QStringLiteral(R"SQL(
create or replace function zq_SaleAmount(p_Amount numeric, p_OddMent numeric) returns numeric
language sql immutable parallel safe as $$
  select coalesce(p_Amount, 0) - coalesce(p_OddMent, 0)
$$)SQL"),

        // 1 = last purchase price (the cost chain keeps costs and revalues the
        // stock held at each new price), 2 = monthly weighted average
        // (sp_CacuCost). Setting CostStyle "1" is the average; anything else,
        // or no row, the last purchase price.
        QStringLiteral(R"SQL(
create or replace function zq_CostStyle() returns integer language sql stable parallel safe as $$
  select case when zq_SettingInt('CostStyle') = 1 then 2 else 1 end
$$)SQL"),

        // The stock cell of a product without sizes: its colour when it has
        // exactly one, else the colour chosen, and '' for a product without
        // colours. Every window, the till, the exchange and the data move
        // store through it (the triggers below), so that a receipt, a count
        // and a sale of such a product meet in one cell. A sized product's
        // colour is the one chosen, as is that of a product the set does
        // not hold.
        QStringLiteral(R"SQL(
create or replace function zq_ItemCell(p_item integer, p_color varchar) returns varchar
language plpgsql stable parallel safe as $$
-- PL/pgSQL keeps the two look-ups' plans for the session: the triggers call
-- it for every row a bulk copy writes.
declare
  v_sized boolean;
  v_colours integer;
  v_one varchar;
begin
  select coalesce(i.FSizeID, 0) > 0 into v_sized from t_ICItem i where i.FItemID = p_item;
  -- A product this set does not know (yet) keeps the colour it came with.
  if not found or v_sized then
    return coalesce(p_color, '');
  end if;
  select count(distinct c.FColor), min(c.FColor) into v_colours, v_one
  from t_Color c where c.FItemID = p_item and coalesce(c.FColor, '') <> '';
  return case when v_colours = 1 then v_one when v_colours > 1 then coalesce(p_color, '') else '' end;
end $$)SQL"),
        QStringLiteral(R"SQL(
create or replace function zq_TrgItemCell() returns trigger language plpgsql as $$
begin
  new.FColor := zq_ItemCell(new.FItemID, new.FColor);
  return new;
end $$)SQL"),
        // The stored rows of products without sizes of at most one colour
        // (every such product when p_items is null) put in their one cell,
        // in every table that holds a product's cells: after a product's
        // colours change, and once at the upgrade for rows stored before
        // one rule held.
        QStringLiteral(R"SQL(
create or replace function zq_JoinItemCells(p_items integer[]) returns void language plpgsql as $$
declare
  v_tables text[] := array['icstockbillentry_1', 'icinitdata_entry', 'icbal_entry', 'icpd_backdatadetail',
                           'icpd_dataentry', 'icorderentry_1'];
  v_table text;
  v_one integer[];
  v_apart integer[] := array[]::integer[];
  v_found integer[];
begin
  if p_items is not null then
    -- Only products with rows out of their cell are written: a call that
    -- moves nothing takes no lock on the stock tables (the exchange calls
    -- it for every product whose colours it sends).
    v_one := array(select i.FItemID from t_ICItem i
                   where i.FItemID = any(p_items) and coalesce(i.FSizeID, 0) = 0
                     and (select count(distinct c.FColor) from t_Color c
                          where c.FItemID = i.FItemID and coalesce(c.FColor, '') <> '') <= 1);
    if cardinality(v_one) = 0 then return; end if;
    foreach v_table in array v_tables loop
      execute format($q$select array(select distinct d.FItemID from %I d where d.FItemID = any($1)
                       and coalesce(d.FSizeID, 0) = 0 and coalesce(d.FColor, '') <> zq_ItemCell(d.FItemID, null))$q$,
                     v_table)
        into v_found using v_one;
      v_apart := v_apart || v_found;
    end loop;
    if cardinality(v_apart) = 0 then return; end if;
    p_items := v_apart;
  end if;
  foreach v_table in array v_tables loop
    execute format($f$
      update %I d set FColor = k.cell
      from (select i.FItemID,
                   coalesce((select min(c.FColor) from t_Color c
                             where c.FItemID = i.FItemID and coalesce(c.FColor, '') <> ''), '') as cell
            from t_ICItem i
            where ($1 is null or i.FItemID = any($1)) and coalesce(i.FSizeID, 0) = 0
              and (select count(distinct c.FColor) from t_Color c
                   where c.FItemID = i.FItemID and coalesce(c.FColor, '') <> '') <= 1) k
      where d.FItemID = k.FItemID and coalesce(d.FSizeID, 0) = 0 and coalesce(d.FColor, '') <> k.cell
    $f$, v_table) using p_items;
  end loop;
end $$)SQL"),
        // A product's cells after its colours were saved, in the same
        // transaction: without sizes and of at most one colour, its rows go
        // into that cell (stock given its first colour follows it); of
        // several colours, stock left in a cell none of them names cannot
        // be told apart, and the change is refused naming it.
        QStringLiteral(R"SQL(
create or replace function zq_FollowItemCells(p_item integer) returns void language plpgsql as $$
declare
  v_held text;
  v_no text;
begin
  if not exists (select 1 from t_ICItem i where i.FItemID = p_item and coalesce(i.FSizeID, 0) = 0) then
    return;
  end if;
  if (select count(distinct c.FColor) from t_Color c where c.FItemID = p_item and coalesce(c.FColor, '') <> '') <= 1 then
    perform zq_JoinItemCells(array[p_item]);
    return;
  end if;
  select string_agg(format('%s%s %s', coalesce(s.FName || '：', ''),
                           case when x.col = '' then '无颜色' else x.col end, trim_scale(x.q)), '，'
                    order by s.FNumber, x.col)
    into v_held
  from (select a.FStockID as st, coalesce(a.FColor, '') as col, sum(a.FQty) as q
        from zq_StockAt(date '2999-12-31', null, p_item) a
        where coalesce(a.FSizeID, 0) = 0
          and coalesce(a.FColor, '') not in (select c.FColor from t_Color c
                                             where c.FItemID = p_item and coalesce(c.FColor, '') <> '')
        group by 1, 2 having sum(a.FQty) <> 0) x
  left join t_Stock s on s.FItemID = x.st;
  if v_held is not null then
    select coalesce(nullif(i.FProductNo, ''), i.FNumber) into v_no from t_ICItem i where i.FItemID = p_item;
    raise exception '货号“%”还有不在这些颜色中的库存（%），有多种颜色时无法分辨它们的颜色：请先把这些库存盘点到颜色中，或只设一种颜色。',
      v_no, v_held;
  end if;
end $$)SQL"),
        // The month whose opening balance a stock question starts from: the
        // open month, or the month of the date asked for when that is earlier.
        // Once the initialisation is closed nothing lies before the start
        // month's opening, so a date before it (the day before a report that
        // starts on the start month's first day) starts from that opening and
        // finds no bills after it.
        QStringLiteral(R"SQL(
create or replace function zq_StockBaseMonth(p_end date) returns date language plpgsql stable parallel safe as $$
declare
  v_year integer;
  v_period integer;
  v_start_year integer;
  v_start_period integer;
  v_closed integer;
  v_month date := date_trunc('month', p_end)::date;
begin
  -- The settings in one read, each as zq_SettingInt reads it: every
  -- stock, cash and partner balance asks for its base month.
  select max(s.v) filter (where s.k = 'currentyear'), max(s.v) filter (where s.k = 'currentperiod'),
         max(s.v) filter (where s.k = 'startyear'), max(s.v) filter (where s.k = 'startperiod'),
         max(s.v) filter (where s.k = 'closed')
    into v_year, v_period, v_start_year, v_start_period, v_closed
  from (select distinct on (lower(p.FKey)) lower(p.FKey) as k,
               zq_SettingValueInt(p.FValue) as v
        from t_systemprofile p
        where lower(p.FKey) in ('currentyear', 'currentperiod', 'startyear', 'startperiod', 'closed')
        order by lower(p.FKey), p.FKey) s;
  if v_year between 1 and 9999 and v_period between 1 and 12 then
    v_month := least(make_date(v_year, v_period, 1), v_month);
  end if;
  if v_start_year between 1 and 9999 and v_start_period between 1 and 12 and v_closed = 1 then
    v_month := greatest(make_date(v_start_year, v_start_period, 1), v_month);
  end if;
  return v_month;
end $$)SQL"),

        // The base month of a stock question: of p_end, or, for the stock
        // before a bill, of that bill's date (today's while the bill has no
        // header yet).
        QStringLiteral(R"SQL(
create or replace function zq_StockBase(p_end date, p_before_bill integer) returns date
language sql stable parallel safe as $$
  select zq_StockBaseMonth(case when p_before_bill is null then p_end
                                else coalesce((select h.FDate from ICStockBill h where h.FInterID = p_before_bill),
                                              current_date) end)
$$)SQL"),

        // Each line of the given bills gets the sum and count of its
        // colour-size rows (matched as the stock engine matches them: inner
        // id, row key and product), in one grouped pass over the rows; only
        // lines whose figures change are written.
        QStringLiteral(R"SQL(
create or replace function zq_SyncLineDetail(p_bills integer[]) returns void language plpgsql volatile as $$
begin
  update ICStockBillEntry e set FDetailQty = s.tot, FDetailRows = s.n
  from (select x.ctid as tid, x.FDetailQty as oldQty, x.FDetailRows as oldRows,
               coalesce(g.tot, 0) as tot, coalesce(g.n, 0) as n
        from ICStockBillEntry x
        left join (select d.FInterID, d.FRowKey, d.FItemID, sum(coalesce(d.FQty, 0)) as tot,
                          count(*)::integer as n
                   from ICStockBillEntry_1 d where d.FInterID = any(p_bills)
                   group by d.FInterID, d.FRowKey, d.FItemID) g
          on g.FInterID = x.FInterID and g.FRowKey = x.FRowKey and g.FItemID = x.FItemID
        where x.FInterID = any(p_bills)) s
  where e.ctid = s.tid and (s.oldQty is distinct from s.tot or s.oldRows is distinct from s.n);
end $$)SQL"),

        // The same for the lines of the given keys only (inner id, row key,
        // product; the three arrays side by side), as a statement's
        // triggers find them. Each line's rows are summed through the line
        // index and the line is written back by its row address, so a
        // bill's save costs a few index probes per line it touches whatever
        // the tables' size or statistics; a bulk write takes the grouped pass.
        QStringLiteral(R"SQL(
create or replace function zq_SyncLineKeys(p_bills integer[], p_keys varchar[], p_items integer[])
returns void language plpgsql volatile as $$
begin
  if cardinality(p_bills) > 1000 then
    perform zq_SyncLineDetail(array(select distinct u.id from unnest(p_bills) u(id)));
    return;
  end if;
  update ICStockBillEntry e set FDetailQty = s.tot, FDetailRows = s.n
  from (select x.ctid as tid, x.FDetailQty as oldQty, x.FDetailRows as oldRows, t.tot, t.n
        from (select distinct u.id from unnest(p_bills) u(id)) b
        -- The bill's lines through the bill index alone (the fence keeps
        -- the planner from adding the product index, whose entries for a
        -- product sold all year are many), then those of the keys.
        cross join lateral (select l.ctid, l.FInterID, l.FRowKey, l.FItemID, l.FDetailQty, l.FDetailRows
                            from ICStockBillEntry l where l.FInterID = b.id offset 0) x
        -- Each line's rows through the line index too, the product tested
        -- on them behind a fence: the product index reads every row of a
        -- product sold all month, and fresh statistics would choose it.
        cross join lateral (select coalesce(sum(coalesce(r.FQty, 0)), 0) as tot, count(*)::integer as n
                            from (select d.FItemID, d.FQty from ICStockBillEntry_1 d
                                  where d.FInterID = x.FInterID and d.FRowKey = x.FRowKey offset 0) r
                            where r.FItemID = x.FItemID) t
        where (x.FInterID, x.FRowKey, x.FItemID) in (select * from unnest(p_bills, p_keys, p_items))) s
  where e.ctid = s.tid and (s.oldQty is distinct from s.tot or s.oldRows is distinct from s.n);
end $$)SQL"),

        // The triggers that keep them, once per statement, so that a bill's
        // save or a bulk copy is one pass whatever writes the rows: the lines
        // matching the rows a statement writes or deletes are summed again.
        // New lines start at 0 rows; they are summed at once only when rows
        // of theirs are already there or they came with figures of their own
        // (a copy).
        QStringLiteral(R"SQL(
create or replace function zq_TrgLineDetail() returns trigger language plpgsql as $$
declare
  v_moving text;
  v_bills integer[];
  v_keys varchar[];
  v_items integer[];
begin
  -- A bill moved whole from its provisional id to the one drawn for it,
  -- named by the statement that moves its header, lines and rows together
  -- (drawBillId: zq.bill_moving "provisional>drawn"): every line keeps the
  -- figures it has. Summed again, a receipt of 200 lines held the bill-id
  -- counter every till draws from twice as long. The name holds for that
  -- statement only: its rows' trigger, which always fires, takes it back.
  -- A bulk writer's bills are summed at its commit all the same (below).
  if TG_TABLE_NAME = 'icstockbillentry_1' and TG_OP = 'UPDATE'
     and current_setting('zq.bill_moving', true) like '%>%' then
    v_moving := current_setting('zq.bill_moving', true);
    perform set_config('zq.bill_moving', '', true);
    if current_setting('zq.line_figures', true) is distinct from 'deferred'
       and not exists (select 1 from zq_old o where o.FInterID::text is distinct from split_part(v_moving, '>', 1))
       and not exists (select 1 from zq_new n where n.FInterID::text is distinct from split_part(v_moving, '>', 2)) then
      return null;
    end if;
  end if;
  if current_setting('zq.line_figures', true) = 'deferred' then
    -- A bulk writer's transaction: the bills are noted and their lines
    -- summed in one pass (zq_LineFiguresNow).
    if TG_OP = 'DELETE' then
      insert into zq_line_bills select distinct o.FInterID from zq_old o on conflict do nothing;
    elsif TG_OP = 'INSERT' then
      insert into zq_line_bills select distinct n.FInterID from zq_new n on conflict do nothing;
    else
      insert into zq_line_bills select n.FInterID from zq_new n union select o.FInterID from zq_old o
      on conflict do nothing;
    end if;
    return null;
  end if;
  if TG_TABLE_NAME = 'icstockbillentry' then
    -- Two tests, not one with OR: inside an OR the planner reads the
    -- rows' whole table into a hash instead of probing its index.
    if exists (select 1 from zq_new n where n.FDetailRows is distinct from 0 or n.FDetailQty is distinct from 0)
       or exists (select 1 from zq_new n
                  cross join lateral (select 1 from (select d.FItemID from ICStockBillEntry_1 d
                                                     where d.FInterID = n.FInterID and d.FRowKey = n.FRowKey
                                                     offset 0) r
                                      where r.FItemID = n.FItemID limit 1) z) then
      select array_agg(n.FInterID), array_agg(n.FRowKey), array_agg(n.FItemID)
        into v_bills, v_keys, v_items from zq_new n;
      perform zq_SyncLineKeys(v_bills, v_keys, v_items);
    end if;
    return null;
  end if;
  -- Summed again from the rows rather than added to: a statement that
  -- writes lines and their rows together (the counter's save) fires both
  -- tables' triggers in an order of its own, and each must leave the same.
  if TG_OP = 'DELETE' then
    select array_agg(o.FInterID), array_agg(o.FRowKey), array_agg(o.FItemID)
      into v_bills, v_keys, v_items from zq_old o;
  elsif TG_OP = 'INSERT' then
    select array_agg(n.FInterID), array_agg(n.FRowKey), array_agg(n.FItemID)
      into v_bills, v_keys, v_items from zq_new n;
  else
    -- Rows moved between bills (a sale renumbered with its lines in one
    -- statement) or changed: the lines of both sides.
    select array_agg(k.FInterID), array_agg(k.FRowKey), array_agg(k.FItemID)
      into v_bills, v_keys, v_items
    from (select n.FInterID, n.FRowKey, n.FItemID from zq_new n
          union select o.FInterID, o.FRowKey, o.FItemID from zq_old o) k;
  end if;
  perform zq_SyncLineKeys(v_bills, v_keys, v_items);
  return null;
end $$)SQL"),
        // A bulk writer (the data move, the exchange's bill copy, an import)
        // keeps the figures with one grouped pass instead of a pass per
        // statement: each statement's pass is planned against statistics
        // that know nothing of the rows the transaction has written so far,
        // and the run slows down as it goes. zq_DeferLineFigures() turns the
        // triggers into noting the bills touched, for the caller's
        // transaction; zq_LineFiguresNow() sums the noted bills' lines in one
        // pass (a writer that reads stock before its commit calls it first).
        // At the commit whatever is still noted is summed all the same, so no
        // writer can leave figures behind. The two tables are analysed first
        // only when the noted lines are more than a tenth of what their
        // statistics know of the line table (a move into an emptied set), and
        // then not waited for: an analysis holds its lock to the commit, and
        // every upload analysing its few sales queued the stores' uploads one
        // behind the other for seconds each.
        QStringLiteral(R"SQL(
create or replace function zq_LineFiguresNow() returns void language plpgsql volatile as $$
declare
  v_bills integer[];
  v_lines bigint;
  v_known real;
begin
  if current_setting('zq.line_figures', true) is distinct from 'deferred' then
    return;
  end if;
  perform set_config('zq.line_figures', '', true);
  select array_agg(b.FInterID) into v_bills from zq_line_bills b;
  delete from zq_line_bills;
  if v_bills is not null then
    select count(*) into v_lines from ICStockBillEntry e where e.FInterID = any(v_bills);
    select greatest(c.reltuples, 0) into v_known from pg_class c where c.oid = 'icstockbillentry'::regclass;
    if v_lines * 10 > coalesce(v_known, 0) then
      analyze (skip_locked) ICStockBillEntry, ICStockBillEntry_1;
    end if;
    perform zq_SyncLineDetail(v_bills);
  end if;
end $$)SQL"),
        QStringLiteral(R"SQL(
create or replace function zq_TrgLineFiguresAtCommit() returns trigger language plpgsql as $$
begin
  perform zq_LineFiguresNow();
  return null;
end $$)SQL"),
        QStringLiteral(R"SQL(
create or replace function zq_DeferLineFigures() returns void language plpgsql volatile as $$
begin
  if to_regclass('pg_temp.zq_line_bills') is null then
    create temporary table zq_line_bills (FInterID integer primary key) on commit drop;
    create temporary table zq_line_defer (FAt integer) on commit drop;
    create constraint trigger zq_line_figures_at_commit after insert on zq_line_defer
      deferrable initially deferred for each row execute function zq_TrgLineFiguresAtCommit();
  end if;
  if current_setting('zq.line_figures', true) is distinct from 'deferred' then
    insert into zq_line_defer values (1);
    perform set_config('zq.line_figures', 'deferred', true);
  end if;
end $$)SQL"),
        // A line moved to another bill, row key or product is summed again
        // from the rows it then matches (rows moved in the same statement
        // are summed by their own trigger afterwards); a bill moved whole to
        // its drawn id, rows and all, keeps its figures (zq_TrgLineDetail).
        QStringLiteral(R"SQL(
create or replace function zq_TrgLineDetailKey() returns trigger language plpgsql as $$
begin
  if current_setting('zq.bill_moving', true) = old.FInterID::text || '>' || new.FInterID::text
     and new.FRowKey is not distinct from old.FRowKey and new.FItemID is not distinct from old.FItemID then
    return new;
  end if;
  select coalesce(sum(coalesce(d.FQty, 0)), 0), count(*) into new.FDetailQty, new.FDetailRows
  from ICStockBillEntry_1 d
  where d.FInterID = new.FInterID and d.FRowKey = new.FRowKey and d.FItemID = new.FItemID;
  return new;
end $$)SQL"),
        QStringLiteral("create or replace trigger zq_LineDetailInsert after insert on ICStockBillEntry "
                       "referencing new table as zq_new for each statement execute function zq_TrgLineDetail()"),
        QStringLiteral("create or replace trigger zq_LineDetailKey before update of FInterID, FRowKey, FItemID "
                       "on ICStockBillEntry for each row when ((old.FInterID, old.FRowKey, old.FItemID) "
                       "is distinct from (new.FInterID, new.FRowKey, new.FItemID)) "
                       "execute function zq_TrgLineDetailKey()"),
        QStringLiteral("create or replace trigger zq_DetailInsert after insert on ICStockBillEntry_1 "
                       "referencing new table as zq_new for each statement execute function zq_TrgLineDetail()"),
        QStringLiteral("create or replace trigger zq_DetailDelete after delete on ICStockBillEntry_1 "
                       "referencing old table as zq_old for each statement execute function zq_TrgLineDetail()"),
        QStringLiteral("create or replace trigger zq_DetailUpdate after update on ICStockBillEntry_1 "
                       "referencing old table as zq_old new table as zq_new "
                       "for each statement execute function zq_TrgLineDetail()"),
        // Each stored cell of a product without sizes is the product's one
        // cell (zq_ItemCell), whoever writes it: stock lines, openings,
        // counts, order and request lines.
        QStringLiteral("create or replace trigger zq_ItemCell before insert or update of FItemID, FColor, FSizeID "
                       "on ICStockBillEntry_1 for each row when (coalesce(new.FSizeID, 0) = 0) "
                       "execute function zq_TrgItemCell()"),
        QStringLiteral("create or replace trigger zq_ItemCell before insert or update of FItemID, FColor, FSizeID "
                       "on ICInitData_Entry for each row when (coalesce(new.FSizeID, 0) = 0) "
                       "execute function zq_TrgItemCell()"),
        QStringLiteral("create or replace trigger zq_ItemCell before insert or update of FItemID, FColor, FSizeID "
                       "on ICPD_DataEntry for each row when (coalesce(new.FSizeID, 0) = 0) "
                       "execute function zq_TrgItemCell()"),
        // Orders and the stores' requests too, so that a receipt meets its
        // order line in one cell.
        QStringLiteral("create or replace trigger zq_ItemCell before insert or update of FItemID, FColor, FSizeID "
                       "on ICOrderEntry_1 for each row when (coalesce(new.FSizeID, 0) = 0) "
                       "execute function zq_TrgItemCell()"),
        // Lines stored before the figures existed are summed once; after
        // that a new line starts at 0 rows.
        QStringLiteral("select zq_SyncLineDetail(array(select distinct e.FInterID from ICStockBillEntry e "
                       "where e.FDetailRows is null))"),
        QStringLiteral("alter table ICStockBillEntry alter column FDetailQty set default 0, "
                       "alter column FDetailRows set default 0"),

        // Every stock question keeps the lines with coalesce(FEntryID, 0) >= 0
        // (price adjustments aside). Without statistics on that expression
        // the planner guesses a third of the lines pass, sometimes twice in
        // one statement, and joins a month's lines to their colour-size rows
        // row by row instead of at once, and a month close's stock took twice as
        // long.
        QStringLiteral("create statistics if not exists zq_StockBillEntryKind on (coalesce(FEntryID, 0)) "
                       "from ICStockBillEntry"),
        // The stock engine joins the lines to their colour-size rows by a
        // hash of the rows, whose cost the planner judges by the most
        // frequent bill id in the rows' sample. A bill's rows are too few
        // for the default sample: one bill drawn six times in 30 000 rows
        // looked ten times as frequent as it is, and the stock of every
        // product then ran on one process in twice the time, or not, as
        // the sample fell. A sample ten times larger keeps it near the truth.
        QStringLiteral("alter table ICStockBillEntry_1 alter column FInterID set statistics 1000"),

        // Every movement of stock by the bills in force dated from p_from
        // (null: from the first) to p_end, one row per line and store it
        // touches, at line level:
        //   receipts into FInStockID: 112 purchase, 114 purchase return
        //   (negative), 115 other receipt, 17 lent goods returned, 31 transfer;
        //   issues from FOutStockID: 125 other issue, 99 counter sale, 31
        //   transfer, 27 goods lent out counted less what was sold of them,
        //   22 dispatch and 225 from the head office, 24 sales return back
        //   into it (positive); a 22 naming the store it goes to in
        //   FInStockID moves the goods into that store at its amounts, and
        //   a 24 out of it, as that store's own receipt (return) does there;
        //   kinds the exchange stores stand for the local kind they came from:
        //   15 as 115, 25 as 125, 12 as 112, 14 as 114;
        //   price-adjustment lines (negative FEntryID) revalue FTjStockID and
        //   move no quantity; they count under last-purchase-price costing
        //   alone: the monthly average is worked out from the receipts' own
        //   amounts, and a revaluation beside it would make the book value
        //   differ from what the month's cost and its close carry.
        // FNetQty is the quantity moved; FValue the book value at cost of it
        // (receipts at their amounts, issues at their cost); FBillAmount the
        // line's own amount for what it moves (a sale's takings: the one
        // sales figure, zq_SaleAmount). Callers
        // apply FSign; FSide tells a receipt ('I', a purchase return too)
        // from an issue ('O'). No other routine repeats these rules.
        // FLineTid tells apart two legs of identical lines; FDetailQty and
        // FDetailRows are the line's colour-size sum and count.
        // p_before_bill keeps only the bills with a lower inner id: the cost
        // chain orders bills by inner id, not by date.
        QStringLiteral("drop function if exists zq_StockLegs(date, date, integer, integer, integer)"),
        QStringLiteral("drop function if exists zq_StockAt(date, integer, integer, varchar, integer, integer)"),
        QStringLiteral("drop function if exists zq_StockLegs(date, date, integer, integer, integer, integer)"),
        QStringLiteral("drop function if exists zq_StockAt(date, integer, integer, varchar, integer, integer, integer)"),
        QStringLiteral("drop function if exists zq_StockQtyRows(date, date, integer, integer, varchar, integer, "
                       "integer, integer)"),
        QStringLiteral("drop function if exists zq_StockValueAt(date, integer, integer, integer)"),
        QStringLiteral("drop function if exists zq_StockValueAt(date, integer, integer, integer, integer)"),
        QStringLiteral("drop function if exists zq_StockValueHeld(date, integer, integer, integer)"),
        QStringLiteral(R"SQL(
create or replace function zq_StockLegs(p_from date, p_end date, p_stock integer default null,
    p_item integer default null, p_skip_bill integer default null, p_before_bill integer default null,
    p_items integer[] default null)
returns table (FInterID integer, FTranType integer, FDate date, FEntryID integer, FRowKey varchar,
    FStockID integer, FItemID integer, FSign integer, FLineQty numeric, FNetQty numeric, FValue numeric,
    FSide char, FBillAmount numeric, FLineTid tid, FDetailQty numeric, FDetailRows integer)
language sql stable parallel safe as $$
  select x.FInterID, x.FTranType, x.FDate, x.FEntryID, x.FRowKey, x.stock, x.FItemID, x.sign,
         x.lineQty, x.netQty, x.value, x.side, x.billAmount, x.ctid, x.FDetailQty, x.FDetailRows
  from (
    select h.FInterID, h.FTranType, h.FDate, coalesce(e.FEntryID, 0) as FEntryID, e.FRowKey, e.FItemID, e.ctid,
           e.FDetailQty, e.FDetailRows,
           case when coalesce(e.FEntryID, 0) < 0 then 'I' else k.side end as side,
           case when coalesce(e.FEntryID, 0) < 0 then 0
                when h.FTranType = 27 then round(coalesce(e.FAmount, 0) * (coalesce(e.FQty, 0) - coalesce(e.FSaleQty, 0))
                                                 / nullif(e.FQty, 0), 4)
                when h.FTranType = 99 then zq_SaleAmount(e.FAmount, e.FOddMentEntry)
                else coalesce(e.FAmount, 0) end as billAmount,
           case when coalesce(e.FEntryID, 0) < 0 then e.FTjStockID
                when k.side = 'I' then h.FInStockID else h.FOutStockID end as stock,
           case when coalesce(e.FEntryID, 0) < 0 then 1 else k.sign end as sign,
           case when coalesce(e.FEntryID, 0) < 0 then 0 else coalesce(e.FQty, 0) end as lineQty,
           case when coalesce(e.FEntryID, 0) < 0 then 0
                when h.FTranType = 27 then coalesce(e.FQty, 0) - coalesce(e.FSaleQty, 0)
                else coalesce(e.FQty, 0) end as netQty,
           case when coalesce(e.FEntryID, 0) < 0 then coalesce(e.FAmount, 0)
                when h.FTranType in (112, 114, 115, 12, 14, 15) or k.side = 'I' and h.FTranType in (22, 24)
                  then coalesce(e.FAmount, 0)
                when h.FTranType = 27 then (coalesce(e.FQty, 0) - coalesce(e.FSaleQty, 0))
                                           * coalesce(e.FUnitCost, e.FCost / nullif(e.FQty, 0), 0)
                when h.FTranType = 31 then coalesce(e.FCost, e.FAmount, 0)
                else coalesce(e.FCost, coalesce(e.FQty, 0) * coalesce(e.FUnitCost, 0)) end as value
    from ICStockBill h
    join ICStockBillEntry e on e.FInterID = h.FInterID
    join (values (112, 'I', 1), (114, 'I', -1), (115, 'I', 1), (17, 'I', 1), (31, 'I', 1),
                 (31, 'O', -1), (125, 'O', -1), (99, 'O', -1), (27, 'O', -1),
                 (22, 'O', -1), (225, 'O', -1), (24, 'O', 1), (22, 'I', 1), (24, 'I', -1),
                 (12, 'I', 1), (14, 'I', -1), (15, 'I', 1), (25, 'O', -1)) as k(kind, side, sign)
      on k.kind = h.FTranType
    where (h.FDeleted = 0 or h.FDeleted is null)
      -- A dispatch (or its return) naming the store it goes to is a transfer
      -- into it at the dispatch's price; without one, or into the store it
      -- leaves, the goods just leave.
      and (k.side = 'O' or h.FTranType not in (22, 24)
           or (coalesce(h.FInStockID, 0) <> 0 and h.FInStockID is distinct from h.FOutStockID))
      and (p_from is null or h.FDate >= p_from) and h.FDate <= p_end
      and (p_skip_bill is null or h.FInterID <> p_skip_bill)
      and (p_before_bill is null or h.FInterID < p_before_bill)
      and (p_item is null or e.FItemID = p_item)
      and (p_items is null or e.FItemID = any(p_items))
      and (coalesce(e.FEntryID, 0) >= 0 or (k.side = 'I' and zq_CostStyle() = 1))
      -- One store's bills taken first, by what their header says (or the
      -- price adjustments of the store, which count under last purchase
      -- price only): filtered by the leg's store alone, every line of the
      -- chain was read and worked out before most were dropped.
      and (p_stock is null or h.FInStockID = p_stock or h.FOutStockID = p_stock
           or h.FInterID = any(array(select a.FInterID from ICStockBillEntry a
                                     where a.FEntryID < 0 and a.FTjStockID = p_stock and zq_CostStyle() = 1)))
  ) x
  where x.stock is not null and x.FItemID is not null and (p_stock is null or x.stock = p_stock)
$$)SQL"),

        // Every movement of stock down to colour and size: each leg of
        // zq_StockLegs shared over its line's colour-size rows by quantity
        // (a lent line's open quantity, its value and its amount the same
        // way; a line without such rows, and a price adjustment, as colour
        // '' size 0), signed. With p_from null the base month's opening comes
        // first (FTranType 0, FInterID null: ICBal_Entry's quantities, ICBal's
        // value shared over them by quantity) and the legs run from the base
        // month on; with p_from the legs dated p_from to p_end alone.
        // Shares are cut so that each line's rows add up to the line exactly:
        // summed per store and product they equal zq_StockValueAt. FRowKey
        // names the leg's line within its bill (null for the opening): a
        // sale's gifts share their FEntryID with its first line.
        QStringLiteral(R"SQL(
create or replace function zq_StockDetail(p_from date, p_end date, p_stock integer default null,
    p_item integer default null, p_color varchar default null, p_size integer default null,
    p_skip_bill integer default null, p_before_bill integer default null)
returns table (FInterID integer, FTranType integer, FDate date, FEntryID integer, FStockID integer,
    FItemID integer, FColor varchar, FSizeID integer, FSign integer, FSide char, FQty numeric, FValue numeric,
    FBillAmount numeric, FRowKey varchar)
language plpgsql stable set work_mem = '64MB' set jit = off set plan_cache_mode = force_custom_plan as $$
#variable_conflict use_column
declare
  v_base date := zq_StockBase(p_end, p_before_bill);
  v_end date := case when p_before_bill is null then p_end else 'infinity'::date end;
begin
  return query
  with legs as (
    select l.*, row_number() over () as leg
    from zq_StockLegs(coalesce(p_from, v_base), v_end, p_stock, p_item, p_skip_bill, p_before_bill) l
  ), rows as (
    -- Each leg with its colour-size rows (none for a price adjustment),
    -- the running and whole quantity of its rows, and its first row.
    select g.*, coalesce(d.FColor, '')::varchar as co, coalesce(d.FSizeID, 0) as sz, coalesce(d.FQty, 0) as dq,
           sum(coalesce(d.FQty, 0)) over (partition by g.leg order by d.FColor, d.FSizeID, d.ctid) as cum,
           sum(coalesce(d.FQty, 0)) over (partition by g.leg) as tot,
           row_number() over (partition by g.leg order by d.FColor, d.FSizeID, d.ctid) as rn
    from legs g
    left join ICStockBillEntry_1 d
      on g.FEntryID >= 0 and d.FInterID = g.FInterID and d.FRowKey = g.FRowKey and d.FItemID = g.FItemID
  ), shared as (
    select r.*, r.cum - r.dq as lo, r.cum as hi, r.tot as whole from rows r where r.tot <> 0
    union all
    -- A leg without rows that carry quantity goes whole to colour '' size 0.
    select r.*, 0::numeric, 1::numeric, 1::numeric from rows r where r.tot = 0 and r.rn = 1
  ), ob as (
    select b.FStockID as st, b.FItemID as it, coalesce(b.FBegQty, 0) as bq, coalesce(b.FBegBal, 0) as bv
    from ICBal b
    where p_from is null and b.FYear = extract(year from v_base)::integer
      and b.FPeriod = extract(month from v_base)::integer
      and (p_stock is null or b.FStockID = p_stock) and (p_item is null or b.FItemID = p_item)
  ), oe as (
    select e.FStockID as st, e.FItemID as it, coalesce(e.FColor, '')::varchar as co, coalesce(e.FSizeID, 0) as sz,
           coalesce(e.FBegQty, 0) as q,
           sum(coalesce(e.FBegQty, 0)) over (partition by e.FStockID, e.FItemID order by e.FColor, e.FSizeID, e.ctid) as cum,
           sum(coalesce(e.FBegQty, 0)) over (partition by e.FStockID, e.FItemID) as tot
    from ICBal_Entry e
    where p_from is null and e.FYear = extract(year from v_base)::integer
      and e.FPeriod = extract(month from v_base)::integer
      and (p_stock is null or e.FStockID = p_stock) and (p_item is null or e.FItemID = p_item)
  ), x as (
    select null::integer as iid, 0 as kind, v_base as dt, 0 as entry, oe.st, oe.it, oe.co, oe.sz, 1 as sign,
           'I'::char as side, oe.q as q,
           case when oe.tot = 0 then 0::numeric
                else round(coalesce(ob.bv, 0) * oe.cum / oe.tot, 4) - round(coalesce(ob.bv, 0) * (oe.cum - oe.q) / oe.tot, 4) end as v,
           0::numeric as a, null::varchar as rk
    from oe left join ob on ob.st = oe.st and ob.it = oe.it
    union all
    select null, 0, v_base, 0, ob.st, ob.it, ''::varchar, 0, 1, 'I'::char,
           case when exists (select 1 from oe where oe.st = ob.st and oe.it = ob.it) then 0 else ob.bq end,
           case when exists (select 1 from oe where oe.st = ob.st and oe.it = ob.it and oe.tot <> 0) then 0 else ob.bv end,
           0::numeric, null::varchar
    from ob
    union all
    select s.FInterID, s.FTranType, s.FDate, s.FEntryID, s.FStockID, s.FItemID,
           case when s.tot = 0 then ''::varchar else s.co end, case when s.tot = 0 then 0 else s.sz end,
           s.FSign, s.FSide,
           s.FSign * (round(s.FNetQty * s.hi / s.whole, 4) - round(s.FNetQty * s.lo / s.whole, 4)),
           s.FSign * (round(s.FValue * s.hi / s.whole, 4) - round(s.FValue * s.lo / s.whole, 4)),
           round(s.FBillAmount * s.hi / s.whole, 4) - round(s.FBillAmount * s.lo / s.whole, 4), s.FRowKey
    from shared s
  )
  select x.iid, x.kind, x.dt, x.entry, x.st, x.it, x.co, x.sz, x.sign, x.side, x.q, x.v, x.a, x.rk
  from x
  where (x.q <> 0 or x.v <> 0 or x.a <> 0 or x.kind <> 0)
    and (p_color is null or x.co = p_color) and (p_size is null or x.sz = p_size);
end $$)SQL"),

        // The quantities of zq_StockAt in one statement that the planner can
        // spread over parallel workers (nothing parallel-unsafe in it, no
        // window, no temporary table), by store, product, colour and size.
        // A line whose colour-size rows add up to its quantity moves each
        // row's own quantity; one whose rows add up to 0 (or that has none)
        // moves its quantity at colour '' size 0; one with a single row moves
        // its quantity there. The line's FDetailQty and FDetailRows say which,
        // so no step has to gather a line's rows first. What is left, a line
        // of several rows that add up to something else (goods lent out and
        // partly sold) or one whose sums are not filled yet, needs the running
        // sums of zq_StockDetail: FRedo marks the rows it falls in (whatever
        // colour and size was asked for, so that the product is summed there).
        // Planned for its arguments on every call, as zq_StockDetail and
        // zq_StockValueAt are: their tests of each argument for null
        // ("p_item is null or ...") leave a plan made for no argument in
        // particular walking every bill of the month, and the cache took such
        // a plan after a few calls of a session, so a clerk's later look-ups
        // of one product read the whole month (1.2 s at a million sale lines
        // against 15 ms). Planning costs a few milliseconds. The bill tables
        // a store asks about are read from memory: priced as disk reads at
        // random (the server's default 4), one store's few hundred bills had
        // their lines read by a parallel scan of every line of the month
        // rather than through the bill index (about twice the time at
        // 200 000 sale lines); the whole chain's plan stays a scan.
        QStringLiteral(R"SQL(
create or replace function zq_StockQtyRows(p_base date, p_end date, p_stock integer, p_item integer,
    p_color varchar, p_size integer, p_skip_bill integer, p_before_bill integer, p_items integer[] default null)
returns table (FStockID integer, FItemID integer, FColor varchar, FSizeID integer, FQty numeric, FRedo boolean)
language plpgsql stable set work_mem = '64MB' set jit = off set plan_cache_mode = force_custom_plan
set random_page_cost = 1.1 as $$
#variable_conflict use_column
declare
  v_year integer := extract(year from p_base)::integer;
  v_period integer := extract(month from p_base)::integer;
begin
  return query
  select r.st, r.it, r.co, r.sz, sum(r.q), bool_or(r.redo)
  from (
    select e.FStockID as st, e.FItemID as it, coalesce(e.FColor, '')::varchar as co,
           coalesce(e.FSizeID, 0) as sz, coalesce(e.FBegQty, 0) as q, false as redo
    from ICBal_Entry e
    where e.FYear = v_year and e.FPeriod = v_period
      and (p_stock is null or e.FStockID = p_stock) and (p_item is null or e.FItemID = p_item)
      and (p_items is null or e.FItemID = any(p_items))
    union all
    select b.FStockID, b.FItemID, ''::varchar, 0, coalesce(b.FBegQty, 0), false
    from ICBal b
    where b.FYear = v_year and b.FPeriod = v_period
      and (p_stock is null or b.FStockID = p_stock) and (p_item is null or b.FItemID = p_item)
      and (p_items is null or b.FItemID = any(p_items))
      and not exists (select 1 from ICBal_Entry e
                      where e.FYear = v_year and e.FPeriod = v_period and e.FStockID = b.FStockID
                        and e.FItemID = b.FItemID)
    union all
    select l.FStockID, l.FItemID, coalesce(d.FColor, '')::varchar, coalesce(d.FSizeID, 0),
           case when d.FInterID is null then case when l.FDetailRows is null then 0 else l.FSign * l.FNetQty end
                when l.FDetailQty = l.FNetQty then l.FSign * coalesce(d.FQty, 0)
                when l.FDetailRows = 1 then l.FSign * l.FNetQty
                else 0 end,
           l.FDetailRows is null or (d.FInterID is not null and l.FDetailQty <> l.FNetQty and l.FDetailRows > 1)
    from zq_StockLegs(p_base, p_end, p_stock, p_item, p_skip_bill, p_before_bill, p_items) l
    -- Only lines whose rows carry quantity are split over them, found by
    -- their line (the product tested, not searched: for one store's few
    -- lines the planner went through the product index, every row of each
    -- product sold all month).
    left join ICStockBillEntry_1 d
      on l.FDetailQty <> 0 and d.FInterID = l.FInterID and d.FRowKey = l.FRowKey and d.FItemID + 0 = l.FItemID
    -- Price adjustments move no quantity.
    where l.FEntryID >= 0
  ) r
  where (p_color is null or r.co = p_color or r.redo) and (p_size is null or r.sz = p_size or r.redo)
  group by r.st, r.it, r.co, r.sz;
end $$)SQL"),

        // Stock at the end of p_end by store, product, colour and size: the
        // sum of zq_StockDetail's quantities. Only rows with stock are
        // returned; p_skip_bill leaves one bill out; p_before_bill asks for
        // the stock before that bill (p_end is then not used). The stores and
        // products that zq_StockQtyRows cannot answer alone are summed from
        // zq_StockDetail. p_items, when given, keeps to those products, so
        // a report over a few products reads only their lines.
        QStringLiteral(R"SQL(
create or replace function zq_StockAt(p_end date, p_stock integer default null, p_item integer default null,
    p_color varchar default null, p_size integer default null, p_skip_bill integer default null,
    p_before_bill integer default null, p_items integer[] default null)
returns table (FStockID integer, FItemID integer, FColor varchar, FSizeID integer, FQty numeric)
language plpgsql stable as $$
#variable_conflict use_column
declare
  v_base date := zq_StockBase(p_end, p_before_bill);
  v_end date := case when p_before_bill is null then p_end else 'infinity'::date end;
begin
  return query
  with g as (
    select q.FStockID, q.FItemID, q.FColor, q.FSizeID, q.FQty,
           bool_or(q.FRedo) over (partition by q.FStockID, q.FItemID) as redo
    from zq_StockQtyRows(v_base, v_end, p_stock, p_item, p_color, p_size, p_skip_bill, p_before_bill, p_items) q
  )
  select g.FStockID, g.FItemID, g.FColor, g.FSizeID, g.FQty from g where not g.redo and g.FQty <> 0
  union all
  select d.FStockID, d.FItemID, d.FColor, d.FSizeID, sum(d.FQty)
  from (select distinct g.FStockID, g.FItemID from g where g.redo) p
  cross join lateral zq_StockDetail(null, p_end, p.FStockID, p.FItemID, p_color, p_size, p_skip_bill,
                                    p_before_bill) d
  group by d.FStockID, d.FItemID, d.FColor, d.FSizeID
  having sum(d.FQty) <> 0;
end $$)SQL"),

        // Stock and its book value at cost at the end of p_end by store and
        // product: opening quantity and value of the base month plus the
        // bills from its first day on, price adjustments included;
        // p_before_bill as in zq_StockAt; p_items, when given, the products
        // asked for (the cost chain asks for a bill's products at once).
        QStringLiteral(R"SQL(
create or replace function zq_StockValueAt(p_end date, p_stock integer default null, p_item integer default null,
    p_skip_bill integer default null, p_before_bill integer default null, p_items integer[] default null)
returns table (FStockID integer, FItemID integer, FQty numeric, FAmount numeric)
language plpgsql stable set plan_cache_mode = force_custom_plan as $$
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
    where b.FYear = extract(year from v_base)::integer and b.FPeriod = extract(month from v_base)::integer
      and (p_stock is null or b.FStockID = p_stock) and (p_item is null or b.FItemID = p_item)
      and (p_items is null or b.FItemID = any(p_items))
    union all
    select l.FStockID, l.FItemID, l.FSign * l.FNetQty, l.FSign * l.FValue
    from zq_StockLegs(v_base, v_end, p_stock, p_item, p_skip_bill, p_before_bill, p_items) l
  ) s
  group by s.st, s.it
  having sum(s.q) <> 0 or sum(s.v) <> 0;
end $$)SQL"),

        // The quantities of zq_StockValueAt alone, by store and product, for
        // the reports that price stock themselves (the stock analysis): no
        // leg's book value is worked out. One statement planned for the base
        // month's actual first day (a custom plan each call): planned for an
        // unknown one, the planner expected a two-hundredth of the bills and
        // read them one by one on a single process, 1.7 s over a million
        // lines against the bare sum's 0.6 s on parallel workers.
        QStringLiteral(R"SQL(
create or replace function zq_StockQtyAt(p_end date, p_stock integer default null)
returns table (FStockID integer, FItemID integer, FQty numeric)
language plpgsql stable parallel safe set work_mem = '64MB' set plan_cache_mode = force_custom_plan as $$
declare
  v_base date := zq_StockBase(p_end, null);
begin
  return query
  select s.st, s.it, sum(s.q)
  from (
    select b.FStockID as st, b.FItemID as it, coalesce(b.FBegQty, 0) as q
    from ICBal b
    where b.FYear = extract(year from v_base)::integer and b.FPeriod = extract(month from v_base)::integer
      and (p_stock is null or b.FStockID = p_stock)
    union all
    select l.FStockID, l.FItemID, l.FSign * l.FNetQty
    from zq_StockLegs(v_base, p_end, p_stock) l
  ) s
  group by s.st, s.it
  having sum(s.q) <> 0;
end $$)SQL"),

        // zq_StockValueAt as the reports and the close carry it: a store
        // holding none of a product carries no value of it. Under costing
        // across stores a store's issues go out at the product's cost, not
        // at what it took in, so an emptied store keeps a remainder; that
        // goes to the stores holding the product, shared by quantity and
        // cut so that the product's value over the stores is unchanged.
        // With no store holding any, the remainders stay where they are.
        // p_items keeps to those products (each one's stores all together, so
        // its remainders go where they would).
        // FShift is what moved (FAmount less the engine's value); an emptied
        // store's row stays, at FAmount 0, while its shift is not 0.
        QStringLiteral(R"SQL(
create or replace function zq_StockValueHeld(p_end date, p_stock integer default null, p_item integer default null,
    p_skip_bill integer default null, p_items integer[] default null)
returns table (FStockID integer, FItemID integer, FQty numeric, FAmount numeric, FShift numeric)
language sql stable as $$
  with v as (
    select a.FStockID, a.FItemID, a.FQty, a.FAmount,
           sum(case when a.FQty = 0 then a.FAmount else 0 end) over (partition by a.FItemID) as loose,
           sum(greatest(a.FQty, 0)) over (partition by a.FItemID) as held,
           sum(greatest(a.FQty, 0)) over (partition by a.FItemID order by a.FStockID) as cum
    from zq_StockValueAt(p_end, null, p_item, p_skip_bill, null, p_items) a
  ), h as (
    select v.FStockID, v.FItemID, v.FQty, v.FAmount as engine,
           case when v.held = 0 or v.loose = 0 or v.FQty < 0 then v.FAmount
                when v.FQty = 0 then 0
                else v.FAmount + round(v.loose * v.cum / v.held, 4)
                     - round(v.loose * (v.cum - v.FQty) / v.held, 4) end as amount
    from v
    where p_stock is null or v.FStockID = p_stock
  )
  select h.FStockID, h.FItemID, h.FQty, h.amount, h.amount - h.engine from h
$$)SQL"),

        // The value of one product at the end of p_end as the stock reports
        // carry it: the stores' values of zq_StockValueHeld (one store or
        // all). For a colour and/or size, each store's engine value of those
        // rows plus their share by quantity of what zq_StockValueHeld moved
        // to or from the store, and nothing in a store left at no value; so
        // the rows of a store still add up to its value.
        QStringLiteral(R"SQL(
create or replace function zq_StockValueShown(p_end date, p_stock integer, p_item integer,
    p_color varchar default null, p_size integer default null)
returns numeric language sql stable as $$
  with h as (
    select h.FStockID, h.FQty, h.FAmount, h.FShift from zq_StockValueHeld(p_end, p_stock, p_item) h
  ), d as (
    select d.FStockID, sum(d.FQty) as q, sum(d.FValue) as v
    from zq_StockDetail(null, p_end, p_stock, p_item, p_color, p_size) d
    where p_color is not null or p_size is not null
    group by d.FStockID
  )
  select case when p_color is null and p_size is null then (select coalesce(sum(h.FAmount), 0) from h)
              else (select coalesce(sum(case when h.FStockID is null then d.v
                                             when h.FQty = 0 then case when h.FAmount = 0 then 0 else d.v end
                                             else d.v + round(h.FShift * d.q / h.FQty, 4) end), 0)
                    from d left join h on h.FStockID = d.FStockID) end
$$)SQL"),

        // What the stock reports call a kind of movement.
        QStringLiteral(R"SQL(
create or replace function zq_StockKindName(p_kind integer, p_side char, p_entry integer default 0)
returns varchar language sql immutable as $$
  select case when p_entry < 0 then '调价'
              when p_kind = 112 then '采购入库' when p_kind = 114 then '采购退货'
              when p_kind = 115 then '其他入库' when p_kind = 17 then '外借入库'
              when p_kind = 31 and p_side = 'I' then '调拨入库' when p_kind = 31 then '调拨出库'
              when p_kind = 125 then '其他出库' when p_kind = 27 then '外借出库'
              when p_kind = 99 then 'Pos单'
              when p_kind = 22 then '发货单' when p_kind = 24 then '销售退货'
              when p_kind = 225 then '其他发货' when p_kind = 12 then '店铺进货'
              when p_kind = 14 then '店铺退货' when p_kind = 15 then '店铺其他入库'
              when p_kind = 25 then '店铺其他出库' else p_kind::varchar end::varchar
$$)SQL"),

        // Each product's categories by depth, 1 the top (FParentID 0) to 4:
        // the category of that depth whose code is the product's code or a
        // whole segment prefix of it, as zq_ItemCategory matches them. One
        // row per product and depth found; nothing is written to t_Item.
        QStringLiteral(R"SQL(
create or replace view zq_ItemCategoryLevel as
with recursive tree as (
  select c.FItemID, c.FNumber, c.FName, 1 as FLevel from t_CateGory c where c.FParentID = 0
  union all
  select c.FItemID, c.FNumber, c.FName, t.FLevel + 1
  from t_CateGory c join tree t on c.FParentID = t.FItemID
  where t.FLevel < 4
)
select distinct on (i.FItemID, t.FLevel) i.FItemID, t.FLevel, t.FNumber, t.FName
from t_ICItem i
join tree t on i.FNumber = t.FNumber or starts_with(i.FNumber, t.FNumber || '.')
order by i.FItemID, t.FLevel, length(t.FNumber) desc, t.FNumber
)SQL"),

        // Every size of the size groups the given products belong to, in
        // tmp_SizeGroup: a temporary table of the caller's connection, so
        // reports run at once on several tills keep their own.
        QStringLiteral(R"SQL(
create or replace function zq_FillSizeGroup(p_ItemIDs integer[])
returns void language plpgsql volatile as $$
begin
  if to_regclass('pg_temp.tmp_SizeGroup') is null then
    create temp table tmp_SizeGroup as
      select s.FItemID as FParentID, s.FNumber, s.FName as FSize from t_Size s with no data;
  end if;
  truncate tmp_SizeGroup;
  insert into tmp_SizeGroup (FParentID, FNumber, FSize)
  select distinct s.FParentID, s.FNumber, s.FName from t_Size s
  where s.FParentID > 0
    and s.FParentID in (select t.FSizeID from t_ICItem t where t.FItemID = any(p_ItemIDs));
end $$)SQL"),

        // Stock on hand at the end of p_EndDate by store, product, colour and
        // size for the stock balance. Stores: one by name, "全部仓库(含虚仓)"
        // or empty all, "全部仓库(不含虚仓)" those that are not virtual; a
        // user bound to a store gets that store whatever the name. With
        // p_TotalStock 1 the stores are summed into store 0. Products not
        // deleted, directly in category p_ParentID and/or under the number
        // p_CodePrefix, or found by p_SearchKind (1 style number, 2 name,
        // 3 brand containing the text as typed; 4 retail price 1 equal to the
        // text's leading number), of year p_PurYear and quarter p_Quarter
        // (null: any), with codes from p_FromNumber to p_ToNumber (either
        // null: open on that side) and style numbers that contain any of
        // p_Fragments as typed. p_InterID leaves one bill out (0: none). The size
        // groups of the result are left in tmp_SizeGroup, a temporary table
        // of the caller's connection. With p_Values each row carries its
        // share of its store's (or the stores') book value of the product,
        // the value of zq_StockValueAt shared over the rows by quantity and
        // cut so that the rows add up to it exactly; without, FAmount is null.
        QStringLiteral(R"SQL(
create or replace function sp_GetICInventory(p_EndDate date, p_StockName varchar, p_InterID integer,
    p_TotalStock integer, p_UserID integer, p_ParentID integer default null, p_CodePrefix varchar default null,
    p_SearchKind smallint default 0, p_SearchText varchar default null, p_PurYear varchar default null,
    p_Quarter varchar default null, p_FromNumber varchar default null, p_ToNumber varchar default null,
    p_Fragments varchar[] default null, p_Values boolean default false)
returns table (FStockID integer, FItemID integer, FColor varchar, FSizeID integer, FQty numeric, FAmount numeric)
language plpgsql volatile as $$
#variable_conflict use_column
declare
  v_bound integer;
  v_store integer;
  v_text varchar := coalesce(p_SearchText, '');
  v_price numeric;
  v_items integer[];
begin
  v_bound := zq_UserStoreOnly(p_UserID);
  v_price := coalesce((substring(v_text from '^\s*([-+]?[0-9]*\.?[0-9]+)'))::numeric, 0);
  -- One store named: the engine reads that store's rows alone, as it does
  -- for a bound user; a name no store has reads none. Two stores of one
  -- name are both read, filtered by name after the engine.
  v_store := v_bound;
  if v_store is null and coalesce(p_StockName, '') not in ('', '全部仓库(含虚仓)', '全部仓库(不含虚仓)') then
    select case when count(*) = 1 then min(v.FItemID) when count(*) = 0 then -1 end into v_store
    from t_Stock v where v.FName = p_StockName;
  end if;

  -- With conditions on the products, the engine is handed the products
  -- chosen, so it reads only their lines instead of every product's (and
  -- gives no other product).
  if p_ParentID is not null or coalesce(p_CodePrefix, '') <> '' or coalesce(p_SearchKind, 0) <> 0
     or p_PurYear is not null or p_Quarter is not null or p_FromNumber is not null or p_ToNumber is not null
     or p_Fragments is not null then
    v_items := array(
      select t2.FItemID from t_ICItem t2
      where coalesce(t2.FDel, 0) = 0
        and (p_ParentID is null or t2.FParentID = p_ParentID)
        and (coalesce(p_CodePrefix, '') = '' or left(t2.FNumber, length(p_CodePrefix) + 1) = p_CodePrefix || '.')
        and (coalesce(p_SearchKind, 0) = 0
             or (p_SearchKind = 1 and strpos(coalesce(t2.FProductNo, ''), v_text) > 0)
             or (p_SearchKind = 2 and strpos(coalesce(t2.FName, ''), v_text) > 0)
             or (p_SearchKind = 3 and strpos(coalesce(t2.Fpp, ''), v_text) > 0)
             or (p_SearchKind = 4 and coalesce(t2.FRetailPrice_1, 0) = v_price))
        and (p_PurYear is null or t2.FPurYear = p_PurYear)
        and (p_Quarter is null or coalesce(t2.FQuarter, '') = p_Quarter)
        and (p_FromNumber is null or t2.FNumber >= p_FromNumber collate "C")
        and (p_ToNumber is null or t2.FNumber <= p_ToNumber collate "C")
        and (p_Fragments is null
             or exists (select 1 from unnest(p_Fragments) f where strpos(coalesce(t2.FProductNo, ''), f) > 0)));
  end if;

  if to_regclass('pg_temp.zq_InventoryRows') is null then
    create temp table zq_InventoryRows (FStockID integer, FItemID integer, FColor varchar, FSizeID integer,
                                        FQty numeric);
  end if;
  truncate zq_InventoryRows;

  insert into zq_InventoryRows
  select case when p_TotalStock = 1 then 0 else d.FStockID end, d.FItemID, d.FColor, d.FSizeID, sum(d.FQty)
  from zq_StockAt(p_EndDate, v_store, null, null, null, nullif(p_InterID, 0), null, v_items) d
  join t_ICItem t2 on t2.FItemID = d.FItemID
  where coalesce(t2.FDel, 0) = 0
    and (v_bound is not null
         or coalesce(p_StockName, '') in ('', '全部仓库(含虚仓)')
         or (p_StockName = '全部仓库(不含虚仓)'
             and exists (select 1 from t_Stock v where v.FItemID = d.FStockID and coalesce(v.FVirtual, 0) = 0))
         or exists (select 1 from t_Stock v where v.FItemID = d.FStockID and v.FName = p_StockName))
  group by 1, d.FItemID, d.FColor, d.FSizeID
  having sum(d.FQty) <> 0;

  perform zq_FillSizeGroup(array(select distinct r.FItemID from zq_InventoryRows r));

  if not coalesce(p_Values, false) then
    return query select r.FStockID, r.FItemID, r.FColor, r.FSizeID, r.FQty, null::numeric from zq_InventoryRows r;
    return;
  end if;
  return query
  with v as (
    select case when p_TotalStock = 1 then 0 else a.FStockID end as st, a.FItemID as it, sum(a.FAmount) as val
    from zq_StockValueHeld(p_EndDate, v_store, null, nullif(p_InterID, 0),
                           array(select distinct r.FItemID from zq_InventoryRows r)) a
    where (v_bound is not null
           or coalesce(p_StockName, '') in ('', '全部仓库(含虚仓)')
           or (p_StockName = '全部仓库(不含虚仓)'
               and exists (select 1 from t_Stock w where w.FItemID = a.FStockID and coalesce(w.FVirtual, 0) = 0))
           or exists (select 1 from t_Stock w where w.FItemID = a.FStockID and w.FName = p_StockName))
    group by 1, 2
  ), r as (
    select i.*, coalesce(v.val, 0) as val,
           sum(i.FQty) over (partition by i.FStockID, i.FItemID order by i.FColor, i.FSizeID) as cum,
           sum(i.FQty) over (partition by i.FStockID, i.FItemID) as tot,
           row_number() over (partition by i.FStockID, i.FItemID order by i.FColor, i.FSizeID) as rn
    from zq_InventoryRows i left join v on v.st = i.FStockID and v.it = i.FItemID
  )
  select r.FStockID, r.FItemID, r.FColor, r.FSizeID, r.FQty,
         case when r.tot <> 0 then round(r.val * r.cum / r.tot, 4) - round(r.val * (r.cum - r.FQty) / r.tot, 4)
              when r.rn = 1 then r.val else 0 end
  from r;
end $$)SQL"),

        // The stock ledger of one product: "期初余额" (the stock and value at
        // the end of the day before p_FromDate), a row per bill and store in
        // the range by date and inner id, "本月合计" after each month, and
        // the balance after every row. p_Size is a size name in the
        // product's size group, p_Color its colour; both null: every colour
        // and size. An empty store name is every store.
        // For one store, or one colour or size, the balance at the end of
        // each day and each month is the value the stock reports carry
        // (zq_StockValueShown: a store holding none carries no value, the
        // stores' remainders go to those holding the product); where that
        // differs from the running balance a "调价" row without a bill
        // ("空仓余值") carries the difference, so each row still adds up.
        // Over every store and colour the stores' values sum to the engine's
        // and no such row is needed.
        QStringLiteral(R"SQL(
create or replace function Rp_StockMxz(p_ItemID integer, p_Color varchar, p_Size varchar, p_FromDate date,
    p_ToDate date, p_StockName varchar)
returns table (FDate date, FTranType varchar, FBillNo varchar, FExp varchar, FStockInterID integer,
    FInQty numeric, FInPrice numeric, FInBal numeric, FOutQty numeric, FOutPrice numeric, FOutBal numeric,
    FSalePrice numeric, FSaleAmount numeric, FEndQty numeric, FEndPrice numeric, FEndBal numeric)
language plpgsql stable as $$
#variable_conflict use_column
declare
  v_stock integer;
  v_size integer;
  v_shown boolean;
  v_qty numeric := 0;
  v_bal numeric := 0;
  v_month date;
  v_day date;
  v_at date;
  v_shift numeric;
  m record;
  v_in numeric := 0; v_inbal numeric := 0; v_out numeric := 0; v_outbal numeric := 0; v_sale numeric := 0;
begin
  if coalesce(p_StockName, '') <> '' then
    v_stock := coalesce((select s.FItemID from t_Stock s where s.FName = p_StockName order by s.FNumber limit 1), -1);
  end if;
  if p_Size is not null then
    v_size := coalesce((select z.FItemID from t_Size z join t_ICItem i on i.FSizeID = z.FParentID
                        where i.FItemID = p_ItemID and z.FParentID > 0 and z.FName = p_Size
                        order by z.FNumber limit 1), -1);
  end if;
  v_shown := v_stock is not null or p_Color is not null or v_size is not null;

  select coalesce(sum(d.FQty), 0), coalesce(sum(d.FValue), 0) into v_qty, v_bal
  from zq_StockDetail(null, p_FromDate - 1, v_stock, p_ItemID, p_Color, v_size) d;
  if v_shown then
    v_bal := zq_StockValueShown(p_FromDate - 1, v_stock, p_ItemID, p_Color, v_size);
  end if;
  return query select null::date, '期初余额'::varchar, null::varchar, null::varchar, null::integer,
      0::numeric, 0::numeric, 0::numeric, 0::numeric, 0::numeric, 0::numeric, 0::numeric, 0::numeric,
      v_qty, case when v_qty <> 0 then round(v_bal / v_qty, 4) else 0 end, v_bal;

  for m in
    select d.FDate as dt, d.FInterID as iid, d.FStockID as st, (d.FEntryID < 0) as adj,
           zq_StockKindName(d.FTranType, min(d.FSide), min(d.FEntryID)) as kind,
           sum(case when d.FSide = 'I' then d.FQty else 0 end) as inq,
           sum(case when d.FSide = 'I' then d.FValue else 0 end) as inbal,
           -sum(case when d.FSide = 'O' then d.FQty else 0 end) as outq,
           -sum(case when d.FSide = 'O' then d.FValue else 0 end) as outbal,
           sum(case when d.FTranType = 99 then d.FBillAmount else 0 end) as sale,
           h.FBillNo as billno, h.FRemark as remark
    from zq_StockDetail(p_FromDate, p_ToDate, v_stock, p_ItemID, p_Color, v_size) d
    join ICStockBill h on h.FInterID = d.FInterID
    group by d.FDate, d.FInterID, d.FStockID, (d.FEntryID < 0), d.FTranType, d.FSide, h.FBillNo, h.FRemark
    order by d.FDate, d.FInterID, d.FStockID, (d.FEntryID < 0), d.FSide
  loop
    -- The day before ends at the value shown, and so does its month.
    if v_shown and v_day is not null and m.dt <> v_day then
      foreach v_at in array array[v_day] || case when date_trunc('month', m.dt) <> v_month
          then array[least((v_month + interval '1 month - 1 day')::date, p_ToDate)] else '{}'::date[] end loop
        v_shift := zq_StockValueShown(v_at, v_stock, p_ItemID, p_Color, v_size) - v_bal;
        continue when v_shift = 0;
        v_bal := v_bal + v_shift;
        v_inbal := v_inbal + v_shift;
        return query select v_at, '调价'::varchar, null::varchar, '空仓余值'::varchar, null::integer,
            0::numeric, 0::numeric, v_shift, 0::numeric, 0::numeric, 0::numeric, 0::numeric, 0::numeric,
            v_qty, case when v_qty <> 0 then round(v_bal / v_qty, 4) else 0 end, v_bal;
      end loop;
    end if;
    if v_month is not null and date_trunc('month', m.dt) <> v_month then
      return query select null::date, '本月合计'::varchar, null::varchar, null::varchar, null::integer,
          v_in, case when v_in <> 0 then round(v_inbal / v_in, 4) else 0 end, v_inbal,
          v_out, case when v_out <> 0 then round(v_outbal / v_out, 4) else 0 end, v_outbal,
          case when v_out <> 0 then round(v_sale / v_out, 4) else 0 end, v_sale,
          v_qty, case when v_qty <> 0 then round(v_bal / v_qty, 4) else 0 end, v_bal;
      v_in := 0; v_inbal := 0; v_out := 0; v_outbal := 0; v_sale := 0;
    end if;
    v_month := date_trunc('month', m.dt);
    v_day := m.dt;
    v_qty := v_qty + m.inq - m.outq;
    v_bal := v_bal + m.inbal - m.outbal;
    v_in := v_in + m.inq; v_inbal := v_inbal + m.inbal;
    v_out := v_out + m.outq; v_outbal := v_outbal + m.outbal; v_sale := v_sale + m.sale;
    return query select m.dt, m.kind, m.billno, m.remark, m.iid,
        m.inq, case when m.inq <> 0 then round(m.inbal / m.inq, 4) else 0 end, m.inbal,
        m.outq, case when m.outq <> 0 then round(m.outbal / m.outq, 4) else 0 end, m.outbal,
        case when m.outq <> 0 and m.sale <> 0 then round(m.sale / m.outq, 4) else 0 end, m.sale,
        v_qty, case when v_qty <> 0 then round(v_bal / v_qty, 4) else 0 end, v_bal;
  end loop;
  -- The last day, then the range's end.
  if v_shown then
    foreach v_at in array case when v_day is null or v_day >= p_ToDate then array[p_ToDate]
                               else array[v_day, p_ToDate] end loop
      v_shift := zq_StockValueShown(v_at, v_stock, p_ItemID, p_Color, v_size) - v_bal;
      continue when v_shift = 0;
      v_bal := v_bal + v_shift;
      v_inbal := v_inbal + v_shift;
      v_month := coalesce(v_month, date_trunc('month', p_ToDate));
      return query select v_at, '调价'::varchar, null::varchar, '空仓余值'::varchar, null::integer,
          0::numeric, 0::numeric, v_shift, 0::numeric, 0::numeric, 0::numeric, 0::numeric, 0::numeric,
          v_qty, case when v_qty <> 0 then round(v_bal / v_qty, 4) else 0 end, v_bal;
    end loop;
  end if;
  if v_month is not null then
    return query select null::date, '本月合计'::varchar, null::varchar, null::varchar, null::integer,
        v_in, case when v_in <> 0 then round(v_inbal / v_in, 4) else 0 end, v_inbal,
        v_out, case when v_out <> 0 then round(v_outbal / v_out, 4) else 0 end, v_outbal,
        case when v_out <> 0 then round(v_sale / v_out, 4) else 0 end, v_sale,
        v_qty, case when v_qty <> 0 then round(v_bal / v_qty, 4) else 0 end, v_bal;
  end if;
end $$)SQL"),

        // The ledger of a product over every colour and size.
        QStringLiteral(R"SQL(
create or replace function Rp_StockMxz_WithoutColorSize(p_ItemID integer, p_FromDate date, p_ToDate date,
    p_StockName varchar)
returns table (FDate date, FTranType varchar, FBillNo varchar, FExp varchar, FStockInterID integer,
    FInQty numeric, FInPrice numeric, FInBal numeric, FOutQty numeric, FOutPrice numeric, FOutBal numeric,
    FSalePrice numeric, FSaleAmount numeric, FEndQty numeric, FEndPrice numeric, FEndBal numeric)
language sql stable as $$
  select * from Rp_StockMxz(p_ItemID, null, null, p_FromDate, p_ToDate, p_StockName)
$$)SQL"),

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
