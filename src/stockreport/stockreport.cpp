#include "stockreport/stockreport.h"

#include "com/registry.h"
#include "db/command.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "stockreport/FrmRp_StockMxz.h"
#include "stockreport/frmRp_StockBal.h"
#include "stockreport/frmRp_TranTypeHzb.h"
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
    case 4: window = new frmRp_TranTypeHzb; break;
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

std::shared_ptr<db::Recordset> StockReport::GetTranType_Hzb(const QDate &fromDate, const QDate &toDate,
                                                            const QString &stockName)
{
    const QVariant store = storeFilter(stockName, QStringLiteral("(全部仓库)"));
    db::Connection cn(GetConnString());
    return cn.OpenRecordset(
        QStringLiteral(
            "select t1.FNumber, t1.FName, t1.FProductNo, t1.FUnit, t2.* from t_ICItem t1 join ("
            " select m.FItemID, sum(m.beg) as FBegQty,"
            "  sum(case when m.kind = 112 then m.q else 0 end) as F112,"
            "  -sum(case when m.kind = 114 then m.q else 0 end) as F114,"
            "  sum(case when m.kind = 17 then m.q else 0 end) as F17,"
            "  sum(case when m.kind = 115 then m.q else 0 end) as F115,"
            "  sum(case when m.kind = 31 and m.side = 'I' then m.q else 0 end) as F31_1,"
            "  sum(case when m.side = 'I' then m.q else 0 end) as FSumIn,"
            "  -sum(case when m.kind = 125 then m.q else 0 end) as F125,"
            "  -sum(case when m.kind = 31 and m.side = 'O' then m.q else 0 end) as F31_2,"
            "  -sum(case when m.kind = 27 then m.q else 0 end) as F27,"
            "  -sum(case when m.kind = 99 then m.q else 0 end) as F99,"
            "  -sum(case when m.side = 'O' then m.q else 0 end) as FSumOut,"
            "  sum(m.beg) + sum(m.q) as FEndQty"
            " from (select d.FItemID, 0 as kind, 'B'::char as side, d.FQty as beg, 0::numeric as q"
            "       from zq_StockDetail(null, ?::date - 1, ?::integer) d"
            "       union all"
            "       select d.FItemID, d.FTranType, d.FSide, 0, d.FQty"
            "       from zq_StockDetail(?::date, ?::date, ?::integer) d where d.FEntryID >= 0) m"
            " group by m.FItemID) t2 on t1.FItemID = t2.FItemID "
            "order by t1.FNumber, t1.FProductNo"),
        {fromDate, store, fromDate, toDate, store});
}

void registerStockReportComponents()
{
    com::Registry &r = com::Registry::instance();
    r.add(QStringLiteral("Zq_StockReport_Ikpnu.Report"), [] { return new Report; });
    r.add(QStringLiteral("Zq_StockReport_Ikpnu.StockReport"), [] { return new StockReport; });
}

}  // namespace zq::stockreport
