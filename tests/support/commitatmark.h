#pragma once
// A writer's save that began well before a copy between account sets (its
// change time a second or more before the copy's start) and commits just
// as the copy reads which transactions are open on the sender: the
// sender's look-up of the oldest open transaction (zq_server.open_since(),
// put in place here on the test's superuser connection) first waits on a
// lock that is held until the writer has committed.

#include "core/error.h"
#include "db/connection.h"
#include "dbcheck.h"

#include <QStringList>

#include <atomic>
#include <chrono>
#include <thread>

namespace zqtest {

class CommitAtTheMark {
public:
    // `sender`: the sender's set as the test's superuser reaches it;
    // `save`: the writer's statements, its change times localtimestamp(0).
    CommitAtTheMark(const QString &sender, const QStringList &save)
    {
        {
            // As the superuser itself, who reads every session's start.
            zq::db::Connection su(sender);
            su.Execute(QStringLiteral("set role none"));
            su.Execute(QStringLiteral("create schema if not exists zq_server"));
            su.Execute(QStringLiteral(
                "create or replace function zq_server.open_since() returns timestamptz "
                "language plpgsql security definer set search_path = pg_catalog, pg_temp as $$ begin "
                "perform pg_advisory_xact_lock_shared(7101, 1); "
                "return (select min(xact_start) from pg_stat_activity where datname = current_database() "
                "and pid <> pg_backend_pid() and xact_start is not null); end $$"));
            su.Execute(QStringLiteral("grant usage on schema zq_server to public"));
        }
        m_writer = std::thread([this, sender, save] {
            try {
                zq::db::Connection lock(sender);
                zq::db::Connection writer(sender);
                // A lock of the session's is the superuser's own, not the
                // owner role's the set's sessions act as.
                lock.Execute(QStringLiteral("set role none"));
                lock.Execute(QStringLiteral("select pg_advisory_lock(7101, 1)"));
                writer.BeginTrans();
                for (const QString &s : save) writer.Execute(s);
                // Its change time, rounded to the second, then lies in a
                // second before the copy's start.
                std::this_thread::sleep_for(std::chrono::milliseconds(1600));
                m_ready = true;
                for (int i = 0; i < 2000 && !m_waited; ++i) {
                    m_waited = scalar(lock, QStringLiteral("select exists (select 1 from pg_locks where locktype = 'advisory' "
                                                           "and classid = 7101 and objid = 1 and not granted)"))
                                   .toBool();
                    if (!m_waited) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                writer.CommitTrans();
                lock.Execute(QStringLiteral("select pg_advisory_unlock(7101, 1)"));
            } catch (const zq::Error &e) {
                m_error = e.description();
                m_ready = true;
            }
        });
        while (!m_ready) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~CommitAtTheMark() { done(); }

    // Once the copy ran: whether it reached its look-up while the writer
    // was open (the writer committed then).
    bool committedAtTheMark()
    {
        done();
        return m_waited && m_error.isEmpty();
    }
    QString error() const { return m_error; }

private:
    void done()
    {
        if (m_writer.joinable()) m_writer.join();
    }

    std::thread m_writer;
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_waited{false};
    QString m_error;
};

}  // namespace zqtest
