/*
 * Registers a factory that makes a new parentless RunPos on each call.
 */
#include "pos/components.h"

#include "com/registry.h"
#include "pos/RunPos.h"

namespace zq::pos {

void registerPosComponents()
{
    com::Registry::instance().add(QStringLiteral("ZqPos_Ikpnu.RunPos"), [] { return new RunPos; });
}

}  // namespace zq::pos
