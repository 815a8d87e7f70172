/*
 * Runs Qt's event delivery inside a try block, so a zq::Error or std::exception from a handler
 * ends in a message box and a false result.
 */
#include "ui/guardedapp.h"

#include "core/error.h"
#include "ui/msgbox.h"

#include <exception>

namespace zq::ui {

bool deliverShowingErrors(const std::function<bool()> &deliver)
{
    try {
        return deliver();
    } catch (const zq::Error &e) {
        showError(e);
    } catch (const std::exception &e) {
        MsgBox(QStringLiteral("程序出错：") + QString::fromLocal8Bit(e.what()), mb::Critical);
    }
    return false;
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    return deliverShowingErrors([&] { return QApplication::notify(receiver, event); });
}

}  // namespace zq::ui
