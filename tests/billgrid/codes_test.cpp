// The library's text helpers: the next code after a dotted code, repeated
// text, and the form of a new line key.

#include "billgrid/module.h"
#include "core/error.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace billgridtest {

namespace {

struct NextCodeCase {
    const char *code, *next;
};

class NextCodeCases : public ::testing::TestWithParam<NextCodeCase> {};

TEST_P(NextCodeCases, CountsTheLastSegmentUpAndKeepsItsWidth)
{
    EXPECT_EQ(zq::billgrid::NextCode(QLatin1String(GetParam().code)), QLatin1String(GetParam().next));
}

// Only the last dotted segment counts: 01.02.019 becomes 01.02.020. Leading zeros hold the width
// until the digits run out, so 999 grows to 1000. A trailing letter moves to the next character
// code without a carry, hence Z to [.
INSTANTIATE_TEST_SUITE_P(Codes, NextCodeCases,
                         ::testing::Values(NextCodeCase{"01.009", "01.010"}, NextCodeCase{"01.099", "01.100"},
                                           NextCodeCase{"01.999", "01.1000"}, NextCodeCase{"005", "006"},
                                           NextCodeCase{"9", "10"}, NextCodeCase{"01.02.005", "01.02.006"},
                                           NextCodeCase{"01.02.019", "01.02.020"}, NextCodeCase{"01.0A", "01.0B"},
                                           NextCodeCase{"01.Z", "01.["}));

TEST(NextCode, AnEmptyCodeIsRefused)
{
    // An empty code is an error, not a request for a first code.
    EXPECT_THROW(zq::billgrid::NextCode(QString()), zq::Error);
    EXPECT_EQ(zq::billgrid::RepeatString(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    EXPECT_EQ(zq::billgrid::RepeatString(QStringLiteral("ab"), 0), QString());
}

TEST(RowKey, HourMinuteSecondWithoutZerosThenItemAndFraction)
{
    // The key depends on the clock, so its form is checked, not its value. Unpadded parts give
    // three to six digits: 9:05:07 would read 957. Item 1234 appears as 12340, followed by eight
    // digits.
    const QString key = zq::billgrid::GetNewRowKey(1234);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{3,6}\\.12340\\.\\d{8}$")).match(key).hasMatch())
        << key.toStdString();
}

}  // namespace

}  // namespace billgridtest
