#pragma once
// A connection to an account set opened from a connection string, with
// statements, transactions and time-outs.
//
//   Connection cn(connString);
//   Transaction t(cn);
//   cn.Execute("update t_Stock set FName=? where FItemID=?", {name, id});
//   t.commit();

#include "core/error.h"
#include "db/datatypes.h"

#include <QDateTime>

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace zq::db {

class Recordset;
namespace detail { class ConnectionImpl; }

class Connection {
public:
    Connection();
    // Opens at once; throws zq::Error when the server cannot be reached.
    explicit Connection(const QString &connectionString);
    // Rolls back a transaction still open. Recordsets and commands opened
    // on the connection keep it alive (without the transaction).
    ~Connection();
    Connection(Connection &&other) noexcept;
    Connection &operator=(Connection &&other) noexcept;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // "(local)" (or an empty server) is the program's own cluster; any other
    // server is "host", "host,port" or "host:port" reached over TCP with
    // the user and password of the text. DataBase "master" names the
    // master database of the server.
    void Open(const QString &connectionString = {});
    void Close();
    bool isOpen() const;
    ObjectState State() const { return isOpen() ? ObjectState::Open : ObjectState::Closed; }

    QString ConnectionString() const;
    void setConnectionString(const QString &text);
    // Seconds to wait for the server when opening; 0 waits as long as it takes.
    int ConnectionTimeout() const;
    void setConnectionTimeout(int seconds);
    // Seconds a statement may run before the server cancels it (Timeout
    // kind); 0 for no limit. 30 until set.
    int CommandTimeout() const;
    void setCommandTimeout(int seconds);

    // Runs a statement with `?` placeholders bound to `params` in order;
    // returns the number of rows it changed.
    qint64 Execute(const QString &sql, const QVariantList &params = {});
    // Runs a query and returns its rows as a read-only recordset.
    std::shared_ptr<Recordset> OpenRecordset(const QString &sql, const QVariantList &params = {});

    // Marks the open transaction as the save of a bill (its kind, inner id
    // and number, any of them empty): its commit also writes a key of its
    // own, random, so that when the commit's answer is lost a new connection
    // finds out by that key whether it took effect. Called again, the last
    // bill named counts; outside a transaction it does nothing. See
    // Transaction::commitWith.
    void markSave(int kind = 0, int interId = 0, const QString &billNo = {});
    // The same for a save whose last statement writes the key row itself
    // (when the bill's id and number are drawn there): returns the key, for
    // "insert into zq_SaveKey (FKey, FKind, FInterID, FBillNo) select ?::uuid, …".
    QString saveKeyForStatement();

    // Returns the new nesting level (1 for the outer transaction; inner
    // levels are savepoints).
    int BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool inTransaction() const;
    int transactionLevel() const;

    // The Qt connection, for code that needs the driver itself.
    QSqlDatabase database() const;
    QString connectionName() const;

    const std::shared_ptr<detail::ConnectionImpl> &impl() const { return d; }

private:
    detail::ConnectionImpl &live() const;
    std::shared_ptr<detail::ConnectionImpl> d;
    QString m_connectionString;
    int m_connectionTimeout = 15;
};

// What stands for a commitWith statement's rows when its answer was lost on
// the way back and the commit took effect: a query run on a new connection,
// `params` and then the save's key (a uuid's text, see markSave) bound to
// its `?` placeholders.
struct CommitReread {
    QString sql;
    QVariantList params;
    bool isEmpty() const { return sql.isEmpty(); }
};

// Begins a transaction and rolls it back when it goes out of scope without
// commit() (an exception on the way out included).
class Transaction {
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    // Runs one last statement (not a batch) and commits in the same round trip,
    // so the locks it takes are held no longer than the commit; returns its
    // rows. A failing statement raises as OpenRecordset would and leaves the
    // transaction to be rolled back as usual.
    //
    // Every outer commit of a marked save (commitWith marks one by itself)
    // is settled the same way. A failure before COMMIT was sent raises
    // "未保存：…". When the connection fails once COMMIT may have left, a new
    // connection, after the old session is gone, looks for the save's key:
    // found, the commit returns as usual with recovered() true (the rows from
    // `reread`; the save notice says "已保存，单号：…"); not found, it
    // raises "未保存：…". While the server cannot be reached it waits (the
    // save-check wait) and tries again; refused for good by the server, given
    // up or left to check later, it raises "未能核实是否已保存：…", which
    // claims neither, the save kept on the PC when the program keeps them.
    std::shared_ptr<Recordset> commitWith(const QString &sql, const QVariantList &params = {},
                                          const CommitReread &reread = {});
    void rollback();
    bool active() const { return m_active; }
    // The commit's answer was lost and a new connection found it took effect.
    bool recovered() const { return m_recovered; }
    // The connection's markSave.
    void markSave(int kind = 0, int interId = 0, const QString &billNo = {})
    {
        m_connection.markSave(kind, interId, billNo);
    }

private:
    Connection &m_connection;
    bool m_active = false;
    bool m_recovered = false;
    int m_level = 0;
};

// Closing a connection hands its physical connection back to a pool of the
// thread and connection string, cleaned (transaction rolled back, session
// state discarded); opening takes an idle one first. Anything that needs a
// database without connections (drop, copy as template, restore) calls this
// first: it closes the idle connections of every thread to `database`, or
// all of them when it is empty. Returns how many it closed.
int closeIdleConnections(const QString &database = {});

// The table of the saves' keys, in every account set (kept a few days).
inline QString saveKeyTable() { return QStringLiteral("zq_SaveKey"); }

// While a lost answer cannot be looked up yet (the server not reachable
// again), the wait is told what is going on, the how-manyth look-up failed
// and the seconds since the answer was lost; it answers whether to look
// again or to leave the save to be checked later (kept on the PC, see
// setSaveKeeper). The window's wait shows it with a countdown and a button
// to check at once, and from checkLaterAfter on one to check later; without
// a window the look-up is tried again after a few seconds and given up after
// giveUpAfter. Set once, for every thread.
enum class SaveCheckAnswer { LookAgain, CheckLater };
using SaveCheckWait = std::function<SaveCheckAnswer(const QString &status, int attempt, int secondsWaited)>;
void setSaveCheckWait(SaveCheckWait wait);
struct SaveCheckTimes {
    int checkLaterAfter = 60;   // seconds from which the window offers to check later
    int giveUpAfter = 120;      // seconds after which a look-up without a window gives up
};
SaveCheckTimes saveCheckTimes();
void setSaveCheckTimes(SaveCheckTimes times);   // for tests

// While one lives on its thread, a commit whose answer was lost is looked
// up for at most `seconds` (the old session ended first, as always),
// without the program's wait, kept on the PC by nobody and told by no save
// notice: for a run whose work, sent again, replaces what went before it
// (the exchange between account sets), and which says in its own words
// what the look-up found. Given up, the commit raises "未能核实是否已保存：…"
// without the till's words. Scopes nest: the innermost counts.
class QuickSaveCheck {
public:
    explicit QuickSaveCheck(int seconds);
    ~QuickSaveCheck();
    QuickSaveCheck(const QuickSaveCheck &) = delete;
    QuickSaveCheck &operator=(const QuickSaveCheck &) = delete;
    // The innermost scope's seconds; -1 without one.
    static int seconds();

private:
    int m_before;
};

// A save whose answer was lost and whose outcome the look-up could not
// tell: what a later connection needs to tell it. Neither the login nor its
// password is kept.
struct UndecidedSave {
    QString key;            // the save's key (see markSave)
    int kind = 0;
    int interId = 0;
    QString billNo;
    QString server;         // where it was saved
    QString database;
    int sessionPid = 0;     // the lost session, ended (or gone) before the key is looked up
    QString sessionStart;
    QString sessionSecret;
    QDateTime lostAt;       // when its answer was lost: the save sent, before any look-up
    QString screen;         // what the saving window had on screen (SaveScreen)
};
// Keeps an undecided save on the PC; returns what the message then adds
// (empty when it was not kept).
using SaveKeeper = std::function<QString(const UndecidedSave &save)>;
void setSaveKeeper(SaveKeeper keeper);
// Told after this thread opened a new server session on a connection
// string, so that saves kept for its server and account set are looked up.
using KeptSavesCheck = std::function<void(const QString &connectionString)>;
void setKeptSavesCheck(KeptSavesCheck check);

// What the saving window has on screen, in words, for a save of this thread
// that may end up kept (the cashier rings it again when it was not saved).
class SaveScreen {
public:
    explicit SaveScreen(const QString &text);
    ~SaveScreen();
    SaveScreen(const SaveScreen &) = delete;
    SaveScreen &operator=(const SaveScreen &) = delete;

private:
    QString m_before;
};

// The outcome of a kept save, looked up on a new session of
// `connectionString`'s login once the lost session is gone.
enum class SaveFate { Saved, NotSaved, Unknown };
SaveFate lookUpKeptSave(const QString &connectionString, const UndecidedSave &save, QString *billNo, QString *why);
// The server and account set a connection string names, as kept saves are matched.
QString keptSavePlace(const QString &connectionString);

// A save raised as neither saved nor not saved (its look-up gave up), with
// this number and a description that begins "未能核实是否已保存：".
inline constexpr qint64 SaveUndecidedError = 3011;
bool isUndecidedSave(const Error &e);

// Told, with the bill's number, of a save whose answer was lost and that
// was found saved; the commit then returns as usual.
using SaveNotice = std::function<void(const QString &text)>;
void setSaveNotice(SaveNotice notice);
// Idle pooled connections of the calling thread, of every string.
int idleConnectionsOfThisThread();

}  // namespace zq::db
