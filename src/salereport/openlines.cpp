/*
 * Shows what members still have outstanding, goods lent out or orders, as one grid row per
 * colour-size row that holds a share, closed by a total. Two thin window classes hand their
 * options to a shared base, whose constructor lays out toolbar, title and headings; the first
 * activation then calls FillData. FillData runs the statement from openLinesSql and matches its
 * fields to the grid by column key, so the query's names and the keys must change together. The
 * orders flag steers both the statement and the values bound to it.
 */
#include "salereport/openlines.h"

#include "common/storebinding.h"
#include "core/error.h"
#include "db/recordset.h"
#include "salereport/module.h"
#include "salereport/salewindows.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QGridLayout>
#include <QLabel>

#include <iterator>

namespace zq::salereport::Internal {

namespace {

// The texts are positional, in the order of the struct's fields. The closing flag selects the
// tables, so it must agree with the captions.
const OpenLinesOptions lentOut{"frmRp_Credit", "外借未还商品明细表", "外借商品未还明细表", "借出日期", "借出数量",
                               "未归还数量", 21.75, false};
const OpenLinesOptions memberOrders{"frmRp_VipUnCplOrder", "会员订货未完成明细表", "会员订单未发货明细表", "订货日期",
                                    "订货数量", "未完成数量", 18, true};

// Each colour-size row with its own quantity and its share of the line's
// open quantity by quantity (whole pieces when the line counts whole ones),
// cut so the shares add up to the open quantity. Lent goods count from the
// issuing store of a user bound to one; member orders carry no store and
// replenishment requests are not theirs.
QString openLinesSql(bool orders)
{
    const QString head = orders ? QStringLiteral("ICOrder") : QStringLiteral("ICStockBill");
    const QString line = orders ? QStringLiteral("ICOrderEntry") : QStringLiteral("ICStockBillEntry");
    const QString detail = orders ? QStringLiteral("ICOrderEntry_1") : QStringLiteral("ICStockBillEntry_1");
    // Lent goods close by sale or by return, orders by sale alone: 10 lent, 3 sold and 2 returned
    // leave 5 open.
    const QString open = orders ? QStringLiteral("t2.FQty - coalesce(t2.FSaleQty, 0)")
                                : QStringLiteral("t2.FQty - coalesce(t2.FSaleQty, 0) - coalesce(t2.FRtnQty, 0)");
    const QString detailJoin = orders ? QString() : QStringLiteral(" and t3.FItemID = t2.FItemID");
    const QString member = orders ? QStringLiteral("t1.FOrgaID") : QStringLiteral("t1.FVipID");
    // The lent branch holds the statement's one placeholder, the order branch none. A null store
    // falls back to the bill's own FOutStockID, which lifts the limit.
    const QString kind = orders ? QStringLiteral("t1.FTranType = 21 and coalesce(t1.FOrgaInput, 0) = 0")
                                : QStringLiteral("t1.FTranType = 27 and t1.FOutStockID = coalesce(?::integer, "
                                                 "t1.FOutStockID)");
    // A row's share is the rounded running open quantity up to it less the one before it. With 5
    // open over rows of 3, 3 and 4, the running values 1.5, 3 and 5 round to 2, 3 and 5, giving
    // shares 2, 1 and 2. The ctid settles ties between equal colour and size. Rows whose share is
    // 0 or null, as when the total is 0, drop out, so their own quantity is missing from the
    // totals too.
    return QStringLiteral(
               "with rows as (select t1.FInterID, t1.FDate, t1.FBillNo, t1.FPhone, %5 as vip, t2.FRowKey, t2.FItemID, "
               " t2.FRetailPrice, %4 as open, t3.FColor, t3.FSizeID, t3.FQty, "
               " sum(t3.FQty) over (partition by t3.FInterID, t3.FRowKey, t2.FItemID order by t3.FColor, t3.FSizeID, "
               "  t3.ctid rows between unbounded preceding and current row) as cum, "
               " sum(t3.FQty) over (partition by t3.FInterID, t3.FRowKey, t2.FItemID) as total "
               " from %1 t1 join %2 t2 on t2.FInterID = t1.FInterID "
               " join %3 t3 on t3.FInterID = t2.FInterID and t3.FRowKey = t2.FRowKey%7 "
               " where %6 and coalesce(t1.FDeleted, 0) = 0 and %4 > 0), "
               "shared as (select r.*, case when r.total = 0 then null "
               " else round(r.open * r.cum / r.total, s.scale) - round(r.open * (r.cum - r.FQty) / r.total, s.scale) "
               " end as share from rows r cross join lateral (select case when r.open = trunc(r.open) "
               " and r.total = trunc(r.total) then 0 else 4 end as scale) s) "
               "select t6.FVipNo, t6.FOwner, x.FDate, x.FBillNo, x.FPhone, x.FRetailPrice, x.FQty, x.share as FUnCplQty, "
               " x.FColor, t4.FName as FSize, t5.FName, t5.FNumber, t5.FProductNo "
               "from shared x join t_ICItem t5 on t5.FItemID = x.FItemID join Vip t6 on t6.FVipID = x.vip "
               "left join t_Size t4 on t4.FItemID = x.FSizeID "
               "where coalesce(x.share, 0) <> 0 "
               "order by x.FDate, t6.FVipNo, x.FInterID, x.FRowKey, x.cum")
        .arg(head, line, detail, open, member, kind, detailJoin);
}

}  // namespace

OpenLinesWindow::OpenLinesWindow(const OpenLinesOptions &options, QWidget *parent)
    : ReportWindow(saleModule(), QString::fromLatin1(options.name), QString::fromUtf8(options.caption),
                   QString::fromLatin1(options.name), QString::fromUtf8(options.pageTitle), parent),
      m_options(options)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"excel", "导出"}, {"refresh", "刷新"},
              {"exit", "关闭"}});
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(QString::fromUtf8(options.caption));
    QFont f = lblTitle->font();
    f.setPointSizeF(options.titlePoints);
    lblTitle->setFont(f);
    labels->addWidget(lblTitle, 0, 0, Qt::AlignCenter);
    labels->addWidget(namedLabel(panel(), "lblFilter", ""), 1, 0);

    // Keys double as field names of the query, except FRetailAmount, which FillData computes. A
    // new key needs a field of that name or a skip in the fill loop.
    const char *const columns[][2] = {
        {"FDate", options.dateCaption}, {"FBillNo", "单号"},        {"FVipNo", "会员卡号"},
        {"FOwner", "持卡人"},          {"FPhone", "联系电话"},     {"FNumber", "商品代码"},
        {"FName", "商品名称"},         {"FProductNo", "货号"},     {"FColor", "颜色"},
        {"FSize", "尺码"},             {"FQty", options.qtyCaption}, {"FUnCplQty", options.openCaption},
        {"FRetailPrice", "零售价"},    {"FRetailAmount", "零售金额"},
    };
    ui::FlexGrid &g = *Flex;
    g.setFixedCols(0);
    g.setFixedRows(1);
    g.setRows(1);
    g.setCols(int(std::size(columns)));
    for (int c = 0; c < g.Cols(); ++c) {
        g.setColKey(c, QString::fromLatin1(columns[c][0]));
        g.setTextMatrix(0, c, QString::fromUtf8(columns[c][1]));
    }
    g.setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    g.setExplorerBar(ui::FlexGrid::ExplorerSortMove);
    g.setRowHeight(0, 400);
    g.setCellAlignment(0, 0, 0, g.Cols() - 1, ui::FlexGrid::AlignCenterCenter);
    g.setToolTip(QStringLiteral("双击查看明细表"));
    // A failure to apply the grid format is reported here, so the window still opens with the
    // headings set above.
    try {
        module().SetGridFormat(Flex, formatKey(), false);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void OpenLinesWindow::FillData()
{
    ui::WaitCursor wait;
    db::Recordset rs;
    QVariantList values;
    // The bound values must match the placeholders: one for lent goods, a null when the user has
    // no store, and none for orders.
    if (!m_options.orders) {
        const common::BoundStore bound = common::boundStore(module().GetConnString(), module().GetUserID());
        values << (bound.id != 0 ? QVariant(bound.id) : QVariant());
    }
    // Runs before the grid is cleared, so an exception from the query leaves the earlier rows
    // standing.
    rs.Open(openLinesSql(m_options.orders), module().GetConnString(), values);
    ui::FlexGrid &g = *Flex;
    // Keeps the heading row and drops the rest, the old total row included.
    g.setRows(1);
    Currency qtyTotal, openTotal, amountTotal;
    // Looked up by key because users can move columns.
    const int cPrice = g.ColIndex(QStringLiteral("FRetailPrice")), cAmount = g.ColIndex(QStringLiteral("FRetailAmount"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const int row = g.Rows();
        g.setRows(row + 1);
        for (int c = 0; c < g.Cols(); ++c) {
            // Both money columns are filled below with two decimals; FRetailAmount is not in the
            // recordset at all.
            if (c == cPrice || c == cAmount) continue;
            const db::Field f = rs[g.ColKey(c)];
            // A null field leaves its cell blank rather than showing a zero.
            if (f.isNull()) continue;
            const QVariant v = f.Value();
            g.setTextMatrix(row, c, v.typeId() == QMetaType::QString ? v.toString()
                                    : v.typeId() == QMetaType::QDate ? reportframe::shortDate(v.toDate())
                                                                     : f.toCurrency().toString());
        }
        const Currency open = rs["FUnCplQty"].toCurrency();
        // The amount values the open share, not the row's full quantity: 2 open of 3 at 20.00 give
        // 40.00. Without a price both cells stay blank and the amount total is unchanged, while
        // the quantities still count.
        if (!rs["FRetailPrice"].isNull()) {
            const Currency price = rs["FRetailPrice"].toCurrency();
            g.setTextMatrix(row, cPrice, vb::Format(price.toVariant(), QStringLiteral("0.00")));
            const Currency amount = price * open;
            g.setTextMatrix(row, cAmount, vb::Format(amount.toVariant(), QStringLiteral("0.00")));
            amountTotal += amount;
        }
        qtyTotal += rs["FQty"].toCurrency();
        openTotal += open;
    }
    // No total row is added when the query returned nothing.
    if (g.Rows() > 1) {
        const int row = g.Rows();
        g.setRows(row + 1);
        g.setTextMatrix(row, 0, QStringLiteral("合计"));
        g.setTextMatrix(row, g.ColIndex(QStringLiteral("FQty")), qtyTotal.toString());
        g.setTextMatrix(row, g.ColIndex(QStringLiteral("FUnCplQty")), openTotal.toString());
        g.setTextMatrix(row, cAmount, amountText(amountTotal));
        g.setCellBackColor(row, 0, row, g.Cols() - 1, 0xC0C0FF);
    }
}

// Print and export use the title label's text, which is the caption, not pageTitle.
QString OpenLinesWindow::printTitle() const { return lblTitle->text(); }
QString OpenLinesWindow::exportTitle() const { return lblTitle->text(); }

frmRp_Credit::frmRp_Credit(QWidget *parent) : OpenLinesWindow(lentOut, parent) {}
frmRp_VipUnCplOrder::frmRp_VipUnCplOrder(QWidget *parent) : OpenLinesWindow(memberOrders, parent) {}

}  // namespace zq::salereport::Internal
