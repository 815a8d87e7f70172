/*
 * Asks for one user's password and checks it against the stored one, read afresh at each attempt.
 * init must run before the window is shown, since it supplies the connection and the user id. Keys
 * from the box and from the dialog meet in Form_KeyDown, which either leaves or starts the check.
 */
#include "login/frmCheckPwd.h"

#include "core/error.h"
#include "crypto/crypto.h"
#include "login/dialogstyle.h"
#include "login/logindata.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zq::login {

frmCheckPwd::frmCheckPwd(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCheckPwd"));
    setWindowTitle(QStringLiteral("验证密码"));

    auto *label = new QLabel(QStringLiteral("请输入您的密码（按ESC键退出，按回车键登录）："), this);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    QFont big = txtPassword->font();
    big.setPointSize(big.pointSize() + 6);
    txtPassword->setFont(big);
    txtPassword->setMinimumWidth(ui::twipsToPixels(4800));
    txtPassword->installEventFilter(this);

    auto *main = new QVBoxLayout(this);
    main->addWidget(label);
    main->addWidget(txtPassword);
    makeFixedDialog(this);
}

void frmCheckPwd::init(const QString &cnstr, int userId)
{
    m_cnstr = cnstr;
    m_userId = userId;
}

bool frmCheckPwd::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            Form_KeyDown(key);
            // Consumed here: passed on, Enter could travel from the box to keyPressEvent and run
            // the check twice.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmCheckPwd::keyPressEvent(QKeyEvent *event)
{
    Form_KeyDown(event->key());
}

void frmCheckPwd::Form_KeyDown(int keyCode)
{
    if (keyCode == Qt::Key_Escape) {
        reject();
    } else if (keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter) {   // the box is the only control
        CheckPassword();
    }
}

// Reached by the close box as well as by Esc, so either way out clears the result.
void frmCheckPwd::reject()
{
    m_ok = false;
    QDialog::reject();
}

void frmCheckPwd::CheckPassword()
{
    try {
        const auto user = userById(m_cnstr, m_userId);
        // The raise lands in the handler below: the message is shown and the window stays open.
        if (!user) zq::raise(QStringLiteral("用户（编号 %1）不存在！").arg(m_userId));
        if (!crypto::verifyPassword(txtPassword->text(), user->password)) {
            ui::MsgBox(QStringLiteral("密码不正确！"), ui::mb::Exclamation);
            txtPassword->clear();
            txtPassword->setFocus();
            return;
        }
        // Set before accept(), so anything reacting to the close already reads the final result.
        m_ok = true;
        accept();
    } catch (const zq::Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::login
