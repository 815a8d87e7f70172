#include "app/module1.h"

namespace zq::app {

namespace {
struct ModuleState {
    common::LoginContext ctx;
    bool manager = false;
    int curYear = 0, curPeriod = 0, startYear = 0, startPeriod = 0;
};
ModuleState &state()
{
    static ModuleState s;
    return s;
}
}  // namespace

int GetUserID() { return state().ctx.userId; }
void SetUserID(int id) { state().ctx.userId = id; }
QString GetUserName() { return state().ctx.userName; }
void SetUserName(const QString &name) { state().ctx.userName = name; }
QString GetConnString() { return state().ctx.connString; }
void SetConnString(const QString &cn) { state().ctx.connString = cn; }
QString GetMasterConnString() { return state().ctx.masterConnString; }
void SetMasterConnString(const QString &cn) { state().ctx.masterConnString = cn; }
QString GetAcctName() { return state().ctx.acctName; }
void SetAcctName(const QString &name) { state().ctx.acctName = name; }
bool IsManager() { return state().manager; }
void SetIsManager(bool manager) { state().manager = manager; }
int GetCurYear() { return state().curYear; }
void SetCurYear(int year) { state().curYear = year; }
int GetCurPeriod() { return state().curPeriod; }
void SetCurPeriod(int period) { state().curPeriod = period; }
int GetStartYear() { return state().startYear; }
void SetStartYear(int year) { state().startYear = year; }
int GetStartPeriod() { return state().startPeriod; }
void SetStartPeriod(int period) { state().startPeriod = period; }

common::LoginContext loginContext() { return state().ctx; }

bool CheckRight(const QString &code, bool raise)
{
    return common::CheckRight(GetConnString(), GetUserID(), code, raise);
}

QDate GetServerDate() { return common::GetServerDate(GetConnString()); }

}  // namespace zq::app
