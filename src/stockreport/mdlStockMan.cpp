/*
 * Builds the library's one report module on first use and returns it thereafter.
 */
#include "stockreport/mdlStockMan.h"

namespace zq::stockreport::Internal {

reportframe::ReportModule &stockModule()
{
    static reportframe::ReportModule module({.pageSetRight = QStringLiteral("715")});
    return module;
}

}  // namespace zq::stockreport::Internal
