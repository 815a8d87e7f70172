// The bill summary: transfers, other receipts and issues summed by product,
// colour and size; each user's run on its own work tables; the window's
// matrix, cost rule and stored widths.

#include "../database/stock_fixture.h"

#include "core/error.h"
#include "dbcheck.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "settings/settings.h"
#include "stockreport/frmRp_BillHzb.h"
#include "stockreport/mdlStockMan.h"
#include "stockreport/stockreport.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

using namespace stockfixture;
using namespace zq::stockreport;
using namespace zq::stockreport::Internal;
using zq::database::AdminSession;

// The tests share one account set, built once for the suite, so a test that depends on stored
// layouts, settings or categories sets them up itself and does not count on what an earlier one
// left. Results are compared as lists of joined cells, so the order of the rows is checked as
// strictly as their figures.
class BillSummary : public ::testing::Test {
protected:
    // These ids have to match the account set: 7 is inserted below as a manager, 5 is tied to the
    // shop 门店 and receives the grant on 702, and 6 receives no such grant, so bill prices stay
    // closed to him.
    static constexpr int Manager = 7, Bound = 5, NoCostRight = 6;
    static void SetUpTestSuite()
    {
        connString = zqtest::freshAccountSet(&dbName);
        AdminSession s({}, dbName);
        // The inserts that follow lean on this data: the transfers name stores 1 and 2, which are
        // 总仓 and 门店, and the grant goes to user 5.
        loadReportFixture(s);
        s.exec(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (7, 'manager', 1)"));
        // Shoes: a size group of three, sized "38" to "40".
        s.exec(QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values "
                              "(60, '60', '鞋', 0), (61, '01', '38', 60), (62, '02', '39', 60), (63, '03', '40', 60)"));
        // The product's own retail price is 50, unlike the 45 put on the bill lines further down,
        // so a test can tell which of the two a column shows.
        s.exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FProductNo, FRetailPrice_1) "
                              "values (400, '03.001', '皮鞋', 60, 'S400', 50)"));
        // From the shop back to the warehouse on the last day of March: two
        // colours, one size id without a size row.
        insertBills(s, {{.id = 30, .kind = 31, .date = "2024-03-31", .inStock = 1, .outStock = 2},
                        {.id = 31, .kind = 31, .date = "2024-04-01", .inStock = 1, .outStock = 2}},
                    {{30, 0, 400, "r30", "8", "20", "160"}, {31, 0, 400, "r31", "1", "20", "20"}},
                    {{30, 400, "r30", "black", 61, "2"},
                     {30, 400, "r30", "black", 63, "1"},
                     {30, 400, "r30", "white", 62, "4"},
                     {30, 400, "r30", "black", 99, "1"},
                     {31, 400, "r31", "black", 61, "1"}});
        // At 45 a piece the eight pairs of bill 30 give retail amounts of 90, 45, 45 and 180,
        // together 360. With the product's price of 50 they would come to 400, so the expected
        // rows prove that the line's price is the one multiplied.
        s.exec(QStringLiteral("update ICStockBillEntry set FRetailPrice = 45 where FInterID = 30"));
        // The bound user may see bill prices; user 6 may not.
        s.exec(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (5, '702', '1')"));
        // Registration comes before the tests create a window or dialog, and once per suite is
        // enough.
        zq::outside::registerComponents();
        zq::pageset::registerFormatGrid();
        registerStockReportComponents();
    }
    void SetUp() override
    {
        // The reset goes first, so that the connection string and user set after it are the ones
        // in force when the test body starts.
        resetModule();
        SetConnString(connString);
        SetUserID(Manager);
        zq::ui::MsgBoxHook::clear();
    }

    // "code|colour|size|qty|amount|retail amount" per row of the summary.
    static QStringList rows(const std::shared_ptr<zq::db::Recordset> &rs)
    {
        // Reading runs from the current row to the end, so the recordset is used up afterwards.
        // Amounts go through Currency, which is why 20 appears without decimals here, while the
        // window's cells show 20.00.
        QStringList out;
        for (; !rs->Eof(); rs->MoveNext()) {
            zq::db::Recordset &r = *rs;
            out << QStringList{r["FNumber"].toString(), r["FColor"].toString(), r["FSize"].toString(),
                               r["FQty"].toCurrency().toString(), r["FAmount"].toCurrency().toString(),
                               r["FRetailAmount"].toCurrency().toString()}
                       .join(QLatin1Char('|'));
        }
        return out;
    }

    // The database name opens admin sessions for preparing data; the connection string is what the
    // report code and the checks connect with.
    static inline QString dbName, connString;
    // Two red S at a bill price of 10 moved into the shop. Its lines carry no retail price, hence
    // the 0 at the end.
    static inline const QStringList intoShop{QStringLiteral("01.01.001|red|S|2|20|0")};
    // Bill 30 at 20 a pair: two black 38 give 2 x 20 = 40 and 2 x 45 = 90. Size id 99 has no size
    // row, so its pair keeps an empty size instead of vanishing, and it sorts after 40 because
    // PostgreSQL puts nulls last in ascending order.
    static inline const QStringList backToWarehouse{
        QStringLiteral("03.001|black|38|2|40|90"), QStringLiteral("03.001|black|40|1|20|45"),
        QStringLiteral("03.001|black||1|20|45"), QStringLiteral("03.001|white|39|4|80|180")};
};

// Kinds 310 and 311 both read the transfers stored as kind 31, seen from the receiving and the
// issuing side. Without a store the two agree; a store name, or the store a user is tied to, is
// what separates them.
TEST_F(BillSummary, SumsTheKindsLinesByProductColourAndSize)
{
    // An empty store name means no restriction on that side. The condition carries its text and
    // its values apart, so the quote, percent sign and underscore in A'%_1 reach the server as
    // plain characters and match one product exactly.
    const struct {
        const char *what;
        int user, kind;
        const char *inStock, *outStock;
        zq::db::Condition condition;
        QStringList expected;
    } cases[] = {
        {"transfers in, every store", Manager, 310, "", "", {}, intoShop + backToWarehouse},
        {"transfers out give the same rows", Manager, 311, "", "", {}, intoShop + backToWarehouse},
        {"into the shop", Manager, 310, "门店", "", {}, intoShop},
        {"out of the shop", Manager, 311, "", "门店", {}, backToWarehouse},
        {"the blanked-out receipt left out, the one without a mark counted", Manager, 115, "", "", {},
         {QStringLiteral("01.02.001|||7|70|0")}},
        {"a condition's value is bound as it is", Manager, 310, "", "",
         {QStringLiteral("t4.FProductNo = ?"), {QStringLiteral("A'%_1")}}, intoShop},
        {"a bound user reads what came into his store", Bound, 310, "", "", {}, intoShop},
        {"and what left it", Bound, 311, "", "", {}, backToWarehouse},
        {"whatever store he names for his side", Bound, 310, "总仓", "", {}, intoShop},
        {"no bills of the kind", Manager, 125, "", "", {}, {}},
        {"without the purchase-price right the amounts at bill prices stay out", NoCostRight, 310, "门店", "", {},
         {QStringLiteral("01.01.001|red|S|2|0|0")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetUserID(c.user);
        // Both end dates count: bill 30 lies on March 31 and is summed, while bill 31 of April 1
        // is not, or black 38 would show 3 instead of 2.
        const QStringList got = rows(StockReport().Rp_BillTotal(
            QDate(2024, 3, 1), QDate(2024, 3, 31), c.condition, c.kind, QString::fromUtf8(c.inStock),
            QString::fromUtf8(c.outStock)));
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(BillSummary, EachConnectionKeepsItsOwnRowsAndSizes)
{
    // Both connections stay open and both runs finish before anything is read back. If the work
    // tables were shared, the second run would disturb the rows and sizes of the first, and the
    // checks on a would fail.
    zq::db::Connection a(connString), b(connString);
    StockReport report;
    report.Rp_BillTotal(QDate(2024, 3, 1), QDate(2024, 3, 31), {}, 311, QString(), QStringLiteral("门店"), &a);
    report.Rp_BillTotal(QDate(2024, 3, 1), QDate(2024, 3, 31), {}, 115, QString(), QString(), &b);
    // Joins the size group's id and the size name, so size 38 of group 60 reads 6038.
    auto sizesOf = [](zq::db::Connection &cn) {
        QStringList out;
        auto rs = cn.OpenRecordset(QStringLiteral("select FParentID, FSize from tmp_SizeGroup order by FParentID, FSize"));
        for (; !rs->Eof(); rs->MoveNext()) out << rs->Fields("FParentID").toString() + rs->Fields("FSize").toString();
        return out;
    };
    EXPECT_EQ(rows(a.OpenRecordset(QStringLiteral("select * from BillHzb order by FNumber, FColor, FSize"))),
              backToWarehouse);
    EXPECT_EQ(sizesOf(a), (QStringList{"6038", "6039", "6040"}));
    EXPECT_EQ(rows(b.OpenRecordset(QStringLiteral("select * from BillHzb"))), QStringList{"01.02.001|||7|70|0"});
    // The receipt's product has no size, so its run leaves the size table empty; the three sizes
    // of the other connection must not show here.
    EXPECT_TRUE(sizesOf(b).isEmpty());
}

// The same report is opened by a user with the cost right and by one without it. Layout,
// quantities and retail amounts must agree, and just the cost column may differ.
TEST_F(BillSummary, WindowLaysTheSizeMatrixAndHidesCostWithoutTheRight)
{
    for (const int user : {Manager, NoCostRight}) {
        SCOPED_TRACE(user);
        // Clears what the previous user's pass left in the module before ShowReport sets the
        // connection and user anew.
        resetModule();
        Report report;
        report.ShowReport(connString, user, QStringLiteral("u"), 1);
        std::unique_ptr<frmRp_BillHzb> w(qobject_cast<frmRp_BillHzb *>(report.lastWindow()));
        ASSERT_NE(w, nullptr);
        // The unique_ptr owns the window. With delete-on-close left on, closing it would free it a
        // first time and the pointer a second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->takeCriteria({QDate(2024, 3, 1), QDate(2024, 3, 31), {}, QString(), 310, QStringLiteral("调拨单调入"),
                         QString(), QString()});
        w->FillData();
        // FillData's messages land in the hook instead of on the screen. The last one is fetched
        // just when the check fails, so an empty list is never asked for its last entry.
        ASSERT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
        const zq::ui::FlexGrid &g = *w->Flex;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("调拨入库汇总表"));
        // Two size groups: a header row each, sizes in the group's order, three columns.
        ASSERT_EQ(g.FixedRows(), 2);
        // Eight columns besides the sizes, plus as many size columns as the largest group needs: S
        // and M take two, 38 to 40 take three, so the shorter header row ends in a blank.
        EXPECT_EQ(g.Cols(), 8 + 3);
        QStringList header;
        for (int r = 0; r < 2; ++r)
            for (int c = 4; c < 7; ++c) header << g.TextMatrix(r, c);
        EXPECT_EQ(header, (QStringList{"S", "M", "", "38", "39", "40"}));
        const bool cost = user == Manager;
        // The column is looked up by its key, since its position moves with the number of size
        // columns.
        EXPECT_EQ(g.ColHidden(g.ColIndex(QStringLiteral("FAmount"))), !cost);
        QStringList data;
        for (int r = g.FixedRows(); r < g.Rows(); ++r) {
            QStringList cells;
            // Column 1 is left out of the comparison; the remaining ten cells are joined.
            for (int c = 0; c < g.Cols(); ++c)
                if (c != 1) cells << g.TextMatrix(r, c);
            data << cells.join(QLatin1Char('|'));
        }
        // Without the right the cost cells must be empty as well as hidden. For black shoes the
        // sizes show 2 and 1, yet the quantity is 4 because of the pair without a size: 4 x 20 =
        // 80 and 4 x 45 = 180. The subtotal is 8 pairs for 160, and the grand total 10 pieces for
        // 180. The price column shows the product's 50.00, not the line's 45.
        const QString amount = cost ? QStringLiteral("20.00") : QString();
        // The size without a row counts in its row and the totals.
        EXPECT_EQ(data, (QStringList{
                            "01.01.001|A'%_1|red|2|||30.00|2|" + amount + "|",
                            "03.001|S400|black|2||1|50.00|4|" + (cost ? QStringLiteral("80.00") : QString()) + "|180.00",
                            "03.001|S400|white||4||50.00|4|" + (cost ? QStringLiteral("80.00") : QString()) + "|180.00",
                            "|S400(小计)||2|4|1||8|" + (cost ? QStringLiteral("160.00") : QString()) + "|360.00",
                            "合计|||||||10|" + (cost ? QStringLiteral("180.00") : QString()) + "|360.00",
                        }));
    }
}

TEST_F(BillSummary, ResizedWidthsKeepWhatPageSetupStored)
{
    AdminSession s({}, dbName);
    // Layout rows outlive a test in the shared account set, and a leftover one would shift the
    // positions expected below.
    s.exec(QStringLiteral("delete from t_BillFormat where FBillName = 'frmRp_BillHzb'"));
    // A page setup stored the quantity hidden at position 5.
    s.exec(QStringLiteral("insert into t_BillFormat (FBillName, FColID, FColKey, FColWidth, FHidden, FColAlign) "
                          "values ('frmRp_BillHzb', 5, 'FQty', 900, 1, 7)"));
    frmRp_BillHzb w;
    w.takeCriteria({QDate(2024, 3, 1), QDate(2024, 3, 31), {}, QString(), 311, QString(), QString(), QString()});
    w.FillData();
    zq::ui::FlexGrid &g = *w.Flex;
    // A width of 30 lies below the smallest one stored, so it is saved as 50. The hidden mark 1
    // and the alignment 7 must come through untouched.
    g.setColWidth(g.ColIndex(QStringLiteral("FQty")), 30);
    g.setColWidth(0, 1200);
    w.saveColumnWidths();
    EXPECT_EQ(zqtest::scalar(connString, QStringLiteral("select FColWidth::text || '/' || FHidden || '/' || FColAlign from t_BillFormat "
                                      "where FBillName = 'frmRp_BillHzb' and FColKey = 'FQty'"))
                  .toString(),
              QStringLiteral("50/1/7"));
    // Keyed columns without a row take free positions after the stored one.
    EXPECT_EQ(zqtest::scalar(connString, QStringLiteral("select FColID::text || '/' || FColWidth from t_BillFormat "
                                      "where FBillName = 'frmRp_BillHzb' and FColKey = 'FNumber'"))
                  .toString(),
              QStringLiteral("6/1200"));
    // Eight rows in all: the three size columns get none, as their number depends on the data.
    EXPECT_EQ(zqtest::scalar(connString, QStringLiteral("select count(*) from t_BillFormat where FBillName = 'frmRp_BillHzb'")).toInt(),
              w.Flex->Cols() - 3);
}

// Two PCs saving the layout at once: the second waits for the first and
// then writes its widths over the rows the first placed, never the
// server's unique-violation.
TEST_F(BillSummary, TwoPcsSavingTheLayoutAtOnceBothSucceed)
{
    AdminSession s({}, dbName);
    s.exec(QStringLiteral("delete from t_BillFormat where FBillName = 'frmRp_BillHzb'"));
    s.exec(QStringLiteral("insert into t_BillFormat (FBillName, FColID, FColKey, FColWidth) "
                          "values ('frmRp_BillHzb', 5, 'FQty', 900)"));
    // Both windows are filled before either saves, so both start from a layout that holds just the
    // quantity column and both have the same missing rows to add.
    frmRp_BillHzb first, second;
    for (frmRp_BillHzb *w : {&first, &second}) {
        w->takeCriteria({QDate(2024, 3, 1), QDate(2024, 3, 31), {}, QString(), 311, QString(), QString(), QString()});
        w->FillData();
    }
    // The forced meeting relies on this order: the first save must have written FNumber before it
    // comes to the locked FQty row, so that the second runs into an uncommitted row.
    ASSERT_LT(first.Flex->ColIndex(QStringLiteral("FNumber")), first.Flex->ColIndex(QStringLiteral("FQty")));
    // A width the first window does not have, so the stored value tells whose save came last.
    second.Flex->setColWidth(second.Flex->ColIndex(QStringLiteral("FNumber")), 1500);
    // Counts the sessions of this test database that PostgreSQL reports as waiting for a lock.
    const auto waiting = [&] {
        return zqtest::scalar(connString, QStringLiteral("select count(*) from pg_stat_activity where datname = "
                                                         "current_database() and wait_event_type = 'Lock'"))
            .toInt();
    };
    // Polls until n sessions wait, for at most 20 seconds, so a save that never blocks ends in a
    // failed check instead of a hang.
    const auto waitFor = [&](int n) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (waiting() < n && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return waiting() >= n;
    };
    QString errors[2];
    // Runs inside a thread, where an escaping exception would end the whole process. The text goes
    // into the caller's own slot, which the test reads after the join.
    const auto save = [&](frmRp_BillHzb &w, QString &error) {
        try {
            w.saveColumnWidths();
        } catch (const zq::Error &e) {
            error = e.description();
        }
    };
    // Declared outside the block so that the joins come after the row lock is released; joining
    // while it is held would wait forever.
    std::thread one, two;
    {
        // The first PC stops at the stored column, its new rows written.
        zq::db::Connection holder(connString);
        zq::db::Transaction hold(holder);
        // Locks the stored quantity row, which both saves have to update.
        holder.Execute(QStringLiteral("select 1 from t_BillFormat where FBillName = 'frmRp_BillHzb' and FColKey = 'FQty' "
                                      "for update"));
        one = std::thread([&] { save(first, errors[0]); });
        // A plain expectation, not an assertion: returning here would destroy a running thread
        // object and end the process.
        EXPECT_TRUE(waitFor(1));
        // Started once the first save is known to be waiting, which settles who is first.
        two = std::thread([&] { save(second, errors[1]); });
        EXPECT_TRUE(waitFor(2));
        // Frees the row: the first save completes, and then the second can go on.
        hold.rollback();
    }
    one.join();
    two.join();
    EXPECT_EQ(errors[0], QString());
    EXPECT_EQ(errors[1], QString());
    // Position 6 follows the stored 5, and the width is the second window's.
    EXPECT_EQ(zqtest::scalar(connString, QStringLiteral("select FColID::text || '/' || FColWidth from t_BillFormat "
                                                        "where FBillName = 'frmRp_BillHzb' and FColKey = 'FNumber'"))
                  .toString(),
              QStringLiteral("6/1500"));
    // Still one row per keyed column, so the second save added no duplicates.
    EXPECT_EQ(zqtest::scalar(connString, QStringLiteral("select count(*) from t_BillFormat where FBillName = 'frmRp_BillHzb'"))
                  .toInt(),
              first.Flex->Cols() - 3);
}

TEST_F(BillSummary, CriteriaDialogRemembersTheKindAndDropsStoresThatDoNotApply)
{
    // The setting holds the option's index, not the bill kind: 0 stands for the option that yields
    // 310, and 2 for the one that yields 115.
    zq::settings::SaveSetting(QStringLiteral("StockReport"), QStringLiteral("DefaultValue"),
                              QStringLiteral("frmRp_BillHzb_1.TranType"), QStringLiteral("0"));
    {
        frmRp_BillHzb_1 d;
        EXPECT_TRUE(d.optTranType[0]->isChecked());
        EXPECT_TRUE(d.txtInStock->isEnabled());
        EXPECT_TRUE(d.txtOutStock->isEnabled());
        EXPECT_EQ(d.txtInStock->itemText(0), QStringLiteral("(全部)"));
        d.txtInStock->setCurrentText(QStringLiteral("门店"));
        d.txtOutStock->setCurrentText(QStringLiteral("总仓"));
        // Both stores are filled in before the kind changes, so the check below shows that the
        // issuing store, which a receipt does not have, is dropped on confirming, while the
        // receiving store stays.
        d.optTranType[2]->click();
        d.cmdOK_Click();
        ASSERT_TRUE(d.IsOk());
        EXPECT_EQ(d.criteria().TranType, 115);
        EXPECT_EQ(d.criteria().InStock, QStringLiteral("门店"));
        EXPECT_EQ(d.criteria().OutStock, QString());
    }
    {
        // Cancelling keeps the kind remembered by the last confirm.
        frmRp_BillHzb_1 d;
        EXPECT_TRUE(d.optTranType[2]->isChecked());
        d.optTranType[3]->click();
        d.cmdExit->click();
        EXPECT_FALSE(d.IsOk());
    }
    {
        frmRp_BillHzb_1 d;
        EXPECT_TRUE(d.optTranType[2]->isChecked());
        // The remembered kind already disables the field when the dialog opens, without a click.
        EXPECT_FALSE(d.txtOutStock->isEnabled());
    }
    // A bound user's own side is his store, fixed.
    SetUserID(Bound);
    // Created after the user change, so that it is built for the bound user. Nothing is typed, yet
    // the criteria carry his store.
    frmRp_BillHzb_1 d;
    d.optTranType[1]->click();
    EXPECT_FALSE(d.txtOutStock->isEnabled());
    d.cmdOK_Click();
    EXPECT_EQ(d.criteria().OutStock, QStringLiteral("门店"));
}

// A category condition from the criteria dialog tests the category's name,
// as the groupings show it, not the stored "code name" text.
TEST_F(BillSummary, ACategoryConditionFromTheCriteriaTestsTheCategorysName)
{
    AdminSession s({}, dbName);
    s.exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) values "
                          "(910, 4, '01', '服装', 0, 0), (911, 4, '03', '鞋类', 0, 0)"));
    // The last two cases are the telling ones: "01 服装" must match nothing, and "not equal" must
    // keep the shoes. The first product's code begins with 01 and the shoes' with 03, as the two
    // categories' codes do.
    const struct {
        const char *field, *compare, *value;
        QStringList expected;
    } cases[] = {
        {"商品分类1", "等于", "服装", intoShop},
        {"商品分类1", "等于", "鞋类", backToWarehouse},
        {"商品分类1", "等于", "01 服装", {}},
        {"商品分类1", "不等于", "服装", backToWarehouse},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.compare) + " " + c.value);
        // A new dialog per case keeps the previous case's condition out of the grid.
        frmRp_BillHzb_1 d;
        d.txtFromDate->setDate(QDate(2024, 3, 1));
        d.txtToDate->setDate(QDate(2024, 3, 31));
        d.optTranType[0]->click();
        auto *g = d.Filter1->Grid();
        // Row 1 is the first condition line below the header.
        g->setTextMatrix(1, zq::outside::ConditionBuilder::ColField, QString::fromUtf8(c.field));
        g->setTextMatrix(1, zq::outside::ConditionBuilder::ColCompare, QString::fromUtf8(c.compare));
        g->setTextMatrix(1, zq::outside::ConditionBuilder::ColValue, QString::fromUtf8(c.value));
        d.cmdOK_Click();
        ASSERT_TRUE(d.IsOk());
        const BillHzbCriteria &k = d.criteria();
        EXPECT_EQ(k.TranType, 310);
        // Passes the dialog's criteria straight to the report, so the condition text and its bound
        // values are tested together.
        EXPECT_EQ(rows(StockReport().Rp_BillTotal(k.FromDate, k.ToDate, k.QuerySql, k.TranType, k.InStock, k.OutStock)),
                  c.expected);
    }
    // Removes the categories again, since other tests use the same account set.
    s.exec(QStringLiteral("delete from t_Item where FItemID in (910, 911)"));
}
