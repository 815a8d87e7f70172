#include "database/changemark.h"

namespace zq::database {

QString noChangeMark()
{
    return QStringLiteral("1900-01-01 00:00:00");
}

QString changeMarkQuery()
{
    return QStringLiteral(
        "select to_char(least(localtimestamp, coalesce((select min(xact_start)::timestamp from pg_stat_activity "
        "where datname = current_database() and pid <> pg_backend_pid() and xact_start is not null), localtimestamp)), "
        "'YYYY-MM-DD HH24:MI:SS.US')");
}

QString changedSince(const QString &alias)
{
    return QStringLiteral("(%1.FEditTime is null or %1.FEditTime >= date_trunc('second', cast(? as timestamp)))").arg(alias);
}

}  // namespace zq::database
