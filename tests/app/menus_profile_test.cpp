// The main window's menus by rights and the settings it reads at start.

#include "window_fixture.h"

#include "app/frmMain.h"
#include "app/frmSelClass.h"
#include "archive/itemdata.h"
#include "archive/fieldgrid.h"
#include "archive/library.h"
#include "archive_garment/library.h"
#include "outside/stringcipher.h"
#include "settings/settings.h"
#include "ui/toolband.h"

#include <QComboBox>
#include <QLabel>

#include <memory>
#include <optional>

namespace {

using apptest::Grant;
using zq::app::frmMain;
using zq::ui::MsgBoxHook;
namespace mb = zq::ui::mb;

// These seven keys are compared with a single flag, initTools, so they must show or hide together.
// A tool that follows a different right needs its own field in MenuCase, not a place in this list.
const char *const InitTools[] = {"MnuInitStock", "MnuInitYsk", "MnuInitYfk", "MnuInitCash",
                                 "MnuInitJk",    "MnuInitDtfy", "MnuCloseInit"};

// The table further down fills this struct by position, so a field added or moved here shifts the
// meaning of the values in each row.
struct MenuCase {
    // Becomes the suffix of the generated test name, so it must be unique and hold nothing but
    // letters, digits and underscores.
    const char *name;
    bool manager;
    std::vector<Grant> grants;
    // The current period is fixed at 9, so 9 here makes this the start month and 8 makes it a
    // later one.
    int startPeriod;            // the account set is open in September 2011
    // Must not be empty, because the test takes front() as the group expected to be current.
    std::vector<int> groups;    // visible picture-menu groups, top to bottom
    // MnuInit is covered by two flags: initTools says whether it is visible, mnuInit whether it is
    // enabled.
    bool initTools, mnuInit, closePeriod, clearData;
};

// WithParamInterface adds GetParam() to a fixture that already has a base class of its own, so
// each row runs with the account set of AccountSetTest.
class MenuTest : public apptest::AccountSetTest, public ::testing::WithParamInterface<MenuCase> {};

// Settings, user and grants are all written before the login and the window, so that frmMain finds
// them when it is built. The expected values come from the row alone.
TEST_P(MenuTest, GroupsAndAdministrativeItemsFollowTheRights)
{
    const MenuCase &c = GetParam();
    // The first element spells out std::pair because the type of the whole list is deduced from
    // it; the bare braces after it are then converted to that type.
    for (const auto &[key, value] : {std::pair{"CurrentYear", "2011"}, {"CurrentPeriod", "9"}, {"StartYear", "2011"}})
        setSetting(QString::fromLatin1(key), QString::fromLatin1(value));
    setSetting(QStringLiteral("StartPeriod"), QString::number(c.startPeriod));
    const int id = addUser(QStringLiteral("u"), c.manager);
    // Rows with the value "0" are inserted as well, so that a refused right can be told from one
    // that has no row at all.
    for (const Grant &g : c.grants)
        exec(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (?, ?, ?)"),
             {id, QString::fromLatin1(g.code), QString::fromLatin1(g.value)});
    logIn(id, QStringLiteral("u"), false);   // the window takes the flag from t_User
    frmMain w;
    w.ShowMenuGroups();   // as the first maximised layout does

    std::vector<int> shown;
    // The left edge is checked for hidden pictures too, the top just for visible ones, since a
    // hidden group takes no place in the column.
    for (int g = 1; g <= 5; ++g) {
        auto *pic = w.findChild<QLabel *>(QStringLiteral("ImgMenu_%1").arg(g));
        EXPECT_EQ(frmMain::twipsOf(pic).left(), 225) << "group " << g;
        // isHidden() tells whether the label itself was hidden. isVisible() would also be false
        // merely because its window is not on screen.
        if (pic->isHidden()) continue;
        // shown.size() is still the number of visible groups above this one, so the push must stay
        // after the check. For groups 2, 4 and 5 the tops are 2600, 3400 and 4200: no gap is left
        // for 1 and 3.
        EXPECT_EQ(frmMain::twipsOf(pic).top(), 2600 + 800 * double(shown.size())) << "group " << g;
        shown.push_back(g);
    }
    EXPECT_EQ(shown, c.groups);
    // The first visible group opens, which need not be group 1: the clerk with groups 2, 4 and 5
    // starts on 2.
    EXPECT_EQ(w.CurrentGroup, c.groups.front());
    EXPECT_EQ(w.CurMenuGroup, c.groups.front());
    for (const char *key : InitTools) EXPECT_EQ(w.actBar()->tool(QString::fromLatin1(key)).Visible(), c.initTools) << key;
    // Past the start month the menu keeps its place, disabled.
    EXPECT_EQ(w.actBar()->tool(QStringLiteral("MnuInit")).Visible(), c.initTools);
    EXPECT_EQ(w.actBar()->tool(QStringLiteral("MnuInit")).Enabled(), c.mnuInit);
    EXPECT_EQ(w.actBar()->tool(QStringLiteral("MnuClosePeriod")).Visible(), c.closePeriod);
    EXPECT_EQ(w.actBar()->tool(QStringLiteral("MnuClearData")).Visible(), c.clearData);
    // The streamed text is evaluated only when the check fails, so last() is not asked for a
    // message while the list is empty.
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty()) << MsgBoxHook::last().prompt.toStdString();
}

// Managers get everything without a grant. For the others 181, 281 and 481 bring groups 1, 2 and
// 4, while group 5 is there in each row. 707 shows the opening tools, 703 MnuClosePeriod and 706
// MnuClearData. MnuInit is enabled when 707 or the manager flag meets the start month: with start
// period 8 and current period 9 it stays visible but disabled.
INSTANTIATE_TEST_SUITE_P(
    Users, MenuTest,
    ::testing::Values(
        MenuCase{"manager_in_the_start_month", true, {}, 9, {1, 2, 3, 4, 5}, true, true, true, true},
        MenuCase{"manager_later", true, {}, 8, {1, 2, 3, 4, 5}, true, false, true, true},
        MenuCase{"purchase_and_finance_clerk", false, {{"281", "1"}, {"481", "1"}, {"381", "0"}}, 9, {2, 4, 5},
                 false, false, false, false},
        // The tools of the submenu show, but the menu that opens it only in
        // the start month.
        MenuCase{"opening_clerk_later", false, {{"707", "1"}, {"706", "1"}}, 8, {5}, true, false, false, true},
        MenuCase{"opening_clerk_in_the_start_month", false, {{"707", "1"}, {"703", "1"}, {"181", "1"}}, 9, {1, 5},
                 true, true, true, false},
        MenuCase{"refused_rows_hide_like_missing_ones", false,
                 {{"181", "0"}, {"707", "0"}, {"703", "0"}, {"706", "0"}, {"705", "1"}}, 9, {5}, false, false, false,
                 false}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Settings read at start.

struct ProfileCase {
    const char *what;
    // The keys keep the spelling given here when they are inserted, which is how the reading is
    // tested against other letter cases.
    std::vector<std::pair<const char *, std::optional<const char *>>> rows;   // nullopt: a Null value
    // With nullptr no Pos.Server row is written at all, and the exchange items are then expected
    // to stay as they were.
    const char *serverPlain;   // non-null: Pos.Server enciphered from this text
    int year, period, birthdayDays, costStyle;
    bool initClosed;
    // Compared as text with the saved setting. "500" is the value put there before the reading, so
    // it means that nothing was written.
    const char *sizeColWidth;
    bool linked, uploadShown;
    const char *message;       // the error shown, or nullptr
};

class ProfileTest : public apptest::AccountSetTest {};

// One window serves all the cases and LoadSystemProfile is called on it directly, so whatever a
// case changes has to be put back by hand before the next.
TEST_F(ProfileTest, EachKeyGoesToItsPlace)
{
    const int boss = addUser(QStringLiteral("boss"), true);
    logIn(boss, QStringLiteral("boss"), true);
    frmMain w;
    // The first case shows the conversions: "2011ab" gives 2011 from its leading digits, "9.6" is
    // rounded to 10 rather than cut to 9, and a width of 10 is saved scaled, as 566.9. "abc" has
    // no leading digits and gives 0. 40000 lies above 32767, the largest signed 16-bit number, and
    // ends in the overflow message.
    const ProfileCase cases[] = {
        {"keys in any letter case",
         {{"CURRENTYEAR", "2011ab"}, {"currentperiod", "9.6"}, {"Closed", "1"}, {"SIZECOLWIDTH", "10"},
          {"birthday_actiondays", "7"}, {"costStyle", "1"}},
         "hq.example", 2011, 10, 7, 1, true, "566.9", true, true, nullptr},
        {"only 1 closes, a number needs leading digits",
         {{"CurrentYear", "abc"}, {"Closed", "0"}, {"CostStyle", "0"}}, "", 0, 0, 0, 0, false, "500", false, false,
         nullptr},
        {"no rows: the values stay and the items keep their place", {}, nullptr, 0, 0, 0, 0, false, "500", false, true,
         nullptr},
        {"a null number stops the reading", {{"BirthDay_ActionDays", std::nullopt}}, nullptr, 0, 0, 0, 0, false, "500",
         false, true, "无效使用 Null"},
        {"beyond 16 bits", {{"CostStyle", "40000"}}, nullptr, 0, 0, 0, 0, false, "500", false, true, "溢出"},
    };
    // Must name every key the cases write, or a row would leak into the next case. The other rows
    // of the table stay, so the case without rows of its own still has a first row to read.
    const char *const keys[] = {"CurrentYear", "CurrentPeriod", "Closed", "SizeColWidth", "BirthDay_ActionDays",
                                "CostStyle", "Pos.Server"};
    for (const ProfileCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Both sides are lowered because the previous case may have stored another spelling:
        // "CurrentYear" must also remove "CURRENTYEAR".
        for (const char *k : keys)
            exec(QStringLiteral("delete from t_systemprofile where lower(FKey) = lower(?)"), {QString::fromLatin1(k)});
        // An empty QVariant is bound as a database Null, which is not the same as an empty text.
        for (const auto &[key, value] : c.rows)
            exec(QStringLiteral("insert into t_systemprofile (FKey, FValue) values (?, ?)"),
                 {QString::fromLatin1(key), value ? QVariant(QString::fromUtf8(*value)) : QVariant()});
        if (c.serverPlain)
            setSetting(QStringLiteral("Pos.Server"),
                       zq::outside::StringCipher().EncryptStr(QString::fromUtf8(c.serverPlain)));
        // The state the window starts with.
        zq::app::SetCurYear(0);
        zq::app::SetCurPeriod(0);
        // A key without a row leaves its value alone, so leftovers would pass for results: the 7
        // birthday days of the first case would still stand in the second, which expects 0.
        w.InitClosed = w.HeadOfficeLinked = false;
        w.BirthdayDays = w.CurCostStyle = 0;
        w.actBar()->tool(QStringLiteral("MnuCloseInit")).setCaption(QStringLiteral("结束初始化"));
        // Both items start visible, so a case expecting them hidden proves that the reading hid
        // them.
        for (const char *t : {"MnuUpLoad", "MnuDownLoad"}) w.actBar()->tool(QString::fromLatin1(t)).setVisible(true);
        zq::settings::SaveSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("DefaultValue"),
                                  QStringLiteral("SizeColWidth"), QStringLiteral("500"));
        // Comes after the preparation and right before the reading, so the messages counted below
        // are those of the reading.
        MsgBoxHook::clear();

        w.LoadSystemProfile();

        EXPECT_EQ(zq::app::GetCurYear(), c.year);
        EXPECT_EQ(zq::app::GetCurPeriod(), c.period);
        EXPECT_EQ(w.BirthdayDays, c.birthdayDays);
        EXPECT_EQ(w.CostStyleSetting, c.costStyle);
        EXPECT_EQ(w.InitClosed, c.initClosed);
        // The caption names the action that is possible next, so it has to change together with
        // InitClosed.
        EXPECT_EQ(w.actBar()->tool(QStringLiteral("MnuCloseInit")).Caption(),
                  c.initClosed ? QStringLiteral("返回初始化") : QStringLiteral("结束初始化"));
        EXPECT_EQ(zq::settings::GetSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("DefaultValue"),
                                           QStringLiteral("SizeColWidth")),
                  QString::fromLatin1(c.sizeColWidth));
        EXPECT_EQ(w.HeadOfficeLinked, c.linked);
        EXPECT_EQ(w.actBar()->tool(QStringLiteral("MnuUpLoad")).Visible(), c.uploadShown);
        EXPECT_EQ(w.actBar()->tool(QStringLiteral("MnuDownLoad")).Visible(), c.uploadShown);
        if (c.message) {
            // ASSERT rather than EXPECT, because last() below needs a message to exist. The error
            // arrives as a message box; it does not leave LoadSystemProfile as an exception.
            ASSERT_EQ(MsgBoxHook::messages().size(), 1);
            EXPECT_EQ(MsgBoxHook::last().prompt, QString::fromUtf8(c.message));
            EXPECT_EQ(mb::iconOf(MsgBoxHook::last().buttons), mb::Information);
        } else {
            EXPECT_TRUE(MsgBoxHook::messages().isEmpty()) << MsgBoxHook::last().prompt.toStdString();
        }
    }

    // A link set in the settings while logged in shows the exchange items
    // at the next reading, taken away hides them again.
    for (const char *k : keys)
        exec(QStringLiteral("delete from t_systemprofile where lower(FKey) = lower(?)"), {QString::fromLatin1(k)});
    for (const char *server : {"192.168.1.9", ""}) {
        SCOPED_TRACE(server);
        setSetting(QStringLiteral("Pos.Server"), zq::outside::StringCipher().EncryptStr(QString::fromLatin1(server)));
        // Sets the items to the opposite of what is expected after the reading, so a reading that
        // left them untouched would fail in both passes.
        for (const char *t : {"MnuUpLoad", "MnuDownLoad"}) w.actBar()->tool(QString::fromLatin1(t)).setVisible(!*server);
        w.LoadSystemProfile();
        EXPECT_EQ(w.HeadOfficeLinked, *server != 0);
        for (const char *t : {"MnuUpLoad", "MnuDownLoad"})
            EXPECT_EQ(w.actBar()->tool(QString::fromLatin1(t)).Visible(), *server != 0) << t;
    }

    // An empty table fails on its first row and sets nothing.
    exec(QStringLiteral("delete from t_systemprofile"));
    zq::app::SetCurYear(0);
    MsgBoxHook::clear();
    w.LoadSystemProfile();
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    // Looks just for the word BOF, so the rest of the error text may change without breaking the
    // test.
    EXPECT_TRUE(MsgBoxHook::last().prompt.contains(QStringLiteral("BOF")));
    EXPECT_EQ(zq::app::GetCurYear(), 0);
}

// ---------------------------------------------------------------------------
// The shift choice before the counter.

TEST_F(ProfileTest, ShiftChoiceListsEachNameOnceAndNeedsAChoice)
{
    // A new account set already holds a shift, which would otherwise appear in the list beside the
    // three below.
    exec(QStringLiteral("delete from t_ClassName"));
    // 晚班 is there under two numbers, so three rows must give two entries.
    exec(QStringLiteral("insert into t_ClassName (FItemID, FName) values (9001, '晚班'), (9002, '早班'), (9003, '晚班')"));
    zq::app::frmSelClass dlg;
    auto *list = dlg.findChild<QComboBox *>(QStringLiteral("cmbClass"));
    ASSERT_EQ(list->count(), 2);
    // The expected order is asked from the database because its collation decides how the names
    // sort.
    EXPECT_EQ((QStringList{list->itemText(0), list->itemText(1)}),
              rows(QStringLiteral("select distinct FName from t_ClassName order by FName")))
        << "in the database's order";
    // Never blank: the last of the list until one was chosen on this PC.
    EXPECT_EQ(list->currentIndex(), 1);

    // Index -1 clears the choice made at opening, the one way here to reach the refusal. The same
    // dialog is then used on, which shows that a refused OK leaves it usable.
    list->setCurrentIndex(-1);
    dlg.cmdOK_Click();
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("请选择班次！")});
    EXPECT_FALSE(dlg.OK());
    list->setCurrentIndex(1);
    dlg.cmdOK_Click();
    EXPECT_TRUE(dlg.OK());
    EXPECT_EQ(dlg.ClassName(), list->itemText(1));

    // A choice followed by cancel returns nothing.
    zq::app::frmSelClass again;
    // Choosing in the list alone must not count: ClassName() stays empty until OK accepts the
    // choice.
    again.findChild<QComboBox *>(QStringLiteral("cmbClass"))->setCurrentIndex(0);
    again.cmdExit_Click();
    EXPECT_FALSE(again.OK());
    EXPECT_TRUE(again.ClassName().isEmpty());
}

// The counter opens again under the shift chosen last on this PC, while
// that shift exists.
TEST_F(ProfileTest, ShiftChoiceOpensOnTheShiftChosenLast)
{
    exec(QStringLiteral("delete from t_ClassName"));
    exec(QStringLiteral("insert into t_ClassName (FItemID, FName) values (9001, 'A班'), (9002, 'B班'), (9003, 'C班')"));
    // The last choice is kept in the settings, outside t_ClassName, so emptying the table does not
    // forget it. Without this line an earlier choice could decide which shift the list opens on.
    zq::settings::SaveSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("Pos"), QStringLiteral(".ClassName"), {});
    // Builds a new dialog on each call, so the table and the saved choice are read afresh, and
    // closes it without OK, so asking does not change what is saved.
    auto chosenAtOpen = [] {
        zq::app::frmSelClass dlg;
        return dlg.findChild<QComboBox *>(QStringLiteral("cmbClass"))->currentText();
    };
    EXPECT_EQ(chosenAtOpen(), QStringLiteral("C班"));
    {
        zq::app::frmSelClass dlg;
        // A班 is the first entry, while the fallback is the last, so finding it again can come only
        // from the saved choice.
        dlg.findChild<QComboBox *>(QStringLiteral("cmbClass"))->setCurrentIndex(0);
        dlg.cmdOK_Click();
        ASSERT_TRUE(dlg.OK());
    }
    EXPECT_EQ(chosenAtOpen(), QStringLiteral("A班"));
    exec(QStringLiteral("delete from t_ClassName where FName = 'A班'"));
    // The saved name no longer matches an entry, so the dialog falls back to the last shift
    // instead of opening blank.
    EXPECT_EQ(chosenAtOpen(), QStringLiteral("C班"));
}

// A new store opens the counter under its seeded shift, and keeps its
// shifts as records of the 班次 class, as the 辅助资料 card writes them.
TEST_F(ProfileTest, ShiftsComeFromTheShiftClass)
{
    // Reads the list from a new dialog each time, so it reflects the table at the moment of the
    // call.
    auto offered = [] {
        zq::app::frmSelClass dlg;
        auto *list = dlg.findChild<QComboBox *>(QStringLiteral("cmbClass"));
        QStringList names;
        for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
        return names;
    };
    EXPECT_EQ(offered(), QStringList{QStringLiteral("全天")});
    {
        // The only shift is chosen already.
        zq::app::frmSelClass dlg;
        dlg.cmdOK_Click();
        EXPECT_TRUE(prompts().isEmpty()) << prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dlg.ClassName(), QStringLiteral("全天"));
    }

    // A reference to a library object that outlives this test, so the connection and user set here
    // stay in it afterwards. They are set before ItemData works with it.
    zq::archive::Library &lib = zq::garment::garmentLibrary();
    lib.connString = cn;
    lib.userId = addUser(QStringLiteral("管理员"), true);
    zq::archive::ItemData data(lib);
    zq::archive::FieldGrid g;
    // Each row carries the field name second and its type third, with the value in the first and
    // last places.
    g.rows = {{QStringLiteral("02"), QStringLiteral("FNumber"), QStringLiteral("varchar"), QStringLiteral("02")},
              {QStringLiteral("夜班"), QStringLiteral("FName"), QStringLiteral("varchar"), QStringLiteral("夜班")}};
    int parent = 0, id = 0;
    // AddItem hands back the number of the new record in id, which the update below needs, hence
    // ASSERT.
    ASSERT_TRUE(data.AddItem(g, false, 26, parent, id));
    EXPECT_EQ(offered(), rows(QStringLiteral("select FName from t_ClassName order by FName")));
    // The comparison above would also hold if nothing had been added; the count proves that the
    // new shift is there.
    EXPECT_EQ(offered().size(), 2);

    // One in the recycle bin is no longer offered.
    exec(QStringLiteral("update t_ClassName set FDel = 1 where FItemID = ?"), {id});
    EXPECT_EQ(offered(), QStringList{QStringLiteral("全天")});
    {
        // The only shift is chosen already.
        zq::app::frmSelClass dlg;
        dlg.cmdOK_Click();
        EXPECT_TRUE(prompts().isEmpty()) << prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dlg.ClassName(), QStringLiteral("全天"));
    }
}

}  // namespace
