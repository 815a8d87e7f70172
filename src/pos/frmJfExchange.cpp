/*
 * Offers goods for points in three steps: init works out the member's points and loads the levels
 * of the plans in force, the cashier types an amount, and FillList checks it against both before
 * it queries the goods. Typing merely updates the balance box, and the queries here are all reads.
 * init has to run before FillList, which relies on m_available, m_levels and m_stockName.
 */
#include "pos/frmJfExchange.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "pos/frmJfToAmount.h"
#include "pos/dialogparts.h"
#include "pos/module.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zq::pos {

Currency frmJfExchange::JfExchange() const { return leadingNumber(txtJf->text()); }

frmJfExchange::frmJfExchange(QWidget *parent)
    : GiftPicker(QStringLiteral("frmJfExchange"), QStringLiteral("积分换商品（按回车键确认,Esc键取消）"), parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    txtSumJf = formBox(this, form, "txtSumJf", QStringLiteral("可用积分："), false);
    txtJf = formBox(this, form, "txtJf", QStringLiteral("本次兑换："));
    txtJfBal = formBox(this, form, "txtJfBal", QStringLiteral("积分余额："), false);
    addSearchAndList(layout);
    connect(txtJf, &QLineEdit::textChanged, this,
            [this] { txtJfBal->setText(plainNumber(m_available - leadingNumber(txtJf->text()))); });
    txtJf->installEventFilter(this);
}

// Handles the points box alone, by moving the focus to cmbValue. For another watched object it
// answers false and leaves the focus where it is.
bool frmJfExchange::enterIn(QObject *watched)
{
    if (watched != txtJf) return false;
    cmbValue->setFocus();
    return true;
}

void frmJfExchange::init(const QString &StockName, int VipID, const Currency &pointsBack)
{
    m_stockName = StockName;
    try {
        // A changed sale's own points count once: they go back before it is saved again.
        m_available = availablePoints(GetConnString(), VipID) + pointsBack;
        txtSumJf->setText(plainNumber(m_available));
        db::Connection cn(GetConnString());
        // Grouping yields a level once even if several goods or plans share it. If this query
        // fails on the first init, m_levels stays empty and FillList later answers that there is
        // no plan.
        auto rs = cn.OpenRecordset(
            QStringLiteral("select FExchangeJf from t_CxStyle_5 where FFromDate <= ? and FToDate >= ? "
                           "and (FStockName = '(全部专卖店)' or FStockName = ?) group by FExchangeJf "
                           "order by FExchangeJf desc"),
            {module().serverDate, module().serverDate, StockName});
        for (; !rs->Eof(); rs->MoveNext()) m_levels << Currency::fromVariant(rs->value(0));
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmJfExchange::FillList()
{
    const Currency points = leadingNumber(txtJf->text());
    if (points.isZero()) {
        ui::MsgBox(QStringLiteral("请输入兑换积分数！"), ui::mb::Exclamation);
        txtJf->setFocus();
        return;
    }
    if (m_available < points) return (void)ui::MsgBox(QStringLiteral("兑换积分不能大于可用积分！"), ui::mb::Exclamation);
    if (m_levels.isEmpty()) return (void)ui::MsgBox(QStringLiteral("没有赠送计划！"), ui::mb::Exclamation);
    // The points must equal a level, not just reach it: with levels 500 and 300, typing 400 is
    // refused even when 600 are available.
    if (!m_levels.contains(points)) {
        ui::MsgBox(QStringLiteral("兑换积分数值与兑换规则不能匹配！"), ui::mb::Exclamation);
        txtJf->setFocus();
        return;
    }
    ui::WaitCursor wait;
    try {
        db::Connection cn(GetConnString());
        // Values are bound by position. The text after goodsQuery holds three placeholders, so the
        // first of the four values, the store name, belongs to one inside the goodsQuery text.
        auto rs = cn.OpenRecordset(
            goodsQuery(QStringLiteral("1"), SaleUnitCost, QStringLiteral("from t_ICItem i"))
                + QStringLiteral("where i.FItemID in (select x.FItemID from t_CxStyle_5 x where x.FExchangeJf = ? "
                                 "  and (x.FStockName = ? or x.FStockName = '(全部专卖店)') "
                                 "  and x.FFromDate <= localtimestamp and localtimestamp <= x.FToDate + 1) "
                                 "and coalesce(i.FProductNo, '') like ? order by i.FProductNo, c.FColor, sz.FNumber"),
            {m_stockName, points.toVariant(), m_stockName, productNoPattern()});
        showGoods(*rs);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::pos
