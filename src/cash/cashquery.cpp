#include "cash/cashquery.h"

#include "common/storebinding.h"
#include "core/error.h"
#include "db/connection.h"

namespace zq::cash {

namespace {

// The value of an expense line under a grouping caption, over the source
// rows t1 bill, t2 line, t3 expense item, t4 accounting object, t5
// department, t6 claimant; c1/c2 the item's first and second level class.
// An item is under a class whose code is its own or a whole segment prefix
// of it: "1" holds "1.01", never "11.01".
QString expenseGroupingValue(const QString &caption)
{
    static const struct {
        const char *caption, *expression;
    } values[] = {
        {"日期", "to_char(t1.FDate, 'YYYY-MM-DD')"},
        {"月份", "t1.FMonth::text"},
        {"季度", "t1.FSeason::text"},
        {"年度", "t1.FYear::text"},
        {"费用项目", "coalesce(t3.FName::text, '空')"},
        {"核算项目", "coalesce(t4.FName::text, '空')"},
        {"部门", "coalesce(t5.FName::text, '空')"},
        {"报销人", "coalesce(t6.FName::text, '空')"},
        {"费用分类1", "(select g.FName::text from t_Item g where g.FItemClassID = 3 and coalesce(g.FDetail, 0) = 0 "
                      "and g.FLevel = 0 and (t3.FNumber::text = g.FNumber::text "
                      "or starts_with(t3.FNumber::text, g.FNumber::text || '.')) order by g.FNumber limit 1)"},
        {"费用分类2", "(select g.FName::text from t_Item g where g.FItemClassID = 3 and coalesce(g.FDetail, 0) = 0 "
                      "and g.FLevel = 1 and (t3.FNumber::text = g.FNumber::text "
                      "or starts_with(t3.FNumber::text, g.FNumber::text || '.')) order by g.FNumber limit 1)"},
    };
    for (const auto &v : values)
        if (caption == QString::fromUtf8(v.caption)) return QStringLiteral("coalesce(%1, '')").arg(QString::fromUtf8(v.expression));
    zq::raise(QStringLiteral("非法的汇总依据：") + caption);
}

// The expense lines that count: kind 102 in force, dated in the range, the
// user's condition; its values after the two dates.
QString expenseSource(const db::Condition &condition)
{
    return QStringLiteral("from CashBill t1 join CashBillEntry t2 on t2.FInterID = t1.FInterID "
                          "left join t_ExpenseItem t3 on t3.FItemID = t2.FItemID "
                          "left join t_Item t4 on t4.FItemID = t2.FObjItemID "
                          "left join t_DepartMent t5 on t5.FItemID = t1.FDeptID "
                          "left join t_Emp t6 on t6.FItemID = t1.FManagerID "
                          "where t1.FTranType = 102 and coalesce(t1.FDeleted, 0) = 0 and t1.FDate between ? and ?")
        + condition.andClause();
}

struct SybLabels {
    const char *caption, *sale, *cash;
};

const SybLabels sybLabelRows[] = {
    {"专卖店", "h.FStoreName::text", "coalesce(b.FDeptName::text, '')"},
    {"日期", "to_char(h.FDate, 'YYYY-MM-DD')", "to_char(b.FDate, 'YYYY-MM-DD')"},
    {"月份", "h.FYear || '年' || lpad(h.FPeriod::text, 2, '0') || '月'", "to_char(b.FDate, 'YYYY\"年\"MM\"月\"')"},
    {"季度", "h.FYear || '年' || extract(quarter from h.FDate) || '季度'", "to_char(b.FDate, 'YYYY\"年\"Q\"季度\"')"},
    {"年度", "h.FYear || '年'", "to_char(b.FDate, 'YYYY\"年\"')"},
};

}  // namespace

const QStringList &expenseGroupings()
{
    static const QStringList list{QStringLiteral("日期"),     QStringLiteral("月份"),     QStringLiteral("季度"),
                                  QStringLiteral("年度"),     QStringLiteral("费用项目"), QStringLiteral("核算项目"),
                                  QStringLiteral("部门"),     QStringLiteral("报销人"),   QStringLiteral("费用分类1"),
                                  QStringLiteral("费用分类2")};
    return list;
}

Report::Report(const CashContext &ctx) : m_ctx(ctx) {}
Report::~Report() = default;

db::Connection &Report::connection()
{
    if (!m_cn) m_cn = std::make_unique<db::Connection>(m_ctx.connString);
    return *m_cn;
}

void Report::snapshot()
{
    if (m_snapshot) return;
    db::Connection &cn = connection();
    cn.BeginTrans();
    cn.Execute(QStringLiteral("set transaction isolation level repeatable read, read only"));
    m_snapshot = true;
}

db::RecordsetPtr Report::GetSyb(const QDate &FromDate, const QDate &ToDate, const QString &StockName,
                                const QString &TotalName)
{
    const SybLabels *labels = nullptr;
    for (const auto &l : sybLabelRows)
        if (TotalName == QString::fromUtf8(l.caption)) labels = &l;
    // Sums are exact: every amount is summed as stored, in force as the
    // engines count (a NULL FDeleted is in force); sales income is the one
    // sales figure, after every discount; cost and what shows it need right
    // 188.
    const QString sale = labels ? QString::fromUtf8(labels->sale) : QStringLiteral("''");
    const QString cash = labels ? QString::fromUtf8(labels->cash) : QStringLiteral("''");
    // The user's store and right first, so the statement itself carries
    // plain values and can be spread over parallel workers.
    const bool all = StockName == QStringLiteral("(全部)");
    // A bound user's store is his by id, whatever he names; a store named
    // is taken by name. A store's cash is that of the department of its name.
    const common::BoundStore own = common::boundStore(connection(), m_ctx.userId);
    const QVariant bound = own.name.isNull() ? QVariant() : QVariant(own.id);
    const bool cost = connection()
                          .OpenRecordset(QStringLiteral("select zq_HasRight(?, '188') as FCost"), {m_ctx.userId})
                          ->Fields(QStringLiteral("FCost"))
                          .Value()
                          .toBool();
    const QVariant store = !bound.isNull() ? bound : all ? QVariant() : QVariant(StockName);
    const auto storeCond = [&](bool sales) {
        if (store.isNull()) return QString();
        if (!bound.isNull())
            return sales ? QStringLiteral(" and h.FOutStockID = ?")
                         : QStringLiteral(" and d.FName = (select t.FName from t_Stock t where t.FItemID = ?)");
        return sales ? QStringLiteral(" and s.FName = ?") : QStringLiteral(" and d.FName = ?");
    };
    QString sql = QStringLiteral(
        "with x as ("
        // Summed by the columns the labels are made of first, so each label
        // is built once per day and store rather than once per line. The
        // bills in force as two tests the planner counts from the column's
        // statistics: as coalesce(FDeleted, 0) = 0 it takes half a percent
        // of the bills to pass and joins the lines one at a time.
        "select coalesce(%1, '') as g, sum(h.i) as i, sum(h.c) as c, 0::numeric as o, 0::numeric as ex "
        "from (select h.FDate, h.FYear, h.FPeriod, s.FName as FStoreName, "
        "sum(zq_SaleAmount(e.FAmount, e.FOddMentEntry)) as i, sum(e.FCost) as c "
        "from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID "
        "join t_Stock s on s.FItemID = h.FOutStockID "
        "where h.FTranType = 99 and (h.FDeleted = 0 or h.FDeleted is null) and h.FDate between ? and ? "
        "and exists (select 1 from t_ICItem p where p.FItemID = e.FItemID)%3 "
        "group by h.FDate, h.FYear, h.FPeriod, s.FName) h group by 1 "
        "union all "
        "select coalesce(%2, ''), 0, 0, sum(b.o), 0 "
        "from (select b.FDate, d.FName as FDeptName, sum(b.FSumAmount) as o "
        "from CashBill b left join t_DepartMent d on d.FItemID = b.FDeptID "
        "where b.FTranType = 101 and coalesce(b.FInComeType, 0) = 1 and coalesce(b.FDeleted, 0) = 0 "
        "and b.FDate between ? and ?%4 group by b.FDate, d.FName) b group by 1 "
        "union all "
        "select coalesce(%2, ''), 0, 0, 0, sum(b.ex) "
        "from (select b.FDate, d.FName as FDeptName, sum(l.FAmount) as ex "
        "from CashBill b left join CashBillEntry l on l.FInterID = b.FInterID "
        "left join t_DepartMent d on d.FItemID = b.FDeptID "
        "where b.FTranType = 102 and coalesce(b.FDeleted, 0) = 0 and b.FDate between ? and ?%4 "
        "group by b.FDate, d.FName) b group by 1) "
        "select x.g::text as FGroupBy, coalesce(sum(x.i), 0) as FInCome, "
        "case when %5 then coalesce(sum(x.c), 0) end as FCost, "
        "case when %5 then coalesce(sum(x.i), 0) - coalesce(sum(x.c), 0) end as FProfit, "
        "coalesce(sum(x.o), 0) as FOtherInCome, coalesce(sum(x.ex), 0) as FSaleExpense, "
        "case when %5 then coalesce(sum(x.i), 0) - coalesce(sum(x.c), 0) + coalesce(sum(x.o), 0) "
        "- coalesce(sum(x.ex), 0) end as FNetProfit "
        "from x group by x.g order by x.g collate \"C\"")
                      .arg(sale, cash, storeCond(true), storeCond(false),
                           cost ? QStringLiteral("true") : QStringLiteral("false"));
    if (!labels) sql = QStringLiteral("select * from (%1) r where false").arg(sql);
    QVariantList values;
    for (int branch = 0; branch < 3; ++branch) {
        values << FromDate << ToDate;
        if (!store.isNull()) values << store;
    }
    return connection().OpenRecordset(sql, values);
}

db::RecordsetPtr Report::JkHzb(const QDate &FromDate, const QDate &ToDate, const QString &FromEmp,
                               const QString &ToEmp)
{
    return connection().OpenRecordset(
        QStringLiteral("select * from Rp_JkHzb(?::date, ?::date, ?::varchar, ?::varchar)"),
        {FromDate, ToDate, FromEmp, ToEmp});
}

db::RecordsetPtr Report::rp_ExpenseHzb_GetField(const QDate &FromDate, const QDate &ToDate,
                                                const db::Condition &condition, const QString &TotalName)
{
    const QString value = expenseGroupingValue(TotalName);
    snapshot();
    // Years order as numbers; every other value as text.
    const QString order = TotalName == QStringLiteral("年度") ? QStringLiteral("nullif(v, '')::integer nulls first")
                                                             : QStringLiteral("v collate \"C\"");
    QVariantList values{FromDate, ToDate};
    values += condition.values;
    return connection().OpenRecordset(QStringLiteral("select v as FValue from (select distinct %1 as v %2) s order by %3")
                                          .arg(value, expenseSource(condition), order),
                                      values);
}

db::RecordsetPtr Report::Rp_ExpenseHzb(const QDate &FromDate, const QDate &ToDate, const db::Condition &condition,
                                       const QString &TotalName_1, const QString &TotalName_2,
                                       const QString &TotalName_3)
{
    const QString v1 = expenseGroupingValue(TotalName_1);
    const QString v2 = TotalName_2.isEmpty() ? QStringLiteral("''") : expenseGroupingValue(TotalName_2);
    const QString v3 = TotalName_3.isEmpty() ? QStringLiteral("''") : expenseGroupingValue(TotalName_3);
    snapshot();
    QVariantList values{FromDate, ToDate};
    values += condition.values;
    return connection().OpenRecordset(
        QStringLiteral("select * from (select %1 as FTotal1, %2 as FTotal2, %3 as FTotal3, sum(t2.FAmount) as FAmount "
                       "%4 group by 1, 2, 3) s order by FTotal1 collate \"C\", FTotal2 collate \"C\", "
                       "FTotal3 collate \"C\"")
            .arg(v1, v2, v3, expenseSource(condition)),
        values);
}

db::RecordsetPtr Report::CashMxb(const QDate &FromDate, const QDate &ToDate, int AcctID)
{
    return connection().OpenRecordset(QStringLiteral("select * from Rp_CashMxb(?::date, ?::date, ?::integer, ?::integer)"),
                                      {FromDate, ToDate, AcctID, m_ctx.userId});
}

db::RecordsetPtr Report::CashHzb(const QDate &FromDate, const QDate &ToDate)
{
    return connection().OpenRecordset(QStringLiteral("select * from Rp_CashHzb(?::date, ?::date, ?::integer)"),
                                      {FromDate, ToDate, m_ctx.userId});
}

db::RecordsetPtr Report::Balances(int itemClassId)
{
    if (itemClassId == 11)
        return connection().OpenRecordset(QStringLiteral("select * from Rp_CashBal(?::integer)"), {m_ctx.userId});
    return connection().OpenRecordset(QStringLiteral("select * from Rp_JkBal()"));
}

db::RecordsetPtr Report::JkMxb(const QDate &FromDate, const QDate &ToDate, int ManagerID)
{
    return connection().OpenRecordset(QStringLiteral("select * from Rp_JKMxb(?::date, ?::date, ?::integer)"),
                                      {FromDate, ToDate, ManagerID});
}

}  // namespace zq::cash
