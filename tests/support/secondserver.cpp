/*
 * Starts one extra database server per process on the first call of secondServer() and hands back
 * the same login afterwards. The data folder lies under tempDir(), and the server listens on a
 * port picked at run time. A login role is made through the superuser's socket login, and
 * freshAccountSet() then creates databases with that role over TCP. The function-local static owns
 * the server, so it is stopped during static destruction.
 */
#include "secondserver.h"

#include "core/error.h"
#include "database/accountsets.h"
#include "db/localserver.h"
#include "db/servertrust.h"
#include "testenv.h"

#include <QAtomicInt>
#include <QTcpServer>

#include <memory>

namespace zqtest {

namespace {

struct Running {
    std::unique_ptr<zq::db::LocalServer> server;
    SecondServer login;
    ~Running()
    {
        if (!server) return;
        // An exception leaving a destructor would end the process, so a failed stop is only
        // printed.
        try {
            server->stop();
        } catch (const zq::Error &e) {
            fprintf(stderr, "stopping the second test server: %s\n", e.what());
        }
    }
};

int freePort()
{
    // Port 0 lets the system choose; the socket closes on return, leaving the number for the
    // caller to bind.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

}  // namespace

int SecondServer::closedPort() { return freePort(); }

const SecondServer &secondServer()
{
    static Running r;
    if (r.server) return r.login;
    masterConnString();   // the run's own server first: it owns the environment
    const QString pgdata = tempDir() + QStringLiteral("/second-pg");
    r.server = std::make_unique<zq::db::LocalServer>(pgdata);
    r.server->init();
    const QString address = QStringLiteral("127.0.0.1:%1").arg(freePort());
    r.server->listen(address);
    r.server->ensureRunning();
    // This PC trusts it as a till does once its server is registered.
    zq::db::trustRoot(zq::database::ServerLogin{address, {}, {}}.address(),
                      zq::db::readRootFile(r.server->rootCertificateFile()));
    r.login = {address, QStringLiteral("head_office"), QStringLiteral("总部 pw 1")};
    // The superuser over the socket, once, makes the login as a store does.
    const zq::database::ServerLogin superuser{QStringLiteral("%1,%2").arg(r.server->socketDir()).arg(r.server->port()),
                                              zq::db::LocalServer::superUser(), QString()};
    zq::database::addLoginRole(superuser, r.login.user, r.login.password);
    zq::database::setUpSessionEnds(superuser);
    r.login.superuser = superuser.server;
    return r.login;
}

QString SecondServer::freshAccountSet() const
{
    static QAtomicInt serial;
    // The counter returns its old value, so the first name is zqt_ho_1.
    const QString name = QStringLiteral("zqt_ho_%1").arg(serial.fetchAndAddRelaxed(1) + 1);
    zq::database::createDatabaseWithSchema({server, user, password}, name);
    return name;
}

}  // namespace zqtest
