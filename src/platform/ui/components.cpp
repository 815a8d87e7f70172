#include "ui/components.h"

#include "com/registry.h"
#include "ui/superadjust.h"
#include "ui/supertextbox.h"
#include "ui/titlelabel.h"

namespace zq::ui {

void registerUiComponents()
{
    auto &r = zq::com::Registry::instance();
    r.add(QStringLiteral("XqdSuperControl.SuperTextbox"), [] { return new SuperTextbox; });
    r.add(QStringLiteral("XqdSuperControl.SuperAdjust"), [] { return new SuperAdjust; });
    r.add(QStringLiteral("NuvTip.NuvctlLable"), [] { return new TitleLabel; });
}

}  // namespace zq::ui
