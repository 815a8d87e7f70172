// The sales category summary by product and store (SaleReport::Rp_SaleHzb
// with "商品代码" and "专卖店") over every counter sale of the stock
// benchmark's account set, against one bare SQL aggregate of the same sums
// over the same lines. Both give the same rows before they are timed; the
// ratio is printed at the end (target: within 1.5x).

#include "benchsupport.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/recordset.h"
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

const QDate kFrom(1900, 1, 1), kTo(2100, 1, 1);
constexpr int kUser = 9001;

// Product, store and the three sums straight from the lines.
const char *const kBare = R"SQL(
select t4.FNumber, t5.FName, sum(t2.FQty), sum(t2.FAmount + coalesce(t2.FOddMentEntry, 0)), sum(t2.FCost)
from ICStockBill t1 join ICStockBillEntry t2 on t2.FInterID = t1.FInterID
join t_ICItem t4 on t4.FItemID = t2.FItemID left join t_Stock t5 on t5.FItemID = t1.FOutStockID
where t1.FTranType = 99 and coalesce(t1.FDeleted, 0) = 0 and t1.FDate between '1900-01-01' and '2100-01-01'
group by t4.FItemID, t4.FNumber, t5.FName
)SQL";

struct Server : zqbench::PrivateServer {
    std::unique_ptr<Connection> cn;
    QString connString;

    Server()
    {
        zq::database::createDatabaseWithSchema({}, QStringLiteral("zq_bench_sale"));
        connString = zq::database::connectionString({}, QStringLiteral("zq_bench_sale"));
        cn = std::make_unique<Connection>(connString);
        cn->setCommandTimeout(0);
        QElapsedTimer t;
        t.start();
        zqbench::loadStockFixture(*cn);
        cn->Execute(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (%1, 'bench', 1)").arg(kUser));
        std::printf("fixture: %d bills of %d lines, %d products, %d stores, built in %.1f s\n", zqbench::kBills,
                    zqbench::kLinesPerBill, zqbench::kProducts, zqbench::kStores, t.elapsed() / 1000.0);
        auto &m = zq::salereport::Internal::saleModule();
        m.SetConnString(connString);
        m.SetUserID(kUser);
    }
    ~Server() { cn.reset(); }
};

Server *g_server = nullptr;

QString cell(const QVariant &v) { return v.isNull() ? QString() : zq::Currency::fromVariant(v).toString(); }

QSet<QString> bareRows()
{
    QSqlQuery q(g_server->cn->database());
    q.setForwardOnly(true);
    QSet<QString> rows;
    if (!q.exec(QString::fromUtf8(kBare))) return rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), cell(q.value(2)), cell(q.value(3)),
                            cell(q.value(4))}
                    .join(QLatin1Char('|'));
    return rows;
}

QSet<QString> reportRows()
{
    auto rs = zq::salereport::SaleReport().Rp_SaleHzb(kFrom, kTo, {}, QStringLiteral("商品代码"),
                                                      QStringLiteral("专卖店"), QString());
    QSet<QString> rows;
    for (; !rs->Eof(); rs->MoveNext()) {
        Recordset &r = *rs;
        rows << QStringList{r["FTotal1"].toString(), r["FTotal2"].toString(), cell(r["FQty"].Value()),
                            cell(r["FAmount"].Value()), cell(r["FCost"].Value())}
                    .join(QLatin1Char('|'));
    }
    return rows;
}

void BM_BareAggregate(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery q(g_server->cn->database());
        q.setForwardOnly(true);
        if (!q.exec(QString::fromUtf8(kBare))) state.SkipWithError("query failed");
        qint64 n = 0;
        while (q.next()) ++n;
        benchmark::DoNotOptimize(n);
    }
}

void BM_SaleHzb(benchmark::State &state)
{
    for (auto _ : state) {
        auto rs = zq::salereport::SaleReport().Rp_SaleHzb(kFrom, kTo, {}, QStringLiteral("商品代码"),
                                                          QStringLiteral("专卖店"), QString());
        benchmark::DoNotOptimize(rs->RecordCount());
    }
}

BENCHMARK(BM_BareAggregate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaleHzb)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Server server;
    g_server = &server;
    const QSet<QString> bare = bareRows(), report = reportRows();
    if (bare.isEmpty() || bare != report) {
        std::fprintf(stderr, "the summary and the bare aggregate differ: %lld against %lld rows\n",
                     static_cast<long long>(report.size()), static_cast<long long>(bare.size()));
        return 1;
    }
    std::printf("summary and bare aggregate agree (%lld rows)\n", static_cast<long long>(bare.size()));
    zqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("summary / bare aggregate", "BM_SaleHzb/iterations:3", "BM_BareAggregate/iterations:3", "within 1.5x");
    g_server = nullptr;
    benchmark::Shutdown();
    return 0;
}
