#pragma once
// The program's own PostgreSQL cluster: a private data folder, reached only
// through a Unix socket inside it, so a store runs with no administrator.

#include <QString>
#include <QStringList>

namespace zq::db {

// Where a connection goes: host is a socket folder for the local server.
struct ServerAddress {
    QString host;
    int port = 5432;
    QString user;
    QString password;
    bool local = false;
    // A Unix socket folder (the program's own cluster, or a path).
    bool viaSocket() const { return local || host.startsWith(QLatin1Char('/')); }
    // libpq options a TCP connection must carry: TLS with the server's
    // certificate checked against the root this PC registered for it, a
    // server that proves it holds the login's SCRAM verifier, or no password
    // is sent; and keepalives, so that a dead link is given up within
    // seconds. None over a socket.
    QStringList tcpOptions() const;
    // "host:port" as a message names it; "本机" for a socket.
    QString displayName() const;
};

// How soon a dead TCP link is given up, on both ends: keepalives after
// this many idle seconds, then one a second, three unanswered; data unsent
// for longer than the user timeout; a session idle inside a transaction for
// longer than its limit is ended by the server, its locks released.
inline constexpr int KeepaliveIdleSeconds = 3;
inline constexpr int KeepaliveIntervalSeconds = 1;
inline constexpr int KeepaliveCount = 3;
inline constexpr int TcpUserTimeoutMs = 6000;
inline constexpr int IdleInTransactionLimitMs = 5000;

// Why a TCP connection that reached `a` and broke off without a report
// was refused, in the clerk's words, when the server could not be verified:
// no TLS, no root registered for it, a certificate that root did not sign,
// or a login without channel binding (see serverStanding); empty when the
// server is the one registered (the link broke, or the cause is unknown).
// An error of the Other kind, not a server that cannot be found.
QString unverifiedServerMessage(const ServerAddress &a, const QString &database, int timeoutMs = 10000);
// The same for a server whose root this PC has not registered.
QString unregisteredServerMessage(const ServerAddress &a);

class LocalServer {
public:
    // The server name the login registers for the local cluster.
    static QString localName() { return QStringLiteral("(local)"); }
    // "(local)", "local", "." and an empty name all mean the local cluster.
    static bool isLocalName(const QString &server);
    // The cluster's superuser: trust on the socket, no password.
    static QString superUser() { return QStringLiteral("postgres"); }
    // The login the server's own work in an account set goes as on the
    // socket: no superuser, a member of the role that owns the sets, so
    // whatever a set holds runs with no more rights than a till's login.
    // No password, refused over TCP.
    static QString workUser() { return QStringLiteral("zq_local"); }

    // ZQ_DATA_DIR, else $XDG_DATA_HOME/ZqIkpRy (~/.local/share/ZqIkpRy).
    static QString dataDir();
    // ZQ_PGDATA, else dataDir()/pgdata.
    static QString defaultPgdata();

    explicit LocalServer(QString pgdata = defaultPgdata());

    const QString &pgdata() const { return m_pgdata; }
    QString socketDir() const { return m_pgdata; }
    // The port local programs name the socket by: 5432, also when the
    // store's network listener runs the server on another.
    int port() const;
    // The server's own port: the listener's, else 5432.
    int serverPort() const;
    ServerAddress address() const;

    bool initialised() const;
    bool running() const;
    // Creates the cluster (UTF-8, ICU locale zh-Hans-CN, socket only).
    void init();
    // Creates the cluster as a copy of `seed`, the folder of a stopped one
    // made by init(): far cheaper than init() and building its databases
    // again. The copy's socket is in its own folder.
    void initFrom(const QString &seed);
    void start();
    void stop();
    // init() when needed, then start() when not running.
    void ensureRunning();
    // Opens the cluster to the store's network: TCP on `address` only
    // ("ADDRESS[:PORT]", an address of this machine), TLS with a certificate
    // signed by the store's root (both made the first time, keys 0600),
    // scram-sha-256 logins from that address's network only, never the
    // superuser. A port another program holds is refused before anything
    // changes. A running server keeps its sessions: what it already has is
    // left as it is, other settings are reloaded, and a new address or port
    // (which only a restart applies) is refused while any session is
    // connected. Returns the network allowed; `change`, when given, says
    // what was done.
    enum class ListenChange { Started, Unchanged, Reloaded, Restarted };
    QString listen(const QString &address, ListenChange *change = nullptr);
    // Client sessions connected to the running server (0 when it does not
    // answer), this program's own look-up and the server's costing worker not counted.
    int connectedSessions() const;
    // The store's root certificate, which a till registers to trust this
    // server; empty until listen() made it.
    QString rootCertificateFile() const;
    // The network the listener allows, empty without one.
    QString listenNetwork() const;

    // PGHOST=…, PGPORT=…, PGUSER=… lines for psql.
    QString envText() const;

    // The folder of PostgreSQL's programs (initdb, pg_ctl).
    static QString binDir();

    // "ADDRESS:PORT" of the store's network listener, empty without one.
    QString listenAddress() const;

private:
    // The socket under port()'s name when the server runs on another.
    void linkSocket() const;
    // The store's root and the server certificate it signs, when missing.
    void makeCertificates() const;
    // Runs a server program, as the postgres user when we are root.
    int runTool(const QString &tool, const QStringList &args, QString *output = nullptr) const;

    QString m_pgdata;
};

}  // namespace zq::db
