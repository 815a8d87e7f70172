// Saving, adding and deleting schemes: one transaction per change, one set
// of rows per scheme, refused input stores nothing.

#include "promotion_fixture.h"

#include "cuttingproxy.h"
#include "db/connection.h"

#include <QThread>
#include <functional>

using namespace promotiontest;
using namespace zq::promotion;
using zq::Currency;
using zq::Decimal6;

namespace {

// Runs the scheme storage functions against a test database and checks the stored rows with raw
// SQL or the matching Load function. Special prices live in t_CxStyle_1, spend-and-get steps in
// t_CxStyle_2, gift schemes in t_CxStyle_3 with amount bands in t_CxStyle_4 and gifts in
// t_CxStyle_PreSendItem, and points levels in t_CxStyle_5. Refused saves share one parameterised
// body that compares the rows before and after. The concurrency tests go through
// whileAnotherChangeRuns, which holds a scheme's lock on a second connection while the tested call
// waits. The rounding test at the end needs no database.
SpecialPriceScheme specialPrice(const Validity &valid, std::vector<SpecialPriceLine> lines)
{
    // The time limit is off and both times are null here, so a test that wants a daily window sets
    // the three fields afterwards.
    return {valid, false, {}, {}, std::move(lines)};
}

TEST_F(PromotionTest, SpecialPriceSaveWritesTheWindowAndReplacesTheNameRow)
{
    // Adding leaves a name row without a product. The save has to take it away, or the query below
    // would return three rows instead of two.
    ASSERT_TRUE(AddScheme(cs, Kind::SpecialPrice, QStringLiteral("春季")));
    SpecialPriceScheme s = specialPrice(allStores(), {{itemA, Currency(85), Decimal6::fromString(QStringLiteral("85"))},
                                                      {itemB, Currency(), Decimal6::fromString(QStringLiteral("50.5"))}});
    // The stored times carry no leading zeros: 09:05 becomes "9:5". The load further down must
    // read that form back as the same QTime.
    s.limitTime = true;
    s.fromTime = QTime(9, 5);
    s.toTime = QTime(18, 30);
    SaveSpecialPrice(cs, QStringLiteral("春季"), s);
    // A missing rate is stored as 0.0000, not as null. A null would also turn the whole
    // concatenated text of that row into null.
    EXPECT_EQ(rows(QStringLiteral("select FEntryID || '|' || FItemID || '|' || FZkRate || '|' || FYhPrice || '|' || "
                                  "FLimitTime || '|' || FFromTime || '|' || FToTime || '|' || FStockName "
                                  "from t_CxStyle_1 order by FEntryID")),
              (QStringList{QStringLiteral("1|%1|85.0000|85.000000|1|9:5|18:30|(全部专卖店)").arg(itemA),
                           QStringLiteral("2|%1|0.0000|50.500000|1|9:5|18:30|(全部专卖店)").arg(itemB)}));

    // The save passed item ids, rates and prices, so the product number and purchase year checked
    // here are filled in by the load.
    const StoredSpecialPrice back = LoadSpecialPrice(cs, QStringLiteral("春季"));
    ASSERT_TRUE(back.found);
    EXPECT_EQ(back.head.fromTime, QTime(9, 5));
    EXPECT_EQ(back.head.toTime, QTime(18, 30));
    ASSERT_EQ(back.lines.size(), 2u);
    EXPECT_EQ(back.lines[1].productNo, QStringLiteral("B200"));
    EXPECT_EQ(back.lines[1].purYear, QStringLiteral("2012.4"));

    // The times are still set in s, yet with the limit off they must come back empty. Because of
    // "distinct", the single expected value speaks for both lines at once.
    s.limitTime = false;
    SaveSpecialPrice(cs, QStringLiteral("春季"), s);
    EXPECT_EQ(rows(QStringLiteral("select distinct FLimitTime || '|' || coalesce(FFromTime, '') || coalesce(FToTime, '') "
                                  "from t_CxStyle_1")),
              QStringList{QStringLiteral("0|")});
}

// Refused before anything is written: the stored scheme stays as it was.
struct BadSave {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char *name;
    // Gets the connection string and item as arguments because the case table is built outside a
    // fixture object, where the lambdas have nothing to capture.
    std::function<void(const QString &cs, int item)> save;
    // Held as UTF-8 bytes and compared after fromUtf8; fromLatin1 would garble the Chinese text.
    const char *message;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const BadSave &c, std::ostream *os) { *os << c.name; }

class RefusedSave : public PromotionTest, public ::testing::WithParamInterface<BadSave> {};

TEST_P(RefusedSave, NamesTheFieldAndStoresNothing)
{
    // Rows under the same name are stored first, so a save that deletes before it checks would be
    // caught. A snapshot of empty tables could not show that.
    SaveSpecialPrice(cs, QStringLiteral("方案"), specialPrice(allStores(), {{itemA, Currency(90), Decimal6(90)}}));
    cn->Execute(QStringLiteral("insert into t_CxStyle_2 (FCxStyleName, FBuyAmount, FPreSendAmount) values ('方案', 300, 50)"));
    // Whole rows are cast to text, so a change in any column of these three tables shows. The
    // order inside string_agg makes the two snapshots comparable, and "union all" keeps equal rows
    // apart.
    const QString before = rows(QStringLiteral("select string_agg(t::text, ';' order by t::text) from ("
                                               "select c::text as t from t_CxStyle_1 c union all "
                                               "select c::text from t_CxStyle_2 c union all "
                                               "select c::text from t_CxStyle_3 c) x"))
                               .value(0);
    QString message;
    // Zero would mean that the save went through without an error.
    EXPECT_NE(zqtest::errorNumberOf([&] { GetParam().save(cs, itemA); }, &message), 0);
    EXPECT_EQ(message, QString::fromUtf8(GetParam().message));
    EXPECT_EQ(rows(QStringLiteral("select string_agg(t::text, ';' order by t::text) from ("
                                  "select c::text as t from t_CxStyle_1 c union all "
                                  "select c::text from t_CxStyle_2 c union all "
                                  "select c::text from t_CxStyle_3 c) x"))
                  .value(0),
              before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSave,
    ::testing::Values(
        BadSave{"EndBeforeStart",
                [](const QString &cs, int item) {
                    // Starts on 2 May and ends on 1 May; store, item and offer are valid, so the
                    // dates alone can cause the refusal.
                    SaveSpecialPrice(cs, QStringLiteral("方案"),
                                     specialPrice({AllStores(), QDate(2026, 5, 2), QDate(2026, 5, 1)},
                                                  {{item, Currency(90), Decimal6(90)}}));
                },
                "截止日期不能早于促销起始日期！"},
        BadSave{"NoStore",
                [](const QString &cs, int item) {
                    // Both dates are the same day, which keeps them in order and leaves the empty
                    // store as the fault to be named.
                    SaveSpecialPrice(cs, QStringLiteral("方案"),
                                     specialPrice({QString(), QDate(2026, 5, 1), QDate(2026, 5, 1)},
                                                  {{item, Currency(90), Decimal6(90)}}));
                },
                "请选择专卖店！"},
        BadSave{"NoOffer",
                [](const QString &cs, int item) {
                    // Rate and price are both zero, so the line offers nothing. One of the two is
                    // enough: the first test saves item B with a price and no rate.
                    SaveSpecialPrice(cs, QStringLiteral("方案"),
                                     specialPrice(allStores(), {{item, Currency(), Decimal6()}}));
                },
                "请输入优惠价格！"},
        BadSave{"NegativeRate",
                [](const QString &cs, int item) {
                    // The price is zero as well, but a negative rate must get its own message and
                    // not be reported as a missing offer.
                    SaveSpecialPrice(cs, QStringLiteral("方案"),
                                     specialPrice(allStores(), {{item, Currency(-5), Decimal6()}}));
                },
                "折率和优惠价不能为负数！"},
        // Saving only incomplete steps would end the scheme.
        BadSave{"SpendAllIncomplete",
                [](const QString &cs, int) {
                    // Step 1 has an amount to buy but nothing to give, step 2 the reverse.
                    // Incomplete steps are dropped on saving, so no step would remain.
                    SaveSpendAndGet(cs, QStringLiteral("方案"),
                                    {allStores(), 0, {{1, Currency(300), Currency()}, {2, Currency(), Currency(9)}}});
                },
                "请输入购买金额和赠送金额！"},
        BadSave{"GiftsWithoutGoodsToBuy",
                [](const QString &cs, int item) {
                    // The flag is false, which selects the variant by goods bought; that variant
                    // needs at least one product to buy.
                    SaveGifts(cs, QStringLiteral("方案"), {allStores(), false, {}, {}, {{item, Currency(1)}}});
                },
                "请选择购买商品！"},
        BadSave{"GiftsWithoutGifts",
                [](const QString &cs, int item) {
                    SaveGifts(cs, QStringLiteral("方案"), {allStores(), false, {item}, {}, {}});
                },
                "请选择赠送商品！"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PromotionTest, SpendAndGetKeepsCompleteStepsOnTheirLines)
{
    // Step 2 has no amount to give and is dropped. The others keep their numbers 1 and 3 and are
    // not renumbered to 1 and 2.
    SaveSpendAndGet(cs, QStringLiteral("满送"),
                    {allStores(), 1,
                     {{1, Currency(300), Currency(50)}, {2, Currency(400), Currency()}, {3, Currency(500), Currency(100)}}});
    EXPECT_EQ(rows(QStringLiteral("select FEntryID || '|' || FBuyAmount || '|' || FPreSendAmount || '|' || FPreSendStyle "
                                  "from t_CxStyle_2 order by FEntryID")),
              (QStringList{QStringLiteral("1|300.0000|50.0000|1"), QStringLiteral("3|500.0000|100.0000|1")}));
    // The style is stored on each step's row but comes back once, in the head.
    const StoredSpend back = LoadSpendAndGet(cs, QStringLiteral("满送"));
    EXPECT_EQ(back.head.style, 1);
    EXPECT_EQ(back.head.steps.size(), 2u);
}

TEST_F(PromotionTest, GiftVariantsReplaceEachOther)
{
    const QString name = QStringLiteral("搭赠");
    ASSERT_TRUE(AddScheme(cs, Kind::Gifts, name));
    // One filled band and eight empty ones, nine in all, which is the number of rows expected in
    // t_CxStyle_4.
    const std::vector<AmountBand> nine = {{Currency(100), Currency(200)}, {}, {}, {}, {}, {}, {}, {}, {}};
    // First by goods bought, then by amount under the same name. The second save must clear the
    // two item rows and replace the gift quantity 2 with 1.
    SaveGifts(cs, name, {allStores(), false, {itemA, itemB}, {}, {{gift, Currency(2)}}});
    SaveGifts(cs, name, {allStores(), true, {}, nine, {{gift, Currency(1)}}});
    // Amounts: the name row alone keeps the scheme listed; every band line stored.
    EXPECT_EQ(rows(QStringLiteral("select coalesce(FItemID::text, 'name') from t_CxStyle_3")), QStringList{QStringLiteral("name")});
    EXPECT_EQ(count(QStringLiteral("t_CxStyle_4"), name), 9);
    EXPECT_EQ(rows(QStringLiteral("select FQty::text from t_CxStyle_PreSendItem")), QStringList{QStringLiteral("1.0000")});
    EXPECT_EQ(SchemeNames(cs, Kind::Gifts), QStringList{name});
    // Nine band rows are stored, but the load returns the filled one alone. foundBands and
    // foundItems tell the caller which variant the scheme is in.
    StoredGifts back = LoadGifts(cs, name);
    EXPECT_TRUE(back.foundBands);
    EXPECT_FALSE(back.foundItems);
    EXPECT_EQ(back.bands.size(), 1u);

    // The switch back must also work: the nine band rows go and the single item row takes over.
    SaveGifts(cs, name, {allStores(), false, {itemB}, {}, {{gift, Currency(1)}}});
    EXPECT_EQ(count(QStringLiteral("t_CxStyle_4"), name), 0);
    back = LoadGifts(cs, name);
    EXPECT_FALSE(back.foundBands);
    ASSERT_EQ(back.buyItems.size(), 1u);
    EXPECT_EQ(back.buyItems[0].itemId, itemB);

    // A gift scheme is spread over three tables, and a row left in one of them would still belong
    // to the deleted name.
    DeleteScheme(cs, Kind::Gifts, name);
    for (const char *t : {"t_CxStyle_3", "t_CxStyle_4", "t_CxStyle_PreSendItem"})
        EXPECT_EQ(count(QLatin1String(t), name), 0) << t;
}

TEST_F(PromotionTest, AddingChecksTheNameWithinItsKindOnly)
{
    // A taken name makes AddScheme return false, not throw. The same name is free again in another
    // kind.
    EXPECT_TRUE(AddScheme(cs, Kind::SpecialPrice, QStringLiteral("国庆")));
    EXPECT_FALSE(AddScheme(cs, Kind::SpecialPrice, QStringLiteral("国庆")));
    EXPECT_TRUE(AddScheme(cs, Kind::Gifts, QStringLiteral("国庆")));
    EXPECT_TRUE(AddScheme(cs, Kind::Points, QStringLiteral("国庆")));
    // The name row is marked by -1 in FSelectItemID and has no FItemID. A single result also
    // proves that the refused second add wrote nothing.
    EXPECT_EQ(rows(QStringLiteral("select FSelectItemID || '|' || coalesce(FItemID::text, '') from t_CxStyle_1")),
              QStringList{QStringLiteral("-1|")});
    // Adding a points plan returns true but writes no row; the plan gets its rows when its first
    // level is saved.
    EXPECT_EQ(count(QStringLiteral("t_CxStyle_5"), QStringLiteral("国庆")), 0);
}

// A new scheme whose answer is lost at the commit is looked up: found, told
// saved; not found, "未保存：" and a second press adds it once (it would
// find its own name taken).
TEST_F(PromotionTest, ANewSchemeWhoseAnswerIsLostIsAddedOnce)
{
    // Each round takes a name of its own, so a row from an earlier round can neither block the add
    // nor be counted for this one.
    const auto name = [](int round) { return QStringLiteral("中秋%1").arg(round); };
    zqtest::expectLostAnswersSettled(
        cs, [&](const QString &through, int round) { EXPECT_TRUE(AddScheme(through, Kind::SpendAndGet, name(round))); },
        [&](int round) { return count(QStringLiteral("t_CxStyle_2"), name(round)); });
}

TEST_F(PromotionTest, PointsLevelsAreSavedAndDeletedOneByOne)
{
    const QString plan = QStringLiteral("积分");
    // Item A is listed twice, once with quantity 1 and once with none, and both lines are kept:
    // the load below expects two goods.
    SaveJfLevel(cs, plan, {allStores(), Currency(100), {{itemA, Currency(1)}, {itemA, Currency()}}});
    // Store and dates belong to a level, not to the plan, so two levels of one plan can differ in
    // both.
    SaveJfLevel(cs, plan, {{QStringLiteral("一店"), QDate(2026, 2, 1), QDate(2026, 2, 2)}, Currency(200), {{itemB, Currency(2)}}});
    EXPECT_EQ(LoadJfLevels(cs, plan), (std::vector<Currency>{Currency(100), Currency(200)}));
    const StoredLevel l100 = LoadJfLevel(cs, plan, Currency(100));
    EXPECT_EQ(l100.goods.size(), 2u);
    EXPECT_EQ(l100.valid.stockName, AllStores());
    EXPECT_EQ(LoadJfLevel(cs, plan, Currency(200)).valid.stockName, QStringLiteral("一店"));

    // Saving a level without goods removes its rows. With level 200 deleted as well, the plan has
    // nothing left.
    SaveJfLevel(cs, plan, {allStores(), Currency(100), {}});
    DeleteJfLevel(cs, plan, Currency(200));
    EXPECT_EQ(count(QStringLiteral("t_CxStyle_5"), plan), 0);
}

TEST_F(PromotionTest, AFailedInsertKeepsTheOldRows)
{
    const QString name = QStringLiteral("旧方案");
    // Item A alone is stored at this point, because PostgreSQL also checks existing rows when a
    // constraint is added.
    SaveSpecialPrice(cs, name, specialPrice(allStores(), {{itemA, Currency(90), Decimal6(90)}}));
    // The last line of the next save is refused by the server.
    cn->Execute(QStringLiteral("alter table t_CxStyle_1 add constraint ck_test_no_b check (FItemID <> %1)").arg(itemB));
    // Item A at 80 passes the constraint and item B fails it. Without one transaction around the
    // whole save, the table would be left with 80 or with no row instead of the old 90.
    EXPECT_NE(zqtest::errorNumberOf([&] {
                  SaveSpecialPrice(cs, name,
                                   specialPrice(allStores(), {{itemA, Currency(80), Decimal6(80)}, {itemB, Currency(80), Decimal6(80)}}));
              }),
              0);
    // The constraint belongs to the table and not to the test's rows, so it is removed explicitly.
    cn->Execute(QStringLiteral("alter table t_CxStyle_1 drop constraint ck_test_no_b"));
    EXPECT_EQ(rows(QStringLiteral("select FItemID || '|' || FZkRate from t_CxStyle_1")),
              QStringList{QStringLiteral("%1|90.0000").arg(itemA)});
}

// Another window's change of the same scheme runs on a second connection,
// holding the scheme's lock from its first statement to its commit; `step`
// runs meanwhile on a thread and must wait for it.
void whileAnotherChangeRuns(const QString &cs, int kind, const QString &name,
                            const std::function<void(zq::db::Connection &)> &other, const std::function<void()> &step)
{
    zq::db::Connection second(cs);
    zq::db::Transaction t(second);
    // The key pair must equal the one the scheme functions lock, for example 28001 and the name's
    // hash for a special price. Otherwise the step would not wait. The lock ends with the
    // transaction, at the commit below.
    second.Execute(QStringLiteral("select pg_advisory_xact_lock(?, hashtext(?))"), {28000 + kind, name});
    other(second);
    // An exception that left the thread function would end the process, so it is kept here and
    // thrown again on the calling thread after the join.
    std::exception_ptr failure;
    QThread *thread = QThread::create([&] {
        try {
            step();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    thread->start();
    // Until the step waits on the lock (bounded: it must get there quickly).
    zq::db::Connection watch(cs);
    // A lock request that is not granted shows that the step has reached the lock. The loop sleeps
    // at most 500 times for 10 ms, about five seconds.
    bool waiting = false;
    for (int i = 0; i < 500 && !waiting; ++i) {
        waiting = zqtest::scalar(watch, QStringLiteral("select count(*) from pg_locks where locktype = 'advisory' "
                                                       "and not granted")).toInt() > 0;
        if (!waiting) QThread::msleep(10);
    }
    // Commits even when no waiting was seen, since the thread could otherwise stay blocked and
    // wait() would not return. The missed wait is reported afterwards.
    t.commit();
    // The thread uses step and failure by reference, so it must have ended before failure is read
    // or this function returns.
    thread->wait();
    delete thread;
    EXPECT_TRUE(waiting);
    if (failure) std::rethrow_exception(failure);
}

TEST_F(PromotionTest, TwoSavesOfOneSchemeLeaveOneSet)
{
    const QString name = QStringLiteral("同时");
    // Kind 1 is the special price. The other window replaces the rows with item B; the waiting
    // save must then remove that row too. Had it deleted before taking the lock, items A and B
    // would both remain.
    whileAnotherChangeRuns(
        cs, 1, name,
        [&](zq::db::Connection &other) {
            other.Execute(QStringLiteral("delete from t_CxStyle_1 where FCxStyleName = ?"), {name});
            other.Execute(QStringLiteral("insert into t_CxStyle_1 (FCxStyleName, FItemID, FZkRate) values (?, ?, 70)"),
                          {name, itemB});
        },
        [&] { SaveSpecialPrice(cs, name, specialPrice(allStores(), {{itemA, Currency(90), Decimal6(90)}})); });
    EXPECT_EQ(rows(QStringLiteral("select FItemID::text from t_CxStyle_1 where FCxStyleName = ?"), {name}),
              QStringList{QString::number(itemA)});
}

TEST_F(PromotionTest, TwoAddingOneNameOneIsRefused)
{
    const QString name = QStringLiteral("抢名");
    // Starts as true, so the expectation below fails unless AddScheme really returned false.
    bool added = true;
    // The name is inserted but not yet committed when AddScheme starts. It has to wait and look
    // afterwards, or both windows would believe they had added the name.
    whileAnotherChangeRuns(
        cs, 2, name,
        [&](zq::db::Connection &other) {
            other.Execute(QStringLiteral("insert into t_CxStyle_2 (FCxStyleName) values (?)"), {name});
        },
        [&] { added = AddScheme(cs, Kind::SpendAndGet, name); });
    EXPECT_FALSE(added);
    EXPECT_EQ(count(QStringLiteral("t_CxStyle_2"), name), 1);
}

// Amounts as text, with the rate in percent; an empty text stands for a value not entered.
struct OfferCase {
    const char *retail, *rate, *offer;
};

TEST(OfferPrice, RoundsToOneDecimalHalfToEven)
{
    // 99.00 at 88% is 87.12 and gives 87.1. Exact halves go to the even digit: 0.25 to 0.2, 0.75
    // to 0.8, 0.35 to 0.4. 19.99 at 85.5% is 17.09145 and gives 17.1. A missing price or rate
    // gives zero.
    const OfferCase cases[] = {{"99.00", "88", "87.10"}, {"1.00", "25", "0.20"}, {"1.00", "75", "0.80"},
                               {"199.00", "100", "199.00"}, {"", "85", "0.00"}, {"100", "", "0.00"},
                               {"0.35", "100", "0.40"}, {"19.99", "85.5", "17.10"}};
    for (const OfferCase &c : cases)
        EXPECT_EQ(OfferPrice(Currency::fromString(QLatin1String(c.retail)), Currency::fromString(QLatin1String(c.rate)))
                      .toString(2),
                  QLatin1String(c.offer))
            << c.retail << " x " << c.rate;
}

}  // namespace
