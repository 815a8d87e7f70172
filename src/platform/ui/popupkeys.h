#pragma once
// Esc with a drop-down list open (a combo box's list, a completer's list, a
// calendar) closes the list only. Qt closes such a list while it asks who
// wants the key (the shortcut override) and then hands the same key press to
// the window below, whose dialog takes it as "cancel" and closes with all
// that was typed. The guard drops that second delivery; the next Esc closes
// the dialog as before.

namespace zq::ui {

// Installs the guard on the application (once; later calls do nothing).
// Every program calls it at start, before its first window.
void keepEscapeInPopups();

}  // namespace zq::ui
