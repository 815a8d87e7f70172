/*
 * Builds the dialog shared by the counter's upload and download windows and drives it from loading
 * the saved link to starting a run. The constructor lays out the boxes and loads the settings;
 * focus on the account box then refreshes the account list. The start button checks the link,
 * looks up the chosen account set's database and hands a connection string to the derived window's
 * runWith. The running flag ties these together: while it is set, a second start, a close event
 * and done() are all turned away. Closing by any result passes through done(), which saves the
 * boxes.
 */
#include "exchange/offlinewindow.h"

#include "core/error.h"
#include "exchange/headoffice.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::exchange {

OfflineLinkWindow::OfflineLinkWindow(OfflineDirection direction, const QString &caption, const QString &accountCaption,
                                     const QString &okCaption, QWidget *parent)
    : QDialog(parent), m_direction(direction)
{
    setWindowTitle(caption);
    setModal(true);
    auto *box = new QVBoxLayout(this);
    txtServer = new ui::SuperTextbox(QStringLiteral("服务器名称："), this);
    txtServer->setObjectName(QStringLiteral("txtServer"));
    txtUser = new ui::SuperTextbox(QStringLiteral("用户名称："), this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    auto *pwdRow = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("用户密码："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtPwd = new QLineEdit(this);
    txtPwd->setObjectName(QStringLiteral("txtPwd"));
    txtPwd->setEchoMode(QLineEdit::Password);
    Label2->setBuddy(txtPwd);
    pwdRow->addWidget(Label2);
    pwdRow->addWidget(txtPwd, 1);
    txtAccount = new ui::SuperTextbox(accountCaption, this);
    txtAccount->setObjectName(QStringLiteral("txtAccount"));
    box->addWidget(txtServer);
    box->addWidget(txtUser);
    box->addLayout(pwdRow);
    box->addWidget(txtAccount);
    // Left empty here; a derived window reaches it through body() to put its own controls between
    // the account box and the progress bar.
    m_body = new QVBoxLayout;
    box->addLayout(m_body);
    pBar = new QProgressBar(this);
    pBar->setObjectName(QStringLiteral("pBar"));
    pBar->setVisible(false);
    box->addWidget(pBar);
    auto *buttons = new QHBoxLayout;
    cmdOK = new QPushButton(okCaption, this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // A push button in a QDialog is auto-default unless told otherwise, so Enter in one of the
    // boxes could press it and start a run.
    cmdOK->setAutoDefault(false);
    cmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    box->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &OfflineLinkWindow::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(txtAccount, &ui::SuperTextbox::GotFocus, this, &OfflineLinkWindow::refillAccounts);
    // Comes last because it writes into the boxes created above.
    Form_Load();
}

void OfflineLinkWindow::Form_Load()
{
    try {
        const OfflineLink link = loadOfflineLink();
        txtServer->setText(link.server);
        txtUser->setText(link.user);
        txtPwd->setText(link.password);
        txtAccount->setText(link.account);
        m_masterConnString = offlineMasterConnString(link);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

OfflineLink OfflineLinkWindow::currentLink() const
{
    // The order must match the fields of OfflineLink, since the values are matched by position;
    // the texts go in as typed, untrimmed.
    return {txtServer->text(), txtUser->text(), txtPwd->text(), txtAccount->text()};
}

void OfflineLinkWindow::refillAccounts()
{
    QString master;
    try {
        master = offlineMasterConnString(currentLink());
        // Listed (or tried) already from this server and login: over a long
        // link each listing takes seconds, which every return to the box
        // would cost; and a server out of reach is told once, not again
        // each time its message hands the focus back to the box.
        if (master == m_listedFrom) return;
        m_masterConnString = master;
        // What the clerk typed while the list was read is what the box holds after it.
        const QString typed = txtAccount->text();
        // Read before the list is cleared, so a failed read leaves the earlier entries in place.
        const QStringList names = offlineAccountNames(m_masterConnString);
        txtAccount->Clear();
        for (const QString &name : names) txtAccount->AddItem(name);
        if (txtAccount->text() != typed) txtAccount->setText(typed);
        m_listedFrom = master;
    } catch (const Error &e) {
        // Set before the message is shown, because closing the message can return the focus to the
        // box and call this method again.
        m_listedFrom = master;
        ui::MsgBox(failureText(e, txtServer->text(), QStringLiteral("不能读取帐套列表")), ui::mb::Information);
    }
}

void OfflineLinkWindow::cmdOK_Click()
{
    if (m_running) return;
    const OfflineLink link = currentLink();
    if (const auto refused = checkOfflineLink(link, m_direction)) {
        ui::MsgBox(refused->message, ui::mb::Information);
        switch (refused->field) {
        case LinkRefusal::Server: txtServer->SetFocus(); break;
        case LinkRefusal::User: txtUser->SetFocus(); break;
        case LinkRefusal::Account: txtAccount->SetFocus(); break;
        }
        return;
    }
    try {
        // An empty result means the account set is unknown, which is told apart from a failed
        // look-up: that throws and ends in the catch below.
        const auto database = offlineAccountDatabase(m_masterConnString, link.account);
        if (!database) {
            ui::MsgBox(unknownAccountMessage(link.account), ui::mb::Exclamation);
            txtAccount->SetFocus();
            return;
        }
        setRunning(true);
        // A normal return leaves the window marked as running, so runWith has to call
        // setRunning(false) itself before it closes the window; done() ignores the request until
        // then.
        runWith(offlineConnString(link, *database));
    } catch (const Error &e) {
        // Also reached when the look-up threw before the run began; restoring the cursor does
        // nothing if no override is set. Done before the message so that it appears without the
        // hourglass.
        setRunning(false);
        const QString notDone =
            m_direction == OfflineDirection::Upload ? QStringLiteral("不能上传") : QStringLiteral("不能下载");
        ui::MsgBox(failureText(e, link.server, notDone), ui::mb::Information);
    }
}

// Override cursors stack in Qt, so each call with true needs one with false, or the hourglass
// stays. The progress bar is only hidden here; showing it is left to the run.
void OfflineLinkWindow::setRunning(bool running)
{
    m_running = running;
    cmdOK->setEnabled(!running);
    cmdExit->setEnabled(!running);
    if (running) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
        pBar->setVisible(false);
    }
}

void OfflineLinkWindow::closeEvent(QCloseEvent *event)
{
    // A run goes on to its end: its work is one transaction.
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void OfflineLinkWindow::done(int result)
{
    // Escape and reject() arrive here without a close event, so the running check is needed here
    // as well as in closeEvent.
    if (m_running) return;
    if (!m_saved) {
        // Set before saving, so a failed save is reported once and the window still closes.
        m_saved = true;
        try {
            saveOfflineLink(currentLink());
        } catch (const Error &e) {
            ui::MsgBox(e.description(), ui::mb::Information);
        }
    }
    QDialog::done(result);
}

}  // namespace zq::exchange
