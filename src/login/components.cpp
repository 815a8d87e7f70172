/*
 * Ties two component names to factories in the shared registry; each factory call builds a new
 * object.
 */
#include "login/components.h"

#include "com/registry.h"
#include "login/login.h"
#include "login/updatedb.h"

namespace zq::login {

void registerLoginComponents()
{
    auto &r = com::Registry::instance();
    r.add(QStringLiteral("ZqIkp_Login.Login"), [] { return new LoginObject; });
    r.add(QStringLiteral("ZqIKPRy_UpdateGrade.UpdateDb"), [] { return new UpdateDb; });
}

}  // namespace zq::login
