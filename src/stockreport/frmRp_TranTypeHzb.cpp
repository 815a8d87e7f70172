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
const std::vector<HeaderColumn> tranTypeColumns = {
    {"FNumber", "商品代码", "商品代码"}, {"FName", "商品名称", "商品名称"}, {"FUnit", "单位", "单位"},
    {"FProductNo", "货号", "货号"},     {"FBegQty", "期初结存", "期初结存"}, {"F112", inGroup, "采购入库"},
    {"F114", inGroup, "采购退货"},      {"F115", inGroup, "其他入库"},      {"F17", inGroup, "外借入库"},
    {"F31_1", inGroup, "调拨入库"},     {"FSumIn", inGroup, "小计"},        {"F125", outGroup, "其他出库"},
    {"F27", outGroup, "外借出库"},      {"F31_2", outGroup, "调拨出库"},    {"F99", outGroup, "Pos单"},
    {"FSumOut", outGroup, "小计"},      {"FEndQty", "期末结存", "期末结存"}};
constexpr int firstQtyCol = 4;

const QString tranTypeDialog = QStringLiteral("frmRp_TranTypeHzb_1");
}  // namespace

frmRp_TranTypeHzb_1::frmRp_TranTypeHzb_1(QWidget *parent) : QDialog(parent)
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

    cmbStock->addItems(storeChoices(QStringLiteral("(全部仓库)")));
    // A remembered value that no longer fits falls back to the default.
    const QDate today = QDate::currentDate();
    const QDate from = dateOfText(criteriaSetting(tranTypeDialog, "FromDate"));
    const QDate to = dateOfText(criteriaSetting(tranTypeDialog, "ToDate"));
    dtpfromDate->setDate(from.isValid() ? from : today);
    dtpToDate->setDate(to.isValid() ? to : today);
    const int stock = criteriaSetting(tranTypeDialog, "Stock", QStringLiteral("0")).toInt();
    cmbStock->setCurrentIndex(stock >= 0 && stock < cmbStock->count() ? stock : 0);
}

void frmRp_TranTypeHzb_1::cmdOK_Click()
{
    m_from = dtpfromDate->date();
    m_to = dtpToDate->date();
    m_stock = cmbStock->currentText();
    m_ok = true;
    keepCriteria(tranTypeDialog, "Stock", QString::number(cmbStock->currentIndex()));
    keepCriteria(tranTypeDialog, "FromDate", shortDate(m_from));
    keepCriteria(tranTypeDialog, "ToDate", shortDate(m_to));
    accept();
}

frmRp_TranTypeHzb::frmRp_TranTypeHzb(QWidget *parent)
    : ReportWindow(stockModule(), QStringLiteral("frmRp_TranTypeHzb"), QStringLiteral("商品分事务进出汇总表"), tranTypeKey,
                   QStringLiteral("商品分事务汇总表"), parent)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"excel", "导出"}, {"filter", "条件"},
              {"refresh", "刷新"}, {"exit", "关闭"}});
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(QStringLiteral("商品分事务进出汇总表"));
    lblDate = new QLabel(QStringLiteral("报表日期："), panel());
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblStock = new QLabel(QStringLiteral("仓库名称："), panel());
    lblStock->setObjectName(QStringLiteral("lblStock"));
    labels->addWidget(lblTitle, 0, 0, 1, 2, Qt::AlignCenter);
    labels->addWidget(lblDate, 1, 0);
    labels->addWidget(lblStock, 1, 1);
    try {
        layTwoRowHeader(*Flex, tranTypeColumns);
        Flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
        SetGridFormat(Flex, tranTypeKey, false);
        Flex->setCellAlignment(0, 0, 1, Flex->Cols() - 1, ui::FlexGrid::AlignCenterCenter);
        for (int c = firstQtyCol; c < Flex->Cols(); ++c) Flex->setColAlignment(c, ui::FlexGrid::AlignCenterCenter);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmRp_TranTypeHzb::setCriteria(const QDate &from, const QDate &to, const QString &stockName)
{
    m_from = from;
    m_to = to;
    m_stock = stockName;
    lblDate->setText(QStringLiteral("报表日期：") + shortDate(from) + QStringLiteral(" ～ ") + shortDate(to));
    lblStock->setText(QStringLiteral("仓库：") + stockName);
}

bool frmRp_TranTypeHzb::runCriteria()
{
    frmRp_TranTypeHzb_1 dialog(this);
    dialog.exec();
    if (!dialog.IsOk()) return false;
    setCriteria(dialog.FromDate(), dialog.ToDate(), dialog.StockName());
    return true;
}

void frmRp_TranTypeHzb::FillData()
{
    ui::WaitCursor wait;
    auto rs = StockReport().GetTranType_Hzb(m_from, m_to, m_stock);
    Flex->setRows(2);
    std::vector<Currency> totals(size_t(Flex->Cols()));
    for (; !rs->Eof(); rs->MoveNext()) {
        Flex->setRows(Flex->Rows() + 1);
        const int row = Flex->Rows() - 1;
        for (int c = 0; c < Flex->Cols(); ++c) {
            const db::Field f = rs->Fields(Flex->ColKey(c));
            if (c < firstQtyCol) {
                Flex->setTextMatrix(row, c, f.toString());
                continue;
            }
            const Currency v = f.toCurrency();
            if (!v.isZero()) Flex->setTextMatrix(row, c, v.toString());
            totals[size_t(c)] += v;
        }
    }
    if (Flex->Rows() > 2) {
        Flex->setRows(Flex->Rows() + 1);
        const int row = Flex->Rows() - 1;
        Flex->setTextMatrix(row, Flex->ColIndex(QStringLiteral("FName")), QStringLiteral("合计"));
        for (int c = firstQtyCol; c < Flex->Cols(); ++c)
            if (!totals[size_t(c)].isZero()) Flex->setTextMatrix(row, c, totals[size_t(c)].toString());
    }
}

QStringList frmRp_TranTypeHzb::headerCells() const { return {lblDate->text(), QString(), QString()}; }

QString frmRp_TranTypeHzb::printTitle() const { return lblTitle->text(); }

void frmRp_TranTypeHzb::afterColumnResize(int col)
{
    if (Flex->ColWidth(col) < 100) Flex->setColWidth(col, 0);
    ReportWindow::afterColumnResize(col);
}

}  // namespace zq::stockreport::Internal
