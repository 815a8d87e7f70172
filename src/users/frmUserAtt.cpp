/*
 * Builds the card for a single user in code and carries its values between the boxes and t_User.
 * Init stores the id and, above 0, fills the boxes through loadUser; with 0 they stay at the
 * defaults the constructor set. cmdOK_Click checks the name and store, hands a UserEdit to
 * saveUser and emits SaveSuccess, after which a changed user closes the card and an added one
 * clears it for the next. Connection string and caller id come from the module state, so both must
 * be set before the card loads or saves.
 */
#include "users/frmUserAtt.h"

#include "core/error.h"
#include "db/savescope.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/twips.h"
#include "users/module1.h"
#include "users/userdata.h"
#include "vb/vb.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::users {

namespace {
constexpr int StoreClass = 5;

ui::SuperTextbox *box(const char *name, const char *caption, QWidget *parent)
{
    auto *b = new ui::SuperTextbox(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

void showNumber(ui::SuperTextbox *b, const QString &text)
{
    b->editor()->setText(text);
}
}  // namespace

frmUserAtt::frmUserAtt(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserAtt"));
    setModal(true);
    resize(ui::twipsSize(6375, 3480));

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *fields = new QVBoxLayout(frame);
    txtUserName = box("txtUserName", "操作员：", frame);
    txtDuty = box("txtDuty", "职  务：", frame);
    txtMaxOddMent = box("txtMaxOddMent", "零售单整单少收比例%：", frame);
    txtMaxOddMent->setDataType(ui::SuperTextbox::NumberType);
    txtStock = box("txtStock", "允许使用仓库：", frame);
    txtStock->setItemClassID(StoreClass);
    txtStock->setIkpoSoft(QStringLiteral("ikpo"));
    // The class id the box passes is ignored: findStore looks in t_Stock alone, by the key kind it
    // is given.
    txtStock->setItemFinder([](const QString &cn, int, ui::ItemKey by, const QVariant &key) {
        return findStore(cn, by, key);
    });
    txtDays = box("txtDays", "允许查询天数：", frame);
    txtDays->setDataType(ui::SuperTextbox::NumberType);
    chkManager = new QCheckBox(QStringLiteral("该操作员为管理员"), frame);
    chkManager->setObjectName(QStringLiteral("chkManager"));
    chkManager->installEventFilter(this);
    for (QWidget *w : {static_cast<QWidget *>(txtUserName), static_cast<QWidget *>(txtDuty),
                       static_cast<QWidget *>(txtMaxOddMent), static_cast<QWidget *>(txtStock),
                       static_cast<QWidget *>(txtDays), static_cast<QWidget *>(chkManager)})
        fields->addWidget(w);
    fields->addStretch();

    cmdOK = new QPushButton(QStringLiteral("保存(&S)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field would
    // then press one of them.
    cmdOK->setAutoDefault(false);
    cmdExit = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(false);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmUserAtt::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmUserAtt::cmdExit_Click);
    // An add card shows these as they are, and loadUser leaves them standing where the user's
    // column is null.
    showNumber(txtMaxOddMent, QStringLiteral("0.00"));
    showNumber(txtDays, QStringLiteral("0"));
    setWindowTitle(QStringLiteral("增加操作员"));
}

QString frmUserAtt::RemoteCnstr() const
{
    return GetConnString();
}

void frmUserAtt::Init(int UserID, const QString &, QString &, bool, zq::Currency, const QString &, int)
{
    m_userId = UserID;
    setWindowTitle(UserID < 1 ? QStringLiteral("增加操作员") : QStringLiteral("修改操作员"));
    if (UserID > 0) loadUser();
}

void frmUserAtt::loadUser()
{
    try {
        const std::optional<UserRow> u = readUser(GetConnString(), m_userId);
        // A user deleted since the list was read leaves the boxes untouched, and a later save ends
        // in saveUser's UserGone refusal.
        if (!u) return;
        if (!u->duty.isNull()) txtDuty->setText(u->duty.toString());
        txtUserName->setText(u->userName);
        if (!u->maxOddMent.isNull()) showNumber(txtMaxOddMent, u->maxOddMent.value<Currency>().toString());
        // The box must give back the store it shows, so that saving the card
        // unchanged keeps the user's store (even one the list cannot name).
        if (u->stockId > 0)
            txtStock->setItem({u->stockId, QString(),
                               u->stockName.isEmpty() ? QString::number(u->stockId) : u->stockName});
        if (!u->days.isNull()) showNumber(txtDays, vb::Format(u->days, QStringLiteral("#,0")));
        chkManager->setChecked(u->manager);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmUserAtt::cmdOK_Click()
{
    const QString name = txtUserName->text().trimmed();
    if (name.isEmpty()) {
        ui::MsgBox(QString::fromUtf8(msg::NameEmpty), ui::mb::Information);
        txtUserName->SetFocus();
        return;
    }
    try {
        UserEdit u;
        u.userId = m_userId;
        u.userName = name;
        u.duty = txtDuty->text();
        u.manager = chkManager->isChecked();
        u.maxOddMent = txtMaxOddMent->value();
        // Fractions of a day are dropped, so 7.9 is saved as 7.
        u.days = int(txtDays->value().toInt64Truncated());
        // A blank box means no store, kept as 0; otherwise the id of the item the box holds
        // counts.
        u.stockId = txtStock->text().trimmed().isEmpty() ? 0 : txtStock->ItemID();
        // Text with no id behind it is a store that was not found. Without this stop a mistyped
        // name would be saved as no store at all.
        if (u.stockId == 0 && !txtStock->text().trimmed().isEmpty()) {
            ui::MsgBox(QStringLiteral("对不起，仓库“%1”不存在！").arg(txtStock->text().trimmed()), ui::mb::Information);
            txtStock->SetFocus();
            return;
        }
        const bool doNew = m_userId == 0;
        // The lambda ends the SaveScope as soon as saveUser returns, so a failure in a slot of
        // SaveSuccess is not reported as a failed save.
        const int id = [&] {
            // A server out of reach is told as the user not added or not saved.
            const db::SaveScope saving(doNew ? db::SaveAction::Add : db::SaveAction::Save, QStringLiteral("操作员"));
            return saveUser(GetConnString(), GetCurUserID(), u);
        }();
        emit SaveSuccess(doNew, id, name, u.duty, u.manager, u.maxOddMent, txtStock->text(), u.days);
        if (!doNew) {
            accept();
            return;
        }
        // m_userId stays 0, so the next click on save adds another user.
        resetForNext();
    } catch (const Error &e) {
        ui::showError(e);
        // saveUser gives these refusals numbers of their own, which is how the box at fault is
        // found here.
        if (e.number() == refusal::DuplicateName || e.number() == refusal::NameTooLong) txtUserName->SetFocus();
        if (e.number() == refusal::DutyTooLong) txtDuty->SetFocus();
    }
}

void frmUserAtt::resetForNext()
{
    // The store stays: users added in a row often share one.
    txtDuty->setText(QString());
    txtUserName->setText(QString());
    showNumber(txtMaxOddMent, QStringLiteral("0.00"));
    showNumber(txtDays, QStringLiteral("0"));
    chkManager->setChecked(false);
    txtUserName->SetFocus();
}

// Users already added stay, since each save was committed by itself.
void frmUserAtt::cmdExit_Click()
{
    reject();
}

// Return and keypad Enter on the check box move on to the save button. Returning true swallows the
// key; other events take the dialog's normal path.
bool frmUserAtt::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == chkManager && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdOK->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zq::users
