/*
 * Reads the head-office link of an account set from t_systemprofile and moves values held under
 * the earlier key to this installation's key. readHeadOfficeLink walks the rows once and sends the
 * value of a known key through one of two tables to its field, deciphering those of the first
 * table. Values found under the earlier key are collected on the way and stored again in one
 * transaction after the walk. A value that cannot be deciphered ends the whole read with an error,
 * so the caller gets no half-filled link.
 */
#include "common/headoffice.h"

#include "core/error.h"
#include "crypto/crypto.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "outside/stringcipher.h"

#include <QHash>
#include <QList>

#include <array>

namespace zq::common {

std::optional<QString> decipherSetting(const QString &stored, bool *legacy)
{
    return outside::StringCipher::open(stored, legacy);
}

const QStringList &headOfficeLinkKeys()
{
    // Lower a key before looking it up here. The last one, uploadinitdataok, is not read by
    // readHeadOfficeLink.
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
    // Stands when pos.user has no row or a null value; a stored empty text replaces it.
    link.user = QStringLiteral("sa");
    // The tables hold pointers into link, so link has to stay in place until the loop ends.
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
    // Values enciphered the way of earlier versions, to store again under
    // this installation's key: (FKey as stored, the value read, the plain text).
    QList<std::array<QString, 3>> earlier;
    db::Recordset rs;
    rs.Open(QStringLiteral("select FKey, FValue from t_systemprofile order by lower(FKey) desc, FKey desc"),
            connString);
    for (; !rs.Eof(); rs.MoveNext()) {
        if (rs["FValue"].isNull()) continue;
        const QString key = rs["FKey"].toString().toLower();
        // value() gives a null pointer for a key that is not in the table, which passes the row on
        // to the next test; a key of no interest falls through them all.
        if (QString *target = secret.value(key)) {
            bool legacy = false;
            const auto text = decipherSetting(rs["FValue"].toString(), &legacy);
            if (!text)
                raise(QStringLiteral("总部通讯参数（%1）是在另一台电脑上保存的，本机没有它的密钥，无法读取。"
                                     "请在本机的系统参数设置中重新输入总部服务器及其登录密码。")
                          .arg(rs["FKey"].toString()));
            // FKey is kept as stored, not lowered, because the update below finds the row by it.
            if (legacy) earlier.append({rs["FKey"].toString(), rs["FValue"].toString(), *text});
            *target = *text;
        } else if (QString *target = plain.value(key)) {
            *target = rs["FValue"].toString();
        } else if (key == QStringLiteral("dontdownloadinprice")) {
            noPrices = rs["FValue"].toString();
        }
    }
    // A missing row or any text other than "1" leaves the flag false.
    link.dontDownLoadInPrice = noPrices == QStringLiteral("1");
    if (!earlier.isEmpty()) {
        // Read once under the key every copy of the program knew: stored
        // again under this installation's, unless another PC did meanwhile.
        try {
            db::Connection cn(connString);
            // The transaction stores all the values or none. The old value in the where clause
            // makes an update miss a row that was changed after it was read.
            db::Transaction t(cn);
            for (const auto &[key, was, plain] : earlier)
                cn.Execute(QStringLiteral("update t_systemprofile set FValue = ? where FKey = ? and FValue = ?"),
                           {outside::StringCipher().EncryptStr(plain), key, was});
            t.commit();
        } catch (const Error &e) {
            // link already holds the plain texts, so a failed store does not harm this read, and
            // the next read tries again.
            qWarning("zq: head-office settings left under the earlier key: %s", qPrintable(e.description()));
        }
    }
    return link;
}

}  // namespace zq::common
