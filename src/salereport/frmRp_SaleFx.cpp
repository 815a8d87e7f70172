/*
 * Pivots counter sales by two groupings: values of the first go down the rows, values of the
 * second go across in groups of four columns. The dialog's cmdOK_Click checks the input and passes
 * a SaleFxCriteria to confirm; the window reads it back as m_criteria, which showCriteria puts
 * into the labels and FillData turns into a query and a grid. FillData lays out rows and groups as
 * records arrive but keeps the exact figures in memory, and writes them as text only after the
 * last record.
 */
#include "salereport/frmRp_SaleFx.h"

#include "core/currency.h"
#include "core/error.h"
#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "reportframe/criteriadialog.h"
#include "reportframe/module.h"
#include "salereport/module.h"
#include "salereport/salereport.h"
#include "salereport/salewindows.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

namespace zq::salereport::Internal {

namespace {

// The same name goes to restoreIndex in the constructor and to keepIndex in done; if the two
// differed, the remembered combo positions would not be found again.
const QString saleFxDialog = QStringLiteral("frmRp_SaleFx_1");
// The order is fixed by write in FillData, which puts quantity at offset 0 of a group, amount at
// 1, cost at 2 and profit at 3.
const char *const measures[] = {"数量", "金额", "成本", "毛利"};

}  // namespace

frmRp_SaleFx_1::frmRp_SaleFx_1(QWidget *parent) : CriteriaDialog(parent)
{
    const reportframe::BasicPage basic = reportframe::layTabbedCriteria(
        this, {SSTab1, txtFromDate, txtToDate, Filter, cmdOK, cmdExit}, saleFxDialog, QStringLiteral("销售统计分析表"),
        "Filter");
    txtStock = storeBox(basic.page, "txtStock");
    cmbTotal1 = new QComboBox(basic.page);
    cmbTotal1->setObjectName(QStringLiteral("cmbTotal1"));
    cmbTotal2 = new QComboBox(basic.page);
    cmbTotal2->setObjectName(QStringLiteral("cmbTotal2"));
    basic.form->addRow(QStringLiteral("专卖店："), txtStock);
    basic.form->addRow(QStringLiteral("纵向汇总依据："), cmbTotal1);
    basic.form->addRow(QStringLiteral("横向汇总依据："), cmbTotal2);
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_SaleFx_1::cmdOK_Click);
    // These captions are also the values: the chosen text itself goes to the query as TotalName1
    // or TotalName2, so rewording an entry changes what is asked for. 货号 and 会员 are offered down
    // the rows only; each value across takes four columns.
    cmbTotal1->addItems(texts({"货号", "品牌", "供应商", "专卖店", "颜色", "尺码", "商品分类1", "商品分类2", "导购员", "会员",
                               "班次", "采购年度", "采购季度", "年度", "季度", "月份", "日期"}));
    cmbTotal2->addItems(texts({"品牌", "供应商", "专卖店", "颜色", "尺码", "商品分类1", "商品分类2", "导购员", "班次",
                               "采购年度", "采购季度", "年度", "季度", "月份", "日期"}));
    try {
        fillStores(txtStock);
        // Captions and fields pair by position, so 货号, fifth in the first list, filters on
        // t4.FProductNo, fifth in the second. Insert or remove in both lists together.
        Filter->SetFieldList(saleModule().GetConnString(),
                             texts({"商品代码", "商品名称", "商品分类1", "商品分类2", "货号", "专卖店名称051)"}),
                             texts({"t4.FNumber", "t4.FName", "ic.FGroup1", "ic.FGroup2", "t4.FProductNo", "t5.FName"}),
                             saleFxDialog, QStringLiteral("Ikpo"));
        Filter->LoadCondition();
        // The lists must be filled before a position can be restored, and the section and key must
        // match those in done.
        restoreIndex(cmbTotal1, saleFxDialog, "Total");
        restoreIndex(cmbTotal2, saleFxDialog, "Total.2");
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmRp_SaleFx_1::cmdOK_Click()
{
    try {
        // The texts are compared, not the indexes, because the two lists differ: 品牌 is entry 1 in
        // the first and entry 0 in the second.
        if (cmbTotal1->currentText() == cmbTotal2->currentText()) {
            ui::MsgBox(QStringLiteral("横向与纵向汇总依据不能相同！"), ui::mb::Exclamation);
            cmbTotal1->setFocus();
            return;
        }
        bool valid = false;
        const db::Condition condition = Filter->GetCondition(valid);
        // Confirmed only once every check has passed: closing the dialog
        // after a refusal runs nothing.
        if (!valid) {
            ui::MsgBox(QStringLiteral("过滤条件设置不正确!"), ui::mb::Exclamation);
            SSTab1->setCurrentWidget(Filter);
            return;
        }
        const SaleFxCriteria criteria{txtFromDate->date(), txtToDate->date(), cmbTotal1->currentText(),
                                      cmbTotal2->currentText(), condition, Filter->ConditionTip(), chosenStore(txtStock)};
        // Saving waits for the validity check, so a refused filter does not replace the one stored
        // before.
        Filter->SaveCondition();
        confirm(criteria);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// QDialog's accept and reject both end in done, so the two groupings are remembered after
// cancelling as well as after OK.
void frmRp_SaleFx_1::done(int result)
{
    keepIndex(cmbTotal1, saleFxDialog, "Total");
    keepIndex(cmbTotal2, saleFxDialog, "Total.2");
    QDialog::done(result);
}

frmRp_SaleFx::frmRp_SaleFx(QWidget *parent)
    : CriteriaWindow(saleModule(), QStringLiteral("frmRp_SaleFx"), QStringLiteral("销售统计分析表"),
                     QStringLiteral("frmRp_SaleFx"), QStringLiteral("销售分析表"), parent)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"excel", "导出"}, {"filter", "条件"}, {"refresh", "刷新"},
              {"pageset", "页面"}, {"showml", "显示毛利"}, {"exit", "关闭"}});
    reportframe::FrameOptions frame;
    frame.narrowColumns = true;
    frame.costsSummed = true;
    setFrameOptions(frame);
    layPanel(QStringLiteral("销售统计分析表"), lblTitle,
             {{&lblDate, "lblDate", "报表日期："}, {&lblStock, "lblStock", "专卖店："}, {&lblOther, "lblOther", "其他条件："}});
    reportframe::headerRowGrid(*Flex);
    Flex->setCols(1);
}

void frmRp_SaleFx::showCriteria()
{
    const SaleFxCriteria &c = m_criteria;
    lblDate->setText(reportframe::rangeText(QStringLiteral("报表日期："), c.FromDate, c.ToDate, QStringLiteral("～")));
    lblStock->setText(QStringLiteral("专卖店：") + c.StockName);
    lblOther->setText(QStringLiteral("其他条件：") + c.QueryTip);
}

void frmRp_SaleFx::FillData()
{
    ui::WaitCursor wait;
    auto rs = SaleReport().Rp_Salefxb(m_criteria.FromDate, m_criteria.ToDate, m_criteria.Querysql,
                                      m_criteria.TotalName1, m_criteria.TotalName2, m_criteria.StockName);
    // Read once, so that the whole table is filled under one setting. When it is false the cost
    // and profit columns still exist but stay empty.
    const bool profit = profitShown();
    ui::FlexGrid &g = *Flex;
    g.setRedraw(false);
    // The positions below rely on this start: two heading rows and one leading column, hence row 2
    // + ri and column 1 + 4 * gi. The second group (gi = 1) therefore begins at column 5.
    reportframe::layCrossTableStart(g, m_criteria.TotalName1);
    auto addGroup = [&](const QString &caption) {
        const int first = g.Cols();
        g.setCols(first + 4);
        for (int i = 0; i < 4; ++i) {
            g.setTextMatrix(0, first + i, caption);
            g.setTextMatrix(1, first + i, QString::fromUtf8(measures[i]));
            g.setColWidth(first + i, i == 0 ? 800 : 1000);
            g.setColAlignment(first + i, i == 0 ? ui::FlexGrid::AlignCenterCenter : ui::FlexGrid::AlignRightCenter);
        }
        return first;
    };
    // Exact figures per cell, formatted once at the end.
    struct Cell {
        Currency qty, amount, cost;
        // A crossing without records keeps any false and stays blank instead of showing zeros.
        // withCost separates an unknown cost from a cost of zero.
        bool any = false, withCost = false;
    };
    std::vector<std::vector<Cell>> cells;   // [row][group]
    std::vector<QString> groups;
    // rowValue starts out empty, so a first record with an empty FTotal1 would look like a
    // continuation of a row. The flag makes it open one, without which cells.back() would be
    // called on an empty vector.
    bool rowOpen = false;
    QString rowValue;
    for (; !rs->Eof(); rs->MoveNext()) {
        db::Recordset &r = *rs;
        QString across = r["FTotal2"].toString();
        if (across.isEmpty()) across = QStringLiteral("(空)");
        const QString down = r["FTotal1"].toString();
        // Only the previous record's value is compared, so the records of one row have to arrive
        // next to each other.
        if (!rowOpen || down != rowValue) {
            rowOpen = true;
            rowValue = down;
            g.setRows(g.Rows() + 1);
            g.setTextMatrix(g.Rows() - 1, 0, down);
            cells.emplace_back(groups.size());
        }
        // Groups stand in the order in which their values first appear, not sorted by caption.
        auto it = std::find(groups.begin(), groups.end(), across);
        size_t gi = size_t(it - groups.begin());
        if (it == groups.end()) {
            groups.push_back(across);
            addGroup(across);
            // Rows opened earlier are widened too, so that cells[ri][gi] exists for every group.
            // If the third row brings the second group, rows one and two each gain an empty cell.
            for (auto &row : cells) row.resize(groups.size());
        }
        // The reference is taken after the resizing above, which may move the cells in memory.
        Cell &c = cells.back()[gi];
        c.any = true;
        c.qty += r["FQty"].toCurrency();
        c.amount += r["FAmount"].toCurrency();
        if (profit && !r["FCost"].isNull()) {
            c.withCost = true;
            c.cost += r["FCost"].toCurrency();
        }
    }
    const size_t nGroups = groups.size();
    // Added after the last record, when no new group can follow, so the total group is the
    // rightmost. With no records the grid still gets this group and a total row.
    const int totalGroup = addGroup(QStringLiteral("合计"));
    // One slot per group, and a last one at index nGroups for the grand total.
    std::vector<Cell> columnTotals(nGroups + 1);
    auto write = [&](int row, int first, const Cell &c) {
        g.setTextMatrix(row, first, c.qty.toString());
        g.setTextMatrix(row, first + 1, amountText(c.amount));
        if (c.withCost) {
            g.setTextMatrix(row, first + 2, amountText(c.cost));
            // Profit is derived here and not stored: an amount of 100 with a cost of 60 shows 40.
            g.setTextMatrix(row, first + 3, amountText(c.amount - c.cost));
        }
    };
    for (size_t ri = 0; ri < cells.size(); ++ri) {
        const int row = 2 + int(ri);
        Cell rowTotal;
        // Totals show cost whenever profit is on; a cell whose cost is unknown adds zero to them.
        rowTotal.withCost = profit;
        for (size_t gi = 0; gi < nGroups; ++gi) {
            const Cell &c = cells[ri][gi];
            if (!c.any) continue;
            write(row, 1 + 4 * int(gi), c);
            rowTotal.qty += c.qty;
            rowTotal.amount += c.amount;
            rowTotal.cost += c.cost;
            Cell &t = columnTotals[gi];
            t.qty += c.qty;
            t.amount += c.amount;
            t.cost += c.cost;
        }
        write(row, totalGroup, rowTotal);
        columnTotals[nGroups].qty += rowTotal.qty;
        columnTotals[nGroups].amount += rowTotal.amount;
        columnTotals[nGroups].cost += rowTotal.cost;
    }
    const int totalRow = g.Rows();
    g.setRows(totalRow + 1);
    g.setTextMatrix(totalRow, 0, QStringLiteral("合计"));
    for (size_t gi = 0; gi <= nGroups; ++gi) {
        Cell t = columnTotals[gi];
        t.withCost = profit;
        write(totalRow, gi == nGroups ? totalGroup : 1 + 4 * int(gi), t);
    }
    g.setCellAlignment(0, 0, 1, g.Cols() - 1, ui::FlexGrid::AlignCenterCenter);
    // Merging joins neighbouring heading cells with equal text, which is why addGroup writes the
    // caption into all four cells of row 0.
    g.setMergeCells(ui::FlexGrid::MergeFixedOnly);
    g.setMergeRow(0, true);
    g.setMergeCol(0, true);
    g.setCellBackColor(totalRow, 0, totalRow, g.Cols() - 1, 0xC0C0FF);
    g.setRedraw(true);
}

void frmRp_SaleFx::onTool(const QString &key)
{
    // The key is tested first, so other tools do not flip the profit setting. The table is
    // refilled because cost is collected only while profit is shown.
    if (key == QLatin1String("showml") && toggleProfit()) FillData();
}

// Read from the labels, so the header cells carry the same words as the screen. The store label is
// not among them.
QStringList frmRp_SaleFx::headerCells() const { return {lblDate->text(), lblOther->text()}; }

QString frmRp_SaleFx::printTitle() const { return lblTitle->text(); }

void frmRp_SaleFx::afterColumnResize(int) { module().SaveGridWidths(Flex, widthsKey(), true); }

void frmRp_SaleFx::closeEvent(QCloseEvent *event)
{
    // A failure to save the widths is reported here and does not keep the window from closing.
    try {
        module().SaveGridWidths(Flex, widthsKey(), true);
    } catch (const Error &e) {
        ui::showError(e);
    }
    ReportWindow::closeEvent(event);
}

}  // namespace zq::salereport::Internal
