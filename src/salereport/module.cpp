/*
 * Holds the single report module shared by the sales queries and windows.
 */
#include "salereport/module.h"

namespace zq::salereport::Internal {

reportframe::ReportModule &saleModule()
{
    // Built on the first call; later calls return the same object.
    static reportframe::ReportModule module({});
    return module;
}

}  // namespace zq::salereport::Internal
