#pragma once
// The data move's one window: the export and import sides, the bill range,
// the archive mode, the start and close buttons, the status and the bar.

#include "datamove.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace zq::ui { class SuperTextbox; }

namespace zq::datamove {

class frmImportBill : public QWidget {
    Q_OBJECT
public:
    explicit frmImportBill(QWidget *parent = nullptr);

    // Index 0 the export side, 1 the import side.
    ui::SuperTextbox *txtServer[2] = {};
    ui::SuperTextbox *txtUser[2] = {};
    ui::SuperTextbox *txtPwd[2] = {};
    ui::SuperTextbox *txtAccount[2] = {};
    QGroupBox *Frame1[2] = {};
    QGroupBox *Frame2 = nullptr;
    QRadioButton *opt[2] = {};
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QDateEdit *dtpFromDate = nullptr;
    QDateEdit *dtpToDate = nullptr;
    QCheckBox *chkAll = nullptr;
    QLabel *lblContents = nullptr;   // what a run moves
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdexit = nullptr;
    QLabel *txtItem = nullptr;
    QProgressBar *pBar = nullptr;

    bool running() const { return m_running; }
    Side side(int index) const;

    // A click on the start button: the look-ups, the run, its end.
    void cmdOK_Click();
    // The account list of side `index` from its server's zq_DbList; what
    // the account box holds stays. A server that cannot be reached is said
    // once, and the focus goes to its server box to be corrected; false then.
    bool refillAccounts(int index);
    // Entering an account box lists the sets once for each server and login
    // typed, never again for one that could not be reached.
    void accountBoxEntered(int index);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setRunning(bool running);

    bool m_running = false;
    bool m_saved = false;
    bool m_listing = false;
    // The server, login and password each side's list was last asked for.
    QStringList m_listedFor[2];
};

}  // namespace zq::datamove
