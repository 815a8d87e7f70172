// BcImport: logs its user in, then the barcode import wizard until it closes.

#include "com/registry.h"
#include "core/error.h"
#include "core/helpoption.h"
#include "frmImpBarCode.h"
#include "login/components.h"
#include "outside/registry.h"
#include "ui/guardedapp.h"
#include "ui/popupkeys.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <cstdio>

namespace {

const char *const HelpText =
    "BcImport：从电子表格（.xlsx、.xls、.csv）导入商品条形码。\n"
    "登录帐套后打开导入窗口：选择文件和工作表，指定货号、颜色、尺码和条形码所在的列，\n"
    "每一行的条形码关联到帐套中的商品、颜色和尺码。\n"
    "\n"
    "用法：BcImport [选项]\n"
    "  -h, --help   显示本说明并退出\n"
    "Qt 的窗口选项（如 -platform NAME）照常可用。\n";

}  // namespace

// Exit code 0 covers the help text and a login that did not succeed, 1 an Error raised during
// start or login; otherwise the event loop's own code is returned.
int main(int argc, char **argv)
{
    // Answered before the application object exists, so the help needs no display.
    if (zq::printHelpIfAsked(argc, argv, HelpText)) return 0;
    zq::ui::GuardedApplication app(argc, argv);
    zq::ui::keepEscapeInPopups();
    // Qt's own dialogs (the file dialog) speak the program's language.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Declared in main because an installed translator must live as long as its texts are used.
    // load() picks the language from the default locale set just above; if it finds no file, the
    // program runs on without these translations.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    using namespace zq;
    // The components must be registered before createObject below asks for them by name.
    login::registerLoginComponents();
    outside::registerComponents();
    try {
        auto getip = com::createObject(QStringLiteral("zq_getip.getip"));
        auto login = com::createObject(QStringLiteral("ZqIkp_Login.Login"));
        // The main program beside this one gives the version the login checks.
        QVariantList verArgs{QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ZqIkpRy"))};
        const QString version = com::call(getip.get(), QStringLiteral("GetFileVer"), verArgs).toString();
        QVariantList loginArgs{QStringLiteral("Ikponu"), QStringLiteral("6.5.20110210"), version};
        com::call(login.get(), QStringLiteral("Login"), loginArgs);
        if (!com::property(login.get(), QStringLiteral("OK")).toBool()) return 0;
        const QString cnstr = com::property(login.get(), QStringLiteral("Cnstr")).toString();
        // Converted by way of text; a value that is no number gives 0.
        const int user = com::property(login.get(), QStringLiteral("UserID")).toString().toInt();
        // The login object is released before the window opens; the connection string and user
        // number were copied out above.
        login.reset();
        bcimport::frmImpBarCode window(cnstr, user);
        window.show();
        return QApplication::exec();
    } catch (const Error &e) {
        std::fprintf(stderr, "BcImport: %s\n", e.what());
        // On the offscreen platform nobody could close a message box and the program would hang,
        // so there the error goes to stderr alone.
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QMessageBox::information(nullptr, QStringLiteral("提示"), e.description());
        return 1;
    }
}
