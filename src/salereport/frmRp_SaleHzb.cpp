#include "salereport/frmRp_SaleHzb.h"

#include "core/currency.h"
#include "core/error.h"
#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "reportframe/calccolumn.h"
#include "reportframe/criteriadialog.h"
#include "salereport/module.h"
#include "salereport/salereport.h"
#include "salereport/salewindows.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zq::salereport::Internal {

namespace {

const QString saleHzbDialog = QStringLiteral("frmRp_SaleHzb_1");

}  // namespace

frmRp_SaleHzb_1::frmRp_SaleHzb_1(QWidget *parent) : QDialog(parent)
{
    const GroupingCriteria c = layGroupingCriteria(this, saleHzbDialog, QStringLiteral("设置报表条件"), "Filter1",
                                                   QStringLiteral("汇总依据一："), QStringLiteral("汇总依据二："));
    SSTab1 = c.tabs;
    txtFromDate = c.fromDate;
    txtToDate = c.toDate;
    txtStock = c.stock;
    cmbTotal1 = c.total1;
    cmbTotal2 = c.total2;
    Filter1 = c.filter;
    const reportframe::CriteriaButtons &b = c.buttons;
    cmdOK = b.ok;
    cmdExit = b.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_SaleHzb_1::cmdOK_Click);

    const QStringList groupings = saleGroupings();
    cmbTotal1->addItems(groupings);
    cmbTotal2->addItem(QString());
    cmbTotal2->addItems(groupings);
    try {
        fillStores(txtStock);
        Filter1->SetFieldList(saleModule().GetConnString(),
                              texts({"商品供应商021)", "商品代码", "商品分类1", "商品分类2", "商品名称", "货号", "品牌",
                                     "班次161)", "导购101)"}),
                              texts({"t7.FName", "t4.FNumber", "ic.FGroup1", "ic.FGroup2", "t4.FName", "t4.FProductNo",
                                     "t4.Fpp", "t1.FClassName", "t6.FName"}),
                              saleHzbDialog, QStringLiteral("Ikpo"));
        Filter1->LoadCondition();
        restoreIndex(cmbTotal1, QStringLiteral("SaleHzb"), "Total");
        restoreIndex(cmbTotal2, QStringLiteral("SaleHzb"), "Total.2");
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmRp_SaleHzb_1::cmdOK_Click()
{
    try {
        const QString t1 = cmbTotal1->currentText(), t2 = cmbTotal2->currentText();
        if (t1.isEmpty()) {
            ui::MsgBox(QStringLiteral("请选择汇总依据！"), ui::mb::Exclamation);
            cmbTotal1->setFocus();
            return;
        }
        if (t1 == t2) {
            ui::MsgBox(QStringLiteral("汇总依据1不能与汇总依据2相同！"), ui::mb::Exclamation);
            return;
        }
        bool valid = false;
        const db::Condition condition = Filter1->GetCondition(valid);
        if (!valid) {
            ui::MsgBox(QStringLiteral("高级条件设置不正确！"), ui::mb::Information);
            return;
        }
        m_criteria = {txtFromDate->date(), txtToDate->date(), condition, Filter1->ConditionTip(), t1, t2,
                      chosenStore(txtStock)};
        Filter1->SaveCondition();
        m_ok = true;
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmRp_SaleHzb_1::done(int result)
{
    // The lists' places are remembered however the dialog closes.
    keepIndex(cmbTotal1, QStringLiteral("SaleHzb"), "Total");
    keepIndex(cmbTotal2, QStringLiteral("SaleHzb"), "Total.2");
    QDialog::done(result);
}

frmRp_SaleHzb::frmRp_SaleHzb(QWidget *parent)
    : ReportWindow(saleModule(), QStringLiteral("frmRp_SaleHzb"), QStringLiteral("销售分类汇总表"),
                   QStringLiteral("frmRp_SaleHzb"), QStringLiteral("销售分类汇总表"), parent)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"excel", "导出"}, {"filter", "条件"},
              {"refresh", "刷新"}, {"showml", "显示毛利"}, {"cacu", "辅助计算"}, {"exit", "关闭"}});
    reportframe::FrameOptions frame;
    frame.narrowColumns = true;
    setFrameOptions(frame);
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(QStringLiteral("销售分类汇总表"));
    lblDate = panelLabel(panel(), "lblDate", "查询日期：");
    lblStock = panelLabel(panel(), "lblStock", "专卖店：");
    lblQuerytip = panelLabel(panel(), "lblQuerytip", "");
    labels->addWidget(lblTitle, 0, 0, 1, 4, Qt::AlignCenter);
    labels->addWidget(lblDate, 1, 0);
    labels->addWidget(lblStock, 1, 1);
    labels->addWidget(panelLabel(panel(), "Label1", "高级条件："), 1, 2);
    labels->addWidget(lblQuerytip, 1, 3);
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    Flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    connect(Flex, &ui::FlexGrid::AfterSort, this, [this](int, int) {
        const int col = Flex->ColIndex(QStringLiteral("FOrder"));
        for (int r = 1; col >= 0 && r < Flex->Rows(); ++r) Flex->setTextMatrix(r, col, QString::number(r));
    });
    try {
        // Without the profit right the tool is not offered.
        if (!saleModule().CheckRight(QStringLiteral("188"), false)) actBar->tool(QStringLiteral("showml")).setVisible(false);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

bool frmRp_SaleHzb::runCriteria()
{
    frmRp_SaleHzb_1 dialog(this);
    dialog.exec();
    if (!dialog.Isok()) return false;
    takeCriteria(dialog.criteria());
    return true;
}

void frmRp_SaleHzb::takeCriteria(const SaleHzbCriteria &c)
{
    m_criteria = c;
    lblDate->setText(QStringLiteral("查询日期：") + reportframe::shortDate(c.FromDate) + QStringLiteral(" ～ ")
                     + reportframe::shortDate(c.ToDate));
    lblStock->setText(QStringLiteral("专卖店：") + c.StockName);
    lblQuerytip->setText(c.QueryCaption);
    setFormatKey(QStringLiteral("frmRp_SaleHzb") + c.TotalName1 + c.TotalName2);
    buildColumns();
}

void frmRp_SaleHzb::buildColumns()
{
    struct Col {
        QString key, caption;
    };
    std::vector<Col> cols;
    auto grouping = [&](const QString &caption, const QString &key) {
        if (caption == QStringLiteral("商品代码")) {
            cols.push_back({key, caption});
            cols.push_back({QStringLiteral("FName"), QStringLiteral("品名")});
            cols.push_back({QStringLiteral("FProductNo"), QStringLiteral("货号")});
            cols.push_back({QStringLiteral("FUnit"), QStringLiteral("单位")});
        } else if (caption == QStringLiteral("会员")) {
            cols.push_back({key, QStringLiteral("会员卡号")});
            cols.push_back({QStringLiteral("FOwner"), QStringLiteral("持卡人")});
        } else {
            cols.push_back({key, caption});
        }
    };
    grouping(m_criteria.TotalName1, QStringLiteral("FTotal1"));
    grouping(m_criteria.TotalName2, QStringLiteral("FTotal2"));
    const char *const fixed[][2] = {{"FQty", "销售数量"},   {"FPrice", "平均售价"}, {"FAmount", "销售金额"},
                                    {"FCost", "销售成本"},  {"FProfit", "销售毛利"}, {"FRate", "毛利率"},
                                    {"FOrder", "序号"}};
    for (const auto &f : fixed) cols.push_back({QString::fromLatin1(f[0]), QString::fromUtf8(f[1])});
    Flex->setRows(1);
    Flex->setCols(int(cols.size()));
    for (int c = 0; c < Flex->Cols(); ++c) {
        Flex->setColKey(c, cols[size_t(c)].key);
        Flex->setTextMatrix(0, c, cols[size_t(c)].caption);
        Flex->setColHidden(c, false);
        Flex->setColAlignment(c, c < int(cols.size()) - 7 ? ui::FlexGrid::AlignLeftCenter : ui::FlexGrid::AlignRightCenter);
    }
    module().SetGridFormat(Flex, formatKey(), false);
    Flex->setCellAlignment(0, 0, 0, Flex->Cols() - 1, ui::FlexGrid::AlignCenterCenter);
    const int col2 = Flex->ColIndex(QStringLiteral("FTotal2"));
    if (col2 >= 0) Flex->setColHidden(col2, m_criteria.TotalName2.isEmpty());
    m_kinds.clear();
}

void frmRp_SaleHzb::FillData()
{
    ui::WaitCursor wait;
    auto rs = SaleReport().Rp_SaleHzb(m_criteria.FromDate, m_criteria.ToDate, m_criteria.Querysql,
                                      m_criteria.TotalName1, m_criteria.TotalName2, m_criteria.StockName);
    const bool profit = profitShown();
    Flex->setRedraw(false);
    Flex->setRows(1);
    m_kinds.clear();
    // A computed column stays, its cells empty until computed again.
    const int cQty = Flex->ColIndex(QStringLiteral("FQty")), cPrice = Flex->ColIndex(QStringLiteral("FPrice")),
              cAmount = Flex->ColIndex(QStringLiteral("FAmount")), cCost = Flex->ColIndex(QStringLiteral("FCost")),
              cProfit = Flex->ColIndex(QStringLiteral("FProfit")), cRate = Flex->ColIndex(QStringLiteral("FRate")),
              cOrder = Flex->ColIndex(QStringLiteral("FOrder"));
    auto writeFigures = [&](int row, const FigureSums &s, bool withCost) {
        Flex->setTextMatrix(row, cQty, s.qty.toString());
        Flex->setTextMatrix(row, cAmount, amountText(s.amount));
        writePriceAndRate(*Flex, row, cPrice, cRate, s, withCost);
        if (withCost) {
            Flex->setTextMatrix(row, cCost, amountText(s.cost));
            Flex->setTextMatrix(row, cProfit, amountText(s.amount - s.cost));
        }
    };
    reportframe::GroupFill<FigureSums> fill;
    fill.writeItem = [&](int at, db::Recordset &r) {
        for (int c = 0; c < cQty; ++c) {
            QString key = Flex->ColKey(c);
            const QString caption = Flex->TextMatrix(0, c);
            if (caption == QStringLiteral("会员卡号")) key = QStringLiteral("FVipNo");
            if (r.Fields().contains(key)) Flex->setTextMatrix(at, c, r[key].toString());
        }
        FigureSums row;
        row.qty = r["FQty"].toCurrency();
        row.amount = r["FAmount"].toCurrency();
        const bool withCost = profit && !r["FCost"].isNull();
        row.cost = withCost ? r["FCost"].toCurrency() : Currency();
        writeFigures(at, row, withCost);
        Flex->setTextMatrix(at, cOrder, QString::number(at));
        return row;
    };
    fill.writeSums = [&](int at, const FigureSums &s) { writeFigures(at, s, profit); };
    reportframe::GroupFillOptions options;
    options.twoLevels = !m_criteria.TotalName2.isEmpty();
    options.subtotalNamesGroup = true;
    m_kinds = reportframe::fillGroups(*Flex, *rs, options, fill);
    Flex->setRedraw(true);
}

void frmRp_SaleHzb::AddCalcColumn(const QString &formula, const QString &caption)
{
    reportframe::AddCalcColumn(*Flex, formula, caption, [this](int row) { return rowKind(row) == RowKind::Item; });
}

void frmRp_SaleHzb::onTool(const QString &key)
{
    if (key == QLatin1String("showml")) {
        if (toggleProfit()) FillData();
    } else if (key == QLatin1String("cacu")) {
        runCalcTool([this](int row) { return rowKind(row) == RowKind::Item; });
    }
}

QStringList frmRp_SaleHzb::headerCells() const { return {lblDate->text()}; }

QString frmRp_SaleHzb::exportTitle() const { return lblTitle->text(); }

}  // namespace zq::salereport::Internal
