#pragma once
// Types into widgets the way a keyboard does: one key event per key, Shift
// pressed and held for each capital letter, every event sent to the widget
// that has the keys and passed up its parents when left there.

#include "ui/flexgrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <functional>

namespace zqtest {

inline void sendKey(QWidget *to, QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString &text = {})
{
    QKeyEvent event(type, key, mods, text);
    QApplication::sendEvent(to, &event);
}

// `target` answers where the next key goes (it may change while typing).
inline void typeKeys(const std::function<QWidget *()> &target, const QString &text)
{
    for (QChar ch : text) {
        const bool capital = ch.isUpper();
        if (capital) sendKey(target(), QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        const int key = ch.isLetter() && ch.unicode() < 128 ? Qt::Key_A + (ch.toUpper().unicode() - 'A') : ch.unicode();
        const Qt::KeyboardModifiers mods = capital ? Qt::ShiftModifier : Qt::NoModifier;
        sendKey(target(), QEvent::KeyPress, key, mods, QString(ch));
        sendKey(target(), QEvent::KeyRelease, key, mods, QString(ch));
        if (capital) sendKey(target(), QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    }
}

// Into a grid's current cell: the first key opens the cell editor, the rest
// go to the editor, as they do for a clerk.
inline void typeIntoGrid(zq::ui::FlexGrid *grid, const QString &text)
{
    typeKeys([grid]() -> QWidget * { return grid->isEditing() ? grid->editorWidget() : grid; }, text);
}

// Return in a grid, to its cell editor while one is open.
inline void pressReturnInGrid(zq::ui::FlexGrid *grid)
{
    sendKey(grid->isEditing() ? grid->editorWidget() : grid, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier,
            QStringLiteral("\r"));
}

// A cell typed as a clerk does it: chosen, typed into and left with Return.
inline void typeIntoCell(zq::ui::FlexGrid *grid, int row, int col, const QString &text)
{
    grid->Select(row, col);
    grid->setFocus();
    typeIntoGrid(grid, text);
    pressReturnInGrid(grid);
}

}  // namespace zqtest
