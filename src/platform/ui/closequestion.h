#pragma once
// The close of a window that takes typing but keeps no bill of its own
// (settings, a drawer's takings, a member's card): what is still in edit
// is taken first, and when something typed is unsaved the clerk is asked
// "数据已经改变，是否保存改变？": 是 stores what the window shows (a
// refused save keeps it open, named by the save), 否 closes storing
// nothing, 取消 keeps the window as it is.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace zq::ui {

// Whether `window` may close now; `changed` is asked after the open edits
// are taken, `save` runs on 是 and says whether it stored.
bool mayCloseAfterAsking(QWidget *window, const std::function<bool()> &changed, const std::function<bool()> &save);

// What the boxes, ticks, choices and grid cells under `window` hold, by
// their names, but those under `skip` (a grid's own editor counts as its
// cell): compared with the same taken when the window was filled, it tells
// whether anything was typed since.
QStringList typedState(const QWidget *window, const QList<const QWidget *> &skip = {});

}  // namespace zq::ui
