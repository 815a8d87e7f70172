#include "ui/windowplace.h"

#include <QScreen>
#include <QWidget>

namespace zq::ui {

void setMaximized(QWidget *window)
{
    if (QScreen *s = window->screen()) window->setGeometry(s->availableGeometry());
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void showMaximized(QWidget *window)
{
    setMaximized(window);
    window->show();
}

}  // namespace zq::ui
