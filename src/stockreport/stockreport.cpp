/*
 * Opens the report windows and runs the stock queries as SQL text with bound values. The queries
 * take the connection string, the right to see costs and the store filter from the module they
 * were constructed with. Statements are put together from inner to outer pieces and their values
 * are bound by position, so a placeholder that is added or moved needs the same change in the
 * value list. The summary by bill kind reads its rows through stockFlowSource and runs through
 * openSummary, while the ledger, the grouped balance and the month-end stock open their statements
 * directly.
 */
#include "stockreport/stockreport.h"

#include "com/registry.h"
#include "core/error.h"
#include "db/command.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "stockreport/FrmRp_StockMxz.h"
#include "stockreport/frmRp_BillHzb.h"
#include "stockreport/frmRp_SfCHzb.h"
#include "stockreport/frmRp_StockFx.h"
#include "stockreport/frmRp_StockBal.h"
#include "stockreport/frmRp_TranTypeHzb.h"
#include "stockreport/mdlStockMan.h"

#include <QPointer>

#include <optional>

namespace zq::stockreport {

using namespace Internal;

// The login values are stored before the report is chosen, so an unknown number still replaces
// them, but it opens no window and leaves lastWindow() as it was. Reports 1 to 5 get a new window
// on each call.
void Report::ShowReport(const QString &cnstr, int newUserID, const QString &newUserName, int ReportID)
{
    SetConnString(cnstr);
    SetUserID(newUserID);
    SetUserName(newUserName);
    ReportWindow *window = nullptr;
    switch (ReportID) {
    case 1: window = new frmRp_BillHzb; break;
    case 2: window = new frmRp_StockBal; break;
    case 3: window = new SummaryWindow(sfcOptions()); break;
    case 4: window = new SummaryWindow(tranTypeOptions()); break;
    case 5: window = new FrmRp_StockMxz; break;
    case 6: {
        // One stock analysis for the library, shown again with what it holds.
        static QPointer<SummaryWindow> analysis;
        // QPointer turns null when the window is destroyed, so the next call builds a new one
        // instead of using a dead pointer.
        if (!analysis) analysis = new SummaryWindow(fxOptions());
        window = analysis;
        break;
    }
    default: return;
    }
    m_last = window;
    window->showReport();
}

StockReport::StockReport(QObject *parent) : StockReport(stockModule(), parent) {}

// The size alone decides which function is read. With an empty size the colour is ignored, even if
// one is given, and the ledger runs over all colours and sizes.
std::shared_ptr<db::Recordset> StockReport::GetStockMxz(int itemID, const QString &color, const QString &size,
                                                        const QDate &fromDate, const QDate &toDate,
                                                        const QString &stockName)
{
    db::Connection cn(m_module.GetConnString());
    // Costs only to whom may see purchase prices, whoever calls.
    const QString columns = QStringLiteral(
        "FDate, FTranType, FBillNo, FExp, FStockInterID, FInQty, case when %1 then FInPrice end as FInPrice, "
        "case when %1 then FInBal end as FInBal, FOutQty, case when %1 then FOutPrice end as FOutPrice, "
        "case when %1 then FOutBal end as FOutBal, FSalePrice, FSaleAmount, FEndQty, "
        "case when %1 then FEndPrice end as FEndPrice, case when %1 then FEndBal end as FEndBal")
                                .arg(m_module.CanSeePurPrice() ? QStringLiteral("true") : QStringLiteral("false"));
    if (!size.isEmpty()) {
        return cn.OpenRecordset(
            QStringLiteral("select %1 from Rp_StockMxz(?::integer, ?::varchar, ?::varchar, ?::date, ?::date, ?::varchar)")
                .arg(columns),
            {itemID, color.isNull() ? QStringLiteral("") : color, size, fromDate, toDate, stockName});
    }
    return cn.OpenRecordset(
        QStringLiteral("select %1 from Rp_StockMxz_WithoutColorSize(?::integer, ?::date, ?::date, ?::varchar)").arg(columns),
        {itemID, fromDate, toDate, stockName});
}

// Both halves of the union must list the same columns in the same order: the names come from the
// first half, and the second is matched by position only. For a range from 1 May to 31 May the
// opening half reads the stock of 30 April and the other half the legs of May. At product grain,
// colour and size are filled with '' and 0 so that the callers' SQL fits both grains.
QString stockFlowSource(FlowGrain grain)
{
    const bool colourSize = grain == FlowGrain::ColourSize;
    const QString openingRows = colourSize ? QStringLiteral("zq_StockAt") : QStringLiteral("zq_StockValueAt");
    const QString openingDetail =
        colourSize ? QStringLiteral("a.FColor, a.FSizeID") : QStringLiteral("''::varchar as FColor, 0 as FSizeID");
    const QString legRows = colourSize ? QStringLiteral("zq_StockDetail") : QStringLiteral("zq_StockLegs");
    // The legs carry an unsigned net quantity and a separate sign, so the product is formed here
    // to match the signed FQty of the finer grain.
    const QString legDetail =
        colourSize ? QStringLiteral("r.FColor, r.FSizeID, r.FQty") : QStringLiteral("''::varchar, 0, r.FSign * r.FNetQty");
    return QStringLiteral("select 'B'::char as part, null::integer as FInterID, null::integer as FEntryID,"
                          " null::varchar as FRowKey, 0 as FTranType, 'B'::char as FSide, a.FStockID, a.FItemID, ") +
           openingDetail + QStringLiteral(", a.FQty from ") + openingRows +
           QStringLiteral("(?::date - 1, ?::integer) a union all"
                          " select 'R'::char, r.FInterID, r.FEntryID, r.FRowKey, r.FTranType, r.FSide, r.FStockID,"
                          " r.FItemID, ") +
           legDetail + QStringLiteral(" from ") + legRows +
           QStringLiteral("(?::date, ?::date, ?::integer) r where r.FEntryID >= 0");
}

std::shared_ptr<db::Recordset> openSummary(const QString &connString, const QString &sql, const QVariantList &values)
{
    db::Connection cn(connString);
    // "set local" lasts only until the transaction ends and has no effect outside one, so the
    // query has to run between the begin and the commit. The setting then falls away and doesn't
    // stay on the connection.
    cn.BeginTrans();
    cn.Execute(QStringLiteral("set local work_mem = '64MB'"));
    auto rs = cn.OpenRecordset(sql, values);
    cn.CommitTrans();
    return rs;
}

// Leaves the kinds empty, which the query below reads as all six, and keeps its defaults
// otherwise: one row per product, no further condition, and products not for sale included.
std::shared_ptr<db::Recordset> StockReport::GetTranType_Hzb(const QDate &fromDate, const QDate &toDate,
                                                            const QString &stockName)
{
    TranTypeQuery query;
    query.fromDate = fromDate;
    query.toDate = toDate;
    query.store = m_module.storeFilter(stockName, QStringLiteral("(全部仓库)"));
    return GetTranType_Hzb(query);
}

// Builds the statement in layers: the signed legs, then the flag that says whether a leg counts,
// then the sums per product or per product, colour and size, and last the product's own fields.
// Products are joined with an inner join, so legs of an item not in t_ICItem drop out, while a leg
// whose store is not found stays.
std::shared_ptr<db::Recordset> StockReport::GetTranType_Hzb(const TranTypeQuery &query)
{
    QStringList chosen;
    for (int kind : query.kinds) chosen << QString::number(kind);
    // These six must match the list in the SQL below and the kinds that have a choice in
    // TranTypeQuery.
    if (chosen.isEmpty()) chosen = QStringList{QStringLiteral("112"), QStringLiteral("114"), QStringLiteral("115"),
                                               QStringLiteral("125"), QStringLiteral("99"), QStringLiteral("31")};
    // Each leg of the engine's rows with its kind as shown (a stored kind
    // under its local counterpart) and whether it counts (k).
    const QString legs = QStringLiteral(
        "select f.FItemID, f.FColor, f.FSizeID, f.FSide as side,"
        " case f.FTranType when 12 then 112 when 14 then 114 when 15 then 115 when 25 then 125"
        " else f.FTranType end as kind,"
        " case when f.part = 'B' then f.FQty else 0 end as beg,"
        " case when f.part = 'R' then f.FQty else 0 end as q from (") +
        stockFlowSource(query.withColor ? FlowGrain::ColourSize : FlowGrain::Product) +
        QStringLiteral(") f join t_ICItem t3 on t3.FItemID = f.FItemID left join t_Stock t4 on t4.FItemID = f.FStockID"
                       " where true") +
        query.condition.andClause();
    // Only the six selectable kinds can be switched off. With 112 alone chosen, a leg of kind 114
    // does not count but one of kind 17 still does. Opening rows have kind 0 and a zero q, so the
    // choice never touches the opening stock.
    const QString counted = QStringLiteral(
        "select k.*, (k.kind = any(string_to_array(?, ',')::integer[])"
        " or k.kind not in (112, 114, 115, 125, 99, 31)) as counted from (") + legs + QStringLiteral(") k");
    // A column per kind, receipts up and issues down.
    const QString columns = QStringLiteral(
        "sum(m.beg) as FBegQty,"
        " sum(case when m.kind = 112 and m.counted then m.q else 0 end) as F112,"
        " -sum(case when m.kind = 114 and m.counted then m.q else 0 end) as F114,"
        " sum(case when m.kind = 17 and m.counted then m.q else 0 end) as F17,"
        " sum(case when m.kind = 115 and m.counted then m.q else 0 end) as F115,"
        " sum(case when m.kind = 31 and m.side = 'I' and m.counted then m.q else 0 end) as F31_1,"
        " sum(case when m.side = 'I' and m.counted then m.q else 0 end) as FSumIn,"
        " -sum(case when m.kind = 125 and m.counted then m.q else 0 end) as F125,"
        " -sum(case when m.kind = 31 and m.side = 'O' and m.counted then m.q else 0 end) as F31_2,"
        " -sum(case when m.kind = 27 and m.counted then m.q else 0 end) as F27,"
        " -sum(case when m.kind = 99 and m.counted then m.q else 0 end) as F99,"
        " -sum(case when m.side = 'O' and m.counted then m.q else 0 end) as FSumOut,"
        " sum(m.beg) + sum(case when m.counted then m.q else 0 end) as FEndQty");
    // The same keys serve as selected columns and as the group by list, which keeps the two in
    // step. The size name, its join and the extra sort terms below depend on the same switch, as
    // t2 has no FSizeID without it.
    const QString keys = query.withColor ? QStringLiteral("m.FItemID, m.FColor, m.FSizeID") : QStringLiteral("m.FItemID");
    const QString summed = QStringLiteral("select ") + keys + QStringLiteral(", ") + columns + QStringLiteral(" from (") +
                           counted + QStringLiteral(") m group by ") + keys;
    const QString sizeName = query.withColor ? QStringLiteral("t10.FName as FSize, ") : QString();
    const QString sizeJoin =
        query.withColor ? QStringLiteral(" left join t_Size t10 on t10.FItemID = t2.FSizeID") : QString();
    const QString sizeOrder = query.withColor ? QStringLiteral(", t2.FColor, t10.FNumber") : QString();
    // A null FUnSaler counts as 0, so such products stay in.
    const QString unsaler = query.leaveOutUnsaler ? QStringLiteral(" where coalesce(t3.FUnSaler, 0) = 0") : QString();
    const QString sql = QStringLiteral("select t3.FNumber, t3.FName, t3.FProductNo, ") + sizeName +
                        QStringLiteral("t3.FUnit, t2.* from t_ICItem t3 join (") + summed +
                        QStringLiteral(") t2 on t3.FItemID = t2.FItemID") + sizeJoin + unsaler +
                        QStringLiteral(" order by t3.FNumber, t3.FProductNo") + sizeOrder;
    // The chosen kinds come first in the text; the source's values follow.
    QVariantList values{chosen.join(QLatin1Char(',')), query.fromDate, query.store, query.fromDate, query.toDate,
                        query.store};
    // The condition's clause closes the innermost query, after the source's placeholders, so its
    // values go last.
    values += query.condition.values;
    return openSummary(m_module.GetConnString(), sql, values);
}

// Hands the work to the shared bill summary with the stock description of it. The caller's
// connection is passed through, which decides where the temporary tables end up.
std::shared_ptr<db::Recordset> StockReport::Rp_BillTotal(const QDate &FromDate, const QDate &ToDate,
                                                         const db::Condition &QuerySql, int TranType,
                                                         const QString &InStock, const QString &OutStock,
                                                         db::Connection *cn)
{
    return reportframe::billTotal(m_module, reportframe::stockBillSummary(), FromDate, ToDate, QuerySql, TranType,
                                  InStock, OutStock, cn);
}

namespace {

// The expression behind a grouping caption, over the engine's rows (d) and
// the product (t4), its categories (ic), store (t5), supplier (t7) and size
// (t10) of each.
QString groupingExpression(const QString &caption)
{
    static const struct {
        const char *caption, *expression;
    } groupings[] = {{"货号", "t4.FProductNo"}, {"商品代码", "t4.FItemID"}, {"商品名称", "t4.FName"},
                     {"品牌", "t4.Fpp"},        {"供应商", "t7.FName"},     {"仓库", "t5.FName"},
                     {"颜色", "d.FColor"},      {"尺码", "t10.FName"},      {"采购年度", "t4.FPurYear"},
                     {"采购季度", "t4.FQuarter"}};
    if (caption == QStringLiteral("商品分类1")) return QStringLiteral("ic.FGroup1");
    if (caption == QStringLiteral("商品分类2")) return QStringLiteral("ic.FGroup2");
    for (const auto &g : groupings)
        if (caption == QString::fromUtf8(g.caption)) return QString::fromLatin1(g.expression);
    raise(QStringLiteral("汇总依据不正确：") + caption);
}

}  // namespace

// The quantities are filled for any user. Without the right to costs the amounts come back null
// under their usual names, unless the report is at retail, which shows no cost.
std::shared_ptr<db::Recordset> StockReport::SFCHzb(const QDate &fromDate, const QDate &toDate,
                                                   const QString &totalName1, const QString &totalName2,
                                                   const QString &fieldName, const db::Condition &condition)
{
    const bool retail = fieldName.compare(QStringLiteral("FRetailPrice_1"), Qt::CaseInsensitive) == 0;
    // Book values only to whom may see purchase prices, whoever calls.
    const bool amounts = retail || m_module.CanSeePurPrice();
    // Retail: quantity times today's retail price; cost: the engine's book value.
    const QString value = retail ? QStringLiteral("d.FQty * coalesce(t4.FRetailPrice_1, 0)") : QStringLiteral("d.FValue");
    const QString g1 = groupingExpression(totalName1);
    const QString g2 = totalName2.isEmpty() ? QStringLiteral("''") : groupingExpression(totalName2);
    // Splits each row into opening, receipt, adjustment and issue figures, zero where it doesn't
    // belong, so that one pass of sums gives all columns. Rows with a negative FEntryID change
    // value only and go to tj; at retail that is fixed at 0, as a change of book value does not
    // alter quantity times retail price. Issues are negated so that they show as positive numbers.
    const QString figures = QStringLiteral(
        "case when d.part = 'B' then d.FQty else 0 end as bq, case when d.part = 'B' then %1 else 0 end as ba, "
        "case when d.part = 'R' and d.FEntryID >= 0 and d.FSide = 'I' then d.FQty else 0 end as iq, "
        "case when d.part = 'R' and d.FEntryID >= 0 and d.FSide = 'I' then %1 else 0 end as ia, "
        "case when d.part = 'R' and d.FEntryID < 0 then %2 else 0 end as tj, "
        "case when d.part = 'R' and d.FSide = 'O' then -d.FQty else 0 end as oq, "
        "case when d.part = 'R' and d.FSide = 'O' then -(%1) else 0 end as oa")
                                .arg(value, retail ? QStringLiteral("0") : QStringLiteral("d.FValue"));
    // The literals in the third part of the union are matched to zq_StockDetail's columns by
    // position and must follow their order. A shift of 40 on the day before the start and 100 at
    // the end gives 40 in the opening and 100 - 40 = 60 as adjustment, so the closing holds 100.
    // "group by 1, 2" groups by the coalesced output, which puts null and empty groups together in
    // one row.
    const QString summary =
        QStringLiteral(
            "select coalesce(m.g1, '') as FTotal1, coalesce(m.g2, '') as FTotal2, sum(m.bq) as FBegQty, "
            "case when %5 then sum(m.ba) end as FBegAmount, sum(m.iq) as FInQty, case when %5 then sum(m.tj) end as FtjAmount, "
            "case when %5 then sum(m.ia) end as FInAmount, sum(m.oq) as FOutQty, case when %5 then sum(m.oa) end as FOutAmount, "
            "sum(m.bq + m.iq - m.oq) as FEndQty, case when %5 then sum(m.ba + m.ia + m.tj - m.oa) end as FEndAmount from ("
            " select (%1)::text as g1, (%2)::text as g2, %3"
            " from (select b.*, 'B'::char as part from zq_StockDetail(null, ?::date - 1, ?::integer) b"
            "       union all select r.*, 'R'::char from zq_StockDetail(?::date, ?::date, ?::integer) r"
            // A store emptied of a product carries no value of it: what the
            // stores' shares moved stands in the opening and, for the range,
            // as an adjustment.
            "       union all select null::integer, 0, null::date, -1, x.FStockID, x.FItemID, ''::varchar, 0, 1,"
            "              'I'::char, 0::numeric, x.FShift, 0::numeric, null::varchar, x.part"
            "       from (select h.FStockID, h.FItemID, h.FShift, 'B'::char as part"
            "             from zq_StockValueHeld(?::date - 1, ?::integer) h"
            "             union all select h.FStockID, h.FItemID, h.FShift, 'R' from zq_StockValueHeld(?::date, ?::integer) h"
            "             union all select h.FStockID, h.FItemID, -h.FShift, 'R'"
            "             from zq_StockValueHeld(?::date - 1, ?::integer) h) x"
            "       where x.FShift <> 0) d"
            " join t_ICItem t4 on t4.FItemID = d.FItemID left join zq_ItemCategory ic on ic.FItemID = d.FItemID"
            " left join t_Stock t5 on t5.FItemID = d.FStockID left join t_Supplier t7 on t7.FItemID = t4.FSupplierID left join t_Size t10 on t10.FItemID = d.FSizeID"
            " where true%4) m group by 1, 2")
            .arg(g1, g2, figures, condition.andClause(), amounts ? QStringLiteral("true") : QStringLiteral("false"));
    QString sql;
    // Grouping by product code groups by FItemID, so the product's fields are joined back for
    // display, on text because the group columns are text. If both groupings are the product code,
    // the first one is used.
    if (totalName1 == QStringLiteral("商品代码"))
        sql = QStringLiteral("select t4.*, t1.* from (%1) t1 left join t_ICItem t4 on t1.FTotal1 = t4.FItemID::text").arg(summary);
    else if (totalName2 == QStringLiteral("商品代码"))
        sql = QStringLiteral("select t4.*, t1.* from (%1) t1 left join t_ICItem t4 on t1.FTotal2 = t4.FItemID::text").arg(summary);
    else
        sql = QStringLiteral("select t1.* from (%1) t1").arg(summary);
    sql += QStringLiteral(" order by t1.FTotal1, t1.FTotal2");
    // A user bound to a store reads that store only.
    const QVariant store = m_module.storeFilter(QString(), QString());
    // In the order of the text: opening detail (date, store), range detail (start, end, store),
    // then the held value before the start, at the end, and before the start again (date, store
    // each). The condition's values follow because its clause comes after the union.
    QVariantList values{fromDate, store, fromDate, toDate, store, fromDate, store, toDate, store, fromDate, store};
    values += condition.values;
    db::Connection cn(m_module.GetConnString());
    return cn.OpenRecordset(sql, values);
}

// The value is today's price on the product's card times the quantity at the month's end, with a
// missing price taken as 0. Any field name other than the retail one means the purchase price, and
// the name given is never put into the SQL.
std::shared_ptr<db::Recordset> StockReport::Rp_StockFxb(int fromYear, int fromPeriod, const QString &stockName,
                                                        const QString &fieldName, const QString &totalName1,
                                                        const QString &totalName2)
{
    if (fromPeriod < 1 || fromPeriod > 12 || fromYear < 1 || fromYear > 9999) raise(QStringLiteral("查询月份不正确！"));
    const bool retail = fieldName.compare(QStringLiteral("FRetailPrice_1"), Qt::CaseInsensitive) == 0;
    // The purchase price is a cost: only with the right to see it.
    if (!retail) m_module.CheckRight(QStringLiteral("702"));
    // Going one month on and one day back finds the last day whatever the month's length: 2024 and
    // 2 give 1 March less a day, 29 February; period 12 passes through January to 31 December.
    const QDate monthEnd = QDate(fromYear, fromPeriod, 1).addMonths(1).addDays(-1);
    const QString g1 = groupingExpression(totalName1);
    const QString g2 = totalName2.isEmpty() ? QStringLiteral("''") : groupingExpression(totalName2);
    // Groups whose quantity sums to zero are left out. A null group is captioned "未指定" but sorted
    // as an empty text, so it comes first. With no second grouping FTotal2 is '' and not that
    // caption, as '' is not null.
    const QString sql =
        QStringLiteral(
            "select coalesce(m.g1, '未指定') as FTotal1, coalesce(m.g2, '未指定') as FTotal2, sum(m.q) as FQty, "
            "sum(m.q * m.price) as FAmount from ("
            " select (%1)::text as g1, (%2)::text as g2, d.FQty as q, coalesce(t4.%3, 0) as price"
            " from zq_StockAt(?::date, ?::integer) d join t_ICItem t4 on t4.FItemID = d.FItemID"
            " left join zq_ItemCategory ic on ic.FItemID = d.FItemID"
            " left join t_Stock t5 on t5.FItemID = d.FStockID left join t_Supplier t7 on t7.FItemID = t4.FSupplierID"
            " left join t_Size t10 on t10.FItemID = d.FSizeID) m "
            "group by m.g1, m.g2 having sum(m.q) <> 0 order by coalesce(m.g1, ''), coalesce(m.g2, '')")
            .arg(g1, g2, retail ? QStringLiteral("FRetailPrice_1") : QStringLiteral("FPurPrice"));
    db::Connection cn(m_module.GetConnString());
    return cn.OpenRecordset(sql, {monthEnd, m_module.storeFilter(stockName, QStringLiteral("(全部仓库)"))});
}

// Each factory makes a new object without a parent, so nothing here deletes it. The StockReport
// made this way uses the stock library's own module, through the default constructor.
void registerStockReportComponents()
{
    com::Registry &r = com::Registry::instance();
    r.add(QStringLiteral("Zq_StockReport_Ikpnu.Report"), [] { return new Report; });
    r.add(QStringLiteral("Zq_StockReport_Ikpnu.StockReport"), [] { return new StockReport; });
}

}  // namespace zq::stockreport
