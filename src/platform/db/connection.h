#pragma once
// A connection to an account set opened from a connection string, with
// statements, transactions and time-outs.
//
//   Connection cn(connString);
//   Transaction t(cn);
//   cn.Execute("update t_Stock set FName=? where FItemID=?", {name, id});
//   t.commit();

#include "db/datatypes.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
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
// `params` and then the transaction's id (an xid, the xmin of every row it
// wrote) bound to its `?` placeholders.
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
    // When the connection fails once the statement and COMMIT may have left,
    // a new connection finds out whether the transaction took effect: if it
    // did, the rows come from `reread` and recovered() is true (without a
    // reread it raises an error that says it was saved); if not, or when
    // that cannot be found out, it raises an error that says so.
    std::shared_ptr<Recordset> commitWith(const QString &sql, const QVariantList &params = {},
                                          const CommitReread &reread = {});
    void rollback();
    bool active() const { return m_active; }
    // The commit's answer was lost and a new connection found it took effect.
    bool recovered() const { return m_recovered; }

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
// Idle pooled connections of the calling thread, of every string.
int idleConnectionsOfThisThread();

}  // namespace zq::db
