// Every program id and window name the code passes literally is one the
// program registers at start, but for the components still to be built.

#include "app/program/programcomponents.h"
#include "bills/billkinds.h"
#include "bills/billwindows.h"
#include "com/registry.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Components not built yet, in lower case. Each goes from here
// when its library lands and registers it.
const QSet<QString> &toBeBuilt()
{
    static const QSet<QString> names{
    };
    return names;
}

struct Use {
    QString name, file;
};

// The first capture of `re` in every source file of the program.
QList<Use> literalsIn(const QRegularExpression &re)
{
    QList<Use> out;
    QDirIterator it(QStringLiteral(ZQ_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = re.globalMatch(text); m.hasNext();)
            out.push_back({m.next().captured(1), path.mid(int(qstrlen(ZQ_SOURCE_DIR)) + 1)});
    }
    return out;
}

class ProgramNames : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool done = false;
        if (!done) zq::app::registerProgramComponents();
        done = true;
    }
};

TEST_F(ProgramNames, EveryProgramIdInTheCodeIsRegistered)
{
    // A program id is "Library.Class"; the program's libraries all begin
    // with Zq or Xqd, whatever the case.
    const QList<Use> ids = literalsIn(QRegularExpression(
        QStringLiteral(R"re("((?:[Zz][Qq]|[Xx][Qq][Dd])[A-Za-z_0-9]*\.[A-Za-z_][A-Za-z_0-9]*)")re")));
    ASSERT_GT(ids.size(), 50) << "the scan finds the program's calls";
    QStringList missing;
    for (const Use &u : ids) {
        if (zq::com::Registry::instance().has(u.name) || toBeBuilt().contains(u.name.toLower())) continue;
        // A file of ours named like a program id (the server's zq_listen.conf).
        if (u.name.endsWith(QStringLiteral(".conf"))) continue;
        missing << u.name + QStringLiteral(" (") + u.file + QLatin1Char(')');
    }
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral("\n")).toStdString();
}

TEST_F(ProgramNames, EveryWindowOpenedByNameIsRegistered)
{
    QStringList missing;
    for (const Use &u : literalsIn(QRegularExpression(QStringLiteral(R"re(openBillWindow\(\s*QStringLiteral\("([^"]+)"\))re"))))
        if (!zq::bills::hasBillWindow(u.name)) missing << u.name + QStringLiteral(" (") + u.file + QLatin1Char(')');
    // The bill list and RunBill open a kind's entry window from the kinds table.
    for (int kind = 0; kind < 1000; ++kind) {
        const QString name = zq::bills::billWindow(kind).name;
        if (!name.isEmpty() && !zq::bills::hasBillWindow(name))
            missing << name + QStringLiteral(" (kind %1)").arg(kind);
    }
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(zq::bills::hasBillWindow(QStringLiteral("frmTDFmtSelect")));
}

// The list only shrinks: a component that lands leaves it, and a name no
// longer called goes too.
TEST_F(ProgramNames, TheComponentsToBuildAreStillMissingAndStillCalled)
{
    QSet<QString> called;
    for (const Use &u : literalsIn(QRegularExpression(
             QStringLiteral(R"re("((?:[Zz][Qq]|[Xx][Qq][Dd])[A-Za-z_0-9]*\.[A-Za-z_][A-Za-z_0-9]*)")re"))))
        called.insert(u.name.toLower());
    for (const QString &name : toBeBuilt()) {
        EXPECT_FALSE(zq::com::Registry::instance().has(name)) << name.toStdString() << " is built: take it off the list";
        EXPECT_TRUE(called.contains(name)) << name.toStdString() << " is no longer called";
    }
}

}  // namespace
