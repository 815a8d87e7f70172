/*
 * Relays TCP connections from a loopback port of its own to the upstream port, holding the bytes
 * back in queues. One background thread accepts, reads and writes for all links; the constructor
 * starts it and the destructor joins it. Each chunk read is stamped with the time it falls due and
 * is written to the other side once that time has passed. Other threads reach the loop through
 * atomics alone.
 */
#pragma once
// A relay that makes a link long: for runs over a slow link to a server.

#include "database/accountsets.h"
#include "db/servertrust.h"

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

namespace zqtest {

// A TCP relay on the loopback in front of a server reached over TCP and
// TLS ("127.0.0.1:PORT") that delays every byte by the same time each way,
// as a long link does, and can be cut. The PC trusts the server's root at
// the relay's address too.
class SlowLink {
public:
    SlowLink(const QString &upstream, int delayMs) : m_delay(delayMs)
    {
        m_upstreamPort = upstream.section(QLatin1Char(':'), 1).toInt();
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // The zeroed sin_port makes bind pick a free port, which getsockname reads back for
        // m_server.
        sockaddr_in self{};
        self.sin_family = AF_INET;
        self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof self;
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&self), sizeof self) != 0 || ::listen(m_listen, 16) != 0
            || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&self), &size) != 0)
            qFatal("relay socket");
        m_server = QStringLiteral("127.0.0.1:%1").arg(ntohs(self.sin_port));
        const auto address = [](const QString &s) { return zq::database::ServerLogin{s, {}, {}}.address(); };
        zq::db::trustRoot(address(m_server), zq::db::trustedRoot(address(upstream)));
        // Started last, because run() uses the listening socket and the upstream port at once.
        m_thread = std::thread([this] { run(); });
    }
    ~SlowLink()
    {
        m_stop = true;
        // The join comes before the closing: until the thread has ended, m_links and the sockets
        // are still in its use.
        m_thread.join();
        for (Link &l : m_links) l.close();
        ::close(m_listen);
    }
    QString server() const { return m_server; }
    // Every open link closed, and new ones refused, from now on.
    void cut() { m_cut = true; }
    // The links opened through the relay so far.
    int opened() const { return m_opened; }

private:
    using Clock = std::chrono::steady_clock;
    // Bytes from one read and the earliest moment they may be passed on.
    struct Chunk {
        Clock::time_point due;
        QByteArray bytes;
    };
    struct Link {
        int client = -1, server = -1;
        std::deque<Chunk> up, down;
        void close()
        {
            if (client >= 0) ::close(client);
            if (server >= 0) ::close(server);
            // The -1 marks a closed link, which run() skips, and makes a second close() harmless.
            client = server = -1;
        }
    };
    static void sendAll(int fd, const QByteArray &bytes)
    {
        for (qsizetype at = 0; at < bytes.size();) {
            // One write may take only part of the bytes, so the loop goes on from where it
            // stopped.
            const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
            if (n <= 0) return;
            at += n;
        }
    }
    void run()
    {
        while (!m_stop) {
            if (m_cut) {
                for (Link &l : m_links) l.close();
            }
            // Entry 0 is the listener; each open link then adds two entries, client before server.
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (const Link &l : m_links)
                if (l.client >= 0) fds.push_back({l.client, POLLIN, 0}), fds.push_back({l.server, POLLIN, 0});
            // Counted before accepting: a link added below has no entries in fds until the next
            // pass.
            const size_t polled = m_links.size();
            ::poll(fds.data(), fds.size(), 5);
            if (fds[0].revents & POLLIN) {
                Link l;
                l.client = ::accept(m_listen, nullptr, nullptr);
                if (m_cut) {
                    ::close(l.client);
                } else {
                    l.server = ::socket(AF_INET, SOCK_STREAM, 0);
                    sockaddr_in to{};
                    to.sin_family = AF_INET;
                    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                    to.sin_port = htons(quint16(m_upstreamPort));
                    if (::connect(l.server, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) l.close();
                    else m_links.push_back(std::move(l)), ++m_opened;
                }
            }
            const auto now = Clock::now();
            size_t i = 1;
            for (size_t k = 0; k < polled; ++k) {
                Link &l = m_links[k];
                // Closed links got no entries above, so they must not advance i. With link 0
                // closed and link 1 open, link 1 owns entries 1 and 2.
                if (l.client < 0) continue;
                const pollfd c = fds[i++], s = fds[i++];
                char buffer[65536];
                const auto take = [&](int fd, short revents, std::deque<Chunk> &queue) {
                    if (!(revents & (POLLIN | POLLHUP))) return true;
                    const ssize_t n = ::read(fd, buffer, sizeof buffer);
                    // 0 is the peer's end of stream and below 0 an error; either closes both
                    // sides, and chunks still queued are not sent.
                    if (n <= 0) return false;
                    // The delay is constant and the clock never runs back, so each queue stays in
                    // due order and checking its front is enough. With a delay of 40 ms, a request
                    // and its answer take at least 80 ms.
                    queue.push_back({now + std::chrono::milliseconds(m_delay), QByteArray(buffer, n)});
                    return true;
                };
                if (!take(l.client, c.revents, l.up) || !take(l.server, s.revents, l.down)) {
                    l.close();
                    continue;
                }
            }
            // Read afresh, so with a delay of 0 a chunk goes out in the pass that read it.
            const auto due = Clock::now();
            for (Link &l : m_links) {
                if (l.client < 0) continue;
                while (!l.up.empty() && l.up.front().due <= due) sendAll(l.server, l.up.front().bytes), l.up.pop_front();
                while (!l.down.empty() && l.down.front().due <= due) sendAll(l.client, l.down.front().bytes), l.down.pop_front();
            }
        }
    }

    int m_delay;
    int m_upstreamPort = 0;
    int m_listen = -1;
    QString m_server;
    // Grows only: closed links keep their place.
    std::vector<Link> m_links;
    std::atomic<bool> m_stop{false}, m_cut{false};
    std::atomic<int> m_opened{0};
    std::thread m_thread;
};

}  // namespace zqtest
