/*
 * Loads a picture file into a label inside a scroll area. The label is resized to the picture,
 * because the area does not resize it, and larger pictures scroll.
 */
#include "archive/ViewPicture.h"

#include <QLabel>
#include <QPixmap>

namespace zq::archive {

ViewPicture::ViewPicture(QWidget *parent) : QScrollArea(parent), m_picture2(new QLabel)
{
    m_picture2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The area takes ownership of the label, which was created without a parent.
    setWidget(m_picture2);
    setWidgetResizable(false);
}

bool ViewPicture::InitPicture(const QString &path)
{
    QPixmap pixmap;
    if (!pixmap.load(path)) return false;
    m_picture2->setPixmap(pixmap);
    m_picture2->resize(pixmap.size());
    return true;
}

void ViewPicture::ClearPicture()
{
    m_picture2->clear();
}

bool ViewPicture::hasPicture() const
{
    return !m_picture2->pixmap().isNull();
}

}  // namespace zq::archive
