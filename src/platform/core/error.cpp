#include "core/error.h"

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

std::function<void(const Error &)> &onLockErrorStep()
{
    static std::function<void(const Error &)> step;
    return step;
}

}  // namespace

void setOnLockError(std::function<void(const Error &)> onLockError) { onLockErrorStep() = std::move(onLockError); }

void retryOnLock(const std::function<void()> &step, int tries, int pauseMs)
{
    for (int attempt = 1;; ++attempt) {
        try {
            step();
            return;
        } catch (const Error &e) {
            const bool lock = e.isLock() || describesLock(e.description());
            if (!lock) throw;
            if (const auto &onLockError = onLockErrorStep()) onLockError(e);
            if (attempt >= tries) throw;
        }
        QThread::msleep(static_cast<unsigned long>(pauseMs));
    }
}

}  // namespace zq
