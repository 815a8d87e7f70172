#pragma once
// What every test executable gets from the shared test main: a QApplication
// on the offscreen platform, settings and data folders of its own, and, on
// first use, a private PostgreSQL cluster with a template account set.

#include <QString>

namespace zq::db {
class Connection;
}

namespace zqtest {

// ADO-style connection string to a new, empty account set cloned from the
// template (the whole schema and seed rows). Each call makes another one.
QString freshAccountSet(QString *dbName = nullptr);
// Connection string to the master database (zq_master) of the test cluster.
QString masterConnString();
// Connection string to a database of the test cluster by name.
QString connString(const QString &database);
// Builds the cluster with the master and the template account set, stops
// it and copies its folder to `folder`, from which every test executable's
// cluster is then copied (ZQ_TEST_SEED).
void makeSeed(const QString &folder);
// The temporary folder of this test run (settings, data, scratch files).
QString tempDir();

// One connection to `connString` for the running test, opened on first use
// and closed when the test ends (or by closeTestConnections()). The helpers
// of dbcheck.h run on it: each new connection is a new server process, the
// dearest step of most tests here.
zq::db::Connection &testConnection(const QString &connString);
void closeTestConnections();

// The server's costing worker beside the run's server (zqadmin costworker,
// as scripts/server runs it): started with the server, costing what every
// save marks in every set of it. Stopped, a test sees what a server without
// it does; started again, what a worker back after a stop does.
void startCostWorker();
void stopCostWorker();
// The pid of the process that costs now (its keeper starts it again when it
// dies), 0 when none runs.
qint64 costWorkerPid();
// Waits up to `seconds` until no product of the set waits for its costing
// (t_icitem_cost_wait empty); false when some still wait.
bool costsMade(const QString &connString, double seconds = 15);
// The worker stopped for a scope: a server without it.
struct WithoutCostWorker {
    WithoutCostWorker() { stopCostWorker(); }
    ~WithoutCostWorker() { startCostWorker(); }
    WithoutCostWorker(const WithoutCostWorker &) = delete;
    WithoutCostWorker &operator=(const WithoutCostWorker &) = delete;
};

}  // namespace zqtest
