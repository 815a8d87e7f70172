/*
 * Upgrades the schema of one account set and then records the version reached in t_SystemProfile.
 * Server, login and database name all come from the caller's connection string. The order matters:
 * the version is written only after the upgrade returned without raising, so a failed upgrade
 * leaves the old number standing.
 */
#include "login/updatedb.h"

#include "core/error.h"
#include "database/accountsets.h"
#include "database/schema.h"
#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/recordset.h"
#include "login/versions.h"

namespace zq::login {

void UpdateDb::UpdateDatabase(QString &cnstr)
{
    const db::ConnectionString cs(cnstr);
    const QString database = cs.database().trimmed();
    // Checked before any connection is opened, since without a name there is no database to
    // upgrade.
    if (database.isEmpty()) zq::raise(QStringLiteral("连接字符串中没有帐套数据库名称！"));

    database::ServerLogin login;
    login.server = cs.server();
    login.user = cs.userId();
    login.password = cs.password();
    database::upgradeAccountSet(login, database);

    // The schema now matches this program: record that in "Ver", in one
    // transaction with its read so two clients upgrading at once agree.
    db::Connection cn(database::workConnectionString(cnstr));
    db::Transaction t(cn);
    // The row lock holds until the transaction ends: a second client waits here and then reads the
    // version the first one wrote.
    auto rs = cn.OpenRecordset(
        QStringLiteral("select FKey, FValue from t_SystemProfile where lower(FKey) = 'ver' for update"));
    const QString target = database::databaseVersion();
    if (rs->Eof()) {
        cn.Execute(QStringLiteral("insert into t_SystemProfile (FKey, FValue, FDescription, FEditTime) "
                                  "values ('Ver', ?, '数据库版本', localtimestamp(0))"),
                   {target});
    } else if (compareVersions(rs->Fields(QStringLiteral("FValue")).toString(), target) < 0) {
        // Only a lower version is raised. With a target of 6.10, a recorded 6.5 is replaced, while
        // 6.11 stays.
        cn.Execute(QStringLiteral("update t_SystemProfile set FValue = ?, FEditTime = localtimestamp(0) "
                                  "where lower(FKey) = 'ver'"),
                   {target});
    }
    t.commit();
}

}  // namespace zq::login
