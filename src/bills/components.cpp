#include "bills/components.h"

#include "bills/RunBill.h"
#include "bills/TDPrint.h"
#include "bills/billwindows.h"
#include "bills/frmOrderBill.h"
#include "bills/frmOtherBill.h"
#include "bills/frmPurRkd.h"
#include "com/registry.h"

namespace zq::bills {

void registerBillComponents()
{
    auto &registry = com::Registry::instance();
    registry.add(QStringLiteral("ZqDj_Ikpnu.RunBill"), [] { return new RunBill; });
    registry.add(QStringLiteral("ZqDj_Ikpnu.TDPrint"), [] { return new TDPrint; });
    registerBillWindow(QStringLiteral("frmPurRkd"), [] { return new frmPurRkd; });
    registerBillWindow(QStringLiteral("frmOtherBill"), [] { return new frmOtherBill; });
    registerBillWindow(QStringLiteral("frmOrderBill"), [] { return new frmOrderBill; });
}

}  // namespace zq::bills
