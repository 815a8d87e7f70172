#pragma once
// Month close: closes the open accounting month (sp_ClosePeriod) or, with
// "返回上月" ticked, reopens the month before it (sp_UnClosePeriod); then
// brings the program's current year and month up to date from
// t_systemprofile and shows them in the main window's period panel.

#include <QDialog>

#include <functional>

class QCheckBox;
class QPushButton;

namespace zq::app {

class frmClosePeriod : public QDialog {
    Q_OBJECT
public:
    // `periodPanel` receives the new text of the status-bar panel "currentperiod".
    explicit frmClosePeriod(std::function<void(const QString &)> periodPanel, QWidget *parent = nullptr);

    void cmdStart_Click();
    void cmdCancel_Click();

private:
    QCheckBox *chkRev = nullptr;
    QPushButton *cmdStart = nullptr;
    QPushButton *cmdCancel = nullptr;
    std::function<void(const QString &)> m_periodPanel;
};

}  // namespace zq::app
