/*
 * Asks for one supplier and shows the quantities still to come from his orders as a size matrix
 * with prices and amounts. The dialog confirms only a nonzero supplier id, while setSupplier hands
 * the window an id and a name without the dialog. The label is then drawn from the name and the
 * query runs on the id. FillData works over a single connection, computes the amounts itself and
 * then builds, formats and fills the grid.
 */
#include "purreport/openorderlines.h"

#include "common/sizematrix.h"
#include "core/currency.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "purreport/module.h"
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

frmRp_OrderUnCplMxb_1::frmRp_OrderUnCplMxb_1(QWidget *parent) : CriteriaDialog(parent)
{
    txtOrga = orderBox(this, "txtOrga", "供应商名称：", ui::SuperTextbox::TextType);
    txtOrga->setItemClassID(2);
    txtOrga->setIkpoSoft(QStringLiteral("ikpo"));
    txtOrga->setRemoteCnstr(purModule().GetConnString());
    txtOrga->setUserID(purModule().GetUserID());
    const OrderDialogParts parts = setUpOrderDialog(this, {"frmRp_OrderUnCplMxb_1", "订单未到货明细表", false}, {txtOrga});
    cmdOK = parts.ok;
    cmdExit = parts.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_OrderUnCplMxb_1::cmdOK_Click);
    // A supplier stands ready (one with orders first), so the dialog runs as it opens.
    try {
        db::Recordset first;
        // The exists test sorts as a boolean, and descending order puts true first. If supplier 01
        // has no orders and 02 has some, 02 is taken; if none has orders, the lowest FNumber wins.
        first.Open(QStringLiteral("select s.FItemID from t_Supplier s order by exists (select 1 from ICOrder o "
                                  "where o.FOrgaID = s.FItemID) desc, s.FNumber limit 1"),
                   purModule().GetConnString());
        // With no suppliers in the table no id is set here, and cmdOK_Click refuses an id of 0.
        if (!first.Eof()) txtOrga->setItemID(first["FItemID"].toInt());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmRp_OrderUnCplMxb_1::cmdOK_Click()
{
    if (txtOrga->ItemID() == 0) {
        ui::MsgBox(QStringLiteral("请选择供应商！"), ui::mb::Exclamation);
        txtOrga->SetFocus();
        return;
    }
    confirm({txtOrga->ItemID(), txtOrga->ItemName()});
}

frmRp_OrderUnCplMxb::frmRp_OrderUnCplMxb(QWidget *parent)
    : OrderReportWindow("frmRp_OrderUnCplMxb", "订单未到货明细表",
                        {{"print", "打印"}, {"preview", "预览"}, {"filter", "条件"}, {"refresh", "刷新"},
                         {"pageset", "页面"}, {"export", "导出"}, {"exit", "关闭"}},
                        reportframe::texts({"商品代码", "品名", "货号", "颜色"}), parent)
{
    // A child widget paints its palette's window colour only with auto fill on, so the new colour
    // needs the flag set below.
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(back);
    setAutoFillBackground(true);
    lblOrga = reportframe::namedLabel(panel(), "lblOrga", "供应商：");
    labels()->addWidget(lblTitle, 0, 0, Qt::AlignCenter);
    labels()->addWidget(lblOrga, 0, 1);
}

// The id selects the lines and the name only fills the label. Callers must pass a matching pair,
// or one supplier's lines would stand under another's name.
void frmRp_OrderUnCplMxb::setSupplier(int orgaId, const QString &orgaName) { takeCriteria({orgaId, orgaName}); }

void frmRp_OrderUnCplMxb::showCriteria() { lblOrga->setText(orderSupplierText("供应商:", m_criteria.name)); }

void frmRp_OrderUnCplMxb::FillData()
{
    ui::WaitCursor wait;
    const bool showCost = module().CanSeePurPrice();
    // The procedure leaves its sizes in the connection's own table.
    db::Connection cn(module().GetConnString());
    cn.setCommandTimeout(0);
    auto rs = cn.OpenRecordset(QStringLiteral("select * from Rp_UnCplOrderMxb(?, ?)"), {m_criteria.id, module().GetUserID()});
    // Has to follow the procedure and use cn, since the size table read here is left by that call
    // on that connection.
    const std::vector<common::SizeName> sizes = common::readSizeGroups(cn);
    std::vector<common::MatrixRecord> records;
    for (; !rs->Eof(); rs->MoveNext()) {
        db::Recordset &r = *rs;
        common::MatrixRecord m;
        m.item = r["FItemID"].toString();
        // Product and colour alone form the key, without a line number, so several order lines for
        // the same product and colour carry the same one.
        m.row = r["FColor"].toString();
        m.cells = orderProductCells(r, true);
        // A null price adds no cell, which keeps a missing price distinct from a price of zero.
        if (!r["FRetailPrice_1"].isNull()) m.cells.emplace_back("FRetailPrice", orderPrice(r["FRetailPrice_1"]));
        if (!r["FPurPrice"].isNull()) m.cells.emplace_back("FPurPrice", orderPrice(r["FPurPrice"]));
        m.sizeId = r["FSizeID"].toInt();
        m.size = r["FSize"].Value();
        m.qty = r["FQty"].toCurrency();
        // Exact price times quantity, rounded once when shown.
        m.amount = m.qty * r["FPurPrice"].toCurrency();
        // Worked from the raw fields, not from the formatted cells: 3 pieces at 12.345 make
        // 37.035, while a price first rounded to 12.35 would make 37.05.
        m.retailAmount = m.qty * r["FRetailPrice_1"].toCurrency();
        records.push_back(std::move(m));
    }
    Flex->setRedraw(false);
    const common::SizeHeader header = common::buildMatrixColumns(
        *Flex, reportframe::texts({"商品代码", "品名", "货号", "颜色"}), sizes,
        {{"FQty", QStringLiteral("合计"), ui::FlexGrid::AlignCenterCenter, 0},
         {"FPurPrice", QStringLiteral("单价"), ui::FlexGrid::AlignRightCenter, 0},
         {"FAmount", QStringLiteral("金额"), ui::FlexGrid::AlignRightCenter, 0},
         {"FRetailPrice", QStringLiteral("零售价"), ui::FlexGrid::AlignRightCenter, 0},
         {"FRetailAmount", QStringLiteral("零售金额"), ui::FlexGrid::AlignRightCenter, 0}},
        500);
    module().SetGridFormat(Flex, formatKey(), false);
    // The size columns keep their fixed width whatever is stored.
    for (int c = 4; c < Flex->ColIndex(QStringLiteral("FQty")); ++c) {
        // The size columns begin at 4, after the four leading captions, and end before FQty, the
        // first of the trailing columns. Another leading caption would shift that start.
        Flex->setColWidth(c, 500);
        Flex->setColAlignment(c, ui::FlexGrid::AlignCenterCenter);
    }
    // Called after the loop, so the widths it finds include the fixed ones of the size columns.
    module().SaveGridWidths(Flex, formatKey(), true);
    auto options = common::MatrixOptions::orders();
    options.total = common::MatrixOptions::TotalRow::UnlessZeroOrEmpty;
    options.totalCaptionKey = "FProductNo";
    options.colors.lastSubtotal = options.colors.runningSubtotal;
    options.colors.total = 0xC0C0FF;
    common::fillSizeMatrix(*Flex, header, records, showCost, options);
    // Follows SetGridFormat, so a format that shows the cost columns does not have the last word.
    afterPageSet();
    Flex->setRedraw(true);
}

QStringList frmRp_OrderUnCplMxb::headerCells() const { return {lblOrga->text()}; }

void frmRp_OrderUnCplMxb::afterPageSet()
{
    // The amount goes together with the price, because dividing it by the quantity would give the
    // price back. Retail columns are not affected.
    hideOrderCostColumns(*Flex, !module().CanSeePurPrice(), {"FPurPrice", "FAmount"});
}

}  // namespace zq::purreport::Internal
