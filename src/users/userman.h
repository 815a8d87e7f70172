#pragma once
// The library's component: "zq_User_Ikpnu.UserMan", whose member UserMan
// opens the user and rights manager for an account set and a logged-in user.

#include <QObject>
#include <QString>

namespace zq::users {

class UserManComponent : public QObject {
    Q_OBJECT
public:
    explicit UserManComponent(QObject *parent = nullptr) : QObject(parent) {}

    // Shows the manager modally; returns when it is closed.
    Q_INVOKABLE void UserMan(const QString &NewPromptString, int CurUserID);
};

// Registers zq_User_Ikpnu.UserMan.
void registerUserComponents();

}  // namespace zq::users
