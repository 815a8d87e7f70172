/*
 * Ranks the best sellers and shows what share each has of the listed quantity and amount. The
 * dialog turns its input into a whole count of at least 1 and confirms; FillData builds the
 * columns, writes the records, and adds the shares and the total row once the sums are known. For
 * a sort by quantity or amount, beforeSort removes the total row and afterSort puts it back from
 * m_totalQty and m_totalAmount, so FillData must have set these two before a sort.
 */
#include "salereport/frmRp_SaleOrder.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "reportframe/criteriadialog.h"
#include "salereport/module.h"
#include "salereport/salequery.h"
#include "salereport/salewindows.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace zq::salereport::Internal {

namespace {

const QString saleOrderName = QStringLiteral("frmRp_SaleOrder");
constexpr qint64 TotalColour = 0xF2F9F3;

// The total must not be zero, which FillData checks before calling. Multiplying before dividing
// keeps digits that a rounded quotient would lose: 3 of 8 is 300 / 8, or 37.5 percent.
QString rateText(Currency part, Currency total)
{
    return (part * Currency(100) / total).toString(2) + QLatin1Char('%');
}

}  // namespace

frmRp_SaleOrder_1::frmRp_SaleOrder_1(QWidget *parent) : CriteriaDialog(parent)
{
    auto *form = new QFormLayout;
    reportframe::addDateRows(form, this, txtFromDate, txtToDate);
    txtStock = storeBox(this, "txtStock");
    txtTotal = new QComboBox(this);
    txtTotal->setObjectName(QStringLiteral("txtTotal"));
    txtTotal->addItems(texts({"商品代码", "货号", "颜色", "尺码"}));
    txtTotal->setCurrentIndex(1);   // by style number, as a store ranks its sellers
    txtTop = new QLineEdit(this);
    txtTop->setObjectName(QStringLiteral("txtTop"));
    txtTop->setText(QStringLiteral("10"));
    form->addRow(QStringLiteral("专卖店："), txtStock);
    form->addRow(QStringLiteral("汇总依据："), txtTotal);
    form->addRow(QStringLiteral("显示前几位："), txtTop);
    const reportframe::CriteriaButtons b =
        reportframe::setUpCriteriaDialog(this, QStringLiteral("frmRp_SaleOrder_1"), QStringLiteral("销售排行榜条件设置"), form);
    cmdOk = b.ok;
    cmdExit = b.exit;
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    connect(cmdOk, &QPushButton::clicked, this, &frmRp_SaleOrder_1::cmdOk_Click);
    try {
        // The blank entry goes in first and so heads the list; cmdOk_Click passes it on as an
        // empty store name.
        txtStock->addItem(QString());
        fillStores(txtStock);
        // If the entry is absent, findText returns -1 and removeItem does nothing.
        txtStock->removeItem(txtStock->findText(QStringLiteral("(全部)")));
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmRp_SaleOrder_1::cmdOk_Click()
{
    // Each failed check returns at once, so confirm is reached only with criteria that passed them
    // all.
    if (!reportframe::dialogDatesInOrder(this)) return;
    if (txtTotal->currentText().isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择汇总依据!"), ui::mb::Exclamation);
        return;
    }
    // A count is a whole number of 1 or more; "12a", "nan" and "inf" are no
    // count at all.
    QString text = txtTop->text().trimmed();
    text.remove(QLatin1Char(','));
    bool ok = false;
    const double count = text.toDouble(&ok);
    ok = ok && std::isfinite(count);
    // An empty box is no format error: it passes here with ok false and is refused by the next
    // check, with the message about a count of 0.
    if (!text.isEmpty() && !ok) {
        ui::MsgBox(QStringLiteral("“显示前几位”非法的数字格式!"), ui::mb::Exclamation);
        txtTop->setFocus();
        return;
    }
    // Rounded before the test for 1, so 0.4 becomes 0 and is refused while 1.6 becomes 2. In the
    // default rounding mode halves go to the even neighbour: 0.5 gives 0 and 2.5 gives 2.
    const double rounded = std::nearbyint(count);
    if (!ok || rounded < 1) {
        ui::MsgBox(QStringLiteral("显示记录数不能为0！"), ui::mb::Information);
        txtTop->setFocus();
        return;
    }
    // The largest value of a 32-bit int. The test has to precede the cast in confirm, as
    // converting a larger double to int is undefined.
    if (rounded > 2147483647.0) {
        ui::MsgBox(QStringLiteral("“显示前几位”非法的数字格式!"), ui::mb::Exclamation);
        txtTop->setFocus();
        return;
    }
    confirm({txtFromDate->date(), txtToDate->date(), txtTotal->currentText(), int(rounded),
             txtStock->currentText().trimmed()});
}

frmRp_SaleOrder::frmRp_SaleOrder(QWidget *parent)
    : CriteriaWindow(saleModule(), saleOrderName, QStringLiteral("畅销商品统计表"), saleOrderName,
                     QStringLiteral("销售排行榜"), parent)
{
    addTools({{"print", "打印"}, {"preview", "预览"}, {"pageset", "页面"}, {"filter", "条件"}, {"refresh", "刷新"},
              {"export", "导出"}, {"exit", "关闭"}});
    actBar->tool(QStringLiteral("export")).setToolTip(QStringLiteral("引出为外部数据"));
    layPanel(QStringLiteral("畅销商品统计表"), Label1,
             {{&lblDate, "lblDate", "报表日期："}, {&lblOrder, "lblOrder", "排序依据："}, {&lblStock, "lblStock", "专卖店："}},
             "Label1");
    reportframe::headerRowGrid(*Flex);
    Flex->setExplorerBar(ui::FlexGrid::ExplorerSort);
    // The order is taken by reference, so beforeSort can replace the direction before the grid
    // sorts.
    connect(Flex, &ui::FlexGrid::BeforeSort, this, [this](int col, int &order) { beforeSort(col, order); });
    connect(Flex, &ui::FlexGrid::AfterSort, this, [this](int col, int) { afterSort(col); });
}

// The two layouts have different columns, so each keeps its format and widths under its own key.
QString frmRp_SaleOrder::layoutKey() const { return itemLayout() ? saleOrderName + QStringLiteral(".Number") : saleOrderName; }

void frmRp_SaleOrder::showCriteria()
{
    lblDate->setText(
        reportframe::rangeText(QStringLiteral("报表日期："), m_criteria.FromDate, m_criteria.ToDate, QStringLiteral(" 至 ")));
    // Quantity is named as the starting order; afterSort overwrites this text with the heading of
    // the sorted column.
    lblOrder->setText(QStringLiteral("排序依据：销售数量"));
    lblStock->setText(QStringLiteral("专卖店：") + m_criteria.StockName);
}

void frmRp_SaleOrder::buildColumns()
{
    std::vector<std::pair<const char *, QString>> cols;
    if (itemLayout()) {
        cols = {{"FNumber", QStringLiteral("商品代码")},      {"FName", QStringLiteral("商品名称")},
                {"FSupplier", QStringLiteral("供应商")},      {"FProductNo", QStringLiteral("货号")},
                {"FUnit", QStringLiteral("单位")},            {"FRetailPrice_1", QStringLiteral("零售价")},
                {"FStockQty", QStringLiteral("库存数")},      {"FSaleDate", QStringLiteral("最后销售日期")},
                {"FPurDate", QStringLiteral("最后进货日期")}};
    } else {
        cols = {{"FTotal", m_criteria.GroupBy}};
    }
    // These five follow the descriptive columns in both layouts, so the index of FSaleQty also
    // tells how many precede it: 9 in the item layout, 1 otherwise. The copying loop in FillData
    // depends on that.
    cols.insert(cols.end(), {{"FSaleQty", QStringLiteral("销售数量")},
                             {"FSaleAmount", QStringLiteral("销售金额")},
                             {"FQtyRate", QStringLiteral("占总销售数量比率")},
                             {"FAmountRate", QStringLiteral("占总销售金额比率")},
                             {"FOrder", QStringLiteral("序号")}});
    // Cuts the grid back to its heading, which also drops the total row of an earlier fill.
    Flex->setRows(1);
    Flex->setCols(int(cols.size()));
    for (int c = 0; c < Flex->Cols(); ++c) {
        Flex->setColKey(c, QString::fromLatin1(cols[size_t(c)].first));
        Flex->setTextMatrix(0, c, cols[size_t(c)].second);
    }
    module().SetGridFormat(Flex, layoutKey(), false);
    Flex->setRowHeight(0, 420);
    Flex->setCellAlignment(0, 0, 0, Flex->Cols() - 1, ui::FlexGrid::AlignCenterCenter);
}

void frmRp_SaleOrder::FillData()
{
    ui::WaitCursor wait;
    buildColumns();
    // Raised after the columns are built, so the grid then shows headings and no rows. The dialog
    // has its own check; this one covers criteria set in another way.
    if (m_criteria.TopRow < 1) zq::raise(QStringLiteral("显示记录数不能为0！"));
    auto rs = bestSellers(m_criteria.FromDate, m_criteria.ToDate, m_criteria.GroupBy, m_criteria.TopRow,
                          m_criteria.StockName);
    Currency qtyTotal, amountTotal;
    // The shares need the final totals, so the exact figures are kept here for a second pass
    // instead of being read back from formatted text.
    std::vector<std::pair<Currency, Currency>> figures;
    const int cQty = Flex->ColIndex(QStringLiteral("FSaleQty")), cAmount = Flex->ColIndex(QStringLiteral("FSaleAmount")),
              cQtyRate = Flex->ColIndex(QStringLiteral("FQtyRate")),
              cAmountRate = Flex->ColIndex(QStringLiteral("FAmountRate")), cOrder = Flex->ColIndex(QStringLiteral("FOrder"));
    // Stops after TopRow records even if the query returns more. The totals, and with them the
    // shares, cover the listed rows only.
    for (int n = 0; !rs->Eof() && n < m_criteria.TopRow; rs->MoveNext(), ++n) {
        db::Recordset &r = *rs;
        const int at = Flex->Rows();
        Flex->setRows(at + 1);
        if (itemLayout()) {
            for (int c = 0; c < cQty; ++c) {
                // Column keys double as field names here, so a column added before FSaleQty needs
                // a field of the same name. A null field leaves its cell blank.
                const QString key = Flex->ColKey(c);
                if (key == QStringLiteral("FRetailPrice_1") || r[key].isNull()) continue;
                const QVariant v = r[key].Value();
                Flex->setTextMatrix(at, c, v.typeId() == QMetaType::QDate ? reportframe::shortDate(v.toDate())
                                                                          : r[key].toString());
            }
        } else {
            Flex->setTextMatrix(at, 0, r["FTotal"].toString());
        }
        const Currency qty = r["FSaleQty"].toCurrency(), amount = r["FSaleAmount"].toCurrency();
        Flex->setTextMatrix(at, cQty, qty.toString());
        Flex->setTextMatrix(at, cAmount, amountText(amount));
        Flex->setTextMatrix(at, cOrder, QString::number(n + 1));
        qtyTotal += qty;
        amountTotal += amount;
        figures.emplace_back(qty, amount);
    }
    for (size_t i = 0; i < figures.size(); ++i) {
        // Record i stands in row 1 + i, because filling began directly below the heading. With
        // quantities of 30, 20 and 50 the first row shows a share of 30 percent.
        const int row = 1 + int(i);
        // A zero total leaves the share blank and avoids a division by zero.
        if (!qtyTotal.isZero()) Flex->setTextMatrix(row, cQtyRate, rateText(figures[i].first, qtyTotal));
        if (!amountTotal.isZero()) Flex->setTextMatrix(row, cAmountRate, rateText(figures[i].second, amountTotal));
    }
    // Kept as text so that appendTotalRow can restore the row after a sort without another query.
    m_totalQty = qtyTotal.toString();
    m_totalAmount = amountText(amountTotal);
    if (Flex->Rows() > 1) appendTotalRow();
}

void frmRp_SaleOrder::appendTotalRow()
{
    const int at = Flex->Rows();
    Flex->setRows(at + 1);
    // The caption in column 0 is the mark by which beforeSort and afterSort recognise the total
    // row; it has to be the same text in all three.
    Flex->setTextMatrix(at, 0, QStringLiteral("合计"));
    Flex->setTextMatrix(at, Flex->ColIndex(QStringLiteral("FSaleQty")), m_totalQty);
    Flex->setTextMatrix(at, Flex->ColIndex(QStringLiteral("FSaleAmount")), m_totalAmount);
    Flex->setCellBackColor(at, 0, at, Flex->Cols() - 1, TotalColour);
}

void frmRp_SaleOrder::beforeSort(int col, int &order)
{
    const QString key = Flex->ColKey(col);
    if (key == QStringLiteral("FSaleQty") || key == QStringLiteral("FSaleAmount")) {
        // The total row leaves the sort and comes back last.
        const int last = Flex->Rows() - 1;
        // The comparison with FixedRows guards a grid that has only its heading. Setting the row
        // count to the last index removes exactly the last row: with 12 rows, setRows(11) drops
        // row 11.
        if (last >= Flex->FixedRows() && Flex->TextMatrix(last, 0) == QStringLiteral("合计")) Flex->setRows(last);
    } else {
        // For other columns the requested direction is replaced, so they sort in ascending numeric
        // order whichever way was asked for.
        order = ui::FlexGrid::SortNumericAscending;
    }
}

void frmRp_SaleOrder::afterSort(int col)
{
    lblOrder->setText(QStringLiteral("排序依据：") + Flex->TextMatrix(0, col));
    const int cOrder = Flex->ColIndex(QStringLiteral("FOrder"));
    // The numbers follow the new order of the rows instead of the original ranking. After a sort
    // by quantity or amount the total row is still off the grid here and gets no number.
    for (int r = Flex->FixedRows(); r < Flex->Rows(); ++r) Flex->setTextMatrix(r, cOrder, QString::number(r));
    const int last = Flex->Rows() - 1;
    // An empty grid gets no total row, and one that still ends with its total row does not get a
    // second.
    if (last < Flex->FixedRows() || Flex->TextMatrix(last, 0) == QStringLiteral("合计")) return;
    appendTotalRow();
}

// Runs the same steps as a sort started from the heading. beforeSort may change the local order,
// so it has to run before Sort reads it.
void frmRp_SaleOrder::sortByColumn(int col, int order)
{
    beforeSort(col, order);
    Flex->Sort(order, col);
    afterSort(col);
}

void frmRp_SaleOrder::onTool(const QString &key)
{
    if (key == QLatin1String("export")) module().ExportGrid(Flex, QString());
}

// The date range and the current sort order go into the header cells; the store label does not.
QStringList frmRp_SaleOrder::headerCells() const { return {lblDate->text(), lblOrder->text()}; }

// Saved under layoutKey, so resizing in the item layout leaves the widths of the other layout
// alone.
void frmRp_SaleOrder::afterColumnResize(int) { module().SaveGridWidths(Flex, layoutKey(), true); }

}  // namespace zq::salereport::Internal
