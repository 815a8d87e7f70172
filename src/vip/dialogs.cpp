/*
 * Turns what the user types into calls on the member data routines. An OK handler checks the
 * input, stops at the first thing missing or unreadable, and makes the change under a
 * db::SaveScope for the logged-in Actor. An Error thrown on the way is shown and leaves the dialog
 * open for another try, because accept and the outcome flag come only after the data routine has
 * returned. Card numbers are looked up when their box is left, through an event filter, so OK has
 * to allow for a lookup that has not run yet. The search changes no member; it hands back a
 * condition.
 */
#include "vip/dialogs.h"

#include "core/error.h"
#include "outside/conditionbuilder.h"
#include "ui/button.h"
#include "ui/msgbox.h"
#include "common/exactnumber.h"
#include "vip/module.h"
#include "vip/vipdata.h"
#include "db/dberror.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zq::vip {

namespace {

// Built anew at each call from the module's current values, so a save runs under the user known at
// that moment and not when the dialog was opened.
Actor currentActor() { return {GetConnString(), GetUserID(), GetUserName()}; }

QLineEdit *dialogBox(QWidget *parent, const char *name, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // A box that only shows a value is disabled as well as read-only, which keeps Tab and clicks
    // from giving it the focus. Code can still fill it with setText.
    if (readOnly) {
        e->setReadOnly(true);
        e->setEnabled(false);
    }
    return e;
}

// The frame of fields on the left, OK and Cancel on the right.
QFormLayout *dialogFrame(QDialog *dlg, QPushButton *ok, QPushButton *cancel, QWidget *below = nullptr)
{
    // Fields later added to the form become children of this group box, not of the dialog. A
    // findChild from the dialog still reaches them, as it searches all levels.
    auto *frame = new QGroupBox(dlg);
    auto *form = new QFormLayout(frame);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    if (below) buttons->addWidget(below);
    auto *layout = new QHBoxLayout(dlg);
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
    dlg->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    return form;
}

// Enter moves on as the dialogs' fields ask; a plain QDialog would press
// its default button instead.
bool enterPressed(QEvent *event)
{
    // This test must come first: the cast below is valid only for a key event. Key_Return is the
    // main key and Key_Enter the one on the keypad.
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

// ---- groups ---------------------------------------------------------------

frmVipGroup::frmVipGroup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVipGroup"));
    setWindowTitle(QStringLiteral("增加分类"));
    txtGroupName = dialogBox(this, "txtGroupName");
    txtZkRate = dialogBox(this, "txtZkRate");
    auto *ok = ui::namedButton(this, "cmdOK", "确定(&O)");
    auto *cancel = ui::namedButton(this, "cmdExit", "取消(&C)");
    QFormLayout *form = dialogFrame(this, ok, cancel);
    form->addRow(QStringLiteral("会员组名："), txtGroupName);
    form->addRow(QStringLiteral("享受折率："), txtZkRate);
    connect(ok, &QPushButton::clicked, this, &frmVipGroup::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmVipGroup::cmdExit_Click);
    connect(txtGroupName, &QLineEdit::returnPressed, txtZkRate, [this] { txtZkRate->setFocus(); });
    connect(txtZkRate, &QLineEdit::returnPressed, ok, [ok] { ok->setFocus(); });
}

// Must run before the dialog is shown if a group is to be changed. The name kept here decides what
// OK does: empty means add, anything else is the old name handed to modifyGroup, so the user is
// free to edit the name box. A name not in the list leaves both boxes empty.
void frmVipGroup::Init(const QString &groupName)
{
    m_groupName = groupName;
    if (groupName.isEmpty()) return;
    try {
        if (groupNames(GetConnString()).contains(groupName)) {
            txtGroupName->setText(groupName);
            const auto rate = groupRate(GetConnString(), groupName);
            txtZkRate->setText(rate ? rate->toString() : QString());
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmVipGroup::cmdOK_Click()
{
    try {
        // A blank rate is read as zero, so it gets the request for a rate below and not the
        // complaint about an unreadable number. Blank and "0" thus end at the isZero test, while
        // text that does not parse gives nullopt and ends at refuseNumber.
        const auto rate = txtZkRate->text().trimmed().isEmpty()
                              ? std::optional<Currency>(Currency())
                              : common::parseExactNumber(txtZkRate->text());
        if (!rate) {
            ui::refuseNumber(QStringLiteral("享受折率"), txtZkRate->text());
            txtZkRate->setFocus();
            return;
        }
        if (rate->isZero()) {
            ui::MsgBox(QStringLiteral("请输入折率！"), ui::mb::Information);
            txtZkRate->setFocus();
            return;
        }
        const QString name = txtGroupName->text();
        // A server out of reach is told as the group not added (or not saved).
        db::SaveScope saving(m_groupName.isEmpty() ? db::SaveAction::Add : db::SaveAction::Save, QStringLiteral("会员分类"));
        if (m_groupName.isEmpty()) {
            addGroup(currentActor(), name, *rate);
            // Set only once addGroup has returned. Set earlier, a failed add would turn the next
            // OK into a change of a group that was never stored. It also lets GroupName() tell the
            // opener which group was added.
            m_groupName = name;
        } else {
            modifyGroup(currentActor(), m_groupName, name, *rate);
        }
        m_ok = true;
        accept();
    } catch (const Error &e) {
        ui::showError(e);
        // The text must match the thrown description exactly; otherwise the message still shows
        // but the focus does not go to the name box.
        if (e.description() == QStringLiteral("组名称重复！")) txtGroupName->setFocus();
    }
}

// Only the Cancel button comes here. Esc and the close box go straight to reject, which leaves
// m_groupName as Init set it, so an opener should ask Ok() before it uses GroupName().
void frmVipGroup::cmdExit_Click()
{
    m_ok = false;
    m_groupName.clear();
    reject();
}

// ---- blank cards -----------------------------------------------------------

frmGenVipCard::frmGenVipCard(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGenVipCard"));
    setWindowTitle(QStringLiteral("批量生成会员卡"));
    txtVipCard = dialogBox(this, "txtVipCard");
    txtQty = dialogBox(this, "txtQty");
    txtZkRate = dialogBox(this, "txtZkRate");
    cmbVipGroup = new QComboBox(this);
    cmbVipGroup->setObjectName(QStringLiteral("cmbVipGroup"));
    auto *ok = ui::namedButton(this, "cmdOK", "确定(&O)");
    auto *cancel = ui::namedButton(this, "cmdExit", "取消(&C)");
    QFormLayout *form = dialogFrame(this, ok, cancel);
    form->addRow(QStringLiteral("起始卡号："), txtVipCard);
    form->addRow(QStringLiteral("生成数量："), txtQty);
    form->addRow(QStringLiteral("默认折率："), txtZkRate);
    form->addRow(QStringLiteral("会员归类："), cmbVipGroup);
    connect(ok, &QPushButton::clicked, this, &frmGenVipCard::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_ok = false;
        reject();
    });
    // The group list is read while the dialog is being built. A failure is shown and leaves the
    // list empty, but the dialog still opens.
    try {
        cmbVipGroup->addItems(groupNames(GetConnString()));
    } catch (const Error &e) {
        ui::showError(e);
    }
    // Filling an empty combo box selects its first entry. This takes the selection away again, so
    // that unless the user picks a group, currentText() is empty and no group is assigned by
    // accident. It has to follow addItems.
    cmbVipGroup->setCurrentIndex(-1);
}

void frmGenVipCard::cmdOK_Click()
{
    if (txtVipCard->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入卡号！"), ui::mb::Exclamation);
        txtVipCard->setFocus();
        return;
    }
    // The rows are checked in this order, and the first failure ends the click. The card number
    // has no text for the empty case because that was tested above; its caption serves only for a
    // number that does not parse.
    const struct { QLineEdit *box; const char *caption, *empty; } checks[] = {
        {txtVipCard, "起始卡号", nullptr}, {txtQty, "生成数量", "请输入数量！"}, {txtZkRate, "默认折率", "请输入折率！"}};
    for (const auto &c : checks) {
        const QString text = c.box->text();
        if (c.empty && text.trimmed().isEmpty()) {
            ui::MsgBox(QString::fromUtf8(c.empty), ui::mb::Information);
            c.box->setFocus();
            return;
        }
        // The parsed value is dropped: this only tests the text, and generateCards gets the texts
        // as typed. A quantity of 0 parses and so passes here.
        if (!common::parseExactNumber(text)) {
            ui::refuseNumber(QString::fromUtf8(c.caption), text);
            c.box->setFocus();
            return;
        }
    }
    try {
        {
            // The inner block ends the scope before the success message, so it spans the save
            // alone and not the time the message box stays open.
            db::SaveScope saving(db::SaveAction::Add, QStringLiteral("会员卡"));
            generateCards(currentActor(), txtVipCard->text(), txtQty->text(), txtZkRate->text(), cmbVipGroup->currentText());
        }
        m_ok = true;
        ui::MsgBox(QStringLiteral("批量生成卡号成功！"), ui::mb::Information);
        accept();
    } catch (const Error &e) {
        ui::showError(e);
        // Refusals by generateCards are told apart by their text, so these strings must stay equal
        // to the ones it throws. They send the focus to the box at fault.
        if (e.description() == QStringLiteral("请输入数量！")) txtQty->setFocus();
        if (e.description() == QStringLiteral("请输入折率！")) txtZkRate->setFocus();
    }
}

// ---- card change ------------------------------------------------------------

frmVipChangeVipNo::frmVipChangeVipNo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVipChangeVipNo"));
    setWindowTitle(QStringLiteral("会员换卡"));
    txtVipNo = dialogBox(this, "txtVipNo");
    txtOwner = dialogBox(this, "txtOwner", true);
    txtPhone = dialogBox(this, "txtPhone", true);
    txtMovePhone = dialogBox(this, "txtMovePhone", true);
    txtNewVipNo = dialogBox(this, "txtNewVipNo");
    auto *ok = ui::namedButton(this, "cmdOK", "确定(&O)");
    auto *cancel = ui::namedButton(this, "cmdExit", "取消(&C)");
    QFormLayout *form = dialogFrame(this, ok, cancel);
    form->addRow(QStringLiteral("旧卡号："), txtVipNo);
    form->addRow(QStringLiteral("持 卡 人："), txtOwner);
    form->addRow(QStringLiteral("联系电话："), txtPhone);
    form->addRow(QStringLiteral("联系手机："), txtMovePhone);
    auto *newLabel = new QLabel(QStringLiteral("新卡号："), this);
    newLabel->setStyleSheet(QStringLiteral("color: red"));
    form->addRow(newLabel, txtNewVipNo);
    connect(ok, &QPushButton::clicked, this, &frmVipChangeVipNo::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    txtVipNo->installEventFilter(this);
    txtNewVipNo->installEventFilter(this);
    // Typing another number makes the id found earlier stale, so it is dropped at once; otherwise
    // OK could change the card of the member looked up before. textEdited fires for typing only,
    // so a setText or clear from code does not reset the id.
    connect(txtVipNo, &QLineEdit::textEdited, this, [this] { m_vipId = 0; });
}

// Watches the two boxes that take input. leftByUser decides which events count as leaving the old
// card box, and only those start the lookup.
bool frmVipChangeVipNo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtVipNo && leftByUser(event)) txtVipNo_LostFocus();
    if (enterPressed(event)) {
        // Moving the focus makes this box lose it, and that focus event passes through this same
        // filter while setFocus is still running.
        if (watched == txtVipNo) txtNewVipNo->setFocus();
        // The button is found by the object name cmdOK. The result is used without a test, so that
        // name must stay the same as in the constructor.
        if (watched == txtNewVipNo) findChild<QPushButton *>(QStringLiteral("cmdOK"))->setFocus();
        // Returning true swallows the key, so it never reaches the dialog's own Enter handling.
        // Enter from any other watched object is let through.
        return watched == txtVipNo || watched == txtNewVipNo;
    }
    return QDialog::eventFilter(watched, event);
}

// Fills the read-only boxes from the card number and sets m_vipId, on which OK depends. If the
// lookup throws, the boxes and the id stay as they were; after an edit that id is 0.
void frmVipChangeVipNo::txtVipNo_LostFocus()
{
    try {
        const auto found = findByCardNo(GetConnString(), txtVipNo->text());
        if (found) {
            m_vipId = found->vipId;
            txtOwner->setText(found->owner);
            txtPhone->setText(found->phone);
            txtMovePhone->setText(found->movePhone);
        } else {
            m_vipId = 0;
            // The unknown number itself is cleared too, so no box shows data that belongs to no
            // member. OK then asks for the old card number.
            for (QLineEdit *e : {txtVipNo, txtOwner, txtPhone, txtMovePhone}) e->clear();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmVipChangeVipNo::cmdOK_Click()
{
    // The old card box may still hold the focus when OK runs, so its lookup has not happened yet.
    // Without this call a number just typed would be refused as missing, because the edit set
    // m_vipId to 0.
    if (txtVipNo->hasFocus()) txtVipNo_LostFocus();
    if (m_vipId == 0) {
        ui::MsgBox(QStringLiteral("请输入旧卡号！"), ui::mb::Exclamation);
        txtVipNo->setFocus();
        return;
    }
    if (txtNewVipNo->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入新卡号！"), ui::mb::Exclamation);
        txtNewVipNo->setFocus();
        return;
    }
    try {
        {
            db::SaveScope saving(db::SaveAction::Save, QStringLiteral("换卡"));
            // The member is named by the id from the lookup, not by the text in the old card box.
            // The id stays set after accept, so the opener can read it through vipId().
            changeCardNo(currentActor(), m_vipId, txtNewVipNo->text());
        }
        ui::MsgBox(QStringLiteral("卡号更换成功！"), ui::mb::Information);
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// ---- points adjustment ----------------------------------------------------------

frmVipJf::frmVipJf(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVipJf"));
    setWindowTitle(QStringLiteral("积分调整"));
    txtVipNo = dialogBox(this, "txtVipNo");
    txtOwner = dialogBox(this, "txtOwner", true);
    txtSumJf_un = dialogBox(this, "txtSumJf_un", true);
    txtJf = dialogBox(this, "txtJf");
    txtJfBal = dialogBox(this, "txtJfBal", true);
    QFont big(QStringLiteral("宋体"));
    big.setPointSizeF(14.25);
    for (QLineEdit *e : {txtVipNo, txtOwner, txtSumJf_un, txtJf, txtJfBal}) e->setFont(big);
    auto *ok = ui::namedButton(this, "cmdOK", "确定(&O)");
    auto *cancel = ui::namedButton(this, "cmdExit", "取消(&C)");
    QFormLayout *form = dialogFrame(this, ok, cancel);
    form->addRow(QStringLiteral("会员卡号："), txtVipNo);
    form->addRow(QStringLiteral("持 卡 人："), txtOwner);
    form->addRow(QStringLiteral("可用积分："), txtSumJf_un);
    form->addRow(QStringLiteral("调整积分："), txtJf);
    form->addRow(QStringLiteral("积分余额："), txtJfBal);
    connect(ok, &QPushButton::clicked, this, &frmVipJf::cmdOK_Click);
    // Cancel leaves m_ok alone. The dialog stays open after each adjustment, so it can be closed
    // this way after several were saved; the opener must go by Ok() and not by the result of exec.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // textChanged also fires when code clears or fills the box, so the preview runs then too. The
    // clearing code below has to reckon with that.
    connect(txtJf, &QLineEdit::textChanged, this, &frmVipJf::txtJf_Change);
    txtVipNo->installEventFilter(this);
    txtJf->installEventFilter(this);
}

// Works like the filter of the card change dialog: leaving the card box starts the lookup, and
// Enter goes from card number to points to OK without reaching QDialog.
bool frmVipJf::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtVipNo && leftByUser(event)) txtVipNo_LostFocus();
    if (enterPressed(event)) {
        if (watched == txtVipNo) txtJf->setFocus();
        if (watched == txtJf) findChild<QPushButton *>(QStringLiteral("cmdOK"))->setFocus();
        return watched == txtVipNo || watched == txtJf;
    }
    return QDialog::eventFilter(watched, event);
}

void frmVipJf::txtVipNo_LostFocus()
{
    try {
        const auto found = findByCardNo(GetConnString(), txtVipNo->text());
        txtOwner->setText(found ? found->owner : QString());
        // The new balance goes in before txtJf is cleared, because clearing it may run
        // txtJf_Change, which reads this box.
        txtSumJf_un->setText(found ? found->sumJfUn.toString() : QString());
        txtJf->clear();
        // Needed even though txtJf_Change writes this box as well: no signal comes when txtJf was
        // already empty, and for an unknown card the handler would leave a zero where the box
        // should be blank.
        txtJfBal->setText(txtSumJf_un->text());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Only a preview: the save adds to the balance stored at that moment.
void frmVipJf::txtJf_Change()
{
    // With no member found the balance box is empty and counts as zero.
    const auto held = common::parseExactNumber(txtSumJf_un->text()).value_or(Currency());
    const auto delta = common::parseExactNumber(txtJf->text());
    // With 120 held, typing -20 previews 100. An empty points box shows the 120 itself, and text
    // that does not parse, such as a lone minus sign still being typed, leaves the preview blank.
    txtJfBal->setText(delta ? (held + *delta).toString() : (txtJf->text().isEmpty() ? held.toString() : QString()));
}

void frmVipJf::cmdOK_Click()
{
    if (txtVipNo->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入要调整的会员！"), ui::mb::Exclamation);
        txtVipNo->setFocus();
        return;
    }
    // The sign is kept: a positive number adds points and a negative one takes them away. Only
    // zero is refused below, as it would change nothing.
    const auto delta = common::parseExactNumber(txtJf->text());
    if (!delta) {
        ui::refuseNumber(QStringLiteral("调整积分"), txtJf->text());
        txtJf->setFocus();
        return;
    }
    if (delta->isZero()) {
        ui::MsgBox(QStringLiteral("请输入调整数值！"), ui::mb::Information);
        txtJf->setFocus();
        return;
    }
    try {
        // A server out of reach is told as a change not saved.
        db::SaveScope saving;
        // Looks the card up again from the typed number, so OK does not depend on the lookup done
        // on leaving the box. An id of 0 means there is no such member, and that is told before
        // the question is asked.
        if (findMemberId(GetConnString(), txtVipNo->text()) == 0) {
            ui::MsgBox(QStringLiteral("会员卡不存在!"), ui::mb::Exclamation);
            txtVipNo->setFocus();
            return;
        }
        // The second button, No, is the default, so a stray Enter does not change the points. Any
        // answer but Yes ends here with the boxes untouched.
        if (ui::MsgBox(QStringLiteral("是否现在调整积分？"), ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2)
            != ui::mb::Yes)
            return;
        adjustPoints(currentActor(), txtVipNo->text(), *delta);
        ui::MsgBox(QStringLiteral("积分调整成功！"), ui::mb::Information);
        m_ok = true;
        // The order matters: clearing txtJf runs the preview, which writes a zero into txtJfBal,
        // so txtJfBal has to be cleared last. The empty boxes are then ready for the next card.
        for (QLineEdit *e : {txtVipNo, txtOwner, txtSumJf_un, txtJf, txtJfBal}) e->clear();
        txtVipNo->setFocus();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// ---- zeroing -----------------------------------------------------------------

frmVipJfSetZero::frmVipJfSetZero(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVipJfSetZero"));
    setWindowTitle(QStringLiteral("积分抹零"));
    cmbVipGroup = new QComboBox(this);
    cmbVipGroup->setObjectName(QStringLiteral("cmbVipGroup"));
    chkSumJf = new QCheckBox(QStringLiteral("累计积分抹零"), this);
    chkSumJf->setObjectName(QStringLiteral("chkSumJf"));
    chkSumJf_Un = new QCheckBox(QStringLiteral("可用积分抹零"), this);
    chkSumJf_Un->setObjectName(QStringLiteral("chkSumJf_Un"));
    chkSumBuyAmount = new QCheckBox(QStringLiteral("累计消费金额"), this);
    chkSumBuyAmount->setObjectName(QStringLiteral("chkSumBuyAmount"));
    auto *ok = ui::namedButton(this, "cmdOK", "确定(&O)");
    auto *cancel = ui::namedButton(this, "cmdExit", "取消(&C)");
    QFormLayout *form = dialogFrame(this, ok, cancel);
    form->addRow(QStringLiteral("会员类别："), cmbVipGroup);
    form->addRow(chkSumJf);
    form->addRow(chkSumJf_Un);
    form->addRow(chkSumBuyAmount);
    connect(ok, &QPushButton::clicked, this, &frmVipJfSetZero::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_ok = false;
        reject();
    });
    // The fixed entries are added and the first one selected before the groups are read, so the
    // dialog still has a choice when that read fails. The text of the chosen entry goes to
    // zeroPoints as it is, so kAllGroupsZero must be the constant used here.
    cmbVipGroup->addItem(QString::fromUtf8(kAllGroupsZero));
    cmbVipGroup->addItem(QString());
    cmbVipGroup->setCurrentIndex(0);
    try {
        cmbVipGroup->addItems(groupNames(GetConnString()));
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmVipJfSetZero::cmdOK_Click()
{
    // The values are matched by position, so the ticks must follow the order of the fields in
    // ZeroItems. A swap would still compile and zero the wrong totals.
    ZeroItems items{chkSumJf->isChecked(), chkSumJf_Un->isChecked(), chkSumBuyAmount->isChecked()};
    if (!items.sumJf && !items.sumJfUn && !items.sumBuyAmount) {
        ui::MsgBox(QStringLiteral("请选择要清零的项目！"), ui::mb::Information);
        return;
    }
    QStringList names;
    if (items.sumJf) names << QStringLiteral("累计积分");
    if (items.sumJfUn) names << QStringLiteral("可用积分");
    if (items.sumBuyAmount) names << QStringLiteral("累计消费");
    // The question names the group and exactly the ticked totals. With the first and third ticked,
    // the list reads 累计积分、累计消费.
    const QString question = QStringLiteral("是否将") + cmbVipGroup->currentText() + QStringLiteral("组的会员“")
                             + names.join(QStringLiteral("、")) + QStringLiteral("”置0 ？");
    if (ui::MsgBox(question, ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes) return;
    try {
        {
            // As in the other saves, the scope is closed before the success message appears. Until
            // zeroPoints returns m_ok is not set, so a failure leaves the dialog open with its
            // ticks.
            db::SaveScope saving(db::SaveAction::Save, QStringLiteral("积分抹零"));
            zeroPoints(currentActor(), cmbVipGroup->currentText(), items);
        }
        m_ok = true;
        ui::MsgBox(QStringLiteral("操作成功！"), ui::mb::Information);
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// ---- search --------------------------------------------------------------------

frmVipSearch::frmVipSearch(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVipSearch"));
    setWindowTitle(QStringLiteral("会员搜索"));
    m_filter = new outside::ConditionBuilder(this);
    m_filter->setObjectName(QStringLiteral("Filter"));
    auto *ok = ui::namedButton(this, "cmdOK", "确定(&O)");
    auto *cancel = ui::namedButton(this, "cmdExit", "取消(&C)");
    auto *clear = ui::namedButton(this, "cmdClear", "清除条件");
    auto *frame = new QGroupBox(this);
    auto *inFrame = new QVBoxLayout(frame);
    inFrame->addWidget(m_filter);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(clear);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(640, 300);
    connect(ok, &QPushButton::clicked, this, &frmVipSearch::cmdOK_Click);
    // Calls QDialog::reject by name to get past the override below, which would clear the
    // conditions and keep the dialog open.
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_ok = false;
        m_leaving = true;
        QDialog::reject();
    });
    connect(clear, &QPushButton::clicked, this, &frmVipSearch::cmdClear_Click);
    // Connected before the calls below, so that a message the builder emits during them is shown
    // too.
    connect(m_filter, &outside::ConditionBuilder::ShowMessage, this,
            [](const QString &text, int style) { ui::MsgBox(text, style); });
    m_filter->SetFieldList(GetConnString(), searchCaptions(), searchExpressions(), QStringLiteral("frmVipSearch"),
                           QStringLiteral("True"));
    // Comes after SetFieldList, which gives the builder its connection, its fields and the name
    // frmVipSearch.
    m_filter->LoadCondition();
}

void frmVipSearch::cmdOK_Click()
{
    try {
        bool valid = false;
        // m_condition is overwritten even when valid comes back false, so SearchSql() is
        // meaningful only once isok() is true.
        m_condition = m_filter->GetCondition(valid);
        if (!valid) {
            ui::MsgBox(QStringLiteral("查询条件不正确！"), ui::mb::Exclamation);
            m_filter->setFocus();
            return;
        }
        // Reached only with a valid condition, so a faulty one does not replace what was saved. If
        // saving throws, the dialog stays open and m_ok is not set.
        m_filter->SaveCondition();
        m_ok = true;
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmVipSearch::cmdClear_Click() { m_filter->ClearCondition(); }

// QDialog calls this for Esc and also from its closeEvent. m_leaving tells the two apart: unset on
// a visible dialog, it means Esc, and the dialog stays open. A hidden dialog has nothing to keep
// open and goes straight to the base class.
void frmVipSearch::reject()
{
    if (m_leaving || !isVisible()) {
        QDialog::reject();
        return;
    }
    cmdClear_Click();
}

void frmVipSearch::closeEvent(QCloseEvent *event)
{
    m_ok = false;
    // Must be set before the base call, which runs reject() and ignores the close if the dialog is
    // still visible afterwards. Without the flag the close box would only clear the conditions.
    m_leaving = true;
    QDialog::closeEvent(event);
}

}  // namespace zq::vip
