#include "archive/components.h"

#include "archive/frmColor.h"

#include "archive/browsercomponents.h"
#include "archive/codeshift.h"
#include "archive/frmItem.h"
#include "archive/itementry.h"
#include "archive/toolcomponents.h"
#include "archive/viewimg.h"
#include "com/registry.h"

namespace zq::archive {

void registerArchiveComponents()
{
    com::Registry::instance().add(QStringLiteral("XQDItemGy.MoveNumberPosition"),
                                  [] { return new MoveNumberPosition(); });
    // The record card's entry classes and the picture viewer.
    com::Registry::instance().add(QStringLiteral("XqdItemGy.frmItem"), [] { return new frmItem(); });
    com::Registry::instance().add(QStringLiteral("XqdItemGy.NewItem"), [] { return new NewItemEntry(); });
    com::Registry::instance().add(QStringLiteral("XqdItemGy.ModifyItem"), [] { return new ModifyItemEntry(); });
    com::Registry::instance().add(QStringLiteral("Zqikpo_picture.viewimg"), [] { return new viewimg(); });
    // The stock-management reports' name of the same viewer.
    com::Registry::instance().add(QStringLiteral("zq_picture_ikpo.viewimg"), [] { return new viewimg(); });
    com::Registry::instance().add(QStringLiteral("XqdItemGy.frmColor"), [] { return new frmColor(); });
    // The browser, the item picker, the group tree and the code viewer.
    registerBrowserComponents();
    registerArchiveToolComponents();
}

}  // namespace zq::archive
