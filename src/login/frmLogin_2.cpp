#include "login/frmLogin_2.h"

#include "com/registry.h"
#include "common/context.h"
#include "core/error.h"
#include "crypto/crypto.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/localserver.h"
#include "login/context.h"
#include "login/dialogstyle.h"
#include "login/frmServer.h"
#include "login/versions.h"
#include "settings/settings.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"

#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

namespace zq::login {

namespace {

// The program's own server, once started, brings account sets and logins
// made before the owner role over to it (nothing to do the next time).
void startLocalServer(db::LocalServer &local)
{
    local.ensureRunning();
    try {
        database::bringOverToOwnerRole(database::ServerLogin{});
    } catch (const zq::Error &e) {
        qWarning("zq: account sets not brought over to the owner role: %s", qPrintable(e.description()));
    }
}

QString app() { return QString::fromLatin1(SettingsApp); }
QString loginSection() { return QString::fromLatin1(LoginSection); }

// The edition the account sets of this program are made for; callers pass
// it to Login ("Ikponu"), compared without case.
QString edition()
{
    const QString e = state().acctAttrib.trimmed().toLower();
    return e.isEmpty() ? QStringLiteral("ikponu") : e;
}

// The upgrade program beside this one; it reads what the version check
// writes into the settings.
QString upgradeProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/UpdateGrade"); }

// A server with no account set yet: the command of this installation that
// makes one, with the manager who then logs in (a set made without one has
// no user at all, so nobody could enter it).
QString noAccountSetText()
{
    return QStringLiteral("服务器上还没有帐套。在开始使用之前，请先在程序目录中运行\r\n"
                          "    scripts/acctset create 帐套名称 --manager 系统管理员\r\n"
                          "建立帐套及其管理员（另一台服务器上的帐套加 --server 服务器 --user 用户），"
                          "再以系统管理员登录，密码为空。");
}

QString serverNotFound(const QString &server)
{
    return QStringLiteral("找不到服务器“") + server + QStringLiteral("”，可能由以下原因引起：\r\n")
           + QStringLiteral("  ◎ 服务器上的PostgreSQL数据库服务未启动；\r\n")
           + QStringLiteral("  ◎ 网络故障，请检查网络设置；\r\n")
           + QStringLiteral("  ◎ 检查网络服务器名称“") + server + QStringLiteral("”是否存在；");
}

// On a first start nothing is registered yet; the program's own server,
// when it has been set up on this machine, is the one meant, so the clerk
// is not sent to the registration first.
bool registerLocalServerIfItAnswers()
{
    db::LocalServer local;
    if (!local.initialised()) return false;
    try {
        startLocalServer(local);
    } catch (const zq::Error &) {
        // Not startable: the registration window asks, as for any server.
        return false;
    }
    if (!local.running()) return false;
    saveRegisteredServer(db::LocalServer::localName(), db::LocalServer::superUser(), QString());
    return true;
}

QComboBox *editableCombo(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // Names match exactly: leaving the box must not turn "admin" into "Admin".
    box->completer()->setCaseSensitivity(Qt::CaseSensitive);
    box->setMinimumWidth(ui::twipsToPixels(3000));
    return box;
}

}  // namespace

frmLogin_2::frmLogin_2(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin_2"));
    setWindowTitle(QStringLiteral("登录"));

    cmbUser = editableCombo(this, QStringLiteral("cmbUser"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    cmbDbList = editableCombo(this, QStringLiteral("cmbDbList"));
    for (QWidget *w : std::initializer_list<QWidget *>{cmbUser, cmbUser->lineEdit(), txtPassword, cmbDbList,
                                                       cmbDbList->lineEdit()})
        w->installEventFilter(this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用户名称："), cmbUser);
    form->addRow(QStringLiteral("登录密码："), txtPassword);
    form->addRow(QStringLiteral("帐套名称："), cmbDbList);

    cmdServer = new QPushButton(QStringLiteral("注册服务器"), this);
    cmdServer->setObjectName(QStringLiteral("cmdServer"));
    cmdLogin = new QPushButton(QStringLiteral("登录"), this);
    cmdLogin->setObjectName(QStringLiteral("cmdLogin"));
    cmdExit = new QPushButton(QStringLiteral("取消"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    for (QPushButton *b : {cmdServer, cmdLogin, cmdExit}) b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdServer);
    buttons->addStretch();
    buttons->addWidget(cmdLogin);
    buttons->addWidget(cmdExit);

    auto *main = new QVBoxLayout(this);
    main->addSpacing(ui::twipsToPixels(1200));   // room for the picture's title
    main->addLayout(form);
    main->addLayout(buttons);

    // Enabled once a server is known and its account sets are listed.
    cmbUser->setEnabled(false);
    txtPassword->setEnabled(false);
    cmbDbList->setEnabled(false);
    cmdLogin->setEnabled(false);

    connect(cmdLogin, &QPushButton::clicked, this, &frmLogin_2::cmdLogin_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmLogin_2::cmdExit_Click);
    connect(cmdServer, &QPushButton::clicked, this, &frmLogin_2::cmdServer_Click);
    connect(cmbDbList, &QComboBox::currentIndexChanged, this, &frmLogin_2::cmbDbList_Click);
    makeFixedDialog(this);
    Form_Load();
}

void frmLogin_2::Form_Load()
{
    try {
        state().pcName = QSysInfo::machineHostName().section(QChar(0), 0, 0).toLower();
        const QString picture = QCoreApplication::applicationDirPath() + QStringLiteral("/picture/login.jpg");
        if (QFileInfo::exists(picture)) m_background.load(picture);
        cmbUser->setEditText(settings::GetSetting(app(), loginSection(), QStringLiteral("LastLoginUserName")));
        cmbDbList->setEditText(settings::GetSetting(app(), loginSection(), QStringLiteral("LastLoginDbName")));
        m_firstActivation = true;
    } catch (const zq::Error &e) {
        ui::showError(e);
    }
}

void frmLogin_2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // After the window is drawn, so the wait for the server shows over it.
    if (m_firstActivation) QMetaObject::invokeMethod(this, &frmLogin_2::Form_Activate, Qt::QueuedConnection);
}

void frmLogin_2::Form_Activate()
{
    if (!m_firstActivation) return;
    m_firstActivation = false;
    ListAccountSets();
}

void frmLogin_2::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    if (!m_background.isNull()) {
        p.drawPixmap(rect(), m_background);
    } else {
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0x2f, 0x5f, 0x9f));
        g.setColorAt(0.3, QColor(0xe8, 0xee, 0xf6));
        g.setColorAt(1, QColor(0xf6, 0xf8, 0xfb));
        p.fillRect(rect(), g);
        QFont f = font();
        f.setPointSize(f.pointSize() + 8);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, width(), ui::twipsToPixels(1000)), Qt::AlignCenter, windowTitle());
    }
    QDialog::paintEvent(event);
}

bool frmLogin_2::eventFilter(QObject *watched, QEvent *event)
{
    // The remembered name is selected whenever the box takes the focus, so
    // typing replaces it rather than runs on after it. After the event: a
    // click that gave the focus places the cursor first.
    if (event->type() == QEvent::FocusIn && (watched == cmbUser || watched == cmbUser->lineEdit()))
        QTimer::singleShot(0, cmbUser->lineEdit(), &QLineEdit::selectAll);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtPassword || watched == cmbDbList || watched == cmbDbList->lineEdit()) {
                cmdLogin_Click();
                return true;
            }
            if (watched == cmbUser || watched == cmbUser->lineEdit()) {
                txtPassword->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString frmLogin_2::ReplaceServerIp(const QString &name) const
{
    auto getip = com::createObject(QStringLiteral("zq_getip.getip"));
    QVariantList args{name};
    const QVariant result = com::call(getip.get(), QStringLiteral("ReplaceIp"), args);
    // The name comes back by reference or as the result, as the component has it.
    return result.typeId() == QMetaType::QString ? result.toString() : args.value(0).toString();
}

database::ServerLogin frmLogin_2::currentServerLogin() const { return serverLogin(m_serverName, m_registered); }

void frmLogin_2::ListAccountSets()
{
    ui::WaitCursor wait;
    try {
        m_registered = registeredServer();
        if (m_registered.name.isEmpty() && registerLocalServerIfItAnswers()) m_registered = registeredServer();
        m_serverName = ReplaceServerIp(m_registered.name);
        if (m_serverName.isEmpty()) {
            wait.restore();
            ui::MsgBox(QStringLiteral("服务器名称") + m_registered.name + QStringLiteral("不存在，请先注册服务器！"),
                       ui::mb::Information);
            cmdServer_Click();
            return;
        }
        cmbUser->setEnabled(true);
        cmbDbList->setEnabled(true);
        cmdLogin->setEnabled(true);
        txtPassword->setEnabled(true);

        // The program's own server is started on demand, so a stopped
        // cluster never reads as a missing server.
        if (db::LocalServer::isLocalName(m_serverName)) {
            db::LocalServer local;
            if (!local.running()) startLocalServer(local);
        }
        const QString masterCn = masterConnString(currentServerLogin(), 8);
        std::vector<AccountSetRow> rows;
        retryOnLock([&] { rows = readAccountSets(masterCn); });

        // Filled quietly; the choice below runs once, for the entry selected.
        {
            const QSignalBlocker quiet(cmbDbList);
            cmbDbList->clear();
            m_dbList = std::move(rows);
            for (const AccountSetRow &r : m_dbList) cmbDbList->addItem(r.name);
            if (cmbDbList->count() > 0) {
                int index = settings::GetSetting(app(), loginSection(), QStringLiteral("DbList.ListIndex"),
                                                 QStringLiteral("0"))
                                .toInt();
                if (index > cmbDbList->count() - 1 || index < 0) index = 0;
                cmbDbList->setCurrentIndex(index);
            }
        }
        if (cmbDbList->count() > 0) {
            cmbDbList_Click();
        } else {
            wait.restore();
            ui::MsgBox(noAccountSetText(), ui::mb::Exclamation);
        }
    } catch (const zq::Error &e) {
        wait.restore();
        const QString text = e.description();
        if (text.contains(QStringLiteral("zq_DbList"), Qt::CaseInsensitive)
            || text.contains(database::masterDatabaseName(), Qt::CaseInsensitive)) {
            // The server has no list of account sets yet.
            ui::MsgBox(noAccountSetText(), ui::mb::Exclamation);
            reject();
        } else if (e.kind() == DbErrorKind::Unreachable && !e.sqlState().startsWith(QLatin1String("28"))) {
            ui::MsgBox(serverNotFound(m_serverName), ui::mb::Information);
        } else {
            ui::showError(e);
        }
    }
}

void frmLogin_2::loadUsers(const QString &cnstr, const QString &database)
{
    std::vector<UserRow> users;
    retryOnLock([&] { users = readUsers(cnstr); });
    m_users = std::move(users);
    m_usersDatabase = database;
}

void frmLogin_2::cmbDbList_Click()
{
    if (cmbDbList->currentIndex() < 0 || m_serverName.isEmpty()) return;
    try {
        const QString name = cmbDbList->currentText();
        QString database;
        for (const AccountSetRow &r : m_dbList) {
            if (r.name == name) {
                database = r.database;
                break;
            }
        }
        if (database.isEmpty()) {
            ui::MsgBox(QStringLiteral("数据库实体名称不存在！"), ui::mb::Information);
            return;
        }
        const QString cnstr = accountConnString(currentServerLogin(), database, 6);
        state().cnstr = cnstr;
        cmbUser->clear();
        m_users.reset();
        loadUsers(cnstr, database);
        for (const UserRow &u : *m_users) cmbUser->addItem(u.name);
        cmbUser->setEditText(settings::GetSetting(app(), loginSection(), QStringLiteral("LastLoginUserName")));
        // Written while the box already holds the focus: selected as well.
        if (cmbUser->lineEdit()->hasFocus()) cmbUser->lineEdit()->selectAll();
    } catch (const zq::Error &e) {
        ui::showError(e);
    }
}

void frmLogin_2::cmdExit_Click() { reject(); }

void frmLogin_2::reject()
{
    m_ok = false;
    QDialog::reject();
}

void frmLogin_2::cmdServer_Click()
{
    bool registered = false;
    {
        frmServer w(this);
        w.exec();
        registered = w.IsOk();
    }
    if (registered) ListAccountSets();
}

void frmLogin_2::cmdLogin_Click()
{
    if (!LoginSuccess()) return;
    try {
        const QString user = cmbUser->currentText();
        const QString acct = cmbDbList->currentText();
        settings::SaveSetting(app(), loginSection(), QStringLiteral("LastLoginUserName"), user);
        settings::SaveSetting(app(), loginSection(), QStringLiteral("LastLoginDbName"), acct);
        settings::SaveSetting(app(), loginSection(), QStringLiteral("User"), user);
        const int index = cmbDbList->findText(acct, Qt::MatchExactly | Qt::MatchCaseSensitive);
        settings::SaveSetting(app(), loginSection(), QStringLiteral("DbList.ListIndex"),
                              QString::number(std::max(index, 0)));
    } catch (const zq::Error &e) {
        // The login stands; only the remembered choices are lost.
        ui::showError(e);
    }
    m_ok = true;
    accept();
}

bool frmLogin_2::LoginSuccess()
{
    ui::WaitCursor wait;
    auto refuse = [&](const QString &message, int icon, QWidget *focus) {
        wait.restore();
        ui::MsgBox(message, icon);
        if (focus) focus->setFocus();
        return false;
    };
    try {
        LoginState &s = state();
        const database::ServerLogin server = currentServerLogin();
        s.masterCnstr = masterConnString(server, 10);

        const QString acct = cmbDbList->currentText();
        const QString userName = cmbUser->currentText();
        if (acct.isEmpty()) return refuse(QStringLiteral("请输入登录帐套"), ui::mb::Exclamation, cmbDbList);
        if (userName.isEmpty()) return refuse(QStringLiteral("请输入用户名！"), ui::mb::Information, cmbUser);

        std::optional<QString> database;
        retryOnLock([&] { database = accountDatabase(s.masterCnstr, acct); });
        if (!database)
            return refuse(QStringLiteral("帐套名称“") + acct + QStringLiteral("”不存在！"), ui::mb::Exclamation,
                          cmbDbList);

        s.cnstr = accountConnString(server, *database, 10);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ProfileVersions versions;
        retryOnLock([&] {
            db::Connection cn(s.cnstr);
            versions = readProfileVersions(cn);
        });

        // An account set made for another edition is refused before anyone's
        // password is looked at; one that records no edition is not.
        if (versions.hasAcctAttrib && versions.acctAttrib.trimmed().toLower() != edition())
            return refuse(QStringLiteral("对不起，不能用该程序打开这个帐套！"), ui::mb::Exclamation, nullptr);

        // A program older than the one recorded hands over to the upgrade
        // program; a newer one is recorded after the password check.
        const int programAge = CompareVersion(s.exeVersion, versions.exeVer);
        switch (programAge) {
        case 1: {
            wait.restore();
            ui::MsgBox(QStringLiteral("当前安装的程序版本(") + s.exeVersion + QStringLiteral(")低于数据库中记载的最新版本(")
                           + versions.exeVer + QStringLiteral("),\r\n按确定开始升级!"),
                       ui::mb::Information);
            settings::SaveSetting(app(), QStringLiteral("AutoUpdateExe"), QStringLiteral("ExeVer"),
                                  QStringLiteral("ikpry\\") + versions.exeVer);
            settings::SaveSetting(QStringLiteral("ZqSyJcx"), QStringLiteral("DefaultValue"), QStringLiteral("UPdateProg"),
                                  QStringLiteral("Main"));
            const QString upgrader = upgradeProgram();
            if (QFileInfo(upgrader).isExecutable() && QProcess::startDetached(upgrader, {})) {
                // The upgrade takes over; this login ends as cancelled.
                reject();
                return false;
            }
            ui::MsgBox(QStringLiteral("找不到升级文件,无法自动升级!"), ui::mb::Information);
            break;
        }
        default:
            break;
        }

        if (!m_users || m_usersDatabase != *database) loadUsers(s.cnstr, *database);
        const UserRow *found = nullptr;
        for (const UserRow &u : *m_users) {
            if (u.name == userName) {   // exactly, with case
                found = &u;
                break;
            }
        }
        if (!found)
            return refuse(QStringLiteral("用户名称“") + userName + QStringLiteral("”不存在！"), ui::mb::Information,
                          cmbUser);
        if (!crypto::verifyPassword(txtPassword->text(), found->password)) {
            txtPassword->clear();
            txtPassword->setFocus();
            return refuse(QStringLiteral("密码不正确，请重新输入！"), ui::mb::Information, nullptr);
        }

        // Only a user who gave his password changes the account set, and
        // only a manager upgrades it. Versions compare as numbers, segment
        // by segment; a missing "Ver" is older than any.
        if (compareVersions(versions.ver, s.minDbVersion) < 0) {
            bool manager = false;
            retryOnLock([&] { manager = common::isManager(s.cnstr, found->id); });
            if (!manager)
                return refuse(QStringLiteral("帐套需要升级，请由管理员登录完成升级！"), ui::mb::Information, nullptr);
            auto upgrade = com::createObject(QStringLiteral("ZqIKPRy_UpdateGrade.UpdateDb"));
            QVariantList args{s.cnstr};
            com::call(upgrade.get(), QStringLiteral("UpdateDatabase"), args);
        }
        if (programAge == 2) retryOnLock([&] { recordProgramVersion(s.cnstr, s.exeVersion); });

        s.userId = QString::number(found->id);
        s.userName = userName;
        s.acctName = acct;
        s.remoteHost = m_serverName;
        m_users.reset();
        return true;
    } catch (const zq::Error &e) {
        wait.restore();
        ui::showError(e);
        return false;
    }
}

}  // namespace zq::login
