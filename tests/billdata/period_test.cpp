#include "billdata_fixture.h"

#include "billdata/PosData.h"
#include "billdata/PublicData.h"
#include "billdata/PurRkd.h"
#include "billdata/SFKData.h"
#include "billdata/vipOrder.h"
#include "cash/cashheader.h"
#include "core/error.h"
#include "database/accountsets.h"
#include "database/schema.h"
#include "db/connection.h"
#include "db/localserver.h"
#include "db/savescope.h"
#include "pos/takings.h"
#include "handsession.h"
#include "secondserver.h"
#include "vip/vipdata.h"

#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

using namespace billfixture;

namespace {

// The month closed as the window closes it, on a connection of its own:
// the refusal's words, or nothing when it closed.
QString closeMonth(const QString &cs, int timeoutSeconds)
{
    try {
        zq::db::Connection closer(cs);
        closer.setCommandTimeout(timeoutSeconds);
        closer.Execute(QStringLiteral("select sp_ClosePeriod()"));
        return {};
    } catch (const zq::Error &e) {
        return e.description();
    }
}

// September 2011 open with the opening closed, so the month can be closed;
// store 1 holds 10 pieces of product 200 bought at 10.5 on credit.
class Periods : public BillData {
protected:
    void SetUp() override
    {
        BillData::SetUp();
        setSetting(cs, "Closed", 1);
        setSetting(cs, "StartYear", 2011);
        setSetting(cs, "StartPeriod", 9);
        bill(50, 112, "2011-09-01", 1, 0, {"200 10 10.5"});
        exec("update ICStockBill set FSettleID = 1 where FInterID = 50");
    }

    // Backends of the account set now waiting for a lock.
    int waiting() const
    {
        return zqtest::scalar(cs, QStringLiteral("select count(*) from pg_stat_activity "
                                                 "where datname = current_database() and wait_event_type = 'Lock'"))
            .toInt();
    }
    // Waits (bounded) until `n` backends wait for a lock or `done` is set.
    bool waitFor(int n, const std::atomic<bool> &done) const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            if (done || waiting() >= n) return !done;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

struct SavePath {
    const char *name;
    int counterKey;   // the ICMaxNum row its id comes from
    std::function<void(const QString &cs, const QDate &date)> save;
    // The figure the close carries into the next month, and what it is
    // with the bill saved in September.
    const char *carriedSql;
    const char *carried;
    // A restore: makes the bills it revives, blanked out on the days the
    // test saves on, and names the row it locks once it holds the month
    // (the test holds that row in place of the counter's).
    std::function<void(const QString &cs)> blankOut = {};
    const char *heldRow = nullptr;
};

void savePurchase(const QString &, const QDate &date)
{
    zq::billdata::PurRkd pur;
    pur.Init(zq::billdata::GetConnString(), 2011, 9);
    QString billNo;
    int id = 0;
    RecordsetPtr rs = lines({"200 1 3 40.6667"});
    pur.SaveData(112, date, billNo, 1, 9, 5, QStringLiteral("在途"), 1, 1, id, rs, Currency(3),
                 Currency::fromString(QStringLiteral("122.0001")), cells({}));
}

void saveSale(const QString &, const QDate &date)
{
    zq::billdata::PosData pos;
    pos.Init(zq::billdata::GetConnString(), 2011, 9);
    RecordsetPtr rs = retailLines({"200 2 80 10.5 0 0 0"});
    pos.SaveData(1, date, rs, Currency(80), Currency(80), Currency(), Currency(), Currency(), QString(),
                 QStringLiteral("早班"), Currency(), 0, 1, Currency(80), Currency(), Currency(), RecordsetPtr(),
                 Currency(), false, Currency(), Currency(), Currency(), QStringLiteral("一号机"), 0, QString());
}

void saveCashReceipt(const QString &cs, const QDate &date)
{
    zq::cash::CashContext ctx;
    ctx.connString = cs;
    ctx.userId = 1;
    ctx.manager = true;
    zq::cash::saveCashHeader(ctx, 101, 0, date,
                             {{QStringLiteral("FDate"), date},
                              {QStringLiteral("FInAcctID"), 5},
                              {QStringLiteral("FSumAmount"), cur("150")}});
}

const char *const kSaveDays[] = {"2011-09-20", "2011-10-31"};

// Restores, through the class's own routine, the bill that `blankedBills`
// made for `date` (ids from `First` on).
template <class Keeper, int First>
void restoreOn(const QString &, const QDate &date)
{
    Keeper keeper;
    keeper.Init(zq::billdata::GetConnString(), 2011, 9);
    keeper.UnblankOut(First + (date.month() == 9 ? 0 : 1));
}

// Runs `statements` for each of the days the test saves on, with the
// bill's id (%1, from `first` on) and the day (%2): bills blanked out.
void blankedBills(const QString &cs, int first, std::initializer_list<const char *> statements)
{
    for (const char *day : kSaveDays) {
        for (const char *sql : statements) zqtest::exec(cs, QString::fromUtf8(sql).arg(first).arg(QLatin1String(day)));
        ++first;
    }
}

// A purchase of 3 pieces into store 1.
void blankPurchases(const QString &cs)
{
    blankedBills(cs, 70,
                 {"insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOrgaID, FDeleted) "
                  "values (%1, 112, '%2', 'B%1', 1, 9, 1)",
                  "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                  "values (%1, 1, 200, '1', 3, 10.5, 31.5)",
                  "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                  "values (%1, 200, '1', '', 0, 3)"});
}

// A payment of 100 to supplier 9 out of the cash account.
void blankPayments(const QString &cs)
{
    blankedBills(cs, 80,
                 {"insert into WLBill (FInterID, FTranType, FDate, FBillNo, FAcctID, FOrgaID, FSettleAmount, FSumAmount, "
                  "FDeleted) values (%1, 13, '%2', 'F%1', 5, 9, 100, 100, 1)"});
}

// A member's order with a deposit of 30 into the cash account, blanked
// out with its deposit.
void blankMemberOrders(const QString &cs)
{
    blankedBills(cs, 90,
                 {"insert into ICOrder (FInterID, FTranType, FDate, FBillNo, FEarnest, FAcctID, FDeleted) "
                  "values (%1, 21, '%2', 'D%1', 30, 5, 1)",
                  "insert into WLBill (FInterID, FTranType, FDate, FBillNo, FAcctID, FSumAmount, FSettleAmount, "
                  "FOrderBillID, FDeleted) values (%1 + 100, 23, '%2', 'SK%1', 5, 30, 30, %1, 1)"});
}

class PeriodPaths : public Periods, public ::testing::WithParamInterface<SavePath> {};

// A save or restore in flight when the month is closed: the close waits for
// it and carries it into the next month. One that starts while a close runs
// waits for it, and its date in the month just closed is refused.
TEST_P(PeriodPaths, ACloseWaitsForSavesInFlightAndLaterSavesSeeTheNewMonth)
{
    const SavePath &path = GetParam();
    exec("insert into ICMaxNum (FTranType, FMaxNum, FDescription) values (?, 1000, '') on conflict do nothing",
         {path.counterKey});
    if (path.blankOut) path.blankOut(cs);
    const QString heldRow = path.heldRow ? QString::fromUtf8(path.heldRow)
                                         : QStringLiteral("select 1 from ICMaxNum where FTranType = %1 for update")
                                               .arg(path.counterKey);

    // 1. The save holds the month and then waits for its id (another
    // session holds the counter row); the close must wait for the save.
    {
        zq::db::Connection holder(cs);
        zq::db::Transaction hold(holder);
        holder.Execute(heldRow);
        std::atomic<bool> saved{false}, closed{false};
        QString saveError;
        std::thread save([&] {
            try {
                path.save(cs, QDate(2011, 9, 20));
            } catch (const zq::Error &e) {
                saveError = e.description();
            }
            saved = true;
        });
        ASSERT_TRUE(waitFor(1, saved)) << "the save did not wait for the held row: " << saveError.toStdString();
        std::thread close([&] {
            zq::db::Connection c(cs);
            c.Execute(QStringLiteral("select sp_ClosePeriod()"));
            closed = true;
        });
        const bool closeWaited = waitFor(2, closed);
        hold.commit();
        save.join();
        close.join();
        EXPECT_TRUE(closeWaited) << "the close ran past a save in flight";
        EXPECT_EQ(saveError, QString());
    }
    EXPECT_EQ(scalar("select zq_SettingInt('CurrentPeriod')").toInt(), 10);
    EXPECT_EQ(scalar(path.carriedSql).toString(), QString::fromUtf8(path.carried));

    // 2. A close in flight (not yet committed): a save dated in October waits
    // for it and is then refused, naming the date; nothing is written.
    const auto inForce = [&] {
        return scalar("select (select count(*) from ICStockBill where coalesce(FDeleted, 0) = 0) "
                      "+ (select count(*) from CashBill where coalesce(FDeleted, 0) = 0) "
                      "+ (select count(*) from WLBill where coalesce(FDeleted, 0) = 0) "
                      "+ (select count(*) from ICOrder where coalesce(FDeleted, 0) = 0)")
            .toInt();
    };
    const int before = inForce();
    {
        zq::db::Connection closer(cs);
        zq::db::Transaction closing(closer);
        closer.Execute(QStringLiteral("select sp_ClosePeriod()"));
        std::atomic<bool> saved{false};
        QString saveError;
        std::thread save([&] {
            try {
                path.save(cs, QDate(2011, 10, 31));
            } catch (const zq::Error &e) {
                saveError = e.description();
            }
            saved = true;
        });
        const bool saveWaited = waitFor(1, saved);
        closing.commit();
        save.join();
        EXPECT_TRUE(saveWaited) << "the save did not wait for the close";
        EXPECT_TRUE(saveError.contains(QStringLiteral("2011-10-31")) && saveError.contains(QStringLiteral("已经结帐")))
            << saveError.toStdString();
    }
    EXPECT_EQ(inForce(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PeriodPaths,
    ::testing::Values(
        SavePath{"StockBill", 0, savePurchase,
                 "select trim_scale(sum(FBegQty)) from ICBal_Entry where FYear = 2011 and FPeriod = 10 "
                 "and FStockID = 1 and FItemID = 200",
                 "13"},
        SavePath{"CounterSale", 0, saveSale,
                 "select trim_scale(sum(FBegQty)) from ICBal_Entry where FYear = 2011 and FPeriod = 10 "
                 "and FStockID = 1 and FItemID = 200",
                 "8"},
        SavePath{"CashBill", 2, saveCashReceipt,
                 "select trim_scale(sum(FBegBal)) from CashBal where FYear = 2011 and FPeriod = 10 "
                 "and FItemClassID = 11 and FItemID = 5",
                 "150"},
        SavePath{"PurchaseRestore", 0, restoreOn<zq::billdata::PurRkd, 70>,
                 "select trim_scale(sum(FBegQty)) from ICBal_Entry where FYear = 2011 and FPeriod = 10 "
                 "and FStockID = 1 and FItemID = 200",
                 "13", blankPurchases, "select 1 from ICStockBill where FInterID = 70 for update"},
        SavePath{"PaymentRestore", 0, restoreOn<zq::billdata::SFKData, 80>,
                 "select trim_scale(sum(FBegBal)) from CashBal where FYear = 2011 and FPeriod = 10 "
                 "and FItemClassID = 11 and FItemID = 5",
                 "-100", blankPayments, "select 1 from WLBill where FInterID = 80 for update"},
        SavePath{"MemberOrderRestore", 0, restoreOn<zq::billdata::vipOrder, 90>,
                 "select trim_scale(sum(FBegBal)) from CashBal where FYear = 2011 and FPeriod = 10 "
                 "and FItemClassID = 11 and FItemID = 5",
                 "30", blankMemberOrders, "select 1 from ICOrder where FInterID = 90 for update"}),
    [](const ::testing::TestParamInfo<SavePath> &info) { return std::string(info.param.name); });

// Eight tills ringing sales back to back, with no pause between them: a
// month close started among them gets its turn within seconds (the tills
// wait for it, not it for a moment without a sale in flight); each till is
// then refused the closed month, and every sale saved is in the month
// closed.
TEST_F(Periods, ACloseAmongBusyTillsGetsItsTurnWithinSeconds)
{
    constexpr int kTills = 8;
    std::atomic<int> saved{0}, refused{0};
    std::vector<QString> otherErrors(kTills);
    std::vector<std::thread> tills;
    for (int t = 0; t < kTills; ++t)
        tills.emplace_back([&, t] {
            zq::billdata::PosData pos;
            // Until the month is closed to them, or a bound the close must
            // come well within.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(12);
            while (std::chrono::steady_clock::now() < until) {
                RecordsetPtr rs = retailLines({"200 1 40 10.5 0 0 0"});
                try {
                    pos.SaveData(1, QDate(2011, 9, 20), rs, Currency(40), Currency(40), {}, {}, {}, {},
                                 QStringLiteral("早班"), {}, 0, 1, Currency(40), {}, {}, RecordsetPtr(), {}, false, {},
                                 {}, {}, QStringLiteral("一号机"), 0, {});
                    ++saved;
                } catch (const zq::Error &e) {
                    if (e.description().contains(QStringLiteral("已经结帐"))) {
                        ++refused;
                        return;
                    }
                    otherErrors[size_t(t)] = e.description();
                    return;
                }
            }
        });
    // The tills at full speed before the close is asked.
    while (saved < 3 * kTills) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int savedBefore = saved;
    const auto asked = std::chrono::steady_clock::now();
    {
        zq::db::Connection closer(cs);
        closer.Execute(QStringLiteral("select sp_ClosePeriod()"));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    // The tills went on selling meanwhile, up to the close.
    for (std::thread &t : tills) t.join();
    EXPECT_LT(seconds, 5.0) << "the close waited for the tills";
    for (const QString &e : otherErrors) EXPECT_EQ(e, QString());
    EXPECT_EQ(refused, kTills);
    EXPECT_GT(saved, savedBefore);
    EXPECT_EQ(scalar("select zq_SettingInt('CurrentPeriod')").toInt(), 10);
    // Bought 10 pieces, one sold a sale: every sale saved is in September's
    // balance carried to October, none after it.
    EXPECT_EQ(scalar("select count(*) from ICStockBill where FTranType = 99").toInt(), saved.load());
    EXPECT_EQ(scalar("select trim_scale(sum(FBegQty)) from ICBal_Entry where FYear = 2011 and FPeriod = 10 "
                     "and FStockID = 1 and FItemID = 200")
                  .toString(),
              QString::number(10 - saved));
}

// The purchase routine, whoever calls it, refuses a date no bill can have
// and one in a closed month, naming the date, and writes nothing.
// The close beside the server's costing worker busy with the marks of 600
// products: the close finishes (it drains what is left under its hold), it
// is not refused naming the worker, and the worker is not ended by it.
TEST_F(Periods, TheCloseBesideTheServersWorkerDrainingFinishesAndLeavesItRunning)
{
    setSetting(cs, "CostStyle", "1");
    exec("insert into t_ICItem (FItemID, FNumber, FName) "
         "select g, 'W' || g, '款' || g from generate_series(1000, 1599) g");
    QStringList receipt, sale;
    for (int item = 1000; item < 1600; ++item) {
        receipt << QStringLiteral("%1 5 %2").arg(item).arg(10 + item % 7);
        sale << QStringLiteral("%1 2 30").arg(item);
    }
    bill(60, 112, "2011-09-03", 1, 0, receipt);
    bill(61, 99, "2011-09-04", 0, 1, sale);
    exec("update ICStockBill set FYear = 2011, FPeriod = 9 where FInterID in (60, 61)");
    const qint64 worker = zqtest::costWorkerPid();
    ASSERT_GT(worker, 0);
    exec("select zq_MarkCostWaiting(array[60, 61])");
    const int marked = scalar("select count(*) from t_icitem_cost_wait").toInt();
    // Until the worker is at them.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (scalar("select count(*) from t_icitem_cost_wait").toInt() >= marked && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_GT(scalar("select count(*) from t_icitem_cost_wait").toInt(), 0) << "the worker was done before the close";
    const QString closeError = closeMonth(cs, 60);
    EXPECT_EQ(closeError, QString());
    EXPECT_EQ(scalar("select zq_SettingInt('CurrentPeriod')").toInt(), 10);
    EXPECT_EQ(scalar("select count(*) from t_icitem_cost_wait").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from ICStockBillEntry e join t_icitem_cost c on c.FItemID = e.FItemID "
                     "and c.FYear = 2011 and c.FPeriod = 9 where e.FInterID = 61 and e.FCost is distinct from e.FQty * c.FPrice")
                  .toInt(),
              0);
    EXPECT_EQ(zqtest::costWorkerPid(), worker) << "the worker was ended";
}

TEST_F(Periods, APurchaseDatedImpossiblyOrInAClosedMonthIsRefusedNamingTheDate)
{
    struct Case {
        QDate date;
        const char *named;
    };
    for (const Case &c : {Case{QDate(1, 1, 1), "0001-01-01"}, Case{QDate(9999, 12, 31), "9999-12-31"},
                          Case{QDate(2011, 8, 31), "2011-08-31"}, Case{QDate(), "日期"}}) {
        QString message;
        EXPECT_NE(zqtest::errorNumberOf([&] { savePurchase(cs, c.date); }, &message), 0) << c.named;
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.named))) << message.toStdString();
    }
    EXPECT_EQ(scalar("select count(*) from ICStockBill").toInt(), 1);
    savePurchase(cs, QDate(2011, 9, 30));
    EXPECT_EQ(scalar("select count(*) from ICStockBill").toInt(), 2);
}

// Saving a bill of a closed month again, even with a date in the open
// month, would take its rows out of the closed month: refused.
// A month's prices are new to statistics that know the earlier months only;
// the costing that joins the month's lines to them (before the close's hold
// and under it) must not be planned for a price or two.
TEST_F(Periods, AMonthCostedWholeHasItsPricesKnownToThePlanner)
{
    setSetting(cs, "CostStyle", 1);
    exec("insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FUnit, FSizeID) "
         "select g, 'P' || g, 'Item ' || g, 'N' || g, '件', 0 from generate_series(1000, 1299) g");
    exec("insert into t_icitem_cost (FYear, FPeriod, FItemID, FPrice) "
         "select 2011, 8, g, 10 from generate_series(1000, 1299) g");
    exec("analyze t_icitem_cost");
    exec("insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FInStockID, FOrgaID, "
         "FSumAmount, FDeleted) "
         "select i, 112, date '2011-09-02', 2011, 9, 'R' || i, 1, 9, 405, 0 from generate_series(1000, 1299) i");
    exec("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
         "select i, 1, i, '1', 10, 40.5, 405 from generate_series(1000, 1299) i");
    // The estimate read inside the costing's own transaction, as the close's
    // next statements are planned.
    exec("create function zq_test_costed_estimate() returns numeric language plpgsql as $$ "
         "declare p json; begin perform sp_CacuCost(); "
         "execute 'explain (format json) select 1 from t_icitem_cost where FYear = 2011 and FPeriod = 9' into p; "
         "return (p -> 0 -> 'Plan' ->> 'Plan Rows')::numeric; end $$");
    const double estimate = zqtest::scalar(cs, QStringLiteral("select zq_test_costed_estimate()")).toDouble();
    EXPECT_GE(estimate, 75) << "300 prices written, the planner expects " << estimate;
    EXPECT_EQ(zqtest::scalar(cs, QStringLiteral("select count(*) from t_icitem_cost where FYear = 2011 and FPeriod = 9 "
                                                "and FPrice = 40.5"))
                  .toInt(),
              300);
}

TEST_F(Periods, ABillOfAClosedMonthIsNotSavedOverIntoTheOpenOne)
{
    bill(60, 112, "2011-08-20", 1, 0, {"200 2 40.6667"});
    zq::billdata::PurRkd pur;
    pur.Init(cs, 2011, 9);
    QString billNo = QStringLiteral("B60"), message;
    int id = 60;
    RecordsetPtr rs = lines({"200 1 3 10.5"});
    EXPECT_NE(zqtest::errorNumberOf([&] {
                  pur.SaveData(112, QDate(2011, 9, 5), billNo, 1, 9, 5, {}, 1, 1, id, rs, Currency(3),
                               Currency::fromString(QStringLiteral("31.5")), cells({}));
              }, &message), 0);
    EXPECT_TRUE(message.contains(QStringLiteral("以前月份"))) << message.toStdString();
    EXPECT_EQ(scalar("select concat_ws('/', FDate, (select trim_scale(sum(FQty)) from ICStockBillEntry "
                     "where FInterID = 60)) from ICStockBill where FInterID = 60")
                  .toString(),
              QStringLiteral("2011-08-20/2"));
}

// The set on a server reached as a store's PCs reach theirs: over TCP and
// TLS, with a login role.
class PeriodsOverTls : public Periods {
protected:
    QString newAccountSet() override
    {
        const zqtest::SecondServer &server = zqtest::secondServer();
        setName = server.freshAccountSet();
        return zq::database::connectionString({server.server, server.user, server.password}, setName);
    }
    // The set as the server's superuser reaches it, on its socket.
    QString superuserSet() const
    {
        return zq::database::connectionString(
            {zqtest::secondServer().superuser, zq::db::LocalServer::superUser(), QString()}, setName);
    }
    QString setName;

    // A counter sale of one piece of product 200 in store 1, as the till
    // saves it; the seconds it took.
    static double sellOne(zq::billdata::PosData &pos, const QDate &day, int member = 0,
                          const char *line = "200 1 40 10.5 0 0 0")
    {
        const auto from = std::chrono::steady_clock::now();
        RecordsetPtr rs = retailLines({QString::fromUtf8(line)});
        pos.SaveData(1, day, rs, Currency(40), Currency(40), {}, {}, {}, {}, QStringLiteral("早班"), {}, member, 1,
                     Currency(40), {}, {}, RecordsetPtr(), {}, false, {}, {}, {}, QStringLiteral("一号机"), 0, {});
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    }
    static double since(std::chrono::steady_clock::time_point from)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    }
    // A hand-typed holder told to stop once it has had 5 s to find it was
    // ended at its next statement: whether it was.
    static bool stopHolder(std::thread &holder, const std::atomic<bool> &gone, std::atomic<bool> &stop)
    {
        const auto told = std::chrono::steady_clock::now();
        while (!gone && since(told) < 5) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const bool ended = gone;
        stop = true;
        holder.join();
        return ended;
    }

    // A sale tried as sellOne does, that keeps what it met: empty when it
    // was saved, else the message; and the seconds it waited.
    struct TriedSale {
        QString error;
        double seconds = 0;
    };
    static TriedSale trySale(zq::billdata::PosData &pos, const QDate &day, int member = 0)
    {
        const auto from = std::chrono::steady_clock::now();
        TriedSale tried;
        try {
            sellOne(pos, day, member);
        } catch (const zq::Error &e) {
            tried.error = e.description();
        }
        tried.seconds = since(from);
        return tried;
    }

    // The program's own slow save: it keeps the bill counter for the given
    // seconds from the moment it is made; join() waits for it and gives
    // empty when it committed, else what ended it.
    class SlowCounterSave {
    public:
        SlowCounterSave(const QString &cs, int seconds)
            : thread_([this, cs, seconds] {
                  try {
                      zq::db::Connection cn(cs);
                      cn.setCommandTimeout(60);
                      zq::db::Transaction t(cn);
                      cn.Execute(QStringLiteral("select 1 from ICBillNo for update"));
                      holding_ = true;
                      cn.Execute(QStringLiteral("select pg_sleep(?), count(*) from ICBillNo"), {seconds});
                      t.commit();
                      error_.clear();
                  } catch (const zq::Error &e) {
                      error_ = e.description();
                  }
                  holding_ = true;
              })
        {
            while (!holding_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ~SlowCounterSave()
        {
            if (thread_.joinable()) thread_.join();
        }
        QString join()
        {
            thread_.join();
            return error_;
        }

    private:
        std::atomic<bool> holding_{false};
        QString error_ = QStringLiteral("not run");
        std::thread thread_;
    };

    // October as fillStaleOctober leaves it, with 1 000 pieces of product
    // 1131 lent out from store 1 on the 2nd and every product bought on the
    // 3rd, so that the close costs every sale and the lent line again.
    void lendAndBuyEveryProduct()
    {
        exec("insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FOutStockID, FDeleted) "
             "values (90000, 27, '2011-10-02', 2011, 10, 'JC90000', 1, 0)");
        exec("insert into ICStockBillEntry (FInterID, FEntryID, FRowKey, FItemID, FQty, FUnitCost, FCost) "
             "values (90000, 0, '0', 1131, 1000, 20, 20000)");
        exec("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
             "values (90000, 1131, '0', '', 0, 1000)");
        exec("insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FInStockID, FOrgaID, "
             "FSumAmount, FDeleted) values (90001, 112, '2011-10-03', 2011, 10, 'CG90001', 1, 9, 900000, 0)");
        exec("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
             "select 90001, g - 999, g, (g - 999)::text, 50, 60, 3000 from generate_series(1000, 1299) g");
        exec("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
             "select 90001, g, (g - 999)::text, '', 0, 50 from generate_series(1000, 1299) g");
    }

    // Average costing; September closed with its bills analysed, then
    // October filled by a busy day's sales (8 000 of three lines of products
    // 1000-1299, 80 purchases) that neither an analysis nor a cost run has
    // seen, as autovacuum and the tills leave them.
    void fillStaleOctober()
    {
        setSetting(cs, "CostStyle", 1);
        exec("insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FUnit, FSizeID) "
             "select g, 'P' || g, 'Item ' || g, 'N' || g, '件', 0 from generate_series(1000, 1299) g");
        exec("select sp_ClosePeriod()");
        for (const char *table : {"ICStockBill", "ICStockBillEntry", "ICStockBillEntry_1"}) {
            exec(QStringLiteral("analyze %1").arg(QLatin1String(table)).toUtf8().constData());
            exec(QStringLiteral("alter table %1 set (autovacuum_enabled = off)").arg(QLatin1String(table)).toUtf8().constData());
        }
        exec("insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FInStockID, FOutStockID, "
             "FOrgaID, FSumAmount, FDeleted) "
             "select i, case when i % 100 = 0 then 112 else 99 end, date '2011-10-01' + i % 24, 2011, 10, 'T' || i, "
             "case when i % 100 = 0 then 1 + i % 2 end, case when i % 100 <> 0 then 1 + i % 2 end, "
             "case when i % 100 = 0 then 9 end, 120, 0 from generate_series(100000, 107999) i");
        exec("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FUnitCost, FCost) "
             "select h.FInterID, e, 1000 + (h.FInterID * 7 + e * 31) % 300, e::text, "
             "case when h.FTranType = 112 then 50 else 1 end, 40, case when h.FTranType = 112 then 2000 else 40 end, "
             "case when h.FTranType = 99 then 20 end, case when h.FTranType = 99 then 20 end "
             "from ICStockBill h, generate_series(1, 3) e where h.FInterID >= 100000");
        exec("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
             "select FInterID, FItemID, FRowKey, '', 0, FQty from ICStockBillEntry where FInterID >= 100000");
    }
};

// September closed with its bills analysed, then October filled by a busy
// day's sales (8 000 of three lines, 80 purchases) that neither an analysis
// nor a cost run has seen, as autovacuum and the tills leave them. Closed
// among eight tills selling back to back, the close takes seconds, and the
// month is held exclusively only for the close's own statements, not while
// it analyses and costs the month first; each till's save finishes or is
// told 未保存 within seconds; every sale saved is in the month carried on.
TEST_F(PeriodsOverTls, AStaleBusyMonthClosesWithinSecondsAmongSellingTills)
{
    fillStaleOctober();
    zqtest::closeTestConnections();

    constexpr int kTills = 8;
    std::atomic<int> saved{0}, toldLater{0};
    std::vector<double> slowest(kTills, 0);
    std::vector<QString> otherErrors(kTills);
    std::vector<std::thread> tills;
    for (int t = 0; t < kTills; ++t)
        tills.emplace_back([&, t] {
            zq::billdata::PosData pos;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (std::chrono::steady_clock::now() < until) {
                const auto from = std::chrono::steady_clock::now();
                try {
                    slowest[size_t(t)] = std::max(slowest[size_t(t)], sellOne(pos, QDate(2011, 10, 25)));
                    ++saved;
                } catch (const zq::Error &e) {
                    slowest[size_t(t)] = std::max(slowest[size_t(t)], since(from));
                    if (e.description().contains(QStringLiteral("已经结帐"))) return;
                    if (e.description().startsWith(QStringLiteral("未保存："))) {
                        ++toldLater;
                        continue;
                    }
                    otherErrors[size_t(t)] = e.description();
                    return;
                }
            }
        });
    while (saved < 3 * kTills) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // How long the month is held exclusively, sampled meanwhile.
    std::atomic<bool> closed{false};
    double heldSeconds = 0;
    std::thread sampler([&] {
        zq::db::Connection cn(cs);
        while (!closed) {
            const auto from = std::chrono::steady_clock::now();
            const bool held = zqtest::scalar(cn, QStringLiteral("select exists (select 1 from pg_locks where "
                                                                "locktype = 'advisory' and classid = 10130 "
                                                                "and objid = 0 and mode = 'ExclusiveLock' and granted)"))
                                  .toBool();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (held) heldSeconds += since(from);
        }
    });
    const auto asked = std::chrono::steady_clock::now();
    QString closeError;
    closeError = closeMonth(cs, 120);
    const double closeSeconds = since(asked);
    closed = true;
    sampler.join();
    for (std::thread &t : tills) t.join();
    std::printf("the close took %.2f s, the month held exclusively %.2f s; %d sales saved, %d told to save later\n",
                closeSeconds, heldSeconds, saved.load(), toldLater.load());
    EXPECT_EQ(closeError, QString());
    EXPECT_LT(closeSeconds, 10.0) << "the close of a month its statistics had not seen";
    EXPECT_LT(heldSeconds, 0.6 * closeSeconds) << "the month held while the close prepared";
    EXPECT_LT(*std::max_element(slowest.begin(), slowest.end()), 4.0) << "a till waited";
    for (const QString &e : otherErrors) EXPECT_EQ(e, QString());
    EXPECT_EQ(scalar("select zq_SettingInt('CurrentPeriod')").toInt(), 11);
    EXPECT_EQ(scalar("select count(*) from ICStockBill where FTranType = 99 and FBillNo not like 'T%'").toInt(),
              saved.load());
    EXPECT_EQ(scalar("select trim_scale(sum(FBegQty)) from ICBal_Entry where FYear = 2011 and FPeriod = 11 "
                     "and FStockID = 1 and FItemID = 200")
                  .toString(),
              QString::number(10 - saved));
    // The month's costs are those of a close without tills: every sale line
    // of product 1000 at October's average.
    EXPECT_EQ(scalar("select count(*) from ICStockBillEntry e join ICStockBill h on h.FInterID = e.FInterID "
                     "join t_icitem_cost c on c.FItemID = e.FItemID and c.FYear = 2011 and c.FPeriod = 10 "
                     "where h.FTranType = 99 and h.FPeriod = 10 and e.FCost is distinct from e.FQty * c.FPrice")
                  .toInt(),
              0);
}

// Until the close holds the month it writes nothing a save needs: with a
// save in flight keeping the month from it, the month's sale lines and
// bills, a line lent out in the month and the products it costs are free to
// every save, so that a save holding the month never waits on the close
// while the close waits for it.
TEST_F(PeriodsOverTls, BeforeItHoldsTheMonthTheCloseLocksNothingASaveNeeds)
{
    fillStaleOctober();
    lendAndBuyEveryProduct();
    exec("create table zq_test_gate (x integer)");
    exec("insert into zq_test_gate values (1)");
    zqtest::closeTestConnections();
    const auto monthLocks = [&](const char *mode, bool granted) {
        return scalar(QStringLiteral("select count(*) from pg_locks where locktype = 'advisory' and classid = 10130 "
                                     "and objid = 0 and mode = '%1' and granted = %2")
                          .arg(QLatin1String(mode), granted ? QStringLiteral("true") : QStringLiteral("false"))
                          .toUtf8()
                          .constData())
            .toInt();
    };
    const auto until = [](int seconds) { return std::chrono::steady_clock::now() + std::chrono::seconds(seconds); };

    zq::db::Connection gate(cs);
    zq::db::Transaction gated(gate);
    gate.Execute(QStringLiteral("set local idle_in_transaction_session_timeout = 0"));
    gate.Execute(QStringLiteral("select x from zq_test_gate for update"));
    std::thread inFlight([&] {
        zq::db::Connection save(cs);
        save.Execute(QStringLiteral("select zq_LockOpenMonth(), (select x from zq_test_gate for update)"));
    });
    for (const auto end = until(10); monthLocks("ShareLock", true) == 0 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    QString closeError;
    std::thread close([&] {
        closeError = closeMonth(cs, 60);
    });
    for (const auto end = until(20); monthLocks("ExclusiveLock", false) == 0 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    zq::db::Connection probe(cs);
    for (const char *needed : {"select 1 from ICStockBillEntry where FInterID = 90000 for update",
                               "select 1 from ICStockBillEntry where FInterID = 100001 for update",
                               "select 1 from ICStockBill where FInterID = 100001 for update",
                               "select 1 from t_ICItem where FItemID = 1131 for update"}) {
        zq::db::Transaction t(probe);
        probe.Execute(QStringLiteral("set local lock_timeout = '200ms'"));
        QString error;
        try {
            probe.Execute(QString::fromUtf8(needed));
        } catch (const zq::Error &e) {
            error = e.sqlState();
        }
        EXPECT_EQ(error, QString()) << needed << ": locked by the close before it held the month";
    }
    EXPECT_EQ(monthLocks("ExclusiveLock", true), 0) << "the close held the month meanwhile";
    gated.commit();
    inFlight.join();
    close.join();
    EXPECT_EQ(closeError, QString());
    EXPECT_EQ(scalar("select zq_SettingInt('CurrentPeriod')").toInt(), 11);
    // Costed under the hold as before it: the lent line and every sale of
    // product 1131 at October's average, the product's average cost too.
    EXPECT_EQ(scalar("select count(*) from ICStockBillEntry e join ICStockBill h on h.FInterID = e.FInterID "
                     "join t_icitem_cost c on c.FItemID = e.FItemID and c.FYear = 2011 and c.FPeriod = 10 "
                     "where h.FTranType in (27, 99) and h.FPeriod = 10 and e.FItemID = 1131 "
                     "and e.FUnitCost is distinct from c.FPrice")
                  .toInt(),
              0);
    EXPECT_EQ(scalar("select count(*) from t_ICItem i join t_icitem_cost c on c.FItemID = i.FItemID "
                     "and c.FYear = 2011 and c.FPeriod = 10 where i.FPjCost is distinct from c.FPrice")
                  .toInt(),
              0);
}

// Beside the close of a busy month, what the back office and the tills do
// with its products and bills meanwhile: purchase receipts (the product's
// purchase price), sales from a line lent out in the month, blank-outs of
// its sales and edits of a product's card. None waits on the close in a
// circle (a deadlock, one of them aborted) nor for longer than the close
// runs: each is done or told within seconds, and the close goes through.
TEST_F(PeriodsOverTls, SavesOfABusyMonthsProductsBesideItsCloseAreDoneOrToldWithinSeconds)
{
    fillStaleOctober();
    lendAndBuyEveryProduct();
    // The close writing the products' average costs takes half a second
    // more, so that a save meeting what it wrote surely comes meanwhile.
    exec("create function zq_test_pause() returns trigger language plpgsql as $$ "
         "begin perform pg_sleep(0.5); return null; end $$");
    exec("create trigger zq_test_pause after update on t_ICItem for each statement "
         "when (current_query() ilike '%closeperiod%') execute function zq_test_pause()");
    zqtest::closeTestConnections();

    struct Worker {
        const char *name;
        std::function<void(int)> step;
        double slowest = 0;
        std::atomic<int> done{0};
        QString error;
    };
    Worker workers[] = {
        {"purchase receipt", [&](int) {
             zq::billdata::PurRkd pur;
             pur.Init(cs, 2011, 10);
             QString billNo;
             int id = 0;
             RecordsetPtr rs = lines({"1131 1 3 40"});
             pur.SaveData(112, QDate(2011, 10, 25), billNo, 1, 9, 5, {}, 1, 1, id, rs, Currency(3), Currency(120),
                          cells({}));
         }, 0, {}, {}},
        {"sale from a lent line", [&](int) {
             zq::billdata::PosData pos;
             pos.Init(cs, 2011, 10);
             sellOne(pos, QDate(2011, 10, 25), 0, "1131 1 40 20 90000 0 27");
         }, 0, {}, {}},
        {"blank-out of a sale", [&](int n) {
             zq::billdata::PublicData data;
             data.SetUserID(1);
             data.DelBill(100001 + n + n / 99, 99, 2011, 10, true);
         }, 0, {}, {}},
        {"product card edit", [&](int n) {
             zq::db::Connection cn(cs);
             cn.Execute(QStringLiteral("update t_ICItem set FName = ? where FItemID = 1131"),
                        {QStringLiteral("Item 1131 %1").arg(n)});
         }, 0, {}, {}},
    };
    std::atomic<bool> asked{false}, closed{false};
    std::vector<std::thread> threads;
    for (Worker &w : workers)
        threads.emplace_back([&] {
            while (&w == &workers[0] && !asked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (int n = 0; !closed; ++n) {
                const auto from = std::chrono::steady_clock::now();
                try {
                    w.step(n);
                    ++w.done;
                } catch (const zq::Error &e) {
                    const QString told = e.description();
                    if (told.contains(QStringLiteral("正在月底结帐"))) {
                        w.slowest = std::max(w.slowest, since(from));
                        continue;
                    }
                    // The month closed under it: done.
                    if (!told.contains(QStringLiteral("已经结帐")) && !told.contains(QStringLiteral("以前月份")))
                        w.error = told;
                    w.slowest = std::max(w.slowest, since(from));
                    return;
                }
                w.slowest = std::max(w.slowest, since(from));
            }
        });
    // The close asked as they begin, so that it costs the month as the tills
    // left it while they work; the receipts begin with it (each one's cost
    // run would cost the month first).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until
           && std::any_of(std::begin(workers) + 1, std::end(workers), [](const Worker &w) { return w.done < 1; }))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    asked = true;
    const auto deadlocks = [&] {
        return scalar("select deadlocks from pg_stat_database where datname = current_database()").toInt();
    };
    const int deadlocksBefore = deadlocks();
    const auto askedAt = std::chrono::steady_clock::now();
    QString closeError;
    closeError = closeMonth(cs, 120);
    const double closeSeconds = since(askedAt);
    closed = true;
    for (std::thread &t : threads) t.join();
    EXPECT_EQ(closeError, QString());
    EXPECT_EQ(scalar("select zq_SettingInt('CurrentPeriod')").toInt(), 11);
    // A save aborted by the server in a deadlock is tried again unseen: the
    // server's count tells, once the sessions have ended and reported it.
    zqtest::closeTestConnections();
    const auto reported = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (deadlocks() == deadlocksBefore && std::chrono::steady_clock::now() < reported)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(deadlocks(), deadlocksBefore) << "a save and the close waited for each other";
    for (const Worker &w : workers) {
        std::printf("%s: %d done, the slowest %.2f s (the close %.2f s)\n", w.name, w.done.load(), w.slowest,
                    closeSeconds);
        EXPECT_EQ(w.error, QString()) << w.name;
        EXPECT_LT(w.slowest, closeSeconds + 4.0) << w.name << " waited past the close";
    }
}

// Whoever keeps the month or the costing lock as the program never would
// (a hand-typed session holding it at session level and left idle, held in
// a statement that sleeps, held in a transaction left idle with its limit
// lifted) costs a till's save and a close a few seconds: the session is
// ended and both go through. A save in progress keeps the month: the close
// is refused in Chinese and changes nothing. A superuser's session cannot
// be ended: both are refused naming another connection, not a close that
// does not run.
struct MonthHold {
    const char *name;
    std::vector<const char *> sql;
    bool inTransaction;   // the statements in one transaction, left open
    bool runsOn;          // the last statement runs on
    bool superuser;
    const char *saveError;    // what the save is told ("" saved)
    const char *closeError;   // what the close is told ("" closed)
    bool ended;
    bool program = false;   // the holder a session of the program's own (else typed by hand)
};

class MonthHolds : public PeriodsOverTls, public ::testing::WithParamInterface<MonthHold> {};

TEST_P(MonthHolds, CostASaveAndTheCloseSecondsAndAChineseMessage)
{
    const MonthHold &hold = GetParam();
    setSetting(cs, "CostStyle", 1);
    // A row a save in progress waits for, held meanwhile.
    exec("create table zq_test_gate (x integer)");
    exec("insert into zq_test_gate values (1)");
    zq::db::Connection gate(cs);
    zq::db::Transaction gated(gate);
    gate.Execute(QStringLiteral("set local idle_in_transaction_session_timeout = 0"));
    gate.Execute(QStringLiteral("select x from zq_test_gate for update"));

    std::unique_ptr<zqtest::HandSession> hand;
    std::atomic<bool> programGone{false};
    std::thread program;
    if (hold.program) {
        program = std::thread([&] {
            try {
                zq::db::Connection holder(cs);
                holder.Execute(QString::fromUtf8(hold.sql.back()));
            } catch (const zq::Error &) {
                programGone = true;
            }
        });
    } else {
        const zqtest::SecondServer &server = zqtest::secondServer();
        hand = std::make_unique<zqtest::HandSession>(
            hold.superuser ? zq::database::ServerLogin{server.superuser, zq::db::LocalServer::superUser(), QString()}
                           : zq::database::ServerLogin{server.server, server.user, server.password},
            setName);
        if (hold.inTransaction) hand->exec("begin");
        for (size_t i = 0; i + 1 < hold.sql.size(); ++i) hand->exec(hold.sql[i]);
        if (hold.runsOn)
            hand->start(hold.sql.back());
        else
            hand->exec(hold.sql.back());
    }
    while (hold.runsOn
           && zqtest::scalar(cs, QStringLiteral("select count(*) from pg_locks where locktype = 'advisory' "
                                                "and classid = 10130 and objid = 0 and granted"))
                      .toInt() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    zq::billdata::PosData pos;
    pos.Init(cs, 2011, 9);
    const auto sold = std::chrono::steady_clock::now();
    QString saveError;
    try {
        sellOne(pos, QDate(2011, 9, 20));
    } catch (const zq::Error &e) {
        saveError = e.description();
    }
    EXPECT_LT(since(sold), 8.0) << "the save waited on the holder";
    EXPECT_TRUE(QString::fromUtf8(hold.saveError).isEmpty() ? saveError.isEmpty()
                                                            : saveError.contains(QString::fromUtf8(hold.saveError)))
        << saveError.toStdString();
    EXPECT_FALSE(saveError.contains(QStringLiteral("正在月底结帐"))) << "no close runs";
    if (hold.superuser)
        EXPECT_TRUE(saveError.contains(QStringLiteral("用户 ") + zq::db::LocalServer::superUser()))
            << "the holder named: " << saveError.toStdString();

    const auto asked = std::chrono::steady_clock::now();
    QString closeError;
    closeError = closeMonth(cs, 40);
    EXPECT_LT(since(asked), 10.0) << "the close waited on the holder";
    if (QString::fromUtf8(hold.closeError).isEmpty()) {
        EXPECT_EQ(closeError, QString());
        EXPECT_EQ(scalar("select zq_SettingInt('CurrentPeriod')").toInt(), 10);
    } else {
        EXPECT_TRUE(closeError.contains(QString::fromUtf8(hold.closeError))) << closeError.toStdString();
        EXPECT_EQ(scalar("select zq_SettingInt('CurrentPeriod')").toInt(), 9);
        EXPECT_EQ(scalar("select count(*) from ICBal_Entry").toInt(), 0);
    }
    gated.commit();
    if (program.joinable()) program.join();
    if (hand) EXPECT_EQ(hand->ended(), hold.ended) << "the holder ended or left as it should not be";
    if (hold.program) EXPECT_FALSE(programGone) << "the program's own save was ended";
}

INSTANTIATE_TEST_SUITE_P(
    Holders, MonthHolds,
    ::testing::Values(
        MonthHold{"ATransactionLeftIdleHoldingItShared",
                  {"set local idle_in_transaction_session_timeout = 0", "select pg_advisory_xact_lock_shared(10130, 0)"},
                  true, false, false, "", "", true},
        MonthHold{"AStatementHoldingItAsleep", {"select pg_advisory_xact_lock(10130, 0), pg_sleep(60)"}, false, true,
                  false, "", "", true},
        MonthHold{"ATransactionLeftIdleWithoutItsLimit",
                  {"set local idle_in_transaction_session_timeout = 0", "select pg_advisory_xact_lock(10130, 0)"}, true,
                  false, false, "", "", true},
        MonthHold{"ATransactionLeftIdleHoldingTheCostingLock",
                  {"set local idle_in_transaction_session_timeout = 0", "select pg_advisory_xact_lock(hashtext('zq_costing'))"},
                  true, false, false, "", "", true},
        MonthHold{"ASaveInProgress", {"select zq_LockOpenMonth(), (select x from zq_test_gate for update)"}, false, true,
                  false, "", "有单据正在保存，请稍后再结帐。", false, true},
        MonthHold{"ASuperuserHoldingIt", {"select pg_advisory_xact_lock(10130, 0)"}, true, false, true, "另一个连接",
                  "另一个连接", false}),
    [](const ::testing::TestParamInfo<MonthHold> &info) { return std::string(info.param.name); });

// A till login's session typed by hand that keeps a row a save needs (the
// member's, the bill counters, a cash bill's counter, the open month's
// rows) inside a transaction it left idle with its limit lifted, or while
// it sleeps in a statement: every save (a counter sale, a cash bill, a
// member's receipt, a member's points adjusted, the drawer's takings) waits
// a few seconds, the session is ended and the save done. A superuser's is
// named instead, and nothing is saved.
enum class RowSaver { CounterSale, CashBill, Receipt, Points, Takings };

struct RowHold {
    const char *name;
    const char *sql;
    bool superuser;
    RowSaver save = RowSaver::CounterSale;
    bool asleep = false;   // the holder then sleeps in a statement
};

class RowHolds : public PeriodsOverTls, public ::testing::WithParamInterface<RowHold> {
protected:
    void save(RowSaver what, zq::billdata::PosData &pos)
    {
        switch (what) {
        case RowSaver::CounterSale:
            sellOne(pos, QDate(2011, 9, 20), 1);
            break;
        case RowSaver::CashBill:
            saveCashReceipt(cs, QDate(2011, 9, 20));
            break;
        case RowSaver::Receipt: {
            zq::billdata::SFKData sfk;
            sfk.Init(cs, 2011, 9);
            QString billNo;
            sfk.SaveData(23, QDate(2011, 9, 20), billNo, 5, 1, 0, Currency(30), Currency(), {}, 1, 0, 0, 0);
            break;
        }
        case RowSaver::Points:
            zq::vip::adjustPoints({cs, 1, QStringLiteral("张三")}, QStringLiteral("V001"), Currency(5));
            break;
        case RowSaver::Takings: {
            const zq::pos::TakingsState state = zq::pos::loadTakings(cs, 1, QStringLiteral("一号机"));
            zq::pos::saveTakings(cs, state, state.drawerCash(), {}, 1);
            break;
        }
        }
    }
    int saved(RowSaver what)
    {
        switch (what) {
        case RowSaver::CounterSale:
            return scalar("select count(*) from ICStockBill where FTranType = 99").toInt();
        case RowSaver::CashBill:
            return scalar("select count(*) from CashBill where FTranType = 101").toInt();
        case RowSaver::Receipt:
            return scalar("select count(*) from WLBill where FTranType = 23").toInt();
        case RowSaver::Points:
            return scalar("select count(*) from VipJf_History where FMemo = '积分调整'").toInt();
        case RowSaver::Takings:
            return scalar("select count(*) from Qt_GetMoney").toInt();
        }
        return -1;
    }
};

TEST_P(RowHolds, CostASaveSecondsAndEndTheHolder)
{
    const RowHold &hold = GetParam();
    exec("insert into Vip (FVipID, FVipNo, FOwner, FSumBuyAmount, FSumJf, FSumJf_Un, FBogus) "
         "values (1, 'V001', '王五', 100, 50, 50, 1)");
    zq::billdata::PosData pos;
    pos.Init(cs, 2011, 9);
    // The counter rows of the day and the kind made; for the takings, a sale
    // for them to take.
    if (hold.save == RowSaver::Takings)
        sellOne(pos, QDate(2011, 9, 20));
    else
        save(hold.save, pos);
    const int before = saved(hold.save);

    const zqtest::SecondServer &server = zqtest::secondServer();
    zqtest::HandSession holder(hold.superuser
                                   ? zq::database::ServerLogin{server.superuser, zq::db::LocalServer::superUser(), QString()}
                                   : zq::database::ServerLogin{server.server, server.user, server.password},
                               setName);
    holder.exec("begin");
    holder.exec("set local idle_in_transaction_session_timeout = 0");
    holder.exec(hold.sql);
    if (hold.asleep) holder.start("select pg_sleep(60)");
    const auto from = std::chrono::steady_clock::now();
    QString saveError;
    try {
        save(hold.save, pos);
    } catch (const zq::Error &e) {
        saveError = e.description();
    }
    EXPECT_LT(since(from), 10.0) << "the save waited on the holder";
    if (hold.superuser) {
        EXPECT_TRUE(saveError.startsWith(QStringLiteral("未保存：另一个连接（用户 ") + zq::db::LocalServer::superUser()))
            << saveError.toStdString();
        EXPECT_EQ(saved(hold.save), before);
    } else {
        EXPECT_EQ(saveError, QString());
        EXPECT_EQ(saved(hold.save), before + 1);
        EXPECT_TRUE(holder.ended()) << "the holder was left";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Holders, RowHolds,
    ::testing::Values(RowHold{"TheMember", "select 1 from Vip where FVipID = 1 for update", false},
                      RowHold{"TheBillNumbers", "select 1 from ICBillNo for update", false},
                      RowHold{"TheIds", "select 1 from ICMaxNum for update", false},
                      RowHold{"TheOpenMonthsRows",
                              "select 1 from t_systemprofile where lower(FKey) = 'currentperiod' for update", false},
                      RowHold{"TheMemberBySuperuser", "select 1 from Vip where FVipID = 1 for update", true},
                      RowHold{"ACashBillsCounter", "select 1 from ICMaxNum where FTranType = 2 for update", false,
                              RowSaver::CashBill},
                      RowHold{"ACashBillsCounterAsleep", "select 1 from ICMaxNum where FTranType = 2 for update",
                              false, RowSaver::CashBill, true},
                      RowHold{"AReceiptsBillNumbers", "select 1 from ICBillNo for update", false, RowSaver::Receipt},
                      RowHold{"AReceiptsBillNumbersAsleep", "select 1 from ICBillNo for update", false,
                              RowSaver::Receipt, true},
                      RowHold{"ThePointsMember", "select 1 from Vip where FVipID = 1 for update", false,
                              RowSaver::Points},
                      RowHold{"ThePointsMemberAsleep", "select 1 from Vip where FVipID = 1 for update", false,
                              RowSaver::Points, true},
                      RowHold{"ThePointsMemberBySuperuser", "select 1 from Vip where FVipID = 1 for update", true,
                              RowSaver::Points},
                      RowHold{"TheTakingsSale", "select 1 from ICStockBill where FTranType = 99 for update", false,
                              RowSaver::Takings},
                      RowHold{"ACashBillsCounterBySuperuser", "select 1 from ICMaxNum where FTranType = 2 for update",
                              true, RowSaver::CashBill}),
    [](const ::testing::TestParamInfo<RowHold> &info) { return std::string(info.param.name); });

// A till login's hand-typed session dressed as the program (its name, no
// statement limit) that keeps what a save or the close waits for by a busy
// statement or an idle transaction: a member's sale and the close asked 3 s
// after it are both done within seconds and the session is ended, whatever
// it holds (a row, a table, an advisory key of the program's) and whatever
// its statement's text says. A slow save of the program's own that keeps
// the bill counter is waited for and never ended.
enum class HoldSaver { MemberSale, Sale, Purchase, Takings, CatalogueCopy };

struct HandHold {
    const char *name;
    std::vector<const char *> held;   // in a transaction, before `busy`
    const char *busy;                 // runs on (null: the transaction left idle)
    HoldSaver save = HoldSaver::MemberSale;
    bool copiesName = false;          // named as a live session of the program is
};

class HandHolds : public PeriodsOverTls, public ::testing::WithParamInterface<HandHold> {};

// A statement busy for up to 40 s, as a hand-typed one can be: no sleep, no
// lock wait, only work.
const char *const BusyStatement =
    "do $$ begin while clock_timestamp() < statement_timestamp() + interval '40 seconds' loop end loop; end $$";
const char *const BusyAsTheClose =
    "do $$ begin while clock_timestamp() < statement_timestamp() + interval '40 seconds' loop end loop; end $$ "
    "/* select sp_closeperiod() */";

TEST_P(HandHolds, AMemberSaleAndTheCloseAfterItAreDoneWithinSeconds)
{
    const HandHold &hold = GetParam();
    setSetting(cs, "CostStyle", 1);
    exec("insert into Vip (FVipID, FVipNo, FOwner, FSumBuyAmount, FSumJf, FSumJf_Un, FBogus) "
         "values (1, 'V001', '王五', 100, 50, 50, 1)");
    zq::billdata::PosData pos;
    pos.Init(cs, 2011, 9);
    // The day's counters made, and a sale for the takings to take.
    sellOne(pos, QDate(2011, 9, 20), 1);
    const int sales = scalar("select count(*) from ICStockBill where FTranType = 99").toInt();
    const int purchases = scalar("select count(*) from ICStockBill where FTranType = 112").toInt();

    const zqtest::SecondServer &server = zqtest::secondServer();
    zqtest::HandSession holder({server.server, server.user, server.password}, setName);
    zq::db::Connection live(cs);
    const QString liveName =
        live.OpenRecordset(QStringLiteral("select current_setting('application_name')"))->value(0).toString();
    ASSERT_TRUE(liveName.startsWith(QStringLiteral("ZqIkpRy/")));
    holder.exec(hold.copiesName ? QStringLiteral("set application_name = '%1'").arg(liveName).toUtf8().constData()
                                : "set application_name = 'ZqIkpRy'");
    holder.exec("set statement_timeout = 0");
    holder.exec("set idle_in_transaction_session_timeout = 0");
    holder.exec("begin");
    for (const char *sql : hold.held) holder.exec(sql);
    if (hold.busy) holder.start(hold.busy);

    const auto from = std::chrono::steady_clock::now();
    QString closeError = QStringLiteral("not run");
    std::thread close([&] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        closeError = closeMonth(cs, 40);
    });
    QString saveError;
    try {
        if (hold.save == HoldSaver::Takings) {
            const zq::pos::TakingsState state = zq::pos::loadTakings(cs, 1, QStringLiteral("一号机"));
            zq::pos::saveTakings(cs, state, state.drawerCash(), {}, 1);
        } else if (hold.save == HoldSaver::Purchase) {
            savePurchase(cs, QDate(2011, 9, 20));
        } else if (hold.save == HoldSaver::Sale) {
            sellOne(pos, QDate(2011, 9, 20));
        } else if (hold.save == HoldSaver::CatalogueCopy) {
            // The receiver's first step of a catalogue copy, then a sale.
            zq::db::Connection receiver(cs);
            zq::db::Transaction t(receiver);
            receiver.Execute(QStringLiteral("select pg_advisory_xact_lock(28100, 1)"));
            t.commit();
            sellOne(pos, QDate(2011, 9, 20), 1);
        } else {
            sellOne(pos, QDate(2011, 9, 20), 1);
        }
    } catch (const zq::Error &e) {
        saveError = e.description();
    }
    const double saveSeconds = since(from);
    close.join();
    const double closeSeconds = since(from);
    EXPECT_EQ(saveError, QString());
    EXPECT_LT(saveSeconds, 15.0) << "the save waited on the holder";
    EXPECT_EQ(closeError, QString());
    EXPECT_LT(closeSeconds, 15.0) << "the close waited on the holder";
    EXPECT_EQ(scalar("select zq_SettingInt('CurrentPeriod')").toInt(), 10);
    if (hold.save == HoldSaver::Takings)
        EXPECT_EQ(scalar("select count(*) from Qt_GetMoney").toInt(), 1);
    else if (hold.save == HoldSaver::Purchase)
        EXPECT_EQ(scalar("select count(*) from ICStockBill where FTranType = 112").toInt(), purchases + 1);
    else
        EXPECT_EQ(scalar("select count(*) from ICStockBill where FTranType = 99").toInt(), sales + 1);
    EXPECT_TRUE(holder.ended()) << "the holder was left";
}

INSTANTIATE_TEST_SUITE_P(
    Holders, HandHolds,
    ::testing::Values(
        HandHold{"TheBillCounterByABusyStatement", {"select 1 from ICBillNo for update"}, BusyStatement},
        HandHold{"TheMembersRowByABusyStatement", {"select 1 from Vip where FVipID = 1 for update"}, BusyStatement},
        HandHold{"TheCostingLockByABusyStatement", {"select pg_advisory_xact_lock(hashtext('zq_costing'))"},
                 BusyStatement},
        HandHold{"TheCostingLockBeforeAPurchaseReceipt", {"select pg_advisory_xact_lock(hashtext('zq_costing'))"},
                 BusyStatement, HoldSaver::Purchase},
        HandHold{"TheBillCounterBeforeASaleWithoutAMember", {"select 1 from ICBillNo for update"}, BusyStatement,
                 HoldSaver::Sale},
        HandHold{"TheMonthSharedByABusyStatement", {"select pg_advisory_xact_lock_shared(10130, 0)"}, BusyStatement},
        HandHold{"TheMonthByAStatementThatReadsAsTheClose", {"select pg_advisory_xact_lock(10130, 0)"}, BusyAsTheClose},
        HandHold{"ThePointsHistoryTableLocked", {"lock table VipJf_History"}, nullptr},
        HandHold{"TheSaveKeysTableLocked", {"lock table zq_SaveKey"}, BusyStatement},
        HandHold{"TheTakingsKey", {"select pg_advisory_xact_lock(16106, 1)"}, BusyStatement, HoldSaver::Takings},
        HandHold{"TheCatalogueCopysKey", {"select pg_advisory_xact_lock(28100, 1)"}, BusyStatement,
                 HoldSaver::CatalogueCopy},
        HandHold{"TheBillCounterUnderALiveSessionsName", {"select 1 from ICBillNo for update"}, BusyStatement,
                 HoldSaver::MemberSale, true}),
    [](const ::testing::TestParamInfo<HandHold> &info) { return std::string(info.param.name); });

// A till login's session typed by hand that proves itself the program's
// with a secret it made up (anyone with the tills' password can) and keeps
// what the sales need as long as it likes: by a statement that runs on, or
// in a transaction kept alive by a statement every 4 s (every half second
// for a lock of the session's own), so that it is never idle long at a
// stretch. The proof buys it no more than the bounds of the
// program's own saves: every sale beside it is saved or refused within
// seconds naming its login, and it is ended. Its statement's text naming
// the close tells no sale that a close runs. A lock of the session's own
// outlives its transactions: one that commits and begins again at every
// keep-alive, or runs statements one after the other, each shorter than
// the bound, is ended all the same.
enum class Keeping { Busy, KeptAlive };

struct ProvenHold {
    const char *name;
    const char *held;
    Keeping keeping;
    int member = 0;   // the sales' member
    const char *busy = nullptr;
    bool bySession = false;   // held by the session, no transaction open
    // Kept alive: the statement sent every time (else `select 1`); busy:
    // sent again each time its statement ends.
    const char *again = nullptr;
    // A clerk's pace: the seconds between one press and the next, and the
    // tills pressing in turn.
    int pause = 0;
    int tills = 1;
    const char *first = nullptr;   // a statement of its own before `held`
};

// Runs on for 12 s: shorter than the bound a statement is given.
const char *const BusyFor12Seconds =
    "do $$ begin while clock_timestamp() < statement_timestamp() + interval '12 seconds' loop end loop; end $$";

// Runs on for a minute, longer than any save of the program keeps a lock.
const char *const BusyForAMinute =
    "do $$ begin while clock_timestamp() < statement_timestamp() + interval '60 seconds' loop end loop; end $$";

class ProvenHolds : public PeriodsOverTls, public ::testing::WithParamInterface<ProvenHold> {};

TEST_P(ProvenHolds, EverySaleIsSavedOrToldWhoHoldsItAndTheHolderIsEnded)
{
    const ProvenHold &hold = GetParam();
    exec("insert into Vip (FVipID, FVipNo, FOwner, FSumBuyAmount, FSumJf, FSumJf_Un, FBogus) "
         "values (1, 'V001', '王五', 100, 50, 50, 1)");
    std::vector<std::unique_ptr<zq::billdata::PosData>> tills;
    for (int t = 0; t < hold.tills; ++t) {
        tills.push_back(std::make_unique<zq::billdata::PosData>());
        tills.back()->Init(cs, 2011, 9);
    }
    zq::billdata::PosData &pos = *tills.front();
    // The month costed whole first: under average costing.
    if (hold.first) setSetting(cs, "CostStyle", 2);
    sellOne(pos, QDate(2011, 9, 20), hold.member);
    const int sales = scalar("select count(*) from ICStockBill where FTranType = 99").toInt();

    const zqtest::SecondServer &server = zqtest::secondServer();
    std::atomic<bool> holding{false}, gone{false}, stop{false};
    std::atomic<int> holderPid{0};
    std::thread holder([&] {
        zqtest::HandSession hand({server.server, server.user, server.password}, setName);
        holderPid = hand.pid();
        EXPECT_EQ(hand.value("select zq_server.prove_session(md5('made up'))"), QStringLiteral("t"));
        hand.exec("set statement_timeout = 0");
        hand.exec("set idle_in_transaction_session_timeout = 0");
        if (!hold.bySession) hand.exec("begin");
        if (hold.first) hand.exec(hold.first);
        hand.exec(hold.held);
        if (hold.keeping == Keeping::Busy) hand.start(hold.busy ? hold.busy : BusyForAMinute);
        holding = true;
        for (int tick = 0; !stop && !gone; ++tick) {
            // Busy: whether it was ended; kept alive: a statement every 4 s.
            const int every = hold.bySession ? 5 : 40;   // ticks of 0.1 s
            if (hold.keeping == Keeping::Busy) {
                if (hand.ended(100)) gone = true;
                else if (hold.again && !hand.running()) hand.start(hold.again);
            } else if (tick % every == 0) {
                if (hold.again) hand.start(hold.again);
                if (hand.ended(hold.again ? 3000 : 0)) gone = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    const auto alive = [&] {
        return zqtest::scalar(cs, QStringLiteral("select count(*) from pg_stat_activity where pid = ?"),
                              {holderPid.load()})
                   .toInt()
               > 0;
    };
    const auto from = std::chrono::steady_clock::now();
    int saved = 0;
    for (int press = 0; !gone && alive() && since(from) < 50; ++press) {
        if (press > 0 && hold.pause > 0) std::this_thread::sleep_for(std::chrono::seconds(hold.pause));
        if (gone || !alive()) break;
        const auto [error, waited] = trySale(*tills[size_t(press) % tills.size()], QDate(2011, 9, 20), hold.member);
        EXPECT_LT(waited, 8.0) << "the sale waited past its bound";
        if (error.isEmpty()) {
            ++saved;
            continue;
        }
        EXPECT_TRUE(error.startsWith(QStringLiteral("未保存：另一个连接（用户 %1，").arg(server.user)))
            << "the holder not named: " << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("月底结帐")) || error.contains(QStringLiteral("升级"))
                     || error.contains(QStringLiteral("成本")))
            << "no close, upgrade or costing runs: " << error.toStdString();
    }
    const double heldFor = since(from);
    const bool ended = stopHolder(holder, gone, stop);
    std::printf("%s: ended after %.1f s, %d sales saved meanwhile\n", hold.name, heldFor, saved);
    EXPECT_TRUE(ended) << "the holder was left";
    // README's bound: seen keeping others for 20 s while it runs, 5 s idle
    // in its transaction, and a press's few seconds of wait on top.
    EXPECT_LT(heldFor, 20.0 + 8.0 + hold.pause) << "the holder outlived the bound";
    // With it gone, the next sale goes through at once.
    const auto [error, waited] = trySale(pos, QDate(2011, 9, 20), hold.member);
    EXPECT_EQ(error, QString());
    EXPECT_LT(waited, 3.0);
    EXPECT_EQ(scalar("select count(*) from ICStockBill where FTranType = 99").toInt(), sales + saved + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Holders, ProvenHolds,
    ::testing::Values(
        ProvenHold{"TheMonthByABusyStatement", "select pg_advisory_xact_lock(10130, 0)", Keeping::Busy},
        ProvenHold{"TheMonthKeptAlive", "select pg_advisory_xact_lock(10130, 0)", Keeping::KeptAlive},
        ProvenHold{"TheMonthByAStatementThatReadsAsTheClose", "select pg_advisory_xact_lock(10130, 0)",
                   Keeping::Busy, 0,
                   "do $$ begin while clock_timestamp() < statement_timestamp() + interval '60 seconds' loop end loop; "
                   "end $$ /* select sp_closeperiod() */"},
        ProvenHold{"TheMembersRowByABusyStatement", "select 1 from Vip where FVipID = 1 for update", Keeping::Busy, 1},
        ProvenHold{"TheMembersRowKeptAlive", "select 1 from Vip where FVipID = 1 for update", Keeping::KeptAlive, 1},
        ProvenHold{"TheBillCounterByABusyStatement", "select 1 from ICBillNo for update", Keeping::Busy},
        ProvenHold{"TheBillCounterKeptAlive", "select 1 from ICBillNo for update", Keeping::KeptAlive},
        // Statements one after the other, each shorter than the bound, in
        // its one transaction: the hold is the transaction's.
        ProvenHold{"TheMonthByStatementsOneAfterAnother", "select pg_advisory_xact_lock(10130, 0)", Keeping::Busy, 0,
                   BusyFor12Seconds, false, BusyFor12Seconds},
        // The clerks press again a few seconds after each refusal, one
        // till or three in turn: the holder is judged all the same.
        ProvenHold{"TheMonthByStatementsOneAfterAnotherPressedEvery2Seconds", "select pg_advisory_xact_lock(10130, 0)",
                   Keeping::Busy, 0, BusyFor12Seconds, false, BusyFor12Seconds, 2},
        ProvenHold{"TheMonthByStatementsOneAfterAnotherPressedEvery5Seconds", "select pg_advisory_xact_lock(10130, 0)",
                   Keeping::Busy, 0, BusyFor12Seconds, false, BusyFor12Seconds, 5},
        ProvenHold{"TheMonthKeptAlivePressedEvery10SecondsByThreeTills", "select pg_advisory_xact_lock(10130, 0)",
                   Keeping::KeptAlive, 0, nullptr, false, nullptr, 10, 3},
        // The marks of the server's work asked for by hand: no close,
        // upgrade or costing runs, nor is the holder one.
        ProvenHold{"TheMonthUnderACloseMarkByHand", "select zq_server.mark_change('close'), pg_advisory_xact_lock(10130, 0)",
                   Keeping::Busy},
        ProvenHold{"TheMonthUnderAnUpgradeMarkByHandKeptAlive",
                   "select zq_server.mark_change('upgrade'), pg_advisory_xact_lock(10130, 0)", Keeping::KeptAlive},
        ProvenHold{"TheMonthUnderACloseMarkFromABlock",
                   "do $$ begin perform zq_MarkMonthChange('close'); perform zq_MarkMonthChange('cost'); "
                   "perform pg_advisory_xact_lock(10130, 0); end $$",
                   Keeping::Busy},
        // Its own function by the close's name, found first by its path,
        // marking itself as the close does.
        ProvenHold{"TheMonthUnderACloseMarkOfAFunctionOfItsOwn",
                   "create schema zq_mine; "
                   "create function zq_mine.sp_closeperiod() returns void language plpgsql as $f$ begin "
                   "perform public.zq_MarkMonthChange('close'); perform pg_advisory_xact_lock(10130, 0); "
                   "while clock_timestamp() < statement_timestamp() + interval '60 seconds' loop end loop; end $f$; "
                   "set local search_path = zq_mine, public",
                   Keeping::Busy, 0, "select sp_closeperiod()"},
        // The month's whole costing really run first (its mark then held
        // to the commit), the month then kept by a statement after it, and
        // by a function of its own by the costing's name.
        ProvenHold{"TheMonthAfterARealCostingInItsTransaction", "select pg_advisory_xact_lock(10130, 0)", Keeping::Busy,
                   0, nullptr, false, nullptr, 0, 1, "select sp_CacuCost()"},
        ProvenHold{"TheMonthAfterARealCostingByAFunctionOfItsOwn",
                   "create schema zq_mine; "
                   "create function zq_mine.sp_cacucost() returns void language plpgsql as $f$ begin "
                   "perform pg_advisory_xact_lock(10130, 0); "
                   "while clock_timestamp() < statement_timestamp() + interval '60 seconds' loop end loop; end $f$; "
                   "set local search_path = zq_mine, public",
                   Keeping::Busy, 0, "select sp_cacucost()", false, nullptr, 0, 1, "select sp_CacuCost()"}),
    [](const ::testing::TestParamInfo<ProvenHold> &info) { return std::string(info.param.name); });

// No till login takes a lock of the set's for its session, which would
// outlive its transactions and the rules that judge them: every such call
// is refused, the ones for the transaction are its own.
TEST_F(PeriodsOverTls, NoTillLoginTakesALockForItsSession)
{
    const zqtest::SecondServer &server = zqtest::secondServer();
    zqtest::HandSession hand({server.server, server.user, server.password}, setName);
    for (const char *call :
         {"select pg_advisory_lock(10130, 0)", "select pg_advisory_lock(42)", "select pg_advisory_lock_shared(10130, 0)",
          "select pg_advisory_lock_shared(42)", "select pg_try_advisory_lock(10130, 0)", "select pg_try_advisory_lock(42)",
          "select pg_try_advisory_lock_shared(hashtext('zq_costing'))", "select pg_try_advisory_lock_shared(10130, 0)"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ(hand.failure(call), QStringLiteral("42501"));
    }
    EXPECT_EQ(hand.failure("select pg_advisory_xact_lock(10130, 0), pg_try_advisory_xact_lock_shared(42)"), QString());
    EXPECT_EQ(hand.value("select count(*) from pg_locks where locktype = 'advisory' and pid = pg_backend_pid()"),
              QStringLiteral("0"));
}

// The same made-up proof keeping the month shared, which no sale waits for
// but the close does: each close asked is done or refused within seconds
// naming the holder (told at most that a bill may be being saved, never
// that one is, nor that a close runs), and the holder is ended, so a close
// asked again is done.
struct ProvenShare {
    const char *name;
    const char *held;
    Keeping keeping;
    bool bySession = false;
    const char *again = nullptr;   // kept alive: sent every 4 s (else `select 1`)
};

class ProvenShares : public PeriodsOverTls, public ::testing::WithParamInterface<ProvenShare> {};

TEST_P(ProvenShares, EachCloseIsDoneOrToldWhoHoldsTheMonthAndTheHolderIsEnded)
{
    const ProvenShare &hold = GetParam();
    setSetting(cs, "CostStyle", 1);
    const zqtest::SecondServer &server = zqtest::secondServer();
    std::atomic<bool> holding{false}, gone{false}, stop{false};
    std::thread holder([&] {
        zqtest::HandSession hand({server.server, server.user, server.password}, setName);
        EXPECT_EQ(hand.value("select zq_server.prove_session(md5('made up'))"), QStringLiteral("t"));
        hand.exec("set statement_timeout = 0");
        hand.exec("set idle_in_transaction_session_timeout = 0");
        if (!hold.bySession) hand.exec("begin");
        hand.exec(hold.held);
        if (hold.keeping == Keeping::Busy) hand.start(BusyForAMinute);
        holding = true;
        for (int tick = 0; !stop && !gone; ++tick) {
            if (hold.keeping == Keeping::Busy) {
                if (hand.ended(100)) gone = true;
            } else if (tick % 40 == 0) {
                if (hold.again) hand.start(hold.again);
                if (hand.ended(hold.again ? 3000 : 0)) gone = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    const auto from = std::chrono::steady_clock::now();
    QString closeError = QStringLiteral("not asked");
    while (!closeError.isEmpty() && since(from) < 50) {
        const auto asked = std::chrono::steady_clock::now();
        closeError = closeMonth(cs, 40);
        EXPECT_LT(since(asked), 12.0) << "the close waited past its bound";
        if (closeError.isEmpty()) break;
        EXPECT_TRUE(closeError.contains(QStringLiteral("另一个连接（用户 %1，").arg(server.user)))
            << "the holder not named: " << closeError.toStdString();
        EXPECT_FALSE(closeError.startsWith(QStringLiteral("有单据正在保存"))
                     || closeError.contains(QStringLiteral("月底结帐")))
            << "nothing is saved, no close runs: " << closeError.toStdString();
    }
    const double heldFor = since(from);
    const bool ended = stopHolder(holder, gone, stop);
    std::printf("%s: closed after %.1f s\n", hold.name, heldFor);
    EXPECT_EQ(closeError, QString());
    EXPECT_EQ(scalar("select zq_SettingInt('CurrentPeriod')").toInt(), 10);
    EXPECT_TRUE(ended) << "the holder was left";
}

INSTANTIATE_TEST_SUITE_P(
    Holders, ProvenShares,
    ::testing::Values(ProvenShare{"TheMonthKeptAlive", "select pg_advisory_xact_lock_shared(10130, 0)",
                                  Keeping::KeptAlive},
                      ProvenShare{"TheMonthByABusyStatement", "select pg_advisory_xact_lock_shared(10130, 0)",
                                  Keeping::Busy},
                      ProvenShare{"TheMonthUnderACloseMarkByHandKeptAlive",
                                  "select zq_server.mark_change('close'), pg_advisory_xact_lock_shared(10130, 0)",
                                  Keeping::KeptAlive}),
    [](const ::testing::TestParamInfo<ProvenShare> &info) { return std::string(info.param.name); });

// What the server runs as its own work, or a backup a back-office PC makes
// with the till login, is never ended on a till login's call, whatever the
// waiting session it speaks for proved and however long it waits: the
// backup's reads (a read-only transaction holding its tables' share locks,
// which only a table's exclusive lock waits for, and no save asks that), a
// session of the server's work login (the restore's reads, the server PC's
// own windows and tools) left idle in its transaction, a month close or the
// month's whole costing run by hand and an upgrade from a till's PC, which
// the waiting session is told of.
struct ServersWork {
    const char *name;
    bool workLogin;                 // the holder the server's work login's (else the till login's)
    std::vector<const char *> held;
    bool runsOn;                    // the last statement runs on
    const char *waits;              // the till's waiting statement
    const char *told;               // what the look answers at once: ended/closing/kept
    const char *toldLater;          // and past every bound a holder is given
    const char *gate = nullptr;     // a superuser's lock the work waits for meanwhile
    bool stirs = false;             // a statement of it every second meanwhile
};

class ServersOwnWork : public PeriodsOverTls, public ::testing::WithParamInterface<ServersWork> {};

TEST_P(ServersOwnWork, IsNeverEndedOnATillLoginsCall)
{
    const ServersWork &work = GetParam();
    // Average costing: the month is costed whole.
    setSetting(cs, "CostStyle", 2);
    exec("insert into Vip (FVipID, FVipNo, FOwner, FSumBuyAmount, FSumJf, FSumJf_Un, FBogus) "
         "values (1, 'V001', '王五', 100, 50, 50, 1)");
    // A close that runs 12 s under its hold.
    exec("create function zq_test_slow() returns trigger language plpgsql as $$ "
         "begin perform pg_sleep(12); return null; end $$");
    exec("create trigger zq_test_slow after insert on ICBal_Entry for each statement execute function zq_test_slow()");
    const zqtest::SecondServer &server = zqtest::secondServer();
    const zq::database::ServerLogin till{server.server, server.user, server.password};
    zqtest::HandSession gate({server.superuser, zq::db::LocalServer::superUser(), QString()}, setName);
    if (work.gate) {
        gate.exec("begin");
        gate.exec(work.gate);
    }
    zqtest::HandSession holder(work.workLogin ? zq::database::ServerLogin{server.superuser,
                                                                          zq::db::LocalServer::workUser(), QString()}
                                              : till,
                               setName);
    for (size_t i = 0; i < work.held.size(); ++i) {
        if (work.runsOn && i + 1 == work.held.size())
            holder.start(work.held[i]);
        else
            holder.exec(work.held[i]);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Work that runs on: at its slow step (asleep, or waiting for the gate).
    if (work.runsOn) {
        zqtest::HandSession look({server.superuser, zq::db::LocalServer::superUser(), QString()}, setName);
        look.exec("set role none");
        const QString at = QStringLiteral("select count(*) from pg_stat_activity where pid = %1 "
                                          "and (wait_event = 'PgSleep' or wait_event_type = 'Lock')")
                               .arg(holder.pid());
        for (int tries = 0; tries < 100 && look.value(at.toUtf8().constData()) == u"0"; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    zqtest::HandSession waiter(till, setName);
    EXPECT_EQ(waiter.value("select zq_server.prove_session(md5('made up'))"), QStringLiteral("t"));
    waiter.exec("set lock_timeout = '30s'");
    waiter.start(work.waits);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    zqtest::HandSession asker(till, setName);
    const QString call = QStringLiteral("select ended || '/' || coalesce(closing, '') || '/' || coalesce(kept, '') "
                                        "from zq_server.end_blockers(%1, md5('made up'))")
                             .arg(waiter.pid());
    // Asked at once and again past every bound a holder is given.
    EXPECT_EQ(asker.value(call.toUtf8().constData()), QString::fromUtf8(work.told));
    for (int second = 0; second < 7; ++second) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (work.stirs) holder.exec("select 1");
    }
    EXPECT_EQ(asker.value(call.toUtf8().constData()), QString::fromUtf8(work.toldLater));
    if (work.gate) gate.exec("rollback");
    if (work.runsOn) {
        // It ran through.
        EXPECT_FALSE(holder.ended(20000)) << "the work was ended";
        if (std::string_view(work.held.back()).find("sp_ClosePeriod") != std::string_view::npos)
            EXPECT_EQ(scalar("select zq_SettingInt('CurrentPeriod')").toInt(), 10);
    } else {
        EXPECT_FALSE(holder.ended(0)) << "the work was ended";
        holder.exec("rollback");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Holders, ServersOwnWork,
    ::testing::Values(
        // Its statements as pg_dump sends them; a big table's copy keeps
        // it at work for minutes.
        ServersWork{"ABackupsReads", false,
                    {"set application_name = 'pg_dump'", "set idle_in_transaction_session_timeout = 0",
                     "begin isolation level repeatable read, read only", "lock table t_ICItem in access share mode",
                     "lock table Vip in access share mode"},
                    false, "begin; lock table Vip", "0//", "0//"},
        ServersWork{"TheServersWorkLoginIdleInItsTransaction", true,
                    {"begin", "select 1 from Vip where FVipID = 1 for update"}, false,
                    "select 1 from Vip where FVipID = 1 for update", "0//", "0//用户 zq_local，本机"},
        ServersWork{"AMonthCloseTypedByHand", false, {"select sp_ClosePeriod()"}, true,
                    "select pg_advisory_xact_lock_shared(10130, 0)", "0/sp_closeperiod/", "0/sp_closeperiod/"},
        // The month's whole costing typed by hand, kept waiting meanwhile on
        // a table it reads.
        ServersWork{"TheMonthsWholeCostingTypedByHand", false, {"select sp_CacuCost()"}, true,
                    "select pg_advisory_xact_lock(hashtext('zq_costing'))", "0/sp_cacucost/", "0/sp_cacucost/",
                    "lock table t_icitem_cost_wait in access exclusive mode"},
        // The close's preparation, which commits its steps: its statement
        // is the server's work in each of them.
        // The close's preparation, which commits its steps, met by a wait
        // in its first step, slowed 12 s.
        ServersWork{"TheClosesPreparationTypedByHand", false,
                    {"create trigger zq_test_slow after insert on zq_ClosePrep for each statement "
                     "execute function zq_test_slow()",
                     "call zq_PrepareClose()"},
                    true, "begin; lock table zq_ClosePrep in share mode", "0/sp_closeperiod/", "0/sp_closeperiod/"}),
    [](const ::testing::TestParamInfo<ServersWork> &info) { return std::string(info.param.name); });

// The program's own save, slow while it keeps the bill counter (a statement
// that runs for seconds), is its work: it commits, never ended. A sale
// beside it waits for it within the retry's bound (no try begun after 4 s,
// each waiting 3 s at most): done when the slow save ends meanwhile, else
// told the data is in use, in under 8 s either way.
struct SlowSave {
    const char *name;
    int seconds;   // how long the slow save keeps the counter
    bool saved;    // whether the sale beside it goes through
};

class SlowSaves : public PeriodsOverTls, public ::testing::WithParamInterface<SlowSave> {};

TEST_P(SlowSaves, TheProgramsOwnIsNeverEndedAndASaleBesideItWaitsSecondsAtMost)
{
    const SlowSave &slowSave = GetParam();
    zq::billdata::PosData pos;
    pos.Init(cs, 2011, 9);
    sellOne(pos, QDate(2011, 9, 20));
    const int sales = scalar("select count(*) from ICStockBill where FTranType = 99").toInt();
    SlowCounterSave slow(cs, slowSave.seconds);
    const auto [saveError, waited] = trySale(pos, QDate(2011, 9, 20));
    const QString slowError = slow.join();
    EXPECT_EQ(slowError, QString()) << "the program's own save was ended";
    EXPECT_LT(waited, 8.0) << "the sale waited past the retry's bound";
    if (slowSave.saved) {
        EXPECT_EQ(saveError, QString());
        EXPECT_EQ(scalar("select count(*) from ICStockBill where FTranType = 99").toInt(), sales + 1);
    } else {
        EXPECT_TRUE(saveError.startsWith(QStringLiteral("未保存：")) && (saveError.contains(QStringLiteral("锁"))
                                                                       || saveError.contains(QStringLiteral("占用着"))))
            << saveError.toStdString();
        EXPECT_EQ(scalar("select count(*) from ICStockBill where FTranType = 99").toInt(), sales);
    }
}

INSTANTIATE_TEST_SUITE_P(Holders, SlowSaves,
                         ::testing::Values(SlowSave{"EndingWhileTheSaleWaits", 5, true},
                                           SlowSave{"OutlastingTheSalesBound", 12, false}),
                         [](const ::testing::TestParamInfo<SlowSave> &info) { return std::string(info.param.name); });

// A vacuum of the server's own at work on the sale lines (autovacuum,
// slowed by its cost delay so that it runs through the whole save) is no
// client and nobody's holder: a sale waiting 3 s on a row the program's own
// slow save keeps is saved once that save commits, never refused as kept by
// a session of "本机" that cannot be ended.
TEST_F(PeriodsOverTls, AVacuumOnTheLineTableIsNoHolderOfASale)
{
    zq::billdata::PosData pos;
    pos.Init(cs, 2011, 9);
    sellOne(pos, QDate(2011, 9, 20));
    const int sales = scalar("select count(*) from ICStockBill where FTranType = 99").toInt();
    const QString server = zq::database::connectionString(
        {zqtest::secondServer().superuser, zq::db::LocalServer::superUser(), QString()}, QStringLiteral("postgres"));
    // Dead rows on many pages of the line table, and a vacuum asked of it at
    // once that sleeps at every page it cleans.
    exec("alter table ICStockBillEntry set (autovacuum_vacuum_threshold = 0, autovacuum_vacuum_scale_factor = 0, "
         "autovacuum_vacuum_insert_threshold = 0, autovacuum_vacuum_insert_scale_factor = 0, "
         "autovacuum_analyze_threshold = 100000000, autovacuum_vacuum_cost_delay = 100, "
         "autovacuum_vacuum_cost_limit = 1, vacuum_truncate = false)");
    exec("insert into ICStockBillEntry (FInterID, FEntryID, FRowKey, FItemID, FQty) "
         "select 95000, g, g::text, 1131, 1 from generate_series(1, 6000) g");
    exec("delete from ICStockBillEntry where FInterID = 95000");
    zqtest::exec(server, QStringLiteral("alter system set autovacuum_naptime = 1"));
    zqtest::exec(server, QStringLiteral("select pg_reload_conf()"));
    const QString vacuuming = QStringLiteral(
        "select pid from pg_stat_activity where backend_type = 'autovacuum worker' and datname = ? "
        "and query ilike '%icstockbillentry%'");
    const auto asked = std::chrono::steady_clock::now();
    QVariant worker;
    while (!(worker = zqtest::scalar(server, vacuuming, {setName})).isValid() && since(asked) < 40)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto stopVacuum = [&] {
        exec("alter table ICStockBillEntry set (autovacuum_enabled = false)");
        zqtest::exec(server, QStringLiteral("alter system reset autovacuum_naptime"));
        zqtest::exec(server, QStringLiteral("select pg_reload_conf()"));
        zqtest::exec(server, QStringLiteral("select pg_cancel_backend(pid) from pg_stat_activity "
                                            "where backend_type = 'autovacuum worker' and datname = ?"),
                     {setName});
    };
    if (!worker.isValid()) {
        stopVacuum();
        GTEST_SKIP() << "autovacuum did not take the line table within 40 s (autovacuum off on this server?)";
    }

    // The program's own slow save keeps the bill counter 3 s.
    SlowCounterSave slow(cs, 3);
    const auto [saveError, waited] = trySale(pos, QDate(2011, 9, 20));
    const QString slowError = slow.join();
    const bool stillVacuuming = zqtest::scalar(server, vacuuming, {setName}) == worker;
    stopVacuum();
    EXPECT_TRUE(stillVacuuming) << "the vacuum ended before the sale did: nothing shown";
    EXPECT_EQ(slowError, QString());
    EXPECT_EQ(saveError, QString());
    EXPECT_LT(waited, 8.0);
    EXPECT_EQ(scalar("select count(*) from ICStockBill where FTranType = 99").toInt(), sales + 1);
}

// The close beside the server's own costing, which no rule ends or names,
// holding the costing lock over several seconds (a long step of the
// worker's beside selling tills): the close waits for it and finishes,
// rather than being told a save runs after one 3 s turn.
TEST_F(PeriodsOverTls, TheCloseBesideALongStepOfTheServersCostingFinishes)
{
    setSetting(cs, "CostStyle", 1);
    const zqtest::SecondServer &server = zqtest::secondServer();
    zqtest::HandSession step({server.superuser, zq::db::LocalServer::workUser(), QString()}, setName);
    step.exec("set application_name = 'zq_costworker'");
    step.start("select pg_advisory_xact_lock_shared(hashtext('zq_costing')), pg_sleep(7)");
    const QString held = QStringLiteral("select count(*) from pg_locks where locktype = 'advisory' and granted "
                                        "and pid = %1").arg(step.pid());
    for (int tries = 0; tries < 100 && scalar(held.toUtf8().constData()).toInt() == 0; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(scalar(held.toUtf8().constData()).toInt(), 1);
    const auto asked = std::chrono::steady_clock::now();
    const QString closeError = closeMonth(cs, 60);
    const double waited = since(asked);
    EXPECT_EQ(closeError, QString());
    EXPECT_EQ(scalar("select zq_SettingInt('CurrentPeriod')").toInt(), 10);
    EXPECT_GT(waited, 4.0) << "the close did not wait for the step";
    EXPECT_LT(waited, 15.0) << "the close waited past the step";
    EXPECT_FALSE(step.ended(10000)) << "the server's own costing was ended";
}

// The upgrade the server PC runs (at a manager's login, scripts/run) is the
// program's own work, done by the server's work login, which is no
// superuser: a member's sale waiting on the member's row it mends, while a
// big set's slower step keeps it seconds more, never has it ended. The sale
// is saved after it or told within its bound.
TEST_F(PeriodsOverTls, TheUpgradeBesideAWaitingSaleIsNeverEnded)
{
    exec("insert into Vip (FVipID, FVipNo, FOwner, FSumBuyAmount, FSumJf, FSumJf_Un, FBogus) "
         "values (1, 'V001', '王五', 100, 50, 50, 1)");
    zq::billdata::PosData pos;
    pos.Init(cs, 2011, 9);
    sellOne(pos, QDate(2011, 9, 20), 1);
    const int sales = scalar("select count(*) from ICStockBill where FTranType = 99").toInt();
    // What the upgrade mends (the member's last sale) and records (the
    // version, here slowed 4 s as in a big set).
    exec("update Vip set FLastSaleDate = null");
    exec("update t_SystemProfile set FValue = '6.0' where lower(FKey) = 'ver'");
    exec("create function zq_test_busy() returns trigger language plpgsql as $$ begin "
         "while clock_timestamp() < statement_timestamp() + interval '4 seconds' loop end loop; return null; end $$");
    exec("create trigger zq_test_busy before update on t_SystemProfile for each statement "
         "execute function zq_test_busy()");
    zq::db::closeIdleConnections(setName);

    QString upgradeError = QStringLiteral("not run");
    std::thread upgrade([&] {
        try {
            zq::database::upgradeAccountSet(
                {zqtest::secondServer().superuser, zq::db::LocalServer::superUser(), QString()}, setName);
            upgradeError.clear();
        } catch (const zq::Error &e) {
            upgradeError = e.description();
        }
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until
           && zqtest::scalar(superuserSet(), QStringLiteral("select count(*) from pg_locks l join pg_stat_activity a "
                                                            "on a.pid = l.pid where a.usename = ? "
                                                            "and l.relation = 't_systemprofile'::regclass "
                                                            "and l.mode = 'RowExclusiveLock'"),
                             {zq::db::LocalServer::workUser()})
                      .toInt() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto [saveError, waited] = trySale(pos, QDate(2011, 9, 20), 1);
    upgrade.join();
    EXPECT_EQ(upgradeError, QString()) << "the upgrade was ended";
    EXPECT_EQ(scalar("select FValue from t_SystemProfile where lower(FKey) = 'ver'").toString(),
              zq::database::databaseVersion());
    EXPECT_LT(waited, 8.0);
    if (saveError.isEmpty())
        EXPECT_EQ(scalar("select count(*) from ICStockBill where FTranType = 99").toInt(), sales + 1);
    else
        EXPECT_TRUE(saveError.startsWith(QStringLiteral("未保存："))) << saveError.toStdString();
}

// A till's session holding the month in a statement that runs on keeps
// the upgrade from the set no longer than it would keep a save: the
// upgrade's wait ends it by the same rules, and the upgrade is made. One
// the server may not end (a superuser's) is named when the upgrade gives
// up, the set left at its version.
TEST_F(PeriodsOverTls, TheUpgradeEndsWhatHoldsItAsASaveWouldOrNamesIt)
{
    const zqtest::SecondServer &server = zqtest::secondServer();
    const zq::database::ServerLogin local{server.superuser, zq::db::LocalServer::superUser(), QString()};
    exec("update t_SystemProfile set FValue = '6.0' where lower(FKey) = 'ver'");
    zq::db::closeIdleConnections(setName);
    {
        zqtest::HandSession till({server.server, server.user, server.password}, setName);
        EXPECT_EQ(till.value("select zq_server.prove_session(md5('made up'))"), QStringLiteral("t"));
        till.exec("set statement_timeout = 0");
        till.exec("begin");
        till.exec("select pg_advisory_xact_lock(10130, 0)");
        till.start(BusyForAMinute);
        const auto from = std::chrono::steady_clock::now();
        QString upgradeError;
        try {
            zq::database::upgradeAccountSet(local, setName);
        } catch (const zq::Error &e) {
            upgradeError = e.description();
        }
        std::printf("upgraded beside the till's hold after %.1f s\n", since(from));
        EXPECT_EQ(upgradeError, QString());
        EXPECT_LT(since(from), 35.0);
        EXPECT_TRUE(till.ended(3000)) << "the holder was left";
    }
    EXPECT_EQ(scalar("select FValue from t_SystemProfile where lower(FKey) = 'ver'").toString(),
              zq::database::databaseVersion());

    exec("update t_SystemProfile set FValue = '6.0' where lower(FKey) = 'ver'");
    zq::db::closeIdleConnections(setName);
    zqtest::HandSession superuser(local, setName);
    superuser.exec("begin");
    superuser.exec("select pg_advisory_xact_lock(10130, 0)");
    QString upgradeError;
    try {
        zq::database::upgradeAccountSet(local, setName, 8);
    } catch (const zq::Error &e) {
        upgradeError = e.description();
    }
    EXPECT_TRUE(upgradeError.contains(QStringLiteral("另一个连接（用户 %1，").arg(zq::db::LocalServer::superUser())))
        << upgradeError.toStdString();
    EXPECT_TRUE(upgradeError.endsWith(QStringLiteral("帐套还是原来的版本，可以再次升级。"))) << upgradeError.toStdString();
    superuser.exec("rollback");
    EXPECT_EQ(scalar("select FValue from t_SystemProfile where lower(FKey) = 'ver'").toString(), QStringLiteral("6.0"));
}

// A set from the version before (the users' name index not yet unique, an
// index of the bills missing: the upgrade alters tables a sale reads, the
// first after seconds of comparing) upgraded by the
// server PC's tool while eight tills sell over TLS, two to each of four
// members, and busy loops keep the cores full: a member's sale reads the
// member and its biller in the statement that asks for the month, so an
// upgrade holding the month waited for that sale's t_User while the sale
// waited for the month, until the server ended the upgrade in a deadlock.
// Several runs: each upgrade finishes, and every sale is saved or told that
// the set is being upgraded; none meets a deadlock.
TEST_F(PeriodsOverTls, TheUpgradeFromTheVersionBeforeFinishesBesideEightSellingTills)
{
    exec("insert into Vip (FVipID, FVipNo, FOwner, FSumBuyAmount, FSumJf, FSumJf_Un, FBogus) "
         "select g, 'V00' || g, '会员' || g, 0, 0, 0, 1 from generate_series(1, 4) g");
    const zq::database::ServerLogin local{zqtest::secondServer().superuser, zq::db::LocalServer::superUser(),
                                          QString()};
    // As in a big set, the upgrade compares its declarations for seconds
    // before it alters the first table.
    {
        zq::database::AdminSession su(local, setName, zq::database::AdminSession::Acting::CatalogOnly);
        su.exec(QStringLiteral(
            "create function public.zq_test_slow() returns event_trigger language plpgsql as $$ begin "
            "while clock_timestamp() < statement_timestamp() + interval '1.5 seconds' loop end loop; end $$"));
        su.exec(QStringLiteral("create event trigger zq_test_slow on ddl_command_end when tag in ('CREATE SCHEMA') "
                               "execute function public.zq_test_slow()"));
    }
    std::atomic<bool> busy{true};
    std::vector<std::thread> loops;
    for (int i = 0; i < 4; ++i)
        loops.emplace_back([&] {
            volatile unsigned long n = 0;
            while (busy) ++n;
        });
    constexpr int kRuns = 4, kTills = 8;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        {
            zq::database::AdminSession older(local, setName);
            older.exec(QStringLiteral("drop index ix_t_User_name"));
            older.exec(QStringLiteral("create index ix_t_User_name on t_User (FUserName)"));
            older.exec(QStringLiteral("drop index ix_ICStockBill_date"));
            older.exec(QStringLiteral("update t_SystemProfile set FValue = '6.5.20261231' where lower(FKey) = 'ver'"));
        }
        const int before = scalar("select count(*) from ICStockBill where FTranType = 99").toInt();
        std::atomic<int> saved{0}, toldUpgrading{0};
        std::atomic<bool> upgraded{false};
        std::vector<QString> otherErrors(kTills);
        std::vector<std::thread> tills;
        for (int t = 0; t < kTills; ++t)
            tills.emplace_back([&, t] {
                zq::billdata::PosData pos;
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
                while (!upgraded && std::chrono::steady_clock::now() < until) {
                    const TriedSale tried = trySale(pos, QDate(2011, 9, 20), 1 + t / 2);
                    if (tried.error.isEmpty()) ++saved;
                    else if (tried.error.startsWith(QStringLiteral("未保存：帐套正在升级，大约还要 "))) ++toldUpgrading;
                    else {
                        otherErrors[size_t(t)] = tried.error;
                        return;
                    }
                }
            });
        while (saved < 2 * kTills) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QString upgradeError;
        const auto from = std::chrono::steady_clock::now();
        try {
            zq::database::upgradeAccountSet(local, setName);
        } catch (const zq::Error &e) {
            upgradeError = e.description();
        }
        const double seconds = since(from);
        // Sales go on after it, as they did before.
        const int savedByThen = saved;
        while (saved < savedByThen + kTills && std::chrono::steady_clock::now() < from + std::chrono::seconds(60))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        upgraded = true;
        for (std::thread &t : tills) t.join();
        std::printf("run %d: the upgrade took %.2f s; %d sales saved, %d told the set was being upgraded\n", run,
                    seconds, saved.load(), toldUpgrading.load());
        EXPECT_EQ(upgradeError, QString());
        EXPECT_EQ(scalar("select FValue from t_SystemProfile where lower(FKey) = 'ver'").toString(),
                  zq::database::databaseVersion());
        EXPECT_EQ(scalar("select indexdef like 'CREATE UNIQUE%' from pg_indexes where indexname = 'ix_t_user_name'")
                      .toBool(),
                  true);
        for (const QString &e : otherErrors) EXPECT_EQ(e, QString());
        EXPECT_EQ(scalar("select count(*) from ICStockBill where FTranType = 99").toInt() - before, saved.load());
        EXPECT_GE(saved, savedByThen + kTills) << "the tills sold nothing after the upgrade";
    }
    busy = false;
    for (std::thread &l : loops) l.join();
}

// An upgrade that holds the set for seconds (a big set's comparisons): a
// sale that meets it at the month is told that the set is being upgraded
// and about how long it has left, not that another connection keeps the
// month; a member's sale, which meets it at the member's table, waits,
// shown so with the time, and is saved after it. Nothing is told once it
// is done.
TEST_F(PeriodsOverTls, ASaleBesideALongUpgradeIsToldItRunsOrSavedAfterIt)
{
    exec("insert into Vip (FVipID, FVipNo, FOwner, FSumBuyAmount, FSumJf, FSumJf_Un, FBogus) "
         "values (1, 'V001', '王五', 0, 0, 0, 1)");
    const zq::database::ServerLogin local{zqtest::secondServer().superuser, zq::db::LocalServer::superUser(),
                                          QString()};
    {
        zq::database::AdminSession su(local, setName, zq::database::AdminSession::Acting::CatalogOnly);
        su.exec(QStringLiteral(
            "create function public.zq_test_slow() returns event_trigger language plpgsql as $$ begin "
            "while clock_timestamp() < statement_timestamp() + interval '5 seconds' loop end loop; end $$"));
        su.exec(QStringLiteral("create event trigger zq_test_slow on ddl_command_end when tag in ('CREATE SCHEMA') "
                               "execute function public.zq_test_slow()"));
    }
    exec("update t_SystemProfile set FValue = '6.5.20261231' where lower(FKey) = 'ver'");
    zq::billdata::PosData plain, member;
    sellOne(plain, QDate(2011, 9, 20));
    sellOne(member, QDate(2011, 9, 20), 1);
    const int sales = scalar("select count(*) from ICStockBill where FTranType = 99").toInt();

    QString upgradeError = QStringLiteral("not run");
    std::thread upgrade([&] {
        try {
            zq::database::upgradeAccountSet(local, setName);
            upgradeError.clear();
        } catch (const zq::Error &e) {
            upgradeError = e.description();
        }
    });
    // Once it holds the month.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until
           && zqtest::scalar(superuserSet(), QStringLiteral("select count(*) from pg_locks where locktype = 'advisory' "
                                                            "and classid = 10130 and objid = 0 and granted "
                                                            "and mode = 'ExclusiveLock'"))
                      .toInt() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // What the member's till shows while it waits.
    std::mutex shownLock;
    QStringList shown;
    zq::db::setSaveWait([&](const QString &doing, bool waiting) {
        const std::lock_guard<std::mutex> g(shownLock);
        if (waiting) shown << doing;
    });
    TriedSale memberSale;
    std::thread memberTill([&] {
        const zq::db::SaveScope saving(zq::db::SaveAction::Save);
        memberSale = trySale(member, QDate(2011, 9, 20), 1);
    });
    const TriedSale plainSale = trySale(plain, QDate(2011, 9, 20));
    memberTill.join();
    upgrade.join();
    zq::db::setSaveWait({});
    const TriedSale after = trySale(plain, QDate(2011, 9, 20));
    static const QRegularExpression waitTold(QStringLiteral("^正在保存……（帐套正在升级，大约还要 [0-9]+ 秒）$"));
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString &d) { return waitTold.match(d).hasMatch(); }))
        << shown.join(QLatin1Char('|')).toStdString();

    EXPECT_EQ(upgradeError, QString());
    static const QRegularExpression told(QStringLiteral("^未保存：帐套正在升级，大约还要 [0-9]+ 秒，请稍后再保存。$"));
    EXPECT_TRUE(told.match(plainSale.error).hasMatch()) << plainSale.error.toStdString();
    EXPECT_LT(plainSale.seconds, 8.0);
    EXPECT_EQ(memberSale.error, QString());
    EXPECT_EQ(after.error, QString());
    EXPECT_EQ(scalar("select count(*) from ICStockBill where FTranType = 99").toInt(), sales + 2);
    EXPECT_TRUE(scalar("select zq_UpgradeSecondsLeft() is null").toBool());
}

// The server's function ends nothing for a till login that asks without
// the waiting session's own secret: not through a waiting session's pid
// with a secret made up, not for its own session that waits on nothing;
// the function of old (what holds a save's tables) only tells a session
// what was found while it waited. Nor does it name any holder to such a
// caller (a superuser's session among them). Given the waiting session's
// secret, it ends the holder, or names the superuser's it cannot end.
TEST_F(PeriodsOverTls, TheServersFunctionEndsNothingForACallerNotWaiting)
{
    const zqtest::SecondServer &server = zqtest::secondServer();
    const zq::database::ServerLogin till{server.server, server.user, server.password};
    exec("insert into Vip (FVipID, FVipNo, FOwner, FSumBuyAmount, FSumJf, FSumJf_Un, FBogus) "
         "values (1, 'V001', '王五', 100, 50, 50, 1), (2, 'V002', '赵六', 100, 50, 50, 1)");
    zqtest::HandSession holder(till, setName);
    holder.exec("begin");
    holder.exec("select 1 from Vip where FVipID = 1 for update");
    // A superuser's session, which no till may learn of, holding another.
    zqtest::HandSession superuser({server.superuser, zq::db::LocalServer::superUser(), QString()}, setName);
    superuser.exec("begin");
    superuser.exec("select 1 from Vip where FVipID = 2 for update");
    zqtest::HandSession waiter(till, setName);
    EXPECT_EQ(waiter.value("select zq_server.prove_session(repeat('a', 32))"), QStringLiteral("t"));
    waiter.exec("set lock_timeout = '20s'");
    waiter.start("select 1 from Vip where FVipID = 1 for update");
    zqtest::HandSession waiterOnTheSuperuser(till, setName);
    EXPECT_EQ(waiterOnTheSuperuser.value("select zq_server.prove_session(repeat('b', 32))"), QStringLiteral("t"));
    waiterOnTheSuperuser.exec("set lock_timeout = '20s'");
    waiterOnTheSuperuser.start("select 1 from Vip where FVipID = 2 for update");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    zqtest::HandSession asker(till, setName);
    // What each call answers: the sessions ended and the holder named.
    const auto ask = [&](const QString &call) {
        return asker.value(QStringLiteral("select ended || '/' || coalesce(kept, '') from %1").arg(call).toUtf8().constData());
    };
    for (const int pid : {waiter.pid(), waiterOnTheSuperuser.pid()})
        EXPECT_EQ(ask(QStringLiteral("zq_server.end_blockers(%1, repeat('0', 32))").arg(pid)), QStringLiteral("0/"));
    EXPECT_EQ(ask(QStringLiteral("zq_server.end_blockers(pg_backend_pid(), repeat('0', 32))")), QStringLiteral("0/"));
    EXPECT_EQ(asker.value("select zq_server.prove_session(repeat('1', 32))"), QStringLiteral("t"));
    EXPECT_EQ(ask(QStringLiteral("zq_server.end_blockers(pg_backend_pid(), repeat('1', 32))")), QStringLiteral("0/"));
    EXPECT_EQ(ask(QStringLiteral("zq_server.end_lock_holders('rows')")), QStringLiteral("0/"));
    EXPECT_EQ(ask(QStringLiteral("zq_EndLockHolders('rows')")), QStringLiteral("0/"));
    EXPECT_FALSE(holder.ended(0)) << "a caller not waiting had the holder ended";
    EXPECT_EQ(ask(QStringLiteral("zq_server.end_blockers(%1, repeat('a', 32))").arg(waiter.pid())), QStringLiteral("1/"));
    EXPECT_TRUE(holder.ended(0));
    // The waiting session's own secret: its holder named, not ended.
    EXPECT_EQ(ask(QStringLiteral("zq_server.end_blockers(%1, repeat('b', 32))").arg(waiterOnTheSuperuser.pid())),
              QStringLiteral("0/用户 %1，本机").arg(zq::db::LocalServer::superUser()));
    superuser.exec("rollback");
}

// A save that cannot have the month within seconds because a month change
// really runs (here slowed under its hold: the close writing the next
// month's opening, the reopening removing it, the clearing of old bills
// writing the month's new opening) stores nothing and is told which; the
// change itself is never ended.
struct MonthChange {
    const char *name;
    const char *slowed;   // the table and event its hold is slowed at
    const char *run;
    const char *told;
    bool closedFirst;
};

class MonthChanges : public PeriodsOverTls, public ::testing::WithParamInterface<MonthChange> {};

TEST_P(MonthChanges, ASaveMeetingOneIsToldInChinese)
{
    const MonthChange &change = GetParam();
    if (change.closedFirst) exec("select sp_ClosePeriod()");
    exec("create function zq_test_slow() returns trigger language plpgsql as $$ "
         "begin perform pg_sleep(5); return null; end $$");
    exec(QStringLiteral("create trigger zq_test_slow after %1 for each statement execute function zq_test_slow()")
             .arg(QLatin1String(change.slowed))
             .toUtf8()
             .constData());
    QString changeError;
    std::thread running([&] {
        try {
            zq::db::Connection cn(cs);
            cn.Execute(QString::fromUtf8(change.run));
        } catch (const zq::Error &e) {
            changeError = e.description();
        }
    });
    while (zqtest::scalar(cs, QStringLiteral("select count(*) from pg_locks where locktype = 'advisory' "
                                             "and classid = 10130 and objid = 0 and mode = 'ExclusiveLock' and granted"))
               .toInt() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    zq::billdata::PosData pos;
    pos.Init(cs, 2011, 10);
    const auto sold = std::chrono::steady_clock::now();
    QString saveError;
    try {
        sellOne(pos, QDate(2011, 10, 20));
    } catch (const zq::Error &e) {
        saveError = e.description();
    }
    EXPECT_LT(since(sold), 5.0) << "the save waited on the month change";
    EXPECT_EQ(saveError, QString::fromUtf8(change.told));
    running.join();
    EXPECT_EQ(changeError, QString());
    EXPECT_EQ(scalar("select count(*) from ICStockBill where FTranType = 99").toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Running, MonthChanges,
    ::testing::Values(MonthChange{"TheClose", "insert on ICBal_Entry", "select sp_ClosePeriod()",
                                  "未保存：正在月底结帐，请稍后再保存。", false},
                      MonthChange{"TheReopening", "delete on ICBal_Entry", "select sp_UnClosePeriod()",
                                  "未保存：正在返回上月，请稍后再保存。", true},
                      MonthChange{"TheClearing", "delete on ICBal_Entry", "select sp_cleardata('2011-09-15', 0, 0)",
                                  "未保存：正在清除数据，请稍后再保存。", false}),
    [](const ::testing::TestParamInfo<MonthChange> &info) { return std::string(info.param.name); });

}  // namespace
