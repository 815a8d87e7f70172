// The sales category summary by product and store (SaleReport::Rp_SaleHzb
// with "商品代码" and "专卖店") over every counter sale of the stock
// benchmark's account set, the members' settlement detail (Rp_VipSettleMxb)
// over all members for a month and the cashier daily report's statement for
// a store and a month, each against one bare SQL aggregate of the same
// figures over the same rows. Each pair gives the same rows before it is
// timed; the ratios are printed at the end (target: within 1.5x).

#include "benchsupport.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "salereport/frmRp_Syyrbb.h"
#include "salereport/module.h"
#include "salereport/salereport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace zq::db;

namespace {

// The span is meant to take in every sale. kBare repeats these two dates as literals, so a change
// here must be made there too, or the report and its aggregate would sum different rows.
const QDate kFrom(1900, 1, 1), kTo(2100, 1, 1);
// The same number goes into t_User, the sale module and the cashier daily statement, so all the
// reports run as one user.
constexpr int kUser = 9001;

// Product, store and the three sums straight from the lines.
const char *const kBare = R"SQL(
select t4.FNumber, t5.FName, sum(t2.FQty), sum(t2.FAmount + coalesce(t2.FOddMentEntry, 0)), sum(t2.FCost)
from ICStockBill t1 join ICStockBillEntry t2 on t2.FInterID = t1.FInterID
join t_ICItem t4 on t4.FItemID = t2.FItemID left join t_Stock t5 on t5.FItemID = t1.FOutStockID
where t1.FTranType = 99 and coalesce(t1.FDeleted, 0) = 0 and t1.FDate between '1900-01-01' and '2100-01-01'
group by t4.FItemID, t4.FNumber, t5.FName
)SQL";

struct Server : zqbench::StockServer {
    // The base constructor runs first, so cn and connString can be used in this body. It adds the
    // members' sales to the account set, then a manager to run the reports as.
    Server() : StockServer(QStringLiteral("zq_bench_sale"))
    {
        zqbench::loadMemberSales(*cn);
        cn->Execute(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (%1, 'bench', 1)").arg(kUser));
        printFixture();
        // runReport builds its SaleReport without passing a connection or user, so both are set on
        // the module here, before any report runs.
        auto &m = zq::salereport::Internal::saleModule();
        m.SetConnString(connString);
        m.SetUserID(kUser);
    }
};

// Starts null and is dereferenced unchecked by the benchmarks and rowsOf, so it must point to a
// live server before any of them is called.
Server *g_server = nullptr;

std::shared_ptr<Recordset> runReport()
{
    return zq::salereport::SaleReport().Rp_SaleHzb(kFrom, kTo, {}, QStringLiteral("商品代码"), QStringLiteral("专卖店"),
                                                   QString());
}

// In the order of kBare's select list: product number, store name, then the sums of quantity,
// amount and cost. agreeFirst compares the two sides by position, so a column added to one must be
// added to the other at the same place.
const QStringList kReportKeys{"FTotal1", "FTotal2", "FQty", "FAmount", "FCost"};

void BM_BareAggregate(benchmark::State &state)
{
    for (auto _ : state) benchmark::DoNotOptimize(zqbench::readAll(*g_server->cn, QString::fromUtf8(kBare), state));
}

void BM_SaleHzb(benchmark::State &state)
{
    // The report is made afresh in every iteration, so its preparation is timed along with its
    // query.
    for (auto _ : state) benchmark::DoNotOptimize(runReport()->RecordCount());
}

// The library appends the fixed count to the benchmark's name, giving
// "BM_BareAggregate/iterations:3". printRatios looks results up by that full name, so change the
// count in both places.
BENCHMARK(BM_BareAggregate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaleHzb)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each member's debt at the end of February (January's opening plus the
// moves since), what March's bills add and settle, and the debt at its end,
// straight from the bills.
const char *const kBareSettle = R"SQL(
with moves as (
  select h.FVipID as id, h.FDate as d, coalesce(h.FQkAmount, 0) as c, coalesce(h.FGetQk, 0) as s
  from ICStockBill h
  where h.FTranType = 99 and coalesce(h.FDeleted, 0) = 0 and coalesce(h.FVipID, 0) > 0
    and (coalesce(h.FQkAmount, 0) <> 0 or coalesce(h.FGetQk, 0) <> 0)
    and h.FDate between '2026-01-01' and '2026-03-31'
  union all
  select w.FOrgaID, w.FDate, 0, coalesce(w.FSettleAmount, 0) from WLBill w
  where w.FTranType = 23 and coalesce(w.FDeleted, 0) = 0 and w.FOrgaID is not null
    and w.FDate between '2026-01-01' and '2026-03-31'
), per as (
  select id, sum(case when d < '2026-03-01' then c - s else 0 end) as beg,
         sum(case when d >= '2026-03-01' then c else 0 end) as c, sum(case when d >= '2026-03-01' then s else 0 end) as s
  from moves group by id
), bal as (
  select coalesce(p.id, w.FOrgaID) as id, coalesce(w.FBegBal, 0) + coalesce(p.beg, 0) as beg,
         coalesce(p.c, 0) as c, coalesce(p.s, 0) as s
  from per p full join (select FOrgaID, FBegBal from WLBal where FYear = 2026 and FPeriod = 1 and FItemClassID = 13) w
    on w.FOrgaID = p.id
)
select v.FVipNo, b.beg, b.c, b.s, b.beg + b.c - b.s from bal b left join Vip v on v.FVipID = b.id
)SQL";

// Gives the first columns of each row as one joined text, in a set: row order does not matter when
// two results are compared, and identical rows count once. A query that fails gives an empty set.
QSet<QString> rowsOf(const QString &sql, int columns, const QVariantList &values = {})
{
    QSqlQuery q(g_server->cn->database());
    // Each row is read once and in order, so the driver need not keep the earlier ones. This has
    // to be set before the query is executed.
    q.setForwardOnly(true);
    q.prepare(sql);
    // Values are bound by position, so their order must be that of the placeholders in the
    // statement.
    for (const QVariant &v : values) q.addBindValue(v);
    QSet<QString> rows;
    if (!q.exec()) return rows;
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < columns; ++c) {
            const QVariant v = q.value(c);
            // Text and dates are compared as they stand. Everything else goes through
            // zqbench::figure, so that a count or sum is compared by its figure and not by how its
            // SQL type happens to print.
            cells << (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QDate ? v.toString()
                                                                                       : zqbench::figure(v));
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Columns follow kBareSettle: number, opening debt, added, settled, closing debt. There an opening
// of 100 with 50 added and 30 settled closes at 120. Rows without a member are left out, as the
// bare query has only members' rows. The month must stay the one BM_VipSettleMxb binds.
const QString kSettle = QStringLiteral(
    "select FVipNo, FBegBal, FCredit, FDebit, FEndBal from Rp_VipSettleMxb('2026-03-01', '2026-03-31') "
    "where FVipID is not null");

// Bills, amount received, quantities sold and returned per day and cashier
// of store 1 over the year (the fixture's counter sales of a store fall on a
// day or two a month).
const char *const kBareDaily = R"SQL(
select b.FDate, u.FUserName, b.n, b.amount, l.sold, l.back
from (select FDate, FBillerID, count(*) as n, sum(FSumAmount) as amount from ICStockBill
      where FTranType = 99 and coalesce(FDeleted, 0) = 0 and FOutStockID = 1
        and FDate between '2026-01-01' and '2026-12-31' group by FDate, FBillerID) b
join (select h.FDate, h.FBillerID, sum(case when e.FQty > 0 then e.FQty end) as sold,
             sum(case when e.FQty <= 0 then e.FQty end) as back
      from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID
      where h.FTranType = 99 and coalesce(h.FDeleted, 0) = 0 and h.FOutStockID = 1
        and h.FDate between '2026-01-01' and '2026-12-31' group by h.FDate, h.FBillerID) l
  on l.FDate = b.FDate and l.FBillerID = b.FBillerID
join t_User u on u.FUserID = b.FBillerID
)SQL";

// Only builds the statement and its values; the callers run it. The check and the timing both take
// it from here, so what is compared is what is timed. Store and year must match the literals in
// kBareDaily.
zq::salereport::Internal::DailySql dailyStatement()
{
    zq::salereport::Internal::DailyCriteria c;
    c.FromDate = {2026, 1, 1};
    c.ToDate = {2026, 12, 31};
    c.StockID = 1;
    c.StockName = QStringLiteral("S1");
    return zq::salereport::Internal::cashierDailySql(c, kUser);
}

QSet<QString> dailyRows()
{
    const auto q = dailyStatement();
    // The wrapper picks six columns in kBareDaily's order. It adds no placeholders of its own, so
    // the statement's values still bind in their places.
    return rowsOf(QStringLiteral("select FDate, FBiller, FBillCount, FSumAmount, FSaleQty, FThQty from (%1) t").arg(q.sql),
                  6, q.values);
}

void BM_BareSettle(benchmark::State &state)
{
    for (auto _ : state) benchmark::DoNotOptimize(rowsOf(QString::fromUtf8(kBareSettle), 5).size());
}

void BM_VipSettleMxb(benchmark::State &state)
{
    for (auto _ : state) {
        // A new recordset each time, so every iteration sends the query again and walks all its
        // rows.
        Recordset rs;
        rs.Open(QStringLiteral("select * from Rp_VipSettleMxb(?, ?)"), *g_server->cn,
                {QDate(2026, 3, 1), QDate(2026, 3, 31)});
        qint64 n = 0;
        for (; !rs.Eof(); rs.MoveNext()) ++n;
        benchmark::DoNotOptimize(n);
    }
}

void BM_BareDaily(benchmark::State &state)
{
    for (auto _ : state) benchmark::DoNotOptimize(rowsOf(QString::fromUtf8(kBareDaily), 6).size());
}

void BM_CashierDaily(benchmark::State &state)
{
    // Built once outside the loop, so only running the statement and reading its rows are timed.
    const auto q = dailyStatement();
    for (auto _ : state) {
        Recordset rs;
        rs.Open(q.sql, *g_server->cn, q.values);
        qint64 n = 0;
        for (; !rs.Eof(); rs.MoveNext()) ++n;
        benchmark::DoNotOptimize(n);
    }
}

BENCHMARK(BM_BareSettle)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_VipSettleMxb)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareDaily)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CashierDaily)->Unit(benchmark::kMillisecond)->Iterations(5);

// The && chain stops at the first pair that differs, so later pairs are then not queried at all.
bool agreeFirst(Server &server)
{
    return zqbench::agree("summary", zqbench::reportRows(runReport(), kReportKeys, 2),
                          zqbench::bareRows(*server.cn, QString::fromUtf8(kBare), 2)) &&
           zqbench::agree("settlement detail", rowsOf(kSettle, 5), rowsOf(QString::fromUtf8(kBareSettle), 5)) &&
           zqbench::agree("daily report", dailyRows(), rowsOf(QString::fromUtf8(kBareDaily), 6));
}

// The first name of each pair is the numerator: 30 ms for the report against 20 ms for the
// aggregate is a ratio of 1.5. The names must equal the registered ones, iteration suffix
// included.
void printRatios(const zqbench::RatioReporter &reporter)
{
    reporter.ratio("summary / bare aggregate", "BM_SaleHzb/iterations:3", "BM_BareAggregate/iterations:3",
                   "within 1.5x");
    reporter.ratio("settlement detail / bare aggregate", "BM_VipSettleMxb/iterations:5",
                   "BM_BareSettle/iterations:5", "within 1.5x");
    reporter.ratio("cashier daily statement / bare aggregate", "BM_CashierDaily/iterations:5",
                   "BM_BareDaily/iterations:5", "within 1.5x");
}

}  // namespace

int main(int argc, char **argv) { return zqbench::run(argc, argv, g_server, agreeFirst, printRatios); }
