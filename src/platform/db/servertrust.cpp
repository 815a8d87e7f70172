#include "db/servertrust.h"

#include "core/error.h"
#include "db/dberror.h"
#include "db/localserver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QSslSocket>

#include <algorithm>

namespace zq::db {

namespace {

// One file per server: its host and port, in letters a file name can hold.
QString trustFileName(const ServerAddress &a)
{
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

}  // namespace

QString trustedRootFile(const ServerAddress &a)
{
    return LocalServer::dataDir() + QStringLiteral("/servers/") + trustFileName(a);
}

QSslCertificate trustedRoot(const ServerAddress &a)
{
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(trustedRootFile(a), QSsl::Pem);
    return certs.isEmpty() ? QSslCertificate() : certs.first();
}

void trustRoot(const ServerAddress &a, const QSslCertificate &root)
{
    const QString path = trustedRootFile(a);
    if (root.isNull() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        throw Error(err::Database, QStringLiteral("无法登记服务器“%1”的证书：%2").arg(a.displayName(), path));
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(root.toPem()) < 0 || !f.commit())
        throw Error(err::Database, QStringLiteral("无法登记服务器“%1”的证书：%2").arg(a.displayName(), f.errorString()));
}

QList<QSslCertificate> serverChain(const ServerAddress &a, const QSslCertificate &root, bool *verified, int timeoutMs)
{
    auto fail = [&](const QString &why, DbErrorKind kind = DbErrorKind::Unreachable) {
        return Error(err::Database, QStringLiteral("无法读取服务器“%1”的证书：%2").arg(a.displayName(), why), kind);
    };
    if (a.viaSocket()) throw fail(QStringLiteral("本机服务器不用证书"));
    QSslSocket s;
    QList<QSslError> errors;
    QSslConfiguration conf = s.sslConfiguration();
    if (root.isNull()) {
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
    } else {
        conf.setCaCertificates({root});
        conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    }
    s.setSslConfiguration(conf);
    // The errors are kept and the handshake finished, so the chain shows.
    QObject::connect(&s, &QSslSocket::sslErrors, &s, [&](const QList<QSslError> &e) {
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
    if (s.read(&answer, 1) != 1 || answer != 'S') throw fail(QStringLiteral("它不提供加密连接"), DbErrorKind::Other);
    s.startClientEncryption();
    if (!s.waitForEncrypted(timeoutMs)) throw fail(socketCause(s));
    const QList<QSslCertificate> chain = s.peerCertificateChain();
    s.abort();
    if (verified) {
        // The server's name is not part of the check: the store's root
        // signs its own server only.
        *verified = !root.isNull() && !chain.isEmpty()
                    && std::all_of(errors.cbegin(), errors.cend(),
                                   [](const QSslError &e) { return e.error() == QSslError::HostNameMismatch; });
    }
    return chain;
}

QSslCertificate rootOf(const QList<QSslCertificate> &chain)
{
    for (const QSslCertificate &c : chain)
        if (c.isSelfSigned()) return c;
    return QSslCertificate();
}

QString fingerprint(const QSslCertificate &c)
{
    return QString::fromLatin1(c.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

QSslCertificate readRootFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(err::Database, QStringLiteral("无法读取根证书文件“%1”：%2").arg(path, f.errorString()));
    const QByteArray data = f.readAll();
    QList<QSslCertificate> certs = QSslCertificate::fromData(data, QSsl::Pem);
    if (certs.isEmpty()) certs = QSslCertificate::fromData(data, QSsl::Der);
    for (const QSslCertificate &c : certs)
        if (c.isSelfSigned()) return c;
    throw Error(err::Database, QStringLiteral("文件“%1”中没有根证书（请复制服务器电脑上 scripts/server status 显示的根证书文件）")
                                   .arg(path));
}

}  // namespace zq::db
