/*
 * Lets another operator take over the running program: offers the users of one account set, checks
 * the typed password against the stored hash and, on a match, rewrites the user id and name in the
 * shared login state. The connection string must be set before the window is shown, because the
 * first show event fills the user list from it. The OK button and Enter in the password box lead
 * to the same check. Cancelling passes through reject, which clears the result the caller reads
 * after exec().
 */
#include "login/frmReLogin.h"

#include "core/error.h"
#include "crypto/crypto.h"
#include "login/context.h"
#include "login/dialogstyle.h"
#include "login/logindata.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zq::login {

frmReLogin::frmReLogin(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReLogin"));
    setWindowTitle(QStringLiteral("更换操作员"));

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(48, 48));

    cmbUser = new QComboBox(this);
    cmbUser->setObjectName(QStringLiteral("cmbUser"));
    cmbUser->setEditable(true);
    // Enter in an editable combo box would otherwise add the typed text to the list, and a
    // mistyped name would then look like a user.
    cmbUser->setInsertPolicy(QComboBox::NoInsert);
    cmbUser->completer()->setCaseSensitivity(Qt::CaseSensitive);   // names match exactly
    cmbUser->setMinimumWidth(ui::twipsToPixels(2600));
    // A key press can reach the combo box or its inner line edit, so the filter sits on both and
    // eventFilter treats them alike.
    cmbUser->installEventFilter(this);
    cmbUser->lineEdit()->installEventFilter(this);
    txtPassWord = new QLineEdit(this);
    txtPassWord->setObjectName(QStringLiteral("txtPassWord"));
    txtPassWord->setEchoMode(QLineEdit::Password);
    txtPassWord->installEventFilter(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用户："), cmbUser);
    form->addRow(QStringLiteral("密码："), txtPassWord);
    auto *top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(form);

    cmdOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // Push buttons in a dialog are auto-default, so Enter could click one of them. With that off
    // on both buttons, Enter is left to eventFilter.
    cmdOk->setAutoDefault(false);
    cmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdExit);

    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, &frmReLogin::cmdOk_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmReLogin::cmdExit_Click);
    makeFixedDialog(this);
}

// Show events can come again, for instance after a hide, so m_loaded limits the loading to the
// first one. Loading here and not in the constructor leaves the caller time to pass the connection
// string.
void frmReLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

void frmReLogin::Form_Load()
{
    try {
        cmbUser->clear();
        for (const UserRow &u : readUsers(m_cnstr)) cmbUser->addItem(u.name);
        // The first name added to an empty combo box becomes the current one. Going back to no
        // selection and an empty text makes the user choose a name.
        cmbUser->setCurrentIndex(-1);
        cmbUser->setEditText(QString());
    } catch (const zq::Error &e) {
        ui::showError(e);
    }
}

bool frmReLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtPassWord) {
                // Returning true after the check consumes the key press, so the dialog does not
                // handle the same Enter again.
                CheckOperator();
                return true;
            }
            if (watched == cmbUser || watched == cmbUser->lineEdit()) {
                txtPassWord->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmReLogin::cmdOk_Click() { CheckOperator(); }

void frmReLogin::cmdExit_Click() { reject(); }

void frmReLogin::reject()
{
    m_ok = false;
    QDialog::reject();
}

void frmReLogin::CheckOperator()
{
    try {
        const QString name = cmbUser->currentText();
        if (name.isEmpty()) {
            ui::MsgBox(QStringLiteral("请选择用户！"), ui::mb::Exclamation);
            cmbUser->setFocus();
            return;
        }
        // The user is read from the database again, not taken from the list, so a password changed
        // since the window opened already counts.
        const auto user = userByName(m_cnstr, name);
        if (!user) {
            ui::MsgBox(QStringLiteral("用户名“%1”不存在！").arg(name), ui::mb::Exclamation);
            cmbUser->setFocus();
            return;
        }
        if (!crypto::verifyPassword(txtPassWord->text(), user->password)) {
            ui::MsgBox(QStringLiteral("用户密码不对！"), ui::mb::Exclamation);
            txtPassWord->clear();
            txtPassWord->setFocus();
            return;
        }
        // The shared state is touched only after the password matched, so a failed or cancelled
        // attempt leaves the previous operator in place.
        LoginState &s = state();
        s.userId = QString::number(user->id);
        s.userName = name;
        m_ok = true;
        accept();
    } catch (const zq::Error &e) {
        // A database error is shown and the window stays open, so the user can try again or
        // cancel.
        ui::showError(e);
    }
}

}  // namespace zq::login
