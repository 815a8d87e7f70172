#pragma once
// Month close: closes the open accounting month (sp_ClosePeriod) or, with
// "返回上月" ticked, reopens the month before it (sp_UnClosePeriod); then
// brings the program's current year and month up to date from
// t_systemprofile and shows them in the main window's period panel.

#include "app/appdialogs.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace zq::app {

class frmClosePeriod : public QDialog {
    Q_OBJECT
public:
    // `periodPanel` receives the new text of the main window's status-bar
    // panel "currentperiod"; `tipPanel` that of its first panel "handletip",
    // which a failure clears.
    explicit frmClosePeriod(StatusText periodPanel, StatusText tipPanel = {}, QWidget *parent = nullptr);

    // Runs the month change the check box chooses for the month the
    // program shows, reads the open month back ("CurrentYear" and
    // "CurrentPeriod", keys as written), reports it and closes. A reopen
    // is asked first. An answer lost on the way is settled by the change's
    // key and told as the books say; one that cannot be checked leaves the
    // window open, and the next press reads the open month and asks about
    // it first. Any other failure is shown and leaves the window open and
    // the program's month as it was.
    void cmdStart_Click();
    void cmdCancel_Click();

private:
    void readMonthBack(const QString &cn);
    QCheckBox *chkRev = nullptr;
    QPushButton *cmdStart = nullptr;
    QPushButton *cmdCancel = nullptr;
    StatusText m_periodPanel;
    StatusText m_tipPanel;
    // The change ("结帐", "返回上月") whose answer was lost and could not
    // be checked; empty once one was told.
    QString m_unsettled;
};

}  // namespace zq::app
