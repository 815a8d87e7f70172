// The record card: a product's picture panel (the stored picture is
// itempicture.*).

#include "archive/frmItem.h"
#include "archive/frmItem_p.h"
#include "archive/ViewPicture.h"
#include "archive/itempicture.h"
#include "archive/viewimg.h"
#include "core/error.h"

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

void frmItem::SaveItemPicture(int itemId) { storeItemPicture(m_lib.connString, itemId, m_txtPicPath->text()); }

void frmItem::LoadItemPicture(int itemId)
{
    try {
        const std::optional<StoredPicture> stored = readItemPicture(m_lib.connString, itemId);
        if (!stored) return;
        m_txtPicPath->setText(stored->path);
        // The local copy goes to the user's data folder, not the program's.
        const QString local = QDir(pictureCacheDir()).filePath(card::pictureFileName(stored->path));
        QFile::remove(local);
        QFile out(local);
        if (!out.open(QIODevice::WriteOnly)) zq::raise(QStringLiteral("无法写入图片文件：%1").arg(local));
        out.write(stored->bytes);
        out.close();
        m_viewPicture->InitPicture(local);
    } catch (const Error &e) {
        card::showInfo(e);
    }
}

}  // namespace zq::archive
