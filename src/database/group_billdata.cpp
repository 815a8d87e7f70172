#include "database/groups.h"

namespace zq::database {

namespace {

// Orders: purchase orders (kind 11), VIP orders and replenishment requests
// (kind 21). Each kind writes its own subset of the header columns.
Table order()
{
    return {QStringLiteral("ICOrder"),
            {col("FInterID", "integer not null"),
             col("FTranType", "integer not null"),
             col("FDate", "date"),
             col("FBillNo", "varchar(50)"),
             col("FOrgaID", "integer", {C::Supplier}),
             col("FRemark", "varchar(255)"),
             col("FBillerID", "integer"),
             col("FCheckerID", "integer default 0"),
             col("FSumQty", MoneyZero),
             col("FSumAmount", MoneyZero),
             col("FSumRetailAmount", MoneyZero),
             col("FEarnest", MoneyZero),
             col("FAcctID", "integer", {C::Account}),
             col("FDeleted", "smallint default 0"),
             col("FSysTime", "timestamp(0)"),
             col("FJhDate", "date"),
             // VIP orders
             col("FPhone", "varchar(50)"),
             col("FOwner", "varchar(100)"),
             // Replenishment requests
             col("FBillKey", "varchar(100)"),
             col("Ftype", "varchar(20)"),
             col("FClosed", "smallint default 0"),
             col("FOrgaInput", "smallint default 0"),
             col("FPrintTimes", "integer default 0"),
             col("FOutStockDate", "date")},
            QStringLiteral("FInterID"),
            {QStringLiteral("create index ix_ICOrder_kind_date on ICOrder (FTranType, FDate)")}};
}

Table orderEntry()
{
    return {QStringLiteral("ICOrderEntry"),
            {col("FInterID", "integer not null"),
             col("FEntryID", "integer not null"),
             col("FItemID", "integer", {C::Product}),
             col("FRowKey", "varchar(255)"),
             col("FQty", MoneyZero),
             col("FZkRate", Money),
             col("FPrice", MoneyZero),
             col("FAmount", MoneyZero),
             col("FRetailPrice", Money),
             col("FRetailAmount", Money),
             col("FMemo", "varchar(255)"),
             col("FSalerID", "integer default 0", {C::Employee}),
             col("FUnitCost", Money),
             col("FPreSend", "smallint default 0"),
             col("FSaleQty", MoneyZero),
             col("FItemIDKey", "varchar(255)")},
            QStringLiteral("FInterID, FEntryID"),
            {QStringLiteral("create index ix_ICOrderEntry_item on ICOrderEntry (FItemID)")}};
}

// Colour and size rows of the order lines, joined on FInterID and FRowKey.
Table orderDetail()
{
    return {QStringLiteral("ICOrderEntry_1"),
            {col("FInterID", "integer not null"),
             col("FItemID", "integer", {C::Product}),
             col("FRowKey", "varchar(255)"),
             col("FSizeID", "integer default 0", {C::Size}),
             col("FColor", "varchar(100) default ''"),
             col("FColorEntryID", "integer default 0"),
             col("FQty", MoneyZero),
             col("FEntryID", "integer default 0"),
             // A replenishment request's line key (also in FRowKey).
             col("FItemIDKey", "varchar(255)")},
            {},
            {QStringLiteral("create index ix_ICOrderEntry_1_line on ICOrderEntry_1 (FInterID, FRowKey)"),
             QStringLiteral("create index ix_ICOrderEntry_1_item on ICOrderEntry_1 (FItemID)")}};
}

// Receipts (23) and payments (13); a deposit of an order names it in
// FOrderBillID.
Table partnerBill()
{
    return {QStringLiteral("WLBill"),
            {col("FInterID", "integer not null"),
             col("FTranType", "integer not null"),
             col("FDate", "date"),
             col("FBillNo", "varchar(50)"),
             col("FSettleID", "integer default 0"),
             col("FEmpID", "integer default 0", {C::Employee}),
             col("FAcctID", "integer", {C::Account}),
             col("FOrgaID", "integer", {C::Customer, C::Supplier}),
             col("FSettleAmount", MoneyZero),
             col("FSumAmount", MoneyZero),
             col("FOddMent", MoneyZero),
             col("FMemo", "varchar(255)"),
             col("FBillerID", "integer"),
             col("FCheckerID", "integer default 0"),
             col("FDeleted", "smallint default 0"),
             col("FSysTime", "timestamp(0)"),
             col("FOrderBillID", "integer default 0"),
             col("FStockBillID", "integer default 0")},
            QStringLiteral("FInterID"),
            {QStringLiteral("create index ix_WLBill_kind_date on WLBill (FTranType, FDate)"),
             QStringLiteral("create index ix_WLBill_order on WLBill (FOrderBillID)")}};
}

// Lines of a receipt or payment; they go with their WLBill row.
Table partnerBillEntry()
{
    return {QStringLiteral("WLBillEntry"),
            {col("FInterID", "integer not null"),
             col("FEntryID", "integer default 0"),
             col("FAmount", MoneyZero),
             col("FMemo", "varchar(255)")},
            {},
            {QStringLiteral("create index ix_WLBillEntry_bill on WLBillEntry (FInterID)")}};
}

// VIP members and their points journal; FVipID is the member's own key, not
// an archive record, drawn from counter 62. The card number is unique as
// typed (no trimming: leading zeros and blanks are part of it).
Table vip()
{
    return {QStringLiteral("Vip"),
            {col("FVipID", "integer not null"),
             col("FVipNo", "varchar(50)"),
             col("FOwner", "varchar(100)"),
             col("FPhone", "varchar(50)"),
             col("FMovePhone", "varchar(50)"),
             col("FAddress", "varchar(255)"),
             // Read by the counter as text; the card writes the parsed rate.
             col("FZkRate", "varchar(20) default '100'"),
             col("FAllowQk", "smallint default 0"),
             col("FBirthDate", "date"),
             col("FSumBuyAmount", MoneyZero),
             col("FSumJf", MoneyZero),
             col("FSumJf_Un", MoneyZero),
             col("FEditTime", "timestamp(0)"),
             col("FBogus", "smallint default 0"),
             col("FVipGroupID", "integer default 0"),
             col("FSex", "varchar(10)"),
             col("FUseDate", "date"),
             col("FCompany", "varchar(255)"),
             col("FPostCode", "varchar(50)"),
             col("FEmail", "varchar(255)"),
             col("FDeptName", "varchar(100)"),
             col("FLastSaleDate", "date"),
             col("FManualInput", "smallint default 0"),
             col("FStatus", "smallint default 0")},
            QStringLiteral("FVipID"),
            {QStringLiteral("create unique index ix_Vip_no on Vip (FVipNo)"),
             QStringLiteral("create index ix_Vip_edittime on Vip (FEditTime)")}};
}

// Member groups with their discount rate in percent.
Table vipGroup()
{
    return {QStringLiteral("VipGroup"),
            {col("FGroupID", "integer generated by default as identity"),
             col("FGroupName", "varchar(100) not null"),
             col("FZkRate", "numeric(18,4) default 100")},
            QStringLiteral("FGroupID"),
            {QStringLiteral("create unique index ix_VipGroup_name on VipGroup (FGroupName)")}};
}

// A member's family, sizes by heading; they go with the member.
Table vipFamily()
{
    return {QStringLiteral("VipFamily"),
            {col("FVipID", "integer not null"),
             col("FEntryID", "integer not null"),
             col("FName", "varchar(100) not null"),
             col("FPhone", "varchar(50)"),
             col("FMovePhone", "varchar(50)"),
             col("FBirthDate", "date"),
             col("FCompany", "varchar(255)"),
             col("FRelation", "varchar(50)"),
             col("FEmail", "varchar(255)"),
             col("FMemo1", "varchar(255)"),
             col("FMemo2", "varchar(255)"),
             col("FMemo3", "varchar(255)")},
            QStringLiteral("FVipID, FEntryID"),
            {}};
}

Table vipSizeGroup()
{
    return {QStringLiteral("VipSizeGroup"),
            {col("FSizeGroupID", "integer generated by default as identity"),
             col("FSizeGroupName", "varchar(100) not null")},
            QStringLiteral("FSizeGroupID"),
            {QStringLiteral("create unique index ix_VipSizeGroup_name on VipSizeGroup (FSizeGroupName)")}};
}

Table vipSize()
{
    return {QStringLiteral("VipSize"),
            {col("FVipID", "integer not null"),
             col("FSizeGroupID", "integer not null"),
             col("FSize", "varchar(100) default ''")},
            QStringLiteral("FVipID, FSizeGroupID"),
            {QStringLiteral("create index ix_VipSize_group on VipSize (FSizeGroupID)")}};
}

Table vipPoints()
{
    return {QStringLiteral("VipJf_History"),
            {col("FID", "integer generated by default as identity"),
             col("FBillInterID", "integer default 0"),
             col("FVipID", "integer not null"),
             col("FDate", "date"),
             col("Fjf", MoneyZero),
             col("FBiller", "varchar(50)"),
             col("FMemo", "varchar(255)"),
             col("FDeleted", "smallint default 0")},
            QStringLiteral("FID"),
            {QStringLiteral("create index ix_VipJf_History_bill on VipJf_History (FBillInterID)"),
             QStringLiteral("create index ix_VipJf_History_vip on VipJf_History (FVipID)")}};
}

Table itemSizeTable(const char *name)
{
    return {QString::fromLatin1(name), {col("FItemID", "integer", {C::Product}), col("FSizeID", "integer default 0", {C::Size})}, {}, {}};
}

}  // namespace

// The bill data layer's tables beyond the stock bills: orders, receipts and
// payments, price adjustment bills, the opening balances; and the procedures
// of the last-purchase-price cost chain and of the opening-balance close.
Group groupBillData()
{
    Group g;
    g.name = QStringLiteral("billdata");
    g.tables = {
        order(),
        orderEntry(),
        orderDetail(),
        partnerBill(),
        partnerBillEntry(),
        vip(),
        vipPoints(),
        vipGroup(),
        vipFamily(),
        vipSizeGroup(),
        vipSize(),
        {QStringLiteral("ICSpTjd"), {col("FInterID", "integer not null"), col("FCheckerID", "integer default 0")},
         QStringLiteral("FInterID"), {}},
        // The variables barcode labels may print: one per user field.
        {QStringLiteral("barcode_fieldname"), {col("FVarCaption", "varchar(255)"), col("FVarName", "varchar(80)")},
         {}, {}},
        itemSizeTable("ICBillEntry_1"),
        itemSizeTable("ICPD_BillEntry"),
        // Opening balances typed in before the first month: stock by store
        // and product, and by colour and size; with partners; of cash
        // accounts (class 11) and employee loans (class 10).
        {QStringLiteral("ICInitData"),
         {col("FStockID", "integer", {C::Store}), col("FItemID", "integer", {C::Product}), col("FQty", MoneyZero), col("FPrice", MoneyZero),
          col("FAmount", MoneyZero), col("FEntryID", "integer default 0"), col("FRowKey", "varchar(255)"),
          col("FZkRate", "numeric(18,4) default 100"), col("FRetailPrice", MoneyZero), col("FRetailAmount", MoneyZero)},
         QStringLiteral("FStockID, FEntryID"),
         {QStringLiteral("create index ix_ICInitData_item on ICInitData (FItemID)")}},
        {QStringLiteral("ICInitData_Entry"),
         {col("FStockID", "integer", {C::Store}), col("FItemID", "integer", {C::Product}), col("FColor", "varchar(100) default ''"),
          col("FSizeID", "integer default 0", {C::Size}), col("FQty", MoneyZero), col("FRowKey", "varchar(255)"),
          col("FColorEntryID", "integer default 0")},
         {},
         {}},
        {QStringLiteral("WLInitData"),
         {col("FItemClassID", "integer"), col("FOrgaID", "integer", {C::Customer, C::Supplier}), col("FAmount", MoneyZero)}, {}, {}},
        {QStringLiteral("CashInitData"),
         {col("FItemClassID", "integer"), col("FItemID", "integer", {C::Employee, C::Account}), col("FAmount", MoneyZero)}, {}, {}},
    };

    g.functions = {
        // Raises (p_sign 1) or lowers (-1) the sold quantity (FSaleQty) of
        // the lent lines (kind 27) and VIP order lines (kind 21) that p_refs
        // names ([{k: kind, i: inner id, e: line, q: quantity}], each line
        // once), or with p_returned the returned quantity (FRtnQty) of lent
        // lines. A line that would go past its open quantity (quantity less
        // sold and returned) is not moved. Returns the number of lines
        // moved. The update locks each line, so of two bills taking the last
        // pieces one finds them gone. A function, so that a till plans its
        // statements once.
        QStringLiteral(R"SQL(
create or replace function zq_MoveReferences(p_refs jsonb, p_returned boolean, p_sign integer) returns integer
language plpgsql as $$
declare
  v_lent integer;
  v_orders integer := 0;
begin
  with u as (
    update ICStockBillEntry l
    set FSaleQty = case when p_returned then l.FSaleQty else coalesce(l.FSaleQty, 0) + p_sign * m.q end,
        FRtnQty = case when p_returned then coalesce(l.FRtnQty, 0) + p_sign * m.q else l.FRtnQty end
    from jsonb_to_recordset(p_refs) as m(k integer, i integer, e integer, q numeric)
    where m.k = 27 and l.FInterID = m.i and l.FEntryID = m.e
      and exists (select 1 from ICStockBill h where h.FInterID = l.FInterID and h.FTranType = 27)
      and (p_sign < 0 or coalesce(l.FQty, 0) - coalesce(l.FSaleQty, 0) - coalesce(l.FRtnQty, 0) >= m.q)
    returning m.i, m.e)
  select count(*) into v_lent from (select distinct * from u) x;
  if not p_returned and exists (select 1 from jsonb_to_recordset(p_refs) as m(k integer) where m.k = 21) then
    with u as (
      update ICOrderEntry l set FSaleQty = coalesce(l.FSaleQty, 0) + p_sign * m.q
      from jsonb_to_recordset(p_refs) as m(k integer, i integer, e integer, q numeric)
      where m.k = 21 and l.FInterID = m.i and l.FEntryID = m.e
        and exists (select 1 from ICOrder h where h.FInterID = l.FInterID and h.FTranType = 21)
        and (p_sign < 0 or coalesce(l.FQty, 0) - coalesce(l.FSaleQty, 0) >= m.q)
      returning m.i, m.e)
    select count(*) into v_orders from (select distinct * from u) x;
  end if;
  return v_lent + v_orders;
end $$)SQL"),
        // An order's lines and colour and size rows go with its header, a
        // receipt's or payment's lines with it.
        QStringLiteral(R"SQL(
create or replace function zq_ICOrder_Removed() returns trigger language plpgsql as $$
begin
  delete from ICOrderEntry where FInterID = old.FInterID;
  delete from ICOrderEntry_1 where FInterID = old.FInterID;
  return old;
end $$)SQL"),
        QStringLiteral("create or replace trigger tr_ICOrder_Removed after delete on ICOrder "
                       "for each row execute function zq_ICOrder_Removed()"),
        QStringLiteral(R"SQL(
create or replace function zq_WLBill_Removed() returns trigger language plpgsql as $$
begin
  delete from WLBillEntry where FInterID = old.FInterID;
  return old;
end $$)SQL"),
        QStringLiteral("create or replace trigger tr_WLBill_Removed after delete on WLBill "
                       "for each row execute function zq_WLBill_Removed()"),

        // Rewrites the price-adjustment lines of one purchase bill (of one
        // product, or of all) from its lines, under last-purchase-price
        // costing (under the average none are kept: the month's cost takes
        // the receipts at their own amounts). A receipt line revalues the
        // stock each store holds before the bill from that stock's own book
        // value (with what the bill's earlier lines revalued) to the line's
        // price, one line per store with stock whose value changes; a return
        // line its own quantity in its own store, from the unit cost of the
        // stock held there (the line's FHisPrice when the store holds none).
        // A missing or stale FHisPrice never becomes the base. Purchase lines
        // number from 1: the adjustment of line n has FEntryID -n, FQty 0,
        // FPrice the difference per piece, FMemo the quantity, FHisPrice the
        // unit cost it starts from.
        QStringLiteral(R"SQL(
create or replace function zq_WritePriceAdjustments(p_InterID integer, p_ItemID integer default null)
returns void language plpgsql as $$
declare
  v_kind integer;
  v_store integer;
  l record;
  s record;
  v_done numeric;
  v_held numeric;
  v_value numeric;
  v_unit numeric;
  v_amount numeric;
begin
  select h.FTranType, coalesce(nullif(h.FInStockID, 0), h.FOutStockID) into v_kind, v_store
  from ICStockBill h where h.FInterID = p_InterID;
  delete from ICStockBillEntry e
  where e.FInterID = p_InterID and e.FEntryID < 0 and (p_ItemID is null or e.FItemID = p_ItemID);
  if v_kind is null or v_kind not in (112, 114) or zq_CostStyle() <> 1 then
    return;
  end if;
  -- The stock and book value before the bill of every product it holds, by
  -- store, read once for all its lines (the bill's own adjustments are not
  -- before it, so what the lines write here never changes them).
  if to_regclass('pg_temp.zq_AdjustBase') is null then
    create temp table zq_AdjustBase (FStockID integer, FItemID integer, FQty numeric, FAmount numeric);
    create index on zq_AdjustBase (FItemID, FStockID);
  end if;
  truncate zq_AdjustBase;
  insert into zq_AdjustBase
  select v.FStockID, v.FItemID, v.FQty, v.FAmount
  from zq_StockValueAt('infinity', null, null, null, p_InterID,
                       array(select distinct e.FItemID from ICStockBillEntry e
                             where e.FInterID = p_InterID and e.FEntryID > 0 and e.FItemID is not null
                               and (p_ItemID is null or e.FItemID = p_ItemID))) v;
  for l in select e.FEntryID, e.FItemID, coalesce(e.FQty, 0) as qty, coalesce(e.FPrice, 0) as price,
                  e.FHisPrice as his
           from ICStockBillEntry e
           where e.FInterID = p_InterID and e.FEntryID > 0 and e.FItemID is not null
             and (p_ItemID is null or e.FItemID = p_ItemID)
           order by e.FEntryID loop
    if v_kind = 114 then
      continue when v_store is null;
      select coalesce(sum(v.FQty), 0), coalesce(sum(v.FAmount), 0) into v_held, v_value
      from zq_AdjustBase v where v.FItemID = l.FItemID and v.FStockID = v_store;
      v_unit := case when v_held <> 0 then round(v_value / v_held, 4) else nullif(l.his, 0) end;
      continue when v_unit is null or round(l.price - v_unit, 4) = 0;
      insert into ICStockBillEntry (FInterID, FEntryID, FTjStockID, FItemID, FQty, FPrice, FAmount, FMemo, FHisPrice)
      values (p_InterID, -l.FEntryID, v_store, l.FItemID, 0, round(l.price - v_unit, 4),
              round((l.price - v_unit) * l.qty, 4), trim_scale(l.qty)::text, v_unit);
      continue;
    end if;
    for s in select v.FStockID as store, v.FQty as held, coalesce(v.FAmount, 0) as value
             from zq_AdjustBase v
             join t_Stock t on t.FItemID = v.FStockID
             where v.FItemID = l.FItemID and v.FQty <> 0
             order by 1 loop
      select coalesce(sum(e.FAmount), 0) into v_done from ICStockBillEntry e
      where e.FInterID = p_InterID and e.FEntryID < 0 and e.FItemID = l.FItemID and e.FTjStockID = s.store;
      v_value := s.value + v_done;
      v_amount := round(s.held * l.price - v_value, 4);
      continue when v_amount = 0;
      insert into ICStockBillEntry (FInterID, FEntryID, FTjStockID, FItemID, FQty, FPrice, FAmount, FMemo, FHisPrice)
      values (p_InterID, -l.FEntryID, s.store, l.FItemID, 0, round(v_amount / s.held, 4), v_amount,
              trim_scale(s.held)::text, round(v_value / s.held, 4));
    end loop;
  end loop;
end $$)SQL"),

        // The last purchase price p of a product is in force after bill
        // p_after: the later counter sales and lent goods take it as unit
        // cost, the later other receipts, issues and transfers as price;
        // the bills those lines changed take their totals from them (a
        // sale's cost and profit, the others' amount). A store's bills at its
        // head office keep the store's costs (FCostsKept).
        QStringLiteral(R"SQL(
create or replace function zq_SetLaterCosts(p_ItemID integer, p_after integer, p_price numeric)
returns void language sql as $$
  update ICStockBillEntry e set FUnitCost = p_price, FCost = round(coalesce(e.FQty, 0) * p_price, 4)
  from ICStockBill h
  where h.FInterID = e.FInterID and h.FInterID > p_after and h.FTranType in (17, 27, 99)
    and e.FItemID = p_ItemID and e.FEntryID >= 0 and coalesce(h.FCostsKept, 0) = 0;
  update ICStockBillEntry e set FPrice = p_price, FAmount = round(coalesce(e.FQty, 0) * p_price, 4)
  from ICStockBill h
  where h.FInterID = e.FInterID and h.FInterID > p_after and h.FTranType in (115, 125, 31)
    and e.FItemID = p_ItemID and e.FEntryID >= 0 and coalesce(h.FCostsKept, 0) = 0;
  update ICStockBill h
  set FSumCost = case when h.FTranType = 99 then t.cost else h.FSumCost end,
      FSumProfit = case when h.FTranType = 99 then coalesce(h.FSumAmount, 0) - t.cost else h.FSumProfit end,
      FSumAmount = case when h.FTranType = 99 then h.FSumAmount else t.amount end
  from (select l.FInterID as id, sum(coalesce(l.FCost, 0)) as cost, sum(coalesce(l.FAmount, 0)) as amount
        from ICStockBillEntry l
        where l.FInterID > p_after and l.FEntryID >= 0
          and l.FInterID in (select x.FInterID from ICStockBillEntry x where x.FInterID > p_after and x.FItemID = p_ItemID)
        group by l.FInterID) t
  where h.FInterID = t.id and h.FTranType in (99, 115, 125, 31) and coalesce(h.FCostsKept, 0) = 0
    and (case when h.FTranType = 99 then h.FSumCost is distinct from t.cost
              else h.FSumAmount is distinct from t.amount end);
$$)SQL"),

        // The later purchase bills in force of a product after bill p_after,
        // by inner id.
        QStringLiteral(R"SQL(
create or replace function zq_LaterPurchases(p_ItemID integer, p_after integer)
returns table (FInterID integer) language sql stable as $$
  select distinct h.FInterID from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID
  where h.FTranType in (112, 114) and coalesce(h.FDeleted, 0) = 0 and h.FInterID > p_after
    and e.FItemID = p_ItemID and e.FEntryID >= 0
  order by 1
$$)SQL"),

        // Under the average cost styles, once purchase receipt p_bill went or
        // came back: each of its products' purchase price is that of the last
        // receipt in force, else its line's price before the bill (0 for a
        // product that had none), so no removed receipt's price stays. Under
        // last-purchase-price costing the chain sets the price. The last
        // receipt is looked for among the product's own newest lines first
        // (ix_ICStockBillEntry_item, by product and bill): a new style has a
        // line or two, and walking the set's receipts for it read every
        // receipt ever saved (13-18 s for 50 new styles at 50 000 receipts).
        // A product with more lines than that window (one the tills sell all
        // day: reading all its sales took seconds) goes on through the
        // receipts older than the window, newest first, each probed for the
        // product by that index.
        QStringLiteral(R"SQL(
create or replace function zq_SettlePurchasePrices(p_bill integer) returns void language plpgsql as $$
declare
  r record;
  v_seen integer;
  v_oldest integer;
  v_price numeric;
  v_items integer[] := '{}';
  v_prices numeric[] := '{}';
begin
  if zq_CostStyle() = 1 or not exists (select 1 from ICStockBill h where h.FInterID = p_bill and h.FTranType = 112) then
    return;
  end if;
  for r in select distinct on (e.FItemID) e.FItemID as item, coalesce(e.FHisPrice, 0) as his
           from ICStockBillEntry e where e.FInterID = p_bill and e.FEntryID >= 0 and e.FItemID is not null
           order by e.FItemID, e.FEntryID loop
    select count(*), min(l.FInterID),
           (array_agg(l.FPrice order by l.FInterID desc, l.FEntryID desc) filter (where h.FInterID is not null))[1]
      into v_seen, v_oldest, v_price
    from (select p.FInterID, p.FEntryID, p.FPrice from ICStockBillEntry p
          where p.FItemID = r.item and p.FEntryID >= 0
          order by p.FInterID desc limit 200) l
    left join ICStockBill h on h.FInterID = l.FInterID and h.FTranType = 112 and coalesce(h.FDeleted, 0) = 0;
    if v_price is null and v_seen >= 200 then
      select (select p.FPrice from ICStockBillEntry p
              where p.FItemID = r.item and p.FInterID = h.FInterID and p.FEntryID >= 0
              order by p.FEntryID desc limit 1)
        into v_price
      from ICStockBill h
      where h.FTranType = 112 and coalesce(h.FDeleted, 0) = 0 and h.FInterID <= v_oldest
        and exists (select 1 from ICStockBillEntry p
                    where p.FItemID = r.item and p.FInterID = h.FInterID and p.FEntryID >= 0)
      order by h.FInterID desc limit 1;
    end if;
    v_items := v_items || r.item;
    v_prices := v_prices || coalesce(v_price, r.his);
  end loop;
  update t_ICItem i set FPurPrice = x.price
  from unnest(v_items, v_prices) x(item, price)
  where i.FItemID = x.item and x.price is not null and i.FPurPrice is distinct from x.price;
end $$)SQL"),

        // Under last-purchase-price costing, after purchase bill p_InterID
        // was saved or restored (p_ReGen) or is being removed (not p_ReGen):
        // per product of the bill, the price in force from the bill on is its
        // price (a saved receipt) or the price before it; every later
        // purchase line in force takes the running price as FHisPrice, and a
        // receipt whose price differs moves it on (with the product's
        // FPurPrice and FSupplierID) and sets the costs after it; then the
        // adjustment lines of the later purchase bills are rewritten. One
        // product at a time across sessions, in the caller's transaction.
        QStringLiteral(R"SQL(
create or replace function zq_CacuSptjd(p_InterID integer, p_ReGen boolean) returns void language plpgsql as $$
declare
  v_kind integer;
  v_item integer;
  v_price numeric;
  r record;
begin
  if zq_CostStyle() <> 1 then
    return;
  end if;
  select h.FTranType into v_kind from ICStockBill h where h.FInterID = p_InterID;
  for v_item in select distinct e.FItemID from ICStockBillEntry e
                where e.FInterID = p_InterID and e.FEntryID >= 0 and e.FItemID is not null order by 1 loop
    perform pg_advisory_xact_lock(10103, v_item);
    -- The price before the bill is the line's FHisPrice; where the caller
    -- handed none, the last receipt in force before it, else (a return)
    -- the product's own price, never 0 for want of one.
    select case when v_kind = 112 and p_ReGen then coalesce(e.FPrice, 0)
                else coalesce(nullif(e.FHisPrice, 0),
                              (select p.FPrice from ICStockBill h join ICStockBillEntry p on p.FInterID = h.FInterID
                               where h.FTranType = 112 and coalesce(h.FDeleted, 0) = 0 and h.FInterID < p_InterID
                                 and p.FItemID = v_item and p.FEntryID >= 0
                               order by h.FInterID desc, p.FEntryID desc limit 1),
                              case when v_kind = 114 then (select i.FPurPrice from t_ICItem i where i.FItemID = v_item) end,
                              0) end
      into v_price
    from ICStockBillEntry e where e.FInterID = p_InterID and e.FEntryID >= 0 and e.FItemID = v_item
    order by e.FEntryID desc limit 1;
    update t_ICItem set FPurPrice = v_price where FItemID = v_item;
    if v_kind = 112 then
      perform zq_SetLaterCosts(v_item, p_InterID, v_price);
    end if;
    for r in select h.FInterID, h.FTranType, h.FOrgaID, e.FEntryID, coalesce(e.FPrice, 0) as price
             from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID
             where h.FInterID in (select p.FInterID from zq_LaterPurchases(v_item, p_InterID) p)
               and e.FItemID = v_item and e.FEntryID >= 0
             order by h.FInterID, e.FEntryID loop
      update ICStockBillEntry set FHisPrice = v_price
      where FInterID = r.FInterID and FEntryID = r.FEntryID and FItemID = v_item;
      if r.FTranType = 112 and round(r.price - v_price, 4) <> 0 then
        v_price := r.price;
        perform zq_SetLaterCosts(v_item, r.FInterID, v_price);
        update t_ICItem set FPurPrice = v_price, FSupplierID = r.FOrgaID where FItemID = v_item;
      end if;
    end loop;
    perform zq_WritePriceAdjustments(p.FInterID, v_item) from zq_LaterPurchases(v_item, p_InterID) p;
  end loop;
end $$)SQL"),

        // Under last-purchase-price costing, after bill p_InterID moved stock
        // without setting a price: the stock before each later purchase bill
        // of its products changed, so their adjustment lines are rewritten;
        // no price moves. Call it while the bill's lines are still there.
        QStringLiteral(R"SQL(
create or replace function zq_RecacuSptjd(p_InterID integer) returns void language plpgsql as $$
declare
  v_item integer;
begin
  if zq_CostStyle() <> 1 then
    return;
  end if;
  for v_item in select distinct e.FItemID from ICStockBillEntry e
                where e.FInterID = p_InterID and e.FEntryID >= 0 and e.FItemID is not null order by 1 loop
    perform pg_advisory_xact_lock(10103, v_item);
    perform zq_WritePriceAdjustments(p.FInterID, v_item) from zq_LaterPurchases(v_item, p_InterID) p;
  end loop;
end $$)SQL"),

        // Sets a flag of the opening-balance close; only a row that exists.
        QStringLiteral(R"SQL(
create or replace function zq_SetInitFlag(p_key varchar, p_value varchar) returns void language sql as $$
  update t_systemprofile set FValue = p_value, FEditTime = localtimestamp(0) where lower(FKey) = lower(p_key)
$$)SQL"),

        // The start month compared with the open month: <0 before, 0 the
        // same, >0 after (a missing setting counts as 0).
        QStringLiteral(R"SQL(
create or replace function zq_StartAgainstCurrent() returns integer language sql stable as $$
  select (coalesce(zq_SettingInt('StartYear'), 0) * 12 + coalesce(zq_SettingInt('StartPeriod'), 0))
       - (coalesce(zq_SettingInt('CurrentYear'), 0) * 12 + coalesce(zq_SettingInt('CurrentPeriod'), 0))
$$)SQL"),

        // The opening stock of a product over all stores at its average
        // price: the amounts over the quantities (no row when they sum to 0).
        QStringLiteral(R"SQL(
create or replace function zq_InitAveragePrice() returns table (FItemID integer, FPrice numeric)
language sql stable as $$
  select d.FItemID, round(sum(coalesce(d.FAmount, 0)) / sum(coalesce(d.FQty, 0)), 4)
  from ICInitData d where d.FItemID is not null
  group by d.FItemID having sum(coalesce(d.FQty, 0)) <> 0
$$)SQL"),

        // Closes the opening stock into the balances of the start month: by
        // store and product (its price the amounts over the quantities, 0
        // when these sum to 0) and by colour and size. Products take their
        // average opening price as cost price, and so do the bill lines not
        // costed yet. One statement, so all or nothing.
        QStringLiteral(R"SQL(
create or replace function zq_CloseICInit(p_year integer, p_period integer) returns void language plpgsql as $$
begin
  delete from ICBal where FYear = p_year and FPeriod = p_period;
  delete from ICBal_Entry where FYear = p_year and FPeriod = p_period;
  perform zq_InitStockRows(p_year, p_period);
  -- A price of the month worked out before the opening came is stale.
  insert into t_icitem_cost_wait (FItemID)
  select c.FItemID from t_icitem_cost c where c.FYear = p_year and c.FPeriod = p_period and zq_CostStyle() = 2;
  perform zq_SetInitFlag('ICClosed', '1');
  update t_ICItem i set FPjCost = c.FPrice from zq_InitAveragePrice() c where i.FItemID = c.FItemID;
  update ICStockBillEntry e set FUnitCost = c.FPrice, FCost = round(coalesce(e.FQty, 0) * c.FPrice, 4)
  from zq_InitAveragePrice() c
  where e.FItemID = c.FItemID and e.FEntryID >= 0 and coalesce(e.FUnitCost, 0) = 0;
end $$)SQL"),

        QString::fromUtf8(R"SQL(
create or replace function zq_UnCloseICInit() returns void language plpgsql as $$
begin
  if zq_StartAgainstCurrent() < 0 then
    raise exception '启用期间与当前期间不一致，不能返回初始化！';
  end if;
  delete from ICBal;
  delete from ICBal_Entry;
  perform zq_SetInitFlag('ICClosed', '0');
end $$)SQL"),

        // Removes the balances with partners and the opening pseudo bills
        // (kind -22 for a customer, -12 for any other partner, inner id
        // minus the partner's id); the close writes them anew.
        QStringLiteral(R"SQL(
create or replace function zq_ClearWLInit() returns void language plpgsql as $$
begin
  delete from WLBal;
  if to_regclass('wlsettlebal') is not null then
    execute 'delete from WLSettleBal';
  end if;
  delete from ICStockBill where FTranType in (-12, -22);
end $$)SQL"),

        QString::fromUtf8(R"SQL(
create or replace function zq_CloseWLInit() returns void language plpgsql as $$
declare
  v_year integer := coalesce(zq_SettingInt('StartYear'), 0);
  v_period integer := coalesce(zq_SettingInt('StartPeriod'), 0);
begin
  if zq_StartAgainstCurrent() <> 0 then
    raise exception '帐套当前月份与启用月份不一致,不能关闭初始化!';
  end if;
  perform zq_ClearWLInit();
  perform zq_InitPartnerRows(v_year, v_period);
  insert into ICStockBill (FInterID, FOrgaID, FTranType, FSumAmount)
  select -w.FOrgaID, w.FOrgaID, case when w.FItemClassID = 1 then -22 else -12 end, sum(coalesce(w.FAmount, 0))
  from WLInitData w where w.FItemClassID is not null and w.FOrgaID is not null
  group by w.FItemClassID, w.FOrgaID;
  perform zq_SetInitFlag('WLClosed', '1');
end $$)SQL"),

        QString::fromUtf8(R"SQL(
create or replace function zq_UnCloseWLInit() returns void language plpgsql as $$
begin
  if zq_StartAgainstCurrent() <> 0 then
    raise exception '帐套当前月份与启用月份不一致,不能返回初始化!';
  end if;
  perform zq_ClearWLInit();
  perform zq_SetInitFlag('WLClosed', '0');
end $$)SQL"),

        // The opening cash balances become the balances of the start month.
        QStringLiteral(R"SQL(
create or replace function zq_CloseCashInit() returns void language plpgsql as $$
begin
  delete from CashBal;
  perform zq_InitCashRows(zq_SettingInt('StartYear'), zq_SettingInt('StartPeriod'));
  perform zq_SetInitFlag('CashClosed', '1');
end $$)SQL"),

        QStringLiteral(R"SQL(
create or replace function zq_UnCloseCashInit() returns void language plpgsql as $$
begin
  delete from CashBal;
  perform zq_SetInitFlag('CashClosed', '0');
end $$)SQL"),
    };
    // The group of reserve members, which the member list never deletes.
    g.seed = {QString::fromUtf8("insert into VipGroup (FGroupName, FZkRate) values ('预备会员', 100) "
                                "on conflict (FGroupName) do nothing")};
    return g;
}

}  // namespace zq::database
