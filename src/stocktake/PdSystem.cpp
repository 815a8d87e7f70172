/*
 * Opens the stock-taking windows: each command stores the connection string and user, checks its
 * right, then shows its window. The count window lives in one process-wide pointer that EditPdData
 * fills and countWindow reads.
 */
#include "stocktake/PdSystem.h"

#include "com/registry.h"
#include "stocktake/frmPd_BackupData.h"
#include "stocktake/frmPd_PdData.h"
#include "stocktake/module.h"
#include "ui/windowplace.h"

namespace zq::stocktake {

namespace {

QPointer<frmPd_PdData> &theCountWindow()
{
    // QPointer turns null by itself once the window is deleted, so countWindow() then returns null
    // instead of a dangling pointer.
    static QPointer<frmPd_PdData> w;
    return w;
}

}  // namespace

frmPd_PdData *countWindow() { return theCountWindow().data(); }

PdSystem::PdSystem(QObject *parent) : QObject(parent) {}

void PdSystem::BackupStock(const QString &NewPromptString, int NewUserID)
{
    SetConnString(NewPromptString);
    SetUserID(NewUserID);
    // Checked before the window is built, so a refusal thrown here leaves nothing open.
    CheckRight(QStringLiteral("382"));
    frmPd_BackupData window;
    window.exec();
}

void PdSystem::EditPdData(const QString &NewPromptString, int NewUserID)
{
    SetConnString(NewPromptString);
    SetUserID(NewUserID);
    CheckRight(QStringLiteral("383"));
    QPointer<frmPd_PdData> &w = theCountWindow();
    // A window closed a moment ago waits for its deletion: a new one.
    if (!w || !w->isVisible()) {
        w = new frmPd_PdData;
        ui::showMaximized(w);
    } else {
        w->show();
    }
    w->raise();
    w->activateWindow();
}

void registerStockTakeComponents()
{
    com::Registry::instance().add(QStringLiteral("Zq_PdData_Ikpnu.PdSystem"), [] { return new PdSystem; });
}

}  // namespace zq::stocktake
