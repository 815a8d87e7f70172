#include "common/headoffice.h"

#include "core/error.h"
#include "crypto/crypto.h"
#include "db/recordset.h"
#include "outside/stringcipher.h"

#include <QHash>

namespace zq::common {

std::optional<QString> decipherSetting(const QString &stored)
{
    bool ok = false;
    const QString plain = crypto::decryptShared(stored, outside::StringCipher::keyText(), &ok);
    if (!ok) return std::nullopt;
    return plain;
}

const QStringList &headOfficeLinkKeys()
{
    static const QStringList keys{QStringLiteral("pos.server"),     QStringLiteral("pos.user"),
                                  QStringLiteral("pos.pwd"),        QStringLiteral("pos.downloaddb"),
                                  QStringLiteral("pos.uploaddb"),   QStringLiteral("downloadpp"),
                                  QStringLiteral("downloadorgano"), QStringLiteral("uploadorgano"),
                                  QStringLiteral("acceptsupplier"), QStringLiteral("acceptstock"),
                                  QStringLiteral("dontdownloadinprice"), QStringLiteral("uploadinitdataok")};
    return keys;
}

HeadOfficeLink readHeadOfficeLink(const QString &connString)
{
    HeadOfficeLink link;
    link.user = QStringLiteral("sa");
    const QHash<QString, QString *> secret = {
        {QStringLiteral("pos.server"), &link.server},         {QStringLiteral("pos.user"), &link.user},
        {QStringLiteral("pos.pwd"), &link.password},          {QStringLiteral("pos.downloaddb"), &link.downloadDb},
        {QStringLiteral("pos.uploaddb"), &link.uploadDb},     {QStringLiteral("downloadpp"), &link.brands},
    };
    const QHash<QString, QString *> plain = {
        {QStringLiteral("downloadorgano"), &link.downloadOrgaNo},
        {QStringLiteral("uploadorgano"), &link.uploadOrgaNo},
        {QStringLiteral("acceptsupplier"), &link.acceptSupplier},
        {QStringLiteral("acceptstock"), &link.acceptStock},
    };
    QString noPrices;
    // Later keys first, so that of two rows of one key in different cases
    // the one the settings dialog writes last is read last.
    db::Recordset rs;
    rs.Open(QStringLiteral("select FKey, FValue from t_systemprofile order by lower(FKey) desc, FKey desc"),
            connString);
    for (; !rs.Eof(); rs.MoveNext()) {
        if (rs["FValue"].isNull()) continue;
        const QString key = rs["FKey"].toString().toLower();
        if (QString *target = secret.value(key)) {
            const auto text = decipherSetting(rs["FValue"].toString());
            if (!text)
                raise(QStringLiteral("通讯参数“%1”无法用本机的密钥解密，请检查密钥设置。").arg(rs["FKey"].toString()));
            *target = *text;
        } else if (QString *target = plain.value(key)) {
            *target = rs["FValue"].toString();
        } else if (key == QStringLiteral("dontdownloadinprice")) {
            noPrices = rs["FValue"].toString();
        }
    }
    link.dontDownLoadInPrice = noPrices == QStringLiteral("1");
    return link;
}

}  // namespace zq::common
