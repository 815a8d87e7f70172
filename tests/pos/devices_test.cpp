// The drawer and the pole display as the counter drives them: open.com after
// the cashier's password, our open.com's bytes, and the display on a real
// serial line (a pseudo-terminal).

#include "crypto/crypto.h"
#include "modal.h"
#include "pos/PrintList.h"
#include "pos/frmMain.h"
#include "pos/frmPassWord.h"
#include "pos/module.h"
#include "pos_fixture.h"
#include "print/portwriter.h"
#include "settings/settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace postest {

namespace {

// Whether the drawer opened is judged by a marker file, which a fake open.com in dir creates. The
// directory is emptied for each test, so a mark left by an earlier one cannot count.
class Drawer : public PosTest {
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        // The cost must be set before hashPassword runs below. The password Abc has a capital, so
        // that abc can serve as a wrong one.
        zq::crypto::setHashCost(zq::crypto::HashCost::Minimal);
        exec(QStringLiteral("update t_User set FPassWord = ? where FUserID = 1"), {zq::crypto::hashPassword(QStringLiteral("Abc"))});
        dir = zqtest::tempDir() + QStringLiteral("/drawer");
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        marker = dir + QStringLiteral("/opened");
    }
    // A stand-in open.com that leaves a mark when it runs.
    void installFakeDrawer()
    {
        const QString program = dir + QStringLiteral("/open.com");
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
        // The file must be closed before anyone starts it: Linux refuses to run a program that is
        // still open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        zq::pos::setComponentDir(dir);
    }
    bool opened()
    {
        // The program runs in its own process and may leave the mark after the call has returned,
        // so this polls for up to 3 seconds.
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(marker) && t.elapsed() < 3000) QThread::msleep(20);
        return QFile::exists(marker);
    }
    // Types each password in turn into the password window, then cancels.
    static void answerPasswords(QStringList typed)
    {
        // Must be armed before the window opens, because a modal window holds up its caller. The
        // list is captured by value, as the callback outlives this function; reject at the end
        // closes a window that no password unlocked.
        zqtest::whenModal<zq::pos::frmPassWord>([typed](zq::pos::frmPassWord *w) {
            for (const QString &text : typed) {
                w->findChild<QLineEdit *>(QStringLiteral("txtPassWord"))->setText(text);
                w->cmdOK_Click();
                if (w->UnLockOk()) return;
            }
            w->reject();
        });
    }
    QString dir, marker;
};

TEST_F(Drawer, OpensOnlyAfterTheRightPassword)
{
    installFakeDrawer();
    answerPasswords({QStringLiteral("abc"), QStringLiteral("x"), QStringLiteral("")});
    zq::pos::OpenMoneyBox(nullptr);
    EXPECT_EQ(zq::ui::MsgBoxHook::messages().size(), 3);
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("密码不正确！"));
    // A mark that should not come cannot be waited for; the pause gives a program started by
    // mistake time to leave it.
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(marker));

    zq::ui::MsgBoxHook::clear();
    answerPasswords({QStringLiteral("x"), QStringLiteral("Abc")});
    zq::pos::OpenMoneyBox(nullptr);
    EXPECT_EQ(zq::ui::MsgBoxHook::messages().size(), 1);
    EXPECT_TRUE(opened());
}

TEST_F(Drawer, WithoutOpenComTheRightPasswordEndsInAWarning)
{
    // dir is empty here, so the right password gets as far as the missing program.
    zq::pos::setComponentDir(dir);
    answerPasswords({QStringLiteral("Abc")});
    zq::pos::OpenMoneyBox(nullptr);
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("在系统安装路径找不到钱箱命令Open.com,无法打开钱箱！"));
}

TEST_F(Drawer, AReceiptOpensTheDrawerFirstWithoutAPassword)
{
    installFakeDrawer();
    zq::pos::PrintList printer(cs);
    // The sale is not there: the drawer has opened all the same.
    EXPECT_EQ(zqtest::errorNumberOf([&] { printer.PrintData(999, store, false, false, 1, {}, true); }), 1001);
    EXPECT_TRUE(opened());
}

TEST_F(PosTest, OurOpenComPulsesTheDrawerOnTheReceiptPort)
{
    QProcess run;
    run.start(QStringLiteral(ZQ_OPEN_COM), {});
    ASSERT_TRUE(run.waitForFinished(10000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().constData();
    EXPECT_EQ(readFile(printFile).toHex(' '), QByteArray("1b 70 00 19 fa"));
}

TEST_F(PosTest, PricesReachThePoleDisplayOverASerialLine)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    // The device name saved below can be opened only after grantpt and unlockpt; the test itself
    // reads the master end.
    ASSERT_EQ(unlockpt(master), 0);
    zq::settings::SaveSetting(QString::fromLatin1(zq::print::PortSettingsApp),
                              QString::fromLatin1(zq::print::PortSettingsSection), QStringLiteral("COM1"),
                              QString::fromLocal8Bit(ptsname(master)));
    setTill();
    {
        // The block destroys the screen before the reading starts; what it wrote waits in the
        // terminal's buffer.
        zq::pos::frmMain screen;
        screen.startUp();
        screen.ShowPriceOnLed(cur("1234.5"));
        screen.display().showChange(cur("-3"));
    }
    const QByteArray expected = QByteArray::fromHex("1b7331" "1b5141") + "1234.50\r" + QByteArray::fromHex("1b7334" "1b5141")
                                + "-3.00\r";
    QByteArray got;
    pollfd pfd{master, POLLIN, 0};
    // The bytes may come in pieces. The loop ends when enough have come, after 2 seconds of
    // silence, or when read fails, as it does on Linux once the other end is closed and drained.
    while (got.size() < expected.size() && poll(&pfd, 1, 2000) > 0) {
        char buf[64];
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, int(n));
    }
    close(master);
    EXPECT_EQ(got.toHex(' '), expected.toHex(' '));
}

}  // namespace

}  // namespace postest
