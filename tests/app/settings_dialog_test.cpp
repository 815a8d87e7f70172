// The settings dialog against a real account set: every setting written
// once and read back, the points rates and split rules saved all or
// nothing, and the head-office link kept enciphered.

#include "../database/admintool.h"
#include "dbcheck.h"
#include "roguetls.h"
#include "secondserver.h"
#include "database/accountsets.h"
#include "db/servertrust.h"
#include "gridcheck.h"
#include "keyboard.h"
#include "app/appdialogs.h"
#include "app/frmSetPara.h"
#include "app/module1.h"
#include "core/error.h"
#include "crypto/crypto.h"
#include "db/connection.h"
#include "db/localserver.h"
#include "db/recordset.h"
#include "outside/registry.h"
#include "outside/stringcipher.h"
#include "settings/settings.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/typededits.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

using zq::app::frmSetPara;
using zq::ui::MsgBoxHook;
namespace mb = zq::ui::mb;

namespace {

using zqtest::exec;
using zqtest::scalar;

// The buttons of one option group share the object name "opt_" plus the key, so the name finds the
// whole group and the Index property picks the member. A group or index that does not exist gives
// nullptr, which callers must check before using the result.
QRadioButton *option(QWidget *dlg, const QString &key, int index)
{
    for (QRadioButton *b : dlg->findChildren<QRadioButton *>(QStringLiteral("opt_") + key))
        if (b->property("Index").toInt() == index) return b;
    return nullptr;
}

// Returns the Index of the marked button, or -1 when the group is missing or nothing in it is
// marked. Because 0 is a real index, -1 keeps "nothing chosen" apart from the first choice when
// compared with a stored value.
int checkedOption(QWidget *dlg, const QString &key)
{
    for (QRadioButton *b : dlg->findChildren<QRadioButton *>(QStringLiteral("opt_") + key))
        if (b->isChecked()) return b->property("Index").toInt();
    return -1;
}

// Gives each test a new account set in SetUp, so settings written by one test cannot be read by
// the next. The message box hook and the user's settings store lie outside that set and are reset
// separately.
class SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        zq::outside::registerComponents();
        cn = zqtest::freshAccountSet(&dbName);
        // The dialog's constructor gets no connection, so the account set reaches it through this
        // application-wide string. It must be set before open(), and again whenever a test
        // exchanges cn for another set.
        zq::app::SetConnString(cn);
        zq::app::SetUserID(1);
        zq::app::SetIsManager(true);
        MsgBoxHook::clear();
    }
    void TearDown() override
    {
        // The link password test puts a key of its own in the user's settings store, which
        // outlives the account set. Without this removal the tests after it would encipher and
        // decipher with that key.
        zq::settings::DeleteSetting(QString::fromLatin1(zq::outside::SharedKeyApp),
                                    QString::fromLatin1(zq::outside::SharedKeySection),
                                    QString::fromLatin1(zq::outside::SharedKeyName));
        MsgBoxHook::clear();
    }

    // Constructing the dialog already loads the stored settings: tests read its boxes straight
    // after this call without showing it. Each call therefore gives a fresh reading of the
    // database, which is how a test looks at what an earlier dialog saved. The caller owns the
    // dialog.
    std::unique_ptr<frmSetPara> open()
    {
        auto dlg = std::make_unique<frmSetPara>();
        return dlg;
    }
    QLineEdit *edit(QWidget *dlg, const QString &name) { return dlg->findChild<QLineEdit *>(name); }
    // Reads straight from the table, past the dialog. The key is compared as spelled here, so a
    // row stored in another letter case is not found; the check that has to find such a row uses
    // lower() on both sides.
    QString value(const QString &key)
    {
        return scalar(cn, QStringLiteral("select FValue from t_systemprofile where FKey = ?"), {key}).toString();
    }
    // Lists the texts in the order they were shown. Comparing the whole list, rather than looking
    // for one text, also fails when the dialog says something extra.
    QStringList prompts()
    {
        QStringList out;
        for (const auto &m : MsgBoxHook::messages()) out << m.prompt;
        return out;
    }

    QString cn, dbName;
};

// Decides both how a case is entered and how its row is checked: Text and Secret are typed alike
// into a line edit, but a Secret must be stored enciphered and without description or edit time.
enum class Kind { Text, Check, Option, Secret };

struct KeyCase {
    // Spelled exactly as FKey must read after the save; the row is looked up without regard to
    // case and then compared with this spelling.
    const char *key;
    Kind kind;
    // Stays nullptr for an option, whose buttons are found from the key instead.
    const char *control;       // object name (option groups: opt_<key>)
    // A nullptr means nothing is entered and the value has to come from another box, as the
    // current month does from the start month.
    const char *typed;         // text typed, "1"/"0" for a box, option index
    // Serves twice: compared with the row after the save, and with what a second dialog shows when
    // it loads that row.
    const char *stored;        // FValue expected (secrets: after deciphering)
    const char *description;   // FDescription expected; nullptr: NULL
};

// Every setting of the dialog, each moved away from what a new account set holds.
const KeyCase AllKeys[] = {
    {"StartYear", Kind::Text, "txt_StartYear", "2010", "2010", ""},
    {"StartPeriod", Kind::Text, "txt_StartPeriod", "5", "5", ""},
    // The current month follows the start month while that may change.
    {"CurrentYear", Kind::Text, "txt_CurrentYear", nullptr, "2010", ""},
    {"CurrentPeriod", Kind::Text, "txt_CurrentPeriod", nullptr, "5", ""},
    {"CostStyle", Kind::Option, nullptr, "1", "1", "月加权平均价"},
    {"BarCodeType", Kind::Option, nullptr, "1", "1", "EAN-8"},
    {"LimitZeroStock", Kind::Check, "chk_LimitZeroStock", "1", "1", "禁止零库存销售"},
    {"AutoProductNo", Kind::Check, "chk_AutoProductNo", "1", "1", "货号由系统自动产生"},
    {"ProductNoAlone", Kind::Check, "chk_ProductNoAlone", "1", "1", "货号不允许重复"},
    // A clear box still writes its caption.
    {"MustInputSaler", Kind::Check, "chk_MustInputSaler", "0", "0", "零售单必须录入导购员"},
    {"AllowEditColor", Kind::Check, "chk_AllowEditColor", "1", "1", "开单时直接编辑颜色"},
    {"AutoDelRefBill", Kind::Check, "chk_AutoDelRefBill", "1", "1", "会员订单出库后自动删除"},
    {"PriceDecimalBit", Kind::Text, "txt_PriceDecimalBit", "3", "3", ""},
    {"AmountDecimalBit", Kind::Text, "txt_AmountDecimalBit", "0", "0", ""},
    {"SizeColWidth", Kind::Text, "txt_SizeColWidth", "12", "12", ""},
    {"JfExchangeAmount", Kind::Text, "txt_JfExchangeAmount", "100", "100", ""},
    {"JfRate", Kind::Text, "txt_JfRate", "10", "10", ""},
    {"JfRate_Sdyh", Kind::Text, "txt_JfRate_Sdyh", "20", "20", ""},
    {"JfFormula", Kind::Option, nullptr, "1", "1", "会员积分=购买金额(元) * 积分比率"},
    {"PriceFormula", Kind::Option, nullptr, "1", "1", "商品档案会员价"},
    {"VipQk", Kind::Check, "chk_VipQk", "1", "1", "允许欠款(可以在会员档案限制具体欠款会员)"},
    {"AmountBogusToVip", Kind::Text, "txt_AmountBogusToVip", "500", "500", ""},
    {"BirthDay_ActionDay", Kind::Text, "txt_BirthDay_ActionDay", "7", "7", ""},
    {"BirthDay_ZkRAte", Kind::Text, "txt_BirthDay_ZkRAte", "85", "85", ""},
    {"BirthDay_JfRate", Kind::Text, "txt_BirthDay_JfRate", "2", "2", ""},
    {"BirthDay_ActionDays", Kind::Text, "txt_BirthDay_ActionDays", "3", "3", ""},
    {"DownLoadOrgaNo", Kind::Text, "txt_DownLoadOrgaNo", "C001", "C001", ""},
    {"UpLoadOrgaNo", Kind::Text, "txt_UpLoadOrgaNo", "S01", "S01", ""},
    {"MustUpLoad", Kind::Check, "chk_MustUpLoad", "1", "1", "下载之前自动上传销售单"},
    {"DontDownLoadInPrice", Kind::Check, "chk_DontDownLoadInPrice", "1", "1", "不下载进货单上的进价和金额"},
    {"AcceptStock", Kind::Text, "txt_AcceptStock", "总仓", "总仓", ""},
    {"AcceptSupplier", Kind::Text, "txt_AcceptSupplier", "总部", "总部", ""},
    {"Pos.Server", Kind::Secret, "txtServer", "hq.example.com:5433", "hq.example.com:5433", nullptr},
    {"Pos.User", Kind::Secret, "txtUser", "store7", "store7", nullptr},
    {"Pos.Pwd", Kind::Secret, "txtPwd", "Pa55;word'x", "Pa55;word'x", nullptr},
    {"Pos.DownLoadDb", Kind::Secret, "txtDownLoadDb", "hq_down", "hq_down", nullptr},
    {"Pos.UpLoadDb", Kind::Secret, "txtUpLoadDb", "hq_up", "hq_up", nullptr},
    {"DownLoadPp", Kind::Secret, "txtDownLoadPp", "耐克,阿迪", "耐克,阿迪", nullptr},
};

// Runs the whole table through one save and checks it twice, in the rows themselves and in a
// second dialog. The two views catch different errors: a value could be stored wrongly yet read
// back the same way, or stored well and loaded into the wrong control.
TEST_F(SettingsDialog, EveryKeyIsWrittenOnceAndReadsBackAsSaved)
{
    // Guards the table itself: a row dropped from AllKeys by accident would otherwise just make
    // the test check less. Whoever adds a setting has to raise this number with it.
    ASSERT_EQ(std::size(AllKeys), 38u);
    // A key stored in another letter case is still the cost style; a key the
    // dialog does not know stays as it is.
    exec(cn, QStringLiteral("delete from t_systemprofile where FKey in ('CostStyle', 'Closed')"));
    // The old CostStyle row goes first so that the set holds one row for that setting, in the
    // other spelling. Its value 0 differs from the 1 chosen below, so a save that misses this row
    // shows up.
    exec(cn, QStringLiteral("insert into t_systemprofile (FKey, FValue) values ('COSTSTYLE', '0'), ('Closed', '1')"));

    auto dlg = open();
    // A result of -1 here would mean the dialog did not recognise COSTSTYLE as its own key.
    EXPECT_EQ(checkedOption(dlg.get(), QStringLiteral("CostStyle")), 0);
    // Nothing stored, nothing shown; only the password is hidden.
    EXPECT_EQ(edit(dlg.get(), QStringLiteral("txtUser"))->text(), QString());
    for (const char *box : {"txtServer", "txtUser", "txtDownLoadDb", "txtUpLoadDb"})
        EXPECT_EQ(edit(dlg.get(), QLatin1String(box))->echoMode(), QLineEdit::Normal) << box;
    EXPECT_EQ(edit(dlg.get(), QStringLiteral("txtPwd"))->echoMode(), QLineEdit::Password);
    for (const KeyCase &k : AllKeys) {
        SCOPED_TRACE(k.key);
        // Skips the current year and period. They are expected as 2010 and 5 all the same, so they
        // pass just when typing the start month has carried over into them.
        if (!k.typed) continue;
        const QString typed = QString::fromUtf8(k.typed);
        switch (k.kind) {
        case Kind::Text:
        case Kind::Secret:
            // An ASSERT and not an EXPECT, because the next line uses the pointer; a renamed
            // control ends the test with a message in place of a crash. The other two kinds are
            // guarded the same way.
            ASSERT_TRUE(edit(dlg.get(), QString::fromLatin1(k.control)));
            edit(dlg.get(), QString::fromLatin1(k.control))->setText(typed);
            break;
        case Kind::Check:
            ASSERT_TRUE(dlg->findChild<QCheckBox *>(QString::fromLatin1(k.control)));
            dlg->findChild<QCheckBox *>(QString::fromLatin1(k.control))->setChecked(typed == u"1");
            break;
        case Kind::Option:
            ASSERT_TRUE(option(dlg.get(), QString::fromLatin1(k.key), typed.toInt()));
            option(dlg.get(), QString::fromLatin1(k.key), typed.toInt())->setChecked(true);
            break;
        }
    }
    dlg->cmdOK_Click();
    // The full list holds one entry, so the save reported success once and raised no question or
    // warning on the way.
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("保存成功！")});
    EXPECT_TRUE(dlg->OK());
    // Nobody typed the current month; these values show that the dialog hands its caller the month
    // that followed the start month.
    EXPECT_EQ(dlg->CurYear(), 2010);
    EXPECT_EQ(dlg->CurPeriod(), 5);

    const QString keyText = zq::outside::StringCipher::keyText();
    for (const KeyCase &k : AllKeys) {
        SCOPED_TRACE(k.key);
        const QString key = QString::fromLatin1(k.key);
        zq::db::Recordset rs;
        // With lower() on both sides a second row in any spelling would be counted too. One row
        // therefore shows that COSTSTYLE was replaced and not joined by a new row, and the FKey
        // check after it shows that the spelling became CostStyle.
        rs.Open(QStringLiteral("select FKey, FValue, FDescription, FEditTime from t_systemprofile "
                               "where lower(FKey) = lower(?)"),
                cn, {key});
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_EQ(rs["FKey"].toString(), key);
        if (k.kind == Kind::Secret) {
            // Inequality alone would also pass for damaged text, so the value is deciphered as
            // well and has to give back what was typed.
            EXPECT_NE(rs["FValue"].toString(), QString::fromUtf8(k.stored));
            // Starts as false so that a call that never reports success cannot pass.
            bool ok = false;
            EXPECT_EQ(zq::crypto::decryptShared(rs["FValue"].toString(), keyText, &ok), QString::fromUtf8(k.stored));
            EXPECT_TRUE(ok);
            EXPECT_TRUE(rs["FDescription"].isNull());
            EXPECT_TRUE(rs["FEditTime"].isNull());
        } else {
            EXPECT_EQ(rs["FValue"].toString(), QString::fromUtf8(k.stored));
            EXPECT_EQ(rs["FDescription"].toString(), QString::fromUtf8(k.description));
            EXPECT_FALSE(rs["FEditTime"].isNull());
        }
    }
    // Closed is not among the dialog's keys, so a save that rewrote or cleared the table as a
    // whole would lose this row.
    EXPECT_EQ(value(QStringLiteral("Closed")), QStringLiteral("1"));
    // The width is kept twice in different units. The account set holds the 12 as typed, while the
    // user's store gets it in twips: 12 * 56.69 = 680.28.
    EXPECT_EQ(zq::settings::GetSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("DefaultValue"),
                                       QStringLiteral("SizeColWidth")),
              QStringLiteral("680.28"));

    // A new dialog shows what was saved; the start month may no longer
    // change on its own, since it still equals the current month.
    auto again = open();
    // Here no row is skipped: the current month was not typed in the first dialog, but it has to
    // be loaded like the rest.
    for (const KeyCase &k : AllKeys) {
        SCOPED_TRACE(k.key);
        const QString stored = QString::fromUtf8(k.stored);
        switch (k.kind) {
        case Kind::Text:
        case Kind::Secret:
            EXPECT_EQ(edit(again.get(), QString::fromLatin1(k.control))->text(), stored);
            break;
        case Kind::Check:
            EXPECT_EQ(again->findChild<QCheckBox *>(QString::fromLatin1(k.control))->isChecked(), stored == u"1");
            break;
        case Kind::Option:
            EXPECT_EQ(checkedOption(again.get(), QString::fromLatin1(k.key)), stored.toInt());
            break;
        }
    }
    // Start and current month are both 2010-5 in the set, so no month lies between them and the
    // start month is still open to change.
    EXPECT_TRUE(edit(again.get(), QStringLiteral("txt_StartYear"))->isEnabled());

    // Closed after an edit and answered 否, it writes nothing and reports no save.
    edit(again.get(), QStringLiteral("txt_JfRate"))->setText(QStringLiteral("99"));
    // The answer has to wait in the hook before the click, since the question is asked and
    // answered inside Command2_Click().
    MsgBoxHook::enqueue(mb::No);
    again->Command2_Click();
    EXPECT_FALSE(again->OK());
    // The 10 comes from the first dialog's save; the 99 typed into this one was dropped.
    EXPECT_EQ(value(QStringLiteral("JfRate")), QStringLiteral("10"));
}

// Closed with the start month typed (the current month following it), by
// the window, by 关闭 or by the program's exit, the dialog asks first: 否
// stores nothing, 取消 keeps it as typed, 是 stores what it shows. At the
// exit the question names the dialog and comes over it, and one kept is
// named. Closed as loaded, it asks nothing.
TEST_F(SettingsDialog, ClosedWithTypingItAsksFirst)
{
    // What the set holds: the start month and the current month following it.
    QString year = value(QStringLiteral("StartYear")), period = value(QStringLiteral("CurrentPeriod"));
    // The three ways a user can leave the dialog; each must end in the same question, with the
    // exit adding the dialog's title.
    enum By { Window, Button, Exit };
    // The cases run in this order on one account set. "exit yes" stores 2010-5, so "yes" after it
    // types 2011-6: typing 2010-5 once more would change nothing, and no question would be due.
    const struct {
        const char *name;
        int answer;
        By by;
        bool closes, stored;
        const char *typedYear, *typedPeriod;
    } cases[] = {{"no", mb::No, Window, true, false, "2010", "5"},
                 {"cancel", mb::Cancel, Button, false, false, "2010", "5"},
                 {"exit cancel", mb::Cancel, Exit, false, false, "2010", "5"},
                 {"exit yes", mb::Yes, Exit, true, true, "2010", "5"},
                 {"yes", mb::Yes, Button, true, true, "2011", "6"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString typedYear = QLatin1String(c.typedYear), typedPeriod = QLatin1String(c.typedPeriod);
        // Every case gets a new dialog, loaded from whatever the case before it left in the set.
        auto dlg = open();
        dlg->show();
        edit(dlg.get(), QStringLiteral("txt_StartYear"))->setText(typedYear);
        edit(dlg.get(), QStringLiteral("txt_StartPeriod"))->setText(typedPeriod);
        // Follows at the moment of typing, before anything is saved, so the question concerns both
        // months.
        EXPECT_EQ(edit(dlg.get(), QStringLiteral("txt_CurrentPeriod"))->text(), typedPeriod);
        // Drops the messages of the case before, so that prompts() below holds just what this
        // closing brings up.
        MsgBoxHook::clear();
        MsgBoxHook::enqueue(c.answer);
        QString kept;
        // The button's click returns nothing, so its outcome is seen only through isVisible()
        // further down. close() and closeOtherWindows() also report whether the dialog went away,
        // and that has to agree.
        if (c.by == Button) dlg->findChild<QPushButton *>(QStringLiteral("Command2"))->click();
        else if (c.by == Window) EXPECT_EQ(dlg->close(), c.closes);
        else EXPECT_EQ(zq::ui::closeOtherWindows(nullptr, &kept), c.closes);
        QStringList asked{QStringLiteral("数据已经改变，是否保存改变？")};
        // At the exit several windows may be asking, so the text starts with the dialog's title
        // and the box must lie over this dialog. When the answer is 取消, kept returns the title of
        // the window that stayed; otherwise it remains empty.
        if (c.by == Exit) {
            asked[0].prepend(QStringLiteral("“设置参数”："));
            ASSERT_FALSE(MsgBoxHook::messages().isEmpty());
            EXPECT_EQ(MsgBoxHook::messages().first().over, dlg.get());
            EXPECT_EQ(kept, c.closes ? QString() : QStringLiteral("设置参数"));
        }
        // Saving on the way out goes through the usual success message, which therefore comes
        // second, after the question.
        if (c.stored) asked << QStringLiteral("保存成功！");
        EXPECT_EQ(prompts(), asked);
        EXPECT_EQ(dlg->isVisible(), !c.closes);
        // OK() tells whether something was saved, not whether the dialog closed: after 否 it is
        // closed and OK() is still false.
        EXPECT_EQ(dlg->OK(), c.stored);
        // Carries the expected contents forward. The cases that do not store are checked against
        // the last stored month and not against what they typed.
        if (c.stored) year = typedYear, period = typedPeriod;
        EXPECT_EQ(value(QStringLiteral("StartYear")), year);
        EXPECT_EQ(value(QStringLiteral("CurrentPeriod")), period);
        // 取消 must leave the typed text in place, not reload the stored month.
        if (!c.closes) EXPECT_EQ(edit(dlg.get(), QStringLiteral("txt_StartYear"))->text(), typedYear);
    }
    auto dlg = open();
    dlg->show();
    // No answer is queued here, as an unchanged dialog must close without a question. This also
    // shows that loading the boxes, which makes one fill another, does not count as an edit.
    MsgBoxHook::clear();
    EXPECT_TRUE(dlg->close());
    EXPECT_EQ(prompts(), QStringList{});
}

TEST_F(SettingsDialog, StartMonthIsFixedOnceAMonthHasBeenClosed)
{
    // The else branch can only meet CurrentPeriod, since the where clause admits just four keys.
    // The set then starts at 2010-1 and stands at 2011-3, so months have been closed in between.
    exec(cn, QStringLiteral("update t_systemprofile set FValue = case FKey when 'StartYear' then '2010' "
                            "when 'StartPeriod' then '1' when 'CurrentYear' then '2011' else '3' end "
                            "where FKey in ('StartYear', 'StartPeriod', 'CurrentYear', 'CurrentPeriod')"));
    auto dlg = open();
    // The start month is read first and copies itself into the current
    // month; the stored current month must still win.
    EXPECT_EQ(edit(dlg.get(), QStringLiteral("txt_CurrentYear"))->text(), QStringLiteral("2011"));
    EXPECT_EQ(edit(dlg.get(), QStringLiteral("txt_CurrentPeriod"))->text(), QStringLiteral("3"));
    // Both boxes are disabled together; with one left open, the start month could still be moved
    // under months already closed.
    EXPECT_FALSE(edit(dlg.get(), QStringLiteral("txt_StartYear"))->isEnabled());
    EXPECT_FALSE(edit(dlg.get(), QStringLiteral("txt_StartPeriod"))->isEnabled());
}

// Another computer closes the month while the dialog stands open: saving
// the dialog never takes the account set back to the month it showed.
TEST_F(SettingsDialog, SavingAfterAnotherComputerClosedTheMonthKeepsTheClosedMonth)
{
    // The three cases differ in whether the start month may be edited and whether it was. Only a
    // changed start month conflicts with the month closed elsewhere; the first two saves must go
    // through.
    const struct {
        const char *name;
        const char *start;     // StartYear-StartPeriod stored
        const char *typedStart; // typed into the start month; nullptr: untouched
        bool saved;
    } cases[] = {
        {"start month fixed", "2024-1", nullptr, true},
        {"start month open, untouched", "2024-3", nullptr, true},
        {"start month open, changed", "2024-3", "2024-2", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case closes a month, so each needs a set of its own. It replaces the one from
        // SetUp, and the connection string has to follow or the dialog would go on using the old
        // set.
        cn = zqtest::freshAccountSet();
        zq::app::SetConnString(cn);
        MsgBoxHook::clear();
        const QStringList start = QString::fromLatin1(c.start).split(QLatin1Char('-'));
        // The current month is 2024-3 in every case. A start of 2024-1 lies before it and is
        // fixed, while 2024-3 equals it and is still open. The else branch covers Closed.
        exec(cn, QStringLiteral("update t_systemprofile set FValue = case FKey when 'StartYear' then ? "
                                "when 'StartPeriod' then ? when 'CurrentYear' then '2024' when 'CurrentPeriod' then '3' "
                                "else '1' end where FKey in ('StartYear', 'StartPeriod', 'CurrentYear', "
                                "'CurrentPeriod', 'Closed')"),
             {start[0], start[1]});

        auto dlg = open();
        // Makes sure the dialog has loaded month 3 before the set moves on; only then does it hold
        // an outdated month, which is the point of the test.
        ASSERT_EQ(edit(dlg.get(), QStringLiteral("txt_CurrentPeriod"))->text(), QStringLiteral("3"));
        // Stands in for the other computer: the database moves to month 4 and the open dialog is
        // not told.
        exec(cn, QStringLiteral("select sp_ClosePeriod()"));
        ASSERT_EQ(value(QStringLiteral("CurrentPeriod")), QStringLiteral("4"));

        // An unrelated setting typed in every case. It shows whether a save took effect as a
        // whole: 7 after a good save, still the 1 of a new set after a refused one.
        edit(dlg.get(), QStringLiteral("txt_JfRate"))->setText(QStringLiteral("7"));
        if (c.typedStart) {
            const QStringList typed = QString::fromLatin1(c.typedStart).split(QLatin1Char('-'));
            edit(dlg.get(), QStringLiteral("txt_StartYear"))->setText(typed[0]);
            edit(dlg.get(), QStringLiteral("txt_StartPeriod"))->setText(typed[1]);
        }
        dlg->cmdOK_Click();
        EXPECT_EQ(dlg->OK(), c.saved);
        EXPECT_EQ(value(QStringLiteral("CurrentYear")), QStringLiteral("2024"));
        // Month 4 must stand even after a successful save, although the dialog loaded month 3 and
        // still has it in its boxes.
        EXPECT_EQ(value(QStringLiteral("CurrentPeriod")), QStringLiteral("4"));
        // Holds for the refused case too: period 2 was typed there and the stored 3 remains.
        EXPECT_EQ(value(QStringLiteral("StartPeriod")), start[1]);
        EXPECT_EQ(value(QStringLiteral("JfRate")), c.saved ? QStringLiteral("7") : QStringLiteral("1"));
        // After the save the dialog must report the month in the database, not the one it loaded,
        // or its caller would go on with the closed month 3.
        if (c.saved) EXPECT_EQ(dlg->CurPeriod(), 4);
        if (!c.saved) EXPECT_EQ(prompts(), QStringList{QStringLiteral("帐套当前月份已被其他用户改变，不能再修改启用月份！")});
    }
}

TEST_F(SettingsDialog, SizeColumnWidthGoesToTheUserStoreInTwips)
{
    // The factor is 56.69 twips to the millimetre: 9 * 56.69 = 510.21 and 10.5 * 56.69 = 595.245,
    // with no rounding to whole twips. An empty box counts as 0 and does not stop the save.
    const struct {
        const char *mm;
        const char *twips;
    } cases[] = {{"9", "510.21"}, {"", "0"}, {"10.5", "595.245"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mm);
        auto dlg = open();
        edit(dlg.get(), QStringLiteral("txt_SizeColWidth"))->setText(QString::fromLatin1(c.mm));
        dlg->cmdOK_Click();
        ASSERT_TRUE(dlg->OK());
        EXPECT_EQ(zq::settings::GetSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("DefaultValue"),
                                           QStringLiteral("SizeColWidth")),
                  QString::fromLatin1(c.twips));
    }
}

// ------------------------------------------------------------ points rates

struct RateRow {
    // Plain text as a user would type it, dates in ISO form. An empty string stands for a cell
    // left blank.
    const char *from, *to, *rate;
};

// Sorted by start date, so the result can be compared as a list whatever order the rows were
// inserted in. Dates come back in ISO form and rates as short text such as "1.5", matching what
// the tests type.
QList<QStringList> storedRates(const QString &cn)
{
    zq::db::Recordset rs;
    rs.Open(QStringLiteral("select FFromDate, FToDate, FJfRate from VipJfRate order by FFromDate"), cn);
    QList<QStringList> out;
    for (; !rs.Eof(); rs.MoveNext())
        out << QStringList{rs["FFromDate"].toDate().toString(Qt::ISODate), rs["FToDate"].toDate().toString(Qt::ISODate),
                           rs["FJfRate"].toCurrency().toString()};
    return out;
}

// Writes from row 1 on, as row 0 holds the captions, in the column order from, to, rate. Rows
// below the given ones keep what they had, so a test that wants nothing else in the grid has to
// clear it first.
void fillRates(zq::ui::FlexGrid *grid, std::initializer_list<RateRow> rows)
{
    int r = 1;
    for (const RateRow &row : rows) {
        grid->setTextMatrix(r, 0, QString::fromLatin1(row.from));
        grid->setTextMatrix(r, 1, QString::fromLatin1(row.to));
        grid->setTextMatrix(r, 2, QString::fromLatin1(row.rate));
        ++r;
    }
}

TEST_F(SettingsDialog, PointsRatesKeepOnlyCompleteRowsAndAFailingRowLeavesTheOldRates)
{
    auto dlg = open();
    auto *grid = dlg->findChild<zq::ui::FlexGrid *>(QStringLiteral("FlexJf"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->Rows(), 21);   // 20 empty data rows
    // Each of the three middle rows lacks something different, and a good row stands last. It has
    // to be saved as well, so an incomplete row is passed over and does not end the list.
    fillRates(grid, {{"2011-09-01", "2011-09-30", "2"},
                     {"2011-10-01", "", "2"},             // no end date
                     {"2011-11-01", "2011-11-30", "0"},   // no rate
                     {"2011-12-01", "2011-12-31", "-1"},
                     {"2012-01-01", "2012-01-31", "1.5"}});
    dlg->cmdOK_Click();
    ASSERT_TRUE(dlg->OK());
    const QList<QStringList> saved = {{"2011-09-01", "2011-09-30", "2"}, {"2012-01-01", "2012-01-31", "1.5"}};
    EXPECT_EQ(storedRates(cn), saved);

    // The next save fails on its last rate: neither the rates nor any
    // setting of that save may be left half written.
    auto next = open();
    grid = next->findChild<zq::ui::FlexGrid *>(QStringLiteral("FlexJf"));
    // The rate typed in row 5 now stands in row 2: the dialog loads the stored rates one after
    // another, without gaps for the rows that were dropped.
    EXPECT_EQ(grid->TextMatrix(2, 2), QStringLiteral("1.5"));
    // Empties the grid and nothing else. The stored rates stay until a save succeeds, which the
    // check after the failed save below depends on.
    next->Command1_Click();
    // The good row comes first on purpose. By the time 1e20 fails, the old rates may already be
    // replaced, so finding them afterwards shows that the whole save was undone.
    fillRates(grid, {{"2013-01-01", "2013-01-31", "3"}, {"2013-02-01", "2013-02-28", "1e20"}});
    edit(next.get(), QStringLiteral("txt_JfRate"))->setText(QStringLiteral("7"));
    MsgBoxHook::clear();
    next->cmdOK_Click();
    EXPECT_FALSE(next->OK());
    // One message and not the success text; its wording is left open here.
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_NE(MsgBoxHook::last().prompt, QStringLiteral("保存成功！"));
    EXPECT_EQ(storedRates(cn), saved);
    // The 7 was valid in itself and is still not stored, because settings and rates stand or fall
    // together. 1 is the value of a new set.
    EXPECT_EQ(value(QStringLiteral("JfRate")), QStringLiteral("1"));

    // Cleared grid, saved: no rates at all.
    next->Command1_Click();
    // The same dialog saves again, so a failed save must leave it usable, with OK() turning from
    // false to true.
    next->cmdOK_Click();
    EXPECT_TRUE(next->OK());
    EXPECT_TRUE(storedRates(cn).isEmpty());
}

// ------------------------------------------------------------ split rules

TEST_F(SettingsDialog, SplitRulesEndAtTheFirstRuleWithoutLength)
{
    // The order number 7 is chosen to differ from the row's place in the grid, so that the
    // renumbering on save can be seen. The total 10 fits the size code: it starts at 9, is 2 long
    // and so ends at 9 + 2 - 1 = 10.
    exec(cn, QStringLiteral("insert into t_icitem_barcode_split (FOrder, FProductNoFrom, FProductNoLen, FColorFrom, "
                            "FColorLen, FSizeFrom, FSizeLen, FSumLen) values (7, 1, 6, 7, 2, 9, 2, 10)"));
    auto dlg = open();
    auto *grid = dlg->findChild<zq::ui::FlexGrid *>(QStringLiteral("FlexBarCode"));
    ASSERT_TRUE(grid);
    // The set widths are the least; no caption is cut.
    EXPECT_EQ(zqtest::cutCells(*grid), QStringList());
    // Starts at column 1; the order number in column 0 is not held to this least width.
    for (int c = 1; c < grid->Cols(); ++c) EXPECT_GE(grid->ColWidth(c), 900) << c;
    EXPECT_EQ(grid->TextMatrix(1, 0), QStringLiteral("7"));
    EXPECT_EQ(grid->TextMatrix(1, 7), QStringLiteral("10"));

    // The total follows the size code unless typed into itself.
    grid->setTextMatrix(1, grid->ColIndex(QStringLiteral("FSizeFrom")), QStringLiteral("11"));
    // Setting the text from code is no edit by the user, so the signal is raised by hand to run
    // the dialog's recalculation. The new total is 11 + 2 - 1 = 12.
    emit grid->AfterEdit(1, grid->ColIndex(QStringLiteral("FSizeFrom")));
    EXPECT_EQ(grid->TextMatrix(1, 7), QStringLiteral("12"));
    grid->setTextMatrix(1, 7, QStringLiteral("13"));
    // An edit of the total itself must not recalculate it, or the 13 would go back to 12 at once
    // and could never be entered.
    emit grid->AfterEdit(1, 7);
    EXPECT_EQ(grid->TextMatrix(1, 7), QStringLiteral("13"));
    // An edit of an empty row gives it a total of -1: still a rule.
    grid->setTextMatrix(2, 1, QStringLiteral("3"));
    // Size start and length are both empty and count as 0, so the total becomes 0 + 0 - 1 = -1.
    // Being neither empty nor zero, it keeps the row from ending the list.
    emit grid->AfterEdit(2, 1);
    EXPECT_EQ(grid->TextMatrix(2, 7), QStringLiteral("-1"));
    // Row 3 is empty, so row 4 is lost.
    for (int c = 1; c < 8; ++c) grid->setTextMatrix(4, c, QStringLiteral("5"));
    bool cancel = false;
    // Column 0 is closed to typing: the handler sets cancel through the reference. Order numbers
    // are given out by the save.
    emit grid->BeforeEdit(1, 0, cancel);
    EXPECT_TRUE(cancel);

    dlg->cmdOK_Click();
    ASSERT_TRUE(dlg->OK());
    zq::db::Recordset rs;
    rs.Open(QStringLiteral("select FOrder, FProductNoFrom, FSizeFrom, FSizeLen, FSumLen from t_icitem_barcode_split "
                           "order by FOrder"),
            cn);
    QList<QList<int>> rules;
    for (; !rs.Eof(); rs.MoveNext())
        rules << QList<int>{rs["FOrder"].toInt(), rs["FProductNoFrom"].toInt(), rs["FSizeFrom"].toInt(),
                            rs["FSizeLen"].toInt(), rs["FSumLen"].toInt()};
    // The stored order 7 has become 1, numbered by place in the grid. Blank cells of the second
    // rule are stored as 0, the typed total 13 is kept, and the fives of row 4 are missing because
    // row 3 ended the list.
    const QList<QList<int>> expected = {{1, 1, 11, 2, 13}, {2, 3, 0, 0, -1}};
    EXPECT_EQ(rules, expected);
}

// Shift for a capital, other modifiers and function keys while a rule's
// cell is being typed into: the cell takes what it is typed, the dialog stays.
TEST_F(SettingsDialog, SplitRuleCellTakesKeysWithModifiers)
{
    auto dlg = open();
    // The dialog is shown because the test sends real key events to the grid and its editor, and
    // checks at the end that the window is still open.
    dlg->show();
    auto *grid = dlg->findChild<zq::ui::FlexGrid *>(QStringLiteral("FlexBarCode"));
    ASSERT_TRUE(grid);
    grid->Select(1, 1);
    grid->setFocus();
    // The first character opens the cell editor. The assertion after it matters, since
    // editorWidget() is used as the target of the following keys.
    zqtest::typeIntoGrid(grid, QStringLiteral("1"));
    ASSERT_TRUE(grid->isEditing());
    // These keys carry no text. They go to the editor itself, in the middle of typing, where they
    // must neither end the edit nor reach the dialog as a command.
    for (int key : {int(Qt::Key_Shift), int(Qt::Key_Control), int(Qt::Key_Alt), int(Qt::Key_F5)})
        zqtest::sendKey(grid->editorWidget(), QEvent::KeyPress, key, Qt::NoModifier);
    zqtest::typeIntoGrid(grid, QStringLiteral("A2"));
    // Return has to end the edit and go no further; passed on to the dialog, it could press a
    // button and close it.
    zqtest::sendKey(grid->editorWidget(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_TRUE(dlg->isVisible());
    // Checks just the two ends: "1" from before the modifier keys and "2" from after them. Whether
    // the cell keeps the letter between them is left open, so "1A2" and "12" both pass.
    EXPECT_TRUE(grid->TextMatrix(1, 1).startsWith(QStringLiteral("1"))) << grid->TextMatrix(1, 1).toStdString();
    EXPECT_TRUE(grid->TextMatrix(1, 1).endsWith(QStringLiteral("2"))) << grid->TextMatrix(1, 1).toStdString();
}

// ------------------------------------------------------------ head-office link

TEST_F(SettingsDialog, LinkPasswordIsStoredEncipheredAndReadBack)
{
    auto dlg = open();
    edit(dlg.get(), QStringLiteral("txtServer"))->setText(QStringLiteral("hq.example.com"));
    edit(dlg.get(), QStringLiteral("txtUser"))->setText(QStringLiteral("sa"));
    edit(dlg.get(), QStringLiteral("txtPwd"))->setText(QStringLiteral("Secr3t-Pwd"));
    edit(dlg.get(), QStringLiteral("txtDownLoadPp"))->setText(QStringLiteral("A,B"));
    dlg->cmdOK_Click();
    ASSERT_TRUE(dlg->OK());

    // Searches every row of the table and the description column as well, so the password may not
    // turn up in plain text under some other key either.
    EXPECT_EQ(scalar(cn, QStringLiteral("select count(*) from t_systemprofile where FValue like ? "
                                        "or FDescription like ?"),
                     {QStringLiteral("%Secr3t%"), QStringLiteral("%Secr3t%")})
                  .toInt(),
              0);
    // Reads the link by the function that gives it to the rest of the program, which shows that
    // the dialog and its readers agree on key and cipher.
    zq::app::HeadOfficeLink link = zq::app::readHeadOfficeLink(cn);
    EXPECT_EQ(link.server, QStringLiteral("hq.example.com"));
    EXPECT_EQ(link.password, QStringLiteral("Secr3t-Pwd"));
    EXPECT_EQ(link.user, QStringLiteral("sa"));
    EXPECT_TRUE(link.linked());

    // Saved again with another brand list and an empty password.
    auto again = open();
    EXPECT_EQ(edit(again.get(), QStringLiteral("txtPwd"))->text(), QStringLiteral("Secr3t-Pwd"));
    EXPECT_EQ(edit(again.get(), QStringLiteral("txtPwd"))->echoMode(), QLineEdit::Password);
    edit(again.get(), QStringLiteral("txtDownLoadPp"))->setText(QStringLiteral("C"));
    edit(again.get(), QStringLiteral("txtPwd"))->clear();
    again->cmdOK_Click();
    ASSERT_TRUE(again->OK());
    // Counted without regard to case after two saves: the second must replace the brand list, not
    // add a row beside it.
    EXPECT_EQ(scalar(cn, QStringLiteral("select count(*) from t_systemprofile where lower(FKey) = 'downloadpp'"))
                  .toInt(),
              1);
    link = zq::app::readHeadOfficeLink(cn);
    EXPECT_EQ(link.brands, QStringLiteral("C"));
    EXPECT_EQ(link.password, QString());
    // Even an empty password is stored as enciphered, non-empty text. An empty FValue would show
    // anyone reading the table that no password is set.
    EXPECT_FALSE(value(QStringLiteral("Pos.Pwd")).isEmpty());

    // A computer with another key cannot read the link: its settings dialog
    // must not wipe what it cannot read, nor mix two keys in one link.
    const QString storedServer = value(QStringLiteral("Pos.Server"));
    const QString storedUpload = value(QStringLiteral("Pos.UpLoadDb"));
    // Changing the key in this user's store makes the same machine act as another computer: the
    // rows stay as they are and can no longer be deciphered. TearDown removes the key again.
    zq::settings::SaveSetting(QString::fromLatin1(zq::outside::SharedKeyApp),
                              QString::fromLatin1(zq::outside::SharedKeySection),
                              QString::fromLatin1(zq::outside::SharedKeyName), QStringLiteral("another key"));
    // An unreadable link must raise an error; returned as an empty link, it would look like a head
    // office that was never set up.
    EXPECT_THROW(zq::app::readHeadOfficeLink(cn), zq::Error);
    MsgBoxHook::clear();
    auto other = open();
    // The one message comes from opening the dialog, so the user learns of the unreadable link
    // before saving anything.
    EXPECT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_TRUE(edit(other.get(), QStringLiteral("txtServer"))->text().isEmpty());
    // With the server box still empty, the typed upload name is not stored, though the save as a
    // whole succeeds. Storing it would leave one row under the new key among rows under the old
    // one.
    edit(other.get(), QStringLiteral("txtUpLoadDb"))->setText(QStringLiteral("new_up"));
    other->cmdOK_Click();
    ASSERT_TRUE(other->OK());
    EXPECT_EQ(value(QStringLiteral("Pos.Server")), storedServer);
    EXPECT_EQ(value(QStringLiteral("Pos.UpLoadDb")), storedUpload);

    // Typing the server sets the whole link up again under this key.
    edit(other.get(), QStringLiteral("txtServer"))->setText(QStringLiteral("hq2"));
    // The dialog still holds new_up from before, so this save stores the upload name as well, now
    // that a server is given.
    other->cmdOK_Click();
    ASSERT_TRUE(other->OK());
    link = zq::app::readHeadOfficeLink(cn);
    EXPECT_EQ(link.server, QStringLiteral("hq2"));
    EXPECT_EQ(link.uploadDb, QStringLiteral("new_up"));
    // The user box stayed empty because "sa" could not be read. The empty text is now stored under
    // the new key, so no row of the old link remains and reading it no longer throws.
    EXPECT_EQ(link.user, QStringLiteral(""));
}

// A head office this PC has not trusted yet: 测试 shows its root's fingerprint
// first, and only once the user confirms it is the root kept and the link
// tried; the next test asks no more.
TEST_F(SettingsDialog, TestingTheHeadOfficeLinkTrustsItsRootOnlyWhenConfirmed)
{
    const zqtest::SecondServer &hq = zqtest::secondServer();
    // Trust is kept per server address, so the login text typed into the dialog has to be turned
    // into the same address the dialog will look up.
    const zq::db::ServerAddress at = zq::database::ServerLogin{hq.server, {}, {}}.address();
    // Kept for two uses: compared with what the dialog registers, and put back at the end. A null
    // root would make the comparison pass with nothing registered, hence the assertion.
    const QSslCertificate root = zq::db::trustedRoot(at);
    ASSERT_FALSE(root.isNull());
    // Removing the file is what makes this PC one that has never met the server.
    QFile::remove(zq::db::trustedRootFile(at));
    auto dlg = open();
    edit(dlg.get(), QStringLiteral("txtServer"))->setText(hq.server);
    edit(dlg.get(), QStringLiteral("txtUser"))->setText(hq.user);
    edit(dlg.get(), QStringLiteral("txtPwd"))->setText(hq.password);
    edit(dlg.get(), QStringLiteral("txtDownLoadDb"))->setText(QStringLiteral("postgres"));
    const QString ok = QStringLiteral("连接服务器“%1”成功！").arg(hq.server);
    // The order matters: "declined" must leave the server unknown for "confirmed" to be asked
    // again, and "known" relies on the root that "confirmed" registered.
    const struct {
        const char *name;
        int answer;   // to the fingerprint question; 0 when none is asked
        QStringList prompts;
        bool trusted;
    } cases[] = {
        {"declined", mb::No, {QStringLiteral("本机第一次注册服务器")}, false},
        {"confirmed", mb::Yes, {QStringLiteral("本机第一次注册服务器"), ok}, true},
        {"known", 0, {ok}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MsgBoxHook::clear();
        if (c.answer) MsgBoxHook::enqueue(c.answer);
        dlg->cmdTest_Click();
        // The number of messages is settled first, as the loop indexes them by the expected list.
        // Only the beginnings are compared, because the question goes on with text that depends on
        // the certificate.
        ASSERT_EQ(MsgBoxHook::messages().size(), c.prompts.size());
        for (int i = 0; i < c.prompts.size(); ++i)
            EXPECT_TRUE(MsgBoxHook::messages()[i].prompt.startsWith(c.prompts[i]))
                << MsgBoxHook::messages()[i].prompt.toStdString();
        // After 否 nothing may be registered, so a null certificate is expected; after 是 it must be
        // the very root the server had before.
        EXPECT_EQ(zq::db::trustedRoot(at), c.trusted ? root : QSslCertificate());
    }
    // The second server is shared with other tests, which assert at their start that its root is
    // registered.
    zq::db::trustRoot(at, root);
}

// A head office named with its port after a comma, as the upload window
// connects to it (not by its address): 测试 trusts it under that name too,
// so the link it tests is the link the windows use; and again once the root
// is known by the address alone.
TEST_F(SettingsDialog, TestingAHeadOfficeNamedWithoutAColonTrustsItAsNamed)
{
    const zqtest::SecondServer &hq = zqtest::secondServer();
    // Takes what follows the last colon, so the port comes out whatever the host part looks like.
    const QString port = hq.server.section(QLatin1Char(':'), -1);
    const QString named = QStringLiteral("localhost,") + port;
    // Two addresses for one server: the one it is normally registered by, and the one that the
    // comma form leads to. Trust is looked up separately for each.
    const zq::db::ServerAddress at = zq::database::ServerLogin{hq.server, {}, {}}.address(),
                                asNamed = zq::database::ServerLogin{named, {}, {}}.address();
    const QSslCertificate root = zq::db::trustedRoot(at);
    ASSERT_FALSE(root.isNull());
    auto dlg = open();
    edit(dlg.get(), QStringLiteral("txtServer"))->setText(named);
    edit(dlg.get(), QStringLiteral("txtUser"))->setText(hq.user);
    edit(dlg.get(), QStringLiteral("txtPwd"))->setText(hq.password);
    edit(dlg.get(), QStringLiteral("txtDownLoadDb"))->setText(QStringLiteral("postgres"));
    const QString ok = QStringLiteral("连接服务器“%1”成功！").arg(named);
    const struct {
        const char *name;
        bool knownByAddress;
        QStringList prompts;
    } cases[] = {
        {"never registered", false, {QStringLiteral("本机第一次注册服务器"), ok}},
        {"registered by its address only", true, {ok}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with the named address unknown. The plain address is forgotten only in
        // the first case, so the second finds it registered by the first and needs no question.
        QFile::remove(zq::db::trustedRootFile(asNamed));
        if (!c.knownByAddress) QFile::remove(zq::db::trustedRootFile(at));
        MsgBoxHook::clear();
        if (!c.knownByAddress) MsgBoxHook::enqueue(mb::Yes);
        dlg->cmdTest_Click();
        ASSERT_EQ(MsgBoxHook::messages().size(), c.prompts.size()) << MsgBoxHook::last().prompt.toStdString();
        for (int i = 0; i < c.prompts.size(); ++i)
            EXPECT_TRUE(MsgBoxHook::messages()[i].prompt.startsWith(c.prompts[i]))
                << MsgBoxHook::messages()[i].prompt.toStdString();
        // Confirming once has to register the root under both addresses; with one of them missing,
        // a window that connects by the other would meet an unknown server.
        EXPECT_EQ(zq::db::trustedRoot(asNamed), root);
        EXPECT_EQ(zq::db::trustedRoot(at), root);
    }
    zq::db::trustRoot(at, root);
    QFile::remove(zq::db::trustedRootFile(asNamed));
}

// A head office trusted on this PC by `scripts/acctset trust NAME:PORT`, as
// the README tells for each PC that reaches it: trusted too under the
// address the exchange windows connect to the name by, so 测试 asks nothing
// and reaches it.
TEST_F(SettingsDialog, AHeadOfficeTrustedByTheToolUnderItsNameIsTrustedWhereTheWindowsConnect)
{
    const zqtest::SecondServer &hq = zqtest::secondServer();
    const QString named = QStringLiteral("localhost:") + hq.server.section(QLatin1Char(':'), -1);
    const zq::db::ServerAddress at = zq::database::ServerLogin{hq.server, {}, {}}.address(),
                                asNamed = zq::database::ServerLogin{named, {}, {}}.address();
    const QSslCertificate root = zq::db::trustedRoot(at);
    ASSERT_FALSE(root.isNull());
    // Both are forgotten, so whatever is trusted after the tool has run was registered by the
    // tool.
    for (const zq::db::ServerAddress &a : {at, asNamed}) QFile::remove(zq::db::trustedRootFile(a));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZQ_PGDATA"), zqtest::tempDir() + QStringLiteral("/second-pg"));
    // The root is taken from the second server's own data directory and handed over as a file, so
    // the tool has no fingerprint to ask about.
    const zqtest::AdminRun run = zqtest::runZqAdmin(
        {QStringLiteral("acctset"), QStringLiteral("trust"), named, QStringLiteral("--root-file"),
         zq::db::LocalServer(zqtest::tempDir() + QStringLiteral("/second-pg")).rootCertificateFile()},
        {}, env, true);
    EXPECT_EQ(run.code, 0) << run.output.toStdString();
    EXPECT_EQ(zq::db::trustedRoot(asNamed), root);
    EXPECT_EQ(zq::db::trustedRoot(at), root);

    auto dlg = open();
    edit(dlg.get(), QStringLiteral("txtServer"))->setText(named);
    edit(dlg.get(), QStringLiteral("txtUser"))->setText(hq.user);
    edit(dlg.get(), QStringLiteral("txtPwd"))->setText(hq.password);
    edit(dlg.get(), QStringLiteral("txtDownLoadDb"))->setText(QStringLiteral("postgres"));
    MsgBoxHook::clear();
    dlg->cmdTest_Click();
    // A single message, the success text, means that no fingerprint question came before it.
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("连接服务器“%1”成功！").arg(named));
    zq::db::trustRoot(at, root);
    QFile::remove(zq::db::trustedRootFile(asNamed));
}

// A machine that took the head office's address, with a root of its own:
// 测试 refuses it naming the server, however many questions are answered
// 是; the registered root stays and the machine gets no password proof.
TEST_F(SettingsDialog, TestingAHeadOfficeShowingAnotherRootRefusesItWhateverIsAnswered)
{
    const zqtest::SecondServer &hq = zqtest::secondServer();
    const zqtest::RogueTlsServer rogue;
    const zq::db::ServerAddress at = zq::database::ServerLogin{rogue.address(), {}, {}}.address();
    const QSslCertificate root = zq::db::trustedRoot(zq::database::ServerLogin{hq.server, {}, {}}.address());
    ASSERT_FALSE(root.isNull());
    // Registers the real head office's root for the address where the other server listens. To the
    // dialog this is a known server that suddenly shows a different certificate.
    zq::db::trustRoot(at, root);
    auto dlg = open();
    edit(dlg.get(), QStringLiteral("txtServer"))->setText(rogue.address());
    edit(dlg.get(), QStringLiteral("txtUser"))->setText(hq.user);
    edit(dlg.get(), QStringLiteral("txtPwd"))->setText(hq.password);
    edit(dlg.get(), QStringLiteral("txtDownLoadDb"))->setText(QStringLiteral("postgres"));
    MsgBoxHook::clear();
    // More answers than are needed, so that if the dialog did ask, it would be told 是 every time.
    // The refusal must not depend on an answer.
    for (int i = 0; i < 3; ++i) MsgBoxHook::enqueue(mb::Yes);
    dlg->cmdTest_Click();
    EXPECT_EQ(zq::db::trustedRoot(at), root);
    // Sign-in must not even begin: the certificate is checked before the first SCRAM message goes
    // out, so the machine gets nothing derived from the password.
    EXPECT_FALSE(rogue.gotScramStart());
    EXPECT_FALSE(rogue.gotProof());
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_TRUE(MsgBoxHook::messages()[0].prompt.contains(
        QStringLiteral("服务器“%1”出示的证书与本机登记的根证书不符").arg(rogue.address())))
        << MsgBoxHook::messages()[0].prompt.toStdString();
    MsgBoxHook::clear();
    // This address belongs to the test alone, so its registration is removed and not restored.
    QFile::remove(zq::db::trustedRootFile(at));
}

TEST_F(SettingsDialog, ConnectionTestReportsWhatHappened)
{
    // The first case leaves the database empty too and still expects the question for the server,
    // so the server name is checked first. The later cases each fail, or succeed, at one further
    // step.
    const struct {
        const char *name;
        QString server, user, database;
        QString prompt;   // empty: any text but the two fixed ones
        int icon;
    } cases[] = {
        {"no server", QString(), QString(), QString(), QStringLiteral("请输入服务器名称！"), mb::Information},
        {"reachable", QStringLiteral("(local)"), QStringLiteral("postgres"), dbName,
         QStringLiteral("连接服务器“(local)”成功！"), mb::Information},
        {"an account set by its name as the login lists it", QStringLiteral("(local)"), QStringLiteral("postgres"),
         QStringLiteral("测试总部帐套"), QStringLiteral("连接服务器“(local)”成功！"), mb::Information},
        {"no such account set", QStringLiteral("(local)"), QStringLiteral("postgres"), QStringLiteral("zq_no_such_db"),
         QStringLiteral("服务器“(local)”上没有帐套“zq_no_such_db”，请检查“下载帐套”！"), mb::Exclamation},
        {"no account set named", QStringLiteral("(local)"), QStringLiteral("postgres"), QString(),
         QStringLiteral("请输入下载帐套！"), mb::Information},
        {"nobody listening", QStringLiteral("127.0.0.1:1"), QStringLiteral("sa"), QStringLiteral("hq"),
         QStringLiteral("连接服务失败，\n请检查网络是否接通！"), mb::Exclamation},
    };
    // Gives the fixture's own database a display name in the list of account sets. The third case
    // types that name, so the dialog has to translate it into the database name before connecting.
    exec(zqtest::masterConnString(),
         QStringLiteral("insert into zq_DbList (FDbName, FDbFileName, FAcctAttrib) values ('测试总部帐套', ?, 'Ikponu')"),
         {dbName});
    auto dlg = open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One dialog serves all cases, so each one fills all three boxes, empty ones included;
        // otherwise text from the case before would remain.
        edit(dlg.get(), QStringLiteral("txtServer"))->setText(c.server);
        edit(dlg.get(), QStringLiteral("txtUser"))->setText(c.user);
        edit(dlg.get(), QStringLiteral("txtDownLoadDb"))->setText(c.database);
        MsgBoxHook::clear();
        dlg->cmdTest_Click();
        ASSERT_EQ(MsgBoxHook::messages().size(), 1);
        const auto m = MsgBoxHook::last();
        if (c.prompt.isEmpty()) {
            EXPECT_FALSE(m.prompt.contains(QStringLiteral("成功")));
            EXPECT_FALSE(m.prompt.contains(QStringLiteral("网络")));
            EXPECT_TRUE(m.prompt.contains(QStringLiteral("zq_no_such_db"))) << m.prompt.toStdString();
        } else {
            EXPECT_EQ(m.prompt, c.prompt);
        }
        // The icon is part of the value that carries the buttons and is taken out of it here. A
        // missing entry is shown as information, a failed connection or unknown account set as a
        // warning.
        EXPECT_EQ(mb::iconOf(m.buttons), c.icon);
    }
}

}  // namespace
