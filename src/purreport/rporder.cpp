/*
 * Both queries run the same way: empty a work table, fill it with sums grouped by product, trimmed
 * colour and size, have the size groups filled for its products, then select the rows joined to
 * product and size data. Shared helpers write the joins and the conditions, so the ordered and the
 * received side filter alike. All steps of a run must use one connection, since other connections
 * cannot see its temporary tables.
 */
#include "purreport/rporder.h"

#include "db/connection.h"
#include "db/recordset.h"
#include "purreport/module.h"
#include "reportframe/module.h"

#include <optional>

namespace zq::purreport {

namespace {

// The tables of one side, aliased as the condition names them: t1 header,
// t2 line, t3 colour and size, t4 supplier, t5 product.
QString sideFrom(const char *header)
{
    // arg replaces every %1, so "ICOrder" gives ICOrder, ICOrderEntry and ICOrderEntry_1. The
    // joins are inner: a header whose FOrgaID matches no supplier adds nothing to the sums.
    return QStringLiteral("from %1 t1 join %1Entry t2 on t2.FInterID = t1.FInterID "
                          "join %1Entry_1 t3 on t3.FInterID = t2.FInterID and t3.FRowKey = t2.FRowKey "
                          "join t_Supplier t4 on t4.FItemID = t1.FOrgaID "
                          "join t_ICItem t5 on t5.FItemID = t3.FItemID ")
        .arg(QString::fromLatin1(header));
}

// Period, condition and supplier, shared by every side.
db::Condition sideWhere(const QString &kinds, const QDate &from, const QDate &to, const db::Condition &condition,
                        const QString &supplier)
{
    // kinds is SQL text with its operator, such as "= 11", not a bound value. The values must keep
    // the order of the question marks: both dates, those of the condition, then the supplier.
    db::Condition where{QStringLiteral("t1.FTranType %1 and coalesce(t1.FDeleted, 0) = 0 and t1.FDate between ? and ?")
                            .arg(kinds),
                        {from, to}};
    where &= condition;
    if (!supplier.isEmpty()) where &= db::Condition{QStringLiteral("t4.FName = ?"), {supplier}};
    return where;
}

// The product's columns after the work table's own, and the order.
const QString productColumns = QStringLiteral(
    "i.FNumber, i.FName, i.FUnit, i.FProductNo, s.FName as FSize, i.FSizeID, i.FRetailPrice_1 as FRetailPrice ");
const QString productJoins =
    QStringLiteral("join t_ICItem i on i.FItemID = w.FItemID left join t_Size s on s.FItemID = w.FSizeID ");
// Within a colour, rows without a known size come first; the left join on t_Size keeps them.
const QString productOrder =
    QStringLiteral(" order by i.FNumber, i.FProductNo, i.FItemID, w.FColor, s.FNumber nulls first, w.FSizeID");

// The reference may point into own, so the caller must keep own alive for as long as it uses the
// connection.
db::Connection &connectionFor(db::Connection *cn, std::optional<db::Connection> &own)
{
    return cn ? *cn : own.emplace(Internal::purModule().GetConnString());
}

// A work table of the connection's own, empty: users at once never meet.
void workTable(db::Connection &cn, const QString &name, const QString &columns)
{
    // to_regclass gives null for an unknown name instead of failing. With the pg_temp prefix a
    // permanent table of the same name does not count as held.
    auto held = cn.OpenRecordset(QStringLiteral("select to_regclass(?) is not null as held"),
                                 {QStringLiteral("pg_temp.") + name});
    // A caller's connection may have run this query before. Its table is then emptied but keeps
    // the columns it was created with, so one name must go with one column list.
    if ((*held)["held"].toBool())
        cn.Execute(QStringLiteral("truncate %1").arg(name));
    else
        cn.Execute(QStringLiteral("create temp table %1 (%2)").arg(name, columns));
}

}  // namespace

std::shared_ptr<db::Recordset> RpOrder::OrderHzb(int ItemClassID, const QDate &FromDate, const QDate &ToDate,
                                                 const db::Condition &QuerySql, const QString &Supplier,
                                                 db::Connection *cn)
{
    Q_UNUSED(ItemClassID)   // always purchase orders
    reportframe::ReportModule &m = Internal::purModule();
    std::optional<db::Connection> own;
    db::Connection &c = connectionFor(cn, own);
    const db::Condition where = sideWhere(QStringLiteral("= 11"), FromDate, ToDate, QuerySql, Supplier);
    workTable(c, QStringLiteral("tmp_OrderHzb"),
              QStringLiteral("FItemID integer, FColor varchar(100), FSizeID integer, FQty numeric, FAmount numeric, "
                             "FRetailAmount numeric"));
    // Quantities are per size (t3), prices per line (t2). Sizes of 3 pieces at 10 and 2 at 12 in
    // one group give FQty 5 and FAmount 54. Both texts go into one arg call, so a percent sign in
    // the condition is not taken for a placeholder.
    c.Execute(QStringLiteral("insert into tmp_OrderHzb select t3.FItemID, btrim(t3.FColor), t3.FSizeID, sum(t3.FQty), "
                             "sum(t3.FQty * t2.FPrice), sum(t3.FQty * t2.FRetailPrice) %1 where %2 "
                             "group by t3.FItemID, btrim(t3.FColor), t3.FSizeID")
                  .arg(sideFrom("ICOrder"), where.sql),
              where.values);
    c.Execute(QStringLiteral("select zq_FillSizeGroup(array(select FItemID from tmp_OrderHzb))"));
    // Order prices are purchase prices.
    return c.OpenRecordset(QStringLiteral("select w.FItemID, w.FColor, w.FQty, "
                                          "case when zq_HasRight(?, ?) then w.FAmount end as FAmount, "
                                          "w.FRetailAmount, %1from tmp_OrderHzb w %2")
                               .arg(productColumns, productJoins)
                               + productOrder,
                           {m.GetUserID(), m.options().purPriceRight});
}

std::shared_ptr<db::Recordset> RpOrder::OrderCplHzb(const QDate &FromDate, const QDate &ToDate,
                                                    const db::Condition &QuerySql, int Cpl, const QString &Supplier,
                                                    db::Connection *cn)
{
    std::optional<db::Connection> own;
    db::Connection &c = connectionFor(cn, own);
    workTable(c, QStringLiteral("tmp_OrderCplHzb"),
              QStringLiteral("FItemID integer, FColor varchar(100), FSizeID integer, FOrderQty numeric, FCplQty numeric"));
    const db::Condition ordered = sideWhere(QStringLiteral("= 11"), FromDate, ToDate, QuerySql, Supplier);
    c.Execute(QStringLiteral("insert into tmp_OrderCplHzb (FItemID, FColor, FSizeID, FOrderQty) "
                             "select t3.FItemID, btrim(t3.FColor), t3.FSizeID, sum(t3.FQty) %1 where %2 "
                             "group by t3.FItemID, btrim(t3.FColor), t3.FSizeID")
                  .arg(sideFrom("ICOrder"), ordered.sql),
              ordered.values);
    // Receipts count up and returns down, only of products ordered above.
    db::Condition received = sideWhere(QStringLiteral("in (112, 114)"), FromDate, ToDate, QuerySql, Supplier);
    // This reads the rows of the first insert, so the orders must be in the table before the
    // receipts are summed.
    received &= db::Condition{QStringLiteral("t2.FItemID in (select FItemID from tmp_OrderCplHzb)"), {}};
    c.Execute(QStringLiteral("insert into tmp_OrderCplHzb (FItemID, FColor, FSizeID, FCplQty) "
                             "select t3.FItemID, btrim(t3.FColor), t3.FSizeID, "
                             "sum(case t1.FTranType when 114 then -t3.FQty else t3.FQty end) %1 where %2 "
                             "group by t3.FItemID, btrim(t3.FColor), t3.FSizeID")
                  .arg(sideFrom("ICStockBill"), received.sql),
              received.values);
    c.Execute(QStringLiteral("select zq_FillSizeGroup(array(select FItemID from tmp_OrderCplHzb))"));
    QString filter;
    switch (Cpl) {
    case 1: filter = QStringLiteral(" where w.FOrderQty = w.FCplQty"); break;
    case 2: filter = QStringLiteral(" where w.FOrderQty > w.FCplQty"); break;
    case 3: filter = QStringLiteral(" where w.FOrderQty < w.FCplQty"); break;
    default: break;
    }
    // The two inserts left separate rows, each with one quantity null; grouping merges them and
    // coalesce turns null into 0. Ordered 10, received 8 and returned 2 gives FCplQty 6 and
    // FUnCplQty 4, which Cpl 2 keeps. A colour received but not ordered shows 0 ordered and a
    // negative FUnCplQty.
    return c.OpenRecordset(
        QStringLiteral("select w.FItemID, w.FColor, w.FOrderQty, w.FCplQty, w.FUnCplQty, %1"
                       "from (select FItemID, FColor, FSizeID, sum(coalesce(FOrderQty, 0)) as FOrderQty, "
                       "      sum(coalesce(FCplQty, 0)) as FCplQty, "
                       "      sum(coalesce(FOrderQty, 0) - coalesce(FCplQty, 0)) as FUnCplQty "
                       "      from tmp_OrderCplHzb group by FItemID, FColor, FSizeID) w %2%3")
            .arg(productColumns, productJoins, filter)
            + productOrder);
}

}  // namespace zq::purreport
