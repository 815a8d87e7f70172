/*
 * Checks how opening stock, partner and cash figures become the start month's balances when
 * InitData closes them, and how reopening takes those balances away again. The tests write the
 * opening tables and settings by SQL, call InitData, then compare the stored rows as slash-joined
 * text. concat_ws skips nulls, so a part absent from an expected string means null, while an empty
 * part between two slashes is an empty string. Each close or reopen is also checked against the
 * three closed flags.
 */
#include "billdata_fixture.h"

#include "billdata/InitData.h"
#include "db/recordset.h"

using namespace billfixture;
using namespace zq::billdata;

namespace {

// September 2011 is the start month and the open one; the three flags
// exist, open.
class Opening : public BillData {
protected:
    // The base SetUp runs first, as the settings below are written through its connection cs.
    void SetUp() override
    {
        BillData::SetUp();
        setSetting(cs, "StartYear", 2011);
        setSetting(cs, "StartPeriod", 9);
        for (const char *flag : {"ICClosed", "WLClosed", "CashClosed"}) setSetting(cs, flag, "0");
    }
    // One digit per flag in key order: cash, stock, partners. So "010" means that only stock is
    // closed; a missing flag would shorten the string.
    QString flags()
    {
        return scalar("select string_agg(FValue, '' order by lower(FKey)) from t_systemprofile "
                      "where lower(FKey) in ('cashclosed', 'icclosed', 'wlclosed')")
            .toString();
    }
    // Keeps only the refusal's text; the error number is dropped, so the tests compare wording
    // alone.
    QString refusalOf(const std::function<void()> &step)
    {
        QString refusal;
        zqtest::errorNumberOf(step, &refusal);
        return refusal;
    }
    InitData init;
};

TEST_F(Opening, StockCloseBuildsTheStartMonthsBalancesAndCosts)
{
    exec("insert into ICInitData (FStockID, FEntryID, FItemID, FQty, FPrice, FAmount) values "
         "(1, 0, 100, 2, 10, 20), (1, 1, 100, 3, 13.3333, 40), "   // 5 pieces for 60
         "(2, 0, 100, 2, 5, 10), (2, 1, 100, -2, 0, 0), "          // no pieces, 10 of value
         "(1, 2, 200, 1, 5, 5), (1, 3, 200, -1, 0, 0)");           // sums to no pieces at all
    exec("insert into ICInitData_Entry (FStockID, FItemID, FColor, FSizeID, FQty) values "
         "(1, 100, '红', 300, 2), (1, 100, '红', 300, 3), (2, 100, null, null, 1)");
    // Two rows left from before: the close must replace the one in month 9 and leave the one in
    // month 10.
    exec("insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty) values (2011, 9, 9, 9, 1), (2011, 10, 9, 9, 1)");
    exec("update t_ICItem set FPjCost = 3");
    bill(50, 99, "2011-09-02", 0, 1, {"100 2 30", "100 1 30", "200 1 8"});
    exec("update ICStockBillEntry set FUnitCost = 9 where FEntryID = 2");

    init.CloseICInit(cs, 2011, 9);
    // Sorted as text, so 2011/10 comes before 2011/9. Store 1 has 5 pieces for 60, price 12; where
    // the pieces sum to zero the price is 0, not a division error, and the value still carries
    // over.
    EXPECT_EQ(column("select concat_ws('/', FYear, FPeriod, FStockID, FItemID, trim_scale(FBegQty), "
                     "trim_scale(FBegPrice), trim_scale(FBegBal)) from ICBal order by 1"),
              (QStringList{"2011/10/9/9/1/0/0", "2011/9/1/100/5/12/60", "2011/9/1/200/0/0/5", "2011/9/2/100/0/0/10"}));
    // The two equal colour and size rows add up to 5; a null colour is stored as an empty string
    // and a null size as 0.
    EXPECT_EQ(column("select concat_ws('/', FStockID, FColor, FSizeID, trim_scale(FBegQty)) from ICBal_Entry "
                     "where FYear = 2011 and FPeriod = 9 order by 1"),
              (QStringList{"1/红/300/5", "2//0/1"}));
    // 70 over 5 pieces over both stores; product 200 keeps its cost.
    EXPECT_EQ(column("select concat_ws('/', FItemID, trim_scale(FPjCost)) from t_ICItem order by 1"),
              (QStringList{"100/14", "200/3"}));
    EXPECT_EQ(column("select concat_ws('/', FEntryID, trim_scale(FUnitCost), trim_scale(FCost)) from ICStockBillEntry "
                     "where FInterID = 50 order by FEntryID"),
              (QStringList{"1/14/28", "2/9", "3"}));
    EXPECT_EQ(flags(), QStringLiteral("010"));
}

TEST_F(Opening, StockReopensOnlyWhileTheStartMonthIsOpen)
{
    // Month 10 has a row too, because a reopening that goes through empties the whole table, not
    // just the start month.
    exec("insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty) values (2011, 9, 1, 100, 1), (2011, 10, 1, 100, 1)");
    setSetting(cs, "CurrentPeriod", 10);
    EXPECT_EQ(refusalOf([&] { init.UnCloseICInit(cs); }), QStringLiteral("启用期间与当前期间不一致，不能返回初始化！"));
    EXPECT_EQ(scalar("select count(*) from ICBal").toInt(), 2);
    setSetting(cs, "CurrentPeriod", 9);
    setSetting(cs, "ICClosed", "1");
    init.UnCloseICInit(cs);
    EXPECT_EQ(scalar("select count(*) from ICBal").toInt(), 0);
    EXPECT_EQ(flags(), QStringLiteral("000"));
}

TEST_F(Opening, PartnerBalancesCloseTwiceAndReopen)
{
    // Three classes, because the pseudo bill's type depends on them: class 1 gives -22, classes 2
    // and 13 give -12. The bill's id is the partner's id negated, so partner 50 gets bill -50.
    exec("insert into WLInitData (FItemClassID, FOrgaID, FAmount) values (1, 50, 100), (2, 9, 30), (13, 77, 5)");
    const char *const pseudo = "select concat_ws('/', FInterID, FOrgaID, FTranType, trim_scale(FSumAmount)) "
                               "from ICStockBill order by FInterID";
    const char *const balances = "select concat_ws('/', FYear, FPeriod, FItemClassID, FOrgaID, trim_scale(FBegBal)) "
                                 "from WLBal order by FOrgaID";
    EXPECT_TRUE(init.CloseWLInit(cs));
    // The second close must rebuild the same three rows, not add to them.
    EXPECT_TRUE(init.CloseWLInit(cs));
    EXPECT_EQ(column(pseudo), (QStringList{"-77/77/-12/5", "-50/50/-22/100", "-9/9/-12/30"}));
    EXPECT_EQ(column(balances), (QStringList{"2011/9/2/9/30", "2011/9/1/50/100", "2011/9/13/77/5"}));
    EXPECT_EQ(flags(), QStringLiteral("001"));

    setSetting(cs, "CurrentPeriod", 10);
    EXPECT_EQ(refusalOf([&] { init.UnCloseWLInit(cs); }), QStringLiteral("帐套当前月份与启用月份不一致,不能返回初始化!"));
    EXPECT_EQ(refusalOf([&] { init.CloseWLInit(cs); }), QStringLiteral("帐套当前月份与启用月份不一致,不能关闭初始化!"));
    // Neither refused call may have touched the pseudo bills.
    EXPECT_EQ(column(pseudo).size(), 3);
    setSetting(cs, "CurrentPeriod", 9);
    EXPECT_TRUE(init.UnCloseWLInit(cs));
    EXPECT_EQ(column(pseudo), QStringList());
    EXPECT_EQ(column(balances), QStringList());
    EXPECT_EQ(flags(), QStringLiteral("000"));
}

TEST_F(Opening, SavingPartnerOpeningsReplacesOneClassFromTheCurrentRow)
{
    exec("insert into WLInitData (FItemClassID, FOrgaID, FAmount) values (1, 50, 100), (2, 9, 30)");
    auto rs = std::make_shared<zq::db::Recordset>();
    rs->Fields().Append(QStringLiteral("FItemID"), zq::db::DataType::Integer);
    rs->Fields().Append(QStringLiteral("FAmount"), zq::db::DataType::Numeric, 0, zq::db::FieldAttribute::MayBeNull,
                        18, 4);
    rs->Open();
    for (int id : {8, 9, 10}) {
        // Amounts are a quarter of the id: 2, 2.25 and 2.5.
        rs->AddNew();
        (*rs)["FItemID"] = id;
        (*rs)["FAmount"] = QVariant::fromValue(zq::Currency(id) / zq::Currency(4));
        rs->Update();
    }
    // Leaves the cursor on partner 9. The save reads from there to the end, so partner 8 is not
    // stored.
    rs->MoveFirst();
    rs->MoveNext();
    init.SaveInitWLData(2, rs);
    EXPECT_EQ(column("select concat_ws('/', FItemClassID, FOrgaID, trim_scale(FAmount)) from WLInitData "
                     "order by FItemClassID, FOrgaID"),
              (QStringList{"1/50/100", "2/9/2.25", "2/10/2.5"}));
    // A recordset with no rows clears class 2 and leaves class 1 alone.
    init.SaveInitWLData(2, std::make_shared<zq::db::Recordset>());
    EXPECT_EQ(column("select FOrgaID from WLInitData"), QStringList{QStringLiteral("50")});
}

TEST_F(Opening, CashClosesIntoTheStartMonthAndReopens)
{
    exec("insert into CashInitData (FItemClassID, FItemID, FAmount) values (11, 5, 1000), (10, 6, -20)");
    // An August row for the same account, which the cash close removes along with writing
    // September.
    exec("insert into CashBal (FYear, FPeriod, FItemClassID, FItemID, FBegBal) values (2011, 8, 11, 5, 1)");
    init.CloseCashInit();
    // The opening amount goes into both FBegBal and FAmount, and a negative one keeps its sign.
    EXPECT_EQ(column("select concat_ws('/', FYear, FPeriod, FItemClassID, FItemID, trim_scale(FBegBal), "
                     "trim_scale(FAmount)) from CashBal order by FItemID"),
              (QStringList{"2011/9/11/5/1000/1000", "2011/9/10/6/-20/-20"}));
    EXPECT_EQ(flags(), QStringLiteral("100"));
    init.UnCloseCashInit();
    EXPECT_EQ(scalar("select count(*) from CashBal").toInt(), 0);
    EXPECT_EQ(flags(), QStringLiteral("000"));
}

}  // namespace
