#include "billdata_fixture.h"

#include "billdata/PublicData.h"
#include "db/connection.h"

using namespace billfixture;
using namespace zq::billdata;

namespace {

// Product 100 bought at 10 (bill 100, supplier 7), 12 (bill 110, supplier 9)
// and 12.00004 (bill 120, supplier 8: 12 at the columns' four decimals),
// with a transfer of 4 pieces to store 2 and a sale after each receipt.
class CostChain : public BillData {
protected:
    void SetUp() override
    {
        BillData::SetUp();
        bill(100, 112, "2011-09-01", 1, 0, {"100 10 10"}, 7);
        bill(102, 31, "2011-09-02", 2, 1, {"100 4 0"});
        bill(105, 99, "2011-09-03", 0, 1, {"100 2 30"});
        bill(110, 112, "2011-09-04", 1, 0, {"100 10 12"}, 9);
        bill(115, 99, "2011-09-05", 0, 1, {"100 3 30"});
        bill(120, 112, "2011-09-06", 1, 0, {"100 5 12.00004"}, 8);
        bill(125, 99, "2011-09-07", 0, 1, {"100 1 30"});
        exec("update ICStockBillEntry set FHisPrice = case FInterID when 100 then 8 when 110 then 10 else 12 end "
             "where FInterID in (100, 110, 120)");
    }

    QStringList adjustments()
    {
        return column("select concat_ws('/', FInterID, FTjStockID, FEntryID, trim_scale(FPrice), trim_scale(FAmount), "
                      "FMemo, trim_scale(FHisPrice)) from ICStockBillEntry where FEntryID < 0 "
                      "order by FInterID, FTjStockID");
    }
    QStringList costs()
    {
        return column("select concat_ws('/', FInterID, trim_scale(coalesce(FUnitCost, FPrice)), "
                      "trim_scale(coalesce(FCost, FAmount)), trim_scale(FHisPrice)) from ICStockBillEntry "
                      "where FEntryID >= 0 and FInterID <> 100 order by FInterID");
    }
    QString item()
    {
        return scalar("select concat_ws('/', trim_scale(FPurPrice), FSupplierID) from t_ICItem where FItemID = 100")
            .toString();
    }
    void cacu(int id, bool reGen)
    {
        zq::db::Connection cn(cs);
        PublicData().CacuSptjd(cn, id, reGen);
    }
};

TEST_F(CostChain, AChangedReceiptMovesLaterPricesCostsAndAdjustments)
{
    exec("update ICStockBillEntry set FPrice = 11, FAmount = 110 where FInterID = 100");
    cacu(100, true);
    // Before bill 110 store 1 holds 10 - 4 - 2 = 4, store 2 the 4 moved in:
    // each revalued by 12 - 11. Bill 120 differs only past four decimals.
    EXPECT_EQ(adjustments(), (QStringList{"110/1/-1/1/4/4/11", "110/2/-1/1/4/4/11"}));
    EXPECT_EQ(costs(), (QStringList{"102/11/44", "105/11/22", "110/12/120/11", "115/12/36", "120/12/60.0002/12",
                                    "125/12/12"}));
    EXPECT_EQ(item(), QStringLiteral("12/9"));
}

TEST_F(CostChain, ARemovedReceiptRestartsFromThePriceBeforeIt)
{
    exec("update ICStockBill set FDeleted = 1 where FInterID = 100");
    cacu(100, false);
    // Without bill 100 store 1 is short by the 6 pieces moved and sold.
    EXPECT_EQ(adjustments(), (QStringList{"110/1/-1/4/-24/-6/8", "110/2/-1/4/16/4/8"}));
    EXPECT_EQ(costs(), (QStringList{"102/8/32", "105/8/16", "110/12/120/8", "115/12/36", "120/12/60.0002/12",
                                    "125/12/12"}));
    EXPECT_EQ(item(), QStringLiteral("12/9"));
}

TEST_F(CostChain, UnderAverageCostingNothingMoves)
{
    setSetting(cs, "CostStyle", "1");
    exec("update ICStockBillEntry set FPrice = 11 where FInterID = 100");
    const QStringList before = costs();
    cacu(100, true);
    zq::db::Connection cn(cs);
    PublicData().RecacuSptjd(cn, 105);
    EXPECT_EQ(costs(), before);
    EXPECT_EQ(adjustments(), QStringList());
}

TEST_F(CostChain, TheCostStyleIsReadAtEachCall)
{
    const struct {
        QVariant setting;
        int style;
    } cases[] = {{QVariant(), 1}, {"0", 1}, {"1", 2}, {" 1", 2}, {"2", 1}, {"x", 1}};
    for (const auto &c : cases) {
        setSetting(cs, "CostStyle", c.setting);
        EXPECT_EQ(GetCostStyle(), c.style) << c.setting.toString().toStdString();
    }
}

TEST_F(CostChain, RunsInTheCallersTransaction)
{
    exec("update ICStockBillEntry set FPrice = 11 where FInterID = 100");
    {
        zq::db::Connection cn(cs);
        zq::db::Transaction t(cn);
        PublicData().CacuSptjd(cn, 100, true);
    }
    EXPECT_EQ(adjustments(), QStringList());
    EXPECT_EQ(scalar("select trim_scale(FHisPrice) from ICStockBillEntry where FInterID = 110").toString(),
              QStringLiteral("10"));
}

// Receipts into store 1 (bills 10, 35, 40) and store 2 (bill 20); bill 40
// raises the price from 10 to 12, bill 35 keeps it; a return from store 2
// (bill 50) at 9 against 12.
class Readjust : public BillData {
protected:
    void SetUp() override
    {
        BillData::SetUp();
        bill(10, 112, "2011-09-01", 1, 0, {"100 6 10"});
        bill(20, 112, "2011-09-01", 2, 0, {"100 5 10"});
        bill(35, 112, "2011-09-03", 1, 0, {"100 1 10"});
        bill(40, 112, "2011-09-04", 1, 0, {"100 2 12"});
        bill(50, 114, "2011-09-05", 2, 0, {"100 2 9"});
        exec("update ICStockBillEntry set FHisPrice = case when FInterID = 50 then 12 else 10 end");
        exec("select zq_WritePriceAdjustments(40)");
        exec("select zq_WritePriceAdjustments(50)");
    }
    QStringList adjustments()
    {
        return column("select concat_ws('/', FInterID, FTjStockID, trim_scale(FAmount), FMemo) from ICStockBillEntry "
                      "where FEntryID < 0 order by FInterID, FTjStockID");
    }
};

TEST_F(Readjust, TheWrittenRuleRevaluesEveryStoreWithStockAndAReturnByItsQuantity)
{
    EXPECT_EQ(adjustments(), (QStringList{"40/1/14/7", "40/2/10/5", "50/2/-6/2"}));
}

TEST_F(Readjust, AnEarlierStockBillRewritesEveryStoreOfTheLaterReceipts)
{
    // One more piece into store 2 before bill 35, whose price is unchanged:
    // bill 40 still gets both stores, store 2 with the new stock.
    bill(30, 115, "2011-09-02", 2, 0, {"100 1 10"});
    zq::db::Connection cn(cs);
    PublicData().RecacuSptjd(cn, 30);
    EXPECT_EQ(adjustments(), (QStringList{"40/1/14/7", "40/2/12/6", "50/2/-6/2"}));
}

TEST_F(Readjust, ABlankedOutLaterReceiptIsSkipped)
{
    exec("update ICStockBill set FDeleted = 1 where FInterID = 40");
    bill(30, 115, "2011-09-02", 2, 0, {"100 1 10"});
    zq::db::Connection cn(cs);
    PublicData().RecacuSptjd(cn, 30);
    // Without bill 40's revaluation store 2's stock stands at 10 a piece:
    // the return starts from that, not from the 12 its line still names.
    EXPECT_EQ(adjustments(), (QStringList{"40/1/14/7", "40/2/10/5", "50/2/-2/2"}));
}

}  // namespace
