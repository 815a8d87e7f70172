/*
 * Changes the password of one user, named through init before the window is shown. Enter walks the
 * focus down the boxes to the OK button, whose click compares the two new entries, reads the
 * stored user, verifies the old password and then writes the new one. Each failed step leaves the
 * window open for another try; it closes as accepted after the write has returned without an
 * error.
 */
#include "login/frmPWD.h"

#include "core/error.h"
#include "crypto/crypto.h"
#include "login/dialogstyle.h"
#include "login/logindata.h"
#include "ui/msgbox.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::login {

namespace {
QLineEdit *passwordBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    return box;
}
}  // namespace

frmPWD::frmPWD(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPWD"));
    setWindowTitle(QStringLiteral("修改密码"));

    auto *frame = new QGroupBox(this);
    txtOldPwD = passwordBox(frame, QStringLiteral("txtOldPwD"));
    // The two new-password boxes are one control array: index 0 and 1.
    txtNewPwd[0] = passwordBox(frame, QStringLiteral("txtNewPwd_0"));
    txtNewPwd[1] = passwordBox(frame, QStringLiteral("txtNewPwd_1"));
    auto *form = new QFormLayout(frame);
    form->addRow(QStringLiteral("旧密码："), txtOldPwD);
    form->addRow(QStringLiteral("新密码："), txtNewPwd[0]);
    form->addRow(QStringLiteral("确认新密码："), txtNewPwd[1]);
    // The boxes' key presses reach eventFilter first, which turns Enter into a step to the next
    // box.
    for (QLineEdit *box : {txtOldPwD, txtNewPwd[0], txtNewPwd[1]}) box->installEventFilter(this);

    OkButton = new QPushButton(QStringLiteral("确定(&O)"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    // Keeps the dialog from making this its default button, which Enter elsewhere in the window
    // would press.
    OkButton->setAutoDefault(false);
    CancelButton = new QPushButton(QStringLiteral("取消(&C)"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);

    auto *main = new QVBoxLayout(this);
    main->addWidget(frame);
    main->addLayout(buttons);

    connect(OkButton, &QPushButton::clicked, this, &frmPWD::OkButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmPWD::CancelButton_Click);
    makeFixedDialog(this);
}

void frmPWD::init(const QString &cnstr, const QString &userName)
{
    m_cnstr = cnstr;
    m_userName = userName;
}

bool frmPWD::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtOldPwD) txtNewPwd[0]->setFocus();
            else if (watched == txtNewPwd[0]) txtNewPwd[1]->setFocus();
            else if (watched == txtNewPwd[1]) OkButton->setFocus();
            else return QDialog::eventFilter(watched, event);
            // The key is used up by the focus move; the box and the dialog do not see it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmPWD::OkButton_Click()
{
    try {
        // Compared before the database is asked, so a typing slip costs no round trip. The match
        // is exact: "Abc" and "abc" differ.
        if (txtNewPwd[0]->text() != txtNewPwd[1]->text()) {
            ui::MsgBox(QStringLiteral("您输入的密码与确认密码不一致，请重输！"), ui::mb::Information);
            txtNewPwd[0]->setFocus();
            return;
        }
        std::optional<UserRow> user;
        // The lambda may run more than once; it assigns the whole result, so a repeat replaces
        // what an earlier attempt left.
        retryOnLock([&] { user = userByName(m_cnstr, m_userName); });
        // Outside the retry, since a missing user is no lock conflict; the handler below shows it.
        if (!user) zq::raise(QStringLiteral("用户名称“%1”不存在！").arg(m_userName));
        if (!crypto::verifyPassword(txtOldPwD->text(), user->password)) {
            ui::MsgBox(QStringLiteral("您输入的旧密码不正确！"), ui::mb::Information);
            txtOldPwD->setFocus();
            return;
        }
        // Taken once, so a repeated write stores the same text.
        const QString newPassword = txtNewPwd[0]->text();
        retryOnLock([&] { setPassword(m_cnstr, m_userName, newPassword); });
        accept();
    } catch (const zq::Error &e) {
        ui::showError(e);
    }
}

void frmPWD::CancelButton_Click() { reject(); }

}  // namespace zq::login
