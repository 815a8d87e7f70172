#pragma once
// Drives a modal window from a test: the window's exec() blocks, so the
// test's steps run from a timer once the window is the active modal one.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

namespace zqtest {

// Timers still waiting for their window. A test that fails before its window
// opens must not leave one behind to act, with dangling captures, on a later
// test's window.
inline std::vector<QPointer<QTimer>> &pendingModalTimers()
{
    static std::vector<QPointer<QTimer>> timers;
    return timers;
}

// Report windows ask for their criteria on their first activation, which the
// test main keeps from them (it would come inside whatever dialog a test opens
// next). A test of that first activation lets it through until it ends.
inline bool &reportWindowsActivate()
{
    static bool on = false;
    return on;
}
inline void letReportWindowsActivate() { reportWindowsActivate() = true; }

// Called as each test ends.
inline void dropPendingModals()
{
    reportWindowsActivate() = false;
    for (const QPointer<QTimer> &t : pendingModalTimers())
        if (t) delete t.data();
    pendingModalTimers().clear();
}

// Runs `act` on the first modal window of type W once it is shown (and,
// when `ready` is given, once it says so).
template <class W>
void whenModal(std::function<void(W *)> act, std::function<bool(W *)> ready = {})
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act, ready] {
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!w || !w->isVisible() || (ready && !ready(w))) return;
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    pendingModalTimers().emplace_back(timer);
    timer->start();
}

}  // namespace zqtest
