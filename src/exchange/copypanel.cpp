/*
 * Builds the panel shared by the copying windows and switches its parts between idle and running.
 * The constructor takes over the caption and fills the window; showRun then starts the picture,
 * and the function from billProgress moves the bar and caption each time it is called.
 */
#include "exchange/copypanel.h"

#include "exchange/copyanimation.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace zq::exchange {

CopyPanel::CopyPanel(QWidget *window, QLabel *caption) : QFrame(window), m_caption(caption)
{
    setObjectName(QStringLiteral("Frame2"));
    setFrameShape(QFrame::StyledPanel);
    caption->setParent(this);
    PlayAvi = new CopyAnimation(this);
    PlayAvi->hide();
    pBar = new QProgressBar(this);
    pBar->setObjectName(QStringLiteral("pBar"));
    pBar->hide();
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->hide();
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->hide();
    m_body = new QVBoxLayout(this);
    m_body->addWidget(PlayAvi, 0, Qt::AlignHCenter);
    m_body->addWidget(caption);
    m_body->addWidget(pBar);
    // Made with the window as parent, this becomes the window's own layout, so the window must not
    // have one already.
    auto *outer = new QVBoxLayout(window);
    outer->addWidget(this);
}

void CopyPanel::showRun()
{
    PlayAvi->show();
    PlayAvi->Play();
    Image1->show();
    Image2->show();
}

void CopyPanel::hidePictures()
{
    Image1->hide();
    Image2->hide();
}

std::function<void(const QString &, int, int)> CopyPanel::billProgress()
{
    // The function holds this, so the panel must outlive it.
    return [this](const QString &billNo, int done, int total) {
        pBar->setMaximum(total);
        pBar->setValue(done);
        pBar->show();
        m_caption->setText(QStringLiteral("正在上传销售单--》") + billNo);
        QApplication::processEvents();
    };
}

}  // namespace zq::exchange
