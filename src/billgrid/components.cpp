/*
 * Puts a factory for each of three classes into the shared component registry under its program
 * name. Each factory call makes a new object with plain new.
 */
#include "billgrid/components.h"

#include "billgrid/bill.h"
#include "billgrid/lsbill.h"
#include "billgrid/wlinit.h"
#include "com/registry.h"

namespace zq::billgrid {

void registerBillGridComponents()
{
    com::Registry::instance().add(QStringLiteral("ZqTable_IkpoNu.Bill"), [] { return new Bill; });
    com::Registry::instance().add(QStringLiteral("ZqTable_IkpoNu.LsBill"), [] { return new LsBill; });
    com::Registry::instance().add(QStringLiteral("ZqTable_IkpoNu.WLInit"), [] { return new WLInit; });
}

}  // namespace zq::billgrid
