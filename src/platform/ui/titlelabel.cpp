#include "ui/titlelabel.h"

#include <QPainter>

namespace zq::ui {

TitleLabel::TitleLabel(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    m_fore = palette().color(QPalette::WindowText);
    m_back = palette().color(QPalette::Window);
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.5);
    setFont(f);
}

TitleLabel::TitleLabel(const QString &caption, QWidget *parent) : TitleLabel(parent)
{
    setCaption(caption);
}

void TitleLabel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TitleLabel::setForeColor(const QColor &color)
{
    m_fore = color;
    update();
}

void TitleLabel::setBackColor(const QColor &color)
{
    m_back = color;
    update();
}

QSize TitleLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(m_caption) + 24, fm.height() * 2 + 8);
}

void TitleLabel::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(this);
        // A light band that fades to the back colour, so labels placed on it
        // read as one header.
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, m_back.lighter(112));
        g.setColorAt(1, m_back);
        p.fillRect(rect(), g);
        if (!m_caption.isEmpty()) {
            p.setPen(m_fore);
            p.setFont(font());
            p.drawText(contentsRect().adjusted(12, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       m_caption);
        }
    }
    QFrame::paintEvent(event);
}

}  // namespace zq::ui
