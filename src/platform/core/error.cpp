#include "core/error.h"

#include <QElapsedTimer>
#include <QThread>

namespace zq {

Error::Error(qint64 number, QString description, DbErrorKind kind, QString sqlState)
    : m_number(number), m_description(std::move(description)), m_kind(kind),
      m_sqlState(std::move(sqlState)), m_what(m_description.toStdString())
{
}

void raise(const QString &description, qint64 number)
{
    throw Error(number, description);
}

bool describesLock(const QString &description)
{
    return description.contains(QStringLiteral("锁"));
}

namespace {

// No try of a lock error's retry begins after this.
constexpr qint64 RetryNoLaterThanMs = 4000;

std::function<void(const Error &, bool)> &onLockErrorStep()
{
    static std::function<void(const Error &, bool)> step;
    return step;
}

}  // namespace

void setOnLockError(std::function<void(const Error &, bool)> onLockError) { onLockErrorStep() = std::move(onLockError); }

void retryOnLock(const std::function<void()> &step, int tries, int pauseMs)
{
    // A try that waited out a save's lock bound (3 s) is followed by one
    // more at most: the clerk waits seconds in all, not tries times that.
    QElapsedTimer since;
    since.start();
    for (int attempt = 1;; ++attempt) {
        try {
            step();
            return;
        } catch (const Error &e) {
            const bool lock = e.isLock() || describesLock(e.description());
            if (!lock) throw;
            const bool last = attempt >= tries || since.elapsed() >= RetryNoLaterThanMs;
            if (const auto &onLockError = onLockErrorStep()) onLockError(e, last);
            if (last) throw;
        }
        QThread::msleep(static_cast<unsigned long>(pauseMs));
    }
}

}  // namespace zq
