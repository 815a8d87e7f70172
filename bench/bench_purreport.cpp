// The purchase receipt summary by supplier and product
// (PurReport::Rp_PurHzb with "供应商" and "商品代码") over every purchase
// receipt and return of the stock benchmark's account set, given suppliers,
// against one bare SQL aggregate of the same sums over the same colour-size
// rows. Both give the same rows before they are timed; the ratio is printed
// at the end (target: within 1.5x).

#include "benchsupport.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "purreport/module.h"
#include "purreport/purreport.h"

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

// Supplier, product and the three net sums straight from the rows.
const char *const kBare = R"SQL(
select t7.FName, t4.FNumber, sum(t3.FQty * s.f), sum(t3.FQty * t2.FPrice * s.f), sum(t3.FQty * t2.FRetailPrice * s.f)
from ICStockBill t1 cross join lateral (select case when t1.FTranType = 112 then 1 else -1 end as f) s
join ICStockBillEntry t2 on t2.FInterID = t1.FInterID
join ICStockBillEntry_1 t3 on t3.FInterID = t2.FInterID and t3.FRowKey = t2.FRowKey and t3.FItemID = t2.FItemID
join t_ICItem t4 on t4.FItemID = t3.FItemID left join t_Supplier t7 on t7.FItemID = t1.FOrgaID
where t1.FTranType in (112, 114) and coalesce(t1.FDeleted, 0) = 0 and t1.FDate between '1900-01-01' and '2100-01-01'
group by t7.FName, t4.FItemID, t4.FNumber
)SQL";

struct Server : zqbench::PrivateServer {
    std::unique_ptr<Connection> cn;
    QString connString;

    Server()
    {
        zq::database::createDatabaseWithSchema({}, QStringLiteral("zq_bench_pur"));
        connString = zq::database::connectionString({}, QStringLiteral("zq_bench_pur"));
        cn = std::make_unique<Connection>(connString);
        cn->setCommandTimeout(0);
        QElapsedTimer t;
        t.start();
        zqbench::loadStockFixture(*cn);
        // Fifty suppliers over the purchase bills, retail prices on their lines.
        cn->Execute(QStringLiteral("insert into t_Supplier (FItemID, FNumber, FName) "
                                   "select 500 + g, 'V' || lpad(g::text, 2, '0'), 'Supplier ' || g "
                                   "from generate_series(1, 50) g"));
        cn->Execute(QStringLiteral("update ICStockBill set FOrgaID = 501 + FInterID % 50 where FTranType in (112, 114)"));
        cn->Execute(QStringLiteral("update ICStockBillEntry e set FRetailPrice = 25 from ICStockBill b "
                                   "where b.FInterID = e.FInterID and b.FTranType in (112, 114)"));
        cn->Execute(QStringLiteral("analyze"));
        cn->Execute(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (%1, 'bench', 1)").arg(kUser));
        std::printf("fixture: %d bills of %d lines, %d products, %d stores, 50 suppliers, built in %.1f s\n",
                    zqbench::kBills, zqbench::kLinesPerBill, zqbench::kProducts, zqbench::kStores,
                    t.elapsed() / 1000.0);
        auto &m = zq::purreport::Internal::purModule();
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

std::shared_ptr<Recordset> runReport()
{
    return zq::purreport::PurReport().Rp_PurHzb(kFrom, kTo, {}, QStringLiteral("供应商"), QStringLiteral("商品代码"),
                                                QString(), QString());
}

QSet<QString> reportRows()
{
    auto rs = runReport();
    QSet<QString> rows;
    for (; !rs->Eof(); rs->MoveNext()) {
        Recordset &r = *rs;
        rows << QStringList{r["FTotal1"].toString(), r["FTotal2"].toString(), cell(r["FQty"].Value()),
                            cell(r["FAmount"].Value()), cell(r["FRetailAmount"].Value())}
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

void BM_PurHzb(benchmark::State &state)
{
    for (auto _ : state) {
        auto rs = runReport();
        qint64 n = 0;
        for (; !rs->Eof(); rs->MoveNext()) ++n;
        benchmark::DoNotOptimize(n);
    }
}

BENCHMARK(BM_BareAggregate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PurHzb)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    reporter.ratio("purchase summary / bare aggregate", "BM_PurHzb/iterations:3", "BM_BareAggregate/iterations:3",
                   "within 1.5x");
    g_server = nullptr;
    benchmark::Shutdown();
    return 0;
}
