#pragma once
// 验证密码: the current user types the password once more before an
// operation that asks for it. Enter checks, Esc leaves (OK stays false).

#include <QDialog>

class QLineEdit;

namespace zq::login {

class frmCheckPwd : public QDialog {
    Q_OBJECT
public:
    explicit frmCheckPwd(QWidget *parent = nullptr);

    void init(const QString &cnstr, int userId);
    bool OK() const { return m_ok; }

    // The window sees every key before its controls.
    void Form_KeyDown(int keyCode);
    void CheckPassword();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    QLineEdit *txtPassword;
    QString m_cnstr;
    int m_userId = 0;
    bool m_ok = false;
};

}  // namespace zq::login
