// ZqIkpRy: the main program. It logs the user in through the login
// component and opens every other function by program identifier.

#include "com/registry.h"
#include "core/error.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcessEnvironment>

#include <cstdio>

namespace {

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
    if (!haveDisplay(argc, argv)) {
        std::fputs("ZqIkpRy: 没有图形显示（DISPLAY 未设置）。请在图形桌面中运行，"
                   "或加参数 -platform offscreen。\n"
                   "ZqIkpRy: no display (DISPLAY is not set). Run it on a desktop, "
                   "or pass -platform offscreen.\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZqIkpRy"));
    QApplication::setApplicationVersion(QStringLiteral(ZQ_VERSION));

    try {
        auto login = zq::com::createObject(QStringLiteral("ZqIkp_Login.Login"));
        Q_UNUSED(login);
    } catch (const zq::Error &e) {
        std::fprintf(stderr, "ZqIkpRy: %s\n", e.what());
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QMessageBox::information(nullptr, QStringLiteral("提示"), e.description());
        return 1;
    }
    return 0;
}
