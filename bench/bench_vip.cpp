// The member purchase reports on the counter benchmark's store with 50 000
// counter sales of 300 members (three lines each, some in two colours, every
// fiftieth blanked out, so six members keep none), each side by side with a bare aggregate of the same
// rows, the ratio printed:
//
// - the summary per member over the last year against one bare grouped sum
//   of the sales in force;
// - one card's detail by colour row (its share of each line's amount)
//   against a bare join of the same rows and columns.
//
// Both pairs must first give the same results; a difference exits non-zero.

#include "benchsupport.h"
#include "core/currency.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "vip/reportdata.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QMap>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using zq::Currency;
using namespace zq::db;

namespace {

constexpr int kSales = 50000;
constexpr int kMembers = 300;
const QString kCard = QStringLiteral("V00007");

// Summed by member id first, then named: the few hundred sums meet the
// members, not the fifty thousand sales. A sale's total is what its lines
// bring in after the bill's let-off, the figure the report sums.
const char *const kBareSummary =
    "select v.FVipNo, s.a from (select h.FVipID, sum(coalesce(h.FSumAmount, 0)) as a from ICStockBill h "
    "where h.FTranType = 99 and coalesce(h.FDeleted, 0) = 0 and h.FDate between ? and ? group by h.FVipID) s "
    "join Vip v on v.FVipID = s.FVipID order by v.FVipNo";
// The detail's rows from the same tables, each line's amount shared over its
// colour rows in row order, the running share rounded to the ten-thousandth:
// the statement the agreement check compares and the pair times.
const char *const kBareDetail =
    "select FVipNo, FOwner, FDate, FName, FProductNo, FColor, FSize, FUnit, FQty, FPrice, FZkRate, "
    "round(FLineAmount * FUpTo / FLineQty, 4) - round(FLineAmount * (FUpTo - FQty) / FLineQty, 4) as FAmount, "
    "round(FLineZk * FUpTo / FLineQty, 4) - round(FLineZk * (FUpTo - FQty) / FLineQty, 4) as FZkAmount, "
    "FRetailPrice from (select v.FVipNo, v.FOwner, h.FDate, t.FName, t.FProductNo, d.FColor, "
    "s.FName as FSize, t.FUnit, d.FQty, e.FPrice, e.FZkRate, "
    "coalesce(e.FAmount, 0) - coalesce(e.FOddMentEntry, 0) as FLineAmount, "
    "coalesce(e.FZkAmount, 0) as FLineZk, e.FRetailPrice, e.FQty as FLineQty, "
    "sum(d.FQty) over (partition by d.FInterID, d.FRowKey order by d.ctid) as FUpTo "
    "from ICStockBill h join Vip v on v.FVipID = h.FVipID "
    "join ICStockBillEntry e on e.FInterID = h.FInterID "
    "join ICStockBillEntry_1 d on d.FInterID = e.FInterID and d.FRowKey = e.FRowKey "
    "join t_ICItem t on t.FItemID = d.FItemID left join t_Size s on s.FItemID = d.FSizeID "
    "where h.FTranType = 99 and coalesce(h.FDeleted, 0) = 0 and h.FDate between ? and ? "
    "and v.FVipNo = ?) x";

struct Server : zqbench::PrivateServer {
    QString cs;
    std::unique_ptr<Connection> cn;

    Server() : PrivateServer(true)
    {
        zq::database::createDatabaseWithSchema({}, QStringLiteral("zq_bench_vip"));
        cs = zq::database::connectionString({}, QStringLiteral("zq_bench_vip"));
        cn = std::make_unique<Connection>(cs);
        cn->setCommandTimeout(0);
        QElapsedTimer t;
        t.start();
        zqbench::StoreSeed seed;
        seed.members = kMembers;
        seed.sales = kSales;
        zqbench::seedStore(*cn, seed);
        std::printf("fixture: %d sales of %d members, built in %.1f s\n", kSales, kMembers, t.elapsed() / 1000.0);
    }
};

Server *g_server = nullptr;
const QDate kFrom = QDate::currentDate().addDays(-365);
const QDate kTo = QDate::currentDate();

// Member and total, by the report's query and by the bare one.
QMap<QString, Currency> summaryByReport()
{
    const zq::vip::ListQuery q = zq::vip::purchaseSummaryQuery(kFrom, kTo, {}, {});
    Recordset rs;
    rs.Open(q.sql, *g_server->cn, q.params);
    QMap<QString, Currency> out;
    for (; !rs.Eof(); rs.MoveNext()) out.insert(rs["FVipNo"].toString(), rs["FSumAmount"].toCurrency());
    return out;
}

QMap<QString, Currency> summaryBare()
{
    auto rs = g_server->cn->OpenRecordset(QString::fromLatin1(kBareSummary), {kFrom, kTo});
    QMap<QString, Currency> out;
    for (; !rs->Eof(); rs->MoveNext()) out.insert(rs->Fields(0).toString(), rs->Fields(1).toCurrency());
    return out;
}

// One card's detail as rows of text, every column the report shows, sorted:
// by the report's query, and by a plain statement that shares each line's
// amounts over its colour rows in the row order, the running share rounded
// to the ten-thousandth, so the rows add up to the line.
const QStringList kDetailColumns = {
    QStringLiteral("FVipNo"), QStringLiteral("FOwner"), QStringLiteral("FDate"), QStringLiteral("FName"),
    QStringLiteral("FProductNo"), QStringLiteral("FColor"), QStringLiteral("FSize"), QStringLiteral("FUnit"),
    QStringLiteral("FQty"), QStringLiteral("FPrice"), QStringLiteral("FZkRate"), QStringLiteral("FAmount"),
    QStringLiteral("FZkAmount"), QStringLiteral("FRetailPrice")};
// Columns from FQty on are figures.
constexpr int kDetailFigures = 8;

QStringList detailRows(Recordset &rs)
{
    QStringList rows;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList cells;
        for (int c = 0; c < kDetailColumns.size(); ++c) {
            const QVariant v = rs[kDetailColumns[c]].Value();
            cells << (c < kDetailFigures ? v.toString() : zqbench::figure(v));
        }
        rows << cells.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

QStringList detailByReport()
{
    const zq::vip::ListQuery q = zq::vip::purchaseDetailQuery(kFrom, kTo, kCard);
    Recordset rs;
    rs.Open(q.sql, *g_server->cn, q.params);
    return detailRows(rs);
}

QStringList detailBare()
{
    Recordset rs;
    rs.Open(QString::fromLatin1(kBareDetail), *g_server->cn, {kFrom, kTo, kCard});
    return detailRows(rs);
}

void detailBareDrained()
{
    auto rs = g_server->cn->OpenRecordset(QString::fromLatin1(kBareDetail), {kFrom, kTo, kCard});
    Currency sum;
    for (; !rs->Eof(); rs->MoveNext()) sum += rs->Fields(11).toCurrency();
    benchmark::DoNotOptimize(sum);
}

// Each report by turns with its bare side.
void BM_Summary(benchmark::State &state)
{
    zqbench::byTurns(state, [] { benchmark::DoNotOptimize(summaryByReport()); },
                     [] { benchmark::DoNotOptimize(summaryBare()); });
}

// The report read through as the bare join is, a figure summed a row.
void detailReportDrained()
{
    const zq::vip::ListQuery q = zq::vip::purchaseDetailQuery(kFrom, kTo, kCard);
    Recordset rs;
    rs.Open(q.sql, *g_server->cn, q.params);
    Currency sum;
    for (; !rs.Eof(); rs.MoveNext()) sum += rs["FAmount"].toCurrency();
    benchmark::DoNotOptimize(sum);
}

void BM_Detail(benchmark::State &state) { zqbench::byTurns(state, detailReportDrained, detailBareDrained); }

BENCHMARK(BM_Summary)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Detail)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Equal results first.
bool agreeFirst(Server &)
{
    const auto bySummary = summaryByReport();
    const auto bare = summaryBare();
    if (bySummary != bare || bySummary.isEmpty()) {
        std::printf("FAILED: the summary differs from the bare aggregate (%lld/%lld members)\n",
                    static_cast<long long>(bySummary.size()), static_cast<long long>(bare.size()));
        for (auto it = bySummary.begin(); it != bySummary.end(); ++it)
            if (bare.value(it.key()) != it.value()) {
                std::printf("  %s: %s against %s\n", qPrintable(it.key()), qPrintable(it.value().toString()),
                            qPrintable(bare.value(it.key()).toString()));
                break;
            }
        return false;
    }
    const QStringList report = detailByReport(), bareRows = detailBare();
    if (report != bareRows || report.isEmpty()) {
        std::printf("FAILED: the detail differs from the plain statement's rows (%lld/%lld rows)\n",
                    static_cast<long long>(report.size()), static_cast<long long>(bareRows.size()));
        for (qsizetype i = 0; i < std::min(report.size(), bareRows.size()); ++i)
            if (report[i] != bareRows[i]) {
                std::printf("  report: %s\n  plain:  %s\n", qPrintable(report[i]), qPrintable(bareRows[i]));
                break;
            }
        return false;
    }
    std::printf("checks: %lld members summed alike; card %s: %lld rows alike, column by column\n",
                static_cast<long long>(bySummary.size()), qPrintable(kCard), static_cast<long long>(report.size()));
    return true;
}

void printRatios(const zqbench::RatioReporter &reporter)
{
    reporter.byTurns("member purchase summary / bare aggregate", "BM_Summary/min_time:2.000/real_time",
                     "within 1.5x");
    reporter.byTurns("member purchase detail / bare join", "BM_Detail/min_time:2.000/real_time", "within 1.5x");
}

}  // namespace

int main(int argc, char **argv) { return zqbench::run(argc, argv, g_server, agreeFirst, printRatios); }
