/*
 * Sizes a window to its screen's free area before marking it maximised, and keeps one shared
 * main-window pointer that setMainWindow fills and mainWindow reads.
 */
#include "ui/windowplace.h"

#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace zq::ui {

namespace {
QPointer<QWidget> &theMainWindow()
{
    // QPointer turns null once the window is destroyed.
    static QPointer<QWidget> window;
    return window;
}
}  // namespace

void setMainWindow(QWidget *window) { theMainWindow() = window; }

QWidget *mainWindow() { return theMainWindow(); }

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
