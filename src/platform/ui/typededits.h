#pragma once
// What is typed and still open in a window (a grid cell's editor, a date
// box) is taken before a press acts on the window's data: a tool, a menu
// entry, a button by mouse, Space, Enter or its Alt key. The window's
// handler then reads what the clerk sees. A refused edit (the cell's own
// check said no, a date box holds no date) stops the press, named by the
// cell or box; the clerk mends it and presses again.
//
// Tool bands take the edits before ToolClick; the buttons of a window are
// watched application-wide from the first grid or date box made, so no
// window has to ask; so are a window's QShortcuts (Ctrl+S), an action's own
// short-cut and an entry chosen in any menu. A window acting on a key in its
// own keyPressEvent calls takeTypedEdits itself, and so does every close
// that asks whether to save: what is typed is taken first, so a cell being
// typed counts as a change and 是 stores what the window shows (or the
// close is refused naming the cell, and the window stays).

#include <QString>

class QObject;
class QWidget;

namespace zq::ui {

class FlexGrid;

// Takes the open edits of the window (or sub-window) holding `from`: true
// when nothing was refused and the press may go on.
bool takeTypedEdits(QObject *from);

// One grid's open editor: true when it was stored (or none was open, or it
// holds the cell's own text and is put away unstored);
// false when its checks refused it or had a word to say. A refusal nobody
// explained is named here (the column and the text).
bool takeGridEdit(FlexGrid *grid);

// A press that only leaves (关闭, 退出, 取消, keys exit/close/cancel) takes
// nothing: a window must always let itself be closed. The property
// "zqLeavesEdits" on a button or action says so where its name does not.
bool pressOnlyLeaves(const QObject *pressed, const QString &key = {});

// Installs the application-wide watch of button presses (once).
void watchPresses();

// Closes every shown window but `except`, each as its own close would (the
// question whether to save, its typed cell taken first), one at a time: a
// window that asks is brought to the front and named in its questions
// (AskingAbout). False, and the rest left open, as soon as one stays open;
// `kept` then gets that window's title. The program ends only after.
bool closeOtherWindows(QWidget *except, QString *kept = nullptr);

}  // namespace zq::ui
