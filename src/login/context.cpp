/*
 * Holds the process-wide login state and copies it out as a snapshot for components.
 */
#include "login/context.h"

namespace zq::login {

LoginState &state()
{
    static LoginState s;
    return s;
}

common::LoginContext currentContext()
{
    const LoginState &s = state();
    common::LoginContext c;
    c.connString = s.cnstr;
    // An empty id, as before a login, converts to 0.
    c.userId = s.userId.toInt();
    c.userName = s.userName;
    c.acctName = s.acctName;
    c.masterConnString = s.masterCnstr;
    c.remoteHost = s.remoteHost;
    c.pcName = s.pcName;
    return c;
}

}  // namespace zq::login
