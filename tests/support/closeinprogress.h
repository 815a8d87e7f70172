#pragma once
// A month close running on an account set and holding its open month, as
// a close of a busy month does for seconds: for what meets it meanwhile.

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"

#include <QString>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace zqtest {

// sp_ClosePeriod on a thread of its own, held up (by a lock the test takes
// on the balance rows it writes) once it holds the open month; ended, and
// rolled back, when this goes out of scope: the month stays as it was.
class CloseInProgress {
public:
    explicit CloseInProgress(const QString &cs) : m_blocker(cs), m_watch(cs)
    {
        m_blocker.Execute(QStringLiteral("select zq_SetSetting('Closed', '1')"));
        m_blocking.emplace(m_blocker);
        m_blocker.Execute(QStringLiteral("lock table ICBal_Entry in share mode"));
        m_thread = std::thread([this, cs] {
            try {
                zq::db::Connection closer(cs);
                m_pid = closer.OpenRecordset(QStringLiteral("select pg_backend_pid()"))->Fields(0).toInt();
                closer.Execute(QStringLiteral("select sp_ClosePeriod()"));
            } catch (const zq::Error &) {
                // Ended by the test, as meant.
            }
            m_done = true;
        });
        // Running, the open month held.
        for (int i = 0; i < 3000 && !holding(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(holding()) << "the close did not take the month";
    }
    ~CloseInProgress()
    {
        if (m_pid > 0) m_watch.Execute(QStringLiteral("select pg_cancel_backend(?)"), {m_pid.load()});
        m_thread.join();
        m_blocking->rollback();
    }
    CloseInProgress(const CloseInProgress &) = delete;
    CloseInProgress &operator=(const CloseInProgress &) = delete;

private:
    bool holding()
    {
        if (m_pid <= 0 || m_done) return false;
        return m_watch
            .OpenRecordset(QStringLiteral("select exists (select 1 from pg_locks where pid = ? and locktype = 'advisory' "
                                          "and classid = 10130 and objid = 0 and mode = 'ExclusiveLock' and granted)"),
                           {m_pid.load()})
            ->Fields(0)
            .toBool();
    }

    zq::db::Connection m_blocker;
    zq::db::Connection m_watch;
    std::optional<zq::db::Transaction> m_blocking;
    std::atomic<int> m_pid{0};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

}  // namespace zqtest
