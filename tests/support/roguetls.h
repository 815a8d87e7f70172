#pragma once
// A machine at a store server's address with a TLS certificate of its own,
// as a rogue would set one up: it takes TLS, offers SCRAM (with channel
// binding too, which it can satisfy since it owns the TLS end) and answers
// with iteration count 1, so that a client proof would cost it two hashes a
// guess. It notes whether any client sent it a proof. Made without channel
// binding, it offers plain SCRAM only, as a server that proves nothing.

#include "acceptloop.h"
#include "testenv.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace zqtest {

// A listening TCP socket on 127.0.0.1, its port picked by the system.
inline int listenOnLoopback(int *port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), size) != 0 || ::listen(fd, 8) != 0)
        ADD_FAILURE() << "loopback socket";
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &size);
    *port = ntohs(a.sin_port);
    return fd;
}

class RogueTlsServer {
public:
    explicit RogueTlsServer(bool channelBinding = true) : m_channelBinding(channelBinding)
    {
        const QString key = m_dir.path() + QStringLiteral("/rogue.key"), crt = m_dir.path() + QStringLiteral("/rogue.crt");
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                 QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-subj"),
                 QStringLiteral("/CN=ZqIkpRy store root"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), crt});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) ADD_FAILURE() << p.readAll().toStdString();
        QFile k(key), c(crt);
        if (k.open(QIODevice::ReadOnly)) m_key = QSslKey(k.readAll(), QSsl::Rsa);
        if (c.open(QIODevice::ReadOnly)) m_cert = QSslCertificate(c.readAll());
        if (m_key.isNull() || m_cert.isNull()) ADD_FAILURE() << "rogue certificate";

        m_listen = listenOnLoopback(&m_port);
        m_loop.start(m_listen, [this](int fd) {
            ++m_connections;
            serve(fd);
        });
    }
    ~RogueTlsServer()
    {
        m_loop.stop();
        ::close(m_listen);
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // Its certificate, a root of its own.
    QString certificateFile() const { return m_dir.path() + QStringLiteral("/rogue.crt"); }
    int connections() const { return m_connections; }
    // A client came as far as its first SCRAM message (it trusted us).
    bool gotScramStart() const { return m_scramStart; }
    bool gotProof() const { return m_proof; }

private:
    static bool readExactly(QSslSocket &s, char *into, qint64 n)
    {
        for (qint64 at = 0; at < n;) {
            if (s.bytesAvailable() == 0 && !s.waitForReadyRead(5000)) return false;
            const qint64 got = s.read(into + at, n - at);
            if (got < 0) return false;
            at += got;
        }
        return true;
    }
    static quint32 be32(const char *at)
    {
        quint32 v;
        std::memcpy(&v, at, 4);
        return ntohl(v);
    }
    static QByteArray message(char type, const QByteArray &body)
    {
        QByteArray m(1, type);
        const quint32 n = htonl(quint32(body.size() + 4));
        m.append(reinterpret_cast<const char *>(&n), 4);
        return m + body;
    }
    static QByteArray int32(quint32 v)
    {
        v = htonl(v);
        return QByteArray(reinterpret_cast<const char *>(&v), 4);
    }
    // A typed message of the client: its type and body.
    static bool readMessage(QSslSocket &s, char *type, QByteArray *body)
    {
        char head[5];
        if (!readExactly(s, head, 5)) return false;
        *type = head[0];
        const quint32 n = be32(head + 1);
        if (n < 4 || n > 100000) return false;
        body->resize(qsizetype(n - 4));
        return readExactly(s, body->data(), n - 4);
    }
    void serve(int fd)
    {
        QSslSocket s;
        if (!s.setSocketDescriptor(fd)) return;
        char request[8];
        if (!readExactly(s, request, 8)) return;
        if (be32(request + 4) != 80877103u) return;
        s.write("S", 1);
        s.waitForBytesWritten(5000);
        QSslConfiguration conf = s.sslConfiguration();
        conf.setLocalCertificate(m_cert);
        conf.setPrivateKey(m_key);
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        s.setSslConfiguration(conf);
        s.startServerEncryption();
        if (!s.waitForEncrypted(5000)) return;
        // The startup message: its length, then the rest.
        char len[4];
        if (!readExactly(s, len, 4)) return;
        QByteArray startup(qsizetype(be32(len) - 4), '\0');
        if (!readExactly(s, startup.data(), startup.size())) return;
        s.write(message('R', int32(10) + (m_channelBinding ? QByteArray("SCRAM-SHA-256-PLUS\0SCRAM-SHA-256\0\0", 34)
                                                            : QByteArray("SCRAM-SHA-256\0\0", 15))));
        s.flush();
        char type = 0;
        QByteArray body;
        if (!readMessage(s, &type, &body) || type != 'p') return;
        m_scramStart = true;
        const qsizetype r = body.indexOf(",r=");
        const QByteArray nonce = r < 0 ? QByteArray() : body.mid(r + 3);
        s.write(message('R', int32(11) + "r=" + nonce + "rogue,s=" + QByteArray("saltsalt").toBase64() + ",i=1"));
        s.flush();
        if (readMessage(s, &type, &body) && type == 'p' && body.contains(",p=")) m_proof = true;
    }
    bool m_channelBinding;
    QTemporaryDir m_dir{tempDir() + QStringLiteral("/rogue-tls-XXXXXX")};
    QSslKey m_key;
    QSslCertificate m_cert;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_scramStart{false}, m_proof{false};
    std::atomic<int> m_connections{0};
    AcceptLoop m_loop;   // last: stopped before the members its thread uses go
};

}  // namespace zqtest
