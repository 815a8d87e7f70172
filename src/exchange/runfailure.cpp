#include "exchange/runfailure.h"

#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/dberror.h"

namespace zq::exchange {

QString serverOf(const QString &connString)
{
    const QString server = db::ConnectionString(connString).server().trimmed();
    // A socket's folder is the program's own server, never named by its path.
    if (server.isEmpty() || server.compare(QStringLiteral("(local)"), Qt::CaseInsensitive) == 0
        || server.startsWith(QLatin1Char('/')))
        return QStringLiteral("本机");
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

namespace {

// The run's own word in what it left: 上传, 下载 or 复制.
QString runVerb(const QString &left)
{
    qsizetype best = -1;
    QString verb = QStringLiteral("复制");
    for (const QString w : {QStringLiteral("上传"), QStringLiteral("下载"), QStringLiteral("复制")}) {
        const qsizetype at = left.indexOf(w);
        if (at >= 0 && (best < 0 || at < best)) best = at, verb = w;
    }
    return verb;
}

// What was left, without its own "可以再次…": the refusal ends in "请稍后再…".
QString leftWithoutAgain(QString left)
{
    const qsizetype at = left.lastIndexOf(QStringLiteral("，可以再次"));
    if (at >= 0) left.truncate(at);
    return left;
}

// The link broke while the connection was being opened, as the data layer
// tells it (db::serverFailureMessage of LinkFault::Lost); a server never
// reached says otherwise.
bool lostWhileOpening(const Error &e)
{
    return e.kind() == DbErrorKind::Unreachable && e.sqlState().isEmpty()
           && e.description().endsWith(db::serverFailureCause(db::LinkFault::Lost) + QStringLiteral("。"));
}

}  // namespace

Error runFailure(const Error &e, const RunStage &stage, const QString &left)
{
    // Told already.
    if (e.number() == RunFailedNumber) return e;
    const QString doing = stage.doing.isEmpty() ? QStringLiteral("正在连接") : stage.doing;
    // The receiver's month held by a close (or its reopening, a clearing,
    // another connection): nothing was done, later it may be.
    if (const QString reason = db::monthLockReason(e); !reason.isEmpty()) {
        const QString verb = runVerb(left);
        return Error(RunFailedNumber,
                     QStringLiteral("未%1：服务器“%2”上%3（%4），%5，请稍后再%1。")
                         .arg(verb, stage.server, reason, doing, leftWithoutAgain(left)),
                     e.kind(), e.sqlState());
    }
    // A commit whose answer was lost and could not be looked up: it claims
    // neither, and a run again replaces whatever went.
    if (db::isUndecidedSave(e)) {
        qWarning("zq: exchange with %s: %s", qPrintable(stage.server), qPrintable(e.description()));
        const QString verb = runVerb(left);
        return Error(RunFailedNumber,
                     QStringLiteral("与服务器“%1”的连接中断（%2），未能核实这次是否已经%3；再次%3不会重复，已%3的单据会被替换。")
                         .arg(stage.server, doing, verb),
                     DbErrorKind::Unreachable, e.sqlState());
    }
    // A refusal of the program's own procedures (P0001, the class ZQ) says
    // what it means in its own words.
    if (e.sqlState() == u"P0001" || e.sqlState().startsWith(u"ZQ")) return e;
    const bool fromServer = isLinkLost(e) || e.kind() == DbErrorKind::Lock || e.kind() == DbErrorKind::Timeout
                            || !e.sqlState().isEmpty();
    if (!fromServer) return e;
    // Still connecting: a server out of reach is told by the data layer's
    // own message, which names it, and the windows say what was not done; a
    // link that broke while the connection was opened, or a connection
    // closed after its link failed, is told here.
    if (stage.doing.isEmpty()) {
        if ((e.kind() == DbErrorKind::Unreachable && !lostWhileOpening(e)) || !isLinkLost(e)) return e;
        qWarning("zq: exchange with %s failed while connecting: %s", qPrintable(stage.server), qPrintable(e.description()));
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
