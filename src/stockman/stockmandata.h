#pragma once
// The data classes of the stock-management build's summaries: Rp_Sfc
// (receive-issue-balance), Rp_StockFx (stock analysis) and the bill-kind
// summaries of ReportData. Every member composes one statement over the
// stock engine (stockreport::stockFlowSource, zq_StockAt), every value
// bound; conditions come as db::Condition over the aliases each member
// names. A user bound to a store reads that store whatever store is passed.
// Each call runs on a connection of its own, kept by the recordset.

#include "db/condition.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <memory>

namespace zq::db { class Recordset; }

namespace zq::stockman {

using RecordsetPtr = std::shared_ptr<db::Recordset>;

// The t_ICItem price column behind a price name of the criteria dialogs:
// "FPurPrice" (right 702, else the refusal), "FRetailPrice" (the product's
// retail price) or "FPrice_<id>" of an existing price style whose column
// exists; anything else is refused. Returns the column as SQL over `alias`.
QString priceColumn(const QString &fieldName, const QString &alias);

// The store a query reads: the user's bound store, whatever is passed; else
// `stockId` (0: null, every store).
QVariant queryStore(int stockId);

// Receive-issue-balance by style, style-colour-size, store or category
// levels; t5 is the product, t6 the store of each leg.
class Rp_Sfc : public QObject {
    Q_OBJECT
public:
    explicit Rp_Sfc(QObject *parent = nullptr) : QObject(parent) {}

    RecordsetPtr SfcFx_ProductNoColor(const QDate &FromDate, const QDate &ToDate, int StockID,
                                      const db::Condition &Querysql, const QString &FieldName);
    RecordsetPtr SfcFx_ProductNo(const QDate &FromDate, const QDate &ToDate, int StockID,
                                 const db::Condition &Querysql, const QString &FieldName);
    RecordsetPtr SfcFx_Stock(const QDate &FromDate, const QDate &ToDate, const db::Condition &Querysql,
                             const QString &FieldName);
    // QueryLevel 1 to 4; rolled up: subtotals per leading levels, the grand
    // total last (FLevelName<k> "<小计>" where level k is empty).
    RecordsetPtr SFCfx_CateGory(const QDate &FromDate, const QDate &ToDate, int QueryLevel, int StockID,
                                const db::Condition &Querysql, const QString &FieldName);
};

// Stock at a cut-off date per store (FStockID) and style, category path, or
// purchase quarter and category path; t4 is the product, t5 the store.
class Rp_StockFx : public QObject {
    Q_OBJECT
public:
    explicit Rp_StockFx(QObject *parent = nullptr) : QObject(parent) {}

    RecordsetPtr GetStockFx_WithProductNo(const QDate &EndDate, const QString &PriceFieldName,
                                          const db::Condition &Querysql);
    // Rolled up per store: subtotals per leading levels, the store's total
    // (every level empty) last.
    RecordsetPtr GetStockFx_WithCateGory(const QDate &EndDate, int QueryLevel, const QString &PriceFieldName,
                                         const db::Condition &Querysql);
    RecordsetPtr GetStockFx_Quarter(const QDate &EndDate, int QueryLevel, const QString &PriceFieldName,
                                    const db::Condition &Querysql);
};

// The bill kinds a summary by kind may show: 112, 114, 115, 125, 99, 31.
// Refuses a list naming no kind or another one.
QList<int> parseTranTypes(const QString &QueryTranType);

// The summaries by bill kind (t3 the product, t4 the store of each leg):
// per product, or per product, colour and size. The kind columns show the
// chosen kinds (12, 14, 15, 25 under 112, 114, 115, 125, as the engine
// counts them); the sums and the closing also take the kinds that have no
// column (17, 27, 22, 24, 225), so with every kind chosen the closing is
// the engine's stock.
RecordsetPtr tranTypeSummary(const QDate &FromDate, const QDate &ToDate, const db::Condition &Querysql,
                             const QString &QueryTranType, bool withColor);

// Receipts and issues at bill and retail price by "货号+尺码", "货号",
// "商品分类" or "仓库" (t5 the product, t6 the store); null for any other
// grouping. Retail: the price style named "零售价".
RecordsetPtr sfcRetailSummary(const QDate &FromDate, const QDate &ToDate, const QString &TotalName,
                              const db::Condition &Querysql);

}  // namespace zq::stockman
