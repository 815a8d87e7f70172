#include "database/groups.h"

namespace zq::database {

// What the stock bill grid asks of the database: the stock of a product by
// colour and size in a store while a bill is entered, and the balance with
// a partner before a bill.
Group groupBillGrid()
{
    Group g;
    g.name = QStringLiteral("billgrid");
    g.functions = {
        // Today's stock of a product by colour and size in the stores of that
        // name, the bill being modified left out (0: none), colour by colour.
        QStringLiteral(R"SQL(
create or replace function sp_GetStockQty_EditBill(p_ItemID integer, p_StockName varchar, p_InterID integer)
returns table (FColor varchar, FSizeID integer, FQty numeric)
language plpgsql stable as $$
#variable_conflict use_column
begin
  return query
  select s.FColor, s.FSizeID, sum(s.FQty)
  from zq_StockAt(current_date, null, p_ItemID, null, null, nullif(p_InterID, 0)) s
  join t_Stock st on st.FItemID = s.FStockID
  where st.FName = p_StockName
  group by s.FColor, s.FSizeID
  having sum(s.FQty) <> 0
  order by s.FColor, s.FSizeID;
end $$)SQL"),

        // The open balance with a partner of a class (2 supplier, 13 member,
        // 1 customer): its opening balance of the open month plus what the
        // bills in force from that month on add, the two named bills left
        // out (0: none). Null when the partner has neither.
        QStringLiteral(R"SQL(
create or replace function sp_GetCurWLBal(p_OrgaID integer, p_TranType integer, p_StockBillInterID integer,
    p_WLBillInterID integer, out Amount numeric)
language plpgsql stable as $$
declare
  v_from date := zq_StockBaseMonth(current_date);
  v_beg numeric;
  v_moves numeric;
begin
  select sum(w.FBegBal) into v_beg from WLBal w
  where w.FYear = extract(year from v_from) and w.FPeriod = extract(month from v_from)
    and w.FItemClassID = p_TranType and w.FOrgaID = p_OrgaID;
  select sum(m.FAmount) into v_moves
  from zq_PartnerMoves(v_from, 'infinity'::date, nullif(p_StockBillInterID, 0), nullif(p_WLBillInterID, 0)) m
  where m.FItemClassID = p_TranType and m.FOrgaID = p_OrgaID;
  Amount := case when v_beg is null and v_moves is null then null
                 else coalesce(v_beg, 0) + coalesce(v_moves, 0) end;
end $$)SQL"),
    };
    return g;
}

}  // namespace zq::database
