// The data move of the stock benchmarks' account set (50 000 bills of 20
// lines, 20 000 products, 20 stores) into an empty account set, in full,
// against a bare COPY of the same tables from one database into another
// through psql; equal row counts checked first. The move runs three times
// in a row into the same set, emptied and analysed before each (its
// statistics then saying "empty", as a set whose tables were emptied has
// them), and each run is compared with the bare COPY.

#include "benchsupport.h"

#include "database/accountsets.h"
#include "datamove.h"
#include "db/recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

using zq::db::Connection;

namespace {

// What the move copies and the fixture fills.
const QStringList kTables = {
    QStringLiteral("t_Item"),       QStringLiteral("t_Stock"),         QStringLiteral("t_ICItem"),
    QStringLiteral("t_Size"),       QStringLiteral("ICStockBill"),     QStringLiteral("ICStockBillEntry"),
    QStringLiteral("ICStockBillEntry_1"), QStringLiteral("CashBill"), QStringLiteral("Qt_GetMoney"),
    QStringLiteral("t_User"),
};
const QString kSource = QStringLiteral("zq_bench_move_src");
const QString kMoved = QStringLiteral("zq_bench_move_dst");
const QString kCopied = QStringLiteral("zq_bench_copy_dst");

QString conn(const QString &db) { return zq::database::connectionString({}, db); }

void emptyTables(const QString &db)
{
    Connection cn(conn(db));
    cn.setCommandTimeout(0);
    const QString tables = kTables.join(QStringLiteral(", ")) + QStringLiteral(", Qt_GetMoneyBill, t_Grant, t_Color, Vip");
    cn.Execute(QStringLiteral("truncate ") + tables);
    cn.Execute(QStringLiteral("analyze ") + tables);
}

qint64 rowsIn(const QString &db)
{
    Connection cn(conn(db));
    cn.setCommandTimeout(0);
    qint64 n = 0;
    for (const QString &t : kTables) n += cn.OpenRecordset(QStringLiteral("select count(*) from ") + t)->Fields(0).toLongLong();
    return n;
}

// COPY … TO STDOUT piped into COPY … FROM STDIN, a table at a time.
bool bareCopy()
{
    const zq::db::ServerAddress a = zq::database::ServerLogin{}.address();
    const QString psql = QStringLiteral("psql -X -q -h '%1' -p %2 -U '%3' -d ").arg(a.host).arg(a.port).arg(a.user);
    QStringList steps;
    for (const QString &t : kTables)
        steps << QStringLiteral("%1%2 -c 'copy %3 to stdout (format binary)' | %1%4 -c 'copy %3 from stdin (format binary)'")
                     .arg(psql, kSource, t.toLower(), kCopied);
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral("-o"), QStringLiteral("pipefail"), QStringLiteral("-ec"),
                                     steps.join(QStringLiteral("\n"))});
    p.waitForFinished(-1);
    if (p.exitCode() != 0) std::fprintf(stderr, "%s\n", p.readAllStandardError().constData());
    return p.exitCode() == 0;
}

zq::datamove::Side side(const QString &name) { return {QStringLiteral("(local)"), QString(), QString(), name}; }

void BM_BareCopy(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        emptyTables(kCopied);
        state.ResumeTiming();
        if (!bareCopy()) state.SkipWithError("copy failed");
    }
}

// The argument numbers the run, so that each run's time is its own.
void BM_DataMove(benchmark::State &state)
{
    zq::datamove::RunOptions o;
    o.full = true;
    for (auto _ : state) {
        state.PauseTiming();
        emptyTables(kMoved);
        state.ResumeTiming();
        const auto r = zq::datamove::runDataMove(side(QStringLiteral("源")), side(QStringLiteral("迁移")), o);
        if (r.refused) state.SkipWithError("refused");
    }
}

BENCHMARK(BM_BareCopy)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DataMove)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);

// The source with the stock fixture, listed in the master database with the
// move's target; both targets empty.
struct Server : zqbench::PrivateServer {
    Server() : PrivateServer(true)
    {
        zq::database::ensureMaster({});
        for (const QString &db : {kSource, kMoved, kCopied}) zq::database::createDatabaseWithSchema({}, db);
        Connection cn(conn(kSource));
        cn.setCommandTimeout(0);
        QElapsedTimer t;
        t.start();
        zqbench::loadStockFixture(cn);
        std::printf("fixture: %d bills of %d lines, %d products, %d stores, built in %.1f s\n", zqbench::kBills,
                    zqbench::kLinesPerBill, zqbench::kProducts, zqbench::kStores, t.elapsed() / 1000.0);
        Connection master(conn(zq::database::masterDatabaseName()));
        master.Execute(QStringLiteral("insert into zq_DbList (FDbName, FDbFileName, FAcctAttrib) values "
                                      "('源', ?, 'Ikponu'), ('迁移', ?, 'Ikponu')"),
                       {kSource, kMoved});
    }
};

Server *g_server = nullptr;

bool agreeFirst(Server &)
{
    // Both give the target every row of the source.
    emptyTables(kCopied);
    emptyTables(kMoved);
    if (!bareCopy()) return false;
    zq::datamove::RunOptions o;
    o.full = true;
    zq::datamove::runDataMove(side(QStringLiteral("源")), side(QStringLiteral("迁移")), o);
    const qint64 source = rowsIn(kSource), copied = rowsIn(kCopied), moved = rowsIn(kMoved);
    if (copied != source || moved != source) {
        std::fprintf(stderr, "rows: source %lld, copy %lld, move %lld\n", static_cast<long long>(source),
                     static_cast<long long>(copied), static_cast<long long>(moved));
        return false;
    }
    std::printf("the move and the bare copy both give the %lld rows of the source\n",
                static_cast<long long>(source));
    return true;
}

void printRatios(const zqbench::RatioReporter &reporter)
{
    for (const char *run : {"1", "2", "3"})
        reporter.ratio((std::string("data move run ") + run + " / bare COPY").c_str(),
                       std::string("BM_DataMove/") + run + "/iterations:1", "BM_BareCopy/iterations:2", "3x");
}

}  // namespace

int main(int argc, char **argv) { return zqbench::run(argc, argv, g_server, agreeFirst, printRatios); }
