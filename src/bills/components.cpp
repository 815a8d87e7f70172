#include "bills/components.h"

#include "bills/RunBill.h"
#include "bills/TDPrint.h"
#include "bills/billwindows.h"
#include "bills/frmNewBarCode.h"
#include "bills/frmPrintBarCode.h"
#include "com/registry.h"

namespace zq::bills {

void registerBillComponents()
{
    auto &registry = com::Registry::instance();
    registry.add(QStringLiteral("ZqDj_Ikpnu.RunBill"), [] { return new RunBill; });
    registry.add(QStringLiteral("ZqDj_Ikpnu.TDPrint"), [] { return new TDPrint; });
    registerBillWindow(QStringLiteral("frmPrintBarCode"), [] { return new frmPrintBarCode; });
    registerBillWindow(QStringLiteral("frmNewBarCode"), [] { return new frmNewBarCode; });
}

}  // namespace zq::bills
