#pragma once
// The library's module state: the account connection string and the
// logged-in user that the last call of UserMan handed over. Every window of
// the library reads them from here.

#include <QString>

namespace zq::users {

QString GetConnString();
void SetConnString(const QString &connString);
int GetCurUserID();
void SetCurUserID(int userId);

// Whether the logged-in user is a manager, read from t_User each time so a
// change made elsewhere counts at once.
bool IsManager();

}  // namespace zq::users
