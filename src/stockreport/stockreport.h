#pragma once
// The stock report library's public classes: Report opens the report
// windows for the host; StockReport runs their queries.

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include "db/condition.h"

#include <memory>

namespace zq::db {
class Connection;
class Recordset;
}  // namespace zq::db

namespace zq::reportframe { class ReportModule; }

namespace zq::stockreport {

// What a summary by bill kind reads.
struct TranTypeQuery {
    QDate fromDate, toDate;
    QVariant store;            // null: every store; -1: none
    // The kinds shown in their columns (112, 114, 115, 125, 99, 31); the
    // others of these count nowhere. Empty: all of them. Kinds without a
    // column of their own (17, 27, 22, 24, 225) always count in the sums.
    QList<int> kinds;
    db::Condition condition;   // over t3 (product) and t4 (store), values bound
    bool withColor = false;    // per product, colour and size; else per product
    bool leaveOutUnsaler = false;   // products not for sale (FUnSaler) left out
};

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject *parent = nullptr) : QObject(parent) {}

    // Keeps the login values and opens report ReportID (1 bill summary,
    // 2 stock balance, 3 receive-issue-balance, 4 summary by bill kind,
    // 5 stock ledger, 6 stock analysis) modeless; any other number opens
    // nothing. The window opened last is returned for callers that drive it.
    Q_INVOKABLE void ShowReport(const QString &cnstr, int newUserID, const QString &newUserName, int ReportID);
    QWidget *lastWindow() const { return m_last; }

private:
    QWidget *m_last = nullptr;
};

class StockReport : public QObject {
    Q_OBJECT
public:
    // On the stock library's login values.
    explicit StockReport(QObject *parent = nullptr);
    // On the login values of another library's module.
    explicit StockReport(reportframe::ReportModule &module, QObject *parent = nullptr)
        : QObject(parent), m_module(module)
    {
    }

    // The ledger of a product: by colour and size when `size` is given, else
    // over all of them; an empty store name is every store.
    std::shared_ptr<db::Recordset> GetStockMxz(int itemID, const QString &color, const QString &size,
                                               const QDate &fromDate, const QDate &toDate,
                                               const QString &stockName);

    // Opening, receipts, price adjustments, issues and closing by one or two
    // groupings (captions "货号", "商品代码", … "采购季度"; empty second for
    // none), at retail ("FRetailPrice_1") or at book cost (anything else).
    // `condition` restricts products (t4) and stores (t5), its values bound.
    std::shared_ptr<db::Recordset> SFCHzb(const QDate &fromDate, const QDate &toDate, const QString &totalName1,
                                          const QString &totalName2, const QString &fieldName,
                                          const db::Condition &condition = {});

    // The stock at the end of a month by one or two groupings, its quantity
    // and its value at "FRetailPrice_1" or "FPurPrice"; a group without a
    // value is "未指定".
    std::shared_ptr<db::Recordset> Rp_StockFxb(int fromYear, int fromPeriod, const QString &stockName,
                                               const QString &fieldName, const QString &totalName1,
                                               const QString &totalName2);

    // Per product: the stock at the start of `fromDate`, receipts and issues
    // to `toDate` by bill kind, their sums and the stock at the end. One
    // store by name, or "(全部仓库)"; a user bound to a store reads his own.
    std::shared_ptr<db::Recordset> GetTranType_Hzb(const QDate &fromDate, const QDate &toDate,
                                                   const QString &stockName);
    // The same per product (or per product, colour and size) for a query:
    // FBegQty, the kind columns F112, F114, F17, F115, F31_1, FSumIn, F125,
    // F31_2, F27, F99, FSumOut and FEndQty, receipts up and issues down. The
    // exchange's stored kinds show under their local counterparts (12, 14,
    // 15, 25 under 112, 114, 115, 125), as the engine counts them; with every
    // kind chosen the closing is the engine's stock.
    std::shared_ptr<db::Recordset> GetTranType_Hzb(const TranTypeQuery &query);

    // The quantities and amounts of one kind of bill in a date range by
    // product, colour and size (`FColor`, `FQty`, `FAmount`, `FRetailAmount`,
    // `FItemID`, `FRetailPrice`, `FName`, `FNumber`, `FProductNo`, `FSize`,
    // `FSizeID`), ordered by code, colour and size. 310 and 311 are
    // transfers seen from the receiving or issuing store; empty store names
    // are every store, and a user bound to a store reads the bills of his
    // side only. The rows are left in the temporary BillHzb and the sizes of
    // their size groups in tmp_SizeGroup, both of `cn` (a connection of its
    // own when none is given).
    std::shared_ptr<db::Recordset> Rp_BillTotal(const QDate &FromDate, const QDate &ToDate,
                                                const db::Condition &QuerySql, int TranType, const QString &InStock,
                                                const QString &OutStock, db::Connection *cn = nullptr);

private:
    reportframe::ReportModule &m_module;
};

// How fine the engine's rows of a range are.
enum class FlowGrain {
    ColourSize,   // by store, product, colour and size
    Product,      // by store and product (colour '', size 0)
};

// The engine's rows of a date range, the one source of every summary of
// receipts and issues: part 'B' the stock at the end of the day before the
// start, part 'R' the legs dated in the range (price adjustments left out).
// By colour and size: zq_StockAt and zq_StockDetail's shares of each leg.
// By product: zq_StockValueAt and each leg of zq_StockLegs whole; the
// engine cuts the shares so that they add up to the leg, and its stock by
// store and product to zq_StockValueAt's, so the sums are the same while
// the per-row windows of the colour-size split are skipped. Columns: part,
// FInterID, FEntryID, FRowKey (the leg's line), FTranType, FSide, FStockID,
// FItemID, FColor, FSizeID, FQty (signed: receipts up, issues down). Binds,
// in order: start, store, start, end, store (a null store: every store).
QString stockFlowSource(FlowGrain grain = FlowGrain::ColourSize);

// Runs one summary statement on a connection of its own, kept by the
// recordset. It sums up to a million legs into a few thousand rows: with
// the engine's own memory for sorting and hashing (64MB, as zq_StockDetail
// sets for itself) rather than the server's default, the sums stay in
// memory instead of going to disk in batches.
std::shared_ptr<db::Recordset> openSummary(const QString &connString, const QString &sql, const QVariantList &values);

// Registers Zq_StockReport_Ikpnu.Report and .StockReport.
void registerStockReportComponents();

}  // namespace zq::stockreport
