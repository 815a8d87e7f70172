#include "stockman/stockmandata.h"

#include "common/storebinding.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "stockman/module.h"
#include "stockreport/stockreport.h"

#include <QRegularExpression>

namespace zq::stockman {

namespace {

const QString RollupSort = QStringLiteral("zzzzzzzzzzz");

bool mayShowAmounts() { return stockManModule().CheckRight(QStringLiteral("707"), false); }

void checkRange(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid()) raise(QStringLiteral("请输入正确的日期！"));
}

void checkLevel(int level)
{
    if (level < 1 || level > 4) raise(QStringLiteral("汇总级别应在1到4级之间！"));
}

// The price style "零售价" as a column over `alias`; null when there is none.
QString retailStyleColumn(const QString &alias)
{
    db::Connection cn(stockManModule().GetConnString());
    auto rs = cn.OpenRecordset(
        QStringLiteral("select p.FItemID from t_PriceStyle p where p.FName = ? "
                       "and exists (select 1 from information_schema.columns c where c.table_name = 't_icitem' "
                       "and c.column_name = 'fprice_' || p.FItemID) order by p.FNumber limit 1"),
        {QStringLiteral("零售价")});
    if (rs->Eof()) return QStringLiteral("null::numeric");
    return QStringLiteral("%1.FPrice_%2").arg(alias).arg(rs->value(0).toInt());
}

// The category levels 1..n of the product behind `product` as left joins
// (c1 … cn) and their codes as key columns FLevel1 … FLevelN.
QString levelJoins(int levels, const QString &product)
{
    QString joins;
    for (int k = 1; k <= levels; ++k)
        joins += QStringLiteral(" left join zq_ItemCategoryLevel c%1 on c%1.FItemID = %2.FItemID and c%1.FLevel = %1")
                     .arg(k)
                     .arg(product);
    return joins;
}

QString levelKeys(int levels)
{
    QStringList keys;
    for (int k = 1; k <= levels; ++k) keys << QStringLiteral("c%1.FNumber as FLevel%1").arg(k);
    return keys.join(QStringLiteral(", "));
}

QString levelColumns(int levels, const char *pattern)
{
    QStringList out;
    for (int k = 1; k <= levels; ++k) out << QString::fromLatin1(pattern).arg(k);
    return out.join(QStringLiteral(", "));
}

// The category names of the grouped codes: "<小计>" where the rollup has
// summed a level up (its bit in g.FRollup, grouping() over the levels
// last), empty where a product has no category of that depth, so its own
// row never reads as a subtotal.
QString levelNames(int levels)
{
    QStringList out;
    for (int k = 1; k <= levels; ++k)
        out << QStringLiteral("(case when (g.FRollup >> %2) & 1 = 1 then '<小计>' else coalesce((select n.FName "
                              "from t_CateGory n where n.FNumber = g.FLevel%1 order by n.FItemID limit 1), '') "
                              "end)::varchar as FLevelName%1")
                   .arg(k)
                   .arg(levels - k);
    return out.join(QStringLiteral(", "));
}

QString levelOrder(int levels)
{
    QStringList out;
    for (int k = 1; k <= levels; ++k) out << QStringLiteral("coalesce(g.FLevel%1, '%2')").arg(k).arg(RollupSort);
    return out.join(QStringLiteral(", "));
}

// The engine's rows at the grain a grouping needs.
QString flowSource(bool colourSize)
{
    return stockreport::stockFlowSource(colourSize ? stockreport::FlowGrain::ColourSize
                                                   : stockreport::FlowGrain::Product);
}

RecordsetPtr open(const QString &sql, const QVariantList &values)
{
    return stockreport::openSummary(stockManModule().GetConnString(), sql, values);
}

// The receive-issue-balance figures of the engine's rows per key: the inner
// select gives the keys (`keys`, over f the engine row, t5 the product, t6
// the store and `joins`) and the four quantities; amounts are each
// quantity times the product's price, exact.
struct SfcQuery {
    QString keys;          // "expr as Key, …"
    QString keyNames;      // "Key, …"
    QString joins;         // further joins of the inner select
    QString outerColumns;  // columns picked from the grouped row g and joins
    QString outerJoins;
    QString order;
    bool rollup = false;      // the keys rolled up, FRollup their grouping()
    bool colourSize = false;  // the rows by colour and size
    bool perStore = false;    // the rows by store
};

// The engine's rows summed per product (per store, colour and size only
// where the grouping asks for them) into opening (b), receipts (i) and
// issues (o) before any product is joined or priced: a million legs become
// a row per product, and the amounts are each product's sum times its price,
// as exact as the per-leg products they replace.
QString productFlows(const SfcQuery &q)
{
    // The product grain's rows carry colour '' and size 0 already.
    const QString store = q.perStore ? QStringLiteral("s.FStockID") : QStringLiteral("null::integer");
    const QString sums = QStringLiteral("sum(case when s.part = 'B' then s.FQty else 0 end) as b,"
                                        " sum(case when s.part = 'R' and s.FSide = 'I' then s.FQty else 0 end) as i,"
                                        " sum(case when s.part = 'R' and s.FSide = 'O' then -s.FQty else 0 end) as o");
    return QStringLiteral("select s.FItemID, ") + store + QStringLiteral(" as FStockID, s.FColor, s.FSizeID, ") + sums +
           QStringLiteral(" from (") + flowSource(q.colourSize) + QStringLiteral(") s group by 1, 2, 3, 4");
}

// The user's condition. A user bound to a store reads that store's rows
// whatever store his condition names: for him the condition's store (the
// alias `storeAlias`) is any store, so naming another leaves his figures,
// not an empty report.
db::Condition userCondition(const db::Condition &condition, const char *storeAlias)
{
    if (condition.isEmpty() || queryStore(0).isNull()) return condition;
    return {QStringLiteral("exists (select 1 from t_Stock ") + QString::fromLatin1(storeAlias) +
                QStringLiteral(" where ") + condition.sql + QLatin1Char(')'),
            condition.values};
}

RecordsetPtr runSfc(const SfcQuery &q, const QDate &from, const QDate &to, int stockId,
                    const db::Condition &condition, const QString &fieldName)
{
    checkRange(from, to);
    const QString price = priceColumn(fieldName, QStringLiteral("t5"));
    const bool shown = mayShowAmounts();
    auto amount = [shown](const char *quantity, const char *name) {
        return (shown ? QStringLiteral("sum((%1) * m.p)").arg(QString::fromLatin1(quantity)) : QStringLiteral("null::numeric")) +
               QStringLiteral(" as ") + QString::fromLatin1(name);
    };
    // Each product's flows with its keys and price (m).
    const QString priced = QStringLiteral("select ") + q.keys +
                           QStringLiteral(", f.b, f.i, f.o, coalesce(") + price + QStringLiteral(", 0) as p from (") +
                           productFlows(q) +
                           QStringLiteral(") f join t_ICItem t5 on t5.FItemID = f.FItemID"
                                          " left join t_Stock t6 on t6.FItemID = f.FStockID") +
                           q.joins + QStringLiteral(" where true") + userCondition(condition, "t6").andClause();
    const QString figures =
        QStringLiteral("sum(m.b) as FBegQty, sum(m.i) as FInQty, sum(m.o) as FOutQty, sum(m.b + m.i - m.o) as FEndQty, ") +
        QStringList{amount("m.b", "FBegBal"), amount("m.i", "FInBal"), amount("m.o", "FOutBal"),
                    amount("m.b + m.i - m.o", "FEndBal")}
            .join(QStringLiteral(", "));
    const QString rollupFlag = q.rollup ? QStringLiteral("grouping(") + q.keyNames + QStringLiteral(")") : QStringLiteral("0");
    const QString groupBy = q.rollup ? QStringLiteral("rollup(") + q.keyNames + QStringLiteral(")") : q.keyNames;
    // Summed per key (g); a key that never moved is left out.
    const QString grouped = QStringLiteral("select ") + q.keyNames + QStringLiteral(", ") + figures + QStringLiteral(", ") +
                            rollupFlag + QStringLiteral(" as FRollup from (") + priced + QStringLiteral(") m group by ") +
                            groupBy +
                            QStringLiteral(" having abs(sum(m.b)) + abs(sum(m.i)) + abs(sum(m.o)) <> 0");
    const QString sql = QStringLiteral("select ") + q.outerColumns +
                        QStringLiteral(", g.FBegQty, g.FBegBal, g.FInQty, g.FInBal, g.FOutQty, g.FOutBal, g.FEndQty,"
                                       " g.FEndBal, g.FRollup from (") +
                        grouped + QStringLiteral(") g") + q.outerJoins + QStringLiteral(" order by ") + q.order;
    const QVariant store = queryStore(stockId);
    QVariantList values{from, store, from, to, store};
    values += condition.values;
    return open(sql, values);
}

}  // namespace

QString priceColumn(const QString &fieldName, const QString &alias)
{
    if (fieldName.compare(QStringLiteral("FPurPrice"), Qt::CaseInsensitive) == 0) {
        // The purchase price is a cost: only with the right to see it.
        stockManModule().CheckRight(QStringLiteral("702"));
        return alias + QStringLiteral(".FPurPrice");
    }
    if (fieldName.compare(QStringLiteral("FRetailPrice"), Qt::CaseInsensitive) == 0)
        return alias + QStringLiteral(".FRetailPrice_1");
    static const QRegularExpression style(QStringLiteral("^FPrice_([0-9]{1,9})$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = style.match(fieldName);
    if (m.hasMatch()) {
        const int id = m.captured(1).toInt();
        db::Connection cn(stockManModule().GetConnString());
        auto rs = cn.OpenRecordset(
            QStringLiteral("select 1 from t_PriceStyle p where p.FItemID = ? and exists (select 1 from "
                           "information_schema.columns c where c.table_name = 't_icitem' and c.column_name = ?)"),
            {id, QStringLiteral("fprice_%1").arg(id)});
        if (!rs->Eof()) return QStringLiteral("%1.FPrice_%2").arg(alias).arg(id);
    }
    raise(QStringLiteral("价格类型不正确：") + fieldName);
}

QVariant queryStore(int stockId)
{
    // A bound user's store is his whatever is named (a store that has gone
    // binds nothing).
    const common::BoundStore bound = common::boundStore(stockManModule().GetConnString(), stockManModule().GetUserID());
    if (!bound.name.isNull()) return bound.id;
    return stockId != 0 ? QVariant(stockId) : QVariant();
}

RecordsetPtr Rp_Sfc::SfcFx_ProductNoColor(const QDate &FromDate, const QDate &ToDate, int StockID,
                                          const db::Condition &Querysql, const QString &FieldName)
{
    return runSfc({.keys = QStringLiteral("f.FItemID, f.FColor, f.FSizeID"),
                   .keyNames = QStringLiteral("FItemID, FColor, FSizeID"),
                   .outerColumns = QStringLiteral("t2.FName, t2.FProductNo, t2.FUnit, t7.FName as FSize, g.FItemID,"
                                                  " g.FColor, g.FSizeID"),
                   .outerJoins = QStringLiteral(" left join t_ICItem t2 on t2.FItemID = g.FItemID"
                                                " left join t_Size t7 on t7.FItemID = g.FSizeID"),
                   .order = QStringLiteral("t2.FNumber, g.FColor, t7.FNumber"),
                   .colourSize = true},
                  FromDate, ToDate, StockID, Querysql, FieldName);
}

RecordsetPtr Rp_Sfc::SfcFx_ProductNo(const QDate &FromDate, const QDate &ToDate, int StockID,
                                     const db::Condition &Querysql, const QString &FieldName)
{
    return runSfc({.keys = QStringLiteral("f.FItemID"), .keyNames = QStringLiteral("FItemID"),
                   .outerColumns = QStringLiteral("t2.FName, t2.FProductNo, t2.FUnit, g.FItemID"),
                   .outerJoins = QStringLiteral(" left join t_ICItem t2 on t2.FItemID = g.FItemID"),
                   .order = QStringLiteral("t2.FNumber")},
                  FromDate, ToDate, StockID, Querysql, FieldName);
}

RecordsetPtr Rp_Sfc::SfcFx_Stock(const QDate &FromDate, const QDate &ToDate, const db::Condition &Querysql,
                                 const QString &FieldName)
{
    return runSfc({.keys = QStringLiteral("f.FStockID"), .keyNames = QStringLiteral("FStockID"),
                   .outerColumns = QStringLiteral("t6.FName as FStockName, g.FStockID as FItemID"),
                   .outerJoins = QStringLiteral(" left join t_Stock t6 on t6.FItemID = g.FStockID"),
                   .order = QStringLiteral("t6.FNumber, g.FStockID"),
                   .perStore = true},
                  FromDate, ToDate, 0, Querysql, FieldName);
}

RecordsetPtr Rp_Sfc::SFCfx_CateGory(const QDate &FromDate, const QDate &ToDate, int QueryLevel, int StockID,
                                    const db::Condition &Querysql, const QString &FieldName)
{
    checkLevel(QueryLevel);
    return runSfc({.keys = levelKeys(QueryLevel),
                   .keyNames = levelColumns(QueryLevel, "FLevel%1"),
                   .joins = levelJoins(QueryLevel, QStringLiteral("t5")),
                   .outerColumns = levelColumns(QueryLevel, "g.FLevel%1") + QStringLiteral(", ") + levelNames(QueryLevel),
                   .order = levelOrder(QueryLevel) + QStringLiteral(", g.FRollup"),
                   .rollup = true},
                  FromDate, ToDate, StockID, Querysql, FieldName);
}

namespace {

// Stock at the end of `end` per store and the keys, at the price column;
// t4 the product, t5 the store; a product marked deleted still counts while
// it is in stock. No key is
// finer than the product, so the engine's stock by store and product
// (zq_StockValueAt, which zq_StockAt's colour-size rows add up to) is read
// without splitting it over colours and sizes. The result:
// FStockID, `head`, FQty, FAmount, `tail` (over the grouped row g).
struct StockFxQuery {
    QString keys, keyNames, joins, head, tail, outerJoins, order;
    bool rollup = false;   // the keys rolled up per store, FRollup their grouping()
};

RecordsetPtr runStockFx(const StockFxQuery &q, const QDate &end, const QString &fieldName,
                        const db::Condition &condition)
{
    if (!end.isValid()) raise(QStringLiteral("请输入正确的日期！"));
    const QString price = priceColumn(fieldName, QStringLiteral("t4"));
    const QString amount = mayShowAmounts() ? QStringLiteral("sum(m.q * m.p)") : QStringLiteral("null::numeric");
    const QString rollupFlag = q.rollup ? QStringLiteral("grouping(") + q.keyNames + QStringLiteral(")") : QStringLiteral("0");
    const QString groupBy = q.rollup ? QStringLiteral("rollup(") + q.keyNames + QStringLiteral(")") : q.keyNames;
    // Each store's stock of a product with its keys and price (m).
    const QString priced = QStringLiteral("select a.FStockID, ") + q.keys +
                           QStringLiteral(", a.FQty as q, coalesce(") + price +
                           QStringLiteral(", 0) as p from zq_StockQtyAt(?::date, ?::integer) a"
                                          " join t_ICItem t4 on t4.FItemID = a.FItemID"
                                          " join t_Stock t5 on t5.FItemID = a.FStockID") +
                           q.joins + QStringLiteral(" where true") + userCondition(condition, "t5").andClause();
    // Summed per store and key (g).
    const QString grouped = QStringLiteral("select m.FStockID, ") + q.keyNames +
                            QStringLiteral(", sum(m.q) as FQty, ") + amount + QStringLiteral(" as FAmount, ") +
                            rollupFlag + QStringLiteral(" as FRollup from (") + priced +
                            QStringLiteral(") m group by m.FStockID, ") + groupBy + QStringLiteral(" having sum(m.q) <> 0");
    const QString sql = QStringLiteral("select g.FStockID, ") + q.head + QStringLiteral(", g.FQty, g.FAmount, ") + q.tail +
                        QStringLiteral(", g.FRollup from (") + grouped + QStringLiteral(") g") + q.outerJoins +
                        QStringLiteral(" order by ") + q.order;
    QVariantList values{end, queryStore(0)};
    values += condition.values;
    return open(sql, values);
}

// By category levels, or by purchase year and quarter (FQuarter) and then
// category levels.
StockFxQuery categoryFx(int levels, bool quarter)
{
    const QString quarterKey = QStringLiteral("coalesce(t4.FPurYear, '') || coalesce(t4.FQuarter, '') as FQuarter, ");
    return {.keys = (quarter ? quarterKey : QString()) + levelKeys(levels),
            .keyNames = (quarter ? QStringLiteral("FQuarter, ") : QString()) + levelColumns(levels, "FLevel%1"),
            .joins = levelJoins(levels, QStringLiteral("t4")),
            .head = (quarter ? QStringLiteral("g.FQuarter, ") : QString()) + levelColumns(levels, "g.FLevel%1"),
            .tail = levelNames(levels),
            .order = (quarter ? QStringLiteral("coalesce(g.FQuarter, '总总总'), ") : QString()) + levelOrder(levels) +
                     QStringLiteral(", g.FRollup, g.FStockID"),
            .rollup = true};
}

}  // namespace

RecordsetPtr Rp_StockFx::GetStockFx_WithProductNo(const QDate &EndDate, const QString &PriceFieldName,
                                                  const db::Condition &Querysql)
{
    return runStockFx({.keys = QStringLiteral("t4.FItemID"), .keyNames = QStringLiteral("FItemID"),
                       .head = QStringLiteral("t2.FNumber"), .tail = QStringLiteral("t2.FProductNo, t2.FName, t2.FUnit"),
                       .outerJoins = QStringLiteral(" join t_ICItem t2 on t2.FItemID = g.FItemID"),
                       .order = QStringLiteral("t2.FNumber, g.FStockID")},
                      EndDate, PriceFieldName, Querysql);
}

RecordsetPtr Rp_StockFx::GetStockFx_WithCateGory(const QDate &EndDate, int QueryLevel, const QString &PriceFieldName,
                                                 const db::Condition &Querysql)
{
    checkLevel(QueryLevel);
    return runStockFx(categoryFx(QueryLevel, false), EndDate, PriceFieldName, Querysql);
}

RecordsetPtr Rp_StockFx::GetStockFx_Quarter(const QDate &EndDate, int QueryLevel, const QString &PriceFieldName,
                                            const db::Condition &Querysql)
{
    checkLevel(QueryLevel);
    return runStockFx(categoryFx(QueryLevel, true), EndDate, PriceFieldName, Querysql);
}

QList<int> parseTranTypes(const QString &QueryTranType)
{
    static const QList<int> offered{112, 114, 115, 125, 99, 31};
    QList<int> kinds;
    for (const QString &part : QueryTranType.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int kind = part.trimmed().toInt(&ok);
        if (!ok || !offered.contains(kind)) raise(QStringLiteral("单据类型不正确：") + part.trimmed());
        if (!kinds.contains(kind)) kinds << kind;
    }
    if (kinds.isEmpty()) raise(QStringLiteral("请选择要查询的单据类型!"));
    return kinds;
}

RecordsetPtr tranTypeSummary(const QDate &FromDate, const QDate &ToDate, const db::Condition &Querysql,
                             const QString &QueryTranType, bool withColor)
{
    checkRange(FromDate, ToDate);
    stockreport::TranTypeQuery query;
    query.fromDate = FromDate;
    query.toDate = ToDate;
    query.kinds = parseTranTypes(QueryTranType);
    query.store = queryStore(0);
    query.condition = userCondition(Querysql, "t4");
    query.withColor = withColor;
    query.leaveOutUnsaler = true;
    return stockreport::StockReport(stockManModule()).GetTranType_Hzb(query);
}

RecordsetPtr sfcRetailSummary(const QDate &FromDate, const QDate &ToDate, const QString &TotalName,
                              const db::Condition &Querysql)
{
    struct Grouping {
        const char *name, *keys, *keyNames;
        bool product, colourSize;
    };
    static const Grouping groupings[] = {
        {"货号+尺码", "t5.FProductNo, f.FColor, t7.FName as FSize", "FProductNo, FColor, FSize", true, true},
        {"货号", "t5.FProductNo", "FProductNo", true, false},
        {"商品分类", "t5.FCateGory as Fcategory", "Fcategory", false, false},
        {"仓库", "t6.FName as FStockName", "FStockName", false, false},
    };
    const Grouping *g = nullptr;
    for (const Grouping &candidate : groupings)
        if (TotalName == QString::fromUtf8(candidate.name)) g = &candidate;
    if (!g) return nullptr;
    checkRange(FromDate, ToDate);
    const QString retail = retailStyleColumn(QStringLiteral("t5"));
    const bool retailShown = mayShowAmounts();
    const bool billShown = stockManModule().CheckRight(QStringLiteral("702"), false);
    auto sum = [](const char *expr, bool shown, const char *name) {
        return (shown ? QStringLiteral("sum(") + QString::fromLatin1(expr) + QLatin1Char(')') : QStringLiteral("null::numeric")) +
               QStringLiteral(" as ") + QString::fromLatin1(name);
    };
    const QString keyNames = QString::fromUtf8(g->keyNames);
    QString outer = QStringLiteral("g.*");
    // The retail price of the style's first product by code.
    if (g->product)
        outer += QStringLiteral(", (select ") + retail +
                 QStringLiteral(" from t_ICItem t5 where t5.FProductNo = g.FProductNo order by t5.FNumber limit 1)"
                                " as FRetailPrice");
    // Each leg with its keys, the retail price (r) and its bill line's price (bp).
    const QString priced =
        QStringLiteral("select ") + QString::fromUtf8(g->keys) +
        QStringLiteral(", case when f.part = 'B' then f.FQty else 0 end as b,"
                       " case when f.part = 'R' and f.FSide = 'I' then f.FQty else 0 end as i,"
                       " case when f.part = 'R' and f.FSide = 'O' then -f.FQty else 0 end as o, coalesce(") +
        retail + QStringLiteral(", 0) as r, coalesce(lp.FPrice, 0) as bp from (") + flowSource(g->colourSize) +
        QStringLiteral(") f join t_ICItem t5 on t5.FItemID = f.FItemID"
                       " left join t_Stock t6 on t6.FItemID = f.FStockID left join t_Size t7 on t7.FItemID = f.FSizeID"
                       // The leg's own line: a sale's gifts share their
                       // FEntryID with its first line, never their row key.
                       " left join lateral (select e.FPrice from ICStockBillEntry e where f.part = 'R'"
                       " and e.FInterID = f.FInterID and e.FEntryID = f.FEntryID and e.FItemID = f.FItemID"
                       " and e.FRowKey is not distinct from f.FRowKey"
                       " order by e.ctid limit 1) lp on true where ") +
        (g->product ? QStringLiteral("t5.FProductNo is not null") : QStringLiteral("true")) +
        userCondition(Querysql, "t6").andClause();
    const QString figures =
        QStringList{QStringLiteral("sum(m.b) as FBegQty"), sum("m.b * m.r", retailShown, "FBegAmount"),
                    QStringLiteral("sum(m.i) as FInQty"), sum("m.i * m.bp", billShown, "FInAmount"),
                    sum("m.i * m.r", retailShown, "FInRetailAmount"), QStringLiteral("sum(m.o) as FOutQty"),
                    sum("m.o * m.bp", billShown, "FOutAmount"), sum("m.o * m.r", retailShown, "FOutRetailAmount")}
            .join(QStringLiteral(", "));
    const QString sql = QStringLiteral("select ") + outer + QStringLiteral(" from (select ") + keyNames +
                        QStringLiteral(", ") + figures + QStringLiteral(" from (") + priced +
                        QStringLiteral(") m group by ") + keyNames + QStringLiteral(") g order by ") + keyNames;
    const QVariant store = queryStore(0);
    QVariantList values{FromDate, store, FromDate, ToDate, store};
    values += Querysql.values;
    return open(sql, values);
}

}  // namespace zq::stockman
