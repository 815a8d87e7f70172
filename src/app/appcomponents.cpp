/*
 * Registers a factory for a component that answers version queries with ProgramVersion(),
 * whichever program is named.
 */
#include "app/appcomponents.h"

#include "app/module1.h"
#include "com/registry.h"

namespace zq::app {

QString GetMaxVer::getmaxver(const QString &program) const
{
    Q_UNUSED(program);
    return ProgramVersion();
}

void registerAppComponents()
{
    // Each factory call makes a new object without a parent.
    com::Registry::instance().add(QStringLiteral("Zq_GetIP.GetMaxVer"), [] { return new GetMaxVer; });
}

}  // namespace zq::app
