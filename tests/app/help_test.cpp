// The program, the drawer program and the scripts asked for their help as a
// user asks on a console: each says what it does and its options and ends,
// without a window, a drawer pulse, an installation or a build.

#include "toolhelp.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ProgramHelp, TheProgramsPrintTheirHelpAndEnd)
{
    const struct {
        const char *program, *says;
    } programs[] = {
        {ZQIKPRY_PATH, "登录窗口"},
        {OPENCOM_PATH, "钱箱"},
    };
    for (const auto &c : programs) {
        for (const char *option : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(c.program) + " " + option);
            // No display: a program that opened its window would fail here.
            const zqtest::ToolHelp h = zqtest::askForHelp(QString::fromUtf8(c.program), {QString::fromLatin1(option)});
            EXPECT_EQ(h.code, 0) << h.err.toStdString();
            EXPECT_TRUE(h.out.contains(QString::fromUtf8(c.says))) << h.out.toStdString();
            EXPECT_TRUE(h.out.contains(QStringLiteral("--help"))) << h.out.toStdString();
        }
    }
}

// Run with only bash, cat and dirname on the path: a script that went on to
// install or build fails at once instead of starting either.
TEST(ProgramHelp, EveryScriptPrintsItsHelpAndEnds)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    for (const char *tool : {"bash", "cat", "dirname"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(tool));
        ASSERT_FALSE(found.isEmpty()) << tool;
        ASSERT_TRUE(QFile::link(found, QDir(bin.path()).filePath(QString::fromLatin1(tool))));
    }
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), bin.path());
    env.insert(QStringLiteral("HOME"), bin.path());
    const QDir scripts(QStringLiteral(ZQ_SCRIPTS_DIR));
    for (const char *name : {"acctset", "bench", "build", "run", "server", "setup", "test", "till"}) {
        SCOPED_TRACE(name);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QDir(bin.path()).filePath(QStringLiteral("bash")), {scripts.filePath(QString::fromLatin1(name)),
                                                                   QStringLiteral("--help")});
        ASSERT_TRUE(p.waitForStarted(10000));
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // Every script speaks as the program's windows do.
        EXPECT_TRUE(out.startsWith(QStringLiteral("用法：scripts/") + QString::fromLatin1(name))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("--help"))) << out.toStdString();
    }
}

}  // namespace
