/*
 * Shows per product how stock moved in a date range, split by kind of bill, with a total row. The
 * dialog offers the last confirmed range and store, and on OK stores and confirms the new ones.
 * The summary window works from tranTypeOptions(): prepare lays the fixed columns, show writes the
 * criteria into the labels, and tranTypeFill fetches the records and writes them under those
 * columns. The column keys tie the parts together, as they are also the field names of the query.
 */
#include "stockreport/frmRp_TranTypeHzb.h"

#include "core/error.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "stockreport/frame.h"
#include "stockreport/mdlStockMan.h"
#include "stockreport/stockreport.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zq::stockreport::Internal {

namespace {

const QString tranTypeKey = QStringLiteral("frmRp_TranTypeHzb");
const char *const inGroup = "入  库  数  量";
const char *const outGroup = "出  库  数  量";
// The first text of an entry is its key, by which tranTypeFill reads the field of the record; the
// other two are the upper and lower heading. A new column therefore needs a field of the same name
// in the query. Columns of one group stand side by side under the same upper heading.
const std::vector<HeaderColumn> tranTypeColumns = {
    {"FNumber", "商品代码", "商品代码"}, {"FName", "商品名称", "商品名称"}, {"FUnit", "单位", "单位"},
    {"FProductNo", "货号", "货号"},     {"FBegQty", "期初结存", "期初结存"}, {"F112", inGroup, "采购入库"},
    {"F114", inGroup, "采购退货"},      {"F115", inGroup, "其他入库"},      {"F17", inGroup, "外借入库"},
    {"F31_1", inGroup, "调拨入库"},     {"FSumIn", inGroup, "小计"},        {"F125", outGroup, "其他出库"},
    {"F27", outGroup, "外借出库"},      {"F31_2", outGroup, "调拨出库"},    {"F99", outGroup, "Pos单"},
    {"FSumOut", outGroup, "小计"},      {"FEndQty", "期末结存", "期末结存"}};
// Columns 0 to 3 are texts, and from FBegQty at 4 on all are quantities that are summed. Text
// columns put in or taken out before FBegQty must change this number.
constexpr int firstQtyCol = 4;

const QString tranTypeDialog = QStringLiteral("frmRp_TranTypeHzb_1");
}  // namespace

frmRp_TranTypeHzb_1::frmRp_TranTypeHzb_1(QWidget *parent) : SummaryDialog(parent)
{
    auto *form = new QFormLayout;
    dtpfromDate = criteriaDateBox(this, "dtpfromDate");
    dtpToDate = criteriaDateBox(this, "dtpToDate");
    cmbStock = new QComboBox(this);
    cmbStock->setObjectName(QStringLiteral("cmbStock"));
    form->addRow(QStringLiteral("起始日期："), dtpfromDate);
    form->addRow(QStringLiteral("截止日期："), dtpToDate);
    form->addRow(QStringLiteral("仓库："), cmbStock);
    const CriteriaButtons buttons = setUpCriteriaDialog(this, tranTypeDialog, QStringLiteral("设置查询条件"), form);
    cmdOK = buttons.ok;
    cmdExit = buttons.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_TranTypeHzb_1::cmdOK_Click);

    // The stores must be in the box before the remembered position is checked against its count.
    stockModule().offerStores(cmbStock, QStringLiteral("(全部仓库)"));
    // A remembered value that no longer fits falls back to the default.
    const QDate today = QDate::currentDate();
    const QDate from = dateOfText(criteriaSetting(tranTypeDialog, "FromDate"));
    const QDate to = dateOfText(criteriaSetting(tranTypeDialog, "ToDate"));
    // Each date falls back by itself, so a valid start date is kept when the end date is not.
    dtpfromDate->setDate(from.isValid() ? from : today);
    dtpToDate->setDate(to.isValid() ? to : today);
    const int stock = criteriaSetting(tranTypeDialog, "Stock", QStringLiteral("0")).toInt();
    // With 3 stores offered, a remembered 2 is taken and a 3 gives the first entry. Text that is
    // no number also becomes 0.
    cmbStock->setCurrentIndex(stock >= 0 && stock < cmbStock->count() ? stock : 0);
}

void frmRp_TranTypeHzb_1::cmdOK_Click()
{
    const SummaryCriteria c{.FromDate = dtpfromDate->date(), .ToDate = dtpToDate->date(),
                            .StockName = cmbStock->currentText()};
    // The choices are stored only on OK. The dates are written with shortDate, and the constructor
    // reads them back with dateOfText, so the two must agree on the form.
    keepCriteria(tranTypeDialog, "Stock", QString::number(cmbStock->currentIndex()));
    keepCriteria(tranTypeDialog, "FromDate", shortDate(c.FromDate));
    keepCriteria(tranTypeDialog, "ToDate", shortDate(c.ToDate));
    confirm(c);
}

namespace {

void tranTypeFill(SummaryWindow &w, const SummaryCriteria &c)
{
    ui::FlexGrid *Flex = w.Flex;
    auto rs = StockReport(w.module()).GetTranType_Hzb(c.FromDate, c.ToDate, c.StockName);
    // Cuts the grid back to the two header rows, so that a refresh does not append to the rows of
    // the run before.
    Flex->setRows(2);
    // One sum per grid column, so the column index can be used directly; the entries of the text
    // columns stay zero.
    std::vector<Currency> totals(size_t(Flex->Cols()));
    for (; !rs->Eof(); rs->MoveNext()) {
        Flex->setRows(Flex->Rows() + 1);
        const int row = Flex->Rows() - 1;
        for (int col = 0; col < Flex->Cols(); ++col) {
            // The field is found by the column's key and not by its position, so the order of the
            // fields in the query does not matter.
            const db::Field f = rs->Fields(Flex->ColKey(col));
            if (col < firstQtyCol) {
                Flex->setTextMatrix(row, col, f.toString());
                continue;
            }
            const Currency v = f.toCurrency();
            // A zero quantity leaves the cell blank.
            if (!v.isZero()) Flex->setTextMatrix(row, col, v.toString());
            totals[size_t(col)] += v;
        }
    }
    // Without any product there is no total row either. With 3 products the grid has 5 rows, and
    // the total becomes the sixth, at index 5.
    if (Flex->Rows() > 2) {
        Flex->setRows(Flex->Rows() + 1);
        const int row = Flex->Rows() - 1;
        // The caption goes into the name column, found by its key, so it stays right if the text
        // columns change places.
        Flex->setTextMatrix(row, Flex->ColIndex(QStringLiteral("FName")), QStringLiteral("合计"));
        for (int col = firstQtyCol; col < Flex->Cols(); ++col)
            if (!totals[size_t(col)].isZero()) Flex->setTextMatrix(row, col, totals[size_t(col)].toString());
    }
}

}  // namespace

const SummaryOptions &tranTypeOptions()
{
    // Built once and shared, so it holds nothing that belongs to a single window or query.
    static const SummaryOptions o{
        .name = tranTypeKey,
        .caption = QStringLiteral("商品分事务进出汇总表"),
        .pageTitle = QStringLiteral("商品分事务汇总表"),
        .printTitle = QStringLiteral("商品分事务进出汇总表"),
        .tools = {{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"excel", "导出"}, {"filter", "条件"},
                  {"refresh", "刷新"}, {"exit", "关闭"}},
        .frame = {.narrowColumns = true},
        .labels = {{"lblDate", "报表日期：", 1, 0}, {"lblStock", "仓库名称：", 1, 1}},
        .headerLabels = {QStringLiteral("lblDate"), QString(), QString()},
        // The columns are the same for every criteria.
        .prepare =
            [](SummaryWindow &w) {
                ui::FlexGrid *Flex = w.Flex;
                // Must run before tranTypeFill, which takes the number of columns and their keys
                // from the grid as it stands.
                layTwoRowHeader(*Flex, tranTypeColumns);
                // The false is onlyFont: with fixed columns the stored format is not limited to
                // the font, as it is in the cross table of the stock analysis.
                w.module().SetGridFormat(Flex, tranTypeKey, false);
                Flex->setCellAlignment(0, 0, 1, Flex->Cols() - 1, ui::FlexGrid::AlignCenterCenter);
                for (int c = firstQtyCol; c < Flex->Cols(); ++c) Flex->setColAlignment(c, ui::FlexGrid::AlignCenterCenter);
            },
        .dialog = summaryDialog<frmRp_TranTypeHzb_1>,
        .show =
            [](SummaryWindow &w, const SummaryCriteria &c) {
                // Shows the confirmed range and store, taken from the criteria and not from the
                // dialog.
                w.label("lblDate")->setText(QStringLiteral("报表日期：") + shortDate(c.FromDate) + QStringLiteral(" ～ ") +
                                            shortDate(c.ToDate));
                w.label("lblStock")->setText(QStringLiteral("仓库：") + c.StockName);
            },
        .fill = tranTypeFill,
    };
    return o;
}

}  // namespace zq::stockreport::Internal
