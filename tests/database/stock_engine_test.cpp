/*
 * Checks the SQL functions that work out stock, by running them in an account set filled from a
 * fixture and comparing their rows as slash-joined text. The first suite holds zq_StockAt and
 * zq_StockValueAt to figures worked out by hand. The next adds lines whose colour-size rows
 * disagree with them and holds zq_StockAt to the sums of zq_StockDetail, two ways to the same
 * quantity. The last writes bills, lines and rows in many ways and checks that the sum and count
 * kept on a line follow. A suite builds its account set once and its tests share it, so what one
 * test commits the next one sees.
 */
#include "stock_fixture.h"

#include <gtest/gtest.h>

using namespace stockfixture;
using zq::database::AdminSession;

namespace {

// One call of zq_StockAt and the rows it must give. A null QVariant is bound as SQL null and
// leaves that filter off, which is not the same as a zero: size 0 asks for the rows without a
// size, null for all sizes.
struct StockCase {
    const char *what;
    const char *date;
    QVariant stock, item, color, size, skipBill;
    QStringList expected;   // store/product/colour/size/quantity
};

// The tests here share one account set and write no bills to it. The CostStyle setting is the one
// thing they change, so a test that touches it has to leave behind a value the others can run
// with.
class StockAtDate : public ::testing::Test {
protected:
    // GoogleTest calls this once, before the first test of the suite. The order inside matters:
    // freshAccountSet fills in dbName, and the session that loads the fixture is opened by that
    // name.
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
    // The figures hang together, so a change to the fixture moves several cases at once. Red in
    // store 1 is 16 on 11 March and 11 at the end of the month; with bill 3, the sale of 3 red,
    // left out it is 11 + 3 = 14. Red in store 2 goes from 2 in March to 1 in April. Product 300
    // is expected at -2, because stock below zero is reported as it is and not cut off at zero.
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
        // The values are bound by position: date, store, product, colour, size, bill left out.
        // trim_scale drops trailing zeros, so 5.0000 reads as 5 whatever scale the column has.
        // concat_ws keeps an empty string but skips a null, so a row without a colour keeps its
        // empty place, as in 2/200//0/7, while a null colour would shorten the text and fail the
        // comparison.
        const QStringList got = rows(
            s,
            QStringLiteral("select concat_ws('/', FStockID, FItemID, FColor, FSizeID, trim_scale(FQty)) "
                           "from zq_StockAt(?::date, ?, ?, ?, ?, ?)"),
            {QString::fromLatin1(c.date), c.stock, c.item, c.color, c.size, c.skipBill});
        // EXPECT_EQ does not end the test, so one wrong case still lets the others run, and the
        // label tells which one it was.
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// Runs one valuation under two values of CostStyle. The quantity has to stay 16 in both; only the
// amount may move, and by exactly the adjustment: 305 - 290 = 15.
TEST_F(StockAtDate, ValueByStoreCountsPriceAdjustmentsUnderLastPurchasePriceAloneAndNoQuantityForThem)
{
    AdminSession s({}, dbName);
    // Store 1 holds 10 + 10 + 5 - 3 - 3 - 1 - 2 = 16 pieces of product 100,
    // valued at 100 + 130 + 80 - 20 (the transfer at its amount), + 15 for
    // the adjustment where the last purchase price is the cost; the sales
    // and the lent line carry no cost yet. The average is worked out from
    // the receipts' own amounts, so there the adjustment counts nowhere.
    const struct {
        const char *costStyle, *expected;
    } cases[] = {{"0", "1/100/16/305"}, {"1", "1/100/16/290"}};
    for (const auto &c : cases) {
        setSetting(s, QStringLiteral("CostStyle"), QString::fromLatin1(c.costStyle));
        EXPECT_EQ(rows(s, QStringLiteral("select concat_ws('/', FStockID, FItemID, trim_scale(FQty), trim_scale(FAmount)) "
                                         "from zq_StockValueAt('2024-03-31', 1, 100)")),
                  QStringList{QString::fromLatin1(c.expected)})
            << c.costStyle;
    }
    // Leaves CostStyle at 1 however the cases above are ordered, since the setting outlives this
    // session in the account set the other tests use. The checks in the loop do not return early,
    // so this line is reached after a failed comparison too.
    setSetting(s, QStringLiteral("CostStyle"), QStringLiteral("1"));
}

TEST_F(StockAtDate, BeforeABillCountsTheLowerInnerIdsWhateverTheirDates)
{
    AdminSession s({}, dbName);
    // The null date sets no last day; the bill id bound last sets the limit instead. The first
    // placeholder is the store, and the product is fixed at 100.
    const char *const before = "select concat_ws('/', FStockID, FItemID, FColor, FSizeID, trim_scale(FQty)) "
                               "from zq_StockAt(null, ?, 100, null, null, null, ?)";
    // Bill 3 itself (the sale of 3 red) is not counted yet.
    EXPECT_EQ(rows(s, QString::fromLatin1(before), {1, 3}),
              (QStringList{QStringLiteral("1/100/blue/1/9"), QStringLiteral("1/100/red/1/16")}));
    // Bill 9, dated in April, comes before bill 10 of March.
    EXPECT_EQ(rows(s, QString::fromLatin1(before), {2, 10}), QStringList{QStringLiteral("2/100/red/1/1")});
    // The same store counted by date, for contrast: 2 red on 25 March against 1 before bill 10.
    // The difference is bill 9, which a count by inner id takes in and a count by date leaves to
    // April. The parameters not given here fall back on their defaults.
    EXPECT_EQ(rows(s, QStringLiteral("select concat_ws('/', FStockID, FItemID, FColor, FSizeID, trim_scale(FQty)) "
                                     "from zq_StockAt('2024-03-25', 2, 100)")),
              QStringList{QStringLiteral("2/100/red/1/2")});
}

namespace {

// Lines whose colour-size rows do not simply add up to the line. Product 100
// in store 2: rows adding up to 0, no rows, a single row that disagrees, two
// identical lines, a blanked-out and an unmarked bill, a lend return.
// Product 300: several rows that disagree with their line (shared out with
// rounding, a lent line partly sold, a transfer).
class StockQuantityPath : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        zqtest::freshAccountSet(&dbName);
        AdminSession s({}, dbName);
        loadReportFixture(s);
        // Rows belong to a line by bill, product and row key, so the letters must match between
        // the last two lists. Line a has 10 pieces against rows adding up to 3, b has 4 against 2
        // - 2 = 0, c has 5 and no rows, d has 6 against a single row of 2. The rows of e do add up
        // to its 4, but 1 of these is already sold. Line g stands twice with one row between the
        // two. Bill 36 is dated April, so a count to the end of March leaves it out.
        insertBills(s,
                    {{.id = 30, .kind = 115, .date = "2024-03-06", .inStock = 2},
                     {.id = 31, .kind = 27, .date = "2024-03-07", .outStock = 2},
                     {.id = 32, .kind = 31, .date = "2024-03-08", .inStock = 1, .outStock = 2},
                     {.id = 33, .kind = 99, .date = "2024-03-09", .outStock = 2},
                     {.id = 34, .kind = 112, .date = "2024-03-10", .inStock = 2, .deleted = 1},
                     {.id = 35, .kind = 114, .date = "2024-03-11", .inStock = 2, .deleted = -1},
                     {.id = 36, .kind = 17, .date = "2024-04-03", .inStock = 2}},
                    {{30, 1, 300, "a", "10", "1", "10"},
                     {30, 2, 100, "b", "4", "1", "4"},
                     {30, 3, 100, "c", "5", "1", "5"},
                     {30, 4, 100, "d", "6", "1", "6"},
                     {.bill = 31, .entry = 0, .item = 300, .rowKey = "e", .qty = "4", .price = "1", .amount = "4",
                      .saleQty = "1"},
                     {32, 0, 300, "f", "3", "1", "3"},
                     {33, 0, 100, "g", "2", "1", "2"},
                     {33, 0, 100, "g", "2", "1", "2"},
                     {34, 0, 100, "h", "9", "1", "9"},
                     {35, 0, 100, "i", "4", "1", "4"},
                     {36, 0, 100, "j", "4", "1", "4"}},
                    {{30, 300, "a", "red", 1, "1"}, {30, 300, "a", "red", 3, "1"}, {30, 300, "a", "blue", 1, "1"},
                     {30, 100, "b", "red", 1, "2"}, {30, 100, "b", "blue", 1, "-2"},
                     {30, 100, "d", "red", 3, "2"},
                     {31, 300, "e", "red", 1, "2"}, {31, 300, "e", "red", 3, "2"},
                     {32, 300, "f", "red", 1, "1"}, {32, 300, "f", "blue", 1, "1"},
                     {33, 100, "g", "blue", 1, "1"},
                     {34, 100, "h", "red", 1, "1"}, {34, 100, "h", "blue", 1, "1"},
                     {35, 100, "i", "red", 3, "3"}, {35, 100, "i", "blue", 3, "1"},
                     {36, 100, "j", "blue", 3, "2"}, {36, 100, "j", "red", 3, "2"}});
    }
    // LineFigures inherits this same variable, not a copy. GoogleTest runs the tests of a suite
    // together and calls the inherited SetUpTestSuite again for the derived suite, which then puts
    // the name of a new account set here.
    static inline QString dbName;
};

const char *const quantityRow = "concat_ws('/', FStockID, FItemID, FColor, FSizeID, trim_scale(FQty))";
// Works only in a query grouped by the other four columns, as it sums the detail rows of a group.
// The text has the same shape as quantityRow, so the two lists can be compared directly.
const char *const valuedRow = "concat_ws('/', FStockID, FItemID, FColor, FSizeID, trim_scale(sum(FQty)))";

}  // namespace

// Asks both functions the same question and expects the same rows, then checks one shared-out line
// by its figures. There 10 pieces fall on three equal rows: the running sums 3.3333, 6.6667 and 10
// differ by 3.3333, 3.3334 and 3.3333, which add up to 10 again. Rounding each share by itself
// would give 9.9999.
TEST_F(StockQuantityPath, AgreesWithTheValuedDetail)
{
    struct Case {
        const char *what;
        // Bound by position to the seven placeholders below, so a case must give all seven, with a
        // null for a filter it does not use.
        QVariantList args;   // end date, store, product, colour, size, bill left out, stock before bill
    };
    const QVariant none;
    const Case cases[] = {
        {"every store", {QStringLiteral("2024-03-31"), none, none, none, none, none, none}},
        {"the store of the odd lines", {QStringLiteral("2024-03-31"), 2, none, none, none, none, none}},
        {"the lines a simple sum answers", {QStringLiteral("2024-03-31"), 2, 100, none, none, none, none}},
        {"one product in one colour", {QStringLiteral("2024-03-31"), none, 100, QStringLiteral("red"), none, none, none}},
        {"one size", {QStringLiteral("2024-03-31"), none, none, none, 3, none, none}},
        {"colour '' size 0 only", {QStringLiteral("2024-03-31"), none, none, QStringLiteral(""), 0, none, none}},
        {"the shared-out bill left out", {QStringLiteral("2024-03-31"), none, none, none, none, 30, none}},
        {"before the lent line", {QStringLiteral("2024-03-31"), none, none, none, none, none, 31}},
        {"into the next month", {QStringLiteral("2024-04-30"), 2, none, none, none, none, none}},
    };
    AdminSession s({}, dbName);
    for (const Case &c : cases) {
        // The casts give the placeholders their types even where a null is bound, which has none
        // of its own. Both queries use this one string, so they cannot drift apart in the order of
        // their arguments.
        const QString args = QStringLiteral("?::date, ?::integer, ?::integer, ?::varchar, ?::integer, ?::integer, ?::integer");
        const QStringList quantities =
            rows(s, QStringLiteral("select %1 from zq_StockAt(%2)").arg(QLatin1String(quantityRow), args), c.args);
        // The valued detail can hold several rows for one colour and size, so they are summed
        // here. The having clause drops the groups that come to nothing, which means zq_StockAt
        // must not return rows with quantity 0 either.
        const QStringList valued = rows(
            s,
            QStringLiteral("select %1 from zq_StockDetail(null, %2) group by FStockID, FItemID, FColor, FSizeID "
                           "having sum(FQty) <> 0")
                .arg(QLatin1String(valuedRow), args),
            c.args);
        EXPECT_EQ(quantities, valued) << c.what;
        // Two empty lists would be equal as well, so a filter that matched nothing would pass the
        // check above without testing anything.
        EXPECT_FALSE(quantities.isEmpty()) << c.what;
    }
    // Ten shared over three rows of one piece: the running sums round each
    // share so that they add up to the line.
    EXPECT_EQ(rows(s, QStringLiteral("select %1 from zq_StockAt('2024-03-06', 2, 300)")
                          .arg(QLatin1String(quantityRow))),
              (QStringList{QStringLiteral("2/300/blue/1/3.3333"), QStringLiteral("2/300/red/1/3.3334"),
                           QStringLiteral("2/300/red/3/3.3333")}));
}

TEST_F(StockQuantityPath, StockBalanceForABoundUserAndSummedOverStores)
{
    struct Case {
        const char *what;
        const char *storeName;
        int user, total;
        const char *valued;   // the same figures from the valued detail
    };
    // In the first case the expected rows are those of store 2 although another store is named,
    // since the user's own store has to win. In the second the expected query leaves the store out
    // of the grouping, so stores offset each other before the test for zero: 3 pieces in one and
    // -3 in another would give no row at all.
    const Case cases[] = {
        {"a user bound to store 2, whatever the store asked for", "总仓", 5, 0,
         "select %1 from zq_StockDetail(null, '2024-03-31', 2) group by FStockID, FItemID, FColor, FSizeID "
         "having sum(FQty) <> 0"},
        {"every store summed into store 0", "", 6, 1,
         "select concat_ws('/', 0, FItemID, FColor, FSizeID, trim_scale(sum(FQty))) "
         "from zq_StockDetail(null, '2024-03-31') group by FItemID, FColor, FSizeID having sum(FQty) <> 0"},
    };
    AdminSession s({}, dbName);
    for (const Case &c : cases) {
        // The binding order is store name, total, user, while the struct holds the user before the
        // total. The store name goes through fromUtf8 because it is not plain Latin text.
        EXPECT_EQ(rows(s,
                       QStringLiteral("select %1 from sp_GetICInventory('2024-03-31'::date, ?, 0, ?, ?)")
                           .arg(QLatin1String(quantityRow)),
                       {QString::fromUtf8(c.storeName), c.total, c.user}),
                  rows(s, QString::fromUtf8(c.valued).arg(QLatin1String(valuedRow))))
            << c.what;
    }
}

namespace {

// Lines whose figures (FDetailQty, FDetailRows) differ from their
// colour-size rows summed now.
const char *const staleLines =
    "select count(*) from ICStockBillEntry e "
    "cross join lateral (select coalesce(sum(coalesce(d.FQty, 0)), 0) as q, count(*)::integer as n "
    "  from ICStockBillEntry_1 d "
    "  where d.FInterID = e.FInterID and d.FRowKey = e.FRowKey and d.FItemID = e.FItemID) t "
    "where (e.FDetailQty, e.FDetailRows) is distinct from (t.q, t.n)";

// The quantity path against the valued detail for every store at the end of
// March, as rows of text.
std::pair<QStringList, QStringList> bothPaths(AdminSession &s)
{
    // The quantity path comes first in the pair, the valued detail second. Both calls must carry
    // the same date; this one also takes in bill 36 of 3 April.
    return {rows(s, QStringLiteral("select %1 from zq_StockAt('2024-04-30')").arg(QLatin1String(quantityRow))),
            rows(s, QStringLiteral("select %1 from zq_StockDetail(null, '2024-04-30') "
                                   "group by FStockID, FItemID, FColor, FSizeID having sum(FQty) <> 0")
                        .arg(QLatin1String(valuedRow)))};
}

// The same bills in an account set of its own, which the steps below change.
class LineFigures : public StockQuantityPath {};

}  // namespace

// Every way a line's colour-size rows are written keeps the line's sum and
// count of them, which the quantity path reads instead of adding the rows up.
TEST_F(LineFigures, FollowEveryWriteOfTheRows)
{
    // One way of writing to the tables and what it must leave on one line. The statements run one
    // after the other, so a step can test writes in separate statements as well as several writes
    // joined in one.
    struct Step {
        const char *what;
        QStringList statements;
        const char *line;       // bill/row key of a line to look at
        const char *figures;    // its FDetailQty/FDetailRows afterwards
    };
    const Step steps[] = {
        {"rows written before their line",
         {QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FInStockID, FOutStockID, FDeleted) "
                         "values (50, 31, '2024-03-12', 1, 2, 0), (51, 112, '2024-03-13', 2, null, 0)"),
          QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                         "values (50, 300, 'm', 'red', 1, 2), (50, 300, 'm', 'blue', 3, 1)"),
          QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FAmount) "
                         "values (50, 0, 300, 'm', 3, 3)")},
         "50/m", "3/2"},
        {"several bills in one statement each, two identical lines among them",
         {QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FAmount) "
                         "values (51, 0, 100, 'n', 5, 5), (51, 0, 100, 'n', 5, 5), (50, 1, 100, 'o', 1, 1)"),
          QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                         "values (51, 100, 'n', 'red', 1, 4), (51, 100, 'n', 'blue', 1, 1), "
                         "(50, 100, 'o', 'red', 3, 1)")},
         "51/n", "5/2"},
        {"a row's quantity changed", {QStringLiteral("update ICStockBillEntry_1 set FQty = 3 where FInterID = 51 "
                                                     "and FColor = 'red'")},
         "51/n", "4/2"},
        {"a row moved to another line of its bill",
         {QStringLiteral("update ICStockBillEntry_1 set FRowKey = 'm', FItemID = 300 where FInterID = 50 "
                         "and FRowKey = 'o'")},
         "50/o", "0/0"},
        {"rows deleted", {QStringLiteral("delete from ICStockBillEntry_1 where FInterID = 50 and FColor = 'blue'")},
         "50/m", "3/2"},
        {"a line given another row key", {QStringLiteral("update ICStockBillEntry set FRowKey = 'p' "
                                                         "where FInterID = 50 and FRowKey = 'm'")},
         "50/p", "0/0"},
        {"a line copied with figures of its own and no rows",
         {QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FAmount, "
                         "FDetailQty, FDetailRows) values (51, 2, 200, 'q', 2, 2, 9, 3)")},
         "51/q", "0/0"},
        {"a line without a row key", {QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, "
                                                     "FQty, FAmount) values (51, 3, 200, 1, 1)")},
         "51/", "0/0"},
        {"a bill renumbered with its lines and rows in one statement, as the counter does",
         {QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FInStockID, FDeleted) "
                         "values (52, 112, '2024-03-13', 2, 0)"),
          QStringLiteral("with h as (delete from ICStockBill where FInterID = 51 returning 1), "
                         "e as (update ICStockBillEntry set FInterID = 52 where FInterID = 51 returning 1), "
                         "r as (update ICStockBillEntry_1 set FInterID = 52 where FInterID = 51 returning 1) "
                         "select (select count(*) from h), (select count(*) from e), (select count(*) from r)")},
         "52/n", "4/2"},
        {"a bill's lines and rows written in one statement, as the counter saves a sale",
         {QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FInStockID, FDeleted) "
                         "values (53, 112, '2024-03-14', 2, 0)"),
          QStringLiteral("with e as (insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FAmount) "
                         "values (53, 0, 300, 's', 3, 3) returning 1), "
                         "r as (insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                         "values (53, 300, 's', 'red', 1, 2), (53, 300, 's', 'blue', 3, 1) returning 1) "
                         "select (select count(*) from e), (select count(*) from r)"),
          QStringLiteral("with r as (insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                         "values (53, 200, 't', 'red', 1, 1) returning 1), "
                         "e as (insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FAmount) "
                         "values (53, 1, 200, 't', 1, 1) returning 1) "
                         "select (select count(*) from e), (select count(*) from r)")},
         "53/s", "3/2"},
        {"a bill moved whole to the id drawn for it, the move named to the triggers, as a back office's save ends",
         {QStringLiteral("with n as materialized (select set_config('zq.bill_moving', '53>54', true) as named), "
                         "h as (update ICStockBill b set FInterID = 54 from n where b.FInterID = 53 returning 1), "
                         "e as (update ICStockBillEntry l set FInterID = 54 from n where l.FInterID = 53 returning 1), "
                         "r as (update ICStockBillEntry_1 d set FInterID = 54 from n where d.FInterID = 53 returning 1) "
                         "select (select count(*) from h), (select count(*) from e), (select count(*) from r)")},
         "54/s", "3/2"},
        {"the rows of a bill deleted with it",
         {QStringLiteral("delete from ICStockBillEntry_1 where FInterID = 52 and FItemID = 100")}, "52/n", "0/0"},
    };
    AdminSession s({}, dbName);
    for (const Step &step : steps) {
        for (const QString &stmt : step.statements) s.exec(stmt);
        // The query counts lines over the whole account set, so a step that upsets a line other
        // than the one it names is caught too. A null figure counts as stale, because "is distinct
        // from" treats null as a value, and a line without rows must hold 0/0.
        EXPECT_EQ(rows(s, QString::fromLatin1(staleLines)), QStringList{QStringLiteral("0")}) << step.what;
        // split keeps empty parts, so "51/" gives "51" and "", and key[1] exists for the line
        // without a row key. The query turns a null key into '' to match it.
        const QStringList key = QString::fromLatin1(step.line).split(QLatin1Char('/'));
        EXPECT_EQ(rows(s,
                       QStringLiteral("select distinct concat_ws('/', trim_scale(FDetailQty), FDetailRows) "
                                      "from ICStockBillEntry where FInterID = ? and coalesce(FRowKey, '') = ?"),
                       {key[0].toInt(), key[1]}),
                  QStringList{QString::fromLatin1(step.figures)})
            << step.what;
        // Correct figures are not enough by themselves; the stock read through them must also
        // equal the stock added up from the rows.
        const auto [quantities, valued] = bothPaths(s);
        EXPECT_EQ(quantities, valued) << step.what;
    }

    // Lines stored before the figures existed (null) take the valued path
    // for their products and give the same stock.
    s.exec(QStringLiteral("update ICStockBillEntry set FDetailQty = null, FDetailRows = null where FInterID in (30, 52)"));
    const auto [quantities, valued] = bothPaths(s);
    EXPECT_EQ(quantities, valued);
    // Works the figures out again for the bills whose figures were just set to null. Until then
    // the query for stale lines would count them.
    s.exec(QStringLiteral("select zq_SyncLineDetail(array[30, 52])"));
    EXPECT_EQ(rows(s, QString::fromLatin1(staleLines)), QStringList{QStringLiteral("0")});
}

// A bulk writer analyses the line tables only when what it wrote is a real
// share of what their statistics know (a move into an emptied set): an
// upload of a few sales into a big set analysing them held the analysis's
// lock to its commit, and the stores' uploads went one behind the other.
TEST_F(LineFigures, ABulkWriterAnalysesTheLineTablesOnlyForARealShareOfThem)
{
    // Bill 900 gives the line table a size to measure against: 2000 lines on top of the fixture's.
    // It is committed, so it stays in the account set for the tests that follow.
    AdminSession s({}, dbName);
    s.exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FInStockID, FDeleted) "
                          "values (900, 115, '2024-03-01', 2, 0)"));
    s.exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FAmount) "
                          "select 900, g, 300, 'f' || g, 1, 1 from generate_series(1, 2000) g"));
    // Makes the statistics know the 2000 lines before the first case, so that the row count read
    // next is a settled starting point.
    s.exec(QStringLiteral("analyze ICStockBillEntry"));
    const QString known = QStringLiteral("select reltuples::bigint::text from pg_class "
                                         "where oid = 'icstockbillentry'::regclass");
    const QString before = rows(s, known).value(0);
    // Against more than 2000 known lines, 10 are under half a percent and 1000 nearly half. The
    // small case has to come first: the row count in pg_class is not taken back by a rollback, and
    // "before" is read only once.
    const struct {
        int lines;
        bool analysed;
    } cases[] = {{10, false}, {1000, true}};
    for (const auto &c : cases) {
        s.exec(QStringLiteral("begin"));
        // Must come inside the transaction and before the writes, as it puts off the summing for
        // this transaction alone.
        s.exec(QStringLiteral("select zq_DeferLineFigures()"));
        s.exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FInStockID, FDeleted) "
                              "values (70, 115, '2024-03-15', 2, 0)"));
        s.exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FAmount) "
                              "select 70, g, 300, 'u' || g, 2, 2 from generate_series(1, %1) g")
                   .arg(c.lines));
        s.exec(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                              "select 70, 300, 'u' || g, 'red', 1, 2 from generate_series(1, %1) g")
                   .arg(c.lines));
        // Sums the lines noted so far, and here is also where the analysis may happen, so the row
        // count is compared right after it and before the rollback.
        s.exec(QStringLiteral("select zq_LineFiguresNow()"));
        // The statistics are written in place, at once.
        EXPECT_EQ(rows(s, known).value(0) != before, c.analysed) << c.lines;
        // Putting off the sums must not lose any: the lines have one row of 2 pieces, so a line
        // with figures other than 2/1 would be counted here.
        EXPECT_EQ(rows(s, QStringLiteral("select count(*)::text from ICStockBillEntry where FInterID = 70 "
                                         "and (FDetailQty <> 2 or FDetailRows <> 1)")),
                  QStringList{QStringLiteral("0")})
            << c.lines;
        // Takes back bill 70, so the next case can insert the same id again.
        s.exec(QStringLiteral("rollback"));
    }
}

// A bulk writer's transaction only notes the bills its statements touch and
// sums their lines in one pass: when it asks, else at its commit.
TEST_F(LineFigures, ABulkWriterSumsThemOnceWhenAskedOrAtCommit)
{
    AdminSession s({}, dbName);
    for (const bool ask : {true, false}) {
        // The two rounds use different bills because both commit, and the first would still be
        // there when the second inserts.
        const int bill = ask ? 60 : 61;
        const QString figures = QStringLiteral("select concat_ws('/', trim_scale(FDetailQty), FDetailRows) "
                                               "from ICStockBillEntry where FInterID = %1")
                                    .arg(bill);
        s.exec(QStringLiteral("begin"));
        s.exec(QStringLiteral("select zq_DeferLineFigures()"));
        s.exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FInStockID, FDeleted) "
                              "values (%1, 115, '2024-03-15', 2, 0)")
                   .arg(bill));
        s.exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FAmount) "
                              "values (%1, 0, 300, 'u', 3.5, 36.75)")
                   .arg(bill));
        s.exec(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                              "values (%1, 300, 'u', 'red', 1, 2), (%1, 300, 'u', 'blue', 3, 1)")
                   .arg(bill));
        s.exec(QStringLiteral("update ICStockBillEntry_1 set FQty = 2.5 where FInterID = %1 and FColor = 'red'").arg(bill));
        // The rows are already 2.5 + 1 = 3.5 in two rows, yet the line still shows 0/0: the
        // statements above have only noted the bill.
        EXPECT_EQ(rows(s, figures), QStringList{QStringLiteral("0/0")}) << "not summed a statement at a time";
        if (ask) {
            // After asking, the figures are right within the open transaction, for a writer that
            // has to read stock before it commits. The other round skips this and relies on the
            // commit alone.
            s.exec(QStringLiteral("select zq_LineFiguresNow()"));
            EXPECT_EQ(rows(s, figures), QStringList{QStringLiteral("3.5/2")});
        }
        s.exec(QStringLiteral("commit"));
        // Both rounds must end at the same figures, whether the sums were made on request or by
        // the commit.
        EXPECT_EQ(rows(s, figures), QStringList{QStringLiteral("3.5/2")}) << ask;
        EXPECT_EQ(rows(s, QString::fromLatin1(staleLines)), QStringList{QStringLiteral("0")}) << ask;
        const auto [quantities, valued] = bothPaths(s);
        EXPECT_EQ(quantities, valued) << ask;
    }
    // The next transaction writes as before: a statement at a time.
    s.exec(QStringLiteral("update ICStockBillEntry_1 set FQty = 1 where FInterID = 61 and FColor = 'red'"));
    // Red is now 1 and blue still 1, so 2 without any request shows that the putting off ended
    // with its transaction, although the session is the same.
    EXPECT_EQ(rows(s, QStringLiteral("select trim_scale(FDetailQty)::text from ICStockBillEntry where FInterID = 61")),
              QStringList{QStringLiteral("2")});
}
