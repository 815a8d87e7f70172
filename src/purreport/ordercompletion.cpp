/*
 * Shows per product, colour and size what was ordered, what has arrived and what is still open,
 * narrowed by a completion choice in the toolbar. That choice is not part of the criteria: it
 * lives in the combo box, and FillData reads it through completion() on each run. Changing it
 * therefore just refreshes the report with the criteria already given. Ordered, received and open
 * quantities travel together in each record, and their order must agree between the records, the
 * columns under each size and the total keys.
 */
#include "purreport/ordercompletion.h"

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

namespace {
// The position carries the meaning: an entry's index is the number completion() returns and the
// query receives. Reordering the texts would change what each choice selects.
const char *const completionTexts[] = {"（全部）", "已完成", "未完成", "超额完成"};
}

frmRp_OrderCplHzb::frmRp_OrderCplHzb(QWidget *parent)
    : OrderReportWindow("frmRp_OrderCplHzb", "订单执行情况汇总表",
                        {{"print", "打印"}, {"preview", "预览"}, {"filter", "条件"}, {"refresh", "刷新"},
                         {"export", "导出"}, {"exit", "关闭"}},
                        reportframe::texts({"商品代码", "商品名称", "货号", "颜色"}), parent)
{
    actBar->addTool(QStringLiteral("main"), QStringLiteral("lblCpl"), QStringLiteral("完成情况："), {},
                    ui::ToolStyle::Label);
    ui::Tool cpl = actBar->addTool(QStringLiteral("main"), QStringLiteral("cpl"), QString(), {}, ui::ToolStyle::Combo);
    for (const char *t : completionTexts) cpl.addItem(QString::fromUtf8(t));
    // Index 2 is 未完成, so the report opens on unfinished orders. It is set before ComboChange is
    // connected below; the other way round, a change signal could start a refresh before the
    // labels exist.
    cpl.setListIndex(2);
    connect(actBar, &ui::ToolBands::ComboChange, this, [this](const QString &key) {
        // A new choice takes the same path as a click on the refresh button. Changes in other
        // combo boxes are ignored.
        if (key.compare(QLatin1String("cpl"), Qt::CaseInsensitive) == 0) actBar_ToolClick(QStringLiteral("refresh"));
    });
    QGridLayout *labels = this->labels();
    lblSupplier = reportframe::namedLabel(panel(), "lblSupplier", "供应商：");
    lblDate = reportframe::namedLabel(panel(), "lblDate", "订货日期：");
    lblFilter = reportframe::namedLabel(panel(), "lblFilter", "");
    labels->addWidget(lblTitle, 0, 0, 2, 1, Qt::AlignCenter);
    labels->addWidget(lblSupplier, 0, 1);
    labels->addWidget(reportframe::namedLabel(panel(), "lblItem", "高级条件："), 0, 2);
    labels->addWidget(lblFilter, 0, 3);
    labels->addWidget(lblDate, 1, 1);
}

void frmRp_OrderCplHzb::setCompletion(const QString &text) { actBar->tool(QStringLiteral("cpl")).setText(text); }

int frmRp_OrderCplHzb::completion() const
{
    const QString text = actBar->tool(QStringLiteral("cpl")).text();
    // Starts at 1 because the all entry needs no test: it falls through to 0, as does a text that
    // matches no entry. 超额完成 is found at 3.
    for (int i = 1; i < 4; ++i)
        if (text == QString::fromUtf8(completionTexts[i])) return i;
    return 0;
}

std::unique_ptr<frmRp_OrderHzb_1> frmRp_OrderCplHzb::newDialog()
{
    auto dialog = std::make_unique<frmRp_OrderHzb_1>(this);
    // Captions and columns pair up by position, eight of each: the fifth caption, 货号, belongs to
    // t5.FProductNo. Both lists have to change together.
    dialog->Init(reportframe::texts({"供应商代码020)", "供应商名称021)", "商品代码040)", "商品名称041)", "货号", "品牌", "采购年度",
                                     "采购季度"}),
                 reportframe::texts({"t4.FNumber", "t4.FName", "t5.FNumber", "t5.FName", "t5.FProductNo", "t5.FPp",
                                     "t5.FPurYear", "t5.FQuarter"}));
    return dialog;
}

void frmRp_OrderCplHzb::showCriteria()
{
    const OrderCriteria &c = m_criteria;
    lblDate->setText(orderDateRange("订货日期：", c));
    lblSupplier->setText(orderSupplierText("供应商：", c.Supplier));
    lblFilter->setText(c.QueryTip);
}

void frmRp_OrderCplHzb::FillData()
{
    ui::WaitCursor wait;
    db::Connection cn(module().GetConnString());
    // The query is given cn so that readSizeGroups below works on the same connection. The
    // completion number is read at this moment, which is how a changed combo box takes effect on a
    // refresh.
    auto rs = RpOrder().OrderCplHzb(m_criteria.FromDate, m_criteria.ToDate, m_criteria.QuerySql, completion(),
                                    m_criteria.Supplier, &cn);
    const std::vector<common::SizeName> sizes = common::readSizeGroups(cn);
    std::vector<common::MatrixRecord> records;
    for (; !rs->Eof(); rs->MoveNext()) {
        db::Recordset &r = *rs;
        common::MatrixRecord m;
        m.item = r["FItemID"].toString();
        // The key within a product is the colour alone, so its sizes carry the same key and differ
        // only in size id.
        m.row = r["FColor"].toString();
        m.cells = orderProductCells(r, true);
        // A null price adds no cell. Others get a thousands separator and two decimals: 1234.5
        // shows as 1,234.50.
        if (!r["FRetailPrice"].isNull())
            m.cells.emplace_back("FRetailPrice", vb::Format(r["FRetailPrice"].Value(), QStringLiteral("#,0.00")));
        m.sizeId = r["FSizeID"].toInt();
        m.size = r["FSize"].Value();
        m.qty = r["FOrderQty"].toCurrency();
        // Needed twice, as the second part and as the base of the retail amount. With 10 ordered,
        // 4 received and 6 open at 99.50, the amount is 597.00, not the 995.00 of the whole order.
        const Currency open = r["FUnCplQty"].toCurrency();
        m.parts = {r["FCplQty"].toCurrency(), open};
        // The open quantity at the product's retail price, exact.
        m.retailAmount = open * r["FRetailPrice"].toCurrency();
        records.push_back(std::move(m));
    }
    Flex->setRedraw(false);
    // Each size is given three columns, 订, 完 and 未, in the order of m.qty followed by the two
    // entries of m.parts.
    const common::SizeHeader header = common::buildMatrixColumns(
        *Flex, reportframe::texts({"商品代码", "名称", "货号", "颜色"}), sizes,
        {{"FOrderQty", QStringLiteral("订货合计"), ui::FlexGrid::AlignCenterCenter, 0},
         {"FCplQty", QStringLiteral("完成合计"), ui::FlexGrid::AlignRightCenter, 0},
         {"FUnCplQty", QStringLiteral("未完成合计"), ui::FlexGrid::AlignRightCenter, 0},
         {"FRetailPrice", QStringLiteral("零售价"), ui::FlexGrid::AlignRightCenter, 0},
         {"FRetailAmount", QStringLiteral("零售金额"), ui::FlexGrid::AlignRightCenter, 0}},
        450,
        {{QStringLiteral("订"), QStringLiteral("_OrderQty")},
         {QStringLiteral("完"), QStringLiteral("_CplQty")},
         {QStringLiteral("未"), QStringLiteral("_UnCplQty")}});
    module().SetGridFormat(Flex, formatKey(), false);
    auto options = common::MatrixOptions::orders();
    // The total of m.qty goes under FOrderQty here, and partKeys must list its keys as m.parts
    // does, received before open. Swapping one side alone would put received totals under the
    // caption for open ones.
    options.qtyKey = "FOrderQty";
    options.partKeys = {"FCplQty", "FUnCplQty"};
    // Passes true where the purchase price reports pass the user's right: the records here hold
    // retail prices only.
    common::fillSizeMatrix(*Flex, header, records, true, options);
    Flex->setRedraw(true);
}

QStringList frmRp_OrderCplHzb::headerCells() const { return {lblDate->text(), lblSupplier->text()}; }

}  // namespace zq::purreport::Internal
