#include "db/connection.h"

#include "db/connection_p.h"
#include "db/connectionstring.h"
#include "db/dberror.h"
#include "db/localserver.h"
#include "db/pool_p.h"
#include "db/statementlog.h"
#include "db/recordset.h"

#include <QAtomicInteger>
#include <QElapsedTimer>
#include <QSqlError>
#include <QRegularExpression>
#include <QTimeZone>
#include <cstdio>

namespace zq::db {

namespace {
thread_local StatementSink t_sink;
}

void setStatementSink(StatementSink sink)
{
    t_sink = std::move(sink);
}

namespace detail {

namespace {

QAtomicInteger<quint64> g_connectionCounter;

ServerAddress addressOf(const ConnectionString &cs)
{
    const QString server = cs.server().trimmed();
    if (server.isEmpty() || LocalServer::isLocalName(server)) return LocalServer().address();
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
    m_key = text + QChar(0x1f) + QString::number(connectionTimeout);
    m_database = databaseOf(cs);
    QElapsedTimer t;
    t.start();
    if (std::optional<PooledConnection> c = pool::take(m_key)) {
        m_name = c->name;
        m_db = c->db;
        m_open = true;
        m_level = 0;
        m_appliedTimeout = startupTimeout;
        if (tracing()) trace(QStringLiteral("-- connect (reused) %1").arg(cs.toDisplayString()), t.nsecsElapsed(), m_name);
        return;
    }

    const ServerAddress a = addressOf(cs);
    // The session's settings are given at start, so that DISCARD ALL on the
    // way back to the pool returns to them. Timestamps travel as instants;
    // the session's zone makes them read back as the local time written.
    QString zone = QString::fromLatin1(QTimeZone::systemTimeZoneId());
    zone.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_/+-]")));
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
        options << QStringLiteral("application_name=ZqIkpRy") << QStringLiteral("client_encoding=UTF8");
        QString settings = QStringLiteral("-c statement_timeout=%1 -c DateStyle=ISO -c bytea_output=escape")
                               .arg(startupTimeout * 1000);
        if (withZone && !zone.isEmpty()) settings += QStringLiteral(" -c TimeZone=") + zone;
        options << QStringLiteral("options='%1'").arg(settings);
        m_db.setConnectOptions(options.join(QLatin1Char(';')));
        if (m_db.open()) return true;
        const QSqlError e = m_db.lastError();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        if (withZone && !zone.isEmpty() && e.text().contains(QLatin1String("TimeZone"), Qt::CaseInsensitive)) {
            qWarning("zq::db: the server does not know the time zone %s", qPrintable(zone));
            return false;
        }
        throw toError(e);   // a failed connection is of the Unreachable kind
    };
    if (!connectOnce(true)) connectOnce(false);
    if (tracing()) trace(QStringLiteral("-- connect (new) %1").arg(cs.toDisplayString()), t.nsecsElapsed(), m_name);
    m_open = true;
    m_level = 0;
    m_appliedTimeout = startupTimeout;
}

void ConnectionImpl::close() noexcept
{
    if (!m_open) return;
    bool clean = true;
    if (m_level > 0) {
        if (!m_db.rollback()) {
            qWarning("zq::db: rollback on close failed: %s", qPrintable(m_db.lastError().text()));
            clean = false;
        }
        m_level = 0;
    }
    m_failed.clear();
    if (clean) {
        // Temporary tables, settings, prepared statements and advisory locks
        // of this user must not reach the next one.
        QSqlQuery q(m_db);
        QElapsedTimer t;
        t.start();
        clean = q.exec(QStringLiteral("DISCARD ALL"));
        if (tracing()) trace(QStringLiteral("DISCARD ALL"), t.nsecsElapsed(), m_name);
    }
    PooledConnection c{m_name, m_db};
    m_db = QSqlDatabase();
    m_open = false;
    if (clean && pool::alive(c.db))
        pool::put(m_key, m_database, std::move(c));
    else
        pool::discard(c);
}

void ConnectionImpl::fail(const QSqlError &e)
{
    throw toError(e);
}

void ConnectionImpl::simple(const QString &sql)
{
    QSqlQuery q(m_db);
    QElapsedTimer t;
    t.start();
    const bool ok = q.exec(sql);
    if (tracing()) trace(sql, t.nsecsElapsed(), m_name);
    if (!ok) fail(q.lastError());
    while (nextResult(q)) {}
}

bool ConnectionImpl::nextResult(QSqlQuery &q)
{
    if (q.nextResult()) return true;
    const QSqlError e = q.lastError();
    if (e.type() != QSqlError::NoError) fail(e);
    return false;
}

void ConnectionImpl::applyTimeout(int seconds)
{
    if (seconds == m_appliedTimeout) return;
    simple(QStringLiteral("SET statement_timeout = %1").arg(qint64(seconds) * 1000));
    m_appliedTimeout = seconds;
}

QSqlQuery ConnectionImpl::run(const QString &sql, const QVariantList &params, int timeout, bool whole)
{
    if (!m_open) throw Error(errc::ObjectClosed, QStringLiteral("对象关闭时，不允许操作：连接没有打开。"));
    applyTimeout(std::max(0, timeout < 0 ? commandTimeout : timeout));
    if (t_sink) t_sink(sql, params);
    QSqlQuery q(m_db);
    // A result read whole arrives at once with its row count, so its rows
    // are stored without ever growing their block; otherwise rows stream.
    q.setForwardOnly(!whole);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    QElapsedTimer t;
    t.start();
    bool ok;
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &p : params) q.addBindValue(bindValue(p));
            ok = q.exec();
        }
    }
    if (tracing()) trace(sql, t.nsecsElapsed(), m_name);
    if (!ok) {
        // A prepared statement can only be let go once the failed
        // transaction has ended.
        if (m_level > 0 && !params.isEmpty()) m_failed.push_back(q);
        fail(q.lastError());
    }
    return q;
}

int ConnectionImpl::begin()
{
    if (!m_open) throw Error(errc::ObjectClosed, QStringLiteral("对象关闭时，不允许操作：连接没有打开。"));
    if (m_level == 0) {
        QElapsedTimer t;
        t.start();
        const bool ok = m_db.transaction();
        if (tracing()) trace(QStringLiteral("BEGIN"), t.nsecsElapsed(), m_name);
        if (!ok) fail(m_db.lastError());
    } else {
        simple(QStringLiteral("SAVEPOINT zq_level_%1").arg(m_level));
    }
    return ++m_level;
}

void ConnectionImpl::commit()
{
    if (m_level == 0) throw Error(errc::InvalidArgument, QStringLiteral("没有打开的事务，不能提交。"));
    if (m_level == 1) {
        QElapsedTimer t;
        t.start();
        const bool ok = m_db.commit();
        if (tracing()) trace(QStringLiteral("COMMIT"), t.nsecsElapsed(), m_name);
        // An abandoned transaction ends (rolled back) even when COMMIT fails.
        m_level = 0;
        m_failed.clear();
        if (!ok) {
            m_appliedTimeout = -1;
            const QSqlError e = m_db.lastError();
            if (e.nativeErrorCode().isEmpty() && e.databaseText().isEmpty())
                throw Error(err::Database, QStringLiteral("事务因先前的错误已被回滚，数据没有保存。"));
            fail(e);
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
        QElapsedTimer t;
        t.start();
        const bool ok = m_db.rollback();
        if (tracing()) trace(QStringLiteral("ROLLBACK"), t.nsecsElapsed(), m_name);
        m_failed.clear();
        if (!ok) fail(m_db.lastError());
        return;
    }
    --m_level;
    simple(QStringLiteral("ROLLBACK TO SAVEPOINT zq_level_%1; RELEASE SAVEPOINT zq_level_%1").arg(m_level));
}

}  // namespace detail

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
    impl->open(m_connectionString, timeout);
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
    QSqlQuery q = conn.run(sql, params);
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
    m_connection.BeginTrans();
    m_active = true;
}

Transaction::~Transaction()
{
    if (!m_active) return;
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
}

void Transaction::rollback()
{
    if (!m_active) throw Error(errc::InvalidArgument, QStringLiteral("事务已经结束。"));
    m_active = false;
    m_connection.RollbackTrans();
}

}  // namespace zq::db
