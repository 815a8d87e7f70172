// The program's own costing worker: what a save's costing could not do
// within the press's bound is done here, on a connection of its own, so
// that no clerk waits for it and nothing stays marked until the next
// receipt of the same product or the close.

#include "billdata/stockbill.h"

#include "core/error.h"
#include "db/connection.h"

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace zq::billdata {

namespace {

using Clock = std::chrono::steady_clock;

void stopWorker();

class CostWorker {
public:
    ~CostWorker() { stop(); }

    void stop()
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

    void wake(const QString &connectionString)
    {
        std::lock_guard<std::mutex> l(m_mutex);
        if (m_stop) return;
        if (!m_pending.contains(connectionString)) m_pending.push_back(connectionString);
        if (!m_thread.joinable()) {
            // Stopped with the application, before the exit handlers: ended
            // by this object's own destructor, the thread outlived OpenSSL's
            // cleanup at exit whenever the worker had started before the
            // first TLS connection, and what OpenSSL kept for the thread was
            // never freed.
            if (QCoreApplication::instance()) qAddPostRoutine(stopWorker);
            m_thread = std::thread([this] { run(); });
        }
        m_wake.notify_all();
    }

    bool waitIdle(double seconds)
    {
        std::unique_lock<std::mutex> l(m_mutex);
        return m_idle.wait_for(l, std::chrono::duration<double>(seconds),
                               [&] { return m_pending.isEmpty() && !m_busy; });
    }

private:
    void run()
    {
        for (;;) {
            QString cs;
            {
                std::unique_lock<std::mutex> l(m_mutex);
                m_busy = false;
                m_idle.notify_all();
                m_wake.wait(l, [&] { return m_stop || !m_pending.isEmpty(); });
                if (m_stop) return;
                cs = m_pending.takeFirst();
                m_busy = true;
            }
            drain(cs);
        }
    }

    // False once the program ends.
    bool pause(std::chrono::milliseconds ms)
    {
        std::unique_lock<std::mutex> l(m_mutex);
        return !m_wake.wait_for(l, ms, [&] { return m_stop; });
    }

    void drain(const QString &cs)
    {
        // Marks of a transaction still open when the worker was woken (a
        // removal on its caller's connection) come a moment later.
        constexpr auto lookFor = std::chrono::seconds(3);
        try {
            db::Connection cn(cs);
            cn.setCommandTimeout(0);
            auto lastWork = Clock::now();
            for (;;) {
                int left = -1;
                try {
                    left = cn.OpenRecordset(QStringLiteral("select zq_CostWaiting(200)"))->value(0).toInt();
                } catch (const zq::Error &e) {
                    // A costing held alone (a close, a re-costing of the old
                    // kind) or a deadlock: tried again; anything else is
                    // left to the next costing and the close.
                    if (e.kind() != zq::DbErrorKind::Lock && e.kind() != zq::DbErrorKind::Timeout) return;
                }
                if (left > 0) {
                    lastWork = Clock::now();
                    continue;
                }
                if (left == 0 && Clock::now() - lastWork > lookFor) return;
                if (!pause(std::chrono::milliseconds(left < 0 ? 300 : 500))) return;
            }
        } catch (const zq::Error &) {
            // The set is gone or unreachable: nothing to cost there now.
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    QStringList m_pending;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

CostWorker &worker()
{
    static CostWorker w;
    return w;
}

void stopWorker() { worker().stop(); }

}  // namespace

void costSoon(const QString &connectionString)
{
    if (!connectionString.isEmpty()) worker().wake(connectionString);
}

bool costWorkerIdle(double seconds) { return worker().waitIdle(seconds); }

}  // namespace zq::billdata
