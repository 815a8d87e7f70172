/*
 * Sets the module's user id and connection string before running the modal window, which is built
 * without arguments; a registered factory makes the component.
 */
#include "users/userman.h"

#include "com/registry.h"
#include "users/frmUser.h"
#include "users/module1.h"

namespace zq::users {

void UserManComponent::UserMan(const QString &NewPromptString, int CurUserID)
{
    SetCurUserID(CurUserID);
    SetConnString(NewPromptString);
    frmUser window;
    window.exec();
}

void registerUserComponents()
{
    com::Registry::instance().add(QStringLiteral("zq_User_Ikpnu.UserMan"), [] { return new UserManComponent; });
}

}  // namespace zq::users
