// A store's bills sent to its head office through the exchange's bill copy
// (exchange::copyBills: snapshot, code mapping, origin, marks) against a
// bare copy of the same rows over the same two connections (read, then one
// multi-row insert per table), on a private server: 5 000 counter sales of
// 20 lines with a colour-size row each. Both receivers are compared first.

#include "benchsupport.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "exchange/billcopy.h"
#include "exchange/rowwriter.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace zq::db;

namespace {

constexpr int kBills = 5000;

QString cs(const char *db) { return zq::database::connectionString({}, QString::fromLatin1(db)); }

// Products and sizes under other ids on each side, as two sets have them.
void seedArchive(Connection &cn, int base)
{
    cn.Execute(QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values (?, 'G', 'G', 0)"), {base});
    cn.Execute(QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) "
                              "select ? + g, 'S' || g, 'S' || g, ? from generate_series(1, 5) g"),
               {base, base});
    cn.Execute(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FSizeID) "
                              "select ? + 100 + g, 'P' || lpad(g::text, 5, '0'), 'P', ? from generate_series(1, 1000) g"),
               {base, base});
    cn.Execute(QStringLiteral("select zq_SetSetting('CurrentYear', '2026'), zq_SetSetting('CurrentPeriod', '6')"));
}

struct Server : zqbench::PrivateServer {
    std::unique_ptr<Connection> src, viaCopy, bare;

    Server()
    {
        for (const char *db : {"zq_bench_ex_src", "zq_bench_ex_copy", "zq_bench_ex_bare"})
            zq::database::createDatabaseWithSchema({}, QString::fromLatin1(db));
        src = std::make_unique<Connection>(cs("zq_bench_ex_src"));
        viaCopy = std::make_unique<Connection>(cs("zq_bench_ex_copy"));
        bare = std::make_unique<Connection>(cs("zq_bench_ex_bare"));
        for (Connection *c : {src.get(), viaCopy.get(), bare.get()}) c->setCommandTimeout(0);
        seedArchive(*src, 1000);
        seedArchive(*viaCopy, 50000);
        seedArchive(*bare, 50000);
        for (Connection *c : {viaCopy.get(), bare.get()})
            c->Execute(QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (7, 'A', '店')"));
        src->Execute(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FSumQty, FSumAmount, "
                                    "FDeleted) select b, 99, 'B' || lpad(b::text, 5, '0'), date '2026-06-01' + b % 28, "
                                    "20, 200, 0 from generate_series(1, ?) b"),
                     {kBills});
        src->Execute(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, "
                                    "FAmount, FRetailPrice, FRetailAmount) select b, l, 1101 + (b * 20 + l) % 1000, "
                                    "l::text, 1, 10, 10, 20, 20 from generate_series(1, ?) b, generate_series(0, 19) l"),
                     {kBills});
        src->Execute(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FColorEntryID, "
                                    "FSizeID, FQty) select b, 1101 + (b * 20 + l) % 1000, l::text, '红', 1, "
                                    "1001 + l % 5, 1 from generate_series(1, ?) b, generate_series(0, 19) l"),
                     {kBills});
        src->Execute(QStringLiteral("analyze"));
    }
};

Server *g = nullptr;

void reset()
{
    g->viaCopy->Execute(QStringLiteral("delete from ICStockBill"));
    g->bare->Execute(QStringLiteral("delete from ICStockBill"));
    g->src->Execute(QStringLiteral("update ICStockBill set FUpLoad = 0"));
}

void copyThrough()
{
    const auto r = zq::exchange::copyBills(cs("zq_bench_ex_src"), cs("zq_bench_ex_copy"),
                                           zq::exchange::storeUploadOptions(7, QStringLiteral("店"), false));
    if (r.stored != kBills) std::fprintf(stderr, "copied %d bills\n", r.stored);
}

// The same rows read and written plainly: codes looked up once, ids from the
// receiver's counter, one multi-row insert per table (in chunks), the line
// figures in one pass at the end.
void copyBare()
{
    Connection &s = *g->src, &d = *g->bare;
    QHash<QString, int> item, size;
    for (auto rs = d.OpenRecordset(QStringLiteral("select FNumber, FItemID from t_ICItem")); !rs->Eof(); rs->MoveNext())
        item.insert(rs->value(0).toString(), rs->value(1).toInt());
    for (auto rs = d.OpenRecordset(QStringLiteral("select FNumber, FItemID from t_Size where FParentID <> 0")); !rs->Eof();
         rs->MoveNext())
        size.insert(rs->value(0).toString(), rs->value(1).toInt());
    Transaction t(d);
    // The line figures summed once, as every bulk writer keeps them.
    d.Execute(QStringLiteral("select zq_DeferLineFigures()"));
    const int last = d.OpenRecordset(QStringLiteral("select zq_NewInterID(0, ?)"), {kBills})->value(0).toInt();
    zq::exchange::RowWriter heads(d, QStringLiteral("ICStockBill"),
                                  {"FInterID", "FTranType", "FBillNo", "FDate", "FYear", "FPeriod", "FSumQty",
                                   "FSumAmount", "FDeleted"});
    for (auto rs = s.OpenRecordset(QStringLiteral("select FInterID, FTranType, FBillNo, FDate, FSumQty, FSumAmount, FDeleted "
                                                  "from ICStockBill order by FInterID"));
         !rs->Eof(); rs->MoveNext()) {
        const QDate date = rs->value(3).toDate();
        heads.add({last - kBills + rs->value(0).toInt(), rs->value(1), QStringLiteral("店_") + rs->value(2).toString(),
                   date, date.year(), date.month(), rs->value(4), rs->value(5), rs->value(6)});
    }
    heads.flush();
    zq::exchange::RowWriter lines(d, QStringLiteral("ICStockBillEntry"),
                                  {"FInterID", "FEntryID", "FItemID", "FRowKey", "FQty", "FPrice", "FAmount",
                                   "FRetailPrice", "FRetailAmount", "FInStockID", "FOutStockID"});
    for (auto rs = s.OpenRecordset(QStringLiteral("select e.FInterID, e.FEntryID, i.FNumber, e.FRowKey, e.FQty, e.FPrice, "
                                                  "e.FAmount, e.FRetailPrice, e.FRetailAmount from ICStockBillEntry e "
                                                  "join t_ICItem i on i.FItemID = e.FItemID"));
         !rs->Eof(); rs->MoveNext())
        lines.add({last - kBills + rs->value(0).toInt(), rs->value(1), item.value(rs->value(2).toString()), rs->value(3),
                   rs->value(4), rs->value(5), rs->value(6), rs->value(7), rs->value(8), 7, 7});
    lines.flush();
    zq::exchange::RowWriter rows(d, QStringLiteral("ICStockBillEntry_1"),
                                 {"FInterID", "FItemID", "FRowKey", "FColor", "FColorEntryID", "FSizeID", "FQty"});
    for (auto rs = s.OpenRecordset(QStringLiteral("select d.FInterID, i.FNumber, d.FRowKey, d.FColor, d.FColorEntryID, "
                                                  "z.FNumber, d.FQty from ICStockBillEntry_1 d "
                                                  "join t_ICItem i on i.FItemID = d.FItemID "
                                                  "join t_Size z on z.FItemID = d.FSizeID"));
         !rs->Eof(); rs->MoveNext())
        rows.add({last - kBills + rs->value(0).toInt(), item.value(rs->value(1).toString()), rs->value(2), rs->value(3),
                  rs->value(4), size.value(rs->value(5).toString()), rs->value(6)});
    rows.flush();
    d.Execute(QStringLiteral("select zq_LineFiguresNow()"));
    t.commit();
}

// What the head office holds, by bill number, line and row.
QString shapeOf(Connection &cn)
{
    return cn.OpenRecordset(QStringLiteral(
                                "select md5(string_agg(x, '|' order by x)) from ("
                                "select h.FBillNo || ':' || e.FEntryID || ':' || e.FItemID || ':' || e.FQty || ':' "
                                "|| e.FAmount || ':' || d.FSizeID || ':' || d.FColor || ':' || d.FQty as x "
                                "from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID "
                                "join ICStockBillEntry_1 d on d.FInterID = h.FInterID and d.FRowKey = e.FRowKey) t"))
        ->value(0)
        .toString();
}

void BM_ExchangeCopy(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        copyThrough();
    }
    state.SetItemsProcessed(state.iterations() * kBills);
}

void BM_BareCopy(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        copyBare();
    }
    state.SetItemsProcessed(state.iterations() * kBills);
}

BENCHMARK(BM_BareCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExchangeCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

bool agreeFirst(Server &server)
{
    reset();
    copyThrough();
    copyBare();
    const QString a = shapeOf(*server.viaCopy), b = shapeOf(*server.bare);
    if (a != b || a.isEmpty()) {
        std::fprintf(stderr, "the exchange's copy and the bare copy disagree\n");
        return false;
    }
    std::printf("both receivers hold the same %d bills\n", kBills);
    return true;
}

void printRatios(const zqbench::RatioReporter &reporter)
{
    reporter.ratio("exchange copy / bare copy of 5 000 bills of 20 lines", "BM_ExchangeCopy/iterations:3",
                   "BM_BareCopy/iterations:3", "within 2x");
}

}  // namespace

int main(int argc, char **argv) { return zqbench::run(argc, argv, g, agreeFirst, printRatios); }
