#pragma once
// Writing the operation log (t_userLog): who did what, when and from which
// computer. Libraries that link this one call saveLog directly; others go
// through the registered zq_LogMan.HandleLog component, which calls it too.

#include <QString>

namespace zq::db { class Connection; }

namespace zq::oplog {

// Writes one log row. The time is the server's, taken in the statement; an
// empty `ipAddress` stands for this computer's address (empty when it has
// none but the loopback). Errors are thrown to the caller.
void saveLog(const QString &connString, int userId, const QString &module, const QString &text,
             const QString &kind, const QString &ipAddress = {});
// The same on the caller's connection, inside its transaction if one is open.
void saveLog(db::Connection &connection, int userId, const QString &module, const QString &text,
             const QString &kind, const QString &ipAddress = {});

// The address a log row gets: the one given, else this computer's first
// address that is not a loopback, else the empty text.
QString addressForLog(const QString &given);

}  // namespace zq::oplog
