#pragma once
// Idle physical connections kept for reuse, per thread and connection string.
// A connection is only ever handed back to the thread that made it, so two
// threads never share one.

#include <QSqlDatabase>
#include <QString>
#include <optional>

struct pg_conn;

namespace zq::db::detail {

struct PooledConnection {
    QString name;   // the Qt connection name
    QSqlDatabase db;
};

namespace pool {

// At most this many idle connections per thread and connection string.
constexpr int maxIdle = 4;
// An idle connection is closed after this long unused.
constexpr int idleMs = 60'000;

// The most recently returned idle connection of this thread for `key` that
// is still alive; dead ones found on the way are closed.
std::optional<PooledConnection> take(const QString &key);
// Keeps a clean connection (no transaction, session state reset) for reuse.
void put(const QString &key, const QString &database, PooledConnection c);
// Closes the physical connection and drops its Qt registration.
void discard(PooledConnection &c) noexcept;
// libpq's connection under the driver; null when the driver keeps none.
pg_conn *handleOf(const QSqlDatabase &db);
// True when the server end is still there and nothing unread waits on it.
bool alive(const QSqlDatabase &db);

}  // namespace pool
}  // namespace zq::db::detail
