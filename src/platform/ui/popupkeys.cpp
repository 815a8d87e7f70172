#include "ui/popupkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace zq::ui {

namespace {

bool isEscape(const QEvent *event)
{
    const auto *key = static_cast<const QKeyEvent *>(event);
    return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
}

class PopupEscapeGuard : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // A press is asked about before it is delivered: remember whether
            // a list was open when this Esc was. The question travels on after
            // the list has closed; a later press (another time stamp) forgets
            // the earlier one.
            if (isEscape(event) && QApplication::activePopupWidget()) {
                m_pending = true;
                m_stamp = static_cast<QKeyEvent *>(event)->timestamp();
            } else if (static_cast<QKeyEvent *>(event)->timestamp() != m_stamp) {
                m_pending = false;
            }
            break;
        case QEvent::KeyPress: {
            if (!m_pending) break;
            m_pending = false;
            const auto *key = static_cast<QKeyEvent *>(event);
            // The list took this Esc and is gone: the press it belonged to
            // goes no further. With the list still open it closes it itself.
            if (isEscape(event) && key->timestamp() == m_stamp && !QApplication::activePopupWidget()) return true;
            break;
        }
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_pending = false;
    quint64 m_stamp = 0;
};

}  // namespace

void keepEscapeInPopups()
{
    static QPointer<PopupEscapeGuard> guard;
    if (guard || !qApp) return;
    guard = new PopupEscapeGuard(qApp);
    qApp->installEventFilter(guard);
}

}  // namespace zq::ui
