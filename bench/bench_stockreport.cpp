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
#include "core/currency.h"
#include "db/recordset.h"
#include "db/statementlog.h"
#include "stockman/stockmandata.h"
#include "stockman/module.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

using namespace zq::db;

namespace {

const char *const kEngine =
    "select FStockID, FItemID, FColor, FSizeID, FQty from sp_GetICInventory('2100-01-01'::date, '', 0, 0, 0)";

// Stock by store, product, colour and size straight from the moves.
const QString kBare = QStringLiteral("select x.st as FStockID, x.it as FItemID, x.co as FColor, x.sz as FSizeID, "
                                     "sum(x.q) as FQty from (%1) x group by 1, 2, 3, 4 having sum(x.q) <> 0")
                          .arg(zqbench::bareStockMoves(0, "2100-01-01"));

// One store's stock balance, chosen by name as the window passes it, and the
// bare aggregate of that store's rows alone: the engine must read the one
// store, not the chain's twenty.
const char *const kOneStore =
    "select FStockID, FItemID, FColor, FSizeID, FQty from sp_GetICInventory('2100-01-01'::date, 'S7', 0, 0, 0)";
const QString kBareOneStore = QStringLiteral("select x.st as FStockID, x.it as FItemID, x.co as FColor, "
                                             "x.sz as FSizeID, sum(x.q) as FQty from (%1) x group by 1, 2, 3, 4 "
                                             "having sum(x.q) <> 0")
                                  .arg(zqbench::bareStockMoves(7, "2100-01-01"));

// The stock-management build's stock balance: a category, a code range and
// style fragments, as its window passes them (typed, bound in the window).
const char *const kFiltered =
    "select FStockID, FItemID, FColor, FSizeID, FQty from sp_GetICInventory('2100-01-01'::date, '', 0, 0, 0, "
    "null, '01', 0::smallint, null, null, null, '01.P000100', '01.P015000', array['N1', 'N2']::varchar[])";

// The bare aggregate of the same rows, its products chosen the same way
// and first, so only their moves are summed.
const QString kBareFiltered =
    QStringLiteral("select x.st as FStockID, x.it as FItemID, x.co as FColor, x.sz as FSizeID, "
                   "sum(x.q) as FQty from (%1) x group by 1, 2, 3, 4 having sum(x.q) <> 0")
        .arg(zqbench::bareStockMoves(
            0, "2100-01-01",
            QStringLiteral("select i.FItemID from t_ICItem i where left(i.FNumber, 3) = '01.' "
                           "and i.FNumber collate \"C\" between '01.P000100' and '01.P015000' "
                           "and (strpos(i.FProductNo, 'N1') > 0 or strpos(i.FProductNo, 'N2') > 0)")));

// The stock-management build's receive-issue-balance by product from the
// 10th of the open month to the year's end, and its bare aggregate: the
// base month's rows and the legs before the start as the opening, the legs
// of the range by side, kinds and signs inline.
const QDate kSfcFrom(2026, 1, 10), kSfcTo(2026, 12, 31);
const char *const kBareSfc = R"SQL(
select x.it as FItemID, sum(x.b) as FBegQty, sum(x.i) as FInQty, sum(x.o) as FOutQty, sum(x.b + x.i - x.o) as FEndQty
from (
  select e.FItemID as it, e.FBegQty as b, 0 as i, 0 as o from ICBal_Entry e where e.FYear = 2026 and e.FPeriod = 1
  union all
  select l.FItemID,
         case when h.FDate < '2026-01-10' then q.v else 0 end,
         case when h.FDate >= '2026-01-10' and k.side = 'I' then q.v else 0 end,
         case when h.FDate >= '2026-01-10' and k.side = 'O' then -q.v else 0 end
  from ICStockBill h
  join ICStockBillEntry l on l.FInterID = h.FInterID
  join (values (112, 'I', 1), (114, 'I', -1), (115, 'I', 1), (17, 'I', 1), (31, 'I', 1), (31, 'O', -1),
               (125, 'O', -1), (99, 'O', -1), (27, 'O', -1)) as k(kind, side, sign) on k.kind = h.FTranType
  cross join lateral (select k.sign * case when h.FTranType = 27 then l.FQty - coalesce(l.FSaleQty, 0)
                                           else l.FQty end as v) q
  where (h.FDeleted = 0 or h.FDeleted is null) and l.FEntryID >= 0 and h.FDate <= '2026-12-31'
) x
group by x.it
having abs(sum(x.b)) + abs(sum(x.i)) + abs(sum(x.o)) <> 0
)SQL";

// The stock analysis by product at the year's end, and its bare aggregate:
// the base month's balances by store and product and the lines of the bills
// in force, summed by store and product as zq_StockQtyAt sums them (no
// colour-size row read), then named and valued at the retail price.
const QDate kFxEnd(2026, 12, 31);
const QString kBareFx = QStringLiteral(R"SQL(
select b.st as FStockID, i.FNumber, b.q as FQty, b.q * 100 as FAmount
from (
  select x.st, x.it, sum(x.q) as q
  from (
    select c.FStockID as st, c.FItemID as it, c.FBegQty as q from ICBal c where c.FYear = 2026 and c.FPeriod = 1
    union all
    select case when k.side = 'I' then h.FInStockID else h.FOutStockID end, l.FItemID,
           k.sign * case when h.FTranType = 27 then l.FQty - coalesce(l.FSaleQty, 0) else l.FQty end
    from ICStockBill h
    join ICStockBillEntry l on l.FInterID = h.FInterID
    join (values (112, 'I', 1), (114, 'I', -1), (115, 'I', 1), (17, 'I', 1), (31, 'I', 1), (31, 'O', -1),
                 (125, 'O', -1), (99, 'O', -1), (27, 'O', -1)) as k(kind, side, sign) on k.kind = h.FTranType
    where (h.FDeleted = 0 or h.FDeleted is null) and l.FEntryID >= 0 and h.FDate <= '2026-12-31'
  ) x
  group by x.st, x.it
  having sum(x.q) <> 0
) b
join t_ICItem i on i.FItemID = b.it
)SQL");

struct Server : zqbench::StockServer {
    Server() : StockServer(QStringLiteral("zq_bench_stock"))
    {
        // The lines' colour-size figures are written once more when their
        // rows arrive, so the load leaves a dead copy of every line: vacuum
        // now, as autovacuum would, rather than while the pairs are timed.
        cn->Execute(QStringLiteral("vacuum analyze ICStockBillEntry"));
        // Four categories over the products, so a category has a quarter of them.
        QSqlQuery q(cn->database());
        q.exec(QStringLiteral("update t_ICItem set FNumber = lpad((FItemID % 4)::text, 2, '0') || '.' || FNumber"));
        // The summaries run as a manager of the account set.
        q.exec(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (1, 'bench', 1)"));
        zq::stockman::stockManModule().SetConnString(connString);
        zq::stockman::stockManModule().SetUserID(1);
        printFixture();
    }
};

Server *g_server = nullptr;

// Every row of a recordset as text, one line a row, sorted.
QStringList lines(zq::db::Recordset &rs, const QStringList &columns)
{
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList cells;
        for (const QString &c : columns) {
            const QString text = rs.value(c).toString();
            const auto number = zq::Currency::parse(text);
            cells << (number ? number->toString() : text);
        }
        out << cells.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

QStringList bareLines(const QString &sql, const QStringList &columns)
{
    zq::db::Recordset rs;
    rs.Open(sql, g_server->connString);
    return lines(rs, columns);
}

const QStringList kSfcColumns{"FItemID", "FBegQty", "FInQty", "FOutQty", "FEndQty"};
const QStringList kFxColumns{"FStockID", "FNumber", "FQty", "FAmount"};

zq::stockman::RecordsetPtr runSfc()
{
    return zq::stockman::Rp_Sfc().SfcFx_ProductNo(kSfcFrom, kSfcTo, 0, {}, QStringLiteral("FRetailPrice"));
}

zq::stockman::RecordsetPtr runFx()
{
    return zq::stockman::Rp_StockFx().GetStockFx_WithProductNo(kFxEnd, QStringLiteral("FRetailPrice"), {});
}

// ZQ_BENCH_EXPLAIN=1: the plans of the two summaries' statements (the last
// statement each sends, its values written in) and of their bare aggregates.
void explainSummaries()
{
    if (!qEnvironmentVariableIsSet("ZQ_BENCH_EXPLAIN")) return;
    auto lastStatement = [](const std::function<void()> &run) {
        std::pair<QString, QVariantList> last;
        zq::db::setStatementSink([&](const QString &sql, const QVariantList &values) { last = {sql, values}; });
        run();
        zq::db::setStatementSink({});
        return last;
    };
    const std::pair<QString, QVariantList> plans[] = {
        lastStatement([] { runSfc(); }), {QString::fromLatin1(kBareSfc), {}},
        lastStatement([] { runFx(); }), {kBareFx, {}},
        {QStringLiteral("select count(*) from zq_StockAt('2026-12-31'::date, null)"), {}},
        {QStringLiteral("select count(*) from zq_StockValueAt('2026-12-31'::date, null)"), {}},
        {QStringLiteral("select count(*) from zq_StockAt('2026-01-09'::date, null)"), {}},
        {QStringLiteral("select count(*) from zq_StockValueAt('2026-01-09'::date, null)"), {}}};
    for (const auto &[sql, values] : plans) {
        QString text = sql;
        for (const QVariant &v : values) {
            const QString literal = v.isNull() ? QStringLiteral("null")
                                    : v.typeId() == QMetaType::QDate
                                        ? QLatin1Char('\'') + v.toDate().toString(Qt::ISODate) + QLatin1Char('\'')
                                        : QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
            text.replace(text.indexOf(QLatin1Char('?')), 1, literal);
        }
        QSqlQuery q(g_server->cn->database());
        if (!q.exec(QStringLiteral("explain (analyze, buffers off) ") + text)) {
            std::printf("explain failed\n");
            continue;
        }
        std::printf("----\n");
        while (q.next()) std::printf("%s\n", qPrintable(q.value(0).toString()));
    }
}

// Each pair by turns in one loop, so a shared machine's drift falls on both
// sides alike.
void readPair(benchmark::State &state, const std::function<void()> &slow, const QString &bare)
{
    zqbench::byTurns(state, slow, [&] { benchmark::DoNotOptimize(zqbench::readAll(*g_server->cn, bare, state)); });
}
void readSql(benchmark::State &state, const char *sql)
{
    benchmark::DoNotOptimize(zqbench::readAll(*g_server->cn, QString::fromLatin1(sql), state));
}

void BM_Engine(benchmark::State &state) { readPair(state, [&] { readSql(state, kEngine); }, kBare); }
void BM_OneStoreBalance(benchmark::State &state) { readPair(state, [&] { readSql(state, kOneStore); }, kBareOneStore); }
void BM_StockBalanceFiltered(benchmark::State &state)
{
    readPair(state, [&] { readSql(state, kFiltered); }, kBareFiltered);
}
void BM_RpSfcByProduct(benchmark::State &state)
{
    readPair(state, [] { benchmark::DoNotOptimize(zqbench::readAll(runSfc())); }, QString::fromLatin1(kBareSfc));
}
void BM_RpStockFxByProduct(benchmark::State &state)
{
    readPair(state, [] { benchmark::DoNotOptimize(zqbench::readAll(runFx())); }, kBareFx);
}

BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OneStoreBalance)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StockBalanceFiltered)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RpSfcByProduct)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RpStockFxByProduct)->Unit(benchmark::kMillisecond)->Iterations(3);

bool agreeFirst(Server &server)
{
    Connection &cn = *server.cn;
    const qint64 diff = zqbench::differences(cn, QString::fromLatin1(kEngine), kBare);
    if (diff != 0) {
        std::fprintf(stderr, "the engine and the bare aggregate differ in %lld rows\n",
                     static_cast<long long>(diff));
        return false;
    }
    const qint64 oneStoreDiff = zqbench::differences(cn, QString::fromLatin1(kOneStore), kBareOneStore);
    if (oneStoreDiff != 0) {
        std::fprintf(stderr, "one store's stock balance and its bare aggregate differ in %lld rows\n",
                     static_cast<long long>(oneStoreDiff));
        return false;
    }
    const qint64 filteredDiff = zqbench::differences(cn, QString::fromLatin1(kFiltered), kBareFiltered);
    if (filteredDiff != 0) {
        std::fprintf(stderr, "the filtered stock balance and its bare aggregate differ in %lld rows\n",
                     static_cast<long long>(filteredDiff));
        return false;
    }
    {
        QSqlQuery q(cn.database());
        q.exec(QStringLiteral("select count(*) from (%1) f").arg(QString::fromLatin1(kFiltered)));
        q.next();
        std::printf("engine and bare aggregate agree; the filtered balance has %lld rows\n",
                    q.value(0).toLongLong());
    }
    auto sfc = runSfc();
    auto fx = runFx();
    const QStringList sfcRows = lines(*sfc, kSfcColumns), fxRows = lines(*fx, kFxColumns);
    if (sfcRows != bareLines(QString::fromLatin1(kBareSfc), kSfcColumns)) {
        std::fprintf(stderr, "Rp_Sfc by product and its bare aggregate differ\n");
        return false;
    }
    if (fxRows != bareLines(kBareFx, kFxColumns)) {
        std::fprintf(stderr, "Rp_StockFx by product and its bare aggregate differ\n");
        return false;
    }
    std::printf("Rp_Sfc (%lld rows) and Rp_StockFx (%lld rows) agree with their bare aggregates\n",
                static_cast<long long>(sfcRows.size()), static_cast<long long>(fxRows.size()));
    explainSummaries();
    return true;
}

void printRatios(const zqbench::RatioReporter &reporter)
{
    reporter.byTurns("engine / bare aggregate", "BM_Engine/iterations:3", "within 1.5x");
    reporter.byTurns("one store's stock balance / its bare aggregate", "BM_OneStoreBalance/iterations:3",
                     "within 1.5x");
    reporter.byTurns("filtered stock balance / bare aggregate", "BM_StockBalanceFiltered/iterations:3",
                     "within 1.5x");
    reporter.byTurns("Rp_Sfc by product / bare aggregate", "BM_RpSfcByProduct/iterations:3", "within 1.5x");
    reporter.byTurns("Rp_StockFx by product / bare aggregate", "BM_RpStockFxByProduct/iterations:3",
                     "within 1.5x");
}

}  // namespace

int main(int argc, char **argv) { return zqbench::run(argc, argv, g_server, agreeFirst, printRatios); }
