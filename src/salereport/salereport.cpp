#include "salereport/salereport.h"

#include "com/registry.h"
#include "core/error.h"
#include "reportframe/billsummary.h"
#include "salereport/frmRp_SaleFx.h"
#include "salereport/frmRp_SaleHzb.h"
#include "salereport/frmRp_SaleMxb.h"
#include "salereport/frmRp_SaleOrder.h"
#include "salereport/frmRp_SalerHzb.h"
#include "salereport/frmRp_Zxfx.h"
#include "salereport/module.h"

namespace zq::salereport {

using namespace Internal;

namespace {

// The counter and member reports come with the counter reports' library.
[[noreturn]] void notProvided(const char *caption)
{
    throw Error(err::ComponentMissing, QStringLiteral("功能“%1”尚未提供").arg(QString::fromUtf8(caption)));
}

}  // namespace

void Report::ShowReport(const QString &Cnstr, int newUserID, const QString &newUserName, int ReportID)
{
    reportframe::ReportModule &m = saleModule();
    m.SetConnString(Cnstr);
    m.SetUserID(newUserID);
    m.SetUserName(newUserName);
    reportframe::ReportWindow *window = nullptr;
    switch (ReportID) {
    case 1: notProvided("Pos销售明细表");
    case 2: notProvided("收银员日报表");
    case 3: window = new reportframe::frmRp_BillHzb(m, reportframe::saleBillSummary()); break;
    case 4: window = new frmRp_SaleHzb; break;
    case 5: window = new frmRp_SaleFx; break;
    case 7: window = new frmRp_SaleMxb; break;
    case 9: notProvided("外借未还商品明细表");
    case 10: window = new frmRp_SalerHzb; break;
    case 11: notProvided("会员欠款余额表");
    case 12: notProvided("会员销售对帐单");
    case 13: notProvided("会员结欠明细表");
    case 14: notProvided("会员订货未完成明细表");
    case 21: window = new frmRp_SaleOrder; break;
    case 22: window = new frmRp_Zxfx; break;
    default: return;
    }
    m_last = window;
    window->showReport();
}

void Report::RunPosSaleMxb(const QString &Cnstr, int newUserID, const QDate &, const QString &, const QString &,
                           const QString &)
{
    saleModule().SetConnString(Cnstr);
    saleModule().SetUserID(newUserID);
    notProvided("Pos销售明细表");
}

void registerSaleReportComponents()
{
    com::Registry::instance().add(QStringLiteral("Zq_SaleReport_Ikpnu.Report"), [] { return new Report; });
}

}  // namespace zq::salereport
