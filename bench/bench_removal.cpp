// A purchase receipt blanked out and restored as the bill list does it,
// under monthly weighted average costing, in a set whose history holds
// 50 000 receipts of 20 lines over 20 000 products (last year's) and a
// month of 100 000 sale lines: a receipt of 50 new styles (products no
// other receipt holds, as each season brings) against a receipt of 50
// products bought all along. The removal sets each product's purchase
// price back to its last receipt in force, else to what it was before the
// bill; a new style has no other receipt to find.
//
// Pairs: the blank-out and restore of the new styles' receipt against the
// long-bought one's (by turns, medians), and the new styles' blank-out
// against 0.5 s. Before anything is timed, both receipts are checked to
// leave the purchase prices as told: blanked out, the price before them
// (the new styles' as their lines recorded it, the others' last
// receipt's); restored, theirs.

#include "benchsupport.h"
#include "billdata/PurRkd.h"
#include "billdata/module.h"
#include "core/error.h"
#include "db/connection.h"

#include <QDate>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zq::db;

namespace {

constexpr int kReceipts = 50000;
constexpr int kProducts = 20000;
constexpr int kStyles = 50;
// The first of the new styles; the long-bought products are 101-150.
constexpr int kNewStyle = kProducts + 1;
constexpr int kLongBought = 101;

const char *const kFixture[] = {
    "select zq_SetSetting('CurrentYear', extract(year from current_date)::text), "
    "zq_SetSetting('CurrentPeriod', extract(month from current_date)::text), "
    "zq_SetSetting('StartYear', extract(year from current_date - 400)::text), "
    "zq_SetSetting('StartPeriod', extract(month from current_date - 400)::text), zq_SetSetting('Closed', '1'), "
    "zq_SetSetting('CostStyle', '1')",
    "insert into t_User (FUserID, FUserName, FManager) values (1, '管理员', 1) on conflict do nothing",
    "insert into t_Stock (FItemID, FNumber, FName, FVirtual) values (1, '01', '门店', 0)",
    "insert into t_Supplier (FItemID, FNumber, FName) values (9, 'S9', '供应商')",
    // The products bought all along, then this season's new styles, made
    // without a purchase price as a receipt's new products are.
    "insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FProductNo, FRetailPrice_1, FPurPrice, FPjCost) "
    "select g, 'P' || lpad(g::text, 6, '0'), 'Item ' || g, 0, 'N' || g, 100, "
    "case when g <= %PRODUCTS% then 40 end, 40 from generate_series(1, %PRODUCTS% + %STYLES%) g",
    // Last year's receipts, each product in every twentieth of them or so.
    "insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FInStockID, FOrgaID, FDeleted) "
    "select i, 112, d, extract(year from d), extract(month from d), 'R' || i, 1, 9, 0 "
    "from (select i, current_date - 400 + i * 360 / %RECEIPTS% as d from generate_series(1, %RECEIPTS%) i) b",
    "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FInStockID) "
    "select i, e, 1 + (i * 20 + e) % %PRODUCTS%, 'k' || e, 5, 30 + (i + e) % 21, 5 * (30 + (i + e) % 21), 1 "
    "from generate_series(1, %RECEIPTS%) i, generate_series(1, 20) e",
    // The open month's sales, four lines each.
    "insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FOutStockID, FSumQty, "
    "FSumAmount, FSumCost, FSumProfit, FDeleted) "
    "select 1000000 + i, 99, date_trunc('month', current_date)::date, extract(year from current_date), "
    "extract(month from current_date), 'LS' || i, 1, 4, 400, 160, 240, 0 from generate_series(1, 25000) i",
    "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FUnitCost, FCost, "
    "FOutStockID) "
    "select 1000000 + i, e, 1 + (i * 7 + e * 2503) % %PRODUCTS%, 'r' || e, 1, 100, 100, 40, 40, 1 "
    "from generate_series(1, 25000) i, generate_series(1, 4) e",
    "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FColorEntryID, FQty) "
    "select e.FInterID, e.FItemID, e.FRowKey, '', 0, 0, e.FQty from ICStockBillEntry e",
    "vacuum analyze ICStockBill, ICStockBillEntry, ICStockBillEntry_1, t_ICItem",
};

struct Setup : zqbench::AccountSetServer {
    int newStyles = 0, longBought = 0;

    Setup() : AccountSetServer(QStringLiteral("zq_bench_removal"))
    {
        QElapsedTimer built;
        built.start();
        for (const char *statement : kFixture) {
            QString sql = QString::fromUtf8(statement);
            sql.replace(QStringLiteral("%PRODUCTS%"), QString::number(kProducts))
                .replace(QStringLiteral("%STYLES%"), QString::number(kStyles))
                .replace(QStringLiteral("%RECEIPTS%"), QString::number(kReceipts));
            cn->Execute(sql);
        }
        zq::billdata::InitModule(connString, QDate::currentDate().year(), QDate::currentDate().month());
        newStyles = save(kNewStyle);
        longBought = save(kLongBought);
        std::printf("fixture: %d receipts of 20 lines over %d products, 100 000 sale lines, two receipts of %d "
                    "products, built in %.1f s\n",
                    kReceipts, kProducts, kStyles, built.elapsed() / 1000.0);
    }

    // A receipt of the kStyles products from `first` on, as the receipt
    // window saves it; its id (0 when refused).
    int save(int first)
    {
        auto [lines, cells] = zqbench::emptyReceiptLines();
        zq::Currency sumQty, sumAmount;
        for (int e = 0; e < kStyles; ++e)
            zqbench::addReceiptLine(*lines, e, first + e, zq::Currency(6), zq::Currency::fromString(QStringLiteral("52.5")),
                                    sumQty, sumAmount);
        lines->MoveFirst();
        try {
            zq::billdata::PurRkd purchase;
            QString billNo;
            int id = 0;
            purchase.SaveData(112, QDate::currentDate(), billNo, 1, 9, 0, {}, 1, 0, id, lines, sumQty, sumAmount, cells);
            return id;
        } catch (const zq::Error &e) {
            std::fprintf(stderr, "a receipt was refused: %s\n", qPrintable(e.description()));
            return 0;
        }
    }
};

Setup *g = nullptr;
bool g_failed = false;

void blankOut(int id)
{
    try {
        zq::billdata::PurRkd().DeleteBill(112, id, nullptr, true);
    } catch (const zq::Error &e) {
        std::fprintf(stderr, "a blank-out was refused: %s\n", qPrintable(e.description()));
        g_failed = true;
    }
}

void restore(int id)
{
    try {
        zq::billdata::PurRkd().UnblankOut(id);
    } catch (const zq::Error &e) {
        std::fprintf(stderr, "a restore was refused: %s\n", qPrintable(e.description()));
        g_failed = true;
    }
}

// The purchase prices of the kStyles products from `first` on.
QString prices(int first)
{
    return g->cn
        ->OpenRecordset(QStringLiteral("select string_agg(coalesce(trim_scale(FPurPrice)::text, '-'), ',' "
                                       "order by FItemID) from t_ICItem where FItemID between ? and ?"),
                        {first, first + kStyles - 1})
        ->value(0)
        .toString();
}

// What the products' last receipt before the bench's two says: the price of
// each one's newest line of last year's receipts.
QString lastBefore(int first)
{
    return g->cn
        ->OpenRecordset(QStringLiteral(
                            "select string_agg(trim_scale(p)::text, ',' order by item) from ("
                            "select distinct on (e.FItemID) e.FItemID as item, e.FPrice as p from ICStockBillEntry e "
                            "where e.FItemID between ? and ? and e.FInterID <= ? "
                            "order by e.FItemID, e.FInterID desc, e.FEntryID desc) x"),
                        {first, first + kStyles - 1, kReceipts})
        ->value(0)
        .toString();
}

bool agreeFirst(Setup &setup)
{
    g = &setup;
    if (!setup.newStyles || !setup.longBought) return false;
    const QString saved = QStringList(kStyles, QStringLiteral("52.5")).join(QLatin1Char(','));
    // The price before the bill, as its lines recorded it (addReceiptLine's 40).
    const QString none = QStringList(kStyles, QStringLiteral("40")).join(QLatin1Char(','));
    bool ok = true;
    const auto check = [&](const char *what, const QString &got, const QString &want) {
        if (got != want) {
            std::fprintf(stderr, "%s: the purchase prices are %s, not %s\n", what, qPrintable(got), qPrintable(want));
            ok = false;
        }
    };
    check("the new styles saved", prices(kNewStyle), saved);
    blankOut(setup.newStyles);
    check("the new styles' receipt blanked out", prices(kNewStyle), none);
    restore(setup.newStyles);
    check("the new styles' receipt restored", prices(kNewStyle), saved);
    blankOut(setup.longBought);
    check("the long-bought products' receipt blanked out", prices(kLongBought), lastBefore(kLongBought));
    restore(setup.longBought);
    check("the long-bought products' receipt restored", prices(kLongBought), saved);
    if (ok && !g_failed) std::printf("blanked out and restored, both receipts leave the purchase prices as told\n");
    return ok && !g_failed;
}

std::vector<double> g_newBlankOuts;

void BM_BlankOutAndRestore(benchmark::State &state)
{
    zqbench::byTurns(
        state,
        [] {
            QElapsedTimer t;
            t.start();
            blankOut(g->newStyles);
            g_newBlankOuts.push_back(t.nsecsElapsed() / 1e6);
            restore(g->newStyles);
        },
        [] {
            blankOut(g->longBought);
            restore(g->longBought);
        });
    if (g_failed) state.SkipWithError("a blank-out or restore was refused (see above)");
}

BENCHMARK(BM_BlankOutAndRestore)->Unit(benchmark::kMillisecond)->Iterations(9);

void printRatios(const zqbench::RatioReporter &reporter)
{
    reporter.byTurns("the blank-out and restore of a receipt of 50 new styles / of 50 long-bought products, "
                     "at 50 000 receipts",
                     "BM_BlankOutAndRestore/iterations:9", "within 1.5x");
    const char *pair = "the blank-out of a receipt of 50 new styles at 50 000 receipts / 0.5 s";
    if (g_newBlankOuts.empty() || g_failed) {
        zqbench::RatioReporter::summariseNotRun(pair, "within 1x",
                                                g_failed ? "a blank-out or restore was refused (see above)"
                                                         : reporter.notRun.c_str());
        return;
    }
    std::vector<double> v = g_newBlankOuts;
    std::sort(v.begin(), v.end());
    const double median = v[v.size() / 2];
    std::printf("%s: %.2fx, %.0f ms at the median, the slowest %.0f ms (target: within 1x)\n", pair, median / 500.0,
                median, v.back());
    zqbench::summarise(pair, median / 500.0, "within 1x", 1.0);
}

}  // namespace

int main(int argc, char **argv) { return zqbench::run(argc, argv, g, agreeFirst, printRatios); }
