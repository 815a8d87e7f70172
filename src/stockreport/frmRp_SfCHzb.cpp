/*
 * Sums up opening stock, receipts, price adjustments, issues and closing stock by one or two
 * chosen groupings. The dialog checks the input and confirms a SummaryCriteria; sfcOptions hands
 * the shared summary window the functions to call for it. sfcShow lays the columns and sfcFill
 * reads the result through them: the column keys are the field names of the query, so the columns
 * must be laid before the fill. Everything from FBegQty rightwards is treated as a figure and
 * summed.
 */
#include "stockreport/frmRp_SfCHzb.h"

#include "common/money.h"
#include "core/error.h"
#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "stockreport/frame.h"
#include "stockreport/mdlStockMan.h"
#include "stockreport/stockreport.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace zq::stockreport::Internal {

namespace {

const QString sfcDialog = QStringLiteral("frmRp_SfcHzb_1");
// Compared as text in cmdOK_Click, so the entry offered in the store box and this constant have to
// be the same string.
const QString allStoresText = QStringLiteral("(全部仓库)");
// These captions are more than labels: the chosen text goes to the query and into the format key.
// The settings keep positions, so a new order would change what a remembered choice means.
const char *const groupingCaptions[] = {"货号", "商品代码", "商品名称", "品牌", "供应商", "仓库", "颜色", "尺码",
                                        "商品分类1", "商品分类2", "采购年度", "采购季度"};
constexpr qint64 sfcSubtotalColor = 0xF4FFFF;
constexpr qint64 sfcTotalColor = 0xC0C0FF;

// Gives -1, no selection, for a position the list no longer has. Text that is not a number reads
// as 0 and selects the first entry.
int rememberedIndex(const char *suffix, int count)
{
    const int i = criteriaSetting(sfcDialog, suffix, QStringLiteral("0")).toInt();
    return i >= 0 && i < count ? i : -1;
}

}  // namespace

frmRp_SfcHzb_1::frmRp_SfcHzb_1(QWidget *parent) : SummaryDialog(parent)
{
    stab = new QTabWidget(this);
    stab->setObjectName(QStringLiteral("stab"));
    auto *basic = new QWidget;
    auto *form = new QFormLayout(basic);
    auto combo = [&](const char *name) {
        auto *c = new QComboBox(basic);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    dtpfromDate = criteriaDateBox(basic, "dtpfromDate");
    dtpToDate = criteriaDateBox(basic, "dtpToDate");
    cmbStock = combo("cmbStock");
    cmbPrice = combo("cmbPrice");
    cmbTotal1 = combo("cmbTotal1");
    cmbTotal2 = combo("cmbTotal2");
    form->addRow(QStringLiteral("起始日期："), dtpfromDate);
    form->addRow(QStringLiteral("截止日期："), dtpToDate);
    form->addRow(QStringLiteral("仓库名称："), cmbStock);
    form->addRow(QStringLiteral("单价类型："), cmbPrice);
    form->addRow(QStringLiteral("汇总依据1："), cmbTotal1);
    form->addRow(QStringLiteral("汇总依据2："), cmbTotal2);
    stab->addTab(basic, QStringLiteral("基本条件"));
    Filter = new outside::ConditionBuilder;
    Filter->setObjectName(QStringLiteral("Filter"));
    stab->addTab(Filter, QStringLiteral("高级条件"));
    connect(Filter, &outside::ConditionBuilder::ShowMessage, this,
            [](const QString &text, int style) { ui::MsgBox(text, style); });
    auto *content = new QVBoxLayout;
    content->addWidget(stab);
    const CriteriaButtons buttons = setUpCriteriaDialog(this, sfcDialog, QStringLiteral("设置查询条件"), content, true);
    cmdOK = buttons.ok;
    cmdExit = buttons.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_SfcHzb_1::cmdOK_Click);

    try {
        const QDate today = QDate::currentDate();
        // A date that was never stored or cannot be read is invalid and gives way to today.
        const QDate from = dateOfText(criteriaSetting(sfcDialog, "FromDate"));
        const QDate to = dateOfText(criteriaSetting(sfcDialog, "ToDate"));
        dtpfromDate->setDate(from.isValid() ? from : today);
        dtpToDate->setDate(to.isValid() ? to : today);
        // The blank entry allows a report by one grouping only. It also shifts the positions: 货号
        // is 0 in the first box and 1 in this one.
        cmbTotal2->addItem(QString());
        for (const char *caption : groupingCaptions) {
            cmbTotal1->addItem(QString::fromUtf8(caption));
            cmbTotal2->addItem(QString::fromUtf8(caption));
        }
        // The lists have to be filled before the remembered positions are set, as each position is
        // checked against the number of entries.
        stockModule().offerStores(cmbStock, allStoresText);
        cmbTotal1->setCurrentIndex(rememberedIndex("Total", cmbTotal1->count()));
        cmbTotal2->setCurrentIndex(rememberedIndex("Total1", cmbTotal2->count()));
        // The store always falls back to the first entry, whereas a grouping or price may stay
        // unselected until cmdOK_Click asks for it.
        cmbStock->setCurrentIndex(std::max(0, rememberedIndex("Stock", cmbStock->count())));
        // Purchase prices and costs only for those who may see them.
        if (CanSeePurPrice()) cmbPrice->addItems({QStringLiteral("进价"), QStringLiteral("月平均价")});
        cmbPrice->addItem(QStringLiteral("零售价"));
        // The position depends on the user's right: 零售价 is 2 after the two cost prices but 0 when
        // it stands alone. A remembered 2 then exceeds the single entry and leaves the box
        // unselected.
        cmbPrice->setCurrentIndex(rememberedIndex("Price", cmbPrice->count()));
        // Captions and columns pair by position, so both lists must change together.
        Filter->SetFieldList(GetConnString(),
                             {QStringLiteral("商品代码"), QStringLiteral("商品名称"), QStringLiteral("商品货号"),
                              QStringLiteral("商品分类1"), QStringLiteral("商品分类2"), QStringLiteral("品牌")},
                             {QStringLiteral("t4.FNumber"), QStringLiteral("t4.FName"), QStringLiteral("t4.FProductNo"),
                              QStringLiteral("ic.FGroup1"), QStringLiteral("ic.FGroup2"), QStringLiteral("t4.Fpp")},
                             sfcDialog, QStringLiteral("ikpo"));
        Filter->LoadCondition();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Groupings and price are remembered however the dialog is left; dates and store only on OK.
// Errors are caught here because an exception leaving a destructor ends the program.
frmRp_SfcHzb_1::~frmRp_SfcHzb_1()
{
    try {
        keepCriteria(sfcDialog, "Total", QString::number(cmbTotal1->currentIndex()));
        keepCriteria(sfcDialog, "Total1", QString::number(cmbTotal2->currentIndex()));
        keepCriteria(sfcDialog, "Price", QString::number(cmbPrice->currentIndex()));
    } catch (const Error &e) {
        ui::MsgBox(e.description());
    }
}

void frmRp_SfcHzb_1::cmdOK_Click()
{
    if (cmbTotal1->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("请选择汇总依据！"), ui::mb::Exclamation);
        return;
    }
    bool valid = false;
    db::Condition condition = Filter->GetCondition(valid);
    if (!valid) {
        ui::MsgBox(QStringLiteral("高级条件设置不准确！"), ui::mb::Exclamation);
        return;
    }
    // The store becomes one more term of the advanced condition, with its name passed as a
    // parameter, so quotes in a name do no harm.
    if (cmbStock->currentText() != allStoresText)
        condition &= db::Condition{QStringLiteral("t5.FName = ?"), {cmbStock->currentText()}};
    const QString price = cmbPrice->currentText();
    // Turns the caption into the price field the query values the stock with; an unselected box
    // gives an empty name, which is refused below.
    const QString field = price == QStringLiteral("进价")       ? QStringLiteral("FPurPrice")
                          : price == QStringLiteral("月平均价") ? QStringLiteral("FPjCost")
                          : price == QStringLiteral("零售价")   ? QStringLiteral("FRetailPrice_1")
                                                                : QString();
    if (field.isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择价格类型！"), ui::mb::Exclamation);
        cmbPrice->setFocus();
        return;
    }
    const SummaryCriteria c{.FromDate = dtpfromDate->date(),
                            .ToDate = dtpToDate->date(),
                            .StockName = cmbStock->currentText(),
                            .TotalName1 = cmbTotal1->currentText(),
                            .TotalName2 = cmbTotal2->currentText(),
                            .PriceName = price,
                            .FieldName = field,
                            .QueryCaption = Filter->ConditionTip(),
                            .QuerySql = condition};
    // Reached only after every check has passed, so refused input is not remembered.
    keepCriteria(sfcDialog, "FromDate", shortDate(c.FromDate));
    keepCriteria(sfcDialog, "ToDate", shortDate(c.ToDate));
    keepCriteria(sfcDialog, "Stock", QString::number(cmbStock->currentIndex()));
    Filter->SaveCondition();
    confirm(c);
}

namespace {

// Writes the criteria into the labels and builds the header for them; the number of columns
// changes with the groupings.
void sfcShow(SummaryWindow &w, const SummaryCriteria &c)
{
    ui::FlexGrid &grid = *w.Flex;
    // Each pair of groupings has its own stored layout: 货号 with 颜色 uses the key frmRp_SfCHzb货号颜色.
    w.setFormatKey(QStringLiteral("frmRp_SfCHzb") + c.TotalName1 + c.TotalName2);
    w.label("lblFilter")->setText(c.QueryCaption.isEmpty() ? QStringLiteral("(无)") : c.QueryCaption);
    w.label("lblAmount")->setText(QStringLiteral("金额类型：") + c.PriceName + QStringLiteral("金额"));
    w.label("lblStock")->setText(QStringLiteral("仓库：") + c.StockName);
    w.label("lblDate")->setText(QStringLiteral("报表日期：") + shortDate(c.FromDate) + QStringLiteral(" ～ ") +
                                shortDate(c.ToDate));

    // Named variables, because the header columns are given pointers into these bytes, which must
    // stay alive until layTwoRowHeader has run.
    const QByteArray t1 = c.TotalName1.toUtf8(), t2 = c.TotalName2.toUtf8();
    const QByteArray amount = (c.PriceName + QStringLiteral("金额")).toUtf8();
    std::vector<HeaderColumn> cols{{"FTotal1", t1.constData(), t1.constData()}};
    auto productColumns = [&] {
        cols.push_back({"FName", "商品名称", "商品名称"});
        cols.push_back({"FProductNo", "货号", "货号"});
        cols.push_back({"FUnit", "单位", "单位"});
    };
    // Name, article number and unit belong to a single product, so they follow whichever grouping
    // is by product code and are left out otherwise.
    if (c.TotalName1 == QStringLiteral("商品代码")) productColumns();
    cols.push_back({"FTotal2", t2.constData(), t2.constData()});
    if (c.TotalName2 == QStringLiteral("商品代码")) productColumns();
    const HeaderColumn figures[] = {{"FBegQty", "期初结存", "数量"},   {"FBegAmount", "期初结存", amount.constData()},
                                    {"FInQty", "入库合计", "数量"},    {"FInAmount", "入库合计", amount.constData()},
                                    {"FTjAmount", "调价金额", "调价金额"}, {"FOutQty", "出库合计", "数量"},
                                    {"FOutAmount", "出库合计", amount.constData()}, {"FEndQty", "期末结存", "数量"},
                                    {"FEndAmount", "期末结存", amount.constData()}};
    // Taken before the figures are appended. By 商品代码 and then 仓库 there are FTotal1, three product
    // columns and FTotal2, so the figures start at 5.
    const int firstFigure = int(cols.size());
    cols.insert(cols.end(), std::begin(figures), std::end(figures));
    layTwoRowHeader(grid, cols);
    for (int col = firstFigure; col < grid.Cols(); ++col) {
        grid.setColAlignment(col, ui::FlexGrid::AlignRightCenter);
        grid.setColWidth(col, 1200);
    }
    // Applied after the default widths, so that the user's stored layout wins over them.
    w.module().SetGridFormat(&grid, w.formatKey(), false);
    // The column exists even without a second grouping, because sfcFill looks it up by key; hiding
    // it after the format keeps a stored layout from showing it.
    grid.setColHidden(grid.ColIndex(QStringLiteral("FTotal2")), c.TotalName2.isEmpty());
}

// The rows with a subtotal after each first grouping of two rows or more,
// and the total.
void sfcFill(SummaryWindow &w, const SummaryCriteria &c)
{
    // No first grouping means no criteria have been taken yet, so there is nothing to query.
    if (c.TotalName1.isEmpty()) return;
    ui::FlexGrid *Flex = w.Flex;
    auto rs = StockReport(w.module()).SFCHzb(c.FromDate, c.ToDate, c.TotalName1, c.TotalName2, c.FieldName, c.QuerySql);
    // Drops the rows of the previous result and keeps the two header rows.
    Flex->setRows(2);
    const int firstFigure = Flex->ColIndex(QStringLiteral("FBegQty"));
    const int cols = Flex->Cols();
    // The key decides the format: FInAmount is written as money, FInQty as a plain number. Detail
    // rows leave zeros blank, while subtotals and the total show them.
    auto show = [&](int row, int col, Currency v, bool blankZero) {
        if (blankZero && v.isZero()) return;
        const bool amount = Flex->ColKey(col).contains(QStringLiteral("Amount"), Qt::CaseInsensitive);
        Flex->setTextMatrix(row, col, amount ? common::moneyText(v) : v.toString());
    };
    // Indexed by grid column like the figures themselves; the places before firstFigure are simply
    // never used.
    std::vector<Currency> group(static_cast<size_t>(cols)), total(static_cast<size_t>(cols));
    int groupRows = 0;
    QString lastTotal1;
    bool first = true;
    auto closeGroup = [&] {
        // One row would only be repeated by its subtotal: rows of 5 and 7 get a line with 12, a
        // lone 5 gets none. The sums are cleared in either case, ready for the next group.
        if (groupRows >= 2) {
            Flex->setRows(Flex->Rows() + 1);
            const int row = Flex->Rows() - 1;
            Flex->setTextMatrix(row, Flex->ColIndex(QStringLiteral("FTotal2")), lastTotal1 + QStringLiteral("(小计)"));
            for (int col = firstFigure; col < cols; ++col) show(row, col, group[size_t(col)], false);
            Flex->setCellBackColor(row, 0, row, cols - 1, sfcSubtotalColor);
        }
        std::fill(group.begin(), group.end(), Currency());
        groupRows = 0;
    };
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString total1 = rs->Fields("FTotal1").toString();
        // A group ends when FTotal1 changes, so rows of one group must arrive together; a value
        // that came back later would open a second group. The flag first is needed because an
        // empty name can be a real group.
        if (first || total1 != lastTotal1) {
            if (!first) closeGroup();
            first = false;
            lastTotal1 = total1;
        }
        std::vector<Currency> figures(static_cast<size_t>(cols));
        Currency magnitude;
        for (int col = firstFigure; col < cols; ++col) {
            figures[size_t(col)] = rs->Fields(Flex->ColKey(col)).toCurrency();
            // Absolute values keep a row whose figures cancel out: 5 and -5 add up to 0 but have a
            // magnitude of 10.
            magnitude += figures[size_t(col)].abs();
        }
        // Rows with no figures at all are neither shown nor counted in groupRows, so they cannot
        // bring about a subtotal.
        if (magnitude.isZero()) continue;
        // Each figure is the stored one rounded once, as the ledger shows the
        // same product; subtotals and the total are the exact sums rounded,
        // the closing the stock balance's. A cent moved between rows to make
        // them add up would show a row the ledger does not.
        Flex->setRows(Flex->Rows() + 1);
        const int row = Flex->Rows() - 1;
        ++groupRows;
        for (int col = 0; col < cols; ++col) {
            if (col >= firstFigure) {
                show(row, col, figures[size_t(col)], true);
                // The sums take the values read, not the texts shown, so formatting does not add
                // up in them.
                group[size_t(col)] += figures[size_t(col)];
                total[size_t(col)] += figures[size_t(col)];
            } else {
                Flex->setTextMatrix(row, col, rs->Fields(Flex->ColKey(col)).toString());
            }
        }
    }
    // No change of name follows the last group, so it is closed here; with an empty result first
    // is still true and there is none to close.
    if (!first) closeGroup();
    // More than the two header rows means at least one row was shown; an empty result gets no
    // total line.
    if (Flex->Rows() > 2) {
        Flex->setRows(Flex->Rows() + 1);
        const int row = Flex->Rows() - 1;
        Flex->setTextMatrix(row, 0, QStringLiteral("合计"));
        for (int col = firstFigure; col < cols; ++col) show(row, col, total[size_t(col)], false);
        Flex->setCellBackColor(row, 0, row, cols - 1, sfcTotalColor);
    }
}

}  // namespace

// Describes this report to the shared summary window. The object is built on the first call and
// lives until the program ends, so callers may keep the reference.
const SummaryOptions &sfcOptions()
{
    static const SummaryOptions o{
        .name = QStringLiteral("frmRp_SfCHzb"),
        .caption = QStringLiteral("商品收发存汇总表"),
        .pageTitle = QStringLiteral("商品收发存汇总表"),
        .printTitle = QStringLiteral("商品收发存汇总表"),
        .tools = {{"preview", "预览"}, {"print", "打印"}, {"excel", "导出"}, {"pageset", "页面"}, {"filter", "过滤"},
                  {"refresh", "刷新"}, {"exit", "关闭"}},
        // The stock's book value, its costs.
        .frame = {.costsSummed = true, .costRight = QStringLiteral("702")},
        .labels = {{"Label1", "高级条件：", 1, 0}, {"lblFilter", "(无)", 1, 1}, {"lblDate", "日期：", 2, 0},
                   {"lblStock", "仓库：", 2, 1}, {"lblAmount", "金额类型：", 2, 2}},
        .headerLabels = {QStringLiteral("lblDate"), QString(), QString()},
        // Two header rows until the first criteria.
        .prepare = [](SummaryWindow &w) { layTwoRowHeader(*w.Flex, {{"", "", ""}, {"", "", ""}}); },
        .dialog = summaryDialog<frmRp_SfcHzb_1>,
        .show = sfcShow,
        .fill = sfcFill,
    };
    return o;
}

}  // namespace zq::stockreport::Internal
