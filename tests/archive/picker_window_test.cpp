// The item picker window as a bill form uses it: opened through
// XqdItemGy.SearchItem, picking with quantities and prices, the checks by
// bill type, the columns it builds, stock by store and adding a record.

#include "picker_fixture.h"

#include "modal.h"
#include "archive/browserstate.h"
#include "archive/components.h"
#include "archive/frmSearchItem.h"
#include "archive/searchitem.h"
#include "ui/flexgrid.h"
#include "ui/colors.h"
#include "ui/toolband.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace zq;
using namespace zq::archive;
using namespace pickertest;

namespace {

using zqtest::whenModal;

const QString App = QStringLiteral("ZqSyJxc");
const QString Defaults = QStringLiteral("DefaultValue");


// Keeps what the windows ask of the grid-format and page-setup components.
class FormatRecorder : public QObject {
    Q_OBJECT
public:
    // Shared by all instances, because the registry's factory makes a new recorder for each
    // request and the test never holds one. Both registered names write to this one list, and the
    // prefix tells the calls apart.
    static inline QStringList calls;
    Q_INVOKABLE void SetFormatWithoutHeader(QObject *, const QString &, const QString &key)
    {
        calls << "Set:" + key;
    }
    Q_INVOKABLE void WriteWidth(QObject *, const QString &, const QString &key, bool) { calls << "Write:" + key; }
    Q_INVOKABLE void ShowPageSet(const QString &, const QString &key, int, QObject *) { calls << "PageSet:" + key; }
};

// Stands in for the record editor's add entry: stores the record it is
// asked for and says it saved.
class FakeNewItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Isok MEMBER Isok)
public:
    // These are static because the window creates the editor itself. A test sets save and store
    // beforehand and reads lastCall afterwards; an empty lastCall means the editor was not opened.
    static inline QVariantList lastCall;
    static inline bool save = true;
    // May hold a lambda that refers to a test's local variables, so each test that saves must set
    // its own before the editor is used.
    static inline std::function<void(const QString &)> store;
    Q_INVOKABLE void NewItem(int cls, int parent, const QString &cs, int user, const QString &caption,
                             const QString &table, const QString &name)
    {
        lastCall = {cls, parent, cs, user, caption, table, name};
        Isok = save;
        // An empty std::function throws when called, so store is tested first. With save off
        // nothing is written and Isok stays false, as when the user closes the editor.
        if (save && store) store(name);
    }
    bool Isok = false;
};

// Adds the "SearchItem." prefix, so "InputQty" is written as "SearchItem.InputQty". Call it before
// the window is set up, since the tests expect the new window to follow the value.
void setDefault(const char *key, const QString &value)
{
    settings::SaveSetting(App, Defaults, QStringLiteral("SearchItem.") + QLatin1String(key), value);
}

}  // namespace

class PickerWindow : public PickerData {
protected:
    // The recorders are registered after the archive's own components and before shared components
    // are dropped, so that what is fetched later comes from the recorders. The two state objects
    // are shared by all windows in the process; without the reset, a pick or a bill type from one
    // test would show up in the next.
    void SetUp() override
    {
        PickerData::SetUp();
        registerArchiveComponents();
        com::Registry::instance().add(QStringLiteral("XqdFmtGrid.FormatGrid"), [] { return new FormatRecorder; });
        com::Registry::instance().add(QStringLiteral("XqdPageset.PageSet"), [] { return new FormatRecorder; });
        FormatRecorder::calls.clear();
        commonLibrary().dropComponents();
        settings::DeleteSetting(App);
        browserState() = BrowserState{};
        pickerState() = PickerState{};
        cn->Execute(QStringLiteral("update t_ICItem set FPurPrice = 8 where FItemID = ?"), {red});
    }
    void TearDown() override
    {
        // A test may have put a fake under one of the archive's component names, as the one for
        // XqdItemGy.NewItem does. Registering again puts the real ones back for the tests that
        // follow.
        registerArchiveComponents();
        settings::DeleteSetting(App);
        PickerData::TearDown();
    }

    // Returns -1 when the code is not listed. The search starts below the fixed rows, because the
    // header takes two rows in input mode and one otherwise.
    static int rowOf(frmSearchItem *w, const QString &code)
    {
        const int c = w->Flex()->ColIndex(QStringLiteral("FNumber"));
        for (int r = w->Flex()->FixedRows(); r < w->Flex()->Rows(); ++r)
            if (w->Flex()->TextMatrix(r, c) == code) return r;
        return -1;
    }
    // Gives the codes in the order shown, so comparing the list also checks the sorting.
    static QStringList listed(frmSearchItem *w)
    {
        QStringList out;
        const int c = w->Flex()->ColIndex(QStringLiteral("FNumber"));
        for (int r = w->Flex()->FixedRows(); r < w->Flex()->Rows(); ++r) out << w->Flex()->TextMatrix(r, c);
        return out;
    }
    // Types into a cell as the user does: the cell's editor opens, takes the text and closes.
    static void type(frmSearchItem *w, int row, const char *key, const QString &text)
    {
        ui::FlexGrid *g = w->Flex();
        g->Select(row, g->ColIndex(QLatin1String(key)));
        // Selecting an input cell may already have opened its editor, so it is opened here only
        // when it has not.
        if (!g->isEditing()) g->EditCell();
        // A failure here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(g->isEditing()) << key;
        g->setEditText(text);
        g->FinishEditing();
    }
    // Deletes before it inserts, so that one row remains for the key. The key is compared in lower
    // case because a row already there may be spelled differently.
    void profile(const char *key, int value)
    {
        cn->Execute(QStringLiteral("delete from t_systemprofile where lower(FKey) = lower(?)"), {QLatin1String(key)});
        cn->Execute(QStringLiteral("insert into t_systemprofile (FKey, FValue) values (?, ?)"),
                    {QLatin1String(key), QString::number(value)});
    }
};

// A bill form's own SearchItem, called by member name: a multiple pick, a
// pick with quantity and price, picks that keep the window open and reach
// the form through MuliSelectItem, and a single pick.
TEST_F(PickerWindow, PicksReachTheCaller)
{
    // Created by name through the registry, as a form would do it, and then cast so that the test
    // can also use the typed members.
    auto obj = com::createObject(QStringLiteral("XqdItemGy.SearchItem"));
    auto *form = qobject_cast<SearchItem *>(obj.get());
    ASSERT_NE(form, nullptr);
    QList<QStringList> events;
    QList<QList<Currency>> eventQtys;
    QList<bool> unloads;
    // Each signal adds one entry to each of the three lists, so the same index in all of them
    // belongs to the same pick.
    QObject::connect(form, &SearchItem::MuliSelectItem, [&](const QStringList &codes, const QList<Currency> &qtys, bool u) {
        events << codes;
        eventQtys << qtys;
        unloads << u;
    });
    // Sets the supplier and the bill type before each search, because closing the window resets
    // both to 0.
    auto doSearch = [&](const QString &preset) {
        form->setProperty("SupplierID", SupplierA);
        form->setProperty("TranType", 12);
        // Left-out arguments arrive as invalid variants; objItem comes back.
        QVariantList args{lib.connString, Products, QVariant::fromValue<QObject *>(form), preset, Manager,
                          QVariant(), QVariant(), QVariant()};
        // The call writes changed arguments back into the list, which is why it is a named
        // variable and not a temporary.
        com::call(form, QStringLiteral("DoSearch"), args);
        EXPECT_EQ(args[2].value<QObject *>(), form);
    };

    // List mode: the user searches everything, marks three rows and picks.
    whenModal<frmSearchItem>([&](frmSearchItem *w) {
        // No InputQty setting exists at this point, so the window opens as a plain list; with no
        // preset text it holds only its header row.
        EXPECT_FALSE(w->inputMode());
        EXPECT_TRUE(w->chkSup()->isVisibleTo(w));
        EXPECT_EQ(w->Flex()->Rows(), 1);
        w->optOrder(1)->setChecked(true);
        // An empty text under this basis finds every product that is not deleted. The two
        // T-shirts, which are on no bill, are listed as well, so a supplier set by the caller does
        // not narrow the list by itself.
        w->RunSearch();
        EXPECT_EQ(listed(w), (QStringList{"01.0001", "01.0002", "02.0001", "02.0002"}));
        ui::FlexGrid *g = w->Flex();
        // Makes 01.0002 the current row before the others are marked. A multiple pick returns all
        // marked rows in grid order, but ItemNumber follows the current row, which is why it is
        // expected to be the second code and not the first.
        g->Select(rowOf(w, "01.0002"), 0);
        for (const char *code : {"01.0001", "01.0002", "02.0002"}) g->setIsSelected(rowOf(w, code), true);
        w->actBar()->clickTool(QStringLiteral("select"));
    });
    doSearch(QString());
    EXPECT_TRUE(form->Isok());
    EXPECT_EQ(form->property("SelectItem_Number").toStringList(), (QStringList{"01.0001", "01.0002", "02.0002"}));
    // The quantities run parallel to the codes, so a pick without quantities still gives one 0 for
    // each code.
    EXPECT_EQ(form->SelectItem_Qty(), (QList<Currency>{0, 0, 0}));
    EXPECT_EQ(form->ItemNumber(), QStringLiteral("01.0002"));
    // Closing reset what the caller set.
    EXPECT_EQ(form->SupplierID(), 0);
    EXPECT_EQ(form->TranType(), 0);

    // Input mode: quantity and price typed with the pick.
    setDefault("InputQty", "1");
    whenModal<frmSearchItem>([&](frmSearchItem *w) {
        ASSERT_TRUE(w->inputMode());
        const int r = rowOf(w, "01.0001");
        // Supplier A's own last price is 10, but 11 from supplier B is shown, as the search is not
        // narrowed to the caller's supplier. The same 11 is proposed as the bill price, while the
        // quantity starts empty.
        EXPECT_EQ(w->Flex()->TextMatrix(r, w->Flex()->ColIndex("FHisPrice")), QStringLiteral("11.00"));
        EXPECT_EQ(w->Flex()->TextMatrix(r, w->Flex()->ColIndex("FBillPrice")), QStringLiteral("11.00"));
        EXPECT_EQ(w->Flex()->TextMatrix(r, w->Flex()->ColIndex("FBillQty")), QString());
        type(w, r, "FBillQty", "5");
        type(w, r, "FBillPrice", "10.5");
        w->gridPlus();
    });
    doSearch(QStringLiteral("红衬衫"));
    EXPECT_TRUE(form->Isok());
    EXPECT_EQ(form->SelectItem_Number(), QStringList{"01.0001"});
    EXPECT_EQ(form->SelectItem_Qty(), QList<Currency>{5});
    EXPECT_EQ(form->SelectPrice(), Currency::fromString(QStringLiteral("10.5")));
    EXPECT_EQ(form->ItemName(), QStringLiteral("红衬衫"));
    // The signal belongs to picks that keep the window open; a pick that closes it is read from
    // the properties alone.
    EXPECT_TRUE(events.isEmpty());

    // Keep-open: each pick reaches the form at once; a second pick of the
    // same row asks first; the window ends with Isok false.
    setDefault("UnClose", "1");
    ui::MsgBoxHook::clear();
    // InputQty is still on from the step before, so this window takes quantities too.
    whenModal<frmSearchItem>([&](frmSearchItem *w) {
        ASSERT_TRUE(w->chkUnClose()->isChecked());
        const int r = rowOf(w, "01.0002");
        type(w, r, "FBillQty", "3");
        w->gridPlus();
        EXPECT_TRUE(w->isVisible());
        // The window is still open and the pick went out through the signal, so the shared state
        // must not yet report a finished pick.
        EXPECT_FALSE(browserState().pickOk);
        // A row already picked is shown in blue, which tells the user why picking it again raises
        // a question.
        EXPECT_EQ(w->Flex()->cellProperty(ui::FlexGrid::PropForeColor, r, 0).toLongLong(), ui::rgb(0, 0, 255));
        // The answer has to be queued before the second pick, because the message is raised inside
        // PickCurrentRow. With No, the pick is dropped and the form still counts one event.
        ui::MsgBoxHook::enqueue(ui::mb::No);
        w->Flex()->Select(r, 0);
        w->PickCurrentRow();
        EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("该商品已经选择过，是否再选一次？"));
        w->actBar()->clickTool(QStringLiteral("exit"));
    });
    doSearch(QStringLiteral("衬衫"));
    EXPECT_FALSE(form->Isok());
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0], QStringList{"01.0002"});
    EXPECT_EQ(eventQtys[0], QList<Currency>{3});
    EXPECT_FALSE(unloads[0]);

    // Single pick: code, name and price only; the lists stay.
    setDefault("UnClose", "0");
    form->setSingleSelect(true);
    whenModal<frmSearchItem>([&](frmSearchItem *w) {
        const int r = rowOf(w, "01.0001");
        type(w, r, "FBillPrice", "7");
        // Moves from the price cell to the first column, which takes no input, so that the double
        // click acts on the row and not on an open editor.
        w->Flex()->Select(r, 0);
        w->Flex_DblClick();
    });
    doSearch(QStringLiteral("红衬衫"));
    EXPECT_TRUE(form->Isok());
    EXPECT_EQ(form->SelectPrice(), Currency(7));
    // The lists still hold 01.0002 from the keep-open pick, although this time 01.0001 was picked.
    // A caller in single mode has to read ItemNumber, ItemName and SelectPrice instead.
    EXPECT_EQ(form->SelectItem_Number(), QStringList{"01.0002"});
    EXPECT_EQ(events.size(), 1);

    // Esc: no pick, the last one still readable.
    whenModal<frmSearchItem>([&](frmSearchItem *w) { QTest::keyClick(w, Qt::Key_Escape); });
    doSearch(QStringLiteral("红衬衫"));
    EXPECT_FALSE(form->Isok());
    // Isok alone tells whether the last search ended in a pick; the code read here is left over
    // from the single pick.
    EXPECT_EQ(form->ItemNumber(), QStringLiteral("01.0001"));

    // Anything else as objItem is refused before a window opens.
    QObject stranger;
    // No handler for a window is set up here, so the call has to fail before anything is shown.
    QVariantList bad{lib.connString, Products, QVariant::fromValue<QObject *>(&stranger), QVariant(), QVariant(),
                     QVariant(), QVariant(), QVariant()};
    EXPECT_EQ(errorNumberOf([&] { com::call(form, QStringLiteral("DoSearch"), bad); }), err::TypeMismatch);
}

// Purchase prices follow the user DoSearch is given, whatever was set before.
TEST_F(PickerWindow, PurchasePricesFollowTheCallersUser)
{
    // One form serves all the rows, so a right worked out for one user would carry over to the
    // next if DoSearch did not set it anew.
    SearchItem form;
    const struct {
        const char *name;
        int user;
        bool kmr;
        const char *right;
        bool shown;
    } cases[] = {
        {"no user", 0, false, nullptr, false},
        {"manager", Manager, false, nullptr, true},
        {"clerk with 702", Clerk, false, "702", true},
        {"clerk without it", Clerk, false, "701", false},
        {"702 is not the right in KMR accounts", Clerk, true, "702", false},
        {"802 in KMR accounts", Clerk, true, "802", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous row granted; otherwise the clerk would gather rights from row
        // to row.
        cn->Execute(QStringLiteral("delete from t_Grant where FUserID = ?"), {Clerk});
        if (c.right) grant(Clerk, QLatin1String(c.right));
        kmr(c.kmr);
        // Set to the opposite of the expected result, so a row can pass only if DoSearch replaces
        // the value.
        form.setGrantViewPurPrice(!c.shown);
        // Also starts out wrong, so the row fails if the window never opens and the lambda never
        // runs.
        bool shown = !c.shown;
        whenModal<frmSearchItem>([&](frmSearchItem *w) {
            // The column is left out altogether without the right, so its index is negative; it is
            // not merely hidden.
            shown = w->Flex()->ColIndex(QStringLiteral("FPurPrice")) >= 0;
            w->actBar()->clickTool(QStringLiteral("pageset"));
            w->actBar()->clickTool(QStringLiteral("exit"));
        });
        // An objItem that holds nothing is accepted, unlike an object of a foreign type.
        QVariant none;
        form.DoSearch(lib.connString, Products, none, QVariant(), c.user);
        EXPECT_EQ(shown, c.shown);
        EXPECT_FALSE(form.Isok());
    }
    kmr(false);
    // The page setup key is the form's name followed by the item class, here 4 for products.
    EXPECT_TRUE(FormatRecorder::calls.contains(QStringLiteral("PageSet:frmSearchItem4")));
}

// Input mode from the keyboard: Enter moves on to the price, space takes a
// price style's price, "+" picks.
TEST_F(PickerWindow, TypesQuantityAndPriceWithKeys)
{
    // A price style needs both a row in t_PriceStyle and a column in t_ICItem named after its id,
    // so style 3 goes with FPrice_3.
    cn->Execute(QStringLiteral("insert into t_PriceStyle (FItemID, FNumber, FName) values (3, '03', '批发价')"));
    cn->Execute(QStringLiteral("alter table t_ICItem add column FPrice_3 numeric(18,6)"));
    cn->Execute(QStringLiteral("update t_ICItem set FPrice_3 = 13.5 where FItemID = ?"), {red});
    setDefault("InputQty", "1");
    // Built directly and shown without blocking, so the test can send keys one after another. init
    // comes before show and already runs the search for the preset text.
    frmSearchItem w(lib);
    w.init(lib.connString, Products, nullptr, QStringLiteral("衬衫"), QString());
    w.show();
    ui::FlexGrid *g = w.Flex();
    const int r = rowOf(&w, "01.0001");
    // Selecting the quantity cell opens its editor without a further key; the next check stops the
    // test if it does not.
    g->Select(r, g->ColIndex("FBillQty"));
    ASSERT_TRUE(g->isEditing());
    // The keys go to the editor while it is open, not to the grid, since the editor is what has to
    // handle Enter.
    QTest::keyClicks(g->editorWidget(), QStringLiteral("4"));
    QTest::keyClick(g->editorWidget(), Qt::Key_Return);
    EXPECT_EQ(g->TextMatrix(r, g->ColIndex("FBillQty")), QStringLiteral("4"));
    EXPECT_EQ(g->ColKey(g->Col()), QStringLiteral("FBillPrice"));
    // Ends any editing of the price before the selection moves, so that the space key below
    // reaches the grid and is not typed into a cell.
    g->FinishEditing(true);
    g->Select(r, g->ColIndex("FPrice_3"));
    QTest::keyClick(g, Qt::Key_Space);
    // The price is taken over as 13.5, without the two decimals a last price is shown with.
    EXPECT_EQ(g->TextMatrix(r, g->ColIndex("FBillPrice")), QStringLiteral("13.5"));
    QTest::keyClick(g, '+');
    EXPECT_FALSE(w.isVisible());
    // Shared state stands in for the calling form here: with no SearchItem involved, the pick is
    // read from where the window leaves it.
    EXPECT_TRUE(browserState().pickOk);
    EXPECT_EQ(browserState().pickedCodes, QStringList{"01.0001"});
    EXPECT_EQ(browserState().pickedQtys, QList<Currency>{4});
    EXPECT_EQ(pickerState().selectPrice, Currency::fromString(QStringLiteral("13.5")));
}

// The checks of a pick in input mode by the caller's bill type.
TEST_F(PickerWindow, StockAndPriceChecksByBillType)
{
    // The minimum price is an ordinary price style that the AllowUnderSalePriceID setting points
    // to. Rows that leave this setting at "0" have no minimum price.
    cn->Execute(QStringLiteral("insert into t_PriceStyle (FItemID, FNumber, FName) values (3, '03', '最低价')"));
    cn->Execute(QStringLiteral("alter table t_ICItem add column FPrice_3 numeric(18,6)"));
    setDefault("InputQty", "1");
    // The message joins the name and the model as they stand in the grid row; "M1" is written
    // there by the test and differs from the model in the tables.
    const QString stockAsk = QStringLiteral("“红衬衫 M1” 库存不足出库，是否继续？");
    // The defaults describe a pick that passes with no message: 1 piece out of 10, at 10, with no
    // last, purchase or minimum price. Each row changes only what its check needs. The designated
    // initialisers must keep the order of these members.
    struct Case {
        const char *name;
        int tran;
        int shortStock = 0, underPrice = 0;
        double stock = 10, qty = 1, price = 10, his = 0, pur = 0, minPrice = 0;
        bool purchaseRight = true;
        const char *minStyle = "0";     // AllowUnderSalePriceID
        const char *hidden = "0";       // hidden price styles
        bool single = false;
        QList<int> answers = {};
        QString prompt = {};            // the one message shown; empty: none
        bool passes = true;
    };
    // For stock, 2 asks, 3 refuses and 1 lets through, and selling all 5 of 5 is not short. For
    // the purchase price, 0 refuses, 2 asks and 1 lets through. The question on the last price
    // depends on direction: types 12 and 24 ask when the price is higher, type 14 when it is
    // lower. A single pick sold at 7 against a purchase price of 8 still raises only the stock
    // question.
    const Case cases[] = {
        {.name = "short stock asked, No", .tran = 22, .shortStock = 2, .stock = 3, .qty = 5, .answers = {ui::mb::No},
         .prompt = stockAsk, .passes = false},
        {.name = "enough stock", .tran = 22, .shortStock = 2, .stock = 5, .qty = 5},
        {.name = "short stock refused", .tran = 25, .shortStock = 3, .stock = 3, .qty = 5,
         .prompt = QStringLiteral("“红衬衫 M1” 库存不足出库"), .passes = false},
        {.name = "short stock let through", .tran = 31, .shortStock = 1, .stock = 3, .qty = 5},
        {.name = "incoming bill has no stock check", .tran = 12, .shortStock = 3, .stock = 3, .qty = 5, .price = 12,
         .his = 10, .answers = {ui::mb::Yes}, .prompt = QStringLiteral("您输入的价格高于上次进价，是否继续？")},
        {.name = "above last sale, No", .tran = 24, .price = 12, .his = 10, .answers = {ui::mb::No},
         .prompt = QStringLiteral("您输入的价格高于上次售价，是否继续？"), .passes = false},
        {.name = "below last sale", .tran = 24, .price = 8, .his = 10},
        {.name = "no last price", .tran = 24, .price = 12},
        {.name = "below last purchase", .tran = 14, .price = 8, .his = 10, .answers = {ui::mb::Yes},
         .prompt = QStringLiteral("您输入的价格低于上次进价，是否继续？")},
        {.name = "under purchase price refused", .tran = 22, .price = 7, .pur = 8,
         .prompt = QStringLiteral("建议该商品不低于“8”销售！"), .passes = false},
        {.name = "under purchase price asked", .tran = 22, .underPrice = 2, .price = 7, .pur = 8,
         .answers = {ui::mb::Yes}, .prompt = QStringLiteral("建议该商品不低于“8”销售，是否继续？")},
        {.name = "under purchase price let through", .tran = 22, .underPrice = 1, .price = 7, .pur = 8},
        {.name = "purchase price not shown", .tran = 22, .price = 7, .pur = 8, .purchaseRight = false},
        {.name = "under minimum price refused", .tran = 22, .price = 9, .minPrice = 9.9, .minStyle = "3",
         .prompt = QStringLiteral("该商品不低于“9.9”销售!"), .passes = false},
        {.name = "minimum price style hidden", .tran = 22, .price = 9, .minPrice = 9.9, .minStyle = "3",
         .hidden = "3"},
        {.name = "single pick: stock only", .tran = 22, .shortStock = 2, .stock = 3, .qty = 5, .price = 7, .pur = 8,
         .single = true, .answers = {ui::mb::Yes}, .prompt = stockAsk},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The profile and the settings are written before the window is built, as shortStockAction
        // is expected to report the value straight after opening.
        profile("ActionWhenShortStock", c.shortStock);
        profile("UnderPriceSaleHandle", c.underPrice);
        settings::SaveSetting(App, QStringLiteral("TempValue"), QStringLiteral("AllowUnderSalePriceID"),
                              QLatin1String(c.minStyle));
        settings::SaveSetting(App, QStringLiteral("TempValue"), QStringLiteral("DisViewPriceID:1"),
                              QLatin1String(c.hidden));
        browserState() = BrowserState{};
        // Bill type and purchase price right are put straight into the shared state, as no
        // SearchItem takes part in this test.
        pickerState().tranType = c.tran;
        pickerState().purchasePriceRight = c.purchaseRight;
        lib.userId = Manager;
        frmSearchItem w(lib);
        w.setSingleSelect(c.single);
        w.init(lib.connString, Products, nullptr, QString(), QString());
        w.show();
        ASSERT_TRUE(w.inputMode());
        EXPECT_EQ(w.shortStockAction(), c.shortStock);
        EXPECT_EQ(w.Flex()->ColIndex("FPurPrice") >= 0, c.purchaseRight);
        ui::FlexGrid *g = w.Flex();
        // Two header rows plus one product row, which therefore has index 2. It is filled by hand
        // so that each check sees exactly the numbers of its case and not the stock from the
        // bills.
        g->setRows(3);
        const std::pair<const char *, QString> cells[] = {
            {"FNumber", "01.0001"}, {"FName", "红衬衫"}, {"FModel", "M1"}, {"FItemID", QString::number(red)},
            {"FQty", QString::number(c.stock)}, {"FBillQty", QString::number(c.qty)},
            {"FBillPrice", QString::number(c.price)}, {"FHisPrice", c.his ? QString::number(c.his) : QString()},
            {"FPurPrice", QString::number(c.pur)}, {"FPrice_3", QString::number(c.minPrice)}};
        // Some columns are missing on purpose: FPurPrice without the right and FPrice_3 when its
        // style is hidden. Writing to such a column would use a negative index, so the cell is
        // skipped, and the check that needs it has nothing to compare.
        for (const auto &[key, text] : cells)
            if (g->ColIndex(QLatin1String(key)) >= 0) g->setTextMatrix(2, g->ColIndex(QLatin1String(key)), text);
        g->Select(2, 0);
        // Cleared first, so that messages and unused answers of the row before do not count here.
        ui::MsgBoxHook::clear();
        for (int a : c.answers) ui::MsgBoxHook::enqueue(a);
        w.PickCurrentRow();
        const auto &shown = ui::MsgBoxHook::messages();
        if (c.prompt.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << shown.value(0).prompt.toStdString();
        } else {
            // Exactly one message is allowed: a refused or declined check must end the pick before
            // another one asks.
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].prompt, c.prompt);
        }
        EXPECT_EQ(browserState().pickOk, c.passes);
        // A pick that fails leaves the window open so that the user can correct the row.
        EXPECT_EQ(w.isVisible(), !c.passes);
        // The row is taken before the price checks, whatever they say.
        if (c.passes || c.his || c.pur || c.minPrice) {
            // Rows refused for stock alone are left out of this check, since the stock check comes
            // before the row is taken.
            EXPECT_EQ(browserState().pickNumber, QStringLiteral("01.0001"));
        }
        if (!c.passes && c.shortStock == 2) {
            // Answering No to the stock question puts the cursor on the quantity, the value to be
            // corrected.
            EXPECT_EQ(g->ColKey(g->Col()), QStringLiteral("FBillQty"));
        }
        w.close();
    }
}

// Columns by class, edition and rights, the search basis a preset text
// chooses, and the choices kept for the next opening.
TEST_F(PickerWindow, OpensForItsClassAndCaller)
{
    // The ids and the numbers are in different orders on purpose. Sorted by number the styles are
    // 5, 2, 6, and that is the column order expected below; sorting by id would give 2, 5, 6.
    cn->Execute(QStringLiteral("insert into t_PriceStyle (FItemID, FNumber, FName) values (2, '02', '批发价'), "
                               "(5, '01', '会员价'), (6, '03', '零售价')"));
    cn->Execute(QStringLiteral("alter table t_ICItem add column FPrice_2 numeric(18,6), add column FPrice_5 "
                               "numeric(18,6), add column FPrice_6 numeric(18,6)"));
    const int cust = put(Customers, 0, "C01", "阿宝");
    // The two quick codes differ, AB for pinyin and BX for wubi, so a hit shows which one was
    // searched.
    cn->Execute(QStringLiteral("update t_Organization set FQuickNum = 'AB', FQuickNum_Wb = 'BX' where FItemID = ?"), {cust});
    put(Customers, 0, "C02", "大卫");
    // An empty list in found means the rows are not checked, not that none may be found.
    struct Case {
        const char *name;
        int cls;
        bool garment = false, purchaseRight = false, input = false;
        const char *hidden = "0";
        QString preset = {};
        QStringList keys;       // the grid's columns in order
        int order = 1;          // the basis selected
        QStringList found = {}; // rows found at load
    };
    const Case cases[] = {
        {.name = "products, prices by style order", .cls = Products, .preset = QStringLiteral("6901234567890"),
         .keys = {"FBar_Code", "FShopNumber", "FNumber", "FName", "FModel", "FPp", "FUnit", "FExchange", "FMainQty",
                  "FQty", "FPrice_5", "FPrice_2", "FPrice_6", "FItemID"},
         .order = 0, .found = {"01.0001"}},
        {.name = "hidden styles, purchase prices, input mode", .cls = Products, .purchaseRight = true, .input = true,
         .hidden = "2,5", .preset = QStringLiteral("01"),
         .keys = {"FBar_Code", "FShopNumber", "FNumber", "FName", "FModel", "FPp", "FUnit", "FExchange", "FMainQty",
                  "FQty", "FBillQty", "FBillPrice", "FHisPrice", "FHisDate", "FPrice_6", "FPurPrice",
                  "FPurPrice_Freight", "FItemID"},
         .order = 2},
        {.name = "garment edition", .cls = Products, .garment = true, .preset = QStringLiteral("白T"),
         .keys = {"FNumber", "FProductNo", "FName", "FSupplier", "FItemID"}, .order = 1},
        {.name = "customers by pinyin", .cls = Customers, .preset = QStringLiteral("ab"),
         .keys = {"FNumber", "FName", "FItemID"}, .order = 2, .found = {"C01"}},
        {.name = "long digits are no code for customers", .cls = Customers,
         .preset = QStringLiteral("6901234567890"), .keys = {"FNumber", "FName", "FItemID"}, .order = 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The stored basis is 3, so any other basis after opening must come from the preset text.
        // Customers given a long row of digits keep 3, while products given the same text switch
        // to 0 and find the barcode.
        setDefault("Order", "3");
        setDefault("InputQty", c.input ? "1" : "0");
        settings::SaveSetting(App, QStringLiteral("TempValue"), QStringLiteral("DisViewPriceID:1"),
                              QLatin1String(c.hidden));
        pickerState().purchasePriceRight = c.purchaseRight;
        lib.garment = c.garment;
        lib.userId = Manager;
        frmSearchItem w(lib);
        w.init(lib.connString, c.cls, nullptr, c.preset, QString());
        w.show();
        QStringList keys;
        // Keys are read by position, so a column that is added, missing or moved changes the list
        // and fails the comparison.
        for (int i = 0; i < w.Flex()->Cols(); ++i) keys << w.Flex()->ColKey(i);
        EXPECT_EQ(keys, c.keys);
        // The id column has to exist in every layout, as a row's record is known by it, but the
        // user does not see it.
        EXPECT_TRUE(w.Flex()->ColHidden(w.Flex()->ColIndex("FItemID")));
        EXPECT_EQ(w.selectedOrder(), c.order);
        EXPECT_EQ(w.chkInputQty()->isVisibleTo(&w), c.cls == Products && !c.garment);
        // Input mode needs a second header row for its grouped captions. Code that walks the grid
        // must start at FixedRows and not at 1.
        EXPECT_EQ(w.Flex()->FixedRows(), c.input ? 2 : 1);
        if (!c.found.isEmpty()) {
            EXPECT_EQ(listed(&w), c.found);
        }
        if (c.input) {
            ui::FlexGrid *g = w.Flex();
            // In the two-row header the upper row names the group, such as 发生数 over quantity and
            // price, and the lower row names the single column.
            EXPECT_EQ(g->TextMatrix(0, g->ColIndex("FBillQty")), QStringLiteral("发生数"));
            EXPECT_EQ(g->TextMatrix(1, g->ColIndex("FBillPrice")), QStringLiteral("单价"));
            EXPECT_EQ(g->TextMatrix(0, g->ColIndex("FQty")), QStringLiteral("库存"));
            EXPECT_EQ(g->TextMatrix(1, g->ColIndex("FMainQty")), QStringLiteral("辅助数量"));
            EXPECT_EQ(g->TextMatrix(1, g->ColIndex("FHisPrice")), QStringLiteral("上次成交价"));
        }
        // The last recorded call must be this window's own. value() gives an empty text when
        // nothing was recorded, so the check fails without reading past the list.
        EXPECT_EQ(FormatRecorder::calls.value(FormatRecorder::calls.size() - 1),
                  QStringLiteral("Set:frmSearchItem%1").arg(c.cls));
        w.close();
    }
    // The edition is a property of the shared library object and would otherwise carry over into
    // the windows opened below.
    lib.garment = false;
    EXPECT_EQ(pickerState().purchasePriceRight, false);

    // Wubi overrides the basis; the history completes typing and is kept.
    setDefault("SearchWb", "1");
    // The history is one text with its entries parted by "|".
    setDefault("SearchValue", "A100|A123");
    {
        // The inner block ends the window's life before the settings are read back, so what is
        // compared is what it left behind.
        frmSearchItem w(lib);
        w.init(lib.connString, Customers, nullptr, QString(), QString());
        w.show();
        EXPECT_FALSE(w.optOrder(0)->isEnabled());
        // Only the wubi code of C01 is BX, so the hit shows that wubi was used although basis 3 is
        // stored; the case of the letters does not matter.
        w.cmbValue()->setEditText(QStringLiteral("bx"));
        w.RunSearch();
        EXPECT_EQ(listed(&w), QStringList{"C01"});
        w.cmbValue()->setEditText(QString());
        QLineEdit *edit = w.cmbValue()->lineEdit();
        // Typing A1 proposes A100, the first entry that begins with it. The added "00" is
        // selected, so the next key typed replaces it.
        QTest::keyClicks(edit, QStringLiteral("A1"));
        EXPECT_EQ(edit->text(), QStringLiteral("A100"));
        EXPECT_EQ(edit->selectedText(), QStringLiteral("00"));
        // Backspace removes only the proposed ending. It must not trigger a new proposal, or the
        // user could never shorten the text back to A1.
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->text(), QStringLiteral("A1"));
        // Enter searches what was typed, not the entry proposed after it.
        QTest::keyClicks(edit, QStringLiteral("0"));
        EXPECT_EQ(edit->text(), QStringLiteral("A100"));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(w.cmbValue()->currentText(), QStringLiteral("A10"));
        w.cmbValue()->setEditText(QStringLiteral("zz"));
        w.RunSearch();
        EXPECT_EQ(listed(&w), QStringList{});
        w.close();
    }
    // A10 and zz have joined the history. It is kept in text order and not in order of use: A10
    // was searched after the other two were stored, yet it stands first. A text that finds
    // nothing, such as zz, is kept as well.
    EXPECT_EQ(settings::GetSetting(App, Defaults, QStringLiteral("SearchItem.SearchValue")),
              QStringLiteral("A10|A100|A123|zz"));
    // Searching by wubi left the stored basis untouched.
    EXPECT_EQ(settings::GetSetting(App, Defaults, QStringLiteral("SearchItem.Order")), QStringLiteral("3"));
}

// The stock box under the grid for the current product, from real bills.
TEST_F(PickerWindow, StockByStoreBox)
{
    // A Chinese character counts as two places and an entry is padded to 25 or 50. "总店：120件(10箱)"
    // takes 17 places and gets 8 spaces. 26 letters with "：1件" take 31, so they get 19 spaces up
    // to 50. Boxes are rounded down, also below zero: -5 / 12 gives -1. With an exchange of 1 or 0
    // the boxes are left out.
    const struct {
        const char *store;
        const char *qty;
        double exchange;
        QString entry;
    } entries[] = {
        {"总店", "120", 12, QStringLiteral("总店：120件(10箱)") + QString(8, ' ')},
        {"总店", "120", 1, QStringLiteral("总店：120件") + QString(14, ' ')},
        {"总店", "-5", 12, QStringLiteral("总店：-5件(-1箱)") + QString(9, ' ')},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "1", 0, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ：1件") + QString(19, ' ')},
        {"ABCDEFGHIJKLMNOPQRS", "2", 0, QStringLiteral("ABCDEFGHIJKLMNOPQRS：2件") + QString(1, ' ')},
        // Too long for the widest entry: the store name is cut.
        {"一二三四五六七八九十一二三四五六七八九十一二三四五", "3", 0, QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二：3件 ")},
    };
    for (const auto &e : entries) {
        SCOPED_TRACE(e.store);
        const QString got = frmSearchItem::stockEntry(QString::fromUtf8(e.store), QLatin1String(e.qty),
                                                      QStringLiteral("件"), QStringLiteral("箱"), e.exchange);
        EXPECT_EQ(got, e.entry);
        // Checked on the finished entry, padding included, since the columns line up only if no
        // entry is wider than this.
        EXPECT_LE(frmSearchItem::GetTextWidth(got), 50);
    }

    // Four stores: one full line and one entry.
    for (int i = 0; i < 2; ++i) store(2010 + i, i ? "05" : "04", i ? "三号店" : "四号店");
    bill(115, QDate::currentDate(), 2010, 0, 0, {{red, 1, 1}});
    bill(115, QDate::currentDate(), 2011, 0, 0, {{red, 2, 1}});
    // The box appears only with this setting, which has to be there before the window is built.
    setDefault("MuliStock", "1");
    frmSearchItem w(lib);
    w.init(lib.connString, Products, nullptr, QStringLiteral("衬衫"), QString());
    w.show();
    ASSERT_TRUE(w.txtStockQty()->isVisible());
    // Another row is selected first, so that going to 01.0001 is a real change of row and the box
    // has to be filled anew.
    w.Flex()->Select(rowOf(&w, "01.0002"), 0);
    w.Flex()->Select(rowOf(&w, "01.0001"), 0);
    const QStringList lines = w.txtStockQty()->toPlainText().split('\n');
    // Each of the four entries is 25 places wide and a line holds three, so the fourth starts a
    // second line. The padding stays at the end of each line.
    ASSERT_EQ(lines.size(), 2);
    // The main store's 2 dispatched (22) to the customer are issued.
    EXPECT_EQ(lines[0], QStringLiteral("总店：98件(8箱)") + QString(10, ' ') + QStringLiteral("分店：45件(3箱)") +
                            QString(10, ' ') + QStringLiteral("四号店：1件(0箱)") + QString(9, ' '));
    EXPECT_EQ(lines[1], QStringLiteral("三号店：2件(0箱)") + QString(9, ' '));
    w.close();
}

// "new" adds the typed name in the class's default group or beside the
// current row, then searches again and picks it.
TEST_F(PickerWindow, AddsARecordAndPicksIt)
{
    // Takes the place of the real editor for this test, so that "new" neither opens a window nor
    // waits for input.
    com::Registry::instance().add(QStringLiteral("XqdItemGy.NewItem"), [] { return new FakeNewItem; });
    const int east = put(Customers, 0, "01", "华东", true);
    put(Customers, east, "01.0001", "甲");
    // This right alone is not enough to add a customer, as the last row expects a refusal.
    grant(Clerk, QStringLiteral("B12"));
    struct Case {
        const char *name;
        int user;
        int defaultGroup;
        bool save;
        int parent;        // passed to the editor; -1: the editor did not open
        bool picked;
    } const cases[] = {
        {"group of the current row", Manager, 0, true, east, true},
        {"default group of the class", Manager, 5, true, 5, true},
        {"editor closed without saving", Manager, 0, false, east, false},
        {"no add right", Clerk, 0, true, -1, false},
    };
    // Counts records really stored, over all rows, so both the codes 09.1, 09.2 and the names stay
    // unique.
    int made = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A default group of 0 means none is set, and the new record then goes into the group of
        // the current row.
        cn->Execute(QStringLiteral("update t_ItemClass set FDefaultCategory = ? where FItemClassID = 1"),
                    {c.defaultGroup});
        FakeNewItem::lastCall.clear();
        FakeNewItem::save = c.save;
        // Stores the record under the typed name, because the window searches for that name
        // afterwards and could not pick the record otherwise.
        FakeNewItem::store = [&](const QString &name) { put(Customers, 0, QStringLiteral("09.%1").arg(++made), name); };
        browserState() = BrowserState{};
        ui::MsgBoxHook::clear();
        lib.userId = c.user;
        frmSearchItem w(lib);
        // Opened with a text that finds 甲, so there is a current row whose group can be used.
        w.init(lib.connString, Customers, nullptr, QStringLiteral("甲"), QString());
        w.show();
        ASSERT_EQ(listed(&w), QStringList{"01.0001"});
        // The number is the one the next stored record will get. The unsaved third row does not
        // raise it, so the fourth row tries 新客户3 again.
        const QString name = QStringLiteral("新客户%1").arg(made + 1);
        w.cmbValue()->setEditText(name);
        w.actBar()->clickTool(QStringLiteral("new"));
        // A missing right must stop the action before the editor is created, so both the empty
        // call and the message are checked.
        if (c.parent < 0) {
            EXPECT_TRUE(FakeNewItem::lastCall.isEmpty());
            EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("没有“增加客户”的权限！"));
        } else {
            // Stops the test here if the editor was not called, because the lines below read the
            // arguments by position: 1 is the parent group, 5 the table and 6 the name.
            ASSERT_EQ(FakeNewItem::lastCall.size(), 7);
            EXPECT_EQ(FakeNewItem::lastCall[1].toInt(), c.parent);
            EXPECT_EQ(FakeNewItem::lastCall[5].toString(), QStringLiteral("t_Organization"));
            EXPECT_EQ(FakeNewItem::lastCall[6].toString(), name);
        }
        // Saving ends in a pick without a further click, while closing the editor unsaved leaves
        // nothing picked.
        EXPECT_EQ(browserState().pickOk, c.picked);
        if (c.picked) {
            EXPECT_EQ(browserState().pickName, name);
        }
        w.close();
    }
}

#include "picker_window_test.moc"
