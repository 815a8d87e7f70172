/*
 * Pushes an hourglass override cursor and pops it once, since m_active blocks a second pop.
 */
#include "ui/waitcursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace zq::ui {

WaitCursor::WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

void WaitCursor::restore()
{
    if (m_active) {
        QGuiApplication::restoreOverrideCursor();
        m_active = false;
    }
}

}  // namespace zq::ui
