#pragma once
// The one error type of the system: a number and a description, as a
// component error travels between windows, components and the data layer.

#include <QString>
#include <exception>
#include <functional>
#include <string>

namespace zq {

// Error numbers the components raise.
namespace err {
constexpr qint64 DataLayer = 0x800403E9;      // refusals and data-layer failures
constexpr qint64 RecordUpdate = 0x800403EA;   // archive record update failures
constexpr qint64 ComponentMissing = 429;      // no class registered for a program identifier
constexpr qint64 MemberMissing = 438;         // object does not support the member
constexpr qint64 InvalidNull = 94;            // invalid use of Null
constexpr qint64 TypeMismatch = 13;
constexpr qint64 NotEnoughStock = 1001;
constexpr qint64 DuplicateCode = 1010;
constexpr qint64 Database = 0x80040E14;       // generic database error
constexpr qint64 NoCurrentRecord = 3021;      // EOF or BOF is true
constexpr qint64 UpdateConflict = 0x80040E38; // row changed by another user
}  // namespace err

// What kind of database failure caused an error, so callers can react
// (retry on a lock) without parsing text.
enum class DbErrorKind {
    None,
    Lock,           // lock not available, deadlock, serialization failure
    UniqueViolation,
    Unreachable,    // server down or connection lost
    Timeout,        // statement cancelled by the command time-out
    Other,
};

class Error : public std::exception {
public:
    Error(qint64 number, QString description, DbErrorKind kind = DbErrorKind::None,
          QString sqlState = {});

    qint64 number() const { return m_number; }
    const QString &description() const { return m_description; }
    DbErrorKind kind() const { return m_kind; }
    const QString &sqlState() const { return m_sqlState; }
    bool isLock() const { return m_kind == DbErrorKind::Lock; }

    const char *what() const noexcept override { return m_what.c_str(); }

private:
    qint64 m_number;
    QString m_description;
    DbErrorKind m_kind;
    QString m_sqlState;
    std::string m_what;
};

// Raise 0x800403E9 with a description: the usual refusal or data-layer failure.
[[noreturn]] void raise(const QString &description, qint64 number = err::DataLayer);

// Runs `step` again while it fails on a lock (the description holds "锁"),
// at most `tries` times with a short pause between and none begun after 4 s
// (each may wait a lock bound of 3 s), then lets the error go.
// Each lock error first goes through the step set by setOnLockError, which
// may throw what is to be told in its place.
void retryOnLock(const std::function<void()> &step, int tries = 5, int pauseMs = 200);

// What retryOnLock does with a lock error before the next try (or before
// letting the last go), after `step` has unwound: the data layer's, which
// ends the stray holders of a save's rows (db::endRowHoldersAfter); `last`
// tells that no try follows. Set once at start-up.
void setOnLockError(std::function<void(const Error &, bool last)> onLockError);

// True when an error's description marks a lock, as callers that only hold
// the text test it.
bool describesLock(const QString &description);

}  // namespace zq
