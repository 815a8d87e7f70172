#pragma once
// Zq_PdData_Ikpnu.PdSystem: what the main program's stock-taking commands
// call. Each member takes the login and checks its own right, so a caller
// that skips the main window's check is refused all the same.

#include <QObject>
#include <QPointer>

namespace zq::stocktake {

class frmPd_PdData;

class PdSystem : public QObject {
    Q_OBJECT
public:
    explicit PdSystem(QObject *parent = nullptr);

    // The freeze window, modal (right 382).
    Q_INVOKABLE void BackupStock(const QString &NewPromptString, int NewUserID);
    // The count entry window, modeless and once per process (right 383).
    Q_INVOKABLE void EditPdData(const QString &NewPromptString, int NewUserID);
};

// The one count entry window of the process, while it is open.
frmPd_PdData *countWindow();

// Zq_PdData_Ikpnu.PdSystem.
void registerStockTakeComponents();

}  // namespace zq::stocktake
