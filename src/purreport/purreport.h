#pragma once
// The purchase report library's public classes: Report opens the report
// windows for the host; PurReport runs their queries. Every query reads
// bills in force on a connection of its own, restricts a user bound to a
// store to the bills received into it, and leaves purchase amounts out
// without right 702.

#include "db/condition.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace zq::db {
class Connection;
class Recordset;
}  // namespace zq::db

namespace zq::purreport {

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject *parent = nullptr) : QObject(parent) {}

    // Keeps the login values and opens report ReportID modeless (1 bill
    // summary by size, 2 purchase receipt summary, 3 purchase receipt
    // detail, 4-6 supplier purchase-sale-stock, 11 payables balance, 12
    // supplier statement, 13 payables detail, 21-23 purchase orders); any
    // other id opens nothing.
    Q_INVOKABLE void ShowReport(const QString &Cnstr, int newUserID, const QString &newUserName, int ReportID);
    QWidget *lastWindow() const { return m_last; }

private:
    QWidget *m_last = nullptr;
};

// The groupings of the purchase receipt summary, in the criteria's order.
QStringList purGroupings();

class PurReport {
public:
    // The quantities and amounts of one kind (112 receipts, 114 returns, 11
    // orders) by product, colour and size: `FColor`, `FQty`, `FAmount`,
    // `FRetailAmount`, `FItemID`, `FRetailPrice`, `FName`, `FNumber`,
    // `FProductNo`, `FSize`, `FSizeID`, by code, colour and size. Receipts
    // and returns by their receiving store (a bound user's own); orders of
    // every store. The sizes are left in tmp_SizeGroup of `cn` (a connection
    // of its own when none is given).
    std::shared_ptr<db::Recordset> Rp_BillTotal(const QDate &FromDate, const QDate &ToDate,
                                                const db::Condition &QuerySql, int TranType, const QString &Supplier,
                                                const QString &Stock, db::Connection *cn = nullptr);
    // Purchase receipts less returns by one or two groupings (`FTotal1`,
    // `FTotal2`, `FQty`, `FAmount`, `FRetailAmount`; with "商品代码" also
    // the product's `FNumber`, `FName`, `FProductNo`, `FUnit`), ordered by
    // the values as shown. "商品代码" shows and sorts by the product's code.
    std::shared_ptr<db::Recordset> Rp_PurHzb(const QDate &FromDate, const QDate &ToDate, const db::Condition &QuerySql,
                                             const QString &TotalName_1, const QString &TotalName_2,
                                             const QString &Supplier, const QString &Stock);
    // Every colour-size row of the purchase receipts (112) and returns (114)
    // in force in the period, signed (returns negative): `FInterID`,
    // `FEntryID`, `FDate`, `FBillNo`, `FSupplier`, `FNumber`, `FName`,
    // `FStock`, `FProductNo`, `FUnit`, `FSize`, `FColor`, `FQty`, `FPrice`,
    // `FRetailPrice`, `FRetailAmount` (the row's quantity at the line's
    // retail price), `FAmount`, `FMemo`, `FItemID`, `FSizeID`, by date, bill
    // (latest id first), line, style, colour and size. `QuerySql` names
    // t1 bill, t2 line, t3 colour-size row, t5 product, t6 store, t7
    // supplier, t8 size. A bound user reads his store's receipts only;
    // `FPrice` and `FAmount` are null without right 702. The rows stay in
    // the temporary tmp_Rp and the sizes of their groups in tmp_SizeGroup,
    // both of `cn` (a connection of its own when none is given).
    std::shared_ptr<db::Recordset> Rp_Jhmxb(const QDate &FromDate, const QDate &ToDate, const db::Condition &QuerySql,
                                            const QString &Supplier, const QString &Stock,
                                            db::Connection *cn = nullptr);
    // One supplier's statement (Rp_pur_Dzd): the opening debt ("期初欠款"),
    // then every purchase on credit, return, payment and refund in force
    // with `FDate`, `FExp`, `FBillNo`, `FCredit`, `FDebit`, `FEndBal` (the
    // debt after the row), `FRemark`, `FInterID` and `FTranType` (the bill's
    // kind). Refused to a user bound to a store.
    std::shared_ptr<db::Recordset> Rp_Dzd(const QDate &FromDate, const QDate &ToDate, int OrgaID);
};

// Registers Zq_PurReport_Ikpnu.Report.
void registerPurReportComponents();

}  // namespace zq::purreport
