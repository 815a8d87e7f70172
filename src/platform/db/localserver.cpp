/*
 * Runs a PostgreSQL server out of one data folder by calling its command line tools, and builds
 * the connection options and refusal texts for servers reached over TCP. The folder's files hold
 * the state: whether it is set up, its port and its network are read back from them on demand.
 * init or initFrom must fill the folder before start can work; ensureRunning takes both steps.
 * listen adds certificates and a network listener, and restores the earlier settings when the
 * server will not start with the new ones. Local programs keep one socket name throughout, which
 * linkSocket points at the real listener.
 */
#include "db/localserver.h"

#include "core/error.h"
#include "db/servertrust.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QTcpServer>
#include <QUuid>

#include <QtEndian>

#include <algorithm>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <libpq-fe.h>

namespace zq::db {

namespace {

bool isRoot() { return ::geteuid() == 0; }

// An unset variable and one set to nothing both come back empty, so the callers treat them alike
// and fall to their default.
QString env(const char *name)
{
    return QProcessEnvironment::systemEnvironment().value(QString::fromLatin1(name));
}

// Lets `uid` search `dir` (and nothing more) through an entry of the
// folder's access list; everyone else keeps the rights they had. False when
// the file system keeps no access lists.
bool allowSearchTo(const QByteArray &dir, uid_t uid, mode_t mode)
{
    // Tags of the Linux access list format. Their numeric order is also the order the kernel wants
    // the entries in, which the sort below relies on.
    enum : quint16 { UserObj = 0x01, User = 0x02, GroupObj = 0x04, Group = 0x08, Mask = 0x10, Other = 0x20 };
    constexpr quint32 Version = 2, NoId = 0xffffffffu;
    constexpr char Name[] = "system.posix_acl_access";
    // One entry is 8 bytes on disk: tag, permission, id. That gives the (n - 4) % 8 test below,
    // the 4 being the version header. The id counts for User and Group entries; the others carry
    // NoId.
    struct Entry {
        quint16 tag, perm;
        quint32 id;
    };
    std::vector<Entry> acl;
    QByteArray raw(4096, '\0');
    const ssize_t n = ::getxattr(dir.constData(), Name, raw.data(), size_t(raw.size()));
    // A folder without a list makes getxattr return -1, which fails the first test and leads to
    // the list built from the mode.
    if (n >= 4 && (n - 4) % 8 == 0 && qFromLittleEndian<quint32>(raw.constData()) == Version) {
        for (ssize_t at = 4; at < n; at += 8)
            acl.push_back({qFromLittleEndian<quint16>(raw.constData() + at), qFromLittleEndian<quint16>(raw.constData() + at + 2),
                           qFromLittleEndian<quint32>(raw.constData() + at + 4)});
    } else {
        // The three base entries are what the mode bits already say: 0750 gives owner 7, group 5,
        // other 0. A list lacking one of them would be refused by the kernel.
        acl = {{UserObj, quint16((mode >> 6) & 7), NoId}, {GroupObj, quint16((mode >> 3) & 7), NoId},
               {Other, quint16(mode & 7), NoId}};
    }
    auto find = [&](quint16 tag, quint32 id) {
        return std::find_if(acl.begin(), acl.end(), [&](const Entry &e) { return e.tag == tag && e.id == id; });
    };
    // Permission 1 is the execute bit, which on a folder means search: the user can pass through
    // to a known name but not list the folder. An entry the user already has keeps its other bits,
    // so a second run changes nothing.
    if (auto e = find(User, uid); e != acl.end()) e->perm |= 1;
    else acl.push_back({User, 1, quint32(uid)});
    // The mask bounds the named entries: it must let the search through,
    // and keeps what the owning group had.
    if (auto m = find(Mask, NoId); m != acl.end()) {
        m->perm |= 1;
    } else {
        // A list with a named user must have a mask. It becomes the union of what it bounds: with
        // mode 0750 it is 5 | 1 = 5, with 0700 it is 0 | 1 = 1, and there the owning group still
        // gets 0 & 1 = 0.
        quint16 perm = 0;
        for (const Entry &e : acl)
            if (e.tag == GroupObj || e.tag == User || e.tag == Group) perm |= e.perm;
        acl.push_back({Mask, perm, NoId});
    }
    // The kernel rejects a list whose entries are out of tag order, and the entry and mask pushed
    // above landed at the end.
    std::sort(acl.begin(), acl.end(),
              [](const Entry &a, const Entry &b) { return a.tag != b.tag ? a.tag < b.tag : a.id < b.id; });
    QByteArray out(4 + 8 * qsizetype(acl.size()), '\0');
    qToLittleEndian<quint32>(Version, out.data());
    for (size_t i = 0; i < acl.size(); ++i) {
        char *at = out.data() + 4 + 8 * i;
        qToLittleEndian<quint16>(acl[i].tag, at);
        qToLittleEndian<quint16>(acl[i].perm, at + 2);
        qToLittleEndian<quint32>(acl[i].id, at + 4);
    }
    return ::setxattr(dir.constData(), Name, out.constData(), size_t(out.size()), 0) == 0;
}

// The server cannot run as root; as root we hand its folder to "postgres"
// and let that user alone walk down to it. Giving every user the search bit
// would open root's home to anyone who guesses a file name.
void prepareFolderForPostgres(const QString &pgdata)
{
    // getpwnam hands out a static record that a later call may overwrite; pw stays good here
    // because nothing in this function looks up another user.
    const passwd *pw = ::getpwnam("postgres");
    if (!pw)
        throw Error(err::Database, QStringLiteral("以 root 运行时需要系统用户 postgres（请先运行 scripts/setup）"));
    // Changes the owner of the folder itself, not of what is in it. In init the folder is filled
    // afterwards by initdb running as postgres; in initFrom cp has kept the owners of the files.
    if (::chown(QFile::encodeName(pgdata).constData(), pw->pw_uid, pw->pw_gid) != 0)
        throw Error(err::Database, QStringLiteral("无法把数据库目录交给 postgres 用户：%1").arg(pgdata));
    QDir d = QFileInfo(pgdata).absoluteDir();
    // Walks from the parent of the data folder up to, but not including, the root folder, since
    // one folder without the search bit on the way blocks the whole path.
    while (!d.isRoot()) {
        struct stat st {};
        const QByteArray p = QFile::encodeName(d.absolutePath());
        const bool found = ::stat(p.constData(), &st) == 0;
        // Passable when everyone has the search bit (0755) or postgres owns the folder with its
        // own search bit (0700). A folder of mode 0700 owned by root is neither and gets the
        // access list entry.
        const bool reachable = (st.st_mode & S_IXOTH) || (st.st_uid == pw->pw_uid && (st.st_mode & S_IXUSR));
        if (found && !reachable && !allowSearchTo(p, pw->pw_uid, st.st_mode))
            throw Error(err::Database,
                        QStringLiteral("postgres 用户无法进入文件夹 %1，且该文件系统不能单独为它授权："
                                       "请把 ZQ_DATA_DIR 或 ZQ_PGDATA 设在 postgres 可进入的文件夹中")
                            .arg(d.absolutePath()));
        if (!d.cdUp()) break;
    }
}

}  // namespace

// Surrounding blanks and letter case do not matter, so " (LOCAL) " is local. A host name such as
// "localhost" is not, and gives false.
bool LocalServer::isLocalName(const QString &server)
{
    const QString s = server.trimmed().toLower();
    return s.isEmpty() || s == QLatin1String("(local)") || s == QLatin1String("local")
           || s == QLatin1String(".");
}

QString LocalServer::dataDir()
{
    // ZQ_DATA_DIR is taken as the folder itself, while the fallbacks are base folders that get the
    // program's own subfolder added.
    QString dir = env("ZQ_DATA_DIR");
    if (dir.isEmpty()) {
        QString base = env("XDG_DATA_HOME");
        if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
        dir = base + QStringLiteral("/ZqIkpRy");
    }
    return QDir::cleanPath(dir);
}

QString LocalServer::defaultPgdata()
{
    const QString over = env("ZQ_PGDATA");
    return over.isEmpty() ? dataDir() + QStringLiteral("/pgdata") : QDir::cleanPath(over);
}

// The path is made absolute because it is handed to other processes with -D and the server changes
// into its data folder, where a relative path would mean another place.
LocalServer::LocalServer(QString pgdata) : m_pgdata(QDir::cleanPath(QDir(pgdata).absolutePath())) {}

// Each element is one key=value setting; probe in dberror.cpp joins such a list with spaces into a
// connection string. A socket connection needs none of them.
QStringList ServerAddress::tcpOptions() const
{
    if (viaSocket()) return {};
    QString root = trustedRootFile(*this);
    // Backslashes go first. In the other order the backslash put before a quote would itself be
    // doubled, and the quote would end the value early.
    root.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    // verify-ca checks that the certificate descends from the registered root, not that it names
    // the host: makeCertificates gives the server a fixed name, so a check of the name would fail
    // for an address. Requiring channel binding makes the login a SCRAM exchange tied to this TLS
    // session, in which the server too has to show it knows the login's secret.
    return {QStringLiteral("sslmode=verify-ca"),
            QStringLiteral("sslrootcert='%1'").arg(root),
            QStringLiteral("channel_binding=require"),
            QStringLiteral("keepalives=1"),
            QStringLiteral("keepalives_idle=%1").arg(KeepaliveIdleSeconds),
            QStringLiteral("keepalives_interval=%1").arg(KeepaliveIntervalSeconds),
            QStringLiteral("keepalives_count=%1").arg(KeepaliveCount),
            QStringLiteral("tcp_user_timeout=%1").arg(TcpUserTimeoutMs)};
}

QString ServerAddress::displayName() const
{
    // A socket's folder is a path of this machine, no name for a clerk.
    return viaSocket() ? QStringLiteral("本机") : QStringLiteral("%1:%2").arg(host).arg(port);
}

QString unregisteredServerMessage(const ServerAddress &a)
{
    return QStringLiteral("本机还没有登记数据库服务器“%1”的证书，没有向它发送密码。请先登记它（本店服务器在登录窗口的"
                          "“注册服务器”中，总部服务器在系统参数设置的“测试”中）：选择从服务器电脑复制来的根证书文件，"
                          "或与管理服务器电脑的人员核对服务器的根证书指纹。")
        .arg(a.displayName());
}

// An empty result means there is nothing to say about the server's identity, and connectFailure
// then reports the broken link in general words. A text makes it return an error of the Other kind
// instead of Unreachable.
QString unverifiedServerMessage(const ServerAddress &a, const QString &database, int timeoutMs)
{
    if (a.viaSocket()) return {};
    const QString name = a.displayName();
    switch (serverStanding(a, database, timeoutMs)) {
    case ServerStanding::NotRegistered: return unregisteredServerMessage(a);
    case ServerStanding::OtherRoot:
        return QStringLiteral("数据库服务器“%1”出示的证书与本机登记的不符，已拒绝连接，没有向它发送密码。"
                              "若服务器确实更换了证书，请从服务器电脑复制它的门店根证书文件（zq_root.crt），"
                              "用它重新注册服务器。")
            .arg(name);
    case ServerStanding::NoTls:
    case ServerStanding::NoProof:
        return QStringLiteral("无法验证数据库服务器“%1”的身份：它不提供加密连接，或不能证明持有该登录的密码。"
                              "密码没有发给它，请检查服务器地址和服务器的设置。")
            .arg(name);
    case ServerStanding::NotReached:
        // Gone again before the handshake: without a root libpq stopped
        // before any password, and says so in the PC's language.
        return QFileInfo::exists(trustedRootFile(a)) ? QString() : unregisteredServerMessage(a);
    case ServerStanding::Verified: break;
    }
    return {};
}

// libpq takes a host that begins with a slash as the folder of a Unix socket. The port is port()
// and not serverPort(), because that is the socket name linkSocket keeps valid whichever port the
// server listens on.
ServerAddress LocalServer::address() const
{
    ServerAddress a;
    a.host = socketDir();
    a.port = port();
    a.user = superUser();
    a.local = true;
    return a;
}

QString LocalServer::binDir()
{
    const QString over = env("ZQ_PG_BINDIR");
    // The override is returned as given; the presence of pg_ctl is tested just for the folders
    // tried below.
    if (!over.isEmpty()) return over;
    // Prefer 15, the version the schema is written for, then any newer one.
    for (const char *v : {"15", "16", "17", "18"}) {
        const QString dir = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(QLatin1String(v));
        if (QFileInfo::exists(dir + QStringLiteral("/pg_ctl"))) return dir;
    }
    const QString pgctl = QStandardPaths::findExecutable(QStringLiteral("pg_ctl"));
    if (!pgctl.isEmpty()) return QFileInfo(pgctl).absolutePath();
    throw Error(err::Database, QStringLiteral("找不到 PostgreSQL 服务器程序（pg_ctl），请先运行 scripts/setup"));
}

// Gives the tool's exit code, or -1 when it was ended by a signal, and throws when it could not be
// launched. A non-zero code is left to the caller, since for pg_ctl status and pg_isready it is an
// ordinary answer.
int LocalServer::runTool(const QString &tool, const QStringList &args, QString *output) const
{
    QProcess p;
    // Error text and normal output arrive as one stream, so the messages built from output hold
    // what the tool complained about.
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString exe = binDir() + QLatin1Char('/') + tool;
    if (isRoot()) {
        // The PostgreSQL server tools refuse to work as root. The "--" ends runuser's own options,
        // so that arguments such as -D reach the tool.
        QStringList a{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), exe};
        a += args;
        p.start(QStringLiteral("runuser"), a);
    } else {
        p.start(exe, args);
    }
    if (!p.waitForStarted(10000))
        throw Error(err::Database, QStringLiteral("无法启动 %1").arg(tool));
    p.waitForFinished(180000);
    if (output) *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// initdb puts PG_VERSION into each data folder it makes, so the file marks a folder that is to be
// started and not created again.
bool LocalServer::initialised() const
{
    return QFileInfo::exists(m_pgdata + QStringLiteral("/PG_VERSION"));
}

bool LocalServer::running() const
{
    // A folder not set up is answered without calling pg_ctl, so asking does not throw on a
    // machine where binDir finds no server programs.
    if (!initialised()) return false;
    return runTool(QStringLiteral("pg_ctl"), {QStringLiteral("status"), QStringLiteral("-D"), m_pgdata}) == 0;
}

// Does nothing to a folder already set up, so it can be called before each start. The settings
// written here are therefore fixed at creation; a later change of ZQ_PG_NOSYNC does not reach an
// existing folder.
void LocalServer::init()
{
    if (initialised()) return;
    const QString socket = socketDir() + QStringLiteral("/.s.PGSQL.%1").arg(port());
    // A Unix socket path has to fit a field of 108 bytes on Linux. The encoded bytes are counted,
    // as a Chinese character takes three in UTF-8. "/.s.PGSQL.5432" is 14 bytes, which leaves 86
    // for the folder. The test stands before mkpath so that a refused path leaves no folder
    // behind.
    if (QFile::encodeName(socket).size() > 100)
        throw Error(err::Database, QStringLiteral("数据库目录路径太长，套接字无法放在其中：%1").arg(m_pgdata));
    if (!QDir().mkpath(m_pgdata))
        throw Error(err::Database, QStringLiteral("无法创建数据库目录：%1").arg(m_pgdata));
    // The server will not start on a data folder that other users can enter. The mode also guards
    // the socket, over which logins are trusted without a password.
    QFile::setPermissions(m_pgdata, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (isRoot()) prepareFolderForPostgres(m_pgdata);

    // Local logins are trusted and TCP logins rejected, so until listen puts its block above these
    // rules no network login gets in. The ICU locale makes texts sort by Chinese rules. The
    // superuser's name has to be the one address() connects with.
    QStringList args{QStringLiteral("-D"), m_pgdata,
                     QStringLiteral("-U"), superUser(),
                     QStringLiteral("-E"), QStringLiteral("UTF8"),
                     QStringLiteral("--locale=C.UTF-8"),
                     QStringLiteral("--locale-provider=icu"),
                     QStringLiteral("--icu-locale=zh-Hans-CN"),
                     QStringLiteral("--auth-local=trust"),
                     QStringLiteral("--auth-host=reject")};
    // Set to anything but nothing, even "0", the variable counts as on. It skips flushing here and
    // turns off the flushing of the running server below, after which a power cut can ruin the
    // database.
    if (!env("ZQ_PG_NOSYNC").isEmpty()) args << QStringLiteral("--no-sync");
    QString out;
    // The last 2000 characters are kept because the tool reports its failure at the end of its
    // output.
    if (runTool(QStringLiteral("initdb"), args, &out) != 0)
        throw Error(err::Database, QStringLiteral("初始化数据库失败：%1").arg(out.right(2000)));

    // No TCP listener: the socket inside the folder is the only way in.
    QFile conf(m_pgdata + QStringLiteral("/postgresql.conf"));
    if (!conf.open(QIODevice::Append | QIODevice::Text))
        throw Error(err::Database, QStringLiteral("无法写入 %1").arg(conf.fileName()));
    // Appended, since the last line for a setting wins in postgresql.conf and these must override
    // what initdb wrote. The include that listen adds comes later still, and so overrides the
    // address and port given here.
    QByteArray extra = "\n# set by ZqIkpRy\nlisten_addresses = ''\n"
                       "unix_socket_directories = '" + QFile::encodeName(socketDir()) + "'\n"
                       "port = " + QByteArray::number(port()) + "\n"
                       "max_connections = 200\n";
    if (!env("ZQ_PG_NOSYNC").isEmpty())
        extra += "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n";
    conf.write(extra);
}

// Fills the folder from a finished data folder instead of running initdb; like init it leaves an
// existing database alone. The copy inherits the seed's logins, access rules and settings, apart
// from the socket folder rewritten at the end.
void LocalServer::initFrom(const QString &seed)
{
    if (initialised()) return;
    const QString socket = socketDir() + QStringLiteral("/.s.PGSQL.%1").arg(port());
    if (QFile::encodeName(socket).size() > 100)
        throw Error(err::Database, QStringLiteral("数据库目录路径太长，套接字无法放在其中：%1").arg(m_pgdata));
    if (!QFileInfo::exists(seed + QStringLiteral("/PG_VERSION")))
        throw Error(err::Database, QStringLiteral("不是数据库目录：%1").arg(seed));
    // The files of a running server change while they are read and would not fit together in the
    // copy. A pid file left by a crash is refused too: that folder needs a recovery first.
    if (QFileInfo::exists(seed + QStringLiteral("/postmaster.pid")))
        throw Error(err::Database, QStringLiteral("数据库目录的服务器仍在运行，不能复制：%1").arg(seed));
    if (!QDir().mkpath(m_pgdata))
        throw Error(err::Database, QStringLiteral("无法创建数据库目录：%1").arg(m_pgdata));
    // cp keeps the owner (postgres when we are root) and the modes.
    QProcess cp;
    cp.setProcessChannelMode(QProcess::MergedChannels);
    // The "/." copies the contents, hidden files included. Without it cp would make a subfolder
    // inside m_pgdata, which exists by now.
    cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), seed + QStringLiteral("/."), m_pgdata});
    if (!cp.waitForStarted(10000) || !cp.waitForFinished(180000) || cp.exitStatus() != QProcess::NormalExit
        || cp.exitCode() != 0)
        throw Error(err::Database, QStringLiteral("复制数据库目录失败：%1").arg(QString::fromLocal8Bit(cp.readAll())));
    QFile::setPermissions(m_pgdata, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (isRoot()) prepareFolderForPostgres(m_pgdata);
    // The last setting wins: the socket moves into the copy's folder.
    QFile conf(m_pgdata + QStringLiteral("/postgresql.conf"));
    if (!conf.open(QIODevice::Append | QIODevice::Text))
        throw Error(err::Database, QStringLiteral("无法写入 %1").arg(conf.fileName()));
    conf.write("unix_socket_directories = '" + QFile::encodeName(socketDir()) + "'\n");
}

void LocalServer::start()
{
    // A server on its way down (an immediate shutdown, a crash) keeps its
    // pid until its last process is gone, and one starting takes no
    // connection yet: waited for, then taken as it stands or started.
    for (int waited = 0; running(); waited += 200) {
        // Asks at serverPort(), the listener's own socket, because the link under the usual name
        // may be missing or stale at this point. The 30000 counts the pauses alone, 150 of 200 ms;
        // the tool calls come on top. When the server vanishes meanwhile, running() turns false
        // and the start below follows.
        const int ready = runTool(QStringLiteral("pg_isready"), {QStringLiteral("-q"), QStringLiteral("-h"), socketDir(),
                                                                QStringLiteral("-p"), QString::number(serverPort()),
                                                                QStringLiteral("-t"), QStringLiteral("2")});
        if (ready == 0 || waited >= 30000) return linkSocket();
        QThread::msleep(200);
    }
    // A socket file left by a crash would stop the server from starting.
    QFile::remove(socketDir() + QStringLiteral("/.s.PGSQL.%1.lock").arg(serverPort()));
    QString out;
    // With -w pg_ctl returns once the server takes connections or the 60 seconds are over, so code
    // 0 means it can be used at once. The server's own output goes to server.log, whose end is
    // added to the error.
    const int rc = runTool(QStringLiteral("pg_ctl"),
                           {QStringLiteral("start"), QStringLiteral("-D"), m_pgdata, QStringLiteral("-w"),
                            QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-l"),
                            m_pgdata + QStringLiteral("/server.log")},
                           &out);
    if (rc != 0) {
        QFile log(m_pgdata + QStringLiteral("/server.log"));
        QString tail;
        if (log.open(QIODevice::ReadOnly)) tail = QString::fromLocal8Bit(log.readAll().right(2000));
        throw Error(err::Database, QStringLiteral("启动数据库服务器失败：%1\n%2").arg(out, tail),
                    DbErrorKind::Unreachable);
    }
    linkSocket();
}

// With a listener on 5433 this makes .s.PGSQL.5432 a link to .s.PGSQL.5433. start calls it on both
// its successful ways out, so the link follows each change of port.
void LocalServer::linkSocket() const
{
    // The server's one port names its socket too; local programs keep the
    // name they know through a link to the listener's.
    const QString name = socketDir() + QStringLiteral("/.s.PGSQL.%1").arg(port());
    const QFileInfo link(name);
    // The server's real socket already has the name, so at most a link left from another port is
    // taken away.
    if (serverPort() == port()) {
        if (link.isSymLink()) QFile::remove(name);
        return;
    }
    // isSymLink is asked first because exists() follows a link and is false for a dangling one. A
    // real socket is removed just when no .lock file lies beside it: a server keeps that file next
    // to its socket, so the pair may belong to one that is alive.
    if (link.isSymLink() || (link.exists() && !QFileInfo::exists(name + QStringLiteral(".lock")))) QFile::remove(name);
    // The target is a bare file name, resolved in the link's own folder, so the link holds if the
    // folder is moved.
    if (!QFile::link(QStringLiteral(".s.PGSQL.%1").arg(serverPort()), name))
        qWarning("zq::db: the local socket %s could not be linked", qPrintable(name));
}

void LocalServer::stop()
{
    if (!running()) return;
    QString out;
    // Fast mode rolls back open transactions and ends the sessions instead of waiting for them to
    // leave; listen counts the sessions before it comes here.
    if (runTool(QStringLiteral("pg_ctl"),
                {QStringLiteral("stop"), QStringLiteral("-D"), m_pgdata, QStringLiteral("-w"),
                 QStringLiteral("-m"), QStringLiteral("fast")},
                &out) != 0)
        throw Error(err::Database, QStringLiteral("停止数据库服务器失败：%1").arg(out));
    // A link would outlive the server and point at nothing. A real socket of that name is left
    // alone here.
    const QString link = socketDir() + QStringLiteral("/.s.PGSQL.%1").arg(port());
    if (QFileInfo(link).isSymLink()) QFile::remove(link);
}

void LocalServer::ensureRunning()
{
    init();
    start();
}

namespace {

// These texts are found again in files written by earlier runs. Change a marker and listen no
// longer recognises the old block in pg_hba.conf, so it stays there below the new one.
const char *const ListenConf = "zq_listen.conf";
const char *const HbaBegin = "# ZqIkpRy listener: begin";
const char *const HbaEnd = "# ZqIkpRy listener: end";

// A missing file reads as empty, which the port and address look-ups below take as "no listener
// set up".
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        throw Error(err::Database, QStringLiteral("无法写入 %1").arg(path));
}

// The network of `address` on this machine, as CIDR.
QString networkOf(const QHostAddress &address)
{
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry &e : i.addressEntries()) {
            if (!e.ip().isEqual(address)) continue;
            const int prefix = e.prefixLength() < 0 ? (address.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128)
                                                    : e.prefixLength();
            if (address.protocol() == QAbstractSocket::IPv4Protocol) {
                // A prefix of 24 shifts the ones left by 8 to 0xFFFFFF00, which clears the host
                // part of the address. Prefix 0 is handled apart because shifting a 32-bit value
                // by 32 is undefined in C++.
                const quint32 mask = prefix == 0 ? 0 : ~quint32(0) << (32 - prefix);
                return QStringLiteral("%1/%2").arg(QHostAddress(address.toIPv4Address() & mask).toString()).arg(prefix);
            }
            return QStringLiteral("%1/%2").arg(address.toString()).arg(prefix);
        }
    }
    return {};
}

}  // namespace

// The fixed number in the local socket's name, the same for local programs whatever the network
// port is. serverPort() is the port the server is set to listen on.
int LocalServer::port() const { return 5432; }

// Reads the listener's file, not the running server: from the moment listen writes that file this
// gives the new port, even while the old server still runs on the earlier one. Without the file it
// is 5432, as init sets it.
int LocalServer::serverPort() const
{
    static const QRegularExpression re(QStringLiteral("^\\s*port\\s*=\\s*(\\d+)"), QRegularExpression::MultilineOption);
    const auto m = re.match(QString::fromUtf8(readAll(m_pgdata + QLatin1Char('/') + QLatin1String(ListenConf))));
    return m.hasMatch() ? m.captured(1).toInt() : 5432;
}

// Finds the one rule of the block listen writes that names a network, and gives its range; empty
// when no listener has been set up.
QString LocalServer::listenNetwork() const
{
    const QByteArray hba = readAll(m_pgdata + QStringLiteral("/pg_hba.conf"));
    static const QRegularExpression re(QStringLiteral("^hostssl\\s+all\\s+all\\s+(\\S+)\\s+scram-sha-256"),
                                       QRegularExpression::MultilineOption);
    const auto m = re.match(QString::fromUtf8(hba));
    return m.hasMatch() ? m.captured(1) : QString();
}

// listen compares this text with the address and port it is asked for, so both have to be put
// together in the same form.
QString LocalServer::listenAddress() const
{
    const QString conf = QString::fromUtf8(readAll(m_pgdata + QLatin1Char('/') + QLatin1String(ListenConf)));
    static const QRegularExpression re(QStringLiteral("^\\s*listen_addresses\\s*=\\s*'([^']*)'"),
                                       QRegularExpression::MultilineOption);
    const auto m = re.match(conf);
    return m.hasMatch() && !m.captured(1).isEmpty() ? QStringLiteral("%1:%2").arg(m.captured(1)).arg(serverPort()) : QString();
}

QString LocalServer::rootCertificateFile() const
{
    const QString root = m_pgdata + QStringLiteral("/zq_root.crt");
    return QFileInfo::exists(root) ? root : QString();
}

// Makes a root valid for 7300 days and a server certificate under it valid for 3650. An existing
// root is kept, so the server's certificate can be made again without the tills registering anew;
// a new root makes what they registered useless.
void LocalServer::makeCertificates() const
{
    const QString rootCrt = m_pgdata + QStringLiteral("/zq_root.crt"), rootKey = m_pgdata + QStringLiteral("/zq_root.key");
    const QString crt = m_pgdata + QStringLiteral("/server.crt"), key = m_pgdata + QStringLiteral("/server.key");
    auto openssl = [](const QStringList &args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("openssl"), args);
        if (!p.waitForStarted(10000) || !p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit
            || p.exitCode() != 0)
            throw Error(err::Database, QStringLiteral("无法生成服务器证书（openssl）：%1")
                                           .arg(QString::fromLocal8Bit(p.readAll()).right(1000)));
    };
    const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // A server certificate made before the store had a root (self-signed)
    // is made again under the new root.
    bool fresh = false;
    // Both halves are needed: the certificate without its key cannot sign a server certificate.
    if (!QFileInfo::exists(rootCrt) || !QFileInfo::exists(rootKey)) {
        try {
            openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
                    + QStringList{QStringLiteral("-days"), QStringLiteral("7300"), QStringLiteral("-subj"),
                                  QStringLiteral("/CN=ZqIkpRy store root"), QStringLiteral("-addext"),
                                  QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                                  QStringLiteral("keyUsage=critical,keyCertSign,cRLSign"), QStringLiteral("-keyout"),
                                  rootKey, QStringLiteral("-out"), rootCrt});
        } catch (const Error &) {
            // Whatever openssl left is removed, so that the next call does not take a broken pair
            // for a finished root.
            QFile::remove(rootKey);
            QFile::remove(rootCrt);
            throw;
        }
        fresh = true;
    }
    // Whoever holds this key can issue a server certificate the tills accept, so the mode is set
    // again on each call.
    QFile::setPermissions(rootKey, QFile::ReadOwner | QFile::WriteOwner);
    if (fresh || !QFileInfo::exists(crt) || !QFileInfo::exists(key)) {
        const QString csr = m_pgdata + QStringLiteral("/server.csr"), ext = m_pgdata + QStringLiteral("/server.ext"),
                      leaf = m_pgdata + QStringLiteral("/server.leaf"), newKey = m_pgdata + QStringLiteral("/server.key.new");
        // Removes the work files on every way out, a throw included. After the rename newKey no
        // longer exists under that name and its removal does nothing.
        struct Cleanup {
            QStringList files;
            ~Cleanup()
            {
                for (const QString &f : files) QFile::remove(f);
            }
        } cleanup{{csr, ext, leaf, newKey}};
        writeAll(ext, "basicConstraints = critical, CA:FALSE\nkeyUsage = critical, digitalSignature\n"
                      "extendedKeyUsage = serverAuth\n");
        openssl(QStringList{QStringLiteral("req"), QStringLiteral("-new")} + ecKey
                + QStringList{QStringLiteral("-subj"), QStringLiteral("/CN=ZqIkpRy store server"),
                              QStringLiteral("-keyout"), newKey, QStringLiteral("-out"), csr});
        // The serial is the 16 bytes of a random UUID in hex, so certificates made one after
        // another under the same root have different numbers without a counter file.
        openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), csr, QStringLiteral("-CA"), rootCrt,
                 QStringLiteral("-CAkey"), rootKey, QStringLiteral("-set_serial"),
                 QStringLiteral("0x") + QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex()),
                 QStringLiteral("-days"), QStringLiteral("3650"), QStringLiteral("-extfile"), ext, QStringLiteral("-out"),
                 leaf});
        // The server shows its root with its own certificate, so that a new
        // till can read the root's fingerprint for the user to compare.
        writeAll(crt, readAll(leaf) + readAll(rootCrt));
        // QFile::rename does not replace an existing file, so the old key has to go first. It was
        // kept until the new certificate was signed and written.
        QFile::remove(key);
        if (!QFile::rename(newKey, key)) throw Error(err::Database, QStringLiteral("无法写入 %1").arg(key));
    }
    // The server refuses a key others can read.
    QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner);
    if (isRoot()) {
        if (const passwd *pw = ::getpwnam("postgres")) {
            // openssl ran as root and its files belong to root; with mode 0600 the server, running
            // as postgres, could not read its key.
            for (const QString &f : {key, crt, rootKey, rootCrt})
                if (::chown(QFile::encodeName(f).constData(), pw->pw_uid, pw->pw_gid) != 0)
                    throw Error(err::Database, QStringLiteral("无法把 %1 交给 postgres 用户").arg(f));
        }
    }
}

// Counts the client sessions a restart would cut, leaving out this connection itself. It goes
// through port() because listen calls it after writing the new port: serverPort() would then name
// a socket that does not exist yet, while the link still leads to the running server.
int LocalServer::connectedSessions() const
{
    const QByteArray conninfo = QStringLiteral("host='%1' port=%2 user=%3 dbname=postgres connect_timeout=5")
                                    .arg(socketDir())
                                    .arg(port())
                                    .arg(superUser())
                                    .toUtf8();
    PGconn *pg = PQconnectdb(conninfo.constData());
    int n = 0;
    if (PQstatus(pg) == CONNECTION_OK) {
        // The server's own costing worker is none: it reconnects by itself.
        PGresult *r = PQexec(pg, "select count(*) from pg_stat_activity "
                                 "where backend_type = 'client backend' and pid <> pg_backend_pid() "
                                 "and not (usename = 'zq_local' and application_name = 'zq_costworker')");
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) n = QByteArray(PQgetvalue(r, 0, 0)).toInt();
        PQclear(r);
    }
    PQfinish(pg);
    return n;
}

// Opens the server to the network of one of this machine's addresses and returns that network as
// CIDR. The order matters: the arguments and the port are checked before a file is touched,
// certificates exist before a setting names them, and the old files are held in memory until the
// server has accepted the new ones. `change`, if given, tells whether the server was left alone,
// reloaded, restarted or started.
QString LocalServer::listen(const QString &hostPort, ListenChange *change)
{
    ListenChange done = ListenChange::Started;
    if (!change) change = &done;
    // ADDRESS, ADDRESS:PORT or [IPv6]:PORT.
    QString host = hostPort.trimmed();
    int tcpPort = 5432;
    static const QRegularExpression withPort(QStringLiteral("^\\[?([^\\]]*?)\\]?:(\\d+)$"));
    // A bare IPv6 address has several colons and is left whole, otherwise its last group would be
    // read as a port. "[::1]:5433" gives host ::1 and port 5433, "::1" keeps port 5432. A number
    // too long for an int becomes 0 and fails the range check below.
    if (host.count(QLatin1Char(':')) <= 1 || host.startsWith(QLatin1Char('['))) {
        const auto m = withPort.match(host);
        if (m.hasMatch()) {
            host = m.captured(1);
            tcpPort = m.captured(2).toInt();
        }
    }
    const QHostAddress address(host);
    if (address.isNull())
        throw Error(err::Database, QStringLiteral("--listen 需要本机在店内网络上的 IP 地址（可加 :端口）：%1").arg(hostPort));
    // These stand for all interfaces and have no network of their own, from which the range in
    // pg_hba.conf could be taken.
    if (address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6 || address == QHostAddress::Any)
        throw Error(err::Database, QStringLiteral("--listen 不接受 %1：请给出本机在店内网络上的地址").arg(host));
    if (tcpPort < 1 || tcpPort > 65535) throw Error(err::Database, QStringLiteral("端口不正确：%1").arg(hostPort));
    const QString network = networkOf(address);
    if (network.isEmpty()) throw Error(err::Database, QStringLiteral("地址 %1 不是本机的网络地址").arg(host));

    // The port first: a listener that cannot bind would leave the store's
    // server stopped and the next plain start failing too.
    const bool sameAddress = running() && listenAddress() == QStringLiteral("%1:%2").arg(address.toString()).arg(tcpPort);
    // Skipped when our own server already holds the address, as the trial would find that one and
    // call the port taken. The trial socket closes at the end of the block, before the server has
    // to bind.
    if (!sameAddress) {
        QTcpServer probe;
        if (!probe.listen(address, quint16(tcpPort)))
            throw Error(err::Database, QStringLiteral("端口 %1 已被占用（%2:%1 上已有别的程序在监听）："
                                                      "数据库服务器及其设置没有改动。请换一个端口，如 --listen %2:%3")
                                           .arg(tcpPort)
                                           .arg(address.toString())
                                           .arg(tcpPort == 5433 ? 5434 : 5433));
    }

    init();
    makeCertificates();

    // File names without a path are looked up in the data folder, where makeCertificates puts
    // them. Passwords have to be stored as scram-sha-256 because the access rule below takes no
    // other method. The keepalive numbers are the ones tcpOptions gives the clients.
    QByteArray conf = "# written by ZqIkpRy: the store's network listener\n"
                      "listen_addresses = '" + address.toString().toLatin1() + "'\n"
                      "port = " + QByteArray::number(tcpPort) + "\n"
                      "ssl = on\n"
                      "ssl_cert_file = 'server.crt'\n"
                      "ssl_key_file = 'server.key'\n"
                      "password_encryption = 'scram-sha-256'\n"
                      "# a dead link is given up within seconds\n"
                      "tcp_keepalives_idle = " + QByteArray::number(KeepaliveIdleSeconds) + "\n"
                      "tcp_keepalives_interval = " + QByteArray::number(KeepaliveIntervalSeconds) + "\n"
                      "tcp_keepalives_count = " + QByteArray::number(KeepaliveCount) + "\n"
                      "tcp_user_timeout = " + QByteArray::number(TcpUserTimeoutMs) + "\n";
    // What was there before, put back should the server not start with
    // the new settings: the store keeps the server it had.
    const QString listenPath = m_pgdata + QLatin1Char('/') + QLatin1String(ListenConf);
    const QString hbaPath = m_pgdata + QStringLiteral("/pg_hba.conf");
    // Kept apart from the contents, since readAll gives the same for a missing and an empty file:
    // undoing removes a file that was not there before.
    const bool hadListener = QFileInfo::exists(listenPath);
    const QByteArray oldListener = readAll(listenPath), oldHba = readAll(hbaPath);
    const bool wasRunning = running();
    writeAll(listenPath, conf);
    const QString mainConf = m_pgdata + QStringLiteral("/postgresql.conf");
    // The include is added once and stays even when the listener is undone. With include_if_exists
    // a missing zq_listen.conf is no error, and the server is back to the settings init wrote.
    QByteArray main = readAll(mainConf);
    const QByteArray include = QByteArray("include_if_exists = '") + ListenConf + "'\n";
    if (!main.contains(include)) writeAll(mainConf, main + "\n" + include);

    // First lines win: the superuser and the server's own work login are
    // refused over TCP, the network's logins need TLS and scram-sha-256;
    // anything else falls to the reject lines below (plain TCP included).
    QByteArray hba = oldHba;
    // Takes out the block of an earlier call, its last line break included, so that repeated calls
    // do not pile up blocks and block + hba can match the old file byte for byte.
    const qsizetype from = hba.indexOf(HbaBegin);
    if (from >= 0) {
        const qsizetype to = hba.indexOf(HbaEnd, from);
        hba.remove(from, (to < 0 ? hba.size() : hba.indexOf('\n', to) + 1) - from);
    }
    const QByteArray block = QByteArray(HbaBegin) + "\n"
                             "host all " + superUser().toLatin1() + " all reject\n"
                             "host all " + workUser().toLatin1() + " all reject\n"
                             "hostssl all all " + network.toLatin1() + " scram-sha-256\n"
                             + HbaEnd + "\n";
    // A running server keeps its tills wherever it can: nothing changed,
    // nothing done; a change of the other settings is reloaded; a new
    // address or port takes a restart, which would cut every session, so it
    // is refused while there are any.
    if (wasRunning && sameAddress && hadListener) {
        // The whole texts are compared, so a different network or keepalive number also counts as
        // a change and leads to the reload below.
        if (oldListener == conf && oldHba == block + hba) {
            *change = ListenChange::Unchanged;
            return network;
        }
        writeAll(listenPath, conf);
        writeAll(hbaPath, block + hba);
        QString out;
        if (runTool(QStringLiteral("pg_ctl"), {QStringLiteral("reload"), QStringLiteral("-D"), m_pgdata}, &out) != 0) {
            writeAll(listenPath, oldListener);
            writeAll(hbaPath, oldHba);
            throw Error(err::Database, QStringLiteral("数据库服务器没有接受新的设置：%1").arg(out));
        }
        *change = ListenChange::Reloaded;
        return network;
    }
    if (wasRunning) {
        // So far just the listener's file has been rewritten, and pg_hba.conf waits until after
        // this check, so putting back that one file undoes the attempt.
        if (const int sessions = connectedSessions(); sessions > 0) {
            if (hadListener) writeAll(listenPath, oldListener);
            else QFile::remove(listenPath);
            throw Error(err::Database,
                        QStringLiteral("改到 %1 上接受连接要重新启动数据库服务器，这会断开现在连着它的 %2 个连接（收银机、"
                                       "后台电脑或工具）：数据库服务器及其设置没有改动。请先让这些电脑上的本程序退出，再运行一次。")
                            .arg(hostPort.trimmed())
                            .arg(sessions));
        }
    }
    writeAll(hbaPath, block + hba);

    // The listening address and port are read at server start alone; a reload would leave the old
    // ones in force.
    if (wasRunning) stop();
    *change = wasRunning ? ListenChange::Restarted : ListenChange::Started;
    try {
        start();
    } catch (const Error &) {
        // Both files go back before the second start, which would otherwise meet the settings that
        // have just failed. A server that was not running before is left stopped.
        if (hadListener) writeAll(listenPath, oldListener);
        else QFile::remove(listenPath);
        writeAll(hbaPath, oldHba);
        if (wasRunning) {
            try {
                start();
            } catch (const Error &e) {
                qWarning("zq::db: the server did not start again with its earlier settings: %s", qPrintable(e.description()));
            }
        }
        // Passes on the error of the first start. A failure of the second is caught and logged
        // above, so it does not hide the reason the new settings were refused.
        throw;
    }
    return network;
}

// Lines in the form of the environment variables libpq reads, so that a tool such as psql reaches
// this server over its socket. The port is the fixed local one, for the same reason as in
// address().
QString LocalServer::envText() const
{
    return QStringLiteral("PGHOST=%1\nPGPORT=%2\nPGUSER=%3\n").arg(socketDir()).arg(port()).arg(superUser());
}

}  // namespace zq::db
