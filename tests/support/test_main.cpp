// The main of every test executable: an offscreen QApplication, settings and
// data folders of the run's own, and a private database server on first use.

#include "testenv.h"
#include "core/currency.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Closes the connections the helpers opened for a test once it has ended,
// so no test sees another's session.
class TestConnectionCloser : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override { zqtest::closeTestConnections(); }
};

}  // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestConnectionCloser);

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Everything the run writes stays in its temporary folder.
    const QByteArray tmp = QFile::encodeName(zqtest::tempDir());
    setenv("ZQ_CONFIG_DIR", (tmp + "/config").constData(), 1);
    setenv("ZQ_DATA_DIR", (tmp + "/data").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (tmp + "/runtime").constData(), 1);
    setenv("ZQ_PG_NOSYNC", "1", 1);
    QDir().mkpath(QString::fromLocal8Bit(tmp + "/config"));
    QDir().mkpath(QString::fromLocal8Bit(tmp + "/data"));
    QDir().mkpath(QString::fromLocal8Bit(tmp + "/runtime"));
    QFile::setPermissions(QString::fromLocal8Bit(tmp + "/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZqIkpRy"));
    zq::registerCoreTypes();
    // No test ever waits on a real message box: each is recorded and answered.
    zq::ui::MsgBoxHook::install();
    const int failed = RUN_ALL_TESTS();
    zqtest::closeTestConnections();
    return failed;
}
