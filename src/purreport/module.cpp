/*
 * Builds the library's one report module on first use and returns that same instance afterwards.
 */
#include "purreport/module.h"

namespace zq::purreport::Internal {

reportframe::ReportModule &purModule()
{
    static reportframe::ReportModule module([] {
        reportframe::ModuleOptions o;
        o.pageSetRight = QStringLiteral("715");
        return o;
    }());
    return module;
}

}  // namespace zq::purreport::Internal
