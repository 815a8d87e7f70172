// The stock-management build's stock reports, opened by program id as a
// host does: the stock balance query against the engine with its item
// filter, store binding and rights; the ledger; the pass-code prompt; and
// sp_GetICInventory's code range and style fragments.

#include "../database/stock_fixture.h"
#include "runreport_login.h"

#include "archive/frmPwd.h"
#include "bills/components.h"
#include "com/registry.h"
#include "modal.h"
#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "stockman/runreport.h"
#include "stockreport/FrmRp_StockMxz.h"
#include "stockreport/frmRp_StockBal.h"
#include "stockreport/mdlStockMan.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace stockfixture;
using namespace zq::stockreport::Internal;
using zq::database::AdminSession;

namespace {

// SetUpTestSuite adds user 7 itself. The tests also count on user 5 being tied to the store 门店 and
// on user 6 lacking rights 702 and 707.
constexpr int Manager = 7, Bound = 5, NoRights = 6;

// All tests of a suite share one account set, so a row one test writes is there for the next
// unless it is deleted again. Logging in goes through runReport, and balance builds on that to
// hand back a filled window.
class StockMan : public ::testing::Test {
protected:
    // gtest runs this once per suite, and StockManFilter inherits it. In one process it therefore
    // runs twice: each suite gets its own fresh account set, and the register calls below are
    // repeated.
    static void SetUpTestSuite()
    {
        connString = zqtest::freshAccountSet(&dbName);
        AdminSession s({}, dbName);
        loadReportFixture(s);
        s.exec(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (7, 'manager', 1)"));
        // A category 010 beside 01, and a product not for sale.
        s.exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FParentID, FSizeID, FProductNo, "
                              "FRetailPrice_1, FUnSaler, FSex) values "
                              "(400, '010.001', '围巾', 10, 0, 'D4', 20, 0, '女装'), "
                              "(500, '01.03.001', '样品', 11, 0, 'E5', 20, 1, null)"));
        // Product 100 is the only one this function puts in the group 男装; 400 is in 女装 and 500 in
        // none. The target group test expects 01.01.001 alone because of this.
        s.exec(QStringLiteral("update t_ICItem set FSex = '男装' where FItemID = 100"));
        // Receives 2 of product 400 at 10 (20) and 1 of product 500 at 10 (10), hence the bill's
        // sum of 30. Product 500 needs stock here: without it, its absence from the balance would
        // prove nothing about goods not for sale.
        insertBills(s, {{.id = 40, .kind = 115, .date = "2024-03-05", .inStock = 1, .sumAmount = "30"}},
                    {{40, 1, 400, "k40", "2", "10", "20"}, {40, 2, 500, "k41", "1", "10", "10"}}, {});
        // The tests create their objects by program id, so the components have to be registered
        // before the first createObject.
        zq::outside::registerComponents();
        zq::pageset::registerFormatGrid();
        zq::bills::registerBillComponents();
        zq::stockman::registerStockManComponents();
    }
    void SetUp() override
    {
        // What Init sets and the messages recorded outlast a single test, so both are put back
        // before each one.
        resetModule();
        zq::ui::MsgBoxHook::clear();
    }

    // RunReport by program id, Init as a host calls it.
    static std::unique_ptr<QObject> runReport(int user)
    {
        return stockmantest::initRunReport(connString, user, user == Manager);
    }
    // Logs the user in, opens report 1 and fills it. The RunReport object is gone when this
    // returns, while the window lives on in the caller's hands.
    static std::unique_ptr<frmRp_StockBal> balance(int user)
    {
        auto run = runReport(user);
        zq::com::call(run.get(), QStringLiteral("ShowReport"), {1});
        auto *w = qobject_cast<frmRp_StockBal *>(qobject_cast<zq::stockman::RunReport *>(run.get())->lastWindow());
        EXPECT_NE(w, nullptr);
        // The returned unique_ptr owns the window. If Qt also deleted it on close, it would be
        // freed twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->FillData();
        return std::unique_ptr<frmRp_StockBal>(w);
    }
    static QString cell(const zq::ui::FlexGrid &g, int row, const char *key)
    {
        // The column is looked up by its key, so the tests do not depend on the order of the
        // columns.
        return g.TextMatrix(row, g.ColIndex(QString::fromLatin1(key)));
    }
    // The product codes on the grid, each once, sorted.
    static QStringList numbers(const zq::ui::FlexGrid &g)
    {
        QStringList out;
        for (int r = g.FixedRows(); r < g.Rows(); ++r) {
            const QString n = cell(g, r, "FNumber");
            // Rows without a code and the 合计 row are not products.
            if (!n.isEmpty() && n != QStringLiteral("合计")) out << n;
        }
        out.removeDuplicates();
        // Plain string order puts "01.02.001" before "010.001", since a dot sorts before a zero.
        // Expected lists have to be written in that order.
        out.sort();
        return out;
    }
    // The total stands in the grid's last row, which is why loops over products stop at Rows() -
    // 1.
    static QString total(const zq::ui::FlexGrid &g, const char *key) { return cell(g, g.Rows() - 1, key); }

    static inline QString dbName, connString;
};

TEST_F(StockMan, BalanceEqualsTheEngineSummedOrPerStoreAndLeavesOutWhatIsNotForSale)
{
    auto w = balance(Manager);
    EXPECT_EQ(w->objectName(), QStringLiteral("frmQueryStockBal"));
    const zq::ui::FlexGrid &g = *w->Flex;
    AdminSession s({}, dbName);
    // The far-off date takes in every bill of the fixture. A null FUnSaler counts as for sale, and
    // trim_scale drops trailing zeros so that the figure can be compared with the grid's cell as
    // text.
    const QString engine = s.column(QStringLiteral("select trim_scale(sum(d.FQty)) from zq_StockAt('2100-01-01') d "
                                                   "join t_ICItem i on i.FItemID = d.FItemID "
                                                   "where coalesce(i.FUnSaler, 0) = 0"))
                               .value(0)
                               .toString();
    EXPECT_EQ(total(g, "FQty"), engine);
    EXPECT_FALSE(numbers(g).contains(QStringLiteral("01.03.001")));
    // Unticked "按仓库汇总": the stores summed.
    EXPECT_EQ(w->lblStock->text(), QStringLiteral("按仓库汇总"));
    for (int r = g.FixedRows(); r < g.Rows() - 1; ++r)
        if (!cell(g, r, "FStock").isEmpty()) EXPECT_EQ(cell(g, r, "FStock"), QStringLiteral("全部仓库"));
    // No FillData follows: ticking the box has to refill the grid by itself. The reference g stays
    // good because the same grid is filled again.
    w->chkStock->setChecked(true);
    QStringList stores;
    for (int r = g.FixedRows(); r < g.Rows() - 1; ++r)
        if (!cell(g, r, "FNumber").isEmpty()) stores << cell(g, r, "FStock");
    stores.removeDuplicates();
    stores.sort();
    EXPECT_EQ(stores, (QStringList{QStringLiteral("总仓"), QStringLiteral("门店")}));
    EXPECT_EQ(total(g, "FQty"), engine);
    // The target group narrows to its products.
    w->cmbSex->setCurrentText(QStringLiteral("男装"));
    EXPECT_EQ(numbers(g), QStringList{QStringLiteral("01.01.001")});
}

// The item filter as XqdFilter.Filter answers it.
struct FilterCase {
    const char *what;
    // In the cases below, 1 searches by the code range from and to, and 2 by the text in contain.
    int findType;
    const char *from, *to, *contain;
    QStringList numbers;
};
// gtest finds this by argument lookup and names a failing case by its text instead of dumping its
// bytes.
void PrintTo(const FilterCase &c, std::ostream *os) { *os << c.what; }

class StockManFilter : public StockMan, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(StockManFilter, FindsByCodeRangeOrLiteralFragments)
{
    const FilterCase &c = GetParam();
    auto w = balance(Manager);
    w->setItemFilter(frmRp_StockBal::itemFilterOf(c.findType, QString::fromUtf8(c.from), QString::fromUtf8(c.to),
                                                  QString::fromUtf8(c.contain)));
    // balance has already filled the grid without a filter, so it must be filled again for the
    // filter to show.
    w->FillData();
    EXPECT_EQ(numbers(*w->Flex), c.numbers);
}

// Quote, percent and underscore must match as plain characters; as a wildcard, the percent sign
// would find every product. The range 01.02 to 010.001 includes its upper end. 01.03.001 lies
// within it too but is not for sale, so it stays out. An empty upper end means no limit, and a
// fragment found nowhere gives an empty list, not the whole stock.
INSTANTIATE_TEST_SUITE_P(
    Cases, StockManFilter,
    ::testing::Values(
        FilterCase{"quote", 2, "", "", "'", {"01.01.001"}},
        FilterCase{"percent", 2, "", "", "%", {"01.01.001"}},
        FilterCase{"underscore", 2, "", "", "_", {"01.01.001"}},
        FilterCase{"two fragments", 2, "", "", "x,C", {"01.02.001", "02.001"}},
        FilterCase{"no match", 2, "", "", "zz", {}},
        FilterCase{"code range", 1, "01.02", "010.001", "", {"01.02.001", "010.001"}},
        FilterCase{"open end", 1, "010", "", "", {"010.001", "02.001"}}));

TEST_F(StockMan, ShowAllTakesWholeCodeSegmentsAndABoundUserHisStore)
{
    auto w = balance(Manager);
    // 010.001 also begins with the characters 01 but belongs to category 010, so comparing bare
    // prefixes would wrongly let it in.
    w->pickCategory({0, QStringLiteral("01"), QStringLiteral("01")});
    EXPECT_EQ(numbers(*w->Flex), (QStringList{"01.01.001", "01.02.001"}));

    auto bound = balance(Bound);
    const zq::ui::Tool stores = bound->actBar->tool(QStringLiteral("stockname"));
    EXPECT_EQ(stores.listCount(), 1);
    // Unticked, the rows would say 全部仓库 and not show which store the stock comes from.
    bound->chkStock->setChecked(true);
    for (int r = bound->Flex->FixedRows(); r < bound->Flex->Rows() - 1; ++r)
        if (!cell(*bound->Flex, r, "FNumber").isEmpty()) EXPECT_EQ(cell(*bound->Flex, r, "FStock"), QStringLiteral("门店"));
}

// A store that has gone still binds its user: he sees no store's stock,
// not every store's.
TEST_F(StockMan, AUserBoundToAStoreThatHasGoneSeesNoStock)
{
    AdminSession s({}, dbName);
    s.exec(QStringLiteral("insert into t_User (FUserID, FUserName, FManager, FStockID) values (9, 'gone', 0, 999999)"));
    const QString rows = QStringLiteral("select count(*) from sp_GetICInventory('2100-01-01', '', 0, 0, %1)");
    // The manager's rows prove that the query finds stock, so the zero for user 9 can only come
    // from his store binding.
    EXPECT_NE(s.column(rows.arg(Manager)).value(0).toInt(), 0);
    EXPECT_EQ(s.column(rows.arg(9)).value(0).toInt(), 0);
    // The account set is shared with the suite's other tests, so the user must not stay behind.
    s.exec(QStringLiteral("delete from t_User where FUserID = 9"));
}

TEST_F(StockMan, WithoutRights702And707TheCellsStayEmpty)
{
    auto w = balance(NoRights);
    const zq::ui::FlexGrid &g = *w->Flex;
    // Asks for at least one row besides the total; on an empty grid the loop below would pass
    // without checking a product.
    ASSERT_GT(g.Rows(), g.FixedRows() + 1);
    // This loop includes the total row, since a sum would give away the amounts as well.
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        for (const char *key : {"FPrice", "FAmount", "FRetailAmount"})
            EXPECT_TRUE(cell(g, r, key).isEmpty()) << key << " " << r;
    // Hiding alone would not do, because a hidden column's text can still be read from the grid.
    // Both are therefore checked.
    for (const char *key : {"FPrice", "FAmount", "FRetailAmount"})
        EXPECT_TRUE(g.ColHidden(g.ColIndex(QString::fromLatin1(key)))) << key;
    auto manager = balance(Manager);
    EXPECT_FALSE(total(*manager->Flex, "FRetailAmount").isEmpty());
}

TEST_F(StockMan, TwoConnectionsKeepTheirOwnSizeGroups)
{
    // Both calls run before either table is read. If the connections shared tmp_SizeGroup, the
    // second call would disturb the 2 rows that the first one left.
    zq::db::Connection a(connString), b(connString);
    a.Execute(QStringLiteral("select count(*) from sp_GetICInventory('2100-01-01', '', 0, 1, 7, null, null, 0::smallint, null, "
                             "null, null, null, null, array['%']::varchar[])"));
    b.Execute(QStringLiteral("select count(*) from sp_GetICInventory('2100-01-01', '', 0, 1, 7, null, null, 0::smallint, null, "
                             "null, null, null, null, array['C']::varchar[])"));
    auto rs = a.OpenRecordset(QStringLiteral("select count(*) from tmp_SizeGroup"));
    EXPECT_EQ(rs->Fields(0).toInt(), 2);
    rs = b.OpenRecordset(QStringLiteral("select count(*) from tmp_SizeGroup"));
    EXPECT_EQ(rs->Fields(0).toInt(), 0);
}

TEST_F(StockMan, TheLedgerOpensByCodeAndAnUnknownCodeShowsNoRows)
{
    auto run = runReport(Manager);
    auto *rr = qobject_cast<zq::stockman::RunReport *>(run.get());
    zq::com::call(run.get(), QStringLiteral("QueryStockMxz"),
                  {QStringLiteral("01.01.001"), QString(), QString(), QDate(2024, 3, 1), QDate(2024, 4, 30)});
    // Each window is taken over before the next call, because lastWindow then answers with the
    // newer one.
    std::unique_ptr<QWidget> known(rr->lastWindow());
    auto *ledger = qobject_cast<FrmRp_StockMxz *>(known.get());
    ASSERT_NE(ledger, nullptr);
    ledger->FillData();
    // The manager's layout has 2 heading rows, so more than 3 rows means at least two below the
    // headings.
    EXPECT_GT(ledger->Flex->Rows(), 3);
    EXPECT_EQ(ledger->criteria().FromDate, QDate(2024, 3, 1));

    zq::com::call(run.get(), QStringLiteral("QueryStockMxz"), {QStringLiteral("99.999")});
    std::unique_ptr<QWidget> unknown(rr->lastWindow());
    auto *none = qobject_cast<FrmRp_StockMxz *>(unknown.get());
    ASSERT_NE(none, nullptr);
    // No dates: the open month, March 2024.
    EXPECT_EQ(none->criteria().FromDate, QDate(2024, 3, 1));
    // The month comes from the settings rows CurrentYear 2024 and CurrentPeriod 3, which
    // initRunReport hands to Init.
    EXPECT_EQ(none->criteria().ToDate, QDate(2024, 3, 31));
    none->FillData();
    for (int r = none->Flex->FixedRows(); r < none->Flex->Rows(); ++r)
        EXPECT_TRUE(none->Flex->TextMatrix(r, 2).isEmpty()) << r;   // no bill rows

    auto data = zq::com::createObject(QStringLiteral("ZqRp_StockMan_Ikpnu.ReportData"));
    try {
        // GetStockMxz takes the product's id where QueryStockMxz takes its code. A null first date
        // has to raise the error; if the call returns, ADD_FAILURE fails the test.
        zq::com::call(data.get(), QStringLiteral("GetStockMxz"),
                      {100, QString(), QString(), QDate(), QDate(2024, 3, 31), QString()});
        ADD_FAILURE();
    } catch (const zq::Error &e) {
        EXPECT_EQ(e.description(), QStringLiteral("请输入正确的日期！"));
    }
    const QVariant rows = zq::com::call(data.get(), QStringLiteral("GetStockMxz"),
                                        {100, QString(), QString(), QDate(2024, 3, 1), QDate(2024, 4, 30), QString()});
    EXPECT_FALSE(rows.value<zq::db::RecordsetPtr>()->Eof());
}

TEST_F(StockMan, TheLedgerHasALayoutPerRightAndItsBillToolOpensTheBill)
{
    struct Layout {
        int user;
        int fixedRows, cols;
        const char *balance;
    };
    for (const Layout &l : {Layout{Manager, 2, 16, "结存"}, Layout{NoRights, 1, 8, "结余"}}) {
        // The returned object is dropped at once, yet the login it made remains. ledgerOptions
        // depends on it for the layout, so this call must come first.
        runReport(l.user);
        auto w = std::make_unique<FrmRp_StockMxz>(zq::stockman::ledgerOptions());
        EXPECT_EQ(w->Flex->FixedRows(), l.fixedRows) << l.user;
        EXPECT_EQ(w->Flex->Cols(), l.cols) << l.user;
        const int end = w->Flex->ColIndex(QStringLiteral("FEndQty"));
        EXPECT_EQ(w->Flex->TextMatrix(0, end), QString::fromUtf8(l.balance));
        EXPECT_FALSE(w->actBar->tool(QStringLiteral("viewbill")).isNull());
    }

    auto run = runReport(Manager);
    zq::com::call(run.get(), QStringLiteral("QueryStockMxz"),
                  {QStringLiteral("01.01.001"), QString(), QString(), QDate(2024, 3, 1), QDate(2024, 4, 30)});
    std::unique_ptr<QWidget> owner(qobject_cast<zq::stockman::RunReport *>(run.get())->lastWindow());
    auto *w = qobject_cast<FrmRp_StockMxz *>(owner.get());
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->FillData();
    int billRow = -1;
    for (int r = w->Flex->FixedRows(); r < w->Flex->Rows(); ++r)
        if (w->Flex->TextMatrix(r, w->Flex->ColIndex(QStringLiteral("FInterID"))) == QStringLiteral("20")) billRow = r;
    // Stops the test here if bill 20 is not listed, as row -1 cannot be selected.
    ASSERT_GE(billRow, 0);
    // The tool opens the bill of the selected row, so the selection comes before the click.
    w->Flex->Select(billRow, 0);
    QString opened;
    // Has to be set up before the click: the bill is modal and holds up actBar_ToolClick until
    // this handler closes it.
    zqtest::whenModal<QWidget>([&opened](QWidget *bill) {
        opened = bill->objectName();
        bill->close();
    });
    w->actBar_ToolClick(QStringLiteral("viewbill"));
    EXPECT_FALSE(opened.isEmpty());
}

TEST_F(StockMan, PassCodeNeedsAKeptCodeAndTheRightOne)
{
    runReport(Manager);
    // Types the code and presses OK once the prompt appears. The handler is queued first because
    // askPassCode does not return while the prompt is open.
    auto attempt = [](const QString &typed) {
        zqtest::whenModal<zq::archive::frmPwd>([typed](zq::archive::frmPwd *p) {
            p->passwordBox()->setText(typed);
            p->findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
        });
        return zq::stockman::askPassCode();
    };
    AdminSession s({}, dbName);
    s.exec(QStringLiteral("delete from t_SystemProfile where lower(FKey) = 'mlbpwd'"));
    // With no code kept, even an empty entry is refused; a missing code must not count as a blank
    // one that matches.
    EXPECT_FALSE(attempt(QString()));
    EXPECT_FALSE(attempt(QStringLiteral("abc")));
    zq::archive::frmPwd::StorePassCode(connString, QStringLiteral("abc"), QStringLiteral("mlbpwd"));
    EXPECT_FALSE(attempt(QStringLiteral("abd")));
    EXPECT_TRUE(attempt(QStringLiteral("abc")));
    // The store's own pass code is another key.
    EXPECT_FALSE(zq::archive::frmPwd::CheckPassCode(connString, QStringLiteral("abc")));
    // The kept value must differ from the code as typed, so it is not stored as plain text.
    EXPECT_NE(s.column(QStringLiteral("select FValue from t_SystemProfile where FKey = 'mlbpwd'")).value(0).toString(),
              QStringLiteral("abc"));
}

TEST(StockManModule, AmountsDatesAndRepeats)
{
    using zq::Currency;
    // Zero is shown as an empty text. 0.5 without decimals becomes 1, so a half is rounded up and
    // not to the even 0.
    const struct {
        const char *value;
        int decimals;
        const char *text;
    } amounts[] = {{"0", 2, ""}, {"1234.567", 2, "1,234.57"}, {"-1234", 0, "-1,234"}, {"0.5", 0, "1"}};
    for (const auto &a : amounts)
        EXPECT_EQ(zq::stockman::FormatAmount(Currency::fromString(QString::fromLatin1(a.value)), a.decimals),
                  QString::fromLatin1(a.text))
            << a.value;
    // December checks that the month's end does not slip into another year, and February 2012 that
    // a leap year ends on the 29th.
    EXPECT_EQ(zq::stockman::defaultLedgerTo(2011, 12), QDate(2011, 12, 31));
    EXPECT_EQ(zq::stockman::defaultLedgerTo(2012, 2), QDate(2012, 2, 29));
    EXPECT_EQ(zq::stockman::defaultLedgerFrom(2012, 2), QDate(2012, 2, 1));
    EXPECT_EQ(zq::stockman::RepeatString(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    EXPECT_EQ(zq::stockman::RepeatString(QStringLiteral("ab"), 0), QString());
}

}  // namespace
