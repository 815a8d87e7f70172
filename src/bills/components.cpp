/*
 * Fills two lookup tables with creators for the library: the component registry, and the window
 * table that openBillWindow reads. Each creator is a lambda that makes a new object per call, so
 * nothing is built at registration. It has to run before a bill window is opened by name.
 */
#include "bills/components.h"

#include "bills/RunBill.h"
#include "bills/PrintCredit.h"
#include "bills/TDPrint.h"
#include "bills/billwindows.h"
#include "bills/frmCredit.h"
#include "bills/frmSkd.h"
#include "bills/frmVipOrder.h"
#include "bills/frmDefPrint.h"
#include "bills/frmTDFmtSelect.h"
#include "bills/frmNewBarCode.h"
#include "bills/frmPrintBarCode.h"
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
    registry.add(QStringLiteral("zqDj_Ikpnu.ViewBill"), [] { return new ViewBill; });
    // The names given to registerBillWindow must match those in the bill kind table, apart from
    // case, or opening that kind throws ComponentMissing.
    registerBillWindow(QStringLiteral("frmSkd"), [] { return new frmSkd; });
    registerBillWindow(QStringLiteral("frmFkd"), [] { return new frmFkd; });
    registerBillWindow(QStringLiteral("frmVipOrder"), [] { return new frmVipOrder; });
    // Serves both lend kinds, 17 and 27.
    registerBillWindow(QStringLiteral("frmCredit"), [] { return new frmCredit; });
    registry.add(QStringLiteral("ZqDj_Ikpnu.PrintCredit"), [] { return new PrintCredit; });
    registry.add(QStringLiteral("ZqDj_Ikpnu.frmDefPrint"), [] { return new frmDefPrint; });
    // Registered in both tables, so it can be made as a component or opened by window name.
    registerBillWindow(QStringLiteral("frmDefPrint"), [] { return new frmDefPrint; });
    // The template choice behind 预览 and 打印 of every stock bill window.
    registerBillWindow(QStringLiteral("frmTDFmtSelect"), [] { return new frmTDFmtSelect; });
    registerBillWindow(QStringLiteral("frmPrintBarCode"), [] { return new frmPrintBarCode; });
    registerBillWindow(QStringLiteral("frmNewBarCode"), [] { return new frmNewBarCode; });
    // Serves kinds 112 and 114.
    registerBillWindow(QStringLiteral("frmPurRkd"), [] { return new frmPurRkd; });
    // One window for five kinds: 22, 24, 31, 115 and 125. Its Init gets the kind first to tell
    // them apart.
    registerBillWindow(QStringLiteral("frmOtherBill"), [] { return new frmOtherBill; });
    registerBillWindow(QStringLiteral("frmOrderBill"), [] { return new frmOrderBill; });
}

}  // namespace zq::bills
