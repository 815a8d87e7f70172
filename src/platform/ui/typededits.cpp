#include "ui/typededits.h"

#include "ui/dateedit.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QToolButton>

namespace zq::ui {

namespace {

QWidget *scopeOf(QObject *from)
{
    QObject *o = from;
    while (o && !o->isWidgetType()) o = o->parent();
    auto *w = static_cast<QWidget *>(o);
    while (w && !w->isWindow() && !qobject_cast<QMdiSubWindow *>(w)) w = w->parentWidget();
    return w;
}

// A button that is part of an editor (a grid's "…", a box's picker, a date
// box's arrows) belongs to the edit, not to the window's presses.
bool partOfEditor(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const FlexGrid *>(p) || qobject_cast<const SuperTextbox *>(p)
            || qobject_cast<const QAbstractSpinBox *>(p))
            return true;
    return false;
}

QString bareCaption(QString text)
{
    static const QRegularExpression accel(QStringLiteral("\\(&.\\)"));
    text.remove(accel);
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

// The window a menu entry acts on: the one whose menu (or sub-menu) it is,
// else the entry's own parent, else the window the menu was opened over.
QObject *menuOwner(QMenu *menu, QAction *chosen)
{
    QWidget *w = menu->parentWidget();
    while (qobject_cast<QMenu *>(w)) w = w->parentWidget();
    if (w) return w;
    if (chosen->parent() && !qobject_cast<QMenu *>(chosen->parent())) return chosen->parent();
    return QApplication::activeWindow();
}

class PressWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonRelease && type != QEvent::KeyRelease && type != QEvent::KeyPress
            && type != QEvent::Shortcut)
            return false;
        // A window's own short-cut (Ctrl+S) acts as its tool would.
        if (auto *shortcut = qobject_cast<QShortcut *>(watched)) {
            if (type != QEvent::Shortcut || !shortcut->isEnabled() || pressOnlyLeaves(shortcut)) return false;
            return !takeTypedEdits(shortcut->parent());
        }
        // An action's own short-cut, and an entry chosen in a menu: the menus
        // are put away first, so a refusal is not shown under an open one.
        if (auto *action = qobject_cast<QAction *>(watched)) {
            if (type != QEvent::Shortcut || !action->isEnabled() || action->isCheckable() || pressOnlyLeaves(action))
                return false;
            return !takeTypedEdits(action->parent());
        }
        if (auto *menu = qobject_cast<QMenu *>(watched)) {
            QAction *chosen = nullptr;
            if (type == QEvent::MouseButtonRelease) {
                const auto *m = static_cast<QMouseEvent *>(event);
                if (m->button() == Qt::LeftButton) chosen = menu->actionAt(m->position().toPoint());
            } else if (type == QEvent::KeyPress) {
                const auto *k = static_cast<QKeyEvent *>(event);
                if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) chosen = menu->activeAction();
            }
            if (!chosen || !chosen->isEnabled() || chosen->menu() || chosen->isSeparator() || chosen->isCheckable()
                || pressOnlyLeaves(chosen))
                return false;
            QPointer<QObject> owner = menuOwner(menu, chosen);
            QPointer<QAction> entry = chosen;
            while (QWidget *open = QApplication::activePopupWidget()) open->close();
            if (entry && (!owner || takeTypedEdits(owner))) entry->trigger();
            return true;
        }
        auto *button = qobject_cast<QAbstractButton *>(watched);
        // A radio or check box chooses, it does not act.
        if (!button || !button->isEnabled() || button->isCheckable()) return false;
        bool press = false;
        switch (type) {
        case QEvent::MouseButtonRelease: {
            const auto *m = static_cast<QMouseEvent *>(event);
            press = m->button() == Qt::LeftButton && button->isDown()
                    && button->rect().contains(m->position().toPoint());
            break;
        }
        case QEvent::KeyRelease: {
            const auto *k = static_cast<QKeyEvent *>(event);
            press = k->key() == Qt::Key_Space && !k->isAutoRepeat() && button->isDown();
            break;
        }
        case QEvent::KeyPress: {
            const auto *k = static_cast<QKeyEvent *>(event);
            const auto *push = qobject_cast<QPushButton *>(button);
            press = push && (push->autoDefault() || push->isDefault())
                    && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter);
            break;
        }
        default: press = true; break;   // its Alt key
        }
        if (!press || partOfEditor(button) || pressOnlyLeaves(button)) return false;
        if (takeTypedEdits(button)) return false;
        if (type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease) button->setDown(false);
        return true;
    }
};

}  // namespace

bool takeGridEdit(FlexGrid *grid)
{
    if (!grid || !grid->isEditing()) return true;
    const int row = grid->Row(), col = grid->Col();
    const QString typed = grid->EditText();
    // An editor opened on a cell and left as it was holds nothing typed: it
    // is put away, not stored, so it is no change (a card that opens its
    // editors as the cursor moves would otherwise always ask to save).
    if (typed == grid->TextMatrix(row, col)) {
        grid->FinishEditing(true);
        return true;
    }
    bool stored = false;
    const auto watch = QObject::connect(grid, &FlexGrid::AfterEdit, grid, [&stored] { stored = true; },
                                        Qt::DirectConnection);
    const int notices = noticesShown();
    const bool finished = grid->FinishEditing(false);
    QObject::disconnect(watch);
    if (finished && stored) return noticesShown() == notices;
    // Refused without a word: the cell is named here. A handler that closed
    // the editor itself has shown what became of the text.
    if (noticesShown() == notices && grid->isEditing()) {
        QString name = grid->FixedRows() > 0 ? grid->TextMatrix(0, col).trimmed() : QString();
        name.remove(QLatin1Char(' ')).remove(QChar(0x3000));
        MsgBox(QStringLiteral("第%1行%2“%3”未被接受，请修改或按Esc取消！")
                   .arg(row)
                   .arg(name.isEmpty() ? QStringLiteral("的内容") : QStringLiteral("的") + name, typed),
               mb::Exclamation);
    }
    return false;
}

bool takeTypedEdits(QObject *from)
{
    QWidget *scope = scopeOf(from);
    if (!scope) return true;
    // A date box first: a grid's date picker still over its cell names its
    // field, which the cell's own check after it may not.
    if (!refuseImpossibleDates(scope)) return false;
    const QList<FlexGrid *> grids = scope->findChildren<FlexGrid *>();
    for (FlexGrid *grid : grids)
        if (grid->isEditing() && !takeGridEdit(grid)) return false;
    const QList<SuperTextbox *> boxes = scope->findChildren<SuperTextbox *>();
    for (SuperTextbox *box : boxes)
        if (box->isVisible() && box->isEnabled() && !box->takeTypedDate()) return false;
    // A part of the window that keeps typed keys of its own (a bill's sized
    // 数量, which opens no editor) takes them through its takeTypedInput().
    auto takesOwn = [](QWidget *w) {
        const int at = w->metaObject()->indexOfMethod("takeTypedInput()");
        if (at < 0) return true;
        bool taken = true;
        w->metaObject()->method(at).invoke(w, Qt::DirectConnection, Q_RETURN_ARG(bool, taken));
        return taken;
    };
    if (!takesOwn(scope)) return false;
    const QList<QWidget *> parts = scope->findChildren<QWidget *>();
    for (QWidget *part : parts)
        if (!takesOwn(part)) return false;
    return true;
}

bool pressOnlyLeaves(const QObject *pressed, const QString &key)
{
    if (!pressed) return false;
    const QVariant mark = pressed->property("zqLeavesEdits");
    if (mark.isValid()) return mark.toBool();
    QString name = key.isEmpty() ? pressed->objectName() : key;
    QString caption;
    if (const auto *b = qobject_cast<const QAbstractButton *>(pressed)) {
        caption = b->text();
        if (const auto *t = qobject_cast<const QToolButton *>(b); t && t->defaultAction()) {
            if (key.isEmpty()) name = t->defaultAction()->objectName();
            if (caption.isEmpty()) caption = t->defaultAction()->text();
        }
    } else if (const auto *a = qobject_cast<const QAction *>(pressed)) {
        caption = a->text();
    }
    name = name.toLower();
    for (const char *leave : {"exit", "close", "cancel", "quit"})
        if (name == QLatin1String(leave) || name == QLatin1String("cmd") + QLatin1String(leave)) return true;
    caption = bareCaption(caption);
    for (const char *leave : {"关闭", "退出", "取消", "返回"})
        if (caption.startsWith(QString::fromUtf8(leave))) return true;
    return false;
}

void watchPresses()
{
    static QPointer<PressWatch> watch;
    if (watch || !qApp) return;
    watch = new PressWatch(qApp);
    qApp->installEventFilter(watch);
}

bool closeOtherWindows(QWidget *except, QString *kept)
{
    QList<QPointer<QWidget>> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != except && w->isVisible() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip
                                               || w->windowType() == Qt::SplashScreen))
            shown << w;
    for (const QPointer<QWidget> &w : std::as_const(shown)) {
        // One closed before may have taken this one with it.
        if (!w || !w->isVisible()) continue;
        const AskingAbout asking(w);
        if (!w->close()) {
            if (kept) *kept = w ? w->windowTitle() : QString();
            return false;
        }
    }
    return true;
}

}  // namespace zq::ui
