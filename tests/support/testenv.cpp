#include "testenv.h"

#include "core/error.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/localserver.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <map>
#include <memory>

namespace zqtest {

namespace {

constexpr const char *kTemplate = "zq_template";

struct Cluster {
    // Declared first, so it goes after the server has stopped.
    std::unique_ptr<QTemporaryDir> memoryFolder;
    std::unique_ptr<zq::db::LocalServer> server;
    bool templateBuilt = false;

    ~Cluster()
    {
        if (!server) return;
        try {
            server->stop();
        } catch (const zq::Error &e) {
            fprintf(stderr, "stopping the test server: %s\n", e.what());
        }
    }
};

Cluster &cluster()
{
    static Cluster c;
    return c;
}

zq::database::ServerLogin localLogin()
{
    return {};
}

// The cluster writes a database of thousands of files per test, and its
// folder goes at the end: on a disk mounted with online discard, unlinking
// them took longer than the tests (billdata: two minutes after the last
// one). A memory file system with room takes the cluster instead; the
// run's other files stay in tempDir(), outside /dev.
void placeClusterInMemory(Cluster &c)
{
    if (!qEnvironmentVariableIsEmpty("ZQ_PGDATA")) return;
    const QString shm = QStringLiteral("/dev/shm");
    const QFileInfo fi(shm);
    if (!fi.isDir() || !fi.isWritable()) return;
    const QStorageInfo room(shm);
    if (!room.isValid() || room.bytesAvailable() < (qint64(4) << 30)) return;
    auto folder = std::make_unique<QTemporaryDir>(shm + QStringLiteral("/zqt-XXXXXX"));
    if (!folder->isValid()) return;
    qputenv("ZQ_PGDATA", QFile::encodeName(folder->path() + QStringLiteral("/pgdata")));
    c.memoryFolder = std::move(folder);
}

// Starts the run's private server and builds the template account set, once.
void ensureCluster()
{
    Cluster &c = cluster();
    if (!c.server) {
        placeClusterInMemory(c);
        // ZQ_DATA_DIR points into the run's folder, so "(local)" means this cluster.
        c.server = std::make_unique<zq::db::LocalServer>();
        // ctest hands every test the folder of a cluster made once for the
        // run (the seed fixture): a copy starts with the master and the
        // template in place, where initdb and the schema took seconds.
        const QString seed = qEnvironmentVariable("ZQ_TEST_SEED");
        if (!seed.isEmpty() && !c.server->initialised()) {
            c.server->initFrom(seed);
            c.templateBuilt = true;
        }
        c.server->ensureRunning();
    }
    if (!c.templateBuilt) {
        zq::database::ensureMaster(localLogin());
        zq::database::createDatabaseWithSchema(localLogin(), QString::fromLatin1(kTemplate));
        c.templateBuilt = true;
    }
}

}  // namespace

void makeSeed(const QString &folder)
{
    ensureCluster();
    Cluster &c = cluster();
    zq::db::closeIdleConnections();
    c.server->stop();
    const QString from = c.server->pgdata();
    c.server.reset();
    QDir(folder).removeRecursively();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QProcess cp;
    cp.setProcessChannelMode(QProcess::MergedChannels);
    cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), from, folder});
    if (!cp.waitForFinished(180000) || cp.exitStatus() != QProcess::NormalExit || cp.exitCode() != 0)
        throw zq::Error(zq::err::Database, QStringLiteral("copying %1 to %2 failed: %3")
                                               .arg(from, folder, QString::fromLocal8Bit(cp.readAll())));
}

QString tempDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/zqt-XXXXXX"));
    return dir.path();
}

QString freshAccountSet(QString *dbName)
{
    ensureCluster();
    static QAtomicInt serial;
    const QString name = QStringLiteral("zqt_%1").arg(serial.fetchAndAddRelaxed(1) + 1);
    const QString source = QString::fromLatin1(kTemplate);
    // The same copy as createDatabaseWithSchema's, on pooled connections:
    // the server's one is reused from test to test, and the new database's
    // goes back to the pool for the code under test. A file copy of the
    // small template is half the time of the default block-by-block one.
    zq::db::closeIdleConnections(source);
    // Each account set keeps its idle pooled connections until it is closed;
    // a long test executable makes dozens of sets and would run the server
    // out of connections, so only the latest few keep theirs.
    static QMutex recentLock;
    static QStringList recent;
    QMutexLocker locked(&recentLock);
    while (recent.size() > 3) zq::db::closeIdleConnections(recent.takeFirst());
    recent << name;
    zq::db::Connection(connString(QStringLiteral("postgres")))
        .Execute(QStringLiteral("create database %1 template %2 strategy file_copy").arg(name, source));
    const QString cs = zq::database::connectionString(localLogin(), name);
    // A copy is another account set, with an identity of its own.
    zq::db::Connection(cs).Execute(QStringLiteral("update zq_AcctSetIdentity set FSetID = gen_random_uuid()"));
    if (dbName) *dbName = name;
    return cs;
}

namespace {

std::map<QString, std::unique_ptr<zq::db::Connection>> &testConnections()
{
    static std::map<QString, std::unique_ptr<zq::db::Connection>> open;
    return open;
}

}  // namespace

zq::db::Connection &testConnection(const QString &connString)
{
    auto &slot = testConnections()[connString];
    if (!slot) slot = std::make_unique<zq::db::Connection>(connString);
    return *slot;
}

void closeTestConnections()
{
    testConnections().clear();
}

QString masterConnString()
{
    ensureCluster();
    return zq::database::connectionString(localLogin(), zq::database::masterDatabaseName());
}

QString connString(const QString &database)
{
    ensureCluster();
    return zq::database::connectionString(localLogin(), database);
}

}  // namespace zqtest
