#include "db/connection.h"

#include "db/answerwait_p.h"
#include "db/connection_p.h"
#include "db/connectionstring.h"
#include "db/dberror.h"
#include "db/localserver.h"
#include "db/pool_p.h"
#include "db/statementlog.h"
#include "db/recordset.h"
#include "db/rowset_p.h"

#include <QAtomicInteger>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlError>
#include <QRegularExpression>
#include <QThread>
#include <QTime>
#include <QTimeZone>
#include <QUuid>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>

namespace zq::db {

namespace {
thread_local StatementSink t_sink;
SaveCheckWait g_saveCheckWait;
SaveNotice g_saveNotice;
SaveKeeper g_saveKeeper;
KeptSavesCheck g_keptSavesCheck;
SaveCheckTimes g_saveCheckTimes;
// What the saving window of this thread has on screen (SaveScreen).
thread_local QString t_saveScreen;
// The innermost QuickSaveCheck's seconds, -1 without one.
thread_local int t_quickCheck = -1;
// The connection string of the last statement of this thread that waited
// out its lock_timeout (55P03): where endRowHoldersAfter looks.
thread_local QString t_rowsKeptOn;
// Who the looks at this thread's last statement found keeping it and could
// not end (empty: none), and so for the statement that waited out its
// lock_timeout: what endRowHoldersAfter names.
thread_local QString t_lookKept;
thread_local QString t_rowsKeptBy;
// Who the looks found keeping it and let be for now (it may end its work,
// or be ended, before the next try): named once no try is left.
thread_local QString t_lookWatched;
thread_local QString t_rowsWatchedBy;
}

QuickSaveCheck::QuickSaveCheck(int seconds) : m_before(t_quickCheck) { t_quickCheck = std::max(0, seconds); }

QuickSaveCheck::~QuickSaveCheck() { t_quickCheck = m_before; }

int QuickSaveCheck::seconds() { return t_quickCheck; }

void setStatementSink(StatementSink sink)
{
    t_sink = std::move(sink);
}

void setSaveCheckWait(SaveCheckWait wait)
{
    g_saveCheckWait = std::move(wait);
}

void setSaveNotice(SaveNotice notice)
{
    g_saveNotice = std::move(notice);
}

SaveCheckTimes saveCheckTimes()
{
    return g_saveCheckTimes;
}

void setSaveCheckTimes(SaveCheckTimes times)
{
    g_saveCheckTimes = times;
}

void setSaveKeeper(SaveKeeper keeper)
{
    g_saveKeeper = std::move(keeper);
}

void setKeptSavesCheck(KeptSavesCheck check)
{
    g_keptSavesCheck = std::move(check);
}

SaveScreen::SaveScreen(const QString &text)
    : m_before(t_saveScreen)
{
    t_saveScreen = text;
}

SaveScreen::~SaveScreen()
{
    t_saveScreen = m_before;
}

bool isUndecidedSave(const Error &e)
{
    // Callers that raise the description again keep its first words.
    return e.number() == SaveUndecidedError || e.description().startsWith(QStringLiteral("未能核实是否已保存："));
}

namespace detail {

namespace {

QAtomicInteger<quint64> g_connectionCounter;

// The server session's start of each physical connection, by connection
// name, read once: with its pid, what the settle of a lost answer ends.
thread_local QHash<QString, QString> t_sessionStart;
// The secret of each physical connection, by connection name: its session
// carries the secret's hash (sessionMark), so that only this program can
// have the server end that session once its link is lost.
thread_local QHash<QString, QString> t_sessionSecret;
// The round trip of each physical connection, by connection name, as its
// first statement took it: a statement is looked at for a lock wait only
// once it has taken that much longer (a long link answers late anyway).
thread_local QHash<QString, qint64> t_sessionRoundTrip;
// The driver's words for the last connection this thread failed to open.
thread_local QString t_lastConnectFailure;
// Kept saves are being looked up on this thread (their own connections
// start no second look).
thread_local bool t_checkingKept = false;
// A look at what keeps a statement waiting runs on this thread (its own
// statements start none).
thread_local bool t_lookingAtWait = false;
// Servers and databases found without the server's function for that look
// (left to the end of the program: a connection may close after the
// thread's own objects are gone).
QSet<QString> &noLookAtWait()
{
    static QSet<QString> *set = new QSet<QString>;
    return *set;
}
QMutex g_noLookAtWaitLock;
bool lacksLookAtWait(const QString &connectionString)
{
    const QMutexLocker lock(&g_noLookAtWaitLock);
    return noLookAtWait().contains(connectionString);
}
void markLacksLookAtWait(const QString &connectionString)
{
    const QMutexLocker lock(&g_noLookAtWaitLock);
    noLookAtWait().insert(connectionString);
}

QString serverFunctionCallable(const QString &name);

ServerAddress addressOf(const ConnectionString &cs)
{
    const QString server = cs.server().trimmed();
    if (server.isEmpty() || LocalServer::isLocalName(server)) {
        // On the socket as the superuser, but for the server's own work in
        // an account set, which goes as its login of the owner role's rights.
        ServerAddress local = LocalServer().address();
        if (cs.userId().compare(LocalServer::workUser(), Qt::CaseInsensitive) == 0) local.user = LocalServer::workUser();
        return local;
    }
    ServerAddress a;
    a.host = server;
    // "host,port" as the login writes it, or "host:port".
    qsizetype sep = server.lastIndexOf(QLatin1Char(','));
    if (sep < 0 && server.count(QLatin1Char(':')) == 1) sep = server.indexOf(QLatin1Char(':'));
    if (sep > 0) {
        bool ok = false;
        const int port = server.mid(sep + 1).trimmed().toInt(&ok);
        if (ok && port > 0) {
            a.host = server.left(sep).trimmed();
            a.port = port;
        }
    }
    a.user = cs.userId();
    a.password = cs.password();
    return a;
}

// The server as a message names it: "本机" on the socket, else host:port.
QString serverOf(const QString &connectionString)
{
    return addressOf(ConnectionString(connectionString)).displayName();
}

QString databaseOf(const ConnectionString &cs)
{
    const QString db = cs.database().trimmed();
    if (db.isEmpty()) return QStringLiteral("postgres");
    // The master database of a server holds the list of account sets.
    if (db.compare(u"master", Qt::CaseInsensitive) == 0) return QStringLiteral("zq_master");
    return db;
}

}  // namespace

bool isBatch(const QString &sql)
{
    qsizetype end = sql.size();
    while (end > 0 && (sql[end - 1].isSpace() || sql[end - 1] == u';')) --end;
    return QStringView(sql).left(end).contains(u';');
}

bool tracing()
{
    static const bool on = qEnvironmentVariableIsSet("ZQ_SQL_TRACE");
    return on;
}

void trace(const QString &sql, qint64 ns, const QString &connection)
{
    QString text = sql.simplified();
    if (text.size() > 2000) text = text.left(2000) + QStringLiteral("…");
    std::fprintf(stderr, "[sql %s %8.3f ms] %s\n", qPrintable(connection), double(ns) / 1e6,
                 text.toUtf8().constData());
}


QString numberedPlaceholders(const QString &sql, int *count)
{
    // Quotes as the driver knew them: a '?' inside '…', "…" or `…` is text.
    QString out;
    out.reserve(sql.size() + 16);
    QChar closing;
    int n = 0;
    for (const QChar ch : sql) {
        if (!closing.isNull()) {
            if (ch == closing) closing = QChar();
            out += ch;
        } else if (ch == u'?') {
            out += u'$';
            out += QString::number(++n);
        } else {
            if (ch == u'\'' || ch == u'"' || ch == u'`') closing = ch;
            out += ch;
        }
    }
    if (count) *count = n;
    return out;
}

bool parameterText(const QVariant &v, QByteArray &text)
{
    if (isNull(v)) return false;
    switch (v.typeId()) {
    case QMetaType::Bool:
        text = v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
        return true;
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isnan(d)) text = QByteArrayLiteral("NaN");
        else if (std::isinf(d)) text = d < 0 ? QByteArrayLiteral("-Infinity") : QByteArrayLiteral("Infinity");
        else text = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        return true;
    }
    case QMetaType::QByteArray:
        text = QByteArrayLiteral("\\x") + v.toByteArray().toHex();
        return true;
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid()) return false;
        text = d.toString(Qt::ISODate).toLatin1();
        return true;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        if (!t.isValid()) return false;
        text = t.toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
        return true;
    }
    case QMetaType::QDateTime: {
        // The local time with its offset: a timestamp column takes the wall
        // time, a timestamptz the instant, a date the local day.
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid()) return false;
        const QDateTime local = dt.toLocalTime();
        text = QLocale::c().toString(local, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        const int offset = local.offsetFromUtc();
        const int a = std::abs(offset);
        text += offset < 0 ? '-' : '+';
        text += QByteArray::number(a / 3600).rightJustified(2, '0') + ':' +
                QByteArray::number(a / 60 % 60).rightJustified(2, '0');
        return true;
    }
    default:
        text = v.toString().toUtf8();
        return true;
    }
}

namespace {

// pg_type oids the driver reads as something other than text.
enum : Oid {
    oidBool = 16, oidBytea = 17, oidInt8 = 20, oidInt2 = 21, oidRegproc = 24, oidInt4 = 23, oidOid = 26,
    oidXid = 28, oidCid = 29, oidFloat4 = 700, oidFloat8 = 701, oidDate = 1082, oidTime = 1083,
    oidTimestamp = 1114, oidTimestampTz = 1184, oidTimeTz = 1266, oidNumeric = 1700,
};

QMetaType driverTypeOf(Oid type)
{
    switch (type) {
    case oidBool: return QMetaType::fromType<bool>();
    case oidInt8: return QMetaType::fromType<qlonglong>();
    case oidInt2: case oidInt4: case oidOid: case oidRegproc: case oidXid: case oidCid:
        return QMetaType::fromType<int>();
    case oidNumeric: case oidFloat4: case oidFloat8: return QMetaType::fromType<double>();
    case oidDate: return QMetaType::fromType<QDate>();
    case oidTime: case oidTimeTz: return QMetaType::fromType<QTime>();
    case oidTimestamp: case oidTimestampTz: return QMetaType::fromType<QDateTime>();
    case oidBytea: return QMetaType::fromType<QByteArray>();
    default: return QMetaType::fromType<QString>();
    }
}

QVariant driverValue(const char *val, Oid type)
{
    switch (type) {
    case oidBool:
        return QVariant(val[0] == 't');
    case oidInt8:
        return QVariant(qlonglong(val[0] == '-' ? std::strtoll(val, nullptr, 10)
                                                : qlonglong(std::strtoull(val, nullptr, 10))));
    case oidInt2: case oidInt4: case oidOid: case oidRegproc: case oidXid: case oidCid:
        return QVariant(std::atoi(val));
    case oidNumeric:
        // Exact: numeric travels as its text.
        return QVariant(QString::fromLatin1(val));
    case oidFloat4: case oidFloat8: {
        bool ok = false;
        const double d = QByteArray::fromRawData(val, qsizetype(std::strlen(val))).toDouble(&ok);
        if (ok) return QVariant(d);
        if (qstricmp(val, "NaN") == 0) return QVariant(qQNaN());
        if (qstricmp(val, "Infinity") == 0) return QVariant(qInf());
        if (qstricmp(val, "-Infinity") == 0) return QVariant(-qInf());
        return QVariant();
    }
    case oidDate:
        return QVariant(QDate::fromString(QString::fromLatin1(val), Qt::ISODate));
    case oidTime: case oidTimeTz:
        return QVariant(QTime::fromString(QString::fromLatin1(val), Qt::ISODate));
    case oidTimestamp: case oidTimestampTz: {
        QString text = QString::fromLatin1(val);
        if (text.size() < 10) return QVariant(QDateTime());
        const QChar sign = text[text.size() - 3];
        if (sign == u'-' || sign == u'+') text += QStringLiteral(":00");
        return QVariant(QDateTime::fromString(text, Qt::ISODate).toLocalTime());
    }
    case oidBytea: {
        size_t len = 0;
        unsigned char *data = PQunescapeBytea(reinterpret_cast<const unsigned char *>(val), &len);
        QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(len));
        PQfreemem(data);
        return QVariant(bytes);
    }
    default:
        return QVariant(QString::fromUtf8(val));
    }
}

QSqlError statementError(const QString &what, PGconn *pg, const PGresult *res)
{
    QString message = res ? QString::fromUtf8(PQresultErrorMessage(res)) : QString();
    if (message.isEmpty() && pg) message = QString::fromUtf8(PQerrorMessage(pg));
    const char *state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    // Whether the link is gone is the connection's state after the failure,
    // whatever the words say.
    const bool lost = pg && PQstatus(pg) != CONNECTION_OK;
    return QSqlError(QStringLiteral("QPSQL: ") + what, message,
                     lost ? QSqlError::ConnectionError : QSqlError::StatementError,
                     state ? QString::fromLatin1(state) : QString());
}

// The Qt driver's error for BEGIN, COMMIT or ROLLBACK, marked a link gone
// when the connection's state is bad after it.
QSqlError qtError(const QSqlError &e, PGconn *pg)
{
    if (!pg || PQstatus(pg) == CONNECTION_OK) return e;
    return QSqlError(e.driverText(), e.databaseText(), QSqlError::ConnectionError, e.nativeErrorCode());
}

bool failed(const PGresult *res)
{
    const ExecStatusType st = PQresultStatus(res);
    return st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK;
}

}  // namespace

Result::Result(std::vector<pg_result *> results)
    : m_results(std::move(results))
{
}

Result::~Result()
{
    clear();
}

Result::Result(Result &&other) noexcept
    : m_results(std::move(other.m_results)), m_current(other.m_current), m_row(other.m_row)
{
    other.m_results.clear();
}

Result &Result::operator=(Result &&other) noexcept
{
    if (this != &other) {
        clear();
        m_results = std::move(other.m_results);
        other.m_results.clear();
        m_current = other.m_current;
        m_row = other.m_row;
    }
    return *this;
}

void Result::clear() noexcept
{
    for (PGresult *r : m_results) PQclear(r);
    m_results.clear();
    m_current = 0;
    m_row = -1;
}

void Result::finish()
{
    clear();
}

bool Result::isSelect() const
{
    return m_current < m_results.size() && PQresultStatus(m_results[m_current]) == PGRES_TUPLES_OK;
}

qint64 Result::numRowsAffected() const
{
    if (m_current >= m_results.size()) return -1;
    return QByteArray(PQcmdTuples(m_results[m_current])).toLongLong();
}

int Result::size() const
{
    return isSelect() ? PQntuples(m_results[m_current]) : -1;
}

int Result::columnCount() const
{
    return m_current < m_results.size() ? PQnfields(m_results[m_current]) : 0;
}

QString Result::columnName(int c) const
{
    return QString::fromUtf8(PQfname(m_results[m_current], c));
}

int Result::columnType(int c) const
{
    return int(PQftype(m_results[m_current], c));
}

int Result::columnSize(int c) const
{
    return PQfsize(m_results[m_current], c);
}

int Result::columnModifier(int c) const
{
    return PQfmod(m_results[m_current], c);
}

int Result::indexOf(const QString &name) const
{
    for (int c = 0; c < columnCount(); ++c)
        if (columnName(c).compare(name, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

bool Result::next()
{
    if (!isSelect() || m_row + 1 >= PQntuples(m_results[m_current])) return false;
    ++m_row;
    return true;
}

QVariant Result::value(int c) const
{
    const PGresult *r = m_results[m_current];
    const Oid type = PQftype(r, c);
    if (PQgetisnull(r, m_row, c)) return QVariant(driverTypeOf(type));
    return driverValue(PQgetvalue(r, m_row, c), type);
}

bool Result::nextResult()
{
    if (m_current + 1 >= m_results.size()) return false;
    ++m_current;
    m_row = -1;
    return true;
}

ConnectionImpl::ConnectionImpl()
    : m_name(QStringLiteral("zqdb_%1").arg(++g_connectionCounter))
{
}

ConnectionImpl::~ConnectionImpl()
{
    close();
}

// Statement time-out every physical connection starts with (and returns to
// when it goes back to the pool), so the usual 30 s needs no SET.
constexpr int startupTimeout = 30;

void ConnectionImpl::open(const QString &text, int connectionTimeout)
{
    const ConnectionString cs(text);
    connectionString = text;
    m_connectTimeout = connectionTimeout;
    m_key = text + QChar(0x1f) + QString::number(connectionTimeout);
    m_database = databaseOf(cs);
    QElapsedTimer t;
    t.start();
    if (std::optional<PooledConnection> c = pool::take(m_key)) {
        m_name = c->name;
        m_db = c->db;
        m_pg = pool::handleOf(m_db);
        m_open = true;
        m_level = 0;
        m_appliedTimeout = startupTimeout;
        if (tracing()) trace(QStringLiteral("-- connect (reused) %1").arg(cs.toDisplayString()), t.nsecsElapsed(), m_name);
        return;
    }

    const ServerAddress a = addressOf(cs);
    // The session's settings are given at start, so that RESET ALL on the
    // way back to the pool returns to them. Timestamps travel as instants;
    // the session's zone makes them read back as the local time written.
    QString zone = QString::fromLatin1(QTimeZone::systemTimeZoneId());
    zone.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_/+-]")));
    QByteArray secretBytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(secretBytes.data()), 4);
    const QString secret = QString::fromLatin1(secretBytes.toHex());
    auto connectOnce = [&](bool withZone) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        m_db.setHostName(a.host);
        m_db.setPort(a.port);
        m_db.setUserName(a.user);
        m_db.setPassword(a.password);
        m_db.setDatabaseName(databaseOf(cs));
        QStringList options;
        if (connectionTimeout > 0)
            options << QStringLiteral("connect_timeout=%1").arg(std::max(2, connectionTimeout));
        options << QStringLiteral("application_name=") + sessionMark(secret) << QStringLiteral("client_encoding=UTF8")
                << a.tcpOptions();
        QString settings = QStringLiteral("-c statement_timeout=%1 -c DateStyle=ISO -c bytea_output=escape")
                               .arg(startupTimeout * 1000);
        if (withZone && !zone.isEmpty()) settings += QStringLiteral(" -c TimeZone=") + zone;
        // A till whose link dies inside a transaction holds its rows until
        // the server ends the session; any server, not only the store's.
        if (!a.viaSocket())
            settings += QStringLiteral(" -c idle_in_transaction_session_timeout=%1").arg(IdleInTransactionLimitMs);
        options << QStringLiteral("options='%1'").arg(settings);
        m_db.setConnectOptions(options.join(QLatin1Char(';')));
        QElapsedTimer opening;
        opening.start();
        if (m_db.open()) {
            // Qt's driver runs a few statements of its own once logged in and
            // reports the open even when the link went during them: the
            // connection's state tells.
            if (pool::handleOf(m_db)) return true;
            qWarning("zq::db: %s: the link was lost right after the login", qPrintable(a.displayName()));
            m_db.close();
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw Error(err::Database, serverFailureMessage(a.displayName(), LinkFault::Lost), DbErrorKind::Unreachable);
        }
        const QSqlError e = m_db.lastError();
        t_lastConnectFailure = e.text();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        if (withZone && !zone.isEmpty() && e.text().contains(QLatin1String("TimeZone"), Qt::CaseInsensitive)) {
            qWarning("zq::db: the server does not know the time zone %s", qPrintable(zone));
            return false;
        }
        throw connectFailure(a, databaseOf(cs), options, connectionTimeout, opening.elapsed(), e.text());
    };
    if (!connectOnce(true)) connectOnce(false);
    if (tracing()) trace(QStringLiteral("-- connect (new) %1").arg(cs.toDisplayString()), t.nsecsElapsed(), m_name);
    m_pg = pool::handleOf(m_db);
    m_open = true;
    m_level = 0;
    m_appliedTimeout = startupTimeout;
    t_sessionSecret.insert(m_name, secret);
    // The session proves itself the program's own to the server (the secret
    // stays with the server's function, which keeps its hash), so that a
    // save waiting on it gives it the bounds of the program's own saves
    // rather than ending it at once, and so that its own waits are looked at. A server not
    // set up for it has no function: nothing to prove. The secret goes as
    // a value, never in the statement's text, which sessions of the same
    // login may read.
    // The proof itself has nothing to look at: over a link slower than the
    // first look's half second it would otherwise open a second session
    // (seconds over TLS far away) for every new one.
    if (!lacksLookAtWait(text)) try {
        QElapsedTimer trip;
        trip.start();
        const bool looking = t_lookingAtWait;
        t_lookingAtWait = true;
        try {
            exec(QStringLiteral("select zq_server.prove_session(?)"), {secret});
        } catch (...) {
            t_lookingAtWait = looking;
            throw;
        }
        t_lookingAtWait = looking;
        t_sessionRoundTrip.insert(m_name, trip.elapsed());
    } catch (const Error &e) {
        const QString &state = e.sqlState();
        if (state == u"42883" || state == u"3F000" || state == u"42501") markLacksLookAtWait(text);
        else qWarning("zq::db: the session was not proved the program's own: %s", qPrintable(e.description()));
    }
    // A new session on a server: saves kept undecided for it are told now.
    if (g_keptSavesCheck && !t_checkingKept) {
        t_checkingKept = true;
        try {
            g_keptSavesCheck(text);
        } catch (const std::exception &e) {
            qWarning("zq::db: kept saves not looked up: %s", e.what());
        }
        t_checkingKept = false;
    }
}

void openAsked(ConnectionImpl &c, const QString &connectionString, int connectionTimeout)
{
    try {
        c.open(connectionString, connectionTimeout);
    } catch (const Error &e) {
        if (e.kind() == DbErrorKind::Unreachable && SaveScope::active()) throw notSaved(e);
        throw;
    }
}

void ConnectionImpl::close() noexcept
{
    if (!m_open) return;
    m_closing = true;
    struct Closed {
        bool &closing;
        ~Closed() { closing = false; }
    } closed{m_closing};
    bool clean = true;
    if (m_level > 0) {
        if (!m_db.rollback()) {
            qWarning("zq::db: rollback on close failed: %s", qPrintable(m_db.lastError().text()));
            clean = false;
        }
        m_level = 0;
    }
    if (clean) {
        // Temporary tables, settings, the role (back to the one the account
        // set's sessions act as), prepared statements and advisory locks
        // of this user must not reach the next one: DISCARD ALL without its
        // DISCARD PLANS. The server's cached plans (the procedures' too)
        // follow schema changes by themselves; planning them again after
        // every close made each scan plan the sale data procedure anew.
        try {
            exec(QStringLiteral("CLOSE ALL; SET SESSION AUTHORIZATION DEFAULT; RESET ROLE; RESET ALL; DEALLOCATE ALL; "
                                "UNLISTEN *; SELECT pg_advisory_unlock_all(); DISCARD TEMP; DISCARD SEQUENCES"),
                 {});
        } catch (const Error &) {
            clean = false;
        }
    }
    PooledConnection c{m_name, m_db};
    m_db = QSqlDatabase();
    m_pg = nullptr;
    m_open = false;
    if (clean && pool::alive(c.db))
        pool::put(m_key, m_database, std::move(c));
    else {
        t_sessionStart.remove(c.name);
        t_sessionSecret.remove(c.name);
        t_sessionRoundTrip.remove(c.name);
        pool::discard(c);
    }
}

void ConnectionImpl::fail(const QSqlError &e, qint64 elapsedMs)
{
    // A cancel that came before the time limit was someone else's.
    const bool ranItsTime = m_appliedTimeout > 0 && (elapsedMs < 0 || elapsedMs + 100 >= qint64(m_appliedTimeout) * 1000);
    const Error error = toError(e, serverOf(connectionString), ranItsTime);
    if (error.sqlState() == u"55P03") {
        t_rowsKeptOn = connectionString;
        t_rowsKeptBy = t_lookKept;
        t_rowsWatchedBy = t_lookWatched;
    }
    // Not "未保存" outside a transaction even in a save when the link went: a
    // statement whose answer was lost may have committed on its own.
    if (m_level == 0 && SaveScope::active() && error.kind() != DbErrorKind::Unreachable) throw notSaved(error);
    // Outside a transaction, a save that has begun none yet was reading: a
    // link lost then wrote nothing (see SaveScope).
    if (m_level == 0 && error.kind() == DbErrorKind::Unreachable && SaveScope::beforeWriting()) throw notSaved(error);
    throw error;
}

void ConnectionImpl::failInTransaction(const Error &e)
{
    // A statement sent with its COMMIT comes here without fail().
    if (e.sqlState() == u"55P03") {
        t_rowsKeptOn = connectionString;
        t_rowsKeptBy = t_lookKept;
        t_rowsWatchedBy = t_lookWatched;
    }
    if (e.kind() == DbErrorKind::Unreachable) failBeforeCommit(e);
    if (e.sqlState() == u"25P02" && m_abortCause) throw notSaved(*m_abortCause);
    if (!m_abortCause && !e.sqlState().isEmpty() && e.sqlState() != u"25P02") m_abortCause = e;
    const bool mayPassAgain = e.kind() == DbErrorKind::Lock || e.kind() == DbErrorKind::Timeout || e.sqlState() == u"57014";
    if (mayPassAgain || SaveScope::active()) throw notSaved(e);
    throw e;
}

void ConnectionImpl::simple(const QString &sql)
{
    exec(sql, {});
}

ConnectionImpl::Bound ConnectionImpl::bind(const QString &sql, const QVariantList &params, bool extended,
                                           const QElapsedTimer &t) const
{
    Bound b;
    if (params.isEmpty()) {
        // Without values the statement goes as it is, a batch too (unless
        // extended: that protocol takes one statement).
        b.text = sql.toUtf8();
        b.plain = !extended;
        return b;
    }
    // One round trip: the values travel with the statement, which is
    // parsed, bound and run at once (no prepared statement to let go).
    int placeholders = 0;
    b.text = numberedPlaceholders(sql, &placeholders).toUtf8();
    if (placeholders != params.size()) {
        if (tracing()) trace(sql, t.nsecsElapsed(), m_name);
        throw Error(err::Database,
                    QStringLiteral("数据库操作失败：语句有 %1 个参数，给了 %2 个值。").arg(placeholders).arg(params.size()),
                    DbErrorKind::Other, QStringLiteral("42601"));
    }
    b.texts.resize(size_t(params.size()));
    b.values.assign(size_t(params.size()), nullptr);
    for (qsizetype i = 0; i < params.size(); ++i)
        if (parameterText(bindValue(params[i]), b.texts[size_t(i)])) b.values[size_t(i)] = b.texts[size_t(i)].constData();
    return b;
}

int ConnectionImpl::send(const Bound &b)
{
    if (b.plain) return PQsendQuery(m_pg, b.text.constData());
    return PQsendQueryParams(m_pg, b.text.constData(), int(b.values.size()), nullptr, b.values.data(), nullptr, nullptr, 0);
}

Result ConnectionImpl::exec(const QString &sql, const QVariantList &params)
{
    if (!m_pg) throw Error(errc::ObjectClosed, QStringLiteral("对象关闭时，不允许操作：连接没有打开。"));
    QElapsedTimer t;
    t.start();
    const int sent = send(bind(sql, params, false, t));
    std::vector<PGresult *> results;
    const PGresult *error = nullptr;
    if (sent) {
        std::function<QString()> look = lookAtWait();
        AnswerWait wait(m_pg, std::move(look), m_lookAfterMs);
        while (PGresult *r = wait.next()) {
            results.push_back(r);
            if (!error && failed(r)) error = r;
        }
    }
    if (tracing()) trace(sql, t.nsecsElapsed(), m_name);
    Result result(std::move(results));
    if (!sent) fail(statementError(QStringLiteral("Unable to send query"), m_pg, nullptr), t.elapsed());
    if (error) fail(statementError(QStringLiteral("Unable to create query"), m_pg, error), t.elapsed());
    return result;
}

std::function<QString()> ConnectionImpl::lookAtWait()
{
    m_lookAfterMs = 0;
    if (t_lookingAtWait || m_closing) return {};
    t_lookKept.clear();
    t_lookWatched.clear();
    if (!m_pg || lacksLookAtWait(connectionString)) return {};
    const QString secret = t_sessionSecret.value(m_name);
    if (secret.isEmpty()) return {};
    m_lookAfterMs = t_sessionRoundTrip.value(m_name, 0);
    return [this, secret] {
        struct Looking {
            bool kept = t_checkingKept;
            Looking() { t_lookingAtWait = t_checkingKept = true; }
            ~Looking()
            {
                t_lookingAtWait = false;
                t_checkingKept = kept;
            }
        } looking;
        try {
            ConnectionImpl side;
            side.open(connectionString, std::clamp(m_connectTimeout, 2, 5));
            // By name: a server set up by an earlier build tells no watched holder.
            Result r = side.exec(QStringLiteral("select b.ended, b.closing, b.kept, to_jsonb(b) ->> 'watched' "
                                                "from zq_server.end_blockers(?, ?) b"),
                                 {PQbackendPID(m_pg), secret});
            if (r.next()) {
                t_lookKept = r.value(2).toString();
                t_lookWatched = r.value(3).toString();
            }
            if (r.value(0).toInt() > 0 || !t_lookKept.isEmpty())
                qWarning("zq::db: what kept a statement waiting: %d ended, kept %s", r.value(0).toInt(),
                         qPrintable(r.value(2).toString()));
            // The set's upgrade, which holds every table while it works, is
            // told with its time (a set made before it says nothing).
            QString cause;
            try {
                Result u = side.exec(QStringLiteral("select zq_UpgradeSecondsLeft()"), {});
                if (u.next() && !u.value(0).isNull())
                    cause = QStringLiteral("帐套正在升级，大约还要 %1 秒").arg(u.value(0).toInt());
            } catch (const Error &) {
            }
            side.close();
            return cause;
        } catch (const Error &e) {
            // A server not set up for it is not asked again; any other
            // failure leaves the statement to its own bound.
            const QString &state = e.sqlState();
            if (state == u"42883" || state == u"3F000" || state == u"42501") markLacksLookAtWait(connectionString);
            qWarning("zq::db: what keeps a statement waiting was not looked at: %s", qPrintable(e.description()));
        }
        return QString();
    };
}

void ConnectionImpl::applyTimeout(int seconds)
{
    if (seconds == m_appliedTimeout) return;
    simple(QStringLiteral("SET statement_timeout = %1").arg(qint64(seconds) * 1000));
    m_appliedTimeout = seconds;
}

Result ConnectionImpl::run(const QString &sql, const QVariantList &params, int timeout)
{
    if (!m_open) throw Error(errc::ObjectClosed, QStringLiteral("对象关闭时，不允许操作：连接没有打开。"));
    if (m_level == 0) {
        applyTimeout(std::max(0, timeout < 0 ? commandTimeout : timeout));
        if (t_sink) t_sink(sql, params);
        return exec(sql, params);
    }
    try {
        applyTimeout(std::max(0, timeout < 0 ? commandTimeout : timeout));
        if (t_sink) t_sink(sql, params);
        return exec(sql, params);
    } catch (const Error &e) {
        // Inside a transaction nothing was committed: said so plainly.
        if (e.number() != err::Database) throw;
        failInTransaction(e);
    }
}

Result ConnectionImpl::runAndCommit(const QString &sql, const QVariantList &params, int timeout,
                                    const CommitReread *reread, bool *recovered)
{
    if (recovered) *recovered = false;
    if (!m_open) throw Error(errc::ObjectClosed, QStringLiteral("对象关闭时，不允许操作：连接没有打开。"));
    if (m_level == 0) throw Error(errc::InvalidArgument, QStringLiteral("没有打开的事务，不能提交。"));
    if (m_level > 1) {
        Result r = run(sql, params, timeout);
        commit();
        return r;
    }
    try {
        applyTimeout(std::max(0, timeout < 0 ? commandTimeout : timeout));
    } catch (const Error &e) {
        if (e.kind() == DbErrorKind::Unreachable) failBeforeCommit(e);
        throw;
    }
    if (t_sink) t_sink(sql, params);
    // Every statement sent with its COMMIT is a save that settles a lost
    // answer by its key.
    if (m_mark.key.isEmpty()) markSave(0, 0, {}, false);
    QElapsedTimer t;
    t.start();
    std::vector<Bound> statements;
    statements.push_back(bind(sql, params, true, t));
    return commitPipeline(statements, sql, reread, recovered);
}

namespace {

// What prunes the keys of saves settled long ago, without waiting on
// another till pruning the same rows.
QString pruneKeys()
{
    return QStringLiteral("delete from %1 where FKey in (select FKey from %1 where FTime < now() - interval '7 days' "
                          "limit 100 for update skip locked) returning 1")
        .arg(saveKeyTable());
}

// An expression true when the session may call the server's function
// zq_server.`name` (a server this program set up has it in every database).
QString serverFunctionCallable(const QString &name)
{
    return QStringLiteral("exists (select 1 from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                          "where n.nspname = 'zq_server' and p.proname = '%1' and has_schema_privilege(n.oid, 'usage') "
                          "and has_function_privilege(p.oid, 'execute'))")
        .arg(name);
}

}  // namespace

void ConnectionImpl::failBeforeCommit(const Error &e)
{
    m_level = 0;
    m_appliedTimeout = -1;
    m_mark = {};
    m_abortCause.reset();
    throw notSaved(Error(err::Database, e.description(), DbErrorKind::Unreachable, e.sqlState()));
}

QString ConnectionImpl::markSave(int kind, int interId, const QString &billNo, bool byStatement)
{
    if (!m_open) throw Error(errc::ObjectClosed, QStringLiteral("对象关闭时，不允许操作：连接没有打开。"));
    // A statement outside a transaction has committed on its own already.
    if (m_level == 0) return {};
    if (m_mark.key.isEmpty()) {
        m_mark.key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (!t_sessionStart.contains(m_name)) {
            try {
                // A session acting as the set's role sees no start: the
                // server's function reads it, where it has one.
                Result r = exec(QStringLiteral("select backend_start::text, %1 from pg_stat_activity where pid = pg_backend_pid()")
                                    .arg(serverFunctionCallable(QStringLiteral("session_start"))),
                                {});
                QString start = r.next() ? r.value(0).toString() : QString();
                if (start.isEmpty() && r.value(1).toBool()) {
                    Result f = exec(QStringLiteral("select zq_server.session_start()::text"), {});
                    if (f.next()) start = f.value(0).toString();
                }
                t_sessionStart.insert(m_name, start);
            } catch (const Error &e) {
                if (e.kind() == DbErrorKind::Unreachable) failBeforeCommit(e);
                // Its commit tells what aborted the transaction: this look's
                // own failure (a cancel, a time-out) if it was the first; read
                // at the next save.
                if (!m_abortCause && !e.sqlState().isEmpty() && e.sqlState() != u"25P02") m_abortCause = e;
            }
        }
    }
    if (kind || interId || !billNo.isEmpty() || byStatement) {
        m_mark.kind = kind;
        m_mark.interId = interId;
        m_mark.billNo = billNo;
    }
    m_mark.byStatement = m_mark.byStatement || byStatement;
    return m_mark.key;
}

Result ConnectionImpl::commitPipeline(const std::vector<Bound> &given, const QString &traceText,
                                      const CommitReread *reread, bool *recovered)
{
    m_recovered = false;
    const SaveMark mark = m_mark;
    QElapsedTimer t;
    t.start();
    std::vector<Bound> statements = given;
    // The key goes in the save's own transaction, after what it saves: a
    // statement that fails leaves it unwritten with the rest.
    {
        QVariantList keyValues;
        QString keySql = QStringLiteral("with pruned as (") + pruneKeys() + QStringLiteral(") ");
        if (mark.byStatement) {
            keySql += QStringLiteral("select count(*) from pruned");
        } else {
            keySql += QStringLiteral("insert into %1 (FKey, FKind, FInterID, FBillNo) values (?::uuid, ?, ?, coalesce(?, ''))")
                          .arg(saveKeyTable());
            keyValues << mark.key << mark.kind << mark.interId << mark.billNo;
        }
        statements.push_back(bind(keySql, keyValues, true, t));
    }
    const int backendPid = PQbackendPID(m_pg);
    const QString backendStart = t_sessionStart.value(m_name);

    // The statements, COMMIT and a sync leave together; the server skips
    // the rest when one fails and stays in the aborted transaction.
    std::vector<PGresult *> results;
    const PGresult *error = nullptr;
    PGresult *committed = nullptr;
    bool sent = PQenterPipelineMode(m_pg) == 1;
    if (sent) {
        for (const Bound &b : statements) sent = sent && send(b);
        sent = sent && PQsendQueryParams(m_pg, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) && PQpipelineSync(m_pg);
        if (sent) {
            std::function<QString()> look = lookAtWait();
            AnswerWait wait(m_pg, std::move(look), m_lookAfterMs);
            for (size_t i = 0; i < statements.size(); ++i) {
                while (PGresult *r = wait.next()) {
                    if (!error && failed(r)) error = r;
                    if (i == 0) results.push_back(r);
                    else if (r != error) PQclear(r);
                }
            }
            while (PGresult *r = wait.next()) {
                if (!committed) committed = r;
                else PQclear(r);
            }
            // The sync's own result closes the pipeline.
            while (PGresult *r = wait.next()) {
                const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
                PQclear(r);
                if (sync || PQstatus(m_pg) != CONNECTION_OK) break;
            }
        }
        PQexitPipelineMode(m_pg);
    }
    if (tracing()) {
        if (!traceText.isEmpty()) trace(traceText, t.nsecsElapsed(), m_name);
        trace(QStringLiteral("COMMIT (with the save's key)"), 0, m_name);
    }
    // An error of the key's statement is not among the results kept.
    const bool keyFailed = error && std::find(results.begin(), results.end(), error) == results.end();
    const std::unique_ptr<PGresult, void (*)(PGresult *)> keyError(keyFailed ? const_cast<PGresult *>(error) : nullptr,
                                                                   PQclear);
    Result result(std::move(results));
    const std::unique_ptr<PGresult, void (*)(PGresult *)> commitResult(committed, PQclear);
    m_mark = {};
    if (PQstatus(m_pg) != CONNECTION_OK) {
        // The connection failed on the way: what it says about the statement
        // or the commit proves nothing, the server may have committed.
        m_level = 0;
        m_appliedTimeout = -1;
        const QSqlError lost = statementError(QStringLiteral("Unable to commit transaction"), m_pg,
                                              error ? error : committed);
        m_abortCause.reset();
        const char *state = (error || committed) ? PQresultErrorField(error ? error : committed, PG_DIAG_SQLSTATE) : nullptr;
        qWarning("zq::db: %s: %s", qPrintable(serverOf(connectionString)), qPrintable(lost.text().simplified()));
        return settleLostSave(mark, backendPid, backendStart,
                              serverFailureCause(LinkFault::Lost, state ? QString::fromLatin1(state) : QString()), reread,
                              recovered);
    }
    const auto toldError = [&](const PGresult *res, const char *what) {
        const bool ranItsTime = m_appliedTimeout > 0 && t.elapsed() + 100 >= qint64(m_appliedTimeout) * 1000;
        return toError(statementError(QString::fromLatin1(what), m_pg, res), serverOf(connectionString), ranItsTime);
    };
    if (!sent) fail(statementError(QStringLiteral("Unable to send query"), m_pg, nullptr));
    if (error) {
        const Error e = toldError(error, "Unable to create query");
        // A transaction already aborted by an earlier failure, as COMMIT
        // would tell it: what aborted it, if this connection saw it.
        if (e.sqlState() == u"25P02") {
            if (m_abortCause) throw notSaved(*m_abortCause);
            throw Error(err::Database, QStringLiteral("事务因先前的错误已被回滚，数据没有保存。"));
        }
        failInTransaction(e);
    }
    // The statements ran: the transaction has ended whatever COMMIT answers.
    m_level = 0;
    const std::optional<Error> abortCause = std::exchange(m_abortCause, std::nullopt);
    if (!committed || failed(committed)) {
        m_appliedTimeout = -1;
        throw notSaved(toldError(committed, "Unable to commit transaction"));
    }
    if (qstrcmp(PQcmdStatus(committed), "ROLLBACK") == 0) {
        m_appliedTimeout = -1;
        if (abortCause) throw notSaved(*abortCause);
        throw Error(err::Database, QStringLiteral("事务因先前的错误已被回滚，数据没有保存。"));
    }
    return result;
}

namespace {

// What the server refuses the look-up's login with for good, by its
// SQLSTATE: no later try gets past it with the same login. Empty otherwise.
QString refusalOf(const QString &state)
{
    if (state == u"28P01") return QStringLiteral("服务器不接受这个登录的密码（密码可能已改）");
    if (state == u"28000") return QStringLiteral("服务器不再接受这个登录（登录已不存在、已停用，或不允许本机连接）");
    if (state == u"3D000") return QStringLiteral("服务器上已没有这个帐套");
    if (state == u"42501") return QStringLiteral("这个登录已不能使用这个帐套");
    return {};
}

// The server as kept saves are matched with a connection string: its text.
QString keptServerOf(const QString &connectionString)
{
    const QString server = ConnectionString(connectionString).server().trimmed();
    return server.isEmpty() || LocalServer::isLocalName(server) ? QStringLiteral("(local)") : server;
}

QString lostWords(const QString &connectionString)
{
    return QStringLiteral("与数据库服务器“%1”的连接在保存时中断").arg(serverOf(connectionString));
}

}  // namespace

QString ConnectionImpl::sessionMark(const QString &secret)
{
    // The server's function compares the same: the first 48 hex digits of
    // the secret's SHA-256.
    return QStringLiteral("ZqIkpRy/")
           + QString::fromLatin1(QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256).toHex().left(48));
}

ConnectionImpl::LookUp ConnectionImpl::lookUp(ConnectionImpl &check, const QString &cs, int connectTimeout,
                                              const QString &key, const LostSession &old, QString *billNo, QString *why)
{
    t_lastConnectFailure.clear();
    // Its own sessions start no look-up of kept saves.
    struct Quiet {
        bool before = t_checkingKept;
        Quiet() { t_checkingKept = true; }
        ~Quiet() { t_checkingKept = before; }
    } quiet;
    try {
        check.open(cs, connectTimeout);
    } catch (const Error &e) {
        const QString refused = refusalOf(e.sqlState());
        if (!t_lastConnectFailure.isEmpty()) qWarning("zq::db: save look-up: %s", qPrintable(t_lastConnectFailure));
        if (!refused.isEmpty()) {
            *why = refused;
            return LookUp::Refused;
        }
        *why = e.description();
        // A server that fails the certificate check stays refused.
        return e.kind() == DbErrorKind::Unreachable ? LookUp::Pending : LookUp::Refused;
    }
    try {
        // While the old session lives, its transaction may still commit: it
        // is ended first, and the key looked for once it is gone. The
        // session is known by its pid and the mark of its secret (no other
        // session carries it), else by its pid and start.
        QString match = QStringLiteral("pid = ?");
        QVariantList session{old.pid};
        if (!old.secret.isEmpty()) {
            match += QStringLiteral(" and application_name = ?");
            session << sessionMark(old.secret);
        }
        if (!old.start.isEmpty()) {
            match += QStringLiteral(" and backend_start = ?::timestamptz");
            session << old.start;
        }
        // Acting as the set's role, the look-up sees no session's start:
        // the server's function looks, where it has one.
        Result callable = check.exec(QStringLiteral("select ") + serverFunctionCallable(QStringLiteral("session_lives")), {});
        const bool viaServer = callable.next() && callable.value(0).toBool();
        auto oldSessionLives = [&] {
            if (old.pid <= 0) return false;
            if (viaServer) {
                Result r = check.exec(QStringLiteral("select zq_server.session_lives(?, nullif(?, ''), nullif(?, '')::timestamptz)"),
                                      {old.pid, old.secret.isEmpty() ? QString() : sessionMark(old.secret), old.start});
                return r.next() && r.value(0).toBool();
            }
            Result r = check.exec(QStringLiteral("select count(*) from pg_stat_activity where ") + match, session);
            return r.next() && r.value(0).toLongLong() > 0;
        };
        if (oldSessionLives()) {
            // Through the server's function, which ends a session of this
            // login only given its pid, start and secret. With the start
            // not known nothing is ended: the server's own limit on a
            // transaction left idle ends the dead session.
            if (!old.start.isEmpty() && !old.secret.isEmpty()) {
                ConnectionString server(cs);
                server.setValue(QStringLiteral("DataBase"), QStringLiteral("postgres"));
                ConnectionImpl end;
                try {
                    end.open(server.toString(), connectTimeout);
                    Result super = end.exec(QStringLiteral("select rolsuper from pg_roles where rolname = session_user"), {});
                    // The server's superuser (the program's own server on
                    // its socket) ends it itself: the function's role may
                    // end no superuser's session.
                    if (super.next() && super.value(0).toBool())
                        end.exec(QStringLiteral("select pg_terminate_backend(pid, 5000) from pg_stat_activity where ") + match,
                                 session);
                    else
                        end.exec(QStringLiteral("select zq_end_lost_session(?, ?::timestamptz, ?)"),
                                 {old.pid, old.start, old.secret});
                } catch (const Error &e) {
                    // 42883: a server not set up for it; its limit ends the session.
                    qWarning("zq::db: the lost session %d was not ended: %s", old.pid, qPrintable(e.description()));
                }
            }
            for (int i = 0; i < 50 && oldSessionLives(); ++i) QThread::msleep(100);
            if (oldSessionLives()) {
                *why = QStringLiteral("服务器上原来的会话仍未结束");
                return LookUp::Pending;
            }
        }
        Result r = check.exec(QStringLiteral("select FBillNo from %1 where FKey = ?::uuid").arg(saveKeyTable()), {key});
        if (r.next()) {
            *billNo = r.value(0).toString();
            return LookUp::Saved;
        }
        return LookUp::NotSaved;
    } catch (const Error &e) {
        // An account set without the table of keys could not have written
        // one: nothing was saved.
        if (e.sqlState() == u"42P01") return LookUp::NotSaved;
        if (e.sqlState() == u"42501") {
            *why = QStringLiteral("这个登录已不能读这个帐套");
            return LookUp::Refused;
        }
        *why = e.description().isEmpty() ? QStringLiteral("未知错误") : e.description();
        return LookUp::Pending;
    }
}

Result ConnectionImpl::settleLostSave(const SaveMark &mark, int backendPid, const QString &backendStart,
                                      const QString &why, const CommitReread *reread, bool *recovered)
{
    const QString lost = lostWords(connectionString);
    // When the save was sent, as the clerk remembers it: not when it was
    // set aside after the look-ups below.
    const QDateTime sentAt = QDateTime::currentDateTime();
    // The driver's words go to the log; the clerk reads what it means.
    qWarning("zq::db: the answer of a save was lost: %s", qPrintable(why.trimmed()));
    if (tracing()) trace(QStringLiteral("-- commit answer lost: %1").arg(why), 0, m_name);
    const LostSession old{backendPid, backendStart, t_sessionSecret.value(m_name)};
    t_sessionStart.remove(m_name);
    t_sessionSecret.remove(m_name);
    t_sessionRoundTrip.remove(m_name);
    const SaveCheckTimes times = g_saveCheckTimes;
    QElapsedTimer waited;
    waited.start();
    // Neither saved nor not saved: kept on the PC when the program keeps
    // such saves, and raised as such.
    const int quick = QuickSaveCheck::seconds();
    auto undecided = [&](const QString &text) {
        // The run tells it in its own words, and sends it again.
        if (quick >= 0) return Error(SaveUndecidedError, text, DbErrorKind::Unreachable);
        UndecidedSave u;
        u.key = mark.key;
        u.kind = mark.kind;
        u.interId = mark.interId;
        u.billNo = mark.billNo;
        u.server = keptServerOf(connectionString);
        u.database = m_database;
        u.sessionPid = old.pid;
        u.sessionStart = old.start;
        u.sessionSecret = old.secret;
        u.lostAt = sentAt;
        u.screen = t_saveScreen;
        QString kept;
        if (g_saveKeeper) {
            try {
                kept = g_saveKeeper(u);
            } catch (const std::exception &e) {
                qWarning("zq::db: an undecided save was not kept: %s", e.what());
            }
        }
        return Error(SaveUndecidedError,
                     text + QStringLiteral("这张单据可能已经保存，也可能没有保存，请勿当作未保存再次保存。") + kept,
                     DbErrorKind::Unreachable);
    };
    for (int attempt = 1;; ++attempt) {
        QString billNo;
        QString cause;
        ConnectionImpl check;
        // A quick check does not wait out a whole connection time-out a try.
        const int connectTimeout = std::max(2, quick >= 0 ? std::min(m_connectTimeout, 5) : m_connectTimeout);
        const LookUp found = lookUp(check, connectionString, connectTimeout, mark.key, old, &billNo, &cause);
        if (found == LookUp::Saved || found == LookUp::NotSaved) {
            // The new session takes the dead one's place, for what the caller
            // does after the commit on the same connection.
            std::swap(m_db, check.m_db);
            std::swap(m_pg, check.m_pg);
            std::swap(m_name, check.m_name);
            std::swap(m_key, check.m_key);
            std::swap(m_database, check.m_database);
            std::swap(m_appliedTimeout, check.m_appliedTimeout);
            m_open = true;
            check.m_open = false;
        }
        if (found == LookUp::Saved) {
            Result rows;
            if (reread && !reread->isEmpty()) {
                QVariantList values = reread->params;
                values << mark.key;
                try {
                    rows = exec(reread->sql, values);
                } catch (const Error &e) {
                    // Saved all the same: said so, and nothing to show.
                    qWarning("zq::db: the saved rows could not be read back: %s", qPrintable(e.description()));
                }
            }
            m_recovered = true;
            if (recovered) *recovered = true;
            const QString notice = (billNo.isEmpty() ? QStringLiteral("已保存。") : QStringLiteral("已保存，单号：%1。").arg(billNo))
                                   + lost + QStringLiteral("，经核实数据已经保存，请勿重复保存。");
            if (g_saveNotice && quick < 0) g_saveNotice(notice);
            return rows;
        }
        if (found == LookUp::NotSaved) {
            // In the words of the action: a check found not done says 未审核.
            const QString word = actionWord(SaveScope::action());
            throw Error(err::Database,
                        QStringLiteral("未%1：%2，经核实%3没有%1，可以再次%1。").arg(word, lost, SaveScope::what()),
                        DbErrorKind::Unreachable);
        }
        // The cause is a sentence of its own (a server's refusal): its full
        // stop gives way to the one the words close with.
        cause = cause.trimmed();
        if (cause.endsWith(u'。')) cause.chop(1);
        if (found == LookUp::Refused)
            throw undecided(QStringLiteral("未能核实是否已保存：%1，核实时%2。").arg(lost, cause));
        const int seconds = int(waited.elapsed() / 1000);
        const QString status = lost + QStringLiteral("，正在核实是否已保存（%1）。").arg(cause);
        SaveCheckAnswer answer = SaveCheckAnswer::LookAgain;
        if (quick >= 0) {
            if (seconds >= quick) answer = SaveCheckAnswer::CheckLater;
            else QThread::sleep(1);
        } else if (g_saveCheckWait) {
            answer = g_saveCheckWait(status, attempt, seconds);
        } else if (seconds >= times.giveUpAfter) {
            answer = SaveCheckAnswer::CheckLater;
        } else {
            QThread::sleep(3);
        }
        if (answer == SaveCheckAnswer::CheckLater)
            throw undecided(QStringLiteral("未能核实是否已保存：%1，%2 秒内一直连不上服务器（%3）。")
                                .arg(lost)
                                .arg(seconds)
                                .arg(cause));
    }
}

}  // namespace detail

QString keptSavePlace(const QString &connectionString)
{
    return detail::keptServerOf(connectionString) + QLatin1Char('/') + detail::databaseOf(ConnectionString(connectionString));
}

SaveFate lookUpKeptSave(const QString &connectionString, const UndecidedSave &save, QString *billNo, QString *why)
{
    detail::ConnectionImpl check;
    QString no;
    QString cause;
    const detail::ConnectionImpl::LookUp found = detail::ConnectionImpl::lookUp(
        check, connectionString, 5, save.key, {save.sessionPid, save.sessionStart, save.sessionSecret}, &no, &cause);
    check.close();
    if (billNo) *billNo = no;
    if (why) *why = cause;
    if (found == detail::ConnectionImpl::LookUp::Saved) return SaveFate::Saved;
    if (found == detail::ConnectionImpl::LookUp::NotSaved) return SaveFate::NotSaved;
    return SaveFate::Unknown;
}

namespace detail {

int ConnectionImpl::begin()
{
    if (!m_open) throw Error(errc::ObjectClosed, QStringLiteral("对象关闭时，不允许操作：连接没有打开。"));
    if (m_level == 0) {
        m_mark = {};
        m_abortCause.reset();
        SaveScope::noteTransaction();
        // Sent as every statement is rather than through the driver, whose
        // BEGIN blocks unseen: a server that does not answer is shown as a
        // wait inside a save (AnswerWait).
        try {
            exec(QStringLiteral("BEGIN"), {});
        } catch (const Error &e) {
            if (e.kind() == DbErrorKind::Unreachable) failBeforeCommit(e);
            throw;
        }
    } else {
        simple(QStringLiteral("SAVEPOINT zq_level_%1").arg(m_level));
    }
    return ++m_level;
}

void ConnectionImpl::commit()
{
    if (m_level == 0) throw Error(errc::InvalidArgument, QStringLiteral("没有打开的事务，不能提交。"));
    if (m_level == 1 && !m_mark.key.isEmpty()) {
        try {
            commitPipeline({}, {}, nullptr, nullptr);
        } catch (const Error &) {
            // Ended as a failing COMMIT ends it: rolled back.
            if (m_level == 1) {
                try {
                    rollback();
                } catch (const Error &) {
                }
            }
            throw;
        }
        return;
    }
    if (m_level == 1) {
        m_recovered = false;
        QElapsedTimer t;
        t.start();
        const bool ok = m_db.commit();
        if (tracing()) trace(QStringLiteral("COMMIT"), t.nsecsElapsed(), m_name);
        // An abandoned transaction ends (rolled back) even when COMMIT fails.
        m_level = 0;
        const std::optional<Error> abortCause = std::exchange(m_abortCause, std::nullopt);
        if (!ok) {
            m_appliedTimeout = -1;
            const QSqlError e = qtError(m_db.lastError(), m_pg);
            if (e.nativeErrorCode().isEmpty() && e.databaseText().isEmpty() && e.type() != QSqlError::ConnectionError) {
                if (abortCause) throw notSaved(*abortCause);
                throw Error(err::Database, QStringLiteral("事务因先前的错误已被回滚，数据没有保存。"));
            }
            // Whether a COMMIT whose link failed took effect is not known:
            // not told "未保存".
            const Error error = toError(e, serverOf(connectionString));
            if (error.kind() == DbErrorKind::Unreachable) throw error;
            throw notSaved(error);
        }
        return;
    }
    --m_level;
    simple(QStringLiteral("RELEASE SAVEPOINT zq_level_%1").arg(m_level));
}

void ConnectionImpl::rollback()
{
    if (m_level == 0) throw Error(errc::InvalidArgument, QStringLiteral("没有打开的事务，不能回滚。"));
    m_appliedTimeout = -1;   // a SET inside the transaction is undone with it
    if (m_level == 1) {
        m_level = 0;
        m_mark = {};
        m_abortCause.reset();
        QElapsedTimer t;
        t.start();
        const bool ok = m_db.rollback();
        if (tracing()) trace(QStringLiteral("ROLLBACK"), t.nsecsElapsed(), m_name);
        if (!ok) fail(qtError(m_db.lastError(), m_pg));
        return;
    }
    --m_level;
    simple(QStringLiteral("ROLLBACK TO SAVEPOINT zq_level_%1; RELEASE SAVEPOINT zq_level_%1").arg(m_level));
    m_abortCause.reset();
}

}  // namespace detail

void endRowHoldersAfter(const Error &e, bool last)
{
    if (e.sqlState() != u"55P03") return;
    const QString on = std::exchange(t_rowsKeptOn, QString());
    const QString keptBy = std::exchange(t_rowsKeptBy, QString());
    const QString watchedBy = std::exchange(t_rowsWatchedBy, QString());
    if (on.isEmpty()) return;
    // What kept the statement waiting and could not be ended, as the looks
    // during its wait found it (the next try would only wait for it again).
    if (!keptBy.isEmpty())
        throw Error(err::Database,
                    QStringLiteral("未保存：另一个连接（%1）占用着这张单据要用的数据，不能结束它，请稍后再保存。").arg(keptBy),
                    DbErrorKind::Other, QStringLiteral("ZQHLD"));
    try {
        // The failed transaction has been rolled back by now; its connection
        // may be the pool's again.
        Connection cn(on);
        const int ended = cn.OpenRecordset(QStringLiteral("select zq_EndRowHolders()"))->value(0).toInt();
        // No try left and the holder still there: named, as it was seen.
        if (last && ended == 0 && !watchedBy.isEmpty())
            throw Error(err::Database,
                        QStringLiteral("未保存：另一个连接（%1）占用着这张单据要用的数据，请稍后再保存。").arg(watchedBy),
                        DbErrorKind::Other, QStringLiteral("ZQHLD"));
    } catch (const Error &f) {
        // Its own refusal (ZQHLD, the holder named) is the answer; a failure
        // of the look itself (a set without the function) leaves the lock
        // error to tell.
        if (f.sqlState() == u"ZQHLD") throw;
    }
}

namespace {
// Every retry of a lock error (zq::retryOnLock, db::retry) goes through it.
[[maybe_unused]] const bool g_endsRowHolders = (setOnLockError(&endRowHoldersAfter), true);
}  // namespace

Connection::Connection()
    : d(std::make_shared<detail::ConnectionImpl>())
{
}

Connection::Connection(const QString &connectionString)
    : Connection()
{
    Open(connectionString);
}

Connection::~Connection()
{
    if (d && d->level() > 0) {
        try {
            while (d->level() > 0) d->rollback();
        } catch (const Error &e) {
            qWarning("zq::db: rollback of a released connection failed: %s", qPrintable(e.description()));
        }
    }
}

Connection::Connection(Connection &&other) noexcept = default;

Connection &Connection::operator=(Connection &&other) noexcept
{
    if (this != &other) {
        Connection old(std::move(*this));   // rolls back what this one held
        d = std::move(other.d);
        m_connectionString = std::move(other.m_connectionString);
        m_connectionTimeout = other.m_connectionTimeout;
    }
    return *this;
}

detail::ConnectionImpl &Connection::live() const
{
    if (!d || !d->isOpen()) throw Error(errc::ObjectClosed, QStringLiteral("对象关闭时，不允许操作：连接没有打开。"));
    return *d;
}

void Connection::Open(const QString &connectionString)
{
    if (d && d->isOpen()) throw Error(errc::ObjectOpen, QStringLiteral("对象打开时，不允许操作：连接已经打开。"));
    if (!connectionString.isEmpty()) m_connectionString = connectionString;
    auto impl = std::make_shared<detail::ConnectionImpl>();
    if (d) impl->commandTimeout = d->commandTimeout;
    const int timeout = ConnectionString::parse(m_connectionString).connectionTimeout(m_connectionTimeout);
    detail::openAsked(*impl, m_connectionString, timeout);
    d = std::move(impl);
}

void Connection::Close()
{
    if (d) d->close();
}

bool Connection::isOpen() const
{
    return d && d->isOpen();
}

QString Connection::ConnectionString() const
{
    return m_connectionString;
}

void Connection::setConnectionString(const QString &text)
{
    if (isOpen()) throw Error(errc::ObjectOpen, QStringLiteral("对象打开时，不允许操作：连接已经打开。"));
    m_connectionString = text;
}

int Connection::ConnectionTimeout() const
{
    return m_connectionTimeout;
}

void Connection::setConnectionTimeout(int seconds)
{
    m_connectionTimeout = std::max(0, seconds);
}

int Connection::CommandTimeout() const
{
    return d ? d->commandTimeout : 30;
}

void Connection::setCommandTimeout(int seconds)
{
    if (!d) d = std::make_shared<detail::ConnectionImpl>();
    d->commandTimeout = std::max(0, seconds);
}

qint64 Connection::Execute(const QString &sql, const QVariantList &params)
{
    detail::ConnectionImpl &conn = live();
    detail::Result q = conn.run(sql, params);
    qint64 n = q.numRowsAffected();
    // Every statement of a batch runs; a failure in any of them is reported.
    if (detail::isBatch(sql))
        while (conn.nextResult(q)) n = q.numRowsAffected();
    return n;
}

std::shared_ptr<Recordset> Connection::OpenRecordset(const QString &sql, const QVariantList &params)
{
    auto rs = std::make_shared<Recordset>();
    rs->Open(sql, *this, params, LockType::ReadOnly);
    return rs;
}

int Connection::BeginTrans()
{
    return live().begin();
}

void Connection::CommitTrans()
{
    live().commit();
}

void Connection::markSave(int kind, int interId, const QString &billNo)
{
    live().markSave(kind, interId, billNo, false);
}

QString Connection::saveKeyForStatement()
{
    return live().markSave(0, 0, {}, true);
}

void Connection::RollbackTrans()
{
    live().rollback();
}

bool Connection::inTransaction() const
{
    return d && d->level() > 0;
}

int Connection::transactionLevel() const
{
    return d ? d->level() : 0;
}

QSqlDatabase Connection::database() const
{
    return live().database();
}

QString Connection::connectionName() const
{
    return d ? d->name() : QString();
}

Transaction::Transaction(Connection &connection)
    : m_connection(connection)
{
    m_level = m_connection.BeginTrans();
    m_active = true;
}

Transaction::~Transaction()
{
    // Ended already with its connection (lost on the way).
    if (!m_active || m_connection.transactionLevel() < m_level) return;
    try {
        m_connection.RollbackTrans();
    } catch (const Error &e) {
        qWarning("zq::db: rollback failed: %s", qPrintable(e.description()));
    }
}

void Transaction::commit()
{
    if (!m_active) throw Error(errc::InvalidArgument, QStringLiteral("事务已经结束。"));
    m_active = false;
    m_connection.CommitTrans();
    m_recovered = m_level == 1 && m_connection.impl()->lastCommitRecovered();
}

std::shared_ptr<Recordset> Transaction::commitWith(const QString &sql, const QVariantList &params,
                                                  const CommitReread &reread)
{
    if (!m_active) throw Error(errc::InvalidArgument, QStringLiteral("事务已经结束。"));
    detail::Results r;
    try {
        r = detail::runAndFetch(m_connection.impl(), sql, params, -1, true, &reread, &m_recovered);
    } catch (const Error &) {
        // Still open when the statement failed (rolled back on the way out);
        // ended when COMMIT did.
        m_active = m_connection.transactionLevel() >= m_level;
        throw;
    }
    m_active = false;
    return Recordset::readOnly(r);
}

void Transaction::rollback()
{
    if (!m_active) throw Error(errc::InvalidArgument, QStringLiteral("事务已经结束。"));
    m_active = false;
    m_connection.RollbackTrans();
}

}  // namespace zq::db
