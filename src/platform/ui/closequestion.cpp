#include "ui/closequestion.h"

#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/typededits.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <optional>

namespace zq::ui {

bool mayCloseAfterAsking(QWidget *window, const std::function<bool()> &changed, const std::function<bool()> &save)
{
    // A cell or box being typed is part of what the window shows; one its
    // checks refuse keeps the window, named.
    if (!takeTypedEdits(window)) return false;
    if (!changed()) return true;
    const int answer = MsgBox(QStringLiteral("数据已经改变，是否保存改变？"), mb::YesNoCancel | mb::Question);
    if (answer == mb::No) return true;
    if (answer != mb::Yes) return false;
    return save();
}

namespace {

bool skipped(const QWidget *w, const QWidget *window, const QList<const QWidget *> &skip)
{
    // A pop-up of a box (a date box's calendar, made when first shown) is
    // the box's, not typing of the window's.
    if (w->window() != window) return true;
    for (const QWidget *p = w; p && p != window; p = p->parentWidget()) {
        if (skip.contains(p)) return true;
        // A grid's editor, or a box placed over its cell, writes the cell.
        if (p != w && qobject_cast<const FlexGrid *>(p)) return true;
    }
    return false;
}

// What a box, tick, choice or grid holds; nothing for any other widget.
std::optional<QString> stateOf(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w)) return e->text();
    if (auto *e = qobject_cast<const QPlainTextEdit *>(w)) return e->toPlainText();
    if (auto *e = qobject_cast<const QTextEdit *>(w)) return e->toPlainText();
    if (auto *c = qobject_cast<const QComboBox *>(w)) return QString::number(c->currentIndex()) + c->currentText();
    if (auto *d = qobject_cast<const QDateTimeEdit *>(w)) return d->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(w); b && b->isCheckable())
        return QString::number(int(b->isChecked()));
    if (auto *g = qobject_cast<const FlexGrid *>(w)) {
        QStringList cells;
        for (int r = 0; r < g->Rows(); ++r)
            for (int c = 0; c < g->Cols(); ++c) cells << g->TextMatrix(r, c);
        return QString::number(g->Rows()) + QLatin1Char('\x1f') + cells.join(QLatin1Char('\x1f'));
    }
    return std::nullopt;
}

}  // namespace

QStringList typedState(const QWidget *window, const QList<const QWidget *> &skip)
{
    QStringList out;
    if (!window) return out;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (skipped(w, window, skip)) continue;
        // A combo's own line edit is the combo's text.
        if (qobject_cast<const QComboBox *>(w->parentWidget()) && qobject_cast<const QLineEdit *>(w)) continue;
        if (qobject_cast<const QDateTimeEdit *>(w->parentWidget()) && qobject_cast<const QLineEdit *>(w)) continue;
        if (const auto state = stateOf(w)) out << w->objectName() + QLatin1Char('=') + *state;
    }
    // Raising a widget (a tab page shown) reorders its parent's children.
    out.sort();
    return out;
}

}  // namespace zq::ui
