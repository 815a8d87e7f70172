#include "stock_fixture.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace stockfixture;
using zq::database::AdminSession;
using zq::db::Command;
using zq::db::DataType;
using zq::db::ParameterDirection;

namespace {

QString fixtureDb(QString *connString = nullptr)
{
    QString db;
    const QString cs = zqtest::freshAccountSet(&db);
    if (connString) *connString = cs;
    AdminSession s({}, db);
    loadFixture(s);
    return db;
}

QString period(AdminSession &s)
{
    const QVariantList v = s.column(QStringLiteral(
        "select string_agg(FValue, '-' order by FKey) from t_systemprofile where FKey in ('CurrentYear', 'CurrentPeriod')"));
    // CurrentPeriod sorts first.
    const QStringList parts = v.value(0).toString().split(QLatin1Char('-'));
    return parts.size() == 2 ? parts[1] + QLatin1Char('-') + parts[0] : v.value(0).toString();
}

const char *const StockNow = "select concat_ws('/', FStockID, FItemID, FColor, FSizeID, trim_scale(FQty)) "
                             "from zq_StockAt(?::date)";

QStringList balances(AdminSession &s, int year, int month)
{
    QStringList out;
    out += rows(s, QStringLiteral("select concat_ws('/', 'E', FStockID, FItemID, FColor, FSizeID, trim_scale(FBegQty)) "
                                  "from ICBal_Entry where FYear = ? and FPeriod = ?"), {year, month});
    out += rows(s, QStringLiteral("select concat_ws('/', 'S', FStockID, FItemID, trim_scale(FBegQty), "
                                  "trim_scale(FBegBal)) from ICBal where FYear = ? and FPeriod = ?"), {year, month});
    out += rows(s, QStringLiteral("select concat_ws('/', 'W', FItemClassID, FOrgaID, trim_scale(FBegBal)) "
                                  "from WLBal where FYear = ? and FPeriod = ?"), {year, month});
    out += rows(s, QStringLiteral("select concat_ws('/', 'C', FItemClassID, FItemID, trim_scale(FBegBal)) "
                                  "from CashBal where FYear = ? and FPeriod = ?"), {year, month});
    return out;
}

}  // namespace

TEST(MonthClose, CarriesBalancesForwardAndReopenTakesThemBack)
{
    QString cs;
    const QString db = fixtureDb(&cs);
    AdminSession s({}, db);
    const QStringList march = balances(s, 2024, 3);
    const QStringList stockBefore = rows(s, QString::fromLatin1(StockNow), {QStringLiteral("2024-04-30")});

    runProcedure(cs, QStringLiteral("sp_ClosePeriod"));
    EXPECT_EQ(period(s), QStringLiteral("2024-4"));
    // Stock at the month's end by colour and size; by store valued at the
    // month's average cost (12.4 for 100, 10 for 200, the typed 8 for 300);
    // the credit purchase owed to supplier 9, the unpaid part of the sale
    // less the 5 of old debt it paid off, owed by member 77; cash unchanged.
    EXPECT_EQ(balances(s, 2024, 4),
              (QStringList{"E/1/100/blue/1/5", "E/1/100/red/1/11", "E/1/300//0/-2", "E/2/100/red/1/2",
                           "E/2/200//0/7", "S/1/100/16/198.4", "S/1/300/-2/-16", "S/2/100/2/24.8", "S/2/200/7/70",
                           "W/13/77/15", "W/2/9/630", "C/11/5/1000"}));
    // Asked from the new month's balance, the stock is what it was.
    EXPECT_EQ(rows(s, QString::fromLatin1(StockNow), {QStringLiteral("2024-04-30")}), stockBefore);

    runProcedure(cs, QStringLiteral("sp_UnClosePeriod"));
    EXPECT_EQ(period(s), QStringLiteral("2024-3"));
    EXPECT_TRUE(balances(s, 2024, 4).isEmpty());
    EXPECT_EQ(balances(s, 2024, 3), march);
    EXPECT_EQ(rows(s, QString::fromLatin1(StockNow), {QStringLiteral("2024-04-30")}), stockBefore);

    // Closing again gives the same balances.
    runProcedure(cs, QStringLiteral("sp_ClosePeriod"));
    EXPECT_EQ(balances(s, 2024, 4).size(), 12);
}

TEST(MonthClose, MovesTheOpenMonthAcrossTheYearAndBack)
{
    QString db;
    const QString cs = zqtest::freshAccountSet(&db);
    AdminSession s({}, db);
    setSetting(s, QStringLiteral("Closed"), QStringLiteral("1"));
    setSetting(s, QStringLiteral("CostStyle"), QStringLiteral("0"));
    setSetting(s, QStringLiteral("StartYear"), QStringLiteral("2020"));
    setSetting(s, QStringLiteral("StartPeriod"), QStringLiteral("1"));
    const struct {
        const char *year, *month, *next;
    } cases[] = {{"2024", "12", "2025-1"}, {"2024", "1", "2024-2"}, {"2024", "09", "2024-10"}};
    for (const auto &c : cases) {
        setSetting(s, QStringLiteral("CurrentYear"), QString::fromLatin1(c.year));
        setSetting(s, QStringLiteral("CurrentPeriod"), QString::fromLatin1(c.month));
        runProcedure(cs, QStringLiteral("sp_ClosePeriod"));
        EXPECT_EQ(period(s), QString::fromLatin1(c.next)) << c.year << "-" << c.month;
        runProcedure(cs, QStringLiteral("sp_UnClosePeriod"));
        EXPECT_EQ(period(s), QString::fromLatin1(c.year) + QLatin1Char('-') + QString::number(QString::fromLatin1(c.month).toInt()))
            << c.year << "-" << c.month;
    }
    // The windows read the keys with their exact spelling.
    EXPECT_EQ(s.column(QStringLiteral("select count(*) from t_systemprofile where FKey in ('CurrentYear', 'CurrentPeriod')"))
                  .value(0).toInt(), 2);
}

// The month every balance question starts from, read from the settings as
// the windows leave them (loose spacing, a key in another case, a bad month).
TEST(StockBaseMonth, IsTheOpenMonthOrTheDateAskedNeverBeforeAClosedStart)
{
    QString db;
    zqtest::freshAccountSet(&db);
    AdminSession s({}, db);
    const struct {
        const char *current, *closed, *asked, *base;
    } cases[] = {
        {"3", "1", "2024-05-10", "2024-03-01"},   // after the open month: the open month
        {"3", "1", "2024-02-15", "2024-02-01"},   // before it: the date's month
        {"3", "1", "2023-12-31", "2024-01-01"},   // before the closed start: the start
        {"3", "0", "2023-12-31", "2023-12-01"},   // start not closed yet: the date's month
        {" 03 ", "1", "2024-05-10", "2024-03-01"},
        {"13", "1", "2024-05-10", "2024-05-01"},  // no valid open month
        {"x", "1", "2024-05-10", "2024-05-01"},
    };
    for (const auto &c : cases) {
        setSetting(s, QStringLiteral("CurrentYear"), QStringLiteral("2024"));
        setSetting(s, QStringLiteral("currentperiod"), QString::fromLatin1(c.current));
        setSetting(s, QStringLiteral("StartYear"), QStringLiteral("2024"));
        setSetting(s, QStringLiteral("StartPeriod"), QStringLiteral("1"));
        setSetting(s, QStringLiteral("Closed"), QString::fromLatin1(c.closed));
        EXPECT_EQ(s.column(QStringLiteral("select zq_StockBaseMonth(?::date)::text"), {QString::fromLatin1(c.asked)})
                      .value(0).toString(),
                  QString::fromLatin1(c.base))
            << c.current << " " << c.closed << " " << c.asked;
    }
}

// The planner's row estimate of a query, from its plan.
int estimatedRows(AdminSession &s, const QString &sql)
{
    s.exec(QStringLiteral("create or replace function pg_temp.zq_plan_rows(q text) returns integer language plpgsql as $$ "
                          "declare p json; begin execute 'explain (format json) ' || q into p; "
                          "return (p->0->'Plan'->>'Plan Rows')::integer; end $$"));
    return s.column(QStringLiteral("select pg_temp.zq_plan_rows(?)"), {sql}).value(0).toInt();
}

// Statistics that knew only March would make the planner take April's
// balance rows for one and join them by nested loops in every stock question
// of April, the next close's too: the close leaves them up to date.
TEST(MonthClose, LeavesTheNewMonthsBalancesKnownToThePlanner)
{
    QString cs;
    const QString db = fixtureDb(&cs);
    AdminSession s({}, db);
    s.exec(QStringLiteral("analyze ICBal; analyze ICBal_Entry"));
    runProcedure(cs, QStringLiteral("sp_ClosePeriod"));
    for (const char *table : {"ICBal", "ICBal_Entry"}) {
        const QString april =
            QStringLiteral("select * from %1 where FYear = 2024 and FPeriod = 4").arg(QLatin1String(table));
        const int actual = s.column(QStringLiteral("select count(*) from (%1) t").arg(april)).value(0).toInt();
        ASSERT_GT(actual, 1) << table;
        EXPECT_EQ(estimatedRows(s, april), actual) << table;
    }
}

TEST(MonthClose, RefusesWithAMessageAndChangesNothing)
{
    QString cs;
    const QString db = fixtureDb(&cs);
    AdminSession s({}, db);
    const struct {
        const char *procedure;
        const char *key;
        const char *value;   // nullptr removes the key
        const char *message;
    } cases[] = {
        {"sp_ClosePeriod", "Closed", nullptr, "系统未关闭初始化，不能月底结帐！"},
        {"sp_ClosePeriod", "Closed", "0", "系统未关闭初始化，不能月底结帐！"},
        {"sp_ClosePeriod", "CurrentPeriod", "13", "当前会计期间设置有误，不能结帐！"},
        {"sp_UnClosePeriod", "StartPeriod", "3", "当前月份已经是启用月份，不能返回上月！"},
        {"sp_UnClosePeriod", "ClearDate", "2024-02-10", "上月的单据已经清除，不能返回上月！"},
        {"sp_CacuCost", "CostStyle", "0", "系统采用最后进价法重算成本，禁止计算！"},
        {"sp_CacuCost", "CostStyle", nullptr, "系统采用最后进价法重算成本，禁止计算！"},
    };
    for (const auto &c : cases) {
        const QString key = QString::fromLatin1(c.key);
        const QVariantList before =
            s.column(QStringLiteral("select FValue from t_systemprofile where FKey = ?"), {key});
        setSetting(s, key, c.value ? QVariant(QString::fromUtf8(c.value)) : QVariant());

        EXPECT_EQ(failureOf([&] { runProcedure(cs, QString::fromLatin1(c.procedure)); }), QString::fromUtf8(c.message))
            << c.procedure << " " << c.key;
        EXPECT_EQ(period(s), c.key == std::string("CurrentPeriod") ? QStringLiteral("2024-13") : QStringLiteral("2024-3"));
        EXPECT_TRUE(balances(s, 2024, 4).isEmpty()) << c.procedure;

        setSetting(s, key, before.value(0));
    }
    // Every cost line is as it was.
    EXPECT_EQ(s.column(QStringLiteral("select count(*) from ICStockBillEntry where FUnitCost is not null")).value(0).toInt(),
              0);
}

TEST(CostCalculation, MonthlyWeightedAverageAfterTwoReceiptsAndASale)
{
    QString cs;
    const QString db = fixtureDb(&cs);
    AdminSession s({}, db);
    runProcedure(cs, QStringLiteral("sp_CacuCost"));

    // 100: (100 opening + 130 + 80) / (10 + 10 + 5) = 12.4; the blanked-out
    // receipt and the price adjustment take no part. 200: 70 / 7. 300 has no
    // receipt and keeps the price typed for it.
    EXPECT_EQ(rows(s, QStringLiteral("select concat_ws('/', FItemID, trim_scale(FPrice)) from t_icitem_cost "
                                     "where FYear = 2024 and FPeriod = 3")),
              (QStringList{"100/12.4", "200/10", "300/8"}));
    // Issue lines of the month take the cost; transfers move at cost; the
    // next month's issue and the receipts are left alone.
    EXPECT_EQ(rows(s, QStringLiteral("select concat_ws('/', FInterID, trim_scale(FUnitCost), trim_scale(FCost), "
                                     "trim_scale(FPrice), trim_scale(FAmount)) from ICStockBillEntry "
                                     "where FUnitCost is not null")),
              (QStringList{"10/8/16/15/30", "3/12.4/37.2/20/60", "4/12.4/49.6/20/80", "5/12.4/12.4/20/20",
                           "6/12.4/24.8/12.4/24.8"}));
    EXPECT_EQ(rows(s, QStringLiteral("select concat_ws('/', FInterID, trim_scale(FSumCost), trim_scale(FSumProfit)) "
                                     "from ICStockBill where FSumCost is not null")),
              (QStringList{"10/16/14", "3/37.2/22.8", "5/12.4/7.6"}));
    // Each product's average cost is the latest costed month's: what the
    // stock balance at 平均价, the bill grid and the counter read.
    // An earlier month's price gives way to the later one; a product never
    // costed keeps its own.
    s.exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FPjCost) values (100, '1', 'a', 1), "
                          "(200, '2', 'b', 1), (300, '3', 'c', 1), (400, '4', 'd', 5)"));
    s.exec(QStringLiteral("insert into t_icitem_cost (FYear, FPeriod, FItemID, FPrice) values (2024, 2, 200, 99)"));
    runProcedure(cs, QStringLiteral("sp_CacuCost"));
    EXPECT_EQ(rows(s, QStringLiteral("select concat_ws('/', FItemID, trim_scale(FPjCost)) from t_ICItem")),
              (QStringList{"100/12.4", "200/10", "300/8", "400/5"}));

    // A second run gives the same prices: the written costs feed nothing back,
    // and nothing is written again (each row keeps its version).
    const QString versions = QStringLiteral(
        "select concat_ws('/', 'E', FInterID, FEntryID, xmin) from ICStockBillEntry union all "
        "select concat_ws('/', 'B', FInterID, xmin) from ICStockBill union all "
        "select concat_ws('/', 'C', FItemID, xmin) from t_icitem_cost");
    const QStringList before = rows(s, versions);
    runProcedure(cs, QStringLiteral("sp_CacuCost"));
    EXPECT_EQ(s.column(QStringLiteral("select trim_scale(FPrice)::text from t_icitem_cost where FItemID = 100")).value(0),
              QVariant(QStringLiteral("12.4")));
    EXPECT_EQ(rows(s, versions), before);

    // A receipt's amount changed: 100 costs (100 + 180 + 80) / 25 = 14.4, and
    // its issue lines follow.
    s.exec(QStringLiteral("update ICStockBillEntry set FAmount = 180 where FInterID = 1 and FEntryID = 1"));
    runProcedure(cs, QStringLiteral("sp_CacuCost"));
    EXPECT_EQ(rows(s, QStringLiteral("select concat_ws('/', FInterID, trim_scale(FUnitCost), trim_scale(FCost)) "
                                     "from ICStockBillEntry where FItemID = 100 and FUnitCost is not null")),
              (QStringList{"3/14.4/43.2", "4/14.4/57.6", "5/14.4/14.4", "6/14.4/28.8"}));
    EXPECT_EQ(rows(s, QStringLiteral("select concat_ws('/', FInterID, trim_scale(FSumCost), trim_scale(FSumProfit)) "
                                     "from ICStockBill where FSumCost is not null")),
              (QStringList{"10/16/14", "3/43.2/16.8", "5/14.4/5.6"}));
}

TEST(ClearData, KeepsStockAndAmountsOwedFromTheDayOn)
{
    QString cs;
    const QString db = fixtureDb(&cs);
    AdminSession s({}, db);
    const QStringList stockBefore = rows(s, QString::fromLatin1(StockNow), {QStringLiteral("2024-04-30")});
    const auto clear = [&](const char *day, int delItem, int clsBal) {
        runProcedure(cs, QStringLiteral("sp_cleardata"),
                     {Command::CreateParameter(QStringLiteral("@EndDate"), DataType::Date, ParameterDirection::Input,
                                               0, QDate::fromString(QString::fromLatin1(day), Qt::ISODate)
                                                      .startOfDay()),
                      Command::CreateParameter(QStringLiteral("@DelItem"), DataType::Integer,
                                               ParameterDirection::Input, 0, delItem),
                      Command::CreateParameter(QStringLiteral("@clsBal"), DataType::Integer,
                                               ParameterDirection::Input, 0, clsBal)});
    };

    EXPECT_EQ(failureOf([&] { clear("2024-04-01", 0, 0); }), QStringLiteral("只能删除当前期间范围内的数据！"));

    clear("2024-03-15", 0, 0);
    EXPECT_EQ(rows(s, QStringLiteral("select FInterID::text from ICStockBill where FDate < '2024-03-15' "
                                     "union all select distinct FInterID::text from ICStockBillEntry "
                                     "where FInterID in (1, 2, 3)")),
              QStringList());
    EXPECT_EQ(rows(s, QString::fromLatin1(StockNow), {QStringLiteral("2024-04-30")}), stockBefore);
    // The month cannot be left backwards any more, and its close carries the
    // same amounts owed as before the clearing.
    EXPECT_EQ(failureOf([&] { runProcedure(cs, QStringLiteral("sp_UnClosePeriod")); }),
              QStringLiteral("上月的单据已经清除，不能返回上月！"));
    setSetting(s, QStringLiteral("CostStyle"), QStringLiteral("0"));
    runProcedure(cs, QStringLiteral("sp_ClosePeriod"));
    EXPECT_EQ(rows(s, QStringLiteral("select concat_ws('/', FItemClassID, FOrgaID, trim_scale(FBegBal)) from WLBal "
                                     "where FYear = 2024 and FPeriod = 4")),
              (QStringList{"13/77/15", "2/9/630"}));

    clear("2024-04-10", 0, 1);
    EXPECT_EQ(s.column(QStringLiteral("select (select count(*) from ICBal) + (select count(*) from ICBal_Entry) + "
                                      "(select count(*) from WLBal) + (select count(*) from CashBal)"))
                  .value(0).toInt(),
              0);
    EXPECT_EQ(s.column(QStringLiteral("select FValue from t_systemprofile where FKey = 'ClearDate'")).value(0),
              QVariant(QStringLiteral("2024-04-10")));
}

// Average costing over a year: 80 held at 40, 40 bought at 42 in March
// (40.6667), then each month one bought at 41 and seven sold, so the cost
// repeats a third in a new way every month. Twelve closes carry exactly
// what the bills say, the opening plus the receipts less the costs of the
// sales, and the ledger over the year ends on it; the unit cost is derived.
TEST(MonthClose, TwelveClosesCarryTheBookValueWithoutDrift)
{
    QString db;
    const QString cs = zqtest::freshAccountSet(&db);
    AdminSession s({}, db);
    for (const auto &[key, value] : {std::pair{"CurrentYear", "2024"}, {"CurrentPeriod", "3"}, {"StartYear", "2024"},
                                     {"StartPeriod", "3"}, {"Closed", "1"}, {"CostStyle", "1"}})
        setSetting(s, QString::fromLatin1(key), QString::fromLatin1(value));
    s.exec(QStringLiteral("insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegPrice, FBegBal) "
                          "values (2024, 3, 1, 100, 80, 40, 3200)"));
    std::vector<QByteArray> dates;
    for (int m = 0; m < 12; ++m) {
        const QDate month = QDate(2024, 3, 1).addMonths(m);
        dates.push_back(month.addDays(4).toString(Qt::ISODate).toLatin1());
        dates.push_back(month.addDays(9).toString(Qt::ISODate).toLatin1());
    }
    std::vector<Bill> bills;
    std::vector<Line> lines;
    for (int m = 0; m < 12; ++m) {
        bills.push_back({.id = 100 + 2 * m, .kind = 112, .date = dates[2 * m].constData(), .inStock = 1, .orga = 9});
        bills.push_back({.id = 101 + 2 * m, .kind = 99, .date = dates[2 * m + 1].constData(), .outStock = 1});
        lines.push_back(m == 0 ? Line{100, 1, 100, "p", "40", "42", "1680"} : Line{100 + 2 * m, 1, 100, "p", "1", "41", "41"});
        lines.push_back({101 + 2 * m, 0, 100, "s", "7", "60", "420"});
    }
    insertBills(s, bills, lines, {});

    for (int m = 0; m < 12; ++m) runProcedure(cs, QStringLiteral("sp_ClosePeriod"));
    EXPECT_EQ(period(s), QStringLiteral("2025-3"));

    const QString exact =
        s.column(QStringLiteral("select trim_scale(3200 + sum(case when h.FTranType = 112 then e.FAmount "
                                "else -e.FCost end)) from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID"))
            .value(0)
            .toString();
    EXPECT_EQ(rows(s, QStringLiteral("select concat_ws('/', FStockID, FItemID, trim_scale(FBegQty), trim_scale(FBegBal)) "
                                     "from ICBal where FYear = 2025 and FPeriod = 3")),
              QStringList{QStringLiteral("1/100/47/") + exact});
    EXPECT_EQ(s.column(QStringLiteral("select count(*) from ICBal where FBegQty <> 0 "
                                      "and FBegPrice <> round(FBegBal / FBegQty, 4)"))
                  .value(0)
                  .toInt(),
              0);
    // The ledger from the first month runs over the bills alone and ends
    // where the last close began.
    EXPECT_EQ(s.column(QStringLiteral("select trim_scale(FEndBal) from (select row_number() over () as n, FEndBal "
                                      "from Rp_StockMxz(100, null, null, '2024-03-01', '2025-02-28', '')) t "
                                      "order by n desc limit 1"))
                  .value(0)
                  .toString(),
              exact);
}

namespace {

// Everything a close writes or costs: the next month's balances, the
// month's lines' costs, the bills' totals, the prices and average costs.
QStringList closeFigures(AdminSession &s)
{
    QStringList out = balances(s, 2024, 4);
    out += rows(s, QStringLiteral("select concat_ws('/', 'L', e.FInterID, e.FEntryID, trim_scale(e.FUnitCost), "
                                  "trim_scale(e.FCost), trim_scale(e.FPrice), trim_scale(e.FAmount)) "
                                  "from ICStockBillEntry e join ICStockBill h on h.FInterID = e.FInterID "
                                  "where h.FYear = 2024 and h.FPeriod = 3"));
    out += rows(s, QStringLiteral("select concat_ws('/', 'B', FInterID, trim_scale(FSumCost), trim_scale(FSumProfit), "
                                  "trim_scale(FSumAmount)) from ICStockBill where FYear = 2024 and FPeriod = 3"));
    out += rows(s, QStringLiteral("select concat_ws('/', 'P', FItemID, trim_scale(FPrice), FCorrected) "
                                  "from t_icitem_cost where FYear = 2024 and FPeriod = 3"));
    out += rows(s, QStringLiteral("select concat_ws('/', 'A', FItemID, trim_scale(FPjCost)) from t_ICItem"));
    return out;
}

}  // namespace

// The close prepared first (costed and its balances written before it
// holds the month), another session changing the month in between, makes
// exactly what the close alone makes after the same change: only what
// changed is settled under the hold, and nothing changed is missed.
TEST(MonthClose, PreparedFirstItMakesWhatTheCloseAloneMakes)
{
    const struct {
        const char *what;
        const char *change;   // by another session, between the preparation and the close
        const char *before = nullptr;   // before the preparation (or the close alone)
    } cases[] = {
        {"nothing", nullptr},
        {"a sale added",
         "insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FOutStockID, FSumAmount, FDeleted) "
         "values (30, 99, '2024-03-26', 2024, 3, 1, 40, 0); "
         "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
         "values (30, 0, 100, '0', 2, 20, 40); "
         "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
         "values (30, 100, '0', 'red', 1, 2)"},
        {"a receipt moving an average",
         "insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FInStockID, FSumAmount, FDeleted) "
         "values (31, 112, '2024-03-27', 2024, 3, 1, 122, 0); "
         "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
         "values (31, 1, 300, 'k1', 3, 40.6667, 122); "
         "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
         "values (31, 300, 'k1', '', 0, 3)"},
        {"a sale blanked out", "update ICStockBill set FDeleted = 1 where FInterID = 5"},
        {"a receipt's amount corrected", "update ICStockBillEntry set FPrice = 14, FAmount = 140 where FInterID = 1"},
        {"a colour-size row moved", "update ICStockBillEntry_1 set FColor = 'blue' where FInterID = 3"},
        {"a receipt removed", "delete from ICStockBill where FInterID = 2"},
        {"a price typed in the cost window",
         "insert into t_icitem_cost (FYear, FPeriod, FItemID, FPrice, FCorrected) values (2024, 3, 100, 10.5, 1) "
         "on conflict (FYear, FPeriod, FItemID) do update set FPrice = excluded.FPrice, FCorrected = 1"},
        // The preparation costs only the products with something to write:
        // one costed already is left to the hold when a change comes.
        {"the month costed in part, then a receipt of the product costed",
         "insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FInStockID, FSumAmount, FDeleted) "
         "values (31, 112, '2024-03-27', 2024, 3, 1, 122, 0); "
         "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
         "values (31, 1, 100, 'k1', 3, 40.6667, 122); "
         "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
         "values (31, 100, 'k1', 'red', 1, 3)",
         "select sp_CacuCost(array[100])"},
        {"the month costed whole, then a sale blanked out", "update ICStockBill set FDeleted = 1 where FInterID = 5",
         "select sp_CacuCost()"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList made[2];
        for (const bool prepared : {false, true}) {
            QString cs;
            const QString db = fixtureDb(&cs);
            AdminSession s({}, db);
            if (c.before) s.exec(QString::fromUtf8(c.before));
            if (prepared) {
                zq::db::Connection cn(cs);
                cn.Execute(QStringLiteral("call zq_PrepareClose()"));
                EXPECT_EQ(s.column(QStringLiteral("select count(*) from zq_ClosePrep where FStaged = 1")).value(0).toInt(), 1);
            }
            if (c.change) s.exec(QString::fromUtf8(c.change));
            if (prepared && c.change)
                EXPECT_GT(s.column(QStringLiteral("select count(*) from zq_CloseTouched")).value(0).toInt(), 0)
                    << "the change is noted";
            s.exec(QStringLiteral("select sp_ClosePeriod()"));
            EXPECT_EQ(period(s), QStringLiteral("2024-4"));
            made[prepared] = closeFigures(s);
            EXPECT_EQ(s.column(QStringLiteral("select count(*) from zq_ClosePrep")).value(0).toInt(), 0);
            EXPECT_EQ(s.column(QStringLiteral("select count(*) from zq_CloseTouched")).value(0).toInt(), 0);
        }
        EXPECT_EQ(made[true], made[false]);
    }
}
