/*
 * Keeps a whole number in a line edit, whose text is the only store of the value: Value() parses
 * it at each read and setValue() writes it back clamped. Buttons, arrow keys and the wheel all go
 * through stepBy, and changed text emits Change, whether typed or set by code. An empty box is a
 * state of its own that range changes and the end of typing leave alone.
 */
#include "ui/superadjust.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace zq::ui {

SuperAdjust::SuperAdjust(QWidget *parent)
    : QWidget(parent),
      m_caption(new QLabel(this)),
      m_edit(new QLineEdit(this)),
      m_up(new QToolButton(this)),
      m_down(new QToolButton(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_caption->hide();
    m_edit->setObjectName(QStringLiteral("editor"));
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {m_up, m_down}) {
        // Without focus of their own, the buttons leave the cursor in the editor, and a click does
        // not end the typing there.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setFixedHeight(10);
    }
    auto *arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);
    row->addWidget(m_caption);
    row->addWidget(m_edit, 1);
    row->addLayout(arrows);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);

    connect(m_edit, &QLineEdit::textChanged, this, &SuperAdjust::Change);
    connect(m_edit, &QLineEdit::editingFinished, this, &SuperAdjust::clampTyped);
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
    m_edit->installEventFilter(this);
    applyRange();
}

SuperAdjust::SuperAdjust(const QString &caption, int min, int max, QWidget *parent)
    : SuperAdjust(parent)
{
    setCaption(caption);
    // Each setter moves the other bound if they cross, so the later call wins. From the initial
    // 0..100, a range of 200..500 passes through 200..200; a caption box made with 5 and 3 ends as
    // 3..3.
    setMin(min);
    setMax(max);
}

QString SuperAdjust::Caption() const { return m_caption->text(); }

void SuperAdjust::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
}

void SuperAdjust::setMin(int min)
{
    m_min = min;
    if (m_max < m_min) m_max = m_min;
    applyRange();
}

void SuperAdjust::setMax(int max)
{
    m_max = max;
    if (m_min > m_max) m_min = m_max;
    applyRange();
}

// The validator's range is stretched to include 0, because the line edit reports the end of typing
// only for acceptable text. With 5..20, a typed 3 is accepted by the validator and then raised to
// 5 by clampTyped.
void SuperAdjust::applyRange()
{
    // The validator keeps letters out; the range is enforced when the typing
    // ends, since a partial number ("-", "1" of "10") may lie outside it.
    m_edit->setValidator(new QIntValidator(std::min(m_min, 0), std::max(m_max, 0), m_edit));
    clampTyped();
}

bool SuperAdjust::isEmpty() const
{
    bool ok = false;
    m_edit->text().trimmed().toInt(&ok);
    return !ok;
}

int SuperAdjust::Value() const
{
    bool ok = false;
    const int v = m_edit->text().trimmed().toInt(&ok);
    // Clamped on reading too, so a half-typed 1 in a 5..20 box already reads 5 while the box shows
    // 1. An empty box reads 0 even where 0 lies outside the range; isEmpty() tells the difference.
    return ok ? std::clamp(v, m_min, m_max) : 0;
}

void SuperAdjust::setValue(int value)
{
    m_edit->setText(QString::number(std::clamp(value, m_min, m_max)));
}

QString SuperAdjust::Text() const { return m_edit->text(); }

void SuperAdjust::setText(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        setValue(v);
    else
        m_edit->clear();
}

void SuperAdjust::clampTyped()
{
    // Without the check an empty box would read as 0 and be filled in. Rewriting also tidies the
    // text: 007 becomes 7.
    if (!isEmpty()) setValue(Value());
}

bool SuperAdjust::Centered() const { return m_edit->alignment() & Qt::AlignHCenter; }

// Off means right-aligned, which differs from the line edit's own left alignment that holds until
// the first call.
void SuperAdjust::setCentered(bool on)
{
    m_edit->setAlignment((on ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter);
}

void SuperAdjust::SetFocus() { m_edit->setFocus(Qt::OtherFocusReason); }

void SuperAdjust::stepBy(int steps)
{
    // Guards the keys and the wheel as well, which reach this through the event filter. The ends
    // do not wrap: in 0..100 a step up from 100 stays at 100.
    if (!isEnabled() || m_edit->isReadOnly()) return;
    // From empty the first step lands on the end of the range it moves from.
    if (isEmpty())
        setValue(steps > 0 ? m_min : m_max);
    else
        setValue(Value() + steps);
}

bool SuperAdjust::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepBy(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    } else if (watched == m_edit && event->type() == QEvent::Wheel && m_edit->hasFocus()) {
        // One wheel event is one step, however far it turned.
        stepBy(static_cast<QWheelEvent *>(event)->angleDelta().y() > 0 ? 1 : -1);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zq::ui
