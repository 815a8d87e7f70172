/*
 * Keeps one process-wide login context and open period for the bill windows and wraps the shared
 * helpers so that callers need not pass the connection string or user. InitModule fills the state;
 * the rights check, work key, server date and customer bill check then read the connection from it
 * at each call. InitModule or the setters therefore have to run before them.
 */
#include "bills/module.h"

#include "billdata/PublicData.h"
#include "common/billmonth.h"
#include "common/context.h"
#include "db/recordset.h"
#include "db/savescope.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

namespace zq::bills {

namespace {
struct ModuleState {
    QString connString;
    int userId = 0;
    QString userName;
    int curYear = 0;
    int curPeriod = 0;
};

ModuleState &state()
{
    // Built on the first call and kept until the program ends, so the references handed out stay
    // valid.
    static ModuleState s;
    return s;
}
}  // namespace

QString GetConnString() { return state().connString; }
void SetConnString(const QString &connString) { state().connString = connString; }
int GetUserID() { return state().userId; }
void SetUserID(int userId) { state().userId = userId; }
QString GetUserName() { return state().userName; }
void SetUserName(const QString &userName) { state().userName = userName; }
int GetCurYear() { return state().curYear; }
void SetCurYear(int year) { state().curYear = year; }
int GetCurPeriod() { return state().curPeriod; }
void SetCurPeriod(int period) { state().curPeriod = period; }

void InitModule(const QString &connString, int userId, const QString &userName)
{
    SetConnString(connString);
    SetUserID(userId);
    SetUserName(userName);
    // The period is read here once. GetCurYear and GetCurPeriod return this stored copy until
    // InitModule or a setter runs again.
    const common::OpenMonth open = common::openMonth(connString);
    SetCurYear(open.year);
    SetCurPeriod(open.month);
}

bool CheckRight(const QString &code, bool raiseIfDenied)
{
    // The clerk is told which right he lacks.
    static const common::RightMessages refusal{QString::fromUtf8(common::kNamedNoRight),
                                               QString::fromUtf8(common::kNamedNoRight)};
    return common::CheckRight(GetConnString(), GetUserID(), code, raiseIfDenied, refusal);
}

QString GetNewWorkKey() { return common::GetNewWorkKey(GetConnString()); }

QDate GetServerDate() { return common::GetServerDate(GetConnString()); }

bool checkCustomerBill(int kind, int interId, bool check, const QString &rightCode)
{
    int done = 0;
    {
        const db::SaveScope checking(check ? db::SaveAction::Check : db::SaveAction::Uncheck);
        CheckRight(rightCode);
        billdata::PublicData data;
        data.Init(GetConnString());
        const QString id = QString::number(interId);
        done = check ? data.CheckBill(kind, id, GetUserID()) : data.UnCheckBill(kind, id, GetUserID());
    }
    // The inner block has ended by now, so the save scope is gone before a message box waits for
    // the user. A result of 0 means no bill was changed.
    if (done != 0) return true;
    ui::MsgBox(check ? QStringLiteral("单据已经审核、作废或不存在，不能审核！")
                     : QStringLiteral("单据没有审核、已经作废或不存在，不能反审核！"),
               ui::mb::Information);
    return false;
}

}  // namespace zq::bills
