#include "exchange/runfailure.h"

#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/dberror.h"

namespace zq::exchange {

QString serverOf(const QString &connString)
{
    const QString server = db::ConnectionString(connString).server().trimmed();
    if (server.isEmpty() || server.compare(QStringLiteral("(local)"), Qt::CaseInsensitive) == 0) return QStringLiteral("本机");
    return server;
}

bool isLinkLost(const Error &e)
{
    const QString &s = e.sqlState();
    // A connection the data layer closed after its link failed refuses the
    // next statement as a closed object: the link is what was lost.
    return e.kind() == DbErrorKind::Unreachable || s == u"25P03" || s.startsWith(u"08") || s.startsWith(u"57P0")
           || e.number() == db::errc::ObjectClosed;
}

Error runFailure(const Error &e, const RunStage &stage, const QString &left)
{
    // Told already; or a commit whose outcome could not be found out, which
    // must claim neither.
    if (e.number() == RunFailedNumber || e.number() == db::SaveUndecidedError) return e;
    // A refusal of the program's own procedures (P0001, the class ZQ) says
    // what it means in its own words.
    if (e.sqlState() == u"P0001" || e.sqlState().startsWith(u"ZQ")) return e;
    const bool fromServer = isLinkLost(e) || e.kind() == DbErrorKind::Lock || e.kind() == DbErrorKind::Timeout
                            || !e.sqlState().isEmpty();
    if (!fromServer) return e;
    // Still connecting: a server out of reach is told by the data layer's
    // own message, which names it, and the windows say what was not done; a
    // connection closed after its link failed is told here.
    if (stage.doing.isEmpty()) {
        if (e.kind() == DbErrorKind::Unreachable || !isLinkLost(e)) return e;
        return Error(RunFailedNumber, QStringLiteral("与服务器“%1”的连接中断（正在连接），%2。").arg(stage.server, left),
                     DbErrorKind::Unreachable, e.sqlState());
    }
    qWarning("zq: exchange with %s failed while %s: %s", qPrintable(stage.server), qPrintable(stage.doing),
             qPrintable(e.description()));
    QString what;
    if (isLinkLost(e))
        what = QStringLiteral("与服务器“%1”的连接中断");
    else if (e.kind() == DbErrorKind::Lock)
        what = QStringLiteral("服务器“%1”上要写的数据正被其他用户锁定");
    else if (e.kind() == DbErrorKind::Timeout)
        what = QStringLiteral("服务器“%1”没有及时应答");
    else
        what = QStringLiteral("服务器“%1”的数据库出错");
    const QString text = what.arg(stage.server) + QStringLiteral("（%1），%2。").arg(stage.doing, left);
    return Error(RunFailedNumber, text, e.kind(), e.sqlState());
}

}  // namespace zq::exchange
