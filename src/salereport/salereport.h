#pragma once
// The sales report library's public classes: Report opens the report
// windows for the host; SaleReport runs their queries. Every query reads
// counter sales in force (kind 99) on a connection of its own, restricts a
// user bound to a store to that store, and leaves cost out without right 188.

#include "db/condition.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <memory>

namespace zq::db {
class Connection;
class Recordset;
}  // namespace zq::db

namespace zq::salereport {

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject *parent = nullptr) : QObject(parent) {}

    // Keeps the login values and opens report ReportID modeless (1 counter
    // sales detail, 2 cashier daily report, 3 bill summary, 4 category
    // summary, 5 cross analysis, 7 goods sales detail, 9 goods lent out,
    // 10 member performance, 11 member debts, 12 member statement, 13
    // member settlement detail, 14 open member orders, 21 best sellers,
    // 22 slow movers); any other id opens nothing.
    Q_INVOKABLE void ShowReport(const QString &Cnstr, int newUserID, const QString &newUserName, int ReportID);
    // The counter sales detail of one day, store, shift and till (an empty
    // till: every till), listed at once.
    Q_INVOKABLE void RunPosSaleMxb(const QString &Cnstr, int newUserID, const QDate &BillDate, const QString &ClassName,
                                   const QString &StockName, const QString &Machine);
    QWidget *lastWindow() const { return m_last; }

private:
    QWidget *m_last = nullptr;
};

// The groupings of the category summary and the cross analysis.
QStringList saleGroupings();

class SaleReport {
public:
    // One row per colour and size row of a counter sale line (a line without
    // such rows as one row): FInterID, FDate, FBillNo, FItemID, FName,
    // FProductNo, FSizeID, FUnit, FSize, FColor, FQty, FPrice, FAmount,
    // FMemo, FSaler, FRetailPrice, FRetailAmount, FOddMentEntry and FLineKey
    // (the line it belongs to), by date, bill, style, colour and size. The
    // size groups are left in tmp_SizeGroup of `cn` (a connection of its own
    // when none is given).
    std::shared_ptr<db::Recordset> Rp_SaleMxb(const QDate &FromDate, const QDate &ToDate, const db::Condition &Querysql,
                                              const QString &StockName, db::Connection *cn = nullptr);
    // The supplier statement of the purchase reports for one party.
    std::shared_ptr<db::Recordset> Rp_Dzd(const QDate &FromDate, const QDate &ToDate, int OrgaID);
    // The bill summary by size over counter sales (99), goods lent out (27)
    // or returned (17); `Stock` is the store on the kind's side.
    std::shared_ptr<db::Recordset> Rp_BillTotal(const QDate &FromDate, const QDate &ToDate, const db::Condition &Querysql,
                                                int TranType, const QString &Stock, db::Connection *cn = nullptr);
    // Quantity, amount (odd-ment included) and cost by one or two
    // groupings (FTotal1, FTotal2, FQty, FAmount, FCost; FVipNo and FOwner
    // for "会员", the product's FNumber, FName, FProductNo and FUnit for
    // "商品代码"), by the shown values. Lines are shared over their colour and
    // size rows by quantity where a grouping needs them.
    std::shared_ptr<db::Recordset> Rp_SaleHzb(const QDate &FromDate, const QDate &ToDate, const db::Condition &Querysql,
                                              const QString &TotalName_1, const QString &TotalName_2,
                                              const QString &StockName);
    // The same by two groupings, a missing value shown as "未指定".
    std::shared_ptr<db::Recordset> Rp_Salefxb(const QDate &FromDate, const QDate &ToDate, const db::Condition &Querysql,
                                              const QString &TotalName_1, const QString &TotalName_2,
                                              const QString &StockName);
    // The members' holders' sales, their store's figures and commission.
    std::shared_ptr<db::Recordset> Rp_SalerHzb(const QDate &FromDate, const QDate &ToDate, const QString &StockName,
                                               const QString &Saler, const QString &TotalName);
};

// Registers Zq_SaleReport_Ikpnu.Report.
void registerSaleReportComponents();

}  // namespace zq::salereport
