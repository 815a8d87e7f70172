/*
 * Enters a factory for each of three product classes in the shared component registry under a
 * fixed name; each call of a factory makes a new object.
 */
#include "products/components.h"

#include "com/registry.h"
#include "products/ctlGroup.h"
#include "products/movenumber.h"
#include "products/spitem.h"

namespace zq::products {

void registerProductComponents()
{
    auto &registry = com::Registry::instance();
    registry.add(QStringLiteral("ZqIkp_BaseItem.spitem"), [] { return new SpItem(); });
    registry.add(QStringLiteral("ZqIkp_BaseItem.MoveNumberPosition"), [] { return new MoveNumberPosition(); });
    registry.add(QStringLiteral("ZqikpBzb_Group.ctlGroup"), [] { return new ctlGroup(); });
}

}  // namespace zq::products
