// Setting the grid up: columns by kind and by right 702, and the settings.

#include "billgrid_fixture.h"

namespace billgridtest {

namespace {

// One row of the set-up table: what makeBill is given, then what the grid must show. priceEditable
// and pricesShown are separate answers: in returnNoRight the price columns count as editable
// although they are hidden.
struct SetupCase {
    const char *name;
    int tranType;
    bool right702;
    bool disEditPrice;
    bool priceEditable;   // FPrice and FZkRate
    bool hisPriceShown;
    // Equals right702 in each row below, whatever the kind or disEditPrice.
    bool pricesShown;     // FZkRate, FPrice, FAmount
};

class BillSetup : public BillGridTest, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(BillSetup, ColumnsFollowKindAndRight)
{
    const SetupCase &c = GetParam();
    // The right is written both ways, "0" as well as "1", and before makeBill, so the grid is set
    // up with the right already in place.
    grant(Clerk, "702", c.right702 ? "1" : "0");
    makeBill(c.tranType, Clerk, c.disEditPrice);
    ASSERT_EQ(grid()->Cols(), 17);
    ASSERT_EQ(grid()->Rows(), 52);
    EXPECT_TRUE(grid()->RowHidden(51));
    EXPECT_EQ(grid()->TextMatrix(51, 1), QStringLiteral("合计"));
    EXPECT_EQ(grid()->TextMatrix(0, col("FProductNo")), QStringLiteral("商品货号"));
    EXPECT_EQ(grid()->TextMatrix(50, 0), QStringLiteral("50"));
    const auto &flags = bill->editableCols();
    EXPECT_EQ(flags[size_t(col("FPrice"))] != 0, c.priceEditable);
    EXPECT_EQ(flags[size_t(col("FZkRate"))] != 0, c.priceEditable);
    EXPECT_NE(flags[size_t(col("FQty"))], 0);
    EXPECT_NE(flags[size_t(col("FMemo"))], 0);
    const qint64 tint = c.priceEditable ? zq::billgrid::kWhite : zq::billgrid::kTintReadOnly;
    EXPECT_EQ(grid()->cellProperty(zq::ui::FlexGrid::PropBackColor, 5, col("FPrice")).toLongLong(), tint);
    // One column index serves both grids, so a column hidden in only one of them would leave the
    // totals under the wrong headings.
    for (const char *key : {"FZkRate", "FPrice", "FAmount"}) {
        EXPECT_EQ(!grid()->ColHidden(col(key)), c.pricesShown) << key;
        EXPECT_EQ(!bill->flexTotal()->ColHidden(col(key)), c.pricesShown) << key;
    }
    EXPECT_EQ(!grid()->ColHidden(col("FHisPrice")), c.hisPriceShown);
    EXPECT_EQ(!bill->flexTotal()->ColHidden(col("FHisPrice")), c.hisPriceShown);
    for (const char *key : {"FItemID", "FRowKey", "FAskSize"}) EXPECT_TRUE(grid()->ColHidden(col(key))) << key;
    bill->HideFlexCol();   // again: nothing comes back
    EXPECT_EQ(!grid()->ColHidden(col("FPrice")), c.pricesShown);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BillSetup,
                         ::testing::Values(SetupCase{"receipt", 112, true, false, true, true, true},
                                           SetupCase{"receiptNoPriceEdit", 112, true, true, false, true, true},
                                           SetupCase{"returnNoRight", 114, false, false, true, false, false},
                                           SetupCase{"transfer", 31, true, false, false, false, true},
                                           SetupCase{"otherIssueNoRight", 125, false, false, false, false, false},
                                           SetupCase{"stockTaking", 0, true, false, true, false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(BillGridTest, SettingsAndRightB41AreReadAtInit)
{
    // With both rows gone the first bill shows the defaults, 0 and false. The lower() finds the
    // keys in whatever case they were stored.
    cn->Execute(QStringLiteral("delete from t_systemprofile where lower(FKey) in ('coststyle', 'alloweditcolor')"));
    makeBill(112, Clerk);
    EXPECT_EQ(bill->costStyleValue(), 0);
    EXPECT_FALSE(bill->allowEditColor());
    EXPECT_FALSE(bill->canAddProduct());
    // Changed only after the first bill exists; the second makeBill has to pick up the new values
    // and the right.
    setProfile("CostStyle", "1");
    setProfile("AllowEditColor", "1");
    grant(Clerk, "B41", "1");
    makeBill(31, Clerk);
    EXPECT_EQ(bill->costStyleValue(), 1);
    EXPECT_TRUE(bill->allowEditColor());
    EXPECT_TRUE(bill->canAddProduct());
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
}

// The totals grid follows what the user does to the line grid: a column
// dragged under 50 is hidden in both, a wider one has the same width in
// both, freezing leaves the totals grid one column fewer (it has no line
// number column), scrolling moves it along; the widths are stored quietly.
TEST_F(BillGridTest, TotalsGridFollowsTheLineGrid)
{
    makeBill(112);
    zq::ui::FlexGrid *total = bill->flexTotal();
    const int memo = col("FMemo"), qty = col("FQty");
    grid()->setColWidth(memo, 30);
    // Setting the width in code is not a user's drag, so the signal is emitted by hand to run the
    // handler.
    emit grid()->AfterUserResize(-1, memo);
    EXPECT_EQ(grid()->ColWidth(memo), 0);
    EXPECT_EQ(total->ColWidth(memo), 0);
    grid()->setColWidth(qty, 1500);
    emit grid()->AfterUserResize(-1, qty);
    // Only a lower bound is asked of the 1500 set here; the exact check is that both grids agree.
    EXPECT_GT(total->ColWidth(qty), 1000);
    EXPECT_EQ(total->ColWidth(qty), grid()->ColWidth(qty));
    bill->resize(300, 300);   // narrower than its columns, so it scrolls
    grid()->setLeftCol(3);
    emit grid()->AfterScroll(1, 1, 1, grid()->LeftCol());
    // Proves that the grid really scrolled; otherwise two unmoved grids would pass the next check.
    EXPECT_GT(grid()->LeftCol(), 1);
    EXPECT_EQ(total->LeftCol(), grid()->LeftCol());
    grid()->setFrozenCols(3);
    emit grid()->AfterUserFreeze();
    EXPECT_EQ(total->FrozenCols(), 2);
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
}

TEST_F(BillGridTest, RegisteredUnderItsProgramId)
{
    auto obj = zq::com::createObject(QStringLiteral("ZqTable_IkpoNu.Bill"));
    // The cast gives null for an object of another class, so this checks the registered type and
    // not just that something was created.
    EXPECT_NE(qobject_cast<zq::billgrid::Bill *>(obj.get()), nullptr);
}

}  // namespace

}  // namespace billgridtest
