#include "db/pool_p.h"

#include "db/connection.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QTimer>
#include <QVariant>
#include <libpq-fe.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <vector>

namespace zq::db {

namespace detail::pool {

namespace {

struct Idle {
    PooledConnection c;
    QString key;
    QString database;
    std::thread::id thread;
    qint64 since = 0;   // monotonic ms when it was returned
};

std::mutex g_mutex;
std::vector<Idle> &idleList()
{
    static std::vector<Idle> list;   // guarded by g_mutex
    return list;
}

qint64 nowMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// Takes out, under the lock, every idle entry `pick` chooses; the caller
// closes them after letting go of the lock.
template <class Pick>
std::vector<PooledConnection> extract(Pick pick)
{
    std::vector<PooledConnection> out;
    std::vector<Idle> &list = idleList();
    for (auto it = list.begin(); it != list.end();) {
        if (pick(*it)) {
            out.push_back(std::move(it->c));
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

void discardAll(std::vector<PooledConnection> &victims)
{
    for (PooledConnection &c : victims) discard(c);
}

std::vector<PooledConnection> expiredLocked()
{
    const qint64 limit = nowMs() - idleMs;
    return extract([&](const Idle &i) { return i.since <= limit; });
}

void closeExpired()
{
    std::vector<PooledConnection> victims;
    {
        std::lock_guard lock(g_mutex);
        victims = expiredLocked();
    }
    discardAll(victims);
}

// Closes a thread's idle connections when it ends.
struct ThreadEnd {
    bool armed = false;
    bool timerPending = false;
    ~ThreadEnd()
    {
        if (!armed) return;
        std::vector<PooledConnection> victims;
        {
            std::lock_guard lock(g_mutex);
            const auto me = std::this_thread::get_id();
            victims = extract([&](const Idle &i) { return i.thread == me; });
        }
        discardAll(victims);
    }
};
thread_local ThreadEnd t_threadEnd;

// A thread with an event loop closes its idle connections after the idle
// minute even when it opens nothing more; others do it at their next open.
void scheduleExpiry()
{
    if (t_threadEnd.timerPending || !QAbstractEventDispatcher::instance()) return;
    t_threadEnd.timerPending = true;
    QTimer::singleShot(idleMs + 1000, [] {
        t_threadEnd.timerPending = false;
        closeExpired();
        if (idleConnectionsOfThisThread() > 0) scheduleExpiry();
    });
}

}  // namespace

pg_conn *handleOf(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver()) return nullptr;
    const QVariant h = db.driver()->handle();
    // PGconn is a typedef of struct pg_conn: the driver's variant may carry either name.
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(h.constData());
}

bool alive(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver()) return false;
    PGconn *pg = handleOf(db);
    if (!pg) return true;   // cannot tell: trust it
    if (PQstatus(pg) != CONNECTION_OK || PQtransactionStatus(pg) != PQTRANS_IDLE) return false;
    // An idle connection gets nothing from the server unless it went away
    // (a terminated backend sends its farewell and closes).
    pollfd p{PQsocket(pg), POLLIN, 0};
    const int n = ::poll(&p, 1, 0);
    return n == 0;
}

void discard(PooledConnection &c) noexcept
{
    if (c.name.isEmpty()) return;
    c.db.close();
    c.db = QSqlDatabase();
    QSqlDatabase::removeDatabase(c.name);
    c.name.clear();
}

std::optional<PooledConnection> take(const QString &key)
{
    std::vector<PooledConnection> victims;
    std::optional<PooledConnection> found;
    {
        std::lock_guard lock(g_mutex);
        victims = expiredLocked();
        std::vector<Idle> &list = idleList();
        const auto me = std::this_thread::get_id();
        // Newest first: the one most likely still warm.
        for (auto it = list.end(); it != list.begin();) {
            --it;
            if (it->thread != me || it->key != key) continue;
            PooledConnection c = std::move(it->c);
            it = list.erase(it);
            if (alive(c.db)) {
                found = std::move(c);
                break;
            }
            victims.push_back(std::move(c));
        }
    }
    discardAll(victims);
    return found;
}

void put(const QString &key, const QString &database, PooledConnection c)
{
    std::vector<PooledConnection> victims;
    {
        std::lock_guard lock(g_mutex);
        victims = expiredLocked();
        std::vector<Idle> &list = idleList();
        const auto me = std::this_thread::get_id();
        int same = 0;
        for (const Idle &i : list)
            if (i.thread == me && i.key == key) ++same;
        if (same >= maxIdle) {
            // The oldest of the thread and string goes.
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->thread == me && it->key == key) {
                    victims.push_back(std::move(it->c));
                    list.erase(it);
                    break;
                }
        }
        list.push_back(Idle{std::move(c), key, database, me, nowMs()});
        t_threadEnd.armed = true;
    }
    discardAll(victims);
    scheduleExpiry();
}

}  // namespace detail::pool

int closeIdleConnections(const QString &database)
{
    std::vector<detail::PooledConnection> victims;
    {
        std::lock_guard lock(detail::pool::g_mutex);
        victims = detail::pool::extract(
            [&](const detail::pool::Idle &i) { return database.isEmpty() || i.database == database; });
    }
    const int n = int(victims.size());
    detail::pool::discardAll(victims);
    return n;
}

int idleConnectionsOfThisThread()
{
    std::lock_guard lock(detail::pool::g_mutex);
    const auto me = std::this_thread::get_id();
    int n = 0;
    for (const auto &i : detail::pool::idleList())
        if (i.thread == me) ++n;
    return n;
}

}  // namespace zq::db
