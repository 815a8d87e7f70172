#pragma once
// What every benchmark here shares: a private database server in a
// scratch folder for the run, and a console reporter that prints, after the
// table, how much slower one benchmark ran than its bare counterpart.

#include "db/connection.h"
#include "db/localserver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace zqbench {

// A cluster of the run's own under a scratch folder, stopped and removed at
// the end. With `ownFolders` the settings and data folders move there too.
struct PrivateServer {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/zqbench-XXXXXX")};
    std::unique_ptr<zq::db::LocalServer> server;

    explicit PrivateServer(bool ownFolders = false)
    {
        const QString pgdata = dir.path() + QStringLiteral("/pg");
        qputenv("ZQ_PGDATA", QFile::encodeName(pgdata));
        if (ownFolders) {
            qputenv("ZQ_DATA_DIR", QFile::encodeName(dir.path() + QStringLiteral("/data")));
            qputenv("ZQ_CONFIG_DIR", QFile::encodeName(dir.path() + QStringLiteral("/config")));
        }
        server = std::make_unique<zq::db::LocalServer>(pgdata);
        server->ensureRunning();
    }
    ~PrivateServer() { server->stop(); }
};

// The usual table, then one line per ratio asked for: the slow run's real
// time over the fast one's, by benchmark name ("BM_Engine/iterations:3").
// Counters of the runs are kept too, for ratios of rates.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
            for (const auto &[name, counter] : r.counters) counters[r.benchmark_name() + "#" + name] = counter.value;
        }
    }
    // "label: 2.50x" when both ran.
    void ratio(const char *label, const std::string &slow, const std::string &fast, const char *target = nullptr) const
    {
        const auto s = times.find(slow), f = times.find(fast);
        if (s == times.end() || f == times.end() || f->second <= 0) return;
        std::printf("%s: %.2fx%s%s%s\n", label, s->second / f->second, target ? " (target: " : "", target ? target : "",
                    target ? ")" : "");
    }
    std::map<std::string, double> times, counters;
};

// The stock and sales benchmarks' account set: 50 000 bills of 20 lines
// over every kind the stock engine knows (counter sales among them),
// 20 000 products in ten size groups of five, 20 stores, base-month
// balances, lent lines partly sold, price adjustments, and lines split
// over two colour-size rows; blanked-out and unmarked bills.
constexpr int kBills = 50000;
constexpr int kLinesPerBill = 20;
constexpr int kProducts = 20000;
constexpr int kStores = 20;

inline void loadStockFixture(zq::db::Connection &cn)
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
        cn.Execute(sql);
    }
// The cash fixture of an account set: January 2026 open with opening
// balances in 20 accounts, `bills` rows spread over cash bills of every
// kind (a tenth blanked out, a few made by the write-off) and drawer
// takings into the accounts, dated through 2026. Set-based, so seconds.
inline void loadCashFixture(zq::db::Connection &cn, int bills)
{
    const QString n = QString::number(bills);
    cn.Execute(QStringLiteral("select zq_SetSetting('CurrentYear', '2026'); select zq_SetSetting('CurrentPeriod', '1');"
                              "insert into CashBal (FYear, FPeriod, FItemClassID, FItemID, FBegBal) "
                              "select 2026, 1, 11, a, 10000 from generate_series(1, 20) a;"));
    cn.Execute(QStringLiteral(
                   "insert into CashBill (FInterID, FTranType, FDate, FBillNo, FSumAmount, FInAcctID, FOutAcctID, "
                   "FManagerID, FItemClassID, FDeleted, FSystem) "
                   "select g, (array[101, 102, 103, 104, 105, 111])[g % 6 + 1], date '2026-01-01' + (g % 365), "
                   "'C' || g, (g % 500) * 1.25 + 0.01, 1 + g % 20, 1 + (g * 7) % 20, 100 + g % 100, "
                   "case when g % 3 = 0 then 1 else 10 end, case when g % 10 = 0 then 1 else 0 end, "
                   "case when g % 97 = 0 then 1 else 0 end "
                   "from generate_series(1, %1 * 9 / 10) g;"
                   "insert into Qt_GetMoney (FDate, FGetAmount, FAcctID) "
                   "select timestamp '2026-01-01 20:00' + (g % 365) * interval '1 day', (g % 300) + 0.5, "
                   "case when g % 5 = 0 then null else 1 + g % 20 end "
                   "from generate_series(1, %1 / 10) g;"
                   "analyze CashBill; analyze Qt_GetMoney;")
                   .arg(n));
}

}  // namespace zqbench
