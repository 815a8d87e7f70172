// The member card in its four modes: what it shows, what a typed number
// loads, what its save writes and reports.

#include "common/notices.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/typededits.h"
#include "vip/frmVipAttrib.h"
#include "vip_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace viptest {

namespace {

using namespace zq::vip;

// Seeds the same small set of rows for each test and finds the card's widgets by object name, so
// the tests work on the form as a clerk sees it. Member 1 has nearly every value set and member 2
// nearly none, so a value left over from one shows up on the other.
class Card : public VipTest {
protected:
    void SetUp() override
    {
        VipTest::SetUp();
        // The group's rate of 88 differs from member 1's own 95 and from the 100 a blank card
        // shows, so a test that reads the rate box can tell which source filled it.
        exec(QStringLiteral("insert into VipGroup (FGroupName, FZkRate) values ('金卡', 88)"));
        // 1 a reserve member with a phone; 2 without a phone or sex.
        exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FPhone, FSex, FBogus, FZkRate, FSumJf_Un) values "
                            "(1, 'R1', '预备甲', '111', '男', 1, '95', 30), (2, 'M2', '会员乙', null, null, 0, null, 0)"));
        // Entries 1 to 12 are named 家1 to 家12 and belong to member 1 alone; member 2 has no family
        // rows.
        exec(QStringLiteral("insert into VipFamily (FVipID, FEntryID, FName) select 1, g, '家' || g from generate_series(1, 12) g"));
    }
    // findChild gives null for a name that no child carries, and the callers use the pointer at
    // once, so renaming a widget in the form crashes these tests instead of failing an
    // expectation.
    QLineEdit *box(frmVipAttrib &c, const char *name) { return c.findChild<QLineEdit *>(QString::fromLatin1(name)); }
    QCheckBox *check(frmVipAttrib &c, const char *name) { return c.findChild<QCheckBox *>(QString::fromLatin1(name)); }
    // setText moves no focus, so the handler for leaving the box is called by hand to run the
    // lookup. Tests that want the number typed but not yet looked up set the text directly
    // instead.
    void typeNumber(frmVipAttrib &c, const char *number)
    {
        box(c, "txtVipNo")->setText(QString::fromUtf8(number));
        c.txtVipNo_LostFocus();
    }
};

TEST_F(Card, EachModeShowsItsCaptionPointsAndReserveBox)
{
    const struct {
        int mode, id;
        const char *caption;
        bool pointsEditable, bogusTicked, numberLocked;
        const char *number;
    } modes[] = {
        {NewCard, 0, "新增会员卡", true, false, false, ""},
        {ReserveCard, 0, "登记预备会员", false, true, false, ""},
        {ChangeListed, 1, "修改会员资料", false, false, true, "R1"},   // a reserve member shown as a full one
        {ChangeListed, 0, "修改会员资料", false, false, false, ""},
        {ChangeByNumber, 0, "修改会员资料", false, false, false, ""},
    };
    // Each row gets a card of its own, given its mode and id by Init before Form_Load fills it. An
    // id of 0 means no member is chosen yet.
    for (const auto &m : modes) {
        frmVipAttrib c;
        c.Init(m.mode, m.id);
        c.Form_Load();
        SCOPED_TRACE(m.mode);
        EXPECT_EQ(c.windowTitle(), QString::fromUtf8(m.caption));
        EXPECT_EQ(!box(c, "txtSumJf_un")->isReadOnly(), m.pointsEditable);
        EXPECT_EQ(check(c, "chkBogus")->isChecked(), m.bogusTicked);
        // The reserve box is disabled in each mode: the mode or the stored member decides the
        // flag, not the clerk.
        EXPECT_FALSE(check(c, "chkBogus")->isEnabled());
        // The number is locked only where a listed member was passed in by id; the same mode with
        // id 0 leaves it open for typing.
        EXPECT_EQ(box(c, "txtVipNo")->isReadOnly(), m.numberLocked);
        EXPECT_EQ(box(c, "txtVipNo")->text(), QString::fromUtf8(m.number));
    }
}

// One window is used for all three numbers, because the point is what a second lookup does to a
// card that is already filled.
TEST_F(Card, ATypedNumberLoadsItsMemberAndAnotherLeavesNothingOfTheFirst)
{
    frmVipAttrib c;
    c.Init(ChangeByNumber, 0);
    c.Form_Load();
    typeNumber(c, "R1");
    EXPECT_EQ(box(c, "txtPhone")->text(), QStringLiteral("111"));
    EXPECT_TRUE(check(c, "chkBogus")->isChecked()) << "mode 4 shows the stored flag";
    EXPECT_EQ(c.familyGrid()->Rows(), 14) << "header, 12 members and one empty row";
    EXPECT_EQ(box(c, "txtZkRate")->text(), QStringLiteral("95"));

    // M2's phone, sex and rate are null in the table, so each box must be actively emptied or
    // reset; a load that skipped nulls would leave 111 and 95 standing.
    typeNumber(c, "M2");
    EXPECT_EQ(box(c, "txtPhone")->text(), QString());
    EXPECT_EQ(c.findChild<QComboBox *>(QStringLiteral("cmbSex"))->currentIndex(), -1) << "no sex: no selection";
    // A null rate is shown as 100, not as an empty box.
    EXPECT_EQ(box(c, "txtZkRate")->text(), QStringLiteral("100"));
    // Row 1 is the first below the header and held one of R1's family a moment ago.
    EXPECT_EQ(c.familyGrid()->TextMatrix(1, 0), QString());

    typeNumber(c, "NOBODY");
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("卡号不存在！"));
    // A failed lookup also drops the member loaded before it, so the card no longer points at M2.
    EXPECT_EQ(c.vipId(), 0);
    EXPECT_EQ(box(c, "txtOwner")->text(), QString());
}

// The blocks share one database and build on each other: the first turns M2 into a reserve member,
// the second turns R1 into a full one, and the third then edits that same R1.
TEST_F(Card, SavesWriteTheModesReserveFlagAndReportThemselves)
{
    // Mode 2 on a found full member registers it as a reserve member.
    {
        frmVipAttrib c;
        c.Init(ReserveCard, 0);
        c.Form_Load();
        typeNumber(c, "M2");
        // The spy is attached after the lookup, so it counts only what the save itself reports.
        QSignalSpy reported(&c, &frmVipAttrib::HandleVip);
        c.SaveVip();
        EXPECT_EQ(scalar(QStringLiteral("select FBogus from Vip where FVipID = 2")).toInt(), 1);
        // An assertion and not an expectation, because the next line indexes the first signal and
        // would read past an empty list.
        ASSERT_EQ(reported.size(), 1);
        // The signal's first argument is true for a newly added member and false for one that
        // already existed, as here.
        EXPECT_FALSE(reported[0][0].toBool());
    }
    // Mode 3 writes the member back as a full member.
    {
        frmVipAttrib c;
        c.Init(ChangeListed, 1);
        c.Form_Load();
        // Nothing was edited, yet the save must still write: the flag changes from 1 to 0 merely
        // because the card was opened in this mode.
        c.SaveVip();
        EXPECT_EQ(scalar(QStringLiteral("select FBogus from Vip where FVipID = 1")).toInt(), 0);
    }
    // Mode 4 closes after its save and reports nothing.
    {
        frmVipAttrib c;
        c.Init(ChangeByNumber, 0);
        c.Form_Load();
        typeNumber(c, "R1");
        box(c, "txtPhone")->setText(QStringLiteral("222"));
        QSignalSpy reported(&c, &frmVipAttrib::HandleVip);
        c.SaveVip();
        // A dialog's result starts as Rejected, so Accepted shows that the save itself closed the
        // card.
        EXPECT_EQ(c.result(), QDialog::Accepted);
        EXPECT_TRUE(reported.isEmpty());
        EXPECT_EQ(scalar(QStringLiteral("select FPhone from Vip where FVipID = 1")).toString(), QStringLiteral("222"));
    }
    // Mode 1: two new members in one window, each reported new, the card emptied.
    frmVipAttrib c;
    c.Init(NewCard, 0);
    c.Form_Load();
    QSignalSpy reported(&c, &frmVipAttrib::HandleVip);
    // Every open window that counts members hears of each save.
    QSignalSpy noticed(&zq::common::notices(), &zq::common::Notices::membersChanged);
    // The second pass types into the card the first one left behind, so it also proves that a save
    // readies the window for another new member.
    for (const char *no : {"N1", "N2"}) {
        box(c, "txtVipNo")->setText(QString::fromUtf8(no));
        box(c, "txtOwner")->setText(QStringLiteral("新人"));
        c.SaveVip();
        EXPECT_EQ(box(c, "txtVipNo")->text(), QString());
    }
    ASSERT_EQ(reported.size(), 2);
    EXPECT_EQ(noticed.size(), 2);
    EXPECT_TRUE(reported[0][0].toBool());
    EXPECT_TRUE(reported[1][0].toBool());
    // Compared with the first report and not with a fixed number, so the test does not depend on
    // where the count starts.
    EXPECT_EQ(reported[1][14].toInt(), reported[0][14].toInt() + 1);
}

// Whatever one member was given (her name, birthday, phones, opening points,
// her type and its rate, her sex) starts empty on the next card and is never
// stored with it: a card typed with only a number and a name is a plain one.
TEST_F(Card, TheNextNewCardCarriesNothingOfTheLastMember)
{
    frmVipAttrib c;
    c.Init(NewCard, 0);
    c.Form_Load();
    auto *birthday = c.findChild<zq::ui::SuperTextbox *>(QStringLiteral("dtpBirthdate"));
    auto *group = c.findChild<QComboBox *>(QStringLiteral("cmbVipGroup"));
    auto *sex = c.findChild<QComboBox *>(QStringLiteral("cmbSex"));
    box(c, "txtVipNo")->setText(QStringLiteral("V0003"));
    box(c, "txtOwner")->setText(QStringLiteral("三号"));
    box(c, "txtPhone")->setText(QStringLiteral("555"));
    box(c, "txtMovePhone")->setText(QStringLiteral("13900000000"));
    box(c, "txtSumJf_un")->setText(QStringLiteral("20"));
    sex->setCurrentIndex(1);
    // Choosing the group copies its 88 into the rate box, so the group has to be chosen before 85
    // is typed; the other way round the typed rate would be overwritten.
    group->setCurrentIndex(group->findText(QStringLiteral("金卡")));
    EXPECT_EQ(box(c, "txtZkRate")->text(), QStringLiteral("88"));
    box(c, "txtZkRate")->setText(QStringLiteral("85"));
    check(c, "chkAllowQk")->setChecked(true);
    birthday->setDate(QDate(1990, 5, 6));
    c.SaveVip();
    for (const char *name : {"txtVipNo", "txtOwner", "txtPhone", "txtMovePhone", "txtSumJf_un"})
        EXPECT_EQ(box(c, name)->text(), QString()) << name;
    // The text is trimmed so that a date box holding nothing but blanks counts as empty.
    EXPECT_EQ(birthday->text().trimmed(), QString());
    EXPECT_EQ(group->currentText(), QString());
    EXPECT_EQ(sex->currentText(), QString());
    // The rate goes back to 100, not to an empty text and not to the 85 or 88 of the last card.
    EXPECT_EQ(box(c, "txtZkRate")->text(), QStringLiteral("100"));
    EXPECT_FALSE(check(c, "chkAllowQk")->isChecked());
    box(c, "txtVipNo")->setText(QStringLiteral("V0004"));
    box(c, "txtOwner")->setText(QStringLiteral("四号"));
    // The second by the keyboard's save.
    c.show();
    // Qt runs a window's shortcuts only while that window is active, so the card is activated and
    // given focus before the key is sent.
    QApplication::setActiveWindow(&c);
    box(c, "txtOwner")->setFocus();
    QTest::keyClick(box(c, "txtOwner"), Qt::Key_S, Qt::ControlModifier);
    // An emptied number box is the sign that Ctrl+S really ran the save, since no return value is
    // at hand here.
    EXPECT_EQ(box(c, "txtVipNo")->text(), QString());
    // Each member becomes one text of number, birthday, phone, points, group, rate, sex and credit
    // flag, with a dash for a missing birthday, group or sex. The left join keeps V0004, which has
    // no group, and trim_scale drops trailing zeros so that the points compare as 20 whatever
    // scale the column has.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(v.FVipNo || ':' || coalesce(v.FBirthDate::text, '-') || ':' || "
                                    "coalesce(v.FPhone, '') || ':' || trim_scale(coalesce(v.FSumJf_Un, 0)) || ':' || "
                                    "coalesce(g.FGroupName, '-') || ':' || trim_scale(v.FZkRate::numeric) || ':' || "
                                    "coalesce(nullif(v.FSex, ''), '-') || ':' || coalesce(v.FAllowQk, 0), ',' order by v.FVipNo) "
                                    "from Vip v left join VipGroup g on g.FGroupID = v.FVipGroupID "
                                    "where v.FVipNo like 'V000%'"))
                  .toString(),
              QStringLiteral("V0003:1990-05-06:555:20:金卡:85:女:1,V0004:-::0:-:100:-:0"));
}

// A birthday is stored only once typed: a new member, or a stored one saved
// again without it, keeps none (today's would count him in today's
// birthdays); a typed one is stored and shown again.
TEST_F(Card, ABirthdayIsEmptyUntilTyped)
{
    auto birthday = [](frmVipAttrib &c) { return c.findChild<zq::ui::SuperTextbox *>(QStringLiteral("dtpBirthdate")); };
    // Reads the birthday straight from the table, with a dash for null, so a date that is merely
    // shown cannot pass for a stored one.
    auto stored = [this](const char *no) {
        return scalar(QStringLiteral("select coalesce(FBirthDate::text, '-') from Vip where FVipNo = ?"),
                      {QString::fromLatin1(no)})
            .toString();
    };
    {
        frmVipAttrib c;
        c.Init(NewCard, 0);
        c.Form_Load();
        EXPECT_EQ(birthday(c)->text().trimmed(), QString());
        box(c, "txtVipNo")->setText(QStringLiteral("N1"));
        box(c, "txtOwner")->setText(QStringLiteral("新人"));
        c.SaveVip();
        EXPECT_EQ(stored("N1"), QStringLiteral("-"));
    }
    {
        frmVipAttrib c;
        c.Init(ChangeListed, 2);
        c.Form_Load();
        EXPECT_EQ(birthday(c)->text().trimmed(), QString());
        // Another field is changed so that the save has something to write while the birthday
        // stays untouched.
        box(c, "txtPhone")->setText(QStringLiteral("333"));
        c.SaveVip();
        EXPECT_EQ(stored("M2"), QStringLiteral("-"));
    }
    {
        // Typed as the clerk types it; an impossible date is refused naming
        // the box and stores nothing.
        frmVipAttrib c;
        c.Init(ChangeListed, 2);
        c.Form_Load();
        // The inner line edit is filled directly because setDate takes only a QDate and could not
        // carry an impossible date as typed.
        auto *edit = birthday(c)->findChild<QLineEdit *>();
        // The first text has a month and a day out of range; the second has both in the usual
        // range but names a day February never has, so a plain range check would let it through.
        for (const char *impossible : {"1990-13-45", "1990-02-30"}) {
            edit->setText(QString::fromLatin1(impossible));
            // Cleared on each pass, so the message read below must come from this save and not
            // from the one before.
            zq::ui::MsgBoxHook::clear();
            EXPECT_FALSE(c.SaveVip());
            EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt,
                      QStringLiteral("会员生日“%1”不是有效的日期！").arg(QLatin1String(impossible)));
            EXPECT_EQ(zq::ui::mb::iconOf(zq::ui::MsgBoxHook::last().buttons), zq::ui::mb::Exclamation);
            EXPECT_EQ(stored("M2"), QStringLiteral("-"));
        }
        // Eight digits without separators are accepted too: 19900506 is read as 1990-05-06.
        edit->setText(QStringLiteral("19900506"));
        c.SaveVip();
        EXPECT_EQ(stored("M2"), QStringLiteral("1990-05-06"));
    }
    // A fresh card has to load the date from the table, which proves it is shown again and not
    // just left in the box.
    frmVipAttrib c;
    c.Init(ChangeListed, 2);
    c.Form_Load();
    EXPECT_EQ(birthday(c)->text(), QStringLiteral("1990-05-06"));
}

// 修改会员资料 closed with a phone and a birthday typed, alone or by the
// program's exit, asks first: 是 stores what is shown, 否 nothing, 取消
// keeps the card as typed; an impossible birthday is refused at 是 naming
// the box, the card staying. At the exit the question names the card and
// comes over it, and a card kept is named. A card closed as loaded asks
// nothing.
TEST_F(Card, ClosedWithTypingItAsksAndStoresWhatIsShown)
{
    namespace mb = zq::ui::mb;
    // Phone and birthday come back as one text: "/-" means neither is stored, "666/1990-05-06"
    // means both are.
    const auto stored = [this] {
        return scalar(QStringLiteral("select coalesce(FPhone, '') || '/' || coalesce(FBirthDate::text, '-') "
                                     "from Vip where FVipNo = 'M2'"))
            .toString();
    };
    // The rows run in order against the same member M2. Those that must store nothing come first
    // and expect "/-"; a storing row placed before them would break that expectation.
    const struct {
        const char *name, *birthday;
        int answer;
        bool closes;
        const char *stored;
        QStringList prompts;
        bool byExit = false;
        // The last row uses 667 and another birthday because the row before it has already stored
        // 666; the same values again would not count as a change and would prove no write.
        const char *phone = "666";
    } cases[] = {
        {"exit cancel", "1990-05-06", mb::Cancel, false, "/-",
         {QStringLiteral("“修改会员资料”：数据已经改变，是否保存改变？")}, true},
        {"no", "1990-05-06", mb::No, true, "/-", {QStringLiteral("数据已经改变，是否保存改变？")}},
        {"cancel", "1990-05-06", mb::Cancel, false, "/-", {QStringLiteral("数据已经改变，是否保存改变？")}},
        {"impossible", "1990-02-30", mb::Yes, false, "/-",
         {QStringLiteral("会员生日“1990-02-30”不是有效的日期！")}},
        {"yes", "1990-05-06", mb::Yes, true, "666/1990-05-06",
         {QStringLiteral("数据已经改变，是否保存改变？"), QStringLiteral("保存成功！")}},
        {"exit yes", "1990-05-07", mb::Yes, true, "667/1990-05-07",
         {QStringLiteral("“修改会员资料”：数据已经改变，是否保存改变？"), QStringLiteral("保存成功！")}, true, "667"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        frmVipAttrib c;
        c.Init(ChangeListed, 2);
        c.Form_Load();
        // Shown first, since the check after closing tells a kept card from a closed one by its
        // visibility.
        c.show();
        box(c, "txtPhone")->setText(QString::fromLatin1(k.phone));
        c.findChild<zq::ui::SuperTextbox *>(QStringLiteral("dtpBirthdate"))
            ->findChild<QLineEdit *>()
            ->setText(QString::fromLatin1(k.birthday));
        zq::ui::MsgBoxHook::clear();
        // The answer has to be waiting before the close, because the question is asked and
        // answered inside that call.
        zq::ui::MsgBoxHook::enqueue(k.answer);
        QString kept;
        // Both ways of closing return whether the card went away; only the exit also fills in the
        // title of a window that stayed.
        EXPECT_EQ(k.byExit ? zq::ui::closeOtherWindows(nullptr, &kept) : c.close(), k.closes);
        QStringList prompts;
        for (const auto &m : zq::ui::MsgBoxHook::messages()) prompts << m.prompt;
        EXPECT_EQ(prompts, k.prompts);
        if (k.byExit) {
            // Guards the call to first() on the next line, which is not allowed on an empty list.
            ASSERT_FALSE(zq::ui::MsgBoxHook::messages().isEmpty());
            EXPECT_EQ(zq::ui::MsgBoxHook::messages().first().over, &c);
            EXPECT_EQ(kept, k.closes ? QString() : QStringLiteral("修改会员资料"));
        }
        EXPECT_EQ(c.isVisible(), !k.closes);
        EXPECT_EQ(stored(), QString::fromLatin1(k.stored));
        // A refused or cancelled close must leave the typed phone in its box, not reload the
        // stored one.
        if (!k.closes) EXPECT_EQ(box(c, "txtPhone")->text(), QString::fromLatin1(k.phone));
    }
    // Nor after its lists were looked at.
    frmVipAttrib c;
    c.Init(ChangeListed, 2);
    c.Form_Load();
    c.show();
    // Visits the other pages and ends on the first; the events are processed after each switch so
    // that anything a page does late, on being shown, has happened before the close.
    for (const int tab : {2, 3, 1, 0}) {
        c.tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
    }
    // No answer is queued here, since a card that was only looked at must close without a
    // question.
    zq::ui::MsgBoxHook::clear();
    EXPECT_TRUE(c.close());
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
}

TEST_F(Card, RefusalsWriteNothing)
{
    // Each row spoils one entry and keeps the others acceptable, so the expected message can come
    // only from that entry. R1 is taken by the seeded member, while X1 is free.
    const struct {
        const char *number, *owner, *rate, *points, *message;
    } cases[] = {
        {"", "甲", "100", "", "请输入会员卡号！"},
        {"R1", "甲", "100", "", "会员卡号重复！"},
        {"X1", "甲", "12abc", "", "“享受折率”非法的数字格式！"},
        {"X1", "甲", "100", "A100", "“可用积分”非法的数字格式！"},
        {"X1", "", "100", "", "会员名称还没有输入，是否继续？"},
    };
    for (const auto &k : cases) {
        frmVipAttrib c;
        c.Init(NewCard, 0);
        c.Form_Load();
        box(c, "txtVipNo")->setText(QString::fromUtf8(k.number));
        box(c, "txtOwner")->setText(QString::fromUtf8(k.owner));
        box(c, "txtZkRate")->setText(QString::fromUtf8(k.rate));
        box(c, "txtSumJf_un")->setText(QString::fromUtf8(k.points));
        c.SaveVip();
        // The log is not cleared between rows, but the messages all differ, so one left by an
        // earlier row cannot satisfy a later one.
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QString::fromUtf8(k.message));
        EXPECT_FALSE(c.isok());
    }
    // Still the two seeded members: none of the five attempts added a row.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Vip")).toInt(), 2);
}

// The modes that work on a stored card look the typed number up before the
// save, whether or not the box was left: an unknown number adds no member,
// another member's number loads that member instead of saving over it.
TEST_F(Card, TheCounterModesLookTheNumberUpBeforeSaving)
{
    // User 901 loses the manager flag and is granted B132 and 713, so the modes are tried with
    // granted rights and not with a manager's.
    exec(QStringLiteral("update t_User set FManager = 0 where FUserID = 901"));
    grant(901, QStringLiteral("B132"));
    grant(901, QStringLiteral("713"));
    for (int mode : {ChangeByNumber, ReserveCard}) {
        SCOPED_TRACE(mode);
        frmVipAttrib c;
        c.Init(mode, 0);
        c.Form_Load();
        // Set directly, without the leaving handler, so the lookup has to be made by the save
        // itself.
        box(c, "txtVipNo")->setText(QStringLiteral("NEW9"));
        box(c, "txtOwner")->setText(QStringLiteral("新人"));
        c.SaveVip();
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("卡号不存在！"));
        EXPECT_FALSE(c.isok());

        // R1 is properly loaded first, so the card holds member 1 when the number is typed over.
        typeNumber(c, "R1");
        box(c, "txtVipNo")->setText(QStringLiteral("M2"));   // typed over, the box not left
        // Typed as a marker: had the save gone ahead, 999 would turn up in the phone of member 1
        // or 2.
        box(c, "txtPhone")->setText(QStringLiteral("999"));
        c.SaveVip();
        EXPECT_FALSE(c.isok());
        // The card has moved from member 1 to member 2, yet the save counts as not done; the clerk
        // sees M2 before anything is written.
        EXPECT_EQ(c.vipId(), 2);
        EXPECT_EQ(box(c, "txtPhone")->text(), QString()) << "the typed number's member is shown";
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Vip")).toInt(), 2);
    // R1 followed by its phone 111 reads R1111, so neither the number M2 nor the phone 999 reached
    // member 1.
    EXPECT_EQ(scalar(QStringLiteral("select FVipNo || coalesce(FPhone, '') from Vip where FVipID = 1")).toString(),
              QStringLiteral("R1111"));
}

TEST_F(Card, WithoutRight714GroupAndRateStayClosedAndChoosingAGroupCopiesItsRate)
{
    // The user is switched before the card is built, so the rights are in place when Form_Load
    // opens or closes the boxes.
    zq::vip::SetUserID(902);
    {
        frmVipAttrib c;
        c.Init(NewCard, 0);
        c.Form_Load();
        EXPECT_FALSE(c.findChild<QComboBox *>(QStringLiteral("cmbVipGroup"))->isEnabled());
        EXPECT_FALSE(box(c, "txtZkRate")->isEnabled());
    }
    zq::vip::SetUserID(901);
    frmVipAttrib c;
    c.Init(NewCard, 0);
    c.Form_Load();
    auto *group = c.findChild<QComboBox *>(QStringLiteral("cmbVipGroup"));
    // Checked before choosing, because code can change the index of a disabled combo box as well;
    // without this the copied rate would say nothing about the right.
    ASSERT_TRUE(group->isEnabled());
    group->setCurrentIndex(group->findText(QStringLiteral("金卡")));
    EXPECT_EQ(box(c, "txtZkRate")->text(), QStringLiteral("88"));
}

TEST_F(Card, TheBirthdayPickerWritesTheFamilyRowsBirthday)
{
    frmVipAttrib c;
    c.Init(NewCard, 0);
    c.Form_Load();
    c.show();
    c.tabs()->setCurrentIndex(1);
    zq::ui::FlexGrid *g = c.familyGrid();
    auto *picker = c.findChild<QDateEdit *>(QStringLiteral("dtpDate"));
    // The column is looked up by its field name, so the test survives a change in the order of the
    // columns.
    const int birthday = g->ColIndex(QStringLiteral("FBirthDate"));
    g->setRow(1);
    g->setCol(birthday);
    // isHidden tells whether the picker itself was hidden, regardless of its parents, so the check
    // follows the grid's current cell and not the state of the window.
    ASSERT_FALSE(picker->isHidden());
    picker->setDate(QDate(2010, 3, 4));
    EXPECT_EQ(g->TextMatrix(1, birthday), QStringLiteral("2010-03-04"));
    // Leaving the birthday column is enough to put the picker away, even within the same row.
    g->setCol(birthday + 1);
    EXPECT_TRUE(picker->isHidden());
    g->setRow(2);
    g->setCol(birthday);
    EXPECT_EQ(picker->date(), QDate(2010, 3, 4)) << "an empty cell keeps the date picked last";
    // Merely showing the picker over an empty cell must not write its date; otherwise walking
    // through the rows would give each family member the birthday picked last.
    EXPECT_EQ(g->TextMatrix(2, birthday), QString());
}

}  // namespace

}  // namespace viptest
