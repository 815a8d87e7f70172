#pragma once
// What the login windows read and write: the registered server in the
// per-user settings, the account sets of the server, the users of an
// account set and the versions recorded in it.

#include "database/accountsets.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace zq::db { class Connection; }

namespace zq::login {

// Settings store: application, sections and keys the login keeps.
inline constexpr const char *SettingsApp = "ZqSyJxc";
inline constexpr const char *ServerSection = "server";
inline constexpr const char *LoginSection = "Login";

struct RegisteredServer {
    QString name;       // as registered, not yet resolved
    QString login;
    QString password;   // deciphered
};

// The stored password is read (and deciphered) only `withPassword`. Raises
// zq::Error when the key to stored secrets is refused.
RegisteredServer registeredServer(bool withPassword = true);
// The password is stored enciphered with the user's own key.
void saveRegisteredServer(const QString &name, const QString &login, const QString &password);

// How to reach `server` with the registered login. The local server trusts
// its private socket: it gets the cluster's own user and no password, so
// no secret travels in its connection strings.
database::ServerLogin serverLogin(const QString &server, const RegisteredServer &registered);

QString accountConnString(const database::ServerLogin &login, const QString &database, int timeout);
QString masterConnString(const database::ServerLogin &login, int timeout = 10);

struct AccountSetRow {
    QString name;       // FDbName
    QString database;   // FDbFileName
};

// Every row of zq_DbList, by name.
std::vector<AccountSetRow> readAccountSets(const QString &masterCn);
// FDbFileName of the account set of that name; nullopt when not listed.
std::optional<QString> accountDatabase(const QString &masterCn, const QString &name);

struct UserRow {
    int id = 0;
    QString name;
    QByteArray password;   // Argon2id hash; empty: no password
};

// Every user of the account set, by name.
std::vector<UserRow> readUsers(const QString &cn);
// The user whose name equals `name` as the database compares it.
std::optional<UserRow> userByName(const QString &cn, const QString &name);
std::optional<UserRow> userById(const QString &cn, int id);

struct ProfileVersions {
    QString ver;          // database version ("Ver")
    QString exeVer;       // newest program version that opened it ("ExeVer")
    QString acctAttrib;   // edition the account set was made for
    bool hasAcctAttrib = false;
};

ProfileVersions readProfileVersions(db::Connection &cn);
// Writes the program version and the server's time into the existing
// "ExeVer" row; writes nothing when the row is missing.
void recordProgramVersion(const QString &cn, const QString &version);

// Stores the hash of `newPassword` (nothing for an empty one: no password)
// for every user of that name. Raises when there is no such user.
void setPassword(const QString &cn, const QString &userName, const QString &newPassword);

}  // namespace zq::login
