#pragma once
// The live connection behind a Connection, shared by the recordsets and
// commands opened on it so that it lasts as long as the last of them.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <vector>

namespace zq::db::detail {

class ConnectionImpl {
public:
    ConnectionImpl();
    ~ConnectionImpl();
    ConnectionImpl(const ConnectionImpl &) = delete;
    ConnectionImpl &operator=(const ConnectionImpl &) = delete;

    // Takes an idle pooled connection of this thread and string when there
    // is a live one, else connects.
    void open(const QString &connectionString, int connectionTimeout);
    // Rolls back an open transaction, then hands the connection back to the
    // pool clean (or closes it when it cannot be made clean).
    void close() noexcept;
    bool isOpen() const { return m_open; }
    const QString &name() const { return m_name; }
    QSqlDatabase database() const { return m_db; }

    // Runs one statement with `?` placeholders bound in order; throws
    // zq::Error. `timeout` in seconds, -1 for the connection's own. With
    // `whole` the result comes in one piece and knows its size.
    QSqlQuery run(const QString &sql, const QVariantList &params = {}, int timeout = -1, bool whole = false);
    // Moves to the next result of a batch; throws when its statement failed.
    bool nextResult(QSqlQuery &q);

    // Nested levels are savepoints. Each returns/keeps the nesting level.
    int begin();
    void commit();
    void rollback();
    int level() const { return m_level; }

    int commandTimeout = 30;
    QString connectionString;

private:
    void applyTimeout(int seconds);
    void simple(const QString &sql);
    [[noreturn]] void fail(const QSqlError &e);

    QString m_name;
    QString m_key;        // the pool's: connection string and connect time-out
    QString m_database;   // the database it is on
    QSqlDatabase m_db;
    bool m_open = false;
    int m_level = 0;
    int m_appliedTimeout = -1;   // -1: not known (a rollback may have undone it)
    std::vector<QSqlQuery> m_failed;   // failed inside a transaction, freed when it ends
};

// More than one statement: a ';' other than at the end (one inside a quoted
// text counts too, which only costs a look for further results).
bool isBatch(const QString &sql);

// Writes a statement and its time to stderr when ZQ_SQL_TRACE is set.
void trace(const QString &sql, qint64 nanoseconds, const QString &connection);
bool tracing();

}  // namespace zq::db::detail
