#pragma once
// The thread of a test's stand-in server: each connection accepted on a
// listening socket is handed to `serve`, one at a time, until the loop is
// stopped (at the latest when it is destroyed).

#include <atomic>
#include <functional>
#include <thread>
#include <poll.h>
#include <sys/socket.h>

namespace zqtest {

class AcceptLoop {
public:
    AcceptLoop() = default;
    AcceptLoop(const AcceptLoop &) = delete;
    AcceptLoop &operator=(const AcceptLoop &) = delete;
    ~AcceptLoop() { stop(); }

    void start(int listenFd, std::function<void(int fd)> serve)
    {
        m_thread = std::thread([this, listenFd, serve = std::move(serve)] {
            while (!m_stop) {
                pollfd p{listenFd, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0) continue;
                const int fd = ::accept(listenFd, nullptr, nullptr);
                if (fd >= 0) serve(fd);
            }
        });
    }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace zqtest
