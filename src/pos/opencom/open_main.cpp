// open.com: kicks the cash drawer wired to the receipt printer. The counter
// runs it from its own folder; it writes the drawer pulse to the port the
// receipt printer is set to (LPT1 unless the layout window chose another).

#include "core/error.h"
#include "pos/PrintList.h"
#include "print/portwriter.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString port = zq::settings::GetSetting(QLatin1String(zq::pos::PrintPortApp),
                                                  QLatin1String(zq::pos::PrintPortSection),
                                                  QLatin1String(zq::pos::PrintPortKey), QStringLiteral("LPT1"));
    try {
        zq::print::openCashDrawer(port);
    } catch (const zq::Error &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
