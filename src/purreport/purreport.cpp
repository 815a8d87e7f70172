/*
 * Opens a purchase report window by its id and runs the queries behind the purchase reports.
 * ShowReport stores the login in the module that purModule returns, and the queries take
 * connection, user, store and price rights from that same module, so the login has to be set
 * before they run. Filters are built as conditions that keep SQL text and values together. As
 * placeholders are filled by position, the values must be lined up in the order in which the
 * question marks appear in the finished statement.
 */
#include "purreport/purreport.h"

#include "com/registry.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "purreport/frmRp_JhHzb.h"
#include "purreport/frmRp_JhMxb.h"
#include "purreport/module.h"
#include "purreport/openorderlines.h"
#include "purreport/ordercompletion.h"
#include "purreport/ordersummary.h"
#include "purreport/payables.h"
#include "purreport/supplierstock.h"
#include "reportframe/billsummarywindow.h"
#include "reportframe/groupings.h"

#include <optional>

namespace zq::purreport {

using namespace Internal;

QStringList purGroupings()
{
    // Takes the captions from the same family that Rp_PurHzb resolves them against, so a caption
    // offered here can be looked up there.
    return reportframe::groupingCaptions(reportframe::GroupingFamily::Purchases);
}

void Report::ShowReport(const QString &Cnstr, int newUserID, const QString &newUserName, int ReportID)
{
    reportframe::ReportModule &m = purModule();
    // The login is stored before a window is made, because windows and their dialogs read it from
    // the module. An unknown id therefore still replaces the login, while m_last keeps its former
    // value.
    m.SetConnString(Cnstr);
    m.SetUserID(newUserID);
    m.SetUserName(newUserName);
    reportframe::ReportWindow *window = nullptr;
    switch (ReportID) {
    case 1: window = new reportframe::frmRp_BillHzb(m, reportframe::purBillSummary()); break;
    case 2: window = new frmRp_JhHzb; break;
    case 3: window = new frmRp_JhMxb; break;
    case 4: window = new frmRp_SupJxcHzb; break;
    case 5: window = new frmRp_SupJxcMxb; break;
    case 6: window = new frmRp_SupJhXsHzb; break;
    case 11: window = new frmRp_QkBal; break;
    case 12: window = new frmRp_Dzd; break;
    case 13: window = new frmRp_SettleMxb; break;
    case 21: window = new frmRp_OrderHzb; break;
    case 22: window = new frmRp_OrderCplHzb; break;
    case 23: window = new frmRp_OrderUnCplMxb; break;
    default: return;
    }
    m_last = window;
    window->showReport();
}

std::shared_ptr<db::Recordset> PurReport::Rp_BillTotal(const QDate &FromDate, const QDate &ToDate,
                                                       const db::Condition &QuerySql, int TranType,
                                                       const QString &Supplier, const QString &Stock,
                                                       db::Connection *cn)
{
    // Supplier goes last, behind the connection; Stock and Supplier are both strings, so the
    // compiler would not notice a swap.
    return reportframe::billTotal(purModule(), reportframe::purBillSummary(), FromDate, ToDate, QuerySql, TranType,
                                  Stock, QString(), cn, Supplier);
}

std::shared_ptr<db::Recordset> PurReport::Rp_PurHzb(const QDate &FromDate, const QDate &ToDate,
                                                    const db::Condition &QuerySql, const QString &TotalName_1,
                                                    const QString &TotalName_2, const QString &Supplier,
                                                    const QString &Stock)
{
    // Turns the one or two captions into the SQL pieces used below: select list, group by, and the
    // detail columns and joins.
    const reportframe::GroupingChoice g =
        reportframe::groupingChoice(reportframe::GroupingFamily::Purchases, TotalName_1, TotalName_2);

    reportframe::ReportModule &m = purModule();
    // Both end dates are included. The kinds are limited to 112 and 114 here, which the sign
    // expression below relies on.
    db::Condition where{QStringLiteral("t1.FTranType in (112, 114) and coalesce(t1.FDeleted, 0) = 0 "
                                       "and t1.FDate between ? and ?"),
                        {FromDate, ToDate}};
    where &= QuerySql;
    // A user bound to a store sees what came into his store, whatever he names.
    const QVariant bound = m.storeFilter(QString(), QString());
    // This adds to the store name filter and does not replace it, so a bound user who names
    // another store gets no rows.
    if (!bound.isNull()) where &= db::Condition{QStringLiteral("t1.FInStockID = ?"), {bound}};
    // The aliases are part of the contract with QuerySql: here t4 is the product and t5 the store,
    // while in Rp_Jhmxb t5 is the product and t6 the store. A condition written for one query does
    // not fit the other.
    if (!Supplier.isEmpty()) where &= db::Condition{QStringLiteral("t7.FName = ?"), {Supplier}};
    if (!Stock.isEmpty()) where &= db::Condition{QStringLiteral("t5.FName = ?"), {Stock}};

    // Receipts count up, returns down; every sum exact.
    const QString sign = QStringLiteral("case t1.FTranType when 112 then 1 else -1 end");
    // With 10 pieces received and 3 returned at a price of 5, the group shows 7 and 50 - 15 = 35.
    // All four texts go into one arg call, which replaces them in a single pass, so a percent sign
    // and digit inside the condition are not taken for a place marker.
    const QString grouped =
        QStringLiteral(
            "select %1, sum(t3.FQty * %2) as FQty, sum(t3.FQty * t2.FPrice * %2) as FAmount, "
            "sum(t3.FQty * t2.FRetailPrice * %2) as FRetailAmount "
            "from ICStockBill t1 join ICStockBillEntry t2 on t2.FInterID = t1.FInterID "
            "join ICStockBillEntry_1 t3 on t3.FInterID = t2.FInterID and t3.FRowKey = t2.FRowKey "
            " and t3.FItemID = t2.FItemID "
            "join t_ICItem t4 on t4.FItemID = t3.FItemID "
            // The categories are always at hand for a condition on them; a
            // query that reads none of their columns loses nothing by the join.
            "left join zq_ItemCategory ic on ic.FItemID = t4.FItemID "
            "left join t_Stock t5 on t5.FItemID = t1.FInStockID "
            "left join t_Supplier t7 on t7.FItemID = t1.FOrgaID "
            "left join t_User t8 on t8.FUserID = t1.FBillerID "
            "left join t_Size t10 on t10.FItemID = t3.FSizeID "
            "where %3 group by %4")
            .arg(g.selectList(), sign, where.sql, g.groupBy());
    // Purchase amounts only to whom may see purchase prices (asked once,
    // not per row).
    QVariantList values{m.CanSeePurPrice()};
    // The price right comes first because its question mark stands in the outer select, ahead of
    // those in the subquery.
    values += where.values;
    db::Connection cn(m.GetConnString());
    // The case has no else, so FAmount is null without the right. The detail joins act on the
    // finished groups and need no place in the group by. Null groupings sort as empty text.
    return cn.OpenRecordset(QStringLiteral("select %1s.FTotal1, s.FTotal2, s.FQty, "
                                           "case when ?::boolean then s.FAmount end as FAmount, s.FRetailAmount "
                                           "from (%2) s%3 order by coalesce(s.FTotal1, ''), coalesce(s.FTotal2, '')")
                                .arg(g.detailColumns(), grouped, g.detailJoins()),
                            values);
}

std::shared_ptr<db::Recordset> PurReport::Rp_Jhmxb(const QDate &FromDate, const QDate &ToDate,
                                                   const db::Condition &QuerySql, const QString &Supplier,
                                                   const QString &Stock, db::Connection *cn)
{
    reportframe::ReportModule &m = purModule();
    std::optional<db::Connection> own;
    // own lasts only for this call; a caller who wants to read the work tables afterwards has to
    // pass its own connection.
    if (!cn) cn = &own.emplace(m.GetConnString());
    db::Condition where{QStringLiteral("coalesce(t1.FDeleted, 0) = 0 and t1.FDate between ? and ? "
                                       "and t1.FTranType in (112, 114)"),
                        {FromDate, ToDate}};
    // A user bound to a store sees what came into his store, whatever he names.
    const QVariant bound = m.storeFilter(QString(), QString());
    if (!bound.isNull()) where &= db::Condition{QStringLiteral("t1.FInStockID = ?"), {bound}};
    where &= QuerySql;
    if (!Supplier.isEmpty()) where &= db::Condition{QStringLiteral("t7.FName = ?"), {Supplier}};
    if (!Stock.isEmpty()) where &= db::Condition{QStringLiteral("t6.FName = ?"), {Stock}};
    // Purchase prices only to whom may see them (asked once, not per row).
    const bool purPrice = m.CanSeePurPrice();
    // The right is given twice, once for FPrice and once for FAmount, whose question marks both
    // precede those of the condition.
    QVariantList values{purPrice, purPrice};
    values += where.values;
    // The work table is the connection's own and keeps the source types; a
    // return counts down in quantity and in both amounts.
    const QString rows = QStringLiteral(
        "select t1.FInterID, t2.FEntryID, t1.FDate, t1.FBillNo, t7.FName as FSupplier, t5.FNumber, t5.FName, "
        "t6.FName as FStock, t5.FProductNo, t5.FUnit, t8.FName as FSize, t3.FColor, "
        "t3.FQty * %1 as FQty, case when %2 then t2.FPrice end as FPrice, t2.FRetailPrice, "
        "t3.FQty * %1 * t2.FRetailPrice as FRetailAmount, "
        "case when %2 then t3.FQty * %1 * t2.FPrice end as FAmount, t2.FMemo, t2.FItemID, t5.FSizeID "
        "from ICStockBill t1 "
        "join ICStockBillEntry t2 on t2.FInterID = t1.FInterID "
        "join ICStockBillEntry_1 t3 on t3.FInterID = t2.FInterID and t3.FRowKey = t2.FRowKey "
        " and t3.FItemID = t2.FItemID "
        "left join t_Size t8 on t8.FItemID = t3.FSizeID "
        "left join t_ICItem t5 on t5.FItemID = t2.FItemID "
        "left join t_Stock t6 on t6.FItemID = t1.FInStockID "
        "left join t_Supplier t7 on t7.FItemID = t1.FOrgaID ");
    // Runs the same select with fixed values in place of the sign and the right, so it needs no
    // parameters and yields just the column types. The insert names no columns, so both statements
    // must keep the same column order, which sharing the text ensures.
    cn->Execute(QStringLiteral("create temp table if not exists tmp_Rp as %1 with no data")
                    .arg(rows.arg(QStringLiteral("1"), QStringLiteral("true"))));
    // On a connection that already ran this report the table exists and still holds the earlier
    // rows.
    cn->Execute(QStringLiteral("truncate tmp_Rp"));
    // For a return of 3 pieces at a price of 5, the row holds -3 and -15, while FPrice itself
    // stays 5.
    cn->Execute(QStringLiteral("insert into tmp_Rp %1 where %2")
                    .arg(rows.arg(QStringLiteral("case t1.FTranType when 114 then -1 else 1 end"),
                                  QStringLiteral("?::boolean")),
                         where.sql),
                values);
    // Has to follow the insert, since it collects the sizes for the products found in tmp_Rp.
    cn->Execute(QStringLiteral("select zq_FillSizeGroup(array(select distinct FItemID from tmp_Rp))"));
    return cn->OpenRecordset(QStringLiteral(
        "select * from tmp_Rp order by FDate, FInterID desc, FEntryID, FBillNo, FProductNo, FColor, FSize"));
}

void registerPurReportComponents()
{
    // Registers a factory, so a Report is made only when one is asked for. The name is the key
    // that callers look up.
    com::Registry::instance().add(QStringLiteral("Zq_PurReport_Ikpnu.Report"), [] { return new Report; });
}

}  // namespace zq::purreport

namespace zq::purreport {

std::shared_ptr<db::Recordset> PurReport::Rp_Dzd(const QDate &FromDate, const QDate &ToDate, int OrgaID)
{
    reportframe::ReportModule &m = Internal::purModule();
    auto rs = std::make_shared<db::Recordset>();
    // The user's id goes along because the refusal of users bound to a store is left to the
    // database function; nothing is checked here.
    rs->Open(QStringLiteral("select * from Rp_pur_Dzd(?, ?, ?, ?)"), m.GetConnString(),
             {FromDate, ToDate, OrgaID, m.GetUserID()});
    return rs;
}

}  // namespace zq::purreport
