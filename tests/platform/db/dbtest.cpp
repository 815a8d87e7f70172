/*
 * Gets the run's account set once, on first use, and collects a recordset's field as text.
 */
#include "dbtest.h"

#include "testenv.h"

namespace dbtest {

const QString &connString()
{
    static const QString cs = zqtest::freshAccountSet();
    return cs;
}

QStringList column(zq::db::Recordset &rs, const char *field)
{
    QStringList out;
    // Leaves rs at Eof, so a second call without repositioning returns an empty list.
    for (; !rs.Eof(); rs.MoveNext()) out << rs.Fields(field).toString();
    return out;
}

}  // namespace dbtest
