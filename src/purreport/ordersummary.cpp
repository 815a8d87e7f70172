/*
 * Builds the purchase order summary window: a label panel over a grid with one column per size.
 * The criteria pass from the dialog made by newDialog into m_criteria, which showCriteria turns
 * into label texts and FillData into a query. FillData copies the rows into matrix records, lays
 * out the columns and lets the shared size matrix fill them. Whether the user may see purchase
 * prices is asked of the module and decides how cost figures are filled and which columns stay
 * hidden.
 */
#include "purreport/ordersummary.h"

#include "common/sizematrix.h"
#include "core/currency.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "purreport/module.h"
#include "purreport/ordercriteria.h"
#include "purreport/rporder.h"
#include "reportframe/criteriadialog.h"
#include "reportframe/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zq::purreport::Internal {

frmRp_OrderHzb::frmRp_OrderHzb(QWidget *parent)
    : OrderReportWindow("frmRp_OrderHzb", "采购订货汇总表",
                        {{"print", "打印"}, {"preview", "预览"}, {"pageset", "页面"}, {"filter", "条件"},
                         {"refresh", "刷新"}, {"export", "导出"}, {"exit", "关闭"}},
                        reportframe::texts({"商品代码", "商品名称", "货号", "颜色"}), parent)
{
    // The base constructor has already run here, so the panel, its label grid and lblTitle exist
    // and only need placing.
    QGridLayout *labels = this->labels();
    lblDate = reportframe::namedLabel(panel(), "lblDate", "查询日期：");
    lblSupplier = reportframe::namedLabel(panel(), "lblSupplier", "供应商：");
    lblFilter = reportframe::namedLabel(panel(), "lblFilter", "");
    labels->addWidget(lblTitle, 0, 0, 2, 1, Qt::AlignCenter);
    labels->addWidget(reportframe::namedLabel(panel(), "Label1", "高级条件："), 0, 1);
    labels->addWidget(lblFilter, 0, 2);
    labels->addWidget(lblDate, 1, 1);
    labels->addWidget(lblSupplier, 1, 3);
}

// Captions and expressions pair up by position, so an entry added to one list needs its partner at
// the same place in the other: the fifth caption, 货号, filters on t5.FProductNo. The aliases t4
// (supplier) and t5 (product) must be those of the order query that receives the condition.
std::unique_ptr<frmRp_OrderHzb_1> frmRp_OrderHzb::newDialog()
{
    auto dialog = std::make_unique<frmRp_OrderHzb_1>(this);
    dialog->Init(reportframe::texts({"供应商代码020)", "供应商名称021)", "商品代码040)", "商品名称041)", "货号", "品牌"}),
                 reportframe::texts({"t4.FNumber", "t4.FName", "t5.FNumber", "t5.FName", "t5.FProductNo", "t5.Fpp"}));
    return dialog;
}

// Must run before a page header is wanted, because headerCells takes the date range from lblDate
// and not from the criteria.
void frmRp_OrderHzb::showCriteria()
{
    const OrderCriteria &c = m_criteria;
    lblFilter->setText(c.QueryTip);
    lblDate->setText(orderDateRange("订货日期：", c));
    lblSupplier->setText(orderSupplierText("供应商：", c.Supplier));
}

void frmRp_OrderHzb::FillData()
{
    ui::WaitCursor wait;
    const bool showCost = module().CanSeePurPrice();
    // The query's work tables are its connection's: sizes read on it.
    db::Connection cn(module().GetConnString());
    // Comes before readSizeGroups, which reads what this query leaves behind on cn.
    auto rs = RpOrder().OrderHzb(11, m_criteria.FromDate, m_criteria.ToDate, m_criteria.QuerySql,
                                 m_criteria.Supplier, &cn);
    const std::vector<common::SizeName> sizes = common::readSizeGroups(cn);
    std::vector<common::MatrixRecord> records;
    int unsized = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        db::Recordset &r = *rs;
        common::MatrixRecord m;
        const bool sized = !r["FSize"].isNull();
        // A line without size is a row of its own, apart from the
        // product's colour rows.
        m.item = sized ? r["FItemID"].toString() : QStringLiteral("-%1").arg(++unsized);
        m.row = sized ? r["FColor"].toString() : QString();
        m.cells = orderProductCells(r, sized);
        // A null retail price adds no cell, so the column stays blank instead of showing a zero.
        if (!r["FRetailPrice"].isNull()) m.cells.emplace_back("FRetailPrice", orderPrice(r["FRetailPrice"]));
        m.sizeId = r["FSizeID"].toInt();
        m.size = r["FSize"].Value();
        m.qty = r["FQty"].toCurrency();
        m.amount = r["FAmount"].toCurrency();
        m.retailAmount = r["FRetailAmount"].toCurrency();
        records.push_back(std::move(m));
    }
    Flex->setRedraw(false);
    const common::SizeHeader header = common::buildMatrixColumns(
        *Flex, reportframe::texts({"商品代码", "商品名称", "货号", "颜色"}), sizes,
        {{"FQty", QStringLiteral("小计"), ui::FlexGrid::AlignCenterCenter, 0},
         {"FPrice", QStringLiteral("单价"), ui::FlexGrid::AlignRightCenter, 0},
         {"FAmount", QStringLiteral("金额"), ui::FlexGrid::AlignRightCenter, 0},
         {"FRetailPrice", QStringLiteral("零售价"), ui::FlexGrid::AlignRightCenter, 0},
         {"FRetailAmount", QStringLiteral("零售金额"), ui::FlexGrid::AlignRightCenter, 0}},
        module().GetSizeColWidth());
    // The format is applied to the columns just built, so it has to follow buildMatrixColumns.
    module().SetGridFormat(Flex, formatKey(), false);
    auto options = common::MatrixOptions::products();
    // The records carry no unit price; FPrice is named here as the average price column.
    options.averagePriceKey = "FPrice";
    common::fillSizeMatrix(*Flex, header, records, showCost, options);
    // Hides the cost columns last, once they exist and have their format.
    afterPageSet();
    Flex->setRedraw(true);
}

QStringList frmRp_OrderHzb::headerCells() const { return {lblDate->text()}; }

// Order prices are purchase prices.
void frmRp_OrderHzb::afterPageSet() { hideOrderCostColumns(*Flex, !module().CanSeePurPrice(), {"FPrice", "FAmount"}); }

}  // namespace zq::purreport::Internal
