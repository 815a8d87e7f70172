#include "ui/dateedit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace zq::ui {

namespace {

const QString Format = QStringLiteral("yyyy-MM-dd");
constexpr int Start[] = {0, 5, 8};
constexpr int Width[] = {4, 2, 2};

int sectionOf(int pos) { return pos < 5 ? 0 : pos < 8 ? 1 : 2; }

}  // namespace

DateEdit::DateEdit(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(Format);
}

QString DateEdit::impossibleText() const
{
    const QString text = lineEdit()->text().trimmed();
    return QDate::fromString(text, Format).isValid() ? QString() : text;
}

QValidator::State DateEdit::validate(QString &input, int &pos) const
{
    // Qt's check would move a day past the month's end to its last day.
    if (input.size() == Format.size() && !QDate::fromString(input, Format).isValid()) return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void DateEdit::show(const QString &text, int cursor)
{
    const QDate date = QDate::fromString(text, Format);
    // A date the box can hold becomes its value; any other text stays as
    // typed and leaves the value alone.
    if (date.isValid() && date >= minimumDate() && date <= maximumDate()) setDate(date);
    // Unheard by the spin box, which would put a valid section back as the
    // cursor moves on.
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(cursor);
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
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !impossibleText().isEmpty()) {
        // The dialog's default button refuses it; the box keeps it as typed.
        event->ignore();
        return;
    }
    m_section = -1;
    m_typed.clear();
    QDateEdit::keyPressEvent(event);
}

void DateEdit::focusInEvent(QFocusEvent *event)
{
    m_section = -1;
    m_typed.clear();
    QDateEdit::focusInEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    m_section = -1;
    m_typed.clear();
    // The spin box would put its last date back: the text stays for the
    // refusal that names the box.
    if (!impossibleText().isEmpty()) {
        QWidget::focusOutEvent(event);
        return;
    }
    QDateEdit::focusOutEvent(event);
}

void DateEdit::mousePressEvent(QMouseEvent *event)
{
    m_section = -1;
    m_typed.clear();
    QDateEdit::mousePressEvent(event);
}

QString impossibleDateRefusal(const DateEdit *box, const QString &caption)
{
    const QString text = box->impossibleText();
    if (text.isEmpty()) return {};
    QString name = caption.trimmed();
    while (name.endsWith(QChar(0xFF1A)) || name.endsWith(QLatin1Char(':'))) name.chop(1);
    return QStringLiteral("%1“%2”不是有效的日期！").arg(name, text);
}

}  // namespace zq::ui
