/*
 * Registers the opening-balance objects by program id, each with a factory that returns a new
 * object on every call.
 */
#include "opening/components.h"

#include "com/registry.h"
#include "opening/HandleData.h"
#include "opening/RunInit.h"

namespace zq::opening {

void registerInitComponents()
{
    auto &registry = com::Registry::instance();
    registry.add(QStringLiteral("ZqIkpnu_Init.RunInit"), [] { return new RunInit; });
    registry.add(QStringLiteral("ZqIkpnu_Init.HandleData"), [] { return new HandleData; });
}

}  // namespace zq::opening
