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
    // libpq options a TCP connection must carry: TLS, and a server that
    // proves it holds the login's SCRAM verifier, or no password is sent.
    // None over a socket.
    QStringList securityOptions() const;
    // "host:port" as a message names it.
    QString displayName() const;
};

// A failed connection's message in the clerk's words when the server could
// not be verified (no TLS, or no channel binding; an error of the Other
// kind, not a server that cannot be found); empty otherwise.
QString unverifiedServerMessage(const ServerAddress &a, const QString &driverText);

class LocalServer {
public:
    // The server name the login registers for the local cluster.
    static QString localName() { return QStringLiteral("(local)"); }
    // "(local)", "local", "." and an empty name all mean the local cluster.
    static bool isLocalName(const QString &server);
    // The cluster's superuser: trust on the socket, no password.
    static QString superUser() { return QStringLiteral("postgres"); }

    // ZQ_DATA_DIR, else $XDG_DATA_HOME/ZqIkpRy (~/.local/share/ZqIkpRy).
    static QString dataDir();
    // ZQ_PGDATA, else dataDir()/pgdata.
    static QString defaultPgdata();

    explicit LocalServer(QString pgdata = defaultPgdata());

    const QString &pgdata() const { return m_pgdata; }
    QString socketDir() const { return m_pgdata; }
    // 5432 unless the store's network listener set another (the socket's
    // name follows it).
    int port() const;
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
    // made the first time (key 0600), scram-sha-256 logins from that
    // address's network only, never the superuser. Takes effect at the next
    // start; restarts a running server. Returns the network allowed.
    QString listen(const QString &address);
    // The network the listener allows, empty without one.
    QString listenNetwork() const;

    // PGHOST=…, PGPORT=…, PGUSER=… lines for psql.
    QString envText() const;

    // The folder of PostgreSQL's programs (initdb, pg_ctl).
    static QString binDir();

private:
    // Runs a server program, as the postgres user when we are root.
    int runTool(const QString &tool, const QStringList &args, QString *output = nullptr) const;

    QString m_pgdata;
};

}  // namespace zq::db
