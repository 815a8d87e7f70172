/*
 * Holds a table of window creators shared by the whole process and opens windows from it. Names
 * are lower-cased both when stored and when looked up, so case does not matter. Opening runs in a
 * fixed order: create, Init, properties, placing, show. The window deletes itself on closing, and
 * a modal call relies on that to know when to return.
 */
#include "bills/billwindows.h"

#include "com/registry.h"
#include "core/error.h"

#include <QGuiApplication>
#include <QScreen>
#include <QDialog>
#include <QEventLoop>
#include <QHash>

namespace zq::bills {

namespace {
QHash<QString, BillWindowCreator> &creators()
{
    static QHash<QString, BillWindowCreator> table;
    return table;
}
}  // namespace

void registerBillWindow(const QString &name, BillWindowCreator creator)
{
    // Registering a name again replaces its earlier creator.
    creators().insert(name.toLower(), std::move(creator));
}

bool hasBillWindow(const QString &name) { return creators().contains(name.toLower()); }

void openBillWindow(const QString &name, const QVariantList &init, bool modal, const QVariantMap &properties)
{
    const BillWindowCreator creator = creators().value(name.toLower());
    if (!creator)
        throw Error(err::ComponentMissing, QStringLiteral("部件“%1”不可用（component not available）").arg(name));
    QWidget *window = creator();
    window->setAttribute(Qt::WA_DeleteOnClose);
    try {
        if (!init.isEmpty()) com::call(window, QStringLiteral("Init"), init);
        for (auto p = properties.begin(); p != properties.end(); ++p) window->setProperty(p.key().toUtf8(), p.value());
    } catch (...) {
        // A window that failed before being shown will not be closed, so WA_DeleteOnClose cannot
        // free it here.
        delete window;
        throw;
    }
    if (auto *dialog = qobject_cast<QDialog *>(window); dialog && modal) {
        dialog->exec();
        return;
    }
    // A window that places itself nowhere opens centred on the screen, modal
    // or not, not wherever the window manager puts a new window.
    if (!window->testAttribute(Qt::WA_Moved) && !(window->windowState() & Qt::WindowMaximized)) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            // Before the first show a window without an explicit size has no laid-out size yet, so
            // the hint stands in.
            const QSize size = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
            QRect r(QPoint(), size);
            r.moveCenter(screen->availableGeometry().center());
            window->move(r.topLeft());
        }
    }
    if (!modal) {
        window->show();
        return;
    }
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Closing deletes the window, and its destroyed signal ends the loop. Without WA_DeleteOnClose
    // this call would not return on close.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    loop.exec();
}

}  // namespace zq::bills
