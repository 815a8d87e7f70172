// zq_testseed FOLDER: makes the folder of a stopped cluster with the master
// database and the template account set. ctest runs it once before the
// tests (the fixture zq_seed); each test executable's server starts from a
// copy of it instead of running initdb and the schema script again.

#include "testenv.h"
#include "core/currency.h"
#include "core/error.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: zq_testseed FOLDER\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QByteArray tmp = QFile::encodeName(zqtest::tempDir());
    setenv("ZQ_CONFIG_DIR", (tmp + "/config").constData(), 1);
    setenv("ZQ_DATA_DIR", (tmp + "/data").constData(), 1);
    setenv("ZQ_PG_NOSYNC", "1", 1);
    unsetenv("ZQ_TEST_SEED");
    QDir().mkpath(QString::fromLocal8Bit(tmp + "/config"));
    QDir().mkpath(QString::fromLocal8Bit(tmp + "/data"));
    zq::registerCoreTypes();
    try {
        zqtest::makeSeed(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    } catch (const zq::Error &e) {
        fprintf(stderr, "zq_testseed: %s\n", e.what());
        return 1;
    }
    return 0;
}
