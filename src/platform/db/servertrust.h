#pragma once
// The store servers this PC trusts: for each server it reaches over TCP,
// the root certificate that signed that server's certificate. A connection
// verifies the server against it before any password step, so a machine
// that took the server's address gets nothing usable for a password.
// Certificates are public: kept as plain PEM files beside the program's data.

#include <QList>
#include <QSslCertificate>
#include <QString>

namespace zq::db {

struct ServerAddress;

// The server name as the program's windows connect to it (what
// zq_getip.getip's ReplaceIp gives): the local server, an address and a
// name that does not resolve come back unchanged; a host name becomes its
// IPv4 (else IPv6) address, keeping a ":port", ",port" or "\\instance"
// suffix. A root is trusted under the name and under this.
QString serverByAddress(const QString &serverName);

// The file holding the root trusted for `a` (it need not exist yet).
QString trustedRootFile(const ServerAddress &a);
// The root trusted for `a`; null when none is registered.
QSslCertificate trustedRoot(const ServerAddress &a);
// Keeps `root` as the one trusted for `a`, replacing any before it.
void trustRoot(const ServerAddress &a, const QSslCertificate &root);

// The certificates the server at `a` shows in its TLS handshake, read
// without logging in: no startup message, no user name, no password.
// With a `root`, `verified` tells whether the server's certificate is one
// it signed. Throws naming the server when it cannot be reached or speaks
// no TLS.
QList<QSslCertificate> serverChain(const ServerAddress &a, const QSslCertificate &root = QSslCertificate(),
                                   bool *verified = nullptr, int timeoutMs = 10000);
// How the server at `a` stands against the root this PC registered for it,
// found out by a handshake of the program's own and never from libpq's
// words (which are in the PC's language): it speaks no TLS, this PC has no
// root for it, the root did not sign its certificate, it takes the login
// without SCRAM channel binding (so it proves nothing about the password),
// or it is the one the root signed and asks for such a proof (or refuses
// the login with a report, whose SQLSTATE tells why). The user and
// `database` go only to a server the root signed, and no password or proof
// goes at all. NotReached when the handshake did not come that far.
enum class ServerStanding { NotReached, NoTls, NotRegistered, OtherRoot, NoProof, Verified };
ServerStanding serverStanding(const ServerAddress &a, const QString &database, int timeoutMs = 10000);
// The self-signed certificate of a chain (the store's root); null if none.
QSslCertificate rootOf(const QList<QSslCertificate> &chain);
// The SHA-256 fingerprint as the server PC prints it: "AB:CD:…".
QString fingerprint(const QSslCertificate &c);
// A root certificate file the user copied from the server PC; throws
// naming the file when it holds no CA certificate.
QSslCertificate readRootFile(const QString &path);

}  // namespace zq::db
