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

// The error for a failed statement: number err::Database, the kind from
// the SQLSTATE, and a description in the program's words chosen by the
// SQLSTATE alone ("数据被锁定：…", "执行超时：…", "数据重复：…"); the server's
// and the driver's text, in whatever language the server and libpq speak,
// go to the log only. A procedure's own refusal (P0001 or the class ZQ)
// gives its message as it is. An error of the QSqlError::ConnectionError
// type is a link gone (the data layer marks a statement so when the
// connection's status is bad after it): of the Unreachable kind and told
// naming `server` (ServerAddress::displayName). A query cancelled (57014)
// is a time-out when `ranItsTime`, else told as cancelled.
Error toError(const QSqlError &e, const QString &server = {}, bool ranItsTime = true);

// Why the link to a server failed or could not be made, as the data layer
// finds it out from the connection's course and the server's SQLSTATE,
// never from the words of libpq or the server.
enum class LinkFault {
    Unknown,        // the connection failed, nothing more is known
    Lost,           // the link broke, or the server ended the session (see the SQLSTATE)
    NotRunning,     // nothing listens on the socket
    NobodyAtPort,   // the host refused the port
    NoSuchHost,     // the name does not resolve
    NoAnswer,       // no answer within the time allowed
    Refused,        // the server answered with a report: see the SQLSTATE
};

// What a failure to reach or keep the server means, in Chinese: the cause
// alone ("服务器没有运行", "服务器正在启动或关闭", "连接意外中断", …), and the
// whole message naming the server ("无法连接数据库服务器“…”：…。", a server
// that is starting or stopping "数据库服务器“…”正在启动或关闭，请稍后再试。").
// A refusal at the login (password 28P01, login 28000, database 3D000,
// CONNECT right 42501, connections full 53300) is told as such; `database`
// names the account set's database where one is missing.
QString serverFailureCause(LinkFault fault, const QString &sqlState = {}, const QString &database = {});
QString serverFailureMessage(const QString &server, LinkFault fault, const QString &sqlState = {},
                             const QString &database = {});

struct ServerAddress;

// The error for a connection to `a` and `database` that could not be
// opened (the driver's open failed after `elapsedMs`, `driverText` its
// words, which go to the log): of the Unreachable kind, with the SQLSTATE
// the server refused it with, if any, and told by serverFailureMessage. The
// cause is found out again by a connection of libpq's own with the same
// `options` (connect_timeout, TLS) and verbose reports, by the socket's
// file and by the host name's look-up; a first try that ran out its
// `timeoutSeconds` is no answer without a second. A TCP server reached that
// broke off without a report and could not be verified is refused in the
// Other kind, told by unverifiedServerMessage.
Error connectFailure(const ServerAddress &a, const QString &database, const QStringList &options, int timeoutSeconds,
                     qint64 elapsedMs, const QString &driverText);

// A value of a libpq connection string: quoted, with \ and ' escaped.
QString conninfoValue(const QString &value);

// The SQLSTATE of a report libpq wrote with PQERRORS_VERBOSE ("FATAL:  57P03: …"),
// read by its shape alone; empty when it holds none.
QString reportState(const QString &verboseReport);

// What every retry of a lock error does first (set as zq::setOnLockError
// when the data layer is linked in): after a statement of a save waited out
// its lock_timeout on a row (55P03; zq_HoldOpenMonth sets 3 s), the sessions
// keeping rows of the tables a save writes as the program never would (idle
// in a transaction, asleep, another program's long transaction) are ended
// through zq_EndRowHolders() on a connection of that set, so that the next
// try goes through; one that cannot be ended (a superuser's) is named:
// "未保存：另一个连接（…）占用着这张单据要用的数据，…" (ZQHLD), thrown in the
// lock error's place; so is, once no try is left (`last`), one the server
// let be for now, named as the looks saw it.
void endRowHoldersAfter(const Error &e, bool last = false);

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
