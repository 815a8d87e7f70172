#include "dbtest.h"

#include "testenv.h"

#include <QFile>

namespace dbtest {

const QString &connString()
{
    static const QString cs = [] {
        // The run's cluster lives in the test folder; "(local)" must find it.
        if (qEnvironmentVariableIsEmpty("ZQ_PGDATA"))
            qputenv("ZQ_PGDATA", QFile::encodeName(zqtest::tempDir() + QStringLiteral("/pg")));
        return zqtest::freshAccountSet();
    }();
    return cs;
}

QStringList column(zq::db::Recordset &rs, const char *field)
{
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) out << rs.Fields(field).toString();
    return out;
}

}  // namespace dbtest
