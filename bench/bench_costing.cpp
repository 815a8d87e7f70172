// The costing that follows a save under monthly weighted average costing,
// at a chain's head office: account sets filled as the store upload stores
// bills (counter sales of kind 99 with their origin set and id, the store
// on header and lines, colour and size rows), 100 stores and 10 000
// products, one open month with its opening and 200 purchase receipts,
// costed once whole, statistics as a vacuum after the load leaves them.
// ZQ_BENCH_CHAIN=1 takes the chain's size instead: 300 stores, 20 000
// products and a big month of 1 000 000 sale lines (its fill alone takes
// minutes, so it is asked for).
//
// Pairs, in one run: a purchase receipt of 5 lines saved as the receipt
// window saves it into a month of 200 000 (or 1 000 000) sale lines against one of 2 000
// (the same products and receipts; by turns, medians); ten receipts saved at
// once into the big month against one alone (the last one costed); four
// stores' uploads of 50 sales at once into the big month against one alone
// (the slowest of the four); one store's stock balance against its bare
// aggregate; products' stock looked up line after line in one session, as
// the bill grid asks it, against their bare aggregates; then the big month
// closed as the window closes it, three times (reopened between), with the
// month's lock sampled: its exclusive hold against the 3 s a save waits for it. Before the closes: receipts of two
// products one after another beside eight tills selling them against on the quiet month (medians, within 3x, none
// over 5 s), the last of them blanked out and restored beside the tills (none over 5 s), receipts during a whole
// re-costing of the big month as the 成本计算 window runs it (none over 2 s; the re-costing within 1.3x of the month
// costed whole as one statement just before), each followed by how long until no mark waits (after the re-costing
// within 5 s) and the month costed whole changing nothing. Before anything is timed, a receipt and an
// upload into the big month are checked to leave every cost figure as the
// month costed whole makes it; after the runs the same is checked again,
// and no save may have been told its costing failed.

#include "app/appdata.h"
#include "benchsupport.h"
#include "billdata/PosData.h"
#include "billdata/PurRkd.h"
#include "billdata/stockbill.h"
#include "billdata/module.h"
#include "core/error.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "exchange/billcopy.h"

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace zq::db;

namespace {

struct Size {
    int products, stores, bigLines;
    const char *bigText;
};
const Size &size()
{
    static const Size chain{20000, 300, 1000000, "1 000 000"}, office{10000, 100, 200000, "200 000"};
    return qEnvironmentVariableIsSet("ZQ_BENCH_CHAIN") ? chain : office;
}
constexpr int kLinesPerSale = 4;
constexpr int kSmallLines = 2000;
// The store whose stock balance is read, chosen by name as the window passes it.
constexpr int kBalanceStore = 7;
constexpr int kCloses = 3;
constexpr int kClerks = 10;
constexpr int kUploaders = 4;
constexpr int kUploadSales = 50;

// The catalogue and open month every set shares: ten size groups of five
// sizes, the products (every twentieth without sizes) under the same codes.
const char *const kCatalogue[] = {
    "select zq_SetSetting('CurrentYear', extract(year from current_date)::text), "
    "zq_SetSetting('CurrentPeriod', extract(month from current_date)::text), "
    "zq_SetSetting('StartYear', extract(year from current_date)::text), "
    "zq_SetSetting('StartPeriod', extract(month from current_date)::text), zq_SetSetting('Closed', '1'), "
    "zq_SetSetting('CostStyle', '1')",
    "insert into t_User (FUserID, FUserName, FManager) values (1, '管理员', 1) on conflict do nothing",
    "insert into t_Size (FItemID, FNumber, FName, FParentID) "
    "select 100001 + j, 'G' || j, 'G' || j, 0 from generate_series(0, 9) j",
    "insert into t_Size (FItemID, FNumber, FName, FParentID) "
    "select 100100 + j * 10 + k, lpad(k::text, 2, '0'), (34 + k)::text, 100001 + j "
    "from generate_series(0, 9) j, generate_series(1, 5) k",
    "insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FProductNo, FRetailPrice_1, FPurPrice, FPjCost) "
    "select g, 'P' || lpad(g::text, 6, '0'), 'Item ' || g, case when g % 20 = 0 then 0 else 100001 + g % 10 end, "
    "'N' || g, 100, 40, 40 from generate_series(1, %PRODUCTS%) g",
};

// The head office's month: each product's opening in one store, 200
// receipts of 20 lines of its own, and the stores' uploaded sales, each
// store's from its own origin set.
const char *const kHeadOffice[] = {
    "insert into t_Stock (FItemID, FNumber, FName, FVirtual) "
    "select g, lpad(g::text, 3, '0'), '店' || g, 0 from generate_series(1, %STORES%) g",
    "insert into t_Supplier (FItemID, FNumber, FName) values (9, 'S9', '供应商')",
    "insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegPrice, FBegBal) "
    "select extract(year from current_date), extract(month from current_date), 1 + g % %STORES%, g, "
    "20, 38 + g % 5, 20 * (38 + g % 5) from generate_series(1, %PRODUCTS%) g",
    "insert into ICBal_Entry (FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, FBegQty) "
    "select b.FYear, b.FPeriod, b.FStockID, b.FItemID, 'C' || b.FItemID % 3, "
    "case when b.FItemID % 20 = 0 then 0 else 100100 + (b.FItemID % 10) * 10 + 1 end, b.FBegQty from ICBal b",
    "insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FInStockID, FOrgaID, FDeleted) "
    "select i, 112, date_trunc('month', current_date)::date + i % 20, extract(year from current_date), "
    "extract(month from current_date), 'R' || i, 1 + i % %STORES%, 9, 0 from generate_series(1, 200) i",
    "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FInStockID) "
    "select i, e, 1 + (i * 53 + e * 499) % %PRODUCTS%, 'k' || e, 5, 30 + (i + e) % 21 + 0.25 * (e % 4), "
    "5 * (30 + (i + e) % 21 + 0.25 * (e % 4)), 1 + i % %STORES% "
    "from generate_series(1, 200) i, generate_series(1, 20) e",
    "insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FInStockID, FOutStockID, "
    "FOriginSet, FOriginInterID, FSumQty, FSumAmount, FSumCost, FSumProfit, FDeleted, FUpLoad) "
    "select 1000000 + i, 99, date_trunc('month', current_date)::date + i % 20, extract(year from current_date), "
    "extract(month from current_date), '店' || s || '_LS' || i, s, s, md5('store' || s)::uuid, i, "
    "%PERSALE% * 2, %PERSALE% * 200, %PERSALE% * 80, %PERSALE% * 120, 0, 0 "
    "from (select i, 1 + i % %STORES% as s from generate_series(1, %SALES%) i) b",
    "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FUnitCost, FCost, "
    "FRetailPrice, FRetailAmount, FZkRate, FInStockID, FOutStockID) "
    "select 1000000 + i, e, 1 + (i * 7 + e * 2503) % %PRODUCTS%, 'r' || e, 2, 100, 200, 40, 80, 100, 200, 100, "
    "1 + i % %STORES%, 1 + i % %STORES% "
    "from generate_series(1, %SALES%) i, generate_series(1, %PERSALE%) e",
    "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FColorEntryID, FQty) "
    "select e.FInterID, e.FItemID, e.FRowKey, 'C' || e.FItemID % 3, "
    "case when e.FItemID % 20 = 0 then 0 else 100100 + (e.FItemID % 10) * 10 + 1 + e.FEntryID % 5 end, 0, e.FQty "
    "from ICStockBillEntry e",
    "vacuum analyze ICStockBill, ICStockBillEntry, ICStockBillEntry_1, ICBal, ICBal_Entry, t_ICItem",
    "select sp_CacuCost()",
};

// A store's unsent sales, as its tills saved them.
const char *const kStore[] = {
    "insert into t_Stock (FItemID, FNumber, FName, FVirtual) values (1, '01', '门店', 0)",
    "insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FInStockID, FOutStockID, "
    "FSumQty, FSumAmount, FSumCost, FSumProfit, FDeleted, FUpLoad) "
    "select i, 99, current_date, extract(year from current_date), extract(month from current_date), "
    "'LS' || i, 1, 1, %PERSALE% * 2, %PERSALE% * 200, %PERSALE% * 80, %PERSALE% * 120, 0, 0 "
    "from generate_series(1, %UPLOADS%) i",
    "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FUnitCost, FCost, "
    "FRetailPrice, FRetailAmount, FZkRate, FInStockID, FOutStockID) "
    "select i, e, 1 + (i * 11 + e * 1777 + %SEED%) % %PRODUCTS%, 'r' || e, 2, 100, 200, 40, 80, 100, 200, 100, 1, 1 "
    "from generate_series(1, %UPLOADS%) i, generate_series(1, %PERSALE%) e",
    "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FColorEntryID, FQty) "
    "select e.FInterID, e.FItemID, e.FRowKey, 'C' || e.FItemID % 3, "
    "case when e.FItemID % 20 = 0 then 0 else 100100 + (e.FItemID % 10) * 10 + 1 + e.FEntryID % 5 end, 0, e.FQty "
    "from ICStockBillEntry e",
    "analyze",
};

void fill(Connection &cn, const char *const *statements, size_t count, int saleLines, int seed = 0)
{
    for (size_t i = 0; i < count; ++i) {
        QString sql = QString::fromUtf8(statements[i]);
        sql.replace(QStringLiteral("%PRODUCTS%"), QString::number(size().products))
            .replace(QStringLiteral("%STORES%"), QString::number(size().stores))
            .replace(QStringLiteral("%SALES%"), QString::number(saleLines / kLinesPerSale))
            .replace(QStringLiteral("%PERSALE%"), QString::number(kLinesPerSale))
            .replace(QStringLiteral("%UPLOADS%"), QString::number(kUploadSales))
            .replace(QStringLiteral("%SEED%"), QString::number(seed));
        cn.Execute(sql);
    }
}

struct Setup : zqbench::PrivateServer {
    QString small, big;
    QString stores[kUploaders];
    std::unique_ptr<Connection> bigCn;
    QElapsedTimer built;

    Setup()
    {
        built.start();
        for (const auto &[name, lines, into] : {std::tuple{"zq_bench_cost_small", kSmallLines, &small},
                                                std::tuple{"zq_bench_cost_big", size().bigLines, &big}}) {
            zq::database::createDatabaseWithSchema({}, QString::fromLatin1(name));
            *into = zq::database::connectionString({}, QString::fromLatin1(name));
            Connection cn(*into);
            cn.setCommandTimeout(0);
            fill(cn, kCatalogue, std::size(kCatalogue), lines);
            fill(cn, kHeadOffice, std::size(kHeadOffice), lines);
        }
        for (int s = 0; s < kUploaders; ++s) {
            const QString name = QStringLiteral("zq_bench_cost_store%1").arg(s + 1);
            zq::database::createDatabaseWithSchema({}, name);
            stores[s] = zq::database::connectionString({}, name);
            Connection cn(stores[s]);
            cn.setCommandTimeout(0);
            fill(cn, kCatalogue, std::size(kCatalogue), 0);
            fill(cn, kStore, std::size(kStore), 0, 101 * s);
        }
        bigCn = std::make_unique<Connection>(big);
        bigCn->setCommandTimeout(0);
        std::printf("fixture: %d products, %d stores, months of %d and %d sale lines, %d stores of %d sales to upload, "
                    "built in %.1f s\n",
                    size().products, size().stores, kSmallLines, size().bigLines, kUploaders, kUploadSales, built.elapsed() / 1000.0);
    }
    ~Setup() { bigCn.reset(); }
};

Setup *g = nullptr;
std::atomic<int> g_receipt{0};
std::mutex g_failuresLock;
QStringList g_failures;

void failed(const QString &what)
{
    std::lock_guard<std::mutex> hold(g_failuresLock);
    g_failures << what;
}

// A receipt of 5 lines of products the month sold, as the receipt window
// hands it over, saved into the set the module is on.
void saveReceipt()
{
    const int n = g_receipt.fetch_add(1);
    auto [lines, cells] = zqbench::emptyReceiptLines();
    zq::Currency sumQty, sumAmount;
    for (int e = 0; e < 5; ++e) {
        const int item = 1 + (n * 31 + e * 1999) % size().products;
        const zq::Currency qty(3 + e), price = zq::Currency::fromString(QStringLiteral("40.6667"));
        zqbench::addReceiptLine(*lines, e, item, qty, price, sumQty, sumAmount);
    }
    lines->MoveFirst();
    try {
        zq::billdata::PurRkd purchase;
        QString billNo;
        int id = 0;
        purchase.SaveData(112, QDate::currentDate(), billNo, 1 + n % size().stores, 9, 0, {}, 1, 0, id, lines, sumQty,
                          sumAmount, cells);
    } catch (const zq::Error &e) {
        failed(e.description());
    }
}

void onSet(const QString &cs) { zq::billdata::InitModule(cs, QDate::currentDate().year(), QDate::currentDate().month()); }

// One store's unsent sales up to the head office's big month, as the
// exchange's upload stores them.
void upload(int store)
{
    const auto r = zq::exchange::copyBills(g->stores[store], g->big,
                                           zq::exchange::storeUploadOptions(store + 1, QStringLiteral("店%1").arg(store + 1),
                                                                            false));
    if (r.stored != kUploadSales) failed(QStringLiteral("store %1 uploaded %2 sales").arg(store + 1).arg(r.stored));
    if (!r.costError.isEmpty()) failed(QStringLiteral("store %1: %2").arg(store + 1).arg(r.costError));
}

// The stores' copies taken back out of the head office and their sales
// unsent again, outside the timing.
void resetUploads()
{
    for (int s = 0; s < kUploaders; ++s) {
        Connection cn(g->stores[s]);
        const QString origin = cn.OpenRecordset(QStringLiteral("select zq_AcctSetID()::text"))->value(0).toString();
        cn.Execute(QStringLiteral("update ICStockBill set FUpLoad = 0"));
        g->bigCn->Execute(QStringLiteral("delete from ICStockBill where FOriginSet = ?::uuid"), {origin});
    }
}

// Every cost figure of the open month as one digest: the lines' costs,
// the bills' totals, the month's prices and the products' average costs.
QString costDigest(Connection &cn)
{
    return cn.OpenRecordset(QStringLiteral(
                                "select md5(string_agg(x, '|' order by x)) from ("
                                "select concat_ws('/', 'l', e.FInterID, e.FEntryID, e.FUnitCost, e.FCost, e.FPrice, "
                                "e.FAmount) as x from ICStockBillEntry e "
                                "union all select concat_ws('/', 'b', FInterID, FSumCost, FSumProfit, FSumAmount) "
                                "from ICStockBill "
                                "union all select concat_ws('/', 'p', FYear, FPeriod, FItemID, FPrice) from t_icitem_cost "
                                "union all select concat_ws('/', 'a', FItemID, FPjCost) from t_ICItem) q"))
        ->value(0)
        .toString();
}

// Whether the big month's figures are what it costed whole makes them.
bool asCostedWhole(const char *after)
{
    const QString before = costDigest(*g->bigCn);
    g->bigCn->Execute(QStringLiteral("select sp_CacuCost()"));
    const bool same = costDigest(*g->bigCn) == before;
    std::printf("after %s, the month costed whole changes %s\n", after, same ? "no figure" : "FIGURES");
    return same;
}

bool noFailures()
{
    for (const QString &f : g_failures) std::fprintf(stderr, "  told: %s\n", qPrintable(f));
    return g_failures.isEmpty();
}

// One store's stock balance as the stock balance window asks it, and the
// bare aggregate of that store's opening and moves.
QString oneStoreBalance()
{
    return QStringLiteral("select FStockID, FItemID, FColor, FSizeID, FQty from "
                          "sp_GetICInventory('2100-01-01'::date, '店%1', 0, 0, 0)")
        .arg(kBalanceStore);
}
QString bareOneStore()
{
    const QDate today = QDate::currentDate();
    return QStringLiteral("select x.st as FStockID, x.it as FItemID, x.co as FColor, x.sz as FSizeID, sum(x.q) as FQty "
                          "from (%1) x group by 1, 2, 3, 4 having sum(x.q) <> 0")
        .arg(zqbench::bareStockMoves(kBalanceStore, "2100-01-01", {}, today.year(), today.month()));
}

// A clerk typing the lines of a bill: the stock of each product by colour
// and size as the bill grid asks it (every store), kTypedLines products one
// after another on one connection, and the bare aggregate of each.
constexpr int kTypedLines = 8;
int typedProduct(int line) { return 1 + (line * 2417 + 101) % size().products; }
QString typedLookUp(int item)
{
    return QStringLiteral("select FColor, FSizeID, FQty from sp_GetStockQty_EditBill(%1, '', 0, 1)").arg(item);
}
QString bareTyped(int item)
{
    const QDate today = QDate::currentDate();
    return QStringLiteral("select x.co as FColor, x.sz as FSizeID, sum(x.q) as FQty from (%1) x "
                          "group by 1, 2 having sum(x.q) <> 0")
        .arg(zqbench::bareStockMoves(0, nullptr, QStringLiteral("select %1").arg(item), today.year(), today.month()));
}

bool agreeFirst(Setup &setup)
{
    g = &setup;
    const qint64 diff = zqbench::differences(*setup.bigCn, oneStoreBalance(), bareOneStore());
    std::printf("one store's stock balance and its bare aggregate differ in %lld rows\n", static_cast<long long>(diff));
    if (diff != 0) return false;
    // More look-ups than the plan cache lets go by before it may keep a plan.
    for (int line = 0; line < 2 * kTypedLines; ++line) {
        const int item = typedProduct(line);
        const qint64 d = zqbench::differences(*setup.bigCn, typedLookUp(item), bareTyped(item));
        if (d != 0) {
            std::printf("the stock of product %d as the bill grid asks it differs from its bare aggregate in %lld rows\n",
                        item, static_cast<long long>(d));
            return false;
        }
    }
    std::printf("the stock of %d products as the bill grid asks it agrees with the bare aggregate\n", 2 * kTypedLines);
    onSet(setup.big);
    saveReceipt();
    bool ok = asCostedWhole("a receipt");
    upload(0);
    ok = asCostedWhole("an upload of 50 sales") && ok;
    resetUploads();
    return noFailures() && ok;
}

void BM_ReceiptBigAgainstSmall(benchmark::State &state)
{
    zqbench::byTurns(
        state,
        [] {
            onSet(g->big);
            saveReceipt();
        },
        [] {
            onSet(g->small);
            saveReceipt();
        });
}

// ZQ_BENCH_EXPLAIN=1: what the big set's busy sessions wait on while the
// uploads (one alone, four at once) or the ten receipts run, sampled every few milliseconds (no wait: on a processor
// or ready for one), with the statement they run; the counts printed after.
class WaitSampler {
public:
    explicit WaitSampler(const char *what) : m_what(what)
    {
        if (!qEnvironmentVariableIsSet("ZQ_BENCH_EXPLAIN")) return;
        m_thread = std::thread([this] {
            Connection cn(g->big);
            while (!m_stop) {
                auto rs = cn.OpenRecordset(QStringLiteral(
                    "select coalesce(wait_event_type || ':' || wait_event, 'running') || '  ' || "
                    "regexp_replace(left(query, 90), '\\s+', ' ', 'g') from pg_stat_activity "
                    "where datname = current_database() and pid <> pg_backend_pid() and state = 'active'"));
                for (; !rs->Eof(); rs->MoveNext()) ++m_counts[rs->value(0).toString()];
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        });
    }
    ~WaitSampler()
    {
        if (!m_thread.joinable()) return;
        m_stop = true;
        m_thread.join();
        std::vector<std::pair<int, QString>> top;
        for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it) top.push_back({it.value(), it.key()});
        std::sort(top.rbegin(), top.rend());
        std::printf("\nwhat the %s' sessions waited on (samples, wait, statement):\n", m_what);
        for (size_t i = 0; i < top.size() && i < 20; ++i)
            std::printf("  %6d  %s\n", top[i].first, qPrintable(top[i].second));
    }

private:
    const char *m_what;
    std::atomic<bool> m_stop{false};
    QHash<QString, int> m_counts;
    std::thread m_thread;
};

template <class Run>
void timedManually(benchmark::State &state, Run run)
{
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

void BM_OneReceipt(benchmark::State &state)
{
    onSet(g->big);
    timedManually(state, saveReceipt);
}

void BM_TenReceiptsAtOnce(benchmark::State &state)
{
    onSet(g->big);
    WaitSampler waits("receipts");
    timedManually(state, [] {
        std::vector<std::thread> clerks;
        for (int c = 0; c < kClerks; ++c) clerks.emplace_back(saveReceipt);
        for (auto &c : clerks) c.join();
    });
}

void BM_OneUpload(benchmark::State &state)
{
    WaitSampler waits("single upload");
    for (auto _ : state) {
        resetUploads();
        const auto t0 = std::chrono::steady_clock::now();
        // On a thread of its own, as each of the four runs: connections a
        // thread opens are its own, so on the bench's thread the single
        // upload found its sessions warm (their plans made) from the last
        // iteration where the four opened theirs each time.
        std::thread alone(upload, 0);
        alone.join();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

void BM_FourUploadsAtOnce(benchmark::State &state)
{
    WaitSampler waits("uploads");
    for (auto _ : state) {
        resetUploads();
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<std::thread> stores;
        for (int s = 0; s < kUploaders; ++s) stores.emplace_back(upload, s);
        for (auto &s : stores) s.join();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

void BM_OneStoreBalance(benchmark::State &state)
{
    const QString engine = oneStoreBalance(), bare = bareOneStore();
    zqbench::byTurns(
        state, [&] { benchmark::DoNotOptimize(zqbench::readAll(*g->bigCn, engine, state)); },
        [&] { benchmark::DoNotOptimize(zqbench::readAll(*g->bigCn, bare, state)); });
}

// The clerk's look-ups against the bare ones, by turns on the clerk's own
// connection, so both sides run with the plans its session has cached. The
// session reads a few stores' balances first, as the back office does
// before a bill: the plan cache judges a kept plan against what the plans
// it made so far cost, and those were the stores'.
void BM_TypedLookUps(benchmark::State &state)
{
    Connection clerk(g->big);
    clerk.setCommandTimeout(0);
    for (int store = 1; store <= 6; ++store)
        zqbench::readAll(clerk,
                         QStringLiteral("select FStockID from sp_GetICInventory('2100-01-01'::date, '店%1', 0, 0, 0)")
                             .arg(store),
                         state);
    std::vector<QString> engine, bare;
    for (int line = 0; line < kTypedLines; ++line) {
        engine.push_back(typedLookUp(typedProduct(line)));
        bare.push_back(bareTyped(typedProduct(line)));
    }
    zqbench::byTurns(
        state, [&] { for (const QString &sql : engine) benchmark::DoNotOptimize(zqbench::readAll(clerk, sql, state)); },
        [&] { for (const QString &sql : bare) benchmark::DoNotOptimize(zqbench::readAll(clerk, sql, state)); });
}

BENCHMARK(BM_ReceiptBigAgainstSmall)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_OneReceipt)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_TenReceiptsAtOnce)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_OneUpload)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_FourUploadsAtOnce)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_OneStoreBalance)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TypedLookUps)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---------------------------------------------------------------- saves beside busy tills

constexpr int kTills = 8;
// The two products the tills sell and the receipts bring in.
constexpr int kBusyItems[] = {11, 12};
constexpr int kBusyReceipts = 20;
// A clerk's typing between two receipts: the tills sell on meanwhile, so
// each receipt finds more of the products' lines than the one before.
constexpr int kTypingMs = 400;
constexpr int kFlips = 3;

// Eight tills ringing sales of the two busy products back to back into the
// set the module is on, until stopped.
class BusyTills {
public:
    BusyTills()
    {
        for (int t = 0; t < kTills; ++t)
            m_threads.emplace_back([this, t] {
                zq::billdata::PosData pos;
                for (int n = 0; !m_stop; ++n) {
                    auto rs = zqbench::emptySaleLines();
                    for (const int item : kBusyItems) {
                        rs->AddNew();
                        rs->setValue("FItemID", item);
                        rs->setValue("FSizeID", 100100 + (item % 10) * 10 + 1);
                        rs->setValue("FColor", QStringLiteral("C%1").arg(item % 3));
                        rs->setValue("FQty", zq::Currency(1).toVariant());
                        for (const char *name : {"FPrice", "FAmount", "FRetailPrice", "FRetailAmount"})
                            rs->setValue(name, zq::Currency(100).toVariant());
                        rs->setValue("FZkRate", zq::Currency(100).toVariant());
                        rs->setValue("FUnitCost", zq::Currency(40).toVariant());
                        for (const char *name : {"FSalerID", "FPreSend", "FRefInterID", "FRefEntryID", "FRefTranType"})
                            rs->setValue(name, 0);
                        rs->Update();
                    }
                    rs->MoveFirst();
                    try {
                        pos.SaveData(1 + t, QDate::currentDate(), rs, zq::Currency(200), zq::Currency(200), {}, {}, {},
                                     {}, QStringLiteral("早班"), {}, 0, 1, zq::Currency(200), {}, {}, RecordsetPtr(), {},
                                     false, {}, {}, {}, QStringLiteral("%1").arg(t + 1, 3, 10, QLatin1Char('0')), 0,
                                     {});
                        ++m_saved;
                    } catch (const zq::Error &e) {
                        failed(QStringLiteral("till %1: %2").arg(t + 1).arg(e.description()));
                    }
                }
            });
        while (m_saved < 4 * kTills) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~BusyTills() { stop(); }
    int stop()
    {
        m_stop = true;
        for (std::thread &t : m_threads)
            if (t.joinable()) t.join();
        return m_saved;
    }

private:
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_saved{0};
};

// A receipt of the two busy products saved as the receipt window saves it;
// its press in ms, its id in `id`.
double pressBusyReceipt(int &id)
{
    auto [lines, cells] = zqbench::emptyReceiptLines();
    zq::Currency sumQty, sumAmount;
    const int n = g_receipt.fetch_add(1);
    for (int e = 0; e < 2; ++e)
        zqbench::addReceiptLine(*lines, e, kBusyItems[e], zq::Currency(20 + n % 7),
                                zq::Currency::fromString(n % 2 ? QStringLiteral("40.6667") : QStringLiteral("10.5")),
                                sumQty, sumAmount);
    lines->MoveFirst();
    QElapsedTimer t;
    t.start();
    try {
        zq::billdata::PurRkd purchase;
        QString billNo;
        id = 0;
        purchase.SaveData(112, QDate::currentDate(), billNo, 1, 9, 0, {}, 1, 0, id, lines, sumQty, sumAmount, cells);
    } catch (const zq::Error &e) {
        failed(e.description());
    }
    return t.nsecsElapsed() / 1e6;
}

// Until no mark waits, in ms (the server's worker costs them).
double untilNoMarkWaits()
{
    QElapsedTimer t;
    t.start();
    while (g->bigCn->OpenRecordset(QStringLiteral("select count(*) from t_icitem_cost_wait"))->value(0).toInt() > 0) {
        if (t.elapsed() > 120000) {
            failed(QStringLiteral("marks still waiting two minutes after the saves"));
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return t.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
double slowest(const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

void printPresses(const char *what, const std::vector<double> &ms)
{
    std::printf("  %s:", what);
    for (const double m : ms) std::printf(" %.0f", m);
    std::printf(" ms (median %.0f, slowest %.0f)\n", median(ms), slowest(ms));
}

// Receipts of the busy products one after another on a quiet month and
// beside eight tills selling them; a busy receipt blanked out and restored
// beside the tills; receipts during a whole re-costing of the big month.
// Each followed by how long until no mark waits and the whole re-costing.
bool timeBesideTills()
{
    bool same = true;
    std::printf("\nreceipts of two products one after another, quiet and beside %d tills selling them:\n", kTills);
    onSet(g->small);
    std::vector<double> quiet, busy, flips, during;
    int id = 0;
    for (int i = 0; i < kBusyReceipts; ++i) {
        quiet.push_back(pressBusyReceipt(id));
        std::this_thread::sleep_for(std::chrono::milliseconds(kTypingMs));
    }
    printPresses("on the quiet month of 2 000 lines", quiet);
    onSet(g->big);
    {
        BusyTills tills;
        QElapsedTimer selling;
        selling.start();
        for (int i = 0; i < kBusyReceipts; ++i) {
            busy.push_back(pressBusyReceipt(id));
            std::this_thread::sleep_for(std::chrono::milliseconds(kTypingMs));
        }
        printPresses("beside the tills", busy);
        for (int i = 0; i < kFlips; ++i) {
            QElapsedTimer t;
            t.start();
            try {
                zq::billdata::PurRkd().DeleteBill(112, id, nullptr, true);
                flips.push_back(t.nsecsElapsed() / 1e6);
                t.restart();
                zq::billdata::PurRkd().UnblankOut(id);
                flips.push_back(t.nsecsElapsed() / 1e6);
            } catch (const zq::Error &e) {
                failed(e.description());
            }
        }
        printPresses("the last receipt blanked out and restored beside the tills", flips);
        const int sold = tills.stop();
        std::printf("  the tills saved %d sales meanwhile (%.0f a second); the busy products then had %s lines\n", sold,
                    sold / (selling.elapsed() / 1000.0),
                    qPrintable(g->bigCn
                                   ->OpenRecordset(QStringLiteral("select count(*) from ICStockBillEntry "
                                                                  "where FItemID in (11, 12)"))
                                   ->value(0)
                                   .toString()));
    }
    const double tillsStopped = untilNoMarkWaits();
    std::printf("  no mark waiting %.0f ms after the tills stopped\n", tillsStopped);
    zqbench::summarise("eight tills that stop, until their last sales are costed / 5 s", tillsStopped / 5000.0,
                       "within 1x", 1.0);
    same = asCostedWhole("the receipts, blank-outs and restores beside the tills") && same;

    // The whole month costed as one statement first, on the same set: what
    // the re-costing in chunks is held to.
    QElapsedTimer oneStatement;
    oneStatement.start();
    g->bigCn->Execute(QStringLiteral("select sp_CacuCost()"));
    const double wholeMs = oneStatement.nsecsElapsed() / 1e6;
    std::printf("\nthe month of %s sale lines costed whole as one statement in %.0f ms\n", size().bigText, wholeMs);
    std::printf("receipts during a whole re-costing of the month of %s sale lines:\n", size().bigText);
    QElapsedTimer recosting;
    recosting.start();
    std::atomic<bool> done{false};
    double recostMs = 0;
    std::thread whole([&] {
        try {
            zq::app::data::recostMonth(g->big);
        } catch (const zq::Error &e) {
            failed(QStringLiteral("the whole re-costing: ") + e.description());
        }
        recostMs = recosting.nsecsElapsed() / 1e6;
        done = true;
    });
    while (!done) {
        during.push_back(pressBusyReceipt(id));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    whole.join();
    printPresses("receipts while it ran", during);
    const double settledMs = untilNoMarkWaits();
    std::printf("  the whole re-costing took %.0f ms; no mark waiting %.0f ms after it\n", recostMs, settledMs);
    same = asCostedWhole("the receipts during the re-costing") && same;

    zqbench::summarise("receipts of two products beside eight tills selling them / on a quiet month, median",
                       median(busy) / std::max(1.0, median(quiet)), "within 3x", 3.0);
    zqbench::summarise("the slowest of those receipts beside the tills / 5 s", slowest(busy) / 5000.0, "within 1x", 1.0);
    zqbench::summarise("the slowest blank-out or restore of a busy receipt beside eight tills / 5 s",
                       slowest(flips) / 5000.0, "within 1x", 1.0);
    zqbench::summarise(std::string("the slowest receipt during a whole re-costing of ") + size().bigText +
                           " sale lines / 2 s",
                       slowest(during) / 2000.0, "within 1x", 1.0);
    zqbench::summarise(std::string("重新计算成本 of a month of ") + size().bigText +
                           " sale lines beside receipts / the month costed whole as one statement",
                       recostMs / std::max(1.0, wholeMs), "within 1.3x", 1.3);
    zqbench::summarise("until no mark waits after 重新计算成本 and the receipts during it / 5 s", settledMs / 5000.0,
                       "within 1x", 1.0);
    return same;
}

// A receipt of the busy products (its press leaves them to the server's
// worker) saved by a program that ends at its answer: this executable again,
// told by ZQ_BENCH_RECEIPT_SET. Until no mark waits after it ended, in ms;
// -1 when it failed.
double receiptOfAProgramThatEnds()
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZQ_BENCH_RECEIPT_SET"), g->big);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QCoreApplication::applicationFilePath(), {});
    if (!p.waitForStarted(30000) || !p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit
        || p.exitCode() != 0) {
        failed(QStringLiteral("the program saving a receipt and ending failed"));
        return -1;
    }
    return untilNoMarkWaits();
}

int saveOneReceiptAndEnd(int argc, char **argv, const QString &cs)
{
    QCoreApplication app(argc, argv);
    onSet(cs);
    int id = 0;
    std::printf("  the ending program's receipt: press %.0f ms\n", pressBusyReceipt(id));
    return g_failures.isEmpty() ? 0 : 1;
}

struct Close {
    double closeMs = 0, heldMs = 0;
};

// The big month closed as the month-close window closes it, with the
// month's lock sampled, then reopened as its window reopens it; kCloses
// times, by the median hold. False when a close or reopening failed.
bool timeCloses(Close &median)
{
    const QDate today = QDate::currentDate(), next = today.addMonths(1);
    std::vector<Close> closes;
    try {
        for (int i = 0; i < kCloses; ++i) {
            Close c;
            zqbench::ExclusiveHold hold(g->big);
            QElapsedTimer t;
            t.start();
            zq::app::data::closeMonth(g->big, today.year(), today.month());
            c.closeMs = t.nsecsElapsed() / 1e6;
            c.heldMs = hold.stop();
            std::printf("the month of %s sale lines closed in %.0f ms, held exclusively %.0f ms\n", size().bigText,
                        c.closeMs, c.heldMs);
            closes.push_back(c);
            zq::app::data::reopenMonth(g->big, next.year(), next.month());
        }
    } catch (const zq::Error &e) {
        std::fprintf(stderr, "the big month's close failed: %s\n", qPrintable(e.description()));
        return false;
    }
    std::sort(closes.begin(), closes.end(), [](const Close &a, const Close &b) { return a.heldMs < b.heldMs; });
    median = closes[closes.size() / 2];
    return true;
}

void printRatios(const zqbench::RatioReporter &reporter)
{
    const std::string big = size().bigText;
    reporter.byTurns(("a receipt of 5 lines into a month of " + big + " sale lines / of 2 000").c_str(),
                     "BM_ReceiptBigAgainstSmall/iterations:9", "within 2x");
    // Reported: ten clerks' receipts are costed side by side, each in the
    // time of its own products.
    reporter.ratio(("ten receipts saved at once, the last costed / one alone, " + big + " sale lines").c_str(),
                   "BM_TenReceiptsAtOnce/iterations:3/manual_time", "BM_OneReceipt/iterations:3/manual_time");
    // Four uploads at once on fewer processors than uploads queue for them:
    // the pair holds only with one each, and says how many it had.
    const int cores = zqbench::coresGiven();
    const std::string uploads = "four stores' uploads of 50 sales at once, the slowest / one alone, " + big +
                                " sale lines, on " + std::to_string(cores) + " cores";
    if (cores < kUploaders)
        zqbench::RatioReporter::summariseNotRun(
            uploads.c_str(), "within 2x",
            ("run on " + std::to_string(kUploaders) + " cores or more (taskset) to time uploads side by side").c_str());
    else
        reporter.ratio(uploads.c_str(), "BM_FourUploadsAtOnce/iterations:3/manual_time",
                       "BM_OneUpload/iterations:3/manual_time", "within 2x");
    reporter.byTurns(("one store's stock balance / its bare aggregate, " + big + " sale lines").c_str(),
                     "BM_OneStoreBalance/iterations:3", "within 1.5x");
    reporter.byTurns(("the stock of " + std::to_string(kTypedLines) +
                      " products one after another in one session as the bill grid asks it / their bare aggregates, " +
                      big + " sale lines")
                         .c_str(),
                     "BM_TypedLookUps/iterations:5", "within 2x");
    const std::string closePair = "the month held exclusively by the close of a month of " + big + " sale lines / 3 s";
    if (!g) {
        zqbench::RatioReporter::summariseNotRun(closePair.c_str(), "within 1x", reporter.notRun.c_str());
        return;
    }
    bool same = asCostedWhole("every run");
    same = timeBesideTills() && same;
    {
        std::printf("\nreceipts of the two busy products, each saved by a program that ends at its answer:\n");
        std::vector<double> ms;
        for (int i = 0; i < 3; ++i) ms.push_back(receiptOfAProgramThatEnds());
        printPresses("until no mark waited after it ended", ms);
        const bool none = g->bigCn->OpenRecordset(QStringLiteral("select count(*) from t_icitem_cost_wait"))
                              ->value(0)
                              .toInt()
                          == 0;
        same = asCostedWhole("the receipts of programs that ended") && same;
        zqbench::summarise("a receipt left to the worker by a program that exits at once, until no mark waits / 5 s",
                           none && *std::min_element(ms.begin(), ms.end()) >= 0 ? slowest(ms) / 5000.0 : 99.0,
                           "within 1x", 1.0);
    }
    Close close;
    if (timeCloses(close)) {
        std::printf("%s: %.2fx, held %.0f ms of a close of %.0f ms at the median of %d (target: within 1x)\n",
                    closePair.c_str(), close.heldMs / 3000.0, close.heldMs, close.closeMs, kCloses);
        zqbench::summarise(closePair, close.heldMs / 3000.0, "within 1x", 1.0);
        same = asCostedWhole("the closes") && same;
    } else {
        zqbench::RatioReporter::summariseNotRun(closePair.c_str(), "within 1x", "its close failed (see above)");
        same = false;
    }
    const bool told = noFailures();
    if (!same || !told)
        std::fprintf(stderr, "a save was told its costing failed, or left figures a whole costing changes\n");
    zqbench::summarise("every save costed, as the month costed whole", same && told ? 1.0 : 2.0, "within 1x", 1.0);
}

}  // namespace

int main(int argc, char **argv)
{
    if (const QString cs = qEnvironmentVariable("ZQ_BENCH_RECEIPT_SET"); !cs.isEmpty())
        return saveOneReceiptAndEnd(argc, argv, cs);
    return zqbench::run(argc, argv, g, agreeFirst, printRatios);
}
