// BcImport: logs its user in, then the barcode import wizard until it closes.

#include "com/registry.h"
#include "core/error.h"
#include "frmImpBarCode.h"
#include "login/components.h"
#include "outside/registry.h"
#include "ui/popupkeys.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    zq::ui::keepEscapeInPopups();
    // Qt's own dialogs (the file dialog) speak the program's language.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    using namespace zq;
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
        const int user = com::property(login.get(), QStringLiteral("UserID")).toString().toInt();
        login.reset();
        bcimport::frmImpBarCode window(cnstr, user);
        window.show();
        return QApplication::exec();
    } catch (const Error &e) {
        std::fprintf(stderr, "BcImport: %s\n", e.what());
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QMessageBox::information(nullptr, QStringLiteral("提示"), e.description());
        return 1;
    }
}
