/*
 * Writes and reads a product's picture in t_icitem_Picture. Both functions pick the row with the
 * lowest FID, so what one stores the other finds, and further rows of the product are left alone.
 */
#include "archive/itempicture.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "vb/vb.h"

#include <QFile>
#include <QFileInfo>

namespace zq::archive {

void storeItemPicture(const QString &connString, int itemId, const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) zq::raise(QStringLiteral("读取图片失败：%1").arg(path));
    // The file is read in full before the connection opens, so an unreadable one raises with no
    // transaction begun.
    const QByteArray bytes = file.readAll();
    db::Connection cn(connString);
    db::Transaction tx(cn);
    auto first = cn.OpenRecordset(QStringLiteral("select FID from t_icitem_Picture where FItemID = ? order by FID limit 1"),
                                  {itemId});
    // The update goes by FID, not by product: with rows 5 and 9, row 5 changes and 9 stays.
    if (first->Eof())
        cn.Execute(QStringLiteral("insert into t_icitem_Picture (FItemID, FPicPath, FPicture) values (?, ?, ?)"),
                   {itemId, path, bytes});
    else
        cn.Execute(QStringLiteral("update t_icitem_Picture set FPicPath = ?, FPicture = ? where FID = ?"),
                   {path, bytes, first->value(0)});
    tx.markSave();
    tx.commit();
}

std::optional<StoredPicture> readItemPicture(const QString &connString, int itemId)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FPicture, FPicPath from t_icitem_Picture where FItemID = ? order by FID limit 1"),
            connString, {itemId});
    // No row gives nullopt, while a row with a null path still gives a picture, with an empty
    // path.
    if (rs.Eof()) return std::nullopt;
    const QVariant path = rs.value(QStringLiteral("FPicPath"));
    return StoredPicture{vb::isNull(path) ? QString() : path.toString(), rs.value(QStringLiteral("FPicture")).toByteArray()};
}

}  // namespace zq::archive
