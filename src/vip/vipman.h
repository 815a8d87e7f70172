#pragma once
// The library's component "ZqIkpnu_VipMan.VipMan": each member keeps the
// caller's login context in the module and opens one member window. Each
// checks its own right, whoever calls: the list B134, points adjustment
// 709, zeroing 710, card change 712, reserve member 713, change by card
// number B132. The birthday list only reads.

#include <QObject>
#include <QString>

namespace zq::vip {

class VipManComponent : public QObject {
    Q_OBJECT
public:
    explicit VipManComponent(QObject *parent = nullptr) : QObject(parent) {}

    // A new modeless list for each call.
    Q_INVOKABLE void VipBirthDay(const QString &rPromptString, int BirthMonth, int BirthDay);
    Q_INVOKABLE void VipJfzero(const QString &rPromptString, int newUserID, const QString &newUserName);
    Q_INVOKABLE void VipChangeJf(const QString &pra1, int newUserID, const QString &newUserName);
    // The member archive window, modeless, one for the process.
    Q_INVOKABLE void VipMan(const QString &pra1, int newUserID, const QString &newUserName);
    Q_INVOKABLE void AddBogusVip(const QString &pra1, int newUserID);
    Q_INVOKABLE void ModifyVip(const QString &pra1, int newUserID);
    Q_INVOKABLE void ChangeVipNo(const QString &pra1, int newUserID);
};

// Registers ZqIkpnu_VipMan.VipMan.
void registerVipComponents();

}  // namespace zq::vip
