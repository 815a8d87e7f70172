#include "ui/dateedit.h"
#include "ui/typededits.h"

#include "ui/msgbox.h"

#include <QCalendarWidget>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>

namespace zq::ui {

namespace {

const QString Format = QStringLiteral("yyyy-MM-dd");
constexpr int Start[] = {0, 5, 8};
constexpr int Width[] = {4, 2, 2};

int sectionOf(int pos) { return pos < 5 ? 0 : pos < 8 ? 1 : 2; }

// A caption as a refusal names it: no access key ("(&T)" or "&"), inner
// spaces or colon.
QString plainCaption(QString caption)
{
    caption.remove(QRegularExpression(QStringLiteral("[(（]&.[)）]"))).remove(QLatin1Char('&')).remove(QLatin1Char(' ')).remove(QChar(0x3000));
    while (caption.endsWith(QChar(0xFF1A)) || caption.endsWith(QLatin1Char(':'))) caption.chop(1);
    return caption;
}

}  // namespace

DateEdit::DateEdit(QWidget *parent) : DateEdit(QDate(2000, 1, 1), parent) {}

DateEdit::DateEdit(const QDate &date, QWidget *parent) : QDateEdit(date, parent)
{
    watchPresses();
    setDisplayFormat(Format);
    m_before = this->date();
    // Any date set other than by typing (by the window, an arrow key, the
    // calendar) is the one a later impossible text leaves in place.
    connect(this, &QDateEdit::dateChanged, this, [this](QDate d) {
        if (!m_typing) m_before = d;
    });
    lineEdit()->installEventFilter(this);
}

bool DateEdit::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (watched == lineEdit()) {
        // Clicks on the text go to the line edit, not to the box: each
        // starts the typing afresh at the section clicked. While the text is
        // no date the line edit takes them unheard by the date edit, which
        // would read the text again as the cursor changes section and show
        // its date over it.
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) restart();
        const bool mouse = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick
                           || t == QEvent::MouseButtonRelease || t == QEvent::MouseMove;
        if (mouse && !impossibleText().isEmpty()) {
            const QSignalBlocker quiet(watched);
            watched->event(event);
            return true;
        }
    } else if (m_calendar && t == QEvent::KeyPress && m_calendar->isAncestorOf(qobject_cast<QWidget *>(watched))) {
        // A date typed over the calendar goes into the box, where a text
        // that is no date stays as typed: the calendar's own typing reads
        // one as a day thousands of years away.
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128) {
            m_calendar->hide();
            setFocus(Qt::PopupFocusReason);
            restart();
            lineEdit()->setCursorPosition(0);
            typeDigit(text[0]);
            return true;
        }
    } else if (m_calendar && watched == m_calendar && t == QEvent::Hide) {
        // The calendar closed without a pick sets the date it opened on
        // again, which shows it over the text.
        keepText([&] { watched->event(event); });
        return true;
    }
    return QDateEdit::eventFilter(watched, event);
}

void DateEdit::watchCalendar()
{
    if (m_calendar || !calendarPopup()) return;
    if (QCalendarWidget *calendar = calendarWidget()) {
        m_calendar = calendar->window();
        if (m_calendar == window()) {
            m_calendar = nullptr;
            return;
        }
        calendar->setDateEditEnabled(false);
        m_calendar->installEventFilter(this);
        for (QWidget *part : calendar->findChildren<QWidget *>()) part->installEventFilter(this);
        calendar->installEventFilter(this);
    }
}

QString DateEdit::impossibleText() const
{
    if (displayFormat() != Format) return {};
    const QString text = lineEdit()->text().trimmed();
    const QDate d = QDate::fromString(text, Format);
    return d.isValid() && d >= minimumDate() && d <= maximumDate() ? QString() : text;
}

QString DateEdit::caption() const
{
    if (!m_caption.isEmpty()) return plainCaption(m_caption);
    if (QWidget *top = window()) {
        for (QLabel *label : top->findChildren<QLabel *>())
            if (label->buddy() == this) return plainCaption(label->text());
        for (QFormLayout *form : top->findChildren<QFormLayout *>())
            if (auto *label = qobject_cast<QLabel *>(form->labelForField(const_cast<DateEdit *>(this))))
                return plainCaption(label->text());
    }
    return QStringLiteral("日期");
}

QValidator::State DateEdit::validate(QString &input, int &pos) const
{
    // Qt's check would move a day past the month's end to its last day.
    if (displayFormat() == Format && input.size() == Format.size() && !QDate::fromString(input, Format).isValid())
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void DateEdit::fixup(QString &input) const
{
    // Qt's mending would show 2027-02-28 for 2027-02-30 (on Tab, a click on
    // another section): the text stays as typed.
    if (displayFormat() == Format && input.size() == Format.size() && !QDate::fromString(input, Format).isValid())
        return;
    QDateEdit::fixup(input);
}

bool DateEdit::focusNextPrevChild(bool next)
{
    // Tab leaves the box, as it leaves every other box, rather than going
    // through Qt's sections and mending the text on the way.
    if (displayFormat() != Format) return QDateEdit::focusNextPrevChild(next);
    return QWidget::focusNextPrevChild(next);
}

void DateEdit::restart()
{
    m_section = -1;
    m_typed.clear();
}

void DateEdit::show(const QString &text, int cursor)
{
    const QDate date = QDate::fromString(text, Format);
    // A date the box can hold becomes its value; any other text stays as
    // typed and puts back the date from before the typing, never one met
    // on the way to it (2026-02-03 on the way to 2026-02-30).
    m_typing = true;
    setDate(date.isValid() && date >= minimumDate() && date <= maximumDate() ? date : m_before);
    m_typing = false;
    {
        // Unheard by the spin box, which would put a valid section back as
        // the cursor moves on.
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(text);
        lineEdit()->setCursorPosition(cursor);
    }
    emit textTyped(text);
}

void DateEdit::typeDigit(QChar digit)
{
    QString text = lineEdit()->text();
    if (text.size() != Format.size()) text = date().toString(Format);
    if (m_section < 0) {
        const int from = lineEdit()->hasSelectedText() ? lineEdit()->selectionStart() : lineEdit()->cursorPosition();
        m_section = sectionOf(from);
        m_typed.clear();
    }
    m_typed += digit;
    const int s = m_section;
    text.replace(Start[s], Width[s], m_typed.right(Width[s]).rightJustified(Width[s], QLatin1Char('0')));
    if (m_typed.size() >= Width[s] && s < 2) {
        m_section = s + 1;
        m_typed.clear();
        show(text, Start[s + 1]);
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setSelection(Start[s + 1], Width[s + 1]);
        return;
    }
    show(text, Start[s] + Width[s]);
}

void DateEdit::nextSection()
{
    const int s = m_section < 0 ? sectionOf(lineEdit()->cursorPosition()) : m_section;
    const bool typedHere = m_section >= 0 && !m_typed.isEmpty();
    m_typed.clear();
    if (s >= 2 || (!typedHere && m_section >= 0)) return;
    m_section = s + 1;
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setSelection(Start[s + 1], Width[s + 1]);
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    // Another form set on the box is Qt's to type into.
    if (displayFormat() != Format) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    const QString t = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && t.size() == 1 && t[0].isDigit() && t[0].unicode() < 128) {
        typeDigit(t[0]);
        event->accept();
        return;
    }
    if (plain && t.size() == 1 && (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('/') || t[0] == QLatin1Char('.'))) {
        nextSection();
        event->accept();
        return;
    }
    if (plain && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)) {
        // Takes back the section's last digit; Qt's own would leave a part
        // of a date that it then reads as another day.
        QString text = lineEdit()->text();
        if (text.size() != Format.size()) text = date().toString(Format);
        if (m_section < 0 || m_typed.isEmpty()) {
            const int from = lineEdit()->hasSelectedText() ? lineEdit()->selectionStart() : lineEdit()->cursorPosition();
            m_section = m_section < 0 ? sectionOf(from) : m_section;
            m_typed = text.mid(Start[m_section], Width[m_section]);
        }
        m_typed.chop(1);
        const int s = m_section;
        text.replace(Start[s], Width[s], m_typed.right(Width[s]).rightJustified(Width[s], QLatin1Char('0')));
        show(text, Start[s] + Width[s]);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !impossibleText().isEmpty()) {
        // The dialog's default button refuses it; the box keeps it as typed.
        event->ignore();
        return;
    }
    restart();
    const bool cursorKey = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right
                           || event->key() == Qt::Key_Home || event->key() == Qt::Key_End;
    if (cursorKey && !impossibleText().isEmpty()) {
        // Moved unheard by the date edit, as a click is.
        const QSignalBlocker quiet(lineEdit());
        static_cast<QObject *>(lineEdit())->event(event);
        return;
    }
    watchCalendar();
    keepText([&] { QDateEdit::keyPressEvent(event); });
    // A date taken with Enter is the one a later impossible text keeps.
    if (enter) m_before = date();
}

void DateEdit::keepText(const std::function<void()> &handle)
{
    const QString kept = impossibleText();
    const QDate was = date();
    handle();
    // The date edit reads its text again on these and shows its date over
    // a text that is no date: it comes back unless the date really changed.
    if (!kept.isEmpty() && date() == was && lineEdit()->text() != kept) {
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(kept);
    }
}

void DateEdit::focusInEvent(QFocusEvent *event)
{
    restart();
    if (impossibleText().isEmpty()) m_before = date();
    keepText([&] { QDateEdit::focusInEvent(event); });
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    restart();
    // The spin box would put its last date back: the text stays for the
    // refusal that names the box.
    if (!impossibleText().isEmpty()) {
        // The line edit still hears it (its cursor stops blinking), unheard
        // by the spin box.
        {
            const QSignalBlocker quiet(lineEdit());
            static_cast<QObject *>(lineEdit())->event(event);
        }
        QWidget::focusOutEvent(event);
        return;
    }
    QDateEdit::focusOutEvent(event);
    m_before = date();
}

void DateEdit::mousePressEvent(QMouseEvent *event)
{
    restart();
    watchCalendar();
    keepText([&] { QDateEdit::mousePressEvent(event); });
}

void DateEdit::showEvent(QShowEvent *event)
{
    // Its tab page brought back, say.
    keepText([&] { QDateEdit::showEvent(event); });
}

QString impossibleDateRefusal(const DateEdit *box, const QString &caption)
{
    const QString text = box->impossibleText();
    if (text.isEmpty()) return {};
    return QStringLiteral("%1“%2”不是有效的日期！").arg(plainCaption(caption.trimmed()), text);
}

namespace {

DateEdit *firstImpossible(const QWidget *window)
{
    for (DateEdit *box : window->findChildren<DateEdit *>()) {
        if (!box->isEnabledTo(window) || box->impossibleText().isEmpty()) continue;
        // Put away by the window, not merely on a page out of sight.
        bool away = false;
        for (const QWidget *w = box; w && w != window && !away; w = w->parentWidget())
            away = w->isHidden() && !qobject_cast<QStackedWidget *>(w->parentWidget());
        if (!away) return box;
    }
    return nullptr;
}

}  // namespace

QString impossibleDateIn(const QWidget *window)
{
    const DateEdit *box = firstImpossible(window);
    return box ? impossibleDateRefusal(box, box->caption()) : QString();
}

bool refuseImpossibleDates(QWidget *window)
{
    DateEdit *box = firstImpossible(window);
    if (!box) return true;
    MsgBox(impossibleDateRefusal(box, box->caption()), mb::Exclamation);
    // The pages that hold the box come up, so the focus can reach it.
    for (QWidget *w = box; w && w != window; w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (!stack) continue;
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget())) tabs->setCurrentWidget(w);
        else stack->setCurrentWidget(w);
    }
    box->setFocus();
    return false;
}

}  // namespace zq::ui
