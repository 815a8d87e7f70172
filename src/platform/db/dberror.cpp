#include "db/dberror.h"

#include <QRegularExpression>
#include <QStringList>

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

}  // namespace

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

Error toError(const QSqlError &e)
{
    const QString state = e.nativeErrorCode();
    const QString message = plainMessage(e);
    DbErrorKind kind = state.isEmpty() ? DbErrorKind::Other : errorKindOf(state);
    if (state.isEmpty() && looksUnreachable(e, e.text()))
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
        description = QStringLiteral("无法连接数据库服务器：") + message;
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
