#pragma once
// The stock-management build's report module: the login values
// RunReport::Init hands over and the routines its windows and data classes
// share. The stock report library's windows it opens are given this module,
// so neither library reads or writes the other's login.

#include "reportframe/module.h"

namespace zq::stockman {

reportframe::ReportModule &stockManModule();

}  // namespace zq::stockman
