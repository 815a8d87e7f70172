/*
 * Works out how a sale is paid and hands the split to the caller through result fields. init()
 * sets the total, applies the day's offers and fills the boxes; presetStored() may then put back
 * the payments of an earlier sale. The boxes themselves hold the working state: a change in one
 * runs dueChanged(), debtChanged() or CalcChange(), which bring the dependent boxes up to date.
 * eventFilter() turns keys into actions, and ConfirmPayment() reads the boxes, checks them against
 * each other and only then fills the results and accepts.
 */
#include "pos/frmSettle.h"

#include "common/exactnumber.h"
#include "core/error.h"
#include "core/typednumber.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "pos/frmJfToAmount.h"
#include "pos/module.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace zq::pos {

namespace {

// The store name an offer row carries when it holds for all stores; applyOffers() compares it with
// FStockName in the query, so it has to match the stored text exactly.
const QString AllStores = QStringLiteral("(全部专卖店)");

QString money00(const Currency &v) { return v.roundHalfAwayFromZero(2).toString(2); }

// A box's caption without its colon and key: "客付现金".
QString caption(const QLineEdit *box)
{
    // Relies on box() naming each label "lbl_" plus the name of its edit; without such a label the
    // message shows the object name instead.
    auto *label = box->parentWidget()->findChild<QLabel *>(QStringLiteral("lbl_") + box->objectName());
    QString text = label ? label->text() : box->objectName();
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|[&：:\\s]")));
    return text;
}

}  // namespace

frmSettle::frmSettle(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSettle"));
    setWindowTitle(QStringLiteral("收银结算"));
    auto *grid = new QGridLayout(this);

    txtSumAmount = box("txtSumAmount", QStringLiteral("本单应收："), 0, 0);
    txtSumAmount->setReadOnly(true);
    lblRounding = new QLabel(this);
    lblRounding->setObjectName(QStringLiteral("lblRounding"));
    lblRounding->hide();
    grid->addWidget(lblRounding, 0, 2, 1, 2);
    txtZk = box("txtZk", QStringLiteral("折扣(&F3)："), 1, 0);
    txtZk->setText(QStringLiteral("*1"));
    grid->addWidget(new QLabel(QStringLiteral("*0.9 表示打9折，-10  表示少收10元"), this), 1, 2, 1, 2);
    txtBillAmount = box("txtBillAmount", QStringLiteral("折后实收："), 2, 0);
    txtAmount = box("txtAmount", QStringLiteral("客付现金："), 3, 0);
    txtGetQk = box("txtGetQk", QStringLiteral("抵欠款："), 4, 0);
    txtGetBlank = box("txtGetBlank", QStringLiteral("刷卡金额："), 5, 0);
    txtGetDyq = box("txtGetDyq", QStringLiteral("收抵用券："), 6, 0);
    txtVipJf = box("txtVipJf", QStringLiteral("积分换金额："), 7, 0);
    txtVipJf->setEnabled(false);
    cmdJf = new QPushButton(QStringLiteral("…"), this);
    cmdJf->setObjectName(QStringLiteral("cmdJf"));
    cmdJf->setEnabled(false);
    grid->addWidget(cmdJf, 7, 2);
    txtChange = box("txtChange", QStringLiteral("找    零："), 8, 0);
    txtChange->setReadOnly(true);
    lblChange = findChild<QLabel *>(QStringLiteral("lbl_txtChange"));
    txtQk = box("txtQk", QStringLiteral("本单欠款："), 9, 0);
    txtQk->setEnabled(false);
    txtSumQk = box("txtSumQk", QStringLiteral("累计欠款："), 10, 0);
    txtSumQk->setEnabled(false);
    lblBeforeQk = new QLabel(QStringLiteral("前欠："), this);
    lblBeforeQk->setObjectName(QStringLiteral("lblBeforeQk"));
    lblBeforeQk->hide();
    grid->addWidget(lblBeforeQk, 11, 0, 1, 2);
    lblQty = new QLabel(QStringLiteral("总数量："), this);
    lblQty->setObjectName(QStringLiteral("lblQty"));
    grid->addWidget(lblQty, 11, 2, 1, 2);
    auto *help = new QLabel(QStringLiteral("快捷键：“+”结算   F5：积分换金额   “ESC”键返回..."), this);
    grid->addWidget(help, 12, 0, 1, 4);

    // The signals are connected after "*1" is set and before init() runs, so the amounts init()
    // writes already pass through these handlers.
    connect(cmdJf, &QPushButton::clicked, this, &frmSettle::ExchangePoints);
    connect(txtBillAmount, &QLineEdit::textChanged, this, [this] { dueChanged(); });
    for (QLineEdit *e : {txtAmount, txtGetBlank, txtGetDyq, txtVipJf})
        connect(e, &QLineEdit::textChanged, this, [this] { CalcChange(); });
    for (QLineEdit *e : {txtQk, txtGetQk})
        connect(e, &QLineEdit::textChanged, this, [this] { CalcChange(); debtChanged(); });
    // The dialog filters these boxes to see their keys and focus changes before they do. It also
    // filters itself, which catches shortcut keys that a focused widget ignored and passed up to
    // its parent.
    for (QLineEdit *e : {txtZk, txtBillAmount, txtAmount, txtGetBlank, txtGetDyq, txtQk, txtGetQk})
        e->installEventFilter(this);
    installEventFilter(this);
}

// Adds a label and its edit side by side. The cast needs the grid to be the dialog's layout
// already, so the constructor creates it before the first call. The "lbl_" name is how caption()
// and lblChange find the label again.
QLineEdit *frmSettle::box(const char *name, const QString &caption, int row, int column)
{
    auto *grid = static_cast<QGridLayout *>(layout());
    auto *label = new QLabel(caption, this);
    label->setObjectName(QStringLiteral("lbl_") + QLatin1String(name));
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    label->setBuddy(edit);
    grid->addWidget(label, row, column);
    grid->addWidget(edit, row, column + 1);
    return edit;
}

void frmSettle::init(const Currency &BzkBillAmount, const Currency &MaxOddMentAmount, const Currency &SumQty,
                     const Currency &BeforeQk, int VipID, bool VipAllowQk, const QString &Stockname)
{
    // Set before any box is filled: writing txtBillAmount runs dueChanged(), which subtracts
    // m_total, and the debt boxes run debtChanged(), which adds m_beforeQk.
    m_total = BzkBillAmount;
    m_offerDue = BzkBillAmount;
    m_maxOddMent = MaxOddMentAmount;
    m_beforeQk = BeforeQk;
    m_vipId = VipID;

    // 1-2.
    txtSumAmount->setText(money00(m_total));
    txtBillAmount->setText(money00(m_total));
    m_getJfAmount = Currency();
    m_exchangeJf = Currency();
    m_firstActivate = true;
    // 3-5.
    if (m_total < Currency()) txtAmount->setText(QStringLiteral("0"));
    if (!m_beforeQk.isZero()) {
        lblBeforeQk->setText(QStringLiteral("前欠：") + vb::Format(m_beforeQk.toVariant(), QStringLiteral("#,0.00")));
        lblBeforeQk->show();
    }
    lblQty->setText(QStringLiteral("总数量：") + plainNumber(SumQty));
    // 6. A member's credit settles what it can of the amount due.
    const Currency due = leadingNumber(txtBillAmount->text());
    // A negative m_beforeQk is credit. With -30 and 100 due, 30.00 is offset; with -150 and 100
    // due, the offset stops at the 100 due.
    if (m_beforeQk < Currency() && due > Currency())
        txtGetQk->setText(-m_beforeQk > due ? txtBillAmount->text() : money00(-m_beforeQk));
    // 7.
    cmdJf->setEnabled(VipID > 0);
    txtQk->setEnabled(VipAllowQk);
    // 8-9. The day's offer; the discount box is locked when it changed the amount due.
    m_stockName = Stockname;
    applyOffers(module().serverDate);
    // Read back from the box, so that it equals what the cashier sees. ConfirmPayment() measures
    // the cashier's own reduction from this amount, not from the total, so an offer does not use
    // up the allowance.
    m_offerDue = leadingNumber(txtBillAmount->text());
    if (m_cxApplied && m_offerDue != m_total) txtZk->setEnabled(false);
}

void frmSettle::showRounding(const Currency &linesLessDue)
{
    // A total rounded up takes more than the lines: said so, as the sales
    // report's negative 少收金额 means.
    lblRounding->setVisible(!linesLessDue.isZero());
    // The sign is carried by the word, so the amount is shown positive: -0.03 reads 多收：0.03.
    if (linesLessDue < Currency())
        lblRounding->setText(QStringLiteral("多收：") + money00(-linesLessDue));
    else if (linesLessDue > Currency())
        lblRounding->setText(QStringLiteral("少收：") + money00(linesLessDue));
}

// Finds the offers valid on the given day for this store or all stores and writes the reduced
// amount into txtBillAmount. The rows come in ascending order of the amount given, which the loop
// depends on. With no rows at all the amount due and m_cxApplied stay as they are.
void frmSettle::applyOffers(const QDate &serverDate)
{
    db::Connection cn(GetConnString());
    auto rs = cn.OpenRecordset(
        QStringLiteral("select FBuyAmount, FPreSendAmount, FPreSendStyle from t_CxStyle_2 "
                       "where FFromDate <= ? and FToDate >= ? and (FStockName = ? or FStockName = ?) "
                       "order by FPreSendAmount"),
        {serverDate, serverDate, m_stockName, AllStores});
    if (rs->Eof()) return;
    const Currency t = m_total;
    Currency best;
    bool ended = false, matched = false;
    for (; !rs->Eof(); rs->MoveNext()) {
        const Currency buy = Currency::fromVariant(rs->value(0));
        const Currency give = Currency::fromVariant(rs->value(1));
        const QVariant style = rs->value(2);
        if (!style.isNull() && style.toInt() == 0) {
            // Style 0 never takes the due below the amount to buy. With buy 100 and give 20, a
            // total of 110 becomes 100 and the search ends; a total of 150 lies beyond the 120
            // limit, so the 20 is only remembered in best.
            if (buy < t && t <= buy + give) {
                txtBillAmount->setText(plainNumber(buy));
                m_cxApplied = true;
                ended = true;
                break;
            }
            if (buy < t) best = std::max(best, give);
        } else if (t >= buy) {
            // Other styles, null included, take the gift straight off once the total reaches buy.
            // A later row overwrites an earlier one, and the sort makes that the larger gift: with
            // 100 less 10 and 200 less 30, a total of 250 becomes 240, then 220.
            txtBillAmount->setText(plainNumber(t - give));
            m_cxApplied = true;
            matched = true;
        }
    }
    // The remembered style 0 gift counts only when no row has set the due yet. In the example
    // above 150 becomes 130; if no row qualified, best is zero and the total stands.
    if (!ended && !matched) {
        txtBillAmount->setText(plainNumber(t - best));
        m_cxApplied = true;
    }
}

void frmSettle::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show after init() moves the focus, so showing the window again does not pull
    // the cashier out of another box.
    if (m_firstActivate) {
        m_firstActivate = false;
        txtAmount->setFocus();
        txtAmount->selectAll();
    }
}

// Adds up all six ways of settling the bill. New debt and the credit offset count as paid too, so
// a sale left wholly on account is fully covered.
Currency frmSettle::paid() const
{
    return leadingNumber(txtAmount->text()) + leadingNumber(txtGetDyq->text()) + leadingNumber(txtGetQk->text())
           + leadingNumber(txtGetBlank->text()) + leadingNumber(txtQk->text()) + leadingNumber(txtVipJf->text());
}

// Rewrites the discount box as the difference from the total, so it follows an amount due that was
// typed, discounted or set by an offer. A "*0.9" typed on 100 gives 90 due and comes back as
// "-10.00".
void frmSettle::dueChanged()
{
    const Currency due = leadingNumber(txtBillAmount->text());
    const QSignalBlocker quiet(txtZk);
    txtZk->setText(money00(due - m_total));
    CalcChange();
}

// Shows what the member will owe after this sale. Using up credit raises the balance towards zero:
// -30 before, 30 offset and no new debt give 0.00.
void frmSettle::debtChanged()
{
    txtSumQk->setText(vb::Format((leadingNumber(txtQk->text()) + m_beforeQk + leadingNumber(txtGetQk->text())).toVariant(),
                                 QStringLiteral("#,0.00")));
}

// Always starts from the undiscounted total, so applying it twice does not discount twice. On 100,
// "*0.9", "-10" and a plain "10" all give 90, as a number without a sign is taken off too.
void frmSettle::ApplyDiscount()
{
    const Currency total = leadingNumber(txtSumAmount->text());
    const QString text = txtZk->text();
    Currency due;
    if (text.startsWith(QLatin1Char('*')))
        due = total * leadingNumber(text.mid(1, 20));
    else if (text.startsWith(QLatin1Char('-')))
        due = total - leadingNumber(text.mid(1, 20));
    else
        due = total - leadingNumber(text);
    txtBillAmount->setText(RoundFormat(due, 2, module().amountDecimalBit));
    // Called directly as well, because setText() sends no change signal when the rounded amount
    // equals the text already there.
    CalcChange();
}

// Shows the difference between paid and due, with the label telling its direction: 120 paid on 100
// is 20.00 change, 70 paid is 30 short. A refund of 50 has -50 due, so with nothing paid in it
// shows 50.00 change.
void frmSettle::CalcChange()
{
    txtChange->clear();
    const Currency due = leadingNumber(txtBillAmount->text());
    const Currency over = paid() - due;
    if (over >= Currency()) {
        if (lblChange) lblChange->setText(QStringLiteral("找零："));
        txtChange->setText(money00(over));
    } else {
        if (lblChange) lblChange->setText(QStringLiteral("少收："));
        txtChange->setText(plainNumber((-over).roundHalfEven(2)));
    }
}

// Takes over an exchange from the points window or a stored sale. The amount goes into a disabled
// box, so the money and the points it cost stay in step with each other.
void frmSettle::SetPointsExchange(const Currency &amount, const Currency &points)
{
    txtVipJf->setText(plainNumber(amount));
    m_getJfAmount = amount;
    m_exchangeJf = points;
    CalcChange();
    txtAmount->setFocus();
}

void frmSettle::presetStored(const StoredPayment &stored)
{
    // Needs the member set by init(). The points are also passed to the points window later, so
    // that it can count them in.
    m_pointsBack = stored.pointsBackTo(m_vipId);
    auto put = [](QLineEdit *box, const Currency &v) {
        // A zero is skipped, so a box keeps what init() put there, such as the credit offset.
        if (!v.isZero()) box->setText(plainNumber(v));
    };
    put(txtAmount, stored.getAmount);
    put(txtGetBlank, stored.card);
    put(txtGetDyq, stored.vouchers);
    if (txtQk->isEnabled()) put(txtQk, stored.debt);
    put(txtGetQk, stored.offset);
    // The points paid keep what they cost: the sale's points less those on goods.
    if (!stored.pointsAmount.isZero() && !m_pointsBack.isZero())
        SetPointsExchange(stored.pointsAmount, stored.pointsSpent - m_pointsOnGoods);
    CalcChange();
}

void frmSettle::ExchangePoints()
{
    try {
        frmJfToAmount points(this);
        points.init(m_vipId, m_pointsOnGoods, m_pointsBack);
        points.exec();
        // Leaving the points window without OK keeps an exchange made earlier.
        if (points.OK()) SetPointsExchange(points.Amount(), points.ExchangeJf());
    } catch (const Error &e) {
        ui::showError(e);
    }
    txtAmount->setFocus();
}

void frmSettle::refuse(const QString &message, QLineEdit *focus)
{
    ui::MsgBox(message, ui::mb::Exclamation);
    focus->setFocus();
    focus->selectAll();
}

// Runs the checks in order and stops at the first refusal, with the focus on the box to correct.
// The results are written only after the last check, so a refused attempt leaves them unchanged.
void frmSettle::ConfirmPayment()
{
    try {
        // Every box holds a number or nothing; a pasted "12a" is no 12.
        // More decimals than money keeps would be rounded away unsaid, and a
        // barcode scanned into a box is no amount: the one rule of the sale
        // grid and of the sale's save.
        for (QLineEdit *e : {txtBillAmount, txtAmount, txtGetQk, txtGetBlank, txtGetDyq, txtQk}) {
            // txtVipJf is not in the list because it is disabled and filled only by
            // SetPointsExchange().
            const QString why = common::figureRefusal(caption(e), e->text(), common::Figure::Amount);
            if (!why.isEmpty()) return refuse(why, e);
        }
        // Money taken in cannot be negative; a refund is paid as change.
        for (QLineEdit *e : {txtAmount, txtGetBlank, txtGetDyq})
            if (leadingNumber(e->text()) < Currency())
                return refuse(QStringLiteral("%1不能是负数！").arg(caption(e)), e);
        const Currency total = leadingNumber(txtSumAmount->text());
        const Currency due = leadingNumber(txtBillAmount->text());
        const Currency debt = leadingNumber(txtQk->text());
        const Currency offset = leadingNumber(txtGetQk->text());
        // 1. What the cashier takes off below the offer's amount due (or a
        // refund beyond the total) stays within the allowance.
        if (total.abs() * m_maxOddMent / Currency(100) < m_offerDue - due)
            return refuse(QStringLiteral("少收金额大于您允许的权限范围！"), txtBillAmount);
        // 2.
        if (due < debt && !debt.isZero()) return refuse(QStringLiteral("欠款金额不允许大于应收金额！"), txtQk);
        // A debt offset is a member's, and a credit offsets no more than it holds.
        if (!offset.isZero() && m_vipId <= 0) return refuse(QStringLiteral("没有会员，不能抵欠款！"), txtGetQk);
        // With a balance of -30 at most 30 can be offset. A member who owes money has a positive
        // balance, so its negation is below zero and any positive offset is refused.
        if (offset > Currency() && offset > -m_beforeQk)
            return refuse(QStringLiteral("抵欠款金额不能大于会员的预存款！"), txtGetQk);
        // 3.
        if (due > paid()) return refuse(QStringLiteral("收款金额不能小于应收金额!"), txtAmount);

        const Currency vouchers = leadingNumber(txtGetDyq->text()), card = leadingNumber(txtGetBlank->text());
        const Currency points = leadingNumber(txtVipJf->text());
        // Only cash gives change: a card or a voucher pays at most what the
        // other non-cash payments leave due.
        const Currency otherNonCash = points + offset + debt;
        if (card > Currency() && card + vouchers + otherNonCash > due)
            return refuse(QStringLiteral("刷卡金额不能大于应收金额！"), txtGetBlank);
        if (vouchers > Currency() && vouchers + otherNonCash > due)
            return refuse(QStringLiteral("抵用券金额不能大于应收金额！"), txtGetDyq);
        const Currency cash = leadingNumber(txtAmount->text());
        // Catches what the two checks above leave when debt, points or offset exceed the due: with
        // 100 due, 60 debt, 50 points and 20 cash, the change of 30 is more than the cash. Refunds
        // are exempt, since they give change without cash coming in.
        if (due >= Currency() && paid() - due > cash)
            return refuse(QStringLiteral("找零金额不能大于客付现金！"), txtAmount);
        m_getAmount = leadingNumber(txtAmount->text());
        // The cash that stays in the till after change. With 100 due, 120 cash and 30 by card, the
        // change is 50 and this is 70, while m_getAmount keeps the 120 handed over.
        m_getCash = plainNumber(due - vouchers - card - debt - points - offset);
        m_change = plainNumber(leadingNumber(txtChange->text()));
        m_getBlank = card;
        m_getDyq = vouchers;
        m_sumAmount = due;
        // Covers the whole reduction from the total, the offer's part and the cashier's together.
        m_oddMent = total - due;
        m_qkAmount = debt;
        m_getJfAmount = points;
        // Handed out with its sign turned: a credit offset of 30 is reported as -30.
        m_getQk = -offset;
        m_ok = true;
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

bool frmSettle::eventFilter(QObject *watched, QEvent *event)
{
    // A discount takes effect when its box loses the focus. The event is not consumed, so the box
    // still handles it itself.
    if (event->type() == QEvent::FocusOut && watched == txtZk) ApplyDiscount();
    if (event->type() == QEvent::FocusIn) {
        if (auto *e = qobject_cast<QLineEdit *>(watched); e && e != txtGetQk && e != txtQk)
            QMetaObject::invokeMethod(e, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Compared by text, so the plus of the main keys and of the keypad both confirm. It comes
    // before the other tests, so a plus can never be typed into a filtered box.
    if (key->text() == QLatin1String("+")) {
        ConfirmPayment();
        return true;
    }
    switch (key->key()) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_F3:
        if (txtZk->isEnabled()) txtZk->setFocus();
        return true;
    case Qt::Key_F5:
        if (cmdJf->isEnabled()) cmdJf->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Moving on from the discount box takes its focus away, which is what applies the
        // discount.
        if (watched == txtZk || watched == txtBillAmount) txtAmount->setFocus();
        else if (watched == txtAmount || watched == txtGetBlank || watched == txtGetDyq || watched == txtQk)
            ConfirmPayment();
        // Consumed in the offset box as well, where it does nothing; otherwise QDialog could take
        // Enter as a press of cmdJf, an auto-default button.
        return true;
    default:
        break;
    }
    // The cash and amount-due boxes take numbers only; the editing keys
    // (Ctrl+A, Ctrl+X, Ctrl+V, Delete, …) work as in any box.
    const bool editingKey = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if ((watched == txtAmount || watched == txtBillAmount) && !key->text().isEmpty() && !editingKey) {
        const QChar c = key->text().at(0);
        // Unprintable characters such as backspace pass to the box. The minus is allowed because a
        // refund has a negative amount due; negative cash is refused later by ConfirmPayment().
        const bool allowed = !c.isPrint() || c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-');
        if (!allowed) {
            // Refused where it is typed, naming the box: a key dropped
            // without a word left the box empty for a refusal about the sum.
            auto *edit = static_cast<QLineEdit *>(watched);
            // Builds the text as it would read with the key accepted, replacing a selection if
            // there is one, so that the message can judge the whole entry. The box itself is not
            // changed.
            QString would = edit->text();
            if (edit->hasSelectedText()) would.replace(edit->selectionStart(), edit->selectedText().size(), key->text());
            else would.insert(edit->cursorPosition(), key->text());
            ui::MsgBox(typedNumberRefusal(caption(edit), would), ui::mb::Exclamation);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zq::pos
