#pragma once
// zq_getip.getip: the program's version and the address of a server name.

#include <QObject>
#include <QString>

namespace zq::outside {

// The version reported when the application sets none.
inline constexpr const char *FallbackProgramVersion = "6.5.0.0";

class GetIp : public QObject {
    Q_OBJECT
public:
    explicit GetIp(QObject *parent = nullptr) : QObject(parent) {}

    // The running program's version as four dotted numbers ("6.5.20110901.0").
    // Every program file of an installation carries the same version, so
    // the path only names which one is asked about.
    Q_INVOKABLE QString GetFileVer(const QString &path) const;

    // The server name to put into a connection string: the local server,
    // an address and a name that does not resolve come back unchanged; a
    // host name becomes its IPv4 (else IPv6) address, keeping a ":port" or
    // "\instance" suffix.
    Q_INVOKABLE QString ReplaceIp(const QString &serverName) const;
};

}  // namespace zq::outside
