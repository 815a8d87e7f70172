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

const char *const kBareSummary =
    "select v.FVipNo, sum(h.FSumAmount) from ICStockBill h join Vip v on v.FVipID = h.FVipID "
    "where h.FTranType = 99 and coalesce(h.FDeleted, 0) = 0 and h.FDate between ? and ? "
    "group by v.FVipNo order by v.FVipNo";
// The rows and columns the detail shows, from the same tables, each line's
// amount as it stands: what the report adds is each colour row's share and
// the order.
const char *const kBareDetail =
    "select v.FVipNo, v.FOwner, h.FDate, t.FName, t.FProductNo, d.FColor, s.FName, t.FUnit, d.FQty, e.FPrice, "
    "e.FZkRate, e.FAmount, e.FZkAmount, e.FRetailPrice from ICStockBill h join Vip v on v.FVipID = h.FVipID "
    "join ICStockBillEntry e on e.FInterID = h.FInterID "
    "join ICStockBillEntry_1 d on d.FInterID = e.FInterID and d.FRowKey = e.FRowKey "
    "join t_ICItem t on t.FItemID = d.FItemID left join t_Size s on s.FItemID = d.FSizeID "
    "where h.FTranType = 99 and coalesce(h.FDeleted, 0) = 0 and h.FDate between ? and ? and v.FVipNo = ?";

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

// Rows, quantity and amount of one card's detail.
struct DetailSums {
    int rows = 0;
    Currency qty, amount;
    bool operator==(const DetailSums &) const = default;
};

DetailSums detailByReport()
{
    const zq::vip::ListQuery q = zq::vip::purchaseDetailQuery(kFrom, kTo, kCard);
    Recordset rs;
    rs.Open(q.sql, *g_server->cn, q.params);
    DetailSums s;
    for (; !rs.Eof(); rs.MoveNext()) {
        ++s.rows;
        s.qty += rs["FQty"].toCurrency();
        s.amount += rs["FAmount"].toCurrency();
    }
    return s;
}

// The bare side adds each line's amount once, at its first colour row's
// quantity share: the sum over a line's rows of qty/lineQty * amount.
DetailSums detailBare()
{
    auto rs = g_server->cn->OpenRecordset(
        QStringLiteral("select count(*), sum(d.FQty), sum(e.FAmount * d.FQty / e.FQty) from ICStockBill h "
                       "join Vip v on v.FVipID = h.FVipID join ICStockBillEntry e on e.FInterID = h.FInterID "
                       "join ICStockBillEntry_1 d on d.FInterID = e.FInterID and d.FRowKey = e.FRowKey "
                       "where h.FTranType = 99 and coalesce(h.FDeleted, 0) = 0 and h.FDate between ? and ? "
                       "and v.FVipNo = ?"),
        {kFrom, kTo, kCard});
    return {rs->Fields(0).toInt(), rs->Fields(1).toCurrency(),
            Currency::fromVariant(rs->Fields(2).Value()).roundHalfAwayFromZero(2)};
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

void BM_Detail(benchmark::State &state)
{
    zqbench::byTurns(state, [] { benchmark::DoNotOptimize(detailByReport()); }, detailBareDrained);
}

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
    const DetailSums report = detailByReport(), bareRows = detailBare();
    if (!(report == bareRows) || report.rows == 0) {
        std::printf("FAILED: the detail differs from the bare rows (%d/%d rows, amount %s/%s)\n", report.rows,
                    bareRows.rows, qPrintable(report.amount.toString()), qPrintable(bareRows.amount.toString()));
        return false;
    }
    std::printf("checks: %lld members summed alike; card %s: %d rows, amount %s alike\n",
                static_cast<long long>(bySummary.size()), qPrintable(kCard), report.rows,
                qPrintable(report.amount.toString()));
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
