// The stock-management build's summaries against the stock engine: every
// member and grouping gives the engine's opening and closing for starts on
// the 1st and the 10th of the open month and the 10th of an earlier one,
// closing = opening + in - out; the head office's kinds and the exchange's
// stored kinds counted as the engine counts them; category rollups derived
// without writing t_Item; two products of one style number; a store-bound
// user held to his store; condition values matched literally.

#include "../database/stock_fixture.h"
#include "runreport_login.h"

#include "com/registry.h"
#include "common/money.h"
#include "core/currency.h"
#include "modal.h"
#include "outside/conditionbuilder.h"
#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "stockman/kinddialog.h"
#include "stockman/runreport.h"
#include "stockman/stockmandata.h"
#include "stockman/summaries.h"
#include "stockreport/mdlStockMan.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <QMap>
#include <map>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace stockfixture;
using zq::Currency;
using zq::database::AdminSession;
using zq::db::Condition;
namespace si = zq::stockreport::Internal;

namespace summaries {

// Manager and Holder702 are added in SetUpTestSuite. Bound is the user held to store 2, and Clerk
// has neither 702 nor 707, so purchase prices are refused to him and his amounts come back null.
constexpr int Manager = 7, Bound = 5, Holder702 = 8, Clerk = 6;

// All tests of a suite share one database, so a test that adds bills or changes prices has to put
// them back before it ends; the next test compares whole stocks. Each test starts logged in as
// Manager and may switch user itself.
class Summaries : public ::testing::Test {
protected:
    // Runs once per suite, not once per test. EngineAgreement inherits it and is a suite of its
    // own, so it runs again there, makes a second account set and points dbName and connString at
    // that one.
    static void SetUpTestSuite()
    {
        connString = zqtest::freshAccountSet(&dbName);
        AdminSession s({}, dbName);
        loadReportFixture(s);
        // The holder is no manager, so whatever he may do beyond the clerk comes from his two
        // grants. That lets the tests tell the manager flag and the rights apart.
        s.exec(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (7, 'manager', 1), "
                              "(8, 'holder', 0)"));
        s.exec(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (8, '702', '1'), "
                              "(8, '707', '1')"));
        // Categories 01 > 01.01, 01.02 and 02; a second product of style B1x.
        s.exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) values "
                              "(900, 4, '01', '服装', 0, 0), (901, 4, '01.01', '衬衫类', 900, 0), "
                              "(902, 4, '01.02', '袜类', 900, 0), (903, 4, '02', '帽类', 0, 0)"));
        // Product 600 is given 200's style number but another code and other prices, so a summary
        // by style has to merge two products whose prices differ.
        s.exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FParentID, FSizeID, FProductNo, "
                              "FRetailPrice_1, FPurPrice) values (600, '01.02.002', '短袜', 8, 0, 'B1x', 6, 2)"));
        // Product 600 keeps its purchase price of 2. The tests that change purchase prices write
        // these same figures back, 10 for 200 and 2 for 600 among them, so a change here has to be
        // made there too.
        s.exec(QStringLiteral("update t_ICItem set FPurPrice = 10 where FItemID in (100, 200, 300)"));
        // The price style "零售价" and its column.
        s.exec(QStringLiteral("insert into t_PriceStyle (FItemID, FNumber, FName) values (1, '01', '零售价')"));
        // The column belongs to the price style with id 1. That style bears the same name as the
        // built-in retail price, so the price box holds two entries with one text; the criteria
        // dialog test depends on that.
        s.exec(QStringLiteral("alter table t_ICItem add column if not exists FPrice_1 numeric(18,6)"));
        // The case has no else, so products other than 200 and 600 are left with a null FPrice_1.
        s.exec(QStringLiteral("update t_ICItem set FPrice_1 = case FItemID when 200 then 5 when 600 then 6 end"));
        // The head office's dispatch, sales return and 225; the exchange's
        // stored kinds; one of them in colours, one without.
        insertBills(s,
                    {{.id = 50, .kind = 22, .date = "2024-03-08", .outStock = 1},
                     {.id = 51, .kind = 24, .date = "2024-03-09", .outStock = 1},
                     {.id = 52, .kind = 225, .date = "2024-03-11", .outStock = 2},
                     {.id = 53, .kind = 15, .date = "2024-03-06", .inStock = 2},
                     {.id = 54, .kind = 25, .date = "2024-03-13", .outStock = 2},
                     {.id = 55, .kind = 12, .date = "2024-03-14", .inStock = 1},
                     {.id = 56, .kind = 14, .date = "2024-03-15", .inStock = 1},
                     {.id = 57, .kind = 112, .date = "2024-03-07", .inStock = 2},
                     {.id = 58, .kind = 22, .date = "2024-02-25", .outStock = 1}},
                    {{50, 1, 100, "k50", "2", "20", "40"},
                     {51, 1, 100, "k51", "1", "20", "20"},
                     {52, 1, 200, "k52", "1", "5", "5"},
                     {53, 1, 200, "k53", "3", "4", "12"},
                     {54, 1, 200, "k54", "1", "4", "4"},
                     {55, 1, 300, "k55", "4", "8", "32"},
                     {56, 1, 300, "k56", "1", "8", "8"},
                     {57, 1, 600, "k57", "5", "2", "10"},
                     {58, 1, 100, "k58", "1", "20", "20"}},
                    {{50, 100, "k50", "red", 1, "2"}, {51, 100, "k51", "blue", 1, "1"},
                     {58, 100, "k58", "red", 1, "1"}});
        // February's dispatch carried into March's opening, as a close does.
        s.exec(QStringLiteral("update ICBal set FBegQty = FBegQty - 1 where FYear = 2024 and FPeriod = 3 "
                              "and FStockID = 1 and FItemID = 100"));
        // The colour balance takes the same 1 off as ICBal, in red as on bill 58. If only one of
        // the two were lowered, the summaries by product and by colour would open March with
        // different stocks.
        s.exec(QStringLiteral("update ICBal_Entry set FBegQty = FBegQty - 1 where FYear = 2024 and FPeriod = 3 "
                              "and FStockID = 1 and FItemID = 100 and FColor = 'red'"));
        zq::outside::registerComponents();
        zq::pageset::registerFormatGrid();
        zq::stockman::registerStockManComponents();
    }
    // The object login returns is dropped at once; the tests go on working in the session it set
    // up. Clearing the message box hook keeps last() from returning a message of an earlier test.
    void SetUp() override
    {
        login(Manager);
        zq::ui::MsgBoxHook::clear();
    }

    // Logs in over the suite's connection and then resets the report module, in that order, on
    // every change of user. Most callers ignore the result; ShowReport's test keeps it, since it
    // calls that object.
    static std::unique_ptr<QObject> login(int user)
    {
        auto run = stockmantest::initRunReport(connString, user, user == Manager);
        zq::stockreport::Internal::resetModule();
        return run;
    }

    using Figures = QMap<QString, QString>;   // key -> quantity, zeros left out

    // The engine's stock at the end of `day` by a key over d (zq_StockAt), i
    // (t_ICItem) and s (t_Stock), for the store given (null: all).
    static Figures engine(const QDate &day, const QString &key, const QVariant &store = QVariant())
    {
        // The key is pasted into the statement as an SQL expression, so it has to be a literal of
        // the tests; only the day and the store are bound. A constant key such as '' puts all rows
        // into one group, which gives the grand total under an empty key.
        AdminSession s({}, dbName);
        Figures out;
        // Groups that come to zero are left out by the having clause, as figures() leaves them
        // out. Otherwise a product sold out on one side and absent on the other would count as a
        // difference.
        for (const QVariantList &r :
             s.rows(QStringLiteral("select (%1)::text, sum(d.FQty)::text from zq_StockAt(?::date, ?::integer) d "
                                   "join t_ICItem i on i.FItemID = d.FItemID left join t_Stock s on s.FItemID = d.FStockID "
                                   "group by 1 having sum(d.FQty) <> 0")
                        .arg(key),
                    {day, store}))
            out[r[0].toString()] = Currency::fromString(r[1].toString()).toString();
        return out;
    }

    // One figure of each row by a key made of the named columns.
    static Figures figures(const zq::db::RecordsetPtr &rs, const QStringList &keyCols, const char *column,
                           const std::function<bool()> &take = {})
    {
        // Rows with the same key are added up, so a summary with several rows per key can still be
        // compared with the engine's one figure. The column values are joined with '|', and the
        // engine's key has to build the same text, as in "1|01.02.001" for store 1. With no key
        // columns the key is empty.
        Figures out;
        // Starts from the first row each time, so one recordset can be read for the opening, then
        // the closing, then the balance check.
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            // The filter gets no row passed to it: it reads the current row of the recordset it
            // captured, which therefore has to be the same one that is walked here.
            if (take && !take()) continue;
            QStringList key;
            for (const QString &c : keyCols) key << rs->value(c).toString();
            const Currency v = Currency::fromVariant(rs->value(QString::fromLatin1(column)));
            // A key dropped at zero starts again from "0" if a later row brings it back: 5, -5 and
            // 3 give 5, then no entry, then 3.
            const Currency sum = Currency::fromString(out.value(key.join(QLatin1Char('|')), QStringLiteral("0"))) + v;
            if (sum.isZero()) out.remove(key.join(QLatin1Char('|')));
            else out[key.join(QLatin1Char('|'))] = sum.toString();
        }
        return out;
    }

    // Checks row by row and not by total, so that an error in one row cannot be cancelled by the
    // opposite error in another. The caller names the in and out columns because the summaries
    // name them differently.
    static void expectBalanced(const zq::db::RecordsetPtr &rs, const char *in, const char *out, const char *name)
    {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const Currency beg = Currency::fromVariant(rs->value("FBegQty"));
            const Currency end = Currency::fromVariant(rs->value("FEndQty"));
            const Currency i = Currency::fromVariant(rs->value(QString::fromLatin1(in)));
            const Currency o = Currency::fromVariant(rs->value(QString::fromLatin1(out)));
            EXPECT_EQ((beg + i - o).toString(), end.toString()) << name;
        }
    }

    // Set by SetUpTestSuite and read by login() and engine(), so both work on the same account
    // set.
    static inline QString dbName, connString;
};

// One summary to be held against the engine: how to run it, which columns identify its rows, and
// the SQL that gives the same key on the engine's side.
struct Member {
    // Also becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char *name;
    // The member's rows for a range.
    std::function<zq::db::RecordsetPtr(const QDate &, const QDate &)> run;
    // Their order has to follow that of engineKey, since both sides are compared as joined text.
    QStringList keyCols;   // the columns that make the key
    const char *engineKey; // the same key over the engine's rows
    // Columns of receipts and issues: FInQty and FOutQty from Rp_Sfc, FSumIn and FSumOut from
    // tranTypeSummary.
    const char *in, *out;
};

// SfcFx_Stock returns the store's id in FItemID, which is why that column is set against
// d.FStockID there and against d.FItemID for the products. A new entry is run for the three
// starting days without further code.
const Member members[] = {
    {"SfcFx_ProductNo",
     [](const QDate &f, const QDate &t) { return zq::stockman::Rp_Sfc().SfcFx_ProductNo(f, t, 0, {}, "FRetailPrice"); },
     {"FItemID"}, "d.FItemID", "FInQty", "FOutQty"},
    {"SfcFx_ProductNoColor",
     [](const QDate &f, const QDate &t) {
         return zq::stockman::Rp_Sfc().SfcFx_ProductNoColor(f, t, 0, {}, "FRetailPrice");
     },
     {"FItemID", "FColor", "FSizeID"}, "d.FItemID || '|' || d.FColor || '|' || d.FSizeID", "FInQty", "FOutQty"},
    {"SfcFx_Stock",
     [](const QDate &f, const QDate &t) { return zq::stockman::Rp_Sfc().SfcFx_Stock(f, t, {}, "FPurPrice"); },
     {"FItemID"}, "d.FStockID", "FInQty", "FOutQty"},
    {"TranType_ProductNo",
     [](const QDate &f, const QDate &t) {
         // The last argument chooses between one row per product (false) and one per product,
         // colour and size (true). The key columns of the entry have to match that choice.
         return zq::stockman::tranTypeSummary(f, t, {}, "112,114,115,125,99,31", false);
     },
     {"FItemID"}, "d.FItemID", "FSumIn", "FSumOut"},
    {"TranType_WithColor",
     [](const QDate &f, const QDate &t) {
         return zq::stockman::tranTypeSummary(f, t, {}, "112,114,115,125,99,31", true);
     },
     {"FItemID", "FColor", "FSizeID"}, "d.FItemID || '|' || d.FColor || '|' || d.FSizeID", "FSumIn", "FSumOut"},
};

// Summaries supplies the database and the comparisons, WithParamInterface the member under test.
class EngineAgreement : public Summaries, public ::testing::WithParamInterface<Member> {};

// The opening is the engine's stock at the end of the day before the range. For 10 March that is 9
// March, so bills 53, 57, 50 and 51 (6 to 9 March) belong to the opening and 52, 54, 55 and 56 to
// the movement. For 10 February, bill 58 of the 25th moves within the range, while for 1 March it
// is already in the opening.
TEST_P(EngineAgreement, OpeningAndClosingAreTheEnginesForEveryStart)
{
    const Member &m = GetParam();
    const QDate to(2024, 3, 31);
    for (const QDate &from : {QDate(2024, 3, 1), QDate(2024, 3, 10), QDate(2024, 2, 10)}) {
        auto rs = m.run(from, to);
        const QString key = QString::fromLatin1(m.engineKey);
        EXPECT_EQ(figures(rs, m.keyCols, "FBegQty"), engine(from.addDays(-1), key)) << m.name << from.toString().toStdString();
        EXPECT_EQ(figures(rs, m.keyCols, "FEndQty"), engine(to, key)) << m.name << from.toString().toStdString();
        expectBalanced(rs, m.in, m.out, m.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Members, EngineAgreement, ::testing::ValuesIn(members),
                         [](const auto &info) { return std::string(info.param.name); });

// Rollups return detail rows, subtotals and totals together. Each comparison therefore picks one
// level by FRollup before adding up; without that a store's stock would be counted once per level.
TEST_F(Summaries, StockAnalysisAndRetailSummaryAgreeWithTheEngine)
{
    const QDate end(2024, 3, 31);
    auto fx = zq::stockman::Rp_StockFx().GetStockFx_WithProductNo(end, "FRetailPrice", {});
    EXPECT_EQ(figures(fx, {"FStockID", "FNumber"}, "FQty"), engine(end, "d.FStockID || '|' || i.FNumber"));
    // The store totals of the category rollup (every level empty).
    auto cat = zq::stockman::Rp_StockFx().GetStockFx_WithCateGory(end, 2, "FRetailPrice", {});
    // The rows taken here have FRollup 3 and no first level, which leaves the store as the only
    // key.
    EXPECT_EQ(figures(cat, {"FStockID"}, "FQty", [&] { return cat->value("FLevel1").isNull() && cat->value("FRollup").toInt() == 3; }),
              engine(end, "d.FStockID"));
    auto quarter = zq::stockman::Rp_StockFx().GetStockFx_Quarter(end, 2, "FRetailPrice", {});
    // The store totals of this rollup carry 7, not the 3 of the category rollup, so the two
    // filters cannot be exchanged.
    EXPECT_EQ(figures(quarter, {"FStockID"}, "FQty", [&] { return quarter->value("FRollup").toInt() == 7; }),
              engine(end, "d.FStockID"));
    // The receive-issue-balance rollup's grand total.
    for (const QDate &from : {QDate(2024, 3, 1), QDate(2024, 3, 10), QDate(2024, 2, 10)}) {
        // The closing has to be the same for all three starts, as the end of the range does not
        // move; only the opening changes with it.
        auto sfc = zq::stockman::Rp_Sfc().SFCfx_CateGory(from, end, 2, 0, {}, "FRetailPrice");
        // Used with an empty list of key columns, so the figure lands under the empty key, where
        // the engine's constant key '' puts its grand total.
        auto grand = [&] { return sfc->value("FRollup").toInt() == 3; };
        EXPECT_EQ(figures(sfc, {}, "FBegQty", grand), engine(from.addDays(-1), "''")) << from.toString().toStdString();
        EXPECT_EQ(figures(sfc, {}, "FEndQty", grand), engine(end, "''")) << from.toString().toStdString();
    }
    // The retail summary by store: opening + in - out is the engine's stock.
    const QDate from(2024, 3, 10);
    // The closing is worked out from the opening and the movements here. The rows are known by the
    // store's name, so the engine groups by s.FName and not by the id.
    auto rs = zq::stockman::sfcRetailSummary(from, end, QStringLiteral("仓库"), {});
    Figures closing;
    for (; !rs->Eof(); rs->MoveNext()) {
        const Currency c = Currency::fromVariant(rs->value("FBegQty")) + Currency::fromVariant(rs->value("FInQty")) -
                           Currency::fromVariant(rs->value("FOutQty"));
        // Stores that close at zero are skipped, because the engine's figures do not hold them.
        if (!c.isZero()) closing[rs->value("FStockName").toString()] = c.toString();
    }
    EXPECT_EQ(closing, engine(end, "s.FName"));
    // A grouping the retail summary does not offer gives a null recordset and no exception, so a
    // caller has to test the pointer before reading rows.
    EXPECT_FALSE(zq::stockman::sfcRetailSummary(from, end, QStringLiteral("品牌"), {}));
}

// Covers three ways of asking for another store: as an argument, by asking for all stores, and in
// the condition. The expected figures are those of store 2 each time, taken from the engine with
// its store argument.
TEST_F(Summaries, ABoundUserGetsHisStoreWhateverHePasses)
{
    login(Bound);
    const QDate from(2024, 3, 10), to(2024, 3, 31);
    const QVariant own(2);
    // Asks for store 1, and the figures still have to be those of store 2.
    auto rs = zq::stockman::Rp_Sfc().SfcFx_ProductNo(from, to, 1, {}, "FRetailPrice");
    EXPECT_EQ(figures(rs, {"FItemID"}, "FEndQty"), engine(to, "d.FItemID", own));
    // There is no store argument here. The list of stores has to shrink to his own, so the
    // engine's side has one key at most.
    auto stores = zq::stockman::Rp_Sfc().SfcFx_Stock(from, to, {}, "FRetailPrice");
    EXPECT_EQ(figures(stores, {"FItemID"}, "FEndQty"), engine(to, "d.FStockID", own));
    auto kinds = zq::stockman::tranTypeSummary(from, to, {}, "112,114,115,125,99,31", false);
    EXPECT_EQ(figures(kinds, {"FItemID"}, "FEndQty"), engine(to, "d.FItemID", own));
    auto fx = zq::stockman::Rp_StockFx().GetStockFx_WithProductNo(to, "FRetailPrice", {});
    EXPECT_EQ(figures(fx, {"FStockID", "FNumber"}, "FQty"), engine(to, "d.FStockID || '|' || i.FNumber", own));

    // Another store named in his conditions: still his store's figures.
    const QVariant other(QStringLiteral("总仓"));
    // The store table's alias differs between the queries: t4 here, t5 in the stock analysis and
    // t6 in SfcFx_ProductNo. If his store were merely joined to this condition with "and", the two
    // would contradict each other and no row would come back, so the store term he passes must not
    // take effect.
    kinds = zq::stockman::tranTypeSummary(from, to, Condition{QStringLiteral("t4.FName = ?"), {other}},
                                          "112,114,115,125,99,31", false);
    EXPECT_EQ(figures(kinds, {"FItemID"}, "FEndQty"), engine(to, "d.FItemID", own));
    fx = zq::stockman::Rp_StockFx().GetStockFx_WithProductNo(to, "FRetailPrice",
                                                             Condition{QStringLiteral("t5.FName = ?"), {other}});
    EXPECT_EQ(figures(fx, {"FStockID", "FNumber"}, "FQty"), engine(to, "d.FStockID || '|' || i.FNumber", own));
    rs = zq::stockman::Rp_Sfc().SfcFx_ProductNo(from, to, 1, Condition{QStringLiteral("t6.FName = ?"), {other}},
                                                "FRetailPrice");
    EXPECT_EQ(figures(rs, {"FItemID"}, "FEndQty"), engine(to, "d.FItemID", own));
    // His product terms still hold.
    fx = zq::stockman::Rp_StockFx().GetStockFx_WithProductNo(
        to, "FRetailPrice", Condition{QStringLiteral("t5.FName = ? and t4.FNumber = ?"), {other, QStringLiteral("none")}});
    // The store term is overridden but the product term beside it stays in force: no product has
    // the code "none", so nothing is returned. Dropping the whole condition would show up here as
    // rows.
    EXPECT_TRUE(fx->Eof());
}

// A product marked as deleted still has stock, and the analysis has to count it or its totals
// would fall short of the other summaries.
TEST_F(Summaries, TheStockAnalysisCountsDeletedProductsAsTheOtherSummaries)
{
    AdminSession s({}, dbName);
    s.exec(QStringLiteral("update t_ICItem set FDel = 1 where FItemID = 200"));
    const QDate end(2024, 3, 31);
    auto fx = zq::stockman::Rp_StockFx().GetStockFx_WithProductNo(end, "FRetailPrice", {});
    // Read while the flag is still set, and kept as plain text so that the flag can be taken back
    // before anything is compared.
    const Figures got = figures(fx, {"FStockID", "FNumber"}, "FQty");
    // Put back ahead of the checks, since the other tests use product 200. The engine's query has
    // no term on FDel, so its answer does not depend on this.
    s.exec(QStringLiteral("update t_ICItem set FDel = 0 where FItemID = 200"));
    EXPECT_EQ(got, engine(end, "d.FStockID || '|' || i.FNumber"));
    // Makes sure that product 200 really had stock in one of the stores; if it had none, the
    // equality above would hold whether or not deleted products are counted.
    EXPECT_TRUE(got.contains(QStringLiteral("1|01.02.001")) || got.contains(QStringLiteral("2|01.02.001")));
}

// Bills of the exchange's stored kinds have no columns of their own: 12, 14 and 15 are added to
// 112, 114 and 115. The columns are read by product, with the quantities taken from bills 53, 55
// and 56.
TEST_F(Summaries, KindColumnsShowTheChosenKindsAndTheExchangesUnderTheirCounterparts)
{
    auto rs = zq::stockman::tranTypeSummary(QDate(2024, 3, 1), QDate(2024, 3, 31), {}, "112,114,115", false);
    QMap<int, QStringList> got;
    for (; !rs->Eof(); rs->MoveNext())
        got[rs->value("FItemID").toInt()] = {Currency::fromVariant(rs->value("F112")).toString(),
                                             Currency::fromVariant(rs->value("F114")).toString(),
                                             Currency::fromVariant(rs->value("F115")).toString(),
                                             Currency::fromVariant(rs->value("F99")).toString()};
    // 300: 12 under 112 (4), 14 under 114 (1); 200: 15 under 115 (3, the
    // deleted-flag-null 115 of 7 too); 99 not chosen.
    EXPECT_EQ(got[300], (QStringList{"4", "1", "0", "0"}));
    EXPECT_EQ(got[200], (QStringList{"0", "0", "10", "0"}));
    // One bad entry makes the whole list fail, and it is not skipped in silence: an empty list, a
    // word, and 17, which is a number but not accepted as a kind.
    for (const char *bad : {"", "112,abc", "112,17"})
        EXPECT_THROW(zq::stockman::tranTypeSummary(QDate(2024, 3, 1), QDate(2024, 3, 31), {}, bad, false), zq::Error)
            << bad;
}

// Builds a category of its own to get a row that opens below zero and closes at zero. A summary
// that left out rows by their closing alone would lose it, and with it a movement of 5.
TEST_F(Summaries, CategoryRollupAtLevelTwoKeepsTheMinusFivePlusFiveRowAndLeavesTItemAlone)
{
    AdminSession s({}, dbName);
    // Category 03 holds one product that opens the range at -5 and
    // receives 5 in it.
    s.exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) values "
                          "(904, 4, '03', '杂项', 0, 0)"));
    s.exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FParentID, FSizeID, FProductNo, "
                          "FRetailPrice_1) values (700, '03.001', '便帽', 904, 0, 'G7', 1)"));
    // With the range starting on 10 March, the issue of 2 March makes the opening -5 and the
    // receipt of 20 March brings the closing to 0.
    insertBills(s,
                {{.id = 60, .kind = 125, .date = "2024-03-02", .outStock = 1},
                 {.id = 61, .kind = 115, .date = "2024-03-20", .inStock = 1}},
                {{60, 1, 700, "k60", "5", "1", "5"}, {61, 1, 700, "k61", "5", "1", "5"}}, {});
    // Turns the category table into one string of ids and levels, with -1 for a null level. A
    // level filled in, or a row added or removed, changes the string.
    const QString itemsSql = QStringLiteral(
        "select string_agg(FItemID || ':' || coalesce(FLevel, -1), ',' order by FItemID) from t_Item");
    // Taken after category 904 was inserted and before the rollup runs, so that only the rollup
    // could make a difference.
    const QString before = s.column(itemsSql).value(0).toString();

    const QDate from(2024, 3, 10), to(2024, 3, 31);
    auto rs = zq::stockman::Rp_Sfc().SFCfx_CateGory(from, to, 2, 0, {}, "FRetailPrice");
    // Each row becomes "level 1/level 2=opening:closing", as in "杂项/<小计>=-5:0", so that names,
    // figures and order can be checked on one list.
    QStringList rows;
    for (; !rs->Eof(); rs->MoveNext())
        rows << rs->value("FLevelName1").toString() + QLatin1Char('/') + rs->value("FLevelName2").toString() +
                    QLatin1Char('=') + Currency::fromVariant(rs->value("FBegQty")).toString() + QLatin1Char(':') +
                    Currency::fromVariant(rs->value("FEndQty")).toString();
    const std::string all = rows.join(QLatin1Char(' ')).toStdString();
    // The engine knows no categories, so they are cut from the product code: 01.02.001 counts
    // under 01 here and under 01.02 in the next figures.
    const Figures byTop = engine(to, "split_part(i.FNumber, '.', 1)");
    const Figures byTwo = engine(to, "split_part(i.FNumber, '.', 1) || '.' || split_part(i.FNumber, '.', 2)");
    // Detail 服装/衬衫类 (01.01), the subtotal of 服装, the total last.
    EXPECT_TRUE(rows.filter(QRegularExpression(QStringLiteral("^服装/衬衫类=.*:") + byTwo.value("01.01") + QLatin1Char('$')))
                    .size() == 1)
        << all;
    EXPECT_EQ(rows.filter(QRegularExpression(QStringLiteral("^服装/<小计>=.*:") + byTop.value("01") + QLatin1Char('$')))
                  .size(),
              1)
        << all;
    // The grand total has the subtotal text at both levels and has to come last, after all
    // categories.
    EXPECT_TRUE(rows.last().startsWith(QStringLiteral("<小计>/<小计>="))) << all;
    const auto detail = rows.indexOf(QRegularExpression(QStringLiteral("服装/衬衫类=.*")));
    // A missing row gives -1, which would pass the "comes before" check that follows, so its
    // presence is checked first.
    EXPECT_GE(detail, 0) << all;
    EXPECT_LT(detail, rows.indexOf(QRegularExpression(QStringLiteral("服装/<小计>=.*")))) << all;
    // -5 opening, +5 received: kept, though it ends at 0. The product has
    // no category of the second depth: its own row leaves that name empty,
    // and only the rollup reads "<小计>".
    EXPECT_TRUE(rows.contains(QStringLiteral("杂项/<小计>=-5:0"))) << all;
    EXPECT_TRUE(rows.contains(QStringLiteral("杂项/=-5:0"))) << all;
    EXPECT_EQ(rows.filter(QRegularExpression(QStringLiteral("^杂项/<小计>="))).size(), 1) << all;
    // Has to be compared before the clean-up below, which removes category 904 and would change
    // the string itself.
    EXPECT_EQ(s.column(itemsSql).value(0).toString(), before);

    // Removes what the test added, in the order lines, bills, product, category. Left in place,
    // the extra category and product would turn up in the summaries of later tests.
    s.exec(QStringLiteral("delete from ICStockBillEntry where FInterID in (60, 61)"));
    s.exec(QStringLiteral("delete from ICStockBill where FInterID in (60, 61)"));
    s.exec(QStringLiteral("delete from t_ICItem where FItemID = 700"));
    s.exec(QStringLiteral("delete from t_Item where FItemID = 904"));
}

// Products 200 and 600 share style B1x and have to come out as one row, with quantities and
// amounts added over both.
TEST_F(Summaries, TwoProductsOfOneStyleGiveOneRetailRowWithTheFirstProductsPrice)
{
    auto rs = zq::stockman::sfcRetailSummary(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("货号"), {});
    int rows = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        if (rs->value("FProductNo").toString() != QStringLiteral("B1x")) continue;
        ++rows;
        // 200 (01.02.001) comes before 600 by code: its retail price.
        EXPECT_EQ(Currency::fromVariant(rs->value("FRetailPrice")).toString(), QStringLiteral("5"));
        // 7 (115, FDeleted null) + 3 (15) of 200, 5 (112) of 600.
        EXPECT_EQ(Currency::fromVariant(rs->value("FInQty")).toString(), QStringLiteral("15"));
        // At the bill price: 7 x 10 + 3 x 4 + 5 x 2; at retail 10 x 5 + 5 x 6.
        EXPECT_EQ(Currency::fromVariant(rs->value("FInAmount")).toString(), QStringLiteral("92"));
        // Each product is valued at its own retail price although the row shows only one of them.
        // Taking the shown price for the whole quantity would give 15 x 5 = 75.
        EXPECT_EQ(Currency::fromVariant(rs->value("FInRetailAmount")).toString(), QStringLiteral("80"));
    }
    // Needed because the checks in the loop do not run at all if the style is missing, and would
    // pass twice if it were split.
    EXPECT_EQ(rows, 1);
}

// The price column's name goes into the statement as an identifier, which cannot be bound as a
// parameter, so it has to be checked against what is allowed before it is used.
TEST_F(Summaries, PriceColumnsAreCheckedAndPurchasePricesNeed702)
{
    const QDate end(2024, 3, 31);
    // FName is a column but not a price; FPrice_999 has the form of a price column and is still
    // refused, so the form alone does not decide; the last two carry further SQL behind a valid
    // beginning.
    for (const char *bad : {"FName", "FPrice_999", "FPurPrice; drop table t_Item", "FPrice_1 or 1=1"})
        EXPECT_THROW(zq::stockman::Rp_StockFx().GetStockFx_WithProductNo(end, QString::fromLatin1(bad), {}), zq::Error)
            << bad;
    // Not a manager, so it is the grant of 702 that lets him use the purchase price.
    login(Holder702);
    EXPECT_NO_THROW(zq::stockman::Rp_StockFx().GetStockFx_WithProductNo(end, "FPurPrice", {}));
    login(Clerk);
    EXPECT_THROW(zq::stockman::Rp_StockFx().GetStockFx_WithProductNo(end, "FPurPrice", {}), zq::Error);
    // Without 707 the amounts come back null.
    auto rs = zq::stockman::Rp_StockFx().GetStockFx_WithProductNo(end, "FRetailPrice", {});
    // The rows themselves have to come back: the missing right takes away the amounts, not the
    // report.
    ASSERT_FALSE(rs->Eof());
    EXPECT_TRUE(rs->value("FAmount").isNull());
}

TEST_F(Summaries, ConditionValuesAreMatchedLiterally)
{
    // A style number holding a quote, "%" and "_": matched as typed, never
    // as a pattern or as statement text.
    const Condition exact{QStringLiteral("t5.FProductNo = ?"), {QStringLiteral("A'%_1")}};
    // The product's alias is t5 in this query, t3 in tranTypeSummary and t4 in the stock analysis.
    // Exactly one row, product 100, may match.
    auto rs = zq::stockman::Rp_Sfc().SfcFx_ProductNo(QDate(2024, 3, 1), QDate(2024, 3, 31), 0, exact, "FRetailPrice");
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->value("FItemID").toInt(), 100);
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    // Without likeLiteral the pattern "%_1" would match any style of two or more characters ending
    // in 1, "A'%_1" among them. Escaped, it matches only a style that reads exactly "%_1", and
    // there is none.
    const Condition like{QStringLiteral("t3.FProductNo like ?"), {zq::db::likeLiteral(QStringLiteral("%_1"))}};
    auto none = zq::stockman::tranTypeSummary(QDate(2024, 3, 1), QDate(2024, 3, 31), like, "112", false);
    EXPECT_TRUE(none->Eof());
}

TEST_F(Summaries, ShowReportOpensTheBuildsWindowsAndOneSharedAnalysis)
{
    // Kept for the length of the test, unlike in SetUp, because the report windows are opened
    // through this object. It is declared before the windows, so they are destroyed first.
    auto run = login(Manager);
    auto *runner = qobject_cast<zq::stockman::RunReport *>(run.get());
    // Opens a report by its number and takes over the window. Deleting on close is switched off
    // because the unique_ptrs below own the windows; otherwise one could be deleted twice.
    auto opened = [&](int id) {
        zq::com::call(run.get(), QStringLiteral("ShowReport"), {id});
        QWidget *w = runner->lastWindow();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->hide();
        return w;
    };
    std::unique_ptr<QWidget> kinds(opened(5)), sfc(opened(10)), fx(opened(7));
    // Each report's window with the build's options.
    const auto builds = [](QWidget *w, const si::SummaryOptions &options) {
        // Compares addresses, not contents, so each options function has to return a reference to
        // the same object on every call.
        const auto *summary = qobject_cast<si::SummaryWindow *>(w);
        return summary && &summary->options() == &options;
    };
    EXPECT_TRUE(builds(kinds.get(), zq::stockman::tranTypeOptions()));
    EXPECT_TRUE(builds(sfc.get(), zq::stockman::sfcOptions()));
    EXPECT_TRUE(builds(fx.get(), zq::stockman::fxOptions()));
    // The analysis is a single shared window: opening 7 again returns the one already there. It is
    // not put into a second unique_ptr, which would delete it twice.
    EXPECT_EQ(opened(7), fx.get());
    std::unique_ptr<QWidget> second(opened(10));
    // The receive-issue-balance summary, by contrast, opens a new window each time, so this one
    // needs an owner of its own.
    EXPECT_NE(second.get(), sfc.get());
}

// "进价" is offered to a manager and a 702 holder, to nobody else, in both
// dialogs that offer prices.
TEST_F(Summaries, PurchasePriceIsOfferedToManagersAndRightHoldersOnly)
{
    // The dialogs are built inside the loop, after the login, because the offer depends on who is
    // logged in at that point.
    for (const auto &[user, offered] : {std::pair{Manager, true}, {Holder702, true}, {Clerk, false}, {Bound, false}}) {
        login(user);
        zq::stockman::StockSummaryDialog sfc(zq::stockman::sfcDialogOptions());
        EXPECT_EQ(sfc.priceBox->findText(QStringLiteral("进价")) >= 0, offered) << user;
        EXPECT_GE(sfc.priceBox->findText(QStringLiteral("零售价")), 0);
        EXPECT_GE(sfc.priceBox->findText(QStringLiteral("零售价"), Qt::MatchExactly), 0);
        zq::stockman::StockSummaryDialog fx(zq::stockman::fxDialogOptions());
        EXPECT_EQ(fx.priceBox->findText(QStringLiteral("进价")) >= 0, offered) << user;
        // Typed in by hand, it is still refused.
        if (!offered) {
            fx.priceBox->setCurrentText(QStringLiteral("进价"));
            fx.cmdOk_Click();
            // Leaving the entry out of the list is not enough, since the box takes typed text: the
            // check on OK has to refuse it as well, with the same message as for an unknown price.
            EXPECT_FALSE(fx.IsOk());
            EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("请选择价格类型!"));
        }
    }
}

// A refused dialog has to stay not OK and say why. The level is asked for only when grouping by
// category and has to lie between 1 and 4.
TEST_F(Summaries, TheCriteriaDialogsRefuseWhatIsNotACriterion)
{
    // A null message means that the dialog has to accept the input.
    struct Case {
        const char *grouping, *level, *price, *message;
    };
    const Case cases[] = {
        {"商品类别", "0", "零售价", "请选择汇总级别！"},
        {"商品类别", "abc", "零售价", "请选择汇总级别！"},
        {"商品类别", "", "零售价", "请选择汇总级别！"},
        {"商品类别", "5", "零售价", "级别不能大于4！"},
        {"商品类别", "2.5", "零售价", nullptr},   // 2, half to even
        {"货号", "abc", "零售价", nullptr},       // not asked for
    };
    for (const Case &c : cases) {
        // Cleared for each case, since several cases expect the same message and an old one could
        // otherwise pass for the new.
        zq::ui::MsgBoxHook::clear();
        zq::stockman::StockSummaryDialog d(zq::stockman::sfcDialogOptions());
        d.cmbTotal->setCurrentText(QString::fromUtf8(c.grouping));
        d.txtLevel->setText(QString::fromUtf8(c.level));
        d.priceBox->setCurrentText(QString::fromUtf8(c.price));
        d.cmdOk_Click();
        if (c.message) {
            EXPECT_FALSE(d.IsOk()) << c.level;
            EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QString::fromUtf8(c.message)) << c.level;
        } else {
            EXPECT_TRUE(d.IsOk()) << c.level;
            // The displayed name is turned into the column. Two entries read "零售价", and setting
            // the text has to lead to the built-in price, not to FPrice_1.
            EXPECT_EQ(d.criteria().FieldName, QStringLiteral("FRetailPrice"));
        }
    }
    zq::stockman::StockSummaryDialog styled(zq::stockman::sfcDialogOptions());
    styled.cmbTotal->setCurrentText(QStringLiteral("货号"));
    styled.priceBox->setCurrentText(QStringLiteral("零售价"));
    ASSERT_GE(styled.priceBox->findText(QStringLiteral("零售价"), Qt::MatchExactly), 0);
    // The text cannot tell the two entries apart, so the style's entry is chosen by its position,
    // the last in the box.
    styled.priceBox->setCurrentIndex(styled.priceBox->count() - 1);   // the price style "零售价"
    styled.cmdOk_Click();
    EXPECT_TRUE(styled.IsOk());

    zq::stockman::StockSummaryDialog fx(zq::stockman::fxDialogOptions());
    fx.cmbTotal->setCurrentText(QStringLiteral("商品类别"));
    fx.priceBox->setCurrentText(QStringLiteral("零售价"));
    // "2a" is no level: never read as 2.
    for (const auto &[level, message] :
         {std::pair{"5", "最多允许4级!"}, {"0", "请指定汇总级别!"}, {"2a", "请指定汇总级别!"}}) {
        // The same dialog is used again after each refusal, so a refused OK must not stop the user
        // from correcting the input.
        fx.txtLevel->setText(QString::fromLatin1(level));
        fx.cmdOk_Click();
        EXPECT_FALSE(fx.IsOk()) << level;
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QString::fromUtf8(message)) << level;
    }
    fx.priceBox->setCurrentText(QStringLiteral("无此价格"));
    // The level is made valid first, so that the message that follows can only come from the
    // unknown price.
    fx.txtLevel->setText(QStringLiteral("2"));
    fx.cmdOk_Click();
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("请选择价格类型!"));

    zq::stockman::frmRp_TranTypeHzb_1 kinds;
    kinds.cmdOk_Click();
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("请选择要查询的单据类型!"));
    // Chooses all six kinds at once. The list has to come out in exactly this order, as it is
    // compared as text with the one the other tests pass.
    kinds.xpcmdbutton5->click();
    kinds.cmdOk_Click();
    EXPECT_TRUE(kinds.IsOk());
    EXPECT_EQ(kinds.criteria().TranType, QStringLiteral("112,114,115,125,99,31"));
}

// The analysis shows a column per store, FQty_2 being store 2. The quantities of 200 and 600 there
// have to be added into the one row of their style.
TEST_F(Summaries, TheAnalysisAddsTwoProductsOfOneStyleInAStore)
{
    si::SummaryWindow w(zq::stockman::fxOptions());
    si::SummaryCriteria c;
    c.TotalName1 = QStringLiteral("货号");
    c.EndDate = QDate(2024, 3, 31);
    c.FieldName = QStringLiteral("FRetailPrice");
    c.PriceName = QStringLiteral("零售价");
    w.takeCriteria(c);
    w.FillData();
    const zq::ui::FlexGrid &g = *w.Flex;
    // Keyed by style first and store second, as in "B1x|2", so the engine adds both products as
    // well.
    const Figures stock = engine(c.EndDate, "i.FProductNo || '|' || d.FStockID");
    int row = -1;
    // Rows 0 and 1 are headings, so the search starts at 2.
    for (int r = 2; r < g.Rows(); ++r)
        if (g.TextMatrix(r, g.ColIndex(QStringLiteral("FProductNo"))) == QStringLiteral("B1x")) {
            EXPECT_EQ(row, -1) << "one row per style";
            row = r;
        }
    ASSERT_GE(row, 0);
    EXPECT_EQ(g.TextMatrix(row, g.ColIndex(QStringLiteral("FQty_2"))), stock.value(QStringLiteral("B1x|2")));
    EXPECT_EQ(g.TextMatrix(g.Rows() - 1, 0), QStringLiteral("合计"));
}

// Amounts of four decimals (a price of 24.6765) show each rounded once, as
// the ledger shows them: 246.765 in, 49.353 out and 197.412 left show as
// 246.77, 49.35 and 197.41, though the shown in less out is 197.42.
TEST_F(Summaries, ReceiveIssueBalanceRowsShowTheirOwnFiguresRounded)
{
    login(Manager);
    AdminSession s({}, dbName);
    // May has no other bills from these tests, so the movement is just these two: 10 in at 24.6765
    // is 246.765, 2 out is 49.353, and 8 are left of it.
    insertBills(s,
                {{.id = 951, .kind = 112, .date = "2024-05-03", .inStock = 1},
                 {.id = 952, .kind = 125, .date = "2024-05-05", .outStock = 1}},
                {{951, 1, 200, "k951", "10", "24.6765", "246.765"}, {952, 1, 200, "k952", "2", "24.6765", "49.353"}},
                {});
    s.exec(QStringLiteral("update t_ICItem set FPurPrice = 24.6765 where FItemID = 200"));
    si::SummaryWindow w(zq::stockman::sfcOptions());
    si::SummaryCriteria c;
    c.FromDate = QDate(2024, 5, 1);
    c.ToDate = QDate(2024, 5, 31);
    c.TotalName1 = QStringLiteral("货号");
    c.FieldName = QStringLiteral("FPurPrice");
    c.PriceName = QStringLiteral("进价");
    w.takeCriteria(c);
    w.FillData();
    // The grid already holds its texts, so the price and bills can be put back before the checks.
    // An ASSERT leaves the test at once and would skip a clean-up placed after it.
    s.exec(QStringLiteral("update t_ICItem set FPurPrice = 10 where FItemID = 200"));
    s.exec(QStringLiteral("delete from ICStockBillEntry where FInterID in (951, 952)"));
    s.exec(QStringLiteral("delete from ICStockBill where FInterID in (951, 952)"));
    const zq::ui::FlexGrid &g = *w.Flex;
    // The grid shows amounts with thousands separators, which have to go before the text is read
    // as a number.
    auto shown = [&](int row, const char *key) {
        return Currency::fromString(g.TextMatrix(row, g.ColIndex(QLatin1String(key))).remove(QLatin1Char(',')));
    };
    ASSERT_GT(g.Rows(), 3);
    int bought = 0;
    // Finds the row by its rounded receipts, leaving out the two headings and the last row, which
    // is the total.
    for (int r = 2; r < g.Rows() - 1; ++r)
        if (shown(r, "FInBal") == Currency::fromString(QStringLiteral("246.77"))) bought = r;
    ASSERT_GT(bought, 0);
    EXPECT_EQ(shown(bought, "FOutBal").toString(), QStringLiteral("49.35"));
    // The 8 left are worth 197.412, so closing less opening has to be 197.41. Taking the shown
    // receipts less the shown issues would give 197.42.
    EXPECT_EQ(shown(bought, "FEndBal") - shown(bought, "FBegBal"), Currency::fromString(QStringLiteral("197.41")));
}

// At purchase prices of 40.6667 and 10.5 the summary closes at the stock
// balance's total to the cent under every grouping, where the products'
// values rounded one by one make a cent more (406.667 + 162.6668 + 210 +
// 94.5 is 873.8338; 406.67 + 162.67 + 210 + 94.5 is 873.84): each row shows
// its own figures rounded once (by style they sum to 873.84), the total is
// the exact sum rounded.
TEST_F(Summaries, ReceiveIssueBalanceClosesAtTheStockBalancesTotal)
{
    login(Manager);
    AdminSession s({}, dbName);
    // Product 600 now has 9 in stock: 5 from bill 57 and these 3 and 1, which makes the 94.5 at
    // 10.5. The expected cents rest on the other tests having removed their bills.
    insertBills(s,
                {{.id = 961, .kind = 112, .date = "2024-06-03", .inStock = 1},
                 {.id = 962, .kind = 112, .date = "2024-06-04", .inStock = 2}},
                {{961, 1, 200, "k961", "1", "40.6667", "40.6667"}, {961, 2, 300, "k961b", "3", "40.6667", "122.0001"},
                 {961, 3, 600, "k961c", "3", "10.5", "31.5"}, {962, 1, 200, "k962", "1", "40.6667", "40.6667"},
                 {962, 2, 600, "k962b", "1", "10.5", "10.5"}},
                {});
    s.exec(QStringLiteral("update t_ICItem set FPurPrice = case when FItemID in (100, 600) then 10.5 else 40.6667 end "
                          "where FItemID in (100, 200, 300, 600)"));
    const QDate to(2024, 6, 30);
    // The reference figure: exact values added over all stores and rounded once at the end, 873.83
    // for 873.8338.
    const QString balance = zq::common::moneyText(Currency::fromVariant(
        s.column(QStringLiteral("select round(sum(a.FQty * i.FPurPrice), 2) from zq_StockQtyAt(?::date, null) a "
                                "join t_ICItem i on i.FItemID = a.FItemID"),
                 {to})
            .value(0)));
    // The products' closing values rounded one by one miss the balance.
    const Currency roundedOneByOne = Currency::fromVariant(
        s.column(QStringLiteral("select sum(round(v, 2)) from (select sum(a.FQty * i.FPurPrice) as v from "
                                "zq_StockQtyAt(?::date, null) a join t_ICItem i on i.FItemID = a.FItemID "
                                "group by a.FItemID) p"),
                 {to})
            .value(0));
    // A level is set only for the grouping by category, which cannot do without one.
    const struct {
        const char *grouping;
        int level;
    } groupings[] = {{"货号", 0}, {"货号+尺码", 0}, {"专卖店", 0}, {"商品类别", 2}};
    // Keeps the texts of each grid, because the windows are gone after their turn and the database
    // is put back before anything is checked.
    std::vector<std::pair<std::string, std::vector<QStringList>>> shownGrids;
    for (const auto &grouping : groupings) {
        si::SummaryWindow w(zq::stockman::sfcOptions());
        si::SummaryCriteria c;
        c.FromDate = QDate(2024, 6, 1);
        c.ToDate = to;
        c.TotalName1 = QString::fromUtf8(grouping.grouping);
        c.QueryLevel = grouping.level;
        c.FieldName = QStringLiteral("FPurPrice");
        c.PriceName = QStringLiteral("进价");
        w.takeCriteria(c);
        w.FillData();
        std::vector<QStringList> grid;
        const zq::ui::FlexGrid &g = *w.Flex;
        for (int r = 0; r < g.Rows(); ++r) {
            QStringList row;
            // The column's key is stored with the text, as "FEndBal=…", so that a column can still
            // be found by name once the grid no longer exists.
            for (int col = 0; col < g.Cols(); ++col) row << g.ColKey(col) + QLatin1Char('=') + g.TextMatrix(r, col);
            grid.push_back(row);
        }
        shownGrids.emplace_back(grouping.grouping, grid);
    }
    // Brings back the purchase prices of SetUpTestSuite, ahead of the first ASSERT, which could
    // otherwise leave the test with the June prices in place.
    s.exec(QStringLiteral("update t_ICItem set FPurPrice = case FItemID when 600 then 2 else 10 end "
                          "where FItemID in (100, 200, 300, 600)"));
    s.exec(QStringLiteral("delete from ICStockBillEntry where FInterID in (961, 962)"));
    s.exec(QStringLiteral("delete from ICStockBill where FInterID in (961, 962)"));
    // Checks the test's own data: if both ways of rounding gave the same total, the comparisons
    // below could not tell them apart.
    ASSERT_NE(zq::common::moneyText(roundedOneByOne), balance);

    const char *const amountKeys[] = {"FBegBal", "FInBal", "FOutBal", "FEndBal"};
    for (const auto &shownGrid : shownGrids) {
        const std::string &name = shownGrid.first;
        const std::vector<QStringList> &grid = shownGrid.second;
        SCOPED_TRACE(name);
        ASSERT_GT(grid.size(), 3u);
        // Finds a cell by its column key. A missing column is reported as a failure and read as
        // zero, because an ASSERT cannot be used in a function that returns a value.
        auto shown = [&](size_t row, const char *key) {
            for (const QString &cell : grid[row])
                if (cell.startsWith(QLatin1String(key) + QLatin1Char('=')))
                    return Currency::fromString(cell.mid(int(strlen(key)) + 1).remove(QLatin1Char(',')));
            ADD_FAILURE() << "no column " << key;
            return Currency();
        };
        const size_t totalRow = grid.size() - 1;
        // Holds for every grouping, since the way the rows are cut must not change the total.
        EXPECT_EQ(zq::common::moneyText(shown(totalRow, "FEndBal")), balance);
        // Only the rows by style are added up. B1x merges 200 and 600, but 600's 94.5 has no
        // fraction of a cent, so the merged row rounds like the two apart and the sum still equals
        // the one-by-one figure.
        if (name != "货号") continue;
        std::map<std::string, Currency> rows;
        for (size_t r = 2; r < totalRow; ++r)
            for (const char *key : amountKeys) rows[key] += shown(r, key);
        EXPECT_EQ(zq::common::moneyText(rows["FEndBal"]), zq::common::moneyText(roundedOneByOne));
    }
}

TEST_F(Summaries, TheSummaryWindowsFillFromTheirDataClasses)
{
    si::SummaryWindow sfc(zq::stockman::sfcOptions());
    si::SummaryCriteria c;
    c.FromDate = QDate(2024, 3, 10);
    c.ToDate = QDate(2024, 3, 31);
    c.TotalName1 = QStringLiteral("商品类别");
    c.QueryLevel = 2;
    c.FieldName = QStringLiteral("FRetailPrice");
    c.PriceName = QStringLiteral("零售价");
    sfc.takeCriteria(c);
    sfc.FillData();
    const zq::ui::FlexGrid &g = *sfc.Flex;
    ASSERT_GT(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(g.Rows() - 1, 0), QStringLiteral("合计"));
    Currency total;
    // The constant key leaves at most one figure, the whole stock. The loop also copes with none,
    // in which case the total stays zero.
    for (const QString &q : engine(c.ToDate, "'x'")) total += Currency::fromString(q);
    // The grid also holds subtotals of the categories; a total that added those rows again would
    // be above the engine's stock.
    EXPECT_EQ(g.TextMatrix(g.Rows() - 1, g.ColIndex(QStringLiteral("FEndQty"))), total.toString());

    si::SummaryWindow kinds(zq::stockman::tranTypeOptions());
    si::SummaryCriteria k;
    k.FromDate = QDate(2024, 3, 1);
    k.ToDate = QDate(2024, 3, 31);
    k.TranType = QStringLiteral("112,114,115,125,99,31");
    k.TotalName1 = QStringLiteral("货号+尺码");
    kinds.takeCriteria(k);
    kinds.FillData();
    const zq::ui::FlexGrid &t = *kinds.Flex;
    ASSERT_GT(t.Rows(), 3);
    // This window writes the total's label in the FName column, while the one above has it in the
    // first column.
    EXPECT_EQ(t.TextMatrix(t.Rows() - 1, t.ColIndex(QStringLiteral("FName"))), QStringLiteral("合计"));
    EXPECT_EQ(t.TextMatrix(t.Rows() - 1, t.ColIndex(QStringLiteral("FEndQty"))), total.toString());
    // The ledger of a row opens for its code, colour and size.
    kinds.Flex->Select(2, 0);
    std::unique_ptr<QWidget> ledger(zq::stockman::rowLedger(kinds));
    ASSERT_NE(ledger, nullptr);
    // Detaches the ledger from any parent, so that the unique_ptr is its only owner.
    ledger->setParent(nullptr);

    // Without 707 the amount columns are hidden and empty.
    login(Clerk);
    // Uses the criteria from above with another grouping, so the right is all that makes the
    // amounts disappear.
    si::SummaryWindow clerk(zq::stockman::sfcOptions());
    c.TotalName1 = QStringLiteral("货号");
    clerk.takeCriteria(c);
    clerk.FillData();
    const zq::ui::FlexGrid &h = *clerk.Flex;
    EXPECT_TRUE(h.ColHidden(h.ColIndex(QStringLiteral("FEndBal"))));
    EXPECT_FALSE(h.ColHidden(h.ColIndex(QStringLiteral("FEndQty"))));
    // Hiding a column alone would leave the figures in its cells, where they could still be read,
    // so the texts have to be empty too.
    for (int r = 2; r < h.Rows(); ++r) EXPECT_TRUE(h.TextMatrix(r, h.ColIndex(QStringLiteral("FEndBal"))).isEmpty());
}

// The month close carries a dispatch (22) and a customer's return (24)
// into the next month's opening, costed at the month's average.
TEST(SummariesClose, TheMonthCloseCarriesTheHeadOfficesKinds)
{
    QString db;
    const QString cs = zqtest::freshAccountSet(&db);
    AdminSession s({}, db);
    loadFixture(s);
    // Has to be set before the close, which costs the month's issues.
    setSetting(s, QStringLiteral("CostStyle"), QStringLiteral("1"));
    insertBills(s,
                {{.id = 50, .kind = 22, .date = "2024-03-08", .outStock = 1},
                 {.id = 51, .kind = 24, .date = "2024-03-09", .outStock = 1}},
                {{50, 1, 100, "k50", "3", "20", "60"}, {51, 1, 100, "k51", "1", "20", "20"}},
                {{50, 100, "k50", "red", 1, "3"}, {51, 100, "k51", "red", 1, "1"}});
    // Taken before the close as one sorted text of store, product and quantity. trim_scale drops
    // trailing zeros, so 3.000 and 3 read the same, and zero stocks are left out on both sides.
    const QString stock = s.column(QStringLiteral("select string_agg(FStockID || '/' || FItemID || '/' || "
                                                  "trim_scale(q), ',' order by FStockID, FItemID) from ("
                                                  "select FStockID, FItemID, sum(FQty) as q from zq_StockAt('2024-03-31') "
                                                  "group by 1, 2 having sum(FQty) <> 0) x"))
                              .value(0)
                              .toString();
    runProcedure(cs, QStringLiteral("sp_ClosePeriod"));
    // April's openings have to be the engine's stock at the end of March, with the 3 of the
    // dispatch and the 1 of the return in it.
    EXPECT_EQ(s.column(QStringLiteral("select string_agg(FStockID || '/' || FItemID || '/' || trim_scale(FBegQty), "
                                      "',' order by FStockID, FItemID) from ICBal where FYear = 2024 and FPeriod = 4 "
                                      "and FBegQty <> 0"))
                  .value(0)
                  .toString(),
              stock);
    // The dispatch's line took the month's cost.
    EXPECT_FALSE(s.column(QStringLiteral("select FUnitCost from ICStockBillEntry where FInterID = 50")).value(0).isNull());
}

}  // namespace summaries
