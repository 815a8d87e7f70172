#include "oplog/oplog.h"

#include "common/context.h"
#include "db/connection.h"

#include <QHostAddress>

namespace zq::oplog {

QString addressForLog(const QString &given)
{
    if (!given.isEmpty()) return given;
    const QString local = common::localIpAddress();
    // A computer with no address but the loopback logs none.
    if (QHostAddress(local).isLoopback()) return {};
    return local;
}

void saveLog(db::Connection &connection, int userId, const QString &module, const QString &text,
             const QString &kind, const QString &ipAddress)
{
    // The server's clock, not this computer's: log rows of every computer
    // sort on one time line.
    connection.Execute(QStringLiteral("insert into t_userLog (FUserID, FEditTime, FMoudle, FContext, FIPaddress, "
                                      "FTranType) values (?, localtimestamp(0), ?, ?, ?, ?)"),
                       {userId, module, text, addressForLog(ipAddress), kind});
}

void saveLog(const QString &connString, int userId, const QString &module, const QString &text,
             const QString &kind, const QString &ipAddress)
{
    db::Connection cn(connString);
    saveLog(cn, userId, module, text, kind, ipAddress);
}

}  // namespace zq::oplog
