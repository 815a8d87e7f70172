#pragma once
// Window placement that does not rely on a window manager: a window asked
// to open maximised is first given the whole free area of its screen, so it
// is full size on a bare display too.

class QWidget;

namespace zq::ui {

// Sets the window to its screen's free area and marks it maximised; the
// caller shows it (show(), exec()).
void setMaximized(QWidget *window);
// The same, and shows it.
void showMaximized(QWidget *window);

// The program's main window, the owner of a dialog opened from its menu:
// the active window is no owner there, since under a window manager the
// click's menu has just gone and the main window is active again only a
// moment later (a dialog without an owner then opened behind it). Kept
// while that window lives; null before.
void setMainWindow(QWidget *window);
QWidget *mainWindow();

}  // namespace zq::ui
