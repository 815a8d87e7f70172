/*
 * Puts factories for five archive dialogs into the shared component registry, so that an opener
 * needs only the program identifier and not the dialog's header.
 */
#include "archive/toolcomponents.h"

#include "archive/frmDefineField.h"
#include "archive/frmExtend.h"
#include "archive/frmGenNumber.h"
#include "archive/frmMove.h"
#include "archive/frmMoveGroup.h"
#include "com/registry.h"

namespace zq::archive {

void registerArchiveToolComponents()
{
    // Registering creates no dialog; each factory call makes a new one with its default
    // constructor.
    auto &registry = com::Registry::instance();
    registry.add(QStringLiteral("XqdItemGy.frmDefineField"), [] { return new frmDefineField(); });
    registry.add(QStringLiteral("XqdItemGy.frmMove"), [] { return new frmMove(); });
    registry.add(QStringLiteral("XqdItemGy.frmExtend"), [] { return new frmExtend(); });
    registry.add(QStringLiteral("XqdItemGy.frmMoveGroup"), [] { return new frmMoveGroup(); });
    registry.add(QStringLiteral("XqdItemGy.frmGenNumber"), [] { return new frmGenNumber(); });
}

}  // namespace zq::archive
