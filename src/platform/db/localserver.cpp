#include "db/localserver.h"

#include "core/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zq::db {

namespace {

bool isRoot() { return ::geteuid() == 0; }

QString env(const char *name)
{
    return QProcessEnvironment::systemEnvironment().value(QString::fromLatin1(name));
}

// The server cannot run as root; as root we hand its folder to "postgres"
// and make sure that user can walk down to it (search bit only).
void prepareFolderForPostgres(const QString &pgdata)
{
    const passwd *pw = ::getpwnam("postgres");
    if (!pw)
        throw Error(err::Database, QStringLiteral("以 root 运行时需要系统用户 postgres（请先运行 scripts/setup）"));
    if (::chown(QFile::encodeName(pgdata).constData(), pw->pw_uid, pw->pw_gid) != 0)
        throw Error(err::Database, QStringLiteral("无法把数据库目录交给 postgres 用户：%1").arg(pgdata));
    QDir d = QFileInfo(pgdata).absoluteDir();
    while (!d.isRoot()) {
        struct stat st {};
        const QByteArray p = QFile::encodeName(d.absolutePath());
        if (::stat(p.constData(), &st) == 0 && !(st.st_mode & S_IXOTH))
            ::chmod(p.constData(), st.st_mode | S_IXOTH);
        if (!d.cdUp()) break;
    }
}

}  // namespace

bool LocalServer::isLocalName(const QString &server)
{
    const QString s = server.trimmed().toLower();
    return s.isEmpty() || s == QLatin1String("(local)") || s == QLatin1String("local")
           || s == QLatin1String(".");
}

QString LocalServer::dataDir()
{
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

LocalServer::LocalServer(QString pgdata) : m_pgdata(QDir::cleanPath(QDir(pgdata).absolutePath())) {}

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

int LocalServer::runTool(const QString &tool, const QStringList &args, QString *output) const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString exe = binDir() + QLatin1Char('/') + tool;
    if (isRoot()) {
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

bool LocalServer::initialised() const
{
    return QFileInfo::exists(m_pgdata + QStringLiteral("/PG_VERSION"));
}

bool LocalServer::running() const
{
    if (!initialised()) return false;
    return runTool(QStringLiteral("pg_ctl"), {QStringLiteral("status"), QStringLiteral("-D"), m_pgdata}) == 0;
}

void LocalServer::init()
{
    if (initialised()) return;
    const QString socket = socketDir() + QStringLiteral("/.s.PGSQL.%1").arg(port());
    if (QFile::encodeName(socket).size() > 100)
        throw Error(err::Database, QStringLiteral("数据库目录路径太长，套接字无法放在其中：%1").arg(m_pgdata));
    if (!QDir().mkpath(m_pgdata))
        throw Error(err::Database, QStringLiteral("无法创建数据库目录：%1").arg(m_pgdata));
    QFile::setPermissions(m_pgdata, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (isRoot()) prepareFolderForPostgres(m_pgdata);

    QStringList args{QStringLiteral("-D"), m_pgdata,
                     QStringLiteral("-U"), superUser(),
                     QStringLiteral("-E"), QStringLiteral("UTF8"),
                     QStringLiteral("--locale=C.UTF-8"),
                     QStringLiteral("--locale-provider=icu"),
                     QStringLiteral("--icu-locale=zh-Hans-CN"),
                     QStringLiteral("--auth-local=trust"),
                     QStringLiteral("--auth-host=reject")};
    if (!env("ZQ_PG_NOSYNC").isEmpty()) args << QStringLiteral("--no-sync");
    QString out;
    if (runTool(QStringLiteral("initdb"), args, &out) != 0)
        throw Error(err::Database, QStringLiteral("初始化数据库失败：%1").arg(out.right(2000)));

    // No TCP listener: the socket inside the folder is the only way in.
    QFile conf(m_pgdata + QStringLiteral("/postgresql.conf"));
    if (!conf.open(QIODevice::Append | QIODevice::Text))
        throw Error(err::Database, QStringLiteral("无法写入 %1").arg(conf.fileName()));
    QByteArray extra = "\n# set by ZqIkpRy\nlisten_addresses = ''\n"
                       "unix_socket_directories = '" + QFile::encodeName(socketDir()) + "'\n"
                       "port = " + QByteArray::number(port()) + "\n"
                       "max_connections = 200\n";
    if (!env("ZQ_PG_NOSYNC").isEmpty())
        extra += "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n";
    conf.write(extra);
}

void LocalServer::start()
{
    if (running()) return;
    // A socket file left by a crash would stop the server from starting.
    QFile::remove(socketDir() + QStringLiteral("/.s.PGSQL.%1.lock").arg(port()));
    QString out;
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
}

void LocalServer::stop()
{
    if (!running()) return;
    QString out;
    if (runTool(QStringLiteral("pg_ctl"),
                {QStringLiteral("stop"), QStringLiteral("-D"), m_pgdata, QStringLiteral("-w"),
                 QStringLiteral("-m"), QStringLiteral("fast")},
                &out) != 0)
        throw Error(err::Database, QStringLiteral("停止数据库服务器失败：%1").arg(out));
}

void LocalServer::ensureRunning()
{
    init();
    start();
}

QString LocalServer::envText() const
{
    return QStringLiteral("PGHOST=%1\nPGPORT=%2\nPGUSER=%3\n").arg(socketDir()).arg(port()).arg(superUser());
}

}  // namespace zq::db
