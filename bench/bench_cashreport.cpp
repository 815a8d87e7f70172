// The cash reports' two heavy queries against bare aggregates of the same
// rows, on a private server with the shared cash fixture and the shared
// store with counter sales: the receipts and payments summary (Rp_CashHzb)
// and the profit statement's query (Report::GetSyb by month). The results
// are compared first; the ratios are printed at the end.

#include "benchsupport.h"
#include "cash/cashquery.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "db/statementlog.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace zq::db;

namespace {

constexpr int kBills = 100000;
// Sales go into the shared store's seed and feed the profit statement; the bills above feed both
// reports.
constexpr int kSales = 50000;

// The range starts in April while the stored opening balances are those of period 1, so FBegBal
// has to add the moves of January to March and is not just a copy of the CashBal row. The dates
// are repeated in kBareSummary and must change together.
const char *const kSummary = "select FAcctID, FBegBal, FDebit, FCredit from Rp_CashHzb('2026-04-01', '2026-09-30', 1)";

// The summary's rules written out over the fixture's tables.
const char *const kBareSummary = R"SQL(
with legs as (
  select b.FInAcctID as acct, b.FDate as d, b.FSumAmount as amount from CashBill b
  where b.FTranType in (101, 104, 105) and coalesce(b.FDeleted, 0) = 0
  union all
  select b.FOutAcctID, b.FDate, -b.FSumAmount from CashBill b
  where (b.FTranType in (103, 105, 111) or (b.FTranType = 102 and coalesce(b.FSystem, 0) <> 1))
    and coalesce(b.FDeleted, 0) = 0
  union all
  select q.FAcctID, q.FDate::date, q.FGetAmount from Qt_GetMoney q where q.FAcctID is not null)
select a.FItemID as FAcctID,
       coalesce((select sum(c.FBegBal) from CashBal c where c.FYear = 2026 and c.FPeriod = 1 and c.FItemClassID = 11
                 and c.FItemID = a.FItemID), 0) + coalesce(sum(l.amount) filter (where l.d < '2026-04-01'), 0),
       coalesce(sum(l.amount) filter (where l.d between '2026-04-01' and '2026-09-30' and l.amount > 0), 0),
       coalesce(-sum(l.amount) filter (where l.d between '2026-04-01' and '2026-09-30' and l.amount < 0), 0)
from t_Account a left join legs l on l.acct = a.FItemID and l.d <= '2026-09-30'
group by a.FItemID
)SQL";

// The profit statement's rules by month over all stores, written out.
const char *const kBareProfit = R"SQL(
select x.g, sum(x.i), sum(x.c), sum(x.i) - sum(x.c), sum(x.o), sum(x.e), sum(x.i) - sum(x.c) + sum(x.o) - sum(x.e)
from (
  select h.FYear || '年' || lpad(h.FPeriod::text, 2, '0') || '月' as g, coalesce(e.FAmount, 0) as i,
         coalesce(e.FCost, 0) as c, 0 as o, 0 as e
  from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID
  where h.FTranType = 99 and coalesce(h.FDeleted, 0) = 0 and h.FDate between '2025-01-01' and '2026-12-31'
  union all
  select to_char(b.FDate, 'YYYY"年"MM"月"'), 0, 0, coalesce(b.FSumAmount, 0), 0 from CashBill b
  where b.FTranType = 101 and b.FInComeType = 1 and coalesce(b.FDeleted, 0) = 0
    and b.FDate between '2025-01-01' and '2026-12-31'
  union all
  select to_char(b.FDate, 'YYYY"年"MM"月"'), 0, 0, 0, coalesce(l.FAmount, 0)
  from CashBill b left join CashBillEntry l on l.FInterID = b.FInterID
  where b.FTranType = 102 and coalesce(b.FDeleted, 0) = 0 and b.FDate between '2025-01-01' and '2026-12-31') x
group by x.g
)SQL";

// The body runs after the base has opened cn. The order inside matters: the last batch updates
// CashBill and derives its expense lines from it, so the bills must be loaded by then, and analyze
// comes last so that the planner's statistics cover all the rows.
struct Server : zqbench::AccountSetServer {
    Server() : AccountSetServer(QStringLiteral("zq_bench_cashreport"))
    {
        zqbench::StoreSeed seed;
        seed.sales = kSales;
        zqbench::seedStore(*cn, seed);
        // The batch below sets FInComeType to FInterID % 2 on the receipts: bill 7 gets 1 and
        // counts as other income in the profit statement, bill 8 gets 0 and is left out. This way
        // a report that ignored the income type would show up as a disagreement.
        zqbench::loadCashFixture(*cn, kBills);
        // The fixture's accounts as records, half the receipts other
        // income, one line per expense bill.
        cn->Execute(QStringLiteral(
            "insert into t_Account (FItemID, FNumber, FName) select a, lpad(a::text, 2, '0'), '账户' || a "
            "from generate_series(1, 20) a;"
            "update CashBill set FInComeType = FInterID % 2 where FTranType = 101;"
            "insert into CashBillEntry (FInterID, FEntryID, FItemID, FAmount) "
            "select FInterID, 0, 1, FSumAmount from CashBill where FTranType = 102;"
            "analyze"));
    }
};

Server *g_server = nullptr;

// Reads from the recordset's current row to its end and compares columns by position, so their
// names may differ between a report and its bare query. A null and an empty string give the same
// cell.
QStringList rowsOf(Recordset &rs)
{
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.Fields().Count(); ++i) cells << rs.value(i).toString();
        out << cells.join(QLatin1Char('/'));
    }
    out.sort();
    return out;
}

// The text is read as UTF-8 because kBareProfit contains 年 and 月; read as Latin-1, its month
// labels would never match the report's.
QStringList rowsOf(const char *sql)
{
    Recordset rs;
    rs.Open(QString::fromUtf8(sql), *g_server->cn, {}, LockType::ReadOnly);
    return rowsOf(rs);
}

// Builds a new context and Report on each call, so BM_GetSyb times that as well as the query. The
// two dates are the ones written into kBareProfit, and the grouping by month must give labels of
// its form, such as 2026年04月.
QStringList profitRows()
{
    zq::cash::CashContext ctx;
    ctx.connString = g_server->connString;
    ctx.userId = 1;
    zq::cash::Report report(ctx);
    const RecordsetPtr rs = report.GetSyb(QDate(2025, 1, 1), QDate(2026, 12, 31), QStringLiteral("(全部)"),
                                          QStringLiteral("月份"));
    return rowsOf(*rs);
}

// Formatting and sorting the rows is timed here as in BM_BareSummary, so the ratio compares the
// whole read and not the server's work alone.
void BM_CashHzb(benchmark::State &state)
{
    for (auto _ : state) benchmark::DoNotOptimize(rowsOf(kSummary).size());
}
void BM_BareSummary(benchmark::State &state)
{
    for (auto _ : state) benchmark::DoNotOptimize(rowsOf(kBareSummary).size());
}
void BM_GetSyb(benchmark::State &state)
{
    for (auto _ : state) benchmark::DoNotOptimize(profitRows().size());
}
void BM_BareProfit(benchmark::State &state)
{
    for (auto _ : state) benchmark::DoNotOptimize(rowsOf(kBareProfit).size());
}

// MinTime(2.0) becomes part of each benchmark's name, which printRatios looks up as
// "/min_time:2.000".
BENCHMARK(BM_BareSummary)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CashHzb)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareProfit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GetSyb)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Passes only when both sorted lists are identical and not empty, since two empty results would
// agree without testing any rule.
bool agree(const char *what, const QStringList &report, const QStringList &bare)
{
    if (report == bare && !report.isEmpty()) {
        std::printf("%s: %lld rows agree\n", what, static_cast<long long>(report.size()));
        return true;
    }
    std::fprintf(stderr, "%s and its bare aggregate disagree (%lld against %lld rows)\n", what,
                 static_cast<long long>(report.size()), static_cast<long long>(bare.size()));
    // Prints the first rows side by side whether or not they differ. With 3 rows against 7 it
    // prints five pairs; value() gives an empty string past the end of the shorter list, so the
    // last two show a blank left side. One missing row shifts all the pairs after it.
    for (int i = 0; i < qMin(5, int(qMax(report.size(), bare.size()))); ++i)
        std::fprintf(stderr, "  %s | %s\n", qPrintable(report.value(i)), qPrintable(bare.value(i)));
    return false;
}

// Stops at the first disagreement, so the profit statement is not compared, nor any plan printed,
// once the summary has failed.
bool agreeFirst(Server &server)
{
    if (!agree("Rp_CashHzb", rowsOf(kSummary), rowsOf(kBareSummary))) return false;
    if (!agree("GetSyb", profitRows(), rowsOf(kBareProfit))) return false;
    // ZQ_BENCH_EXPLAIN=1 prints the plans of the profit statement's
    // statement and of its bare aggregate.
    if (qEnvironmentVariableIsSet("ZQ_BENCH_EXPLAIN")) {
        QString last;
        QVariantList lastValues;
        // The sink holds references to the two locals above, so it must be removed before they go
        // out of scope. It keeps the latest statement that starts with "with x as" and ignores
        // whatever else the report sends.
        zq::db::setStatementSink([&](const QString &sql, const QVariantList &values) {
            if (!sql.startsWith(QLatin1String("with x as"))) return;
            last = sql;
            lastValues = values;
        });
        // Run only for the statement it sends; the rows are dropped.
        profitRows();
        zq::db::setStatementSink({});
        // The bare aggregate has its dates written in already, so it goes with an empty list of
        // values.
        for (const auto &[sql, values] :
             {std::pair{last, lastValues}, std::pair{QString::fromUtf8(kBareProfit), QVariantList()}}) {
            // EXPLAIN takes no bound values: the dates written in.
            QString text = sql;
            // Each pass replaces the first question mark still left, so values land in the order
            // they were bound: "between ? and ?" becomes '2025-01-01' and then '2026-12-31'. A
            // date contains no question mark, so a replaced spot is not matched again. Every value
            // is written as a date.
            for (const QVariant &v : values)
                text.replace(text.indexOf(QLatin1Char('?')), 1,
                             QLatin1Char('\'') + v.toDate().toString(Qt::ISODate) + QLatin1Char('\''));
            const RecordsetPtr rs = server.cn->OpenRecordset(QStringLiteral("explain analyze ") + text);
            // With analyze the server really runs the statement, then returns the plan as one text
            // column, a line per row.
            for (; !rs->Eof(); rs->MoveNext()) std::printf("%s\n", qPrintable(rs->value(0).toString()));
        }
    }
    return true;
}

void printRatios(const zqbench::RatioReporter &reporter)
{
    // The report is the first name and its bare aggregate the second, so a figure above 1 means
    // the report is slower.
    reporter.ratio("Rp_CashHzb / bare aggregate", "BM_CashHzb/min_time:2.000", "BM_BareSummary/min_time:2.000",
                   "within 1.5x");
    reporter.ratio("GetSyb / bare aggregate", "BM_GetSyb/min_time:2.000", "BM_BareProfit/min_time:2.000",
                   "within 1.5x");
}

}  // namespace

int main(int argc, char **argv) { return zqbench::run(argc, argv, g_server, agreeFirst, printRatios); }
