#include "archive_garment/components.h"

#include "archive/viewitem.h"
#include "archive_garment/frmItem.h"
#include "archive_garment/library.h"
#include "com/registry.h"

namespace zq::garment {

void registerGarmentComponents()
{
    auto &registry = com::Registry::instance();
    registry.add(QStringLiteral("ZqItem_Ikpo.frmItem"), [] { return new frmItem(); });
    // The common browser over the garment library, opening this build's editor.
    registry.add(QStringLiteral("ZqItem_Ikpo.ViewItem"),
                 [] { return new archive::ViewItem(garmentLibrary(), QStringLiteral("ZqItem_Ikpo.frmItem")); });
}

}  // namespace zq::garment
