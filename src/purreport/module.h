#pragma once
// The purchase report library's module: the shared report module with the
// purchase library's options (page setup under 715, purchase prices under
// 702, the store binding read on every call).

#include "reportframe/module.h"

namespace zq::purreport::Internal {

reportframe::ReportModule &purModule();

}  // namespace zq::purreport::Internal
