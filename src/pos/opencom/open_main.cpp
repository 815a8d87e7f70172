// open.com: kicks the cash drawer wired to the receipt printer. The counter
// runs it from its own folder; it writes the drawer pulse to the port the
// receipt printer is set to (LPT1 unless the layout window chose another).

#include "core/error.h"
#include "core/helpoption.h"
#include "pos/PrintList.h"
#include "print/portwriter.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

const char *const HelpText =
    "open.com：打开接在小票打印机上的钱箱（收银程序在收款后运行它）。\n"
    "向收银参数中小票打印机所用的端口（默认 LPT1）写入开钱箱的脉冲，然后退出。\n"
    "\n"
    "用法：open.com [选项]\n"
    "  -h, --help   显示本说明并退出，不打开钱箱\n";

}  // namespace

int main(int argc, char **argv)
{
    if (zq::printHelpIfAsked(argc, argv, HelpText)) return 0;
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
