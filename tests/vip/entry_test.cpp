// The library as its callers reach it: the main window's menu and birthday
// panel, the counter's member tools, each member with and without its right,
// and the data routines that check the right themselves.

#include "app/frmMain.h"
#include "app/module1.h"
#include "com/registry.h"
#include "common/context.h"
#include "modal.h"
#include "pos/frmMain.h"
#include "pos/module.h"
#include "vip/dialogs.h"
#include "vip/frmRp_VipCard.h"
#include "vip/frmVipAttrib.h"
#include "vip/frmVipMan.h"
#include "vip/frmVip_BirthDay.h"
#include "ui/flexgrid.h"
#include "vip/vipman.h"
#include "vip_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QTimer>

namespace viptest {

namespace {

using namespace zq::vip;

// Checks that member actions are refused by name to a user without the right, and go through once
// it is granted, whether they come by a component call, a window's menu or a data routine. The
// Entry fixture registers the components before a test and closes the windows left open after it.
// A modal dialog holds up its caller, so a whenModal handler is set before the call and rejects
// the dialog from inside. Modeless windows are instead looked for afterwards among the
// application's visible top-level widgets.
template <class W>
W *openWindow()
{
    // A closed window can stay among the top-level widgets until it is deleted, so only a visible
    // one counts as open.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<W *>(w); found && found->isVisible()) return found;
    return nullptr;
}

// Closes just the four modeless window classes these tests open; dialogs are rejected by their own
// handlers.
void closeAll()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<frmVipMan *>(w) || qobject_cast<frmVip_BirthDay *>(w) || qobject_cast<frmRp_VipCardHzb *>(w)
            || qobject_cast<frmRp_VipCardMxb *>(w))
            w->close();
    // Lets the events that closing has posted run while the base fixture is still up.
    QCoreApplication::processEvents();
}

class Entry : public VipTest {
protected:
    // The refusal naming a right as the member library gives it.
    QString named(const char *right) const
    {
        // The caption is looked up through the test's own connection, so the expected text follows
        // the right's caption instead of repeating it here.
        return QStringLiteral("没有“%1”的权限！").arg(zq::common::rightCaption(cn, QString::fromLatin1(right)));
    }
    void SetUp() override
    {
        VipTest::SetUp();
        // Must come before the test body, which asks for the member component by its name.
        registerVipComponents();
    }
    void TearDown() override
    {
        closeAll();
        VipTest::TearDown();
    }
};

// Which right each entry asks, and the window it opens when granted.
struct EntryCase {
    const char *counterTool;   // the counter's tool key
    // Serves both as the name called on the component and as the test's name suffix, so it must be
    // unique and hold only letters, digits or underscores.
    const char *member;
    const char *right;
    bool withName;
};

class EntryRights : public Entry, public ::testing::WithParamInterface<EntryCase> {};

// Makes the same call twice with the same arguments, before and after the grant, so the right is
// the only thing that differs.
TEST_P(EntryRights, EachMemberAsksItsRightWhoeverCalls)
{
    const EntryCase &c = GetParam();
    auto vip = zq::com::createObject(QStringLiteral("ZqIkpnu_VipMan.VipMan"));
    // The arguments go by position: connection, user id and, for the members that take it, the
    // user name.
    const QVariantList args = c.withName ? QVariantList{cn, 902, QStringLiteral("clerk")} : QVariantList{cn, 902};
    QString why;
    EXPECT_NE(zqtest::errorNumberOf([&] { zq::com::call(vip.get(), QString::fromLatin1(c.member), args); }, &why), 0);
    EXPECT_EQ(why, named(c.right));
    // The refusal has to come before any window, modal or modeless, is put up.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(openWindow<frmVipMan>(), nullptr);

    grant(902, QString::fromLatin1(c.right));
    // Only VipMan returns with its window still open. The other members wait in a dialog, so
    // without the handler set beforehand the second call would not come back.
    const bool modeless = QLatin1String(c.member) == QLatin1String("VipMan");
    bool shown = false;
    if (!modeless) zqtest::whenModal<QDialog>([&shown](QDialog *d) {
        shown = true;
        d->reject();
    });
    EXPECT_EQ(zqtest::errorNumberOf([&] { zq::com::call(vip.get(), QString::fromLatin1(c.member), args); }), 0);
    if (modeless) EXPECT_NE(openWindow<frmVipMan>(), nullptr);
    else EXPECT_TRUE(shown);
    // The id given as the second argument has become the library's current user.
    EXPECT_EQ(GetUserID(), 902);
}

// The last argument names the tests after the member, so a failure reads as EntryRights with
// /VipMan at its end, not as a bare index.
INSTANTIATE_TEST_SUITE_P(Members, EntryRights,
                         ::testing::Values(EntryCase{"viplist", "VipMan", "B134", true},
                                           EntryCase{"vipjf", "VipChangeJf", "709", true},
                                           EntryCase{"", "VipJfzero", "710", true},
                                           EntryCase{"vipchangeno", "ChangeVipNo", "712", false},
                                           EntryCase{"bogusvip", "AddBogusVip", "713", false},
                                           EntryCase{"vipmodify", "ModifyVip", "B132", false}),
                         [](const auto &info) { return std::string(info.param.member); });

TEST_F(Entry, TheCountersToolsReachTheirDialogsWithTheCountersArguments)
{
    // The counter keeps its own connection and user, set before its window is built; the tools are
    // expected to hand them on to the member library.
    zq::pos::SetConnString(cn);
    zq::pos::SetUserID(901);
    zq::pos::SetUserName(QStringLiteral("boss"));
    zq::pos::frmMain counter;
    // Two tools open the same dialog class, so for those two the card's mode is compared as well.
    const struct { const char *tool; const QMetaObject *dialog; } tools[] = {
        {"vipjf", &frmVipJf::staticMetaObject},
        {"vipchangeno", &frmVipChangeVipNo::staticMetaObject},
        {"bogusvip", &frmVipAttrib::staticMetaObject},
        {"vipmodify", &frmVipAttrib::staticMetaObject},
    };
    for (const auto &t : tools) {
        // Stays empty if no dialog comes up, which makes the class comparison fail instead of
        // passing unnoticed.
        QString seen;
        int mode = 0;
        zqtest::whenModal<QDialog>([&](QDialog *d) {
            seen = QString::fromLatin1(d->metaObject()->className());
            if (auto *card = qobject_cast<frmVipAttrib *>(d)) mode = card->mode();
            d->reject();
        });
        counter.clickTool(QString::fromLatin1(t.tool));
        EXPECT_EQ(seen, QString::fromLatin1(t.dialog->className())) << t.tool;
        if (QLatin1String(t.tool) == QLatin1String("bogusvip")) EXPECT_EQ(mode, ReserveCard);
        if (QLatin1String(t.tool) == QLatin1String("vipmodify")) EXPECT_EQ(mode, ChangeByNumber);
    }
    // The list is modeless, so it needs no handler and is still open once the click returns.
    counter.clickTool(QStringLiteral("viplist"));
    EXPECT_NE(openWindow<frmVipMan>(), nullptr);
    EXPECT_EQ(GetUserName(), QStringLiteral("boss"));
}

TEST_F(Entry, TheMainWindowsMenuAndBirthdayPanelOpenTheListAndTheBirthdays)
{
    // Born on the server's current date, so the birthday panel has someone to list whatever day
    // the test runs.
    exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FBirthDate) values (1, 'V1', '寿星', current_date)"));
    zq::app::SetConnString(cn);
    zq::app::SetUserID(901);
    zq::app::SetUserName(QStringLiteral("boss"));
    zq::app::SetIsManager(true);
    zq::app::frmMain main;
    main.FirstActivate = false;
    main.RunFunction(504);
    frmVipMan *list = openWindow<frmVipMan>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("会员档案(共1个会员)"));
    main.RunFunction(504);   // one list for the process
    int lists = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<frmVipMan *>(w) && w->isVisible()) ++lists;
    EXPECT_EQ(lists, 1);

    // The list's report menu: one summary window, asking for criteria first.
    zqtest::letReportWindowsActivate();
    bool asked = false;
    zqtest::whenModal<frmRp_VipCardHzb_1>([&asked](frmRp_VipCardHzb_1 *d) {
        asked = true;
        d->reject();
    });
    list->actBar_ToolClick(QStringLiteral("viphzb"));
    // The question may come only when events are handled, so the loop runs them up to 200 times
    // with 10 ms between, about two seconds, and ends early once asked is set.
    for (int i = 0; i < 200 && !asked; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_TRUE(asked);
    // Rejecting the criteria leaves the summary window itself open.
    EXPECT_NE(openWindow<frmRp_VipCardHzb>(), nullptr);

    main.stbMain_PanelClick(main.findChild<QLabel *>(QStringLiteral("birthday")));
    frmVip_BirthDay *birthdays = openWindow<frmVip_BirthDay>();
    ASSERT_NE(birthdays, nullptr);
    // Row 0 is the heading, so two rows mean one member.
    EXPECT_EQ(birthdays->grid()->Rows(), 2);
    EXPECT_EQ(birthdays->grid()->TextMatrix(1, 2), QStringLiteral("寿星"));
}

TEST_F(Entry, DataRoutinesRefuseAUserWithoutTheRight)
{
    exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FSumJf_Un) values (1, 'V1', '张三', 10)"));
    MemberCard c;
    c.vipNo = QStringLiteral("N1");
    c.owner = QStringLiteral("新人");
    // The steps call the data routines directly, with no window in between, so a refusal here can
    // only come from the routine itself.
    const struct {
        const char *right;
        std::function<void()> step;
    } steps[] = {
        {"B131", [&] { saveMember(clerk(), NewCard, c, {}, {}); }},
        {"713", [&] { saveMember(clerk(), ReserveCard, c, {}, {}); }},
        {"B133", [&] { deleteMember(clerk(), 1); }},
        {"B131", [&] { addGroup(clerk(), QStringLiteral("银卡"), zq::Currency(95)); }},
        {"B131", [&] { generateCards(clerk(), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("100"), {}); }},
        {"712", [&] { changeCardNo(clerk(), 1, QStringLiteral("X")); }},
        {"709", [&] { adjustPoints(clerk(), QStringLiteral("V1"), zq::Currency(1)); }},
        {"710", [&] { zeroPoints(clerk(), QString::fromUtf8(kAllGroupsZero), {true, false, false}); }},
    };
    for (const auto &s : steps) {
        QString why;
        EXPECT_NE(zqtest::errorNumberOf(s.step, &why), 0);
        EXPECT_EQ(why, named(s.right));
    }
    // One string covers several steps: V1 followed by 10.0000 shows the member still there, its
    // number not changed to X and its points neither raised by 1 nor zeroed.
    EXPECT_EQ(scalar(QStringLiteral("select FVipNo || FSumJf_Un from Vip")).toString(), QStringLiteral("V110.0000"));
    // The one group was there without this test adding it; a stored 银卡 would make two.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from VipGroup")).toInt(), 1);
}

// A card save that adds a member needs B131 whatever its mode's own right;
// a change of a stored member needs the mode's right alone.
TEST_F(Entry, AddingAMemberNeedsB131OnEveryPath)
{
    exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner) values (1, 'V1', '张三')"));
    // The clerk now holds the rights of two modes but not B131, so an id of 0 must be refused in
    // these modes too.
    grant(902, QStringLiteral("B132"));
    grant(902, QStringLiteral("713"));
    const struct {
        int mode, vipId;
        const char *refusal;   // the right named, or none
    } cases[] = {
        {ChangeByNumber, 0, "B131"}, {ChangeListed, 0, "B131"}, {ReserveCard, 0, "B131"}, {NewCard, 0, "B131"},
        {ChangeByNumber, 1, nullptr}, {ChangeListed, 1, nullptr}, {ReserveCard, 1, nullptr},
    };
    for (const auto &k : cases) {
        // Packs mode and id into one number for the failure text: a mode of value 2 with member 1
        // shows as 21.
        SCOPED_TRACE(k.mode * 10 + k.vipId);
        MemberCard c;
        c.vipId = k.vipId;
        c.vipNo = k.vipId ? QStringLiteral("V1") : QStringLiteral("NEW");
        c.owner = QStringLiteral("新人");
        QString why;
        // The error number is not looked at: a save that succeeds leaves why empty, which is what
        // a case without a refusal expects.
        zqtest::errorNumberOf([&] { saveMember(clerk(), k.mode, c, {}, {}); }, &why);
        EXPECT_EQ(why, k.refusal ? named(k.refusal) : QString());
    }
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(FVipNo, ',') from Vip")).toString(), QStringLiteral("V1"));
    grant(902, QStringLiteral("B131"));
    MemberCard c;
    c.vipNo = QStringLiteral("NEW");
    c.owner = QStringLiteral("新人");
    // The reserve save refused above goes through with B131 added, and its result lies above 1,
    // the id V1 already has.
    EXPECT_GT(saveMember(clerk(), ReserveCard, c, {}, {}), 1);
}

}  // namespace

}  // namespace viptest
