#include "salereport/salequery.h"

#include "core/error.h"
#include "db/command.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "reportframe/billsummary.h"
#include "reportframe/groupings.h"
#include "salereport/module.h"
#include "salereport/salereport.h"

#include <optional>

namespace zq::salereport {

using namespace Internal;

namespace Internal {

QString saleAmount() { return QStringLiteral("zq_SaleAmount(t2.FAmount, t2.FOddMentEntry)"); }

QString soldQty() { return QStringLiteral("case when coalesce(t2.FPreSend, 0) = 0 then t2.FQty else 0 end"); }

QString shareOf(const QString &figure, bool shares)
{
    if (!shares) return figure;
    return QStringLiteral("case when t3.FInterID is null then %1 else round(%1 * t3.fr1, 4) - round(%1 * t3.fr0, 4) end")
        .arg(figure);
}

SaleSource saleSource(const QDate &from, const QDate &to, const db::Condition &condition, const QString &stockName,
                      bool shares)
{
    SaleSource s;
    s.shares = shares;
    QString sql = QStringLiteral("from ICStockBill t1 join ICStockBillEntry t2 on t2.FInterID = t1.FInterID ");
    if (shares) {
        // Each colour-size row takes the share of its line that its quantity
        // holds (by count when they add up to 0), cut so that a line's rows
        // add up to the line exactly: fr0 and fr1 are the running fractions
        // before and after the row.
        sql += QStringLiteral(
            "left join (select e.FInterID, e.FRowKey, e.FItemID, e.FColor, e.FSizeID, e.FQty, "
            " case when sum(e.FQty) over l <> 0 then (sum(e.FQty) over lo - e.FQty) / sum(e.FQty) over l "
            "      else (row_number() over lo - 1)::numeric / count(*) over l end as fr0, "
            " case when sum(e.FQty) over l <> 0 then sum(e.FQty) over lo / sum(e.FQty) over l "
            "      else (row_number() over lo)::numeric / count(*) over l end as fr1 "
            " from ICStockBillEntry_1 e join ICStockBill b on b.FInterID = e.FInterID "
            " where b.FTranType = 99 and b.FDate between ? and ? "
            " window l as (partition by e.FInterID, e.FRowKey, e.FItemID), "
            "  lo as (partition by e.FInterID, e.FRowKey, e.FItemID order by e.ctid rows between unbounded preceding "
            "   and current row)) t3 "
            "on t3.FInterID = t2.FInterID and t3.FRowKey = t2.FRowKey and t3.FItemID = t2.FItemID ");
        s.values << from << to;
    }
    sql += QStringLiteral(
        "join t_ICItem t4 on t4.FItemID = t2.FItemID "
        "left join t_Stock t5 on t5.FItemID = t1.FOutStockID "
        "left join t_Emp t6 on t6.FItemID = t2.FSalerID "
        "left join t_Supplier t7 on t7.FItemID = t4.FSupplierID "
        "left join t_User t8 on t8.FUserID = t1.FBillerID "
        "left join Vip t9 on t9.FVipID = t1.FVipID ");
    if (shares) sql += QStringLiteral("left join t_Size t10 on t10.FItemID = t3.FSizeID ");
    // The categories are always at hand for a condition on them; a query
    // that reads none of their columns loses nothing by the join.
    sql += QStringLiteral("left join zq_ItemCategory ic on ic.FItemID = t2.FItemID ");
    db::Condition where{QStringLiteral("t1.FTranType = 99 and coalesce(t1.FDeleted, 0) = 0 and t1.FDate between ? and ?"),
                        {from, to}};
    where &= condition;
    // A user bound to a store sees that store's sales, whatever he names.
    const QVariant bound = saleModule().storeFilter(QString(), QString());
    if (!bound.isNull())
        where &= db::Condition{QStringLiteral("t1.FOutStockID = ?"), {bound}};
    else if (!stockName.isEmpty())
        where &= db::Condition{QStringLiteral("t5.FName = ?"), {stockName}};
    s.sql = sql + QStringLiteral("where ") + where.sql;
    s.values += where.values;
    return s;
}

namespace {

// A statement's values behind its first, whether cost comes back: cost only
// to whom may see profit, asked once, not per row, so that the statement
// stays free to run in parallel.
QVariantList withCostRight(const QVariantList &values)
{
    QVariantList out{saleModule().CheckRight(QStringLiteral("188"), false)};
    out += values;
    return out;
}

}  // namespace

GroupedSql groupedSales(const QDate &from, const QDate &to, const db::Condition &condition, const QString &total1,
                        const QString &total2, const QString &stockName, const QString &dateFormat)
{
    const reportframe::GroupingChoice g = reportframe::groupingChoice(reportframe::GroupingFamily::Sales, total1, total2);
    // The colour-size rows only where a grouping reads them: the figures
    // are shared over them then.
    const bool shares = (g.needs() & reportframe::NeedsColourSize) != 0;
    const SaleSource src = saleSource(from, to, condition, stockName, shares);
    GroupedSql out;
    // Gifts and goods for points are given, not sold: no sold quantity.
    out.sql = QStringLiteral("select %1, sum(%2) as FQty, sum(%3) as FAmount, sum(%4) as FCost %5 group by %6")
                  .arg(g.selectList(dateFormat), shareOf(soldQty(), shares),
                       shareOf(saleAmount(), shares), shareOf(QStringLiteral("t2.FCost"), shares), src.sql,
                       g.groupBy());
    out.values = src.values;
    return out;
}

std::shared_ptr<db::Recordset> bestSellers(const QDate &from, const QDate &to, const QString &groupBy, int top,
                                           const QString &stockName)
{
    db::Connection cn(saleModule().GetConnString());
    if (groupBy == QStringLiteral("商品代码")) {
        return cn.OpenRecordset(
            QStringLiteral("select * from Rp_Cxspfx(?::date, ?::date, ?::varchar, ?::integer) limit ?"),
            {from, to, stockName, saleModule().GetUserID(), top});
    }
    // Ranked by style, colour or size; a line without sizes ranks as "无尺码".
    if (!QStringList{QStringLiteral("货号"), QStringLiteral("颜色"), QStringLiteral("尺码")}.contains(groupBy))
        raise(QStringLiteral("汇总依据不正确：") + groupBy);
    const reportframe::Grouping &g = reportframe::groupingOf(reportframe::GroupingFamily::Sales, groupBy);
    const bool shares = (g.needs & reportframe::NeedsColourSize) != 0;
    QString shown = QString::fromLatin1(g.shown);
    if (groupBy == QStringLiteral("尺码")) shown = QStringLiteral("coalesce(%1, '无尺码')").arg(shown);
    // Gifts and goods for points are given, not sold.
    const SaleSource src = saleSource(from, to, db::Condition{QStringLiteral("coalesce(t2.FPreSend, 0) = 0"), {}},
                                      stockName, shares);
    QVariantList values = src.values;
    values << top;
    return cn.OpenRecordset(QStringLiteral("select (%1)::varchar as FTotal, sum(%2) as FSaleQty, sum(%3) as FSaleAmount "
                                           "%4 group by 1 order by 2 desc limit ?")
                                .arg(shown, shareOf(QStringLiteral("t2.FQty"), shares),
                                     shareOf(saleAmount(), shares), src.sql),
                            values);
}

}  // namespace Internal

QStringList saleGroupings()
{
    return reportframe::groupingCaptions(reportframe::GroupingFamily::Sales);
}

std::shared_ptr<db::Recordset> SaleReport::Rp_SaleHzb(const QDate &FromDate, const QDate &ToDate,
                                                      const db::Condition &Querysql, const QString &TotalName_1,
                                                      const QString &TotalName_2, const QString &StockName)
{
    const GroupedSql g = groupedSales(FromDate, ToDate, Querysql, TotalName_1, TotalName_2, StockName, QString());
    const reportframe::GroupingChoice chosen =
        reportframe::groupingChoice(reportframe::GroupingFamily::Sales, TotalName_1, TotalName_2);
    const QVariantList values = withCostRight(g.values);
    db::Connection cn(saleModule().GetConnString());
    return cn.OpenRecordset(
        QStringLiteral("select %1s.FTotal1, s.FTotal2, s.FQty, s.FAmount, "
                       "case when ?::boolean then s.FCost end as FCost from (%2) s%3 "
                       "order by coalesce(s.FTotal1, ''), coalesce(s.FTotal2, '')")
            .arg(chosen.detailColumns(), g.sql, chosen.detailJoins()),
        values);
}

std::shared_ptr<db::Recordset> SaleReport::Rp_Salefxb(const QDate &FromDate, const QDate &ToDate,
                                                      const db::Condition &Querysql, const QString &TotalName_1,
                                                      const QString &TotalName_2, const QString &StockName)
{
    if (TotalName_2.isEmpty()) raise(QStringLiteral("汇总依据不正确：") + TotalName_2);
    const GroupedSql g = groupedSales(FromDate, ToDate, Querysql, TotalName_1, TotalName_2, StockName,
                                      QStringLiteral("FMYYYY-FMMM-FMDD"));
    const QVariantList values = withCostRight(g.values);
    db::Connection cn(saleModule().GetConnString());
    // Ordered by the values as shown, so a missing and an empty value never
    // interleave.
    return cn.OpenRecordset(
        QStringLiteral("select coalesce(s.FTotal1, '未指定') as FTotal1, coalesce(s.FTotal2, '未指定') as FTotal2, "
                       "s.FQty, s.FAmount, case when ?::boolean then s.FCost end as FCost from (%1) s "
                       "order by coalesce(s.FTotal1, '未指定'), coalesce(s.FTotal2, '未指定')")
            .arg(g.sql),
        values);
}

std::shared_ptr<db::Recordset> SaleReport::Rp_SaleMxb(const QDate &FromDate, const QDate &ToDate,
                                                      const db::Condition &Querysql, const QString &StockName,
                                                      db::Connection *cn)
{
    std::optional<db::Connection> own;
    if (!cn) cn = &own.emplace(saleModule().GetConnString());
    // Every colour-size row as it was sold (a line without them as one row);
    // the line's retail amount and odd-ment are shared over its rows, so a
    // grid row sums them without counting a line twice.
    const SaleSource src = saleSource(FromDate, ToDate, Querysql, StockName, true);
    // The connection's own table, so two runs never meet.
    cn->Execute(QStringLiteral(
        "create temp table if not exists tmp_SaleMxb (FInterID integer, FDate date, FBillNo varchar, FItemID integer, "
        "FName varchar, FProductNo varchar, FSizeID integer, FUnit varchar, FSize varchar, FColor varchar, "
        "FQty numeric, FPrice numeric, FAmount numeric, FMemo varchar, FSaler varchar, FRetailPrice numeric, "
        "FRetailAmount numeric, FOddMentEntry numeric, FLineKey text, FSaleAmount numeric, FPreSend integer)"));
    cn->Execute(QStringLiteral("truncate tmp_SaleMxb"));
    cn->Execute(QStringLiteral(
                    "insert into tmp_SaleMxb select t1.FInterID, t1.FDate, t1.FBillNo, t2.FItemID, t4.FName, "
                    "t4.FProductNo, coalesce(t4.FSizeID, 0) as FSizeID, t4.FUnit, t10.FName as FSize, t3.FColor, "
                    "coalesce(t3.FQty, t2.FQty) as FQty, t2.FPrice, %1 as FAmount, t2.FMemo, t6.FName as FSaler, "
                    "t2.FRetailPrice, %2 as FRetailAmount, %3 as FOddMentEntry, t2.ctid::text as FLineKey, "
                    "%4 as FSaleAmount, case when coalesce(t2.FPreSend, 0) <> 0 then 1 else 0 end as FPreSend %5")
                    .arg(shareOf(QStringLiteral("t2.FAmount"), true), shareOf(QStringLiteral("t2.FRetailAmount"), true),
                         shareOf(QStringLiteral("coalesce(t2.FOddMentEntry, 0)"), true), shareOf(saleAmount(), true),
                         src.sql),
                src.values);
    cn->Execute(QStringLiteral("select zq_FillSizeGroup(array(select distinct FItemID from tmp_SaleMxb))"));
    return cn->OpenRecordset(
        QStringLiteral("select * from tmp_SaleMxb order by FDate, FBillNo, FProductNo, FColor, FSize, FLineKey"));
}

std::shared_ptr<db::Recordset> SaleReport::Rp_BillTotal(const QDate &FromDate, const QDate &ToDate,
                                                        const db::Condition &Querysql, int TranType,
                                                        const QString &Stock, db::Connection *cn)
{
    // The store named is the one on the kind's side: receiving for returns.
    const bool receiving = TranType == 17;
    return reportframe::billTotal(saleModule(), reportframe::saleBillSummary(), FromDate, ToDate, Querysql, TranType,
                                  receiving ? Stock : QString(), receiving ? QString() : Stock, cn);
}

std::shared_ptr<db::Recordset> SaleReport::Rp_SalerHzb(const QDate &FromDate, const QDate &ToDate,
                                                       const QString &StockName, const QString &Saler,
                                                       const QString &TotalName)
{
    // The key is built from each bill's own date, in the form of the labels
    // the bills carry, so sales and expenses of one period meet.
    static const struct {
        const char *caption, *format;
    } keys[] = {{"日期", "FMYYYY-FMMM-FMDD"}, {"月份", "YYYY\"年\"MM\"月\""}, {"季度", "YYYY\"年\"Q\"季度\""}, {"年度", "YYYY"}};
    QString format;
    for (const auto &k : keys)
        if (TotalName == QString::fromUtf8(k.caption)) format = QString::fromUtf8(k.format);
    if (format.isEmpty()) throw Error(1001, QStringLiteral("非法的汇总依据！"));
    const QString key = QStringLiteral("to_char(t1.FDate, '%1')").arg(format);
    // A user bound to a store sees that store's figures, whatever he names.
    const QVariant bound = saleModule().storeFilter(QString(), QString());
    const bool allStores = !bound.isNull() || StockName.isEmpty() || StockName == QStringLiteral("(全部)");
    QVariantList values;
    auto range = [&](const char *alias) {
        values << FromDate << ToDate;
        return QStringLiteral("coalesce(%1.FDeleted, 0) = 0 and %1.FDate between ? and ?").arg(QString::fromLatin1(alias));
    };
    auto storeCond = [&](const QString &nameColumn, const QString &idColumn) {
        QString sql;
        if (!allStores) {
            sql += QStringLiteral(" and %1 = ?").arg(nameColumn);
            values << StockName;
        }
        if (!bound.isNull()) {
            sql += idColumn.isEmpty() ? QStringLiteral(" and %1 = (select s.FName from t_Stock s where s.FItemID = ?)").arg(nameColumn)
                                      : QStringLiteral(" and %1 = ?").arg(idColumn);
            values << bound;
        }
        return sql;
    };
    // Quantities are what was sold: gifts and goods for points are not.
    QString sql = QStringLiteral("with holder as (select %1 as k, sum(%3) as q, sum(%2) as a "
                                 "from ICStockBill t1 join ICStockBillEntry t2 on t2.FInterID = t1.FInterID "
                                 "left join t_Stock t3 on t3.FItemID = t1.FOutStockID join Vip t4 on t4.FVipID = t1.FVipID "
                                 "where t1.FTranType = 99 and ")
                      .arg(key, saleAmount(), soldQty());
    sql += range("t1");
    sql += QStringLiteral(" and t4.FOwner = ?");
    values << Saler;
    sql += storeCond(QStringLiteral("t3.FName"), QStringLiteral("t1.FOutStockID"));
    sql += QStringLiteral(" group by 1), store as (select %1 as k, sum((select sum(%2) from ICStockBillEntry t2 "
                          "where t2.FInterID = t1.FInterID)) as q, sum(t1.FSumAmount) as a, "
                          "sum(t1.FSumCost) as c from ICStockBill t1 left join t_Stock t3 on t3.FItemID = t1.FOutStockID "
                          "where t1.FTranType = 99 and ")
               .arg(key, soldQty());
    sql += range("t1");
    sql += storeCond(QStringLiteral("t3.FName"), QStringLiteral("t1.FOutStockID"));
    // A store's expenses are those of the department of its name.
    sql += QStringLiteral(" group by 1), expense as (select %1 as k, sum(t1.FSumAmount) as e from CashBill t1 "
                          "left join t_DepartMent t2 on t2.FItemID = t1.FDeptID where t1.FTranType = 102 and ")
               .arg(key);
    sql += range("t1");
    sql += storeCond(QStringLiteral("t2.FName"), QString());
    sql += QStringLiteral(
        " group by 1) select x.k::varchar as FTotalName, sum(x.q) as FQty, sum(x.a) as FAmount, sum(x.sq) as FSumQty, "
        "sum(x.sa) as FSumAmount, case when zq_HasRight(?, '188') then sum(x.sc) end as FSumCost, "
        "sum(x.se) as FSumExpense from ("
        "select k, q, a, 0 as sq, 0 as sa, 0 as sc, 0 as se from holder "
        "union all select k, 0, 0, q, a, c, 0 from store "
        "union all select k, 0, 0, 0, 0, 0, e from expense) x group by x.k order by x.k");
    values << saleModule().GetUserID();
    db::Connection cn(saleModule().GetConnString());
    return cn.OpenRecordset(sql, values);
}

std::shared_ptr<db::Recordset> SaleReport::Rp_Dzd(const QDate &FromDate, const QDate &ToDate, int OrgaID)
{
    db::Connection cn(saleModule().GetConnString());
    return cn.OpenRecordset(QStringLiteral("select * from Rp_pur_Dzd(?::date, ?::date, ?::integer, ?::integer)"),
                            {FromDate, ToDate, OrgaID, saleModule().GetUserID()});
}

}  // namespace zq::salereport
