/*
 * Turns the remembered link to the main server into connection strings. The stored values are
 * loaded and checked, and the server name is resolved each time a login is built from them. The
 * master connection string comes first, because its zq_DbList translates the account name a user
 * picks into the database name that offlineConnString needs. Nothing is cached between calls: each
 * lookup opens a connection of its own.
 */
#include "exchange/offlinelink.h"

#include "com/registry.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "settings/settings.h"

namespace zq::exchange {

namespace offline_link {

// Loading and saving share these names; changing one leaves values already stored under the old
// name unread.
const QString App = QStringLiteral("ZqSyJxc");
const QString Section = QStringLiteral("DefaultValue");
const QString KeyServer = QStringLiteral("Pos.DownLoad.Server");
const QString KeyUser = QStringLiteral("Pos.DownLoad.User");
const QString KeyPwd = QStringLiteral("Pos.DownLoad.Pwd");
const QString KeyAccount = QStringLiteral("Pos.DownLoad.Account");

database::ServerLogin serverLogin(const OfflineLink &link)
{
    database::ServerLogin login;
    // Only the server name is trimmed, and that before it is resolved; user and password go into
    // the login exactly as the link holds them.
    login.server = resolveOfflineServer(link.server.trimmed());
    login.user = link.user;
    login.password = link.password;
    return login;
}

}  // namespace offline_link

OfflineLink loadOfflineLink()
{
    OfflineLink link;
    link.server = settings::GetSetting(offline_link::App, offline_link::Section, offline_link::KeyServer);
    link.user = settings::GetSetting(offline_link::App, offline_link::Section, offline_link::KeyUser);
    link.password = settings::GetSecret(offline_link::App, offline_link::Section, offline_link::KeyPwd);
    link.account = settings::GetSetting(offline_link::App, offline_link::Section, offline_link::KeyAccount);
    return link;
}

void saveOfflineLink(const OfflineLink &link)
{
    // The server is stored unresolved, so a name holding ":" is resolved anew at every connection.
    settings::SaveSetting(offline_link::App, offline_link::Section, offline_link::KeyServer, link.server);
    settings::SaveSetting(offline_link::App, offline_link::Section, offline_link::KeyUser, link.user);
    settings::SaveSecret(offline_link::App, offline_link::Section, offline_link::KeyPwd, link.password);
    settings::SaveSetting(offline_link::App, offline_link::Section, offline_link::KeyAccount, link.account);
}

QString resolveOfflineServer(const QString &server)
{
    // "till1" returns here without the object being created; "till1:5432" goes on to ReplaceIp.
    if (!server.contains(QLatin1Char(':'))) return server;
    auto getip = com::createObject(QStringLiteral("zq_getip.getip"));
    QVariantList args{server};
    return com::call(getip.get(), QStringLiteral("ReplaceIp"), args).toString();
}

// A link to this PC's own server reads the set as its work login.
QString offlineMasterConnString(const OfflineLink &link)
{
    const QString master = database::masterDatabaseName();
    return database::connectionString(database::workLogin(offline_link::serverLogin(link), master), master);
}

QString offlineConnString(const OfflineLink &link, const QString &database)
{
    return database::connectionString(database::workLogin(offline_link::serverLogin(link), database), database);
}

QStringList offlineAccountNames(const QString &masterConnString)
{
    db::Connection cn(masterConnString);
    QStringList names;
    auto rs = cn.OpenRecordset(QStringLiteral("select FDbName from zq_DbList"));
    for (; !rs->Eof(); rs->MoveNext()) names << rs->Fields(0).toString();
    return names;
}

std::optional<QString> offlineAccountDatabase(const QString &masterConnString, const QString &name)
{
    db::Connection cn(masterConnString);
    // The name must match exactly; if several rows carry it, the first one returned decides.
    auto rs = cn.OpenRecordset(QStringLiteral("select FDbFileName from zq_DbList where FDbName = ?"), {name});
    if (rs->Eof()) return std::nullopt;
    return rs->Fields(0).toString();
}

std::optional<LinkRefusal> checkOfflineLink(const OfflineLink &link, OfflineDirection direction)
{
    // The direction changes only the wording for server and account; the conditions are the same
    // both ways.
    const bool up = direction == OfflineDirection::Upload;
    // Boxes are tested in a fixed order and blanks count as empty: with user "  " and no account,
    // the refusal names User.
    if (link.server.trimmed().isEmpty())
        return LinkRefusal{LinkRefusal::Server,
                           up ? QStringLiteral("请输入接收服务器名称！") : QStringLiteral("请输入服务器名称！")};
    if (link.user.trimmed().isEmpty()) return LinkRefusal{LinkRefusal::User, QStringLiteral("请输入用户名称！")};
    if (link.account.trimmed().isEmpty())
        return LinkRefusal{LinkRefusal::Account, up ? QStringLiteral("请选择接收帐套！") : QStringLiteral("请选择帐套！")};
    return std::nullopt;
}

QString unknownAccountMessage(const QString &account)
{
    return QStringLiteral("帐套“") + account + QStringLiteral("”不存在！");
}

}  // namespace zq::exchange
