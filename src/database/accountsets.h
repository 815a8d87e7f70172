#pragma once
// Account sets on a server: the master database and its list, creating,
// upgrading and dropping an account set.

#include "db/localserver.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace zq::database {

// A server as the login registers it: "(local)" for the program's own
// cluster, else a PostgreSQL host reached over TCP with login and password.
struct ServerLogin {
    QString server = db::LocalServer::localName();
    QString user;
    QString password;

    db::ServerAddress address() const;
};

// The master database holding zq_DbList ("DataBase=Master" names it).
QString masterDatabaseName();

// ADO-style connection string to a database of the server.
QString connectionString(const ServerLogin &login, const QString &database, int timeout = 10);

// The login the work in `database` goes as. This server's superuser on its
// socket does no work in a database that is not a superuser's own (an
// account set, the master: the owner role's, so a till's login may have
// put functions, triggers, constraints and defaults there) as itself but
// as the login db::LocalServer::workUser(), made when missing; a till's
// code then runs there with no more rights than the till's own, and no
// `reset role` inside it gets back to the superuser. Any other login, or
// another database, goes as it is.
ServerLogin workLogin(const ServerLogin &login, const QString &database);
// The same for a connection string: its login replaced where workLogin
// replaces it.
QString workConnectionString(const QString &connString);

// One open administrative session on one database, closed on destruction.
class AdminSession {
public:
    enum class Acting {
        AsLogin,   // as the login, with the database's settings (its role, its search path)
        // As the superuser itself, the database's role set aside and every
        // name found in pg_catalog alone whatever the database sets, for the
        // server's own steps in a set that run nothing of the set's (grants,
        // owners, the server's functions); from the first statement on,
        // the driver's own included.
        CatalogOnly,
    };
    AdminSession(const ServerLogin &login, const QString &database, Acting acting = Acting::AsLogin);
    ~AdminSession();
    AdminSession(const AdminSession &) = delete;
    AdminSession &operator=(const AdminSession &) = delete;

    // Runs one statement; values bind to "?" placeholders. Throws zq::Error.
    void exec(const QString &sql, const QVariantList &values = {});
    // Runs a statement and returns the first column of every row.
    QVariantList column(const QString &sql, const QVariantList &values = {});
    // Runs a statement and returns every row.
    QList<QVariantList> rows(const QString &sql, const QVariantList &values = {});
    // Runs `work` in one transaction: committed when it returns, rolled back
    // when it throws.
    void transaction(const std::function<void()> &work);
    QSqlDatabase &db() { return m_db; }

private:
    void proveTheProgramsOwn();

    QString m_name;
    QSqlDatabase m_db;
};

struct AccountSet {
    QString name;       // FDbName, shown to users
    QString database;   // FDbFileName
};

// Creates zq_master and zq_DbList when missing.
void ensureMaster(const ServerLogin &login);
std::vector<AccountSet> listAccountSets(const ServerLogin &login);
// Creates a database with the whole schema and seed rows (in one
// transaction) and lists it. The database name defaults to one made from
// the account-set name. Returns the database name.
QString createAccountSet(const ServerLogin &login, const QString &name, QString database = {});
// Creates a database with the schema without listing it (test templates).
void createDatabaseWithSchema(const ServerLogin &login, const QString &database,
                              const QString &templateDb = {});
// Brings an account set's schema up to what this program declares, in one
// transaction, beside tills selling: it takes what it changes before it
// changes anything and gives way to the saves in flight, trying again for
// `withinSeconds`; then it is refused saying the set was not upgraded.
void upgradeAccountSet(const ServerLogin &login, const QString &database, int withinSeconds = 90);
// Drops the account set's database and its list row.
void dropAccountSet(const ServerLogin &login, const QString &name);

// The group role that owns every account set: its database, schema and
// every object in it. Each account set's sessions act as this role (a
// setting of the database), so what an upgrade or a new field adds is the
// role's too, whoever runs it, and any member may change it later.
QString ownerRoleName();

// A login role for the tills and PCs of the store's network: not a
// superuser, a member of the owner role, so it may create account sets and
// read, write and change every one, and nothing of the server beyond them
// (no other login's password verifier). Made again with the new password
// when it exists. The password travels to the server only as its
// scram-sha-256 verifier.
void addLoginRole(const ServerLogin &login, const QString &name, const QString &password);

// Brings a server made before the owner role over to it: the role made,
// every listed account set and the master database (and all in them) given
// to it, logins with the predefined read-all and write-all roles made its
// members instead. Run as the server's superuser at start; does nothing
// the second time.
void bringOverToOwnerRole(const ServerLogin &superuser);

// Sets up the server so that a login ends or cancels none of its sessions
// itself but the program ends its own lost one (after a lost answer)
// through the server's function zq_end_lost_session, in the postgres
// database, callable by the owner role: pg_terminate_backend and
// pg_cancel_backend taken from every login in every database, template0
// and template1 too, so in every database made later; the owner role made
// unable to create databases. What the program reads of the server's
// activity (a session's start, whether a lost session lives, the set's
// oldest open transaction) goes through the server's functions in the
// schema zq_server of every database, and once every database has them the
// owner role no longer reads that activity itself. Run as the superuser,
// with the owner role made, at every start and login add
// (bringOverToOwnerRole); does nothing for another login.
void setUpSessionEnds(const ServerLogin &superuser);

// The advisory key (with the set's oid modulo 2^31-1) held on the server
// while a set is replaced or dropped: the server's costing worker leaves
// that set and keeps out of it until the key is free again.
inline constexpr int CostWorkerAsideKey = 20862;
// Takes that key for `database` (`admin` a session of `login`) and waits until the worker has left the
// set (3 s at most, then ends its sessions there where the login may). The
// key is held on `admin`'s session until it ends where that session may
// take a lock for itself (the superuser); a login that may not (every
// other: no login keeps a lock past its transaction) holds it in the open
// transaction of the session returned, for as long as the caller keeps it.
[[nodiscard]] std::unique_ptr<AdminSession> keepCostWorkerOut(AdminSession &admin, const ServerLogin &login,
                                                                 const QString &database);

// A database name is kept to [a-z0-9_], starting with a letter.
bool isValidDatabaseName(const QString &database);

}  // namespace zq::database
