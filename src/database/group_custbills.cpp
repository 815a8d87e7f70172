#include "database/groups.h"

namespace zq::database {

// What the customer bill windows ask of the database beside the bill data
// layer: a product's stock in every store while goods are lent out.
Group groupCustBills()
{
    Group g;
    g.name = QStringLiteral("custbills");
    g.functions = {
        // Today's non-zero stock of a product by store, colour and size in
        // the real stores, the given store first (0: none first), then by
        // store code, colour and size code, so the rows of one store and
        // colour come together.
        QStringLiteral(R"SQL(
create or replace function sp_GetPos_StockQty(p_ItemID integer, p_CurStockID integer)
returns table (FStockName varchar, FColor varchar, FSizeID integer, FSize varchar, FQty numeric)
language plpgsql stable as $$
#variable_conflict use_column
begin
  return query
  select st.FName::varchar, s.FColor::varchar, s.FSizeID, z.FName::varchar, s.FQty
  from zq_StockAt(current_date, null, p_ItemID) s
  join t_Stock st on st.FItemID = s.FStockID
  left join t_Size z on z.FItemID = s.FSizeID
  where coalesce(st.FVirtual, 0) = 0
  order by (s.FStockID = coalesce(p_CurStockID, 0)) desc, st.FNumber, st.FItemID, s.FColor, z.FNumber, s.FSizeID;
end $$)SQL"),
    };
    return g;
}

}  // namespace zq::database
