#pragma once
// What every benchmark here shares: a private database server in a
// scratch folder for the run, an account set on it, the run itself (checks
// first, then the table), a console reporter that prints, after the table,
// how much slower one benchmark ran than its bare counterpart, the readers
// that compare a report with its bare aggregate, and the account sets'
// fixtures.

#include "core/currency.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/localserver.h"
#include "db/recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <sys/prctl.h>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <pthread.h>
#include <sched.h>
#include <vector>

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
        startCostWorker();
    }
    ~PrivateServer()
    {
        stopCostWorker();
        server->stop();
    }

    // The server's costing worker beside it, as scripts/server runs it (its
    // keeper, which starts it again when it dies).
    std::unique_ptr<QProcess> worker;
    void startCostWorker()
    {
        if (worker) return;
        worker = std::make_unique<QProcess>();
        worker->setProgram(QStringLiteral(ZQ_WORKER_TOOL));
        worker->setArguments({QStringLiteral("costworker")});
        worker->setStandardOutputFile(QProcess::nullDevice());
        worker->setStandardErrorFile(QProcess::nullDevice());
        worker->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        worker->start();
        worker->waitForStarted(10000);
    }
    void stopCostWorker()
    {
        if (!worker) return;
        worker->terminate();
        if (!worker->waitForFinished(10000)) worker->kill();
        worker->waitForFinished(5000);
        worker.reset();
    }
    // The pid of the process that costs now, 0 when none runs.
    qint64 costWorkerPid() const
    {
        QFile f(server->pgdata() + QStringLiteral(".costworker"));
        if (!f.open(QIODevice::ReadOnly)) return 0;
        return f.readAll().simplified().split(' ').value(1).toLongLong();
    }
};

// A private server with one new account set, `name`, and a connection to it
// whose statements have no time limit.
struct AccountSetServer : PrivateServer {
    QString connString;
    std::unique_ptr<zq::db::Connection> cn;

    explicit AccountSetServer(const QString &name, bool ownFolders = false) : PrivateServer(ownFolders)
    {
        zq::database::createDatabaseWithSchema({}, name);
        connString = zq::database::connectionString({}, name);
        cn = std::make_unique<zq::db::Connection>(connString);
        cn->setCommandTimeout(0);
    }
    ~AccountSetServer() { cn.reset(); }
};

// An empty set of counter sale lines, open, with the fields the sale grid
// hands the counter's save.
inline std::shared_ptr<zq::db::Recordset> emptySaleLines()
{
    auto rs = std::make_shared<zq::db::Recordset>();
    auto f = rs->Fields();
    for (const char *name : {"FItemID", "FSizeID", "FSalerID", "FPreSend", "FRefInterID", "FRefEntryID", "FRefTranType"})
        f.Append(QLatin1String(name), zq::db::DataType::Integer);
    f.Append(QStringLiteral("FColor"), zq::db::DataType::VarChar, 80);
    for (const char *name : {"FQty", "FPrice", "FAmount", "FZkRate", "FRetailPrice", "FRetailAmount", "FUnitCost"})
        f.Append(QLatin1String(name), zq::db::DataType::Currency);
    rs->Open();
    return rs;
}

// An empty purchase receipt, open: its lines and their colour and size
// rows with the fields the receipt window hands the save.
inline std::pair<std::shared_ptr<zq::db::Recordset>, std::shared_ptr<zq::db::Recordset>> emptyReceiptLines()
{
    using zq::db::DataType;
    namespace FieldAttribute = zq::db::FieldAttribute;
    auto lines = std::make_shared<zq::db::Recordset>();
    auto cells = std::make_shared<zq::db::Recordset>();
    auto money = [](zq::db::Recordset &rs, const char *name) {
        rs.Fields().Append(QLatin1String(name), DataType::Numeric, 0, FieldAttribute::MayBeNull, 18, 4);
    };
    lines->Fields().Append(QStringLiteral("FItemID"), DataType::Integer);
    lines->Fields().Append(QStringLiteral("FRowKey"), DataType::VarChar, 50);
    for (const char *name : {"FQty", "FZkRate", "FAmount", "FRetailPrice", "FRetailAmount", "FPrice", "FHisPrice"})
        money(*lines, name);
    lines->Fields().Append(QStringLiteral("FMemo"), DataType::VarChar, 255);
    cells->Fields().Append(QStringLiteral("FItemID"), DataType::Integer);
    cells->Fields().Append(QStringLiteral("FRowKey"), DataType::VarChar, 50);
    cells->Fields().Append(QStringLiteral("FSizeID"), DataType::Integer);
    cells->Fields().Append(QStringLiteral("FColor"), DataType::VarChar, 50);
    cells->Fields().Append(QStringLiteral("FColorEntryID"), DataType::Integer);
    money(*cells, "FQty");
    cells->Fields().Append(QStringLiteral("FDel"), DataType::Integer);
    lines->Open();
    cells->Open();
    return {lines, cells};
}

// One line of a receipt of product `item` without sizes (the save writes
// its one row itself), at 100 retail and 40 last cost, added up into the
// bill's totals as the receipt window does.
inline void addReceiptLine(zq::db::Recordset &lines, int e, int item, const zq::Currency &qty,
                           const zq::Currency &price, zq::Currency &sumQty, zq::Currency &sumAmount)
{
    lines.AddNew();
    lines.setValue("FItemID", item);
    lines.setValue("FRowKey", QStringLiteral("k%1").arg(e));
    lines.setValue("FQty", qty.toVariant());
    lines.setValue("FZkRate", zq::Currency(100).toVariant());
    lines.setValue("FPrice", price.toVariant());
    lines.setValue("FAmount", (price * qty).toVariant());
    lines.setValue("FRetailPrice", zq::Currency(100).toVariant());
    lines.setValue("FRetailAmount", (zq::Currency(100) * qty).toVariant());
    lines.setValue("FHisPrice", zq::Currency(40).toVariant());
    lines.Update();
    sumQty += qty;
    sumAmount += price * qty;
}

// One line per pair for the closing table of scripts/bench, appended to the
// file that ZQ_BENCH_SUMMARY names (nothing when it is unset): the
// benchmark, the pair, its ratio, its target and whether it held. `bound` is
// the target's figure (0: reported only); with `atLeast` the ratio must
// reach it instead of staying within it (a speed-up).
inline void summarise(const std::string &pair, double ratio, const std::string &target, double bound,
                      bool atLeast = false)
{
    const QByteArray file = qgetenv("ZQ_BENCH_SUMMARY");
    if (file.isEmpty()) return;
    std::FILE *f = std::fopen(file.constData(), "a");
    if (!f) return;
    const char *held = bound <= 0 ? "-" : (atLeast ? ratio >= bound : ratio <= bound) ? "held" : "MISSED";
    std::fprintf(f, "%s\t%s\t%.2fx\t%s\t%s\n", qPrintable(QCoreApplication::applicationName()), pair.c_str(), ratio,
                 target.empty() ? "-" : target.c_str(), held);
    std::fclose(f);
}

// The figure of a target text such as "within 1.5x", "3x" or "at most 1.10x".
inline double targetBound(const char *target)
{
    if (!target) return 0;
    for (const char *p = target; *p; ++p)
        if (*p >= '0' && *p <= '9') return std::strtod(p, nullptr);
    return 0;
}

// A pair of a few milliseconds a side, run by turns in one loop (the order
// swapped every iteration) so both sides meet the same machine; each side's
// median time goes to a counter, "slow_ms" and "fast_ms", for
// RatioReporter::byTurns. Run apart, a minute's drift on a shared machine
// made such a ratio swing by half.
template <class Slow, class Fast>
void byTurns(benchmark::State &state, Slow slow, Fast fast)
{
    using clock = std::chrono::steady_clock;
    std::vector<double> s, f;
    const auto timed = [](auto &side, std::vector<double> &into) {
        const auto t0 = clock::now();
        side();
        into.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
    };
    bool slowFirst = true;
    for (auto _ : state) {
        if (slowFirst) {
            timed(slow, s);
            timed(fast, f);
        } else {
            timed(fast, f);
            timed(slow, s);
        }
        slowFirst = !slowFirst;
    }
    const auto median = [](std::vector<double> &v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    state.counters["slow_ms"] = median(s);
    state.counters["fast_ms"] = median(f);
}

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
    // "label: 2.50x" when both ran; a pair that did not run is summarised as such.
    void ratio(const char *label, const std::string &slow, const std::string &fast, const char *target = nullptr) const
    {
        const auto s = times.find(slow), f = times.find(fast);
        if (s == times.end() || f == times.end() || f->second <= 0) {
            summariseMissing(label, target);
            return;
        }
        const double value = s->second / f->second;
        std::printf("%s: %.2fx%s%s%s\n", label, value, target ? " (target: " : "", target ? target : "",
                    target ? ")" : "");
        summarise(label, value, target ? target : "", targetBound(target));
    }
    // The pair of a byTurns benchmark ("BM_Detail/min_time:2.000"): its
    // slow side's median over its fast side's.
    void byTurns(const char *label, const std::string &name, const char *target = nullptr) const
    {
        const auto s = counters.find(name + "#slow_ms"), f = counters.find(name + "#fast_ms");
        if (s == counters.end() || f == counters.end() || f->second <= 0) {
            summariseMissing(label, target);
            return;
        }
        const double value = s->second / f->second;
        std::printf("%s: %.2fx, %.2f against %.2f ms at the median%s%s%s\n", label, value, s->second, f->second,
                    target ? " (target: " : "", target ? target : "", target ? ")" : "");
        summarise(label, value, target ? target : "", targetBound(target));
    }
    // A pair whose runs failed or were filtered out: the table says so,
    // with the reason.
    void summariseMissing(const char *label, const char *target) const
    {
        summariseNotRun(label, target, notRun.empty() ? "its runs failed or were left out" : notRun.c_str());
    }
    static void summariseNotRun(const char *label, const char *target, const char *reason)
    {
        const QByteArray file = qgetenv("ZQ_BENCH_SUMMARY");
        if (file.isEmpty()) return;
        if (std::FILE *f = std::fopen(file.constData(), "a")) {
            std::fprintf(f, "%s\t%s\t-\t%s\tNOT RUN: %s\n", qPrintable(QCoreApplication::applicationName()), label,
                         target ? target : "-", reason);
            std::fclose(f);
        }
    }
    // Why no pair of this reporter ran, when it is known beforehand.
    std::string notRun;
    std::map<std::string, double> times, counters;
};

// The processors this run may use (taskset narrows them): a pair of runs
// side by side against one alone means something only with one each.
inline int coresGiven()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return int(std::thread::hardware_concurrency());
    return CPU_COUNT(&set);
}

// ZQ_BENCH_HOLD=1: the fixture's server kept for psql (scripts/server env
// of the folder printed), nothing timed, until the process is interrupted or
// terminated; then true, and the caller returns so the server is stopped.
inline bool holdIfAsked()
{
    if (!qEnvironmentVariableIsSet("ZQ_BENCH_HOLD")) return false;
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    std::printf("holding the server under %s\n", qPrintable(QDir::tempPath() + QStringLiteral("/zqbench-*")));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    return true;
}

// The run every benchmark here shares: the flags read, `Setup` made once
// (the server and its fixture; `current` points at it meanwhile), `agree`
// checking that each pair gives the same result before anything is timed
// (false ends the run with 1, its pairs listed as not run), the table, then
// `ratios` printing the pairs.
template <class Setup, class Agree, class Ratios>
int run(int argc, char **argv, Setup *&current, Agree agree, Ratios ratios)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Setup setup;
    current = &setup;
    // An error thrown by a check or a run (a save refused, a statement's
    // bound run out) fails the run in its pairs: each one not timed is
    // listed with the error, never an abort before the table.
    RatioReporter reporter;
    bool agreed = false, threw = false;
    try {
        agreed = agree(setup);
        if (!agreed) reporter.notRun = "its results differ from the bare side's (see above)";
    } catch (const std::exception &e) {
        std::fprintf(stderr, "the checks before the runs stopped on an error: %s\n", e.what());
        reporter.notRun = std::string("its checks stopped on an error: ") + e.what();
        threw = true;
    }
    if (agreed && holdIfAsked()) {
        current = nullptr;
        return 0;
    }
    if (agreed) {
        try {
            benchmark::RunSpecifiedBenchmarks(&reporter);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "a run stopped on an error: %s\n", e.what());
            reporter.notRun = std::string("a run stopped on an error: ") + e.what();
            threw = true;
        }
        std::printf("\n");
    }
    try {
        ratios(reporter);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "the pairs' runs after the table stopped on an error: %s\n", e.what());
        RatioReporter::summariseNotRun("(the pairs after the table)", nullptr, (std::string("stopped on an error: ") + e.what()).c_str());
        threw = true;
    }
    current = nullptr;
    benchmark::Shutdown();
    return agreed && !threw ? 0 : 1;
}

// Runs one side of a pair, an error thrown by it failing the benchmark run
// (SkipWithError, shown in the table and its pair listed as not run)
// instead of ending the program; false when it threw.
template <class Side>
bool guarded(benchmark::State &state, Side side)
{
    try {
        side();
        return true;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        state.SkipWithError(e.what());
        return false;
    }
}

// When the month lock (10130, 0) is held exclusively (the month close
// holds it so), sampled every millisecond or so from a connection of its
// own to `connString` until stopped: the spans of consecutive samples that
// found it held.
class ExclusiveHold {
public:
    using Clock = std::chrono::steady_clock;
    explicit ExclusiveHold(const QString &connString)
        : m_thread([this, connString] {
              zq::db::Connection cn(connString);
              bool was = false;
              while (!m_stop) {
                  const auto at = Clock::now();
                  const bool held = cn.OpenRecordset(QStringLiteral(
                                                         "select exists (select 1 from pg_locks where locktype = "
                                                         "'advisory' and classid = 10130 and objid = 0 and objsubid = 2 "
                                                         "and mode = 'ExclusiveLock' and granted)"))
                                        ->value(0)
                                        .toBool();
                  if (held && !was) m_spans.push_back({at, Clock::now()});
                  else if (held) m_spans.back().second = Clock::now();
                  was = held;
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          })
    {
    }
    ~ExclusiveHold() { stop(); }
    // The whole time held, in ms.
    double stop()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        return heldDuring(Clock::time_point::min(), Clock::time_point::max());
    }
    // How long, in ms, it was held within [from, to] (after stop()).
    double heldDuring(Clock::time_point from, Clock::time_point to) const
    {
        double ms = 0;
        for (const auto &[a, b] : m_spans) {
            const auto lo = std::max(a, from), hi = std::min(b, to);
            if (hi > lo) ms += std::chrono::duration<double, std::milli>(hi - lo).count();
        }
        return ms;
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::pair<Clock::time_point, Clock::time_point>> m_spans;
    std::thread m_thread;
};

// A figure as its shortest text; null empty.
inline QString figure(const QVariant &v) { return v.isNull() ? QString() : zq::Currency::fromVariant(v).toString(); }

// Rows whose figures are all 0 are kept or left out.
enum class Zeros { Keep, Drop };

// The rows of a statement through the bare driver, cells joined by "|":
// the columns before `from` as text, the rest as figures.
inline QSet<QString> bareRows(zq::db::Connection &cn, const QString &sql, int from, Zeros zeros = Zeros::Keep)
{
    QSqlQuery q(cn.database());
    q.setForwardOnly(true);
    QSet<QString> rows;
    if (!q.exec(sql)) return rows;
    const int cols = q.record().count();
    while (q.next()) {
        QStringList cells;
        bool any = false;
        for (int c = 0; c < cols; ++c) {
            cells << (c < from ? q.value(c).toString() : figure(q.value(c)));
            if (c >= from && !zq::Currency::fromVariant(q.value(c)).isZero()) any = true;
        }
        if (any || zeros == Zeros::Keep) rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The same of a report's recordset, by field name.
inline QSet<QString> reportRows(const std::shared_ptr<zq::db::Recordset> &rs, const QStringList &keys, int from,
                                Zeros zeros = Zeros::Keep)
{
    QSet<QString> rows;
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList cells;
        bool any = false;
        for (int c = 0; c < keys.size(); ++c) {
            const QVariant v = (*rs)[keys[c]].Value();
            cells << (c < from ? v.toString() : figure(v));
            if (c >= from && !zq::Currency::fromVariant(v).isZero()) any = true;
        }
        if (any || zeros == Zeros::Keep) rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Whether a report and its bare aggregate give the same rows, and some: says
// so, or names a few rows of each side that the other lacks.
inline bool agree(const char *what, const QSet<QString> &report, const QSet<QString> &bare)
{
    if (bare.isEmpty() || bare != report) {
        std::fprintf(stderr, "%s: the report and the bare aggregate differ: %lld against %lld rows\n", what,
                     static_cast<long long>(report.size()), static_cast<long long>(bare.size()));
        int shown = 0;
        for (const QString &r : report - bare)
            if (shown++ < 5) std::fprintf(stderr, "  report only: %s\n", qPrintable(r));
        for (const QString &r : bare - report)
            if (shown++ < 10) std::fprintf(stderr, "  bare only: %s\n", qPrintable(r));
        return false;
    }
    std::printf("%s: report and bare aggregate agree (%lld rows)\n", what, static_cast<long long>(bare.size()));
    return true;
}

// Rows one statement has and the other lacks (-1 when either fails); with
// `all`, as many times as they stand.
inline qint64 differences(zq::db::Connection &cn, const QString &one, const QString &other, bool all = false)
{
    QSqlQuery q(cn.database());
    const QString except = all ? QStringLiteral("except all") : QStringLiteral("except");
    const QString sql = QStringLiteral("select count(*) from (((%1) %3 (%2)) union all ((%2) %3 (%1))) d")
                            .arg(one, other, except);
    if (!q.exec(sql) || !q.next()) return -1;
    return q.value(0).toLongLong();
}

// Runs a statement through the bare driver and reads every row; how many.
inline qint64 readAll(zq::db::Connection &cn, const QString &sql, benchmark::State &state)
{
    QSqlQuery q(cn.database());
    q.setForwardOnly(true);
    if (!q.exec(sql)) state.SkipWithError("query failed");
    qint64 rows = 0;
    while (q.next()) ++rows;
    return rows;
}

// Moves through every row of a recordset; how many.
inline qint64 readAll(const std::shared_ptr<zq::db::Recordset> &rs)
{
    qint64 rows = 0;
    for (; !rs->Eof(); rs->MoveNext()) ++rows;
    return rows;
}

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
}

// An account set with the stock fixture loaded; the benchmark adds its own
// rows, then prints the fixture line (the time counts both).
struct StockServer : AccountSetServer {
    QElapsedTimer built;

    explicit StockServer(const QString &name) : AccountSetServer(name)
    {
        built.start();
        loadStockFixture(*cn);
    }
    void printFixture(const char *more = "") const
    {
        std::printf("fixture: %d bills of %d lines, %d products, %d stores%s, built in %.1f s\n", kBills,
                    kLinesPerBill, kProducts, kStores, more, built.elapsed() / 1000.0);
    }
};

// The stock fixture's stock moves as a bare query writes them: the base
// month's colour-size balances and the colour-size rows of every bill in
// force, the kinds and their sides inline; a lent line counts what is
// neither sold nor returned, spread over its rows by quantity. Columns st
// (store), it, co, sz, q; only `store`'s when it is given, only bills dated
// up to `until` when it is; with `items`, a statement of product ids, only
// those products' rows, the ids gathered first so that the lines are found
// through their product index before anything is summed. The base month is
// January 2026 unless given.
inline QString bareStockMoves(int store = 0, const char *until = nullptr, const QString &items = {},
                              int baseYear = 2026, int basePeriod = 1)
{
    QString sql = QStringLiteral(R"SQL(
  select e.FStockID as st, e.FItemID as it, coalesce(e.FColor, '') as co, coalesce(e.FSizeID, 0) as sz,
         e.FBegQty as q
  from ICBal_Entry e where e.FYear = %6 and e.FPeriod = %7%1%4
  union all
  select case when k.side = 'I' then h.FInStockID else h.FOutStockID end, d.FItemID, coalesce(d.FColor, ''),
         coalesce(d.FSizeID, 0),
         k.sign * case when h.FTranType = 27 then d.FQty * (l.FQty - coalesce(l.FSaleQty, 0)) / l.FQty
                       else d.FQty end
  from ICStockBill h
  join ICStockBillEntry l on l.FInterID = h.FInterID
  join ICStockBillEntry_1 d on d.FInterID = l.FInterID and d.FRowKey = l.FRowKey and d.FItemID = l.FItemID
  join (values (112, 'I', 1), (114, 'I', -1), (115, 'I', 1), (17, 'I', 1), (31, 'I', 1), (31, 'O', -1),
               (125, 'O', -1), (99, 'O', -1), (27, 'O', -1)) as k(kind, side, sign) on k.kind = h.FTranType
  where (h.FDeleted = 0 or h.FDeleted is null) and l.FEntryID >= 0%2%3%5
)SQL");
    const QString ofStore = QString::number(store);
    return sql.arg(store ? QStringLiteral(" and e.FStockID = ") + ofStore : QString(),
                   until ? QStringLiteral(" and h.FDate <= '%1'").arg(QLatin1String(until)) : QString(),
                   store ? QStringLiteral("\n    and case when k.side = 'I' then h.FInStockID else h.FOutStockID end = ")
                               + ofStore
                         : QString(),
                   items.isEmpty() ? QString() : QStringLiteral(" and e.FItemID = any(array(%1))").arg(items),
                   items.isEmpty() ? QString()
                                   : QStringLiteral(" and l.FItemID = any(array(%1)) and d.FItemID = any(array(%1))")
                                         .arg(items),
                   QString::number(baseYear), QString::number(basePeriod));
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

// The store the counter and member benchmarks share, seeded set-based: two
// stores, ten size groups of five sizes, products with two colours, two
// label barcodes each and a style-colour-size split rule, opening stock,
// receipts, goods lent out, members with points; with `sales` also counter
// sales of the members (every fiftieth blanked out), three lines each in
// one or two colours. The counts are substituted into the statements.
struct StoreSeed {
    int products = 20000;
    int receipts = 300, receiptLines = 20;
    int lentBills = 50, lentLines = 4, lentQty = 2;
    int members = 300;
    int sales = 0;
};

inline const char *const kStoreSeed[] = {
    "delete from t_systemprofile where lower(FKey) in ('currentyear', 'currentperiod')",
    "insert into t_systemprofile (FKey, FValue) values "
    "('CurrentYear', extract(year from current_date)::text), ('CurrentPeriod', extract(month from current_date)::text)",
    "insert into t_User (FUserID, FUserName, FManager) values (1, '管理员', 1)",
    "insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
    "values (30001, 5, '01', '一店', 0, 1), (30002, 5, '02', '二店', 0, 1)",
    "insert into t_Stock (FItemID, FNumber, FName, FBegChar, FVirtual) "
    "values (30001, '01', '一店', 'YD', 0), (30002, '02', '二店', 'ED', 0)",
    // Ten size groups of five sizes, split codes 01-05.
    "insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
    "select 40001 + j, 15, 'G' || j, 'G' || j, 0, 0 from generate_series(0, 9) j",
    "insert into t_Size (FItemID, FNumber, FName, FParentID) "
    "select 40001 + j, 'G' || j, 'G' || j, 0 from generate_series(0, 9) j",
    "insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
    "select 40100 + j * 10 + k, 15, 'G' || j || '.' || k, (34 + k)::text, 40001 + j, 1 "
    "from generate_series(0, 9) j, generate_series(1, 5) k",
    "insert into t_Size (FItemID, FNumber, FName, FParentID, FSplitBarCode) "
    "select 40100 + j * 10 + k, lpad(k::text, 2, '0'), (34 + k)::text, 40001 + j, lpad(k::text, 2, '0') "
    "from generate_series(0, 9) j, generate_series(1, 5) k",
    "insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
    "select g, 4, 'P' || lpad(g::text, 5, '0'), '衬衫' || g, 0, 1 from generate_series(1, %PRODUCTS%) g",
    "insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FUnit, FRetailPrice_1, FPurPrice, FPjCost, "
    "FSizeID, FDel) "
    "select g, 'P' || lpad(g::text, 5, '0'), '衬衫' || g, 'S' || lpad(g::text, 5, '0'), '件', 50 + g % 200, 40, 40, "
    "case when g % 20 = 0 then 0 else 40001 + g % 10 end, 0 from generate_series(1, %PRODUCTS%) g",
    "insert into t_Color (FItemID, FNumber, FColor) "
    "select g, c.n, c.name from generate_series(1, %PRODUCTS%) g, (values ('01', '红'), ('02', '黑')) c(n, name)",
    // Two label barcodes a product: 红 in its first size, 黑 in its second.
    "insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID) "
    "select g, '69' || lpad(g::text, 8, '0') || v, case v when 1 then '红' else '黑' end, "
    "case when g % 20 = 0 then 0 else 40100 + (g % 10) * 10 + v end "
    "from generate_series(1, %PRODUCTS%) g, generate_series(1, 2) v",
    "insert into t_icitem_barcode_split (FOrder, FProductNoFrom, FProductNoLen, FColorFrom, FColorLen, FSizeFrom, "
    "FSizeLen, FSumLen) values (1, 1, 6, 7, 2, 9, 2, 10)",
    // The open month's opening: every product in the first store, a third
    // in the second.
    "insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegPrice, FBegBal) "
    "select extract(year from current_date), extract(month from current_date), s.st, g, s.q, 40, 40 * s.q "
    "from generate_series(1, %PRODUCTS%) g, (values (30001, 10), (30002, 4)) s(st, q) "
    "where s.st = 30001 or g % 3 = 0",
    "insert into ICBal_Entry (FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, FBegQty) "
    "select b.FYear, b.FPeriod, b.FStockID, b.FItemID, '红', "
    "case when b.FItemID % 20 = 0 then 0 else 40100 + (b.FItemID % 10) * 10 + 1 end, b.FBegQty from ICBal b",
    // Receipts into both stores, then goods lent out of the first.
    "insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FInStockID, FOutStockID, "
    "FBillerID, FDeleted) "
    "select i, case when i <= %RECEIPTS% then 112 else 27 end, date_trunc('month', current_date)::date, "
    "extract(year from current_date), extract(month from current_date), 'B' || i, "
    "case when i <= %RECEIPTS% then 30001 + i % 2 end, case when i > %RECEIPTS% then 30001 end, 1, 0 "
    "from generate_series(1, %RECEIPTS% + %LENTBILLS%) i",
    "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FUnitCost, FSaleQty, "
    "FRtnQty) "
    "select i, e, 1 + (i * 37 + e * 1009) % %PRODUCTS%, e::text, 5, 40, 200, 40, 0, 0 "
    "from generate_series(1, %RECEIPTS%) i, generate_series(0, %RECEIPTLINES% - 1) e",
    "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FUnitCost, FSaleQty, "
    "FRtnQty) "
    "select i, e, 1 + (i * 53 + e * 401) % %PRODUCTS%, e::text, %LENTQTY%, 100, 100 * %LENTQTY%, 40, 0, 0 "
    "from generate_series(%RECEIPTS% + 1, %RECEIPTS% + %LENTBILLS%) i, generate_series(0, %LENTLINES% - 1) e",
    "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FColorEntryID, FQty) "
    "select e.FInterID, e.FItemID, e.FRowKey, case when e.FEntryID % 2 = 0 then '红' else '黑' end, "
    "case when e.FItemID % 20 = 0 then 0 else 40100 + (e.FItemID % 10) * 10 + 1 + e.FEntryID % 5 end, 0, e.FQty "
    "from ICStockBillEntry e",
    // Members with points to spend; their starting points kept apart.
    "insert into Vip (FVipID, FVipNo, FOwner, FZkRate, FSumBuyAmount, FSumJf, FSumJf_Un) "
    "select g, 'V' || lpad(g::text, 5, '0'), '会员' || g, '100', 0, 20 + g % 50, 20 + g % 50 "
    "from generate_series(1, %MEMBERS%) g",
    "create table bench_vip_start as select FVipID, FSumJf_Un from Vip",
    // The store's receipt layout.
    "insert into TDPosBill (FStockID, FTranType, FConText, FHdrRows, FTableHdrRows, FBdyRows, FItemNameLen, "
    "FBarCodeLen, FAmountLen, FSizeLen, FZsPrinter, FJdRowHeight) "
    "values (30001, 99, E'一店欢迎您\\r\\n单号:[单号]\\r\\n品名  数量  金额\\r\\n[品名][数量][金额]\\r\\n合计[合计]', "
    "2, 1, 1, 8, 4, 7, 3, 0, 0)",
    "analyze"};

// Counter sales of the members: bill ids from 1 000 001 on, dated over the
// last year, three lines each, the first of every line's colours in 红 and
// every third line's also in 黑.
inline const char *const kSalesSeed[] = {
    "insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FOutStockID, FVipID, FBillerID, "
    "FSumAmount, FSumQty, FDeleted) "
    "select 1000000 + i, 99, current_date - (i % 365), extract(year from current_date - (i % 365)), "
    "extract(month from current_date - (i % 365)), 'LS' || i, 30001, 1 + i % %MEMBERS%, 1, 0, 0, "
    "case when i % 50 = 0 then 1 else 0 end from generate_series(1, %SALES%) i",
    "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FZkAmount, "
    "FRetailPrice, FZkRate, FUnitCost, FSaleQty, FRtnQty) "
    "select 1000000 + i, e, p.g, 'r' || e, 1 + e, 50 + p.g % 200 - 5, (1 + e) * (50 + p.g % 200 - 5), (1 + e) * 5, "
    "50 + p.g % 200, 90, 40, 0, 0 "
    "from generate_series(1, %SALES%) i, generate_series(0, 2) e, "
    "lateral (select 1 + (i * 7 + e * 3001) % %PRODUCTS% as g) p",
    "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FColorEntryID, FQty) "
    "select e.FInterID, e.FItemID, e.FRowKey, c.colour, "
    "case when e.FItemID % 20 = 0 then 0 else 40100 + (e.FItemID % 10) * 10 + 1 end, 0, "
    "case when e.FEntryID = 2 then case c.colour when '红' then 1 else e.FQty - 1 end else e.FQty end "
    "from ICStockBillEntry e join ICStockBill h on h.FInterID = e.FInterID and h.FTranType = 99, "
    "lateral (select '红'::varchar as colour union all select '黑' where e.FEntryID = 2) c",
    "update ICStockBill h set FSumAmount = s.a, FSumQty = s.q from (select FInterID, sum(FAmount) a, sum(FQty) q "
    "from ICStockBillEntry where FInterID > 1000000 group by FInterID) s where s.FInterID = h.FInterID",
    "analyze"};

inline void seedStore(zq::db::Connection &cn, const StoreSeed &s)
{
    auto run = [&](const char *statement) {
        QString sql = QString::fromUtf8(statement);
        sql.replace(QStringLiteral("%PRODUCTS%"), QString::number(s.products))
            .replace(QStringLiteral("%RECEIPTS%"), QString::number(s.receipts))
            .replace(QStringLiteral("%RECEIPTLINES%"), QString::number(s.receiptLines))
            .replace(QStringLiteral("%LENTBILLS%"), QString::number(s.lentBills))
            .replace(QStringLiteral("%LENTLINES%"), QString::number(s.lentLines))
            .replace(QStringLiteral("%LENTQTY%"), QString::number(s.lentQty))
            .replace(QStringLiteral("%MEMBERS%"), QString::number(s.members))
            .replace(QStringLiteral("%SALES%"), QString::number(s.sales));
        cn.Execute(sql);
    };
    for (const char *statement : kStoreSeed) run(statement);
    if (s.sales > 0)
        for (const char *statement : kSalesSeed) run(statement);
}

// Members of the stock fixture's account set: 300 members with January's
// opening debts, every third counter sale a member's (some on credit, some
// paying old debt, some both alike), the sales spread over four cashiers,
// and a receipt (23) every fifth day per member, a tenth blanked out.
inline void loadMemberSales(zq::db::Connection &cn)
{
    for (const char *statement : {
             "insert into Vip (FVipID, FVipNo, FOwner) select g, 'M' || lpad(g::text, 4, '0'), 'Owner ' || g "
             "from generate_series(1, 300) g",
             "insert into t_User (FUserID, FUserName, FManager) select 9100 + g, 'cashier' || g, 0 "
             "from generate_series(1, 4) g",
             "insert into WLBal (FYear, FPeriod, FItemClassID, FOrgaID, FBegBal) "
             "select 2026, 1, 13, g, (g % 7) * 10.5 from generate_series(1, 300, 2) g",
             "update ICStockBill set FBillerID = 9101 + FInterID % 4, FClassName = case when FInterID % 2 = 0 "
             "then '早班' else '晚班' end, FSumAmount = FInterID % 500 + 0.25, FSumZkAmount = FInterID % 7, "
             "FGetCash = FInterID % 400, FGetBlank = FInterID % 100 + 0.25, "
             "FVipID = case when FInterID % 3 = 0 then 1 + FInterID % 300 end, "
             "FQkAmount = case when FInterID % 3 = 0 and FInterID % 4 = 0 then FInterID % 90 end, "
             "FGetQk = case when FInterID % 3 = 0 and FInterID % 5 = 0 then FInterID % 40 "
             "when FInterID % 3 = 0 and FInterID % 4 = 0 and FInterID % 7 = 0 then FInterID % 90 end "
             "where FTranType = 99",
             "insert into WLBill (FInterID, FTranType, FDate, FBillNo, FOrgaID, FSettleAmount, FDeleted) "
             "select 1000000 + m * 100 + d, 23, date '2026-01-01' + d * 5, 'R' || m || '-' || d, m, 5 + m % 9, "
             "case when (m + d) % 10 = 0 then 1 else 0 end "
             "from generate_series(1, 300) m, generate_series(0, 59) d",
             "analyze"})
        cn.Execute(QString::fromLatin1(statement));
}

// Suppliers of the stock fixture's account set and what is owed to them:
// 50 suppliers (501-550), each product bought from one of them (its
// FSupplierID) and each purchase and return made with one (FOrgaID), every
// fifth settled in cash, the rest on credit with an amount; January's
// opening debts and a payment (13) every fifth day per supplier, a tenth
// blanked out.
inline void loadSupplierPayables(zq::db::Connection &cn)
{
    for (const char *statement : {
             "insert into t_Supplier (FItemID, FNumber, FName) "
             "select 500 + g, 'V' || lpad(g::text, 2, '0'), 'Supplier ' || g from generate_series(1, 50) g",
             "update t_ICItem set FSupplierID = 501 + FItemID % 50",
             "update ICStockBill set FOrgaID = 501 + FInterID % 50, "
             "FSettleID = case when FInterID % 5 = 0 then 0 else 1 end, FSumAmount = FInterID % 900 + 0.5 "
             "where FTranType in (112, 114)",
             "insert into WLBal (FYear, FPeriod, FItemClassID, FOrgaID, FBegBal) "
             "select 2026, 1, 2, 500 + g, g * 100.25 from generate_series(1, 50) g",
             "insert into WLBill (FInterID, FTranType, FDate, FBillNo, FOrgaID, FSettleAmount, FDeleted) "
             "select 2000000 + v * 100 + d, 13, date '2026-01-01' + d * 5, 'F' || v || '-' || d, 500 + v, 50 + v % 13, "
             "case when (v + d) % 10 = 0 then 1 else 0 end "
             "from generate_series(1, 50) v, generate_series(0, 59) d",
             "analyze"})
        cn.Execute(QString::fromLatin1(statement));
}

}  // namespace zqbench
