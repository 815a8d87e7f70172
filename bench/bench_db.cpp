// Reading a large result through a Recordset against a bare QSqlQuery loop
// over the same rows, on a private server started for the run.
//
// The Recordset keeps every row and finds each field by name; the bare loop
// only streams the rows and reads them by index. Both convert values the
// same way (numeric text to Currency). The ratio is printed at the end.

#include "db/connection.h"
#include "benchsupport.h"
#include "db/localserver.h"
#include "db/recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

using namespace zq::db;
using zq::Currency;

namespace {

constexpr int kRows = 100000;
const char *const kSelect = "select FInterID, FEntryID, FItemID, FQty, FPrice, FAmount, FNote from t_bench";

struct Server : zqbench::PrivateServer {
    std::unique_ptr<Connection> cn;

    Server()
    {
        Connection admin(QStringLiteral("Provider=PostgreSQL;Server=(local);DataBase=postgres"));
        admin.Execute("create database zq_bench");
        cn = std::make_unique<Connection>(QStringLiteral("Provider=PostgreSQL;Server=(local);DataBase=zq_bench"));
        cn->setCommandTimeout(0);
        cn->Execute(R"(create table t_bench(FInterID int, FEntryID int, FItemID int, FQty numeric(18,4),
                           FPrice numeric(18,4), FAmount numeric(18,4), FNote varchar(80));
                       insert into t_bench
                       select g / 10, g % 10, g % 997, (g % 50) * 0.5, 12.3456, (g % 50) * 0.5 * 12.3456,
                              '备注 ' || g
                       from generate_series(1, )" + QString::number(kRows) + R"() g;
                       analyze t_bench)");
    }
    ~Server() { cn.reset(); }
};

Server *g_server = nullptr;

// One read of every row through a Recordset, each field found by name.
qint64 readByRecordset()
{
    Recordset rs;
    rs.Open(QString::fromLatin1(kSelect), *g_server->cn, {}, LockType::ReadOnly);
    qint64 ids = 0, raw = 0, text = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        ids += rs.value("FInterID").toInt() + rs.value("FEntryID").toInt() + rs.value("FItemID").toInt();
        raw += rs.value("FQty").value<Currency>().raw() + rs.value("FPrice").value<Currency>().raw() +
               rs.value("FAmount").value<Currency>().raw();
        text += rs.value("FNote").toString().size();
    }
    if (rs.RecordCount() != kRows) throw std::runtime_error("Recordset: wrong row count");
    return ids + raw + text;
}

// The same rows streamed by a bare forward-only query, read by index.
qint64 readBare()
{
    QSqlQuery q(g_server->cn->database());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(QString::fromLatin1(kSelect))) throw std::runtime_error("bare query failed");
    qint64 ids = 0, raw = 0, text = 0, rows = 0;
    while (q.next()) {
        ids += q.value(0).toInt() + q.value(1).toInt() + q.value(2).toInt();
        for (int c = 3; c <= 5; ++c) raw += numericFromText(q.value(c).toString()).value_or(Currency()).raw();
        text += q.value(6).toString().size();
        ++rows;
    }
    if (rows != kRows) throw std::runtime_error("bare query: wrong row count");
    return ids + raw + text;
}

// The two by turns, so a shared machine's drift falls on both alike.
void BM_Read(benchmark::State &state)
{
    zqbench::byTurns(state, [] { benchmark::DoNotOptimize(readByRecordset()); },
                     [] { benchmark::DoNotOptimize(readBare()); });
}

BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Both sides read the same figures first.
bool agreeFirst(Server &)
{
    const qint64 byRecordset = readByRecordset(), bare = readBare();
    if (byRecordset != bare) {
        std::printf("FAILED: the Recordset read %lld against the bare query's %lld\n",
                    static_cast<long long>(byRecordset), static_cast<long long>(bare));
        return false;
    }
    std::printf("checks: %d rows read alike by both\n", kRows);
    return true;
}

// The Recordset's time over the bare loop's, after the usual table.
void printRatios(const zqbench::RatioReporter &reporter)
{
    reporter.byTurns(qPrintable(QStringLiteral("Recordset / bare QSqlQuery over %1 rows").arg(kRows)),
                     "BM_Read/min_time:2.000/real_time", "within 2x");
}

}  // namespace

int main(int argc, char **argv) { return zqbench::run(argc, argv, g_server, agreeFirst, printRatios); }
