#include "testenv.h"

#include "core/error.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/localserver.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include <map>
#include <memory>

namespace zqtest {

namespace {

constexpr const char *kTemplate = "zq_template";

struct Cluster {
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

// Starts the run's private server and builds the template account set, once.
void ensureCluster()
{
    Cluster &c = cluster();
    if (!c.server) {
        // ZQ_DATA_DIR points into the run's folder, so "(local)" means this cluster.
        c.server = std::make_unique<zq::db::LocalServer>();
        c.server->ensureRunning();
    }
    if (!c.templateBuilt) {
        zq::database::ensureMaster(localLogin());
        zq::database::createDatabaseWithSchema(localLogin(), QString::fromLatin1(kTemplate));
        c.templateBuilt = true;
    }
}

}  // namespace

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
    zq::database::createDatabaseWithSchema(localLogin(), name, QString::fromLatin1(kTemplate));
    if (dbName) *dbName = name;
    return zq::database::connectionString(localLogin(), name);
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
