// The counter's stock query: style numbers found by part, the size matrix
// with a header row per size group, subtotals and the grand total, reached
// from the sale screen's keys and toolbar; and the key help window.

#include "billgrid/lsbill.h"
#include "keyboard.h"
#include "modal.h"
#include "pos/frmKeyHelp.h"
#include "pos/frmMain.h"
#include "pos/frmQueryStockBal.h"
#include "pos_fixture.h"
#include "ui/colors.h"
#include "ui/flexgrid.h"
#include "ui/toolband.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace postest {

namespace {

using zq::pos::frmQueryStockBal;
using zq::ui::FlexGrid;

// Size groups: 尺码 (S, M, L) and 鞋码 (38, 39).
constexpr int LetterGroup = 900100, SizeS = 900101, SizeM = 900102, SizeL = 900103;
// All of these ids lie in the range 900000 to 999999 that SetUp clears, so a new size must stay
// inside it to be removed before the next insert.
constexpr int ShoeGroup = 900200, Size38 = 900201, Size39 = 900202;

// Every row of the grid, header rows included, as "cell|cell|…".
QStringList stockQueryRows(const FlexGrid *g)
{
    // Row 0 is the first header. An empty cell leaves two bars side by side, so "P1|红|1|2||3"
    // reads as S 1, M 2, L empty and 3 in stock.
    QStringList out;
    for (int r = 0; r < g->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->Cols(); ++c) cells << g->TextMatrix(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Adds two size groups and a second store to what PosTest provides. Stock goes in through
// receive(), and the tests then query it either in a window of their own or through the sale
// screen.
class StockQueryTest : public PosTest {
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        // Rows in this id range are deleted first, because the insert below uses the same fixed
        // ids for every test.
        exec(QStringLiteral("delete from t_Size where FItemID between 900000 and 999999"));
        // A group is a row whose FParentID is 0, and each size carries the id of its group there.
        // The twelve values must follow the order of the placeholders: one for a group, two for a
        // size.
        exec(QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values "
                            "(?, '91', '尺码', 0), (?, '01', 'S', ?), (?, '02', 'M', ?), (?, '03', 'L', ?), "
                            "(?, '92', '鞋码', 0), (?, '01', '38', ?), (?, '02', '39', ?)"),
             {LetterGroup, SizeS, LetterGroup, SizeM, LetterGroup, SizeL, LetterGroup, ShoeGroup, Size38, ShoeGroup, Size39,
              ShoeGroup});
        // The store gets a new id each time, so a row from an earlier test can only be found by
        // its name.
        exec(QStringLiteral("delete from t_Stock where FName = '二店'"));
        secondStore = scalar(QStringLiteral("select zq_NewItemID()")).toInt();
        exec(QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (?, '02', '二店')"), {secondStore});
    }
    void TearDown() override
    {
        // The screen goes before the base class tears down, so no window outlives the data and
        // state it was opened on.
        screen.reset();
        PosTest::TearDown();
    }

    // A sizeGroup of 0 leaves the style without sizes. Its stock is then received with size 0, and
    // its header has no size columns between colour and stock.
    int product(const QString &productNo, int sizeGroup = 0)
    {
        const int id = addProduct(productNo, "10");
        exec(QStringLiteral("update t_ICItem set FSizeID = ? where FItemID = ?"), {sizeGroup, id});
        return id;
    }
    // Stock received today: `qty` of the product in a colour and size.
    void receive(int itemId, const QString &color, int sizeId, const char *qty, int stockId = 0)
    {
        // The id serves as both the bill's key and part of its number, so every call makes a
        // separate bill.
        const int id = ++billCount;
        // A stockId of 0 stands for the fixture's own store; any other value is used as the
        // receiving store.
        exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FDeleted) "
                            "values (?, 115, current_date, ?, ?, 0)"),
             {id, QStringLiteral("QR%1").arg(id), stockId ? stockId : store});
        // The quantity travels as text and is cast in the database, so "-2" is as valid as "2";
        // the tests use that to make stock cancel out.
        exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FAmount) "
                            "values (?, 0, ?, 'K', cast(? as numeric), 0)"),
             {id, itemId, QLatin1String(qty)});
        // The row key ties this colour and size to the entry above. Each bill has a single entry,
        // so the constant 'K' is enough, and both rows must carry the same quantity.
        exec(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                            "values (?, ?, 'K', ?, ?, cast(? as numeric))"),
             {id, itemId, color, sizeId, QLatin1String(qty)});
    }
    // Types the style number and the store as the cashier does, then Enter.
    static void runQuery(frmQueryStockBal *w, const QString &text, const QString &storeName)
    {
        // Both fields are written on every call, so a window used again never keeps the store of
        // its previous query. An empty store name asks for all stores.
        auto *box = w->findChild<QLineEdit *>(QStringLiteral("txtProductNo"));
        w->findChild<QComboBox *>(QStringLiteral("cmbStock"))->setEditText(storeName);
        box->setText(text);
        zqtest::sendKey(box, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    }
    // The till is set before the screen is built, and the screen is started before it is shown.
    // The fixture keeps ownership; the returned pointer is good until TearDown or another call.
    zq::pos::frmMain *openScreen()
    {
        setTill();
        screen = std::make_unique<zq::pos::frmMain>();
        screen->startUp();
        screen->resize(1000, 700);
        screen->show();
        return screen.get();
    }

    // Static because each test gets a new fixture object: the count runs on from test to test, and
    // no two bills of one run share an id.
    static inline int billCount = 800000;
    int secondStore = 0;
    std::unique_ptr<zq::pos::frmMain> screen;
};

TEST_F(StockQueryTest, TheSizeMatrixOfTheStylesFound)
{
    const int a12 = product(QStringLiteral("A12"));
    const int b120 = product(QStringLiteral("120B"));
    // "12" is not an unbroken part of this number, so its 9 pieces must stay out of the result: 3
    // + 2 + 4 gives the expected 9, not 18.
    const int other = product(QStringLiteral("X1-2"));
    const int quoted = product(QStringLiteral("O'12"));
    const int p1 = product(QStringLiteral("P1"), LetterGroup);
    const int p3 = product(QStringLiteral("P3"), LetterGroup);
    const int p4 = product(QStringLiteral("P4"), ShoeGroup);
    const int z1 = product(QStringLiteral("Z1"), LetterGroup);
    const int z2 = product(QStringLiteral("Z2"), LetterGroup);
    receive(a12, QStringLiteral("红"), 0, "2");
    receive(b120, QStringLiteral("红"), 0, "3", secondStore);
    receive(other, QStringLiteral("红"), 0, "9");
    exec(QStringLiteral("update t_Color set FColor = '黑' where FItemID = ?"), {quoted});
    receive(quoted, QStringLiteral("黑"), 0, "4");
    receive(p1, QStringLiteral("红"), SizeS, "1");
    receive(p1, QStringLiteral("红"), SizeM, "2");
    receive(p3, QStringLiteral("白"), SizeL, "1");
    receive(p3, QStringLiteral("红"), SizeS, "2");
    receive(p3, QStringLiteral("蓝"), SizeS, "3");
    receive(p3, QStringLiteral("蓝"), SizeM, "4");
    // The 5 has no column of its own but counts in the row: 3 + 4 + 5 = 12. The subtotal still
    // shows S 5, M 4 and L 1, while its stock is 1 + 2 + 12 = 15.
    receive(p3, QStringLiteral("蓝"), Size38, "5");   // a size outside the style's group
    receive(p4, QStringLiteral("黑"), Size39, "6");
    receive(z1, QStringLiteral("红"), SizeS, "2");
    receive(z2, QStringLiteral("红"), SizeS, "-2");

    // The three headers tell the states apart: two columns before any query has run, a stock
    // column once one has, and the size names between them for a sized style.
    const QString bare = QStringLiteral("货号|颜色");
    const QString none = QStringLiteral("货号|颜色|库存数");
    const QString letters = QStringLiteral("货号|颜色|S|M|L|库存数");
    struct Case {
        const char *what, *text, *store;
        QStringList rows;
    };
    // In the "P" case both group headers come first, the shoe header padded to three size cells.
    // P4 has one colour and so no subtotal, and the grand total adds styles, not subtotals: 3 + 15
    // + 6 = 24.
    const Case cases[] = {
        {"an empty box asks nothing", "", "", {bare}},
        {"a part anywhere in the number, every store", "12", "",
         {none, "120B|红|3", "A12|红|2", "O'12|黑|4", "合计||9"}},
        {"one store alone", "12", "二店", {none, "120B|红|3", "合计||3"}},
        {"a quote is a plain character", "O'", "", {none, "O'12|黑|4", "合计||4"}},
        {"a quote that would end a literal finds nothing", "x' or '1'='1", "", {none}},
        {"one colour, no subtotal", "P1", "", {letters, "P1|红|1|2||3", "合计|||||3"}},
        {"three colours: one subtotal under the third; a size outside the group still counts", "P3", "",
         {letters, "P3|白|||1|1", "P3|红|2|||2", "P3|蓝|3|4||12", "P3(小计)||5|4|1|15", "合计|||||15"}},
        {"a subtotal before the next style; the shorter group's cells stay empty", "P", "",
         {letters, "货号|颜色|38|39||库存数", "P1|红|1|2||3", "P3|白|||1|1", "P3|红|2|||2", "P3|蓝|3|4||12",
          "P3(小计)||5|4|1|15", "P4|黑||6||6", "合计|||||24"}},
        {"stock summing to zero: no total", "Z", "", {letters, "Z1|红|2|||2", "Z2|红|-2|||-2"}},
    };
    frmQueryStockBal w;
    w.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case in a fresh window, and the last one's grid again: a
        // second query leaves nothing of the first.
        frmQueryStockBal fresh;
        fresh.show();
        for (frmQueryStockBal *win : {&fresh, &w}) {
            runQuery(win, QString::fromUtf8(c.text), QString::fromUtf8(c.store));
            // Joining the rows into one text makes a missing or extra row fail as well, and a
            // failure prints the whole grid.
            EXPECT_EQ(stockQueryRows(win->flex()).join(QLatin1Char('\n')), c.rows.join(QLatin1Char('\n')));
        }
    }
    // None of the queries may have raised a message, including those with quotes and the one that
    // finds nothing.
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
}

TEST_F(StockQueryTest, SubtotalsAndTotalInTheirColoursAndTheFocusOnAResult)
{
    const int p3 = product(QStringLiteral("P3"), LetterGroup);
    const int p4 = product(QStringLiteral("P4"), LetterGroup);
    // Two colours for each style are enough to give each its own subtotal row.
    for (const char *color : {"红", "蓝"}) {
        receive(p3, QString::fromUtf8(color), SizeS, "1");
        receive(p4, QString::fromUtf8(color), SizeM, "1");
    }
    const int z1 = product(QStringLiteral("Z1"));
    const int z2 = product(QStringLiteral("Z2"));
    receive(z1, QStringLiteral("红"), 0, "2");
    receive(z2, QStringLiteral("红"), 0, "-2");

    frmQueryStockBal w;
    w.show();
    runQuery(&w, QStringLiteral("P"), QString());
    const FlexGrid *g = w.flex();
    // Header, two P3 rows, subtotal, two P4 rows, subtotal, total: eight rows. The test stops here
    // otherwise, since the fixed row numbers below would point at the wrong rows.
    ASSERT_EQ(g->Rows(), 8);
    using zq::ui::rgb;
    const struct {
        int row;
        const char *text;   // of the first two columns
        qint64 color;
    } shaded[] = {{3, "P3(小计)", rgb(240, 244, 255)}, {6, "P4(小计)", rgb(0, 128, 0)}, {7, "合计", rgb(192, 255, 255)}};
    for (const auto &s : shaded) {
        EXPECT_EQ(g->TextMatrix(s.row, 0) + g->TextMatrix(s.row, 1), QString::fromUtf8(s.text));
        // The shading has to cover the full width of the row, empty size cells included.
        for (int c = 0; c < g->Cols(); ++c)
            EXPECT_EQ(g->cellProperty(FlexGrid::PropBackColor, s.row, c).toLongLong(), s.color) << s.row << "/" << c;
    }
    // The window is asked for its own focus widget, which Qt keeps per window, so the check does
    // not depend on the window being the active one.
    EXPECT_EQ(w.focusWidget(), g);

    // A result that sums to zero leaves the focus where it was.
    auto *box = w.findChild<QLineEdit *>(QStringLiteral("txtProductNo"));
    // The first query moved the focus to the grid, so it is put back in the box to see whether the
    // next one moves it.
    box->setFocus();
    runQuery(&w, QStringLiteral("Z"), QString());
    // The header, Z1 and Z2 are still listed; only the total row is absent, because 2 - 2 = 0.
    EXPECT_EQ(g->Rows(), 3);
    EXPECT_EQ(w.focusWidget(), box);
}

TEST_F(StockQueryTest, AFailedQueryIsReportedAndTheGridKeepsWhatItHeld)
{
    receive(itemA, QStringLiteral("红"), 0, "2");
    frmQueryStockBal w;
    w.show();
    runQuery(&w, QStringLiteral("A1"), QString());
    const QStringList before = stockQueryRows(w.flex());
    ASSERT_EQ(before.size(), 3);
    // Renaming makes the query's call fail while keeping the function's definition. Without an
    // argument list the statement works only while the name has a single overload.
    exec(QStringLiteral("alter function sp_GetICInventory rename to sp_GetICInventory_away"));
    runQuery(&w, QStringLiteral("A1"), QString());
    // The name is restored before anything is checked, so a failed expectation cannot leave the
    // function missing for later tests.
    exec(QStringLiteral("alter function sp_GetICInventory_away rename to sp_GetICInventory"));
    // 42883 is PostgreSQL's code for an undefined function, so the message must come from the
    // renamed function and not from some other error.
    EXPECT_TRUE(zq::ui::MsgBoxHook::last().prompt.contains(QStringLiteral("42883")))
        << zq::ui::MsgBoxHook::last().prompt.toStdString();
    EXPECT_EQ(stockQueryRows(w.flex()), before);
    // An override cursor applies to the whole application, so one left behind by the failed query
    // would stay over every window.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(StockQueryTest, TheSaleScreenOpensANewQueryOnItsStoreByKeyOrTool)
{
    receive(itemA, QStringLiteral("红"), 0, "2");
    // Stock in the other store shows whether the preset store really limits the query: 2 is
    // expected, and 7 would mean both stores were counted.
    receive(itemA, QStringLiteral("红"), 0, "5", secondStore);
    openScreen();
    ASSERT_TRUE(screen->started());
    struct Case {
        const char *what;
        std::function<void()> open;
    };
    FlexGrid *lines = screen->lsBill()->flex();
    auto press = [lines](int key, Qt::KeyboardModifiers mods) {
        // While a cell is being edited the keys go to its editor, so the shortcut has to work from
        // there as well as from the grid.
        QWidget *to = lines->isEditing() ? lines->editorWidget() : lines;
        zqtest::sendKey(to, QEvent::KeyPress, key, mods);
        zqtest::sendKey(to, QEvent::KeyRelease, key, mods);
    };
    const Case cases[] = {
        {"F6", [&] { press(Qt::Key_F6, Qt::NoModifier); }},
        {"Ctrl+F", [&] { press(Qt::Key_F, Qt::ControlModifier); }},
        {"the toolbar's tool", [&] { screen->toolBands()->tool(QStringLiteral("querystockbal")).action()->trigger(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int opened = 0;
        bool closedByEsc = false;
        QString preset, typedBefore;
        QStringList rows;
        // Every query window that opens is counted, queried and closed.
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            // The cast gives null for no modal window or one of another kind, and the timer then
            // simply tries again at its next tick.
            auto *w = qobject_cast<frmQueryStockBal *>(QApplication::activeModalWidget());
            if (!w || !w->isVisible()) return;
            ++opened;
            preset = w->findChild<QComboBox *>(QStringLiteral("cmbStock"))->currentText();
            auto *box = w->findChild<QLineEdit *>(QStringLiteral("txtProductNo"));
            typedBefore = box->text();
            box->setText(QStringLiteral("A1"));
            // The rows are read as soon as the click returns, so the query must have filled the
            // grid by then.
            w->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
            rows = stockQueryRows(w->flex());
            // Esc in the grid, where a query leaves the focus, closes the window.
            zqtest::sendKey(w->flex(), QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            closedByEsc = !w->isVisible();
            // Closing the window by other means lets c.open() return, so a broken Esc ends in a
            // failed expectation instead of a hang.
            if (!closedByEsc) w->reject();
        });
        // The timer must already run when the window opens, because open() does not return until
        // the window is closed; the ticks arrive from the window's own event loop.
        closer.start();
        c.open();
        closer.stop();
        // Key press and release are both sent, so a shortcut that answered to each of them would
        // open two windows and be caught here.
        EXPECT_EQ(opened, 1);
        EXPECT_TRUE(closedByEsc);
        EXPECT_EQ(preset, QStringLiteral("一店"));
        EXPECT_EQ(typedBefore, QString());
        EXPECT_EQ(rows, (QStringList{"货号|颜色|库存数", "A1|红|2", "合计||2"}));
    }
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
}

TEST_F(StockQueryTest, TheKeyHelpOpensFromF1OrTheToolAndClosesByEscOrABackgroundClick)
{
    openScreen();
    FlexGrid *lines = screen->lsBill()->flex();
    // Only the press is sent, without a release, so the window has to close on the press itself.
    auto click = [](QWidget *w, QPoint at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    };
    struct Case {
        const char *what;
        bool viaKey;
        std::function<void(zq::pos::frmKeyHelp *)> close;
    };
    const Case cases[] = {
        {"F1, Esc", true,
         [](zq::pos::frmKeyHelp *w) { zqtest::sendKey(w, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier); }},
        {"the tool, a click beside the texts", false, [&](zq::pos::frmKeyHelp *w) { click(w, QPoint(2, 2)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bool seen = false, stayed = false, closed = false;
        // The handler is registered before the window is opened, because opening blocks until the
        // handler has closed it.
        zqtest::whenModal<zq::pos::frmKeyHelp>([&](zq::pos::frmKeyHelp *w) {
            seen = true;
            EXPECT_EQ(w->windowTitle(), QStringLiteral("按ESC键退出"));
            EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
            // Other keys and a click on a text leave it open.
            zqtest::sendKey(w, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            zqtest::sendKey(w, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QLabel *text = w->findChildren<QLabel *>().value(0);
            // Qt hands a mouse press that a widget ignores on to its parent, so a click on a text
            // can reach the window too and must not count as one on the background.
            click(text, QPoint(2, 2));
            stayed = w->isVisible();
            c.close(w);
            closed = !w->isVisible();
            // Ends the modal loop even when the tested way of closing fails, so the test reports
            // it and goes on.
            if (!closed) w->reject();
        });
        if (c.viaKey) {
            zqtest::sendKey(lines, QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        } else {
            screen->toolBands()->tool(QStringLiteral("mnuhelp")).action()->trigger();
        }
        // If no help window appeared the handler never ran, and all three flags are still false.
        EXPECT_TRUE(seen);
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(closed);
    }
}

}  // namespace

}  // namespace postest
