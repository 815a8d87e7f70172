/*
 * Asks for a month, a store, a price type and one or two groupings, and lays out the stock as a
 * cross table. The dialog checks the input and confirms a SummaryCriteria; the summary window
 * takes the dialog, the labels and the filling routine from fxOptions(). fxFill runs the query,
 * opens rows and column pairs as records arrive, and adds the totals from figures kept beside the
 * grid. The dialog's choices are stored when it is destroyed and read back when the next one is
 * built.
 */
#include "stockreport/frmRp_StockFx.h"

#include "common/money.h"
#include "core/error.h"
#include "db/recordset.h"
#include "stockreport/frame.h"
#include "stockreport/mdlStockMan.h"
#include "stockreport/stockreport.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <map>

namespace zq::stockreport::Internal {

namespace {

const QString fxDialog = QStringLiteral("frmRp_StockFx_1");
const QString fxSection = QStringLiteral("StockReport");
const QString fxKey = QStringLiteral("frmRp_StockFx");
constexpr qint64 fxTotalColor = 0xC0C0FF;
// The choices are remembered by position, so a changed order makes a stored number select another
// grouping. cmbTotal2 starts with a blank and leaves out 货号, so the other captions have the same
// position in both boxes: 品牌 is 1 in each.
const char *const fxGroupings[] = {"货号", "品牌", "供应商", "仓库", "颜色", "尺码", "商品分类1", "商品分类2", "采购年度", "采购季度"};

void selectRemembered(QComboBox *box, const char *suffix)
{
    // Text that is no number becomes 0 and so selects the first entry. A number outside the list
    // selects nothing: with 10 entries, 9 is the last that fits and 10 gives -1.
    const int i = criteriaSetting(fxDialog, suffix, QStringLiteral("0"), fxSection).toInt();
    box->setCurrentIndex(i >= 0 && i < box->count() ? i : -1);
}

}  // namespace

frmRp_StockFx_1::frmRp_StockFx_1(QWidget *parent) : SummaryDialog(parent)
{
    auto *form = new QFormLayout;
    txtYear = new QLineEdit(this);
    txtYear->setObjectName(QStringLiteral("txtYear"));
    txtPeriod = new QLineEdit(this);
    txtPeriod->setObjectName(QStringLiteral("txtPeriod"));
    auto *month = new QHBoxLayout;
    month->addWidget(txtYear);
    month->addWidget(new QLabel(QStringLiteral("年"), this));
    month->addWidget(txtPeriod);
    month->addWidget(new QLabel(QStringLiteral("月"), this));
    form->addRow(QStringLiteral("查询月份："), month);
    // Captures by reference, which is fine because it is called only while the constructor runs.
    // The form shows the rows in the order of the calls.
    auto combo = [&](const char *name, const char *label) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        form->addRow(QString::fromUtf8(label), c);
        return c;
    };
    cmbPrice = combo("cmbPrice", "单价类型：");
    cmbStock = combo("cmbStock", "仓库名称：");
    cmbTotal1 = combo("cmbTotal1", "纵向汇总：");
    cmbTotal2 = combo("cmbTotal2", "横向汇总：");
    const CriteriaButtons buttons = setUpCriteriaDialog(this, fxDialog, QStringLiteral("库存统计分析表"), form);
    cmdOK = buttons.ok;
    cmdExit = buttons.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_StockFx_1::cmdOK_Click);
    connect(txtYear, &QLineEdit::returnPressed, txtPeriod, qOverload<>(&QWidget::setFocus));
    connect(txtPeriod, &QLineEdit::returnPressed, cmbPrice, qOverload<>(&QWidget::setFocus));

    // Rights, stores and settings can raise an Error here. It is shown and the dialog still opens,
    // with whatever was filled up to then.
    try {
        // The blank first entry stands for no second grouping; fxFill then makes a single column
        // pair.
        cmbTotal2->addItem(QString());
        for (const char *caption : fxGroupings) {
            cmbTotal1->addItem(QString::fromUtf8(caption));
            if (QString::fromUtf8(caption) != QStringLiteral("货号")) cmbTotal2->addItem(QString::fromUtf8(caption));
        }
        // Without the right to see purchase prices, 零售价 moves from position 1 to 0. A remembered 1
        // then selects nothing, and cmdOK_Click asks for a price type.
        if (CanSeePurPrice()) cmbPrice->addItem(QStringLiteral("进价"));
        cmbPrice->addItem(QStringLiteral("零售价"));
        stockModule().offerStores(cmbStock, QStringLiteral("(全部仓库)"));
        // The boxes must be filled before this, as the stored position is checked against their
        // count.
        selectRemembered(cmbTotal1, "Total");
        selectRemembered(cmbTotal2, "Total.2");
        selectRemembered(cmbPrice, "Price");
        selectRemembered(cmbStock, "Stock");
        // Unlike the groupings and the price, a store that cannot be restored falls back to the
        // first entry.
        if (cmbStock->currentIndex() < 0) cmbStock->setCurrentIndex(0);
        // The module's current year and period are the defaults for when no month has been stored.
        txtYear->setText(criteriaSetting(fxDialog, "Year", QString::number(GetCurYear()), fxSection));
        txtPeriod->setText(criteriaSetting(fxDialog, "Period", QString::number(GetCurPeriod()), fxSection));
    } catch (const Error &e) {
        ui::showError(e);
    }
}

frmRp_StockFx_1::~frmRp_StockFx_1()
{
    // The choices are kept however the dialog was left, with OK or without. The boxes are still
    // alive here, since Qt deletes the child widgets in the base class destructor, after this
    // body. An Error must be caught, because an exception leaving a destructor ends the program.
    try {
        keepCriteria(fxDialog, "Total", QString::number(cmbTotal1->currentIndex()), fxSection);
        keepCriteria(fxDialog, "Total.2", QString::number(cmbTotal2->currentIndex()), fxSection);
        keepCriteria(fxDialog, "Stock", QString::number(cmbStock->currentIndex()), fxSection);
        keepCriteria(fxDialog, "Price", QString::number(cmbPrice->currentIndex()), fxSection);
        keepCriteria(fxDialog, "Year", txtYear->text(), fxSection);
        keepCriteria(fxDialog, "Period", txtPeriod->text(), fxSection);
    } catch (const Error &e) {
        ui::MsgBox(e.description());
    }
}

void frmRp_StockFx_1::cmdOK_Click()
{
    // No selection gives an empty text, which is how a remembered position that did not fit shows
    // up here.
    if (cmbTotal1->currentText().isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择汇总依据！"), ui::mb::Exclamation);
        cmbTotal1->setFocus();
        return;
    }
    // cmbTotal1 has a text by now, so a blank second grouping passes this test.
    if (cmbTotal1->currentText() == cmbTotal2->currentText()) {
        ui::MsgBox(QStringLiteral("横向汇总依据与纵向汇总依据不能一样！"), ui::mb::Information);
        cmbTotal1->setFocus();
        return;
    }
    // A month that is no month, or no price type, never reaches the query.
    const int year = int(vb::Round(vb::Val(txtYear->text())));
    // Val reads the leading number and gives 0 where there is none: "5月" becomes 5, and an empty
    // box becomes 0 and is refused below.
    const int period = int(vb::Round(vb::Val(txtPeriod->text())));
    if (year < 1 || year > 9999 || period < 1 || period > 12) {
        ui::MsgBox(QStringLiteral("查询月份不正确！"), ui::mb::Exclamation);
        (year < 1 || year > 9999 ? txtYear : txtPeriod)->setFocus();
        return;
    }
    const QString price = cmbPrice->currentText();
    if (price.isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择价格类型！"), ui::mb::Exclamation);
        cmbPrice->setFocus();
        return;
    }
    // StockName goes on as the caption of the box. FieldName is the price column for the query:
    // 零售价 gives FRetailPrice_1, and the one other entry, 进价, gives FPurPrice.
    confirm({.QueryYear = year,
             .QueryPeriod = period,
             .StockName = cmbStock->currentText(),
             .TotalName1 = cmbTotal1->currentText(),
             .TotalName2 = cmbTotal2->currentText(),
             .PriceName = price,
             .FieldName = price == QStringLiteral("零售价") ? QStringLiteral("FRetailPrice_1") : QStringLiteral("FPurPrice")});
}

namespace {

// A column pair per second grouping as it first comes, a row per first
// grouping; the totals from the exact figures, so that they are the stock
// balance's at the same price (each cell shows its figure to the cent).
void fxFill(SummaryWindow &w, const SummaryCriteria &c)
{
    ui::FlexGrid *Flex = w.Flex;
    auto rs = StockReport(w.module()).Rp_StockFxb(c.QueryYear, c.QueryPeriod, c.StockName, c.FieldName, c.TotalName1,
                                        c.TotalName2);
    // Valued at each product's price of today, not at the book value the
    // receive-issue-balance shows: the caption says so.
    const QString amountCaption = QStringLiteral("当前") + c.PriceName + QStringLiteral("金额");
    ui::FlexGrid &g = *Flex;
    // The code below counts on two header rows and on column 0 for the first grouping: data starts
    // at row 2 and the column pairs at column 1.
    reportframe::layCrossTableStart(g, c.TotalName1);
    g.setFixedCols(0);
    // Appends a quantity and an amount column and returns the index of the quantity; the amount is
    // at that index plus one. Both get the same label in row 0, so that the merge at the end joins
    // them under one heading. Row 1 tells the two apart, and the totals below rely on its texts.
    auto addPair = [&](const QString &label) {
        g.setCols(g.Cols() + 2);
        const int qty = g.Cols() - 2;
        g.setTextMatrix(0, qty, label);
        g.setTextMatrix(0, qty + 1, label);
        g.setTextMatrix(1, qty, QStringLiteral("数量"));
        g.setTextMatrix(1, qty + 1, amountCaption);
        g.setColWidth(qty, 900);
        g.setColWidth(qty + 1, 1200);
        g.setColAlignment(qty, ui::FlexGrid::AlignCenterCenter);
        g.setColAlignment(qty + 1, ui::FlexGrid::AlignRightCenter);
        return qty;
    };
    // The unrounded figures by row and column, since the grid holds only texts. Two amounts of
    // 1.004 show as 1.00 each, yet their total is 2.008 and shows as 2.01; adding the shown texts
    // would give 2.00.
    std::map<std::pair<int, int>, Currency> exact;
    QString lastTotal1;
    bool first = true;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString total2 = rs->Fields("FTotal2").toString();
        // Without a second grouping the one column pair is the stock itself.
        const QString label = c.TotalName2.isEmpty() ? QStringLiteral("库存")
                              : total2.isEmpty()     ? QStringLiteral("(无") + c.TotalName2 + QLatin1Char(')')
                                                     : total2;
        const QString total1 = rs->Fields("FTotal1").toString();
        // A new row opens whenever the first grouping changes, so the records of one group must
        // come one after another. The flag is needed because the first group may have an empty
        // name, which equals the initial lastTotal1 and would open no row.
        if (first || total1 != lastTotal1) {
            first = false;
            lastTotal1 = total1;
            g.setRows(g.Rows() + 1);
            g.setTextMatrix(g.Rows() - 1, 0, total1);
        }
        int col = -1;
        // Finds the first column with this label, which is the quantity of its pair. Column 0 is
        // left out because it holds the row names.
        for (int c2 = 1; c2 < g.Cols() && col < 0; ++c2)
            if (g.TextMatrix(0, c2) == label) col = c2;
        if (col < 0) col = addPair(label);
        const int row = g.Rows() - 1;
        // The figures are set, not added up, so the query has to deliver one record for each
        // combination of the two groupings.
        exact[{row, col}] = rs->Fields("FQty").toCurrency();
        exact[{row, col + 1}] = rs->Fields("FAmount").toCurrency();
        g.setTextMatrix(row, col, exact[{row, col}].toString());
        g.setTextMatrix(row, col + 1, common::moneyText(exact[{row, col + 1}]));
    }
    // A combination without a record has no entry and counts as zero. Looking it up with find
    // keeps the map from growing by empty entries.
    auto cellValue = [&](int row, int col) {
        const auto it = exact.find({row, col});
        return it == exact.end() ? Currency() : it->second;
    };
    // The total row is added even when the query returned nothing.
    g.setRows(g.Rows() + 1);
    const int totalRow = g.Rows() - 1;
    g.setTextMatrix(totalRow, 0, QStringLiteral("合计"));
    for (int col = 1; col < g.Cols(); ++col) {
        Currency sum;
        for (int r = 2; r < totalRow; ++r) sum += cellValue(r, col);
        // The sum goes into the map as well, because the loop over the rows below reads the total
        // row like any other.
        exact[{totalRow, col}] = sum;
        const bool qty = g.TextMatrix(1, col) == QStringLiteral("数量");
        g.setTextMatrix(totalRow, col, qty ? sum.toString() : common::moneyText(sum));
    }
    // Added after the column sums, so that the loop above does not run over the total pair itself.
    const int totalCol = addPair(QStringLiteral("合计"));
    // Runs up to and including the total row, which gives the grand total. With quantities 3 and 5
    // in one column pair, the total row holds 8 and its last pair shows 8 too.
    for (int r = 2; r <= totalRow; ++r) {
        Currency qty, amount;
        for (int col = 1; col < totalCol; ++col) {
            // The heading in row 1 decides which sum a column belongs to. Quantities and amounts
            // must not be mixed, and the pairs before totalCol hold both.
            if (g.TextMatrix(1, col) == QStringLiteral("数量")) qty += cellValue(r, col);
            else if (g.TextMatrix(1, col) == amountCaption) amount += cellValue(r, col);
        }
        g.setTextMatrix(r, totalCol, qty.toString());
        g.setTextMatrix(r, totalCol + 1, common::moneyText(amount));
    }
    g.setCellAlignment(0, 0, 1, g.Cols() - 1, ui::FlexGrid::AlignCenterCenter);
    // Merging is limited to the fixed cells, so equal figures in neighbouring data cells stay
    // apart. Row 0 joins the two halves of a pair, and column 0 joins the heading of the first
    // grouping over both header rows.
    g.setMergeCells(ui::FlexGrid::MergeFixedOnly);
    g.setMergeRow(0, true);
    g.setMergeCol(0, true);
    // The last argument is onlyFont: the columns here depend on the data, and their widths were
    // set in addPair.
    w.module().SetGridFormat(Flex, fxKey, true);
    // Comes after the total pair was added, so the colour reaches the last column.
    g.setCellBackColor(totalRow, 0, totalRow, g.Cols() - 1, fxTotalColor);
}

}  // namespace

const SummaryOptions &fxOptions()
{
    // Built on the first call and shared by later ones, so nothing in it may depend on a single
    // window. The lambdas capture nothing and get the window and the criteria as arguments.
    static const SummaryOptions o{
        .name = fxKey,
        .caption = QStringLiteral("库存统计分析表"),
        .pageTitle = QStringLiteral("库存统计分析表"),
        .printTitle = QStringLiteral("库存统计分析表"),
        .tools = {{"preview", "预览"}, {"print", "打印"}, {"excel", "导出"}, {"filter", "条件"}, {"refresh", "刷新"},
                  {"pageset", "页面"}, {"exit", "关闭"}},
        .frame = {.narrowColumns = true},
        // One analysis, shown again with what it holds.
        .deleteOnClose = false,
        .labels = {{"lblDate", "查询月份：", 1, 0}, {"lblStock", "仓库名称：", 1, 1}, {"lblAmount", "金额类型：", 1, 2}},
        .headerLabels = {QStringLiteral("lblDate"), QStringLiteral("lblStock")},
        .fontsOnlyPageSet = true,
        .dialog = summaryDialog<frmRp_StockFx_1>,
        .show =
            [](SummaryWindow &w, const SummaryCriteria &c) {
                // The names must match those listed under labels above.
                w.label("lblStock")->setText(QStringLiteral("仓库名称：") + c.StockName);
                w.label("lblAmount")->setText(QStringLiteral("金额类型：数量×商品当前") + c.PriceName);
                // The month is written without a leading zero: period 3 gives 3月.
                w.label("lblDate")->setText(QStringLiteral("查询月份：%1年%2月").arg(c.QueryYear).arg(c.QueryPeriod));
            },
        .fill = fxFill,
    };
    return o;
}

}  // namespace zq::stockreport::Internal
