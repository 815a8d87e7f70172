#pragma once
// 注册服务器: which database server the login window lists account sets
// from, with the login and password to reach it. The password is kept
// enciphered in the user's settings; no login is tried here. A server on
// the network is trusted here too: the root certificate file copied from
// the server PC, or the root the server shows once the user has compared
// its fingerprint with the one the server PC prints.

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
    void cmdRootFile_Click();
    // The server's root registered on this PC; false when the user did not
    // confirm it or it does not fit the server.
    bool trustServer();

    QLineEdit *txtServer;
    QLineEdit *txtUser;
    QLineEdit *txtPwd;
    QLineEdit *txtRootFile;
    QPushButton *cmdRootFile;
    QPushButton *cmdOk;
    QPushButton *cmdExit;
    EbmTools *m_tools;
    bool m_isOk = false;
};

}  // namespace zq::login
