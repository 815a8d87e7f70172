/*
 * Checks the current user's password against t_User and starts the cash drawer program only after
 * it matches. OpenMoneyBox runs the dialog modally and then reads UnLockOk, not the dialog result,
 * so everything depends on the flag that cmdOK_Click sets. Database errors are shown where they
 * arise and leave the drawer shut.
 */
#include "pos/frmPassWord.h"

#include "core/error.h"
#include "crypto/crypto.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "pos/module.h"
#include "ui/button.h"
#include "ui/msgbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::pos {

frmPassWord::frmPassWord(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPassWord"));
    setWindowTitle(QStringLiteral("验证密码"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入密码："), this));
    txtPassWord = new QLineEdit(this);
    txtPassWord->setObjectName(QStringLiteral("txtPassWord"));
    txtPassWord->setEchoMode(QLineEdit::Password);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(14.25);
    txtPassWord->setFont(font);
    layout->addWidget(txtPassWord);
    auto *ok = ui::namedButton(this, "cmdOK", "确定(&O)");
    ok->setDefault(true);
    auto *cancel = ui::namedButton(this, "cmdExit", "取消(&C)");
    layout->addLayout(ui::buttonRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &frmPassWord::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmPassWord::cmdOK_Click()
{
    try {
        db::Connection cn(GetConnString());
        auto rs = cn.OpenRecordset(QStringLiteral("select FPassWord from t_User where FUserID = ?"), {GetUserID()});
        // A user without a row gets a message and the dialog stays open, with nothing unlocked.
        if (rs->Eof()) {
            ui::MsgBox(QStringLiteral("当前用户不存在或者已经被删除！"), ui::mb::Information);
            return;
        }
        // The stored value goes in as raw bytes and the comparison is left to verifyPassword. A
        // mismatch empties the box and keeps the dialog open for another try.
        if (!crypto::verifyPassword(txtPassWord->text(), rs->value(0).toByteArray())) {
            m_unlocked = false;
            ui::MsgBox(QStringLiteral("密码不正确！"), ui::mb::Exclamation);
            txtPassWord->clear();
            txtPassWord->setFocus();
            return;
        }
        m_unlocked = true;
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void OpenMoneyBox(QWidget *parent)
{
    frmPassWord check(parent);
    check.exec();
    // Cancelling or closing the window leaves the flag at its initial false, so the drawer program
    // is not started.
    if (!check.UnLockOk()) return;
    try {
        if (!startDrawerProgram())
            ui::MsgBox(QStringLiteral("在系统安装路径找不到钱箱命令Open.com,无法打开钱箱！"), ui::mb::Exclamation);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::pos
