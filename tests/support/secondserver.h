#pragma once
// A second private PostgreSQL server for the running test executable,
// reached as another machine's server is: over TCP on a local port, with a
// login role and its password (TLS as the store's listener sets it up).
// Started on first use, stopped when the executable ends.

#include <QString>

namespace zqtest {

struct SecondServer {
    QString server;     // "127.0.0.1:PORT", as a link setting names it
    QString user;
    QString password;
    QString superuser;  // the server as its superuser reaches it (its socket)
    // A new account set on it with the whole schema; its database name.
    QString freshAccountSet() const;
    // A port on which nothing listens.
    static int closedPort();
};
const SecondServer &secondServer();

}  // namespace zqtest
