/*
 * Registers the database server that logins use: collects its name, login, password and an
 * optional root certificate file, has the server's root confirmed and stores the entry in the
 * settings. The fields start from the registered entry, or from the local server and its superuser
 * where nothing is registered. OK works in a fixed order, field checks, then trust, then saving,
 * so a server that was not confirmed does not replace the stored one. The caller reads IsOk after
 * the window has closed.
 */
#include "login/frmServer.h"

#include "core/error.h"
#include "db/localserver.h"
#include "common/servertrustprompt.h"
#include "login/dialogstyle.h"
#include "login/logindata.h"
#include "ui/msgbox.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::login {

QString EbmTools::DefaultServer() const { return db::LocalServer::localName(); }

frmServer::frmServer(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmServer"));
    setWindowTitle(QStringLiteral("注册服务器"));

    auto *frame = new QGroupBox(this);
    txtServer = new QLineEdit(frame);
    txtServer->setObjectName(QStringLiteral("txtServer"));
    txtUser = new QLineEdit(frame);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtPwd = new QLineEdit(frame);
    txtPwd->setObjectName(QStringLiteral("txtPwd"));
    txtPwd->setEchoMode(QLineEdit::Password);
    txtRootFile = new QLineEdit(frame);
    txtRootFile->setObjectName(QStringLiteral("txtRootFile"));
    // An empty path is a valid choice: the hint tells the user that the server's certificate is
    // then read and its fingerprint compared.
    txtRootFile->setPlaceholderText(QStringLiteral("留空则读取服务器的证书，核对指纹"));
    txtRootFile->setMinimumWidth(260);
    cmdRootFile = new QPushButton(QStringLiteral("浏览..."), frame);
    cmdRootFile->setObjectName(QStringLiteral("cmdRootFile"));
    // An auto-default button becomes the default one while it has the focus and would take Enter
    // away from cmdOk.
    cmdRootFile->setAutoDefault(false);
    auto *rootRow = new QHBoxLayout;
    rootRow->addWidget(txtRootFile);
    rootRow->addWidget(cmdRootFile);
    auto *form = new QFormLayout(frame);
    form->addRow(QStringLiteral("服务器名称："), txtServer);
    form->addRow(QStringLiteral("用户名称："), txtUser);
    form->addRow(QStringLiteral("用户密码："), txtPwd);
    form->addRow(QStringLiteral("根证书文件："), rootRow);

    cmdOk = new QPushButton(QStringLiteral("注册(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdExit);

    auto *main = new QVBoxLayout(this);
    main->addWidget(frame);
    main->addLayout(buttons);

    m_tools = new EbmTools(this);
    m_tools->setObjectName(QStringLiteral("EbmTools"));

    connect(cmdOk, &QPushButton::clicked, this, &frmServer::cmdOk_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmServer::cmdExit_Click);
    connect(cmdRootFile, &QPushButton::clicked, this, &frmServer::cmdRootFile_Click);
    makeFixedDialog(this);
    // Comes last because it fills the line edits and asks m_tools for a server name, so all of
    // them must exist by now.
    Form_Load();
}

void frmServer::Form_Load()
{
    // The stored password is not read, so opening the window needs no deciphering. The password
    // box therefore starts empty and has to be filled in again for each registration.
    const RegisteredServer registered = registeredServer(false);
    // PostgreSQL's administrator is "postgres"; a login registered before
    // is proposed again.
    txtUser->setText(registered.login.isEmpty() ? db::LocalServer::superUser() : registered.login);
    txtServer->setText(registered.name.isEmpty() ? m_tools->DefaultServer() : registered.name);
}

void frmServer::cmdOk_Click()
{
    try {
        if (txtServer->text().isEmpty()) {
            ui::MsgBox(QStringLiteral("请输入服务器名称！"), ui::mb::Exclamation);
            txtServer->setFocus();
            return;
        }
        if (txtUser->text().isEmpty()) {
            ui::MsgBox(QStringLiteral("请输入用户名称！"), ui::mb::Exclamation);
            txtUser->setFocus();
            return;
        }
        // False ends the click with the window still open and nothing saved, so the user can
        // correct the name or pick another certificate.
        if (!trustServer()) return;
        saveRegisteredServer(txtServer->text(), txtUser->text(), txtPwd->text());
        // Reached only when neither the trust step nor the saving raised; after an error m_isOk
        // stays false and the window stays open.
        m_isOk = true;
        accept();
    } catch (const zq::Error &e) {
        ui::showError(e);
    }
}

void frmServer::cmdExit_Click() { reject(); }

void frmServer::cmdRootFile_Click()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("选择服务器的根证书文件"), txtRootFile->text(),
                                                      QStringLiteral("证书 (*.crt *.pem *.cer);;所有文件 (*)"));
    // A cancelled file dialog returns an empty string; the path already in the box is then kept.
    if (!path.isEmpty()) txtRootFile->setText(path);
}

bool frmServer::trustServer()
{
    // Blanks around a pasted name or path are dropped for this step, so a path of blanks only
    // counts as left empty.
    return common::trustServerRoot(txtServer->text().trimmed(), txtRootFile->text().trimmed());
}

}  // namespace zq::login
