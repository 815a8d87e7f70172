#include "database/manager.h"

#include "core/error.h"
#include "crypto/crypto.h"

namespace zq::database {

int addManager(const ServerLogin &login, const QString &database, const QString &userName, const QString &password)
{
    const QString name = userName.trimmed();
    if (name.isEmpty()) throw Error(err::DataLayer, QStringLiteral("管理员名称不能为空！"));
    const QVariant stored = password.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>())
                                               : QVariant(crypto::hashPassword(password));
    AdminSession s(workLogin(login, database), database);
    const QVariantList id = s.column(
        QStringLiteral("insert into t_User (FUserName, FManager, FPassWord) values (?, 1, ?) returning FUserID"),
        {name, stored});
    if (id.isEmpty()) throw Error(err::DataLayer, QStringLiteral("无法建立管理员“%1”！").arg(name));
    return id.first().toInt();
}

}  // namespace zq::database
