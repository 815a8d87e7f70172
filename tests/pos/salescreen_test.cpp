// The sale screen: start-up, a sale scanned and settled through the payment
// window, saved as a counter sale with its own number, shown on the pole
// display and printed; the keys that settle; the entry class.

#include "billgrid/lsbill.h"
#include "billgrid/module.h"
#include "common/savecheck.h"
#include "cuttingproxy.h"
#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/localserver.h"
#include "db/savescope.h"
#include "gridcheck.h"
#include "keyboard.h"
#include "modal.h"
#include "pos/RunPos.h"
#include "pos/frmMain.h"
#include "pos/frmPreSendItem.h"
#include "pos/frmRegBill.h"
#include "pos/frmSetPara.h"
#include "pos/frmSettle.h"
#include "pos/module.h"
#include "pos_fixture.h"
#include "print/escpos.h"
#include "print/portwriter.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/toolband.h"
#include "ui/typededits.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <libpq-fe.h>
#include <thread>

namespace postest {

namespace {

using zq::pos::frmMain;
using zq::pos::frmSettle;

class SaleScreen : public PosTest {
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        setProfile("AmountDecimalBit", "2");
        setProfile("PriceDecimalBit", "2");
    }
    void TearDown() override
    {
        screen.reset();
        PosTest::TearDown();
    }
    frmMain *open(int billId = 0)
    {
        screen = std::make_unique<frmMain>();
        screen->setBillID(billId);
        screen->startUp();
        screen->resize(1000, 700);
        screen->show();
        return screen.get();
    }
    zq::ui::FlexGrid *lines() const { return screen->lsBill()->flex(); }
    void scan(const QString &code) { PosTest::scan(screen.get(), code); }
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
    {
        zq::ui::FlexGrid *g = lines();
        QWidget *to = g->isEditing() ? g->editorWidget() : g;
        zqtest::sendKey(to, QEvent::KeyPress, key, mods, text);
        zqtest::sendKey(to, QEvent::KeyRelease, key, mods, text);
    }
    QString lastSale()
    {
        return scalar(QStringLiteral(
                          "select concat_ws('/', FTranType, FBillNo, FOutStockID = ?, FMachine, FClassName, "
                          "trim_scale(FSumQty), trim_scale(FSumAmount), trim_scale(FGetAmount), trim_scale(FChange), "
                          "trim_scale(FGetCash), FBillerID, FPosGetMoney, FPrintTimes) "
                          "from ICStockBill order by FInterID desc limit 1"),
                      {store})
            .toString();
    }

    std::unique_ptr<frmMain> screen;
};

TEST_F(SaleScreen, AScannedSaleIsSettledSavedShownAndPrinted)
{
    setTill();
    setTemplate(QStringLiteral("[单号]\r\n[品名][数量]\r\n合计[合计]\r\n找零[找零]"), 0, 1, 1);
    open();
    ASSERT_TRUE(screen->started());
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    scan(QStringLiteral("690A1"));
    scan(QStringLiteral("690B2"));

    payWith("50");
    press(Qt::Key_F2);
    ASSERT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    const QString billNo = scalar(QStringLiteral("select FBillNo from ICStockBill")).toString();
    EXPECT_TRUE(billNo.startsWith(QStringLiteral("YD"))) << billNo.toStdString();
    EXPECT_EQ(lastSale(), QStringLiteral("99/%1/t/001/早班/2/35.5/50/14.5/35.5/1/0/1").arg(billNo));
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', e.FItemID, d.FColor, trim_scale(e.FAmount)) "
                                    "from ICStockBillEntry e join ICStockBillEntry_1 d on d.FInterID = e.FInterID "
                                    "and d.FRowKey = e.FRowKey order by e.FEntryID")),
              (QStringList{QStringLiteral("%1/红/10").arg(itemA), QStringLiteral("%1/红/25.5").arg(itemB)}));

    // The pole display: each price, the total, then the change.
    using zq::print::CustomerDisplay;
    using zq::print::esc::DisplayMode;
    EXPECT_EQ(readFile(displayFile).toHex(' '),
              (CustomerDisplay::commandBytes(DisplayMode::Price, cur("10"))
               + CustomerDisplay::commandBytes(DisplayMode::Price, cur("25.5"))
               + CustomerDisplay::commandBytes(DisplayMode::Total, cur("35.5"))
               + CustomerDisplay::commandBytes(DisplayMode::Change, cur("14.5")))
                  .toHex(' '));
    // The screen is ready for the next sale and shows what this one took.
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("lblChange"))->text(), QStringLiteral("上单找零：14.5"));
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("lblGetAmount"))->text(), QStringLiteral("上单客付：50"));
    EXPECT_EQ(lines()->Rows(), 2);
    const QByteArray receipt = readFile(printFile);
    EXPECT_TRUE(receipt.contains(billNo.toLatin1())) << receipt.constData();
    EXPECT_TRUE(receipt.contains("  35.50")) << receipt.constData();
    EXPECT_TRUE(receipt.contains("  14.50")) << receipt.constData();

    // A second sale gets a number of its own.
    scan(QStringLiteral("690A1"));
    payWith("10");
    press(Qt::Key_F2);
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct FBillNo) from ICStockBill where FTranType = 99")).toInt(), 2);
}

// The counter's refusals name the line and the cell and the text typed: a
// A product without sizes and of one colour is sold from that colour's cell,
// shown so, whether its code names no colour (the style number) or another
// (a barcode row of another colour).
TEST_F(SaleScreen, AProductOfOneColourIsSoldFromItsOneCellWhateverTheCodeNames)
{
    setTill();
    exec(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID) values (?, '691A1', '黑', 0)"),
         {itemA});
    open();
    screen->toolBands()->tool(QStringLiteral("noprint")).setChecked(true);
    scan(QStringLiteral("A1"));
    scan(QStringLiteral("691A1"));
    zq::ui::FlexGrid *g = lines();
    const int colour = g->ColIndex(QStringLiteral("FColor"));
    EXPECT_EQ((QStringList{g->TextMatrix(1, colour), g->TextMatrix(2, colour)}),
              (QStringList{QStringLiteral("红"), QStringLiteral("红")}));
    payWith("50");
    press(Qt::Key_F2);
    ASSERT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    EXPECT_EQ(column(QStringLiteral("select d.FColor from ICStockBillEntry_1 d order by d.FRowKey")),
              (QStringList{QStringLiteral("红"), QStringLiteral("红")}));
}

// quantity with letters or half a piece, a price with more places than
// money keeps; the line keeps what it had.
TEST_F(SaleScreen, RefusalsAtTheCounterNameTheCell)
{
    setTill();
    open();
    scan(QStringLiteral("690A1"));
    zq::ui::FlexGrid *g = lines();
    const int qty = g->ColIndex(QStringLiteral("FQty"));
    const QString amount = g->TextMatrix(1, g->ColIndex(QStringLiteral("FAmount")));
    const struct {
        const char *typed, *refusal;
    } refused[] = {{"12a", "第1行的数量“12a”不是数字！"}, {"1.5", "第1行的数量“1.5”不是整数：数量以件计！"}};
    for (const auto &r : refused) {
        SCOPED_TRACE(r.typed);
        zq::ui::MsgBoxHook::clear();
        if (g->isEditing()) g->FinishEditing(true);
        g->Select(1, qty);
        zqtest::typeIntoGrid(g, QLatin1String(r.typed));
        press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QString::fromUtf8(r.refusal));
        if (g->isEditing()) g->FinishEditing(true);
        EXPECT_EQ(g->TextMatrix(1, qty), QStringLiteral("1"));
        EXPECT_EQ(g->TextMatrix(1, g->ColIndex(QStringLiteral("FAmount"))), amount);
    }
}

TEST_F(SaleScreen, AnAmountBandGiftIsOfferedOnceAndSavedWithTheSale)
{
    setTill();
    exec(QStringLiteral("insert into t_CxStyle_4 (FCxStyleName, FStockName, FFromDate, FToDate, FMinAmount, FMaxAmount) "
                        "values ('满额送', '(全部专卖店)', current_date - 3, current_date, 30, 35.5), "
                        "('他店', '二店', current_date, current_date, 0, 1000)"));
    exec(QStringLiteral("insert into t_CxStyle_PreSendItem (FCxStyleName, FItemID, FQty) values ('满额送', ?, 2), "
                        "('他店', ?, 9)"),
         {itemB, itemA});
    // The hats' average cost apart from their purchase price: a gift goes at
    // the cost a sale of it takes.
    exec(QStringLiteral("update t_ICItem set FPjCost = 52.6087 where FItemID = ?"), {itemB});
    // The store holds 27 of the gift.
    exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FDeleted) "
                        "values (9001, 115, current_date - 1, 'QR9001', ?, 0)"),
         {store});
    exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                        "values (9001, 1, ?, 'g', 27, 4, 108)"),
         {itemB});
    exec(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                        "values (9001, ?, 'g', '红', 0, 27)"),
         {itemB});
    open();
    screen->toolBands()->tool(QStringLiteral("noprint")).setChecked(true);
    scan(QStringLiteral("690A1"));
    scan(QStringLiteral("690B2"));
    auto pickGift = [] {
        zqtest::whenModal<zq::pos::frmPreSendItem>(
            [](zq::pos::frmPreSendItem *w) {
                EXPECT_EQ(w->flex()->Rows(), 2);   // B2 in red, of this store's scheme only
                // What the scheme gives beside what the store holds.
                auto shown = [w](const char *key) { return w->flex()->TextMatrix(1, w->flex()->ColIndex(QLatin1String(key))); };
                EXPECT_EQ(shown("FQty"), QStringLiteral("2"));
                EXPECT_EQ(shown("FStockQty"), QStringLiteral("27"));
                w->cmdGet_Click();
            },
            [](zq::pos::frmPreSendItem *w) { return w->flex()->Rows() > 1; });
    };
    // First attempt: the gift is picked, the payment cancelled.
    EXPECT_TRUE(zq::pos::amountBandApplies(cs, QStringLiteral("一店"), cur("35.5")));
    EXPECT_FALSE(zq::pos::amountBandApplies(cs, QStringLiteral("一店"), cur("35.51")));
    pickGift();
    zqtest::whenModal<frmSettle>([](frmSettle *w) { w->reject(); });
    screen->SettleBill();
    ASSERT_EQ(screen->flexPreSend()->Rows(), 2) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    // Again: the earlier band gift goes before the band is asked again.
    pickGift();
    payWith("40");
    screen->SettleBill();
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', FItemID, trim_scale(FQty), FPreSend, trim_scale(FAmount), FMemo) "
                                    "from ICStockBillEntry where FPreSend = 1")),
              QStringList{QStringLiteral("%1/2/1/0/促销赠品").arg(itemB)});
    EXPECT_EQ(column(QStringLiteral("select trim_scale(FUnitCost)::text from ICStockBillEntry where FPreSend = 1")),
              (QStringList{QStringLiteral("52.6087")}));
}

// ---------------------------------------------------------------- the stock panel

// Two stores (一店 is the counter's), the size group 女装 with XS, S, M and
// L (XS never stocked), and XL of another group.
class StockPanel : public SaleScreen {
protected:
    static void SetUpTestSuite()
    {
        PosTest::SetUpTestSuite();
        otherStore = addStore("02", "二店", "");
        cn->Execute(QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values "
                                   "(90000, '90', '女装', 0), (90001, '01', 'XS', 90000), (90004, '04', 'L', 90000), "
                                   "(90002, '02', 'S', 90000), (90003, '03', 'M', 90000), "
                                   "(90010, '91', '大码', 0), (90011, '01', 'XL', 90010)"));
    }
    void SetUp() override
    {
        SaleScreen::SetUp();
        setTill();
        // The entered line stays current, as the panel shows it.
        exec(QStringLiteral("update PosParaSet set FAutoNewRow = 0"));
    }
    // A product of the size group; without colours of its own its line's
    // colour list is left to the panel.
    int sizedProduct(const QString &productNo, bool ownColours)
    {
        const int id = addProduct(productNo, "50");
        exec(QStringLiteral("update t_ICItem set FSizeID = 90000 where FItemID = ?"), {id});
        if (!ownColours) exec(QStringLiteral("delete from t_Color where FItemID = ?"), {id});
        return id;
    }
    // Today's stock moved by `qty` (a receipt, or an issue when negative).
    void stock(int storeId, int item, const char *color, int sizeId, int qty)
    {
        const int id = ++billId;
        exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOutStockID, "
                            "FDeleted) values (?, ?, current_date, ?, ?, ?, 0)"),
             {id, qty > 0 ? 115 : 125, QStringLiteral("S%1").arg(id), qty > 0 ? storeId : 0, qty > 0 ? 0 : storeId});
        exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                            "values (?, 1, ?, '1', ?, 1, ?)"),
             {id, item, std::abs(qty), std::abs(qty)});
        exec(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                            "values (?, ?, '1', ?, ?, ?)"),
             {id, item, QString::fromUtf8(color), sizeId, std::abs(qty)});
    }
    zq::ui::FlexGrid *panel() const { return screen->flexStock(); }
    // The panel as shown: "cell|cell" per row, hidden columns left out.
    QStringList shown() const
    {
        QStringList rows;
        for (int r = 0; r < panel()->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < panel()->Cols(); ++c)
                if (!panel()->ColHidden(c)) cells << panel()->TextMatrix(r, c);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    QStringList hiddenSizes() const
    {
        QStringList sizes;
        for (int c = 2; c < panel()->Cols(); ++c)
            if (panel()->ColHidden(c)) sizes << panel()->TextMatrix(0, c);
        return sizes;
    }
    QList<int> redRows() const
    {
        QList<int> red;
        for (int r = 1; r < panel()->Rows(); ++r) {
            bool whole = true;
            for (int c = 0; c < panel()->Cols(); ++c)
                whole = whole && panel()->cellProperty(zq::ui::FlexGrid::PropBackColor, r, c).toLongLong() == 255;
            if (whole) red << r;
        }
        return red;
    }
    QString colourList(int line) const
    {
        return lines()->TextMatrix(line, lines()->ColIndex(QStringLiteral("FColorCollection")));
    }
    void selectLine(int line, const char *column)
    {
        lines()->Select(line, lines()->ColIndex(QLatin1String(column)));
    }

    static inline int otherStore = 0, billId = 1000;
};

struct StockRow {
    bool ownStore;
    const char *color;
    int sizeId;
    int qty;
};

struct PanelCase {
    const char *name;
    std::vector<StockRow> stock;
    bool ownColours;                  // the product's colours give the line's list
    std::vector<const char *> shown;  // the panel's shown cells, header first
    const char *hidden;               // sizes of the group left hidden
    const char *colourList;
    QList<int> red;
};

class StockPanelCases : public StockPanel, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(StockPanelCases, AnEnteredProductShowsItsStockAndGivesTheLineItsColours)
{
    const PanelCase &c = GetParam();
    open();
    const int item = sizedProduct(QStringLiteral("C3"), c.ownColours);
    for (const StockRow &s : c.stock) stock(s.ownStore ? store : otherStore, item, s.color, s.sizeId, s.qty);
    scan(QStringLiteral("690C3"));
    ASSERT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    QStringList expected;
    for (const char *row : c.shown) expected << QString::fromUtf8(row);
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(hiddenSizes().join(QLatin1Char(' ')), QLatin1String(c.hidden));
    EXPECT_EQ(colourList(1), QString::fromUtf8(c.colourList));
    EXPECT_EQ(redRows(), c.red);
    // Readable: every shown text fits its column.
    EXPECT_EQ(zqtest::cutCells(*panel()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Panel, StockPanelCases,
    ::testing::Values(
        // The counter's store first, its rows red; a colour's rows per store
        // in size order, a size of another group after the group's, a
        // negative shown, a quantity that came to 0 not; 红 after 红色 is a
        // colour of its own.
        PanelCase{"TwoStoresAndColours",
                  {{false, "蓝", 90011, 4}, {true, "红色", 90003, 2}, {false, "红", 90002, 3}, {true, "红色", 90002, 1},
                   {true, "白", 90004, -1}, {false, "黑", 90003, 2}, {false, "黑", 90003, -2}},
                  false,
                  {"||S|M|L|XL", "一店|白|||-1|", "一店|红色|1|2||", "二店|红|3|||", "二店|蓝||||4"},
                  "XS",
                  "白@红色@红@蓝",
                  {1, 2}},
        PanelCase{"ShorterNameFirst", {{true, "红", 90002, 1}, {false, "红色", 90002, 1}}, false,
                  {"||S", "一店|红|1", "二店|红色|1"}, "XS M L", "红@红色", {1}},
        // A list from the product is kept, and nothing is painted.
        PanelCase{"ListFromTheProduct", {{true, "红色", 90002, 1}}, true, {"||S", "一店|红色|1"}, "XS M L", "红", {}},
        PanelCase{"NoStock", {{true, "红", 90002, 2}, {true, "红", 90002, -2}}, false, {"|"}, "XS S M L", "", {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StockPanel, ThePanelFollowsTheLineNotTheColumn)
{
    open();
    const int item = sizedProduct(QStringLiteral("C3"), false);
    stock(store, item, "红", 90002, 1);
    scan(QStringLiteral("690C3"));
    scan(QStringLiteral("690A1"));
    selectLine(1, "FQty");
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("||S"), QStringLiteral("一店|红|1")}));

    // Within the line the panel stays as it was; another line rebuilds it.
    stock(otherStore, item, "红", 90003, 5);
    selectLine(1, "FPrice");
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("||S"), QStringLiteral("一店|红|1")}));
    selectLine(2, "FQty");
    EXPECT_EQ(shown(), QStringList{QStringLiteral("|")});
    selectLine(1, "FQty");
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("||S|M"), QStringLiteral("一店|红|1|"), QStringLiteral("二店|红||5")}));

    // The empty entry line keeps the header row and the size columns.
    selectLine(3, "FProductNo");
    EXPECT_EQ(panel()->Rows(), 1);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("||S|M")});
    EXPECT_EQ(hiddenSizes(), (QStringList{QStringLiteral("XS"), QStringLiteral("L")}));
}

TEST_F(StockPanel, TheGiftWindowIsFollowedByTheStockOfTheLine)
{
    open();
    const int item = sizedProduct(QStringLiteral("C3"), false);
    scan(QStringLiteral("690C3"));
    selectLine(1, "FQty");
    EXPECT_EQ(shown(), QStringList{QStringLiteral("|")});
    // Cancelled or not, the panel is read again after the window.
    zqtest::whenModal<zq::pos::frmPreSendItem>([&](zq::pos::frmPreSendItem *w) {
        stock(store, item, "红", 90002, 2);
        w->reject();
    });
    emit screen->lsBill()->ReadPreSendItem(item, QStringLiteral("0.5"));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("||S"), QStringLiteral("一店|红|2")}));
    EXPECT_EQ(screen->flexPreSend()->Rows(), 1);
}

TEST_F(StockPanel, AFailedStockQueryIsShownAndLeavesTheColourListUnwritten)
{
    open();
    const int item = sizedProduct(QStringLiteral("C3"), false);
    stock(store, item, "红", 90002, 1);
    exec(QStringLiteral("alter function sp_GetPos_StockQty(integer, integer) rename to sp_GetPos_StockQty_gone"));
    scan(QStringLiteral("690C3"));
    exec(QStringLiteral("alter function sp_GetPos_StockQty_gone(integer, integer) rename to sp_GetPos_StockQty"));
    EXPECT_TRUE(zq::ui::MsgBoxHook::last().prompt.contains(QLatin1String("42883")))
        << zq::ui::MsgBoxHook::last().prompt.toStdString();
    EXPECT_EQ(colourList(1), QString());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("|")});
}

TEST_F(StockPanel, TheTotalFollowsTheLines)
{
    open();
    auto total = [this] { return screen->findChild<QLabel *>(QStringLiteral("lblBillAmount"))->text(); };
    scan(QStringLiteral("690A1"));
    scan(QStringLiteral("690B2"));
    // Always two decimals, as the receipt prints it.
    EXPECT_EQ(total(), QStringLiteral("本单金额：35.50"));
    selectLine(1, "FQty");
    press(Qt::Key_Slash, Qt::NoModifier, QStringLiteral("/"));
    EXPECT_EQ(total(), QStringLiteral("本单金额：25.50"));
    press(Qt::Key_Slash, Qt::NoModifier, QStringLiteral("/"));
    EXPECT_EQ(total(), QStringLiteral("本单金额：0.00"));
}

TEST_F(SaleScreen, AResizedGiftColumnKeepsItsWidthForTheNextScreen)
{
    setTill();
    open();
    zq::ui::FlexGrid *gifts = screen->flexPreSend();
    const int name = gifts->ColIndex(QStringLiteral("FName"));
    gifts->setColWidth(name, 2400);
    emit gifts->AfterUserResize(-1, name);
    open();
    EXPECT_EQ(screen->flexPreSend()->ColWidth(name), 2400);
}

// A figure that reached a line past its cell's guard (written into the grid,
// not typed) goes to the save as the screen hands it over, and the save
// refuses it naming the line and the field: a barcode is never stored as a
// quantity, the sale stays on screen.
TEST_F(SaleScreen, ABarcodeInALinesQuantityIsRefusedBySavingNamingTheField)
{
    setTill();
    open();
    scan(QStringLiteral("690A1"));
    zq::ui::FlexGrid *g = lines();
    if (g->isEditing()) g->FinishEditing(true);
    g->setTextMatrix(1, g->ColIndex(QStringLiteral("FQty")), QStringLiteral("6901234567892"));
    screen->toolBands()->tool(QStringLiteral("noprint")).setChecked(true);
    zq::ui::MsgBoxHook::clear();
    payWith("50");
    screen->SettleBill();
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("第1行的数量“6901234567892”超出允许的范围（小于100000）！"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICStockBill")).toInt(), 0);
    EXPECT_EQ(lines()->TextMatrix(1, g->ColIndex(QStringLiteral("FQty"))), QStringLiteral("6901234567892"));
}

// The panel shows the stock as it is now: after a sale is saved it no
// longer shows what was there before, and a sale taken back shows its stock
// read again.
TEST_F(StockPanel, ThePanelIsReadAgainAfterASaveAndAfterARecall)
{
    open();
    const int item = sizedProduct(QStringLiteral("C3"), false);
    stock(store, item, "红", 90002, 3);
    scan(QStringLiteral("690C3"));
    selectLine(1, "FQty");
    ASSERT_EQ(shown(), (QStringList{QStringLiteral("||S"), QStringLiteral("一店|红|3")}));
    // One red S sold.
    for (const auto &[key, text] : {std::pair{"FColor", "红"}, {"FSize", "S"}, {"FSizeID", "90002"}})
        lines()->setTextMatrix(1, lines()->ColIndex(QLatin1String(key)), QString::fromUtf8(text));
    screen->toolBands()->tool(QStringLiteral("noprint")).setChecked(true);
    payWith("50");
    screen->SettleBill();
    ASSERT_EQ(scalar(QStringLiteral("select count(*) from ICStockBill where FTranType = 99")).toInt(), 1)
        << zq::ui::MsgBoxHook::last().prompt.toStdString();
    EXPECT_FALSE(shown().contains(QStringLiteral("一店|红|3"))) << shown().join(QLatin1Char(',')).toStdString();

    scan(QStringLiteral("690C3"));
    selectLine(1, "FQty");
    const QStringList beforeHold = shown();
    ASSERT_EQ(beforeHold, (QStringList{QStringLiteral("||S"), QStringLiteral("一店|红|2")}));
    press(Qt::Key_F8);
    billId += 1000;                         // clear of the inner ids the sales drew
    stock(store, item, "红", 90002, 5);   // a receipt while the sale was held
    zqtest::whenModal<zq::pos::frmRegBill>([](zq::pos::frmRegBill *w) { w->cmdOk_Click(); });
    press(Qt::Key_F9);
    const QStringList afterRecall = shown();
    EXPECT_EQ(afterRecall, (QStringList{QStringLiteral("||S"), QStringLiteral("一店|红|7")}));
    selectLine(1, "FQty");
    screen->ShowItemStock();
    EXPECT_EQ(shown(), afterRecall) << "the stock as it is now";
}

// Hidden columns of the gift list (ids, key, unit cost) stay hidden whatever
// layout a cashier saved by widening a column.
TEST_F(SaleScreen, TheGiftListsHiddenColumnsStayHidden)
{
    setTill();
    open();
    zq::ui::FlexGrid *gifts = screen->flexPreSend();
    for (int c = 0; c < gifts->Cols(); ++c) gifts->setColHidden(c, false);   // as an old saved layout had them
    gifts->setColWidth(gifts->ColIndex(QStringLiteral("FName")), 2400);
    emit gifts->AfterUserResize(-1, gifts->ColIndex(QStringLiteral("FName")));
    open();
    gifts = screen->flexPreSend();
    QStringList shownKeys;
    for (int c = 0; c < gifts->Cols(); ++c)
        if (!gifts->ColHidden(c)) shownKeys << gifts->ColKey(c);
    EXPECT_EQ(shownKeys, (QStringList{QStringLiteral("FName"), QStringLiteral("FProductNo"), QStringLiteral("FColor"),
                                      QStringLiteral("FSize"), QStringLiteral("FQty"), QStringLiteral("FRetailPrice")}));
    EXPECT_EQ(gifts->ColWidth(gifts->ColIndex(QStringLiteral("FName"))), 2400);
}

// "+" on a screen without lines saves nothing, also the second time.
// The link cut as a sale is settled: a sale the server did not store stays
// on the screen, told 未保存, for the cashier to settle again; one it stored
// is told 已保存 with its number and the screen clears as after any sale.
TEST_F(SaleScreen, ASaleWhoseAnswerIsLostStaysOnScreenUnlessFoundSaved)
{
    struct Case {
        const char *name;
        zqtest::Cut cut;
        bool saved;
    };
    const Case cases[] = {
        {"cut before COMMIT", zqtest::Cut::AfterStatement, false},
        {"answer lost after COMMIT", zqtest::Cut::AfterCommit, true},
    };
    setTill();
    zq::common::installSaveChecks();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        screen->toolBands()->tool(QStringLiteral("noprint")).setChecked(true);
        scan(QStringLiteral("690A1"));
        const int before = scalar(QStringLiteral("select count(*) from ICStockBill")).toInt();
        zqtest::CuttingProxy proxy(c.cut, "zq_NextBillSeq");
        zq::pos::SetConnString(proxy.connString(cs));
        zq::ui::MsgBoxHook::clear();
        payWith("10");
        press(Qt::Key_F2);
        zq::pos::SetConnString(cs);
        zq::db::closeIdleConnections();
        EXPECT_TRUE(proxy.didCut());
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICStockBill")).toInt(), before + (c.saved ? 1 : 0));
        const QString said = zq::ui::MsgBoxHook::last().prompt;
        const QString itemCell = lines()->TextMatrix(1, lines()->ColIndex(QStringLiteral("FItemID")));
        if (c.saved) {
            const QString billNo =
                scalar(QStringLiteral("select FBillNo from ICStockBill order by FInterID desc limit 1")).toString();
            EXPECT_TRUE(said.startsWith(QStringLiteral("已保存，单号：%1。").arg(billNo))) << said.toStdString();
            EXPECT_TRUE(itemCell.isEmpty());
        } else {
            EXPECT_TRUE(said.startsWith(QStringLiteral("未保存："))) << said.toStdString();
            EXPECT_EQ(itemCell, QString::number(itemA));
        }
        screen.reset();
    }
    zq::db::setSaveNotice({});
    zq::db::setSaveCheckWait({});
}

// The server gone as a sale is settled and the cashier leaves it to check
// later: the screen clears for the next customer (the sale is not rung
// twice by a second press) and the sale is kept with its lines; once the
// server is back, the next connection tells it not saved with those lines.
TEST_F(SaleScreen, ASaleLeftToCheckLaterClearsTheScreenAndComesBackToRingAgain)
{
    setTill();
    zq::common::installSaveChecks();
    zq::db::setSaveCheckTimes({0, 120});
    open();
    screen->toolBands()->tool(QStringLiteral("noprint")).setChecked(true);
    scan(QStringLiteral("690A1"));
    const QString productNo = lines()->TextMatrix(1, lines()->ColIndex(QStringLiteral("FProductNo")));
    ASSERT_FALSE(productNo.isEmpty());
    const int before = scalar(QStringLiteral("select count(*) from ICStockBill")).toInt();
    zqtest::CuttingProxy proxy(zqtest::Cut::AfterStatement, "zq_NextBillSeq");
    proxy.onCut([&proxy] { proxy.refuseNewLinks(true); });
    zqtest::whenModal<zq::common::SaveCheckWait>([](zq::common::SaveCheckWait *wait) {
        ASSERT_NE(wait->checkLater(), nullptr);
        wait->checkLater()->click();
    });
    zq::pos::SetConnString(proxy.connString(cs));
    zq::ui::MsgBoxHook::clear();
    payWith("10");
    press(Qt::Key_F2);
    EXPECT_TRUE(proxy.didCut());
    // One message: no second one that the settings could not be read as the screen clears.
    ASSERT_EQ(zq::ui::MsgBoxHook::messages().size(), 1);
    const QString said = zq::ui::MsgBoxHook::last().prompt;
    EXPECT_TRUE(said.startsWith(QStringLiteral("未能核实是否已保存："))) << said.toStdString();
    EXPECT_TRUE(lines()->TextMatrix(1, lines()->ColIndex(QStringLiteral("FItemID"))).isEmpty());
    EXPECT_EQ(zq::common::keptSaveCount(), 1);

    zq::db::closeIdleConnections();
    proxy.refuseNewLinks(false);
    zq::ui::MsgBoxHook::clear();
    zq::db::Connection(proxy.connString(cs)).Close();
    zq::pos::SetConnString(cs);
    zq::db::closeIdleConnections();
    const QString told = zq::ui::MsgBoxHook::last().prompt;
    EXPECT_TRUE(told.contains(QStringLiteral("未保存："))) << told.toStdString();
    EXPECT_TRUE(told.contains(productNo)) << told.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICStockBill")).toInt(), before);
    EXPECT_EQ(zq::common::keptSaveCount(), 0);
    screen.reset();
    zq::db::setSaveCheckTimes({});
    zq::db::setSaveNotice({});
    zq::db::setSaveCheckWait({});
    zq::db::setSaveKeeper({});
    zq::db::setKeptSavesCheck({});
}

TEST_F(SaleScreen, ASaleWithoutLinesIsNeverSaved)
{
    setTill();
    open();
    // A payment window that opens anyway is noted and closed; the watch ends with the test.
    bool paymentOpened = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *w = qobject_cast<frmSettle *>(QApplication::activeModalWidget())) {
            paymentOpened = true;
            w->reject();
        }
    });
    watch.start(10);
    for (int i = 0; i < 2; ++i) {
        zq::ui::MsgBoxHook::clear();
        press(Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("没有单据明细！"));
    }
    QApplication::processEvents();
    EXPECT_FALSE(paymentOpened);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICStockBill")).toInt(), 0);
}

// At the till's default settings (the cursor stays on the scanned line)
// every scan is a new line, whatever cell the last one left current: never
// a rate, an assistant or a tick of 赠品 on an earlier line.
// A sale whose server does not answer (its sessions stopped) shows that the
// till waits: a busy pointer and "正在保存……" over the screen after a
// second, both gone once the wait ends. The server answering then, the sale
// is saved once; its session ended instead, the sale is told not saved and
// stays on screen to be settled again.
TEST_F(SaleScreen, ASaleWaitingOnAServerThatDoesNotAnswerShowsTheWait)
{
    const struct {
        const char *name;
        bool ended;   // the sessions ended during the wait rather than going on
    } cases[] = {{"the server answers", false}, {"the session ends", true}};
    setTill();
    zq::common::installSaveChecks();
    const zq::db::LocalServer server;
    const QByteArray watch = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                                 .arg(server.socketDir())
                                 .arg(server.port())
                                 .arg(zq::db::LocalServer::superUser(), zq::db::ConnectionString(cs).database())
                                 .toUtf8();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        screen->toolBands()->tool(QStringLiteral("noprint")).setChecked(true);
        scan(QStringLiteral("690A1"));
        const int before = scalar(QStringLiteral("select count(*) from ICStockBill")).toInt();

        // The program's idle sessions stand still, as a hung server's (the
        // test's own connection aside).
        const QByteArray mine = scalar(QStringLiteral("select pg_backend_pid()")).toString().toLatin1();
        PGconn *pg = PQconnectdb(watch.constData());
        ASSERT_EQ(PQstatus(pg), CONNECTION_OK);
        const QByteArray idle = "select pid from pg_stat_activity where datname = current_database() "
                                "and application_name like 'ZqIkpRy/%' and state = 'idle' and pid <> " + mine;
        PGresult *r = PQexec(pg, idle.constData());
        std::vector<pid_t> stopped;
        for (int i = 0; i < PQntuples(r); ++i) stopped.push_back(pid_t(atoi(PQgetvalue(r, i, 0))));
        PQclear(r);
        PQfinish(pg);
        ASSERT_FALSE(stopped.empty());
        for (pid_t pid : stopped) ::kill(pid, SIGSTOP);
        std::atomic<bool> resumed{false};
        const auto resume = [&](bool end) {
            if (resumed.exchange(true)) return;
            for (pid_t pid : stopped) {
                if (end) ::kill(pid, SIGTERM);   // told once it runs again, as pg_terminate_backend
                ::kill(pid, SIGCONT);
            }
        };
        // Should the wait never be shown, the sessions go on after a while all the same.
        std::thread lastResort([&] {
            for (int i = 0; i < 160 && !resumed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            resume(false);
        });

        QString shown;
        bool busy = false;
        QTimer look;
        look.setInterval(50);
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() != QLatin1String("SaveWaitNotice") || !w->isVisible() || resumed) continue;
                shown = qobject_cast<QLabel *>(w)->text();
                busy = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
                resume(c.ended);
            }
        });
        look.start();
        zq::ui::MsgBoxHook::clear();
        payWith("10");
        press(Qt::Key_F2);
        look.stop();
        resume(false);
        lastResort.join();
        EXPECT_EQ(shown, QStringLiteral("正在保存……"));
        EXPECT_TRUE(busy);
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->objectName() == QLatin1String("SaveWaitNotice") && w->isVisible());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        const QString itemCell = lines()->TextMatrix(1, lines()->ColIndex(QStringLiteral("FItemID")));
        if (c.ended) {
            ASSERT_EQ(zqtest::prompts().size(), 1);
            const QString said = zqtest::prompts().constFirst();
            EXPECT_TRUE(said.startsWith(QStringLiteral("未保存：无法连接数据库服务器“本机”："))) << said.toStdString();
            EXPECT_TRUE(said.endsWith(QStringLiteral("数据没有保存，可以再次保存。"))) << said.toStdString();
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICStockBill")).toInt(), before);
            EXPECT_EQ(itemCell, QString::number(itemA));
        } else {
            EXPECT_EQ(zqtest::prompts(), QStringList());
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICStockBill")).toInt(), before + 1);
            EXPECT_TRUE(itemCell.isEmpty());
        }
        screen.reset();
        zq::db::closeIdleConnections();
    }
    zq::db::setSaveWait({});
    zq::db::setSaveNotice({});
    zq::db::setSaveCheckWait({});
    zq::db::setSaveKeeper({});
    zq::db::setKeptSavesCheck({});
}

// A scan with the server down is told in the cashier's words alone, once:
// no "运行时错误", no error number, and no line is left behind.
TEST_F(SaleScreen, AScanWithTheServerDownIsToldInChineseOnly)
{
    setTill();
    open();
    const QTemporaryDir stopped(zqtest::tempDir() + QStringLiteral("/stopped-XXXXXX"));
    zq::db::ConnectionString down(cs);
    down.setValue(QStringLiteral("Server"), stopped.path() + QStringLiteral(",5432"));
    zq::billgrid::SetConnString(down.toString());
    zq::ui::MsgBoxHook::clear();
    scan(QStringLiteral("690A1"));
    zq::billgrid::SetConnString(cs);
    EXPECT_EQ(zqtest::prompts(), QStringList{QStringLiteral("无法连接数据库服务器“本机”：服务器没有运行。")});
    EXPECT_TRUE(lines()->TextMatrix(1, lines()->ColIndex(QStringLiteral("FItemID"))).isEmpty());
}

// The server restarted under the open screen: every session the counter had
// pooled is dead. The next scan must still make its line.
TEST_F(SaleScreen, TheFirstScanAfterTheServerCameBackMakesItsLine)
{
    setTill();
    open();
    scan(QStringLiteral("690A1"));
    ASSERT_FALSE(lines()->TextMatrix(1, lines()->ColIndex(QStringLiteral("FItemID"))).isEmpty());
    // The suite's settings live in a temporary table of the fixture's own
    // session, which the restart ends too.
    exec(QStringLiteral("create table kept_settings as select * from keep_settings"));
    cn.reset();
    zq::db::LocalServer server;
    server.stop();
    server.start();
    cn = std::make_unique<zq::db::Connection>(cs);
    exec(QStringLiteral("create temp table keep_settings as select * from kept_settings"));
    exec(QStringLiteral("drop table kept_settings"));
    zq::ui::MsgBoxHook::clear();
    scan(QStringLiteral("690B2"));
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    EXPECT_FALSE(lines()->TextMatrix(2, lines()->ColIndex(QStringLiteral("FItemID"))).isEmpty());
}

TEST_F(SaleScreen, ScansAtTheDefaultSettingsEachMakeALine)
{
    setTill();
    exec(QStringLiteral("update PosParaSet set FAutoNewRow = 0"));
    addProduct(QStringLiteral("C3"), "100");
    addProduct(QStringLiteral("D4"), "4");
    open();
    screen->activateWindow();
    QApplication::setActiveWindow(screen.get());
    screen->toolBands()->tool(QStringLiteral("noprint")).setChecked(true);
    ASSERT_FALSE(screen->lsBill()->autoNewRow());
    // Each key goes where the keyboard is, as the scanner's do.
    auto target = [this]() -> QWidget * {
        QWidget *f = QApplication::focusWidget();
        if (f && f->window() == screen.get()) return f;
        return lines()->isEditing() ? lines()->editorWidget() : lines();
    };
    const QStringList codes{QStringLiteral("690A1"), QStringLiteral("690B2"), QStringLiteral("690C3"),
                            QStringLiteral("690D4"), QStringLiteral("690C3"), QStringLiteral("690A1")};
    for (const QString &code : codes) {
        zqtest::typeKeys(target, code);
        zqtest::sendKey(target(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        zqtest::sendKey(target(), QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    }
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    QStringList shown;
    for (int r = 1; r < lines()->Rows(); ++r) {
        auto cell = [&](const char *key) { return lines()->TextMatrix(r, lines()->ColIndex(QLatin1String(key))); };
        if (!cell("FItemID").isEmpty())
            shown << QStringLiteral("%1 %2 %3 %4").arg(cell("FProductNo"), cell("FAmount"), cell("FSaler"), cell("FPreSend"));
    }
    ASSERT_EQ(shown, (QStringList{QStringLiteral("A1 10.00  "), QStringLiteral("B2 25.50  "), QStringLiteral("C3 100.00  "),
                                  QStringLiteral("D4 4.00  "), QStringLiteral("C3 100.00  "), QStringLiteral("A1 10.00  ")}));
    payWith("300");
    press(Qt::Key_F2);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', count(*), sum(FPreSend), trim_scale(sum(FAmount))) "
                                    "from ICStockBillEntry")).toString(),
              QStringLiteral("6/0/249.5"));
}

// A till that rounds says how the rounding moved the amount due, in the
// words the sales report's 少收金额 means: up is 多收, down 少收.
TEST_F(SaleScreen, ThePaymentWindowSaysWhatTheRoundingTookOrLeft)
{
    setTill();
    setProfile("AmountDecimalBit", "1");
    const struct {
        const char *retail, *due, *shown, *stored;
    } cases[] = {
        {"21.75", "21.80", "多收：0.05", "-0.05"},
        {"21.74", "21.70", "少收：0.04", "0.04"},
        {"21.7", "21.70", "", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.retail);
        exec(QStringLiteral("update t_ICItem set FRetailPrice_1 = ? where FItemID = ?"), {QLatin1String(c.retail), itemA});
        open();
        screen->toolBands()->tool(QStringLiteral("noprint")).setChecked(true);
        scan(QStringLiteral("690A1"));
        QString due, shown;
        zqtest::whenModal<frmSettle>([&](frmSettle *w) {
            due = w->findChild<QLineEdit *>(QStringLiteral("txtBillAmount"))->text();
            auto *rounding = w->findChild<QLabel *>(QStringLiteral("lblRounding"));
            shown = rounding && rounding->isVisibleTo(w) ? rounding->text() : QString();
            w->findChild<QLineEdit *>(QStringLiteral("txtAmount"))->setText(due);
            w->ConfirmPayment();
        });
        screen->SettleBill();
        EXPECT_EQ(due, QLatin1String(c.due));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        EXPECT_EQ(scalar(QStringLiteral("select trim_scale(FSumOddMent) from ICStockBill order by FInterID desc limit 1"))
                      .toString(),
                  QLatin1String(c.stored));
    }
}

// Held sales live in the window: closing it says how many are lost and
// keeps it open unless told otherwise. The list works by keyboard.
TEST_F(SaleScreen, HeldSalesAreNamedOnExitAndTheListWorksByKeyboard)
{
    setTill();
    open();
    scan(QStringLiteral("690A1"));
    press(Qt::Key_F8);
    scan(QStringLiteral("690B2"));
    press(Qt::Key_F8);
    ASSERT_EQ(screen->heldCount(), 2);

    // Esc closes the list, Enter takes the chosen sale back.
    zqtest::whenModal<zq::pos::frmRegBill>([](zq::pos::frmRegBill *w) {
        EXPECT_TRUE(w->findChild<QPushButton *>(QStringLiteral("cmdOk"))->isVisible());
        EXPECT_TRUE(w->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->isVisible());
        zqtest::sendKey(w->flex(), QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    });
    press(Qt::Key_F9);
    EXPECT_EQ(screen->heldCount(), 2);
    zqtest::whenModal<zq::pos::frmRegBill>([](zq::pos::frmRegBill *w) {
        w->flex()->Select(1, 0);
        zqtest::sendKey(w->flex(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    });
    press(Qt::Key_F9);
    EXPECT_EQ(screen->heldCount(), 1);
    EXPECT_EQ(lines()->TextMatrix(1, lines()->ColIndex(QStringLiteral("FItemID"))), QString::number(itemB));

    zq::ui::MsgBoxHook::clear();
    screen->close();
    ASSERT_EQ(zq::ui::MsgBoxHook::messages().size(), 1);
    // The sale taken back is on screen, unsettled: it goes too.
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt,
              QStringLiteral("当前的销售还没有结算，还有1张挂单未处理，退出后都将丢失，是否退出？"));
    EXPECT_EQ(zq::ui::mb::defaultOf(zq::ui::MsgBoxHook::last().buttons), zq::ui::mb::DefaultButton2);
    EXPECT_TRUE(screen->isVisible());
}

// A sale scanned and not settled goes with the window: its close says so,
// alone as at the program's exit (named, over the till), and 否 keeps the
// window with the sale, which keeps the program running; with nothing on
// screen the question is the till's own.
TEST_F(SaleScreen, ClosingWithASaleOnScreenSaysItIsDroppedAndNoKeepsIt)
{
    namespace mb = zq::ui::mb;
    using zq::ui::MsgBoxHook;
    const struct {
        const char *name;
        bool held, scanned;
        const char *question;
    } cases[] = {
        {"empty", false, false, "您是否现在要退出收银单？"},
        {"scanned", false, true, "当前的销售还没有结算，退出后将丢失，是否退出？"},
        {"held", true, false, "还有1张挂单未处理，退出后将丢失，是否退出？"},
        {"held and scanned", true, true, "当前的销售还没有结算，还有1张挂单未处理，退出后都将丢失，是否退出？"},
    };
    setTill();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        ASSERT_TRUE(screen->started());
        if (c.held) {
            scan(QStringLiteral("690B2"));
            press(Qt::Key_F8);
        }
        if (c.scanned) scan(QStringLiteral("690A1"));
        const int rows = lines()->Rows();
        const QString question = QString::fromUtf8(c.question);

        MsgBoxHook::clear();
        MsgBoxHook::enqueue(mb::No);
        EXPECT_FALSE(screen->close());
        ASSERT_EQ(MsgBoxHook::messages().size(), 1);
        EXPECT_EQ(MsgBoxHook::last().prompt, question);
        EXPECT_EQ(MsgBoxHook::last().buttons, mb::YesNo | mb::Question | mb::DefaultButton2);
        EXPECT_TRUE(screen->isVisible());

        // The exit: named and over the till; 否 keeps it, sale and all.
        MsgBoxHook::clear();
        MsgBoxHook::enqueue(mb::No);
        QString kept;
        EXPECT_FALSE(zq::ui::closeOtherWindows(nullptr, &kept));
        ASSERT_EQ(MsgBoxHook::messages().size(), 1);
        EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("“收银单”：") + question);
        EXPECT_EQ(MsgBoxHook::last().over, screen.get());
        EXPECT_EQ(kept, QStringLiteral("收银单"));
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(lines()->Rows(), rows);
        EXPECT_EQ(screen->heldCount(), c.held ? 1 : 0);

        MsgBoxHook::clear();
        MsgBoxHook::enqueue(mb::Yes);
        EXPECT_TRUE(zq::ui::closeOtherWindows(nullptr));
        EXPECT_FALSE(screen->isVisible());
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICStockBill")).toInt(), 0) << "nothing settled";
        screen.reset();
    }
}

// The status bar names the account set the main program opened the counter on.
TEST_F(PosTest, TheStatusBarNamesTheAccountSet)
{
    setTill();
    auto entry = zq::com::createObject(QStringLiteral("ZqPos_Ikpnu.RunPos"));
    zq::com::setProperty(entry.get(), QStringLiteral("AcctName"), QStringLiteral("测试帐套"));
    zq::com::call(entry.get(), QStringLiteral("CallPos"), {Manager, QStringLiteral("管理员"), cs, QStringLiteral("早班")});
    frmMain *shared = zq::pos::RunPos::sharedScreen();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->findChild<QLabel *>(QStringLiteral("acctname"))->text(), QStringLiteral("帐套名称：测试帐套"));
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
    shared->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct SettleKey {
    const char *name;
    int key;
    Qt::KeyboardModifiers mods;
    const char *text;
};

class SettleKeys : public SaleScreen, public ::testing::WithParamInterface<SettleKey> {};

TEST_P(SettleKeys, OnePressSettlesOnce)
{
    setTill();
    zq::ui::MsgBoxHook::clear();
    open();
    screen->toolBands()->tool(QStringLiteral("noprint")).setChecked(true);
    scan(QStringLiteral("690A1"));
    // Counts every payment window: the first pays, any further one is closed.
    int windows = 0;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *w = qobject_cast<frmSettle *>(QApplication::activeModalWidget());
        if (!w || !w->isVisible() || w->property("seen").toBool()) return;
        w->setProperty("seen", true);
        if (++windows == 1) {
            w->findChild<QLineEdit *>(QStringLiteral("txtAmount"))->setText(QStringLiteral("10"));
            w->ConfirmPayment();
        } else {
            w->reject();
        }
    });
    watch.start();
    press(GetParam().key, GetParam().mods, QString::fromLatin1(GetParam().text));
    watch.stop();
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICStockBill")).toInt(), 1);
}

// The quantity typed into a line and the sale settled at once, the cell
// still open: the sale is what the line shows (3 pieces, 30), and half a
// piece is refused naming the line, with nothing stored.
TEST_P(SettleKeys, SettleTakesTheQuantityStillBeingTyped)
{
    setTill();
    open();
    screen->toolBands()->tool(QStringLiteral("noprint")).setChecked(true);
    zq::ui::FlexGrid *g = lines();
    const int qty = g->ColIndex(QStringLiteral("FQty"));
    const struct {
        const char *typed, *stored, *refusal;
    } cases[] = {{"3", "3/30", ""}, {"1.5", "", "第1行的数量“1.5”不是整数：数量以件计！"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        exec(QStringLiteral("delete from ICStockBillEntry_1; delete from ICStockBillEntry; delete from ICStockBill"));
        zq::ui::MsgBoxHook::clear();
        scan(QStringLiteral("690A1"));
        if (g->isEditing()) g->FinishEditing(true);
        g->Select(1, qty);
        g->setFocus();
        zqtest::typeIntoGrid(g, QLatin1String(c.typed));
        ASSERT_TRUE(g->isEditing());
        bool paymentAsked = false;
        if (*c.refusal)
            zqtest::whenModal<frmSettle>([&paymentAsked](frmSettle *w) {
                paymentAsked = true;
                w->reject();
            });
        else
            payWith("50");
        press(GetParam().key, GetParam().mods, QString::fromLatin1(GetParam().text));
        zqtest::dropPendingModals();
        EXPECT_EQ(paymentAsked, false);
        EXPECT_EQ(scalar(QStringLiteral("select coalesce(string_agg(trim_scale(FSumQty) || '/' || trim_scale(FSumAmount), "
                                        "','), '') from ICStockBill"))
                      .toString(),
                  QString::fromLatin1(c.stored));
        if (*c.refusal) {
            EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QString::fromUtf8(c.refusal));
            if (g->isEditing()) g->FinishEditing(true);
            EXPECT_EQ(g->TextMatrix(1, qty), QStringLiteral("1"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, SettleKeys,
                         ::testing::Values(SettleKey{"F2", Qt::Key_F2, Qt::NoModifier, ""},
                                           SettleKey{"keypadPlus", Qt::Key_Plus, Qt::KeypadModifier, "+"},
                                           SettleKey{"plus", Qt::Key_Plus, Qt::NoModifier, "+"}),
                         [](const auto &info) { return std::string(info.param.name); });

// A till without settings: nothing can be entered, and its settings open
// by themselves; once saved the till sells.
TEST_F(SaleScreen, WithoutTillSettingsTheSettingsOpenByThemselves)
{
    open();
    EXPECT_FALSE(screen->lsBill()->Enabled());
    EXPECT_TRUE(screen->started());
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();

    zq::pos::setComponentDir(zqtest::tempDir());
    bool opened = false;
    zqtest::whenModal<zq::pos::frmSetPara>([&](zq::pos::frmSetPara *w) {
        opened = true;
        auto *stock = w->findChild<QComboBox *>(QStringLiteral("cmbStock"));
        stock->setCurrentIndex(stock->findText(QStringLiteral("一店")));
        w->findChild<QComboBox *>(QStringLiteral("cmbMachine"))->setEditText(QStringLiteral("001"));
        w->cmdOK_Click();
        if (w->isVisible()) w->reject();   // refused: the test says why below
    });
    screen->askForTillSettings();
    EXPECT_TRUE(opened);
    ASSERT_FALSE(zq::ui::MsgBoxHook::messages().isEmpty());
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().first().prompt.contains(QStringLiteral("请先设置收银参数")));
    EXPECT_EQ(zq::ui::MsgBoxHook::messages().size(), 1) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    EXPECT_TRUE(screen->lsBill()->Enabled());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PosParaSet where FStockID = ? and FMachine = '001'"), {store})
                  .toInt(),
              1);

    // Set, the screen asks nothing more.
    zq::ui::MsgBoxHook::clear();
    screen->askForTillSettings();
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
}

// The status bar names this till by its number, also once its settings
// changed it; a store's only till (no number) shows no empty caption.
TEST_F(SaleScreen, TheStatusBarShowsTheTillsNumber)
{
    using zq::settings::SaveSetting;
    SaveSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("Pos"), QStringLiteral(".Machine"), QString());
    open();
    auto panel = [this] { return screen->findChild<QLabel *>(QStringLiteral("stockname"))->text(); };
    EXPECT_EQ(panel(), QStringLiteral("专卖店:一店"));
    zq::pos::setComponentDir(zqtest::tempDir());
    zqtest::whenModal<zq::pos::frmSetPara>([&](zq::pos::frmSetPara *w) {
        auto *stock = w->findChild<QComboBox *>(QStringLiteral("cmbStock"));
        stock->setCurrentIndex(stock->findText(QStringLiteral("一店")));
        w->findChild<QComboBox *>(QStringLiteral("cmbMachine"))->setEditText(QStringLiteral("002"));
        w->cmdOK_Click();
        if (w->isVisible()) w->reject();
    });
    screen->askForTillSettings();
    EXPECT_EQ(panel(), QStringLiteral("专卖店:一店  收银机号：002"));
}

TEST_F(SaleScreen, AFailedStartUpRefusesToSettle)
{
    setTill();
    setProfile("PriceFormula", "x");
    open();
    EXPECT_FALSE(screen->started());
    EXPECT_FALSE(screen->lsBill()->Enabled());
    zq::ui::MsgBoxHook::clear();
    screen->SettleBill();
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("收银台未能正常启动，不能结算！"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICStockBill")).toInt(), 0);
}

TEST_F(SaleScreen, AChangeWindowThatLoadedNothingCannotReplaceTheStoredSale)
{
    setTill();
    exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOutStockID, FSumAmount, FDeleted) "
                        "values (700, 99, current_date, 'YD-700', ?, 88, 0)"),
         {store});
    open(700);
    scan(QStringLiteral("690A1"));
    zq::ui::MsgBoxHook::clear();
    screen->SettleBill();
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("单据未能调入，不能保存！"));
    EXPECT_EQ(scalar(QStringLiteral("select trim_scale(FSumAmount) from ICStockBill where FInterID = 700")).toString(),
              QStringLiteral("88"));
}

TEST_F(SaleScreen, AnOpenMonthAfterTheServerDateIsReportedAndTheScreenOpens)
{
    setTill();
    setProfile("CurrentYear", "2999");
    setProfile("CurrentPeriod", "1");
    open();
    EXPECT_TRUE(zq::ui::MsgBoxHook::last().prompt.endsWith(QStringLiteral("(2999-01-01)，请先调整服务器日期！")))
        << zq::ui::MsgBoxHook::last().prompt.toStdString();
    EXPECT_TRUE(screen->lsBill()->Enabled());
}

TEST_F(PosTest, CallPosAgainTakesTheNewCashiersRightsAndAllowance)
{
    setTill();
    auto entry = zq::com::createObject(QStringLiteral("ZqPos_Ikpnu.RunPos"));
    zq::com::call(entry.get(), QStringLiteral("CallPos"), {Manager, QStringLiteral("管理员"), cs, QStringLiteral("早班")});
    frmMain *shared = zq::pos::RunPos::sharedScreen();
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->allowDateDiff());
    EXPECT_TRUE(shared->lsBill()->allowModifyPrice());

    zq::com::call(entry.get(), QStringLiteral("CallPos"), {Cashier, QStringLiteral("收银员"), cs, QStringLiteral("晚班")});
    EXPECT_EQ(zq::pos::RunPos::sharedScreen(), shared);
    EXPECT_FALSE(shared->allowDateDiff());
    EXPECT_FALSE(shared->lsBill()->allowModifyPrice());
    EXPECT_EQ(shared->maxOddMent(), cur("5"));
    // Closing asks; No keeps the screen, Yes lets it go.
    shared->close();
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("您是否现在要退出收银单？"));
    EXPECT_TRUE(shared->isVisible());
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
    shared->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(zq::pos::RunPos::sharedScreen(), nullptr);
}

}  // namespace

// A till left open while another PC closes the month: the sale is refused,
// the cashier is told the month was closed and the sale stays on screen.
TEST_F(SaleScreen, ASaleIntoAMonthClosedBehindTheTillStaysOnScreen)
{
    setTill();
    open();
    ASSERT_TRUE(screen->started());
    scan(QStringLiteral("690A1"));
    scan(QStringLiteral("690B2"));
    const int rows = lines()->Rows();
    const QDate next = QDate::currentDate().addMonths(1);
    setProfile("CurrentYear", QByteArray::number(next.year()).constData());
    setProfile("CurrentPeriod", QByteArray::number(next.month()).constData());

    zq::ui::MsgBoxHook::clear();
    payWith("50");
    press(Qt::Key_F2);
    const QString said = zq::ui::MsgBoxHook::last().prompt;
    EXPECT_TRUE(said.contains(QStringLiteral("结帐")) && said.contains(QStringLiteral("仍留在屏幕上")))
        << said.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICStockBill")).toInt(), 0);
    EXPECT_EQ(lines()->Rows(), rows);
}

}  // namespace postest
