// The purchase order reports: the queries of RpOrder (orders in force,
// colours grouped trimmed, the completion filter), the open order lines of
// Rp_UnCplOrderMxb, the three windows' size matrices, the purchase-price
// right on screen, print and export, and size groups kept per connection.

#include "purfixture_test.h"

#include "db/connection.h"
#include "modal.h"
#include "outside/conditionbuilder.h"
#include "outside/gridexport.h"
#include "print/gridprint.h"
#include "purreport/openorderlines.h"
#include "purreport/ordercompletion.h"
#include "purreport/ordercriteria.h"
#include "purreport/ordersummary.h"
#include "purreport/rporder.h"
#include "ui/supertextbox.h"
#include "ui/toolband.h"
#include "workbook.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPdfWriter>

using namespace zq::purreport;
using namespace zq::purreport::Internal;
using namespace purfixture;

namespace {

// May 2024 on top of the purchase fixture: supplier C; a scarf without
// sizes and a coat at 12.3456; orders in force (one with FDeleted null, a
// colour stored with a trailing blank, 2.5 + 2.5 pieces), a blanked-out
// one and one after the range; receipts and returns of the range, one of
// a product not ordered in it; April orders and receipts of supplier C,
// one receipt before his first order of the product.
void loadOrders(zq::database::AdminSession &s)
{
    // An entry and its size rows are joined by FInterID, FItemID and FRowKey, and their quantities
    // must agree: order 21 has 6 pieces, stored as 2.5 + 1 + 2.5. Sizes 51, 52 and 53 are S, M and
    // L of group 50; 61 and 62 are 38 and 39 of group 60. Changing a quantity here shifts expected
    // figures in several tests.
    const char *const statements[] = {
        "insert into t_Supplier (FItemID, FNumber, FName) values (11, '11', '供应商C')",
        "insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FProductNo, FRetailPrice_1, FPurPrice) values "
        "(500, '04.001', '围巾', 0, 'P500', 50, 10), (600, '05.001', '外套''%_', 50, 'P600', 30, 12.3456)",
        "update t_ICItem set FPurPrice = 20 where FItemID = 100",
        "update t_ICItem set FPurPrice = 100 where FItemID = 300",
        "insert into ICOrder (FInterID, FTranType, FDate, FBillNo, FOrgaID, FDeleted) values "
        "(21, 11, '2024-05-02', 'D21', 11, null), (22, 11, '2024-05-03', 'D22', 9, 0), "
        "(23, 11, '2024-05-04', 'D23', 11, 1), (24, 11, '2024-06-01', 'D24', 11, 0), "
        "(25, 11, '2024-04-25', 'D25', 11, 0)",
        "insert into ICOrderEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FRetailPrice) values "
        "(21, 1, 100, 'a', 6, 20, 120), (22, 1, 100, 'b', 4, 20, 120), (22, 2, 500, 'c', 5, 10, 50), "
        "(22, 3, 600, 'd', 3, 12.3456, 30), (23, 1, 100, 'e', 100, 20, 120), (24, 1, 100, 'f', 7, 20, 120), "
        "(25, 1, 300, 'g', 10, 100, 300)",
        "insert into ICOrderEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
        "(21, 100, 'a', '红', 51, 2.5), (21, 100, 'a', '红 ', 51, 1), (21, 100, 'a', '红', 52, 2.5), "
        "(22, 100, 'b', '蓝', 53, 4), (22, 500, 'c', '', 0, 5), (22, 600, 'd', '黑', 51, 3), "
        "(23, 100, 'e', '红', 51, 100), (24, 100, 'f', '红', 51, 7), (25, 300, 'g', '黑', 62, 10)",
        "insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOrgaID, FDeleted) values "
        "(30, 112, '2024-04-20', 'J30', 1, 11, 0), (31, 112, '2024-05-10', 'J31', 1, 11, 0), "
        "(32, 112, '2024-05-11', 'J32', 1, 9, 0), (33, 114, '2024-05-12', 'T33', 1, 9, 0), "
        "(34, 112, '2024-05-13', 'J34', 1, 11, null), (35, 112, '2024-04-26', 'J35', 1, 11, 0), "
        "(36, 114, '2024-04-27', 'T36', 1, 11, 0)",
        "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FRetailPrice) values "
        "(30, 1, 100, 'a', 2, 20, 120), (31, 1, 100, 'b', 4.5, 20, 120), (32, 1, 100, 'c', 5, 20, 120), "
        "(32, 2, 500, 'd', 2, 10, 50), (33, 1, 100, 'e', 1, 20, 120), (34, 1, 300, 'f', 2, 100, 300), "
        "(35, 1, 300, 'g', 4, 100, 300), (36, 1, 300, 'h', 1, 100, 300)",
        "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
        "(30, 100, 'a', '红', 52, 2), (31, 100, 'b', '红', 51, 3.5), (31, 100, 'b', '红', 53, 1), "
        "(32, 100, 'c', '蓝', 53, 5), (32, 500, 'd', '', 0, 2), (33, 100, 'e', '蓝', 53, 1), "
        "(34, 300, 'f', '黑', 61, 2), (35, 300, 'g', '黑', 62, 4), (36, 300, 'h', '黑', 62, 1)",
    };
    // Run in the order listed, one statement at a time. fromUtf8 is needed for the Chinese names
    // and colours.
    for (const char *sql : statements) s.exec(QString::fromUtf8(sql));
}

const QDate May1{2024, 5, 1}, May31{2024, 5, 31}, April1{2024, 4, 1}, April30{2024, 4, 30};

// Lists the groups as "group:size" in the order they are read, so the comparisons check the order
// of the sizes as well.
QStringList sizeGroups(zq::db::Connection &cn)
{
    QStringList out;
    for (const zq::common::SizeName &s : zq::common::readSizeGroups(cn))
        out << QStringLiteral("%1:%2").arg(s.groupId).arg(s.size);
    return out;
}

}  // namespace

class OrderReports : public PurReports {
protected:
    // Builds its own account set instead of calling the base version, so the order data does not
    // mix with that of another suite. The order of calls matters: freshAccountSet fills dbName,
    // load brings the products that loadOrders updates, and the components are registered before a
    // test opens a window.
    static void SetUpTestSuite()
    {
        connString = zqtest::freshAccountSet(&dbName);
        purfixture::load(connString);
        zq::database::AdminSession s({}, dbName);
        loadOrders(s);
        zq::outside::registerComponents();
        zq::pageset::registerFormatGrid();
        zq::pageset::registerPageSet();
        zq::purreport::registerPurReportComponents();
    }
};

TEST_F(OrderReports, OrderQueriesCountOrdersInForceWithColoursTrimmed)
{
    const QString shirtS = QStringLiteral("01.02.001|红|S");
    // Red S is 2.5 + 1 = 3.5, the second part coming from the colour stored with a trailing blank.
    // D21 counts although its FDeleted is null; the 100 pieces of D23 and the 7 of June do not.
    // FSizeID is the product's size group, 50, not the id of a size. The query leaves 37.0368
    // unrounded. In the escaped condition just the first % is a wildcard, so it finds names ending
    // in '%_.
    const struct {
        const char *what;
        int user;
        const char *supplier;
        zq::db::Condition condition;
        QStringList rows;   // FNumber|FColor|FSize|FQty|FAmount|FRetailAmount|FSizeID
    } cases[] = {
        {"every supplier: one row per trimmed colour, a line without size apart", Manager, "", {},
         {shirtS + "|3.5|70|420|50", "01.02.001|红|M|2.5|50|300|50", "01.02.001|蓝|L|4|80|480|50",
          "04.001|||5|50|250|0", "05.001|黑|S|3|37.0368|90|50"}},
        {"one supplier by whole name", Manager, "供应商C", {},
         {shirtS + "|3.5|70|420|50", "01.02.001|红|M|2.5|50|300|50"}},
        {"a part of a name matches nothing", Manager, "供应商", {}, {}},
        {"the condition's product, with quote and wildcards taken literally", Manager, "",
         {QStringLiteral("t5.FName like ?"), {QStringLiteral("%'\\%\\_")}},
         {"05.001|黑|S|3|37.0368|90|50"}},
        {"without 702 no order amount", NoPrice, "供应商C", {},
         {shirtS + "|3.5||420|50", "01.02.001|红|M|2.5||300|50"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        login(c.user);
        // The same rows are expected with either class number.
        for (int itemClass : {11, 0}) {
            zq::db::Connection cn(connString);
            auto rs = RpOrder().OrderHzb(itemClass, May1, May31, c.condition, QString::fromUtf8(c.supplier), &cn);
            // Without right 702 the purchase amount is empty while the retail amount stays, so the
            // row is kept and not dropped.
            EXPECT_EQ(rows(rs, {"FNumber", "FColor", "FSize", "FQty", "FAmount", "FRetailAmount", "FSizeID"}), c.rows);
            // Only the sizes of the groups of the products found.
            EXPECT_EQ(sizeGroups(cn),
                      c.rows.isEmpty() ? QStringList() : (QStringList{"50:S", "50:M", "50:L"}));
        }
    }
}

TEST_F(OrderReports, OrderCompletionByCplAgainstReceiptsOfTheRange)
{
    // Ordered, received, open. Blue L received 5 and returned 1, which covers the 4 ordered. Red L
    // was received without being ordered, but the shirt itself was ordered in May, so it appears
    // with -1. Red M shows nothing received because its receipt J30 is from April.
    const QString redS = QStringLiteral("01.02.001|红|S|3.5|3.5|0"), redM = QStringLiteral("01.02.001|红|M|2.5|0|2.5"),
                  redL = QStringLiteral("01.02.001|红|L|0|1|-1"), blueL = QStringLiteral("01.02.001|蓝|L|4|4|0"),
                  scarf = QStringLiteral("04.001|||5|2|3"), coat = QStringLiteral("05.001|黑|S|3|0|3");
    // 1 keeps lines with nothing open, 2 those with a positive remainder, 3 those received beyond
    // the order. 0 keeps everything, and so do 4 and -1, which lie outside the three filters.
    const struct {
        int cpl;
        QStringList rows;   // FNumber|FColor|FSize|FOrderQty|FCplQty|FUnCplQty
    } cases[] = {
        // Shoes received in May were not ordered in May: not counted.
        {0, {redS, redM, redL, blueL, scarf, coat}},
        {1, {redS, blueL}},
        {2, {redM, scarf, coat}},
        {3, {redL}},
        {4, {redS, redM, redL, blueL, scarf, coat}},
        {-1, {redS, redM, redL, blueL, scarf, coat}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cpl);
        // A fresh connection per filter, so that the groups checked below are those of this run.
        zq::db::Connection cn(connString);
        auto rs = RpOrder().OrderCplHzb(May1, May31, {}, c.cpl, QString(), &cn);
        EXPECT_EQ(rows(rs, {"FNumber", "FColor", "FSize", "FOrderQty", "FCplQty", "FUnCplQty"}), c.rows);
        // The size groups of everything ordered or received, whatever Cpl keeps.
        EXPECT_EQ(sizeGroups(cn), (QStringList{"50:S", "50:M", "50:L"}));
    }
    // A supplier applies to both sides: A's receipts against A's orders.
    zq::db::Connection cn(connString);
    // Supplier C's red lines drop out on both sides. The blue shirt still balances, since receipt
    // J32 and return T33 both belong to A.
    EXPECT_EQ(rows(RpOrder().OrderCplHzb(May1, May31, {}, 0, QStringLiteral("供应商A"), &cn),
                   {"FNumber", "FColor", "FSize", "FOrderQty", "FCplQty", "FUnCplQty"}),
              (QStringList{blueL, scarf, coat}));
}

TEST_F(OrderReports, OpenOrderLinesPerSupplier)
{
    // There is no date range, so C's red S includes the June order: 3.5 + 7 - 3.5 = 7. His shoes
    // are 10 - 4 + 1 = 7, the return opening one pair again. Supplier 0 stands for all of them.
    const struct {
        const char *what;
        int user, orga;
        QStringList rows;   // FNumber|FColor|FSize|FQty|FPurPrice|FSizeID
    } cases[] = {
        // C: red S 3.5 + 7 ordered less 3.5 received; red M's receipt came
        // before his first order of the shirt; shoes ordered 10, received
        // 4, returned 1; a size received but never ordered is not open.
        {"one supplier", Manager, 11,
         {"01.02.001|红|S|7|20|50", "01.02.001|红|M|2.5|20|50", "02.001|黑|39|7|100|60"}},
        // A adds red S 3 less 1 (his March receipt came before the order),
        // the scarf 5 less 2 and the coat; his blue L is complete.
        {"every supplier", Manager, 0,
         {"01.02.001|红|S|9|20|50", "01.02.001|红|M|2.5|20|50", "02.001|黑|39|7|100|60", "04.001|||3|10|0",
          "05.001|黑|S|3|12.3456|50"}},
        {"without 702 no purchase price", NoPrice, 11,
         {"01.02.001|红|S|7||50", "01.02.001|红|M|2.5||50", "02.001|黑|39|7||60"}},
        // Orders carry no store: a bound user sees them all.
        {"a bound user", Bound, 11, {"01.02.001|红|S|7|20|50", "01.02.001|红|M|2.5|20|50", "02.001|黑|39|7|100|60"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        zq::db::Connection cn(connString);
        // The supplier comes first, the user second. The user is passed to the database function
        // as an argument, so this test does not log in.
        auto rs = cn.OpenRecordset(QStringLiteral("select * from Rp_UnCplOrderMxb(?, ?)"), {c.orga, c.user});
        EXPECT_EQ(rows(rs, {"FNumber", "FColor", "FSize", "FQty", "FPurPrice", "FSizeID"}), c.rows);
        // The full range of the groups 50 and 60 is listed in all the cases, including sizes that
        // have no open quantity.
        EXPECT_EQ(sizeGroups(cn), (QStringList{"50:S", "50:M", "50:L", "60:38", "60:39"}));
    }
}

TEST_F(OrderReports, SizeMatrixOfTheThreeWindows)
{
    const QStringList sml{"S", "M", "L"};
    const struct {
        const char *what;
        int report;
        QStringList header, body;   // every cell of the header rows, then of the rows under them
    } cases[] = {
        {"order summary: cells add, a line without size on its own row, 12.3456 x 3", 21,
         {"商品代码|商品名称|货号|颜色|S|M|L|小计|单价|金额|零售价|零售金额"},
         {"01.02.001|衬衫A|P100|红|3.5|2.5||6|20.00|120.00|120.00|720.00",
          "01.02.001|衬衫A|P100|蓝|||4|4|20.00|80.00|120.00|480.00",
          "||P100(小计)||3.5|2.5|4|10||200.00||1,200.00",
          "04.001|围巾|P500|||||5|10.00|50.00|50.00|250.00",
          "05.001|外套'%_|P600|黑|3|||3|12.35|37.04|30.00|90.00",
          "合计|||||||18|15.95|287.04||1,540.00"}},
        {"order completion: ordered, received and open per size", 22,
         {"商品代码|名称|货号|颜色|S|S|S|M|M|M|L|L|L|订货合计|完成合计|未完成合计|零售价|零售金额",
          "商品代码|名称|货号|颜色|订|完|未|订|完|未|订|完|未|订货合计|完成合计|未完成合计|零售价|零售金额"},
         {"01.02.001|衬衫A|P100|红|3.5|3.5||2.5||2.5||1|-1|6|4.5|1.5|120.00|180.00",
          "01.02.001|衬衫A|P100|蓝|||||||4|4||4|4||120.00|",
          "||P100(小计)||3.5|3.5||2.5||2.5|4|5|-1|10|8.5|1.5||180.00",
          "04.001|围巾|P500|||||||||||5|2|3|50.00|150.00",
          "05.001|外套'%_|P600|黑|3||3|||||||3||3|30.00|90.00",
          "合计|||||||||||||18|10.5|7.5||420.00"}},
        {"open order lines: two size groups, amounts exact", 23,
         {"商品代码|品名|货号|颜色|S|M|L|合计|单价|金额|零售价|零售金额",
          "商品代码|品名|货号|颜色|38|39||合计|单价|金额|零售价|零售金额"},
         {"01.02.001|衬衫A|P100|红|9|2.5||11.5|20.00|230.00|120.00|1,380.00",
          "02.001|皮鞋|P300|黑||7||7|100.00|700.00|300.00|2,100.00",
          "04.001|围巾|P500|||||3|10.00|30.00|50.00|150.00",
          "05.001|外套'%_|P600|黑|3|||3|12.35|37.04|30.00|90.00",
          "||合计|||||24.5||997.04||3,720.00"}},
    };
    // In order: first day, last day, supplier, condition and the condition's text. An empty
    // supplier means all.
    OrderCriteria may{May1, May31, QString(), {}, QString()};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Held by the common base class, so that toolbar, grid and colours can be checked in the
        // same way for the three windows. Just the setup before the fill depends on the class.
        std::unique_ptr<zq::reportframe::ReportWindow> w;
        if (c.report == 21) {
            auto *o = new frmRp_OrderHzb;
            o->takeCriteria(may);
            w.reset(o);
        } else if (c.report == 22) {
            auto *o = new frmRp_OrderCplHzb;
            o->takeCriteria(may);
            // This window opens on the unfinished lines. Without this choice the finished blue
            // shirt would be missing from the body.
            o->setCompletion(QStringLiteral("（全部）"));
            w.reset(o);
        } else {
            auto *o = new frmRp_OrderUnCplMxb;
            o->setSupplier(0, QString());
            w.reset(o);
        }
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // Fills through the toolbar, the way a user does, and not by a direct call of FillData.
        w->actBar_ToolClick(QStringLiteral("refresh"));
        // A failed fill would show up as a message box; checking this first separates it from a
        // wrong figure in the grid.
        EXPECT_EQ(zq::ui::MsgBoxHook::messages().size(), 0);
        // Read from row 0, allCells returns the whole grid, and its first FixedRows strings are
        // the header.
        EXPECT_EQ(allCells(*w->Flex, 0).mid(0, w->Flex->FixedRows()), c.header);
        EXPECT_EQ(allCells(*w->Flex, w->Flex->FixedRows()), c.body);
        const int last = w->Flex->Rows() - 1;
        // The total is the last row in all three windows, but the open lines report gives it
        // another colour.
        EXPECT_EQ(w->Flex->cellProperty(zq::ui::FlexGrid::PropBackColor, last, 0).toLongLong(),
                  qint64(c.report == 23 ? 0xC0C0FF : 0xFFFFC0));
    }
}

TEST_F(OrderReports, OrderWindowsLabelsChoiceAndEmptyRange)
{
    frmRp_OrderCplHzb cpl;
    // The window lives on the stack, so closing it must not delete it.
    cpl.setAttribute(Qt::WA_DeleteOnClose, false);
    // Opens on the open lines.
    EXPECT_EQ(cpl.actBar->tool(QStringLiteral("cpl")).text(), QStringLiteral("未完成"));
    // The same number that makes OrderCplHzb keep the lines with a positive remainder.
    EXPECT_EQ(cpl.completion(), 2);
    EXPECT_FALSE(cpl.actBar->hasTool(QStringLiteral("pageset")));
    cpl.takeCriteria({May1, May31, QStringLiteral("供应商C"), {}, QStringLiteral("(无)")});
    EXPECT_EQ(cpl.lblSupplier->text(), QStringLiteral("供应商：供应商C"));
    EXPECT_EQ(cpl.lblDate->text(), QStringLiteral("订货日期：2024-05-01 ～ 2024-05-31"));
    cpl.FillData();
    // Of C's May lines just red M is open. A zero is left blank in a line but written as 0 in the
    // total. His red L, received without an order, has a negative remainder and does not appear.
    EXPECT_EQ(gridRows(*cpl.Flex, {"FColor", "FOrderQty", "FCplQty", "FUnCplQty"}),
              (QStringList{"红|2.5||2.5", "|2.5|0|2.5"}));
    // Picking an entry runs the query again.
    cpl.actBar->tool(QStringLiteral("cpl")).setListIndex(1);
    // The signal is emitted by hand after setListIndex, and the handler then fills the grid with
    // the criteria taken earlier: still May and supplier C.
    emit cpl.actBar->ComboChange(QStringLiteral("cpl"));
    EXPECT_EQ(gridRows(*cpl.Flex, {"FNumber", "FColor", "FOrderQty", "FCplQty"}),
              (QStringList{"01.02.001|红|3.5|3.5", "合计||3.5|3.5"}));

    // A range without orders: one header row, no body, no total.
    frmRp_OrderHzb sum;
    sum.setAttribute(Qt::WA_DeleteOnClose, false);
    sum.takeCriteria({QDate(2023, 1, 1), QDate(2023, 1, 31), QString(), {}, QString()});
    sum.FillData();
    // The header row is there even when nothing was found, so the first body row can be computed
    // from FixedRows in this case too.
    EXPECT_EQ(sum.Flex->FixedRows(), 1);
    EXPECT_EQ(sum.Flex->Rows(), 1);
    EXPECT_EQ(sum.lblSupplier->text(), QStringLiteral("供应商：(全部)"));

    // Open lines of a supplier without any: the total row alone.
    frmRp_OrderUnCplMxb open;
    open.setAttribute(Qt::WA_DeleteOnClose, false);
    // Supplier B has receipts in the fixture but no open orders. In contrast to the order summary,
    // this window keeps its total row when it is empty, with 0 pieces and amounts of 0.00.
    open.setSupplier(10, QStringLiteral("供应商B"));
    open.FillData();
    EXPECT_EQ(open.lblOrga->text(), QStringLiteral("供应商:供应商B"));
    EXPECT_EQ(allCells(*open.Flex, open.Flex->FixedRows()), (QStringList{"||合计||0||0.00||0.00"}));
}

TEST_F(OrderReports, CriteriaDialogsCheckBeforeTheyTakeAnything)
{
    {
        // One dialog is used for all the attempts: a refused OK must leave it usable, with Isok
        // false and the entries kept for correction.
        frmRp_OrderHzb_1 d;
        d.Init({QStringLiteral("商品名称041)")}, {QStringLiteral("t5.FName")});
        d.txtFromDate->setDate(May1);
        d.txtToDate->setDate(May31);
        // An incomplete condition row.
        d.Filter->Grid()->setTextMatrix(1, zq::outside::ConditionBuilder::ColField, QStringLiteral("商品名称"));
        // The row names a field but has neither comparison nor value. It is refused, not silently
        // skipped, which would have widened the result.
        d.cmdOK_Click();
        EXPECT_FALSE(d.Isok());
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("条件设置不正确!"));
        // Completes the row so that the next refusal can come from the date alone.
        d.Filter->Grid()->setTextMatrix(1, zq::outside::ConditionBuilder::ColCompare, QStringLiteral("包含"));
        d.Filter->Grid()->setTextMatrix(1, zq::outside::ConditionBuilder::ColValue, QStringLiteral("'%_"));
        // A date box that holds no date is named.
        d.txtFromDate->editor()->setText(QStringLiteral("2024-13-45"));
        d.cmdOK_Click();
        EXPECT_FALSE(d.Isok());
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("“起始日期”不是正确的日期！"));
        d.txtFromDate->setDate(May1);
        // The list's entry for all suppliers must reach the criteria as an empty string. Passed on
        // as it stands, it would be compared with supplier names, and a whole-name match would
        // find nothing.
        d.txtSupplier->setText(QStringLiteral("(全部)"));
        d.cmdOK_Click();
        ASSERT_TRUE(d.Isok());
        EXPECT_EQ(d.criteria().Supplier, QString());
        EXPECT_EQ(d.criteria().FromDate, May1);
        // The condition's value is found literally: only the coat.
        frmRp_OrderHzb w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        // Carries the dialog's result into the window, so the check covers the whole path from the
        // typed condition to the rows.
        w.takeCriteria(d.criteria());
        w.FillData();
        EXPECT_EQ(gridRows(*w.Flex, {"FNumber", "FQty"}), (QStringList{"05.001|3", "合计|3"}));
    }
    {
        frmRp_OrderUnCplMxb_1 d;
        d.txtOrga->setText(QString());   // whatever supplier stood ready
        d.cmdOK_Click();
        EXPECT_FALSE(d.Isok());
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("请选择供应商！"));
        // setItem gives the box an id, a number and a name. The report is run by the id, and the
        // name is shown in its label.
        d.txtOrga->setItem({11, QStringLiteral("11"), QStringLiteral("供应商C")});
        d.cmdOK_Click();
        ASSERT_TRUE(d.Isok());
        EXPECT_EQ(d.OrgaID(), 11);
        EXPECT_EQ(d.OrgaName(), QStringLiteral("供应商C"));
    }
}

TEST_F(OrderReports, TwoConnectionsKeepTheirOwnSizeGroupsAndNothingPermanentIsWritten)
{
    zq::db::Connection may(connString), april(connString);
    // Both runs finish before either result is read, so a table shared between the connections
    // would show April's groups in place of May's.
    auto mayRows = RpOrder().OrderCplHzb(May1, May31, {}, 0, QString(), &may);
    auto aprilRows = RpOrder().OrderCplHzb(April1, April30, {}, 0, QString(), &april);
    // In April just the shoes were ordered: 10, less 4 received and 1 returned, so 3 are complete
    // and 7 open. The shirts received on 20 April had no order in the range and are left out.
    EXPECT_EQ(rows(aprilRows, {"FNumber", "FColor", "FSize", "FOrderQty", "FCplQty", "FUnCplQty"}),
              (QStringList{"02.001|黑|39|10|3|7"}));
    EXPECT_EQ(sizeGroups(may), (QStringList{"50:S", "50:M", "50:L"}));
    EXPECT_EQ(sizeGroups(april), (QStringList{"60:38", "60:39"}));
    // Red S, M and L, blue L, the scarf and the coat: May's result is unchanged by the April
    // query.
    EXPECT_EQ(rows(mayRows, {"FNumber"}).size(), 6);
    // Work tables are temporary; no permanent one by their names.
    auto permanent = may.OpenRecordset(QStringLiteral(
        "select count(*) as n from pg_class c join pg_namespace n on n.oid = c.relnamespace "
        "where n.nspname not like 'pg_temp%' and lower(c.relname) in "
        "('tmp_sizegroup', 'tmp_orderhzb', 'tmp_ordercplhzb', 'tmp_uncplorder', 'orderhzb')"));
    EXPECT_EQ((*permanent)["n"].toInt(), 0);
}

TEST_F(OrderReports, WithoutThePurchasePriceRightNoPurchaseFigureIsPrintedOrExported)
{
    const QString dir = QDir(zqtest::tempDir()).filePath(QStringLiteral("orderprints"));
    QDir().mkpath(dir);
    const QString xlsx = QDir(zqtest::tempDir()).filePath(QStringLiteral("order.xlsx"));
    // Stays in force for all four exports below and is taken out at the end of the test. The path
    // is captured by value, so the chooser does not depend on a local variable.
    zq::outside::setSavePathChooser([xlsx](QWidget *, const QString &) { return xlsx; });
    // The summary calls its price column FPrice, the open lines FPurPrice. The completion window
    // is not in the list because its columns hold quantities and retail figures alone.
    const struct {
        int report;
        std::vector<const char *> hidden;
        const char *figure;   // a purchase amount as the workbook holds it
    } windows[] = {{21, {"FPrice", "FAmount"}, "287.04"}, {23, {"FPurPrice", "FAmount"}, "997.04"}};
    for (const auto &win : windows) {
        for (int user : {NoPrice, Manager}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(win.report).arg(user).toStdString());
            // The login comes before the window is built and filled, so that both happen under
            // this user's rights.
            login(user);
            std::unique_ptr<zq::reportframe::ReportWindow> w;
            if (win.report == 21) {
                auto *o = new frmRp_OrderHzb;
                o->takeCriteria({May1, May31, QString(), {}, QString()});
                w.reset(o);
            } else {
                auto *o = new frmRp_OrderUnCplMxb;
                o->setSupplier(0, QString());
                w.reset(o);
            }
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->actBar_ToolClick(QStringLiteral("refresh"));
            // Not on screen: empty and hidden.
            for (const char *key : win.hidden) {
                const int col = w->Flex->ColIndex(QString::fromLatin1(key));
                EXPECT_EQ(w->Flex->ColHidden(col), user == NoPrice) << key;
                // For the manager the visible column is enough here; his figures are checked in
                // the workbook below.
                if (user != NoPrice) continue;
                for (int r = w->Flex->FixedRows(); r < w->Flex->Rows(); ++r)
                    EXPECT_EQ(w->Flex->TextMatrix(r, col), QString()) << key << r;
            }
            // Not on paper: the printed columns leave them out, and the PDF is written.
            QPdfWriter sink(QDir(dir).filePath(QStringLiteral("layout.pdf")));
            const zq::print::GridPageLayout layout = zq::print::layoutGridPages(*w->Flex, {}, sink);
            // Checked on the page layout and not in the finished PDF, whose text is hard to
            // search: a column absent from layout.columns is not printed.
            for (const char *key : win.hidden)
                EXPECT_EQ(layout.columns.contains(w->Flex->ColIndex(QString::fromLatin1(key))), user != NoPrice) << key;
            // The four passes print into one directory, so the test expects one file more than
            // before and not a fixed number.
            const int before = int(QDir(dir).entryList({QStringLiteral("*.pdf")}).size());
            qputenv("ZQ_PRINT_PDF_DIR", dir.toUtf8());
            w->actBar_ToolClick(QStringLiteral("print"));
            qunsetenv("ZQ_PRINT_PDF_DIR");
            EXPECT_EQ(int(QDir(dir).entryList({QStringLiteral("*.pdf")}).size()), before + 1);
            // Not in the workbook.
            QFile::remove(xlsx);
            w->actBar_ToolClick(QStringLiteral("export"));
            // Proves that this pass wrote the workbook, since the previous one was removed just
            // before the export.
            ASSERT_TRUE(QFile::exists(xlsx)) << zq::ui::MsgBoxHook::last().prompt.toStdString();
            const QStringList cells = zqtest::workbookCells(xlsx);
            // The figure is the report's total purchase amount, so it would also reveal a total
            // that was left in although the lines had been emptied.
            EXPECT_EQ(cells.contains(QString::fromLatin1(win.figure)), user == Manager);
            // Joined first, because the cell holds the full name 外套'%_ and a search for an equal
            // cell would miss it. Finding the coat shows that the goods themselves were exported
            // for both users.
            EXPECT_TRUE(cells.join(QLatin1Char('\n')).contains(QStringLiteral("外套")));
        }
    }
    zq::outside::setSavePathChooser({});
}
