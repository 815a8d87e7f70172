// Zq_DataMove: the data move window, alone; the program ends with it.

#include "frmImportBill.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    zq::datamove::frmImportBill window;
    window.show();
    return QApplication::exec();
}
