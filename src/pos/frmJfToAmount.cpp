/*
 * Converts points to money in a dialog: init fixes the rate and the points that may be spent,
 * pointsChanged previews amount and balance at each edit, and cmdOK_Click checks the entry and
 * stores the result for the caller. init has to come first, since both later steps use m_available
 * and the preview divides by m_rate. The two free functions read the rate and the member's points
 * over a connection of their own.
 */
#include "pos/frmJfToAmount.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "pos/dialogparts.h"
#include "pos/module.h"
#include "ui/button.h"
#include "ui/msgbox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

namespace zq::pos {

// A missing row and a value of 0 both end as 1, so the rate can serve as a divisor in
// pointsChanged.
Currency pointsPerYuan(const QString &cn)
{
    db::Connection c(cn);
    auto rs = c.OpenRecordset(QStringLiteral("select FValue from t_systemprofile where lower(FKey) = 'jfexchangeamount'"));
    const Currency rate = rs->Eof() ? Currency() : leadingNumber(rs->value(0).toString());
    return rate.isZero() ? Currency(1) : rate;
}

Currency availablePoints(const QString &cn, int vipId)
{
    db::Connection c(cn);
    auto rs = c.OpenRecordset(QStringLiteral("select FSumJf_Un from Vip where FVipID = ?"), {vipId});
    return rs->Eof() ? Currency() : Currency::fromVariant(rs->value(0));
}

frmJfToAmount::frmJfToAmount(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmJfToAmount"));
    setWindowTitle(QStringLiteral("积分换金额"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    txtSumJf = formBox(this, form, "txtSumJf", QStringLiteral("可用积分："), false);
    txtJf = formBox(this, form, "txtJf", QStringLiteral("本次兑换："));
    txtAmount = formBox(this, form, "txtAmount", QStringLiteral("兑现金额："), false);
    txtJfBal = formBox(this, form, "txtJfBal", QStringLiteral("积分余额："), false);
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    layout->addWidget(Label4);
    auto *ok = ui::namedButton(this, "cmdOK", "确定(&O)");
    ok->setDefault(true);
    auto *cancel = ui::namedButton(this, "cmdExit", "取消(&C)");
    layout->addLayout(ui::buttonRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &frmJfToAmount::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(txtJf, &QLineEdit::textChanged, this, &frmJfToAmount::pointsChanged);
}

void frmJfToAmount::init(int VipID, const Currency &spentOnGoods, const Currency &pointsBack)
{
    m_rate = pointsPerYuan(GetConnString());
    Label4->setText(plainNumber(m_rate) + QStringLiteral("积分兑换1元"));
    // What the member holds less what this sale already spends on goods.
    // A changed sale's own points count once: they go back before it is saved again.
    m_available = availablePoints(GetConnString(), VipID) + pointsBack - spentOnGoods;
    // For example, 500 points held, 200 given back and 300 spent on goods leave 400 to turn into
    // money.
    txtSumJf->setText(plainNumber(m_available));
    txtJfBal->setText(plainNumber(m_available));
}

// At 100 points per yuan, 1250 points show 12.5. An exact half goes to the even cent: 12.5 points
// make 0.125 and show 0.12.
void frmJfToAmount::pointsChanged()
{
    const Currency points = leadingNumber(txtJf->text());
    txtJfBal->setText(plainNumber(m_available - points));
    txtAmount->setText(plainNumber((points / m_rate).roundHalfEven(2)));
}

void frmJfToAmount::cmdOK_Click()
{
    const QString typed = txtJf->text().trimmed();
    // An empty box counts as 0 points and is accepted. Other text must parse as a number, which is
    // stricter than the leadingNumber used for the preview.
    const std::optional<Currency> given = typed.isEmpty() ? Currency() : Currency::parse(typed);
    // Spending a negative number of points would give the member points.
    if (!given || *given < Currency()) {
        ui::MsgBox(given ? QStringLiteral("本次兑换积分不能是负数！") : QStringLiteral("本次兑换“%1”不是数字！").arg(typed),
                   ui::mb::Exclamation);
        txtJf->setFocus();
        return;
    }
    const Currency points = *given;
    if (m_available < points) {
        ui::MsgBox(QStringLiteral("兑换积分不允许大于可用积分！"), ui::mb::Exclamation);
        txtJf->setFocus();
        return;
    }
    m_ok = true;
    // The amount is taken from the preview box, so the sale gets the rounded figure the cashier
    // saw.
    m_amount = leadingNumber(txtAmount->text());
    m_points = points;
    accept();
}

}  // namespace zq::pos
