/*
 * Entry points that other modules reach through the component registry to open the member windows.
 * A command first stores the caller's login in module-wide state, then opens its window, which
 * gets no login as an argument. Dialogs and cards block until closed, while the birthday list and
 * the archive window return at once.
 */
#include "vip/vipman.h"

#include "com/registry.h"
#include "ui/windowplace.h"
#include "vip/dialogs.h"
#include "vip/frmVipAttrib.h"
#include "vip/frmVipMan.h"
#include "vip/frmVip_BirthDay.h"
#include "vip/module.h"

#include <QPointer>

namespace zq::vip {

namespace {

// Every command runs on the caller's account and user, and only with its right.
void enterAs(const QString &cn, int userId, const QString &right, const QString *userName = nullptr)
{
    // CheckRight receives only the right, so the login must be stored before it runs. Without a
    // userName, the name set by an earlier command stays.
    SetConnString(cn);
    SetUserID(userId);
    if (userName) SetUserName(*userName);
    CheckRight(right);
}

template <class Dialog>
void runDialog()
{
    Dialog dlg;
    dlg.exec();
}

void runCard(CardMode mode)
{
    frmVipAttrib card;
    card.Init(mode, 0);
    card.exec();
}

}  // namespace

void VipManComponent::VipBirthDay(const QString &rPromptString, int BirthMonth, int BirthDay)
{
    SetConnString(rPromptString);
    // On the heap because the modeless window outlives this call; WA_DeleteOnClose then frees it.
    auto *w = new frmVip_BirthDay;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->Init(BirthMonth, BirthDay);
    w->Form_Load();
    ui::showMaximized(w);
}

void VipManComponent::VipJfzero(const QString &rPromptString, int newUserID, const QString &newUserName)
{
    enterAs(rPromptString, newUserID, QStringLiteral("710"), &newUserName);
    runDialog<frmVipJfSetZero>();
}

void VipManComponent::VipChangeJf(const QString &pra1, int newUserID, const QString &newUserName)
{
    enterAs(pra1, newUserID, QStringLiteral("709"), &newUserName);
    runDialog<frmVipJf>();
}

void VipManComponent::VipMan(const QString &pra1, int newUserID, const QString &newUserName)
{
    enterAs(pra1, newUserID, QStringLiteral("B134"), &newUserName);
    // Shared by all component instances. Closing the window deletes it and QPointer turns null, so
    // the next call builds a new one instead of touching a dangling pointer.
    static QPointer<frmVipMan> window;
    if (!window) {
        window = new frmVipMan;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->Form_Load();
        ui::showMaximized(window);
    } else {
        // Already open: only brought to the front, without a second Form_Load.
        window->show();
        window->raise();
        window->activateWindow();
    }
}

void VipManComponent::AddBogusVip(const QString &pra1, int newUserID)
{
    enterAs(pra1, newUserID, QStringLiteral("713"));
    runCard(ReserveCard);
}

void VipManComponent::ModifyVip(const QString &pra1, int newUserID)
{
    enterAs(pra1, newUserID, QStringLiteral("B132"));
    runCard(ChangeByNumber);
}

void VipManComponent::ChangeVipNo(const QString &pra1, int newUserID)
{
    enterAs(pra1, newUserID, QStringLiteral("712"));
    runDialog<frmVipChangeVipNo>();
}

void registerVipComponents()
{
    // The factory makes a new, parentless component on each call.
    com::Registry::instance().add(QStringLiteral("ZqIkpnu_VipMan.VipMan"), [] { return new VipManComponent; });
}

}  // namespace zq::vip
