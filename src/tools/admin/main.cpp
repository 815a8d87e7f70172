// zqadmin: the program's own database server and its account sets, from the
// command line ("帐套管理"). Used by scripts/server and scripts/acctset.

#include "core/error.h"
#include "database/accountsets.h"
#include "database/manager.h"
#include "db/localserver.h"
#include "db/servertrust.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}
QTextStream &errs()
{
    static QTextStream s(stderr);
    return s;
}

const char *const Usage =
    "usage:\n"
    "  zqadmin server start [--listen ADDRESS[:PORT]] | stop | status | env\n"
    "  zqadmin server listen ADDRESS[:PORT]\n"
    "  zqadmin server login add NAME PASSWORD\n"
    "  zqadmin acctset list   [--server S --user U PASSWORD]\n"
    "  zqadmin acctset create NAME [--dbname DB] [--manager USER [PASSWORD]]\n"
    "                              [--server S --user U PASSWORD | SERVER-PASSWORD]\n"
    "  zqadmin acctset drop   NAME [--server S --user U PASSWORD]\n"
    "  zqadmin acctset upgrade DB [--server S --user U PASSWORD]\n"
    "  zqadmin acctset trust  SERVER --root-file FILE | --fingerprint FP\n"
    "A server reached over the network must be trusted first: its root certificate\n"
    "file copied from the server PC, or the fingerprint `server status` prints there\n"
    "(a server not yet trusted only; a new root of a trusted one takes its file).\n"
    "PASSWORD is --password - (read from standard input) or --password-file FILE\n"
    "(its first line); SERVER-PASSWORD likewise --server-password - or\n"
    "--server-password-file FILE. Passwords are never taken on the command line,\n"
    "where every user of the machine could see them.\n"
    "With --manager, PASSWORD is the manager's; the server's is then SERVER-PASSWORD.\n";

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
             "在本机或另一台服务器上列出、新建、删除和升级帐套，并登记本机信任的服务器根证书。\n"
             "\n"
          << Usage << "  zqadmin --help   this text\n";
    out().flush();
    return 0;
}

// Reads a line from standard input without echoing it on a terminal. One
// stream for the whole run, so a second read finds what the first left.
QString readSecret(const char *prompt)
{
    static QTextStream in(stdin);
    termios old {};
    const bool tty = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        errs() << prompt << ": ";
        errs().flush();
    }
    const QString line = in.readLine();
    if (tty) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
        errs() << "\n";
    }
    return line;
}

// The first line of a password file, without its line end.
QString readPasswordFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw zq::Error(2, QStringLiteral("无法读取密码文件“%1”：%2").arg(path, f.errorString()));
    QByteArray line = f.readLine();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    return QString::fromUtf8(line);
}

// The store's root, for a till PC to register: its file and fingerprint.
void printRoot(const zq::db::LocalServer &server)
{
    const QString root = server.rootCertificateFile();
    if (root.isEmpty()) return;
    out() << "store root certificate: " << root << "\n"
          << "fingerprint (SHA-256): " << zq::db::fingerprint(zq::db::readRootFile(root)) << "\n";
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) return help();
    if (args.size() < 2) return usage();
    const QString area = args.takeFirst();
    const QString verb = args.takeFirst();

    zq::database::ServerLogin login;
    QString dbname;
    QString manager;
    QString password;
    bool passwordGiven = false;
    QString serverPassword;
    bool serverPasswordGiven = false;
    QString listen;
    QString rootFile;
    QString fingerprint;
    QStringList rest;
    QStringList given;   // the options named, in order
    try {
        for (int i = 0; i < args.size(); ++i) {
            const QString &a = args[i];
            auto value = [&]() -> QString {
                if (i + 1 >= args.size()) throw zq::Error(2, QStringLiteral("缺少参数值：") + a);
                return args[++i];
            };
            // "-" only: a password itself on the command line shows in the
            // process list to every user.
            auto fromStdin = [&](const char *prompt) -> QString {
                if (value() != QLatin1String("-"))
                    throw zq::Error(2, QStringLiteral("%1 只接受 -（从标准输入读取）；也可用 %1-file 文件").arg(a));
                return readSecret(prompt);
            };
            if (a == QLatin1String("--server")) login.server = value();
            else if (a == QLatin1String("--user")) login.user = value();
            else if (a == QLatin1String("--password")) {
                password = fromStdin("password");
                passwordGiven = true;
            } else if (a == QLatin1String("--password-file")) {
                password = readPasswordFile(value());
                passwordGiven = true;
            } else if (a == QLatin1String("--server-password")) {
                serverPassword = fromStdin("server password");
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
        int positional = 0;
        if (area == QLatin1String("server")) {
            if (verb == QLatin1String("start")) allowed << QStringLiteral("--listen");
            else if (verb == QLatin1String("listen")) positional = 1;
            else if (verb == QLatin1String("login")) {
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
            } else if (verb == QLatin1String("trust")) {
                positional = 1;
                allowed = {QStringLiteral("--root-file"), QStringLiteral("--fingerprint")};
            }
        }
        for (const QString &o : given)
            if (!allowed.contains(o))
                throw zq::Error(2, QStringLiteral("选项 %1 不能用于 %2 %3").arg(o, area, verb));
        if (rest.size() > positional) throw zq::Error(2, QStringLiteral("多余的参数：") + rest[positional]);
    } catch (const zq::Error &e) {
        errs() << e.description() << "\n";
        return usage();
    }

    // --password names the manager's password when a manager is made, else
    // the server login's.
    const bool withManager = !manager.isEmpty();
    if (withManager && !(area == QLatin1String("acctset") && verb == QLatin1String("create"))) return usage();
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
                    listen = rest[0];
                }
                if (listen.isEmpty()) {
                    server.ensureRunning();
                } else {
                    const QString network = server.listen(listen);
                    out() << "listening on " << listen << " for " << network << " (TLS, scram-sha-256)\n";
                }
                zq::database::bringOverToOwnerRole(zq::database::ServerLogin{});
                out() << "server running: " << server.pgdata() << "\n";
                printRoot(server);
            } else if (verb == QLatin1String("login")) {
                if (rest.size() != 2 || rest[0] != QLatin1String("add")) return usage();
                if (!passwordGiven) {
                    errs() << "a login needs a password: --password - or --password-file FILE\n";
                    return usage();
                }
                server.ensureRunning();
                zq::database::bringOverToOwnerRole(zq::database::ServerLogin{});
                zq::database::addLoginRole(login, rest[1], password);
                out() << "login " << rest[1] << " can now reach the server from the store's network\n";
            } else if (verb == QLatin1String("stop")) {
                server.stop();
                out() << "server stopped\n";
            } else if (verb == QLatin1String("status")) {
                const bool up = server.running();
                out() << (up ? "running" : (server.initialised() ? "stopped" : "not initialised")) << ": "
                      << server.pgdata() << "\n";
                printRoot(server);
                return up ? 0 : 3;
            } else if (verb == QLatin1String("env")) {
                out() << server.envText();
            } else {
                return usage();
            }
            return 0;
        }
        if (area != QLatin1String("acctset")) return usage();
        if (local) server.ensureRunning();
        if (verb == QLatin1String("trust") && rest.size() == 1) {
            // The root this PC trusts for the server: a copied file, or the
            // one the server shows when its fingerprint is the one given.
            if (rootFile.isEmpty() == fingerprint.isEmpty()) return usage();
            const zq::db::ServerAddress a = zq::database::ServerLogin{rest[0], {}, {}}.address();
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
                    zq::db::serverChain(a, known, &signedByKnown);
                    if (!signedByKnown)
                        throw zq::Error(1, QStringLiteral("服务器“%1”出示的证书与本机登记的根证书不符：已拒绝，没有登记。"
                                                          "若服务器确实更换了证书，请用 --root-file 给出从服务器电脑复制来的"
                                                          "根证书文件。")
                                               .arg(a.displayName()));
                }
                root = zq::db::rootOf(zq::db::serverChain(a));
                const auto bare = [](QString f) { return f.remove(QLatin1Char(':')).remove(QLatin1Char(' ')).toUpper(); };
                if (root.isNull() || bare(zq::db::fingerprint(root)) != bare(fingerprint))
                    throw zq::Error(1, QStringLiteral("服务器“%1”出示的根证书指纹是 %2，与给出的不同：没有登记。")
                                           .arg(a.displayName(), root.isNull() ? QStringLiteral("（无）")
                                                                               : zq::db::fingerprint(root)));
            }
            zq::db::trustRoot(a, root);
            out() << "trusted " << a.displayName() << ": " << zq::db::fingerprint(root) << "\n";
        } else if (verb == QLatin1String("list")) {
            for (const auto &a : zq::database::listAccountSets(login)) out() << a.name << "\t" << a.database << "\n";
        } else if (verb == QLatin1String("create") && rest.size() == 1) {
            const QString db = zq::database::createAccountSet(login, rest[0], dbname);
            if (withManager) {
                // An account set nobody can log into is no use: without its
                // manager it goes again.
                try {
                    zq::database::addManager(login, db, manager, managerPassword);
                } catch (const zq::Error &) {
                    try {
                        zq::database::dropAccountSet(login, rest[0]);
                    } catch (const zq::Error &e) {
                        errs() << e.description() << "\n";
                    }
                    throw;
                }
            }
            out() << "created account set " << rest[0] << " (database " << db << ")\n";
            if (withManager) {
                out() << "manager: " << manager << "\n";
                out().flush();
                if (managerPassword.isEmpty())
                    errs() << "warning: the manager " << manager << " has no password; set one after logging in\n";
            }
        } else if (verb == QLatin1String("drop") && rest.size() == 1) {
            zq::database::dropAccountSet(login, rest[0]);
            out() << "dropped account set " << rest[0] << "\n";
        } else if (verb == QLatin1String("upgrade") && rest.size() == 1) {
            zq::database::upgradeAccountSet(login, rest[0]);
            out() << "upgraded " << rest[0] << "\n";
        } else {
            return usage();
        }
    } catch (const zq::Error &e) {
        errs() << e.description() << "\n";
        return 1;
    }
    return 0;
}
