// Every window that asks whether to save as it closes, closed with a cell
// still being typed (the editor open, nothing else changed since the last
// save): the typed cell is a change, so the question comes; 是 stores what
// the cell shows, 否 stores nothing, and a text the cell's checks refuse
// keeps the window open, named, storing nothing.

#include "app/program/programcomponents.h"
#include "archive/frmColor.h"
#include "archive/frmItem.h"
#include "archive/library.h"
#include "billgrid/bill.h"
#include "billgrid/wlinit.h"
#include "bills/RunBill.h"
#include "bills/frmCredit.h"
#include "billgrid/lsbill.h"
#include "bills/frmPurRkd.h"
#include "bills/module.h"
#include "cash/expensegrid.h"
#include "cash/frmExpense.h"
#include "cash/module.h"
#include "com/registry.h"
#include "dbcheck.h"
#include "keyboard.h"
#include "opening/RunInit.h"
#include "opening/frmInitAcct.h"
#include "opening/frmInitQk.h"
#include "opening/frmInitStock.h"
#include "opening/module.h"
#include "products/frmItem.h"
#include "products/module.h"
#include "promotion/frmCxStyle.h"
#include "promotion/schemes.h"
#include "promotion/spendeditor.h"
#include "replenish/PurOrderBill.h"
#include "replenish/frmPurOrderBill.h"
#include "replenish/module.h"
#include "stocktake/BackupStock.h"
#include "stocktake/PdSystem.h"
#include "stocktake/frmPd_PdData.h"
#include "stocktake/module.h"
#include "storebuilder.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/typededits.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

namespace mb = zq::ui::mb;
using zq::ui::FlexGrid;
using zq::ui::MsgBoxHook;

// What the account set holds: stores, a product of no sizes, a supplier,
// an account, an expense item and a department; the open month December
// 2026, the opening not yet closed.
struct Set {
    // Names the account set in the test database. SetUp fills it with a fresh one for each test,
    // and the seeds, window openers and queries below use it, so the tests share no stored rows.
    QString cn;
    // Ids as the store builder returned them, 0 until SetUp has run. The cases bind them as query
    // parameters or hand them to the windows, so no case depends on which numbers the builder
    // gives out.
    int store = 0, product = 0, supplier = 0, account = 0, dept = 0;
};

// The window opened on what was saved before, shown, and the cell the
// clerk types into.
struct Closing {
    // A QPointer because most of these windows are opened with WA_DeleteOnClose: once such a
    // window is destroyed this reads null, and the tests take null or hidden as closed. The grid
    // below is a plain pointer into the window, so it may be used only while the window lives.
    QPointer<QWidget> window;
    FlexGrid *grid = nullptr;
    int row = 1, col = 0;
};

// One row of the test table, filled by position, so the order of the members matters. Trailing
// members may be left out and are then null, which the tests read as "this case has no such part".
// A test runs seed at most once but may run open several times, so open has to work both on the
// seeded state and on what an earlier round stored.
struct CloseCase {
    const char *name;
    std::function<void(const Set &)> seed;        // the saved state, once
    std::function<Closing(const Set &)> open;     // the window on it
    // Reads the database and not the window, so a value that is merely displayed does not count as
    // stored.
    std::function<QString(const Set &)> stored;   // what the set holds of the cell
    // An empty `saved` means the case starts a new bill. The check that an unchanged window closes
    // without a question is then left out, as there is no stored line to reopen.
    const char *saved, *typed;                    // stored before; typed and left in edit
    const char *question;
    const char *refused = nullptr;                // a text the cell refuses, and the words that name it
    const char *refusal = nullptr;
    // Needed when the query returns more than the typed cell. The promotion case types 35, but its
    // query joins both amounts of the step, so the expected text is 300/35.
    const char *kept = nullptr;                   // stored after 是, when not the typed text itself
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages;
// without it the struct would be dumped as raw bytes.
void PrintTo(const CloseCase &c, std::ostream *os) { *os << c.name; }

// The SQL is taken as UTF-8 because some queries hold Chinese literals. A NULL result comes back
// as an empty string, which compares equal to an empty `saved`.
QString text(const Set &s, const char *sql, const QVariantList &values = {})
{
    return zqtest::scalar(s.cn, QString::fromUtf8(sql), values).toString();
}

// The newest visible top-level window of class W.
template <class W>
W *shownWindow(const QSet<QWidget *> &before)
{
    // A window counts as new when it is not in `before`, so one left from an earlier round is
    // passed over even if it has the same class. The first match wins, and null is returned when
    // nothing new is visible.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<W *>(w); t && t->isVisible() && !before.contains(w)) return t;
    return nullptr;
}

// Has to be called before the component call that opens the window; taken afterwards, the snapshot
// would contain the new window and shownWindow would skip it. The pointers are only compared, not
// followed.
QSet<QWidget *> windowsNow()
{
    QSet<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets()) out.insert(w);
    return out;
}

// ---- 促销设置: 买X送Y, 满300送30 saved; 赠送金额 typed.

zq::promotion::frmCxStyle *openPromotion(const Set &s)
{
    const QSet<QWidget *> before = windowsNow();
    auto obj = zq::com::createObject(QStringLiteral("zq_cxstyle_ikpo.cxstyle"));
    zq::com::call(obj.get(), QStringLiteral("DefineCxStyle"), {s.cn});
    auto *w = shownWindow<zq::promotion::frmCxStyle>(before);
    // Calls the tree's click handler directly in place of a mouse click, to choose the scheme that
    // the case's seed saved under this name.
    if (w) w->tvwGroup_NodeClick(w->node(2, QStringLiteral("满送")));
    return w;
}

// The seed saves one step of 300 and 30, so the query gives "300/30". Typing 35 into column 1 and
// answering 是 must turn that into "300/35", which shows that the amount beside it is left as it
// was.
const CloseCase Promotion{
    "PromotionSpendAndGet",
    [](const Set &s) {
        zq::promotion::AddScheme(s.cn, zq::promotion::Kind::SpendAndGet, QStringLiteral("满送"));
        zq::promotion::SpendScheme scheme;
        scheme.valid = {zq::promotion::AllStores(), QDate(2026, 1, 1), QDate(2027, 12, 31)};
        scheme.steps = {{1, zq::Currency(300), zq::Currency(30)}};
        zq::promotion::SaveSpendAndGet(s.cn, QStringLiteral("满送"), scheme);
    },
    [](const Set &s) {
        auto *w = openPromotion(s);
        return Closing{w, w ? w->spend->FlexCxStyle2 : nullptr, 1, 1};
    },
    [](const Set &s) {
        // trim_scale drops trailing zeros, so an amount kept as 30.0000 reads 30 and can be
        // compared with the plain text of the case.
        return text(s, "select string_agg(trim_scale(FBuyAmount) || '/' || trim_scale(FPreSendAmount), ',') "
                       "from t_CxStyle_2 where FCxStyleName = '满送'");
    },
    "300/30", "35", "数据已经发生改变，是否保存改变？", "3a", "赠送金额“3a”不是数字！", "300/35"};

// ---- 盘点处理: a count of 13 saved; 14 typed over it.

zq::stocktake::frmPd_PdData *openCounts(const Set &s)
{
    auto pd = zq::com::createObject(QStringLiteral("Zq_PdData_Ikpnu.PdSystem"));
    zq::com::call(pd.get(), "EditPdData", {s.cn, 1});
    auto *w = zq::stocktake::countWindow();
    if (!w) return nullptr;
    // The freeze is looked up by the name that the seed gave it in BackData, so the two literals
    // have to stay the same. chooseFreeze is then called explicitly with the text now shown in the
    // box.
    w->cmbBackName->setCurrentIndex(w->cmbBackName->findText(QStringLiteral("门店盘点")));
    w->chooseFreeze(w->cmbBackName->currentText());
    return w;
}

// The seed stores its first count through the window itself: it picks the product, types 13 and
// closes with 是. The case thus depends on that path working before the test proper starts, and the
// check of `saved` against "13" catches it when it does not.
const CloseCase Counts{
    "StockTakeCounts",
    [](const Set &s) {
        // SetUp sets the connection and user for the opening and bills modules only, so this case
        // sets them for the stocktake module before it uses it.
        zq::stocktake::SetConnString(s.cn);
        zq::stocktake::SetUserID(1);
        zq::stocktake::BackupStock().BackData(s.store, QStringLiteral("2026-12-17 10:00:00"), QString(),
                                              QStringLiteral("门店盘点"));
        auto *w = openCounts(s);
        // ASSERT leaves just this lambda and not the test that called it, which is why the tests
        // look at HasFatalFailure right after seeding.
        ASSERT_NE(w, nullptr);
        FlexGrid *g = w->PdData->flex();
        g->Select(1, g->ColIndex(QStringLiteral("FProductNo")));
        w->m_objItem_SelectItem(s.product);
        zqtest::typeIntoCell(g, 1, g->ColIndex(QStringLiteral("FQty")), QStringLiteral("13"));
        // The answer is queued before close(), because the question is put and answered while that
        // call runs.
        MsgBoxHook::enqueue(mb::Yes);
        w->close();
    },
    [](const Set &s) {
        auto *w = openCounts(s);
        FlexGrid *g = w ? w->PdData->flex() : nullptr;
        return Closing{w, g, 1, g ? g->ColIndex(QStringLiteral("FQty")) : 0};
    },
    [](const Set &s) { return text(s, "select string_agg(trim_scale(FQty)::text, ',') from ICPD_Data"); },
    "13", "14", "数据已经改变，是否保存改变？", "1.5", "第1行的数量“1.5”不是整数：数量以件计！"};

// ---- 采购入库单: a new receipt, its header filled, a line's 数量 typed.

const CloseCase Purchase{
    "PurchaseReceipt",
    [](const Set &) {},
    [](const Set &s) {
        // The bill is opened through its component, which hands back no window here, so the window
        // is found by comparing the top-level windows before and after.
        const QSet<QWidget *> before = windowsNow();
        auto run = zq::com::createObject(QStringLiteral("ZqDj_Ikpnu.RunBill"));
        zq::com::call(run.get(), "Init", {s.cn, 1, QStringLiteral("管理员")});
        zq::com::call(run.get(), "DoJhd");
        auto *w = shownWindow<zq::bills::frmPurRkd>(before);
        if (!w) return Closing{};
        w->txtStock->setText(QStringLiteral("门店"));
        w->txtOrga->setText(QStringLiteral("甲厂"));
        FlexGrid *g = w->Bill->flex();
        // The product is chosen for the selected row, so row 1 is selected before the item is
        // handed over. The typed quantity then belongs to a line that has a product.
        g->Select(1, g->ColIndex(QStringLiteral("FProductNo")));
        w->m_objItem_SelectItem(s.product);
        return Closing{w, g, 1, g->ColIndex(QStringLiteral("FQty"))};
    },
    [](const Set &s) {
        // The join limits the sum of lines to one bill type. string_agg over no rows gives NULL,
        // which coalesce turns into the empty text that `saved` expects as long as no receipt has
        // been stored.
        return text(s, "select coalesce(string_agg(trim_scale(e.FQty)::text, ','), '') from ICStockBillEntry e "
                       "join ICStockBill b on b.FInterID = e.FInterID where b.FTranType = 112");
    },
    "", "3", "数据已经改变，是否保存改变？", "1.5", "第1行的数量“1.5”不是整数：数量以件计！"};

// ---- 费用开支单: a new bill, an item's 金额 typed.

const CloseCase Expense{
    "ExpenseBill",
    [](const Set &) {},
    [](const Set &s) {
        auto *w = new zq::cash::frmExpense(zq::cash::loadContext(s.cn, 1, QStringLiteral("管理员")));
        // The window is created with new and has no parent here, so its own close has to free it.
        // TearDown deletes those that a test leaves open.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->load();
        w->show();
        w->txtDate->setDate(QDate(2026, 12, 20));
        w->txtAcct->setItem({s.account, QStringLiteral("01"), QStringLiteral("现金")});
        w->txtDept->setItem({s.dept, QStringLiteral("01"), QStringLiteral("财务部")});
        FlexGrid *g = w->grid->Flex;
        using zq::cash::Bill;
        // Writes the expense item straight into the cells instead of choosing it. Number 02, id
        // 9004 and class 0 repeat the row that SetUp inserts into t_ExpenseItem, so a change there
        // has to be made here too.
        g->setTextMatrix(1, Bill::ColNumber, QStringLiteral("02"));
        g->setTextMatrix(1, Bill::ColName, QStringLiteral("杂费"));
        g->setTextMatrix(1, Bill::ColItemID, QStringLiteral("9004"));
        g->setTextMatrix(1, Bill::ColObjClassID, QStringLiteral("0"));
        return Closing{w, g, 1, Bill::ColAmount};
    },
    [](const Set &s) { return text(s, "select coalesce(string_agg(trim_scale(FAmount)::text, ','), '') from CashBillEntry"); },
    "", "150", "数据已经改变,是否保存修改?", "1.123456", "第1行的金额“1.123456”的小数太多：最多4位小数！"};

// ---- 期初: the stock of a store, an account's balance, a supplier's.

const CloseCase OpeningStock{
    "OpeningStock",
    [](const Set &s) {
        // The two inserts describe the same stock and must agree: same store, product and row key
        // k1, and 4 pieces in both. The amounts fit as well, 4 pieces at 100 making 400.
        zqtest::exec(s.cn, QStringLiteral("insert into ICInitData (FStockID, FEntryID, FItemID, FRowKey, FQty, FPrice, "
                                          "FAmount, FZkRate, FRetailPrice, FRetailAmount) "
                                          "values (?, 0, ?, 'k1', 4, 100, 400, 100, 100, 400)"),
                     {s.store, s.product});
        zqtest::exec(s.cn, QStringLiteral("insert into ICInitData_Entry (FStockID, FItemID, FRowKey, FSizeID, FColor, "
                                          "FColorEntryID, FQty) values (?, ?, 'k1', 0, '', 0, 4)"),
                     {s.store, s.product});
    },
    [](const Set &) {
        // Takes no connection from the Set passed in: the opening module's connection and user are
        // set in SetUp, and so must be in place before any window of this module is made.
        auto *w = new zq::opening::frmInitStock;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        w->cmbStock->setCurrentIndex(w->cmbStock->findText(QStringLiteral("门店")));
        // The handler is called by hand after the store is set, and the grid's row and column are
        // used only after it.
        w->cmbStock_Click();
        FlexGrid *g = w->InitBill->flex();
        return Closing{w, g, 1, g->ColIndex(QStringLiteral("FQty"))};
    },
    [](const Set &s) { return text(s, "select string_agg(trim_scale(FQty)::text, ',') from ICInitData"); },
    "4", "7", "数据已经发生改变，是否保存改变？", "1.5", "第1行的数量“1.5”不是整数：数量以件计！"};

// Class 11 is the class under which SetUp records the account, and the seed, the window and the
// account must agree on it. No refused text is given, so the tests stop after the questions for
// this case.
const CloseCase OpeningCash{
    "OpeningCash",
    [](const Set &s) {
        zqtest::exec(s.cn, QStringLiteral("insert into CashInitData (FItemClassID, FItemID, FAmount) values (11, ?, 50)"),
                     {s.account});
    },
    [](const Set &) {
        auto *w = new zq::opening::frmInitAcct;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setItemClassID(11);
        w->show();
        return Closing{w, w->Flex, 1, w->Flex->ColIndex(QStringLiteral("FAmount"))};
    },
    [](const Set &s) { return text(s, "select string_agg(trim_scale(FAmount)::text, ',') from CashInitData"); },
    "50", "80", "数据已经改变，是否保存改变？"};

const CloseCase OpeningPayables{
    "OpeningPayables",
    [](const Set &s) {
        zqtest::exec(s.cn, QStringLiteral("insert into WLInitData (FItemClassID, FOrgaID, FAmount) values (2, ?, 12.5)"),
                     {s.supplier});
    },
    [](const Set &s) {
        const QSet<QWidget *> before = windowsNow();
        // A local object that goes out of scope when this lambda returns, while the window it
        // opened is used further by the test; the window is therefore tracked through the QPointer
        // in Closing.
        zq::opening::RunInit run;
        run.init(s.cn, 1);
        run.InitWLData(short(2));
        auto *w = shownWindow<zq::opening::frmInitQk>(before);
        if (!w) return Closing{};
        w->activateWindow();
        QElapsedTimer wait;
        // The window finishes loading through the event loop, so events are processed until it
        // reports that it is loaded. The wait ends after 3000 ms in any case, so a window that
        // does not load leads to a failed check and not to a hanging test.
        wait.start();
        while (!w->isLoaded() && wait.elapsed() < 3000) QApplication::processEvents();
        FlexGrid *g = w->WLInit->flex();
        return Closing{w, g, 1, g->ColIndex(QStringLiteral("FAmount"))};
    },
    [](const Set &s) { return text(s, "select string_agg(trim_scale(FAmount)::text, ',') from WLInitData"); },
    "12.5", "30", "数据已经发生改变，是否保存改变？"};

// ---- 商品档案: the card of a saved product, its 品名 typed.

const CloseCase ProductCard{
    "ProductCard",
    [](const Set &) {},
    [](const Set &s) {
        zq::products::SetConnString(s.cn);
        zq::products::SetUserID(1);
        auto *w = new zq::products::frmItem;
        w->setAttribute(Qt::WA_DeleteOnClose);
        // The order matters: init names the product and the mode, prepare follows, and only then
        // is the row of FName looked up in the field grid.
        w->init(s.product, 0, {}, zq::products::EditForModify, {});
        w->prepare();
        w->show();
        return Closing{w, w->fieldGrid(), w->rowOf(QStringLiteral("FName")), 1};
    },
    [](const Set &s) { return text(s, "select FName from t_ICItem where FItemID = ?", {s.product}); },
    "品A", "品A改", "数据已经改变，是否保存修改！"};

// ---- 借出单: a member's lending, its line's 数量 typed.

const CloseCase Lending{
    "LendingBill",
    [](const Set &s) {
        zqtest::exec(s.cn, QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner) values (7, 'V007', '张三')"));
        // Puts 20 pieces of the product into the store by a bill of December 2026, more than the 3
        // that are lent. This bill has type 115 while the query below reads type 27, so it does
        // not show up in `stored`, which still starts out empty.
        zqtest::exec(s.cn, QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, "
                                          "FInStockID, FOutStockID, FDeleted) "
                                          "values (900, 115, date '2026-12-01', 2026, 12, 'R900', ?, 0, 0)"),
                     {s.store});
        zqtest::exec(s.cn, QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty) "
                                          "values (900, 1, ?, 'k', 20)"),
                     {s.product});
        zqtest::exec(s.cn, QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, "
                                          "FQty) values (900, ?, 'k', '', 0, 20)"),
                     {s.product});
    },
    [](const Set &s) {
        const QSet<QWidget *> before = windowsNow();
        auto run = zq::com::createObject(QStringLiteral("ZqDj_Ikpnu.RunBill"));
        zq::com::call(run.get(), "Init", {s.cn, 1, QStringLiteral("管理员")});
        zq::com::call(run.get(), "DoJcd");
        auto *w = shownWindow<zq::bills::frmCredit>(before);
        if (!w) return Closing{};
        w->txtStock->setText(QStringLiteral("门店"));
        w->txtVipNo->setText(QStringLiteral("V007"));
        // Setting the text does not move the focus, so the signal that leaving the box would give
        // is sent by hand. It comes before the product is typed, so the member is handled before
        // the line.
        emit w->txtVipNo->LostFocus();
        FlexGrid *g = w->LsBill->flex();
        zqtest::typeIntoCell(g, 1, g->ColIndex(QStringLiteral("FProductNo")), QStringLiteral("A"));
        return Closing{w, g, 1, g->ColIndex(QStringLiteral("FQty"))};
    },
    [](const Set &s) {
        return text(s, "select coalesce(string_agg(trim_scale(e.FQty)::text, ','), '') from ICStockBillEntry e "
                       "join ICStockBill b on b.FInterID = e.FInterID where b.FTranType = 27");
    },
    "", "3", "数据已经改变，是否保存改变？", "1.5", "第1行的数量“1.5”不是整数：数量以件计！"};

// ---- 补货申请: a store's request to the head office, a line's 数量 typed.

const CloseCase Replenishment{
    "ReplenishmentRequest",
    [](const Set &s) {
        zqtest::StoreBuilder b(zqtest::testConnection(s.cn));
        const int shop = b.record(1, QStringLiteral("t_Organization"), QStringLiteral("A"), QStringLiteral("A店"));
        zq::replenish::setEntry(s.cn, shop, QStringLiteral("A店"));
    },
    [](const Set &) {
        auto *w = new zq::replenish::frmPurOrderBill;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        zq::replenish::PurOrderBill &g = *w->orderBill();
        g.Bill()->Select(1, g.col("FProductNo"));
        g.Bill()->setTextMatrix(1, g.col("FProductNo"), QStringLiteral("A"));
        // setTextMatrix writes the cell without an edit taking place, so the handler that follows
        // an edit is called explicitly. It has to run after the text is in the cell.
        g.AfterCellEdit(1, g.col("FProductNo"));
        return Closing{w, g.Bill(), 1, g.col("FQty")};
    },
    [](const Set &s) { return text(s, "select coalesce(string_agg(trim_scale(FQty)::text, ','), '') from ICOrderEntry"); },
    "", "2", "数据已经改变，是否保存改变？", "1.5", "第1行的数量“1.5”不是整数：数量以件计！"};

// ---- 资料: a supplier's card, its 名称 typed; a product's colours.

zq::archive::Library &archiveLibrary(const Set &s)
{
    // Static because a reference to it is returned and has to stay valid after the call. The
    // connection is written again at each call, since each test works on a new account set.
    static zq::archive::Library lib;
    lib.connString = s.cn;
    lib.userId = 1;
    return lib;
}

const CloseCase ArchiveCard{
    "SupplierCard",
    [](const Set &) {},
    [](const Set &s) {
        auto *w = new zq::archive::frmItem(archiveLibrary(s));
        w->setAttribute(Qt::WA_DeleteOnClose);
        // Class 2 is the class SetUp used for the supplier, and the range holds that one id. All
        // these fields are set before prepare() is called.
        w->itemClassID = 2;
        w->CaptionName = QStringLiteral("供应商");
        w->EditMode = zq::archive::EditForModify;
        w->ModifyItemRange = {s.supplier};
        w->CurModifyID = 0;
        w->prepare();
        w->show();
        return Closing{w, w->fieldGrid(), w->rowOf(QStringLiteral("FName")), 1};
    },
    [](const Set &s) { return text(s, "select FName from t_Item where FItemID = ?", {s.supplier}); },
    "甲厂", "乙厂", "数据已经改变，是否保存修改！"};

// The product has a single colour, so it stands in row 1, column 0, and the query gives one name:
// 红 before, 蓝 after 是.
const CloseCase Colours{
    "ProductColours",
    [](const Set &s) { zqtest::exec(s.cn, QStringLiteral("insert into t_Color (FItemID, FColor) values (?, '红')"), {s.product}); },
    [](const Set &s) {
        auto *w = new zq::archive::frmColor(archiveLibrary(s));
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->init(s.product, QStringLiteral("A"));
        w->show();
        return Closing{w, w->grid(), 1, 0};
    },
    [](const Set &s) { return text(s, "select string_agg(FColor, ',') from t_Color where FItemID = ?", {s.product}); },
    "红", "蓝", "是否保存修改？"};

// Holds copies of the cases, so it must stand after them: within one source file such objects are
// initialised in the order they are defined. A case that is not listed here is not run by the
// parameterised tests.
const CloseCase Windows[] = {Promotion,   Counts,      Purchase,    Lending, Expense,     OpeningStock,
                             OpeningCash, OpeningPayables, Replenishment, ProductCard, ArchiveCard, Colours};

class CloseWithACellInEdit : public ::testing::TestWithParam<CloseCase> {
protected:
    static void SetUpTestSuite()
    {
        // The flag keeps the components from being registered twice in one process, which would
        // otherwise happen when the suite is set up again, as with --gtest_repeat.
        static bool registered = false;
        if (!registered) zq::app::registerProgramComponents();
        registered = true;
    }
    void SetUp() override
    {
        MsgBoxHook::install();
        MsgBoxHook::clear();
        s.cn = zqtest::freshAccountSet();
        zqtest::StoreBuilder b(zqtest::testConnection(s.cn));
        b.user(1, QStringLiteral("管理员"), true);
        // Start and current period are both December 2026. The dates in the cases, such as
        // 2026-12-17 for the freeze and 2026-12-20 for the expense bill, lie in that month and
        // have to move with it.
        for (const auto &[key, value] : {std::pair{"StartYear", 2026}, std::pair{"StartPeriod", 12},
                                         std::pair{"CurrentYear", 2026}, std::pair{"CurrentPeriod", 12}})
            b.setting(QLatin1String(key), value);
        b.setting(QStringLiteral("Closed"), 0);
        s.store = b.store(QStringLiteral("02"), QStringLiteral("门店"));
        s.product = b.product({.productNo = QStringLiteral("A"), .retail = 100, .purPrice = 40});
        s.supplier = b.record(2, QStringLiteral("t_Supplier"), QStringLiteral("01"), QStringLiteral("甲厂"));
        s.account = b.record(11, QStringLiteral("t_Account"), QStringLiteral("01"), QStringLiteral("现金"));
        s.dept = b.record(14, QStringLiteral("t_DepartMent"), QStringLiteral("01"), QStringLiteral("财务部"));
        zqtest::exec(s.cn, QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
                                          "values (9004, 3, '02', '杂费', 0, 1)"));
        zqtest::exec(s.cn, QStringLiteral("insert into t_ExpenseItem (FItemID, FNumber, FName, FObjClassID) "
                                          "values (9004, '02', '杂费', 0)"));
        // These module settings are global and outlast a test, so they are set again each time;
        // otherwise the windows would go on using the account set of the test before.
        zq::opening::SetConnString(s.cn);
        zq::opening::SetUserID(1);
        zq::bills::SetConnString(s.cn);
        zq::bills::SetUserID(1);
        zq::bills::SetUserName(QStringLiteral("管理员"));
        zq::bills::SetCurYear(2026);
        zq::bills::SetCurPeriod(12);
    }
    void TearDown() override
    {
        // Windows already destroyed read null and are passed over. The others are deleted and not
        // closed, so a window still holding typed text puts no question during teardown. Clearing
        // the attribute leaves this delete as the one that frees the window.
        for (const QPointer<QWidget> &w : opened)
            if (w) {
                w->setAttribute(Qt::WA_DeleteOnClose, false);
                delete w.data();
            }
        MsgBoxHook::clear();
        MsgBoxHook::uninstall();
    }

    // The window opened and `typed` into its cell, the editor left open.
    Closing typeAndLeaveOpen(const QString &typed) { return typeAndLeaveOpen(GetParam(), typed); }
    // Takes the case explicitly so that one test can have windows of two different cases open at
    // once; the overload above passes the test's own parameter.
    Closing typeAndLeaveOpen(const CloseCase &c, const QString &typed)
    {
        Closing o = c.open(s);
        // Noted before the checks, so that a window that opened without its grid is still freed in
        // TearDown.
        opened << o.window;
        EXPECT_TRUE(o.window && o.grid) << "the window did not open";
        if (!o.window || !o.grid) return o;
        QApplication::setActiveWindow(o.window);
        // EditCell works on the current cell, so the cell is selected and the grid given the focus
        // first.
        o.grid->Select(o.row, o.col);
        o.grid->setFocus();
        o.grid->EditCell();
        EXPECT_TRUE(o.grid->isEditing());
        // Empties the editor so that the typed text replaces the old value. Over a saved count of
        // 13, typing 14 could otherwise end up as 1314.
        o.grid->setEditText(QString());
        zqtest::typeIntoGrid(o.grid, typed);
        // The state these tests are about: the text is typed but not yet committed to the cell
        // when the close begins.
        EXPECT_TRUE(o.grid->isEditing());
        return o;
    }
    // The texts shown since the last clear(), in order. Callers use value(0), which gives an empty
    // string when nothing was asked, so the comparison fails cleanly instead of reading past the
    // end.
    static QStringList prompts()
    {
        QStringList out;
        for (const auto &m : MsgBoxHook::messages()) out << m.prompt;
        return out;
    }

    Set s;
    QList<QPointer<QWidget>> opened;
};

TEST_P(CloseWithACellInEdit, YesStoresWhatIsShownAndNoStoresNothing)
{
    const CloseCase &c = GetParam();
    c.seed(s);
    if (HasFatalFailure()) return;
    ASSERT_EQ(c.stored(s), QString::fromUtf8(c.saved));
    // 否 has to go first: it leaves the saved value in place for the second round. After 是 the set
    // would hold the typed value, and the 否 round could no longer be compared with `saved`.
    for (const int answer : {int(mb::No), int(mb::Yes)}) {
        SCOPED_TRACE(answer == mb::Yes ? "是" : "否");
        Closing o = typeAndLeaveOpen(QString::fromUtf8(c.typed));
        if (HasFailure()) return;
        // Drops what was shown while the window was opening, so that the first prompt after this
        // is the one put by the close.
        MsgBoxHook::clear();
        MsgBoxHook::enqueue(answer);
        o.window->close();
        EXPECT_EQ(prompts().value(0), QString::fromUtf8(c.question)) << prompts().join(QLatin1Char('/')).toStdString();
        EXPECT_TRUE(!o.window || !o.window->isVisible()) << prompts().join(QLatin1Char('/')).toStdString();
        // After 否 the saved text is expected, after 是 `kept` if the case has one and otherwise the
        // typed text. For the stock count that is 13 and then 14, for the promotion 300/30 and
        // then 300/35.
        EXPECT_EQ(c.stored(s), QString::fromUtf8(answer == mb::No ? c.saved : c.kept ? c.kept : c.typed));
        // A window closed with WA_DeleteOnClose is destroyed by a deferred event, which does not
        // arrive by itself while the test function runs. Sending it here gets rid of the old
        // window before the next one is opened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Opened on what it stored, an editor opened and nothing typed: no
    // change, no question.
    if (*c.saved) {
        // The 是 round has run by now, so the window opens on the typed value and not on the seeded
        // one.
        Closing o = GetParam().open(s);
        opened << o.window;
        ASSERT_TRUE(o.window && o.grid);
        o.grid->Select(o.row, o.col);
        o.grid->setFocus();
        o.grid->EditCell();
        ASSERT_TRUE(o.grid->isEditing());
        MsgBoxHook::clear();
        o.window->close();
        EXPECT_EQ(prompts(), QStringList{});
        EXPECT_TRUE(!o.window || !o.window->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (!c.refused) return;
    // A text the cell refuses: named, the window stays, nothing stored.
    Closing o = typeAndLeaveOpen(QString::fromUtf8(c.refused));
    if (HasFailure()) return;
    MsgBoxHook::clear();
    o.window->close();
    EXPECT_EQ(prompts(), QStringList{QString::fromUtf8(c.refusal)});
    ASSERT_TRUE(o.window);
    EXPECT_TRUE(o.window->isVisible());
    // Compared with the result of the 是 round, since that is what the set held before the refused
    // text was typed; the refused close must leave it as it is.
    EXPECT_EQ(c.stored(s), QString::fromUtf8(c.kept ? c.kept : c.typed));
}

// The program's exit closes the open windows as their own close does: the
// question comes, 是 stores what the cell shows; a refused text keeps the
// window, and with it the program.
TEST_P(CloseWithACellInEdit, TheProgramsExitAsksFirstAndStoresWhatIsShown)
{
    const CloseCase &c = GetParam();
    c.seed(s);
    if (HasFatalFailure()) return;
    Closing o = typeAndLeaveOpen(QString::fromUtf8(c.typed));
    if (HasFailure()) return;
    MsgBoxHook::clear();
    MsgBoxHook::enqueue(mb::Yes);
    // Named by its title, over its window: with several open the clerk sees
    // which (a window without a title bar has one too).
    const QString title = o.window->windowTitle();
    // The question is prefixed with the title, so an empty one would name nothing.
    EXPECT_FALSE(title.trimmed().isEmpty());
    EXPECT_TRUE(zq::ui::closeOtherWindows(nullptr));
    EXPECT_EQ(prompts().value(0), QStringLiteral("“%1”：").arg(title) + QString::fromUtf8(c.question))
        << prompts().join(QLatin1Char('/')).toStdString();
    ASSERT_FALSE(MsgBoxHook::messages().isEmpty());
    // The window is closed but not yet destroyed here. This comparison must stay ahead of the
    // deferred deletes below, after which the QPointer would be null.
    EXPECT_EQ(MsgBoxHook::messages().first().over, o.window.data());
    EXPECT_TRUE(!o.window || !o.window->isVisible());
    EXPECT_EQ(c.stored(s), QString::fromUtf8(c.kept ? c.kept : c.typed));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!c.refused) return;
    o = typeAndLeaveOpen(QString::fromUtf8(c.refused));
    if (HasFailure()) return;
    MsgBoxHook::clear();
    QString kept;
    // Returns false when a window stays open, and `kept` then receives that window's title. No
    // answer is queued, as the refusal is expected to be the only message; unlike the question it
    // carries no title in front.
    EXPECT_FALSE(zq::ui::closeOtherWindows(nullptr, &kept));
    EXPECT_EQ(prompts(), QStringList{QString::fromUtf8(c.refusal)});
    ASSERT_TRUE(o.window);
    EXPECT_TRUE(o.window->isVisible());
    EXPECT_EQ(MsgBoxHook::last().over, o.window.data()) << "the refusal over the window it keeps";
    EXPECT_EQ(kept, o.window->windowTitle());
}

// 取消 keeps the window open as it was, the cell still being typed, and
// stores nothing.
TEST_P(CloseWithACellInEdit, CancelKeepsTheWindowAsTyped)
{
    const CloseCase &c = GetParam();
    c.seed(s);
    if (HasFatalFailure()) return;
    Closing o = typeAndLeaveOpen(QString::fromUtf8(c.typed));
    if (HasFailure()) return;
    MsgBoxHook::clear();
    MsgBoxHook::enqueue(mb::Cancel);
    o.window->close();
    // Compares the whole list, so a second prompt after 取消 would fail the test as well.
    ASSERT_EQ(prompts(), QStringList{QString::fromUtf8(c.question)});
    EXPECT_EQ(mb::buttonsOf(MsgBoxHook::last().buttons), mb::YesNoCancel);
    ASSERT_TRUE(o.window);
    EXPECT_TRUE(o.window->isVisible());
    EXPECT_EQ(c.stored(s), QString::fromUtf8(c.saved));
    // As typed, or its figure as the cell shows figures.
    QString shown = o.grid->isEditing() ? o.grid->EditText() : o.grid->TextMatrix(o.row, o.col);
    // remove() changes `shown` itself, so thousands separators are gone from the later comparison
    // too: 1,500 becomes 1500. A text that is no figure, such as 乙厂, does not parse and is
    // compared as it stands.
    const auto figure = zq::Currency::parse(shown.remove(QLatin1Char(',')));
    // Equal values count as equal texts, so a cell showing 3.00 for a typed 3 passes.
    if (figure && *figure == zq::Currency::parse(QString::fromUtf8(c.typed)))
        shown = QString::fromUtf8(c.typed);
    EXPECT_EQ(shown, QString::fromUtf8(c.typed));
}

// The exit with two windows holding changes: each is asked about in turn,
// over its own window and named by its title; 取消 for one keeps it, and
// with it the program, and the other is closed as answered; the next exit
// asks the one kept again.
TEST_P(CloseWithACellInEdit, TheExitAsksEachWindowWithChangesNamingIt)
{
    const CloseCase &c = GetParam();
    // The test picks its two windows itself, so running it for the other parameters would only
    // repeat it. No seed is called, because the seeds of these two cases are empty.
    if (std::string(c.name) != "PurchaseReceipt") GTEST_SKIP() << "run once, with the receipt and the expense bill";
    Closing receipt = typeAndLeaveOpen(Purchase, QStringLiteral("3"));
    Closing expense = typeAndLeaveOpen(Expense, QStringLiteral("150"));
    if (HasFailure()) return;
    const QString receiptTitle = receipt.window->windowTitle(), expenseTitle = expense.window->windowTitle();
    // With equal titles the checks below could not tell which window a question names.
    ASSERT_NE(receiptTitle, expenseTitle);
    auto named = [](const QString &title, const char *question) {
        return QStringLiteral("“%1”：").arg(title) + QString::fromUtf8(question);
    };
    // Whichever comes first is kept by 取消; the other is stored by 是.
    MsgBoxHook::clear();
    // One answer is enough: the exit is expected to stop at the window that is kept, so the other
    // is not asked, and exactly one message is counted below.
    MsgBoxHook::enqueue(mb::Cancel);
    QString kept;
    EXPECT_FALSE(zq::ui::closeOtherWindows(nullptr, &kept));
    ASSERT_EQ(MsgBoxHook::messages().size(), 1) << prompts().join(QLatin1Char('/')).toStdString();
    const MsgBoxHook::Message first = MsgBoxHook::messages().first();
    // The order in which the exit visits the windows is not assumed but read from the window the
    // first question was shown over. If it was neither of the two, this is false and the check of
    // first.over against the kept window fails.
    const bool receiptFirst = first.over == receipt.window.data();
    Closing &keptOne = receiptFirst ? receipt : expense;
    Closing &other = receiptFirst ? expense : receipt;
    EXPECT_EQ(first.over, keptOne.window.data());
    EXPECT_EQ(first.prompt, receiptFirst ? named(receiptTitle, Purchase.question) : named(expenseTitle, Expense.question));
    EXPECT_EQ(mb::buttonsOf(first.buttons), mb::YesNoCancel);
    EXPECT_EQ(kept, keptOne.window->windowTitle());
    EXPECT_TRUE(keptOne.window->isVisible());
    EXPECT_TRUE(other.window && other.window->isVisible()) << "one kept open stops the exit there";

    // Asked again in turn: the first 否, the second 是.
    MsgBoxHook::clear();
    MsgBoxHook::enqueue(mb::No);
    MsgBoxHook::enqueue(mb::Yes);
    EXPECT_TRUE(zq::ui::closeOtherWindows(nullptr));
    QList<MsgBoxHook::Message> asked;
    // Messages with just an OK button are left out, so what remains are the questions, one for
    // each window.
    for (const auto &m : MsgBoxHook::messages())
        if (mb::buttonsOf(m.buttons) != mb::OKOnly) asked << m;
    ASSERT_EQ(asked.size(), 2) << prompts().join(QLatin1Char('/')).toStdString();
    // Tells which window got 否, as the first question takes the first answer. The indices below
    // follow from it: if the receipt came first it is asked[0] and the expense bill asked[1],
    // otherwise the other way round.
    const bool receiptNo = asked[0].over == receipt.window.data();
    EXPECT_EQ(asked[receiptNo ? 0 : 1].over, receipt.window.data());
    EXPECT_EQ(asked[receiptNo ? 1 : 0].over, expense.window.data());
    EXPECT_EQ(asked[receiptNo ? 0 : 1].prompt, named(receiptTitle, Purchase.question));
    EXPECT_EQ(asked[receiptNo ? 1 : 0].prompt, named(expenseTitle, Expense.question));
    EXPECT_FALSE(receipt.window && receipt.window->isVisible());
    EXPECT_FALSE(expense.window && expense.window->isVisible());
    // 否 stored nothing of its window, 是 the other's typed figure.
    EXPECT_EQ(Purchase.stored(s), receiptNo ? QString() : QStringLiteral("3"));
    // The mirror image of the receipt: when the receipt got 否 the expense bill got 是 and holds
    // 150, otherwise it holds nothing and the receipt holds 3.
    EXPECT_EQ(Expense.stored(s), receiptNo ? QStringLiteral("150") : QString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The case's name becomes the last part of the test's name, so it has to be unique and made of
// letters and digits. The test with two windows also compares against "PurchaseReceipt", so
// renaming that case would make it skip every time.
INSTANTIATE_TEST_SUITE_P(Windows, CloseWithACellInEdit, ::testing::ValuesIn(Windows),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
