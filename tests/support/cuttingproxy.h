#pragma once
// A proxy in front of the test server, on a Unix socket, that cuts one
// connection at a chosen point of a commit: for saves whose answer is lost.

#include "core/error.h"
#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/localserver.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace zqtest {

// Where the link of the connection that sends the marked statement is cut;
// AtFirstStatement cuts a new link at the first statement after its login,
// whatever it is (the driver's own, as it sets the session up).
enum class Cut { BeforeStatement, AfterStatement, AfterCommit, AtFirstStatement };

// A proxy on a Unix socket in front of the test server that reads the
// messages going through and cuts one connection at a chosen point: before
// the marked statement reaches the server, after it but before COMMIT, or
// after COMMIT, the server's answers withheld.
class CuttingProxy {
public:
    CuttingProxy(Cut cut, QByteArray marker) : m_cut(cut), m_marker(std::move(marker))
    {
        const zq::db::LocalServer server;
        const std::string upstream = QStringLiteral("%1/.s.PGSQL.%2").arg(server.socketDir()).arg(server.port()).toStdString();
        std::strncpy(m_upstream.sun_path, upstream.c_str(), sizeof m_upstream.sun_path - 1);
        m_upstream.sun_family = AF_UNIX;
        sockaddr_un self{};
        self.sun_family = AF_UNIX;
        const std::string path = QStringLiteral("%1/.s.PGSQL.%2").arg(m_dir.path()).arg(server.port()).toStdString();
        std::strncpy(self.sun_path, path.c_str(), sizeof self.sun_path - 1);
        m_listen = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&self), sizeof self) != 0 || ::listen(m_listen, 8) != 0)
            ADD_FAILURE() << "proxy socket " << path;
        m_port = server.port();
        m_thread = std::thread([this] { run(); });
    }
    ~CuttingProxy()
    {
        m_stop = true;
        m_thread.join();
        for (Link &l : m_links) l.close();
        ::close(m_listen);
    }
    // The connection string of `through`, over the proxy.
    QString connString(const QString &through) const
    {
        zq::db::ConnectionString cs(through);
        cs.setValue(QStringLiteral("Server"), QStringLiteral("%1,%2").arg(m_dir.path()).arg(m_port));
        cs.setValue(QStringLiteral("User ID"), zq::db::LocalServer::superUser());
        return cs.toString();
    }
    bool didCut() const { return m_done; }
    // New links closed at once, as by a server that is down, while true.
    void refuseNewLinks(bool refuse) { m_refuse = refuse; }
    // Run on the proxy's thread as the link is cut, before the client sees it.
    void onCut(std::function<void()> step) { m_onCut = std::move(step); }

private:
    struct Link {
        int client = -1, server = -1;
        QByteArray fromClient, fromServer;
        bool started = false, marked = false, synced = false;
        void close()
        {
            if (client >= 0) ::close(client);
            if (server >= 0) ::close(server);
            client = server = -1;
        }
    };
    static void sendAll(int fd, const QByteArray &bytes)
    {
        for (qsizetype at = 0; at < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
            if (n <= 0) return;
            at += n;
        }
    }
    static qsizetype lengthAt(const QByteArray &b, qsizetype at)
    {
        const auto *u = reinterpret_cast<const unsigned char *>(b.constData() + at);
        return qsizetype(u[0]) << 24 | qsizetype(u[1]) << 16 | qsizetype(u[2]) << 8 | qsizetype(u[3]);
    }
    // Whole messages of the client: forwarded, or the link cut.
    void fromClient(Link &l)
    {
        for (;;) {
            const qsizetype head = l.started ? 1 : 0;
            if (l.fromClient.size() < head + 4) return;
            const qsizetype size = head + lengthAt(l.fromClient, head);
            if (l.fromClient.size() < size) return;
            const QByteArray message = l.fromClient.left(size);
            l.fromClient.remove(0, size);
            l.started = true;
            const char type = head ? message[0] : 0;
            if (!m_done && m_cut == Cut::AtFirstStatement && (type == 'Q' || type == 'P')) return cutLink(l);
            if (!m_done && type == 'P' && message.contains(m_marker)) {
                l.marked = true;
                if (m_cut == Cut::BeforeStatement) return cutLink(l);
            }
            if (l.marked && !m_done && type == 'P' && message.contains(QByteArray("COMMIT\0", 7))
                && m_cut == Cut::AfterStatement)
                return cutLink(l);
            if (l.marked && type == 'S') l.synced = true;
            sendAll(l.server, message);
        }
    }
    // The server's answers: withheld once the commit went, the link cut when
    // the server is ready again.
    void fromServer(Link &l)
    {
        for (;;) {
            if (l.fromServer.size() < 5) return;
            const qsizetype size = 1 + lengthAt(l.fromServer, 1);
            if (l.fromServer.size() < size) return;
            const QByteArray message = l.fromServer.left(size);
            l.fromServer.remove(0, size);
            if (l.synced && !m_done && m_cut == Cut::AfterCommit) {
                if (message[0] == 'Z') return cutLink(l);
                continue;
            }
            sendAll(l.client, message);
        }
    }
    void cutLink(Link &l)
    {
        m_done = true;
        if (m_onCut) m_onCut();
        l.close();
    }
    void run()
    {
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            const size_t polled = m_links.size();
            for (const Link &l : m_links)
                if (l.client >= 0) fds.push_back({l.client, POLLIN, 0}), fds.push_back({l.server, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                Link l;
                l.client = ::accept(m_listen, nullptr, nullptr);
                if (m_refuse) {
                    ::close(l.client);
                    continue;
                }
                l.server = ::socket(AF_UNIX, SOCK_STREAM, 0);
                if (::connect(l.server, reinterpret_cast<const sockaddr *>(&m_upstream), sizeof m_upstream) != 0) l.close();
                else m_links.push_back(l);
            }
            size_t i = 1;
            for (size_t k = 0; k < polled; ++k) {
                Link &l = m_links[k];
                if (l.client < 0) continue;
                const pollfd c = fds[i++], s = fds[i++];
                char buffer[16384];
                if (c.revents & (POLLIN | POLLHUP)) {
                    const ssize_t n = ::read(l.client, buffer, sizeof buffer);
                    if (n <= 0) { l.close(); continue; }
                    l.fromClient.append(buffer, n);
                    fromClient(l);
                }
                if (l.client >= 0 && (s.revents & (POLLIN | POLLHUP))) {
                    const ssize_t n = ::read(l.server, buffer, sizeof buffer);
                    if (n <= 0) { l.close(); continue; }
                    l.fromServer.append(buffer, n);
                    fromServer(l);
                }
            }
        }
    }

    Cut m_cut;
    QByteArray m_marker;
    QTemporaryDir m_dir{QStringLiteral("/tmp/zqcut-XXXXXX")};
    sockaddr_un m_upstream{};
    int m_listen = -1;
    int m_port = 0;
    std::vector<Link> m_links;
    std::atomic<bool> m_stop{false}, m_done{false}, m_refuse{false};
    std::function<void()> m_onCut;
    std::thread m_thread;
};

// A marked save whose link is cut as it commits, both ways. Cut after its
// last statement it is not saved ("未保存：", nothing stored) and a second
// press stores it once; cut after COMMIT it is found saved (no error, one
// save notice) and stored once. `save(cs, round)` saves on the connection
// string given and raises what the save raises; `stored(round)` counts what
// round 0 (cut after the statement) or 1 (after COMMIT) stored.
inline void expectLostAnswersSettled(const QString &direct, const std::function<void(const QString &, int)> &save,
                                     const std::function<int(int)> &stored)
{
    const struct {
        const char *name;
        Cut cut;
        bool saved;
    } cuts[] = {{"after the statement", Cut::AfterStatement, false}, {"after COMMIT", Cut::AfterCommit, true}};
    QStringList notices;
    zq::db::setSaveNotice([&](const QString &text) { notices << text; });
    for (int round = 0; round < 2; ++round) {
        const auto &c = cuts[round];
        SCOPED_TRACE(c.name);
        notices.clear();
        zq::db::closeIdleConnections();
        QString said;
        {
            CuttingProxy proxy(c.cut, QByteArray("zq_SaveKey (FKey"));
            try {
                save(proxy.connString(direct), round);
            } catch (const zq::Error &e) {
                said = e.description();
            }
            EXPECT_TRUE(proxy.didCut());
            zq::db::closeIdleConnections();
        }
        if (c.saved) {
            EXPECT_TRUE(said.isEmpty()) << said.toStdString();
            EXPECT_EQ(notices.size(), 1);
        } else {
            EXPECT_TRUE(said.startsWith(QStringLiteral("未保存："))) << said.toStdString();
            EXPECT_EQ(stored(round), 0);
            save(direct, round);
        }
        EXPECT_EQ(stored(round), 1);
    }
    zq::db::setSaveNotice({});
}

}  // namespace zqtest
