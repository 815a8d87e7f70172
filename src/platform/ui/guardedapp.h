#pragma once
// The programs' application object. An error that escapes a window's slot or
// event handler would end the program through Qt's event loop, with what the
// clerk typed still on screen; here it is shown as a message and the window
// stays as it was.

#include <QApplication>

#include <functional>

namespace zq::ui {

// Runs one delivery of an event; an error it raises is shown to the user
// (the platform's message box) and the delivery counts as not handled.
bool deliverShowingErrors(const std::function<bool()> &deliver);

class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};

}  // namespace zq::ui
