#pragma once
// What the offline counter's two windows share: the link boxes, their
// settings, the account list of the main server, the start checks and the
// error frame of a run. Each window adds its run.

#include "exchange/offlinelink.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace zq::ui { class SuperTextbox; }

namespace zq::exchange {

class OfflineLinkWindow : public QDialog {
    Q_OBJECT
public:
    // The link boxes as the user has them now.
    OfflineLink currentLink() const;
    // The master string as last built (at loading, at the account box's focus).
    QString masterConnString() const { return m_masterConnString; }
    bool running() const { return m_running; }

    // The start button: the checks, the account set's look-up, then the run.
    void cmdOK_Click();
    // Fills the account list from the main server's zq_DbList.
    void refillAccounts();

    ui::SuperTextbox *txtServer = nullptr;
    ui::SuperTextbox *txtUser = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *txtPwd = nullptr;
    ui::SuperTextbox *txtAccount = nullptr;
    QProgressBar *pBar = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    OfflineLinkWindow(OfflineDirection direction, const QString &caption, const QString &accountCaption,
                      const QString &okCaption, QWidget *parent);

    // The run, with the chosen account set's connection string. Throws
    // zq::Error; the frame shows it and makes the window usable again.
    virtual void runWith(const QString &mainConnString) = 0;
    // Busy: buttons off, hourglass; idle again after a failure.
    virtual void setRunning(bool running);

    // Writes the boxes back to the settings however the window closes.
    void done(int result) override;
    void closeEvent(QCloseEvent *event) override;

    QVBoxLayout *body() const { return m_body; }

private:
    void Form_Load();

    OfflineDirection m_direction;
    QString m_masterConnString;
    QString m_listedFrom;   // the master string the account list was read (or tried) from
    QVBoxLayout *m_body = nullptr;
    bool m_running = false;
    bool m_saved = false;
};

}  // namespace zq::exchange
