// Balances of every cash account and loan at a date through the cash
// engine (zq_CashBalAt) against one bare aggregate of the same rows, on a
// private server with the shared cash fixture. The results are compared
// first; the ratio is printed at the end.

#include "benchsupport.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/recordset.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace zq::db;

namespace {

// Used for loading the fixture, for the items count and for the printed label, so changing it here
// keeps all three in step.
constexpr int kBills = 100000;

// The columns must stay in the order kBare selects them, because rowsOf reads both results by
// position.
const char *const kEngine = "select FItemClassID, FItemID, FBal from zq_CashBalAt('2026-12-31'::date)";

// The same rules written out over the fixture's tables.
const char *const kBare = R"SQL(
select t.cls as FItemClassID, t.item as FItemID, sum(t.amount) as FBal
from (
  select b.FItemClassID as cls, b.FItemID as item, b.FBegBal as amount from CashBal b
  where b.FYear = 2026 and b.FPeriod = 1
  union all
  select 11, b.FInAcctID, b.FSumAmount from CashBill b
  where b.FTranType in (101, 104, 105) and coalesce(b.FDeleted, 0) = 0 and b.FDate <= '2026-12-31'
  union all
  select 11, b.FOutAcctID, -b.FSumAmount from CashBill b
  where (b.FTranType in (103, 105, 111) or (b.FTranType = 102 and coalesce(b.FSystem, 0) <> 1))
    and coalesce(b.FDeleted, 0) = 0 and b.FDate <= '2026-12-31'
  union all
  select coalesce(nullif(b.FItemClassID, 0), 10), b.FManagerID,
         case when b.FTranType = 103 then 1 else -1 end * b.FSumAmount from CashBill b
  where b.FTranType in (103, 104) and coalesce(b.FDeleted, 0) = 0 and b.FDate <= '2026-12-31'
  union all
  select 11, q.FAcctID, q.FGetAmount from Qt_GetMoney q where q.FAcctID is not null and q.FDate < '2027-01-01'
) t
group by 1, 2
having sum(t.amount) <> 0
)SQL";

struct Server : zqbench::AccountSetServer {
    Server() : AccountSetServer(QStringLiteral("zq_bench_cash")) { zqbench::loadCashFixture(*cn, kBills); }
};

// Null until the server has been built; rowsOf dereferences it, so no query may run before then.
Server *g_server = nullptr;

// Turns each row into one string of class, item and balance, so a balance of 250 for item 3 of
// class 11 reads "11/3/250". Balances are compared as text, with no tolerance for rounding.
QStringList rowsOf(const char *sql)
{
    Recordset rs;
    rs.Open(QString::fromLatin1(sql), *g_server->cn, {}, LockType::ReadOnly);
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext())
        out << QStringLiteral("%1/%2/%3").arg(rs.value(0).toInt()).arg(rs.value(1).toInt()).arg(rs.value(2).toString());
    // Neither query has an order by, so without sorting, equal results could compare as different.
    out.sort();
    return out;
}

// Fetching, formatting and sorting the rows are timed along with the query. Both benchmarks pay
// this same cost, which pulls their ratio somewhat towards 1.
void runQuery(benchmark::State &state, const char *sql)
{
    for (auto _ : state) {
        const QStringList rows = rowsOf(sql);
        benchmark::DoNotOptimize(rows.size());
    }
    // The rate counts bills loaded, not balances returned, so it stays comparable however many
    // rows the query yields.
    state.SetItemsProcessed(state.iterations() * kBills);
}

void BM_CashBalAt(benchmark::State &state) { runQuery(state, kEngine); }
void BM_BareCashAggregate(benchmark::State &state) { runQuery(state, kBare); }

BENCHMARK(BM_BareCashAggregate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CashBalAt)->Unit(benchmark::kMillisecond)->MinTime(2.0);

bool agreeFirst(Server &)
{
    const QStringList engine = rowsOf(kEngine), bare = rowsOf(kBare);
    // Two empty lists would compare equal, so an empty result counts as a failure: it would prove
    // nothing about the rules.
    if (engine != bare || engine.isEmpty()) {
        std::fprintf(stderr, "zq_CashBalAt and the bare aggregate disagree (%lld against %lld rows)\n",
                     static_cast<long long>(engine.size()), static_cast<long long>(bare.size()));
        return false;
    }
    std::printf("%lld balances agree\n", static_cast<long long>(engine.size()));
    return true;
}

void printRatios(const zqbench::RatioReporter &reporter)
{
    // The names must match the registered ones with the suffix that MinTime(2.0) adds; a change of
    // the minimum time has to be made here too.
    reporter.ratio(
        qPrintable(QStringLiteral("zq_CashBalAt / bare aggregate over %1 bills and takings").arg(kBills)),
        "BM_CashBalAt/min_time:2.000", "BM_BareCashAggregate/min_time:2.000", "within 1.5x");
}

}  // namespace

int main(int argc, char **argv) { return zqbench::run(argc, argv, g_server, agreeFirst, printRatios); }
