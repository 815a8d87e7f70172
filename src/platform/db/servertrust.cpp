/*
 * Keeps one root certificate per server as a PEM file under the data directory, and examines
 * servers through a TLS handshake of its own on a QSslSocket. A root taken from a shown chain or
 * from a copied file is stored under the server's host and port, then read back when that server's
 * standing is asked. Both the chain reading and the standing check go through the same handshake
 * helper; the standing check continues on the encrypted socket with a PostgreSQL startup message,
 * and only after the stored root has vouched for the server.
 */
#include "db/servertrust.h"

#include "core/error.h"
#include "db/dberror.h"
#include "db/localserver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QtEndian>

#include <algorithm>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace zq::db {

namespace {

// One file per server: its host and port, in letters a file name can hold.
QString trustFileName(const ServerAddress &a)
{
    // Trimming and lower-casing let differently typed spellings of one host share a file. Host
    // "fe80::1" with port 5432 gives "fe80__1_5432.crt".
    QString name = a.host.trimmed().toLower();
    for (QChar &c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    return QStringLiteral("%1_%2.crt").arg(name).arg(a.port);
}

// Why the socket failed, in the words a failed connection uses (Qt's own
// text is English).
QString socketCause(const QSslSocket &s)
{
    switch (s.error()) {
    case QAbstractSocket::ConnectionRefusedError: return QStringLiteral("服务器没有运行，或没有在这个端口上开放");
    case QAbstractSocket::HostNotFoundError: return QStringLiteral("找不到这个服务器名称");
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::NetworkError: return QStringLiteral("网络不通或服务器没有响应");
    case QAbstractSocket::RemoteHostClosedError: return QStringLiteral("连接意外中断");
    case QAbstractSocket::SslHandshakeFailedError: return QStringLiteral("加密连接没有建立");
    default: return QStringLiteral("连接失败");
    }
}

bool isAddress(const QString &host)
{
    const QByteArray h = host.toLatin1();
    // Sixteen bytes hold the larger, IPv6 form; the parsed value is dropped, as only the success
    // of the parse matters.
    unsigned char buf[16];
    return inet_pton(AF_INET, h.constData(), buf) == 1 || inet_pton(AF_INET6, h.constData(), buf) == 1;
}

// The host's IPv4 address (else its first IPv6 one); empty when it has none.
QString resolve(const QString &host)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps the resolver from listing the same address again for datagram
    // and raw sockets.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found) return {};
    QString v4, v6;
    for (addrinfo *a = found; a; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        if (a->ai_family == AF_INET && v4.isEmpty()) {
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(a->ai_addr)->sin_addr, text, sizeof text);
            v4 = QString::fromLatin1(text);
        } else if (a->ai_family == AF_INET6 && v6.isEmpty()) {
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6 *>(a->ai_addr)->sin6_addr, text, sizeof text);
            v6 = QString::fromLatin1(text);
        }
    }
    // The list belongs to the resolver and is released once, after the chosen addresses have been
    // copied out as text.
    freeaddrinfo(found);
    return v4.isEmpty() ? v6 : v4;
}

}  // namespace

// With "shop-pc:5433" the pattern captures "shop-pc" and ":5433"; the lookup replaces the first
// part and the second is appended untouched. The original string, not the trimmed one, is returned
// wherever nothing is replaced.
QString serverByAddress(const QString &serverName)
{
    const QString name = serverName.trimmed();
    // "host:port", "host,port" or "host\instance": only the host is resolved.
    static const QRegularExpression split(QStringLiteral("^([^:,\\\\]*)(.*)$"));
    const auto m = split.match(name);
    const QString host = m.captured(1);
    const QString suffix = m.captured(2);

    const QString lower = host.toLower();
    if (host.isEmpty() || lower == QLatin1String("(local)") || lower == QLatin1String("local") ||
        host == QLatin1String("."))
        return serverName;
    if (isAddress(host)) return serverName;

    // This lookup blocks the calling thread until the resolver answers or gives up.
    const QString address = resolve(host);
    return address.isEmpty() ? serverName : address + suffix;
}

QString trustedRootFile(const ServerAddress &a)
{
    return LocalServer::dataDir() + QStringLiteral("/servers/") + trustFileName(a);
}

QSslCertificate trustedRoot(const ServerAddress &a)
{
    // A file that is missing or holds no PEM certificate yields an empty list, hence the null
    // certificate that serverStanding() reports as NotRegistered.
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(trustedRootFile(a), QSsl::Pem);
    return certs.isEmpty() ? QSslCertificate() : certs.first();
}

void trustRoot(const ServerAddress &a, const QSslCertificate &root)
{
    // A null root is refused before anything is written, so it cannot replace a registered one.
    // The directory is made on demand; mkpath also succeeds when it exists already.
    const QString path = trustedRootFile(a);
    if (root.isNull() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        throw Error(err::Database, QStringLiteral("无法登记服务器“%1”的证书：%2").arg(a.displayName(), path));
    // QSaveFile writes to a temporary file and renames it on commit, so a failure here leaves the
    // previously registered root in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(root.toPem()) < 0 || !f.commit())
        throw Error(err::Database, QStringLiteral("无法登记服务器“%1”的证书：%2").arg(a.displayName(), f.errorString()));
}

namespace {

// The server's TLS end as this PC meets it.
struct Handshake {
    bool tls = false;          // it answered PostgreSQL's TLS request with yes
    bool verified = false;     // `root` signed its certificate
    QList<QSslCertificate> chain;
};

// Connects, asks for TLS and encrypts the caller's socket, which stays open for further use. A
// server that declines TLS is a normal result with `tls` false, while a connection or handshake
// failure is thrown. The timeout applies to each wait separately, so the whole call can take
// several times as long.
Handshake handshake(QSslSocket &s, const ServerAddress &a, const QSslCertificate &root, int timeoutMs)
{
    auto fail = [&](const QString &why, DbErrorKind kind = DbErrorKind::Unreachable) {
        return Error(err::Database, QStringLiteral("无法读取服务器“%1”的证书：%2").arg(a.displayName(), why), kind);
    };
    if (a.viaSocket()) throw fail(QStringLiteral("本机服务器不用证书"));
    Handshake h;
    QList<QSslError> errors;
    QSslConfiguration conf = s.sslConfiguration();
    // Without a root there is nothing to check against, and the handshake serves only to show the
    // chain.
    if (root.isNull()) {
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
    } else {
        // The list is replaced rather than extended: a certificate issued by one of the system's
        // authorities does not pass for one signed by this root.
        conf.setCaCertificates({root});
        conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    }
    s.setSslConfiguration(conf);
    // Kept and ignored while this runs (the hook goes with it), so that the
    // handshake finishes and the chain shows.
    const QObject hook;
    // The slot holds references to local variables. `hook` is declared after `errors` and so is
    // destroyed first, which disconnects the slot before they go; the caller's socket outlives
    // both.
    QObject::connect(&s, &QSslSocket::sslErrors, &hook, [&](const QList<QSslError> &e) {
        errors += e;
        s.ignoreSslErrors();
    });
    s.connectToHost(a.host, quint16(a.port));
    if (!s.waitForConnected(timeoutMs)) throw fail(socketCause(s));
    // PostgreSQL's request for TLS; the server answers one byte.
    static const char sslRequest[8] = {0, 0, 0, 8, 0x04, char(0xd2), 0x16, 0x2f};
    s.write(sslRequest, sizeof sslRequest);
    if (!s.waitForBytesWritten(timeoutMs)) throw fail(socketCause(s));
    if (s.bytesAvailable() < 1 && !s.waitForReadyRead(timeoutMs)) throw fail(socketCause(s));
    char answer = 0;
    // Exactly one byte is taken before encryption starts. Any answer but 'S' ends here, and the
    // callers turn it into an error or NoTls.
    if (s.read(&answer, 1) != 1 || answer != 'S') return h;
    h.tls = true;
    s.startClientEncryption();
    if (!s.waitForEncrypted(timeoutMs)) throw fail(socketCause(s));
    h.chain = s.peerCertificateChain();
    // The server's name is not part of the check: the store's root signs
    // its own server only.
    h.verified = !root.isNull() && !h.chain.isEmpty()
                 && std::all_of(errors.cbegin(), errors.cend(),
                                [](const QSslError &e) { return e.error() == QSslError::HostNameMismatch; });
    return h;
}

// One message can arrive in several pieces, so reading goes on until `n` bytes are there. The
// timeout starts anew with each wait.
bool readFully(QSslSocket &s, char *into, qint64 n, int timeoutMs)
{
    for (qint64 at = 0; at < n;) {
        if (s.bytesAvailable() == 0 && !s.waitForReadyRead(timeoutMs)) return false;
        const qint64 got = s.read(into + at, n - at);
        if (got < 0) return false;
        at += got;
    }
    return true;
}

}  // namespace

QList<QSslCertificate> serverChain(const ServerAddress &a, const QSslCertificate &root, bool *verified, int timeoutMs)
{
    QSslSocket s;
    const Handshake h = handshake(s, a, root, timeoutMs);
    // The chain is already copied into `h`, so the connection can be dropped without a startup
    // message.
    s.abort();
    if (!h.tls)
        throw Error(err::Database,
                    QStringLiteral("无法读取服务器“%1”的证书：它不提供加密连接").arg(a.displayName()), DbErrorKind::Other);
    if (verified) *verified = h.verified;
    return h.chain;
}

ServerStanding serverStanding(const ServerAddress &a, const QString &database, int timeoutMs)
{
    if (a.viaSocket()) return ServerStanding::NotReached;
    const QSslCertificate root = trustedRoot(a);
    QSslSocket s;
    Handshake h;
    try {
        h = handshake(s, a, root, timeoutMs);
    } catch (const Error &) {
        return ServerStanding::NotReached;
    }
    // The order matters: `verified` is also false without TLS or without a root, so those causes
    // are ruled out first. All three tests must precede the startup message, which carries the
    // user name.
    if (!h.tls) return ServerStanding::NoTls;
    if (root.isNull()) return ServerStanding::NotRegistered;
    if (!h.verified) return ServerStanding::OtherRoot;
    // A server the root signed is asked how it takes the login: a startup
    // message (protocol 3.0, the user and the database) and its first
    // answer, read without sending any password. Only SCRAM with channel
    // binding makes the server prove it holds the login's verifier.
    QByteArray body(4, '\0');
    // The major version sits in the upper 16 bits: 3 << 16 is 196608, sent as the bytes 0, 3, 0,
    // 0.
    qToBigEndian(quint32(3 << 16), body.data());
    for (const auto &[key, value] : {std::pair{QByteArrayLiteral("user"), a.user.toUtf8()},
                                     std::pair{QByteArrayLiteral("database"), database.toUtf8()}}) {
        // Names and values each end with a zero byte, and one more zero after the loop closes the
        // list.
        body += key + '\0' + value + '\0';
    }
    body += '\0';
    QByteArray startup(4, '\0');
    // The length counts its own four bytes. User "zq" and database "shop" make a body of
    // 4+5+3+9+5+1 = 27 bytes, so 31 is sent.
    qToBigEndian(quint32(body.size() + 4), startup.data());
    startup += body;
    s.write(startup);
    char head[5];
    if (!s.waitForBytesWritten(timeoutMs) || !readFully(s, head, 5, timeoutMs)) return ServerStanding::NotReached;
    const quint32 length = qFromBigEndian<quint32>(head + 1);
    // The length includes itself but not the type byte, so 8 is the least that still holds an
    // authentication code. The upper bound limits the buffer allocated next.
    if (head[0] != 'R' || length < 8 || length > 10000) return ServerStanding::Verified;   // a report: its SQLSTATE tells
    QByteArray request(qsizetype(length - 4), '\0');
    if (!readFully(s, request.data(), request.size(), timeoutMs)) return ServerStanding::NotReached;
    s.abort();
    constexpr quint32 AuthSasl = 10;
    // Other codes, such as 0 for no password asked or 5 for MD5, offer no channel binding.
    if (qFromBigEndian<quint32>(request.constData()) != AuthSasl) return ServerStanding::NoProof;
    // The names are zero-terminated, so splitting leaves empty entries at the end, which do no
    // harm. Whole entries are compared: plain "SCRAM-SHA-256" does not match.
    const QList<QByteArray> mechanisms = request.mid(4).split('\0');
    return mechanisms.contains(QByteArrayLiteral("SCRAM-SHA-256-PLUS")) ? ServerStanding::Verified : ServerStanding::NoProof;
}

// Servers may leave the root out of the chain they send, so callers must expect a null result.
QSslCertificate rootOf(const QList<QSslCertificate> &chain)
{
    for (const QSslCertificate &c : chain)
        if (c.isSelfSigned()) return c;
    return QSslCertificate();
}

QString fingerprint(const QSslCertificate &c)
{
    // The 32 digest bytes become 64 hex digits and 31 colons, 95 characters in all.
    return QString::fromLatin1(c.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

QSslCertificate readRootFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(err::Database, QStringLiteral("无法读取根证书文件“%1”：%2").arg(path, f.errorString()));
    const QByteArray data = f.readAll();
    QList<QSslCertificate> certs = QSslCertificate::fromData(data, QSsl::Pem);
    // PEM is tried first; a binary DER file has no PEM block and yields an empty list, which leads
    // to the second attempt.
    if (certs.isEmpty()) certs = QSslCertificate::fromData(data, QSsl::Der);
    for (const QSslCertificate &c : certs)
        if (c.isSelfSigned()) return c;
    throw Error(err::Database, QStringLiteral("文件“%1”中没有根证书（请复制服务器电脑上的门店根证书文件 zq_root.crt）")
                                   .arg(path));
}

}  // namespace zq::db
