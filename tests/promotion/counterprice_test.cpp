// What the counter reads of the promotion rows: the special price of a
// product in a store at a moment, and whether a gift scheme lists it.

#include "promotion_fixture.h"

using namespace promotiontest;
using zq::Currency;
using zq::promotion::AllStores;

namespace {

// One t_CxStyle_1 row of product A (retail 100).
struct PriceRow {
    const char *store;
    const char *from, *to;
    // 0 means the offer holds all day and the two times are null; 1 limits it to the window from
    // fromTime to toTime.
    int limitTime;
    // Hour and minute as loose text, so "9:5" stands for 09:05. A null pointer is bound as SQL
    // NULL, not as an empty string.
    const char *fromTime, *toTime;
    // Numbers kept as text and cast to numeric in the insert. "0" means the row makes no offer of
    // that sort: rate "85" with price "0" must give a rate and no price.
    const char *rate, *price;
};

struct PriceCase {
    const char *name;
    std::vector<PriceRow> rows;
    const char *at;           // the moment asked about
    const char *expected;     // "price|rate", empty when no special price holds
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PriceCase. Without it a failing case is printed as raw bytes instead of its name.
void PrintTo(const PriceCase &c, std::ostream *os) { *os << c.name; }

// The plain row several cases share: store 一店, all of May 2026, no time window, price 80. Changing
// it shifts the expected result of each of them.
const PriceRow Own{"一店", "2026-05-01", "2026-05-31", 0, nullptr, nullptr, "0", "80"};

class SpecialPrice : public PromotionTest, public ::testing::WithParamInterface<PriceCase> {};

// Writes the case's rows straight into the table, then asks zq_CxSpecialPrice about product A in
// store 一店 at the given moment.
TEST_P(SpecialPrice, HoldsForTheStoreTheDaysAndTheWindow)
{
    const PriceCase &c = GetParam();
    for (const PriceRow &r : c.rows)
        cn->Execute(QStringLiteral("insert into t_CxStyle_1 (FCxStyleName, FStockName, FFromDate, FToDate, FLimitTime, "
                                   "FFromTime, FToTime, FItemID, FZkRate, FYhPrice) "
                                   "values ('特价', ?, ?, ?, ?, ?, ?, ?, cast(? as numeric), cast(? as numeric))"),
                    {QString::fromUtf8(r.store), QLatin1String(r.from), QLatin1String(r.to), r.limitTime,
                     r.fromTime ? QVariant(QLatin1String(r.fromTime)) : QVariant(),
                     r.toTime ? QVariant(QLatin1String(r.toTime)) : QVariant(), itemA, QLatin1String(r.rate),
                     QLatin1String(r.price)});
    // An absent price or rate becomes an empty text, so a price alone reads "80.00|" and a rate
    // alone "|85.00".
    const QStringList got = rows(QStringLiteral("select coalesce(round(FPrice_Sdyh, 2)::text, '') || '|' || "
                                                "coalesce(round(FZkRate_sdyh, 2)::text, '') "
                                                "from zq_CxSpecialPrice('一店', ?, cast(? as timestamp))"),
                                 {itemA, QLatin1String(c.at)});
    // value(0) of an empty list is an empty string, so an expected "" means no row at all. A row
    // with both values null would read "|" and fail.
    EXPECT_EQ(got.value(0), QLatin1String(c.expected));
    // Several scheme rows may match, yet the function has to settle on one of them.
    EXPECT_LE(got.size(), 1);
}

// Offers are compared by what the customer pays on the retail price of 100. Rate 85 gives 85 and
// loses to price 80; rate 75 gives 75 and wins. Rate 80 ties with price 80, and the store's own
// row then goes before the all-stores row. The end minute counts whole: 18:30:40 is inside a
// window ending 18:30, 18:31 is not. A window of 22:0 to 2:0 runs over midnight, so 01:00 is
// inside, and a time that can't be read gives no offer.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpecialPrice,
    ::testing::Values(
        PriceCase{"AllStores", {{"(全部专卖店)", "2026-05-01", "2026-05-31", 0, nullptr, nullptr, "0", "80"}},
                  "2026-05-10 12:00", "80.00|"},
        PriceCase{"OwnStore", {Own}, "2026-05-10 12:00", "80.00|"},
        PriceCase{"OtherStore", {{"二店", "2026-05-01", "2026-05-31", 0, nullptr, nullptr, "0", "80"}},
                  "2026-05-10 12:00", ""},
        PriceCase{"LastDayWhole", {Own}, "2026-05-31 23:59:59", "80.00|"},
        PriceCase{"DayAfterOut", {Own}, "2026-06-01 00:00", ""},
        PriceCase{"DayBeforeOut", {Own}, "2026-04-30 23:59", ""},
        PriceCase{"WindowEndIn", {{"一店", "2026-05-01", "2026-05-31", 1, "9:5", "18:30", "0", "80"}},
                  "2026-05-10 18:30:40", "80.00|"},
        PriceCase{"WindowAfterEndOut", {{"一店", "2026-05-01", "2026-05-31", 1, "9:5", "18:30", "0", "80"}},
                  "2026-05-10 18:31", ""},
        PriceCase{"WindowBeforeStartOut", {{"一店", "2026-05-01", "2026-05-31", 1, "9:5", "18:30", "0", "80"}},
                  "2026-05-10 09:04", ""},
        PriceCase{"WindowOverMidnight", {{"一店", "2026-05-01", "2026-05-31", 1, "22:0", "2:0", "0", "80"}},
                  "2026-05-10 01:00", "80.00|"},
        PriceCase{"WindowOverMidnightDayOut", {{"一店", "2026-05-01", "2026-05-31", 1, "22:0", "2:0", "0", "80"}},
                  "2026-05-10 12:00", ""},
        PriceCase{"WindowNotATime", {{"一店", "2026-05-01", "2026-05-31", 1, "9点", "18:30", "0", "80"}},
                  "2026-05-10 12:00", ""},
        PriceCase{"RateAlone", {{"一店", "2026-05-01", "2026-05-31", 0, nullptr, nullptr, "85", "0"}},
                  "2026-05-10 12:00", "|85.00"},
        PriceCase{"LowestOfferWins",
                  {{"(全部专卖店)", "2026-05-01", "2026-05-31", 0, nullptr, nullptr, "85", "0"}, Own},
                  "2026-05-10 12:00", "80.00|"},
        PriceCase{"LowerRateBeatsPrice",
                  {{"(全部专卖店)", "2026-05-01", "2026-05-31", 0, nullptr, nullptr, "75", "0"}, Own},
                  "2026-05-10 12:00", "|75.00"},
        PriceCase{"OwnStoreFirstOnATie",
                  {{"(全部专卖店)", "2026-05-01", "2026-05-31", 0, nullptr, nullptr, "80", "0"}, Own},
                  "2026-05-10 12:00", "80.00|"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PromotionTest, NameRowOfANewSchemeNeverPrices)
{
    // Starts from what adding a scheme alone leaves in the table, with no product saved to it.
    ASSERT_TRUE(zq::promotion::AddScheme(cs, zq::promotion::Kind::SpecialPrice, QStringLiteral("新方案")));
    // No where clause is needed because SetUp emptied the table. Store, dates and price now all
    // fit today, so the row can't be ruled out by any of those.
    cn->Execute(QStringLiteral("update t_CxStyle_1 set FStockName = '(全部专卖店)', FFromDate = current_date - 1, "
                               "FToDate = current_date + 1, FYhPrice = 1"));
    EXPECT_TRUE(rows(QStringLiteral("select FPrice_Sdyh from sp_GetPosItemDetail('一店', ?) "
                                    "where FPrice_Sdyh is not null"),
                     {QString::number(itemA)})
                    .isEmpty());
}

// The product's row today: offer price, rate and the gift mark.
QString detail(const QString &cs, int item)
{
    // Joined as price, rate and gift mark without rounding, hence the six decimals in
    // "80.000000||true". A product with no offer still has its row and reads "||false".
    return zqtest::scalar(cs, QStringLiteral("select coalesce(FPrice_Sdyh::text, '') || '|' || "
                                             "coalesce(FZkRate_sdyh::text, '') || '|' || FExistsPreSend "
                                             "from sp_GetPosItemDetail('一店', ?)"),
                          {QString::number(item)})
        .toString();
}

TEST_F(PromotionTest, CounterDetailCarriesTodaysOfferAndGiftMark)
{
    using namespace zq::promotion;
    // Today comes from the database, whose clock decides the offer, so a client in another time
    // zone can't shift the validity. The range ends today, which also checks that the last day
    // counts.
    const QDate today = zqtest::scalar(*cn, QStringLiteral("select current_date")).toDate();
    const Validity valid{QStringLiteral("一店"), today.addDays(-1), today};
    EXPECT_EQ(detail(cs, itemA), QStringLiteral("||false"));

    SpecialPriceScheme sp{valid, false, {}, {}, {{itemA, Currency(), zq::Decimal6::fromString(QStringLiteral("80"))}}};
    SaveSpecialPrice(cs, QStringLiteral("特价"), sp);
    GiftScheme byItems{valid, false, {itemA}, {}, {{gift, Currency(1)}}};
    SaveGifts(cs, QStringLiteral("搭赠"), byItems);
    EXPECT_EQ(detail(cs, itemA), QStringLiteral("80.000000||true"));
    // Product B is in neither scheme and must stay untouched by the offers on A.
    EXPECT_EQ(detail(cs, itemB), QStringLiteral("||false"));

    // A scheme switched to amount bands no longer lists the product.
    GiftScheme byAmount{valid, true, {}, {{Currency(100), Currency(500)}}, {{gift, Currency(1)}}};
    // Saved under the same name, so it takes the place of the item list. The price of 80 belongs
    // to the other scheme and stays.
    SaveGifts(cs, QStringLiteral("搭赠"), byAmount);
    EXPECT_EQ(detail(cs, itemA), QStringLiteral("80.000000||false"));

    // Listed, but nothing left to give.
    SaveGifts(cs, QStringLiteral("搭赠"), byItems);
    // Removes the gifts alone, leaving the scheme and its list of products as saved.
    cn->Execute(QStringLiteral("delete from t_CxStyle_PreSendItem"));
    EXPECT_EQ(detail(cs, itemA), QStringLiteral("80.000000||false"));
}

}  // namespace
