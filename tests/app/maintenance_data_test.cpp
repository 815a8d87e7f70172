// Clearing old data only behind a backup, backups that never share a
// name, and the checkpoint-and-vacuum run kept to managers.

#include "cuttingproxy.h"
#include "dbcheck.h"
#include "handsession.h"
#include "roguetls.h"
#include "secondserver.h"
#include "database/accountsets.h"
#include "db/localserver.h"
#include "db/servertrust.h"
#include "app/appdialogs.h"
#include "app/frmClearData.h"
#include "app/maintenance.h"
#include "app/module1.h"
#include "common/context.h"
#include "core/error.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "testenv.h"
#include "ui/msgbox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using zq::ui::MsgBoxHook;
namespace mb = zq::ui::mb;

namespace {

using zqtest::exec;
using zqtest::scalar;

int addUser(const QString &cn, const QString &name, bool manager)
{
    return scalar(cn, QStringLiteral("insert into t_User (FUserName, FManager) values (?, ?) returning FUserID"),
                  {name, manager ? 1 : 0})
        .toInt();
}

void setBackupFolder(const QString &folder)
{
    zq::settings::SaveSetting(QString::fromLatin1(zq::app::BackupFolderApp),
                              QString::fromLatin1(zq::app::BackupFolderSection),
                              QString::fromLatin1(zq::app::BackupFolderKey), folder);
}

// A dump as the clerk is told of it: by its name in the folder as set.
QString namedIn(const QString &folder, const QString &path)
{
    return QStringLiteral("备份文件夹“%1”中的文件“%2”").arg(folder, QFileInfo(path).fileName());
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

bool isCustomDump(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "PGDMP";
}

// An account set of its own, listed or not in zq_DbList, with a stand-in
// sp_cleardata that only records how it was called.
class MaintenanceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        cn = zqtest::freshAccountSet(&dbName);
        master = zqtest::masterConnString();
        acctName = QStringLiteral("测试帐套 ") + dbName;
        exec(cn, QStringLiteral("create table clear_calls (FEndDate date, FDelItem integer, FClsBal integer)"));
        // Replaces the account set's own procedure (same argument names).
        exec(cn, QStringLiteral("create or replace function sp_cleardata(EndDate date, DelItem integer, clsBal integer) "
                                "returns void language sql as $$ "
                                "insert into clear_calls values (EndDate, DelItem, clsBal) $$"));
        zq::app::SetConnString(cn);
        zq::app::SetMasterConnString(master);
        zq::app::SetAcctName(acctName);
        zq::app::SetUserID(addUser(cn, QStringLiteral("boss"), true));
        zq::app::SetIsManager(true);
        const QDate today = QDate::currentDate();
        zq::app::SetCurYear(today.year());
        zq::app::SetCurPeriod(today.month());
        MsgBoxHook::clear();
    }
    void TearDown() override
    {
        exec(master, QStringLiteral("delete from zq_DbList where FDbFileName = ?"), {dbName});
        zq::settings::DeleteSetting(QString::fromLatin1(zq::app::BackupFolderApp),
                                    QString::fromLatin1(zq::app::BackupFolderSection));
        MsgBoxHook::clear();
    }
    void list()
    {
        exec(master, QStringLiteral("insert into zq_DbList (FDbName, FDbFileName) values (?, ?)"), {acctName, dbName});
    }
    int clearCalls() { return scalar(cn, QStringLiteral("select count(*) from clear_calls")).toInt(); }
    QStringList prompts()
    {
        QStringList out;
        for (const auto &m : MsgBoxHook::messages()) out << m.prompt;
        return out;
    }

    QString cn, dbName, master, acctName;
};

using ClearOldData = MaintenanceFixture;

TEST_F(ClearOldData, NothingIsRemovedWithoutABackup)
{
    const QString ask1 = QStringLiteral("您是否真的要删除“%1”之前的单据？")
                             .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    const QString ask2 = QStringLiteral("删除之前先把帐套备份到本机（服务器电脑）的备份文件夹，再删除单据。是否现在就备份并删除？");
    const QString blocker = zqtest::tempDir() + QStringLiteral("/not-a-folder");
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    const struct {
        const char *name;
        bool listed;
        bool backupFails;
        int monthShift;            // picked date moved by months
        QList<int> answers;
        QStringList expected;      // prompts; an entry "*" matches any error text
        bool cleared;
    } cases[] = {
        {"outside the current month", true, false, -1, {}, {QStringLiteral("只能删除当前期间范围内的数据！")}, false},
        {"first question answered No", true, false, 0, {mb::No}, {ask1}, false},
        {"second question answered No", true, false, 0, {mb::Yes, mb::No}, {ask1, ask2}, false},
        {"account set not listed", false, false, 0, {mb::Yes, mb::Yes}, {ask1, ask2, QStringLiteral("数据库不存在！")},
         false},
        {"backup fails", true, true, 0, {mb::Yes, mb::Yes}, {ask1, ask2, QStringLiteral("*")}, false},
        // The dump named before the bills go, and again at the end with how
        // it reaches the restore.
        {"backed up, then cleared", true, false, 0, {mb::Yes, mb::Yes}, {ask1, ask2, QStringLiteral("*"), QStringLiteral("*")},
         true},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec(master, QStringLiteral("delete from zq_DbList where FDbFileName = ?"), {dbName});
        if (c.listed) list();
        const QString folder = c.backupFails ? blocker + QStringLiteral("/backup")
                                             : zqtest::tempDir() + QStringLiteral("/clear-%1").arg(++n);
        setBackupFolder(folder);

        zq::app::frmClearData dlg;
        auto *date = dlg.findChild<QDateEdit *>(QStringLiteral("dtpDate"));
        date->setDate(QDate::currentDate().addMonths(c.monthShift));
        dlg.findChild<QCheckBox *>(QStringLiteral("Check1"))->setChecked(true);
        dlg.findChild<QCheckBox *>(QStringLiteral("chkClsBal"))->setChecked(false);
        MsgBoxHook::clear();
        for (int a : c.answers) MsgBoxHook::enqueue(a);
        dlg.cmdOK_Click();

        const QStringList got = prompts();
        ASSERT_EQ(got.size(), c.expected.size()) << got.join(QLatin1Char('|')).toStdString();
        for (int i = 0; i < got.size(); ++i) {
            if (c.expected[i] != u"*") {
                EXPECT_EQ(got[i], c.expected[i]);
            }
        }
        if (c.backupFails) {
            EXPECT_TRUE(got.last().contains(QStringLiteral("备份")));
        }
        EXPECT_EQ(clearCalls(), c.cleared ? 1 : 0);
        if (c.cleared) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            ASSERT_EQ(filesIn(folder).size(), 1);
            EXPECT_TRUE(isCustomDump(dlg.lastBackupFile()));
            EXPECT_EQ(scalar(cn, QStringLiteral("select FDelItem * 10 + FClsBal from clear_calls")).toInt(), 11);
            EXPECT_EQ(scalar(cn, QStringLiteral("select FEndDate from clear_calls")).toDate(), QDate::currentDate());
            EXPECT_EQ(got.value(2), QStringLiteral("帐套已备份到本机（服务器电脑）上%1。现在删除“%2”之前的单据。")
                                        .arg(namedIn(folder, dlg.lastBackupFile()),
                                             QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
            EXPECT_EQ(got.value(3), QStringLiteral("清除数据完成！删除之前的备份在本机（服务器电脑）上%1。需要用它恢复帐套时，"
                                                   "请商店的系统管理员先退出每台收银机和电脑上的本程序，再在本机（服务器电脑）上"
                                                   "运行 scripts/acctset restore %2 备份文件（步骤见说明书 README 中的“Backups”部分）。")
                                        .arg(namedIn(folder, dlg.lastBackupFile()), acctName));
            // Done as asked: told as news, not as a warning.
            EXPECT_EQ(zq::ui::mb::iconOf(MsgBoxHook::messages().value(3).buttons), zq::ui::mb::Information);
        } else if (!c.backupFails) {
            EXPECT_TRUE(filesIn(folder).isEmpty());
        }
    }
}

// 清除数据 through a proxy that drops its COMMIT or withholds COMMIT's
// answer, 确定 clicked on the window: its key settles the lost answer, the
// window says which, the bills go once (dropped: not at all until 确定 is
// pressed again; withheld: once, and the window is gone).
TEST_F(ClearOldData, ALostAnswerIsSettledAndTheWindowSaysWhich)
{
    list();
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString here = QStringLiteral("本机（服务器电脑）");
    const struct {
        const char *what;
        zqtest::Cut cut;
        bool unreachable;   // the server out of reach after the cut, past the look-up
        bool made;
        const char *said;
    } cases[] = {
        {"COMMIT dropped", zqtest::Cut::AfterStatement, false, false,
         "没有清除数据（与数据库服务器的连接在清除时中断，经核实没有清除），可以再次清除。"},
        {"its answer withheld", zqtest::Cut::AfterCommit, false, true,
         "清除数据完成！（与数据库服务器的连接在清除时中断，经核实已经清除。）删除之前的备份在本机（服务器电脑）上%1。"
         "需要用它恢复帐套时，请商店的系统管理员先退出每台收银机和电脑上的本程序，再在本机（服务器电脑）上"
         "运行 scripts/acctset restore %2 备份文件（步骤见说明书 README 中的“Backups”部分）。"},
        {"its answer withheld, not checked", zqtest::Cut::AfterCommit, true, true,
         "不知道是否已经清除数据：与数据库服务器的连接在清除时中断，一直没能核实。再次清除同一日期之前的单据不会多删。"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec(cn, QStringLiteral("delete from clear_calls"));
        const QString folder = zqtest::tempDir() + QStringLiteral("/clear-cut-%1").arg(++n);
        setBackupFolder(folder);
        zq::db::closeIdleConnections();
        zqtest::CuttingProxy proxy(c.cut, QByteArray("zq_SaveKey (FKey"));
        if (c.unreachable) proxy.onCut([&proxy] { proxy.refuseNewLinks(true); });
        zq::app::SetConnString(proxy.connString(cn));
        zq::app::frmClearData dlg;
        dlg.findChild<QDateEdit *>(QStringLiteral("dtpDate"))->setDate(QDate::currentDate());
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        auto *ok = dlg.findChild<QPushButton *>(QStringLiteral("cmdOK"));
        const auto pressOK = [&] {
            MsgBoxHook::clear();
            MsgBoxHook::enqueue(mb::Yes);
            MsgBoxHook::enqueue(mb::Yes);
            QTest::mouseClick(dlg.windowHandle(), Qt::LeftButton, {}, ok->mapTo(&dlg, ok->rect().center()));
        };
        pressOK();
        EXPECT_TRUE(proxy.didCut());
        const QStringList got = prompts();
        ASSERT_EQ(got.size(), 4) << got.join(QLatin1Char('|')).toStdString();
        // Asked that a backup is made, and the dump named before anything goes.
        EXPECT_EQ(got[1], QStringLiteral("删除之前先把帐套备份到%1的备份文件夹，再删除单据。是否现在就备份并删除？").arg(here));
        EXPECT_EQ(got[2], QStringLiteral("帐套已备份到%1上%2。现在删除“%3”之前的单据。").arg(here, namedIn(folder, dlg.lastBackupFile()), day));
        EXPECT_TRUE(isCustomDump(dlg.lastBackupFile()));
        const bool told = c.made && !c.unreachable;
        EXPECT_EQ(got[3], told ? QString::fromUtf8(c.said).arg(namedIn(folder, dlg.lastBackupFile()), acctName) : QString::fromUtf8(c.said));
        proxy.refuseNewLinks(false);
        EXPECT_EQ(clearCalls(), c.made ? 1 : 0);
        // Told done, the window is gone; else it stays for another press.
        EXPECT_EQ(dlg.isVisible(), !told);
        if (!c.made) {
            pressOK();
            EXPECT_TRUE(prompts().value(3).startsWith(QStringLiteral("清除数据完成！删除之前的备份在"))) << prompts().value(3).toStdString();
            EXPECT_FALSE(dlg.isVisible());
            EXPECT_EQ(clearCalls(), 1);
        }
        zq::app::SetConnString(cn);
        zq::db::closeIdleConnections();
    }
}

// The window proposes the open month's first day, so that what it offers
// keeps every bill of the open month; the hint follows what the box shows,
// an impossible date typed too, and the date mended after it.
TEST_F(ClearOldData, DateLabelAndDefaultChoices)
{
    zq::app::SetCurYear(2011);
    zq::app::SetCurPeriod(9);
    zq::app::frmClearData dlg;
    auto *date = dlg.findChild<QDateEdit *>(QStringLiteral("dtpDate"));
    auto *hint = dlg.findChild<QLabel *>(QStringLiteral("lblDate"));
    EXPECT_EQ(date->date(), QDate(2011, 9, 1));
    EXPECT_EQ(hint->text(), QStringLiteral("(不含2011-09-01)"));
    date->setDate(QDate(2011, 9, 15));
    EXPECT_EQ(hint->text(), QStringLiteral("(不含2011-09-15)"));
    dlg.show();
    date->setFocus();
    for (const char *typed : {"20110230", "20110920"}) {
        // Clicked at the year, as a clerk starts the date again.
        QLineEdit *edit = date->findChild<QLineEdit *>();
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(3, edit->height() / 2));
        QTest::keyClicks(date, QString::fromLatin1(typed));
        const QString shown = date->text();
        EXPECT_EQ(hint->text(), QStringLiteral("(不含%1)").arg(shown)) << typed;
    }
    EXPECT_EQ(date->text(), QStringLiteral("2011-09-20"));
    EXPECT_EQ(date->date(), QDate(2011, 9, 20));
    EXPECT_FALSE(dlg.findChild<QCheckBox *>(QStringLiteral("Check1"))->isChecked());
    EXPECT_TRUE(dlg.findChild<QCheckBox *>(QStringLiteral("chkClsBal"))->isChecked());
}

TEST_F(ClearOldData, BackupNamesNeverCollide)
{
    const QString folder = zqtest::tempDir() + QStringLiteral("/names");
    const QDateTime when(QDate(2011, 9, 3), QTime(14, 3, 0));
    QStringList paths;
    for (int i = 0; i < 3; ++i) paths << zq::app::reserveBackupFile(folder, QStringLiteral("acct01"), when);
    EXPECT_EQ(paths, (QStringList{folder + QStringLiteral("/acct01_20110903_140300.dump"),
                                  folder + QStringLiteral("/acct01_20110903_140300_2.dump"),
                                  folder + QStringLiteral("/acct01_20110903_140300_3.dump")}));

    // Two real backups within the same second: two complete files.
    const QString first = zq::app::backupAccountSet(cn, folder);
    const QString second = zq::app::backupAccountSet(cn, folder);
    EXPECT_NE(first, second);
    EXPECT_TRUE(isCustomDump(first));
    EXPECT_TRUE(isCustomDump(second));
    EXPECT_EQ(filesIn(folder).size(), 5);
}

// The backup of a set on the store's server reaches it with the root this PC
// registered; at that address, a machine with a certificate of its own gets
// no proof from pg_dump, and the clerk is told which server was refused.
TEST(Backup, DumpsOnlyFromTheServerWhoseRootThisPCTrusts)
{
    const zqtest::SecondServer &store = zqtest::secondServer();
    const QString database = store.freshAccountSet();
    const QString folder = zqtest::tempDir() + QStringLiteral("/store-backup");
    auto connString = [&](const QString &server) {
        return zq::database::connectionString({server, store.user, store.password}, database);
    };
    EXPECT_TRUE(isCustomDump(zq::app::backupAccountSet(connString(store.server), folder)));

    const zqtest::RogueTlsServer rogue;
    const zq::db::ServerAddress at = zq::database::ServerLogin{rogue.address(), {}, {}}.address();
    zq::db::trustRoot(at, zq::db::trustedRoot(zq::database::ServerLogin{store.server, {}, {}}.address()));
    try {
        zq::app::backupAccountSet(connString(rogue.address()), folder);
        ADD_FAILURE() << "backed up from the rogue";
    } catch (const zq::Error &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("数据库服务器“%1”出示的证书与本机登记的不符").arg(rogue.address())))
            << e.description().toStdString();
    }
    EXPECT_GE(rogue.connections(), 1);
    EXPECT_FALSE(rogue.gotScramStart());
    EXPECT_FALSE(rogue.gotProof());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

// A table a till's login keeps locked (a hand-typed `lock table` under a
// statement that runs on) is no stop for the backup: pg_dump waits a few
// seconds for each lock, and the holder is ended as a waiting save would
// end it, the window drawn meanwhile. One the server may not end (a
// superuser's) is named, with the set by its name, and the failure says it
// may be tried again; nothing is left in the folder.
TEST(Backup, ATableKeptLockedIsEndedOrNamedWithinItsBound)
{
    const zqtest::SecondServer &store = zqtest::secondServer();
    const QString database = store.freshAccountSet();
    const QString cs = zq::database::connectionString({store.server, store.user, store.password}, database);
    const QString folder = zqtest::tempDir() + QStringLiteral("/locked-backup");
    {
        zqtest::HandSession till({store.server, store.user, store.password}, database);
        EXPECT_EQ(till.value("select zq_server.prove_session(md5('made up'))"), QStringLiteral("t"));
        till.exec("set statement_timeout = 0");
        till.exec("begin");
        till.exec("lock table Vip");
        till.start("do $$ begin while clock_timestamp() < statement_timestamp() + interval '60 seconds' loop end loop; "
                   "end $$");
        int ticks = 0;
        QTimer drawn;
        QObject::connect(&drawn, &QTimer::timeout, [&] { ++ticks; });
        drawn.start(100);
        QElapsedTimer took;
        took.start();
        EXPECT_TRUE(isCustomDump(zq::app::backupAccountSet(cs, folder, QStringLiteral("门店帐套"))));
        std::printf("backed up beside the till's lock after %.1f s\n", double(took.elapsed()) / 1000);
        EXPECT_LT(took.elapsed(), 30000);
        EXPECT_GT(ticks, int(took.elapsed() / 1000)) << "the window was not drawn while it waited";
        EXPECT_TRUE(till.ended(3000)) << "the holder was left";
    }
    zqtest::HandSession superuser({store.superuser, zq::db::LocalServer::superUser(), QString()}, database);
    superuser.exec("begin");
    superuser.exec("lock table Vip");
    QElapsedTimer took;
    took.start();
    try {
        zq::app::backupAccountSet(cs, folder, QStringLiteral("门店帐套"));
        ADD_FAILURE() << "backed up past the lock";
    } catch (const zq::Error &e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("备份帐套“门店帐套”失败：另一个连接（用户 %1，")
                                                    .arg(zq::db::LocalServer::superUser())))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("一直锁着帐套的表 public.vip")))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().endsWith(QStringLiteral("没有备份，帐套没有改动，可以再次备份。")))
            << e.description().toStdString();
    }
    EXPECT_LT(took.elapsed(), 40000);
    superuser.exec("rollback");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

// A backup that fails says why in the program's words and shows no path of
// the machine: not the socket's folder, not pg_dump's place, not pg_dump's
// own words (which go to the log).
TEST_F(ClearOldData, ABackupThatFailsShowsNoPath)
{
    const QString folder = zqtest::tempDir() + QStringLiteral("/failing-backup");
    const QString database = zq::db::ConnectionString(cn).database();
    const QString before = QString::fromLocal8Bit(qgetenv("ZQ_PG_BINDIR"));
    QTemporaryDir tools(zqtest::tempDir() + QStringLiteral("/tools-XXXXXX"));
    const QString noPgDump = tools.path() + QStringLiteral("/none");
    QDir().mkpath(noPgDump);
    const QString failing = tools.path() + QStringLiteral("/failing");
    QDir().mkpath(failing);
    {
        QFile script(failing + QStringLiteral("/pg_dump"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"pg_dump: error: could not open file \\\"$PWD/x.dump\\\": No such file\" >&2\nexit 1\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    zq::db::ConnectionString stopped(cn);
    stopped.setValue(QStringLiteral("Server"), tools.path() + QStringLiteral(",5432"));
    const struct {
        const char *name;
        QString connString, binDir, said;
    } cases[] = {
        {"server not running", stopped.toString(), before,
         QStringLiteral("备份帐套“%1”失败：无法连接数据库服务器“本机”：服务器没有运行。没有备份，帐套没有改动，可以再次备份。")
             .arg(database)},
        {"pg_dump fails", cn, failing,
         QStringLiteral("备份帐套“%1”失败：备份程序 pg_dump 出错（退出代码 1），详情已写入日志。"
                        "没有备份，帐套没有改动，可以再次备份。")
             .arg(database)},
        {"no pg_dump", cn, noPgDump,
         QStringLiteral("备份帐套“%1”失败：无法启动备份程序 pg_dump。没有备份，帐套没有改动，可以再次备份。").arg(database)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("ZQ_PG_BINDIR", QFile::encodeName(c.binDir));
        try {
            zq::app::backupAccountSet(c.connString, folder);
            ADD_FAILURE() << "backed up";
        } catch (const zq::Error &e) {
            EXPECT_EQ(e.description(), c.said);
            EXPECT_FALSE(e.description().contains(QLatin1Char('/'))) << e.description().toStdString();
        }
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    }
    if (before.isEmpty()) qunsetenv("ZQ_PG_BINDIR");
    else qputenv("ZQ_PG_BINDIR", QFile::encodeName(before));
}

// A backup folder that cannot be made is named as the user set it, or the
// default one by what it is: never by the path the program chose on the
// machine. Nothing is dumped.
TEST_F(ClearOldData, AFolderThatCannotBeMadeIsNamedAsTheUserSetIt)
{
    const QString blocker = zqtest::tempDir() + QStringLiteral("/a-file-not-a-folder");
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // What the clerk can do: no settings file to edit.
    const QString advice = QStringLiteral("，没有备份，也没有删除任何单据。请让这台电脑的管理员使这个文件夹可以写入，"
                                          "或为本程序另设一个备份文件夹，再清除历史数据。");
    const QByteArray dataDir = qgetenv("ZQ_DATA_DIR");
    const struct {
        const char *name;
        QString setting;   // the backup folder setting; empty: the default under the data folder
        QString said;
    } cases[] = {
        {"the folder the user set", blocker + QStringLiteral("/backup"),
         QStringLiteral("无法创建备份文件夹“%1/backup”").arg(blocker) + advice},
        {"the default folder", {}, QStringLiteral("无法创建默认的备份文件夹（本程序数据文件夹中的 backup）") + advice},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setting.isEmpty()) {
            zq::settings::DeleteSetting(QString::fromLatin1(zq::app::BackupFolderApp),
                                        QString::fromLatin1(zq::app::BackupFolderSection));
            qputenv("ZQ_DATA_DIR", QFile::encodeName(blocker + QStringLiteral("/data")));
        } else {
            setBackupFolder(c.setting);
        }
        MsgBoxHook::clear();
        QString said;
        try {
            zq::app::reserveBackupFile(zq::app::backupFolder(), QStringLiteral("acct01"));
            ADD_FAILURE() << "a file reserved";
        } catch (const zq::Error &e) {
            said = e.description();
        }
        qputenv("ZQ_DATA_DIR", dataDir);
        EXPECT_EQ(said, c.said);
        if (c.setting.isEmpty()) {
            EXPECT_FALSE(said.contains(QLatin1Char('/'))) << said.toStdString();
        }
    }
    // The window says the same, and clears nothing.
    list();
    setBackupFolder(blocker + QStringLiteral("/backup"));
    zq::app::frmClearData dlg;
    dlg.findChild<QDateEdit *>(QStringLiteral("dtpDate"))->setDate(QDate::currentDate());
    MsgBoxHook::clear();
    MsgBoxHook::enqueue(mb::Yes);
    MsgBoxHook::enqueue(mb::Yes);
    dlg.cmdOK_Click();
    EXPECT_EQ(prompts().value(2), cases[0].said);
    EXPECT_EQ(clearCalls(), 0);
}

// The dump holds every password hash; the settings folder holds the key to
// the stored secrets. Folders made on the way are private too.
TEST_F(ClearOldData, BackupAndSettingsFilesAreTheOwnersAlone)
{
    auto mode = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    const mode_t previousMask = ::umask(022);
    const QString backupFolder = zqtest::tempDir() + QStringLiteral("/private/backup");
    setBackupFolder(backupFolder);
    const QString dump = zq::app::backupAccountSet(cn);

    const QByteArray previousConfig = qgetenv("ZQ_CONFIG_DIR");
    const QString config = zqtest::tempDir() + QStringLiteral("/privcfg/ZqIkpRy");
    qputenv("ZQ_CONFIG_DIR", QFile::encodeName(config));
    zq::settings::SaveSecret(QStringLiteral("App"), QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("pw"));
    const struct { QString path; int mode; } made[] = {
        {zqtest::tempDir() + QStringLiteral("/private"), 0700}, {backupFolder, 0700}, {dump, 0600},
        {zqtest::tempDir() + QStringLiteral("/privcfg"), 0700}, {config, 0700},
        {zq::settings::settingsFile(), 0600}, {zq::settings::secretKeyFile(), 0600},
    };
    for (const auto &m : made) EXPECT_EQ(mode(m.path), m.mode) << m.path.toStdString();

    // What an older program left open is narrowed when next used.
    ::chmod(QFile::encodeName(config).constData(), 0755);
    ::chmod(QFile::encodeName(zq::settings::settingsFile()).constData(), 0644);
    EXPECT_EQ(zq::settings::GetSetting(QStringLiteral("App"), QStringLiteral("S"), QStringLiteral("X"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(mode(config), 0700);
    EXPECT_EQ(mode(zq::settings::settingsFile()), 0600);

    qputenv("ZQ_CONFIG_DIR", previousConfig);
    ::umask(previousMask);
}

// ------------------------------------------------------------ log truncation

using TruncateAccountSets = MaintenanceFixture;

TEST_F(TruncateAccountSets, ScheduleFiresOnlyInItsWindow)
{
    const struct {
        int day, hour, minute;
        bool due;
    } cases[] = {
        {3, 16, 9, false}, {3, 16, 10, true}, {3, 16, 12, true}, {3, 16, 13, false},
        {7, 16, 11, true}, {4, 16, 10, false}, {3, 4, 10, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2:%3").arg(c.day).arg(c.hour).arg(c.minute).toStdString());
        EXPECT_EQ(zq::app::maintenanceDue(QDateTime(QDate(2011, 9, c.day), QTime(c.hour, c.minute, 30))), c.due);
    }
}

TEST_F(TruncateAccountSets, EveryListedSetIsProcessedAndFailuresAreReported)
{
    list();
    const QString missing = QStringLiteral("zq_gone_") + dbName;
    exec(master, QStringLiteral("insert into zq_DbList (FDbName, FDbFileName) values (?, ?)"),
         {QStringLiteral("已删除的帐套 ") + dbName, missing});
    QStringList status;
    const zq::app::TruncateReport r =
        zq::app::truncateAccountSets(master, [&](const QString &s) { status << s; });
    exec(master, QStringLiteral("delete from zq_DbList where FDbFileName = ?"), {missing});

    EXPECT_TRUE(r.databases.contains(dbName));
    EXPECT_TRUE(r.databases.contains(missing));
    EXPECT_EQ(status, (QStringList{QStringLiteral("正在压缩帐套..."), QString()}));
    // The set that is gone fails to connect; ours gets both statements.
    QStringList ours;
    for (const QString &e : r.errors)
        if (e.startsWith(dbName + QStringLiteral("："))) ours << e;
    EXPECT_TRUE(ours.isEmpty()) << ours.join(QLatin1Char('\n')).toStdString();
    int gone = 0;
    for (const QString &e : r.errors) gone += e.startsWith(missing) ? 1 : 0;
    EXPECT_EQ(gone, 1);
    EXPECT_GE(r.statements, 2);
}

TEST_F(TruncateAccountSets, RunsAsTheOwnerRoleOfTheStoresSessions)
{
    // A set made by the program: every session acts as the owner role, which
    // is no superuser, from the server PC and over the network alike.
    list();
    const QString admin = zqtest::connString(QStringLiteral("postgres"));
    const QString owner = zq::database::ownerRoleName();
    exec(admin, QStringLiteral("alter database %1 owner to %2").arg(dbName, owner));
    exec(admin, QStringLiteral("alter database %1 set role = %2").arg(dbName, owner));
    zqtest::closeTestConnections();
    zq::db::closeIdleConnections(dbName);
    ASSERT_EQ(scalar(cn, QStringLiteral("select current_user::text")).toString(), owner);
    exec(cn, QStringLiteral("create table vacuumed (n integer)"));
    exec(cn, QStringLiteral("insert into vacuumed select generate_series(1, 500)"));

    const zq::app::TruncateReport r = zq::app::truncateAccountSets(master);

    QStringList ours;
    for (const QString &e : r.errors)
        if (e.startsWith(dbName + QStringLiteral("："))) ours << e;
    EXPECT_TRUE(ours.isEmpty()) << ours.join(QLatin1Char('\n')).toStdString();
    // The tables were analysed: the planner knows their size.
    EXPECT_EQ(scalar(cn, QStringLiteral("select reltuples::integer from pg_class where relname = 'vacuumed'")).toInt(),
              500);
}

TEST_F(TruncateAccountSets, OnlyAManagerMayRunItAndTheScheduleReportsFailures)
{
    list();
    const int clerk = addUser(cn, QStringLiteral("clerk"), false);
    const int boss = zq::app::GetUserID();
    const QDateTime due(QDate(2011, 9, 3), QTime(16, 10, 5));
    const QString missing = QStringLiteral("zq_gone_") + dbName;
    const QString refusal = QString::fromUtf8(zq::app::TruncateRefusal);
    const QString done = QStringLiteral("压缩帐套完成！");

    const struct {
        const char *name;
        int user;
        bool scheduled;
        bool setGone;    // a listed account set whose database is gone
        bool ran;
        bool refused;
        bool saysDone;   // the menu's run tells its end; the schedule's only failures
    } cases[] = {
        {"clerk from the menu", clerk, false, false, false, true, false},
        {"clerk on the schedule", clerk, true, true, false, false, false},
        {"manager from the menu", boss, false, false, true, false, true},
        {"manager on the schedule", boss, true, true, true, false, false},
        {"manager on the schedule, nothing failing", boss, true, false, true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        zq::app::SetUserID(c.user);
        if (c.setGone)
            exec(master, QStringLiteral("insert into zq_DbList (FDbName, FDbFileName) values (?, ?)"),
                 {QStringLiteral("已删除的帐套 ") + dbName, missing});
        MsgBoxHook::clear();
        QStringList status;
        const auto record = [&](const QString &s) { status << s; };
        if (c.scheduled)
            EXPECT_EQ(zq::app::runScheduledMaintenanceIfDue(nullptr, record, due), c.ran);
        else
            zq::app::runTruncate(nullptr, record);
        exec(master, QStringLiteral("delete from zq_DbList where FDbFileName = ?"), {missing});

        EXPECT_EQ(!status.isEmpty(), c.ran);
        const QStringList got = prompts();
        EXPECT_EQ(got.contains(refusal), c.refused);
        // A run reports what failed; no run, no report.
        bool reported = false;
        for (const QString &p : got)
            reported = reported || (p.startsWith(QStringLiteral("压缩帐套时出现错误：")) && p.contains(missing));
        EXPECT_EQ(reported, c.ran && c.setGone);
        EXPECT_EQ(got.contains(done), c.saysDone) << got.join(QLatin1Char('/')).toStdString();
    }
}

}  // namespace
