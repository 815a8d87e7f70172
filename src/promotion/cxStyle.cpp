#include "promotion/cxStyle.h"

#include "com/registry.h"
#include "promotion/frmCxStyle.h"

#include <QScreen>

namespace zq::promotion {

void cxStyle::DefineCxStyle(const QString &newPromptString)
{
    // The window keeps its own account: a later call on another one does
    // not redirect it.
    auto *window = new frmCxStyle(newPromptString);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
}

void registerPromotionComponents()
{
    com::Registry::instance().add(QStringLiteral("zq_CxStyle_Ikpo.cxStyle"), [] { return new cxStyle; });
}

}  // namespace zq::promotion
