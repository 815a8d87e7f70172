// A scanned line at the counter takes the store's special price of today.

#include "salegrid_fixture.h"

#include <QSignalSpy>

using namespace billgridtest;

namespace {

class SalePromotion : public SaleEntryTest {};

// One of rate and price is "0" in each case, so the offer sets only the other. Both are text
// because the insert casts them to numeric.
struct OfferCase {
    const char *name;
    const char *store;
    const char *rate, *price;
    int price_, rateShown;   // the line's price and rate; 100 when no offer holds
    bool offer;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const OfferCase &c, std::ostream *os) { *os << c.name; }

class SaleOffer : public SalePromotion, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(SaleOffer, ScannedLineTakesTheOffer)
{
    const OfferCase &c = GetParam();
    sale->InitStock(1, QStringLiteral("一店"));
    // Leaves the case's own row as the only offer when the line is entered.
    cn->Execute(QStringLiteral("delete from t_CxStyle_1"));
    // Both dates are current_date, so the offer runs for today alone.
    cn->Execute(QStringLiteral("insert into t_CxStyle_1 (FCxStyleName, FStockName, FFromDate, FToDate, FLimitTime, "
                               "FItemID, FZkRate, FYhPrice) values ('特价', ?, current_date, current_date, 0, ?, "
                               "cast(? as numeric), cast(? as numeric))"),
                {QString::fromUtf8(c.store), item, QLatin1String(c.rate), QLatin1String(c.price)});
    enter(1, QStringLiteral("A100"));
    // Deleted before the checks, which therefore read what the line already holds.
    cn->Execute(QStringLiteral("delete from t_CxStyle_1"));
    EXPECT_EQ(sale->flex()->ValueMatrixCurrency(1, scol("FPrice")), zq::Currency(c.price_));
    EXPECT_EQ(scell(1, "FZkRate"), QString::number(c.rateShown));
    EXPECT_EQ(scell(1, "FName"), c.offer ? QStringLiteral("品A100(促销价)") : QStringLiteral("品A100"));
}

// From a retail of 100, price 80 shows as rate 80 and rate 85 gives price 85. OtherStore differs
// from OfferPrice only in the store, so its 100 shows that the store's name decides.
INSTANTIATE_TEST_SUITE_P(Cases, SaleOffer,
                         ::testing::Values(OfferCase{"OfferPrice", "(全部专卖店)", "0", "80", 80, 80, true},
                                           OfferCase{"RateOfRetail", "一店", "85", "0", 85, 85, true},
                                           OfferCase{"OtherStore", "二店", "0", "80", 100, 100, false}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
