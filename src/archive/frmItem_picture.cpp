// The record card: a product's picture.

#include "archive/frmItem.h"
#include "archive/frmItem_p.h"
#include "archive/ViewPicture.h"
#include "archive/viewimg.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

namespace zq::archive {

void frmItem::choosePicture(const QString &file)
{
    m_viewPicture->InitPicture(file);
    m_txtPicPath->setText(QFileInfo(file).absoluteFilePath());
    m_blnChanged = true;
}

void frmItem::SaveItemPicture(int itemId)
{
    const QString path = m_txtPicPath->text();
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) zq::raise(QStringLiteral("读取图片失败：%1").arg(path));
    const QByteArray bytes = file.readAll();
    db::Connection cn(m_lib.connString);
    db::Transaction tx(cn);
    auto first = cn.OpenRecordset(QStringLiteral("select FID from t_icitem_Picture where FItemID = ? order by FID limit 1"),
                                  {itemId});
    if (first->Eof())
        cn.Execute(QStringLiteral("insert into t_icitem_Picture (FItemID, FPicPath, FPicture) values (?, ?, ?)"),
                   {itemId, path, bytes});
    else
        cn.Execute(QStringLiteral("update t_icitem_Picture set FPicPath = ?, FPicture = ? where FID = ?"),
                   {path, bytes, first->value(0)});
    tx.commit();
}

void frmItem::LoadItemPicture(int itemId)
{
    try {
        db::Recordset rs;
        rs.Open(QStringLiteral("select FItemID, FPicture, FPicPath from t_icitem_Picture where FItemID = ? "
                               "order by FID limit 1"),
                m_lib.connString, {itemId});
        if (rs.Eof()) return;
        const QString stored = card::textOf(rs, "FPicPath");
        m_txtPicPath->setText(stored);
        // The local copy goes to the user's data folder, not the program's.
        const QString local = QDir(pictureCacheDir()).filePath(card::pictureFileName(stored));
        QFile::remove(local);
        QFile out(local);
        if (!out.open(QIODevice::WriteOnly)) zq::raise(QStringLiteral("无法写入图片文件：%1").arg(local));
        out.write(rs.value(QStringLiteral("FPicture")).toByteArray());
        out.close();
        m_viewPicture->InitPicture(local);
    } catch (const Error &e) {
        card::showInfo(e);
    }
}

}  // namespace zq::archive
