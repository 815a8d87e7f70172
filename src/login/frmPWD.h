#pragma once
// 修改密码: a user changes the own password after typing the old one. Both
// new boxes empty leaves the user without a password.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zq::login {

class frmPWD : public QDialog {
    Q_OBJECT
public:
    explicit frmPWD(QWidget *parent = nullptr);

    void init(const QString &cnstr, const QString &userName);

public slots:
    void OkButton_Click();
    void CancelButton_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *txtOldPwD;
    QLineEdit *txtNewPwd[2];   // new password, confirmation
    QPushButton *OkButton;
    QPushButton *CancelButton;
    QString m_cnstr;
    QString m_userName;
};

}  // namespace zq::login
