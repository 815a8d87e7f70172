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
