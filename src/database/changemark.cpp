/*
 * Builds the SQL for taking and applying a change mark; only the functions given a connection run
 * statements on it.
 */
#include "database/changemark.h"

#include "db/connection.h"
#include "db/recordset.h"

namespace zq::database {

QString noChangeMark()
{
    return QStringLiteral("1900-01-01 00:00:00");
}

QString changeMarkQuery(db::Connection &sender)
{
    // A server set up by this program reads the oldest start for the set's
    // role through its function; another one as its login may.
    const bool function =
        sender
            .OpenRecordset(QStringLiteral(
                "select exists (select 1 from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                "where n.nspname = 'zq_server' and p.proname = 'open_since' and has_schema_privilege(n.oid, 'usage') "
                "and has_function_privilege(p.oid, 'execute'))"))
            ->Fields(0)
            .toBool();
    // Either source yields null when no other transaction is open.
    const QString oldest = function ? QStringLiteral("(select zq_server.open_since()::timestamp)")
                                    : QStringLiteral("(select min(xact_start)::timestamp from pg_stat_activity "
                                                     "where datname = current_database() and pid <> pg_backend_pid() "
                                                     "and xact_start is not null)");
    // Null falls back to the statement's own time. At 10:00:05 with another transaction open since
    // 09:58:30, the mark is 09:58:30.000000.
    return QStringLiteral("select to_char(least(localtimestamp, coalesce(%1, localtimestamp)), 'YYYY-MM-DD HH24:MI:SS.US')")
        .arg(oldest);
}

QString readChangeMark(db::Connection &sender)
{
    // Checked in debug builds only; inside a transaction localtimestamp would stand still at its
    // start.
    Q_ASSERT(!sender.inTransaction());
    return sender.OpenRecordset(changeMarkQuery(sender))->Fields(0).toString();
}

QString changedSince(const QString &alias)
{
    // A mark of 10:00:05.700000 is cut to 10:00:05, so a row stamped 10:00:05 still matches. The
    // alias goes into the SQL unquoted.
    return QStringLiteral("(%1.FEditTime is null or %1.FEditTime >= date_trunc('second', cast(? as timestamp)))").arg(alias);
}

}  // namespace zq::database
