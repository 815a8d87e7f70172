#include "ui/colors.h"

#include <QApplication>
#include <QPalette>

namespace zq::ui {

namespace {

QColor systemColor(int index)
{
    const QPalette pal = QApplication::palette();
    switch (index) {
    case 0x01: return pal.color(QPalette::Dark);             // desktop
    case 0x02:
    case 0x0D: return pal.color(QPalette::Highlight);        // active caption, highlight
    case 0x09:
    case 0x0E: return pal.color(QPalette::HighlightedText);  // caption text, highlight text
    case 0x05: return pal.color(QPalette::Base);             // window background
    case 0x06: return pal.color(QPalette::Shadow);           // window frame
    case 0x07: return pal.color(QPalette::WindowText);       // menu text
    case 0x08: return pal.color(QPalette::Text);             // window text
    case 0x0C: return pal.color(QPalette::Dark);             // application workspace
    case 0x10: return pal.color(QPalette::Mid);              // button shadow
    case 0x11: return pal.color(QPalette::Disabled, QPalette::Text);
    case 0x12: return pal.color(QPalette::ButtonText);
    case 0x14: return pal.color(QPalette::Light);            // button highlight
    case 0x17: return pal.color(QPalette::ToolTipText);
    case 0x18: return pal.color(QPalette::ToolTipBase);
    default: return pal.color(QPalette::Button);             // 0x0F button face and the rest
    }
}

}  // namespace

QColor colorFromBgr(qint64 bgr)
{
    if (bgr & 0x80000000LL) return systemColor(int(bgr & 0xFF));
    return QColor(int(bgr & 0xFF), int(bgr >> 8 & 0xFF), int(bgr >> 16 & 0xFF));
}

int bgrFromColor(const QColor &color)
{
    const QColor c = color.toRgb();
    return rgb(c.red(), c.green(), c.blue());
}

}  // namespace zq::ui
