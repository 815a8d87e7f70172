#include "billdata_fixture.h"

#include "billdata/PosData.h"
#include "billdata/PurRkd.h"
#include "billdata/components.h"
#include "billdata/stockbill.h"
#include "db/connection.h"

#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <thread>

using namespace billfixture;
using namespace zq::billdata;

namespace {

// Under average costing, September 2011 open: product 100 opens with 4 at
// 10.5 in store 1 and 2 at 10.5 in store 2, product 200 with 3 at 40.6667 in
// store 2. Before the month was last costed whole, a sale of both from
// store 1, a transfer of 100 from store 1 to store 2 at cost and an other
// issue of 200; after it, a sale of 100 costed as the till costs it.
class CostByProducts : public BillData {
protected:
    void SetUp() override
    {
        BillData::SetUp();
        registerBillDataComponents();
        setSetting(cs, "CostStyle", "1");
        exec("insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegPrice, FBegBal) values "
             "(2011, 9, 1, 100, 4, 10.5, 42), (2011, 9, 2, 100, 2, 10.5, 21), (2011, 9, 2, 200, 3, 40.6667, 122.0001)");
        bill(60, 99, "2011-09-02", 0, 1, {"100 2 30", "200 1 50"});
        bill(61, 31, "2011-09-02", 2, 1, {"100 1 10.5"});
        bill(62, 125, "2011-09-03", 0, 2, {"200 1 40"});
        exec("update ICStockBill set FYear = 2011, FPeriod = 9, FSumAmount = 110 where FInterID = 60");
        exec("update ICStockBill set FYear = 2011, FPeriod = 9 where FInterID in (61, 62)");
        exec("select sp_CacuCost()");
        bill(63, 99, "2011-09-04", 0, 1, {"100 1 30"});
        exec("update ICStockBill set FYear = 2011, FPeriod = 9, FSumAmount = 30 where FInterID = 63");
        zq::db::Connection cn(cs);
        zq::db::Transaction t(cn);
        costSaleAsTheTill(cn, 63);
        t.commit();
        pur.Init(cs, 2011, 9);
    }

public:
    using BillData::bill;
    using BillData::exec;
    // Saves a purchase bill of `kind` into `store`; returns its id.
    int save(int kind, int store, const QStringList &rows, int oldId = 0)
    {
        RecordsetPtr rs = lines(rows);
        QString billNo;
        pur.SaveData(kind, QDate(2011, 9, 10), billNo, store, 9, 5, {}, 1, 0, oldId, rs, {}, {}, cells({}));
        return oldId;
    }
    PurRkd pur;

    // Saves bill `id` of `kind` from store 1 (into store 2 for a transfer)
    // as an upload stores it: written and marked in one transaction, costed
    // after the commit.
    void issue(int id, int kind, const QStringList &rows)
    {
        bill(id, kind, "2011-09-12", kind == 31 ? 2 : 0, 1, rows);
        exec("update ICStockBill set FYear = 2011, FPeriod = 9, "
             "FSumAmount = (select sum(FAmount) from ICStockBillEntry where FInterID = ?) where FInterID = ?",
             {id, id});
        zq::db::Connection cn(cs);
        {
            zq::db::Transaction t(cn);
            markCostWaiting(cn, {id});
            t.commit();
        }
        costAfterCommit(cn, {id});
    }

protected:
    QStringList figures() { return costFigures("112, 114"); }
};

struct Case {
    const char *name;
    std::function<void(CostByProducts &)> saves;
    const char *prices;   // the month's price of each product afterwards
};

class CostByProductsCases : public CostByProducts, public ::testing::WithParamInterface<Case> {};

// Each save costs the products its bill touched; the whole month costed
// again afterwards changes no figure.
TEST_P(CostByProductsCases, GiveTheFiguresOfTheWholeMonthCostedAgain)
{
    GetParam().saves(*this);
    EXPECT_EQ(prices(), QString::fromLatin1(GetParam().prices));
    EXPECT_EQ(waiting(), 0);
    const QStringList byProducts = figures();
    exec("select sp_CacuCost()");
    EXPECT_EQ(figures(), byProducts);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, CostByProductsCases,
    ::testing::Values(
        Case{"AReceiptAt40_6667",
             [](CostByProducts &f) { f.save(112, 1, {"100 k1 5 40.6667 10.5"}); },
             "100:24.2121 200:40.6667"},
        Case{"ReceiptsIntoTwoStoresAt10_5And40_6667",
             [](CostByProducts &c) {
                 c.save(112, 1, {"100 k1 3 10.5 10.5"});
                 c.save(112, 2, {"100 k1 2 40.6667 10.5", "200 k2 3 10.5 40.6667"});
             },
             "100:15.9849 200:25.5834"},
        Case{"AReceiptAndItsReturn",
             [](CostByProducts &c) {
                 c.save(112, 1, {"100 k1 5 40.6667 10.5"});
                 c.save(114, 1, {"100 k1 2 40.6667 40.6667"});
             },
             "100:20.5556 200:40.6667"},
        Case{"ARemovedReceipt",
             [](CostByProducts &c) {
                 const int gone = c.save(112, 1, {"100 k1 5 40.6667 10.5"});
                 c.save(112, 2, {"200 k1 2 10.5 40.6667"});
                 c.pur.DeleteBill(112, gone, true);
             },
             "100:10.5 200:28.6"},
        Case{"AReceiptSavedOverWithAnotherProduct",
             [](CostByProducts &c) {
                 const int id = c.save(112, 1, {"100 k1 5 40.6667 10.5"});
                 c.save(112, 2, {"200 k1 2 10.5 40.6667"}, id);
             },
             "100:10.5 200:28.6"},
        Case{"ASaleAndATransfer",
             [](CostByProducts &c) {
                 c.issue(70, 99, {"100 1 30", "200 2 50"});
                 c.issue(71, 31, {"100 1 0"});
             },
             "100:10.5 200:40.6667"},
        // The receipt committed and marked, its costing not run yet: the
        // month's price of 100 is stale when the sale is costed.
        Case{"ASaleBesideAReceiptNotCostedYet",
             [](CostByProducts &c) {
                 c.bill(70, 112, "2011-09-11", 1, 0, {"100 5 40.6667"});
                 c.exec("update ICStockBill set FYear = 2011, FPeriod = 9 where FInterID = 70");
                 c.exec("select zq_MarkCostWaiting(array[70])");
                 c.issue(71, 99, {"100 1 30", "200 1 50"});
             },
             "100:24.2121 200:40.6667"},
        Case{"ASaleOfAProductWithoutItsMonthsPrice",
             [](CostByProducts &c) {
                 c.exec("delete from t_icitem_cost where FItemID = 200");
                 c.issue(70, 99, {"100 1 30", "200 1 50"});
             },
             "100:10.5 200:40.6667"},
        Case{"ASaleSavedOverAnOtherReceipt",
             [](CostByProducts &c) {
                 c.issue(70, 15, {"200 3 10.5"});
                 c.exec("select zq_MarkCostWaiting(array[70])");
                 c.exec("delete from ICStockBill where FInterID = 70");
                 c.issue(70, 99, {"200 1 50"});
             },
             "100:10.5 200:40.6667"}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// A save of issues only costs its own lines at the month's price: the
// month's other lines of the product are not read again.
TEST_F(CostByProducts, ASaleIsCostedByItsOwnLinesAtTheMonthsPrice)
{
    exec("update ICStockBillEntry set FUnitCost = 99 where FInterID = 60 and FItemID = 100");
    issue(70, 99, {"100 2 30"});
    EXPECT_EQ(scalar("select trim_scale(FUnitCost)::text from ICStockBillEntry where FInterID = 60 and FItemID = 100")
                  .toString(),
              QStringLiteral("99"));
    EXPECT_EQ(scalar("select concat_ws('/', trim_scale(e.FUnitCost), trim_scale(e.FCost), trim_scale(h.FSumCost), "
                     "trim_scale(h.FSumProfit)) from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID "
                     "where h.FInterID = 70")
                  .toString(),
              QStringLiteral("10.5/21/21/39"));
    EXPECT_EQ(waiting(), 0);
}

// A costing after the commit that fails leaves the bill saved and its
// products waiting; the next save's costing covers them.
TEST_F(CostByProducts, ACostingThatFailsIsMadeUpByTheNext)
{
    // The saves' own costings alone, as on a server without the worker.
    zqtest::WithoutCostWorker alone;
    const QString real = scalar("select pg_get_functiondef('sp_cacucost'::regproc)").toString();
    exec("create or replace function sp_CacuCost(p_items integer[] default null, "
         "p_touched_only boolean default false, p_with_bills integer[] default null) returns void "
         "language plpgsql as $$ begin raise exception 'no cost'; end $$");
    QString message;
    EXPECT_NE(zqtest::errorNumberOf([&] { save(112, 1, {"100 k1 5 40.6667 10.5"}); }, &message), 0);
    EXPECT_TRUE(message.startsWith(QStringLiteral("单据已保存，但成本计算出错："))) << message.toStdString();
    EXPECT_EQ(column("select distinct FItemID::text from t_icitem_cost_wait"), QStringList{"100"});
    zqtest::exec(cs, real);
    // A fresh mark is its own save's; one left a while is anyone's.
    save(112, 2, {"200 k1 1 10.5 40.6667"});
    EXPECT_EQ(column("select distinct FItemID::text from t_icitem_cost_wait"), QStringList{"100"});
    exec("update t_icitem_cost_wait set FTime = FTime - interval '1 minute'");

    save(112, 2, {"200 k1 1 10.5 40.6667"});
    EXPECT_EQ(prices(), QStringLiteral("100:24.2121 200:28.6"));
    EXPECT_EQ(waiting(), 0);
    const QStringList byProducts = figures();
    exec("select sp_CacuCost()");
    EXPECT_EQ(figures(), byProducts);
}

// Clerks saving receipts of the same products at once are all costed (by
// their saves or, within seconds, the server's worker), and no product is left at a
// price the whole month costed again would change.
TEST_F(CostByProducts, ReceiptsSavedAtOnceAreAllCosted)
{
    constexpr int kClerks = 10;
    QStringList failures[kClerks];
    std::vector<std::thread> clerks;
    for (int i = 0; i < kClerks; ++i)
        clerks.emplace_back([&, i] {
            try {
                PurRkd p;   // on the set SetUp opened the module on
                RecordsetPtr rs = lines({i % 2 ? "100 k1 3 40.6667 10.5" : "100 k1 1 10.5 10.5",
                                         i % 3 ? "200 k2 2 10.5 40.6667" : "200 k2 1 40.6667 40.6667"});
                QString billNo;
                int id = 0;
                p.SaveData(112, QDate(2011, 9, 10), billNo, 1 + i % 2, 9, 5, {}, 1, 0, id, rs, {}, {}, cells({}));
            } catch (const zq::Error &e) {
                failures[i] << e.description();
            }
        });
    for (auto &c : clerks) c.join();
    for (int i = 0; i < kClerks; ++i) EXPECT_TRUE(failures[i].isEmpty()) << i << failures[i].join('\n').toStdString();
    // A product another clerk's costing held is left to the worker, which
    // costs it within seconds.
    EXPECT_TRUE(zqtest::costsMade(cs, 10));
    const QStringList byProducts = figures();
    exec("select sp_CacuCost()");
    EXPECT_EQ(figures(), byProducts);
}

}  // namespace
