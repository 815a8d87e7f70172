#include "database/groups.h"

namespace zq::database {

// Cash bills: one header row per bill of every cash kind (102 expenses
// among them); the inner id comes from counter row 2.
Group groupCash()
{
    Group g;
    g.name = QStringLiteral("cash");
    g.tables = {
        {QStringLiteral("CashBill"),
         {col("FInterID", "integer not null"),
          col("FTranType", "smallint not null"),
          col("FDate", "date"),
          col("FDeptID", "integer", {C::Department}),
          col("FSumAmount", Money),
          col("FDeleted", "smallint default 0")},
         QStringLiteral("FInterID"),
         {QStringLiteral("create index ix_CashBill_kind_date on CashBill (FTranType, FDate)")}},
    };
    return g;
}

}  // namespace zq::database
