// The main of every test executable: an offscreen QApplication, settings and
// data folders of the run's own, and a private database server on first use.

#include "modal.h"
#include "testenv.h"
#include "core/currency.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Closes the connections the helpers opened for a test once it has ended,
// so no test sees another's session.
class TestConnectionCloser : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        zqtest::dropPendingModals();
        zqtest::closeTestConnections();
    }
};

// Every failed assertion told once more after the run's summary: a run's
// log is read from its end (CI keeps only its head and tail), and the
// failures lie among thousands of lines of the servers' and the program's
// warnings.
class FailuresRetold : public ::testing::EmptyTestEventListener {
    // The test's name kept as it starts: asked for while a result is
    // reported, the framework's own lock is taken twice.
    void OnTestStart(const ::testing::TestInfo &test) override
    {
        m_test = std::string(test.test_suite_name()) + "." + test.name();
    }
    void OnTestEnd(const ::testing::TestInfo &) override { m_test = "(between tests)"; }
    void OnTestPartResult(const ::testing::TestPartResult &r) override
    {
        if (!r.failed()) return;
        std::string said = r.message();
        if (said.size() > 1500) said = said.substr(0, 1500) + " [...]";
        m_told += m_test + " at " + (r.file_name() ? r.file_name() : "?") + ":" + std::to_string(r.line_number()) + "\n"
                  + said + "\n";
    }
    void OnTestProgramEnd(const ::testing::UnitTest &) override
    {
        if (m_told.empty()) return;
        std::fprintf(stdout, "\nWhat failed, once more:\n%s", m_told.c_str());
        std::fflush(stdout);
    }
    std::string m_test = "(before the tests)";
    std::string m_told;
};

// A report window asks for its criteria on its first activation, from the
// event loop. The offscreen platform activates a window whenever events are
// next processed, which in a test is inside whatever dialog it opens next:
// the criteria dialog would then open over that dialog at a moment that
// depends on the machine's load. Tests open report windows through the menu
// and then drive them by their tools, so the activation is kept from them
// unless a test of that activation lets it through.
class NoReportActivation : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return event->type() == QEvent::WindowActivate && !zqtest::reportWindowsActivate()
               && watched->inherits("zq::reportframe::ReportWindow");
    }
};

// A run the CMake made for a locale (ZQ_TEST_LOCALE, "zh_CN") must run in
// it: without the locale installed the C library stays in "C" and Qt in
// English, and every message test would pass without proving anything.
// Empty when the run is in the locale asked for (or none was asked).
std::string localeFault()
{
    const char *wanted = std::getenv("ZQ_TEST_LOCALE");
    if (!wanted || !*wanted) return {};
    const char *set = std::setlocale(LC_ALL, "");
    const std::string c = set ? set : "";
    const std::string qt = QLocale::system().name().toStdString();
    if (c.rfind(wanted, 0) == 0 && qt == wanted) return {};
    return std::string("ZQ_TEST_LOCALE asks for the locale ") + wanted + ", but the run is in " +
           (set ? "\"" + c + "\"" : std::string("no locale (LANG/LC_ALL name one that is not installed)")) +
           " (Qt: " + qt + "). Install it (scripts/setup, locale-gen " + wanted + ".UTF-8) and run again.";
}

}  // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestConnectionCloser);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FailuresRetold);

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
    if (const std::string fault = localeFault(); !fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        return 1;
    }
    QApplication::setApplicationName(QStringLiteral("ZqIkpRy"));
    zq::registerCoreTypes();
    NoReportActivation noReportActivation;
    app.installEventFilter(&noReportActivation);
    // No test ever waits on a real message box: each is recorded and answered.
    zq::ui::MsgBoxHook::install();
    const int failed = RUN_ALL_TESTS();
    // A locale run whose filter no longer picks a case proves nothing either.
    if (std::getenv("ZQ_TEST_LOCALE") && ::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::fprintf(stderr, "ZQ_TEST_LOCALE: the filter picks no test case.\n");
        zqtest::closeTestConnections();
        return 1;
    }
    zqtest::closeTestConnections();
    return failed;
}
