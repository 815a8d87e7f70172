// Stock by store, product, colour and size through the stock engine
// (sp_GetICInventory over zq_StockDetail) against one bare SQL aggregate over
// the same header, line, colour-size and opening rows, on a private server
// with an account set of a million bill lines.
//
// The bare aggregate knows the kinds and signs inline and nothing else; the
// engine also carries values, shares lent lines' open quantities over their
// rows and honours the base month. Both results are compared equal before
// timing; the ratio is printed at the end (target: within 1.5x).

#include "database/accountsets.h"
#include "db/connection.h"
#include "benchsupport.h"
#include "db/localserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

using namespace zq::db;

namespace {

constexpr int kBills = 50000;
constexpr int kLinesPerBill = 20;
constexpr int kProducts = 20000;
constexpr int kStores = 20;

const char *const kEngine =
    "select FStockID, FItemID, FColor, FSizeID, FQty from sp_GetICInventory('2100-01-01'::date, '', 0, 0, 0)";

// Kinds and their sides inline; a lent line counts what is neither sold nor
// returned, spread over its colour-size rows by quantity.
const char *const kBare = R"SQL(
select x.st as FStockID, x.it as FItemID, x.co as FColor, x.sz as FSizeID, sum(x.q) as FQty
from (
  select e.FStockID as st, e.FItemID as it, coalesce(e.FColor, '') as co, coalesce(e.FSizeID, 0) as sz,
         e.FBegQty as q
  from ICBal_Entry e where e.FYear = 2026 and e.FPeriod = 1
  union all
  select case when k.side = 'I' then h.FInStockID else h.FOutStockID end, d.FItemID, coalesce(d.FColor, ''),
         coalesce(d.FSizeID, 0),
         k.sign * case when h.FTranType = 27 then d.FQty * (l.FQty - coalesce(l.FSaleQty, 0)) / l.FQty
                       else d.FQty end
  from ICStockBill h
  join ICStockBillEntry l on l.FInterID = h.FInterID
  join ICStockBillEntry_1 d on d.FInterID = l.FInterID and d.FRowKey = l.FRowKey and d.FItemID = l.FItemID
  join (values (112, 'I', 1), (114, 'I', -1), (115, 'I', 1), (17, 'I', 1), (31, 'I', 1), (31, 'O', -1),
               (125, 'O', -1), (99, 'O', -1), (27, 'O', -1)) as k(kind, side, sign) on k.kind = h.FTranType
  where (h.FDeleted = 0 or h.FDeleted is null) and l.FEntryID >= 0 and h.FDate <= '2100-01-01'
) x
group by 1, 2, 3, 4
having sum(x.q) <> 0
)SQL";

struct Server : zqbench::PrivateServer {
    std::unique_ptr<Connection> cn;

    Server()
    {
        zq::database::createDatabaseWithSchema({}, QStringLiteral("zq_bench_stock"));
        cn = std::make_unique<Connection>(zq::database::connectionString({}, QStringLiteral("zq_bench_stock")));
        cn->setCommandTimeout(0);
        QElapsedTimer t;
        t.start();
        load();
        std::printf("fixture: %d bills of %d lines, %d products, %d stores, built in %.1f s\n", kBills, kLinesPerBill,
                    kProducts, kStores, t.elapsed() / 1000.0);
    }
    ~Server() { cn.reset(); }

    void load()
    {
        const QString n = QString::number(kBills), p = QString::number(kProducts), s = QString::number(kStores);
        for (const char *statement : {
                 "delete from t_systemprofile where lower(FKey) in ('currentyear', 'currentperiod')",
                 "insert into t_systemprofile (FKey, FValue) values ('CurrentYear', '2026'), ('CurrentPeriod', '1')",
                 "insert into t_Stock (FItemID, FNumber, FName, FVirtual) "
                 "select g, lpad(g::text, 2, '0'), 'S' || g, 0 from generate_series(1, %STORES%) g",
                 // Ten size groups of five sizes.
                 "insert into t_Size (FItemID, FNumber, FName, FParentID) "
                 "select 100001 + j, 'G' || j, 'G' || j, 0 from generate_series(0, 9) j",
                 "insert into t_Size (FItemID, FNumber, FName, FParentID) "
                 "select 100100 + j * 10 + k, lpad(k::text, 2, '0'), (34 + k)::text, 100001 + j "
                 "from generate_series(0, 9) j, generate_series(1, 5) k",
                 // Every twentieth product without sizes.
                 "insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FProductNo, FRetailPrice_1, FPurPrice) "
                 "select g, 'P' || lpad(g::text, 6, '0'), 'Item ' || g, "
                 "case when g % 20 = 0 then 0 else 100001 + g % 10 end, 'N' || g, 100, 40 "
                 "from generate_series(1, %PRODUCTS%) g",
                 // The base month's balances.
                 "insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegPrice, FBegBal) "
                 "select 2026, 1, 1 + g % %STORES%, g, 10, 40, 400 from generate_series(1, %PRODUCTS%, 7) g",
                 "insert into ICBal_Entry (FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, FBegQty) "
                 "select 2026, 1, 1 + g % %STORES%, g, 'C' || g % 5, "
                 "case when g % 20 = 0 then 0 else 100100 + (g % 10) * 10 + 1 end, 10 "
                 "from generate_series(1, %PRODUCTS%, 7) g",
                 // Every kind the engine knows; a bill in 97 blanked out, one
                 // in 89 with no mark at all.
                 "insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FInStockID, "
                 "FOutStockID, FDeleted) "
                 "select i, (array[112, 112, 99, 99, 99, 31, 115, 125, 27, 114, 112, 99, 17, 99, 31, 112, 99, 27, "
                 "125, 99])[1 + i % 20], d, extract(year from d), extract(month from d), 'B' || i, 1 + i % %STORES%, "
                 "1 + (i + 7) % %STORES%, case when i % 97 = 0 then 1 when i % 89 = 0 then null else 0 end "
                 "from (select i, date '2026-01-01' + i % 300 as d from generate_series(1, %BILLS%) i) b",
                 // Lent lines partly sold.
                 "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, "
                 "FSaleQty, FUnitCost) "
                 "select i, e, 1 + (i * 20 + e) % %PRODUCTS%, 'k' || e, 1 + (i + e) % 5, 10, (1 + (i + e) % 5) * 10, "
                 "case when i % 20 in (8, 17) and (i + e) % 3 = 0 then 1 else 0 end, 4 "
                 "from generate_series(1, %BILLS%) i, generate_series(0, 19) e",
                 // Price adjustments on some receipts.
                 "insert into ICStockBillEntry (FInterID, FEntryID, FTjStockID, FItemID, FQty, FPrice, FAmount) "
                 "select i, -1, 1 + i % %STORES%, 1 + i % %PRODUCTS%, 0, 1, 5 "
                 "from generate_series(1, %BILLS%) i where i % 20 in (0, 1) and i % 50 < 2",
                 // One colour-size row a line, two for some lines of bills
                 // other than lend-outs.
                 "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                 "select l.FInterID, l.FItemID, l.FRowKey, 'C' || l.FItemID % 5, "
                 "case when l.FItemID % 20 = 0 then 0 else 100100 + (l.FItemID % 10) * 10 + 1 + (l.FInterID + l.FEntryID) % 5 end, "
                 "case when split then 1 else l.FQty end "
                 "from (select e.*, (e.FInterID + e.FEntryID) % 4 = 0 and e.FQty >= 2 and e.FInterID % 20 not in (8, 17) "
                 "      as split from ICStockBillEntry e where e.FEntryID >= 0) l",
                 "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                 "select e.FInterID, e.FItemID, e.FRowKey, 'C' || (e.FItemID + 1) % 5, "
                 "case when e.FItemID % 20 = 0 then 0 else 100100 + (e.FItemID % 10) * 10 + 1 + (e.FInterID + e.FEntryID + 1) % 5 end, "
                 "e.FQty - 1 "
                 "from ICStockBillEntry e where e.FEntryID >= 0 and (e.FInterID + e.FEntryID) % 4 = 0 and e.FQty >= 2 "
                 "and e.FInterID % 20 not in (8, 17)",
                 "analyze"}) {
            QString sql = QString::fromLatin1(statement);
            sql.replace(QStringLiteral("%BILLS%"), n).replace(QStringLiteral("%PRODUCTS%"), p)
                .replace(QStringLiteral("%STORES%"), s);
            cn->Execute(sql);
        }
    }
};

Server *g_server = nullptr;

qint64 readAll(const char *sql, benchmark::State &state)
{
    QSqlQuery q(g_server->cn->database());
    q.setForwardOnly(true);
    if (!q.exec(QString::fromLatin1(sql))) state.SkipWithError("query failed");
    qint64 rows = 0;
    while (q.next()) ++rows;
    return rows;
}

void BM_BareAggregate(benchmark::State &state)
{
    for (auto _ : state) benchmark::DoNotOptimize(readAll(kBare, state));
}

void BM_Engine(benchmark::State &state)
{
    for (auto _ : state) benchmark::DoNotOptimize(readAll(kEngine, state));
}

BENCHMARK(BM_BareAggregate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond)->Iterations(3);


// Rows one query has and the other lacks.
qint64 differences()
{
    QSqlQuery q(g_server->cn->database());
    const QString sql = QStringLiteral("select count(*) from ((%1 except %2) union all (%2 except %1)) d")
                            .arg(QString::fromLatin1(kEngine), QString::fromLatin1(kBare));
    if (!q.exec(sql) || !q.next()) return -1;
    return q.value(0).toLongLong();
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Server server;
    g_server = &server;
    const qint64 diff = differences();
    if (diff != 0) {
        std::fprintf(stderr, "the engine and the bare aggregate differ in %lld rows\n", static_cast<long long>(diff));
        return 1;
    }
    std::printf("engine and bare aggregate agree\n");
    zqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("engine / bare aggregate", "BM_Engine/iterations:3", "BM_BareAggregate/iterations:3", "within 1.5x");
    g_server = nullptr;
    benchmark::Shutdown();
    return 0;
}
