#pragma once
// The offline counter's link to the store's main account set: what the two
// offline windows remember per user, the account sets the main server
// lists, the checks of their start button and the connection strings.

#include <QString>
#include <QStringList>

#include <optional>

namespace zq::exchange {

// Per-user settings of the link (application "ZqSyJxc", section
// "DefaultValue"); the password is kept through the settings store's
// secrets, never in clear.
struct OfflineLink {
    QString server;    // Pos.DownLoad.Server, as typed
    QString user;      // Pos.DownLoad.User
    QString password;  // Pos.DownLoad.Pwd
    QString account;   // Pos.DownLoad.Account: FDbName of zq_DbList
};

OfflineLink loadOfflineLink();
// Raises zq::Error when the settings cannot be written.
void saveOfflineLink(const OfflineLink &link);

// A server name holding ":" goes through zq_getip.getip ReplaceIp; any
// other name comes back as typed.
QString resolveOfflineServer(const QString &server);

// Connection strings on the link's server, login and password: its master
// database, and an account set's database.
QString offlineMasterConnString(const OfflineLink &link);
QString offlineConnString(const OfflineLink &link, const QString &database);

// FDbName of every row of the server's zq_DbList, in the server's order.
QStringList offlineAccountNames(const QString &masterConnString);
// FDbFileName of the account set shown as `name`; nullopt when not listed.
std::optional<QString> offlineAccountDatabase(const QString &masterConnString, const QString &name);

// Which of the two windows checks: their messages differ.
enum class OfflineDirection { Upload, Download };

// The first box the start button refuses, with the message naming it.
struct LinkRefusal {
    enum Field { Server, User, Account } field;
    QString message;
};
// Server, login and account set must be given (an empty password is a
// password); nullopt when they are.
std::optional<LinkRefusal> checkOfflineLink(const OfflineLink &link, OfflineDirection direction);
// "帐套“X”不存在！"
QString unknownAccountMessage(const QString &account);

}  // namespace zq::exchange
