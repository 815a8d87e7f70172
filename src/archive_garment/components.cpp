/*
 * Maps three names to factories in the shared component registry; each factory call makes a new
 * object without a parent, and frmItem gets the garment library through its default argument.
 */
#include "archive_garment/components.h"

#include "archive_garment/frmItem.h"
#include "archive_garment/searchitem.h"
#include "archive_garment/viewitem.h"
#include "com/registry.h"

namespace zq::garment {

void registerGarmentComponents()
{
    auto &registry = com::Registry::instance();
    registry.add(QStringLiteral("ZqItem_Ikpo.frmItem"), [] { return new frmItem(); });
    registry.add(QStringLiteral("ZqItem_Ikpo.ViewItem"), [] { return new ViewItem(); });
    registry.add(QStringLiteral("ZqItem_Ikpo.SearchItem"), [] { return new SearchItem(); });
}

}  // namespace zq::garment
