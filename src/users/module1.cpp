/*
 * Keeps one connection string and one current user id for the whole process, which IsManager
 * combines into a fresh check.
 */
#include "users/module1.h"

#include "common/context.h"

namespace zq::users {

namespace {
struct ModuleState {
    QString connString;
    int curUserId = 0;
};

ModuleState &state()
{
    // Created on first use, so it does not depend on the start-up order of other globals.
    static ModuleState s;
    return s;
}
}  // namespace

QString GetConnString() { return state().connString; }
void SetConnString(const QString &connString) { state().connString = connString; }
int GetCurUserID() { return state().curUserId; }
void SetCurUserID(int userId) { state().curUserId = userId; }

bool IsManager() { return common::isManager(GetConnString(), GetCurUserID()); }

}  // namespace zq::users
