#include "billdata_fixture.h"

#include "billdata/PosData.h"
#include "billdata/PublicData.h"
#include "billdata/PurRkd.h"
#include "billdata/components.h"
#include "db/connection.h"

using namespace billfixture;
using namespace zq::billdata;

namespace {

// Product 200 last bought at 10.5, then a receipt of 5 at 40.6667 and two sales
// of 2 after it. The receipt removed, every figure is as if it had never
// been saved; restored, as saved.
class ReceiptRemovalBase : public BillData {
protected:
    // With `earlier`, 10 pieces bought at 10.5 into store 1 before the receipt.
    // Without `priced` the product was made with no purchase price, as one
    // made from the receipt itself is.
    void build(const char *costStyle, bool earlier, bool priced = true)
    {
        registerBillDataComponents();
        setSetting(cs, "CostStyle", costStyle);
        exec(priced ? "update t_ICItem set FPurPrice = 10.5 where FItemID = 200"
                    : "update t_ICItem set FPurPrice = null where FItemID = 200");
        if (earlier) {
            bill(50, 112, "2011-09-01", 1, 0, {"200 10 10.5"});
            exec("update ICStockBill set FYear = 2011, FPeriod = 9 where FInterID = 50");
        }
        PurRkd pur;
        pur.Init(cs, 2011, 9);
        RecordsetPtr rs = lines({priced ? "200 k1 5 40.6667 10.5" : "200 k1 5 40.6667"});
        QString billNo;
        pur.SaveData(112, QDate(2011, 9, 5), billNo, 1, 9, 5, {}, 1, 0, receipt, rs, Currency(5), Currency::fromString(QStringLiteral("203.3335")),
                     cells({}));
        zq::db::Connection cn(cs);
        for (int sale : {receipt + 1, receipt + 2}) {
            bill(sale, 99, "2011-09-06", 0, 1, {"200 2 50"});
            exec("update ICStockBill set FSumAmount = 100, FYear = 2011, FPeriod = 9 where FInterID = ?", {sale});
            zq::db::Transaction t(cn);
            costSaleAsTheTill(cn, sale);
            t.commit();
        }
        data.SetUserID(1);
    }

    // The sales' unit cost, cost and bill cost; the product's purchase
    // price; the month's average cost ("-" none); the stock and its value.
    QString figures()
    {
        return scalar("select concat_ws(' | ', "
                      "(select string_agg(concat_ws('/', trim_scale(e.FUnitCost), trim_scale(e.FCost), "
                      "   trim_scale(h.FSumCost), trim_scale(h.FSumProfit)), ',' order by h.FInterID) "
                      " from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID where h.FTranType = 99), "
                      "(select trim_scale(FPurPrice) from t_ICItem where FItemID = 200), "
                      "coalesce((select trim_scale(FPrice)::text from t_icitem_cost "
                      " where FYear = 2011 and FPeriod = 9 and FItemID = 200), '-'), "
                      "(select trim_scale(sum(FQty)) || '/' || trim_scale(sum(FAmount)) "
                      " from zq_StockValueAt('infinity', null, 200)))")
            .toString();
    }
    int receipt = 0;
    PublicData data;
};

class ReceiptRemoval : public ReceiptRemovalBase, public ::testing::WithParamInterface<const char *> {
protected:
    void SetUp() override
    {
        BillData::SetUp();
        build(GetParam(), true);
    }
    QString withoutTheReceipt() const
    {
        return QString::fromLatin1(QByteArray(GetParam()) == "1" ? "10.5/21/21/79,10.5/21/21/79 | 10.5 | 10.5 | 6/63"
                                                                  : "10.5/21/21/79,10.5/21/21/79 | 10.5 | - | 6/63");
    }
};

TEST_P(ReceiptRemoval, ADeletedReceiptTakesItsCostsPriceAndValueWithIt)
{
    const QString saved = figures();
    ASSERT_NE(saved, withoutTheReceipt());
    data.DelBill(receipt, 112, 2011, 9);
    EXPECT_EQ(figures(), withoutTheReceipt());
}

TEST_P(ReceiptRemoval, BlankedOutItGoesTheSameAndRestoredItComesBackAsSaved)
{
    const QString saved = figures();
    data.DelBill(receipt, 112, 2011, 9, true);
    EXPECT_EQ(figures(), withoutTheReceipt());
    data.UnblankOut(receipt, 112, 2011, 9);
    EXPECT_EQ(figures(), saved);
}

// Under the average the receipt was all there was to average in the month:
// the month's price it gave goes too, and the sales cost what the till
// would have taken without it, the last purchase price before it.
class LoneReceiptRemoval : public ReceiptRemovalBase {
protected:
    void SetUp() override
    {
        BillData::SetUp();
        build("1", false);
    }
};

TEST_F(LoneReceiptRemoval, TakesTheMonthsPriceWithIt)
{
    ASSERT_EQ(figures(), QStringLiteral("40.6667/81.3334/81.3334/18.6666,40.6667/81.3334/81.3334/18.6666 | 40.6667 | 40.6667 | 1/40.6667"));
    data.DelBill(receipt, 112, 2011, 9);
    EXPECT_EQ(figures(), QStringLiteral("10.5/21/21/79,10.5/21/21/79 | 10.5 | - | -4/-42"));
    EXPECT_EQ(scalar("select trim_scale(FPjCost) from t_ICItem where FItemID = 200").toString(), QStringLiteral("0"));
}

// A product made without a purchase price keeps none of its only
// receipt's: deleted or blanked out, the price is 0 again (never the
// receipt's, offered as 上次进价 on the next one); restored, the receipt's.
class UnpricedLoneReceiptRemoval : public ReceiptRemovalBase {
protected:
    void SetUp() override
    {
        BillData::SetUp();
        build("1", false, false);
    }
    QString purPrice() { return scalar("select trim_scale(FPurPrice)::text from t_ICItem where FItemID = 200").toString(); }
};

TEST_F(UnpricedLoneReceiptRemoval, LeavesThePriceAsBeforeIt)
{
    ASSERT_EQ(purPrice(), QStringLiteral("40.6667"));
    data.DelBill(receipt, 112, 2011, 9, true);
    EXPECT_EQ(purPrice(), QStringLiteral("0"));
    data.UnblankOut(receipt, 112, 2011, 9);
    EXPECT_EQ(purPrice(), QStringLiteral("40.6667"));
    data.DelBill(receipt, 112, 2011, 9);
    EXPECT_EQ(purPrice(), QStringLiteral("0"));
}

// A product sold more often since its last receipt than the removal reads
// of its own newest lines: its price still comes from that receipt (bought
// at 12.25 here, not the 10.5 the removed receipt's lines recorded as the
// price before it), found among the receipts older than those lines.
class BusyProductReceiptRemoval : public ReceiptRemovalBase {
protected:
    void SetUp() override
    {
        BillData::SetUp();
        build("1", true);
        exec("update ICStockBillEntry set FPrice = 12.25 where FInterID = 50");
        exec("insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FOutStockID, FDeleted) "
             "select ?::integer + g, 99, '2011-09-07', 2011, 9, 'S' || g, 1, 0 from generate_series(10, 309) g",
             {receipt});
        exec("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
             "select ?::integer + g, 1, 200, 'k1', 0, 50, 0 from generate_series(10, 309) g",
             {receipt});
    }
    QString purPrice() { return scalar("select trim_scale(FPurPrice)::text from t_ICItem where FItemID = 200").toString(); }
};

TEST_F(BusyProductReceiptRemoval, FindsItsLastReceiptBeyondItsNewestLines)
{
    ASSERT_EQ(purPrice(), QStringLiteral("40.6667"));
    data.DelBill(receipt, 112, 2011, 9, true);
    EXPECT_EQ(purPrice(), QStringLiteral("12.25"));
    data.UnblankOut(receipt, 112, 2011, 9);
    EXPECT_EQ(purPrice(), QStringLiteral("40.6667"));
    data.DelBill(receipt, 112, 2011, 9);
    EXPECT_EQ(purPrice(), QStringLiteral("12.25"));
}

// Setting CostStyle: none is the last purchase price, "1" the monthly average.
INSTANTIATE_TEST_SUITE_P(CostStyles, ReceiptRemoval, ::testing::Values("0", "1"),
                         [](const auto &info) { return std::string(info.param[0] == '1' ? "Average" : "LastPrice"); });

}  // namespace
