#include "ui/supertextbox.h"
#include "ui/typededits.h"

#include "com/registry.h"
#include "core/error.h"
#include "core/typednumber.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCompleter>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QRegularExpressionValidator>
#include <QStringListModel>
#include <QTimer>
#include <QToolButton>

namespace zq::ui {

namespace {

const QString DateFormat = QStringLiteral("yyyy-MM-dd");
const QString DateTip = QStringLiteral("F7:重置日期，双击跳出日历选择");

ItemFinder &defaultFinder()
{
    static ItemFinder finder;
    return finder;
}

QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    for (const char *fmt : {"yyyy-M-d", "yyyy/M/d", "yyyyMMdd", "yyyy-M-d h:m:s", "yyyy/M/d h:m:s"}) {
        const QDate d = QDate::fromString(t, QLatin1String(fmt));
        if (d.isValid()) return d;
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(fmt));
        if (dt.isValid()) return dt.date();
    }
    const QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
    return iso.isValid() ? iso.date() : QDate();
}

// The host window's connection string: the first parent with a property
// "RemoteCnstr", whatever its case.
QString hostConnString(const QObject *from)
{
    for (const QObject *o = from; o; o = o->parent()) {
        const QMetaObject *mo = o->metaObject();
        for (int i = 0; i < mo->propertyCount(); ++i) {
            const QMetaProperty p = mo->property(i);
            if (QString::fromLatin1(p.name()).compare(QLatin1String("RemoteCnstr"),
                                                      Qt::CaseInsensitive) == 0)
                return p.read(o).toString();
        }
        const QVariant dyn = o->property("RemoteCnstr");
        if (dyn.isValid()) return dyn.toString();
    }
    return {};
}

}  // namespace

SuperTextbox::SuperTextbox(QWidget *parent) : QWidget(parent)
{
    watchPresses();
    build();
}

SuperTextbox::SuperTextbox(const QString &caption, QWidget *parent) : QWidget(parent)
{
    watchPresses();
    build();
    setCaption(caption);
}

SuperTextbox::~SuperTextbox() = default;

void SuperTextbox::build()
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->hide();
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("editor"));
    m_listButton = new QToolButton(this);
    m_listButton->setObjectName(QStringLiteral("listButton"));
    m_listButton->setArrowType(Qt::DownArrow);
    m_listButton->setFocusPolicy(Qt::NoFocus);
    m_lookupButton = new QToolButton(this);
    m_lookupButton->setObjectName(QStringLiteral("lookupButton"));
    m_lookupButton->setText(QStringLiteral("…"));
    m_lookupButton->setFocusPolicy(Qt::NoFocus);

    row->addWidget(m_caption);
    row->addWidget(m_edit, 1);
    row->addWidget(m_listButton);
    row->addWidget(m_lookupButton);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);

    m_listModel = new QStringListModel(this);
    m_completer = new QCompleter(m_listModel, this);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setWidget(m_edit);
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this,
            [this](const QString &text) {
                m_edit->setText(text);
                resolveAndReport();
            });

    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        if (!m_writing && m_itemClassID > 0) m_dirty = true;
        emit Change();
    });
    connect(m_listButton, &QToolButton::clicked, this, &SuperTextbox::showList);
    connect(m_lookupButton, &QToolButton::clicked, this, [this] { Lookup(); });
    m_edit->installEventFilter(this);
    updateButtons();
}

QString SuperTextbox::Caption() const
{
    return m_caption->text();
}

void SuperTextbox::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
}

void SuperTextbox::setDataType(int type)
{
    m_dataType = type == NumberType || type == DateType ? type : TextType;
    applyType();
}

void SuperTextbox::applyType()
{
    switch (m_dataType) {
    case NumberType:
        m_edit->setValidator(new QRegularExpressionValidator(
            // As many whole digits as an amount column holds. Decimals past the
            // four an amount keeps stay as typed, for the window to refuse
            // naming the box: cutting them as typed would change the figure unseen.
            QRegularExpression(QStringLiteral(R"(-?\d{0,14}\.?\d*)")), m_edit));
        m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case DateType:
        m_edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral(R"(\d{0,4}[-/]?\d{0,2}[-/]?\d{0,2})")), m_edit));
        m_edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (ToolTipText().isEmpty()) setToolTipText(DateTip);
        if (m_edit->text().isEmpty()) setDate(QDate::currentDate());
        break;
    default:
        m_edit->setValidator(nullptr);
        m_edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    }
}

void SuperTextbox::setItemClassID(int classId)
{
    if (classId == m_itemClassID) return;
    m_itemClassID = classId > 0 ? classId : 0;
    m_item = {};
    m_dirty = m_itemClassID > 0 && !m_edit->text().isEmpty();
    updateButtons();
}

void SuperTextbox::updateButtons()
{
    m_lookupButton->setVisible(m_itemClassID > 0);
    m_listButton->setVisible(!m_items.isEmpty());
    m_lookupButton->setEnabled(!m_locked);
    m_listButton->setEnabled(!m_locked);
}

// --- value -------------------------------------------------------------------

void SuperTextbox::setShownText(const QString &text)
{
    m_edit->setText(text);
}

QVariant SuperTextbox::Text() const
{
    switch (m_dataType) {
    case DateType: {
        const QDate d = date();
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case NumberType: {
        // Text set from code that is no amount is no value (never 0).
        const QString t = m_edit->text().trimmed();
        const auto v = zq::readTypedNumber(t);
        if (v) return QVariant::fromValue(*v);
        return t.isEmpty() || t == QLatin1String("-") || t == QLatin1String(".") || t == QLatin1String("-.")
                   ? QVariant::fromValue(zq::Currency())
                   : QVariant();
    }
    default: return m_edit->text();
    }
}

void SuperTextbox::setText(const QVariant &v)
{
    const bool empty = !v.isValid() || v.isNull() ||
                       (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
    if (empty) {
        setShownText({});
        if (m_itemClassID > 0) resolve();
        return;
    }
    switch (m_dataType) {
    case DateType:
        if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
            setDate(v.toDate().isValid() ? v.toDate() : v.toDateTime().date());
        else
            setDate(parseDate(v.toString()));
        return;
    case NumberType:
        // Text is shown as given, so that what is no amount (or has more
        // decimals than one keeps) is refused by the window naming the box,
        // never turned into another number here.
        if (v.metaType().id() == QMetaType::QString) {
            const QString t = v.toString().trimmed();
            const auto exact = zq::Currency::parse(t);
            const qsizetype point = t.indexOf(QLatin1Char('.'));
            QString decimals = point < 0 ? QString() : t.mid(point + 1);
            while (decimals.endsWith(QLatin1Char('0'))) decimals.chop(1);
            if (exact && decimals.size() <= 4) setValue(*exact);
            else setShownText(t);
        } else {
            setValue(zq::Currency::fromVariant(v));
        }
        return;
    default:
        setShownText(v.toString());
        if (m_itemClassID > 0) resolve();
        return;
    }
}

QString SuperTextbox::text() const
{
    return m_edit->text();
}

QDate SuperTextbox::date() const
{
    return parseDate(m_edit->text());
}

void SuperTextbox::setDate(const QDate &date)
{
    setShownText(date.isValid() ? date.toString(DateFormat) : QString());
}

namespace {

// A sign or a point typed so far is nothing yet.
bool nothingYet(const QString &t)
{
    return t.isEmpty() || t == QLatin1String("-") || t == QLatin1String(".") || t == QLatin1String("-.");
}

}  // namespace

QString SuperTextbox::numberRefusal() const
{
    const QString t = m_edit->text().trimmed();
    if (m_dataType != NumberType || nothingYet(t)) return {};
    return zq::typedNumberRefusal(Caption().isEmpty() ? QStringLiteral("数值") : Caption(), t);
}

zq::Currency SuperTextbox::value() const
{
    const QString t = m_edit->text().trimmed();
    if (nothingYet(t)) return {};
    if (const auto v = zq::readTypedNumber(t)) return *v;
    if (m_dataType == NumberType) throw zq::Error(13, numberRefusal());
    return zq::Currency::fromString(t);
}

void SuperTextbox::setValue(zq::Currency value)
{
    setShownText(value.toString());
}

void SuperTextbox::resetDate()
{
    setDate(QDate::currentDate());
    m_edit->selectAll();
}

void SuperTextbox::normalizeDate()
{
    if (m_dataType != DateType) return;
    const QString t = m_edit->text();
    if (t.isEmpty()) return;
    const QDate d = parseDate(t);
    if (d.isValid()) {
        setShownText(d.toString(DateFormat));
        return;
    }
    // A text that is no date is refused naming the box and stays in sight
    // to be mended: putting another date there (the last good one, today's)
    // would let the next press store a date nobody typed.
    refuseDate(Caption().isEmpty() ? accessibleName() : Caption(), t);
}

bool SuperTextbox::takeTypedDate()
{
    if (m_dataType != DateType || m_locked) return true;
    const QString t = m_edit->text();
    if (t.isEmpty() || parseDate(t).isValid()) {
        normalizeDate();
        return true;
    }
    normalizeDate();
    m_edit->setFocus(Qt::OtherFocusReason);
    m_edit->selectAll();
    return false;
}

// --- archive record ----------------------------------------------------------

void SuperTextbox::resolve() const
{
    if (!m_dirty) return;
    const QString t = m_edit->text().trimmed();
    const int oldId = m_item.id;
    ItemRecord found;
    if (t.isEmpty()) {
        found = {};
    } else if (m_item.id && (t == m_item.name || t == m_item.number)) {
        found = m_item;
    } else if (const ItemFinder &finder = m_finder ? m_finder : defaultFinder()) {
        const QString conn = RemoteCnstr();
        const ItemKey first = m_showType == 1 ? ItemKey::Number : ItemKey::Name;
        const ItemKey second = m_showType == 1 ? ItemKey::Name : ItemKey::Number;
        try {
            std::optional<ItemRecord> r = finder(conn, m_itemClassID, first, t);
            if (!r) r = finder(conn, m_itemClassID, second, t);
            found = r.value_or(ItemRecord{});
        } catch (const zq::Error &) {
            // The failure goes to whoever asked, once; the text then names
            // no record rather than failing again at every read.
            m_item = {};
            m_dirty = false;
            if (oldId != 0) emit const_cast<SuperTextbox *>(this)->ItemChanged();
            throw;
        }
    }
    m_item = found;
    m_dirty = false;
    if (m_item.id != oldId) emit const_cast<SuperTextbox *>(this)->ItemChanged();
}

void SuperTextbox::resolveAndReport()
{
    try {
        resolve();
    } catch (const zq::Error &e) {
        showError(e);
        return;
    }
    // A record typed by its code (or name) then shows as the picker shows it.
    if (m_item.id != 0) {
        const QString shown = m_showType == 1 ? m_item.number : m_item.name;
        if (!shown.isEmpty() && m_edit->text() != shown) {
            m_writing = true;
            setShownText(shown);
            m_writing = false;
        }
    }
}

int SuperTextbox::ItemID() const
{
    resolve();
    return m_item.id;
}

QString SuperTextbox::ItemName() const
{
    resolve();
    return m_item.name;
}

QString SuperTextbox::ItemNumber() const
{
    resolve();
    return m_item.number;
}

ItemRecord SuperTextbox::item() const
{
    resolve();
    return m_item;
}

void SuperTextbox::setItem(const ItemRecord &record)
{
    const int oldId = m_item.id;
    m_writing = true;
    setShownText(m_showType == 1 ? record.number : record.name);
    m_writing = false;
    m_item = record;
    m_dirty = false;
    if (m_item.id != oldId) emit ItemChanged();
}

void SuperTextbox::setItemID(int id)
{
    std::optional<ItemRecord> found;
    const ItemFinder &finder = m_finder ? m_finder : defaultFinder();
    if (id != 0 && m_itemClassID > 0 && finder) found = finder(RemoteCnstr(), m_itemClassID, ItemKey::Id, id);
    if (found) setItem(*found);
    else setText(QVariant());
}

bool SuperTextbox::Lookup()
{
    if (m_itemClassID <= 0 || m_locked || !isEnabled()) return false;
    try {
        const std::unique_ptr<QObject> picker = zq::com::createObject(m_refObjectName);
        const QString search = m_showType == 1 ? m_edit->text().trimmed() : QString();
        QVariantList args{m_itemClassID, RemoteCnstr(), QVariant(), false, false, QVariant(),
                          m_userId, false, search,
                          m_ikpoSoft.compare(QLatin1String("ikpo"), Qt::CaseInsensitive) == 0};
        zq::com::call(picker.get(), QStringLiteral("ShowItem"), args);
        if (!zq::com::property(picker.get(), QStringLiteral("Isok")).toBool()) return false;
        setItem({zq::com::property(picker.get(), QStringLiteral("ItemID")).toInt(),
                 zq::com::property(picker.get(), QStringLiteral("ItemNumber")).toString(),
                 zq::com::property(picker.get(), QStringLiteral("ItemName")).toString()});
        m_edit->setFocus();
        return true;
    } catch (const zq::Error &e) {
        showError(e);
        return false;
    }
}

QString SuperTextbox::RemoteCnstr() const
{
    return m_remoteCnstr.isEmpty() ? hostConnString(parent()) : m_remoteCnstr;
}

void SuperTextbox::setDefaultItemFinder(ItemFinder finder)
{
    defaultFinder() = std::move(finder);
}

// --- settings ----------------------------------------------------------------

void SuperTextbox::setLocked(bool locked)
{
    m_locked = locked;
    m_edit->setReadOnly(locked);
    updateButtons();
}

int SuperTextbox::MaxLength() const
{
    return m_edit->maxLength() >= 32767 ? 0 : m_edit->maxLength();
}

void SuperTextbox::setMaxLength(int length)
{
    m_edit->setMaxLength(length > 0 ? length : 32767);
}

void SuperTextbox::setShowType(int type)
{
    m_showType = type;
    if (m_item.id) setItem(m_item);
}

void SuperTextbox::setPasswordChar(const QString &ch)
{
    m_passwordChar = ch.left(1);
    m_edit->setEchoMode(m_passwordChar.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
}

QString SuperTextbox::ToolTipText() const
{
    return m_edit->toolTip();
}

void SuperTextbox::setToolTipText(const QString &tip)
{
    m_edit->setToolTip(tip);
    m_caption->setToolTip(tip);
}

QColor SuperTextbox::BackColor() const
{
    return m_edit->palette().color(QPalette::Base);
}

void SuperTextbox::setBackColor(const QColor &color)
{
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, color);
    m_edit->setPalette(pal);
}

// --- list --------------------------------------------------------------------

void SuperTextbox::AddItem(const QString &text)
{
    m_items.append(text);
    m_listModel->setStringList(m_items);
    updateButtons();
}

void SuperTextbox::Clear()
{
    m_items.clear();
    m_listModel->setStringList(m_items);
    updateButtons();
}

int SuperTextbox::ListIndex() const
{
    return int(m_items.indexOf(m_edit->text()));
}

void SuperTextbox::setListIndex(int index)
{
    if (index < 0 || index >= m_items.size()) return;   // -1: no entry chosen, text stays
    setText(m_items.at(index));
}

int SuperTextbox::ListCount() const
{
    return int(m_items.size());
}

void SuperTextbox::showList()
{
    if (m_items.isEmpty() || m_locked || !isEnabled()) return;
    m_completer->setCompletionPrefix(QString());
    m_completer->complete();
}

void SuperTextbox::showCalendar()
{
    if (m_locked || !isEnabled()) return;
    auto *cal = new QCalendarWidget(this);
    cal->setWindowFlags(Qt::Popup);
    cal->setAttribute(Qt::WA_DeleteOnClose);
    // The calendar's own typing reads a text that is no date as a day
    // thousands of years away: a date is typed into the box, where it stays
    // as typed and is refused naming the box.
    cal->setDateEditEnabled(false);
    cal->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    if (date().isValid()) cal->setSelectedDate(date());
    // The day the calendar shows chosen is the box's, by the arrows as much
    // as by a click: the clerk who goes on to a press sees that date and no
    // other. A click or Enter also closes it.
    connect(cal, &QCalendarWidget::selectionChanged, this, [this, cal] {
        if (cal->selectedDate().isValid()) setDate(cal->selectedDate());
    });
    auto take = [this, cal](QDate d) {
        setDate(d);
        cal->close();
    };
    connect(cal, &QCalendarWidget::clicked, this, take);
    connect(cal, &QCalendarWidget::activated, this, take);
    m_calendar = cal;
    cal->installEventFilter(this);
    for (QWidget *part : cal->findChildren<QWidget *>()) part->installEventFilter(this);
    cal->move(m_edit->mapToGlobal(QPoint(0, m_edit->height())));
    cal->show();
    // A pop-up gets the keyboard but no focus of its own: without it the
    // arrows and a typed date would reach no day and be lost.
    cal->setFocus(Qt::PopupFocusReason);
}

void SuperTextbox::SetFocus()
{
    m_edit->setFocus(Qt::OtherFocusReason);
}

// --- keys and focus ----------------------------------------------------------

bool SuperTextbox::typedIntoCalendar(QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_calendar) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QString t = key->text();
    const bool dateKey = t.size() == 1 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                         && ((t[0].isDigit() && t[0].unicode() < 128) || t[0] == QLatin1Char('-') || t[0] == QLatin1Char('/'));
    if (!dateKey) return false;
    // The first key of a date typed over the calendar starts the box's text
    // afresh; the keys after it go to the box.
    m_calendar->close();
    m_edit->setFocus(Qt::PopupFocusReason);
    m_edit->selectAll();
    QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), t);
    QApplication::sendEvent(m_edit, &typed);
    return true;
}

bool SuperTextbox::eventFilter(QObject *watched, QEvent *event)
{
    if (m_calendar && watched != m_edit && (watched == m_calendar || m_calendar->isAncestorOf(qobject_cast<QWidget *>(watched))))
        return typedIntoCalendar(event) || QWidget::eventFilter(watched, event);
    if (watched != m_edit) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F7) {
            if (m_locked) return true;
            if (m_dataType == DateType)
                resetDate();
            else if (m_itemClassID > 0)
                Lookup();
            return true;
        }
        if ((key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down &&
                                          key->modifiers() & Qt::AltModifier)) &&
            !m_items.isEmpty()) {
            showList();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_itemClassID > 0 &&
            !m_locked && !m_edit->text().trimmed().isEmpty()) {
            // A text that names a record is taken as it is; any other opens
            // the picker instead of passing the key on.
            try {
                resolve();
            } catch (const zq::Error &e) {
                showError(e);
                return true;
            }
            if (m_item.id == 0) {
                Lookup();
                return true;
            }
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (m_dataType == DateType) {
            showCalendar();
            return true;
        }
        if (m_itemClassID > 0) {
            Lookup();
            return true;
        }
        break;
    case QEvent::FocusIn:
        // Coming back from the box's own pop-up (its list, its calendar) is
        // not entering it: what the clerk typed over the calendar stays
        // unselected, so the next key goes on after it.
        if (m_selectOnFocus && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            QTimer::singleShot(0, m_edit, &QLineEdit::selectAll);
        emit GotFocus();
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Leaving for a pop-up (the list, the calendar) or another window
        // (the picker, a message) is not leaving the box.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) break;
        normalizeDate();
        resolveAndReport();
        emit LostFocus();
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zq::ui
