#include "testenv.h"

#include "core/error.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "db/localserver.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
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

#include <csignal>
#include <sys/prctl.h>

namespace zqtest {

namespace {

constexpr const char *kTemplate = "zq_template";

struct Cluster {
    // Declared first, so it goes after the server has stopped.
    std::unique_ptr<QTemporaryDir> memoryFolder;
    std::unique_ptr<zq::db::LocalServer> server;
    bool templateBuilt = false;
    // The server's costing worker, as scripts/server runs it beside a store's
    // server (its keeper, which starts it again when it dies).
    std::unique_ptr<QProcess> worker;
    bool withWorker = true;

    void stopWorker()
    {
        if (!worker) return;
        worker->terminate();
        if (!worker->waitForFinished(10000)) {
            worker->kill();
            worker->waitForFinished(5000);
        }
        worker.reset();
    }

    ~Cluster()
    {
        stopWorker();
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

// Whether the server's worker has its session on the server.
bool costWorkerConnected()
{
    try {
        return zq::db::Connection(zq::database::connectionString(localLogin(), QStringLiteral("postgres")))
            .OpenRecordset(QStringLiteral("select count(*) from pg_stat_activity where usename = 'zq_local' "
                                          "and application_name = 'zq_costworker'"))
            ->value(0)
            .toInt()
            > 0;
    } catch (const zq::Error &) {
        return false;
    }
}

}  // namespace

void startCostWorker()
{
    Cluster &c = cluster();
    if (c.worker) return;
    c.worker = std::make_unique<QProcess>();
    c.worker->setProgram(QStringLiteral(ZQ_WORKER_TOOL));
    c.worker->setArguments({QStringLiteral("costworker")});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Ended by a signal, as a store's server ends it: nothing to count.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    c.worker->setProcessEnvironment(env);
    c.worker->setStandardOutputFile(QProcess::nullDevice());
    c.worker->setStandardErrorFile(QProcess::nullDevice());
    // Gone with the test executable, however it ends; only from the main
    // thread, whose end is the executable's.
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        c.worker->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    c.worker->start();
    if (!c.worker->waitForStarted(10000))
        throw zq::Error(zq::err::Database, QStringLiteral("the costing worker did not start: ") + c.worker->errorString());
    QElapsedTimer waited;
    waited.start();
    while (!costWorkerConnected()) {
        if (waited.elapsed() > 20000)
            throw zq::Error(zq::err::Database, QStringLiteral("the costing worker did not connect"));
        QThread::msleep(50);
    }
}

void stopCostWorker()
{
    cluster().stopWorker();
    QElapsedTimer waited;
    waited.start();
    while (costWorkerConnected() && waited.elapsed() < 10000) QThread::msleep(50);
}

qint64 costWorkerPid()
{
    QFile f(cluster().server ? cluster().server->pgdata() + QStringLiteral(".costworker") : QString());
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return f.readAll().simplified().split(' ').value(1).toLongLong();
}

bool costsMade(const QString &connString, double seconds)
{
    QElapsedTimer waited;
    waited.start();
    zq::db::Connection cn(connString);
    for (;;) {
        if (cn.OpenRecordset(QStringLiteral("select count(*) from t_icitem_cost_wait"))->value(0).toInt() == 0) return true;
        if (waited.elapsed() > seconds * 1000) return false;
        QThread::msleep(50);
    }
}

namespace {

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
    if (c.withWorker && !c.worker) startCostWorker();
}

}  // namespace

void makeSeed(const QString &folder)
{
    // The seed is a stopped server's folder: no worker beside it.
    cluster().withWorker = false;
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
    zq::db::Connection server(connString(QStringLiteral("postgres")));
    try {
        server.Execute(QStringLiteral("create database %1 template %2 strategy file_copy").arg(name, source));
    } catch (const zq::Error &) {
        // Who kept the template, for the failure's report.
        auto who = server.OpenRecordset(QStringLiteral(
            "select string_agg(concat_ws(' ', pid, usename, application_name, state, left(query, 80)), '; ') "
            "from pg_stat_activity where datname = ?"), {source});
        fprintf(stderr, "the template was in use by: %s\n", qPrintable(who->value(0).toString()));
        throw;
    }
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
