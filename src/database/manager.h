#pragma once
// The first user of a new account set: a manager, who then adds the others.

#include "database/accountsets.h"

#include <QString>

namespace zq::database {

// Adds a manager (FManager 1) to the account set's t_User. The password is
// stored as an Argon2id hash; an empty one leaves the manager without a
// password. Returns the new user's id. Raises zq::Error when the name is
// taken or the database cannot be reached.
int addManager(const ServerLogin &login, const QString &database, const QString &userName,
               const QString &password);

}  // namespace zq::database
