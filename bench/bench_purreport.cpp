// The purchase receipt summary by supplier and product
// (PurReport::Rp_PurHzb with "供应商" and "商品代码") over every purchase
// receipt and return of the stock benchmark's account set, given suppliers,
// against one bare SQL aggregate of the same sums over the same colour-size
// rows. Both give the same rows before they are timed; the ratio is printed
// at the end (target: within 1.5x).
//
// Beside it, for March: the supplier purchase-sale-stock summary over every
// supplier (rp_supjxchzb) against one bare aggregate of the same figures
// from the base month's balances and the bills, and the payables detail
// (Rp_SettleMxb) against one bare aggregate of the opening debts, the
// purchases on credit and the payments; each pair is compared first.

#include "benchsupport.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "purreport/module.h"
#include "purreport/purreport.h"
#include "purreport/supplierstock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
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

// The supplier summary's figures for March straight from the base month's
// balances and the bills (purchases and returns under their bill's
// supplier), by the stock model's kinds, signs and values: the
// exchange's kinds count as the local kinds they stand for, and price
// adjustments revalue stock under last-purchase-price costing alone (under
// the monthly average the receipts' own amounts make the cost).
const char *const kBareSupplierStock = R"SQL(
with m as (
  select b.FItemID as it, date '2025-12-31' as d, false as r, 0 as k, 0 as en, 'I' as side,
         b.FBegQty as sq, b.FBegBal as sv, 0::numeric as q, 0::numeric as v, 0::numeric as a, null::integer as org
  from ICBal b where b.FYear = 2026 and b.FPeriod = 1
  union all
  select l.it, l.d, l.d >= '2026-03-01', l.k, l.en, l.side, l.sign * l.q, l.sign * l.v, l.q, l.v, l.a, l.org
  from (select e.FItemID as it, h.FDate as d, s.kind as k, coalesce(e.FEntryID, 0) as en, h.FOrgaID as org,
               case when coalesce(e.FEntryID, 0) < 0 then 'I' else s.side end as side,
               case when coalesce(e.FEntryID, 0) < 0 then 1 else s.sign end as sign,
               case when coalesce(e.FEntryID, 0) < 0 then 0
                    when h.FTranType = 27 then coalesce(e.FQty, 0) - coalesce(e.FSaleQty, 0)
                    else coalesce(e.FQty, 0) end as q,
               case when coalesce(e.FEntryID, 0) < 0 or s.kind in (112, 114, 115) then coalesce(e.FAmount, 0)
                    when h.FTranType = 27 then (coalesce(e.FQty, 0) - coalesce(e.FSaleQty, 0))
                                               * coalesce(e.FUnitCost, e.FCost / nullif(e.FQty, 0), 0)
                    when h.FTranType = 31 then coalesce(e.FCost, e.FAmount, 0)
                    else coalesce(e.FCost, coalesce(e.FQty, 0) * coalesce(e.FUnitCost, 0)) end as v,
               coalesce(e.FAmount, 0) - case when h.FTranType = 99 then coalesce(e.FOddMentEntry, 0) else 0 end as a
        from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID
        join (values (112, 112, 'I', 1), (114, 114, 'I', -1), (115, 115, 'I', 1), (17, 17, 'I', 1),
                     (31, 31, 'I', 1), (31, 31, 'O', -1), (125, 125, 'O', -1), (99, 99, 'O', -1), (27, 27, 'O', -1),
                     (22, 22, 'O', -1), (225, 225, 'O', -1), (24, 24, 'O', 1),
                     (12, 112, 'I', 1), (14, 114, 'I', -1), (15, 115, 'I', 1), (25, 125, 'O', -1))
             s(stored, kind, side, sign) on s.stored = h.FTranType
        where coalesce(h.FDeleted, 0) = 0 and h.FDate between '2026-01-01' and '2026-03-31'
          and (coalesce(e.FEntryID, 0) >= 0 or (s.side = 'I' and (select zq_CostStyle()) = 1))
          and case when coalesce(e.FEntryID, 0) < 0 then e.FTjStockID
                   when s.side = 'I' then h.FInStockID else h.FOutStockID end is not null) l
)
, y as (
  -- Every line under the card's supplier, who also holds the closing stock
  -- (the rows of e).
  select i.FSupplierID as sup, i.FSupplierID as card, m.*
  from m join t_ICItem i on i.FItemID = m.it
  join t_Supplier sp on sp.FItemID = i.FSupplierID
)
select x.s, x.it,
  sum(case when not x.e and x.d < '2026-03-01' then x.sq else 0 end), sum(case when not x.e and x.d < '2026-03-01' then x.sv else 0 end),
  sum(case when not x.e and x.r and x.k = 112 and x.en >= 0 then x.q else 0 end), sum(case when not x.e and x.r and x.k = 112 and x.en >= 0 then x.v else 0 end),
  sum(case when not x.e and x.r and x.k = 114 and x.en >= 0 then x.q else 0 end), sum(case when not x.e and x.r and x.k = 114 and x.en >= 0 then x.v else 0 end),
  sum(case when not x.e and x.r and x.en < 0 then x.v else 0 end),
  sum(case when not x.e and x.r and x.en >= 0 and x.side = 'I' and x.k not in (112, 114) then x.q else 0 end),
  sum(case when not x.e and x.r and x.en >= 0 and x.side = 'I' and x.k not in (112, 114) then x.v else 0 end),
  sum(case when not x.e and x.r and x.k = 99 then x.q else 0 end), sum(case when not x.e and x.r and x.k = 99 then x.a else 0 end),
  sum(case when not x.e and x.r and x.k = 99 then x.v else 0 end),
  sum(case when not x.e and x.r and x.side = 'O' and x.k <> 99 then x.q else 0 end),
  sum(case when not x.e and x.r and x.side = 'O' and x.k <> 99 then x.v else 0 end),
  sum(case when x.e then x.sq else 0 end), sum(case when x.e then x.sv else 0 end)
from (select y.sup as s, false as e, y.* from y union all select y.card, true, y.* from y) x
group by x.s, x.it
)SQL";

// Each supplier's opening debt, purchases on credit less returns, payments
// and closing debt for March, straight from the balances and the bills.
const char *const kBareSettle = R"SQL(
select s.FItemID, coalesce(m.b, 0), coalesce(m.c, 0), coalesce(m.p, 0), coalesce(m.b, 0) + coalesce(m.c, 0) - coalesce(m.p, 0)
from t_Supplier s
left join (
  select x.id, sum(case when x.d < '2026-03-01' then x.amount else 0 end) as b,
         sum(case when x.d >= '2026-03-01' then x.cr else 0 end) as c,
         sum(case when x.d >= '2026-03-01' then x.db else 0 end) as p
  from (select w.FOrgaID as id, date '2025-12-31' as d, w.FBegBal as amount, 0::numeric as cr, 0::numeric as db
        from WLBal w where w.FYear = 2026 and w.FPeriod = 1 and w.FItemClassID = 2
        union all
        select h.FOrgaID, h.FDate, f.f * h.FSumAmount, f.f * h.FSumAmount, 0
        from ICStockBill h cross join lateral (select case when h.FTranType = 114 then -1 else 1 end as f) f
        where h.FTranType in (112, 114) and coalesce(h.FSettleID, 0) <> 0 and coalesce(h.FDeleted, 0) = 0
          and h.FDate between '2026-01-01' and '2026-03-31'
        union all
        select w.FOrgaID, w.FDate, -w.FSettleAmount, 0, w.FSettleAmount
        from WLBill w where w.FTranType = 13 and coalesce(w.FDeleted, 0) = 0
          and w.FDate between '2026-01-01' and '2026-03-31') x
  group by x.id) m on m.id = s.FItemID
)SQL";

const QDate kMarch1(2026, 3, 1), kMarch31(2026, 3, 31);

struct Server : zqbench::StockServer {
    Server() : StockServer(QStringLiteral("zq_bench_pur"))
    {
        // Fifty suppliers over the products and the purchase bills, their
        // debts and payments; retail prices on the purchase lines.
        zqbench::loadSupplierPayables(*cn);
        cn->Execute(QStringLiteral("update ICStockBillEntry e set FRetailPrice = 25 from ICStockBill b "
                                   "where b.FInterID = e.FInterID and b.FTranType in (112, 114)"));
        cn->Execute(QStringLiteral("analyze"));
        cn->Execute(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (%1, 'bench', 1)").arg(kUser));
        printFixture(", 50 suppliers");
        auto &m = zq::purreport::Internal::purModule();
        m.SetConnString(connString);
        m.SetUserID(kUser);
    }
};

Server *g_server = nullptr;

std::shared_ptr<Recordset> runReport()
{
    return zq::purreport::PurReport().Rp_PurHzb(kFrom, kTo, {}, QStringLiteral("供应商"), QStringLiteral("商品代码"),
                                                QString(), QString());
}

const QStringList kReportKeys{"FTotal1", "FTotal2", "FQty", "FAmount", "FRetailAmount"};

std::shared_ptr<Recordset> runSupplierStock()
{
    zq::purreport::Internal::SupJxcCriteria c;
    c.FromDate = kMarch1;
    c.ToDate = kMarch31;
    return zq::purreport::Internal::supplierStockRows(c, false);
}

const QStringList kSupplierKeys{"FSupplierID", "FItemID", "FBegQty", "FBegAmount", "FInQty", "FInAmount", "FRtnQty",
                                "FRtnAmount", "FTjAmount", "FQtInQty", "FQtInAmount", "FOutQty", "FSaleAmount",
                                "FOutAmount", "FQtOutQty", "FQtOutAmount", "FEndQty", "FEndAmount"};

std::shared_ptr<Recordset> runSettle()
{
    auto rs = std::make_shared<Recordset>();
    rs->Open(QStringLiteral("select * from Rp_SettleMxb(?, ?, 0, ?) where FOrgaID is not null"), g_server->connString,
             {kMarch1, kMarch31, kUser});
    return rs;
}

const QStringList kSettleKeys{"FOrgaID", "FBegBal", "FCredit", "FDebit", "FEndBal"};

void drain(benchmark::State &state, const std::function<std::shared_ptr<Recordset>()> &run)
{
    for (auto _ : state) benchmark::DoNotOptimize(zqbench::readAll(run()));
}

void drainBare(benchmark::State &state, const char *sql)
{
    for (auto _ : state) benchmark::DoNotOptimize(zqbench::readAll(*g_server->cn, QString::fromUtf8(sql), state));
}

void BM_BareAggregate(benchmark::State &state) { drainBare(state, kBare); }
void BM_PurHzb(benchmark::State &state) { drain(state, runReport); }
void BM_SupJxcHzb(benchmark::State &state) { drain(state, runSupplierStock); }
void BM_BareSupplierStock(benchmark::State &state) { drainBare(state, kBareSupplierStock); }
// A few milliseconds a side: the two by turns.
void BM_SettleMxb(benchmark::State &state)
{
    const QString bare = QString::fromUtf8(kBareSettle);
    zqbench::byTurns(state, [] { benchmark::DoNotOptimize(zqbench::readAll(runSettle())); },
                     [&] { benchmark::DoNotOptimize(zqbench::readAll(*g_server->cn, bare, state)); });
}

BENCHMARK(BM_BareAggregate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PurHzb)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareSupplierStock)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SupJxcHzb)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SettleMxb)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

bool agreeFirst(Server &server)
{
    zq::db::Connection &cn = *server.cn;
    using zqbench::bareRows, zqbench::reportRows, zqbench::Zeros;
    const auto supplierStock = [&](const char *what) {
        return zqbench::agree(what, reportRows(runSupplierStock(), kSupplierKeys, 2, Zeros::Drop),
                              bareRows(cn, QString::fromUtf8(kBareSupplierStock), 2, Zeros::Drop));
    };
    if (!zqbench::agree("purchase summary", reportRows(runReport(), kReportKeys, 2),
                        bareRows(cn, QString::fromUtf8(kBare), 2)) ||
        !supplierStock("supplier stock"))
        return false;
    // The account set costs by the monthly average, where the fixture's price
    // adjustments move nothing; under last-purchase-price costing they
    // revalue the stock, and the pair must agree there too. Timed under
    // the account set's own costing.
    cn.Execute(QStringLiteral("select zq_SetSetting('CostStyle', '0')"));
    const bool lastPrice = supplierStock("supplier stock, last purchase price");
    cn.Execute(QStringLiteral("select zq_SetSetting('CostStyle', '1')"));
    return lastPrice && zqbench::agree("payables detail", reportRows(runSettle(), kSettleKeys, 1, Zeros::Drop),
                                       bareRows(cn, QString::fromUtf8(kBareSettle), 1, Zeros::Drop));
}

void printRatios(const zqbench::RatioReporter &reporter)
{
    reporter.ratio("purchase summary / bare aggregate", "BM_PurHzb/iterations:3",
                   "BM_BareAggregate/iterations:3", "within 1.5x");
    reporter.ratio("supplier stock summary / bare aggregate", "BM_SupJxcHzb/iterations:3",
                   "BM_BareSupplierStock/iterations:3", "within 1.5x");
    reporter.byTurns("payables detail / bare aggregate", "BM_SettleMxb/min_time:1.000/real_time", "within 1.5x");
}

}  // namespace

int main(int argc, char **argv) { return zqbench::run(argc, argv, g_server, agreeFirst, printRatios); }
