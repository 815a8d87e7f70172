// Stock taking on the stock benchmarks' account set (bench_stockreport's
// fixture): a freeze of one store through sp_BackupStock against a bare
// insert of the same store's stock from one SQL aggregate, and the gains
// and losses of a freeze with counts through sp_GenPdResult against a bare
// join of the frozen and counted cells. Equal results are checked first;
// the ratios are printed at the end (target: within 1.5x). The freeze
// reads the stock engine (zq_StockAt), so beside it the engine's own ratio
// and what the freeze adds to the engine are printed.

#include "database/accountsets.h"
#include "db/connection.h"
#include "benchsupport.h"
#include "db/localserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace zq::db;

namespace {

// One store's stock by product, colour and size straight from the moves
// (as bench_stockreport's bare aggregate), for store 1.
const QString kBareStock = QStringLiteral("select x.it as FItemID, x.co as FColor, x.sz as FSizeID, sum(x.q) as FQty "
                                          "from (%1) x group by 1, 2, 3 having sum(x.q) <> 0")
                               .arg(zqbench::bareStockMoves(1));

const char *const kEngineStock =
    "select FItemID, FColor, FSizeID, FQty from zq_StockAt('2100-01-01', 1)";

// Gains and losses per cell of freeze 'B' against its counts, both in the
// order the window shows them (by style number).
const char *const kResult =
    "select FItemID, FColor, FSize, FStockQty, FQty, FDiffQty from sp_GenPdResult('B', 0, 1, '', 0, 1)";
const char *const kBareResult = R"SQL(
select coalesce(f.it, c.it) as FItemID, coalesce(f.co, c.co) as FColor, coalesce(s.FName, '') as FSize,
       coalesce(f.q, 0) as FStockQty, coalesce(c.q, 0) as FQty, coalesce(c.q, 0) - coalesce(f.q, 0) as FDiffQty
from (select FItemID as it, FColor as co, FSizeID as sz, sum(FQty) as q from ICPD_BackDataDetail
      where FInterID = (select FInterID from ICPD_BackData where FBackName = 'B') group by 1, 2, 3) f
full join (select FItemID as it, FColor as co, FSizeID as sz, sum(FQty) as q from ICPD_DataEntry
           where FInterID = (select FInterID from ICPD_BackData where FBackName = 'B') group by 1, 2, 3) c
  on c.it = f.it and c.co = f.co and c.sz = f.sz
join t_ICItem t on t.FItemID = coalesce(f.it, c.it)
left join t_Size s on s.FItemID = coalesce(f.sz, c.sz) and coalesce(f.sz, c.sz) > 0
order by t.FProductNo, t.FNumber, 2, s.FNumber, coalesce(f.sz, c.sz)
)SQL";

struct Server : zqbench::StockServer {
    Server() : StockServer(QStringLiteral("zq_bench_stocktake"))
    {
        cn->Execute(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (1, 'bench', 1)"));
        // Freeze 'B' of store 1, counted for four products in five: one
        // piece more, one fewer or as frozen.
        cn->Execute(QStringLiteral("select sp_BackupStock(1, 'b', '2100-01-01', '', 'B', 1)"));
        cn->Execute(QStringLiteral(
            "insert into ICPD_Data (FInterID, FEntryID, FItemID, FRowKey, FQty) "
            "select d.FInterID, row_number() over (), d.FItemID, 'k' || d.FItemID, sum(d.FQty) "
            "from ICPD_BackDataDetail d join ICPD_BackData b on b.FInterID = d.FInterID and b.FBackName = 'B' "
            "where d.FItemID % 5 <> 0 group by d.FInterID, d.FItemID"));
        cn->Execute(QStringLiteral(
            "insert into ICPD_DataEntry (FInterID, FItemID, FRowKey, FSizeID, FColor, FQty) "
            "select d.FInterID, d.FItemID, 'k' || d.FItemID, d.FSizeID, d.FColor, d.FQty + (d.FItemID % 3) - 1 "
            "from ICPD_BackDataDetail d join ICPD_BackData b on b.FInterID = d.FInterID and b.FBackName = 'B' "
            "where d.FItemID % 5 <> 0"));
        cn->Execute(QStringLiteral("analyze"));
        printFixture();
    }
};

Server *g_server = nullptr;

void run(const QString &sql, benchmark::State &state)
{
    QSqlQuery q(g_server->cn->database());
    q.setForwardOnly(true);
    if (!q.exec(sql)) state.SkipWithError("query failed");
    while (q.next()) {
    }
}

// A freeze written and rolled back, so every iteration makes the same one.
void inRolledBack(const QString &sql, benchmark::State &state)
{
    run(QStringLiteral("begin"), state);
    run(sql, state);
    run(QStringLiteral("rollback"), state);
}

const QString kFreeze = QStringLiteral("select sp_BackupStock(1, 'x', '2100-01-01', '', 'X', 1)");

QString insertOf(const QString &rows)
{
    return QStringLiteral("insert into ICPD_BackDataDetail (FInterID, FItemID, FColor, FSizeID, FQty) "
                          "select -1, s.* from (%1) s").arg(rows);
}

// The freeze, the bare insert and the engine's rows inserted as the freeze
// inserts them (without its checks and header), each pair by turns: two
// thirds of a second a side, three runs apart swung by a sixth either way.
void BM_FreezeAgainstBare(benchmark::State &state)
{
    const QString bare = insertOf(kBareStock);
    zqbench::byTurns(state, [&] { inRolledBack(kFreeze, state); }, [&] { inRolledBack(bare, state); });
}

void BM_EngineAgainstBare(benchmark::State &state)
{
    const QString engine = insertOf(QString::fromLatin1(kEngineStock)), bare = insertOf(kBareStock);
    zqbench::byTurns(state, [&] { inRolledBack(engine, state); }, [&] { inRolledBack(bare, state); });
}

void BM_FreezeAgainstEngine(benchmark::State &state)
{
    const QString engine = insertOf(QString::fromLatin1(kEngineStock));
    zqbench::byTurns(state, [&] { inRolledBack(kFreeze, state); }, [&] { inRolledBack(engine, state); });
}

// A few milliseconds a side: the two by turns.
void BM_GenPdResult(benchmark::State &state)
{
    zqbench::byTurns(state, [&] { run(QString::fromLatin1(kResult), state); },
                     [&] { run(QString::fromLatin1(kBareResult), state); });
}

BENCHMARK(BM_FreezeAgainstBare)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();
BENCHMARK(BM_EngineAgainstBare)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();
BENCHMARK(BM_FreezeAgainstEngine)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();
BENCHMARK(BM_GenPdResult)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

bool agreeFirst(Server &server)
{
    const QString frozen = QStringLiteral(
        "select FItemID, FColor, FSizeID, FQty from ICPD_BackDataDetail "
        "where FInterID = (select FInterID from ICPD_BackData where FBackName = 'B')");
    const qint64 freezeDiff = zqbench::differences(*server.cn, frozen, kBareStock, true);
    const qint64 resultDiff = zqbench::differences(*server.cn, QString::fromLatin1(kResult),
                                                   QString::fromLatin1(kBareResult), true);
    if (freezeDiff != 0 || resultDiff != 0) {
        std::fprintf(stderr, "differences: freeze %lld rows, result %lld rows\n",
                     static_cast<long long>(freezeDiff), static_cast<long long>(resultDiff));
        return false;
    }
    std::printf("the freeze and the result agree with their bare queries\n");
    return true;
}

void printRatios(const zqbench::RatioReporter &reporter)
{
    reporter.byTurns("freeze / bare insert", "BM_FreezeAgainstBare/iterations:6/real_time", "within 1.5x");
    reporter.byTurns("engine insert / bare insert", "BM_EngineAgainstBare/iterations:6/real_time", nullptr);
    reporter.byTurns("freeze / engine insert", "BM_FreezeAgainstEngine/iterations:6/real_time", "at most 1.10x");
    reporter.byTurns("sp_GenPdResult / bare join", "BM_GenPdResult/min_time:1.000/real_time", "within 1.5x");
}

}  // namespace

int main(int argc, char **argv) { return zqbench::run(argc, argv, g_server, agreeFirst, printRatios); }
