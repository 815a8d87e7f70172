#include "stock_fixture.h"

#include <gtest/gtest.h>

using namespace stockfixture;
using zq::database::AdminSession;

namespace {

struct StockCase {
    const char *what;
    const char *date;
    QVariant stock, item, color, size, skipBill;
    QStringList expected;   // store/product/colour/size/quantity
};

class StockAtDate : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        zqtest::freshAccountSet(&dbName);
        AdminSession s({}, dbName);
        loadFixture(s);
    }
    static inline QString dbName;
};

}  // namespace

TEST_F(StockAtDate, FollowsBalanceAndBillsByStoreColourAndSize)
{
    const QVariant none;
    const StockCase cases[] = {
        {"end of the open month: receipts, sales, the lent line less its sold piece, the transfer; "
         "the blanked-out receipt ignored, the one with an empty mark counted",
         "2024-03-31", none, none, none, none, none,
         {"1/100/blue/1/5", "1/100/red/1/11", "1/300//0/-2", "2/100/red/1/2", "2/200//0/7"}},
        {"between the two receipts", "2024-03-11", none, none, none, none, none,
         {"1/100/blue/1/9", "1/100/red/1/16"}},
        {"a later month adds its bills to the open month's balance", "2024-04-30", none, none, none, none, none,
         {"1/100/blue/1/5", "1/100/red/1/11", "1/300//0/-2", "2/100/red/1/1", "2/200//0/7"}},
        {"a closed month starts from its own balance", "2024-02-15", none, none, none, none, none,
         {"1/100/red/1/3"}},
        {"one store", "2024-03-31", 2, none, none, none, none, {"2/100/red/1/2", "2/200//0/7"}},
        {"one colour", "2024-03-31", none, 100, QStringLiteral("blue"), none, none, {"1/100/blue/1/5"}},
        {"product without sizes", "2024-03-31", none, 200, none, 0, none, {"2/200//0/7"}},
        {"a bill left out", "2024-03-31", 1, 100, QStringLiteral("red"), 1, 3, {"1/100/red/1/14"}},
    };
    AdminSession s({}, dbName);
    for (const StockCase &c : cases) {
        const QStringList got = rows(
            s,
            QStringLiteral("select concat_ws('/', FStockID, FItemID, FColor, FSizeID, trim_scale(FQty)) "
                           "from zq_StockAt(?::date, ?, ?, ?, ?, ?)"),
            {QString::fromLatin1(c.date), c.stock, c.item, c.color, c.size, c.skipBill});
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST_F(StockAtDate, ValueByStoreCountsPriceAdjustmentsButNoQuantityForThem)
{
    AdminSession s({}, dbName);
    // Store 1 holds 10 + 10 + 5 - 3 - 3 - 1 - 2 = 16 pieces of product 100,
    // valued at 100 + 130 + 80 + 15 (adjustment) - 20 (the transfer at its
    // amount); the sales and the lent line carry no cost yet.
    EXPECT_EQ(rows(s, QStringLiteral("select concat_ws('/', FStockID, FItemID, trim_scale(FQty), trim_scale(FAmount)) "
                                     "from zq_StockValueAt('2024-03-31', 1, 100)")),
              QStringList{QStringLiteral("1/100/16/305")});
}

TEST_F(StockAtDate, BeforeABillCountsTheLowerInnerIdsWhateverTheirDates)
{
    AdminSession s({}, dbName);
    const char *const before = "select concat_ws('/', FStockID, FItemID, FColor, FSizeID, trim_scale(FQty)) "
                               "from zq_StockAt(null, ?, 100, null, null, null, ?)";
    // Bill 3 itself (the sale of 3 red) is not counted yet.
    EXPECT_EQ(rows(s, QString::fromLatin1(before), {1, 3}),
              (QStringList{QStringLiteral("1/100/blue/1/9"), QStringLiteral("1/100/red/1/16")}));
    // Bill 9, dated in April, comes before bill 10 of March.
    EXPECT_EQ(rows(s, QString::fromLatin1(before), {2, 10}), QStringList{QStringLiteral("2/100/red/1/1")});
    EXPECT_EQ(rows(s, QStringLiteral("select concat_ws('/', FStockID, FItemID, FColor, FSizeID, trim_scale(FQty)) "
                                     "from zq_StockAt('2024-03-25', 2, 100)")),
              QStringList{QStringLiteral("2/100/red/1/2")});
}
