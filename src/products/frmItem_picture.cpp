// The product card: the product's pictures, one at a time.

#include "products/frmItem.h"

#include "archive/ViewPicture.h"
#include "archive/viewimg.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "products/module.h"
#include "ui/msgbox.h"

#include <QDesktopServices>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zq::products {

// Builds the picture panel and handles its commands: add, delete, page through and open the
// product's pictures. ReadPictureList loads only the ids; ShowPicture then fetches one picture,
// writes it to a cache file and displays it. Adding goes through ChoosePicture, which previews the
// file, and StorePicture, which inserts it; storing and deleting both read the list again. The
// methods share m_pictureIndex, which counts from 1, and m_pictureFile, the path that StorePicture
// reads and openPicture hands to the desktop.
QWidget *frmItem::buildPicturePanel()
{
    m_picturePanel = new QWidget;
    auto *v = new QVBoxLayout(m_picturePanel);
    auto *buttons = new QHBoxLayout;
    const struct {
        const char *name, *caption;
        void (frmItem::*act)();
    } commands[] = {
        {"cmdReadImg", "添加图片", nullptr},
        {"cmdDelImg", "删除图片", &frmItem::deletePicture},
        {"cmdPrev", "< 上张", &frmItem::previousPicture},
        {"cmdNext", "下张 >", &frmItem::nextPicture},
    };
    for (const auto &c : commands) {
        auto *b = new QPushButton(QString::fromUtf8(c.caption));
        b->setObjectName(QLatin1String(c.name));
        buttons->addWidget(b);
        // A null act marks the add command, which needs a file first. A cancelled dialog returns
        // an empty name, which ChoosePicture turns down, so nothing is stored.
        if (c.act) {
            connect(b, &QPushButton::clicked, this, c.act);
        } else {
            connect(b, &QPushButton::clicked, this, [this] {
                const QString file = QFileDialog::getOpenFileName(
                    this, QString(), QString(),
                    QStringLiteral("JPG文件(*.JPG *.jpg);;PCX文件(*.PCX *.pcx);;BMP文件(*.BMP *.bmp);;Gif文件(*.Gif *.gif)"));
                if (ChoosePicture(file)) StorePicture(0);
            });
        }
        // The stretch after the delete button pushes the two paging buttons to the far side.
        if (QLatin1String(c.name) == QLatin1String("cmdDelImg")) buttons->addStretch();
    }
    v->addLayout(buttons);
    m_lblPicture = new QLabel(QStringLiteral("图片：0"));
    m_lblPicture->setObjectName(QStringLiteral("lblPicture"));
    v->addWidget(m_lblPicture);
    m_pctImage = new archive::ViewPicture;
    m_pctImage->setObjectName(QStringLiteral("pctImage"));
    // Mouse events of a scroll area arrive at its viewport, so the filter must sit there for
    // eventFilter to see the double click.
    m_pctImage->viewport()->installEventFilter(this);
    v->addWidget(m_pctImage, 1);
    return m_picturePanel;
}

bool frmItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pctImage->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        openPicture();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmItem::ReadPictureList()
{
    // Index 0 means no current picture. If the query fails it stays 0, and ShowPicture and
    // deletePicture then do nothing with the ids still held from before.
    m_pictureIndex = 0;
    m_lblPicture->setText(QStringLiteral("图片：0"));
    try {
        db::Recordset rs;
        rs.Open(QStringLiteral("select FID from t_icitem_Picture where FItemID = ? order by FID"), GetConnString(), {m_itemId});
        m_pictureIds.clear();
        for (; !rs.Eof(); rs.MoveNext()) m_pictureIds << rs.value(0).toInt();
        m_hasPictureList = true;
        // Set to 1 even when the product has no pictures; ShowPicture tests for an empty list
        // before it uses the index.
        m_pictureIndex = 1;
        ShowPicture();
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

void frmItem::ShowPicture()
{
    if (!m_hasPictureList || m_pictureIds.isEmpty()) {
        m_pctImage->ClearPicture();
        m_pictureFile.clear();
        m_lblPicture->setText(QStringLiteral("图片：0"));
        return;
    }
    if (m_pictureIndex < 1 || m_pictureIndex > m_pictureIds.size()) return;
    m_lblPicture->setText(QStringLiteral("图片：%1/%2").arg(m_pictureIndex).arg(m_pictureIds.size()));
    try {
        // The index counts from 1 and the list from 0: "2/3" on the label is the id at position 1.
        const int id = m_pictureIds.at(m_pictureIndex - 1);
        db::Recordset rs;
        rs.Open(QStringLiteral("select FPicture from t_icitem_Picture where FID = ?"), GetConnString(), {id});
        if (rs.Eof()) return;
        // Each picture gets its own file in the user's picture cache.
        const QString file = QDir(archive::pictureCacheDir()).filePath(QStringLiteral("product_picture_%1").arg(id));
        QFile::remove(file);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) zq::raise(QStringLiteral("无法写入图片文件：%1").arg(file));
        out.write(rs.value(0).toByteArray());
        out.close();
        // Set only once the file has been written, so a failed open does not leave the path of an
        // unwritten file here.
        m_pictureFile = file;
        m_pctImage->InitPicture(file);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

// Previews a file and remembers it without touching the database. An unreadable file leaves the
// remembered paths and the changed mark as they were.
bool frmItem::ChoosePicture(const QString &file)
{
    if (file.isEmpty()) return false;
    if (!m_pctImage->InitPicture(file)) {
        ui::MsgBox(QStringLiteral("无法读取图片文件：%1").arg(file), ui::mb::Information);
        return false;
    }
    m_pictureFile = file;
    // Kept apart from m_pictureFile because it goes into FPicPath as the picture's origin, whereas
    // m_pictureFile may also name a cache file.
    m_chosenPicturePath = file;
    m_changed = true;
    return true;
}

void frmItem::StorePicture(int itemId)
{
    if (m_pictureFile.isEmpty() || !m_pctImage->hasPicture()) return;
    // An itemId other than 0 overrides the card's own id; 0 means the product the card shows.
    const int id = itemId != 0 ? itemId : m_itemId;
    // A new product stores its picture with its first save.
    if (id == 0) return;
    try {
        QFile in(m_pictureFile);
        if (!in.open(QIODevice::ReadOnly)) zq::raise(QStringLiteral("无法读取图片文件：%1").arg(m_pictureFile));
        db::Connection cn(GetConnString());
        db::Transaction t(cn);
        // The row holds the file's bytes as well as its path, so ShowPicture can restore the
        // picture without the original file.
        cn.Execute(QStringLiteral("insert into t_icitem_Picture (FItemID, FPicture, FPicPath, FMemo) values (?, ?, ?, '')"),
                   {id, in.readAll(), m_chosenPicturePath});
        t.markSave();
        t.commit();
        // Cleared only after the commit, so a failed insert keeps the path for another try.
        m_chosenPicturePath.clear();
        // Runs after the commit, because the list is read over a connection of its own and would
        // not see the new row earlier. The view goes back to the first picture.
        ReadPictureList();
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

void frmItem::nextPicture()
{
    // Forgets the old file before moving on; ShowPicture sets the path again once the next picture
    // has been written.
    m_pictureFile.clear();
    if (!m_hasPictureList) return;
    // With three pictures, index 3 brings the message. An empty list has index 1 against size 0
    // and brings it too.
    if (m_pictureIndex >= m_pictureIds.size()) {
        ui::MsgBox(QStringLiteral("已到最后一张！"), ui::mb::Information);
        return;
    }
    ++m_pictureIndex;
    ShowPicture();
}

void frmItem::previousPicture()
{
    m_pictureFile.clear();
    if (!m_hasPictureList) return;
    // Covers index 0 as well, so the decrement below never goes under 1.
    if (m_pictureIndex <= 1) {
        ui::MsgBox(QStringLiteral("已到第一张！"), ui::mb::Information);
        return;
    }
    --m_pictureIndex;
    ShowPicture();
}

void frmItem::deletePicture()
{
    // Checked before the question, so the user is not asked about a picture that does not exist,
    // and at() below stays within the list.
    if (!m_hasPictureList || m_pictureIndex < 1 || m_pictureIndex > m_pictureIds.size()) return;
    if (ui::MsgBox(QStringLiteral("是否删除当前图片？"), ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes) return;
    try {
        db::Connection cn(GetConnString());
        cn.Execute(QStringLiteral("delete from t_icitem_Picture where FID = ?"), {m_pictureIds.at(m_pictureIndex - 1)});
        // Rebuilds the ids and returns to the first picture; if the last one was deleted,
        // ShowPicture clears the view.
        ReadPictureList();
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

void frmItem::openPicture()
{
    if (m_pictureFile.isEmpty()) {
        ui::MsgBox(QStringLiteral("未打开图片！"), ui::mb::Information);
        return;
    }
    // The desktop's own picture viewer; the card does not wait for it.
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_pictureFile));
}

}  // namespace zq::products
