#pragma once
// The bill entry library's module state: the login context RunBill.Init
// hands over and the open period, shared by every window of the library and
// read at each use, so a later Init reaches the windows already open.

#include <QDate>
#include <QString>

namespace zq::bills {

// The login context of the library, and the open period read from the
// account set: every way into the library (RunBill, a window created by
// its program id) hands it over first.
void InitModule(const QString &connString, int userId, const QString &userName);

QString GetConnString();
void SetConnString(const QString &connString);
int GetUserID();
void SetUserID(int userId);
QString GetUserName();
void SetUserName(const QString &userName);
int GetCurYear();
void SetCurYear(int year);
int GetCurPeriod();
void SetCurPeriod(int period);

// The rights check of this library: refusals name the right ("没有“审核采购入库单”的权限！").
bool CheckRight(const QString &code, bool raiseIfDenied = true);
// A new work key for a window's rows in the shared work tables.
QString GetNewWorkKey();
QDate GetServerDate();

// Checks (check true) or unchecks a customer bill at the window's press:
// the right `rightCode` first, and a server out of reach on the way told
// as the bill not checked (unchecked). False, the refusal shown, when the
// bill was checked, blanked out or gone already.
bool checkCustomerBill(int kind, int interId, bool check, const QString &rightCode);

}  // namespace zq::bills
