// Money texts and the amount total of the library module.

#include "billgrid/module.h"
#include "billgrid/salepricing.h"
#include "ui/flexgrid.h"

#include <gtest/gtest.h>

namespace billgridtest {

namespace {

// A roundDecimals of -1 asks for no rounding step, and then a zero gives an empty text. With 0 or
// more places a zero gives "0", without decimals.
struct RoundCase {
    const char *value;
    int formatDecimals;
    int roundDecimals;
    const char *text;
};

class RoundFormatCases : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundFormatCases, RoundsHalfAwayOnTheDigitsAsWritten)
{
    const RoundCase &c = GetParam();
    EXPECT_EQ(zq::billgrid::RoundFormat(zq::Currency::fromString(QString::fromLatin1(c.value)), c.formatDecimals,
                                        c.roundDecimals),
              QString::fromUtf8(c.text));
}

// Rounding comes first, then the format fills up the places: 12.5 rounded to 0 places is 13, shown
// as "13.00", and 2.25 rounded to one place shows as "2.30". A half goes away from zero on both
// sides, so -2.5 gives "-3".
INSTANTIATE_TEST_SUITE_P(Values, RoundFormatCases,
                         ::testing::Values(RoundCase{"0", 2, -1, ""}, RoundCase{"0", 2, 2, "0"},
                                           RoundCase{"1234.5", 2, -1, "1,234.50"}, RoundCase{"2.345", 2, 2, "2.35"},
                                           RoundCase{"12.5", 2, 0, "13.00"}, RoundCase{"0.125", 2, 2, "0.13"},
                                           RoundCase{"2.3405", 2, 2, "2.34"}, RoundCase{"-2.5", 0, 0, "-3"},
                                           RoundCase{"-2.345", 2, 2, "-2.35"}, RoundCase{"2.25", 2, 1, "2.30"}));

// A three-line grid with the totals row last; `lastHoldsLine` puts a line there.
std::unique_ptr<zq::ui::FlexGrid> amountGrid(bool lastHoldsLine)
{
    auto grid = std::make_unique<zq::ui::FlexGrid>();
    grid->setCols(3);
    grid->setRows(5);
    grid->setColKey(1, QStringLiteral("FItemID"));
    grid->setColKey(2, QStringLiteral("FAmount"));
    // The thousands separator and the empty text are deliberate: the sum has to read "1,000.50" as
    // a number and count the empty cell as zero.
    const char *amounts[] = {"1,000.50", "2.25", "", "7"};
    for (int r = 1; r <= 4; ++r) grid->setTextMatrix(r, 2, QString::fromUtf8(amounts[r - 1]));
    grid->setTextMatrix(1, 1, QStringLiteral("5"));
    grid->setTextMatrix(2, 1, QStringLiteral("6"));
    // The product id in the last row decides what that row is. With an id it is a line whose 7
    // counts; without one it is the totals row, and its amount starts empty.
    if (lastHoldsLine) grid->setTextMatrix(4, 1, QStringLiteral("8"));
    else grid->setTextMatrix(4, 2, QString());
    return grid;
}

TEST(SumAmountRow, SumsEveryRowAboveTheLastAndAppendsWhenTheLastHoldsALine)
{
    // Rows 1 to 3 give 1000.50 + 2.25 + 0 = 1002.75. The second grid gets the total in the same
    // cell, although the test gave it no rows or columns.
    auto grid = amountGrid(false);
    zq::ui::FlexGrid total;
    zq::billgrid::SumAmountRow(grid.get(), &total);
    EXPECT_EQ(grid->Rows(), 5);
    EXPECT_EQ(grid->TextMatrix(4, 2), QStringLiteral("1,002.75"));
    EXPECT_EQ(total.TextMatrix(4, 2), QStringLiteral("1,002.75"));

    // Row 4 now holds product 8, so the total can't overwrite it. A row is appended for 1002.75 +
    // 7 = 1009.75, and a null second grid is accepted.
    grid = amountGrid(true);
    zq::billgrid::SumAmountRow(grid.get(), nullptr);
    ASSERT_EQ(grid->Rows(), 6);
    EXPECT_EQ(grid->TextMatrix(5, 2), QStringLiteral("1,009.75"));
}

}  // namespace

}  // namespace billgridtest
