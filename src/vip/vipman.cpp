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

void keepContext(const QString &cn, int userId)
{
    SetConnString(cn);
    SetUserID(userId);
}

}  // namespace

void VipManComponent::VipBirthDay(const QString &rPromptString, int BirthMonth, int BirthDay)
{
    SetConnString(rPromptString);
    auto *w = new frmVip_BirthDay;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->Init(BirthMonth, BirthDay);
    w->Form_Load();
    ui::showMaximized(w);
}

void VipManComponent::VipJfzero(const QString &rPromptString, int newUserID, const QString &newUserName)
{
    keepContext(rPromptString, newUserID);
    SetUserName(newUserName);
    CheckRight(QStringLiteral("710"));
    frmVipJfSetZero dlg;
    dlg.exec();
}

void VipManComponent::VipChangeJf(const QString &pra1, int newUserID, const QString &newUserName)
{
    keepContext(pra1, newUserID);
    SetUserName(newUserName);
    CheckRight(QStringLiteral("709"));
    frmVipJf dlg;
    dlg.exec();
}

void VipManComponent::VipMan(const QString &pra1, int newUserID, const QString &newUserName)
{
    keepContext(pra1, newUserID);
    SetUserName(newUserName);
    CheckRight(QStringLiteral("B134"));
    static QPointer<frmVipMan> window;
    if (!window) {
        window = new frmVipMan;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->Form_Load();
        ui::showMaximized(window);
    } else {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

void VipManComponent::AddBogusVip(const QString &pra1, int newUserID)
{
    keepContext(pra1, newUserID);
    CheckRight(QStringLiteral("713"));
    frmVipAttrib card;
    card.Init(ReserveCard, 0);
    card.exec();
}

void VipManComponent::ModifyVip(const QString &pra1, int newUserID)
{
    keepContext(pra1, newUserID);
    CheckRight(QStringLiteral("B132"));
    frmVipAttrib card;
    card.Init(ChangeByNumber, 0);
    card.exec();
}

void VipManComponent::ChangeVipNo(const QString &pra1, int newUserID)
{
    keepContext(pra1, newUserID);
    CheckRight(QStringLiteral("712"));
    frmVipChangeVipNo dlg;
    dlg.exec();
}

void registerVipComponents()
{
    com::Registry::instance().add(QStringLiteral("ZqIkpnu_VipMan.VipMan"), [] { return new VipManComponent; });
}

}  // namespace zq::vip
