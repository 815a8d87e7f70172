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

}  // namespace zq::ui
