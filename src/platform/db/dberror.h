#pragma once
// Database failures as the system's error type: the number, a description a
// window can show as it is, and the kind a caller reacts to (a lock is
// retried, a duplicate key is reported as such).

#include "core/error.h"
#include "db/savescope.h"

#include <QSqlError>
#include <QString>
#include <optional>
#include <type_traits>
#include <utility>

namespace zq::db {

// Numbers of the data layer's own refusals.
namespace errc {
constexpr qint64 InvalidArgument = 3001;   // bad filter, sort or argument
constexpr qint64 ItemNotFound = 3265;      // no field or parameter of that name
constexpr qint64 NotUpdatable = 3251;      // read-only recordset, no table to write to
constexpr qint64 ObjectClosed = 3704;
constexpr qint64 ObjectOpen = 3705;
constexpr qint64 RowDeleted = 3167;
constexpr qint64 FileOpen = 3002;
constexpr qint64 FileWrite = 3004;
}  // namespace errc

// The kind of failure a SQLSTATE stands for.
DbErrorKind errorKindOf(const QString &sqlState);

// The server's own message without the driver's decorations ("ERROR:  ",
// the CONTEXT and LINE lines, the SQLSTATE in brackets, "QPSQL: Unable to
// create query"): for a RAISE EXCEPTION in a procedure, exactly its text.
QString plainMessage(const QSqlError &e);

// The error for a failed statement or connection: number err::Database,
// the kind from the SQLSTATE (a lost or refused connection is Unreachable),
// and a description that names the kind in words ("数据被锁定：…",
// "…重复键…") followed by the server's message; a procedure's own
// RAISE EXCEPTION gives its text alone.
Error toError(const QSqlError &e);
// The same for a connection to `server` (as ServerAddress::displayName
// gives it): a server that cannot be reached, is starting or stopping, or a
// link cut on the way, is told in the clerk's words naming that server
// (serverFailureMessage); the driver's own text, which may hold the
// machine's paths, goes to the log only.
Error toError(const QSqlError &e, const QString &server);

// What a failure to reach or keep the server means, in Chinese: the cause
// alone ("服务器没有运行", "服务器正在启动", "连接意外中断", …), and the whole
// message naming the server ("无法连接数据库服务器“…”：…。", a server that
// is starting "数据库服务器“…”正在启动，请稍后再试。"). A refusal the server
// gave at the login (password, database, role) is told as such. Any other
// text gives a cause that says only that the connection failed.
QString serverFailureCause(const QString &driverText);
QString serverFailureMessage(const QString &server, const QString &driverText);
// The SQLSTATE a failed connection's report stands for ("28P01" a wrong
// password, "3D000" no such database, "57P03" a server starting, …): libpq
// gives none when the connection fails; empty when the text names none.
QString connectFailureState(const QString &driverText);

// Runs `step` and runs it again while it fails on a lock, at most `tries`
// times with a short pause, then lets the error go. Wrap a whole
// transaction, not a statement inside one: after a lock error the server
// has already abandoned the transaction.
template <class Step>
auto retry(Step &&step, int tries = 5, int pauseMs = 200) -> std::invoke_result_t<Step &>
{
    using R = std::invoke_result_t<Step &>;
    if constexpr (std::is_void_v<R>) {
        retryOnLock([&] { step(); }, tries, pauseMs);
    } else {
        std::optional<R> result;
        retryOnLock([&] { result.emplace(step()); }, tries, pauseMs);
        return std::move(*result);
    }
}

}  // namespace zq::db
