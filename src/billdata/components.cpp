/*
 * Enters PublicData, InitData and the bill classes in the COM registry under their program ids,
 * each with a function that makes a new object whenever it is called.
 */
#include "billdata/components.h"

#include "billdata/Credit.h"
#include "billdata/InitData.h"
#include "billdata/OrderBill.h"
#include "billdata/OtherBill.h"
#include "billdata/PosData.h"
#include "billdata/PurRkd.h"
#include "billdata/SFKData.h"
#include "billdata/vipOrder.h"
#include "billdata/PublicData.h"
#include "com/registry.h"

namespace zq::billdata {

// The program ids are plain strings the compiler cannot check against the classes, so renaming a
// class must leave its id alone for callers that ask by it. A new bill class needs its line here
// and, to be reached by bill kind, an entry in the keeper registry as well.
void registerBillDataComponents()
{
    auto &registry = com::Registry::instance();
    registry.add(QStringLiteral("Zq_BillData_IKPNu.PublicData"), [] { return new PublicData; });
    registry.add(QStringLiteral("Zq_BillData_IKPNu.OrderBill"), [] { return new OrderBill; });
    registry.add(QStringLiteral("Zq_BillData_IKPNu.InitData"), [] { return new InitData; });
    registry.add(QStringLiteral("Zq_BillData_IKPNu.PurRkd"), [] { return new PurRkd; });
    registry.add(QStringLiteral("Zq_BillData_IKPNu.OtherBill"), [] { return new OtherBill; });
    registry.add(QStringLiteral("Zq_BillData_IKPNu.PosData"), [] { return new PosData; });
    registry.add(QStringLiteral("Zq_BillData_IKPNu.Credit"), [] { return new Credit; });
    registry.add(QStringLiteral("Zq_BillData_IKPNu.SFKData"), [] { return new SFKData; });
    registry.add(QStringLiteral("Zq_BillData_IKPNu.vipOrder"), [] { return new vipOrder; });
}

}  // namespace zq::billdata
