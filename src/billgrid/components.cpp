#include "billgrid/components.h"

#include "billgrid/bill.h"
#include "com/registry.h"

namespace zq::billgrid {

void registerBillGridComponents()
{
    com::Registry::instance().add(QStringLiteral("ZqTable_IkpoNu.Bill"), [] { return new Bill; });
}

}  // namespace zq::billgrid
