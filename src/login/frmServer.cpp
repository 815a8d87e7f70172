#include "login/frmServer.h"

#include "core/error.h"
#include "database/accountsets.h"
#include "db/localserver.h"
#include "db/servertrust.h"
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
    txtRootFile->setPlaceholderText(QStringLiteral("留空则读取服务器的证书，核对指纹"));
    txtRootFile->setMinimumWidth(260);
    cmdRootFile = new QPushButton(QStringLiteral("浏览..."), frame);
    cmdRootFile->setObjectName(QStringLiteral("cmdRootFile"));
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
    Form_Load();
}

void frmServer::Form_Load()
{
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
        if (!trustServer()) return;
        saveRegisteredServer(txtServer->text(), txtUser->text(), txtPwd->text());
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
    if (!path.isEmpty()) txtRootFile->setText(path);
}

namespace {

// The fingerprint in two lines, easier to compare by eye.
QString shownFingerprint(const QSslCertificate &c)
{
    const QString f = db::fingerprint(c);
    return f.left(47) + QLatin1Char('\n') + f.mid(48);
}

}  // namespace

bool frmServer::trustServer()
{
    const db::ServerAddress a = database::ServerLogin{txtServer->text().trimmed(), {}, {}}.address();
    if (a.viaSocket()) return true;
    const QString name = a.displayName();
    const QString file = txtRootFile->text().trimmed();
    if (!file.isEmpty()) {
        const QSslCertificate root = db::readRootFile(file);
        // A server that answers must show a certificate that root signed.
        bool signedByRoot = true;
        try {
            db::serverChain(a, root, &signedByRoot);
        } catch (const zq::Error &) {
            // Not reachable now: the copied file is what the user trusts.
        }
        if (!signedByRoot) {
            ui::MsgBox(QStringLiteral("服务器“%1”出示的证书不是由文件“%2”中的根证书签发的，没有注册。\n"
                                      "请确认服务器地址，并从该服务器电脑复制根证书文件。")
                           .arg(name, file),
                       ui::mb::Exclamation);
            return false;
        }
        db::trustRoot(a, root);
        return true;
    }
    const QSslCertificate root = db::rootOf(db::serverChain(a));
    bool signedByRoot = false;
    if (!root.isNull()) db::serverChain(a, root, &signedByRoot);
    if (!signedByRoot) {
        ui::MsgBox(QStringLiteral("服务器“%1”出示的证书不是由商店的根证书签发的，没有注册。\n"
                                  "请在服务器电脑上用 scripts/server start --listen 开放服务器，或选择它的根证书文件。")
                       .arg(name),
                   ui::mb::Exclamation);
        return false;
    }
    const QSslCertificate known = db::trustedRoot(a);
    if (known == root) return true;
    const QString prompt =
        known.isNull()
            ? QStringLiteral("本机第一次注册服务器“%1”。它的根证书指纹（SHA-256）是：\n\n%2\n\n"
                             "请与服务器电脑上 scripts/server status 显示的指纹逐字核对。\n一致才选“是”，信任这台服务器。")
            : QStringLiteral("服务器“%1”出示的根证书与本机登记的不同！新的指纹（SHA-256）是：\n\n%2\n\n"
                             "只有确知服务器已更换证书，并与服务器电脑上 scripts/server status 显示的指纹核对一致，"
                             "才选“是”；否则可能有别的电脑冒充服务器。");
    if (ui::MsgBox(prompt.arg(name, shownFingerprint(root)), ui::mb::YesNo + ui::mb::Exclamation + ui::mb::DefaultButton2)
        != ui::mb::Yes)
        return false;
    db::trustRoot(a, root);
    return true;
}

}  // namespace zq::login
