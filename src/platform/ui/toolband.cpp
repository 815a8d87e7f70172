/*
 * Keeps one State per lower-cased key and puts its single QAction into each band the tool is added
 * to, so Qt carries caption, icon and enabled changes to the bands. Combo boxes and labels are
 * widgets made per band, so their list, choice and text live in State and syncWidgets copies them
 * out. A click goes from the action to onTriggered, which takes open edits and then emits
 * ToolClick; a choice in a combo box goes through onComboActivated to ComboChange. Tool handles
 * hold State by QPointer, so clearBand can delete a tool while handles to it remain.
 */
#include "ui/toolband.h"
#include "ui/typededits.h"

#include "core/error.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <functional>

namespace zq::ui {

namespace {

// The widget tools (combo boxes and labels): Qt makes one widget per band
// from the one action, and the tool's state keeps them alike.
class ToolWidgetAction : public QWidgetAction {
public:
    explicit ToolWidgetAction(QObject *parent) : QWidgetAction(parent) {}

    std::function<QWidget *(QWidget *parent)> make;

    QList<QWidget *> widgets() const { return createdWidgets(); }

protected:
    QWidget *createWidget(QWidget *parent) override { return make ? make(parent) : nullptr; }
};

}  // namespace

// Has no parent: ToolBands deletes it, in clearBand or in its destructor. Being a QObject lets it
// own the action as a child, so both go together, and lets the QPointer in a Tool turn null.
struct Tool::State : QObject {
    QString key;
    ToolStyle style = ToolStyle::Button;
    QAction *action = nullptr;
    bool checked = false;
    QStringList items;
    int index = -1;
    QString labelText;

    QList<QWidget *> widgets() const
    {
        // dynamic_cast, since ToolWidgetAction has no Q_OBJECT for qobject_cast to work with.
        // Other styles give an empty list, which makes syncWidgets a no-op for them.
        auto *wa = dynamic_cast<ToolWidgetAction *>(action);
        return wa ? wa->widgets() : QList<QWidget *>{};
    }

    void syncWidgets()
    {
        for (QWidget *w : widgets()) {
            if (auto *combo = qobject_cast<QComboBox *>(w)) {
                const QSignalBlocker block(combo);
                // Comparing counts is enough because the list changes only by one appended item or
                // by clear(), and both sync at once. Clearing two items and adding two others
                // passes through 0 and 1, so the old texts cannot survive.
                if (combo->count() != items.size()) {
                    combo->clear();
                    combo->addItems(items);
                }
                // Needed after a refill too: a QComboBox selects its first entry when items go
                // into an empty list, while index may be -1.
                combo->setCurrentIndex(index);
            } else if (auto *label = qobject_cast<QLabel *>(w)) {
                label->setText(labelText);
            }
            w->setToolTip(action->toolTip());
        }
    }
};

struct ToolBands::Band {
    QString name;
    BandKind kind;
    // The host is the widget's parent and may delete it before ToolBands goes; the pointer then
    // reads null and the destructor's delete does nothing.
    QPointer<QWidget> widget;
    QStringList keys;   // lower-case, in order
};

// --- Tool --------------------------------------------------------------------

Tool::Tool(State *s) : m_state(s) {}

Tool::State *Tool::state() const
{
    // The cast holds because the private constructor, the one place that sets m_state, takes a
    // State.
    return static_cast<State *>(m_state.data());
}

bool Tool::isNull() const { return !state(); }
QString Tool::key() const { return state() ? state()->key : QString(); }
ToolStyle Tool::style() const { return state() ? state()->style : ToolStyle::Button; }
QAction *Tool::action() const { return state() ? state()->action : nullptr; }

bool Tool::Visible() const { return state() && state()->action->isVisible(); }
void Tool::setVisible(bool on)
{
    if (State *s = state()) s->action->setVisible(on);
}

bool Tool::Enabled() const { return state() && state()->action->isEnabled(); }
void Tool::setEnabled(bool on)
{
    if (State *s = state()) s->action->setEnabled(on);
}

// Reads the tool's own flag, not the action's, which Qt has already flipped by the time a click
// reaches onTriggered.
bool Tool::Checked() const { return state() && state()->checked; }
void Tool::setChecked(bool on)
{
    State *s = state();
    if (!s) return;
    s->checked = on;
    // A tool becomes checkable at its first setChecked, even with false; from then on Qt toggles
    // it on a click and onTriggered has to undo that.
    s->action->setCheckable(true);
    s->action->setChecked(on);
}

QString Tool::Caption() const { return state() ? state()->action->text() : QString(); }
void Tool::setCaption(const QString &caption)
{
    if (State *s = state()) s->action->setText(caption);
}

QString Tool::ToolTip() const { return state() ? state()->action->toolTip() : QString(); }
void Tool::setToolTip(const QString &tip)
{
    State *s = state();
    if (!s) return;
    s->action->setToolTip(tip);
    s->syncWidgets();
}

void Tool::addItem(const QString &text)
{
    State *s = state();
    if (!s) return;
    s->items.append(text);
    s->syncWidgets();
}

void Tool::clear()
{
    State *s = state();
    if (!s) return;
    s->items.clear();
    s->index = -1;
    s->syncWidgets();
}

int Tool::listCount() const { return state() ? int(state()->items.size()) : 0; }
QString Tool::item(int index) const { return state() ? state()->items.value(index) : QString(); }
int Tool::listIndex() const { return state() ? state()->index : -1; }

void Tool::setListIndex(int index)
{
    State *s = state();
    if (!s) return;
    // Out of range means no choice: with three items 2 is kept, while 3 or -5 becomes -1. No
    // ComboChange follows, as that is emitted for the user's choices alone.
    s->index = index >= 0 && index < s->items.size() ? index : -1;
    s->syncWidgets();
}

QString Tool::text() const
{
    const State *s = state();
    if (!s) return {};
    if (s->style == ToolStyle::Combo) return s->items.value(s->index);
    if (s->style == ToolStyle::Label) return s->labelText;
    return s->action->text();
}

void Tool::setText(const QString &text)
{
    State *s = state();
    if (!s) return;
    switch (s->style) {
    // Exact, case-sensitive match; of equal entries the first is chosen, and a text not in the
    // list clears the choice.
    case ToolStyle::Combo: setListIndex(int(s->items.indexOf(text))); break;
    case ToolStyle::Label: s->labelText = text; s->syncWidgets(); break;
    default: setCaption(text); break;
    }
}

// --- ToolBands ---------------------------------------------------------------

ToolBands::ToolBands(QWidget *host) : QObject(host), m_host(host) {}

ToolBands::~ToolBands()
{
    qDeleteAll(m_tools);   // the actions first, so no band holds a dead one
    for (Band *b : std::as_const(m_bands)) {
        delete b->widget.data();
        delete b;
    }
}

ToolBands::Band *ToolBands::band(const QString &name) const
{
    return m_bands.value(name.toLower());
}

Tool::State *ToolBands::stateOf(const QString &key) const
{
    return m_tools.value(key.toLower());
}

void ToolBands::addBand(const QString &name, BandKind kind, const QString &caption)
{
    if (band(name)) throw Error(err::DataLayer, QStringLiteral("工具条“%1”已存在").arg(name));
    auto *b = new Band{name, kind, {}, {}};
    switch (kind) {
    case BandKind::MenuBar: b->widget = new QMenuBar(m_host); break;
    case BandKind::ToolBar: {
        auto *bar = new QToolBar(caption.isEmpty() ? name : caption, m_host);
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->widget = bar;
        break;
    }
    case BandKind::Popup: b->widget = new QMenu(caption, m_host); break;
    }
    b->widget->setObjectName(name);
    m_bands.insert(name.toLower(), b);
    attach(b);
}

void ToolBands::attach(Band *b)
{
    if (b->kind == BandKind::Popup || !m_host) return;
    if (auto *mw = qobject_cast<QMainWindow *>(m_host)) {
        if (b->kind == BandKind::MenuBar)
            mw->setMenuBar(static_cast<QMenuBar *>(b->widget.data()));
        else
            mw->addToolBar(static_cast<QToolBar *>(b->widget.data()));
        return;
    }
    // The first menu bar takes the layout's own menu-bar slot. Other bars go in at m_placedBars,
    // so they stand above the host's content in the order added: the first at 0, the next at 1.
    if (auto *box = qobject_cast<QBoxLayout *>(m_host->layout())) {
        if (b->kind == BandKind::MenuBar && !box->menuBar())
            box->setMenuBar(b->widget);
        else
            box->insertWidget(m_placedBars++, b->widget);
    }
}

bool ToolBands::hasBand(const QString &name) const { return band(name); }

QWidget *ToolBands::bandWidget(const QString &name) const
{
    const Band *b = band(name);
    return b ? b->widget.data() : nullptr;
}

QMenu *ToolBands::menu(const QString &name) const
{
    return qobject_cast<QMenu *>(bandWidget(name));
}

Tool ToolBands::addTool(const QString &bandName, const QString &key, const QString &caption,
                        const QIcon &icon, ToolStyle style, const QString &subBand)
{
    // This check and the style check below throw before anything is created or changed.
    Band *b = band(bandName);
    if (!b || !b->widget) throw Error(err::DataLayer, QStringLiteral("找不到工具条“%1”").arg(bandName));

    Tool::State *s = stateOf(key);
    if (s && s->style != style)
        throw Error(err::DataLayer, QStringLiteral("工具“%1”已有另一种样式").arg(key));
    if (!s) {
        s = new Tool::State;
        s->key = key;
        s->style = style;
        s->labelText = caption;
        if (style == ToolStyle::Combo || style == ToolStyle::Label) {
            auto *wa = new ToolWidgetAction(s);
            // Runs once for each band that needs a widget, not before addAction below, when
            // s->action is already set. It fills the widget from State, since a band may join
            // after items were added or one was chosen. The raw s is good here because the action
            // holding this lambda is its child.
            wa->make = [this, s](QWidget *parent) -> QWidget * {
                QWidget *w;
                if (s->style == ToolStyle::Combo) {
                    auto *combo = new QComboBox(parent);
                    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
                    // activated fires on the user's choice only, so setListIndex and syncWidgets
                    // do not raise ComboChange.
                    connect(combo, &QComboBox::activated, this,
                            [this, s](int index) { onComboActivated(s, index); });
                    w = combo;
                } else {
                    w = new QLabel(parent);
                }
                w->setObjectName(s->key);
                w->setToolTip(s->action->toolTip());
                if (auto *combo = qobject_cast<QComboBox *>(w)) {
                    combo->addItems(s->items);
                    combo->setCurrentIndex(s->index);
                } else {
                    static_cast<QLabel *>(w)->setText(s->labelText);
                }
                return w;
            };
            s->action = wa;
        } else {
            s->action = new QAction(s);
        }
        s->action->setObjectName(key);
        s->action->setText(caption);
        s->action->setIcon(icon);
        s->action->setSeparator(style == ToolStyle::Separator);
        connect(s->action, &QAction::triggered, this, [this, s] { onTriggered(s); });
        m_tools.insert(key.toLower(), s);
        m_order.append(key);
    }

    if (style == ToolStyle::SubMenu) {
        const QString sub = subBand.isEmpty() ? key : subBand;
        // b stays valid though this inserts into m_bands, because the hash holds pointers to the
        // bands, not the bands themselves.
        if (!band(sub)) addBand(sub, BandKind::Popup, caption);
        s->action->setMenu(menu(sub));
    }

    b->widget->addAction(s->action);
    b->keys.append(key.toLower());
    if (auto *bar = qobject_cast<QToolBar *>(b->widget.data())) {
        if (style == ToolStyle::SubMenu) {
            // The tool bar has a button for the action only once addAction has run. InstantPopup
            // makes a plain click open the menu.
            if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(s->action)))
                button->setPopupMode(QToolButton::InstantPopup);
        }
    }
    return Tool(s);
}

void ToolBands::clearBand(const QString &name)
{
    Band *b = band(name);
    if (!b) throw Error(err::DataLayer, QStringLiteral("找不到工具条“%1”").arg(name));
    const QStringList keys = b->keys;
    // Emptied before the loop, after copying, so that the search for the key in all bands below
    // does not find it in this one and keep the tool alive.
    b->keys.clear();
    for (const QString &k : keys) {
        Tool::State *s = m_tools.value(k);
        // A key added twice to this band is listed twice; the first pass may already have dropped
        // its tool, and the second then finds nothing.
        if (!s) continue;
        if (b->widget) b->widget->removeAction(s->action);
        const bool elsewhere = std::any_of(m_bands.cbegin(), m_bands.cend(),
                                           [&k](const Band *o) { return o->keys.contains(k); });
        if (!elsewhere) {
            m_tools.remove(k);
            // m_order keeps keys as first spelled, while k is lower-case.
            m_order.removeIf([&k](const QString &o) { return o.toLower() == k; });
            delete s;
        }
    }
}

bool ToolBands::hasTool(const QString &key) const { return stateOf(key); }

Tool ToolBands::tool(const QString &key) const
{
    Tool::State *s = stateOf(key);
    if (!s) throw Error(35601, QStringLiteral("找不到工具“%1”").arg(key));   // element not found
    return Tool(s);
}

QStringList ToolBands::keys() const { return m_order; }

void ToolBands::clickTool(const QString &key)
{
    // Throws for an unknown key. The signal carries the key as first added, not as passed in: with
    // a tool added as "save", clickTool("SAVE") emits "save".
    const Tool t = tool(key);
    if (!pressOnlyLeaves(t.action(), t.key()) && !takeTypedEdits(m_host)) return;
    emit ToolClick(t.key());
}

void ToolBands::popupBand(const QString &name, const QPoint &globalPos)
{
    QMenu *m = menu(name);
    // Also thrown for a band that exists as a menu bar or tool bar, since menu() gives nullptr for
    // those.
    if (!m) throw Error(err::DataLayer, QStringLiteral("找不到弹出菜单“%1”").arg(name));
    m->popup(globalPos);
}

void ToolBands::onTriggered(Tool::State *s)
{
    // Qt toggles a checkable action on a click; the check mark belongs to
    // the window's handler, so it is put back before the handler runs.
    if (s->action->isCheckable() && s->action->isChecked() != s->checked) {
        // Blocked so that putting the mark back emits no toggled signal of its own.
        const QSignalBlocker block(s->action);
        s->action->setChecked(s->checked);
    }
    // What is still typed in the window is what the tool acts on.
    if (!pressOnlyLeaves(s->action, s->key) && !takeTypedEdits(m_host)) return;
    emit ToolClick(s->key);
}

void ToolBands::onComboActivated(Tool::State *s, int index)
{
    // State is updated first, so the combo boxes in other bands follow and a ComboChange handler
    // reading listIndex() or text() gets the new choice.
    s->index = index;
    s->syncWidgets();
    emit ComboChange(s->key);
}

}  // namespace zq::ui
