#pragma once
// The captioned entry box of the windows ("XqdSuperControl.SuperTextbox"):
// a caption in front of a one-line editor that holds text, a number, a date,
// an entry of a drop-down list, or a record of one archive item class
// picked by name or code.
//
// Archive look-up. A box with an ItemClassID above 0 shows a look-up button;
// the button, F7, a double click, or Enter on a text that names no record
// opens the picker component:
//
//     obj = zq::com::createObject(RefObjectName)          // "XqdItemGy.ViewItem"
//     zq::com::call(obj, "ShowItem", {ItemClassID, connString, QVariant(),
//                   false /*dup select*/, false /*view only: false = modal pick*/,
//                   QVariant() /*no event object*/, UserID, false /*ask qty*/,
//                   searchText, IkpoSoft == "ikpo"})
//     if property(obj, "Isok"): the pick is property(obj, "ItemID"),
//                               property(obj, "ItemNumber"), property(obj, "ItemName")
//
// A failure there (no such component, or its error) is shown in an
// information box; the box keeps its value. searchText is the typed text on a
// box that shows codes (ShowType 1), else empty.
//
// Text written into a class box (by code, or typed and left) is matched to a
// record by an ItemFinder: first as a name (a code when ShowType is 1), then
// as the other. The box holds no SQL: the finder, set per box or once for
// all boxes by the data layer, reads t_Item. Without a finder only a picked
// record is known.
//
// The connection string is RemoteCnstr when set on the box, else the
// property "RemoteCnstr" of the nearest parent that offers one (the host
// window).

#include <QColor>
#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/currency.h"

class QLabel;
class QLineEdit;
class QToolButton;
class QCompleter;
class QStringListModel;

namespace zq::ui {

struct ItemRecord {
    int id = 0;          // FItemID
    QString number;      // FNumber
    QString name;        // FName
};

enum class ItemKey { Id, Name, Number };

// Finds the one record of `itemClassID` whose id, name or code is `key`;
// nullopt when none matches. May throw zq::Error (shown to the user where
// the box itself asked).
using ItemFinder = std::function<std::optional<ItemRecord>(
    const QString &connString, int itemClassID, ItemKey by, const QVariant &key)>;

class SuperTextbox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int DataType READ DataType WRITE setDataType)
    Q_PROPERTY(int ItemClassID READ ItemClassID WRITE setItemClassID)
    Q_PROPERTY(QVariant Text READ Text WRITE setText)
    Q_PROPERTY(int ItemID READ ItemID)
    Q_PROPERTY(QString ItemName READ ItemName)
    Q_PROPERTY(QString ItemNumber READ ItemNumber)
    Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)
    Q_PROPERTY(int ListIndex READ ListIndex WRITE setListIndex)
    Q_PROPERTY(int ListCount READ ListCount)
    Q_PROPERTY(int ShowType READ ShowType WRITE setShowType)
    Q_PROPERTY(int SelectWhenGotFocus READ SelectWhenGotFocus WRITE setSelectWhenGotFocus)
    Q_PROPERTY(QString PasswordChar READ PasswordChar WRITE setPasswordChar)
    Q_PROPERTY(int UserID READ UserID WRITE setUserID)
    Q_PROPERTY(QString RefObjectName READ RefObjectName WRITE setRefObjectName)
    Q_PROPERTY(QString IkpoSoft READ IkpoSoft WRITE setIkpoSoft)
    Q_PROPERTY(QString RemoteCnstr READ RemoteCnstr WRITE setRemoteCnstr)
    Q_PROPERTY(QString ToolTipText READ ToolTipText WRITE setToolTipText)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)

public:
    enum Type { TextType = 0, NumberType = 2, DateType = 3 };

    explicit SuperTextbox(QWidget *parent = nullptr);
    SuperTextbox(const QString &caption, QWidget *parent = nullptr);
    ~SuperTextbox() override;

    QString Caption() const;
    void setCaption(const QString &caption);

    // 2 number, 3 date, anything else text. A date box starts at today.
    int DataType() const { return m_dataType; }
    void setDataType(int type);

    int ItemClassID() const { return m_itemClassID; }
    void setItemClassID(int classId);

    // The value: a QDate on a date box (null when empty), a zq::Currency on a
    // number box (0 when empty), the text elsewhere. Writing takes a date,
    // a number, text, or null/empty to clear; on a class box, a record's name
    // or code picks that record.
    QVariant Text() const;
    void setText(const QVariant &value);

    // The same, typed.
    QString text() const;                  // as shown
    QDate date() const;                    // invalid when empty or not a date
    void setDate(const QDate &date);
    // 0 when empty; on a number box, text that is no amount (letters, more
    // than four decimals) raises zq::Error 13 naming the box (numberRefusal).
    zq::Currency value() const;
    // Why a number box's text is no amount, naming the box and the text
    // ("付款金额“1000.123456”的小数太多：最多4位小数！"); empty when it is one or
    // nothing yet, and on other boxes.
    QString numberRefusal() const;
    void setValue(zq::Currency value);

    // The picked record of a class box (0 / empty when none).
    int ItemID() const;
    QString ItemName() const;
    QString ItemNumber() const;
    ItemRecord item() const;
    // Makes `record` the pick and shows its name (its code with ShowType 1).
    void setItem(const ItemRecord &record);
    // Picks the record of the box's class with that id (looked up); an id of
    // 0 or of no such record empties the box. Two records of one name stay
    // apart this way.
    void setItemID(int id);

    bool Locked() const { return m_locked; }
    void setLocked(bool locked);
    int MaxLength() const;
    void setMaxLength(int length);   // 0: no limit
    int ShowType() const { return m_showType; }
    void setShowType(int type);      // 1: the box shows the record's code
    int SelectWhenGotFocus() const { return m_selectOnFocus; }
    void setSelectWhenGotFocus(int mode) { m_selectOnFocus = mode; }
    QString PasswordChar() const { return m_passwordChar; }
    void setPasswordChar(const QString &ch);
    int UserID() const { return m_userId; }
    void setUserID(int id) { m_userId = id; }
    QString RefObjectName() const { return m_refObjectName; }
    void setRefObjectName(const QString &progId) { m_refObjectName = progId; }
    QString IkpoSoft() const { return m_ikpoSoft; }
    void setIkpoSoft(const QString &edition) { m_ikpoSoft = edition; }
    // The connection string of look-ups (see above).
    QString RemoteCnstr() const;
    void setRemoteCnstr(const QString &conn) { m_remoteCnstr = conn; }
    QString ToolTipText() const;
    void setToolTipText(const QString &tip);
    QColor BackColor() const;
    void setBackColor(const QColor &color);

    // Drop-down list: entries offered for the text; a picked entry becomes
    // the text. ListIndex is the entry equal to the text (-1 when none).
    Q_INVOKABLE void AddItem(const QString &text);
    Q_INVOKABLE void AddListItem(const QString &text) { AddItem(text); }
    Q_INVOKABLE void Clear();   // empties the list, not the text
    int ListIndex() const;
    void setListIndex(int index);
    int ListCount() const;
    QStringList listItems() const { return m_items; }

    Q_INVOKABLE void SetFocus();
    // A press takes what a date box shows: false, after refusing it naming
    // the box (the text kept to be mended), when the text is no date.
    bool takeTypedDate();
    // Opens the picker (see above); true when a record was picked.
    Q_INVOKABLE bool Lookup();

    void setItemFinder(ItemFinder finder) { m_finder = std::move(finder); }
    static void setDefaultItemFinder(ItemFinder finder);

    QLineEdit *editor() const { return m_edit; }

signals:
    void Change();       // the text changed, by typing or by code
    void GotFocus();
    void LostFocus();    // after a typed name has been matched to a record
    void ItemChanged();  // the picked record changed

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void applyType();
    void updateButtons();
    void showList();
    void showCalendar();
    bool typedIntoCalendar(QEvent *event);
    void resetDate();
    void setShownText(const QString &text);
    void normalizeDate();
    // Matches a typed or written text to a record when it changed since.
    void resolve() const;
    void resolveAndReport();

    QLabel *m_caption = nullptr;
    QLineEdit *m_edit = nullptr;
    QToolButton *m_listButton = nullptr;
    QToolButton *m_lookupButton = nullptr;
    QCompleter *m_completer = nullptr;
    QStringListModel *m_listModel = nullptr;

    int m_dataType = TextType;
    int m_itemClassID = 0;
    bool m_locked = false;
    int m_showType = 0;
    int m_selectOnFocus = 0;
    QString m_passwordChar;
    int m_userId = 0;
    QString m_refObjectName = QStringLiteral("XqdItemGy.ViewItem");
    QString m_ikpoSoft;
    QString m_remoteCnstr;
    QStringList m_items;
    QPointer<QWidget> m_calendar;   // the open calendar, while it is open
    ItemFinder m_finder;

    mutable ItemRecord m_item;
    mutable bool m_dirty = false;   // the text changed since the last match
    bool m_writing = false;         // the box itself is writing the text
};

}  // namespace zq::ui
