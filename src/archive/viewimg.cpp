/*
 * Copies product pictures from the account set into local files and opens viewers on those files.
 * Both viewer methods go through CachePicture, which writes the file anew on each call, and pass
 * the resulting path to a ViewPicture window. An empty path means there is no picture to show.
 */
#include "archive/viewimg.h"

#include "archive/ViewPicture.h"
#include "core/error.h"
#include "db/localserver.h"
#include "db/recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zq::archive {

QString pictureCacheDir()
{
    QDir dir(db::LocalServer::dataDir());
    dir.mkpath(QStringLiteral("picture"));
    return dir.filePath(QStringLiteral("picture"));
}

QString viewimg::CachePicture(int itemId, const QString &connString)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FPicture, FPicPath from t_icitem_Picture where FItemID = ? order by FID limit 1"),
            connString, {itemId});
    // Only the row with the lowest FID counts; if its picture is null, the product is treated as
    // having none.
    if (rs.Eof() || rs.value(0).isNull()) return {};
    const QString stored = rs.value(1).toString();
    // The stored path may use either separator: "D:\pic\a.jpg" is cut at index 6 and gives
    // "a.jpg". Without a separator both searches give -1, and cut + 1 = 0 keeps the whole text.
    const qsizetype cut = std::max(stored.lastIndexOf(QLatin1Char('\\')), stored.lastIndexOf(QLatin1Char('/')));
    QString name = stored.mid(cut + 1).left(100);
    // A missing path, or one ending in a separator, leaves no name, so the item id serves as the
    // file name.
    if (name.isEmpty()) name = QString::number(itemId);
    const QString local = QDir(pictureCacheDir()).filePath(name);
    QFile out(local);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) raise(QStringLiteral("无法写入图片文件：%1").arg(local));
    out.write(rs.value(0).toByteArray());
    return local;
}

bool viewimg::ShowPicture(int itemId, const QString &connString)
{
    const QString file = CachePicture(itemId, connString);
    if (file.isEmpty()) return false;
    auto *view = new ViewPicture;
    // The window has no parent and outlives this call, so it has to delete itself when closed.
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowTitle(QFileInfo(file).fileName());
    view->InitPicture(file);
    view->resize(640, 480);
    view->show();
    return true;
}

QStringList viewimg::DefineImageList(const QString &connString, const QString &productNo)
{
    QStringList files;
    db::Recordset rs;
    rs.Open(QStringLiteral("select i.FItemID from t_ICItem i where i.FProductNo = ? and exists "
                           "(select 1 from t_icitem_Picture p where p.FItemID = i.FItemID and p.FPicture is not null) "
                           "order by i.FNumber"),
            connString, {productNo});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString file = CachePicture(rs.value(0).toInt(), connString);
        // The query accepts a picture in any row of the product, but CachePicture reads only the
        // first row, so the result can still be empty here.
        if (!file.isEmpty()) files << file;
    }
    // Must come before files.first(), which needs a non-empty list.
    if (files.isEmpty()) return files;
    auto *view = new ViewPicture;
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowTitle(productNo);
    view->InitPicture(files.first());
    view->resize(640, 480);
    view->show();
    return files;
}

}  // namespace zq::archive
