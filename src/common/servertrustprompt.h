#pragma once
// Registers the root certificate this PC trusts for a store or head-office
// server, asking the user: the root file copied from the server PC, or, for
// a server this PC never registered, the root the server shows once its
// fingerprint was compared with the one the server PC prints (scripts/server
// status). A registered server showing another root is refused naming it;
// only a root file replaces the registered root.

#include <QString>

namespace zq::common {

// True when the root for `server` ("host:port") is registered now or was
// already; false when the user declined or the root does not fit the
// server (the user was told why). The local server needs none. Throws when
// the server cannot be reached and no root file is given.
bool trustServerRoot(const QString &server, const QString &rootFile = {});

}  // namespace zq::common
