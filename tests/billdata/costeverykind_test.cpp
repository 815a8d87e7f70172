#include "billdata_fixture.h"

#include "billdata/OtherBill.h"
#include "billdata/PosData.h"
#include "billdata/PublicData.h"
#include "billdata/PurRkd.h"
#include "billdata/components.h"
#include "billdata/stockbill.h"
#include "db/connection.h"
#include "db/localserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <thread>

using namespace billfixture;
using namespace zq::billdata;

namespace {

// Under average costing, September 2011 open: product 100 opens with 4 at
// 10.5 in store 1, product 200 with 3 at 40.6667 in store 2; a sale of one
// 100 from store 1, costed with the month. Every save below goes through
// its window's own routine, which costs it (or leaves it to the worker).
class CostEveryKind : public BillData {
protected:
    void SetUp() override
    {
        BillData::SetUp();
        registerBillDataComponents();
        setSetting(cs, "CostStyle", "1");
        exec("insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegPrice, FBegBal) values "
             "(2011, 9, 1, 100, 4, 10.5, 42), (2011, 9, 2, 200, 3, 40.6667, 122.0001)");
        bill(60, 99, "2011-09-02", 0, 1, {"100 1 30"});
        exec("update ICStockBill set FYear = 2011, FPeriod = 9, FSumAmount = 30 where FInterID = 60");
        exec("select sp_CacuCost()");
        pur.Init(cs, 2011, 9);
        other.Init(cs, 2011, 9);
    }

public:
    using BillData::bill;
    using BillData::exec;
    using BillData::scalar;
    // A purchase receipt (112) or return (114) as the purchase window saves it.
    int purchase(int kind, int store, const QStringList &rows)
    {
        RecordsetPtr rs = lines(rows);
        QString billNo;
        int id = 0;
        pur.SaveData(kind, QDate(2011, 9, 10), billNo, store, 9, 5, {}, 1, 0, id, rs, {}, {}, cells({}));
        return id;
    }
    // An other receipt (115), issue (125) or transfer (31, into store 2) as
    // the other bills' window saves it.
    int otherBill(int kind, int store, const QStringList &rows)
    {
        RecordsetPtr rs = lines(rows);
        QString billNo;
        int id = 0;
        other.SaveData(kind, QDate(2011, 9, 11), billNo, kind == 31 ? 2 : store, QStringLiteral("其他"),
                       kind == 31 ? store : 0, {}, 1, id, rs, cells({}));
        return id;
    }
    PurRkd pur;
    OtherBill other;

    QStringList figures() { return costFigures("112, 114, 115"); }
    // Until the server's worker has costed every mark, `seconds` at most.
    bool drained(double seconds) { return zqtest::costsMade(cs, seconds); }
    QString saleCost(int id)
    {
        return scalar("select string_agg(trim_scale(FUnitCost)::text, ' ' order by FEntryID) from ICStockBillEntry "
                      "where FInterID = ?",
                      {id})
            .toString();
    }
};

struct KindCase {
    const char *name;
    std::function<void(CostEveryKind &)> saves;
    const char *prices;   // the month's price of each product afterwards
    const char *sale;     // the unit cost of the month's sale (bill 60) afterwards
};

class EveryKind : public CostEveryKind, public ::testing::WithParamInterface<KindCase> {};

// Each kind's save (and a removal or restore) leaves the costs a whole
// re-costing gives: the month's price, the sale costed at it, and nothing
// left waiting.
TEST_P(EveryKind, ItsWindowsSaveLeavesTheCostsOfTheWholeMonthCostedAgain)
{
    GetParam().saves(*this);
    EXPECT_TRUE(drained(10)) << "marks still waiting";
    EXPECT_EQ(prices(), QString::fromLatin1(GetParam().prices));
    EXPECT_EQ(saleCost(60), QString::fromLatin1(GetParam().sale));
    const QStringList byKind = figures();
    exec("select sp_CacuCost()");
    EXPECT_EQ(figures(), byKind);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryKind,
    ::testing::Values(
        KindCase{"APurchaseReceipt", [](CostEveryKind &f) { f.purchase(112, 1, {"100 k1 5 40.6667 10.5"}); },
                 "100:27.2593 200:40.6667", "27.2593"},
        KindCase{"AReturnToTheSupplier",
                 [](CostEveryKind &f) {
                     f.purchase(112, 1, {"100 k1 5 40.6667 10.5"});
                     f.purchase(114, 1, {"100 k1 2 40.6667 40.6667"});
                 },
                 "100:23.4286 200:40.6667", "23.4286"},
        KindCase{"AnOtherReceipt", [](CostEveryKind &f) { f.otherBill(115, 1, {"100 k1 3 40.6667"}); },
                 "100:23.4286 200:40.6667", "23.4286"},
        KindCase{"AnOtherReceiptIntoTheOtherStore",
                 [](CostEveryKind &f) { f.otherBill(115, 2, {"100 k1 3 40.6667", "200 k2 2 10.5"}); },
                 "100:23.4286 200:28.6", "23.4286"},
        KindCase{"AnOtherReceiptBlankedOut",
                 [](CostEveryKind &f) {
                     const int id = f.otherBill(115, 1, {"100 k1 3 40.6667"});
                     f.other.DeleteBill(115, id, nullptr, true);
                 },
                 "100:10.5 200:40.6667", "10.5"},
        KindCase{"AnOtherReceiptBlankedOutAndRestored",
                 [](CostEveryKind &f) {
                     const int id = f.otherBill(115, 1, {"100 k1 3 40.6667"});
                     f.other.DeleteBill(115, id, nullptr, true);
                     f.other.UnblankOut(id);
                 },
                 "100:23.4286 200:40.6667", "23.4286"},
        KindCase{"APurchaseReceiptDeleted",
                 [](CostEveryKind &f) {
                     const int id = f.purchase(112, 1, {"100 k1 5 40.6667 10.5"});
                     f.purchase(112, 2, {"200 k2 2 10.5 40.6667"});
                     f.pur.DeleteBill(112, id, nullptr, false);
                 },
                 "100:10.5 200:28.6", "10.5"},
        // Issues go at the month's price, which they leave as it was.
        KindCase{"AnOtherIssueAfterAReceipt",
                 [](CostEveryKind &f) {
                     f.otherBill(115, 1, {"100 k1 3 40.6667"});
                     f.otherBill(125, 1, {"100 k1 2 99"});
                 },
                 "100:23.4286 200:40.6667", "23.4286"},
        KindCase{"ATransferAtCostAfterAReceipt",
                 [](CostEveryKind &f) {
                     f.otherBill(115, 1, {"100 k1 3 40.6667"});
                     f.otherBill(31, 1, {"100 k1 2 0"});
                 },
                 "100:23.4286 200:40.6667", "23.4286"}),
    [](const ::testing::TestParamInfo<KindCase> &info) { return std::string(info.param.name); });

// The issues an other bill saves stand at the month's price right after
// the save, its amount with them.
TEST_F(CostEveryKind, AnOtherIssueAndATransferGoAtTheMonthsPrice)
{
    otherBill(115, 1, {"100 k1 3 40.6667"});
    const int issue = otherBill(125, 1, {"100 k1 2 99"});
    const int transfer = otherBill(31, 1, {"100 k1 1 0"});
    ASSERT_TRUE(drained(10));
    for (const int id : {issue, transfer})
        EXPECT_EQ(scalar("select concat_ws('/', trim_scale(e.FUnitCost), trim_scale(e.FPrice), trim_scale(e.FAmount), "
                         "trim_scale(h.FSumAmount)) from ICStockBillEntry e join ICStockBill h on h.FInterID = e.FInterID "
                         "where e.FInterID = ?",
                         {id})
                      .toString(),
                  id == issue ? QStringLiteral("23.4286/23.4286/46.8572/46.8572")
                              : QStringLiteral("23.4286/23.4286/23.4286/23.4286"));
}

// A receipt of a product sold all day leaves the rewriting of its many
// lines to the worker, which makes them what the whole month makes them.
TEST_F(CostEveryKind, AReceiptOfAProductOfManyLinesIsCostedByTheWorker)
{
    exec("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOutStockID, FYear, FPeriod, FDeleted, "
         "FSumAmount) select 1000 + g, 99, '2011-09-05', 'S' || g, 2, 2011, 9, 0, 50 "
         "from generate_series(1, 1200) g");
    exec("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FUnitCost, FCost) "
         "select 1000 + g, 1, 200, '1', 0.001, 50, 50, 40.6667, 0.0407 from generate_series(1, 1200) g");
    ASSERT_GT(1200, CostingPressLines);
    purchase(112, 2, {"200 k1 3 10.5 40.6667"});
    EXPECT_TRUE(drained(20));
    EXPECT_EQ(prices(), QStringLiteral("100:10.5 200:25.5834"));
    EXPECT_EQ(scalar("select count(*) from ICStockBillEntry where FItemID = 200 and FInterID > 1000 "
                     "and FUnitCost <> 25.5834")
                  .toInt(),
              0);
    const QStringList byWorker = figures();
    exec("select sp_CacuCost()");
    EXPECT_EQ(figures(), byWorker);
}

// The receipt list's blank-out and restore of a receipt of a product the
// tills sell all day (200 000 lines of it in the months before, sold since
// the tables were last analysed) take no longer than those of a quiet
// product's receipt: the purchase price each leaves is the last receipt's
// in force (else the line's price before it), found among the receipts,
// not among the product's sales.
TEST_F(CostEveryKind, ABlankOutAndRestoreOfABusyProductsReceiptTakeNoLongerThanAQuietOnes)
{
    // The statistics as of before the tills sold them, as a busy day finds them.
    exec("analyze ICStockBill; analyze ICStockBillEntry");
    exec("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOutStockID, FYear, FPeriod, FDeleted, "
         "FSumAmount) select 100000 + g, 99, '2011-08-05', 'S' || g, 2, 2011, 8, 0, 2500 "
         "from generate_series(1, 4000) g");
    exec("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FUnitCost, FCost) "
         "select 100001 + g % 4000, 1 + g / 4000, 200, 'r' || g / 4000, 1, 50, 50, 40.6667, 40.6667 "
         "from generate_series(0, 199999) g");
    purchase(112, 2, {"200 k1 2 30 40"});
    const int busy = purchase(112, 2, {"200 k1 1 45 30", "200 k2 1 50 30"});
    const int quiet = purchase(112, 1, {"100 k1 1 20 10.5"});
    ASSERT_TRUE(drained(30));
    PublicData list;
    list.Init(cs);
    list.SetUserID(1);
    auto purPrice = [&](int item) {
        return scalar("select trim_scale(FPurPrice)::text from t_ICItem where FItemID = ?", {item}).toString();
    };
    struct Flip {
        int bill, item;
        const char *blankedOut, *restored;   // the product's purchase price after each
        qint64 ms = 0;
    };
    Flip flips[] = {{quiet, 100, "10.5", "20"}, {busy, 200, "30", "50"}};
    for (Flip &f : flips) {
        QElapsedTimer t;
        t.start();
        list.DelBill(f.bill, 112, 2011, 9, true);
        EXPECT_EQ(purPrice(f.item), QString::fromLatin1(f.blankedOut)) << f.item;
        list.UnblankOut(f.bill, 112, 2011, 9);
        f.ms = t.elapsed();
        EXPECT_EQ(purPrice(f.item), QString::fromLatin1(f.restored)) << f.item;
    }
    EXPECT_LT(flips[1].ms, 2 * flips[0].ms + 400) << "the quiet product's took " << flips[0].ms << " ms";
    ASSERT_TRUE(drained(30));
    const QStringList byWorker = figures();
    exec("select sp_CacuCost()");
    EXPECT_EQ(figures(), byWorker);
}

// Another session keeps what the receipt's costing needs for seconds (the
// costing lock alone, as the close's costing holds it, or the products'
// keys, as the worker costing a product the tills sell all day does): the
// receipt is told saved within the press's bound, nothing alarming, its
// products stay marked and the worker costs them once the other is done.
// A product another costing holds is not waited for at all: the press
// takes what a receipt on a quiet month takes.
struct Holder {
    const char *name;
    const char *sql;
    bool pressWaits;
};

class BesideACosting : public CostEveryKind, public ::testing::WithParamInterface<Holder> {};

TEST_P(BesideACosting, AReceiptIsToldSavedInSecondsAndCostedAfter)
{
    // At the month's price of 200: no figure moves.
    QElapsedTimer alone;
    alone.start();
    purchase(112, 2, {"200 k1 3 40.6667 40.6667"});
    const qint64 quiet = alone.elapsed();
    ASSERT_TRUE(drained(10));

    std::atomic<bool> holding{false};
    QString holderError;
    std::thread holder([&] {
        try {
            zq::db::Connection cn(cs);
            cn.setCommandTimeout(0);
            zq::db::Transaction t(cn);
            cn.Execute(QString::fromLatin1(GetParam().sql));
            holding = true;
            cn.Execute(QStringLiteral("select pg_sleep(5)"));
            t.commit();
        } catch (const zq::Error &e) {
            holderError = e.description();
        }
        holding = true;
    });
    while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(20));

    QElapsedTimer press;
    press.start();
    QString told;
    try {
        purchase(112, 1, {"100 k1 5 40.6667 10.5"});
    } catch (const zq::Error &e) {
        told = e.description();
    }
    const qint64 pressed = press.elapsed();
    const int markedMeanwhile = waiting();
    holder.join();
    EXPECT_EQ(holderError, QString()) << "the holder was ended";
    EXPECT_EQ(told, QString());
    EXPECT_LT(pressed, 3500) << "the press waited on the costing";
    if (!GetParam().pressWaits) EXPECT_LT(pressed, quiet + 1000) << "alone it took " << quiet << " ms";
    EXPECT_GT(markedMeanwhile, 0);
    EXPECT_TRUE(drained(10)) << "the worker left the receipt uncosted";
    EXPECT_EQ(prices(), QStringLiteral("100:27.2593 200:40.6667"));
    const QStringList byWorker = figures();
    exec("select sp_CacuCost()");
    EXPECT_EQ(figures(), byWorker);
}

INSTANTIATE_TEST_SUITE_P(
    Holders, BesideACosting,
    ::testing::Values(Holder{"TheCostingLockHeldAlone", "select pg_advisory_xact_lock(hashtext('zq_costing'))", true},
                      Holder{"ItsProductCostedByAnother",
                             "select pg_advisory_xact_lock_shared(hashtext('zq_costing')), "
                             "zq_LockCostedProducts(array[100])",
                             false}),
    [](const ::testing::TestParamInfo<Holder> &info) { return std::string(info.param.name); });

// A till's sale: `gift` adds a gift line of one 100 at `giftCost` (the
// unit cost its picker gave).
int sell(const QString &cs, const QStringList &rows, const char *giftCost = nullptr)
{
    PosData pos;
    pos.Init(cs, 2011, 9);
    RecordsetPtr rs = retailLines(rows);
    RecordsetPtr gifts;
    if (giftCost) {
        gifts = newGiftRecordset();
        gifts->AddNew();
        (*gifts)["FItemID"] = 100;
        (*gifts)["FColor"] = QString();
        (*gifts)["FSizeID"] = 0;
        (*gifts)["FQty"] = QVariant::fromValue(zq::Currency(1));
        (*gifts)["FRetailPrice"] = QVariant::fromValue(zq::Currency(30));
        (*gifts)["FUnitCost"] = QVariant::fromValue(zq::Currency::fromString(QString::fromLatin1(giftCost)));
        (*gifts)["FMemo"] = QStringLiteral("满就送");
        gifts->Update();
        gifts->MoveFirst();
    }
    return pos.SaveData(1, QDate(2011, 9, 12), rs, zq::Currency(30), zq::Currency(30), {}, {}, {}, QString(),
                        QStringLiteral("早班"), {}, 0, 1, zq::Currency(30), {}, {}, gifts, {}, false, {}, {}, {},
                        QStringLiteral("一号机"), 0, QString());
}

// A sale the till costed at a unit cost the month's price no longer has
// (a receipt of it committed and not costed yet, or a gift at its
// purchase price) is marked and ends at the price the whole month gives.
struct SaleCase {
    const char *name;
    std::function<void(CostEveryKind &)> before;
    const char *giftCost;   // a gift line at this unit cost, or none
};

class TillSales : public CostEveryKind, public ::testing::WithParamInterface<SaleCase> {};

TEST_P(TillSales, EndAtTheMonthsPrice)
{
    GetParam().before(*this);
    const int sale = sell(cs, {"100 1 30 10.5 0 0 0"}, GetParam().giftCost);
    EXPECT_TRUE(drained(10));
    const QString price = scalar("select trim_scale(FPrice)::text from t_icitem_cost where FItemID = 100").toString();
    const QString expected = GetParam().giftCost ? price + QLatin1Char(' ') + price : price;
    EXPECT_EQ(saleCost(sale), expected);
    const QStringList byTill = figures();
    exec("select sp_CacuCost()");
    EXPECT_EQ(figures(), byTill);
}

// A sale at the month's price while a costing holds its product: that
// costing may have read the lines before the sale commits, so the sale is
// marked, and the worker costs it once the costing is done. Beside no
// costing the same sale is not.
TEST_F(CostEveryKind, ASaleBesideACostingOfItsProductIsMarkedForIt)
{
    const auto marks = [&](int sale) {
        return scalar("select count(*) from t_icitem_cost_wait where FInterID = ?", {sale}).toInt();
    };
    const int quiet = sell(cs, {"100 1 30 10.5 0 0 0"});
    EXPECT_EQ(marks(quiet), 0);
    int beside = 0;
    {
        zq::db::Connection costing(cs);
        zq::db::Transaction t(costing);
        costing.Execute(QStringLiteral("select zq_LockCostedProducts(array[100])"));
        beside = sell(cs, {"100 1 30 10.5 0 0 0"});
        EXPECT_EQ(marks(beside), 1);
    }
    EXPECT_TRUE(drained(10));
    EXPECT_EQ(saleCost(beside), saleCost(quiet));
}

INSTANTIATE_TEST_SUITE_P(
    Sales, TillSales,
    ::testing::Values(
        // The receipt's save committed and marked; its costing has not run.
        SaleCase{"BesideAReceiptNotCostedYet",
                 [](CostEveryKind &f) {
                     f.bill(70, 112, "2011-09-11", 1, 0, {"100 5 40.6667"});
                     f.exec("update ICStockBill set FYear = 2011, FPeriod = 9 where FInterID = 70");
                     f.exec("select zq_MarkCostWaiting(array[70])");
                 },
                 nullptr},
        // The receipt costed already: the till still had the old price.
        SaleCase{"AfterAReceiptTheTillHadNotSeen",
                 [](CostEveryKind &f) { f.purchase(112, 1, {"100 k1 5 40.6667 10.5"}); }, nullptr},
        SaleCase{"WithAGiftAtItsPurchasePrice",
                 [](CostEveryKind &f) { f.purchase(112, 1, {"100 k1 5 40.6667 10.5"}); }, "10.5"}),
    [](const ::testing::TestParamInfo<SaleCase> &info) { return std::string(info.param.name); });


// What a save leaves is the server's worker's, whatever became of the
// program that saved: a process of its own saves (this executable, running
// ServerWorkerChild.SavesAndEnds) and ends at its answer, or is killed
// there. Another costing holds the product meanwhile, so its own costing
// leaves it; once that one lets go, no mark is left within 5 s and a whole
// re-costing changes nothing.
void saveInAnotherProcess(const QString &cs, const char *what, int bill, bool killed)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZQ_SAVER_SET"), cs);
    env.insert(QStringLiteral("ZQ_SAVER_DO"), QString::fromLatin1(what));
    env.insert(QStringLiteral("ZQ_SAVER_BILL"), QString::number(bill));
    env.insert(QStringLiteral("ZQ_SAVER_HANG"), killed ? QStringLiteral("1") : QStringLiteral("0"));
    env.insert(QStringLiteral("ZQ_PGDATA"), zq::db::LocalServer().pgdata());
    // The one test, whatever shard of the run this one is.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ServerWorkerChild.SavesAndEnds")});
    ASSERT_TRUE(p.waitForStarted(30000));
    QByteArray said;
    QElapsedTimer t;
    t.start();
    while (!said.contains("saved\n") && p.state() != QProcess::NotRunning && t.elapsed() < 60000) {
        p.waitForReadyRead(500);
        said += p.readAll();
    }
    if (killed) p.kill();
    p.waitForFinished(60000);
    said += p.readAll();
    ASSERT_TRUE(said.contains("saved\n")) << said.toStdString();
    if (!killed) EXPECT_TRUE(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) << said.toStdString();
}

struct WorkerSource {
    const char *name;
    const char *what;   // what the other process does
    bool killed;
};

class ServerWorker : public CostEveryKind, public ::testing::WithParamInterface<WorkerSource> {};

TEST_P(ServerWorker, CostsWhatAProcessGoneLeft)
{
    const QString what = QString::fromLatin1(GetParam().what);
    int receipt = 0;
    if (what == u"blankout") {
        receipt = purchase(112, 1, {"100 k1 5 40.6667 10.5"});
        ASSERT_TRUE(drained(10));
    }
    {
        zq::db::Connection holder(cs);
        holder.Execute(QStringLiteral("select pg_advisory_lock(20861, 100)"));
        if (what == u"sale") {
            // A receipt committed and not costed yet: the till's sale is marked.
            bill(70, 112, "2011-09-11", 1, 0, {"100 5 40.6667"});
            exec("update ICStockBill set FYear = 2011, FPeriod = 9 where FInterID = 70");
            exec("select zq_MarkCostWaiting(array[70])");
        }
        saveInAnotherProcess(cs, GetParam().what, receipt, GetParam().killed);
        EXPECT_GT(waiting(), 0) << "the other process's own costing took it";
    }
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(drained(5)) << waiting() << " marks left";
    std::printf("  costed by the server's worker %lld ms after its product was free\n",
                static_cast<long long>(t.elapsed()));
    const QStringList byWorker = figures();
    exec("select sp_CacuCost()");
    EXPECT_EQ(figures(), byWorker);
}

INSTANTIATE_TEST_SUITE_P(Sources, ServerWorker,
                         ::testing::Values(WorkerSource{"AReceiptItsPressLeft", "receipt", false},
                                           WorkerSource{"AReceiptOfAProgramKilledAtItsAnswer", "receipt", true},
                                           WorkerSource{"ATillsSale", "sale", false},
                                           WorkerSource{"ABlankOut", "blankout", false}),
                         [](const ::testing::TestParamInfo<WorkerSource> &info) { return std::string(info.param.name); });

// The process that costs killed with marks waiting: its keeper starts it
// again, and the new one costs them.
TEST_F(CostEveryKind, TheServersWorkerKilledIsStartedAgainAndCostsWhatWaits)
{
    const qint64 before = zqtest::costWorkerPid();
    ASSERT_GT(before, 0);
    {
        zq::db::Connection holder(cs);
        holder.Execute(QStringLiteral("select pg_advisory_lock(20861, 100)"));
        purchase(112, 1, {"100 k1 5 40.6667 10.5"});
        EXPECT_GT(waiting(), 0);
        ASSERT_EQ(::kill(pid_t(before), SIGKILL), 0);
    }
    EXPECT_TRUE(drained(10)) << waiting() << " marks left";
    EXPECT_GT(zqtest::costWorkerPid(), 0);
    EXPECT_NE(zqtest::costWorkerPid(), before);
    const QStringList byWorker = figures();
    exec("select sp_CacuCost()");
    EXPECT_EQ(figures(), byWorker);
}

}  // namespace

// The other process of ServerWorker's tests: saves on the set it is given
// and ends (or waits to be killed). Skipped in the test run itself.
TEST(ServerWorkerChild, SavesAndEnds)
{
    const QString cs = qEnvironmentVariable("ZQ_SAVER_SET");
    if (cs.isEmpty()) GTEST_SKIP() << "run by ServerWorker's tests in a process of its own";
    const QString what = qEnvironmentVariable("ZQ_SAVER_DO");
    const int bill = qEnvironmentVariableIntValue("ZQ_SAVER_BILL");
    registerBillDataComponents();
    moduleState() = {};
    SetConnString(cs);
    if (what == u"receipt") {
        PurRkd pur;
        pur.Init(cs, 2011, 9);
        RecordsetPtr rs = lines({"100 k1 5 40.6667 10.5"});
        QString billNo;
        int id = 0;
        pur.SaveData(112, QDate(2011, 9, 10), billNo, 1, 9, 5, {}, 1, 0, id, rs, {}, {}, cells({}));
    } else if (what == u"sale") {
        sell(cs, {"100 1 30 10.5 0 0 0"});
    } else if (what == u"blankout") {
        PublicData list;
        list.Init(cs);
        list.SetUserID(1);
        list.DelBill(bill, 112, 2011, 9, true);
    } else {
        FAIL() << what.toStdString();
    }
    std::printf("saved\n");
    std::fflush(stdout);
    if (qEnvironmentVariableIntValue("ZQ_SAVER_HANG"))
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}
