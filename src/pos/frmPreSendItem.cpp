/*
 * Lists the gifts that the store's running promotions offer, chosen either by a product or by the
 * sale total. The caller hands over product, store and total through init, then shows the window;
 * the first showing queues FillList, which builds the query and passes the rows to showGoods of
 * the base class. amountBandApplies answers separately whether a total falls into a band, under
 * the same ValidNow condition that the list uses.
 */
#include "pos/frmPreSendItem.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "pos/module.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace zq::pos {

namespace {
// The schemes of the store valid now, of either gift kind.
const char *const ValidNow = "(FStockName = ? or FStockName = '(全部专卖店)') "
                             "and FFromDate <= localtimestamp and localtimestamp <= FToDate + 1";
}  // namespace

bool amountBandApplies(const QString &cn, const QString &stockName, const Currency &total)
{
    db::Connection c(cn);
    auto rs = c.OpenRecordset(QStringLiteral("select 1 from t_CxStyle_4 where %1 and FMinAmount <= ? and ? <= FMaxAmount limit 1")
                                  .arg(QString::fromUtf8(ValidNow)),
                              {stockName, total.toVariant(), total.toVariant()});
    return !rs->Eof();
}

frmPreSendItem::frmPreSendItem(QWidget *parent)
    : GiftPicker(QStringLiteral("frmPreSendItem"), QStringLiteral("选择赠品（按回车键确认,Esc键取消）"), parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("选择赠送商品"), this);
    title->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(title);
    addSearchAndList(layout);
}

// Call this before the first showing, as the queued load reads these fields.
void frmPreSendItem::init(int ItemID, const QString &StockName, const Currency &SumAmount)
{
    m_itemId = ItemID;
    m_stockName = StockName;
    m_sumAmount = SumAmount;
}

void frmPreSendItem::showEvent(QShowEvent *event)
{
    GiftPicker::showEvent(event);
    // Only the first showing loads by itself. The zero timer lets the show event finish before the
    // query runs from the event loop.
    if (!m_loadPending) return;
    m_loadPending = false;
    QTimer::singleShot(0, this, [this] { FillList(); });
}

void frmPreSendItem::FillList()
{
    ui::WaitCursor wait;
    try {
        // A total above zero decides the mode, even when a product id is set too.
        const bool amountMode = m_sumAmount > Currency();
        const QString schemes =
            amountMode ? QStringLiteral("select FCxStyleName from t_CxStyle_4 where %1 and FMinAmount <= ? and ? <= FMaxAmount")
                             .arg(QString::fromUtf8(ValidNow))
                       : QStringLiteral("select FCxStyleName from t_CxStyle_3 where %1 and FItemID = ?").arg(QString::fromUtf8(ValidNow));
        // The values must keep the order of the question marks: the store before the total or the
        // product, and the product number pattern last. The total goes in twice, once for each end
        // of the band.
        QVariantList values{m_stockName, m_stockName};
        if (amountMode) values << m_sumAmount.toVariant() << m_sumAmount.toVariant();
        else values << m_itemId;
        values << productNoPattern();
        db::Connection cn(GetConnString());
        auto rs = cn.OpenRecordset(goodsQuery(QStringLiteral("g.FQty"), SaleUnitCost,
                                              QStringLiteral("from t_CxStyle_PreSendItem g join t_ICItem i on i.FItemID = g.FItemID"))
                                       + QStringLiteral("where g.FCxStyleName in (%1) and i.FProductNo like ?").arg(schemes),
                                   values);
        showGoods(*rs);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::pos
