// The main window on a fresh account set: picture menus, group tabs and
// system menus by rights, the report menus and panel from ReportList, the
// launchers (with and without their components), the operator change and
// the status-bar panels.

#include "dbcheck.h"
#include "fakes.h"
#include "testenv.h"

#include "app/appcomponents.h"
#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "app/module1.h"
#include "app/appdialogs.h"
#include "app/frmSetPara.h"
#include "exchange/exchangehost.h"
#include "exchange/frmUpLoad.h"
#include "modal.h"
#include "com/registry.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "outside/registry.h"
#include "settings/settings.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSysInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

using zq::app::frmMain;
using zq::ui::MsgBoxHook;
namespace mb = zq::ui::mb;

namespace {

// One row of t_Grant: the code is written to FSubSystemID and the value to FGrant. Both are turned
// into QString with fromLatin1, so they must stay plain ASCII.
struct Grant {
    const char *code;
    const char *value;
};

// Fixture in which a test gets its own account set and a window that reads its user and connection
// from the zq::app globals. Those globals, the message log and the call log outlive a test, so
// SetUp resets them and TearDown takes the registered fakes away again.
class MainWindowTest : public ::testing::Test {
protected:
    // The connection strings and the account-set name go into zq::app before a window exists,
    // because openAs builds frmMain straight from those globals. The two logs are emptied last, so
    // that a test counts the messages and calls of its own steps.
    void SetUp() override
    {
        cn = zqtest::freshAccountSet();
        zq::app::SetConnString(cn);
        zq::app::SetMasterConnString(zqtest::masterConnString());
        zq::app::SetAcctName(QStringLiteral("总店帐套"));
        MsgBoxHook::clear();
        apptest::calls().clear();
    }

    void TearDown() override
    {
        // The component registry is shared by the whole process. Taking the ids out again lets a
        // later test start without these fakes, which the test of unavailable components relies
        // on.
        for (const QString &id : registered) zq::com::Registry::instance().remove(id);
        MsgBoxHook::clear();
    }

    // Registers T under the id the window asks for; the factory makes a new object on each call. A
    // test never holds that object, so it steers it through T's static members and reads what
    // happened from apptest::calls().
    template <class T>
    void fake(const QString &progId)
    {
        zq::com::Registry::instance().add(progId, [] { return new T; });
        registered << progId;
    }

    // Inserts the user, then one t_Grant row per grant, and returns the generated FUserID. Call it
    // before openAs for the same user, since the menus are built from these rows while the window
    // is being opened.
    int addUser(const QString &name, bool manager, std::initializer_list<Grant> grants = {})
    {
        zq::db::Connection c(cn);
        // The returning clause hands back the generated key as a one-row result, which is why an
        // insert goes through OpenRecordset here and not through Execute.
        auto rs = c.OpenRecordset(QStringLiteral("insert into t_User (FUserName, FManager) values (?, ?) returning FUserID"),
                                  {name, manager ? 1 : 0});
        const int id = rs->Fields(QStringLiteral("FUserID")).toInt();
        for (const Grant &g : grants)
            c.Execute(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (?, ?, ?)"),
                      {id, QString::fromLatin1(g.code), QString::fromLatin1(g.value)});
        return id;
    }

    // Runs a statement on this test's account set over a connection of its own that closes on
    // return, so the rows are written independently of a window's own database access.
    void execute(const QString &sql, const QVariantList &params = {})
    {
        zq::db::Connection c(cn);
        c.Execute(sql, params);
    }

    // The window as the program opens it for the user (the manager flag
    // comes from t_User at load), laid out as the first activation does.
    std::unique_ptr<frmMain> openAs(int userId, const QString &name)
    {
        // The globals must be set before frmMain is constructed. The manager flag is deliberately
        // put to false first: a true value seen later can then only have been read from t_User.
        // Form_Activate is not called, so the message component is not asked for.
        zq::app::SetUserID(userId);
        zq::app::SetUserName(name);
        zq::app::SetIsManager(false);
        auto w = std::make_unique<frmMain>();
        w->ShowMenuGroups();
        w->BuildReportMenus(false, false);
        return w;
    }

    // Looks a label up by object name among the window's children. findChild returns null for an
    // unknown name and the callers dereference the result directly, so the names used in the tests
    // have to match the window's exactly.
    static QLabel *control(frmMain &w, const QString &name) { return w.findChild<QLabel *>(name); }

    // Captions of the buttons the current group shows, in index order.
    static QStringList shownButtons(frmMain &w)
    {
        // isHidden tells whether the label itself was hidden. isVisible would not do, because it
        // is false for the children of a window that has not been shown, and many tests never show
        // theirs.
        QStringList captions;
        for (int b = 1; b <= 9; ++b) {
            if (!control(w, QStringLiteral("ImgButton_%1").arg(b))->isHidden())
                captions << control(w, QStringLiteral("lblSubMenu_%1").arg(b))->text();
        }
        return captions;
    }

    // A click on a status-bar panel, as the user makes it.
    static void stbMainClick(frmMain &w, const QString &key) { QTest::mouseClick(w.panel(key), Qt::LeftButton); }

    // Returns the object names of the menu's actions in menu order, which makes both the content
    // and the order comparable. Separators count as well: MnuSep5_1 turns up in the help menu this
    // way.
    static QStringList bandKeys(frmMain &w, const char *band)
    {
        QStringList keys;
        for (QAction *a : w.actBar()->menu(QString::fromLatin1(band))->actions()) keys << a->objectName();
        return keys;
    }

    QString cn;
    // Ids added through fake(), kept for TearDown. An id registered by other means is not in this
    // list and is not removed.
    QStringList registered;
};

// ---------------------------------------------------------------------------
// Picture menus, group tabs and system menus by rights.

struct RightsCase {
    // Also becomes the last part of the test's name, with blanks turned into underscores, so it
    // has to be unique among the cases.
    const char *name;
    bool manager;
    std::vector<Grant> grants;
    // Group numbers in ascending order, as the test collects them from 1 to 5. There must be at
    // least one, because the test reads the first visible tab as the selected group.
    std::vector<int> tabs;                       // visible group tabs
    // Needs five inner lists, an empty one for a group without buttons, since the test indexes it
    // with g - 1 for g from 1 to 5. A blank at the start of a caption belongs to the text and is
    // compared.
    std::vector<std::vector<const char *>> buttons;   // captions per group 1..5
    // Keys of menu tools that must be visible for this user; the next field holds those that must
    // not be. A tool named in neither list is not checked.
    std::vector<const char *> toolsShown;
    std::vector<const char *> toolsHidden;
};

// Combines the fixture with a RightsCase parameter, so that one test body runs once per user of
// the table below and each run has a fresh account set.
class RightsTest : public MainWindowTest, public ::testing::WithParamInterface<RightsCase> {};

TEST_P(RightsTest, MenusFollowTheUsersRights)
{
    const RightsCase &c = GetParam();
    const int id = addUser(QStringLiteral("u"), c.manager);
    // The case keeps its grants in a vector, which addUser's initializer_list parameter cannot
    // take. They are therefore inserted one by one, and this has to be finished before the window
    // opens and reads them.
    for (const Grant &g : c.grants)
        execute(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (?, ?, ?)"),
                {id, QString::fromLatin1(g.code), QString::fromLatin1(g.value)});
    auto w = openAs(id, QStringLiteral("u"));
    // openAs set the flag to false, so for the manager case this proves that loading the window
    // took it from t_User.
    EXPECT_EQ(zq::app::IsManager(), c.manager);

    std::vector<int> tabs;
    for (int g = 1; g <= 5; ++g) {
        if (!control(*w, QStringLiteral("ImgMenu_%1").arg(g))->isHidden()) tabs.push_back(g);
    }
    // The positions checked next depend on the place in this list, not on the group number. The
    // clerk has tabs 2 and 5: tab 2 is at 2600 and tab 5, at k = 1, at 2600 + 800 = 3400, with no
    // gap for the hidden groups.
    EXPECT_EQ(tabs, c.tabs);
    // Visible tabs are stacked from the top, the first one selected.
    for (size_t k = 0; k < tabs.size(); ++k)
        EXPECT_EQ(frmMain::twipsOf(control(*w, QStringLiteral("ImgMenu_%1").arg(tabs[k]))).top(), 2600 + 800 * int(k));
    EXPECT_EQ(w->CurMenuGroup, tabs.front());

    for (int g = 1; g <= 5; ++g) {
        // Setting the group directly and reloading reaches groups whose tab is hidden too. For the
        // clerk, groups 1, 3 and 4 must come out with no buttons at all, not with those of the
        // group loaded before.
        w->CurMenuGroup = g;
        w->LoadMenuButtons();
        QStringList expected;
        for (const char *caption : c.buttons[size_t(g - 1)]) expected << QString::fromUtf8(caption);
        EXPECT_EQ(shownButtons(*w), expected) << "group " << g;
    }
    for (const char *key : c.toolsShown) EXPECT_TRUE(w->actBar()->tool(QString::fromLatin1(key)).Visible()) << key;
    for (const char *key : c.toolsHidden) EXPECT_FALSE(w->actBar()->tool(QString::fromLatin1(key)).Visible()) << key;
    // The text after << is evaluated only when the check fails, so last() is not called on an
    // empty log in a passing run. The same form is used in the other tests.
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty()) << MsgBoxHook::last().prompt.toStdString();
}

// Three users with different sources of rights: the manager has no grants at all and sees five
// tabs, while the other two get what their codes allow. The period tool shows the contrast: the
// clerk holds 703 and has MnuClosePeriod, the opening clerk does not and has it hidden.
INSTANTIATE_TEST_SUITE_P(
    Users, RightsTest,
    ::testing::Values(
        // Everything for a manager; a set linked to no head office has its
        // dispatch to the stores where a store has its replenishment request.
        RightsCase{"manager",
                   true,
                   {},
                   {1, 2, 3, 4, 5},
                   {{" 销售开单", "外借出库单", "外借入库单", " 促销设置", " 钱箱取款", "会员还款单", "会员订货单"},
                    {"采购订货单", "采购入库单", "采购退货单", "采购付款单", "配货发货单"},
                    {"仓库调拨单", "其他入库单", "其他出库单", "盘点前扎帐", " 盘点处理"},
                    {"现金收入单", "现金支出单", "费用开支单", "职员借款单", "职员还款单", "资金调拨单", " 待摊费用"},
                    {" 商品档案", " 尺码档案", " 辅助资料", " 会员管理", " 参数设置", "操作员档案"}},
                   {"MnuInit", "MnuInitStock", "MnuCloseInit", "MnuClosePeriod", "MnuClearData"},
                   {"MnuUpLoad", "MnuDownLoad"}},
        // Only the codes of the button table show buttons; "0" grants nothing.
        RightsCase{"clerk",
                   false,
                   {{"281", "1"}, {"211", "1"}, {"221", "0"}, {"102", "1"}, {"481", "0"}, {"b44", "1"},
                    {"704", "1"}, {"703", "1"}},
                   {2, 5},
                   {{}, {"采购入库单"}, {}, {}, {" 商品档案", " 辅助资料", " 参数设置"}},
                   {"MnuClosePeriod"},
                   {"MnuInit", "MnuInitStock", "MnuCloseInit", "MnuClearData", "MnuUpLoad"}},
        // Opening balances in the first month for a holder of 707.
        RightsCase{"opening clerk",
                   false,
                   {{"181", "1"}, {"101", "1"}, {"187", "1"}, {"707", "1"}, {"706", "1"}, {"B134", "1"}},
                   {1, 5},
                   {{" 销售开单", " 促销设置"}, {}, {}, {}, {" 辅助资料", " 会员管理"}},
                   {"MnuInit", "MnuInitStock", "MnuInitDtfy", "MnuCloseInit", "MnuClearData"},
                   {"MnuClosePeriod"}}),
    [](const auto &info) {
        // GoogleTest accepts letters, digits and underscores in a parameter name, so "opening
        // clerk" has to become opening_clerk.
        std::string n = info.param.name;
        for (char &ch : n) if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(MainWindowTest, VisibleButtonsArePackedThreeByThree)
{
    const int id = addUser(QStringLiteral("boss"), true);
    auto w = openAs(id, QStringLiteral("boss"));
    w->CurMenuGroup = 1;
    w->LoadMenuButtons();
    // 1350-twip buttons, 1500 apart across and 600 down; captions under them.
    const struct {
        // The expected places follow from the sizes: a column is 1350 + 1500 = 2850 wide and a row
        // 1350 + 600 = 1950 high. Button 6 is the third of the second row, so its left is 4000 + 2
        // * 2850 = 9700 and its top 2580 + 1950 = 4530.
        int button;
        double left, top;
    } places[] = {{1, 4000, 2580}, {2, 6850, 2580}, {3, 9700, 2580}, {4, 4000, 4530},
                  {5, 6850, 4530}, {6, 9700, 4530}, {7, 4000, 6480}};
    for (const auto &p : places) {
        const QRectF r = frmMain::twipsOf(control(*w, QStringLiteral("ImgButton_%1").arg(p.button)));
        EXPECT_EQ(r.topLeft(), QPointF(p.left, p.top)) << "button " << p.button;
        // A caption sits 120 to the right of its button's left edge and 100 below its bottom edge.
        // For button 1 that is (4000 + 120, 2580 + 1350 + 100) = (4120, 4030).
        const QRectF caption = frmMain::twipsOf(control(*w, QStringLiteral("lblSubMenu_%1").arg(p.button)));
        EXPECT_EQ(caption.topLeft(), QPointF(p.left + 120, p.top + 1350 + 100)) << "caption " << p.button;
    }

    // A single purchase button goes to the first place, keeping its own top.
    const int clerk = addUser(QStringLiteral("clerk"), false, {{"281", "1"}, {"211", "1"}});
    // The first window is still alive, but the user globals now belong to the clerk. The second
    // window must take its rights from them, and it selects group 2 as the first group with a
    // button.
    auto w2 = openAs(clerk, QStringLiteral("clerk"));
    EXPECT_EQ(w2->CurMenuGroup, 2);
    // The button is number 2 of its group, yet it stands at left 4000 and not in the second column
    // at 6850: places are given out by counting visible buttons, not by button number.
    EXPECT_EQ(frmMain::twipsOf(control(*w2, QStringLiteral("ImgButton_2"))).topLeft(), QPointF(4000, 2760));
}

TEST_F(MainWindowTest, TabsAndCaptionsFollowTheMouse)
{
    const int id = addUser(QStringLiteral("boss"), true);
    auto w = openAs(id, QStringLiteral("boss"));
    // Reads the picture name the window stores as a property on the tab label. The expected names
    // consist of the group and a state: 0 for a plain tab, 1 for the tab under the mouse, 2 for
    // the selected one.
    auto picture = [&](int g) { return control(*w, QStringLiteral("ImgMenu_%1").arg(g))->property("picture").toString(); };
    ASSERT_EQ(w->CurMenuGroup, 1);
    // Two moves in a row are needed: the step from tab 2 to tab 3 shows that the tab the mouse has
    // left goes back to its plain picture 2-0.jpg.
    w->ImgMenu_MouseMove(2);
    w->ImgMenu_MouseMove(3);
    EXPECT_EQ(picture(1), QStringLiteral("1-2.jpg"));
    EXPECT_EQ(picture(2), QStringLiteral("2-0.jpg"));
    EXPECT_EQ(picture(3), QStringLiteral("3-1.jpg"));
    // The mouse on the selected tab must not turn it into the hover picture, so group 1 stays at
    // 1-2.jpg and does not become 1-1.jpg.
    w->ImgMenu_MouseMove(1);
    EXPECT_EQ(picture(1), QStringLiteral("1-2.jpg"));

    w->ImgButton_MouseMove(3);
    auto caption = [&](int b) { return control(*w, QStringLiteral("lblSubMenu_%1").arg(b)); };
    EXPECT_TRUE(caption(3)->font().bold());
    EXPECT_EQ(caption(3)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_FALSE(caption(2)->font().bold());
    // A move over the background is what ends the highlight of a button; the caption has to lose
    // both the bold type and the red colour.
    w->imgMain_MouseMove();
    EXPECT_FALSE(caption(3)->font().bold());
    EXPECT_EQ(caption(3)->palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

// ---------------------------------------------------------------------------
// Report menus and panel.

TEST_F(MainWindowTest, ManagerGetsEveryReportWithIdsAndNamesOfItsGroup)
{
    // Outside groups 1 to 4: no tool, never in the panel. Sections 2 and 5
    // both go to the third section, section 2 first.
    execute(QStringLiteral("insert into ReportList (FGroupID, FType, FReportID, FReportName) values "
                           "(7, 0, 1, '别的报表'), (1, 5, 31, '五类报表'), (1, 2, 32, '二类报表')"));
    // The window is opened after the extra ReportList rows are in, because openAs builds the
    // report menus once from what the table holds at that moment.
    const int id = addUser(QStringLiteral("boss"), true);
    auto w = openAs(id, QStringLiteral("boss"));
    ASSERT_TRUE(w->ReportMenusBuilt);

    const QStringList sales = bandKeys(*w, "subMenuSaleReport");
    // The last two entries show the sort order: report 32 has FType 2 and report 31 has FType 5,
    // so 32 comes first although its number is higher. The row of group 7 adds nothing to the
    // list.
    const QStringList expected{"SaleReport_1",  "SaleReport_2",  "SaleReport_3",  "SaleReport_4",  "SaleReport_5",
                               "SaleReport_7",  "SaleReport_9",  "SaleReport_10", "SaleReport_11", "SaleReport_12",
                               "SaleReport_13", "SaleReport_14", "SaleReport_21", "SaleReport_22", "SaleReport_32",
                               "SaleReport_31"};
    EXPECT_EQ(sales, expected);
    const auto actions = w->actBar()->menu(QStringLiteral("subMenuSaleReport"))->actions();
    // Tool ids are running numbers in menu order, not report numbers. The sixteen sales reports
    // get 100 to 115, and report 12, tenth in the list, has 109; the Cw menu starts at 400.
    for (int i = 0; i < actions.size(); ++i) EXPECT_EQ(actions[i]->data().toInt(), 100 + i);
    EXPECT_EQ(actions[9]->text(), QStringLiteral("会员销售对帐单"));
    EXPECT_EQ(bandKeys(*w, "subMenuCwReport").size(), 7);
    EXPECT_EQ(w->actBar()->menu(QStringLiteral("subMenuCwReport"))->actions().front()->data().toInt(), 400);

    // Group 1 is shown: section 2 holds reports 21 and 22 (FType 2), then
    // the added FType 2 row, then the FType 5 one.
    QLabel *third2 = control(*w, QStringLiteral("lblReport_2_2"));
    QLabel *third3 = control(*w, QStringLiteral("lblReport_2_3"));
    // Label names carry section and row, both counted from 0. In the third section, rows 0 and 1
    // belong to reports 21 and 22, so the added FType 2 report is lblReport_2_2 and the FType 5
    // one lblReport_2_3.
    EXPECT_FALSE(third3->isHidden());
    EXPECT_EQ(third2->text(), QStringLiteral("二类报表"));
    EXPECT_EQ(third3->text(), QStringLiteral("五类报表"));
    // Rows of one section follow each other at 350 twips, also where the FType changes from 2 to 5
    // in between.
    EXPECT_EQ(frmMain::twipsOf(third3).top() - frmMain::twipsOf(third2).top(), 350);
    for (const QString &label : {QStringLiteral("lblReport_0"), QStringLiteral("lblReport_1_0")})
        EXPECT_FALSE(control(*w, label)->text().contains(QStringLiteral("别的报表")));

    // The base-data tab hides the panel; the stock tab shows the stock reports.
    w->ImgMenu_Click(5);
    EXPECT_TRUE(control(*w, QStringLiteral("lblReport_0"))->isHidden());
    w->ImgMenu_Click(3);
    // The panel follows the selected tab, while the report menus are left as openAs built them. If
    // the click appended to them, the count compared at the end would exceed sixteen.
    EXPECT_EQ(w->ReportGroup, 3);
    EXPECT_EQ(control(*w, QStringLiteral("lblReport_0"))->text(), QStringLiteral("业务单据汇总表"));
    EXPECT_EQ(bandKeys(*w, "subMenuSaleReport").size(), expected.size()) << "a tab click adds no tools";
}

TEST_F(MainWindowTest, UserSeesOnlyGrantedReportsAndTheyOpenInTheirLibrary)
{
    fake<apptest::FakeReport>(QStringLiteral("Zq_SaleReport_Ikpnu.Report"));
    const int id = addUser(QStringLiteral("clerk"), false,
                           {{"181", "1"}, {"R112", "1"}, {"r111", "0"}, {"R23", "1"}});
    // A report's right is R, then the group, then the report number: R112 is report 12 of group 1
    // and R23 is report 3 of group 2. The row for report 11 has the value 0 and counts as no
    // right.
    auto w = openAs(id, QStringLiteral("clerk"));
    EXPECT_EQ(bandKeys(*w, "subMenuSaleReport"), QStringList{"SaleReport_12"});
    EXPECT_EQ(bandKeys(*w, "subMenuPurReport"), QStringList{"PurReport_3"});
    EXPECT_TRUE(bandKeys(*w, "subMenuStockReport").isEmpty());

    // Report 12 lies in section 1: its header picture and label sit 800
    // below the separator's top.
    QLabel *label = control(*w, QStringLiteral("lblReport_1_0"));
    // A hidden label could still carry text from an earlier fill, so visibility is required before
    // text and position are compared.
    ASSERT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), QStringLiteral("会员销售对帐单"));
    const double sepTop = frmMain::twipsOf(control(*w, QStringLiteral("imgSep"))).top();
    EXPECT_EQ(frmMain::twipsOf(label).top(), sepTop + 800);
    EXPECT_EQ(frmMain::twipsOf(control(*w, QStringLiteral("imgReport_1"))).top(), sepTop + 800);
    // Section 0 holds no report this clerk may see, so its header picture must be hidden as well
    // and not stand over an empty section.
    EXPECT_TRUE(control(*w, QStringLiteral("imgReport_0"))->isHidden());

    // The panel label and the menu tool are two ways to the same report. Section 1, row 0 is
    // report 12 here, so both must produce the same ShowReport call.
    w->lblReport_Click(1, 0);
    w->actBar()->clickTool(QStringLiteral("SaleReport_12"));
    w->RunMenuTool(QStringLiteral("SaleReport_x"));   // no number: report 0
    w->RunMenuTool(QStringLiteral("salereport_12"));  // the prefix keeps its case: nothing
    // Four launches, three calls: the lower-case salereport_12 leaves no trace. Other tool keys
    // are matched without regard to case, as the launches with mnuinitstock and MNURELOGIN show.
    EXPECT_EQ(apptest::calls(), (QStringList{QStringLiteral("ShowReport(cn,%1,clerk,12)").arg(id),
                                             QStringLiteral("ShowReport(cn,%1,clerk,12)").arg(id),
                                             QStringLiteral("ShowReport(cn,%1,clerk,0)").arg(id)}));
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty());
}

// ---------------------------------------------------------------------------
// Launchers.

struct MissingCase {
    // Names the case in failure output. run starts one launcher on the given window, and progId is
    // the component id that has to appear in the message, so that a user can tell which part could
    // not be created.
    const char *what;
    std::function<void(frmMain &)> run;
    const char *progId;
};

TEST_F(MainWindowTest, MissingComponentShowsComponentNotAvailable)
{
    const int id = addUser(QStringLiteral("boss"), true);
    auto w = openAs(id, QStringLiteral("boss"));
    // While the initialisation counts as open, a bill function stops with its own message before
    // it gets to its component. Closing it in the window's state lets the receipt and cash cases
    // reach the creation of the component.
    w->InitClosed = true;
    const MissingCase cases[] = {
        {"promotions", [](frmMain &m) { m.RunFunction(104); }, "zq_cxstyle_ikpo.cxstyle"},
        {"users", [](frmMain &m) { m.RunFunction(506); }, "Zq_User_Ikpnu.UserMan"},
        {"archive", [](frmMain &m) { m.RunFunction(503); }, "ZqItem_Ikpo.ViewItem"},
        {"purchase receipt", [](frmMain &m) { m.NewBill(202); }, "ZqDj_Ikpnu.RunBill"},
        {"cash list", [](frmMain &m) { m.CurFunction = 403; m.SearchBill(); }, "ZqIkp_CashMan.CashBill"},
        {"messages", [](frmMain &m) { m.RunMenuTool(QStringLiteral("MnuNewMsg")); }, "zqikpnu_Message.Msg"},
        {"opening stock", [](frmMain &m) { m.RunMenuTool(QStringLiteral("mnuinitstock")); }, "ZqIkpNu_Init.RunInit"},
        {"stock report", [](frmMain &m) { m.OpenReport(2, 3); }, "Zq_StockReport_Ikpnu.Report"},
        {"change operator", [](frmMain &m) { m.RunMenuTool(QStringLiteral("MNURELOGIN")); }, "ZqIkp_Login.Login"},
        {"receipt layout", [](frmMain &m) { m.RunMenuTool(QStringLiteral("MnuPosDesiger")); }, "ZqDj_Ikpnu.frmDefPrint"},
    };
    // The log is emptied for each launcher, so the size of 1 proves that it reported once and did
    // not go on to a second failing step. A launcher that reported nothing stops the test before
    // last() is read.
    for (const MissingCase &c : cases) {
        MsgBoxHook::clear();
        c.run(*w);
        ASSERT_EQ(MsgBoxHook::messages().size(), 1) << c.what;
        const auto m = MsgBoxHook::last();
        EXPECT_TRUE(m.prompt.contains(QStringLiteral("component not available"))) << c.what << ": " << m.prompt.toStdString();
        EXPECT_TRUE(m.prompt.contains(QString::fromLatin1(c.progId))) << c.what;
        EXPECT_EQ(mb::iconOf(m.buttons), mb::Information) << c.what;
    }
    EXPECT_EQ(zq::app::GetUserID(), id) << "a failed operator change changes nothing";
}

// The offline counter's tools open their own windows modally.
TEST_F(MainWindowTest, OfflineToolsOpenTheirWindows)
{
    // Showing the window can activate it, and the first activation asks this component for new
    // messages. The fake answers, so no message about the component gets mixed into what this test
    // does.
    fake<apptest::FakeReceiveMsg>(QStringLiteral("zqikpnu_Message.receiveMsg"));
    const int id = addUser(QStringLiteral("boss"), true);
    auto w = openAs(id, QStringLiteral("boss"));
    w->show();
    // Lets the events of showing and activating the window run before a modal dialog is awaited.
    QCoreApplication::processEvents();
    const struct {
        const char *tool;
        const char *caption;
    } cases[] = {{"download_1", "下载资料"}, {"upload_1", "上传销售单"}};
    for (const auto &c : cases) {
        QString seen;
        // The handler has to be set up before RunMenuTool, which returns only after the modal
        // window is closed. Capturing seen by reference is sound for that reason: it is still in
        // scope when the handler runs.
        zqtest::whenModal<QDialog>([&](QDialog *d) {
            seen = d->windowTitle();
            d->reject();
        });
        w->RunMenuTool(QString::fromLatin1(c.tool));
        EXPECT_EQ(seen, QString::fromUtf8(c.caption)) << c.tool;
        // Nothing modal may be left behind, otherwise the next case would meet the previous window
        // instead of its own.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.tool;
    }
}

// The store's exchange windows, from the menu and at the start and exit of
// a linked store whose link lacks the store's numbers: each asks for the
// settings first (the dialog closed unsaved) and nothing is exchanged.
TEST_F(MainWindowTest, HeadOfficeWindowsAskForTheirSettingsFirst)
{
    fake<apptest::FakeReceiveMsg>(QStringLiteral("zqikpnu_Message.receiveMsg"));
    const int id = addUser(QStringLiteral("boss"), true);
    auto w = openAs(id, QStringLiteral("boss"));
    w->show();
    QCoreApplication::processEvents();
    // As the program fills it at start.
    auto &host = zq::exchange::exchangeHost();
    // exchangeHost() returns a reference to one shared object, so its old functions are copied
    // here and put back at the end. The checks in between are EXPECTs, which do not leave the
    // test, so a failed one does not skip the restoring.
    const zq::exchange::ExchangeHost saved = host;
    host.connString = [] { return zq::app::GetConnString(); };
    host.userId = [] { return zq::app::GetUserID(); };
    host.askForSettings = [](QWidget *parent) { zq::app::askForHeadOfficeSettings(parent); };
    const struct {
        const char *what;
        std::function<void(frmMain &)> run;
    } cases[] = {
        {"download", [](frmMain &m) { m.RunMenuTool(QStringLiteral("MnuDownLoad")); }},
        {"upload", [](frmMain &m) { m.RunMenuTool(QStringLiteral("MnuUpLoad")); }},
        {"start of a linked store",
         [](frmMain &m) {
             // Showing the window may already have used up the first activation. Setting
             // FirstActivate again makes Form_Activate run the start steps with the link now
             // switched on.
             m.HeadOfficeLinked = true;
             m.FirstActivate = true;
             m.Form_Activate();
         }},
        {"exit of a linked store",
         [](frmMain &m) {
             m.HeadOfficeLinked = true;
             // The answer is queued before close(), because the exit question is asked during that
             // call. This case comes last in the list since the window may be gone afterwards.
             MsgBoxHook::enqueue(mb::Yes);
             m.close();
         }},
    };
    for (const auto &c : cases) {
        MsgBoxHook::clear();
        zqtest::whenModal<zq::app::frmSetPara>([](zq::app::frmSetPara *dlg) {
            // The upload window stays open after the settings: its 取消 ends it.
            auto *upload = qobject_cast<zq::exchange::frmUpLoad *>(dlg->parentWidget());
            // The parent is looked up before reject(), while the dialog is certain to exist. It is
            // the upload window in some cases; in the others the cast gives null and closing the
            // dialog is enough.
            dlg->reject();
            // The click is posted, not made at once, so that the settings dialog can finish first
            // and control returns to the upload window. With upload as the timer's context, the
            // click is dropped if that window has been destroyed by then.
            if (upload) QTimer::singleShot(0, upload, [upload] { upload->cmdExit->click(); });
        });
        c.run(*w);
        QStringList prompts;
        for (const auto &m : MsgBoxHook::messages()) prompts << m.prompt;
        // Looks for the prompt among all messages and does not compare the whole list, since the
        // exit case also logs the question whether to leave.
        EXPECT_TRUE(prompts.contains(QStringLiteral("请先进行参数设置！"))) << c.what << ": "
                                                                          << prompts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.what;
    }
    // The download date stays unset, which shows that neither the menu nor the start of the store
    // got as far as recording an exchange.
    EXPECT_TRUE(zq::settings::GetSetting(QStringLiteral("Zqsyjxc"), QStringLiteral("DownLoadPara"),
                                         QStringLiteral("DownDate"))
                    .isEmpty());
    host = saved;
}

// One launch of the bill functions: function is what the window holds in CurFunction, search
// chooses between the list and a new bill, and an empty expectedCalls means that the component
// must not even be initialised.
struct LaunchCase {
    const char *what;
    int function;
    bool search;
    bool initClosed;
    QStringList expectedCalls;
    const char *message;   // nullptr: none
};

// Function numbers and right codes are separate series that overlap. Function 302 runs for this
// clerk, who holds 312, while right 302 is the one that functions 301 and 205 ask for when a new
// bill is made.
TEST_F(MainWindowTest, BillFunctionsTestTheirRightThenCallTheirComponent)
{
    fake<apptest::FakeRunBill>(QStringLiteral("ZqDj_Ikpnu.RunBill"));
    fake<apptest::FakeCashBill>(QStringLiteral("ZqIkp_CashMan.CashBill"));
    const int id = addUser(QStringLiteral("clerk"), false, {{"312", "1"}, {"421", "1"}});
    auto w = openAs(id, QStringLiteral("clerk"));
    // A launch that is let through logs this call before the bill call. It is built at run time
    // because the user's id is generated by the database.
    const QString init = QStringLiteral("Init(cn,%1,clerk)").arg(id);
    const LaunchCase cases[] = {
        {"other receipt", 302, false, true, {init, "DoOtherBill(115)"}, nullptr},
        {"other receipt list", 302, true, true, {init, "SearchBill(115)"}, nullptr},
        {"expense list (right 421)", 403, true, true, {init, "SearchBill(102)"}, nullptr},
        {"new expense without 422", 403, false, true, {}, "没有“增加费用支出单”的权限！"},
        {"transfer without 302", 301, false, true, {}, "没有“增加仓库调拨单”的权限！"},
        // A set linked to no head office dispatches to its stores under 205,
        // a movement between its stores as a transfer is.
        {"dispatch without 302", 205, false, true, {}, "没有“增加仓库调拨单”的权限！"},
        {"dispatch list", 205, true, true, {init, "SearchBill(22)"}, nullptr},
        {"initialisation still open", 302, false, false, {}, "系统未关闭初始化，不能开单！"},
        {"list while open", 302, true, false, {}, "系统未关闭初始化，不能进行该操作！"},
        {"no function chosen", 0, false, true, {}, nullptr},
    };
    for (const LaunchCase &c : cases) {
        MsgBoxHook::clear();
        apptest::calls().clear();
        // The state is forced for each case. With false the window looks at the account set again
        // before it refuses; this set has not been closed yet, so the refusal stands in both open
        // cases.
        w->InitClosed = c.initClosed;
        w->CurFunction = c.function;
        // Both paths work on CurFunction, so the same number leads to two calls: 302 gives
        // DoOtherBill(115) for a new bill and SearchBill(115) for the list.
        c.search ? w->SearchBill() : w->NewBill();
        EXPECT_EQ(apptest::calls(), c.expectedCalls) << c.what;
        if (c.message) {
            ASSERT_EQ(MsgBoxHook::messages().size(), 1) << c.what;
            EXPECT_EQ(MsgBoxHook::last().prompt, QString::fromUtf8(c.message)) << c.what;
        } else {
            EXPECT_TRUE(MsgBoxHook::messages().isEmpty()) << c.what;
        }
    }

    // A picture-menu button keeps its code for the pop-up's two choices.
    w->InitClosed = true;
    // RunFunction has to choose the function without opening a bill. The log is emptied before it
    // and checked after newbill, so a call made too early would show up as extra entries.
    apptest::calls().clear();
    w->RunFunction(302);
    EXPECT_EQ(w->CurFunction, 302);
    w->actBar()->clickTool(QStringLiteral("newbill"));
    EXPECT_EQ(apptest::calls(), (QStringList{init, "DoOtherBill(115)"}));

    // Closed elsewhere while this window is open (a counter set's download,
    // another PC): the next bill reads it again and opens.
    w->InitClosed = false;
    // Writes the setting straight into the database, so the window's own InitClosed is out of date
    // on purpose.
    zqtest::exec(zq::app::GetConnString(), QStringLiteral("select zq_SetSetting('Closed', '1')"));
    MsgBoxHook::clear();
    apptest::calls().clear();
    w->CurFunction = 302;
    w->NewBill();
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty()) << MsgBoxHook::last().prompt.toStdString();
    EXPECT_EQ(apptest::calls(), (QStringList{init, "DoOtherBill(115)"}));
    // The fresh value is kept, not just used for this one bill, and the menu entry follows: once
    // closed, the same tool offers to go back to the initialisation.
    EXPECT_TRUE(w->InitClosed);
    EXPECT_EQ(w->actBar()->tool(QStringLiteral("MnuCloseInit")).Caption(), QStringLiteral("返回初始化"));
}

TEST_F(MainWindowTest, CostWindowNeedsItsRightAndAverageCosting)
{
    const int id = addUser(QStringLiteral("clerk"), false, {{"181", "1"}});
    auto w = openAs(id, QStringLiteral("clerk"));
    w->RunMenuTool(QStringLiteral("cacucost"));
    // The clerk holds 181, which gives the window a group to show but no right to see purchase
    // prices. The refusal must come alone, before the costing method is looked at.
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("没有“查询进价”的权限！"));

    const int boss = addUser(QStringLiteral("boss"), true);
    auto w2 = openAs(boss, QStringLiteral("boss"));
    MsgBoxHook::clear();
    // The manager passes the test of the right, so the costing method decides. The value 0 stands
    // for costing by the last purchase price here, as the message says, and that refuses the
    // calculation.
    w2->CurCostStyle = 0;
    w2->RunMenuTool(QStringLiteral("cacucost"));
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("系统采用最后进价法重算成本，禁止计算！"));
    EXPECT_EQ(mb::iconOf(MsgBoxHook::last().buttons), mb::Exclamation);
}

TEST_F(MainWindowTest, ClosingOrReopeningTheInitialisationFollowsTheDialog)
{
    fake<apptest::FakeRunInit>(QStringLiteral("ZqIkpNu_Init.RunInit"));
    const int id = addUser(QStringLiteral("boss"), true);
    auto w = openAs(id, QStringLiteral("boss"));
    ASSERT_FALSE(w->InitClosed);
    const struct {
        // What the faked close dialog reports back: 1 leaves the initialisation closed, 0 leaves
        // it open. The flag and the menu caption must both follow this value, not the mere fact
        // that the tool was run.
        short status;
        bool closed;
        const char *caption;
    } steps[] = {{1, true, "返回初始化"}, {0, false, "结束初始化"}};
    for (const auto &s : steps) {
        apptest::FakeRunInit::status = s.status;
        // The same tool is used in both directions, so the second round starts from the closed
        // state that the first one left behind.
        w->RunMenuTool(QStringLiteral("MnuCloseInit"));
        EXPECT_EQ(w->InitClosed, s.closed);
        EXPECT_EQ(w->actBar()->tool(QStringLiteral("MnuCloseInit")).Caption(), QString::fromUtf8(s.caption));
    }
    // Two rounds with two calls each: init with the connection and user, then CloseInit.
    EXPECT_EQ(apptest::calls().size(), 4);
    EXPECT_EQ(apptest::calls().front(), QStringLiteral("init(cn,%1)").arg(id));
}

// 初始化 then 结束初始化 as a clerk picks them, by mouse clicks on the menu
// bar and on its drop-down: the close dialog is run, each time.
TEST_F(MainWindowTest, MouseClicksOnInitThenCloseInitRunTheCloseDialog)
{
    fake<apptest::FakeRunInit>(QStringLiteral("ZqIkpNu_Init.RunInit"));
    const int id = addUser(QStringLiteral("boss"), true);
    auto w = openAs(id, QStringLiteral("boss"));
    w->show();
    // The clicks are aimed at positions inside the menu bar, so the window has to be exposed and
    // laid out before the geometry of its actions is read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto *bar = qobject_cast<QMenuBar *>(w->actBar()->bandWidget(QStringLiteral("mnuMain")));
    QMenu *menu = w->actBar()->menu(QStringLiteral("subMenuInit"));
    // Both pointers are used without further checks below. The cast gives null if the band were
    // shown by something other than a QMenuBar.
    ASSERT_TRUE(bar && menu);
    QAction *init = w->actBar()->tool(QStringLiteral("MnuInit")).action();
    QAction *closeInit = w->actBar()->tool(QStringLiteral("MnuCloseInit")).action();
    const struct {
        short status;
        const char *caption;
    } steps[] = {{1, "返回初始化"}, {0, "结束初始化"}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.caption);
        apptest::FakeRunInit::status = s.status;
        apptest::calls().clear();
        // A click at the centre of the entry takes the route of a real user, through the menu
        // bar's own mouse handling. Triggering the action directly would pass even if the
        // drop-down did not react.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(init).center());
        // The drop-down is waited for with events running, since its entries cannot be clicked
        // until it is on the screen.
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); })) << "the drop-down opens";
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(closeInit).center());
        EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); })) << "the drop-down closes";
        // The log was emptied at the start of the round, so this also proves that one click runs
        // the dialog once and not twice.
        EXPECT_EQ(apptest::calls(), (QStringList{QStringLiteral("init(cn,%1)").arg(id), QStringLiteral("CloseInit()")}));
        EXPECT_EQ(closeInit->text(), QString::fromUtf8(s.caption));
    }
}

TEST_F(MainWindowTest, OnlineUpgradeNeedsRight930AndOffersOnlyANewerVersion)
{
    // This test works with the program's own components for the first two users. The fake version
    // check is added later, when a newer version is wanted.
    zq::outside::registerComponents();
    zq::app::registerAppComponents();
    const int clerk = addUser(QStringLiteral("clerk"), false, {{"181", "1"}});
    auto w = openAs(clerk, QStringLiteral("clerk"));
    // The key is given in lower case here and as UpdateGrade below; both must reach the same tool.
    w->RunMenuTool(QStringLiteral("updategrade"));
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("没有“在线升级”的权限！"));

    // No update server: the newest version is the running one, so there is
    // nothing to offer.
    const int boss = addUser(QStringLiteral("boss"), true);
    auto w2 = openAs(boss, QStringLiteral("boss"));
    MsgBoxHook::clear();
    w2->RunMenuTool(QStringLiteral("UpdateGrade"));
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("当前版本已经是最高版本，不需要升级！"));
    EXPECT_EQ(mb::iconOf(MsgBoxHook::last().buttons), mb::Information);

    // A newer version is offered; No leaves the settings alone.
    fake<apptest::FakeNewerVersion>(QStringLiteral("Zq_GetIP.GetMaxVer"));
    MsgBoxHook::clear();
    MsgBoxHook::enqueue(mb::No);
    w2->RunMenuTool(QStringLiteral("UpdateGrade"));
    // One call, with the product key as its argument: the version is asked for once per attempt.
    EXPECT_EQ(apptest::calls(), QStringList{QStringLiteral("getmaxver(ikpry)")});
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("是否现在将软件升级到版本“99.0.0.0”？"));
    for (const auto &[app, section, key] : {std::tuple{"ZqSyJxc", "AutoUpdateExe", "ExeVer"},
                                            std::tuple{"ZqSyJcx", "DefaultValue", "UPdateProg"}})
        EXPECT_TRUE(zq::settings::GetSetting(QString::fromLatin1(app), QString::fromLatin1(section),
                                             QString::fromLatin1(key))
                        .isEmpty())
            << key;
}

// ---------------------------------------------------------------------------
// Start, operator change and status bar.

TEST_F(MainWindowTest, FirstActivationFillsTheStatusBarOnce)
{
    fake<apptest::FakeReceiveMsg>(QStringLiteral("zqikpnu_Message.receiveMsg"));
    // A static member, because the window creates its own object of the fake. The value must show
    // up in the text of the msgbox panel.
    apptest::FakeReceiveMsg::unread = 3;
    const int id = addUser(QStringLiteral("boss"), true);
    zq::app::SetUserID(id);
    zq::app::SetUserName(QStringLiteral("boss"));
    // Built by hand and not through openAs, which would lay out the menus itself. That way the
    // checks on ReportMenusBuilt and ReportGroup prove that Form_Activate did it.
    frmMain w;
    ASSERT_TRUE(w.FirstActivate);
    w.Form_Activate();
    EXPECT_FALSE(w.FirstActivate);
    EXPECT_EQ(w.panel(QStringLiteral("acctname"))->text(), QStringLiteral("账套：总店帐套"));
    EXPECT_EQ(w.panel(QStringLiteral("curuser"))->text(), QStringLiteral("操作员：boss"));
    // A fresh account set has its period in the current month, so the panel is compared with
    // today's year and month, the month without a leading zero.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(w.panel(QStringLiteral("currentperiod"))->text(),
              QStringLiteral("当前月份：%1年%2月").arg(today.year()).arg(today.month()));
    EXPECT_EQ(w.panel(QStringLiteral("birthday"))->text(), QStringLiteral("今日生日会员人数：0"));
    EXPECT_EQ(w.panel(QStringLiteral("msgbox"))->text(), QStringLiteral("共有3封新消息！"));
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("〖总店帐套〗")));
    EXPECT_TRUE(w.ReportMenusBuilt);
    EXPECT_EQ(w.ReportGroup, 1);
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty()) << MsgBoxHook::last().prompt.toStdString();

    // A marker text: if the second activation filled the panels again, it would be overwritten.
    // The call log confirms it with a single DoReceive for two activations.
    w.panel(QStringLiteral("msgbox"))->setText(QStringLiteral("x"));
    w.Form_Activate();
    EXPECT_EQ(w.panel(QStringLiteral("msgbox"))->text(), QStringLiteral("x"));
    EXPECT_EQ(apptest::calls(), QStringList{QStringLiteral("DoReceive(cn,%1)").arg(id)});

    // Formats of the program: a date field shows yyyy-MM-dd.
    EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
    // Day and month have one digit each, so the expected text also shows that both are padded with
    // a zero.
    QDateEdit edit(QDate(2011, 9, 1));
    // A widget is normally polished just before it is first shown. This one is never shown, so the
    // polishing is forced for the format to be in place when the text is read.
    edit.ensurePolished();
    EXPECT_EQ(edit.text(), QStringLiteral("2011-09-01"));
}

// Qt's own dialogs follow the program's language once the main window has
// loaded (the program also does this at start, before the login).
TEST_F(MainWindowTest, StandardDialogsSpeakTheProgramsLanguage)
{
    const int id = addUser(QStringLiteral("boss"), true);
    auto w = openAs(id, QStringLiteral("boss"));
    QFileDialog save(w.get());
    // A native dialog would not have Qt's button box as a child, and the search below would find
    // nothing.
    save.setOption(QFileDialog::DontUseNativeDialog);
    // The save mode gives the dialog a Save button in place of Open. The ampersand in the expected
    // text marks its shortcut letter and belongs to the button's text.
    save.setAcceptMode(QFileDialog::AcceptSave);
    const auto *box = save.findChild<QDialogButtonBox *>();
    ASSERT_NE(box, nullptr);
    QStringList buttons;
    for (QAbstractButton *b : box->buttons()) buttons << b->text();
    EXPECT_TRUE(buttons.contains(QStringLiteral("保存(&S)"))) << buttons.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("取消"))) << buttons.join(QLatin1Char('|')).toStdString();

    // translate returns the source text when it finds no translation, so an entry that is not
    // covered shows up as its English wording in the comparison.
    const struct {
        const char *context, *source, *shown;
    } texts[] = {
        {"QFileDialog", "Save As", "另存为"},
        {"QPrintPreviewDialog", "Print Preview", "打印预览"},
        {"QPrintDialog", "Print", "打印"},
    };
    for (const auto &t : texts)
        EXPECT_EQ(QCoreApplication::translate(t.context, t.source), QString::fromUtf8(t.shown)) << t.source;
}

// 计算器, 访问主页 and 帮助文档 are offered only where they can open
// something; the about box names the platform it runs on.
TEST_F(MainWindowTest, EntriesThatCouldOnlyFailAreNotOffered)
{
    const int id = addUser(QStringLiteral("boss"), true);
    // PATH belongs to the whole process, so the old value is kept here and put back after the
    // loop.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(zqtest::tempDir()));   // no desktop calculator
    const struct {
        const char *what, *calculator, *home;
        QStringList help;
    } cases[] = {
        {"nothing set up", "", "", {"MnuAbout"}},
        {"both set", "/bin/true", "www.example.com", {"MnuHomePag", "MnuSep5_1", "MnuAbout"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The settings have to be saved before openAs, because the window decides while it is
        // being built which entries it offers.
        for (const auto &[key, value] : {std::pair{"Calculator", c.calculator}, {"HomePage", c.home}})
            zq::settings::SaveSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("DefaultValue"),
                                      QString::fromLatin1(key), QString::fromLatin1(value));
        auto w = openAs(id, QStringLiteral("boss"));
        EXPECT_EQ(bandKeys(*w, "subMenuHelp"), c.help);
        // The first character of the string is its terminator when no calculator is given, so this
        // is true exactly for the cases that set one.
        EXPECT_EQ(bandKeys(*w, "subMenuOA").contains(QStringLiteral("MnuCalculator")), *c.calculator != 0);
        EXPECT_TRUE(control(*w, QStringLiteral("imgHelp"))->isHidden());
        // Reached anyway, the help says so without a machine path.
        MsgBoxHook::clear();
        // RunMenuTool goes past the menu, so it works for an entry that is not offered. It must
        // end in one message that shows no file path.
        w->RunMenuTool(QStringLiteral("MnuHelpDoc"));
        ASSERT_EQ(MsgBoxHook::messages().size(), 1);
        EXPECT_FALSE(MsgBoxHook::last().prompt.contains(QLatin1Char('/'))) << MsgBoxHook::last().prompt.toStdString();
    }
    qputenv("PATH", path);

    zq::app::frmAbout about;
    // The label is compared with the name Qt reports for the running system, so the test does not
    // depend on a particular platform.
    const QString platform = about.findChild<QLabel *>(QStringLiteral("Label1"))->text();
    EXPECT_FALSE(platform.contains(QStringLiteral("Windows"))) << platform.toStdString();
    EXPECT_TRUE(platform.contains(QSysInfo::prettyProductName())) << platform.toStdString();
}

TEST_F(MainWindowTest, OperatorChangeRebuildsMenusForTheNewUser)
{
    fake<apptest::FakeLogin>(QStringLiteral("ZqIkp_Login.Login"));
    const int boss = addUser(QStringLiteral("boss"), true);
    const int clerk = addUser(QStringLiteral("小王"), false, {{"381", "1"}, {"301", "1"}, {"R33", "1"}});
    auto w = openAs(boss, QStringLiteral("boss"));
    w->Form_Activate();   // fills the panels; the message component is missing here
    MsgBoxHook::clear();
    ASSERT_GT(bandKeys(*w, "subMenuSaleReport").size(), 1);
    // Keeps the manager's four report menus as a reference. After the operator changes below they
    // are compared key by key, which would reveal lost, doubled or reordered entries.
    QMap<QString, QStringList> bossMenus;
    for (const char *band : {"subMenuSaleReport", "subMenuPurReport", "subMenuStockReport", "subMenuCwReport"})
        bossMenus[QLatin1String(band)] = bandKeys(*w, band);
    ASSERT_FALSE(bossMenus.value(QStringLiteral("subMenuStockReport")).isEmpty());

    // Cancelled: nothing changes.
    apptest::FakeLogin::answerOk = false;
    stbMainClick(*w, QStringLiteral("curuser"));
    EXPECT_EQ(zq::app::GetUserID(), boss);
    EXPECT_EQ(w->panel(QStringLiteral("curuser"))->text(), QStringLiteral("操作员：boss"));

    apptest::FakeLogin::answerOk = true;
    apptest::FakeLogin::nextUserId = clerk;
    apptest::FakeLogin::nextUserName = QStringLiteral("小王");
    // Same click as before, now with a login that succeeds. Menus, panels and the manager flag
    // must all change in the open window, without a new one being made.
    stbMainClick(*w, QStringLiteral("curuser"));
    EXPECT_EQ(zq::app::GetUserID(), clerk);
    EXPECT_EQ(zq::app::GetUserName(), QStringLiteral("小王"));
    EXPECT_FALSE(zq::app::IsManager());
    EXPECT_EQ(w->panel(QStringLiteral("curuser"))->text(), QStringLiteral("操作员：小王"));
    EXPECT_TRUE(bandKeys(*w, "subMenuSaleReport").isEmpty());
    EXPECT_EQ(bandKeys(*w, "subMenuStockReport"), QStringList{"StockReport_3"});
    // A report menu with nothing in it is not offered.
    for (const char *menu : {"MnuSaleReport", "MnuPurReport", "MnuCwReport"})
        EXPECT_FALSE(w->actBar()->tool(QString::fromLatin1(menu)).Visible()) << menu;
    EXPECT_TRUE(w->actBar()->tool(QStringLiteral("MnuStockReport")).Visible());
    // The manager's group 1 is no longer available. The window has to move to the first group the
    // clerk has a button in, which is 3.
    EXPECT_EQ(w->CurMenuGroup, 3);
    EXPECT_EQ(shownButtons(*w), QStringList{"仓库调拨单"});
    EXPECT_FALSE(w->actBar()->tool(QStringLiteral("MnuInit")).Visible());
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty()) << MsgBoxHook::last().prompt.toStdString();

    // The account-set panel is no shortcut; the period panel needs right 703.
    apptest::calls().clear();
    // A click on this panel must start nothing, so both logs have to stay empty.
    stbMainClick(*w, QStringLiteral("acctname"));
    EXPECT_TRUE(apptest::calls().isEmpty());
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty());
    w->RunMenuTool(QStringLiteral("mnuCLOSEperiod"));
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("没有“月底结帐”的权限！"));

    // Back to the manager, from this clerk and from one without any report:
    // every report menu is whole again.
    const int bare = addUser(QStringLiteral("小李"), false, {{"301", "1"}});
    // 0 stands for going straight back from the clerk who sees one report. The other value first
    // switches to a user with no reports, whose menus are empty and whose report entry is hidden,
    // and then back.
    for (const int via : {0, bare}) {
        if (via) {
            apptest::FakeLogin::nextUserId = via;
            apptest::FakeLogin::nextUserName = QStringLiteral("小李");
            stbMainClick(*w, QStringLiteral("curuser"));
            EXPECT_TRUE(bandKeys(*w, "subMenuStockReport").isEmpty());
            EXPECT_FALSE(w->actBar()->tool(QStringLiteral("MnuStockReport")).Visible());
        }
        apptest::FakeLogin::nextUserId = boss;
        apptest::FakeLogin::nextUserName = QStringLiteral("boss");
        MsgBoxHook::clear();
        stbMainClick(*w, QStringLiteral("curuser"));
        EXPECT_TRUE(zq::app::IsManager());
        for (const char *band : {"subMenuSaleReport", "subMenuPurReport", "subMenuStockReport", "subMenuCwReport"})
            EXPECT_EQ(bandKeys(*w, band), bossMenus.value(QLatin1String(band))) << band << " via " << via;
        for (const char *menu : {"MnuSaleReport", "MnuPurReport", "MnuStockReport", "MnuCwReport"})
            EXPECT_TRUE(w->actBar()->tool(QString::fromLatin1(menu)).Visible()) << menu << " via " << via;
        EXPECT_TRUE(MsgBoxHook::messages().isEmpty()) << MsgBoxHook::last().prompt.toStdString();
    }
}

// The look-up of the new operator fails: the previous manager's flag is not
// kept, and the operator does not change.
TEST_F(MainWindowTest, OperatorChangeWhoseLookUpFailsKeepsNoManagerFlag)
{
    fake<apptest::FakeLogin>(QStringLiteral("ZqIkp_Login.Login"));
    const int boss = addUser(QStringLiteral("boss"), true);
    const int clerk = addUser(QStringLiteral("小王"), false);
    auto w = openAs(boss, QStringLiteral("boss"));
    // Runs the first activation so that the panels are filled. The message component is not
    // registered in this test, so the log is emptied before the part that counts.
    w->Form_Activate();
    ASSERT_TRUE(zq::app::IsManager());
    MsgBoxHook::clear();

    apptest::FakeLogin::answerOk = true;
    apptest::FakeLogin::nextUserId = clerk;
    apptest::FakeLogin::nextUserName = QStringLiteral("小王");
    // Runs inside the faked login, after the window has loaded the manager's rights. Renaming the
    // column earlier would already make opening the window fail; now it hits just the look-up of
    // the new operator.
    apptest::FakeLogin::meanwhile = [] {
        zqtest::exec(zq::app::GetConnString(), QStringLiteral("alter table t_User rename column FManager to FManager_"));
    };
    stbMainClick(*w, QStringLiteral("curuser"));
    // The hook is static and would otherwise run in the login of a later test.
    apptest::FakeLogin::meanwhile = nullptr;
    // On failure the rights drop while the operator stays: boss remains the user, but without the
    // manager flag. Keeping the flag could give a new user the rights of the previous one.
    EXPECT_FALSE(zq::app::IsManager());
    EXPECT_EQ(zq::app::GetUserID(), boss);
    EXPECT_EQ(w->panel(QStringLiteral("curuser"))->text(), QStringLiteral("操作员：boss"));
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
}

// ---------------------------------------------------------------------------

// The program shows its window through showAtStart: maximised and laid out,
// over a normal size that is usable by itself once the window is restored.
TEST_F(MainWindowTest, OpensMaximisedOverANormalSizeThatFillsMostOfTheScreen)
{
    fake<apptest::FakeReceiveMsg>(QStringLiteral("zqikpnu_Message.receiveMsg"));
    const int id = addUser(QStringLiteral("boss"), true);
    zq::app::SetUserID(id);
    zq::app::SetUserName(QStringLiteral("boss"));
    // Not opened through openAs, because showAtStart has to do the layout itself; ReportMenusBuilt
    // shows that it did.
    frmMain w;
    w.showAtStart();
    QCoreApplication::processEvents();
    // The available geometry leaves out areas reserved by the desktop, such as a task bar, so the
    // restored window may not lie under them either.
    const QRect free = w.screen()->availableGeometry();
    EXPECT_TRUE(w.isMaximized());
    EXPECT_TRUE(w.ReportMenusBuilt) << "laid out as maximised";

    w.showNormal();
    QCoreApplication::processEvents();
    const QRect normal = w.geometry();
    // At least eight tenths of the free area in each direction; with 1920 free, that is 1920 * 8 /
    // 10 = 1536 wide. Multiplying first matters, as 8 / 10 alone is 0 in integers.
    EXPECT_GE(normal.width(), free.width() * 8 / 10);
    EXPECT_GE(normal.height(), free.height() * 8 / 10);
    EXPECT_TRUE(free.contains(normal)) << normal.x() << "," << normal.y() << " " << normal.width() << "x"
                                       << normal.height();
}

TEST_F(MainWindowTest, ClosingAsksFirstAndNoKeepsTheWindow)
{
    const int id = addUser(QStringLiteral("boss"), true);
    auto w = openAs(id, QStringLiteral("boss"));
    w->show();
    // The answer is queued before the exit is started, since the question is asked and answered
    // within that call.
    MsgBoxHook::enqueue(mb::No);
    w->RunMenuTool(QStringLiteral("MNUEXIT"));
    EXPECT_TRUE(w->isVisible());
    ASSERT_FALSE(MsgBoxHook::messages().isEmpty());
    const auto asked = MsgBoxHook::last();
    EXPECT_EQ(asked.prompt, QStringLiteral("您是否真的要退出系统？"));
    // The second button, No, is the default, so that pressing Enter by habit does not end the
    // program.
    EXPECT_EQ(asked.buttons, mb::YesNo | mb::Question | mb::DefaultButton2);
    MsgBoxHook::enqueue(mb::Yes);
    w->close();
    EXPECT_FALSE(w->isVisible());
}

// The exit closes the other windows first: one that stays open (its save
// question answered 取消, its typed cell refused) keeps the program running,
// and the exit says so.
TEST_F(MainWindowTest, AWindowKeptOpenAtTheExitKeepsTheProgram)
{
    // Stands for an open bill window: it has no parent, so it is a top-level window of its own,
    // and it counts how often it is asked to close.
    struct Bill : QWidget {
        bool keep = true;
        int asked = 0;
        void closeEvent(QCloseEvent *e) override
        {
            ++asked;
            // A close event is accepted unless told otherwise, so with keep set to false doing
            // nothing is enough to let the window close.
            if (keep) e->ignore();
        }
    } bill;
    const int id = addUser(QStringLiteral("boss"), true);
    auto w = openAs(id, QStringLiteral("boss"));
    w->show();
    bill.setWindowTitle(QStringLiteral("采购入库单"));
    bill.show();
    MsgBoxHook::enqueue(mb::Yes);
    w->close();
    // The window is asked once, and its refusal ends the exit: neither window may be closed,
    // although the question to the user was answered with Yes.
    EXPECT_EQ(bill.asked, 1);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(bill.isVisible());
    // Said, naming the window that stays.
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("“采购入库单”还开着，没有退出系统。"));
    EXPECT_EQ(MsgBoxHook::last().buttons, mb::Information);
    // The refused exit must leave the program able to try again. The second attempt asks the bill
    // a second time and, now that it agrees, closes both windows.
    bill.keep = false;
    MsgBoxHook::enqueue(mb::Yes);
    w->close();
    EXPECT_EQ(bill.asked, 2);
    EXPECT_FALSE(bill.isVisible());
    EXPECT_FALSE(w->isVisible());
}

}  // namespace
