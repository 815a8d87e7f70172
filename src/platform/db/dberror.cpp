#include "db/dberror.h"

#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

namespace zq::db {

namespace {

// libpq writes every field of a report as "LABEL:  text" (two spaces); the
// driver adds the SQLSTATE on a line of its own.
bool isReportLabel(const QString &line)
{
    static const QRegularExpression label(QStringLiteral(R"(^\S{1,16}:  )"));
    static const QRegularExpression lineNo(QStringLiteral(R"(^\S{1,8} \d+: )"));
    static const QRegularExpression state(QStringLiteral(R"(^\([0-9A-Z]{5}\)$)"));
    return label.match(line).hasMatch() || lineNo.match(line).hasMatch() || state.match(line).hasMatch();
}

bool looksUnreachable(const QSqlError &e, const QString &text)
{
    if (e.type() == QSqlError::ConnectionError) return true;
    static const char *const marks[] = {
        "server closed the connection", "no connection to the server", "could not connect",
        "Connection refused", "connection to server", "terminating connection", "could not send data",
        "could not receive data", "SSL SYSCALL error", "No such file or directory",
    };
    for (const char *m : marks)
        if (text.contains(QLatin1String(m), Qt::CaseInsensitive)) return true;
    return false;
}

bool mentions(const QString &text, std::initializer_list<const char *> marks)
{
    for (const char *m : marks)
        if (text.contains(QLatin1String(m), Qt::CaseInsensitive)) return true;
    return false;
}

bool startingUp(const QString &text)
{
    return mentions(text, {"the database system is starting up", "not yet accepting connections",
                           "the database system is in recovery mode", "the database system is not accepting connections"});
}

}  // namespace

QString serverFailureCause(const QString &text)
{
    // Most particular first: libpq puts "connection to server … failed:"
    // before what the server or the system said.
    if (startingUp(text)) return QStringLiteral("服务器正在启动");
    if (mentions(text, {"the database system is shutting down"})) return QStringLiteral("服务器正在关闭");
    if (mentions(text, {"crash of another server process"})) return QStringLiteral("服务器出了故障，正在重新启动");
    if (mentions(text, {"terminating connection due to administrator command"}))
        return QStringLiteral("服务器结束了连接（服务器正在关闭或重新启动）");
    if (mentions(text, {"password authentication failed", "no password supplied", "SCRAM authentication"}))
        return QStringLiteral("用户名或密码不对");
    static const QRegularExpression noDatabase(QStringLiteral(R"re(database "([^"]*)" does not exist)re"));
    if (const auto m = noDatabase.match(text); m.hasMatch())
        return QStringLiteral("服务器上没有数据库“%1”").arg(m.captured(1));
    if (mentions(text, {"role \""}) && mentions(text, {"does not exist"})) return QStringLiteral("服务器上没有这个登录名");
    if (mentions(text, {"pg_hba.conf"})) return QStringLiteral("服务器不接受本机用这个登录名连接");
    if (mentions(text, {"too many clients", "remaining connection slots"})) return QStringLiteral("服务器的连接数已满");
    if (mentions(text, {"could not translate host name", "Name or service not known", "Temporary failure in name resolution"}))
        return QStringLiteral("找不到这个服务器名称");
    if (mentions(text, {"No such file or directory"}) && mentions(text, {"on socket"})) return QStringLiteral("服务器没有运行");
    if (mentions(text, {"Connection refused"})) return QStringLiteral("服务器没有运行，或没有在这个端口上开放");
    if (mentions(text, {"timeout expired", "timed out", "No route to host", "Network is unreachable", "Host is unreachable"}))
        return QStringLiteral("网络不通或服务器没有响应");
    if (mentions(text, {"server closed the connection", "no connection to the server", "could not receive data",
                        "could not send data", "SSL SYSCALL error", "EOF detected", "connection has been closed",
                        "Connection reset", "Broken pipe", "connection to server was lost", "terminating connection"}))
        return QStringLiteral("连接意外中断");
    return QStringLiteral("连接失败");
}

QString serverFailureMessage(const QString &server, const QString &text)
{
    const QString name = server.isEmpty() ? QStringLiteral("数据库服务器") : QStringLiteral("数据库服务器“%1”").arg(server);
    if (startingUp(text)) return name + QStringLiteral("正在启动，请稍后再试。");
    return QStringLiteral("无法连接") + name + QStringLiteral("：") + serverFailureCause(text) + QStringLiteral("。");
}

QString connectFailureState(const QString &text)
{
    if (startingUp(text) || mentions(text, {"the database system is shutting down"})) return QStringLiteral("57P03");
    if (mentions(text, {"password authentication failed", "no password supplied"})) return QStringLiteral("28P01");
    if (mentions(text, {"pg_hba.conf"}) || (mentions(text, {"role \""}) && mentions(text, {"does not exist"})))
        return QStringLiteral("28000");
    static const QRegularExpression noDatabase(QStringLiteral(R"re(database "[^"]*" does not exist)re"));
    if (noDatabase.match(text).hasMatch()) return QStringLiteral("3D000");
    if (mentions(text, {"too many clients", "remaining connection slots"})) return QStringLiteral("53300");
    return {};
}

DbErrorKind errorKindOf(const QString &s)
{
    if (s == u"40P01" || s == u"55P03" || s == u"40001") return DbErrorKind::Lock;
    if (s == u"23505") return DbErrorKind::UniqueViolation;
    if (s == u"57014") return DbErrorKind::Timeout;
    if (s.startsWith(u"08") || s == u"57P01" || s == u"57P02" || s == u"57P03") return DbErrorKind::Unreachable;
    return DbErrorKind::Other;
}

QString plainMessage(const QSqlError &e)
{
    QString text = e.databaseText();
    if (text.trimmed().isEmpty()) text = e.driverText();
    const QStringList lines = text.split(QLatin1Char('\n'));
    QStringList primary;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (i == 0) {
            static const QRegularExpression severity(QStringLiteral(R"(^\S{1,16}:  )"));
            line.remove(severity);
        } else if (isReportLabel(line)) {
            break;
        }
        primary << line;
    }
    QString message = primary.join(QLatin1Char('\n')).trimmed();
    if (message.isEmpty()) message = e.text().trimmed();
    return message;
}

Error toError(const QSqlError &e) { return toError(e, QString()); }

Error toError(const QSqlError &e, const QString &server)
{
    QString state = e.nativeErrorCode();
    // A failed connection carries no SQLSTATE; what the server refused is
    // read from its report, and the connection stays of the Unreachable kind.
    const bool connecting = e.type() == QSqlError::ConnectionError;
    if (connecting && state.isEmpty()) state = connectFailureState(e.text());
    const QString message = plainMessage(e);
    DbErrorKind kind = state.isEmpty() ? DbErrorKind::Other : errorKindOf(state);
    if (connecting || (state.isEmpty() && looksUnreachable(e, e.text())))
        kind = DbErrorKind::Unreachable;

    QString description;
    switch (kind) {
    case DbErrorKind::Lock:
        description = QStringLiteral("数据被锁定：") + message;
        break;
    case DbErrorKind::UniqueViolation: {
        description = QStringLiteral("数据重复（重复键）：") + message;
        static const QRegularExpression detail(QStringLiteral(R"(\n\S{1,16}:  ([^\n]*))"));
        const auto m = detail.match(e.databaseText());
        if (m.hasMatch()) description += QLatin1Char(' ') + m.captured(1).trimmed();
        break;
    }
    case DbErrorKind::Unreachable:
        // libpq's words name the socket's folder and suggest what to try
        // in English: kept for whoever reads the log.
        qWarning("zq::db: %s: %s", qPrintable(server.isEmpty() ? QStringLiteral("server") : server),
                 qPrintable(e.text().simplified()));
        description = serverFailureMessage(server, e.text());
        break;
    case DbErrorKind::Timeout:
        description = QStringLiteral("执行超时：") + message;
        break;
    default:
        // Our own procedures raise their messages in the program's words;
        // anything else the server says follows ours.
        description = state == u"P0001" ? message : QStringLiteral("数据库操作失败：") + message;
        break;
    }
    return Error(err::Database, description, kind, state);
}

}  // namespace zq::db
