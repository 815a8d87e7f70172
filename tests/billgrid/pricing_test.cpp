// Prices of a new sale line over price types, sale price, promotion and member.

#include "billgrid/lsbill.h"
#include "billgrid/salepricing.h"

#include <gtest/gtest.h>

namespace billgridtest {

namespace {

using zq::Currency;
using zq::billgrid::SaleItemPrices;
using zq::billgrid::SalePriceSettings;

// Prices are compared as texts, because the form tells how a price came about: one taken over as
// it is reads "100", one that went through rounding reads "50.00".
struct SalePriceCase {
    const char *name;
    SaleItemPrices item;
    SalePriceSettings settings;
    const char *retail, *price, *rate;
    bool promotion, sdyh;
};

Currency c(double v) { return Currency::fromDouble(v); }

// Wraps a price as present. A present zero differs from none, which the case vipPriceZeroKeeps
// depends on.
std::optional<Currency> o(double v) { return c(v); }
constexpr std::nullopt_t none = std::nullopt;

// The two retail prices are required; the rest default to absent, so a case names just the prices
// that it is about.
SaleItemPrices item(double retail1, double retail2, std::optional<Currency> salePrice4 = none,
                    std::optional<Currency> promotionPrice = none, std::optional<Currency> promotionRate = none,
                    std::optional<Currency> vipPrice = none, bool disZk = false)
{
    return SaleItemPrices{c(retail1), c(retail2), salePrice4, promotionPrice, promotionRate, vipPrice, disZk};
}

// Settings for a sale without a member: no formula, no birthday, and an empty member rate.
SalePriceSettings plain(int priceType = 0, int bits = 2) { return SalePriceSettings{priceType, 0, bits, false, false, {}}; }

// Settings for a member sale. A formula of 1 lets the product's member price replace the rate, and
// a birthday sets the formula aside: with a member price of 88 and a rate of 80, a retail price of
// 100 sells at 80.
SalePriceSettings member(int formula, double rate, bool birthday = false, int bits = 2)
{
    return SalePriceSettings{0, formula, bits, true, birthday, c(rate)};
}

class NewLinePricing : public ::testing::TestWithParam<SalePriceCase> {};

TEST_P(NewLinePricing, FollowsTheTenSteps)
{
    const SalePriceCase &p = GetParam();
    const auto line = zq::billgrid::PriceNewSaleLine(p.item, p.settings);
    EXPECT_EQ(line.retailPrice, QLatin1String(p.retail));
    EXPECT_EQ(line.price, QLatin1String(p.price));
    EXPECT_EQ(line.zkRate, QLatin1String(p.rate));
    EXPECT_EQ(line.promotion, p.promotion);
    EXPECT_EQ(line.sdyh, p.sdyh);
    // A new line has a quantity of 1, so the amount equals the price. They are compared as
    // numbers, since the texts may differ, such as "100" and "100.00".
    EXPECT_EQ(Currency::fromString(line.amount), Currency::fromString(line.price));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewLinePricing,
    ::testing::Values(
        SalePriceCase{"type0", item(100, 80), plain(), "100.00", "100", "100", false, false},
        SalePriceCase{"type1Lower", item(100, 80), plain(1), "100.00", "80", "80", false, false},
        SalePriceCase{"type1Higher", item(100, 120), plain(1), "120.00", "120", "100", false, false},
        SalePriceCase{"type1NoSecond", item(100, 0), plain(1), "100.00", "100", "100", false, false},
        SalePriceCase{"salePrice4", item(100, 0, o(50)), plain(), "100.00", "50.00", "50", false, false},
        SalePriceCase{"salePrice4Member90", item(100, 0, o(50)), member(0, 90), "100.00", "90.00", "90", false, false},
        SalePriceCase{"promotionPrice", item(80, 0, none, o(60)), member(0, 90), "80.00", "60.00", "75", true, true},
        SalePriceCase{"promotionRateWhole", item(99, 0, none, none, o(85)), plain(0, 0), "99.00", "84.00", "85", true,
                  true},
        SalePriceCase{"memberRate100", item(99.99, 0), member(0, 100, false, 0), "99.99", "99.99", "100", false,
                  false},
        SalePriceCase{"vipPrice", item(100, 0, none, none, none, o(88)), member(1, 90), "100.00", "88.00", "88", false,
                  false},
        SalePriceCase{"vipPriceZeroKeeps", item(100, 0, none, none, none, o(0)), member(1, 90), "100.00", "100", "100",
                  false, false},
        SalePriceCase{"birthdayOverFormula", item(100, 0, none, none, none, o(88)), member(1, 80, true), "100.00", "80.00",
                  "80", false, false},
        SalePriceCase{"noDiscountProduct", item(100, 0, none, none, none, none, true), member(0, 90), "100.00", "100", "100",
                  false, true},
        SalePriceCase{"retailZero", item(0, 0), plain(), "0.00", "0", "100", false, false},
        SalePriceCase{"rateHalfToEven", item(200, 0, o(125)), plain(), "200.00", "125.00", "62", false, false}),
    [](const auto &info) { return std::string(info.param.name); });

// The birth year plays no part in the expected day; opens is the birthday moved into the year of
// the sale.
struct BirthdayCase {
    QDate birthday, serverDate;
    int days;
    QDate opens;   // invalid: no offer
};

class BirthdayWindow : public ::testing::TestWithParam<BirthdayCase> {};

TEST_P(BirthdayWindow, RunsFromTheServerDateForTheGivenDays)
{
    const BirthdayCase &b = GetParam();
    const auto day = zq::billgrid::BirthdayInWindow(b.birthday, b.serverDate, b.days);
    // No offer comes back as an empty optional. It is turned into an invalid date here, which
    // equals the invalid date in the cases without an offer.
    EXPECT_EQ(day.value_or(QDate()), b.opens);
}

const QDate may10(2026, 5, 10);

// The first day counts, so seven days from 10 May reach to 16 May, and 17 May is outside. Zero
// days give no offer even on the birthday itself. A birthday on 29 February falls on the 28th in
// 2026 and stays on the 29th in the leap year 2028. The day is sought in the year of the server
// date, so 2 January is not found from 30 December.
INSTANTIATE_TEST_SUITE_P(
    Days, BirthdayWindow,
    ::testing::Values(BirthdayCase{QDate(1990, 5, 10), may10, 7, QDate(2026, 5, 10)},
                      BirthdayCase{QDate(1990, 5, 16), may10, 7, QDate(2026, 5, 16)},
                      BirthdayCase{QDate(1990, 5, 9), may10, 7, QDate()},
                      BirthdayCase{QDate(1990, 5, 17), may10, 7, QDate()},
                      BirthdayCase{QDate(1990, 5, 10), may10, 0, QDate()},
                      BirthdayCase{QDate(1992, 2, 29), QDate(2026, 2, 25), 7, QDate(2026, 2, 28)},
                      BirthdayCase{QDate(1992, 2, 29), QDate(2028, 2, 25), 7, QDate(2028, 2, 29)},
                      BirthdayCase{QDate(1990, 1, 2), QDate(2026, 12, 30), 7, QDate()}));

// The two counts of places are independent: the value is rounded to roundDecimals first and then
// written with formatDecimals.
struct MoneyTextCase {
    const char *value;
    int formatDecimals, roundDecimals;
    const char *text;
};

class MoneyText : public ::testing::TestWithParam<MoneyTextCase> {};

TEST_P(MoneyText, RoundsHalfAwayOnTheExactDecimals)
{
    const MoneyTextCase &m = GetParam();
    EXPECT_EQ(zq::billgrid::RoundFormat(Currency::fromString(QLatin1String(m.value)), m.formatDecimals, m.roundDecimals),
              QLatin1String(m.text));
}

// 1.0005 rounded to three places is 1.001, which two shown places turn into "1.00". Asking for six
// places leaves 1.2345 as it is.
INSTANTIATE_TEST_SUITE_P(Values, MoneyText,
                         ::testing::Values(MoneyTextCase{"0", 2, -1, ""}, MoneyTextCase{"0", 2, 2, "0"},
                                           MoneyTextCase{"1234.5", 2, -1, "1,234.50"},
                                           MoneyTextCase{"2.345", 2, 2, "2.35"}, MoneyTextCase{"12.5", 2, 0, "13.00"},
                                           MoneyTextCase{"0.125", 2, 2, "0.13"}, MoneyTextCase{"2.3405", 2, 2, "2.34"},
                                           MoneyTextCase{"-2.5", 0, 0, "-3"}, MoneyTextCase{"1.0005", 2, 3, "1.00"},
                                           MoneyTextCase{"1.2345", 4, 6, "1.2345"}));

// The same half goes two ways. A price of 1234.565 rounds up to 1,234.57, while rates go to the
// even neighbour: 62.5 gives 62, 63.5 gives 64 and -62.5 gives -62. A rate is the first value as a
// percentage of the second, so 100 of 300 gives 33.
TEST(RoundedPrices, LinePricesRoundHalfAwayAndRatesHalfToEven)
{
    EXPECT_EQ(zq::billgrid::RoundedPrice(c(84.15), 0), QStringLiteral("84.00"));
    EXPECT_EQ(zq::billgrid::RoundedPrice(c(1234.565), 2), QStringLiteral("1,234.57"));
    EXPECT_EQ(zq::billgrid::WholeRate(c(62.5), c(100)), QStringLiteral("62"));
    EXPECT_EQ(zq::billgrid::WholeRate(c(63.5), c(100)), QStringLiteral("64"));
    EXPECT_EQ(zq::billgrid::WholeRate(c(100), c(300)), QStringLiteral("33"));
    EXPECT_EQ(zq::billgrid::WholeRate(c(-62.5), c(100)), QStringLiteral("-62"));
}

}  // namespace

}  // namespace billgridtest
