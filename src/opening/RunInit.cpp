#include "opening/RunInit.h"

#include "opening/frmCloseInit.h"
#include "opening/frmInitAcct.h"
#include "opening/frmInitFixAssets_List.h"
#include "opening/frmInitQk.h"
#include "opening/frmInitStock.h"
#include "opening/module.h"
#include "ui/windowplace.h"

#include <QScreen>

namespace zq::opening {

namespace {

// A modeless window of the library: it lives on after the caller released
// its RunInit and goes when the user closes it.
void showModeless(QWidget *window)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    QScreen *screen = window->screen();
    if (!screen) {
        window->show();
        return;
    }
    // A maximised window fills the screen; the others are centred.
    const QRect room = screen->availableGeometry();
    if (window->windowState() & Qt::WindowMaximized) {
        ui::showMaximized(window);
        return;
    }
    window->move(room.center() - window->rect().center());
    window->show();
}

}  // namespace

void RunInit::init(const QString &New_PromptString, int CurUserID)
{
    SetConnString(New_PromptString);
    SetUserID(CurUserID);
}

void RunInit::initStock() { showModeless(new frmInitStock); }

void RunInit::initAssets()
{
    auto *list = new frmInitFixAssets_List;
    list->init(120);
    showModeless(list);
}

void RunInit::CloseInit()
{
    frmCloseInit dialog(ui::mainWindow());
    dialog.exec();
    m_initStatus = dialog.InitSatus();
}

void RunInit::InitWLData(short ItemClassID)
{
    auto *window = new frmInitQk;
    window->init(ItemClassID);
    showModeless(window);
}

void RunInit::InitAcct(short ItemClassID)
{
    auto *window = new frmInitAcct;
    window->setItemClassID(ItemClassID);
    showModeless(window);
}

}  // namespace zq::opening
