#include "billgrid/components.h"

#include "billgrid/bill.h"
#include "billgrid/lsbill.h"
#include "com/registry.h"

namespace zq::billgrid {

void registerBillGridComponents()
{
    com::Registry::instance().add(QStringLiteral("ZqTable_IkpoNu.Bill"), [] { return new Bill; });
    com::Registry::instance().add(QStringLiteral("ZqTable_IkpoNu.LsBill"), [] { return new LsBill; });
}

}  // namespace zq::billgrid
