#pragma once
// Menus and tool bars whose tools are known by a key text ("new", "save" …).
// A key may stand in several bands (the menu bar, a tool bar, a pop-up band)
// and is one tool there: enabling, hiding, checking or renaming it shows in
// every band. A click anywhere raises ToolClick with the key; the window's
// tool handler dispatches on it.

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace zq::ui {

enum class BandKind { MenuBar, ToolBar, Popup };
enum class ToolStyle { Button, Combo, Label, Separator, SubMenu };

class ToolBands;

// A handle on one tool by key; cheap to copy. Calls on a handle whose tool
// has gone (or on a default-made one) are ignored and read empty.
class Tool {
public:
    Tool() = default;

    bool isNull() const;
    QString key() const;
    ToolStyle style() const;

    bool Visible() const;
    void setVisible(bool on);
    bool Enabled() const;
    void setEnabled(bool on);
    // The check mark is the code's: a click does not toggle it.
    bool Checked() const;
    void setChecked(bool on);
    QString Caption() const;
    void setCaption(const QString &caption);
    QString ToolTip() const;
    void setToolTip(const QString &tip);

    // Combo tools: the list, the chosen entry (-1 none) and its text. Label
    // tools: Text/setText is the label's text.
    void addItem(const QString &text);
    void clear();
    int listCount() const;
    QString item(int index) const;
    int listIndex() const;
    void setListIndex(int index);
    QString text() const;
    void setText(const QString &text);   // a combo chooses the entry of that text (-1 if none)

    // The action that stands in every band (for short-cuts, icons …).
    QAction *action() const;

private:
    friend class ToolBands;
    struct State;
    explicit Tool(State *s);
    QPointer<QObject> m_state;   // the State object, which lives as long as its tool
    State *state() const;
};

class ToolBands : public QObject {
    Q_OBJECT
public:
    // A QMainWindow host gets the menu bar and tool bars in their places; on
    // any other widget a band goes into the host's box layout, at the top,
    // when it has one, else the caller places bandWidget() itself.
    explicit ToolBands(QWidget *host);
    ~ToolBands() override;

    void addBand(const QString &name, BandKind kind, const QString &caption = {});
    bool hasBand(const QString &name) const;
    // QMenuBar, QToolBar or QMenu of the band; nullptr for an unknown name.
    QWidget *bandWidget(const QString &name) const;
    QMenu *menu(const QString &name) const;   // a pop-up band's menu

    // Adds a tool to a band; a key already present elsewhere adds that same
    // tool (its caption and icon stay as first given). A SubMenu tool opens
    // the pop-up band `subBand` (by default the band named like its key),
    // which is made when missing. Keys and band names compare without case.
    // Throws zq::Error for an unknown band or a key reused with another style.
    Tool addTool(const QString &band, const QString &key, const QString &caption,
                 const QIcon &icon = {}, ToolStyle style = ToolStyle::Button,
                 const QString &subBand = {});
    // Takes every tool out of a band (the run-time filled menus); tools that
    // stand in no band any more are dropped.
    void clearBand(const QString &name);

    bool hasTool(const QString &key) const;
    // Throws zq::Error when there is no such tool.
    Tool tool(const QString &key) const;
    QStringList keys() const;

    // Runs a tool from code: raises ToolClick, whatever the tool's state.
    void clickTool(const QString &key);
    // Shows a pop-up band at a global position (non-blocking).
    void popupBand(const QString &name, const QPoint &globalPos);

signals:
    void ToolClick(const QString &key);
    void ComboChange(const QString &key);

private:
    struct Band;
    Band *band(const QString &name) const;
    Tool::State *stateOf(const QString &key) const;
    void attach(Band *b);
    void onTriggered(Tool::State *s);
    void onComboActivated(Tool::State *s, int index);

    QWidget *m_host;
    QHash<QString, Band *> m_bands;           // lower-case name
    QHash<QString, Tool::State *> m_tools;    // lower-case key
    QStringList m_order;                      // keys as first added
    int m_placedBars = 0;
};

}  // namespace zq::ui
