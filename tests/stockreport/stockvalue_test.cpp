// One value for one stock: the ledger, the receive-issue-balance, the stock
// balance and the month close agree by store and product under both cost
// styles, after a purchase at a new price that revalues what was held.

#include "../database/stock_fixture.h"

#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "products/components.h"
#include "stockreport/frmRp_SfCHzb.h"
#include "stockreport/frmRp_StockBal.h"
#include "stockreport/mdlStockMan.h"
#include "stockreport/stockreport.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"

#include <QCheckBox>
#include <QComboBox>

#include <map>

#include <gtest/gtest.h>

using namespace stockfixture;
using namespace zq::stockreport;
using namespace zq::stockreport::Internal;
using zq::database::AdminSession;

namespace {

// Must match the manager that loadValueFixture inserts into t_User; the SQL calls below pass the
// same 7 as a literal.
constexpr int ValueUser = 7;

// Brings values from recordsets and from plain queries to one plain text without thousands
// separators, such as 3276 or 31.5, so that the reports can be compared as strings.
QString figureOf(const QVariant &v) { return zq::Currency::fromVariant(v).toString(); }

// March 2024 open: 80 of shirt 100 held in 总仓 at 40 (50 red S, 30 blue M),
// 3 of sock 200 in 门店 at 10.5. Bill 21 buys 40 shirts into 门店 at 42,
// bill 22 sells 7 from 总仓, bill 23 moves 5 from 门店 to 总仓. The bills
// are costed as their saves cost them.
void loadValueFixture(AdminSession &s, const char *costStyle)
{
    // March 2024 is both the first and the current period, so the opening balances below are the
    // whole history and closing the period leads into April.
    for (const auto &[key, value] : {std::pair{"CurrentYear", "2024"}, {"CurrentPeriod", "3"}, {"StartYear", "2024"},
                                     {"StartPeriod", "3"}, {"Closed", "1"}})
        setSetting(s, QString::fromLatin1(key), QString::fromLatin1(value));
    // "0" is the last purchase price, "1" the monthly average. It is set before the costing calls
    // at the end of this function, which run under it.
    setSetting(s, QStringLiteral("CostStyle"), QString::fromLatin1(costStyle));
    s.exec(QStringLiteral("insert into t_Stock (FItemID, FNumber, FName, FVirtual) values "
                          "(1, '01', '总仓', 0), (2, '02', '门店', 0)"));
    s.exec(QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values "
                          "(50, '50', '童装', 0), (1, '01', 'S', 50), (3, '02', 'M', 50)"));
    s.exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FProductNo, FPurPrice, "
                          "FRetailPrice_1) values (100, '01.001', '衬衫', 50, 'A1', 40, 60), "
                          "(200, '01.002', '袜子', 0, 'B1', 10.5, 15)"));
    s.exec(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (7, 'manager', 1)"));
    // The opening values are quantity times price: 80 * 40 = 3200 and 3 * 10.5 = 31.5.
    s.exec(QStringLiteral("insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegPrice, FBegBal) "
                          "values (2024, 3, 1, 100, 80, 40, 3200), (2024, 3, 2, 200, 3, 10.5, 31.5)"));
    // The same opening quantities by colour and size. They have to add up to the ICBal rows: 50 +
    // 30 = 80 shirts, and 3 socks with no colour or size.
    s.exec(QStringLiteral("insert into ICBal_Entry (FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, FBegQty) "
                          "values (2024, 3, 1, 100, 'red', 1, 50), (2024, 3, 1, 100, 'blue', 3, 30), "
                          "(2024, 3, 2, 200, '', 0, 3)"));
    // Three lists: the bills, their product lines, and the colour and size split of each line,
    // tied to it by bill, item and a key such as "k21". The quantities of a split must add up to
    // its line. Kind 112 is the purchase, 99 the sale and 31 the transfer, which names both an
    // inStock and an outStock.
    insertBills(s,
                {{.id = 21, .kind = 112, .date = "2024-03-05", .inStock = 2, .orga = 9},
                 {.id = 22, .kind = 99, .date = "2024-03-10", .outStock = 1},
                 {.id = 23, .kind = 31, .date = "2024-03-12", .inStock = 1, .outStock = 2}},
                {{21, 1, 100, "k21", "40", "42", "1680"}, {22, 0, 100, "k22", "7", "60", "420"},
                 {23, 0, 100, "k23", "5", "40", "200"}},
                {{21, 100, "k21", "red", 1, "40"}, {22, 100, "k22", "red", 1, "7"}, {23, 100, "k23", "red", 1, "5"}});
    // The counter costed its sale at the price it knew.
    s.exec(QStringLiteral("update ICStockBillEntry set FUnitCost = 40, FCost = 280 where FInterID = 22"));
    // The price before the purchase. Against the new 42 it differs by 2 a shirt, which over the 80
    // held makes the 160 of revaluation under the last purchase price.
    s.exec(QStringLiteral("update ICStockBillEntry set FHisPrice = 40 where FInterID = 21"));
    // The purchase save: its adjustment lines, then its costing.
    s.exec(QStringLiteral("select zq_WritePriceAdjustments(21)"));
    s.exec(QStringLiteral("select zq_CacuSptjd(21, true)"));
    // The average depends on the whole month's purchases, so it is computed once all bills are in.
    // A test that adds bills afterwards has to call sp_CacuCost again. The QByteArray makes this a
    // comparison of text rather than of pointers.
    if (QByteArray(costStyle) == "1") s.exec(QStringLiteral("select sp_CacuCost()"));
}

struct ValueCase {
    const char *name;
    const char *costStyle;
    // Plain figures with up to four decimals, in the order of ValueStocks.
    QStringList expected;   // store/product/quantity/value at the month's end
    // The sum of the expected values as the grid prints it, rounded once: 3118.6666 + 1476.6665 +
    // 31.5 = 4626.8331 shows as 4,626.83.
    const char *balanceTotal;
};

// Gives each test an account set of its own, costed under the style of its parameter. A test may
// therefore close the period without disturbing the others.
class StockValue : public ::testing::TestWithParam<ValueCase> {
protected:
    // The component registrations serve the whole process, so they run once for the suite and not
    // for each test.
    static void SetUpTestSuite()
    {
        zq::outside::registerComponents();
        zq::pageset::registerFormatGrid();
        registerStockReportComponents();
        zq::products::registerProductComponents();
    }
    // The account set is filled before the module is pointed at it, so the reports open on
    // finished data. Messages left by an earlier test are cleared because the tests take any
    // recorded message as a failure.
    void SetUp() override
    {
        connString = zqtest::freshAccountSet(&dbName);
        AdminSession s({}, dbName);
        loadValueFixture(s, GetParam().costStyle);
        resetModule();
        SetConnString(connString);
        SetUserID(ValueUser);
        zq::ui::MsgBoxHook::clear();
    }
    QString dbName, connString;
};

const QDate ValueFrom(2024, 3, 1), ValueTo(2024, 3, 31);
// The order has to match that of ValueCase::expected: the ledger, the stock balance and the month
// close are compared with it unsorted.
const struct {
    const char *store;
    int item;
} ValueStocks[] = {{"总仓", 100}, {"门店", 100}, {"门店", 200}};

}  // namespace

// Reads the same three stocks from four places and compares each with the one expected list. The
// month close comes last because it changes the account set that the other three read.
TEST_P(StockValue, LedgerBalanceReceiveIssueAndCloseAgree)
{
    const ValueCase &c = GetParam();
    AdminSession s({}, dbName);

    QStringList ledger;
    for (const auto &k : ValueStocks) {
        // Empty colour and size ask for the whole product.
        auto rs = StockReport().GetStockMxz(k.item, QString(), QString(), ValueFrom, ValueTo, QString::fromUtf8(k.store));
        QVariant qty, value;
        // The ledger carries a running balance, so what the last row leaves in qty and value is
        // the balance at the month's end. Without rows both stay invalid.
        for (; !rs->Eof(); rs->MoveNext()) {
            qty = rs->Fields("FEndQty");
            value = rs->Fields("FEndBal");
        }
        ledger << QStringLiteral("%1/%2/%3/%4").arg(QString::fromUtf8(k.store)).arg(k.item).arg(figureOf(qty), figureOf(value));
    }
    EXPECT_EQ(ledger, c.expected) << "ledger";

    QStringList receiveIssue;
    auto sfc = StockReport().SFCHzb(ValueFrom, ValueTo, QStringLiteral("仓库"), QStringLiteral("商品代码"),
                                    QStringLiteral("FPurPrice"), {});
    for (; !sfc->Eof(); sfc->MoveNext()) {
        // The expected list names only stocks that hold something at the month's end, so rows
        // ending at no quantity are passed over.
        if (zq::Currency::fromVariant(sfc->Fields("FEndQty")).isZero()) continue;
        receiveIssue << QStringLiteral("%1/%2/%3/%4")
                            .arg(sfc->Fields("FTotal1").toString(), sfc->Fields("FTotal2").toString(),
                                 figureOf(sfc->Fields("FEndQty")), figureOf(sfc->Fields("FEndAmount")));
    }
    // This report comes in its own row order, so both sides are sorted; the sort works on a copy,
    // since c.expected is still needed in its order further down.
    receiveIssue.sort();
    QStringList expected = c.expected;
    expected.sort();
    EXPECT_EQ(receiveIssue, expected) << "receive-issue-balance";

    QStringList balance;
    for (const auto &k : ValueStocks) {
        // The function returns several rows for a product held in several colours and sizes, hence
        // the sums. p_Values asks for the amounts along with the quantities.
        const QVariantList r =
            s.rows(QStringLiteral("select sum(FQty), sum(FAmount) from sp_GetICInventory('2024-03-31'::date, ?, 0, 0, 7, "
                                  "p_Values => true) where FItemID = ?"),
                   {QString::fromUtf8(k.store), k.item})
                .value(0);
        balance << QStringLiteral("%1/%2/%3/%4").arg(QString::fromUtf8(k.store)).arg(k.item).arg(figureOf(r.value(0)),
                                                                                                figureOf(r.value(1)));
    }
    EXPECT_EQ(balance, c.expected) << "stock balance";

    // The balance window at the cost style's own price type totals the same.
    Report report;
    report.ShowReport(connString, ValueUser, QStringLiteral("u"), 2);
    std::unique_ptr<frmRp_StockBal> w(qobject_cast<frmRp_StockBal *>(report.lastWindow()));
    // The unique_ptr owns the window. Were it also deleted on close, it would be destroyed twice.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->actBar_ToolClick(QStringLiteral("showall"));
    // A failed load would announce itself in a message box, which the hook records instead of
    // showing; stopping here gives its text rather than a puzzling mismatch in the grid.
    ASSERT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    const zq::ui::FlexGrid &g = *w->Flex;
    // The last row is the grand total, formatted to cents with thousands separators, hence a text
    // of its own in ValueCase.
    EXPECT_EQ(g.TextMatrix(g.Rows() - 1, g.ColIndex(QStringLiteral("FAmount"))), QString::fromLatin1(c.balanceTotal));

    // Closing March writes the opening balances of April. They are read below from period 4 and
    // must equal the closing figures of the reports.
    runProcedure(connString, QStringLiteral("sp_ClosePeriod"));
    QStringList close;
    for (const auto &k : ValueStocks) {
        // A stock without a row for April gives an empty list, whose values read as invalid
        // variants, so it shows up as a mismatch and not as an index out of range.
        const QVariantList r = s.rows(QStringLiteral("select b.FBegQty, b.FBegBal from ICBal b join t_Stock t on "
                                                     "t.FItemID = b.FStockID where b.FYear = 2024 and b.FPeriod = 4 "
                                                     "and t.FName = ? and b.FItemID = ?"),
                                      {QString::fromUtf8(k.store), k.item})
                                   .value(0);
        close << QStringLiteral("%1/%2/%3/%4").arg(QString::fromUtf8(k.store)).arg(k.item).arg(figureOf(r.value(0)),
                                                                                              figureOf(r.value(1)));
    }
    EXPECT_EQ(close, c.expected) << "month close";
}

// The receive-issue-balance summary closes at the stock balance's total to
// the cent under every grouping, though its rows are valued at 40.6667 a
// shirt (3118.6666 and 1476.6665 rounded one by one make a cent more): each
// row shows its own figures rounded once, so a row or a column of rows may
// miss its sum by the cents of its roundings, never by more.
TEST_P(StockValue, TheReceiveIssueSummaryClosesAtTheBalancesTotal)
{
    Report report;
    report.ShowReport(connString, ValueUser, QStringLiteral("u"), 2);
    std::unique_ptr<frmRp_StockBal> balance(qobject_cast<frmRp_StockBal *>(report.lastWindow()));
    balance->setAttribute(Qt::WA_DeleteOnClose, false);
    balance->actBar_ToolClick(QStringLiteral("showall"));
    const zq::ui::FlexGrid &b = *balance->Flex;
    const QString balanceTotal = b.TextMatrix(b.Rows() - 1, b.ColIndex(QStringLiteral("FAmount")));
    // Ties the balance window to the expected figure first, so that a difference further down can
    // only lie with the summary.
    ASSERT_EQ(balanceTotal, QString::fromLatin1(GetParam().balanceTotal));

    const char *const amountKeys[] = {"FBegAmount", "FInAmount", "FTjAmount", "FOutAmount", "FEndAmount"};
    // An empty second name means one level of grouping. The total may not depend on how the rows
    // are cut, be it by store, product or colour.
    const struct {
        const char *total1, *total2;
    } groupings[] = {{"仓库", "商品代码"}, {"仓库", ""}, {"商品代码", "仓库"}, {"颜色", ""}};
    for (const auto &grouping : groupings) {
        SCOPED_TRACE(std::string(grouping.total1) + "/" + grouping.total2);
        SummaryWindow w(sfcOptions());
        // The average price type is asked for under both cost styles; the closing total has to be
        // the balance's in either case.
        w.takeCriteria({.FromDate = ValueFrom,
                        .ToDate = ValueTo,
                        .StockName = QStringLiteral("(全部仓库)"),
                        .TotalName1 = QString::fromUtf8(grouping.total1),
                        .TotalName2 = QString::fromUtf8(grouping.total2),
                        .PriceName = QStringLiteral("月平均价"),
                        .FieldName = QStringLiteral("FPjCost")});
        w.FillData();
        ASSERT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
        const zq::ui::FlexGrid &g = *w.Flex;
        // Two header rows and the total make three, so more than three means there is at least one
        // row to check.
        ASSERT_GT(g.Rows(), 3);
        const int totalRow = g.Rows() - 1;
        ASSERT_EQ(g.TextMatrix(totalRow, 0), QStringLiteral("合计"));
        EXPECT_EQ(g.TextMatrix(totalRow, g.ColIndex(QStringLiteral("FEndAmount"))), balanceTotal);
        // Reads a cell back as a number. The thousands separators are removed before parsing.
        auto shown = [&](int row, const char *key) {
            return zq::Currency::fromString(g.TextMatrix(row, g.ColIndex(QLatin1String(key))).remove(QLatin1Char(',')));
        };
        // Within a cent per rounding: four roundings across a row, one a row
        // down a column.
        const auto near = [](const zq::Currency &a, const zq::Currency &b, int roundings) {
            // Rounding to cents moves a figure by at most 0.005, so the allowance is half a cent
            // for each rounded figure in the comparison. Three rows of 3118.67, 1476.67 and 31.50
            // add up to 4626.84 against a total of 4626.83: one cent off, within 4 * 0.005 = 0.02.
            return (a - b).abs() <= zq::Currency::fromString(QStringLiteral("0.005")) * zq::Currency(roundings);
        };
        // rowSums runs over the whole grid, groupSums starts again with each group. A key seen for
        // the first time begins at zero.
        std::map<std::string, zq::Currency> rowSums, groupSums;
        int rows = 0, groupRows = 0;
        for (int r = 2; r < totalRow; ++r) {
            SCOPED_TRACE(r);
            // Opening plus receipts plus adjustments less issues gives the closing amount. Five
            // figures are rounded here, the closing one included, which allows 0.025.
            EXPECT_TRUE(near(shown(r, "FBegAmount") + shown(r, "FInAmount") + shown(r, "FTjAmount") - shown(r, "FOutAmount"),
                             shown(r, "FEndAmount"), 5));
            const bool subtotal = g.TextMatrix(r, g.ColIndex(QStringLiteral("FTotal2"))).endsWith(QStringLiteral("(小计)"));
            // Groups are told apart by the text of column 0. The first data row always starts a
            // group, as the row above it is a header.
            const bool sameGroup = r > 2 && g.TextMatrix(r, 0) == g.TextMatrix(r - 1, 0);
            if (!subtotal) {
                ++rows;
                groupRows = sameGroup ? groupRows + 1 : 1;
            }
            for (const char *key : amountKeys) {
                if (subtotal) {
                    // One rounding for each row of the group and one for the subtotal itself.
                    // Leaving the loop body here keeps subtotals out of rowSums, where they would
                    // count their rows twice.
                    EXPECT_TRUE(near(shown(r, key), groupSums[key], groupRows + 1)) << key;
                    continue;
                }
                rowSums[key] += shown(r, key);
                // The first row of a group drops the sum of the group before it.
                groupSums[key] = (sameGroup ? groupSums[key] : zq::Currency()) + shown(r, key);
            }
        }
        for (const char *key : amountKeys) EXPECT_TRUE(near(shown(totalRow, key), rowSums[key], rows + 1)) << key;
    }
}

// Under the monthly average 门店 sends all its 35 shirts back to 总仓 at
// 40.6667 though it bought them at 42: it holds none and keeps no value;
// the remainder is 总仓's, in the balance, the receive-issue-balance, the
// supplier report and the close, and the product's value over the stores is
// unchanged.
TEST(StockValueEmptied, AStoreHoldingNoneCarriesNoValue)
{
    zq::outside::registerComponents();
    QString dbName;
    const QString connString = zqtest::freshAccountSet(&dbName);
    AdminSession s({}, dbName);
    loadValueFixture(s, "1");
    // The 35 are what is left in 门店 of the 40 bought after 5 moved out. The 40 on the bill is not
    // the cost it moves at: sp_CacuCost has to run again to cost the new bill at the average.
    insertBills(s, {{.id = 24, .kind = 31, .date = "2024-03-20", .inStock = 1, .outStock = 2}},
                {{24, 0, 100, "k24", "35", "40", "1400"}}, {{24, 100, "k24", "red", 1, "35"}});
    s.exec(QStringLiteral("select sp_CacuCost()"));
    resetModule();
    SetConnString(connString);
    SetUserID(ValueUser);
    // Returns the first column of a query as text. The queries build each row into one string with
    // trim_scale, which drops trailing zeros so that the text matches figureOf.
    auto texts = [&](const QString &sql) {
        QStringList out;
        for (const QVariant &v : s.column(sql)) out << v.toString();
        return out;
    };
    // The product's value over both stores, taken from the engine as the figure to expect. By hand
    // it is 3200 + 1680 less the sale's 7 * 40.6667 = 284.6669, so 4595.3331.
    const QString engine = figureOf(
        s.column(QStringLiteral("select sum(FAmount) from zq_StockValueAt('2024-03-31') where FItemID = 100")).value(0));
    // The premise of the test: 1680 - 5 * 40.6667 - 35 * 40.6667 leaves 53.332 in 门店 with no shirt
    // there. Without such a remainder the checks below would prove nothing.
    ASSERT_NE(figureOf(s.column(QStringLiteral("select FAmount from zq_StockValueAt('2024-03-31', 2, 100)")).value(0)),
              QStringLiteral("0"))
        << "the engine keeps a remainder in the emptied store";

    // A single row is expected: 总仓 with 78 + 35 = 113 shirts and the full value. 门店 must not
    // appear at all, not even with zeros.
    EXPECT_EQ(texts(QStringLiteral("select concat_ws('/', FStockID, trim_scale(sum(FQty)), trim_scale(sum(FAmount))) "
                                      "from sp_GetICInventory('2024-03-31'::date, '', 0, 0, 7, p_Values => true) "
                                      "where FItemID = 100 group by FStockID order by 1")),
              QStringList{"1/113/" + engine})
        << "stock balance";

    // The ledger of each store, whole and for the colour moved: every row
    // adds up to its balance, the balance ends where the stock balance does
    // (from the 5th: the purchase's day and the transfer's), and what moved
    // between the stores shows on the day 门店 was emptied; after the close
    // the same, the ledger running on into April.
    const struct {
        const char *store, *color, *size;
        QString end;
        // Days on which the ledger shows a line without a bill, the value moved between stores.
        // Over all stores ("") the two sides cancel, so none is expected.
        QStringList shiftDays;
    } ledgers[] = {{"门店", nullptr, nullptr, QStringLiteral("0/0"), {QStringLiteral("2024-03-20")}},
                   {"门店", "red", "S", QStringLiteral("0/0"), {QStringLiteral("2024-03-20")}},
                   {"总仓", nullptr, nullptr, "113/" + engine, {QStringLiteral("2024-03-20")}},
                   {"", nullptr, nullptr, "113/" + engine, {}}};
    const auto checkLedgers = [&](const QDate &to) {
        for (const auto &l : ledgers) {
            SCOPED_TRACE(std::string(l.store) + (l.color ? l.color : "") + " to " + to.toString(Qt::ISODate).toStdString());
            auto rs = StockReport().GetStockMxz(100, l.color ? QString::fromLatin1(l.color) : QString(),
                                                l.size ? QString::fromLatin1(l.size) : QString(), QDate(2024, 3, 5), to,
                                                QString::fromUtf8(l.store));
            ASSERT_FALSE(rs->Eof());
            // The first row is the opening balance. From there the test keeps its own running
            // quantity and value and holds each later row to them, to the last decimal.
            zq::Currency qty = rs->Fields("FEndQty").toCurrency(), value = rs->Fields("FEndBal").toCurrency();
            QStringList shiftDays;
            for (rs->MoveNext(); !rs->Eof(); rs->MoveNext()) {
                // The month's total repeats the movements above it; adding it in would count them
                // twice.
                if (rs->Fields("FTranType").toString() == QStringLiteral("本月合计")) continue;
                if (rs->Fields("FStockInterID").isNull()) shiftDays << rs->Fields("FDate").toDate().toString(Qt::ISODate);
                qty = qty + rs->Fields("FInQty").toCurrency() - rs->Fields("FOutQty").toCurrency();
                value = value + rs->Fields("FInBal").toCurrency() - rs->Fields("FOutBal").toCurrency();
                EXPECT_EQ(rs->Fields("FEndQty").toCurrency(), qty) << rs->Fields("FTranType").toString().toStdString();
                EXPECT_EQ(rs->Fields("FEndBal").toCurrency(), value) << rs->Fields("FTranType").toString().toStdString();
            }
            EXPECT_EQ(shiftDays, l.shiftDays);
            rs->MoveLast();
            EXPECT_EQ(figureOf(rs->Fields("FEndQty")) + "/" + figureOf(rs->Fields("FEndBal")), l.end);
        }
    };
    // Run here with March still open and once more after the close, with the same ends and shift
    // days expected, so the close may neither alter the ledger nor add another shift in April.
    checkLedgers(ValueTo);

    QStringList receiveIssue;
    auto sfc = StockReport().SFCHzb(ValueFrom, ValueTo, QStringLiteral("仓库"), QStringLiteral("商品代码"),
                                    QStringLiteral("FPurPrice"), {});
    for (; !sfc->Eof(); sfc->MoveNext()) {
        // Under the grouping 商品代码 the second total holds the item's id, here the shirt's 100.
        if (sfc->Fields("FTotal2").toString() != QStringLiteral("100")) continue;
        const zq::Currency end = zq::Currency::fromVariant(sfc->Fields("FEndAmount"));
        // These are the unrounded amounts of the recordset, so the row has to balance exactly,
        // unlike the rounded cells of the summary grid.
        EXPECT_EQ(end, zq::Currency::fromVariant(sfc->Fields("FBegAmount")) + zq::Currency::fromVariant(sfc->Fields("FInAmount"))
                           + zq::Currency::fromVariant(sfc->Fields("FtjAmount")) - zq::Currency::fromVariant(sfc->Fields("FOutAmount")));
        receiveIssue << QStringLiteral("%1/%2/%3").arg(sfc->Fields("FTotal1").toString(), figureOf(sfc->Fields("FEndQty")),
                                                      end.toString());
    }
    receiveIssue.sort();
    // Unlike the stock balance, this report keeps a row for 门店, which had movements in March, and
    // it must end at 0/0.
    EXPECT_EQ(receiveIssue, (QStringList{"总仓/113/" + engine, QStringLiteral("门店/0/0")})) << "receive-issue-balance";

    // The supplier report of a clerk bound to 门店 (with right 702): the row
    // ends at no value and still balances.
    s.exec(QStringLiteral("insert into t_Supplier (FItemID, FNumber, FName) values (9, 'S9', '供应商九')"));
    // Ties the shirt to the supplier just added, under whom the report is to list it.
    s.exec(QStringLiteral("update t_ICItem set FSupplierID = 9 where FItemID = 100"));
    s.exec(QStringLiteral("insert into t_User (FUserID, FUserName, FManager, FStockID) values (8, 'bound', 0, 2)"));
    s.exec(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (8, '702', '1')"));
    // User 8 is passed as the last argument, so the report runs for the clerk bound to store 2.
    // The third part of the text is the row's own balance check, which PostgreSQL prints as "t"
    // when it holds.
    EXPECT_EQ(texts(QStringLiteral("select concat_ws('/', trim_scale(FEndQty), trim_scale(FEndAmount), "
                                   "FBegAmount + FInAmount - FRtnAmount + FTjAmount + FQtInAmount - FOutAmount "
                                   "- FQtOutAmount = FEndAmount) "
                                   "from rp_supjxchzb('2024-03-01', '2024-03-31', null, null, 8) where FItemID = 100")),
              QStringList{QStringLiteral("0/0/t")})
        << "supplier report of the emptied store";

    runProcedure(connString, QStringLiteral("sp_ClosePeriod"));
    // The April opening has no row for the emptied store, only 总仓 with the full quantity and
    // value.
    EXPECT_EQ(texts(QStringLiteral("select concat_ws('/', FStockID, trim_scale(FBegQty), trim_scale(FBegBal)) from ICBal "
                                      "where FYear = 2024 and FPeriod = 4 and FItemID = 100 order by 1")),
              QStringList{"1/113/" + engine})
        << "month close";
    checkLedgers(QDate(2024, 4, 30));
}

// Under the monthly average 3 hats bought for 122 cost 40.6667 each: one
// sold and one moved to 门店 leave 40.6666 in 总仓 and 40.6667 in 门店,
// 81.3333 in all, after the shirts' 4595.3331 and the socks' 31.5. The
// balance's rows share each product's stored value: the hat's rows add up to
// 81.33, the figure the receive-issue-balance shows for it, not to the cents
// the products before it left over (81.34), with the stores apart or summed,
// and the total is the receive-issue-balance's.
TEST(StockValueShared, TheBalancesRowsAddUpToTheValueEveryReportShows)
{
    zq::outside::registerComponents();
    zq::pageset::registerFormatGrid();
    registerStockReportComponents();
    zq::products::registerProductComponents();
    QString dbName;
    const QString connString = zqtest::freshAccountSet(&dbName);
    AdminSession s({}, dbName);
    loadValueFixture(s, "1");
    // The hat has no size group and the highest number, so the shirts and socks come before it and
    // any fraction of a cent they leave over could reach its rows.
    s.exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FProductNo, FPurPrice, FRetailPrice_1) "
                          "values (300, '01.003', '帽子', 0, 'H1', 40, 80)"));
    insertBills(s,
                {{.id = 25, .kind = 112, .date = "2024-03-06", .inStock = 1, .orga = 9},
                 {.id = 26, .kind = 99, .date = "2024-03-14", .outStock = 1},
                 {.id = 27, .kind = 31, .date = "2024-03-15", .inStock = 2, .outStock = 1}},
                {{25, 1, 300, "h25", "3", "40.6667", "122"}, {26, 0, 300, "h26", "1", "80", "80"},
                 {27, 0, 300, "h27", "1", "40", "40"}},
                {{25, 300, "h25", "", 0, "3"}, {26, 300, "h26", "", 0, "1"}, {27, 300, "h27", "", 0, "1"}});
    // The fixture computed the average before the hats existed, so their bills need this second
    // run.
    s.exec(QStringLiteral("select sp_CacuCost()"));
    // Four decimals before any rounding: 122 less 40.6667 for the hat sold. If the stored value
    // were different, the cents checked below would test something else.
    ASSERT_EQ(figureOf(s.column(QStringLiteral("select sum(FAmount) from zq_StockValueAt('2024-03-31') "
                                               "where FItemID = 300")).value(0)),
              QStringLiteral("81.3333"));
    resetModule();
    SetConnString(connString);
    SetUserID(ValueUser);
    zq::ui::MsgBoxHook::clear();

    SummaryWindow sfc(sfcOptions());
    sfc.takeCriteria({.FromDate = ValueFrom,
                      .ToDate = ValueTo,
                      .StockName = QStringLiteral("(全部仓库)"),
                      .TotalName1 = QStringLiteral("货号"),
                      .TotalName2 = QString(),
                      .PriceName = QStringLiteral("月平均价"),
                      .FieldName = QStringLiteral("FPjCost")});
    sfc.FillData();
    const zq::ui::FlexGrid &f = *sfc.Flex;
    QString sfcHat, sfcTotal;
    for (int r = 0; r < f.Rows(); ++r) {
        // Kept as the grid's own text, to be compared with the balance window's cell as shown.
        const QString end = f.TextMatrix(r, f.ColIndex(QStringLiteral("FEndAmount")));
        if (f.TextMatrix(r, 0) == QStringLiteral("H1")) sfcHat = end;
        if (f.TextMatrix(r, 0) == QStringLiteral("合计")) sfcTotal = end;
    }
    ASSERT_EQ(sfcHat, QStringLiteral("81.33"));

    Report report;
    report.ShowReport(connString, ValueUser, QStringLiteral("u"), 2);
    std::unique_ptr<frmRp_StockBal> w(qobject_cast<frmRp_StockBal *>(report.lastWindow()));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->actBar_ToolClick(QStringLiteral("showall"));
    // Stores apart comes first, on the grid that "showall" filled. Ticking chkStock refills it
    // without another click, so messages are checked in each pass.
    for (const bool summed : {false, true}) {
        SCOPED_TRACE(summed ? "stores summed" : "stores apart");
        w->chkStock->setChecked(summed);
        ASSERT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
        const zq::ui::FlexGrid &g = *w->Flex;
        const int amount = g.ColIndex(QStringLiteral("FAmount")), style = g.ColIndex(QStringLiteral("FProductNo"));
        QStringList hatRows;
        // Matching by prefix also catches the subtotal row, H1(小计).
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            if (g.TextMatrix(r, style).startsWith(QStringLiteral("H1")))
                hatRows << g.TextMatrix(r, style) + QLatin1Char('|') + g.TextMatrix(r, amount);
        // Apart, the first store shows 40.6666 as 40.67 and the second what is left of the rounded
        // value, 81.33 - 40.67 = 40.66. Summed, there is one row and therefore no subtotal.
        const QStringList expected = summed ? QStringList{QStringLiteral("H1|81.33")}
                                            : QStringList{QStringLiteral("H1|40.67"), QStringLiteral("H1|40.66"),
                                                          QStringLiteral("H1(小计)|81.33")};
        EXPECT_EQ(hatRows, expected);
        // The total is the exact sum rounded once: 4595.3331 + 31.5 + 81.3333 = 4708.1664, so
        // 4,708.17, although the products' own figures of 4595.33, 31.50 and 81.33 add up to
        // 4708.16.
        EXPECT_EQ(g.TextMatrix(g.Rows() - 1, amount), sfcTotal);
    }
}

// Last purchase price: what was held is revalued to 42 (160 in 总仓) and
// everything moves at 42 after. Average: 4880 / 120 = 40.6667 for the sale
// and the transfer, no revaluation; 4595.3331 in all.
INSTANTIATE_TEST_SUITE_P(
    CostStyles, StockValue,
    ::testing::Values(ValueCase{"LastPurchasePrice", "0",
                                {"总仓/100/78/3276", "门店/100/35/1470", "门店/200/3/31.5"}, "4,777.50"},
                      ValueCase{"MonthlyAverage", "1",
                                {"总仓/100/78/3118.6666", "门店/100/35/1476.6665", "门店/200/3/31.5"},
                                "4,626.83"}),
    [](const auto &info) { return std::string(info.param.name); });
