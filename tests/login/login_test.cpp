/*
 * Checks what the login windows and the login component show, remember and write, by typing into
 * widgets found by object name, clicking, and comparing the recorded messages, login::state() and
 * the database rows afterwards. The LoginTest fixture gives a case its own account set with two
 * users, a registered server and a reset login state; openLogin and attempt then take the case
 * through the login window. Windows opened modally are worked by a handler that must be given to
 * zqtest::whenModal before the call that opens them. Settings, login state, component registry and
 * message hook are shared by the whole process, so SetUp puts them back to a known start, and
 * cases clear the hook just before the step whose messages they compare. The version comparison at
 * the end needs neither window nor database.
 */
#include "modal.h"
// The login library driven through its real windows, offscreen, on a fresh
// account set listed in the test server's zq_DbList.

#include "testenv.h"

#include "com/registry.h"
#include "core/error.h"
#include "crypto/crypto.h"
#include "database/manager.h"
#include "database/schema.h"
#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/recordset.h"
#include "login/components.h"
#include "login/context.h"
#include "login/frmLogin_2.h"
#include "login/frmPWD.h"
#include "login/frmReLogin.h"
#include "login/frmServer.h"
#include "login/logindata.h"
#include "login/updatedb.h"
#include "db/localserver.h"
#include "db/servertrust.h"
#include "database/accountsets.h"
#include "roguetls.h"
#include "secondserver.h"
#include "login/versions.h"
#include "outside/registry.h"
#include "settings/settings.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace zq;
using zq::ui::MsgBoxHook;

namespace {

// Stands in for the upgrade so the version check can be watched.
class CountingUpdateDb : public QObject {
    Q_OBJECT
public:
    // The object is made by a factory inside the component registry, so a test has no pointer to
    // it. Static members let the test read the result afterwards; they also outlive a case, so
    // calls must be set to 0 before a login is counted.
    static inline int calls = 0;
    static inline QString lastCnstr;
    // Q_INVOKABLE puts the method into the meta-object, so it can be called by name on a plain
    // QObject. It leaves the database as it is: a Ver row planted as too old is still too old
    // after the call.
    Q_INVOKABLE void UpdateDatabase(QString &cnstr)
    {
        ++calls;
        lastCnstr = cnstr;
    }
};

// The message texts recorded since the last MsgBoxHook::clear(). Comparing the whole list, not
// just searching it, also catches a message too many.
QStringList prompts()
{
    QStringList out;
    for (const auto &m : MsgBoxHook::messages()) out << m.prompt;
    return out;
}

// Finds a widget by class and object name together, so a widget of the right name but another
// class counts as missing. The expectation does not stop the test; it prints the name before the
// caller uses the pointer.
template <class T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

}  // namespace

// Shared ground for the window tests. SetUp runs again for every case, so a case may change
// settings, profile rows or the registered server without putting them back; rows it adds to the
// master list itself are its own to remove, as TearDown deletes just the one named in acct.
class LoginTest : public ::testing::Test {
protected:
    // Runs once, before the first SetUp, because addUser already hashes passwords there. The
    // minimal cost keeps the many hashes and checks of this suite quick.
    static void SetUpTestSuite()
    {
        crypto::setHashCost(crypto::HashCost::Minimal);
        outside::registerComponents();
    }

    // The order matters: the account set must exist before its row and its users are added, and
    // the settings are wiped before the server is registered, since the registration is kept under
    // ZqSyJxc.
    void SetUp() override
    {
        login::registerLoginComponents();   // the real upgrade again, should a test have swapped it
        // Fills dbName and returns the connection string. The listed name is built from dbName, so
        // findText in openLogin finds this test's set and not one left in the list by something
        // else.
        cn = zqtest::freshAccountSet(&dbName);
        acct = QStringLiteral("测试帐套_") + dbName;
        db::Connection master(zqtest::masterConnString());
        master.Execute(QStringLiteral("insert into zq_DbList (FDbName, FDbFileName, FAcctAttrib) values (?, ?, 'Ikponu')"),
                       {acct, dbName});

        settings::DeleteSetting(QStringLiteral("ZqSyJxc"));
        settings::DeleteSetting(QStringLiteral("ZqSyJcx"));
        // With a server registered the login window goes straight to listing its account sets.
        // With none it would take the first-start path, which has its own tests further down.
        login::saveRegisteredServer(QStringLiteral("(local)"), QStringLiteral("postgres"), QString());

        // The two users are opposites on purpose: a manager with a password, and an ordinary user
        // without one. Tests that count users expect exactly these 2.
        adminId = addUser(QStringLiteral("Admin"), QStringLiteral("secret"), true);
        zhangId = addUser(QStringLiteral("张三"), QString(), false);

        // The state is one object for the process, so what the previous test's login left there
        // has to go first. minDbVersion is what the account set's Ver is measured against,
        // exeVersion what its ExeVer is measured against.
        login::state() = {};
        login::state().acctAttrib = QStringLiteral("Ikponu");
        login::state().minDbVersion = QStringLiteral("6.5.20110901");
        login::state().exeVersion = QStringLiteral("6.5.0.0");
        MsgBoxHook::clear();
    }

    // Takes the set off the master list so that later login windows do not offer it. The account
    // set's database is not dropped here.
    void TearDown() override
    {
        db::Connection master(zqtest::masterConnString());
        master.Execute(QStringLiteral("delete from zq_DbList where FDbName = ?"), {acct});
        MsgBoxHook::clear();
    }

    // An empty password is stored as a NULL of byte array type, not as the hash of an empty text;
    // that is the form in which a user has no password. The id comes back from the insert itself
    // through "returning", so no second query has to find the row by name.
    int addUser(const QString &name, const QString &password, bool manager)
    {
        db::Connection c(cn);
        const QVariant stored = password.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>())
                                                   : QVariant(crypto::hashPassword(password));
        auto rs = c.OpenRecordset(
            QStringLiteral("insert into t_User (FUserName, FManager, FPassWord) values (?, ?, ?) returning FUserID"),
            {name, manager ? 1 : 0, stored});
        return rs->Fields(QStringLiteral("FUserID")).toInt();
    }

    // Gives an empty array for a user without a password, so isEmpty() on the result means "no
    // password". The user must exist, as the row is read without asking for Eof.
    QByteArray storedPassword(int userId)
    {
        db::Recordset rs;
        rs.Open(QStringLiteral("select FPassWord from t_User where FUserID = ?"), cn, {userId});
        return rs["FPassWord"].isNull() ? QByteArray() : rs["FPassWord"].toByteArray();
    }

    // The profile value of a key; nullopt when the row is missing.
    std::optional<QString> profile(const QString &key)
    {
        db::Recordset rs;
        rs.Open(QStringLiteral("select FValue from t_SystemProfile where FKey = ?"), cn, {key});
        if (rs.Eof()) return std::nullopt;
        // A row with an empty value comes back as an empty string, not as nullopt. The version
        // tests need the difference: an empty ExeVer is filled in, a missing one is not created.
        return rs["FValue"].toString();
    }

    // Deleting first keeps one row per key and makes nullopt mean "no such row". The new row is
    // dated 2001-01-01, so a later write by the login can be told by its FEditTime even when the
    // value itself would look the same.
    void setProfile(const QString &key, const std::optional<QString> &value)
    {
        db::Connection c(cn);
        c.Execute(QStringLiteral("delete from t_SystemProfile where FKey = ?"), {key});
        if (value)
            c.Execute(QStringLiteral("insert into t_SystemProfile (FKey, FValue, FEditTime) "
                                     "values (?, ?, timestamp '2001-01-01 00:00:00')"),
                      {key, *value});
    }

    // A shown login window with the test's account set chosen.
    std::unique_ptr<login::frmLogin_2> openLogin()
    {
        auto w = std::make_unique<login::frmLogin_2>();
        w->show();
        // Without this the combo box would still be empty and the search below would find nothing.
        // Messages shown while listing are recorded too, which is why callers clear the hook after
        // openLogin and before attempt.
        QCoreApplication::processEvents();   // the account sets are listed after the window is up
        auto *list = child<QComboBox>(w.get(), "cmbDbList");
        const int index = list->findText(acct);
        EXPECT_GE(index, 0) << "account set not listed";
        list->setCurrentIndex(index);
        return w;
    }

    // Types the user name instead of picking it, so names that are not in the list can be tried. A
    // refused window stays usable, so a test may call this again on the same one.
    static bool attempt(login::frmLogin_2 &w, const QString &user, const QString &password)
    {
        child<QComboBox>(&w, "cmbUser")->setEditText(user);
        child<QLineEdit>(&w, "txtPassword")->setText(password);
        QTest::mouseClick(child<QPushButton>(&w, "cmdLogin"), Qt::LeftButton);
        return w.OK();
    }

    // cn is the connection string of the test's account set, dbName its database, and acct the
    // name under which the master list shows it.
    QString cn;
    QString dbName;
    QString acct;
    int adminId = 0;
    int zhangId = 0;
};

// Each case gets a fresh window and is judged by its messages, by whether the window closed, and
// by the login state. After a refusal the state must name no user; after a success it must hold
// the user, the set and two usable connection strings.
TEST_F(LoginTest, PasswordsAndUsersDecideTheLogin)
{
    struct Case {
        const char *user;
        const char *password;
        bool ok;
        const char *message;   // the one message shown; empty for none
    } cases[] = {
        {"Admin", "secret", true, ""},
        {"Admin", "wrong", false, "密码不正确，请重新输入！"},
        {"Admin", "", false, "密码不正确，请重新输入！"},
        {"admin", "secret", false, "用户名称“admin”不存在！"},   // names match with case
        {"李四", "", false, "用户名称“李四”不存在！"},
        {"张三", "", true, ""},                                   // no password: only empty passes
        {"张三", "x", false, "密码不正确，请重新输入！"},
        {"", "", false, "请输入用户名！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user + std::string("/") + c.password);
        // The state survives from case to case. Without clearing it, the user id of an earlier
        // success would still be there when a refused login is checked for having left none.
        login::state().userId.clear();
        auto w = openLogin();
        MsgBoxHook::clear();
        const QString user = QString::fromUtf8(c.user);
        EXPECT_EQ(attempt(*w, user, QString::fromUtf8(c.password)), c.ok);
        EXPECT_EQ(prompts(), c.message[0] ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        EXPECT_EQ(w->isVisible(), !c.ok);
        if (!c.ok) {
            EXPECT_TRUE(login::state().userId.isEmpty());
            // These are the wrong-password refusals, told by the first word of the message; they
            // must empty the password box. For an unknown or missing user the box is not checked.
            if (QString::fromUtf8(c.message).startsWith(QStringLiteral("密码"))) {
                EXPECT_TRUE(child<QLineEdit>(w.get(), "txtPassword")->text().isEmpty());
            }
            // What follows describes a successful login, so refused cases stop here.
            continue;
        }
        const login::LoginState &s = login::state();
        EXPECT_EQ(s.userId, QString::number(user == QLatin1String("Admin") ? adminId : zhangId));
        EXPECT_EQ(s.userName, user);
        EXPECT_EQ(s.acctName, acct);
        // acctDbName stays empty after a login; the database of the set is found in cnstr, as the
        // lines below read it.
        EXPECT_TRUE(s.acctDbName.isEmpty());
        EXPECT_EQ(s.remoteHost, QStringLiteral("(local)"));
        // Parsed and compared by field, so the test does not depend on how the string orders or
        // quotes its parts.
        const db::ConnectionString account(s.cnstr);
        EXPECT_EQ(account.database(), dbName);
        EXPECT_EQ(account.connectionTimeout(), 10);
        EXPECT_EQ(db::ConnectionString(s.masterCnstr).database(), database::masterDatabaseName());
        // The context's strings really reach the account set.
        db::Recordset rs;
        rs.Open(QStringLiteral("select count(*) as n from t_User"), s.cnstr);
        EXPECT_EQ(rs["n"].toInt(), 2);
        // The user and set of a successful login are remembered in the settings under the names as
        // they were typed and listed.
        EXPECT_EQ(settings::GetSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("Login"),
                                       QStringLiteral("LastLoginUserName")),
                  user);
        EXPECT_EQ(settings::GetSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("Login"),
                                       QStringLiteral("LastLoginDbName")),
                  acct);
    }
}

// The edition expected is the Ikponu that SetUp put into the state; the one found is the
// AcctAttrib row in the set's own profile. The master list says Ikponu throughout, so the refusal
// of "Ikpo" shows that the profile row decides.
TEST_F(LoginTest, AnotherEditionIsRefusedBeforeTheUserIsLookedAt)
{
    struct Case {
        std::optional<QString> attrib;
        bool ok;
    } cases[] = {
        {QStringLiteral("Ikpo"), false},
        {QStringLiteral("IKPONU"), true},   // compared without case
        {std::nullopt, true},               // nothing recorded: not refused
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attrib.value_or(QStringLiteral("<none>")).toStdString());
        setProfile(QStringLiteral("AcctAttrib"), c.attrib);
        auto w = openLogin();
        // The wrong password makes the order visible. If the password were checked first, the
        // "Ikpo" case would show the password message instead of the edition message.
        MsgBoxHook::clear();
        // A wrong password: only the edition may speak first.
        EXPECT_FALSE(attempt(*w, QStringLiteral("Admin"), QStringLiteral("wrong")));
        EXPECT_EQ(prompts(), QStringList{c.ok ? QStringLiteral("密码不正确，请重新输入！")
                                              : QStringLiteral("对不起，不能用该程序打开这个帐套！")});
        MsgBoxHook::clear();
        // Second try on the same window with the right password: it opens the two accepted sets
        // and still does not open the refused one.
        EXPECT_EQ(attempt(*w, QStringLiteral("Admin"), QStringLiteral("secret")), c.ok);
    }
}

// The window has listed the users of one set when the name of another is typed over it. The user
// tried exists just in that other set, so the login can succeed only if it looks the user up in
// the set named at the time of the click.
TEST_F(LoginTest, UsersAreCheckedInTheAccountSetTypedNotTheOneListedBefore)
{
    QString otherDb;
    const QString otherCn = zqtest::freshAccountSet(&otherDb);
    const QString other = QStringLiteral("另一帐套_") + otherDb;
    {
        // The block closes both connections before the window opens. The user is inserted without
        // FPassWord, so an empty password box is the right one.
        db::Connection master(zqtest::masterConnString());
        master.Execute(QStringLiteral("insert into zq_DbList (FDbName, FDbFileName) values (?, ?)"), {other, otherDb});
        db::Connection c(otherCn);
        c.Execute(QStringLiteral("insert into t_User (FUserName, FManager) values ('只在另一帐套', 0)"));
    }
    auto w = openLogin();   // the users of the test's account set are listed
    MsgBoxHook::clear();
    child<QComboBox>(w.get(), "cmbDbList")->setEditText(other);
    // The result is kept and the extra list row removed before the checks, because TearDown knows
    // only about the row named in acct.
    const bool ok = attempt(*w, QStringLiteral("只在另一帐套"), QString());
    db::Connection(zqtest::masterConnString())
        .Execute(QStringLiteral("delete from zq_DbList where FDbName = ?"), {other});
    EXPECT_TRUE(ok) << prompts().join('\n').toStdString();
    EXPECT_EQ(login::state().acctName, other);
    EXPECT_EQ(db::ConnectionString(login::state().cnstr).database(), otherDb);
}

TEST_F(LoginTest, AServerThatCannotBeReachedIsNamed)
{
    // Replaces the registration made by SetUp with a port where no server is expected to answer.
    // The next SetUp registers the local server again.
    login::saveRegisteredServer(QStringLiteral("127.0.0.1:1"), QStringLiteral("shop"), QStringLiteral("pw"));
    login::frmLogin_2 w;
    w.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("找不到服务器“127.0.0.1:1”，可能由以下原因引起：\r\n"
                                                    "  ◎ 服务器上的PostgreSQL数据库服务未启动；\r\n"
                                                    "  ◎ 网络故障，请检查网络设置；\r\n"
                                                    "  ◎ 检查网络服务器名称“127.0.0.1:1”是否存在；")});
    // The window stays open with an empty list after the message, so the user is not thrown out of
    // the program by an unreachable server.
    EXPECT_EQ(child<QComboBox>(&w, "cmbDbList")->count(), 0);
    EXPECT_TRUE(w.isVisible());
}

// A server with no account set yet: the login window names the command
// of this installation that makes one.
TEST_F(LoginTest, AServerWithoutAccountSetsNamesTheCommandThatMakesOne)
{
    db::Connection master(zqtest::masterConnString());
    // The list belongs to the whole test server, so its rows are kept in a side table while the
    // window sees an empty one.
    master.Execute(QStringLiteral("create table zq_DbList_kept as select * from zq_DbList; delete from zq_DbList"));
    {
        // The block ends the window's life before the rows come back, so it has seen nothing but
        // the empty list.
        login::frmLogin_2 w;
        w.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(child<QComboBox>(&w, "cmbDbList")->count(), 0);
    }
    // Must come before the ASSERT below. A failing ASSERT leaves the function at once, and the
    // list would then stay empty for the tests that follow.
    master.Execute(QStringLiteral("insert into zq_DbList select * from zq_DbList_kept; drop table zq_DbList_kept"));
    ASSERT_EQ(prompts().size(), 1) << prompts().join(QLatin1Char('\n')).toStdString();
    // The command makes the manager too: a set without one has no user to log in with.
    EXPECT_TRUE(prompts().first().contains(QStringLiteral("scripts/acctset create 帐套名称 --manager 系统管理员")))
        << prompts().first().toStdString();
}

TEST_F(LoginTest, VersionChecksRecordTheProgramAndUpgradeOldAccountSets)
{
    // Added under the name the login asks for, so it takes the place of the real upgrade. SetUp
    // registers the real one again for the next test.
    com::Registry::instance().add(QStringLiteral("ZqIKPRy_UpdateGrade.UpdateDb"), [] { return new CountingUpdateDb; });
    const QString program = QStringLiteral("6.5.0.0");
    const QString newer = QStringLiteral("当前安装的程序版本(6.5.0.0)低于数据库中记载的最新版本(6.10.0.0),\r\n按确定开始升级!");
    const QString noUpgrader = QStringLiteral("找不到升级文件,无法自动升级!");
    struct Case {
        std::optional<QString> ver;
        std::optional<QString> exeVer;
        bool upgrade;
        std::optional<QString> exeVerAfter;
        QStringList messages;
        bool exeVerTouched;
    } cases[] = {
        {std::nullopt, program, true, program, {}, false},                      // no Ver: oldest of all
        {QStringLiteral("6.5.20110101"), program, true, program, {}, false},
        {QStringLiteral("6.5.20110901"), program, false, program, {}, false},
        {QStringLiteral("6.10.1"), program, false, program, {}, false},          // 10 > 5 as numbers
        {QStringLiteral("6.5.20110901"), QString(), false, program, {}, true},   // empty: record ours
        {QStringLiteral("6.5.20110901"), QStringLiteral("6.5.0"), false, program, {}, true},   // three parts
        {QStringLiteral("6.5.20110901"), QStringLiteral("6.4.99.1"), false, program, {}, true},
        {QStringLiteral("6.5.20110901"), std::nullopt, false, std::nullopt, {}, false},   // no row: none made
        {QStringLiteral("6.5.20110901"), QStringLiteral("6.10.0.0"), false, QStringLiteral("6.10.0.0"),
         {newer, noUpgrader}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ver.value_or(QStringLiteral("<none>")).toStdString() + " / "
                     + c.exeVer.value_or(QStringLiteral("<none>")).toStdString());
        setProfile(QStringLiteral("Ver"), c.ver);
        setProfile(QStringLiteral("ExeVer"), c.exeVer);
        CountingUpdateDb::calls = 0;
        auto w = openLogin();
        MsgBoxHook::clear();
        // The login succeeds in every case of the table, also when the set records a newer program
        // and no upgrade file is found.
        EXPECT_TRUE(attempt(*w, QStringLiteral("Admin"), QStringLiteral("secret")));
        EXPECT_EQ(CountingUpdateDb::calls, c.upgrade ? 1 : 0);
        // The upgrade has to be given the same connection string that the login leaves in the
        // state, or it would work on another database than the one being opened.
        if (c.upgrade) {
            EXPECT_EQ(CountingUpdateDb::lastCnstr, login::state().cnstr);
        }
        EXPECT_EQ(prompts(), c.messages);
        EXPECT_EQ(profile(QStringLiteral("ExeVer")), c.exeVerAfter);
        db::Recordset rs;
        // setProfile dates the row 2001-01-01, so a time after 2001-01-02 means the login wrote
        // it. The comparison is done by the server, which avoids converting dates here.
        rs.Open(QStringLiteral("select FEditTime > timestamp '2001-01-02' as touched from t_SystemProfile "
                               "where FKey = 'ExeVer'"),
                cn);
        // In the case without an ExeVer row there is no time to compare; that none was made has
        // been checked through profile() above.
        if (!rs.Eof()) {
            EXPECT_EQ(rs["touched"].toBool(), c.exeVerTouched);
        }
        // The case with a newer program also leaves two settings behind, one of them naming the
        // version wanted, 6.10.0.0. SetUp deleted both settings trees, and no other case in the
        // table shows messages, so the values come from this login.
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(settings::GetSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("AutoUpdateExe"),
                                           QStringLiteral("ExeVer")),
                      QStringLiteral("ikpry\\6.10.0.0"));
            EXPECT_EQ(settings::GetSetting(QStringLiteral("ZqSyJcx"), QStringLiteral("DefaultValue"),
                                           QStringLiteral("UPdateProg")),
                      QStringLiteral("Main"));
        }
    }
}

// Nothing is written to an account set for someone who has not given his
// password, and only a manager upgrades it.
TEST_F(LoginTest, OnlyACheckedManagerUpgradesAndRecordsTheProgram)
{
    com::Registry::instance().add(QStringLiteral("ZqIKPRy_UpdateGrade.UpdateDb"), [] { return new CountingUpdateDb; });
    const struct {
        const char *user, *password;
        bool ok;
        bool upgrade;
        // Null stands for no message, as for the one login that goes through.
        const char *message;
    } cases[] = {
        {"Admin", "wrong", false, false, "密码不正确，请重新输入！"},
        {"nobody", "", false, false, "用户名称“nobody”不存在！"},
        {"张三", "", false, false, "帐套需要升级，请由管理员登录完成升级！"},
        {"Admin", "secret", true, true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        // Both rows are made out of date for each user, so an upgrade and a new ExeVer are both
        // due and a write made too early would show. For 张三 the empty password is right, but he is
        // no manager: he is refused, calls stays 0 and ExeVer stays 6.4.0.0. For Admin calls
        // becomes 1 and ExeVer becomes 6.5.0.0.
        setProfile(QStringLiteral("Ver"), QStringLiteral("6.5.20110101"));
        setProfile(QStringLiteral("ExeVer"), QStringLiteral("6.4.0.0"));
        CountingUpdateDb::calls = 0;
        auto w = openLogin();
        MsgBoxHook::clear();
        EXPECT_EQ(attempt(*w, QString::fromUtf8(c.user), QString::fromUtf8(c.password)), c.ok);
        EXPECT_EQ(CountingUpdateDb::calls, c.upgrade ? 1 : 0);
        EXPECT_EQ(profile(QStringLiteral("ExeVer")), c.ok ? QStringLiteral("6.5.0.0") : QStringLiteral("6.4.0.0"));
        EXPECT_EQ(prompts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
}

// Here the real upgrade runs, as registered by SetUp. An older set is imitated by dropping a
// column and lowering Ver; after the login the column must be back and Ver must equal the version
// of the schema in this program.
TEST_F(LoginTest, TheUpgradeRestoresTheSchemaAndRaisesVer)
{
    {
        // The block closes this connection before the login starts changing the same table.
        db::Connection c(cn);
        c.Execute(QStringLiteral("alter table t_User drop column FDeptIDList"));
    }
    setProfile(QStringLiteral("Ver"), QStringLiteral("6.4.20100101"));
    auto w = openLogin();
    MsgBoxHook::clear();
    EXPECT_TRUE(attempt(*w, QStringLiteral("Admin"), QStringLiteral("secret"))) << prompts().join('\n').toStdString();
    EXPECT_EQ(profile(QStringLiteral("Ver")), database::databaseVersion());
    db::Recordset rs;
    // The names are in lower case because PostgreSQL folds unquoted names, so t_User and
    // FDeptIDList are catalogued as t_user and fdeptidlist.
    rs.Open(QStringLiteral("select count(*) as n from information_schema.columns "
                           "where table_name = 't_user' and column_name = 'fdeptidlist'"),
            cn);
    EXPECT_EQ(rs["n"].toInt(), 1);

    // A newer Ver is left alone.
    setProfile(QStringLiteral("Ver"), QStringLiteral("6.10.0"));
    // UpdateDatabase takes its string by non-const reference, so it gets a copy and cn stays as it
    // was. Calling it directly leaves out the login's own check of Ver; the upgrade itself must
    // see that 6.10.0 is newer.
    QString cnstr = cn;
    login::UpdateDb().UpdateDatabase(cnstr);
    EXPECT_EQ(profile(QStringLiteral("Ver")), QStringLiteral("6.10.0"));
}

TEST_F(LoginTest, TheComponentKeepsOneContextAndAnOkFlagPerObject)
{
    auto first = com::createObject(QStringLiteral("ZqIkp_Login.Login"));
    // Given before the call because Login does not return until the window is closed. The second
    // function is a readiness test: the handler waits until the account sets are listed, otherwise
    // there would be no entry to choose.
    zqtest::whenModal<login::frmLogin_2>(
        [this](login::frmLogin_2 *w) {
            auto *list = child<QComboBox>(w, "cmbDbList");
            list->setCurrentIndex(list->findText(acct));
            attempt(*w, QStringLiteral("Admin"), QStringLiteral("secret"));
        },
        [](login::frmLogin_2 *w) { return w->findChild<QComboBox *>(QStringLiteral("cmbDbList"))->count() > 0; });
    // The three values are the edition, the lowest database version and the program version, the
    // same ones that SetUp puts into the state.
    com::call(first.get(), QStringLiteral("Login"),
              {QStringLiteral("Ikponu"), QStringLiteral("6.5.20110901"), QStringLiteral("6.5.0.0")});
    ASSERT_TRUE(com::property(first.get(), QStringLiteral("OK")).toBool()) << prompts().join('\n').toStdString();
    const QVariant id = com::property(first.get(), QStringLiteral("UserID"));
    // The type is checked as well as the value: callers get the id as text, not as a number.
    EXPECT_EQ(id.typeId(), QMetaType::QString);
    EXPECT_EQ(id.toString(), QString::number(adminId));
    EXPECT_EQ(com::property(first.get(), QStringLiteral("AcctName")).toString(), acct);
    EXPECT_EQ(com::property(first.get(), QStringLiteral("AcctDbName")).toString(), QString());
    EXPECT_EQ(db::ConnectionString(com::property(first.get(), QStringLiteral("Cnstr")).toString()).database(), dbName);
    const QString pc = com::property(first.get(), QStringLiteral("PCName")).toString();
    EXPECT_FALSE(pc.isEmpty());
    EXPECT_EQ(pc, pc.toLower());

    // A cancelled login on a second object: its flag stays false, the first
    // keeps its own, and the context is as the success left it.
    auto second = com::createObject(QStringLiteral("ZqIkp_Login.Login"));
    // No readiness test is needed here, as leaving does not depend on the list being filled.
    zqtest::whenModal<login::frmLogin_2>([](login::frmLogin_2 *w) {
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdExit")), Qt::LeftButton);
    });
    com::call(second.get(), QStringLiteral("Login"),
              {QStringLiteral("Ikponu"), QStringLiteral("6.5.20110901"), QStringLiteral("6.5.0.0")});
    EXPECT_FALSE(com::property(second.get(), QStringLiteral("OK")).toBool());
    EXPECT_TRUE(com::property(first.get(), QStringLiteral("OK")).toBool());
    // The second object logged nobody in, yet it answers Admin: the user name is read from the
    // common context, while OK belongs to the object.
    EXPECT_EQ(com::property(second.get(), QStringLiteral("UserName")).toString(), QStringLiteral("Admin"));
}

TEST_F(LoginTest, OperatorChangeChecksTheNewUserAndChangesOnlyTheUser)
{
    // A reference to the common state, so the checks below see what the window and the component
    // change in it. It is filled by hand because no login has run in this test.
    login::LoginState &s = login::state();
    s.cnstr = cn;
    s.acctName = acct;
    s.userId = QString::number(adminId);
    s.userName = QStringLiteral("Admin");

    struct Case {
        const char *user;
        const char *password;
        const char *message;
    } refusals[] = {
        {"", "", "请选择用户！"},
        {"王五", "", "用户名“王五”不存在！"},
        {"Admin", "bad", "用户密码不对！"},
        {"张三", "x", "用户密码不对！"},
    };
    login::frmReLogin w;
    // The window needs the connection string before it is shown, as it lists the users of that
    // account set; the 2 expected are those made by SetUp.
    w.setLoginCnStr(cn);
    w.show();
    EXPECT_EQ(child<QComboBox>(&w, "cmbUser")->count(), 2);
    for (const Case &c : refusals) {
        SCOPED_TRACE(c.user);
        MsgBoxHook::clear();
        child<QComboBox>(&w, "cmbUser")->setEditText(QString::fromUtf8(c.user));
        child<QLineEdit>(&w, "txtPassWord")->setText(QString::fromUtf8(c.password));
        QTest::mouseClick(child<QPushButton>(&w, "cmdOk"), Qt::LeftButton);
        EXPECT_FALSE(w.OK());
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(prompts(), QStringList{QString::fromUtf8(c.message)});
        // A refused change must leave the former operator in place, not an empty one.
        EXPECT_EQ(s.userName, QStringLiteral("Admin"));
    }
    // The last refusal was for a wrong password, and that empties the box.
    EXPECT_TRUE(child<QLineEdit>(&w, "txtPassWord")->text().isEmpty());
    w.close();

    // Through the component: a user without a password passes with an empty box.
    auto obj = com::createObject(QStringLiteral("ZqIkp_Login.Login"));
    // Return in the password box does the same as the OK button, so this also covers the keyboard
    // way. The box is not touched, because this user has no password.
    zqtest::whenModal<login::frmReLogin>([](login::frmReLogin *f) {
        f->findChild<QComboBox *>(QStringLiteral("cmbUser"))->setEditText(QStringLiteral("张三"));
        QTest::keyClick(f->findChild<QLineEdit *>(QStringLiteral("txtPassWord")), Qt::Key_Return);
    });
    MsgBoxHook::clear();
    com::call(obj.get(), QStringLiteral("ReLogin"), {cn});
    EXPECT_TRUE(com::property(obj.get(), QStringLiteral("OK")).toBool()) << prompts().join('\n').toStdString();
    // The id and the name change together; the account set and the connection string stay those of
    // the first login.
    EXPECT_EQ(s.userId, QString::number(zhangId));
    EXPECT_EQ(s.userName, QStringLiteral("张三"));
    EXPECT_EQ(s.acctName, acct);
    EXPECT_EQ(s.cnstr, cn);
}

// The window stays open after a wrong password and warns once for it. With a wrong and then the
// right one typed, there is 1 warning and the result is true; with nothing typed, Esc gives false
// and no warning.
TEST_F(LoginTest, CheckPwdIsTrueOnlyForTheRightPassword)
{
    struct Case {
        QStringList typed;   // each followed by Enter; then Esc unless the window closed
        bool result;
        int warnings;
    } cases[] = {
        {{QStringLiteral("secret")}, true, 0},
        {{QStringLiteral("nope")}, false, 1},
        {{QStringLiteral("nope"), QStringLiteral("secret")}, true, 1},
        {{}, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.join(',').toStdString());
        MsgBoxHook::clear();
        auto obj = com::createObject(QStringLiteral("ZqIkp_Login.Login"));
        // Copied into the handler by value, so that it does not depend on the loop variable.
        const QStringList typed = c.typed;
        zqtest::whenModal<QDialog>(
            [typed](QDialog *f) {
                auto *box = f->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
                for (const QString &t : typed) {
                    box->setText(t);
                    QTest::keyClick(box, Qt::Key_Return);
                    // The right password has closed the window, so neither a further entry nor the
                    // Esc below may be sent to it.
                    if (!f->isVisible()) return;
                    EXPECT_TRUE(box->text().isEmpty());
                }
                QTest::keyClick(box, Qt::Key_Escape);
            },
            [](QDialog *f) { return f->objectName() == QLatin1String("frmCheckPwd"); });
        const bool ok = com::call(obj.get(), QStringLiteral("CheckPwd"), {cn, adminId}).toBool();
        EXPECT_EQ(ok, c.result);
        // The constructor repeats the text as often as there were wrong entries; for 0 it gives
        // the empty list.
        EXPECT_EQ(prompts(), QStringList(c.warnings, QStringLiteral("密码不正确！")));
    }
}

// Order of the checks: the two new entries against each other, then the user and the old password,
// then the write. The first case has a wrong old password and unequal new ones, and the one
// message shown is about the new ones.
TEST_F(LoginTest, PasswordChangeChecksBeforeItWrites)
{
    struct Case {
        const char *user;
        const char *oldPwd;
        const char *new0;
        const char *new1;
        const char *message;   // empty: changed, window closed
    } cases[] = {
        {"Admin", "wrong", "a", "b", "您输入的密码与确认密码不一致，请重输！"},   // compared first
        {"Admin", "wrong", "new", "new", "您输入的旧密码不正确！"},
        {"Nobody", "", "new", "new", "用户名称“Nobody”不存在！"},
        {"Admin", "secret", "n;ew", "n;ew", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // The stored bytes from before the click. On a refusal they must be identical afterwards,
        // which also covers Admin's password in the case that names another user.
        const QByteArray before = storedPassword(adminId);
        MsgBoxHook::clear();
        login::frmPWD w;
        w.init(cn, QString::fromUtf8(c.user));
        w.show();
        child<QLineEdit>(&w, "txtOldPwD")->setText(QString::fromUtf8(c.oldPwd));
        child<QLineEdit>(&w, "txtNewPwd_0")->setText(QString::fromUtf8(c.new0));
        child<QLineEdit>(&w, "txtNewPwd_1")->setText(QString::fromUtf8(c.new1));
        QTest::mouseClick(child<QPushButton>(&w, "OkButton"), Qt::LeftButton);
        const bool changed = !c.message[0];
        EXPECT_EQ(prompts(), changed ? QStringList{} : QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(w.isVisible(), !changed);
        EXPECT_EQ(storedPassword(adminId) == before, !changed);
        if (changed) {
            // Both directions are checked: the new password fits and the former one no longer
            // does. The semicolon in the new one, a separator in connection strings, must be kept
            // as part of the password.
            EXPECT_TRUE(crypto::verifyPassword(QStringLiteral("n;ew"), storedPassword(adminId)));
            EXPECT_FALSE(crypto::verifyPassword(QStringLiteral("secret"), storedPassword(adminId)));
        }
    }

    // Both new boxes empty, through the component: no password any more, and
    // the login takes the user with an empty box.
    auto obj = com::createObject(QStringLiteral("ZqIkp_Login.Login"));
    // The last case above changed Admin's password, so the changed one is the old password here.
    // The two new boxes are left as they open, that is empty.
    zqtest::whenModal<login::frmPWD>([](login::frmPWD *f) {
        f->findChild<QLineEdit *>(QStringLiteral("txtOldPwD"))->setText(QStringLiteral("n;ew"));
        QTest::mouseClick(f->findChild<QPushButton *>(QStringLiteral("OkButton")), Qt::LeftButton);
    });
    com::call(obj.get(), QStringLiteral("ModifyPwd"), {cn, QStringLiteral("Admin")});
    // Empty means NULL or no bytes in the column, the same state as a user added without a
    // password.
    EXPECT_TRUE(storedPassword(adminId).isEmpty());
    auto w = openLogin();
    EXPECT_TRUE(attempt(*w, QStringLiteral("Admin"), QString()));
}

// On a first start nothing is registered: the program's own server, set up
// and answering, is registered without a question and its account sets are
// listed at once.
TEST_F(LoginTest, FirstStartRegistersTheLocalServerWhenItAnswers)
{
    // Takes away the registration that SetUp made, which is what makes this a first start.
    settings::DeleteSetting(QStringLiteral("ZqSyJxc"));
    login::frmLogin_2 w;
    w.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(QLatin1Char('\n')).toStdString();
    // No registration window may be waiting. The silence of the message list alone would not show
    // that, since a window is not a message.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_GE(child<QComboBox>(&w, "cmbDbList")->findText(acct), 0);
    EXPECT_TRUE(child<QPushButton>(&w, "cmdLogin")->isEnabled());

    // The registration is read back from the settings: the local server under postgres, with no
    // password stored.
    const login::RegisteredServer r = login::registeredServer();
    EXPECT_EQ(r.name, QStringLiteral("(local)"));
    EXPECT_EQ(r.login, QStringLiteral("postgres"));
    EXPECT_TRUE(r.password.isEmpty());
}

// The program's own server points at a folder where no server was ever set
// up while the guard lives: the first start has nothing to register.
class NoLocalServer {
public:
    // Both members are already built when the body runs, so the former value is saved and the
    // empty folder exists before the variable is pointed at it.
    NoLocalServer() : m_previous(qgetenv("ZQ_PGDATA")) { qputenv("ZQ_PGDATA", QFile::encodeName(m_empty.path())); }
    ~NoLocalServer() { restore(); }
    // May be called early to bring the real server back while the object lives on; the destructor
    // then just does the same again. An empty former value is treated as not set, so the variable
    // is removed instead of being left empty.
    void restore()
    {
        if (m_previous.isEmpty())
            qunsetenv("ZQ_PGDATA");
        else
            qputenv("ZQ_PGDATA", m_previous);
    }

private:
    QByteArray m_previous;
    QTemporaryDir m_empty;
};

TEST_F(LoginTest, RegisteringAServerKeepsThePasswordEnciphered)
{
    // Clears the registration first and only then plants the list position, which lies in the same
    // tree and would be deleted with it. 999 is far beyond the number of sets listed.
    settings::DeleteSetting(QStringLiteral("ZqSyJxc"));
    settings::SaveSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("Login"), QStringLiteral("DbList.ListIndex"),
                          QStringLiteral("999"));
    // Holds a semicolon, both kinds of quotes and characters outside ASCII, so that a fault in
    // quoting or encoding would show when it is read back.
    const QString secret = QStringLiteral("Pa;ss'wo\"rd-明文");
    QString proposed;
    NoLocalServer noLocal;
    // The handler refers to the local variables directly; it runs inside show() or processEvents()
    // below, while they still exist.
    zqtest::whenModal<login::frmServer>([&](login::frmServer *f) {
        // The server had to be absent just long enough for the registration window to open. From
        // here on it must be found again, or the final OK could not register it.
        noLocal.restore();
        proposed = f->findChild<QLineEdit *>(QStringLiteral("txtServer"))->text();
        auto *server = f->findChild<QLineEdit *>(QStringLiteral("txtServer"));
        // An empty name is refused with a message and the window stays, so the same window can be
        // filled in properly afterwards.
        server->clear();
        QTest::mouseClick(f->findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);   // refused
        server->setText(proposed);
        f->findChild<QLineEdit *>(QStringLiteral("txtPwd"))->setText(secret);
        QTest::mouseClick(f->findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
    });
    login::frmLogin_2 w;
    w.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(proposed, QStringLiteral("(local)"));
    // The first message comes from the login window, which found nothing registered; the second
    // comes from the click with the empty name.
    EXPECT_EQ(prompts(), (QStringList{QStringLiteral("服务器名称不存在，请先注册服务器！"), QStringLiteral("请输入服务器名称！")}));
    // Registered, then listed; a stored position past the end picks the first.
    auto *list = child<QComboBox>(&w, "cmbDbList");
    EXPECT_GE(list->findText(acct), 0);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_TRUE(child<QPushButton>(&w, "cmdLogin")->isEnabled());

    const login::RegisteredServer r = login::registeredServer();
    EXPECT_EQ(r.name, QStringLiteral("(local)"));
    // The password must come back unchanged, so it is stored in a form that can be turned back,
    // unlike the hashes of the account set's users.
    EXPECT_EQ(r.password, secret);
    // Reads the settings from the disk, past the settings functions, to see what is really
    // written. Two pieces of the password are looked for, one ASCII and one not, so a partly
    // readable value would be found too.
    QFile file(settings::settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(text.contains(QStringLiteral("Pa;ss")));
    EXPECT_FALSE(text.contains(QStringLiteral("明文")));
}

// A server on the network is registered with its root: the one it shows once
// the user confirmed its fingerprint, or a file copied from the server PC
// that signed what the server shows. Nothing else is trusted or registered.
TEST_F(LoginTest, RegisteringANetworkServerTrustsOnlyTheRootTheUserConfirmed)
{
    const QString server = zqtest::secondServer().server;
    const db::ServerAddress at = database::ServerLogin{server, {}, {}}.address();
    // The root this machine already holds for the second server. It is kept here because the loop
    // deletes the stored file before each case; the ASSERT makes sure there is something to put
    // back.
    const QSslCertificate storeRoot = db::trustedRoot(at);
    ASSERT_FALSE(storeRoot.isNull());
    // Another TLS server with a certificate of its own; its file serves as a root that did not
    // sign what the second server shows.
    const zqtest::RogueTlsServer rogue;
    // Puts the root back when the test ends, also when an ASSERT in the loop leaves the function
    // early. Other tests that use the second server rely on it.
    struct Restore {
        db::ServerAddress at;
        QSslCertificate root;
        ~Restore() { db::trustRoot(at, root); }
    } restore{at, storeRoot};
    struct Case {
        const char *what;
        QString rootFile;
        int answer;   // to the fingerprint question, 0 when none is asked
        bool registered;
        QString says;
    };
    // The two refusals come first, each followed by a check that nothing was trusted. The last
    // case registers the server, and the check after the loop builds on the root it leaves behind.
    const Case cases[] = {
        {"fingerprint not confirmed", {}, ui::mb::No, false, QStringLiteral("本机第一次注册服务器“%1”")},
        {"a root file that did not sign it", rogue.certificateFile(), 0, false,
         QStringLiteral("服务器“%1”出示的证书不是由文件“%2”中的根证书签发的").arg(server, rogue.certificateFile())},
        {"fingerprint confirmed", {}, ui::mb::Yes, true, QStringLiteral("本机第一次注册服务器“%1”")},
        {"the root file of the server PC", zq::db::LocalServer(zqtest::tempDir() + QStringLiteral("/second-pg")).rootCertificateFile(),
         0, true, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Makes every case a first registration. Without it the root confirmed in the third case
        // would still be trusted in the fourth, and the root file would not be what decides.
        QFile::remove(db::trustedRootFile(at));
        // A known registration to fall back on: after a refusal the name must still be "(local)".
        login::saveRegisteredServer(QStringLiteral("(local)"), QStringLiteral("postgres"), QString());
        MsgBoxHook::clear();
        // An answer is queued only where a question is expected.
        if (c.answer) MsgBoxHook::enqueue(c.answer);
        login::frmServer f;
        f.show();
        f.findChild<QLineEdit *>(QStringLiteral("txtServer"))->setText(server);
        f.findChild<QLineEdit *>(QStringLiteral("txtUser"))->setText(QStringLiteral("shop"));
        f.findChild<QLineEdit *>(QStringLiteral("txtPwd"))->setText(QStringLiteral("pw"));
        f.findChild<QLineEdit *>(QStringLiteral("txtRootFile"))->setText(c.rootFile);
        QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
        EXPECT_EQ(f.IsOk(), c.registered);
        EXPECT_EQ(login::registeredServer().name, c.registered ? server : QStringLiteral("(local)"));
        // Trust and registration go together: after a refusal no root may be left stored, after a
        // success it is exactly the second server's own.
        EXPECT_EQ(db::trustedRoot(at), c.registered ? storeRoot : QSslCertificate());
        if (c.says.isEmpty()) {
            EXPECT_EQ(prompts(), QStringList{});
        } else {
            ASSERT_EQ(prompts().size(), 1);
            EXPECT_TRUE(prompts()[0].contains(c.says.arg(server))) << prompts()[0].toStdString();
            // The question must show the beginning of the fingerprint of the server's root, since
            // that is what the user compares before answering.
            if (c.answer) EXPECT_TRUE(prompts()[0].contains(db::fingerprint(storeRoot).left(47)));
        }
    }
    // Registered again: the root it trusts is asked about no more.
    MsgBoxHook::clear();
    login::frmServer again;
    again.findChild<QLineEdit *>(QStringLiteral("txtServer"))->setText(server);
    QTest::mouseClick(again.findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
    EXPECT_TRUE(again.IsOk());
    EXPECT_EQ(prompts(), QStringList{});
    login::saveRegisteredServer(QStringLiteral("(local)"), QStringLiteral("postgres"), QString());
}

// A machine that took a registered server's address, with a root of its
// own: 注册服务器 without a root file refuses it naming the server, however
// many questions are answered 是; the registered root stays, and the login
// that follows sends the machine nothing it could try passwords against.
TEST_F(LoginTest, ARegisteredServerShowingAnotherRootIsRefusedWhateverIsAnswered)
{
    const zqtest::RogueTlsServer rogue;
    const db::ServerAddress at = database::ServerLogin{rogue.address(), {}, {}}.address();
    // Called for its effect, not its result: the root file read next lies in the folder of this
    // second server.
    zqtest::secondServer();
    const QSslCertificate storeRoot =
        db::readRootFile(db::LocalServer(zqtest::tempDir() + QStringLiteral("/second-pg")).rootCertificateFile());
    // Stores the second server's root under the other machine's address. To the program this looks
    // like a known server that suddenly shows a certificate from a different root.
    db::trustRoot(at, storeRoot);
    login::saveRegisteredServer(QStringLiteral("(local)"), QStringLiteral("postgres"), QString());
    MsgBoxHook::clear();
    // More answers than could be needed. The single message counted below shows that the refusal
    // is a statement and not a question that a Yes could get past.
    for (int i = 0; i < 3; ++i) MsgBoxHook::enqueue(ui::mb::Yes);
    login::frmServer f;
    f.show();
    f.findChild<QLineEdit *>(QStringLiteral("txtServer"))->setText(rogue.address());
    f.findChild<QLineEdit *>(QStringLiteral("txtUser"))->setText(QStringLiteral("shop"));
    f.findChild<QLineEdit *>(QStringLiteral("txtPwd"))->setText(QStringLiteral("pw"));
    QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
    EXPECT_FALSE(f.IsOk());
    EXPECT_EQ(login::registeredServer().name, QStringLiteral("(local)"));
    // The stored root must be the one from before; the root the machine showed may not have
    // replaced it.
    EXPECT_EQ(db::trustedRoot(at), storeRoot);
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts()[0].contains(QStringLiteral("服务器“%1”出示的证书与本机登记的根证书不符").arg(rogue.address())))
        << prompts()[0].toStdString();
    // The same address without the registration window: the connection itself has to fail, not
    // just the form.
    EXPECT_THROW(db::Connection(QStringLiteral("Provider=PostgreSQL;Server=%1;User ID=shop;PassWord=pw;DataBase=zq_x;"
                                               "ConnectionTimeout=5")
                                    .arg(rogue.address())),
                 zq::Error);
    // Asked after both attempts, the form and the direct connection. SCRAM is PostgreSQL's
    // password exchange; neither its first message nor the proof computed from the password may
    // have arrived, so the connection must end at the certificate.
    EXPECT_FALSE(rogue.gotScramStart());
    EXPECT_FALSE(rogue.gotProof());
    MsgBoxHook::clear();
    // The stored root is a file and would outlast the test, so it is removed again.
    QFile::remove(db::trustedRootFile(at));
}

// The registered name is "ignored" because the server passed in decides. For the network server
// the registered user and password go into the string; for "(local)" they are dropped for the work
// user and an empty password, although the same registration is passed.
TEST_F(LoginTest, ConnectionStringsCarryTheRegisteredLoginExceptToTheLocalServer)
{
    const login::RegisteredServer registered{QStringLiteral("ignored"), QStringLiteral("shop"),
                                             QStringLiteral("a;b'c\"d")};
    // On the local server a set the owner role owns (the master is one)
    // is the server's work login's, never the superuser's.
    struct Case {
        QString server;
        QString user;
        QString password;
        QString database;
    } cases[] = {
        {QStringLiteral("db.example.com:5433"), QStringLiteral("shop"), QStringLiteral("a;b'c\"d"), QStringLiteral("zq_shop")},
        {QStringLiteral("(local)"), db::LocalServer::workUser(), QString(), database::masterDatabaseName()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.server.toStdString());
        const auto serverLogin = login::serverLogin(c.server, registered);
        // Both builders are checked in one go, as the account set and the master list are reached
        // with the same login. The text is parsed again, so a password with separators and quotes
        // must survive being written and read.
        for (const QString &text : {login::accountConnString(serverLogin, c.database, 6),
                                    login::masterConnString(serverLogin)}) {
            const db::ConnectionString cs(text);
            EXPECT_EQ(cs.server(), c.server);
            EXPECT_EQ(cs.userId(), c.user);
            EXPECT_EQ(cs.password(), c.password);
        }
        // The timeout asked for, 6, must arrive in the string; the login window's own strings
        // carry 10.
        EXPECT_EQ(db::ConnectionString(login::accountConnString(serverLogin, c.database, 6))
                      .connectionTimeout(),
                  6);
    }
}

TEST_F(LoginTest, ANewAccountSetsManagerLogsIn)
{
    database::ServerLogin local;
    struct Case {
        QString name;
        QString password;
    } cases[] = {
        {QStringLiteral("系统管理员"), QString()},
        {QStringLiteral("店长"), QStringLiteral("s3;cret")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Adds the manager to this test's account set and gives back the new user's id, which the
        // checks below use.
        const int id = database::addManager(local, dbName, c.name, c.password);
        EXPECT_TRUE(common::isManager(cn, id));
        EXPECT_EQ(storedPassword(id).isEmpty(), c.password.isEmpty());
        auto w = openLogin();
        // With a password set, the empty box must be refused first; the same window then takes the
        // right one. For the manager without a password the empty box is the right entry.
        if (!c.password.isEmpty()) {
            EXPECT_FALSE(attempt(*w, c.name, QString()));
        }
        EXPECT_TRUE(attempt(*w, c.name, c.password));
    }
    // The name was already added in the loop, so adding it again must throw instead of making a
    // second user of that name.
    EXPECT_THROW(database::addManager(local, dbName, QStringLiteral("店长"), QString()), zq::Error);
}

TEST(LoginVersions, CompareAsNumbersSegmentBySegment)
{
    struct Case {
        const char *program;
        const char *recorded;
        int expected;
    } cases[] = {
        {"6.5.0.0", "", 2},
        {"6.5.0.0", "6.5.0", 2},         // fewer than four parts
        {"6.5.0.0", "6.4.9.9", 2},
        {"6.5.0.0", "6.5.0.0", 0},
        {"6.5.0.0", "6.5.0.0.7", 0},     // past the fourth: ignored
        {"6.5.0.0", "6.10.0.0", 1},      // as text 6.10 < 6.5; as numbers it is newer
        {"6.10.0.0", "6.9.0.0", 2},
        {"6.5.2.0", "6.5.10b.0", 1},     // leading digits count
    };
    for (const Case &c : cases)
        EXPECT_EQ(login::CompareVersion(QString::fromLatin1(c.program), QString::fromLatin1(c.recorded)), c.expected)
            << c.program << " vs " << c.recorded;

    EXPECT_LT(login::compareVersions(QStringLiteral("6.5.20110901"), QStringLiteral("6.10.1")), 0);
    EXPECT_LT(login::compareVersions(QString(), QStringLiteral("6.5.20110901")), 0);
    EXPECT_EQ(login::compareVersions(QStringLiteral("6.5"), QStringLiteral("6.5.0.0")), 0);
    EXPECT_GT(login::compareVersions(QStringLiteral("6.5.20110901"), QStringLiteral("6.5.20110210")), 0);
}

#include "login_test.moc"
