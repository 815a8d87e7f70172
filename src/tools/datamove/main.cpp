// Zq_DataMove: the data move window, alone; the program ends with it.

#include "datamove.h"
#include "frmImportBill.h"

#include "core/helpoption.h"
#include "ui/guardedapp.h"
#include "ui/popupkeys.h"

#include <QApplication>
#include <QScreen>

namespace {

// The program's own list of what it moves is inserted in the middle, so help and window can share
// one wording.
QByteArray helpText()
{
    return (QStringLiteral("Zq_DataMove：前后台数据迁移工具，把一个帐套的数据迁移到另一个帐套（同一台或两台服务器）。\n")
            + zq::datamove::movedContents()
            + QStringLiteral("\n迁移后，在引入帐套中扫描条形码即可销售。\n"
                             "在窗口中填写导出和导入两方的服务器、登录用户、密码和帐套，选择导入全部单据\n"
                             "或一个日期段，按“开始迁移”。导入方在一个事务中写入，失败时保持原样。\n"
                             "\n"
                             "用法：Zq_DataMove [选项]\n"
                             "  -h, --help   显示本说明并退出\n"
                             "Qt 的窗口选项（如 -platform NAME）照常可用。\n"))
        .toUtf8();
}

}  // namespace

int main(int argc, char **argv)
{
    // Help is answered before the application object exists, so asking for it opens no window. The
    // temporary byte array lives until the call returns, which keeps the pointer valid.
    if (zq::printHelpIfAsked(argc, argv, helpText().constData())) return 0;
    zq::ui::GuardedApplication app(argc, argv);
    zq::ui::keepEscapeInPopups();
    zq::datamove::frmImportBill window;
    // Without a primary screen the window keeps its default position. Centring an 800 by 600
    // window on (960, 520) moves its corner to (561, 221).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return QApplication::exec();
}
