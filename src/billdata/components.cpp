#include "billdata/components.h"

#include "billdata/InitData.h"
#include "billdata/OrderBill.h"
#include "billdata/PublicData.h"
#include "com/registry.h"

namespace zq::billdata {

void registerBillDataComponents()
{
    auto &registry = com::Registry::instance();
    registry.add(QStringLiteral("Zq_BillData_IKPNu.PublicData"), [] { return new PublicData; });
    registry.add(QStringLiteral("Zq_BillData_IKPNu.OrderBill"), [] { return new OrderBill; });
    registry.add(QStringLiteral("Zq_BillData_IKPNu.InitData"), [] { return new InitData; });
}

}  // namespace zq::billdata
