#pragma once
// 注册服务器: which database server the login window lists account sets
// from, with the login and password to reach it. The password is kept
// enciphered in the user's settings; the connection is not tried here.

#include <QDialog>
#include <QObject>

class QLineEdit;
class QPushButton;

namespace zq::login {

// The tool control of the registration window: proposes a server when none
// is registered — the program's own local server.
class EbmTools : public QObject {
    Q_OBJECT
public:
    explicit EbmTools(QObject *parent = nullptr) : QObject(parent) {}
    QString DefaultServer() const;
};

class frmServer : public QDialog {
    Q_OBJECT
public:
    explicit frmServer(QWidget *parent = nullptr);

    bool IsOk() const { return m_isOk; }

public slots:
    void cmdOk_Click();
    void cmdExit_Click();

private:
    void Form_Load();

    QLineEdit *txtServer;
    QLineEdit *txtUser;
    QLineEdit *txtPwd;
    QPushButton *cmdOk;
    QPushButton *cmdExit;
    EbmTools *m_tools;
    bool m_isOk = false;
};

}  // namespace zq::login
