#include "outside/getip.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace zq::outside {

namespace {

bool isAddress(const QString &host)
{
    const QByteArray h = host.toLatin1();
    unsigned char buf[16];
    return inet_pton(AF_INET, h.constData(), buf) == 1 || inet_pton(AF_INET6, h.constData(), buf) == 1;
}

// The host's IPv4 address (else its first IPv6 one); empty when it has none.
QString resolve(const QString &host)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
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
    freeaddrinfo(found);
    return v4.isEmpty() ? v6 : v4;
}

}  // namespace

QString GetIp::GetFileVer(const QString &path) const
{
    Q_UNUSED(path);
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty()) version = QString::fromLatin1(FallbackProgramVersion);
    QStringList parts = version.split(QLatin1Char('.'));
    while (parts.size() < 4) parts.append(QStringLiteral("0"));
    return parts.mid(0, 4).join(QLatin1Char('.'));
}

QString GetIp::ReplaceIp(const QString &serverName) const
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

    const QString address = resolve(host);
    return address.isEmpty() ? serverName : address + suffix;
}

}  // namespace zq::outside
