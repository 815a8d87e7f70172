#pragma once
// Drives a modal window from a test: the window's exec() blocks, so the
// test's steps run from a timer once the window is the active modal one.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace zqtest {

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
    timer->start();
}

}  // namespace zqtest
