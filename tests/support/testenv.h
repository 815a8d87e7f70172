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

}  // namespace zqtest
