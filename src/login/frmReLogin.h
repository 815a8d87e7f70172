#pragma once
// 更换操作员: another user takes over the running program. A success writes
// only the user id and name of the login context.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zq::login {

class frmReLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmReLogin(QWidget *parent = nullptr);

    void setLoginCnStr(const QString &cnstr) { m_cnstr = cnstr; }
    bool OK() const { return m_ok; }

    void Form_Load();
    void CheckOperator();

public slots:
    void cmdOk_Click();
    void cmdExit_Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    QComboBox *cmbUser;
    QLineEdit *txtPassWord;
    QPushButton *cmdOk;
    QPushButton *cmdExit;
    QString m_cnstr;
    bool m_ok = false;
    bool m_loaded = false;
};

}  // namespace zq::login
