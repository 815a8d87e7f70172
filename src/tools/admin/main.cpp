// zqadmin: the program's own database server and its account sets, from the
// command line ("帐套管理"). Used by scripts/server and scripts/acctset.

#include "costworker.h"

#include "core/error.h"
#include "database/accountsets.h"
#include "database/manager.h"
#include "database/restore.h"
#include "db/localserver.h"
#include "db/servertrust.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// The stream is made on first use and holds its text in a buffer, which reaches standard output
// when it is flushed or when the program exits normally. Code that also writes to errs() has to
// flush here first if the order of the two on a terminal matters.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}
// Errors, prompts and the usage text of a refused command go here, so a script that captures
// standard output from commands such as env or list gets only their answer.
QTextStream &errs()
{
    static QTextStream s(stderr);
    return s;
}

// Shared by usage() and help(), so a new command or option needs its text added here once. What is
// accepted is decided separately, by the allowed and positional table in main.
const char *const Usage =
    "用法：\n"
    "  zqadmin server start [--listen 地址[:端口]] | stop | status | env\n"
    "  zqadmin server listen 地址[:端口]\n"
    "  zqadmin server login add 登录名 密码\n"
    "  zqadmin acctset list   [--server S --user U 密码]\n"
    "  zqadmin acctset create NAME [--dbname DB] [--manager USER [密码]]\n"
    "                              [--server S --user U 密码 | 服务器密码]\n"
    "  zqadmin acctset drop   NAME [--server S --user U 密码]\n"
    "  zqadmin acctset upgrade DB [--server S --user U 密码]\n"
    "  zqadmin acctset restore NAME 备份文件\n"
    "  zqadmin acctset trust  SERVER --root-file 文件 | --fingerprint 指纹\n"
    "  zqadmin costworker     （服务器的成本计算程序，由 server start 启动、server stop 停止）\n"
    "通过网络连接的服务器要先登记信任：从服务器电脑复制来的根证书文件，或服务器电脑上\n"
    "`server status` 显示的指纹（只用于本机还没有登记过的服务器；已登记的服务器换了根证书，\n"
    "要用根证书文件）。\n"
    "密码写作 --password -（从标准输入读取）或 --password-file 文件（取其第一行）；服务器密码\n"
    "同样写作 --server-password - 或 --server-password-file 文件。密码从不写在命令行上，\n"
    "因为本机的每个用户都能看到命令行。\n"
    "带 --manager 时，密码是帐套管理员的；服务器的密码这时是服务器密码。\n"
    "restore 只在服务器电脑上运行：把帐套恢复成备份文件（清除历史数据时做的备份）中的样子，\n"
    "备份之后的改动都会丢失；这个帐套还有连接时不恢复；已有单据的帐套只接受它自己的备份，\n"
    "新建的空帐套（比如在新的服务器电脑上）接受备份并成为备份中的帐套。\n";

// Callers write `return usage();`, so the 2 becomes the exit code of a command that was put
// wrongly. A command that was understood but failed gives 1 instead.
int usage()
{
    errs() << Usage;
    return 2;
}

// What the tool is for, then its commands; asked for, it is no error.
int help()
{
    out() << "zqadmin：本系统的数据库服务器和帐套管理工具（scripts/server 和 scripts/acctset 用它）。\n"
             "启动、停止和查看本机的数据库服务器，把它开放给门店网络并建立收银机用的登录；\n"
             "在本机或另一台服务器上列出、新建、删除和升级帐套，在服务器电脑上从备份恢复帐套，\n"
             "并登记本机信任的服务器根证书。\n"
             "\n"
          << Usage << "  zqadmin --help   显示本说明\n";
    out().flush();
    return 0;
}

// Reads a line from standard input without echoing it on a terminal. One
// stream for the whole run, so a second read finds what the first left.
QString readSecret(const char *prompt)
{
    static QTextStream in(stdin);
    termios old {};
    // tcgetattr runs only when input is a terminal, and tty is true only if it filled `old`, so
    // the settings put back below are real ones. With piped input there is no prompt and no change
    // of settings.
    const bool tty = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        // Only ECHO is cleared. The terminal still works line by line, so backspace and Enter
        // behave as usual while the password is typed.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        errs() << prompt << ": ";
        // The prompt has no line end and would stay in the buffer while readLine waits, leaving
        // the user before an empty screen.
        errs().flush();
    }
    const QString line = in.readLine();
    if (tty) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
        // The Enter that ended the password was not echoed either, so the line is ended here, or
        // the next message would follow on the prompt.
        errs() << "\n";
    }
    // At the end of the input this is an empty string, and the caller still counts the password as
    // given.
    return line;
}

// The first line of a password file, without its line end.
QString readPasswordFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw zq::Error(2, QStringLiteral("无法读取密码文件“%1”：%2").arg(path, f.errorString()));
    // readLine keeps the line end, and a file written on Windows ends its line with two
    // characters: "abc\r\n" is cut to "abc". Spaces are kept as part of the password, and an empty
    // file gives an empty password.
    QByteArray line = f.readLine();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    return QString::fromUtf8(line);
}

// The store's root, for a till PC to register: its file and fingerprint.
void printRoot(const zq::db::LocalServer &server)
{
    // Without a root file there is nothing for a till to register, so start and status print no
    // lines about it.
    const QString root = server.rootCertificateFile();
    if (root.isEmpty()) return;
    out() << "门店根证书文件：" << root << "\n"
          << "指纹（SHA-256）：" << zq::db::fingerprint(zq::db::readRootFile(root)) << "\n";
}

// Whether the server's costing worker runs, and as which process.
void printWorker(const zqadmin::CostWorkerState &s)
{
    // The worker is asked about first because both numbers are set in normal running: keeper 4100
    // with worker 4107 prints 4107. Keeper 4100 with worker 0 means the worker ended and its
    // keeper is about to start it again. Both 0 means nothing runs.
    if (s.worker)
        out() << "成本计算程序正在运行，进程号 " << s.worker << "\n";
    else if (s.keeper)
        out() << "成本计算程序正在重新启动（看护进程号 " << s.keeper << "）\n";
    else
        out() << "成本计算程序没有运行：商品成本只在月底结帐和“重新计算成本”时计算；scripts/server start 启动它\n";
}

// What the tool meets on the way (the words of pg_restore, of the driver,
// the machine's paths) goes to its log in the data folder, never among its
// Chinese answers.
void toLog(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // The file is opened at the first message and stays open for the rest of the run. If it can't
    // be opened, that message is dropped and the next one tries again.
    static QFile log;
    if (!log.isOpen()) {
        const QString dir = zq::db::LocalServer::dataDir();
        QDir().mkpath(dir);
        log.setFileName(dir + QStringLiteral("/zqadmin.log"));
        // Append keeps the lines of earlier runs, and the permissions let only the owner read a
        // newly created log, which holds paths and the words of the driver.
        if (!log.open(QIODevice::Append | QIODevice::Text, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return;
    }
    // Only debug messages go without a label; every other type is written as a warning. The text
    // is joined into one byte array and written in one call.
    log.write(QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + (type == QtDebugMsg ? " " : " warning: ")
              + text.toUtf8() + '\n');
    // Flushed after each message, so the last lines before a crash are in the file.
    log.flush();
}

}  // namespace

// Runs in three stages: the arguments are read into variables, the options and names are checked
// against what the command takes, and only then is anything done to a server. Exit codes are 0 for
// success, 1 for a command that failed, 2 for a wrong command line, and 3 from status when the
// server is not running.
int main(int argc, char **argv)
{
    // Installed before the application object is made, so that messages Qt gives while it is set
    // up go to the log too.
    qInstallMessageHandler(toLog);
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Looked for anywhere in the line and before all else, so `zqadmin acctset drop X --help`
    // shows the help and drops nothing.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) return help();
    // The server's costing worker: its keeper, and the worker it keeps.
    if (args.value(0) == QLatin1String("costworker") && args.size() <= 2) {
        // These two loops come before the general parsing because costworker has no verb, and a
        // bare `zqadmin costworker` would fail the check for two arguments below. The keeper is
        // given this tool's own path, so it starts the same program again with --work.
        const zq::db::LocalServer server;
        if (args.size() == 1) return zqadmin::runCostWorkerKeeper(server, QCoreApplication::applicationFilePath());
        if (args[1] == QLatin1String("--work")) return zqadmin::runCostWorker(server);
        return usage();
    }
    if (args.size() < 2) return usage();
    const QString area = args.takeFirst();
    const QString verb = args.takeFirst();

    zq::database::ServerLogin login;
    QString dbname;
    QString manager;
    QString password;
    // Kept apart from the password itself, because an empty line read from a file or standard
    // input is a password that was given, while `server login add` has to notice one that was not.
    bool passwordGiven = false;
    QString serverPassword;
    bool serverPasswordGiven = false;
    QString listen;
    QString rootFile;
    QString fingerprint;
    QStringList rest;
    QStringList given;   // the options named, in order
    try {
        // The index also moves inside value(), which steps over the word an option takes. An
        // option named twice keeps its last value.
        for (int i = 0; i < args.size(); ++i) {
            const QString &a = args[i];
            auto value = [&]() -> QString {
                // The next word is taken as it stands, even when it begins with a dash: `--dbname
                // --manager` makes "--manager" the database name.
                if (i + 1 >= args.size()) throw zq::Error(2, QStringLiteral("缺少参数值：") + a);
                return args[++i];
            };
            // "-" only: a password itself on the command line shows in the
            // process list to every user.
            auto fromStdin = [&](const char *prompt) -> QString {
                // value() moves the index, but `a` still refers to the option's own word, so the
                // message here and the entry in `given` name the option and not its value.
                if (value() != QLatin1String("-"))
                    throw zq::Error(2, QStringLiteral("%1 只接受 -（从标准输入读取）；也可用 %1-file 文件").arg(a));
                // Each call takes the next line of standard input, in the order of the options.
                // With `--server-password - --password -` the first line is the server's password
                // and the second the manager's.
                return readSecret(prompt);
            };
            if (a == QLatin1String("--server")) login.server = value();
            else if (a == QLatin1String("--user")) login.user = value();
            else if (a == QLatin1String("--password")) {
                password = fromStdin("密码");
                passwordGiven = true;
            } else if (a == QLatin1String("--password-file")) {
                password = readPasswordFile(value());
                passwordGiven = true;
            } else if (a == QLatin1String("--server-password")) {
                serverPassword = fromStdin("服务器密码");
                serverPasswordGiven = true;
            } else if (a == QLatin1String("--server-password-file")) {
                serverPassword = readPasswordFile(value());
                serverPasswordGiven = true;
            } else if (a == QLatin1String("--manager")) manager = value();
            else if (a == QLatin1String("--dbname")) dbname = value();
            else if (a == QLatin1String("--listen")) listen = value();
            else if (a == QLatin1String("--root-file")) rootFile = value();
            else if (a == QLatin1String("--fingerprint")) fingerprint = value();
            else if (a.startsWith(QLatin1Char('-')) && a != QLatin1String("-"))
                throw zq::Error(2, QStringLiteral("未知的选项：") + a);
            else {
                // Names go here and skip the `given` line below, which would otherwise have them
                // checked as options. A lone "-" counts as a name.
                rest << a;
                continue;
            }
            given << a;
        }
        // What each command takes; anything else is named and refused, never
        // ignored.
        static const QStringList logins{QStringLiteral("--server"), QStringLiteral("--user"),
                                        QStringLiteral("--password"), QStringLiteral("--password-file")};
        QStringList allowed;
        // The most names the command may have after its verb. Too few are not noticed here: the
        // branch that runs the command checks the exact number and shows the usage.
        int positional = 0;
        if (area == QLatin1String("server")) {
            if (verb == QLatin1String("start")) allowed << QStringLiteral("--listen");
            else if (verb == QLatin1String("listen")) positional = 1;
            else if (verb == QLatin1String("login")) {
                // The word add and the login name. The word itself is checked where the command
                // runs.
                positional = 2;
                allowed << QStringLiteral("--password") << QStringLiteral("--password-file");
            }
        } else if (area == QLatin1String("acctset")) {
            allowed = logins;
            if (verb == QLatin1String("create")) {
                positional = 1;
                allowed << QStringLiteral("--dbname") << QStringLiteral("--manager")
                        << QStringLiteral("--server-password") << QStringLiteral("--server-password-file");
            } else if (verb == QLatin1String("drop") || verb == QLatin1String("upgrade")) {
                positional = 1;
            } else if (verb == QLatin1String("restore")) {
                // The server PC's own server, as its superuser: no login.
                positional = 2;
                allowed.clear();
            } else if (verb == QLatin1String("trust")) {
                positional = 1;
                allowed = {QStringLiteral("--root-file"), QStringLiteral("--fingerprint")};
            }
        }
        // Checked after the whole line is read, since `given` also holds options that were well
        // formed but belong to another command: `server stop --listen X` is refused here, before
        // the server is touched.
        for (const QString &o : given)
            if (!allowed.contains(o))
                throw zq::Error(2, QStringLiteral("选项 %1 不能用于 %2 %3").arg(o, area, verb));
        // The first name too many is the one at index `positional`: `acctset list foo` allows 0
        // and has 1, so rest[0], "foo", is reported.
        if (rest.size() > positional) throw zq::Error(2, QStringLiteral("多余的参数：") + rest[positional]);
    } catch (const zq::Error &e) {
        errs() << e.description() << "\n";
        return usage();
    }

    // --password names the manager's password when a manager is made, else
    // the server login's.
    const bool withManager = !manager.isEmpty();
    if (withManager && !(area == QLatin1String("acctset") && verb == QLatin1String("create"))) return usage();
    // Without a manager, --password fills the server login, and a --server-password also given
    // replaces it on the next line. With one, --password goes to the manager alone, and the server
    // login gets a password only from --server-password.
    if (passwordGiven && !withManager) login.password = password;
    if (serverPasswordGiven) login.password = serverPassword;
    const QString managerPassword = withManager ? password : QString();

    try {
        zq::db::LocalServer server;
        const bool local = zq::db::LocalServer::isLocalName(login.server);
        if (area == QLatin1String("server")) {
            if (verb == QLatin1String("start") || verb == QLatin1String("listen")) {
                if (verb == QLatin1String("listen")) {
                    if (rest.size() != 1) return usage();
                    // From here `listen ADDRESS` is the same as `start --listen ADDRESS`.
                    listen = rest[0];
                }
                // Without an address the server is only brought up, and listen() is not called.
                if (listen.isEmpty()) {
                    server.ensureRunning();
                } else {
                    zq::db::LocalServer::ListenChange change{};
                    const QString network = server.listen(listen, &change);
                    out() << "服务器已在 " << listen << " 上接受门店网络 " << network
                          << " 的连接（TLS 加密，scram-sha-256 密码）";
                    using Change = zq::db::LocalServer::ListenChange;
                    // Tells the user whether tills that were connected have lost their connection:
                    // only a restart ends it. Any other outcome adds no words.
                    if (change == Change::Unchanged) out() << "：设置没有变，服务器没有重新启动，连接都还在";
                    else if (change == Change::Reloaded) out() << "：设置已更新，服务器没有重新启动，连接都还在";
                    else if (change == Change::Restarted) out() << "：服务器已重新启动";
                    out() << "\n";
                }
                // This works through a login to the server, so it comes after the server has been
                // brought up. The default login is enough because start and listen accept no login
                // options.
                zq::database::bringOverToOwnerRole(zq::database::ServerLogin{});
                for (const QString &note : zq::database::dropLeftRestoreCopies()) out() << note << "\n";
                out() << "数据库服务器正在运行，数据文件夹：" << server.pgdata() << "\n";
                // Started last, when the server is up and the steps above are done. It also runs
                // on a repeated `server start`, which brings back a worker that is missing while
                // the server is already running.
                printWorker(zqadmin::startCostWorker(server, QCoreApplication::applicationFilePath()));
                printRoot(server);
            } else if (verb == QLatin1String("login")) {
                if (rest.size() != 2 || rest[0] != QLatin1String("add")) return usage();
                // Asks whether a password was named, not whether it is empty.
                if (!passwordGiven) {
                    errs() << "登录需要密码：--password - 或 --password-file 文件\n";
                    return usage();
                }
                // The role is made over a connection, so the server has to be up first; `login
                // add` thus starts a stopped server.
                server.ensureRunning();
                zq::database::bringOverToOwnerRole(zq::database::ServerLogin{});
                zq::database::addLoginRole(login, rest[1], password);
                // The login is made either way. An empty address only changes the answer, which
                // then says that tills can't connect yet and how to open the server to them.
                const QString listening = server.listenAddress();
                if (listening.isEmpty())
                    out() << "登录 " << rest[1] << " 已建立。服务器还没有开放给门店网络，收银机还不能连接；"
                          << "请在服务器电脑上运行 scripts/server start --listen 地址[:端口]（本机在门店网络中的地址）\n";
                else
                    out() << "登录 " << rest[1] << " 已建立：收银机现在可以从门店网络用它连接服务器 " << listening << "\n";
            } else if (verb == QLatin1String("stop")) {
                // The worker goes first, since its keeper would start it again and again against a
                // server that is no longer there.
                zqadmin::stopCostWorker(server);
                server.stop();
                out() << "数据库服务器已停止\n";
            } else if (verb == QLatin1String("status")) {
                // Read once, so the text and the exit code agree. Whether the server was ever set
                // up is asked only when it is not running, to tell a stopped server from one not
                // yet made.
                const bool up = server.running();
                out() << (up ? "数据库服务器正在运行" : (server.initialised() ? "数据库服务器已停止" : "数据库服务器还没有建立"))
                      << "，数据文件夹：" << server.pgdata() << "\n";
                printWorker(zqadmin::costWorkerState(server));
                printRoot(server);
                // A script can test this without reading the text: 3 covers both a stopped server
                // and one never set up.
                return up ? 0 : 3;
            } else if (verb == QLatin1String("env")) {
                out() << server.envText();
            } else {
                return usage();
            }
            return 0;
        }
        if (area != QLatin1String("acctset")) return usage();
        // Commands on this PC's server start it when needed. For a server named with --server that
        // is elsewhere, nothing is started here.
        if (local) server.ensureRunning();
        if (verb == QLatin1String("trust") && rest.size() == 1) {
            // The root this PC trusts for the server: a copied file, or the
            // one the server shows when its fingerprint is the one given.
            if (rootFile.isEmpty() == fingerprint.isEmpty()) return usage();
            const zq::db::ServerAddress a = zq::database::ServerLogin{rest[0], {}, {}}.address();
            // A connection through the local socket shows no certificate, so there is no root to
            // register for it.
            if (a.viaSocket()) throw zq::Error(2, QStringLiteral("本机服务器不用登记证书：") + rest[0]);
            QSslCertificate root;
            if (!rootFile.isEmpty()) {
                root = zq::db::readRootFile(rootFile);
            } else {
                // A fingerprint registers a server this PC never registered;
                // a registered one keeps its root unless a root file is given.
                const QSslCertificate known = zq::db::trustedRoot(a);
                if (!known.isNull()) {
                    bool signedByKnown = false;
                    // Asks the server for its chain and checks it against the root registered
                    // here. If that root did not sign it, the command ends before the given
                    // fingerprint is looked at, so a matching fingerprint can't replace a
                    // registered root.
                    zq::db::serverChain(a, known, &signedByKnown);
                    if (!signedByKnown)
                        throw zq::Error(1, QStringLiteral("服务器“%1”出示的证书与本机登记的根证书不符：已拒绝，没有登记。"
                                                          "若服务器确实更换了证书，请用 --root-file 给出从服务器电脑复制来的"
                                                          "根证书文件。")
                                               .arg(a.displayName()));
                }
                root = zq::db::rootOf(zq::db::serverChain(a));
                // Lets a fingerprint be typed with or without colons and spaces and in either
                // case: "ab:cd 12" and "ABCD12" compare equal.
                const auto bare = [](QString f) { return f.remove(QLatin1Char(':')).remove(QLatin1Char(' ')).toUpper(); };
                // A server that shows no root is refused by the first test, whatever fingerprint
                // was given.
                if (root.isNull() || bare(zq::db::fingerprint(root)) != bare(fingerprint))
                    throw zq::Error(1, QStringLiteral("服务器“%1”出示的根证书指纹是 %2，与给出的不同：没有登记。")
                                           .arg(a.displayName(), root.isNull() ? QStringLiteral("（无）")
                                                                               : zq::db::fingerprint(root)));
            }
            zq::db::trustRoot(a, root);
            // And under the address the program's windows connect to a host
            // name by; one registered there already only a root file replaces.
            const zq::db::ServerAddress byAddress =
                zq::database::ServerLogin{zq::db::serverByAddress(rest[0]), {}, {}}.address();
            // When both addresses share one root file, the first call has already written it.
            // Otherwise the second entry is written if a root file was given or none is registered
            // there, so a fingerprint leaves an existing entry alone.
            if (zq::db::trustedRootFile(byAddress) != zq::db::trustedRootFile(a)
                && (!rootFile.isEmpty() || zq::db::trustedRoot(byAddress).isNull()))
                zq::db::trustRoot(byAddress, root);
            out() << "本机已信任服务器 " << a.displayName() << "，根证书指纹：" << zq::db::fingerprint(root) << "\n";
        } else if (verb == QLatin1String("list")) {
            // One set to a line, name and database parted by a tab, so a script can split it.
            for (const auto &a : zq::database::listAccountSets(login)) out() << a.name << "\t" << a.database << "\n";
        } else if (verb == QLatin1String("create") && rest.size() == 1) {
            // The database name comes back from the call because --dbname may be left out; the
            // later steps use the returned name, not the option.
            const QString db = zq::database::createAccountSet(login, rest[0], dbname);
            if (withManager) {
                // An account set nobody can log into is no use: without its
                // manager it goes again.
                try {
                    zq::database::addManager(login, db, manager, managerPassword);
                } catch (const zq::Error &) {
                    // A failure while dropping is caught and printed here, so that it does not
                    // take the place of the first error. The `throw` after it passes on the error
                    // from addManager, which main prints before it ends with 1.
                    try {
                        zq::database::dropAccountSet(login, rest[0]);
                    } catch (const zq::Error &e) {
                        errs() << e.description() << "\n";
                    }
                    throw;
                }
            }
            out() << "帐套“" << rest[0] << "”已建立（数据库 " << db << "）\n";
            if (withManager) {
                out() << "帐套管理员：" << manager << "\n";
                // Puts the success lines out before the note on the error stream, which has a
                // buffer of its own.
                out().flush();
                if (managerPassword.isEmpty())
                    errs() << "注意：帐套管理员 " << manager << " 没有密码，请登录后设置密码\n";
            }
        } else if (verb == QLatin1String("drop") && rest.size() == 1) {
            // Takes the name of the set, as create does, while upgrade below takes the name of the
            // database, the second column of list.
            zq::database::dropAccountSet(login, rest[0]);
            out() << "帐套“" << rest[0] << "”已删除\n";
        } else if (verb == QLatin1String("upgrade") && rest.size() == 1) {
            zq::database::upgradeAccountSet(login, rest[0]);
            out() << "帐套数据库 " << rest[0] << " 已升级到本程序的结构\n";
        } else if (verb == QLatin1String("restore") && rest.size() == 2) {
            if (!local) return usage();
            const zq::database::RestoredSet set = zq::database::restoreAccountSet(rest[0], rest[1]);
            for (const QString &note : set.notes) out() << note << "\n";
            // The time of the backup is added only when the restore reports one; otherwise the
            // brackets are left out too.
            out() << "帐套“" << set.name << "”（数据库 " << set.database << "）已恢复成备份文件 " << rest[1]
                  << " 中的样子"
                  << (set.dumpedAt.isEmpty() ? QString() : QStringLiteral("（备份于 %1）").arg(set.dumpedAt))
                  << "，备份之后的改动已不在帐套中。操作员的密码也是备份时的密码：管理员和店员请用备份时的密码登录"
                     "（在新的服务器电脑上恢复时，是原来那台电脑上的密码）。收银机现在可以重新登录。\n";
        } else {
            return usage();
        }
    } catch (const zq::Error &e) {
        // The usage is not shown here, since the command was put correctly and the work failed.
        // The exit code is 1 whatever code the error carries, and lines already written to
        // standard output stay.
        errs() << e.description() << "\n";
        return 1;
    }
    return 0;
}
