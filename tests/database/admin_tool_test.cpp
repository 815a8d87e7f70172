// zqadmin as scripts/acctset runs it: passwords come from standard input or
// a file, never from the command line.

#include "admintool.h"
#include "crypto/crypto.h"
#include "database/accountsets.h"
#include "testenv.h"
#include "toolhelp.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zq::database;

namespace {

using zqtest::AdminRun;

// Keeps the runner's defaults, the inherited environment and separate channels, so `run.output`
// below holds standard error alone.
AdminRun zqadmin(const QStringList &args, const QByteArray &input) { return zqtest::runZqAdmin(args, input); }

// Stands in for the password file's path in the case table, because the file is only written when
// a case runs; the test swaps it for the real path.
const QString FileArg = QStringLiteral("{file}");

// One command line and its outcome. The name also becomes part of the test's name and of the
// account set's, so it must be unique and made of characters googletest accepts there.
struct PasswordCase {
    const char *name;
    QStringList options;       // after "acctset create NAME --manager boss"; {file} is a password file
    QByteArray input;          // standard input
    int code;
    // Left empty where `code` is not 0: the test returns before it looks at any hash.
    QString managerPassword;   // what the manager's hash must match when made
};

// Googletest finds this by argument-dependent lookup and prints the case's name on failure, not
// the raw bytes of the struct.
void PrintTo(const PasswordCase &c, std::ostream *os) { *os << c.name; }

class AdminPasswords : public ::testing::TestWithParam<PasswordCase> {};

// Runs the real tool, then checks the outcome in the database itself: a refused command must leave
// no account set, an accepted one must have stored a hash that the expected password verifies.
TEST_P(AdminPasswords, ComeFromStandardInputOrAFileOnly)
{
    const PasswordCase &c = GetParam();
    zqtest::masterConnString();   // starts the test server
    // This text goes nowhere but into the arguments, so finding it in the output means the tool
    // echoed its command line.
    const QString secretOnCommandLine = QStringLiteral("Cmd!Line#Secret");
    const QString file = zqtest::tempDir() + QStringLiteral("/manager.pw");
    {
        // The block closes the file, and so flushes it, before the tool reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // ManagerFromFile expects just "文件 pass word" from this: the first line without its CR LF,
        // with the inner space and the non-ASCII characters kept and the second line ignored.
        f.write("文件 pass word\r\nsecond line\n");
    }
    // Each case gets a set of its own: ManagerFromFile makes admin_managerfromfile.
    const QString set = QStringLiteral("admin_") + QString::fromLatin1(c.name).toLower();
    QStringList args{QStringLiteral("acctset"), QStringLiteral("create"), set, QStringLiteral("--manager"),
                     QStringLiteral("boss")};
    // Only options that equal a placeholder exactly are replaced; the rest pass through as
    // written.
    for (const QString &o : c.options)
        args << (o == FileArg ? file : o == QLatin1String("{secret}") ? secretOnCommandLine : o);

    const AdminRun run = zqadmin(args, c.input);

    EXPECT_EQ(run.code, c.code) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(secretOnCommandLine));
    QString database;
    // The tool's output is not parsed for the database name; it stays empty when no set of this
    // name is listed.
    for (const AccountSet &a : listAccountSets({}))
        if (a.name == set) database = a.database;
    if (c.code != 0) {
        EXPECT_TRUE(database.isEmpty());
        return;
    }
    ASSERT_FALSE(database.isEmpty());
    {
        // The block ends this session before the set is dropped below.
        AdminSession s({}, database);
        const QVariantList stored =
            s.column(QStringLiteral("select FPassWord from t_User where FUserName = 'boss'"));
        // Must stop the test on failure, since the next line reads the first element.
        ASSERT_EQ(stored.size(), 1);
        EXPECT_TRUE(zq::crypto::verifyPassword(c.managerPassword, stored[0].toByteArray()));
    }
    dropAccountSet({}, set);
}

// ServerOnCommandLine gives the manager's password properly through "-", so its code 2 can only
// come from the server's. BothFromStandardInput names the server's option first and expects the
// manager to get line two, "manager pw".
INSTANTIATE_TEST_SUITE_P(
    Options, AdminPasswords,
    ::testing::Values(
        PasswordCase{"ManagerOnCommandLine", {QStringLiteral("--password"), QStringLiteral("{secret}")}, {}, 2, {}},
        PasswordCase{"ServerOnCommandLine",
                     {QStringLiteral("--password"), QStringLiteral("-"), QStringLiteral("--server-password"),
                      QStringLiteral("{secret}")},
                     "m\n", 2, {}},
        PasswordCase{"MissingFile", {QStringLiteral("--password-file"), QStringLiteral("/nonexistent/pw")}, {}, 2, {}},
        PasswordCase{"ManagerFromFile", {QStringLiteral("--password-file"), FileArg}, {}, 0,
                     QStringLiteral("文件 pass word")},
        PasswordCase{"ManagerFromStandardInput", {QStringLiteral("--password"), QStringLiteral("-")},
                     "标准 input\n", 0, QStringLiteral("标准 input")},
        // Two reads of one input: the second must find its own line.
        PasswordCase{"BothFromStandardInput",
                     {QStringLiteral("--server-password"), QStringLiteral("-"), QStringLiteral("--password"),
                      QStringLiteral("-")},
                     "server pw\nmanager pw\n", 0, QStringLiteral("manager pw")},
        PasswordCase{"ServerFromFileManagerFromInput",
                     {QStringLiteral("--server-password-file"), FileArg, QStringLiteral("--password"),
                      QStringLiteral("-")},
                     "from input\n", 0, QStringLiteral("from input")}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace

namespace {

// An option or argument a command does not take is named and refused, never
// ignored; nothing runs.
struct UnknownCase {
    const char *name;
    // The whole command line after the program's name; nothing is substituted here.
    QStringList args;
    const char *named;   // the refusal names this
};

void PrintTo(const UnknownCase &c, std::ostream *os) { *os << c.name; }

class AdminRefuses : public ::testing::TestWithParam<UnknownCase> {};

// Code 2 alone would not tell which argument was at fault, so the message on standard error must
// contain it too.
TEST_P(AdminRefuses, NamesWhatItDoesNotKnow)
{
    const UnknownCase &c = GetParam();
    const AdminRun run = zqadmin(c.args, {});
    EXPECT_EQ(run.code, 2) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QString::fromUtf8(c.named))) << run.output.toStdString();
}

// Options are judged per command: `--manager` belongs to `acctset create` and is refused on
// `acctset list`. In SecondName "one" fills the place of the name, which leaves "two" as the
// surplus.
INSTANTIATE_TEST_SUITE_P(
    Arguments, AdminRefuses,
    ::testing::Values(
        UnknownCase{"UnknownOption", {"server", "status", "--verbose"}, "--verbose"},
        UnknownCase{"ListenOnStop", {"server", "stop", "--listen", "127.0.0.1"}, "--listen"},
        UnknownCase{"ExtraArgument", {"server", "status", "now"}, "now"},
        UnknownCase{"ManagerOnList", {"acctset", "list", "--manager", "boss"}, "--manager"},
        UnknownCase{"SecondName", {"acctset", "drop", "one", "two"}, "two"},
        UnknownCase{"MisspelledOption", {"acctset", "create", "x", "--db-name", "zq_x"}, "--db-name"}),
    [](const auto &info) { return std::string(info.param.name); });

// Help says what the tool is for and lists its commands, on standard
// output, and is no error; a command line it cannot read still is.
TEST(AdminHelp, SaysWhatTheToolIsFor)
{
    // The last form asks for help inside a command that lacks its NAME; help must win over that
    // error.
    for (const QStringList &args : {QStringList{"--help"}, QStringList{"-h"}, QStringList{"acctset", "create", "--help"}}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const zqtest::ToolHelp h = zqtest::askForHelp(QStringLiteral(ZQADMIN_PATH), args);
        EXPECT_EQ(h.code, 0) << h.err.toStdString();
        EXPECT_TRUE(h.out.contains(QStringLiteral("帐套管理工具"))) << h.out.toStdString();
        EXPECT_TRUE(h.out.contains(QStringLiteral("zqadmin acctset create NAME"))) << h.out.toStdString();
    }
    // "server" without an action is the unreadable line: the usage text goes to standard error and
    // standard output stays empty, so a script reading it gets nothing.
    const zqtest::ToolHelp wrong = zqtest::askForHelp(QStringLiteral(ZQADMIN_PATH), {QStringLiteral("server")});
    EXPECT_EQ(wrong.code, 2);
    EXPECT_TRUE(wrong.out.isEmpty());
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("用法："))) << wrong.err.toStdString();
}

}  // namespace
