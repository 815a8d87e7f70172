#pragma once
// 登录: lists the account sets of the registered server and the users of the
// chosen one, and runs the login checks in order — account set, edition,
// program version (recorded in the account set), database version (with
// the upgrade), user and password. A success fills the login context and
// remembers the choices in the user's settings.

#include "login/logindata.h"

#include <QDialog>
#include <QPixmap>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zq::login {

class frmLogin_2 : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool OK READ OK)
public:
    explicit frmLogin_2(QWidget *parent = nullptr);

    bool OK() const { return m_ok; }
    // Every check, in order; true when the login succeeded.
    bool LoginSuccess();

public slots:
    void cmdLogin_Click();
    void cmdExit_Click();
    void cmdServer_Click();
    // Choice of an account set in the list.
    void cmbDbList_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void Form_Load();
    void Form_Activate();
    void ListAccountSets();
    QString ReplaceServerIp(const QString &name) const;
    database::ServerLogin currentServerLogin() const;
    // Reads the user list of the account set behind `cnstr`.
    void loadUsers(const QString &cnstr, const QString &database);

    QComboBox *cmbUser;
    QLineEdit *txtPassword;
    QComboBox *cmbDbList;
    QPushButton *cmdServer;
    QPushButton *cmdLogin;
    QPushButton *cmdExit;
    QPixmap m_background;

    bool m_ok = false;
    bool m_firstActivation = true;
    QString m_serverName;
    RegisteredServer m_registered;
    std::vector<AccountSetRow> m_dbList;
    // The user list, and the database it was read from: a list read for one
    // account set never checks a login into another.
    std::optional<std::vector<UserRow>> m_users;
    QString m_usersDatabase;
};

}  // namespace zq::login
