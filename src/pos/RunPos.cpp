/*
 * Opens the counter's windows for a caller that passes its login along. Every entry stores the
 * login in the module state first, before any window is built or started. CallPos keeps one
 * shared, non-modal screen and returns at once; the other entries use a window on the stack and
 * return when it closes.
 */
#include "pos/RunPos.h"

#include "pos/frmGetMoney.h"
#include "pos/frmGetMoney_List.h"
#include "pos/frmMain.h"
#include "pos/module.h"
#include "ui/windowplace.h"

#include <QEventLoop>

namespace zq::pos {

namespace {

// The pointer clears itself when the window is destroyed. As CallPos sets the screen to delete
// itself on closing, a closed screen reads as null here and the next call builds a new one.
QPointer<frmMain> &shared()
{
    static QPointer<frmMain> screen;
    return screen;
}

void keepLogin(int userId, const QString &userName, const QString &cnStr)
{
    SetUserID(userId);
    SetUserName(userName);
    SetConnString(cnStr);
}

}  // namespace

RunPos::RunPos(QObject *parent) : QObject(parent) {}

frmMain *RunPos::sharedScreen() { return shared(); }

QString RunPos::AcctName() const { return module().acctName; }
void RunPos::setAcctName(const QString &name) { module().acctName = name; }

void RunPos::CallPos(int New_UserID, const QString &New_UserName, const QString &CnStr, const QString &ClassName)
{
    keepLogin(New_UserID, New_UserName, CnStr);
    module().className = ClassName;
    if (frmMain *open = shared()) {
        // Another cashier may have come: their rights and allowance.
        open->refreshCashier();
        open->raise();
        open->activateWindow();
        return;
    }
    auto *screen = new frmMain;
    screen->setAttribute(Qt::WA_DeleteOnClose);
    // Stored before startUp, so sharedScreen already answers while the screen is starting.
    shared() = screen;
    screen->startUp();
    ui::showMaximized(screen);
    screen->askForTillSettings();
}

void RunPos::CallGetMoney(int New_UserID, const QString &New_UserName, const QString &CnStr)
{
    keepLogin(New_UserID, New_UserName, CnStr);
    frmGetMoney takings;
    takings.init(0, QString());
    takings.exec();
}

void RunPos::CallGetMoneyList(int New_UserID, const QString &New_UserName, const QString &CnStr)
{
    keepLogin(New_UserID, New_UserName, CnStr);
    frmGetMoney_List history;
    history.init(0);
    ui::setMaximized(&history);
    history.exec();
}

void RunPos::ModifyPosBill(int BillID, int New_UserID, const QString &New_UserName, const QString &CnStr)
{
    keepLogin(New_UserID, New_UserName, CnStr);
    // Lives on the stack, so it must not get the delete-on-close attribute CallPos uses. It is not
    // entered in shared() either, and an open shared screen stays the shared one.
    frmMain screen;
    screen.setBillID(BillID);
    screen.setWindowModality(Qt::ApplicationModal);
    screen.startUp();
    // Modal: returns when the window closes.
    QEventLoop loop;
    connect(&screen, &frmMain::closed, &loop, &QEventLoop::quit);
    ui::showMaximized(&screen);
    loop.exec();
}

}  // namespace zq::pos
