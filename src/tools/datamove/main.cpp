// Zq_DataMove: the data move window, alone; the program ends with it.

#include "frmImportBill.h"

#include "ui/popupkeys.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    zq::ui::keepEscapeInPopups();
    zq::datamove::frmImportBill window;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return QApplication::exec();
}
