#include "stockreport/stockreport.h"

#include "com/registry.h"
#include "db/command.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "stockreport/FrmRp_StockMxz.h"
#include "stockreport/frmRp_StockBal.h"
#include "stockreport/mdlStockMan.h"

namespace zq::stockreport {

using namespace Internal;

void Report::ShowReport(const QString &cnstr, int newUserID, const QString &newUserName, int ReportID)
{
    SetConnString(cnstr);
    SetUserID(newUserID);
    SetUserName(newUserName);
    ReportWindow *window = nullptr;
    switch (ReportID) {
    case 2: window = new frmRp_StockBal; break;
    case 5: window = new FrmRp_StockMxz; break;
    default: return;
    }
    m_last = window;
    window->showReport();
}

std::shared_ptr<db::Recordset> StockReport::GetStockMxz(int itemID, const QString &color, const QString &size,
                                                        const QDate &fromDate, const QDate &toDate,
                                                        const QString &stockName)
{
    db::Connection cn(GetConnString());
    if (!size.isEmpty()) {
        return cn.OpenRecordset(
            QStringLiteral("select * from Rp_StockMxz(?::integer, ?::varchar, ?::varchar, ?::date, ?::date, ?::varchar)"),
            {itemID, color.isNull() ? QStringLiteral("") : color, size, fromDate, toDate, stockName});
    }
    return cn.OpenRecordset(
        QStringLiteral("select * from Rp_StockMxz_WithoutColorSize(?::integer, ?::date, ?::date, ?::varchar)"),
        {itemID, fromDate, toDate, stockName});
}

void registerStockReportComponents()
{
    com::Registry &r = com::Registry::instance();
    r.add(QStringLiteral("Zq_StockReport_Ikpnu.Report"), [] { return new Report; });
    r.add(QStringLiteral("Zq_StockReport_Ikpnu.StockReport"), [] { return new StockReport; });
}

}  // namespace zq::stockreport
