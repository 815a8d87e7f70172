/*
 * Reads and writes what the login windows work with, in two stores: the registered server in the
 * settings, and the account sets, users and versions in the server's databases. A registered entry
 * becomes a ServerLogin, that becomes a connection string for the master or an account database,
 * and the query functions work from such a string. The exception is readProfileVersions, which
 * runs on a connection its caller has opened. Nothing is cached here, so a repeated call queries
 * again.
 */
#include "login/logindata.h"

#include "core/error.h"
#include "crypto/crypto.h"
#include "db/connection.h"
#include "db/localserver.h"
#include "db/recordset.h"
#include "settings/settings.h"

namespace zq::login {

namespace {

QString app() { return QString::fromLatin1(SettingsApp); }
QString serverSection() { return QString::fromLatin1(ServerSection); }

// Copies the current row, so the caller must have ruled out Eof first. Every query that feeds it
// selects the same three columns. A NULL password becomes an empty array, which is how a UserRow
// says that the user has no password.
UserRow userOf(db::Recordset &rs)
{
    UserRow u;
    u.id = rs["FUserID"].toInt();
    u.name = rs["FUserName"].toString();
    u.password = rs["FPassWord"].isNull() ? QByteArray() : rs["FPassWord"].toByteArray();
    return u;
}

// The condition is pasted into the statement, so it must be fixed text from the callers below. The
// value travels separately as a parameter, so a quote in a typed user name cannot change the
// statement. Should several rows match, the first one delivered counts.
std::optional<UserRow> oneUser(const QString &cn, const QString &where, const QVariant &value)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FUserID, FUserName, FPassWord from t_User where ") + where, cn, {value},
            db::LockType::ReadOnly);
    if (rs.Eof()) return std::nullopt;
    return userOf(rs);
}

}  // namespace

RegisteredServer registeredServer(bool withPassword)
{
    RegisteredServer r;
    r.name = settings::GetSetting(app(), serverSection(), QStringLiteral("ServerName"));
    r.login = settings::GetSetting(app(), serverSection(), QStringLiteral("LoginUser"));
    // Callers that only need name and login skip the secret, and with it the step that can raise
    // over the key.
    if (withPassword)
        r.password = settings::GetSecret(app(), serverSection(), QStringLiteral("LoginPwd"));
    return r;
}

void saveRegisteredServer(const QString &name, const QString &login, const QString &password)
{
    settings::SaveSetting(app(), serverSection(), QStringLiteral("ServerName"), name);
    settings::SaveSetting(app(), serverSection(), QStringLiteral("LoginUser"), login);
    settings::SaveSecret(app(), serverSection(), QStringLiteral("LoginPwd"), password);
}

database::ServerLogin serverLogin(const QString &server, const RegisteredServer &registered)
{
    database::ServerLogin l;
    l.server = server;
    // For a local name the registered login and password are ignored, and l.password stays empty.
    // The server name is passed on unchanged in both cases.
    if (db::LocalServer::isLocalName(server)) {
        l.user = db::LocalServer::superUser();
    } else {
        l.user = registered.login;
        l.password = registered.password;
    }
    return l;
}

// The windows of the server PC work in the sets as the server's work
// login, never as its superuser: a till's login may have left code there.
QString accountConnString(const database::ServerLogin &login, const QString &database, int timeout)
{
    // The database name goes in twice: first to choose the work login for it, then as the database
    // to connect to.
    return database::connectionString(database::workLogin(login, database), database, timeout);
}

QString masterConnString(const database::ServerLogin &login, int timeout)
{
    const QString master = database::masterDatabaseName();
    return database::connectionString(database::workLogin(login, master), master, timeout);
}

std::vector<AccountSetRow> readAccountSets(const QString &masterCn)
{
    db::Connection cn(masterCn);
    cn.setCommandTimeout(10);
    auto rs = cn.OpenRecordset(QStringLiteral("select FDbName, FDbFileName from zq_DbList order by FDbName"));
    std::vector<AccountSetRow> out;
    for (; !rs->Eof(); rs->MoveNext())
        out.push_back({rs->Fields(QStringLiteral("FDbName")).toString(), rs->Fields(QStringLiteral("FDbFileName")).toString()});
    return out;
}

std::optional<QString> accountDatabase(const QString &masterCn, const QString &name)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FDbFileName from zq_DbList where FDbName = ?"), masterCn, {name},
            db::LockType::ReadOnly);
    // Only nullopt means that the name is not listed; a listed row gives a value even if its
    // FDbFileName is empty.
    if (rs.Eof()) return std::nullopt;
    return rs["FDbFileName"].toString();
}

std::vector<UserRow> readUsers(const QString &cn)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FUserID, FUserName, FPassWord from t_User order by FUserName"), cn, {},
            db::LockType::ReadOnly);
    std::vector<UserRow> out;
    for (; !rs.Eof(); rs.MoveNext()) out.push_back(userOf(rs));
    return out;
}

std::optional<UserRow> userByName(const QString &cn, const QString &name)
{
    return oneUser(cn, QStringLiteral("FUserName = ?"), name);
}

std::optional<UserRow> userById(const QString &cn, int id)
{
    return oneUser(cn, QStringLiteral("FUserID = ?"), id);
}

// The rows may come in any order, and a missing one leaves its member empty.
ProfileVersions readProfileVersions(db::Connection &cn)
{
    auto rs = cn.OpenRecordset(QStringLiteral(
        "select FKey, FValue from t_SystemProfile where lower(FKey) in ('ver', 'acctattrib', 'exever')"));
    ProfileVersions v;
    for (; !rs->Eof(); rs->MoveNext()) {
        // The query accepts the keys in any letter case, so the key is lowered before the
        // comparison: "Ver" and "VER" both arrive as "ver".
        const QString key = rs->Fields(QStringLiteral("FKey")).toString().trimmed().toLower();
        const QString value = rs->Fields(QStringLiteral("FValue")).toString();
        if (key == QLatin1String("ver")) {
            v.ver = value;
        } else if (key == QLatin1String("exever")) {
            v.exeVer = value;
        } else {
            // The query lets only three keys through, so what reaches this branch is the edition.
            // The flag tells a row with an empty value from a row that does not exist.
            v.acctAttrib = value;
            v.hasAcctAttrib = true;
        }
    }
    return v;
}

void recordProgramVersion(const QString &cn, const QString &version)
{
    db::Connection c(cn);
    // The time comes from the server's clock, cut to whole seconds, so differing clocks on the
    // client PCs play no part.
    c.Execute(QStringLiteral("update t_SystemProfile set FValue = ?, FEditTime = localtimestamp(0) "
                             "where lower(FKey) = 'exever'"),
              {version});
}

void setPassword(const QString &cn, const QString &userName, const QString &newPassword)
{
    // An empty password is stored as NULL, sent as a null variant that still has the byte array
    // type; userOf turns it back into an empty array. Any other password is hashed here, so the
    // plain text does not reach the table.
    const QVariant stored = newPassword.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>())
                                                  : QVariant(crypto::hashPassword(newPassword));
    db::Connection c(cn);
    const qint64 n = c.Execute(QStringLiteral("update t_User set FPassWord = ? where FUserName = ?"), {stored, userName});
    // PostgreSQL counts the rows an update matched, even if the new value equals the old one, so
    // zero means that no user has this name.
    if (n == 0) zq::raise(QStringLiteral("用户名称“%1”不存在！").arg(userName));
}

}  // namespace zq::login
