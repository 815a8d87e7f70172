/*
 * Opens the sales report windows for the host. Both entry points first write the login values into
 * the module object behind saleModule(), then build a window, remember it in m_last and show it. A
 * factory for Report goes into the component registry under its public name.
 */
#include "salereport/salereport.h"

#include "com/registry.h"
#include "core/error.h"
#include "reportframe/billsummarywindow.h"
#include "salereport/frmRp_SaleFx.h"
#include "salereport/frmRp_SaleHzb.h"
#include "salereport/frmRp_SaleMxb.h"
#include "salereport/frmRp_SaleOrder.h"
#include "salereport/frmRp_SalerHzb.h"
#include "salereport/frmRp_Zxfx.h"
#include "salereport/frmRp_Syyrbb.h"
#include "salereport/frmViewQtBill.h"
#include "salereport/memberreports.h"
#include "salereport/openlines.h"
#include "salereport/module.h"

namespace zq::salereport {

using namespace Internal;

void Report::ShowReport(const QString &Cnstr, int newUserID, const QString &newUserName, int ReportID)
{
    reportframe::ReportModule &m = saleModule();
    m.SetConnString(Cnstr);
    m.SetUserID(newUserID);
    m.SetUserName(newUserName);
    reportframe::ReportWindow *window = nullptr;
    switch (ReportID) {
    case 1: window = new frmViewQtBill; break;
    case 2: window = new frmRp_Syyrbb; break;
    case 3: window = new reportframe::frmRp_BillHzb(m, reportframe::saleBillSummary()); break;
    case 4: window = new frmRp_SaleHzb; break;
    case 5: window = new frmRp_SaleFx; break;
    case 7: window = new frmRp_SaleMxb; break;
    case 9: window = new frmRp_Credit; break;
    case 10: window = new frmRp_SalerHzb; break;
    case 11: window = new frmRp_VipQkBal; break;
    case 12: window = new frmRp_VipDzd; break;
    case 13: window = new frmRp_VipSettleMxb; break;
    case 14: window = new frmRp_VipUnCplOrder; break;
    case 21: window = new frmRp_SaleOrder; break;
    case 22: window = new frmRp_Zxfx; break;
    // An unknown id leaves m_last as it was, though the login values above have already been
    // replaced.
    default: return;
    }
    m_last = window;
    window->showReport();
}

// Leaves the module's user name as it stands, since none is passed in.
void Report::RunPosSaleMxb(const QString &Cnstr, int newUserID, const QDate &BillDate, const QString &ClassName,
                           const QString &StockName, const QString &Machine)
{
    saleModule().SetConnString(Cnstr);
    saleModule().SetUserID(newUserID);
    auto *window = new frmViewQtBill;
    // One day is a range with equal ends. Init takes the store before the shift, the reverse of
    // this method's own parameters, and runs before showReport so that the criteria are there when
    // the window appears.
    window->Init(BillDate, BillDate, StockName, ClassName, Machine);
    m_last = window;
    window->showReport();
}

void registerSaleReportComponents()
{
    com::Registry::instance().add(QStringLiteral("Zq_SaleReport_Ikpnu.Report"), [] { return new Report; });
}

}  // namespace zq::salereport
