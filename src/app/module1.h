#pragma once
// The main program's module state: the login context and the accounting
// period for the whole run, and the routines every window of the program
// shares.

#include "common/context.h"

#include <QDate>
#include <QString>

class QWidget;

namespace zq::app {

int GetUserID();
void SetUserID(int id);
QString GetUserName();
void SetUserName(const QString &name);
QString GetConnString();
void SetConnString(const QString &cn);
QString GetMasterConnString();
void SetMasterConnString(const QString &cn);
QString GetAcctName();
void SetAcctName(const QString &name);
bool IsManager();
void SetIsManager(bool manager);
int GetCurYear();
void SetCurYear(int year);
int GetCurPeriod();
void SetCurPeriod(int period);
int GetStartYear();
void SetStartYear(int year);
int GetStartPeriod();
void SetStartPeriod(int period);

// The whole context at once, as components receive it.
common::LoginContext loginContext();

// A manager passes; anyone else needs the grant. Refuses with
// "对不起，您没有此操作权限！" (raised when `raise`, else false).
bool CheckRight(const QString &code, bool raise = true);
QDate GetServerDate();

}  // namespace zq::app
