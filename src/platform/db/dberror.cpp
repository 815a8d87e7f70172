#include "db/dberror.h"

#include "db/localserver.h"
#include "db/servertrust.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <libpq-fe.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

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

// The program's own procedures raise their refusals in its words: a plain
// RAISE EXCEPTION (P0001) or a code of the class ZQ (ZQLCK: a lock not
// granted in time, retried as any lock). Their message is shown as it is.
bool ownRefusal(const QString &state)
{
    return state == u"P0001" || state.startsWith(u"ZQ");
}

}  // namespace

QString serverFailureCause(LinkFault fault, const QString &state, const QString &database)
{
    // What the server said comes first: its SQLSTATE names the cause.
    if (state == u"57P03") return QStringLiteral("服务器正在启动或关闭");
    if (state == u"57P01") return QStringLiteral("服务器结束了连接（服务器正在关闭或重新启动）");
    if (state == u"57P02") return QStringLiteral("服务器出了故障，正在重新启动");
    if (state == u"25P03") return QStringLiteral("事务空闲太久，服务器结束了连接");
    if (state == u"28P01") return QStringLiteral("用户名或密码不对");
    if (state == u"28000") return QStringLiteral("服务器不接受这个登录（登录名不存在、已停用，或不允许本机用它连接）");
    if (state == u"3D000")
        return database.isEmpty() ? QStringLiteral("服务器上没有这个帐套的数据库")
                                  : QStringLiteral("服务器上没有数据库“%1”").arg(database);
    if (state == u"42501") return QStringLiteral("这个登录没有使用这个帐套的权限");
    if (state == u"53300") return QStringLiteral("服务器的连接数已满");
    if (state.startsWith(u"53")) return QStringLiteral("服务器的资源不足");
    switch (fault) {
    case LinkFault::NotRunning: return QStringLiteral("服务器没有运行");
    case LinkFault::NobodyAtPort: return QStringLiteral("服务器没有运行，或没有在这个端口上开放");
    case LinkFault::NoSuchHost: return QStringLiteral("找不到这个服务器名称");
    case LinkFault::NoAnswer: return QStringLiteral("网络不通或服务器没有响应");
    case LinkFault::Lost: return QStringLiteral("连接意外中断");
    case LinkFault::Refused:
        return state.isEmpty() ? QStringLiteral("服务器拒绝了连接") : QStringLiteral("服务器拒绝了连接（错误代码 %1）").arg(state);
    case LinkFault::Unknown: break;
    }
    return QStringLiteral("连接失败");
}

QString serverFailureMessage(const QString &server, LinkFault fault, const QString &state, const QString &database)
{
    const QString name = server.isEmpty() ? QStringLiteral("数据库服务器") : QStringLiteral("数据库服务器“%1”").arg(server);
    if (state == u"57P03") return name + QStringLiteral("正在启动或关闭，请稍后再试。");
    return QStringLiteral("无法连接") + name + QStringLiteral("：") + serverFailureCause(fault, state, database)
           + QStringLiteral("。");
}

QString reportState(const QString &report)
{
    // "SEVERITY:  CODE: message": the severity may be in any language, the
    // code never is.
    static const QRegularExpression code(QStringLiteral(R"((?:^|\n)[^\n]*?:  ([0-9A-Z]{5}): )"));
    const auto m = code.match(report);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString conninfoValue(const QString &v)
{
    QString q = v;
    q.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    q.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

namespace {

bool hostResolves(const QString &host)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int rc = ::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found);
    if (found) ::freeaddrinfo(found);
    return rc == 0;
}

struct Probe {
    LinkFault fault = LinkFault::Unknown;
    QString state;
    QString report;
};

// A second try with libpq's own connection, its reports verbose so that the
// server's SQLSTATE can be read, watching how far it gets.
Probe probe(const ServerAddress &a, const QString &database, const QStringList &options, int timeoutSeconds)
{
    Probe p;
    if (a.viaSocket() && !QFileInfo::exists(a.host + QStringLiteral("/.s.PGSQL.%1").arg(a.port))) {
        p.fault = LinkFault::NotRunning;
        return p;
    }
    QStringList info{QStringLiteral("host=") + conninfoValue(a.host), QStringLiteral("port=%1").arg(a.port),
                     QStringLiteral("user=") + conninfoValue(a.user), QStringLiteral("dbname=") + conninfoValue(database)};
    if (!a.password.isEmpty()) info << QStringLiteral("password=") + conninfoValue(a.password);
    info << options;
    PGconn *pg = PQconnectStart(info.join(QLatin1Char(' ')).toUtf8().constData());
    if (!pg) return p;
    PQsetErrorVerbosity(pg, PQERRORS_VERBOSE);
    QElapsedTimer t;
    t.start();
    const qint64 limitMs = qint64(std::max(2, timeoutSeconds > 0 ? timeoutSeconds : 15)) * 1000;
    const ConnStatusType first = PQstatus(pg);
    bool reachedServer = first != CONNECTION_BAD && first != CONNECTION_STARTED && first != CONNECTION_NEEDED;
    bool timedOut = false;
    PostgresPollingStatusType st = PQstatus(pg) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (st != PGRES_POLLING_OK && st != PGRES_POLLING_FAILED) {
        const qint64 left = limitMs - t.elapsed();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd fd{PQsocket(pg), short(st == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (::poll(&fd, 1, int(std::min<qint64>(left, 250))) < 0 && errno != EINTR) break;
        if (fd.revents == 0 && t.elapsed() < limitMs) continue;
        st = PQconnectPoll(pg);
        const ConnStatusType s = PQstatus(pg);
        if (s != CONNECTION_BAD && s != CONNECTION_STARTED && s != CONNECTION_NEEDED) reachedServer = true;
    }
    p.report = QString::fromUtf8(PQerrorMessage(pg));
    p.state = reportState(p.report);
    PQfinish(pg);
    if (st == PGRES_POLLING_OK) p.fault = LinkFault::Unknown;   // it answered this time
    else if (!p.state.isEmpty()) p.fault = LinkFault::Refused;
    else if (timedOut) p.fault = LinkFault::NoAnswer;
    else if (reachedServer) p.fault = LinkFault::Lost;
    else if (a.viaSocket()) p.fault = LinkFault::NotRunning;
    else if (!hostResolves(a.host)) p.fault = LinkFault::NoSuchHost;
    else p.fault = LinkFault::NobodyAtPort;
    return p;
}

}  // namespace

Error connectFailure(const ServerAddress &a, const QString &database, const QStringList &options, int timeoutSeconds,
                     qint64 elapsedMs, const QString &driverText)
{
    const QString server = a.displayName();
    qWarning("zq::db: %s: %s", qPrintable(server), qPrintable(driverText.simplified()));
    Probe p;
    if (timeoutSeconds > 0 && elapsedMs >= qint64(std::max(2, timeoutSeconds)) * 1000 - 200)
        p.fault = LinkFault::NoAnswer;
    else
        p = probe(a, database, options, timeoutSeconds);
    if (!p.report.isEmpty() && p.report != driverText)
        qWarning("zq::db: %s (again): %s", qPrintable(server), qPrintable(p.report.simplified()));
    // Reached, and dropped before the server said anything: over TCP, libpq
    // stops there at a server it cannot verify, before any password.
    if (p.fault == LinkFault::Lost) {
        const QString unverified =
            unverifiedServerMessage(a, database, timeoutSeconds > 0 ? std::max(2, timeoutSeconds) * 1000 : 10000);
        if (!unverified.isEmpty()) return Error(err::Database, unverified, DbErrorKind::Other);
    }
    return Error(err::Database, serverFailureMessage(server, p.fault, p.state, database), DbErrorKind::Unreachable,
                 p.state);
}

DbErrorKind errorKindOf(const QString &s)
{
    if (s == u"40P01" || s == u"55P03" || s == u"40001" || s == u"ZQLCK") return DbErrorKind::Lock;
    if (s == u"23505") return DbErrorKind::UniqueViolation;
    if (s == u"57014") return DbErrorKind::Timeout;
    if (s.startsWith(u"08") || s == u"57P01" || s == u"57P02" || s == u"57P03" || s == u"25P03")
        return DbErrorKind::Unreachable;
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

namespace {

// The program's words for what the server refused, by SQLSTATE: what
// failed and, where it helps, what to do. Never the server's text.
QString stateWords(const QString &state, bool ranItsTime)
{
    static const struct {
        const char *state;
        const char *words;
    } exact[] = {
        {"55P03", "数据被锁定：要修改的数据正被其他用户使用，请稍后再试"},
        {"40P01", "数据被锁定：与其他用户的操作互相等待（死锁），本次操作已被中止"},
        {"40001", "数据被锁定：其他用户同时修改了这些数据，本次操作已被中止"},
        {"25P02", "事务因先前的错误已被回滚"},
        {"23505", "数据重复：要保存的编号或名称已经存在"},
        {"23502", "缺少必须填写的内容：有一项不能为空"},
        {"23503", "数据关联不符：引用的资料不存在，或这条资料还在被其他数据使用"},
        {"23514", "数据不符合规定：有一项的值不在允许的范围内"},
        {"23P01", "数据冲突：与已有的记录相互重叠"},
        {"22001", "内容太长：有一项的文字超过了它能保存的长度"},
        {"22003", "数值超出范围：有一项的数太大或位数太多"},
        {"22012", "计算出错：除数为零"},
        {"22P02", "数据格式不对：有一项的值不是它应有的类型"},
        {"22007", "日期或时间的格式不对"},
        {"22008", "日期或时间超出范围"},
        {"42501", "没有权限：这个登录在服务器上不能做这项操作"},
        {"53100", "服务器的磁盘已满"},
        {"53200", "服务器的内存不足"},
        {"53300", "服务器的连接数已满"},
        {"54000", "超出了服务器的限制"},
        {"57P01", "服务器结束了连接（服务器正在关闭或重新启动）"},
        {"57P02", "服务器出了故障，正在重新启动"},
        {"57P03", "服务器正在启动或关闭，请稍后再试"},
        {"25P03", "事务空闲太久，服务器结束了连接"},
        {"25006", "这个连接只能读取，不能修改数据"},
        // A column the program reads that the set lacks: the set is not the
        // version this program logged in to (a backup of an older version
        // restored meanwhile).
        {"42703", "帐套已经改变，与本程序的版本不符（可能恢复了较早的备份），请退出后重新登录（错误代码 42703）"},
    };
    if (state == u"57014")
        return ranItsTime ? QStringLiteral("执行超时：服务器没有在限定的时间内完成这项操作")
                          : QStringLiteral("操作被取消：服务器上的这项操作被中止了");
    for (const auto &w : exact)
        if (state == QLatin1String(w.state)) return QString::fromUtf8(w.words);
    const QString code = QStringLiteral("（错误代码 %1）").arg(state);
    if (state.startsWith(u"22")) return QStringLiteral("数据不对") + code;
    if (state.startsWith(u"23")) return QStringLiteral("数据不符合规定") + code;
    if (state.startsWith(u"40")) return QStringLiteral("事务被服务器中止") + code;
    if (state.startsWith(u"53")) return QStringLiteral("服务器的资源不足") + code;
    if (state.startsWith(u"58") || state.startsWith(u"XX")) return QStringLiteral("服务器出错") + code;
    if (state.isEmpty()) return QStringLiteral("数据库操作失败");
    return QStringLiteral("数据库操作失败") + code;
}

}  // namespace

Error toError(const QSqlError &e, const QString &server, bool ranItsTime)
{
    const QString state = e.nativeErrorCode();
    DbErrorKind kind = state.isEmpty() ? DbErrorKind::Other : errorKindOf(state);
    // A link gone (the data layer marks the error so from the connection's
    // state) or the session ended by the server.
    if (e.type() == QSqlError::ConnectionError || state == u"25P03") kind = DbErrorKind::Unreachable;
    if (state == u"57014" && !ranItsTime) kind = DbErrorKind::Other;
    if (ownRefusal(state)) return Error(err::Database, plainMessage(e), kind, state);

    // The server's and libpq's words, in the PC's or the server's language,
    // hold paths and hints for whoever reads the log.
    qWarning("zq::db: %s: %s", qPrintable(server.isEmpty() ? QStringLiteral("server") : server),
             qPrintable(e.text().simplified()));
    const QString description = kind == DbErrorKind::Unreachable
                                    ? serverFailureMessage(server, LinkFault::Lost, state)
                                    : stateWords(state, ranItsTime) + QStringLiteral("。");
    return Error(err::Database, description, kind, state);
}

}  // namespace zq::db
