/*
 * Follows the operation log from writing through listing to clearing: entries go in by way of the
 * registered component, frmMainLog lists them by user and text, and its clear button deletes what
 * is listed. LogTest makes one account set for the suite and rewrites the log before a test, with
 * rows placed on both sides of today's limits. The viewer() helper points the log module at that
 * set, loads the form, sets the filters and refreshes. The connection string given to
 * SetConnString is shared state, so a test that points it elsewhere puts it back. Message boxes go
 * through MsgBoxHook, where answers are queued before the click and the prompts read after it.
 */
#include "com/registry.h"
#include "cuttingproxy.h"
#include "common/context.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "oplog/frmMainLog.h"
#include "oplog/logman.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHostAddress>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using zq::ui::MsgBoxHook;
namespace mb = zq::ui::mb;

namespace {

// Returns the first field of each record in query order. NULL becomes "<null>", so that it stays
// distinct from an empty text.
QStringList column(const QString &cn, const QString &sql, const QVariantList &params = {})
{
    zq::db::Recordset rs;
    rs.Open(sql, cn, params);
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) out << (rs[0].isNull() ? QStringLiteral("<null>") : rs[0].toString());
    return out;
}

// One account set for the file: two users (a manager and a clerk) and a log
// spread around today's edges, rewritten before each test.
class LogTest : public ::testing::Test {
protected:
    // The components are registered here because the first test creates one by its program name.
    // The connection string lives on the heap from here until TearDownTestSuite deletes it.
    static void SetUpTestSuite()
    {
        zq::oplog::registerLogComponents();
        cn = new QString(zqtest::freshAccountSet());
        zq::db::Connection c(*cn);
        c.Execute(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values "
                                 "(1, '张三', 1), (2, '李四', 0)"));
    }
    static void TearDownTestSuite() { delete cn; }

    void SetUp() override
    {
        MsgBoxHook::clear();
        // The rows at 00:00:00 and 23:59:59 today belong to the day; the one a second earlier and
        // the one at tomorrow's midnight do not. The tests never touch the date filter, so with no
        // other filter the viewer should list B, F and A, newest first.
        const QDate today = QDate::currentDate();
        const struct { int user; QDateTime at; QVariant text; } rows[] = {
            {1, QDateTime(today, QTime(0, 0, 0)), QStringLiteral("新增商品 A")},
            {2, QDateTime(today, QTime(23, 59, 59)), QStringLiteral("删除商品 B")},
            {1, QDateTime(today.addDays(1), QTime(0, 0, 0)), QStringLiteral("新增商品 C")},
            {2, QDateTime(today.addDays(-1), QTime(23, 59, 59)), QStringLiteral("新增商品 D")},
            {1, QDateTime(today, QTime(12, 0, 0)), QVariant()},   // no text: never listed
            {99, QDateTime(today, QTime(10, 0, 0)), QStringLiteral("新增 F")},   // user since removed
        };
        zq::db::Connection c(*cn);
        // Emptied first, so the log holds just these six rows whatever an earlier test or loop
        // pass wrote or deleted. User 99 has no row in t_User, yet the entry must still be listed.
        c.Execute(QStringLiteral("delete from t_userLog"));
        for (const auto &r : rows)
            c.Execute(QStringLiteral("insert into t_userLog (FUserID, FEditTime, FMoudle, FContext, FIPaddress, "
                                     "FTranType) values (?, ?, '商品', ?, '10.0.0.9', '商品资料')"),
                      {r.user, r.at, r.text});
    }

    // The viewer as the user would open it, filtered and refreshed.
    std::unique_ptr<zq::oplog::frmMainLog> viewer(int userId, const QString &user, const QString &content)
    {
        // `userId` is who is looking, which decides the right to clear; `user` and `content` are
        // only filters. The connection string must be set before Form_Load, which needs the
        // database. The form is never shown, so Form_Load is called by hand.
        zq::oplog::SetConnString(*cn);
        auto form = std::make_unique<zq::oplog::frmMainLog>();
        form->setUserID(userId);
        form->Form_Load();
        auto *cbo = form->findChild<QComboBox *>(QStringLiteral("cboUser"));
        // An unknown name gives index -1 and leaves the box without a selection, which the check
        // below reports.
        cbo->setCurrentIndex(cbo->findText(user));
        EXPECT_EQ(cbo->currentText(), user);
        form->findChild<QLineEdit *>(QStringLiteral("txtContext"))->setText(content);
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("cmdRefresh")), Qt::LeftButton);
        return form;
    }

    static QStringList gridColumn(const zq::ui::FlexGrid *grid, const char *key)
    {
        QStringList out;
        // Starts below the fixed header rows, so an empty listing gives an empty list.
        const int c = grid->ColIndex(QString::fromLatin1(key));
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r) out << grid->TextMatrix(r, c);
        return out;
    }

    static QStringList remaining()
    {
        // Reads the whole table, oldest first and past any filter of the viewer, so rows that were
        // not listed are watched too. The row without text appears as "<null>".
        return column(*cn, QStringLiteral("select FContext from t_userLog order by FEditTime"));
    }

    static QString *cn;
};
QString *LogTest::cn = nullptr;

}  // namespace

TEST_F(LogTest, SaveLogThroughTheComponentStoresTextsAsGivenWithServerTimeAndIsListed)
{
    // An entry saved without an address gets this machine's own, or an empty text when only the
    // loopback address is known. It is never NULL, which is checked separately below because NULL
    // and '' both read as an empty string.
    QHostAddress local(zq::common::localIpAddress());
    const QString ownAddress = local.isLoopback() ? QString() : local.toString();
    const struct { const char *ip; QString stored; const char *text; } cases[] = {
        {"10.0.0.5", QStringLiteral("10.0.0.5"), "修改商品 'X01' 的价格"},
        {"", ownAddress, "删除商品 Y"},
    };
    auto log = zq::com::createObject(QStringLiteral("Zq_LogMan.HandleLog"));   // callers' spelling
    for (const auto &c : cases) {
        zq::com::call(log.get(), QStringLiteral("SaveLog"),
                      {*cn, 2, QString::fromLatin1(c.ip), QStringLiteral("商品资料"), QStringLiteral("基础资料"),
                       QString::fromUtf8(c.text)});
        zq::db::Recordset rs;
        // The age is worked out by the server against its own clock, so under 60 seconds means the
        // time stored agrees with the server's. Looking the row up by its full text also shows
        // that the quotes around X01 were stored unchanged.
        rs.Open(QStringLiteral("select *, abs(extract(epoch from localtimestamp - FEditTime)) as FAge "
                               "from t_userLog where FContext = ?"),
                *cn, {QString::fromUtf8(c.text)});
        ASSERT_FALSE(rs.Eof()) << c.text;
        EXPECT_EQ(rs["FIPaddress"].toString(), c.stored) << c.text;
        EXPECT_FALSE(rs["FIPaddress"].isNull());
        EXPECT_EQ(rs["FUserID"].toInt(), 2);
        EXPECT_EQ(rs["FMoudle"].toString(), QStringLiteral("基础资料"));
        EXPECT_EQ(rs["FTranType"].toString(), QStringLiteral("商品资料"));
        EXPECT_LT(rs["FAge"].toDouble(), 60.0);
    }

    // Both new entries belong to user 2, 李四. Of the rows from SetUp only B fits as well: A and C
    // belong to user 1, D is from yesterday, and F has another user and lacks the word.
    auto form = viewer(1, QStringLiteral("李四"), QStringLiteral("商品"));
    const zq::ui::FlexGrid *grid = form->grid();
    // Newest first: the row from the last second of today, then the two just written.
    const QStringList texts = gridColumn(grid, "FContext");
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], QStringLiteral("删除商品 B"));
    // Compared as a set, since the two entries are written one right after the other and their
    // order should not matter.
    EXPECT_EQ(QSet<QString>(texts.begin() + 1, texts.end()),
              (QSet<QString>{QStringLiteral("修改商品 'X01' 的价格"), QStringLiteral("删除商品 Y")}));
    EXPECT_EQ(gridColumn(grid, "FEditTime")[0], QDate::currentDate().toString("yyyy-MM-dd") + " 23:59:59");
    EXPECT_EQ(gridColumn(grid, "FUserName").value(1), QStringLiteral("李四"));
    EXPECT_EQ(gridColumn(grid, "FTranType").value(1), QStringLiteral("商品资料"));
}

// Compares the table before and after clearing, so a row deleted without being listed fails just
// as a listed row left behind does.
TEST_F(LogTest, ClearingRemovesExactlyTheRowsTheFiltersList)
{
    const struct {
        const char *user;
        const char *content;
        QStringList listed;   // FContext, newest first
    } cases[] = {
        {"(全部)", "", {"删除商品 B", "新增 F", "新增商品 A"}},
        {"张三", "", {"新增商品 A"}},
        {"(全部)", "新增", {"新增 F", "新增商品 A"}},
        {"李四", "新增", {}},
        {"(全部)", "商品 B", {"删除商品 B"}},
    };
    for (const auto &c : cases) {
        // The framework runs SetUp once per test, but each pass deletes rows, so the log is
        // rewritten here for the next case.
        SetUp();
        const QString user = QString::fromUtf8(c.user);
        auto form = viewer(1, user, QString::fromUtf8(c.content));
        EXPECT_EQ(gridColumn(form->grid(), "FContext"), c.listed) << c.user << " / " << c.content;
        const QStringList before = remaining();

        MsgBoxHook::clear();
        MsgBoxHook::enqueue(mb::Yes);
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("cmdClear")), Qt::LeftButton);

        // Takes one occurrence of each listed text out of the earlier content. For 新增 with all
        // users, D, A, F, <null>, B, C loses F and A, and D, <null>, B, C must remain in that
        // order.
        QStringList expected = before;
        for (const QString &gone : c.listed) expected.removeOne(gone);
        EXPECT_EQ(remaining(), expected) << c.user << " / " << c.content;
        // The question and the success message both come even for 李四 with 新增, where the list is
        // empty and nothing is deleted.
        ASSERT_EQ(MsgBoxHook::messages().size(), 2);
        EXPECT_EQ(MsgBoxHook::messages()[0].prompt, QStringLiteral("是否清除表格中的操作日记？"));
        EXPECT_EQ(MsgBoxHook::messages()[1].prompt, QStringLiteral("清除日志成功！"));
        EXPECT_EQ(form->grid()->Rows(), form->grid()->FixedRows()) << "refreshed after clearing";
    }
}

// With the server gone after the log was listed, 清除 says that nothing
// was deleted and that it can be done again, naming the server; the log
// stays whole and listed.
TEST_F(LogTest, ClearingMeetingAServerOutOfReachSaysNothingWasDeleted)
{
    // The statement to cut at is one that is never sent, so the listing below passes through
    // undisturbed; the server only goes away when the proxy is destroyed.
    std::optional<zqtest::CuttingProxy> server(std::in_place, zqtest::Cut::BeforeStatement, "never sent");
    const QString through = server->connString(*cn);
    zq::oplog::SetConnString(through);
    auto form = std::make_unique<zq::oplog::frmMainLog>();
    form->setUserID(1);
    form->Form_Load();
    form->cmdRefresh_Click();
    const int listed = form->grid()->Rows();
    // Something must be listed, or an untouched grid at the end would prove nothing.
    ASSERT_GT(listed, form->grid()->FixedRows());
    // Ends the route to the server. Idle connections are closed next, so that clearing has to
    // connect again and not reuse one made earlier.
    server.reset();
    zq::db::closeIdleConnections();
    MsgBoxHook::clear();
    MsgBoxHook::enqueue(mb::Yes);
    // Reads over the direct connection string and not through the proxy, so the table can still be
    // checked once the form's own route is gone.
    const QStringList before = remaining();
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("cmdClear")), Qt::LeftButton);
    QStringList prompts;
    for (const auto &m : MsgBoxHook::messages()) prompts << m.prompt;
    EXPECT_EQ(prompts, (QStringList{QStringLiteral("是否清除表格中的操作日记？"),
                                    QStringLiteral("未删除：无法连接数据库服务器“本机”：服务器没有运行。"
                                                   "日志没有删除，可以再次删除。")}));
    EXPECT_EQ(remaining(), before);
    // The failed clear must not refresh the grid either, as that would empty a list whose rows
    // still exist.
    EXPECT_EQ(form->grid()->Rows(), listed);
    // Gives the module back the direct connection string; the proxy's leads nowhere from now on.
    zq::oplog::SetConnString(*cn);
}

TEST_F(LogTest, ClearingNeedsAManagerAndAYes)
{
    // The question comes before the check of rights, so a clerk who answers Yes sees two prompts,
    // while a manager's No ends after the first. A user id missing from t_User is treated like a
    // clerk.
    const struct {
        int userId;
        int answer;
        QStringList prompts;
    } cases[] = {
        {2, mb::Yes, {"是否清除表格中的操作日记？", "只有管理员才能清除操作日记！"}},    // a clerk
        {77, mb::Yes, {"是否清除表格中的操作日记？", "只有管理员才能清除操作日记！"}},   // no such user
        {1, mb::No, {"是否清除表格中的操作日记？"}},                                     // the manager says no
    };
    for (const auto &c : cases) {
        // No rewriting between cases is needed here: nothing may be deleted, so each case finds
        // the same log.
        const QStringList before = remaining();
        auto form = viewer(c.userId, QStringLiteral("(全部)"), QString());
        const int listed = form->grid()->Rows();
        MsgBoxHook::clear();
        MsgBoxHook::enqueue(c.answer);
        form->cmdClear_Click();
        QStringList prompts;
        for (const auto &m : MsgBoxHook::messages()) prompts << m.prompt;
        EXPECT_EQ(prompts, c.prompts) << c.userId;
        EXPECT_EQ(remaining(), before) << c.userId;
        EXPECT_EQ(form->grid()->Rows(), listed);
    }
}
