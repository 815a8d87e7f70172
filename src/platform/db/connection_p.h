#pragma once
// The live connection behind a Connection, shared by the recordsets and
// commands opened on it so that it lasts as long as the last of them.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include "db/connection.h"
#include "core/error.h"
#include <functional>
#include <optional>
#include <vector>

class QElapsedTimer;
struct pg_conn;
struct pg_result;

namespace zq::db::detail {

// The results of one statement (or of each statement of a batch) as libpq
// returned them, read the way the Qt driver would read them: a value of
// each column type as the same QVariant.
class Result {
public:
    Result() = default;
    explicit Result(std::vector<pg_result *> results);
    ~Result();
    Result(Result &&other) noexcept;
    Result &operator=(Result &&other) noexcept;
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;

    // The current statement's result returned rows.
    bool isSelect() const;
    // Rows affected (or returned) by the current statement.
    qint64 numRowsAffected() const;
    int size() const;   // rows of the current result, -1 without rows
    int columnCount() const;
    QString columnName(int c) const;
    int columnType(int c) const;     // pg_type oid
    int columnSize(int c) const;     // PQfsize
    int columnModifier(int c) const; // PQfmod
    // The first column of that name without regard to case, -1 for none.
    int indexOf(const QString &name) const;
    // Moves to the next row of the current result.
    bool next();
    // The current row's value as the driver gives it (numeric as text).
    QVariant value(int c) const;
    // Moves to the next statement's result of a batch.
    bool nextResult();
    void finish();

private:
    void clear() noexcept;
    std::vector<pg_result *> m_results;
    size_t m_current = 0;
    int m_row = -1;
};

class ConnectionImpl {
public:
    ConnectionImpl();
    ~ConnectionImpl();
    ConnectionImpl(const ConnectionImpl &) = delete;
    ConnectionImpl &operator=(const ConnectionImpl &) = delete;

    // Takes an idle pooled connection of this thread and string when there
    // is a live one, else connects.
    void open(const QString &connectionString, int connectionTimeout);
    // Rolls back an open transaction, then hands the connection back to the
    // pool clean (or closes it when it cannot be made clean).
    void close() noexcept;
    bool isOpen() const { return m_open; }
    const QString &name() const { return m_name; }
    QSqlDatabase database() const { return m_db; }

    // Runs one statement with `?` placeholders bound in order (or a batch
    // without parameters); throws zq::Error. `timeout` in seconds, -1 for
    // the connection's own. Every result is read whole before it returns.
    Result run(const QString &sql, const QVariantList &params = {}, int timeout = -1);
    // Runs one statement and, at the outer level, COMMIT in the same round
    // trip (libpq's pipeline mode; the server refuses a batch there). A failing statement raises as
    // run() does and leaves the transaction open, aborted, for the caller's
    // rollback; a failing COMMIT ends it as commit() does. At an inner level
    // it is run() then commit().
    // When the connection fails on the way, the outcome is settled on a new
    // one (see Transaction::commitWith); `recovered` tells a commit found to
    // have taken effect, whose rows then come from `reread`.
    Result runAndCommit(const QString &sql, const QVariantList &params = {}, int timeout = -1,
                        const CommitReread *reread = nullptr, bool *recovered = nullptr);
    // Moves to the next result of a batch.
    bool nextResult(Result &r) { return r.nextResult(); }

    // Nested levels are savepoints. Each returns/keeps the nesting level.
    int begin();
    void commit();
    void rollback();
    int level() const { return m_level; }

    // See Connection::markSave; `byStatement` when the save's own last
    // statement writes the key row. Returns the key.
    QString markSave(int kind, int interId, const QString &billNo, bool byStatement);
    // The last outer commit's answer was lost and it was found saved.
    bool lastCommitRecovered() const { return m_recovered; }

    int commandTimeout = 30;
    QString connectionString;

private:
    void applyTimeout(int seconds);
    void simple(const QString &sql);
    Result exec(const QString &sql, const QVariantList &params);
    // What a statement's answer wait calls while it lasts (AnswerWait): the
    // server asked, on a second connection, to end what keeps this
    // session's statement waiting on a lock; empty where nothing can ask.
    std::function<QString()> lookAtWait();
    // A statement ready to send: its values as libpq's texts, checked
    // against its placeholders before anything is sent.
    struct Bound {
        QByteArray text;
        std::vector<QByteArray> texts;
        std::vector<const char *> values;
        bool plain = false;   // without values, a batch too: the simple protocol
    };
    Bound bind(const QString &sql, const QVariantList &params, bool extended, const QElapsedTimer &t) const;
    int send(const Bound &b);
    // `elapsedMs` the statement's own time, which tells a statement that
    // ran out its time limit from one cancelled (-1: not known).
    [[noreturn]] void fail(const QSqlError &e, qint64 elapsedMs = -1);
    // An error inside the transaction as the caller is told it: the first
    // real cause in place of a later "transaction aborted", "未保存：…" for
    // a link gone, a lock, a time-out or a cancel (a save again may pass),
    // and for every failure while a SaveScope lives.
    [[noreturn]] void failInTransaction(const zq::Error &e);

    // The statements, then COMMIT, in one round trip; the results of the
    // first. A lost connection settles the outcome by the save's key.
    Result commitPipeline(const std::vector<Bound> &statements, const QString &traceText,
                          const CommitReread *reread, bool *recovered);
    // A connection failure inside the transaction before COMMIT was sent.
    [[noreturn]] void failBeforeCommit(const zq::Error &e);

    // A save's key and what the commit writes with it.
    struct SaveMark {
        QString key;          // empty: not a marked save
        int kind = 0;
        int interId = 0;
        QString billNo;
        bool byStatement = false;
    };
    // The outcome of a save whose connection failed after its COMMIT may
    // have been sent, found by its key on a new connection.
    Result settleLostSave(const SaveMark &mark, int backendPid, const QString &backendStart, const QString &why,
                          const CommitReread *reread, bool *recovered);

public:
    // One look-up of a lost save's key on `check`, opened here on
    // `connectionString`: the lost session (pid, start, secret) ended first
    // when it still lives, the key looked for once it is gone. Pending (the
    // server away, the old session not gone yet) and Refused (what no later
    // try gets past: the login refused, the account set or login gone) say
    // why in `why`.
    enum class LookUp { Saved, NotSaved, Pending, Refused };
    struct LostSession {
        int pid = 0;
        QString start;    // empty: not known
        QString secret;
    };
    static LookUp lookUp(ConnectionImpl &check, const QString &connectionString, int connectTimeout, const QString &key,
                         const LostSession &old, QString *billNo, QString *why);
    // The mark a session carries (its application name) for the secret only
    // its own program holds.
    static QString sessionMark(const QString &secret);

private:
    SaveMark m_mark;
    bool m_recovered = false;
    // What first aborted the open transaction, told again in place of the
    // server's "commands ignored" (25P02) of a later statement or COMMIT.
    std::optional<zq::Error> m_abortCause;

    int m_connectTimeout = 15;
    QString m_name;
    QString m_key;        // the pool's: connection string and connect time-out
    QString m_database;   // the database it is on
    QSqlDatabase m_db;
    pg_conn *m_pg = nullptr;   // the driver's own connection, bound through libpq
    bool m_open = false;
    int m_level = 0;
    int m_appliedTimeout = -1;   // -1: not known (a rollback may have undone it)
    // On its way back to the pool: its reset is not looked at (it may run
    // as the program ends, after the thread's own objects are gone).
    bool m_closing = false;
    qint64 m_lookAfterMs = 0;   // beyond the first look's half second: the link's round trip
};

// Opens `c` for a connection, recordset or command the caller asked for:
// inside a save (SaveScope) a server out of reach is told "未保存：…". The
// look-up of a lost answer opens its own connection without it.
void openAsked(ConnectionImpl &c, const QString &connectionString, int connectionTimeout);

// More than one statement: a ';' other than at the end (one inside a quoted
// text counts too, which only costs a look for further results).
bool isBatch(const QString &sql);

// `?` placeholders outside quotes as `$1`, `$2`, …; `count` gets their number.
QString numberedPlaceholders(const QString &sql, int *count = nullptr);
// A bound value as the text libpq sends; false for Null.
bool parameterText(const QVariant &value, QByteArray &text);

// Writes a statement and its time to stderr when ZQ_SQL_TRACE is set.
void trace(const QString &sql, qint64 nanoseconds, const QString &connection);
bool tracing();

}  // namespace zq::db::detail
