// Costings of different products that share bills, run side by side: the
// back office's receipts, the tills' sales and a counter's offline upload,
// each with its own costing after its commit, and the server's worker
// draining what they leave.

#include "billdata_fixture.h"

#include "billdata/OtherBill.h"
#include "billdata/PosData.h"
#include "billdata/PurRkd.h"
#include "billdata/components.h"
#include "core/error.h"
#include "db/connection.h"
#include "exchange/offlineupload.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace billfixture;
using namespace zq::billdata;

namespace {

// Under average costing, September 2011 open; products A (100), B (200) and
// C (400) open in both stores. The counter set holds the same records
// under the same codes.
class CostsBeside : public BillData {
protected:
    void SetUp() override
    {
        BillData::SetUp();
        registerBillDataComponents();
        setSetting(cs, "CostStyle", "1");
        exec("insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (400, 4, '01.003', '鞋')");
        exec("insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FUnit, FSizeID) values "
             "(400, '01.003', '鞋', 'C400', '双', 0)");
        exec("insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegPrice, FBegBal) "
             "select 2011, 9, s, i, 50, 10 + i / 100, 50 * (10 + i / 100) "
             "from unnest(array[1, 2]) s, unnest(array[100, 200, 400]) i");
        exec("select sp_CacuCost()");

        counter = zqtest::freshAccountSet();
        for (const char *sql :
             {"insert into t_Item (FItemID, FItemClassID, FNumber, FName) values "
              "(1, 5, '01', '总仓'), (2, 5, '02', '门店'), (9, 2, 'S9', '供应商九'), "
              "(200, 4, '01.002', '袜子'), (400, 4, '01.003', '鞋')",
              "insert into t_User (FUserID, FUserName, FManager) values (1, '张三', 1)",
              "insert into t_Stock (FItemID, FNumber, FName) values (1, '01', '总仓'), (2, '02', '门店')",
              "insert into t_Supplier (FItemID, FNumber, FName) values (9, 'S9', '供应商九')",
              "insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FUnit, FSizeID) values "
              "(200, '01.002', '袜子', 'B200', '双', 0), (400, '01.003', '鞋', 'C400', '双', 0)"})
            zqtest::exec(counter, QString::fromUtf8(sql));
    }

    // A counter bill of kind 99 (a sale from store 2) or 112 (a receipt
    // into it), a line of one piece at `price` per product.
    void counterBill(int id, int kind, const QList<int> &items, int price)
    {
        zqtest::exec(counter,
                     QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FOutStockID, FInStockID, "
                                    "FOrgaID, FBillerID, FSumQty, FSumAmount, FDeleted) "
                                    "values (?, ?, ?, '2011-09-14', ?, ?, ?, 1, ?, ?, 0)"),
                     {id, kind, QStringLiteral("C%1").arg(id), kind == 99 ? QVariant(2) : QVariant(),
                      kind == 99 ? QVariant() : QVariant(2), kind == 99 ? QVariant() : QVariant(9), items.size(),
                      price * items.size()});
        int entry = 0;
        for (const int item : items) {
            ++entry;
            zqtest::exec(counter,
                         QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, "
                                        "FAmount, FUnitCost, FCost) values (?, ?, ?, ?, 1, ?, ?, 1, 1)"),
                         {id, kind == 99 ? entry - 1 : entry, item, QString::number(entry), price, price});
            zqtest::exec(counter,
                         QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                                        "values (?, ?, ?, '', 0, 1)"),
                         {id, item, QString::number(entry)});
        }
    }

    QStringList figures() { return costFigures("112, 114, 115"); }

    QString counter;
};

// A till's sale from store 1: "item qty amount unitcost 0 0 0" a line.
void sellAtTheTill(const QString &cs, const QStringList &rows)
{
    PosData pos;
    pos.Init(cs, 2011, 9);
    RecordsetPtr rs = retailLines(rows);
    pos.SaveData(1, QDate(2011, 9, 12), rs, zq::Currency(30), zq::Currency(30), {}, {}, {}, QString(),
                 QStringLiteral("早班"), {}, 0, 1, zq::Currency(30), {}, {}, {}, {}, false, {}, {}, {},
                 QStringLiteral("一号机"), 0, QString());
}

// What a look at the set's lock waits found: the waiting statement, what
// it waits for, the statement of the session in its way and how long it
// had waited.
struct LockWait {
    QString waiter, lock, blocker;
    double waited = 0;
};

// Saves and uploads for a few seconds, every product costed by the saving
// program right after its commit or by the worker: receipts of A and B, of
// C and B, other receipts of C and A; sales of B and C, of C and A and of A
// and B, each at a unit cost the month's price has left, so each is
// marked; a counter's uploads of sales of B and C with a receipt of C and
// then one of B. So each costing's products share bills with another's
// that holds other products, and the receipts write purchase prices of
// products being costed. None is refused and none takes the server's
// deadlock count up (an upload of a receipt of C then one of B and a
// receipt of B and C did); the looks find no save waiting on a costing (a
// receipt queued behind a costing for its product's row) and nothing
// waiting on the marks' table or their notices; once they stop the worker
// leaves no mark, and the month costed whole changes nothing.
TEST_F(CostsBeside, SavesAndCostingsOfProductsSharingBillsNeverWaitOnEachOther)
{
    const auto deadlocks = [&] {
        return scalar("select deadlocks from pg_stat_database where datname = current_database()").toInt();
    };
    const int deadlocksBefore = deadlocks();

    struct Saver {
        const char *name;
        std::function<void(int)> save;
        std::atomic<int> done{0};
        double slowest = 0;
        QString error = {};
    };
    const auto receipt = [&](int kind, int store, const QStringList &rows) {
        RecordsetPtr rs = lines(rows);
        QString billNo;
        int id = 0;
        if (kind == 112) {
            PurRkd pur;
            pur.Init(cs, 2011, 9);
            pur.SaveData(112, QDate(2011, 9, 10), billNo, store, 9, 5, {}, 1, 0, id, rs, {}, {}, cells({}));
        } else {
            OtherBill other;
            other.Init(cs, 2011, 9);
            other.SaveData(115, QDate(2011, 9, 11), billNo, store, QStringLiteral("其他"), 0, {}, 1, id, rs, cells({}));
        }
    };
    // Prices that move each product's average with every receipt.
    const auto price = [](int n, int base) { return QString::number(base + n % 7); };
    Saver savers[] = {
        {"receipts of A and B",
         [&](int n) { receipt(112, 1, {"100 k1 2 " + price(n, 20) + " 10", "200 k2 1 " + price(n, 30) + " 12"}); }},
        {"receipts of C and B",
         [&](int n) { receipt(112, 2, {"400 k1 3 " + price(n, 40) + " 14", "200 k2 1 " + price(n, 35) + " 12"}); }},
        {"other receipts of C and A",
         [&](int n) { receipt(115, 1, {"400 k1 1 " + price(n, 15), "100 k2 1 " + price(n, 25)}); }},
        {"sales of B and C", [&](int) { sellAtTheTill(cs, {"200 1 15 1 0 0 0", "400 1 15 1 0 0 0"}); }},
        {"sales of C and A", [&](int) { sellAtTheTill(cs, {"400 1 15 1 0 0 0", "100 1 15 1 0 0 0"}); }},
        {"sales of A and B", [&](int) { sellAtTheTill(cs, {"100 1 15 1 0 0 0", "200 1 15 1 0 0 0"}); }},
        {"uploads of sales of B and C with receipts of C and of B",
         [&](int n) {
             counterBill(10 * n + 1, 99, {200, 400}, 30);
             counterBill(10 * n + 2, 112, {400}, 20 + n % 5);
             counterBill(10 * n + 3, 112, {200}, 30 + n % 5);
             counterBill(10 * n + 4, 99, {400, 200}, 30);
             const auto r = zq::exchange::uploadOfflineBills(counter, cs);
             if (r.stored != 4) zq::raise(QStringLiteral("%1 of 4 uploaded").arg(r.stored));
         }},
    };

    // The set's lock waits, looked at every 20 ms.
    std::atomic<bool> stop{false};
    std::mutex found;
    std::vector<LockWait> waits;
    int looks = 0;
    std::thread look([&] {
        try {
            zq::db::Connection cn(cs);
            while (!stop) {
                auto rs = cn.OpenRecordset(QStringLiteral(
                    "select w.query, concat_ws(' ', l.locktype, l.mode, l.relation::regclass::text, "
                    "  case when l.locktype = 'object' and l.database = 0 then 'the notices'' queue' end, "
                    "  (select 'of a row of ' || string_agg(t.relation::regclass::text, ', ') from pg_locks t "
                    "   where t.pid = l.pid and t.locktype = 'tuple' and t.granted)), "
                    "  coalesce(b.application_name || ': ' || b.query, '(another database)'), "
                    "  extract(epoch from clock_timestamp() - l.waitstart) "
                    "from pg_locks l join pg_stat_activity w on w.pid = l.pid "
                    "cross join lateral unnest(pg_blocking_pids(l.pid)) p(pid) "
                    "left join pg_stat_activity b on b.pid = p.pid and b.datname = w.datname "
                    "where not l.granted and w.datname = current_database() and w.pid <> pg_backend_pid()"));
                ++looks;
                for (; !rs->Eof(); rs->MoveNext()) {
                    const std::lock_guard<std::mutex> hold(found);
                    waits.push_back({rs->value(0).toString(), rs->value(1).toString(), rs->value(2).toString(),
                                     rs->value(3).toDouble()});
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        } catch (const zq::Error &e) {
            const std::lock_guard<std::mutex> hold(found);
            waits.push_back({QStringLiteral("the look"), e.description(), {}});
        }
    });

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    std::vector<std::thread> threads;
    for (Saver &s : savers)
        threads.emplace_back([&] {
            for (int n = 1; std::chrono::steady_clock::now() < until; ++n) {
                QElapsedTimer t;
                t.start();
                try {
                    s.save(n);
                    ++s.done;
                } catch (const zq::Error &e) {
                    s.error = e.description();
                    return;
                }
                s.slowest = std::max(s.slowest, t.elapsed() / 1000.0);
            }
        });
    for (std::thread &t : threads) t.join();
    stop = true;
    look.join();

    for (const Saver &s : savers) {
        std::printf("  %s: %d saved, the slowest %.2f s\n", s.name, s.done.load(), s.slowest);
        EXPECT_EQ(s.error, QString()) << s.name;
        EXPECT_GT(s.done, 0) << s.name;
        // The press's own bound is 2 s; a save that waited on a lock
        // another held until it ran out took 3 s more.
        EXPECT_LT(s.slowest, 4.0) << s.name;
    }
    // What waited on what: a save (a till's sale, a receipt, the upload)
    // waits only for another save's rows (the bill counter that every save
    // draws from, a product's purchase price) and, for a product's row, for
    // no more than the commit of a costing that wrote its average cost
    // last; nothing waits on the marks' table or on the notices a mark
    // sends. A costing that held the row for its run kept a receipt
    // queued for all of it.
    const auto costing = [](const QString &sql) {
        return sql.contains(QLatin1String("zq_CostSavedBills")) || sql.contains(QLatin1String("zq_CostWaiting"))
               || sql.contains(QLatin1String("sp_CacuCost"), Qt::CaseInsensitive);
    };
    constexpr double AMoment = 0.1;
    int onSaves = 0;
    double onCostings = 0;
    for (const LockWait &w : waits) {
        const bool onMarks = w.lock.contains(QLatin1String("t_icitem_cost_wait")) || w.lock.contains(QLatin1String("notices"));
        const bool onCosting = !costing(w.waiter) && costing(w.blocker);
        if (!onMarks && !onCosting && !costing(w.waiter)) ++onSaves;
        if (onCosting) onCostings = std::max(onCostings, w.waited);
        EXPECT_FALSE(onMarks || (onCosting && w.waited > AMoment))
            << (onMarks ? "a mark waited: " : "a save waited on a costing: ") << w.waiter.left(200).toStdString()
            << " for " << w.lock.toStdString() << " held by " << w.blocker.left(200).toStdString() << ", "
            << w.waited << " s";
    }
    std::printf("  %d looks at the lock waits: %zu waits seen, %d of a save on another save, "
                "the longest on a costing %.3f s\n",
                looks, waits.size(), onSaves, onCostings);

    EXPECT_TRUE(zqtest::costsMade(cs, 10)) << waiting() << " marks left";
    // A save aborted by the server in a deadlock is tried again unseen: the
    // server's count tells, once the sessions have ended and reported it.
    zq::db::closeIdleConnections();
    zqtest::closeTestConnections();
    const auto reported = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (deadlocks() == deadlocksBefore && std::chrono::steady_clock::now() < reported)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(deadlocks(), deadlocksBefore) << "two costings or a costing and a save waited for each other";

    const QStringList costed = figures();
    exec("select sp_CacuCost()");
    EXPECT_EQ(figures(), costed);
}

}  // namespace

// The counter's upload of a receipt of C and then one of B beside a
// receipt of B and C saved at the store, which takes its products' rows in
// their order (B, then C): the upload takes its receipts' products in that
// order before it writes any price, so it waits for B holding nothing the
// store's receipt wants. Taken receipt by receipt, it held C while it
// waited for B, the store's receipt waited for C, and the server aborted
// one of them.
TEST_F(CostsBeside, AnUploadsReceiptsTakeTheirProductsInTheOrderAReceiptsSaveDoes)
{
    const auto deadlocks = [&] {
        return scalar("select deadlocks from pg_stat_database where datname = current_database()").toInt();
    };
    const int deadlocksBefore = deadlocks();
    counterBill(1, 112, {400}, 21);
    counterBill(2, 112, {200}, 31);

    zq::db::Connection store(cs);
    store.setCommandTimeout(10);
    zq::db::Transaction t(store);
    store.Execute(QStringLiteral("select 1 from t_ICItem where FItemID = 200 for no key update"));
    QString uploadError;
    int stored = 0;
    std::thread upload([&] {
        try {
            stored = zq::exchange::uploadOfflineBills(counter, cs).stored;
        } catch (const zq::Error &e) {
            uploadError = e.description();
        }
    });
    // Until the upload waits for B.
    QElapsedTimer waited;
    waited.start();
    while (scalar("select count(*) from pg_stat_activity where datname = current_database() "
                  "and wait_event_type = 'Lock' and query like '%zq_StoreCounterBills%'")
                   .toInt()
               == 0
           && waited.elapsed() < 20000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QString storeError;
    try {
        store.Execute(QStringLiteral("set local lock_timeout = '3s'"));
        store.Execute(QStringLiteral("select 1 from t_ICItem where FItemID = 400 for no key update"));
        t.commit();
    } catch (const zq::Error &e) {
        storeError = e.description();
    }
    upload.join();
    EXPECT_EQ(storeError, QString()) << "the store's receipt waited for C";
    EXPECT_EQ(uploadError, QString());
    EXPECT_EQ(stored, 2);
    zq::db::closeIdleConnections();
    zqtest::closeTestConnections();
    const auto reported = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (deadlocks() == deadlocksBefore && std::chrono::steady_clock::now() < reported)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(deadlocks(), deadlocksBefore);
}

// A costing after a save meets its product's row held by another save (a
// card edit here; a receipt's purchase price, an upload's): it writes that
// product's average cost on no row another holds and leaves it marked, so
// the save is told saved at once and the worker writes it once the row is
// free. Waited for, the costing queued for the row, and every save of the
// product after it queued behind the costing.
TEST_F(CostsBeside, ACostingLeavesTheAverageOfAProductWhoseRowAnotherSaveHoldsToTheWorker)
{
    const auto other = [&] {
        OtherBill bill;
        bill.Init(cs, 2011, 9);
        RecordsetPtr rs = lines({"400 k1 5 40"});
        QString billNo;
        int id = 0;
        bill.SaveData(115, QDate(2011, 9, 11), billNo, 1, QStringLiteral("其他"), 0, {}, 1, id, rs, cells({}));
    };
    QElapsedTimer alone;
    alone.start();
    other();
    const qint64 quiet = alone.elapsed();
    ASSERT_TRUE(zqtest::costsMade(cs, 10));

    qint64 beside = 0;
    {
        zq::db::Connection edit(cs);
        zq::db::Transaction t(edit);
        edit.Execute(QStringLiteral("update t_ICItem set FName = '鞋子' where FItemID = 400"));
        QElapsedTimer press;
        press.start();
        other();
        beside = press.elapsed();
        EXPECT_GT(waiting(), 0) << "its product's average was written under the held row";
        t.commit();
    }
    EXPECT_LT(beside, quiet + 1000) << "alone it took " << quiet << " ms";
    EXPECT_TRUE(zqtest::costsMade(cs, 10)) << waiting() << " marks left";
    EXPECT_EQ(scalar("select count(*) from t_ICItem i join t_icitem_cost c on c.FItemID = i.FItemID "
                     "and c.FYear = 2011 and c.FPeriod = 9 where i.FItemID = 400 and i.FPjCost = c.FPrice")
                  .toInt(),
              1);
    const QStringList costed = figures();
    exec("select sp_CacuCost()");
    EXPECT_EQ(figures(), costed);
}
