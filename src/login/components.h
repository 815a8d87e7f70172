#pragma once
// The login library's components:
//   ZqIkp_Login.Login                 login, operator change, passwords
//   ZqIKPRy_UpdateGrade.UpdateDb      account-set upgrade the login starts
// The login window also creates zq_getip.getip (zq::outside::registerComponents).

namespace zq::login {

// Registers both; calling it again does no harm.
void registerLoginComponents();

}  // namespace zq::login
