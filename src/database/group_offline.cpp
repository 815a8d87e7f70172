#include "database/groups.h"

namespace zq::database {

// An offline counter's downloads from a main account set: the main set's
// server time at the start of the last completed download, one row per
// main set (by its identity), written in the download's own transaction so
// a failed download keeps the old mark. And, at the main set, the store of
// a counter's bills sent to it: one call, so the transaction that holds the
// open month and the members' rows never waits on the link.
Group groupOffline()
{
    Group g;
    g.name = QStringLiteral("offline");
    g.tables = {
        {QStringLiteral("zq_DownLoadMark"),
         {col("FSourceSet", "uuid not null"), col("FTime", "timestamp not null")},
         QStringLiteral("FSourceSet"),
         {}},
    };
    g.functions = {
        // A counter sale written without the till's costs, costed as the
        // store's till costs a sale it saves: each line at the unit cost the
        // till takes for its product on the sale's day, the header's cost and
        // profit from its lines, and the cost chain after it.
        QStringLiteral(R"SQL(
create or replace function zq_CostSaleAsTheTill(p_id integer) returns void language plpgsql as $$
begin
  update ICStockBillEntry e set FUnitCost = c.unit, FCost = round(coalesce(e.FQty, 0) * c.unit, 4)
    from (select l.ctid as tid, zq_SaleUnitCost(l.FItemID, h.FDate) as unit
            from ICStockBillEntry l join ICStockBill h on h.FInterID = l.FInterID
           where l.FInterID = p_id and coalesce(l.FEntryID, 0) >= 0) c
   where e.FInterID = p_id and e.ctid = c.tid;
  update ICStockBill h set FSumCost = s.cost, FSumProfit = coalesce(h.FSumAmount, 0) - s.cost
    from (select coalesce(sum(FCost), 0) as cost from ICStockBillEntry
           where FInterID = p_id and coalesce(FEntryID, 0) >= 0) s
   where h.FInterID = p_id;
  perform zq_RecacuSptjd(p_id);
end $$)SQL"),
        // An offline counter's bills stored at its main set in the caller's
        // transaction, from rows the counter mapped to this set's ids beforehand
        // (p_set: "bills" in store order, each {src, id, kind, draw, month,
        // srcno, earlier}, draw {h, k, d} the head, counter key and day of
        // the number a new copy takes; "heads", "lines", "details" as rows of the bill
        // tables by lower-case column name, with the column lists "headCols",
        // "lineCols", "detailCols"; "threshold", the purchases at which a
        // provisional member becomes a full one; "closedText", what a refusal
        // of bills in a closed month says first). The ids were drawn before,
        // outside it; the numbers are drawn here, so only bills stored use
        // one up. A copy sent before keeps its id and
        // number and gives back its member effects first; a purchase copy
        // leaves as the purchase window's removal takes it out. Each stored
        // bill then takes its number, its member's purchases, points and
        // journal, and its costs: a sale as the till costs it, a purchase as
        // the purchase window saves it, another kind at its own prices. The
        // statements are those of the store's own saves (billdata: the member
        // sale, costSaleAsTheTill, costOtherSave, costPurchaseSave,
        // clearPurchaseForSaveOver). Returns the number of bills stored.
        QStringLiteral(R"SQL(
create or replace function zq_StoreCounterBills(p_origin uuid, p_set jsonb) returns integer
language plpgsql as $$
declare
  v_open integer;
  v_closed text;
  v_held text;
  v_text text;
  v_threshold numeric := coalesce((p_set->>'threshold')::numeric, 0);
  v_found text[];
  v_expected text[];
  v_nos jsonb := '{}';
  v_drawn jsonb := '{}';
  v_no text;
  v_seq integer;
  v_cols text;
  v_count integer := 0;
  c record;
  r record;
  m record;
begin
  -- A holder of what the store needs (a month close, a member's row) is
  -- waited for a few seconds, then the run refuses and can be tried again.
  perform set_config('lock_timeout', '5s', true);
  v_open := zq_LockOpenMonth();
  -- The month may have closed since the counter read it: the run is one,
  -- the bills of open months wait with those of the closed one.
  select zq_BoxList(array_agg(b.srcno order by b.n) filter (where b.month < v_open)),
         zq_BoxList(array_agg(b.srcno order by b.n) filter (where b.month is null or b.month >= v_open))
    into v_closed, v_held
    from (select (e.v->>'src')::integer as src, (e.v->>'id')::integer as id, (e.v->>'kind')::integer as kind,
                         e.v->'draw' as draw, (e.v->>'month')::integer as month, e.v->>'srcno' as srcno,
                         (e.v->>'earlier')::boolean as earlier, e.n
                    from jsonb_array_elements(p_set->'bills') with ordinality as e(v, n)) b;
  if v_closed is not null then
    v_text := (p_set->>'closedText') || E'\n' || v_closed;
    if v_held is not null then v_text := v_text || E'\n以下单据随之未能上传/下载：\n' || v_held; end if;
    raise exception '%', v_text;
  end if;

  -- The members' rows first, in one order, as a till's save takes its
  -- member before the counters.
  perform 1 from Vip v
    where v.FVipID in (select (h->>'fvipid')::integer from jsonb_array_elements(p_set->'heads') h
                       union
                       select x.FVipID from ICStockBill x
                        where x.FOriginSet = p_origin
                          and x.FOriginInterID in (select (b->>'src')::integer from jsonb_array_elements(p_set->'bills') b))
    order by v.FVipID for update;
  -- The earlier copies, locked: they must be the ones the counter found.
  select coalesce(array_agg(x.FOriginInterID || ':' || x.FInterID order by x.FOriginInterID), '{}') into v_found
    from (select FOriginInterID, FInterID from ICStockBill
           where FOriginSet = p_origin
             and FOriginInterID in (select (b->>'src')::integer from jsonb_array_elements(p_set->'bills') b)
           order by FInterID for update) x;
  select coalesce(array_agg(b.src || ':' || b.id order by b.src) filter (where b.earlier), '{}') into v_expected
    from jsonb_to_recordset(p_set->'bills') as b(src integer, id integer, earlier boolean);
  if v_found <> v_expected then
    raise exception '主帐套中这些单据的上传副本刚刚有变动（另一次上传正在进行？），请稍后重新上传！';
  end if;
  -- The products whose purchase price the receipts here write (the earlier
  -- copies' and the new ones'), taken in their order before any is written
  -- and before the counters, as a receipt's save takes them
  -- (costPurchaseSave): written receipt by receipt, an upload of a receipt
  -- of C and then one of B and a receipt of B and C saved at the store
  -- waited for each other in a circle until the server aborted the upload.
  perform 1 from t_ICItem i
  where i.FItemID in (select e.FItemID from ICStockBill x join ICStockBillEntry e on e.FInterID = x.FInterID
                      where x.FOriginSet = p_origin and x.FTranType in (112, 114)
                        and x.FOriginInterID in (select (b->>'src')::integer from jsonb_array_elements(p_set->'bills') b)
                      union
                      select (l->>'fitemid')::integer from jsonb_array_elements(coalesce(p_set->'lines', '[]')) l
                      where (l->>'finterid')::integer in (select (b->>'id')::integer
                                                          from jsonb_array_elements(p_set->'bills') b
                                                          where (b->>'kind')::integer in (112, 114)))
  order by i.FItemID
  for no key update;

  for c in select h.FInterID as id, coalesce(h.FTranType, 0) as kind, coalesce(h.FBillNo, '') as no,
                  coalesce(h.FVipID, 0) > 0 and coalesce(h.FDeleted, 0) = 0 as member,
                  coalesce(h.FCheckerID, 0) as checker, coalesce(h.FDeleted, 0) = 0 as live,
                  case when coalesce(h.FYear, 0) > 0 then h.FYear * 12 + coalesce(h.FPeriod, 0)
                       when h.FDate is not null then extract(year from h.FDate)::integer * 12
                                                     + extract(month from h.FDate)::integer
                       else 0 end as month
             from ICStockBill h
            where h.FOriginSet = p_origin
              and h.FOriginInterID in (select (b->>'src')::integer from jsonb_array_elements(p_set->'bills') b)
            order by h.FInterID loop
    v_nos := v_nos || jsonb_build_object(c.id::text, c.no);
    -- What it gave its member goes back; its journal goes with it.
    if c.member then
      update Vip v set FSumBuyAmount = coalesce(v.FSumBuyAmount, 0) - coalesce(h.FSumAmount, 0),
                       FSumJf_Un = coalesce(v.FSumJf_Un, 0) - (coalesce(h.FSumJf, 0) - coalesce(h.FJfExchange, 0)),
                       FSumJf = coalesce(v.FSumJf, 0) - (coalesce(h.FSumJf, 0) - coalesce(h.FJfExchange, 0))
        from ICStockBill h where h.FInterID = c.id and v.FVipID = h.FVipID;
      update VipJf_History set FDeleted = 1 where FBillInterID = c.id;
      update Vip v set FEditTime = localtimestamp(0) from ICStockBill h where h.FInterID = c.id and v.FVipID = h.FVipID;
    end if;
    delete from VipJf_History where FBillInterID = c.id;
    if c.kind in (112, 114) then
      if c.checker > 0 then raise exception '删除单据失败，单据“%”已经审核！', c.no; end if;
      if c.month < v_open then raise exception '对不起,不能删除以前月份的单据!'; end if;
      if not c.live then raise exception '单据“%”已经作废，不能修改！', c.no; end if;
      update ICStockBill set FDeleted = 1, FUpLoad = 0 where FInterID = c.id;
      -- Its products, which the new copy may lack, are costed after the commit.
      perform zq_MarkCostWaiting(array[c.id]);
      perform zq_CacuSptjd(c.id, false);
      -- The purchase price after it went, as the purchase window's removal
      -- leaves it: the last receipt's in force, else the one before it (0
      -- when there was none, so the removed copy's price never stays).
      perform zq_SettlePurchasePrices(c.id);
    end if;
    delete from ICStockBill where FInterID = c.id;
  end loop;

  -- The rows, the line figures in one pass once they are written.
  perform zq_DeferLineFigures();
  select string_agg(quote_ident(k), ', ') into v_cols from jsonb_array_elements_text(p_set->'headCols') k;
  execute format('insert into ICStockBill (%1$s) select %1$s from jsonb_populate_recordset(null::ICStockBill, $1)', v_cols)
    using p_set->'heads';
  if jsonb_array_length(coalesce(p_set->'lines', '[]')) > 0 then
    select string_agg(quote_ident(k), ', ') into v_cols from jsonb_array_elements_text(p_set->'lineCols') k;
    execute format('insert into ICStockBillEntry (%1$s) select %1$s from jsonb_populate_recordset(null::ICStockBillEntry, $1)',
                   v_cols)
      using p_set->'lines';
  end if;
  if jsonb_array_length(coalesce(p_set->'details', '[]')) > 0 then
    select string_agg(quote_ident(k), ', ') into v_cols from jsonb_array_elements_text(p_set->'detailCols') k;
    execute format('insert into ICStockBillEntry_1 (%1$s) select %1$s from jsonb_populate_recordset(null::ICStockBillEntry_1, $1)',
                   v_cols)
      using p_set->'details';
  end if;
  perform zq_LineFiguresNow();

  -- The new copies' numbers, from the counters of their kind and day in the
  -- order of counter and day (each counter's in the order of the bills), so
  -- that two runs at once take the counters' rows in one order.
  for r in select b.id, b.draw
             from (select (e.v->>'id')::integer as id, nullif(e.v->'draw', 'null'::jsonb) as draw, e.n
                     from jsonb_array_elements(p_set->'bills') with ordinality as e(v, n)) b
            where b.draw is not null and coalesce(v_nos->>b.id::text, '') = ''
            order by b.draw->>'k', b.draw->>'d', b.n loop
    v_seq := zq_NextBillSeq(r.draw->>'k', (r.draw->>'d')::date);
    v_drawn := v_drawn || jsonb_build_object(r.id::text, (r.draw->>'h') || lpad(v_seq::text, greatest(3, length(v_seq::text)), '0'));
  end loop;

  for r in select b.* from (select (e.v->>'src')::integer as src, (e.v->>'id')::integer as id, (e.v->>'kind')::integer as kind,
                         e.v->'draw' as draw, (e.v->>'month')::integer as month, e.v->>'srcno' as srcno,
                         (e.v->>'earlier')::boolean as earlier, e.n
                    from jsonb_array_elements(p_set->'bills') with ordinality as e(v, n)) b
            order by b.n loop
    v_count := v_count + 1;
    -- The earlier copy's number, else the one drawn for it above.
    v_no := coalesce(nullif(v_nos->>r.id::text, ''), v_drawn->>r.id::text);
    if coalesce(v_no, '') <> '' then update ICStockBill set FBillNo = v_no where FInterID = r.id; end if;
    select h.FVipID as vip, h.FDate as date, coalesce(h.FSumJf, 0) as points, coalesce(u.FUserName, '') as biller,
           coalesce(h.FSumAmount, 0) as amount, coalesce(h.FJfExchange, 0) as spent,
           coalesce(h.FGetJfAmount, 0) as paid, coalesce(h.FBillNo, '') as no,
           coalesce(h.FVipID, 0) > 0 and coalesce(h.FDeleted, 0) = 0 as counts
      into m from ICStockBill h left join t_User u on u.FUserID = h.FBillerID where h.FInterID = r.id;
    if m.counts then
      update Vip v set FSumBuyAmount = coalesce(v.FSumBuyAmount, 0) + m.amount,
                       FSumJf_Un = coalesce(v.FSumJf_Un, 0) + (m.points - m.spent),
                       FSumJf = coalesce(v.FSumJf, 0) + (m.points - m.spent),
                       FEditTime = localtimestamp(0),
                       FLastSaleDate = zq_LastSaleDate(v.FLastSaleDate, r.id),
                       FBogus = case when coalesce(v.FSumBuyAmount, 0) + m.amount >= v_threshold then 0 else v.FBogus end
       where v.FVipID = m.vip;
      update VipJf_History set FDeleted = 0 where FBillInterID = r.id;
      insert into VipJf_History (FBillInterID, FVipID, FDate, Fjf, FBiller, FMemo)
      values (r.id, m.vip, m.date, m.points, m.biller,
              case when m.amount < 0 then '退货扣减积分,退货金额：' || round(-m.amount, 2)::text
                   else '消费增加积分,消费金额：' || round(m.amount, 2)::text end);
      if m.spent <> 0 then
        insert into VipJf_History (FBillInterID, FVipID, FDate, Fjf, FBiller, FMemo)
        values (r.id, m.vip, m.date, -m.spent, m.biller, '积分兑换金额：' || round(m.paid, 2)::text || ',单号:' || m.no);
      end if;
    end if;
    if r.kind = 99 then
      perform zq_CostSaleAsTheTill(r.id);
    elsif r.kind not in (112, 114) then
      update ICStockBillEntry set FUnitCost = FPrice, FCost = FAmount where FInterID = r.id and coalesce(FEntryID, 0) >= 0;
      perform zq_RecacuSptjd(r.id);
    end if;
  end loop;

  -- Each purchase as the purchase window saves it, in the order stored: the
  -- price in force before it on its lines, a receipt's purchase price and
  -- supplier, the revaluation of the stock held before it, its cost chain.
  -- A copy blanked out at the counter is in force nowhere: it sets no price
  -- and its chain is the one without it.
  for r in select b.*, coalesce(h.FDeleted, 0) = 0 as live
             from (select (e.v->>'src')::integer as src, (e.v->>'id')::integer as id, (e.v->>'kind')::integer as kind,
                         e.v->'draw' as draw, (e.v->>'month')::integer as month, e.v->>'srcno' as srcno,
                         (e.v->>'earlier')::boolean as earlier, e.n
                    from jsonb_array_elements(p_set->'bills') with ordinality as e(v, n)) b
             join ICStockBill h on h.FInterID = b.id
            where b.kind in (112, 114) order by b.n loop
    update ICStockBillEntry e set FHisPrice = coalesce(i.FPurPrice, 0)
      from t_ICItem i where e.FInterID = r.id and e.FEntryID > 0 and i.FItemID = e.FItemID;
    if not r.live then
      perform zq_CacuSptjd(r.id, false);
      continue;
    end if;
    if r.kind = 112 then
      update t_ICItem i set FPurPrice = x.FPrice, FSupplierID = x.FOrgaID
        from (select distinct on (e.FItemID) e.FItemID, e.FPrice, h.FOrgaID
                from ICStockBillEntry e join ICStockBill h on h.FInterID = e.FInterID
               where e.FInterID = r.id and e.FEntryID > 0 order by e.FItemID, e.FEntryID desc) x
       where i.FItemID = x.FItemID;
    end if;
    perform zq_WritePriceAdjustments(r.id);
    perform zq_CacuSptjd(r.id, true);
  end loop;
  -- The new copies' products marked with them, as a save marks its bill:
  -- what the uploading program's own costing after the commit leaves (a
  -- product another costing holds, the program gone before it ran) is the
  -- server's worker's, not left uncosted until the close.
  perform zq_MarkCostWaiting(array(select (e.v->>'id')::integer from jsonb_array_elements(p_set->'bills') e(v)));
  return v_count;
end $$)SQL"),
    };
    return g;
}

}  // namespace zq::database
