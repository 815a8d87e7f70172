// ZqIkpRy: the main program. It logs the user in through the login
// component, keeps the login context in its module and opens the main
// window, from which every other function starts by program identifier.

#include "app/frmMain.h"
#include "app/program/programcomponents.h"
#include "app/module1.h"
#include "com/registry.h"
#include "common/savecheck.h"
#include "core/currency.h"
#include "core/error.h"
#include "core/helpoption.h"
#include "ui/guardedapp.h"
#include "ui/popupkeys.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcessEnvironment>

#include <cstdio>

namespace {

// The edition this program opens and the oldest account set it works with.
constexpr const char *Edition = "Ikponu";
constexpr const char *MinDatabaseVersion = "6.5.20261231.8";

const char *const HelpText =
    "ZqIkpRy：服装鞋帽店的后台管理和前台收银程序。\n"
    "启动后先显示登录窗口（用户、密码、帐套；“注册服务器”登记门店的数据库服务器），\n"
    "登录后打开主窗口：档案、进销存单据、收银、盘点、月底结帐和各种报表。\n"
    "\n"
    "用法：ZqIkpRy [选项]\n"
    "  -h, --help          显示本说明并退出\n"
    "  -platform NAME      Qt 的显示平台，如 -platform offscreen（没有图形显示时）；\n"
    "                      其他 Qt 的窗口选项照常可用\n"
    "环境变量：\n"
    "  ZQ_DATA_DIR         本机数据库服务器的数据文件夹（默认 ~/.local/share/ZqIkpRy）\n"
    "  ZQ_CONFIG_DIR       设置和密钥的文件夹（默认 ~/.config/ZqIkpRy）\n"
    "  ZQ_PRINT_PDF_DIR    每次打印都存为这个文件夹中的 PDF 文件，不用打印机\n";

// Without a display and without "-platform", Qt would abort; say so plainly.
bool haveDisplay(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0) return true;
    }
    const auto env = QProcessEnvironment::systemEnvironment();
    return !env.value(QStringLiteral("DISPLAY")).isEmpty()
           || !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()
           || !env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty();
}


}  // namespace

int main(int argc, char **argv)
{
    if (zq::printHelpIfAsked(argc, argv, HelpText)) return 0;
    if (!haveDisplay(argc, argv)) {
        std::fputs("ZqIkpRy: 没有图形显示（DISPLAY 未设置）。请在图形桌面中运行，"
                   "或加参数 -platform offscreen。\n"
                   "ZqIkpRy: no display (DISPLAY is not set). Run it on a desktop, "
                   "or pass -platform offscreen.\n",
                   stderr);
        return 2;
    }
    zq::ui::GuardedApplication app(argc, argv);
    zq::ui::keepEscapeInPopups();
    QApplication::setApplicationName(QStringLiteral("ZqIkpRy"));
    QApplication::setApplicationVersion(QStringLiteral(ZQ_VERSION));
    zq::app::registerProgramComponents();
    // A save whose answer the link lost is told saved, with its number, or
    // not saved; while that cannot be found out the window waits over it.
    zq::common::installSaveChecks();
    // The login's windows already speak the program's language.
    zq::app::ApplyRegionalFormats();

    using namespace zq;
    try {
        auto getip = com::createObject(QStringLiteral("zq_getip.getip"));
        auto login = com::createObject(QStringLiteral("ZqIkp_Login.Login"));
        QVariantList verArgs{QCoreApplication::applicationFilePath()};
        const QString version = com::call(getip.get(), QStringLiteral("GetFileVer"), verArgs).toString();
        QVariantList loginArgs{QString::fromLatin1(Edition), QString::fromLatin1(MinDatabaseVersion), version};
        com::call(login.get(), QStringLiteral("Login"), loginArgs);
        // A cancelled or refused login ends here; the login window said why.
        if (!com::property(login.get(), QStringLiteral("OK")).toBool()) return 0;

        app::SetUserID(com::property(login.get(), QStringLiteral("UserID")).toString().toInt());
        app::SetUserName(com::property(login.get(), QStringLiteral("UserName")).toString());
        app::SetConnString(com::property(login.get(), QStringLiteral("Cnstr")).toString());
        app::SetMasterConnString(com::property(login.get(), QStringLiteral("MasterPromptsTring")).toString());
        app::SetAcctName(com::property(login.get(), QStringLiteral("AcctName")).toString());
        login.reset();
        getip.reset();

        // The window ends the program itself when it closes.
        app::frmMain mainWindow;
        mainWindow.showAtStart();
        return QApplication::exec();
    } catch (const Error &e) {
        std::fprintf(stderr, "ZqIkpRy: %s\n", e.what());
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QMessageBox::information(nullptr, QStringLiteral("提示"), e.description());
        return 1;
    }
}
