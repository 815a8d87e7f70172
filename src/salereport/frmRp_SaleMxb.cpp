/*
 * Lists sales in detail with the quantities spread over size columns. The dialog checks the filter
 * and confirms a SaleMxbCriteria; FillData then runs the query, turns each record into a
 * MatrixRecord whose row key says which records share a grid line, and only afterwards builds the
 * columns and fills them. Columns have to be built, keyed and formatted before fillSizeMatrix
 * runs, since it places the records by the returned header and by column keys.
 */
#include "salereport/frmRp_SaleMxb.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "reportframe/criteriadialog.h"
#include "salereport/module.h"
#include "salereport/salereport.h"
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
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zq::salereport::Internal {

namespace {
const QString saleMxbDialog = QStringLiteral("frmRp_SaleMxb_1");
const QString formatName = QStringLiteral("frmRp_SaleMxb");
}  // namespace

frmRp_SaleMxb_1::frmRp_SaleMxb_1(QWidget *parent) : CriteriaDialog(parent)
{
    const reportframe::BasicPage basic = reportframe::layTabbedCriteria(
        this, {SSTab1, txtFromDate, txtToDate, Filter, cmdOK, cmdExit}, saleMxbDialog, QStringLiteral("设置查询条件"),
        "Filter", true);
    cmbStock = storeBox(basic.page, "cmbStock");
    basic.form->addRow(QStringLiteral("专卖店："), cmbStock);
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_SaleMxb_1::cmdOK_Click);
    try {
        // Captions and fields pair by position: 品牌 is eighth in the first list and t4.Fpp is
        // eighth in the second. An entry added to one list only would shift all that follow.
        Filter->SetFieldList(saleModule().GetConnString(),
                             texts({"货号", "商品代码040)", "商品名称041)", "商品分类1", "商品分类2", "导购员101)",
                                    "商品供应商021)", "品牌", "采购年度", "上市季度"}),
                             texts({"t4.FProductNo", "t4.FNumber", "t4.FName", "ic.FGroup1", "ic.FGroup2", "t6.FName",
                                    "t7.FName", "t4.Fpp", "t4.FPurYear", "t4.FQuarter"}),
                             saleMxbDialog, QStringLiteral("Ikpo"));
        Filter->LoadCondition();
        fillStores(cmbStock);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmRp_SaleMxb_1::cmdOK_Click()
{
    try {
        bool valid = false;
        // The result counts only if valid comes back true, so it must be tested before the
        // condition is used or the filter is saved.
        const db::Condition condition = Filter->GetCondition(valid);
        if (!valid) {
            ui::MsgBox(QStringLiteral("高级条件设置不正确！"), ui::mb::Information);
            return;
        }
        const SaleMxbCriteria criteria{txtFromDate->date(), txtToDate->date(), condition, Filter->ConditionTip(),
                                       chosenStore(cmbStock)};
        Filter->SaveCondition();
        confirm(criteria);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

frmRp_SaleMxb::frmRp_SaleMxb(QWidget *parent)
    : CriteriaWindow(saleModule(), formatName, QStringLiteral("商品销售明细表"), formatName, QStringLiteral("销售明细表"),
                     parent)
{
    addTools({{"print", "打印"}, {"preview", "预览"}, {"pageset", "页面"}, {"filter", "条件"}, {"refresh", "刷新"},
              {"export", "导出"}, {"exit", "关闭"}});
    // The tool is fetched by its key and so has to be added by addTools first.
    actBar->tool(QStringLiteral("export")).setToolTip(QStringLiteral("引出为外部数据"));
    reportframe::FrameOptions frame;
    frame.gridLeft = 30;
    setFrameOptions(frame);
    // Label1 is a fixed caption and is given no pointer. The labels passed by address are the ones
    // showCriteria writes to.
    layPanel(QStringLiteral("商品销售明细表"), lblTitle,
             {{&lblDate, "lblDate", "报表日期："},
              {&lblStock, "lblStock", "专卖店："},
              {nullptr, "Label1", "高级条件："},
              {&lblFilter, "lblFilter", ""}});
    reportframe::headerRowGrid(*Flex);
}

void frmRp_SaleMxb::showCriteria()
{
    const SaleMxbCriteria &c = m_criteria;
    lblStock->setText(QStringLiteral("专卖店：") + c.Stock);
    lblDate->setText(reportframe::rangeText(QStringLiteral("查询日期："), c.FromDate, c.ToDate));
    lblFilter->setText(c.QueryCaption);
}

void frmRp_SaleMxb::FillData()
{
    ui::WaitCursor wait;
    // The size groups are the query connection's own: read on it.
    db::Connection cn(module().GetConnString());
    // The connection is declared before the recordset and is therefore destroyed after it, so the
    // recordset does not outlive the connection it reads on.
    auto rs = SaleReport().Rp_SaleMxb(m_criteria.FromDate, m_criteria.ToDate, m_criteria.Querysql, m_criteria.Stock, &cn);
    const std::vector<common::SizeName> sizes = common::readSizeGroups(cn, common::SizeOrder::ByNumber);
    std::vector<common::MatrixRecord> records;
    // Runs over the whole result, so that two records of products without sizes differ in their
    // keys even when bill, product and colour are the same.
    int single = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        db::Recordset &r = *rs;
        common::MatrixRecord m;
        const int sizeGroup = r["FSizeID"].toInt();
        // A gift or goods for points is a row of its own, never added to
        // what was sold of the same product and colour.
        m.row = QStringList{r["FInterID"].toString(), r["FItemID"].toString(), r["FColor"].toString(),
                            r["FPreSend"].toInt() != 0 ? r["FLineKey"].toString() : QString()}
                    .join(QChar(1));
        // A product without sizes gets a row per record.
        if (sizeGroup == 0) m.row += QChar(1) + QString::number(++single);
        // The key is complete here. Two records of bill 7, product 12 and one colour in two sizes
        // have equal keys and share a line. The character QChar(1) between the parts keeps bill 7,
        // product 12 apart from bill 71, product 2, which would both read 712 if simply joined.
        m.item = m.row;
        m.cells = {{"FDate", reportframe::shortDate(r["FDate"].toDate())},
                   {"FBillNo", r["FBillNo"].toString()},
                   {"FName", r["FName"].toString()},
                   {"FUnit", r["FUnit"].toString()},
                   {"FProductNo", r["FProductNo"].toString()},
                   {"FColor", r["FColor"].toString()},
                   {"FMemo", r["FMemo"].toString()},
                   {"FSaler", r["FSaler"].toString()},
                   {"FInterID", r["FInterID"].toString()}};
        // A missing price leaves its cell blank, which differs from a price of 0.00. The retail
        // price is treated the same way.
        if (!r["FPrice"].isNull()) m.cells.emplace_back("FPrice", vb::Format(r["FPrice"].Value(), QStringLiteral("0.00")));
        if (!r["FRetailPrice"].isNull())
            m.cells.emplace_back("FRetailPrice", vb::Format(r["FRetailPrice"].Value(), QStringLiteral("0.00")));
        m.sizeId = sizeGroup;
        m.size = r["FSize"].Value();
        m.qty = r["FQty"].toCurrency();
        // Uses the same test as the row key, so a line does not mix sold goods with given ones.
        m.sold = r["FPreSend"].toInt() == 0;
        // Worked out from quantity and unit price, so 3 pieces at 20 give 60; the retail amount
        // and the amount actually paid come from the query.
        m.amount = m.qty * r["FPrice"].toCurrency();
        m.retailAmount = r["FRetailAmount"].toCurrency();
        const Currency odd = r["FOddMentEntry"].toCurrency();
        // The names are the keys of the columns that receive the sums, and must match those passed
        // to buildMatrixColumns.
        m.sums = {{"FOddMentEntry", odd}, {"FSumAmount", r["FSaleAmount"].toCurrency()}};
        // The record is moved away and must not be read after this; the next turn of the loop
        // starts a new one.
        records.push_back(std::move(m));
    }

    // The grid is first touched here, after all records are read, so a query that fails leaves the
    // earlier contents standing.
    Flex->setRedraw(false);
    const auto right = ui::FlexGrid::AlignRightCenter, plain = ui::FlexGrid::AlignGeneral;
    // The returned header belongs to the columns just built and is handed to fillSizeMatrix below;
    // rebuilding the columns in between would make it stale.
    const common::SizeHeader header = common::buildMatrixColumns(*Flex, texts({"日期", "单号", "商品名称", "单位", "货号", "颜色"}), sizes,
                               {{"FSumQty", QStringLiteral("数量"), right, 0},
                                {"FGiftQty", QStringLiteral("赠送数量"), right, 0},
                                {"FPrice", QStringLiteral("单价"), right, 0},
                                {"FAmount", QStringLiteral("金额"), right, 0},
                                {"FOddMentEntry", QStringLiteral("分摊优惠"), plain, 0},
                                {"FSumAmount", QStringLiteral("实际金额"), plain, 0},
                                {"FRetailPrice", QStringLiteral("零售价"), plain, 0},
                                {"FRetailAmount", retailCaption(), plain, 0},
                                {"FMemo", QStringLiteral("备注"), plain, 0},
                                {"FSaler", QStringLiteral("导购员"), plain, 0},
                                {"FInterID", QString(), plain, 0}},
                               module().GetSizeColWidth());
    // These keys name the six leading columns in the order of the captions given above. A new
    // leading column needs a caption, a key and a higher loop limit.
    const char *const lead[] = {"FDate", "FBillNo", "FName", "FUnit", "FProductNo", "FColor"};
    for (int c = 0; c < 6; ++c) {
        Flex->setColKey(c, QString::fromLatin1(lead[c]));
        Flex->setColAlignment(c, ui::FlexGrid::AlignLeftCenter);
    }
    module().SetGridFormat(Flex, formatName, false);
    // Hidden after the stored format has been applied, so that the format does not have the last
    // word. It is found by key because the number of size columns before it varies.
    Flex->setColHidden(Flex->ColIndex(QStringLiteral("FInterID")), true);
    auto options = common::MatrixOptions::details();
    options.qtyKey = "FSumQty";
    // Gifts and goods for points count in a column of their own, and the
    // rows' amounts are cut to cents so that they add up to the totals.
    options.givenQtyKey = "FGiftQty";
    options.rowsAddUp = true;
    // The total of the shared discount gets two decimals, as the unit prices have in their cells.
    options.totalFormats = {{"FOddMentEntry", QStringLiteral("0.00")}};
    common::fillSizeMatrix(*Flex, header, records, true, options);
    Flex->setRedraw(true);
}

void frmRp_SaleMxb::onTool(const QString &key)
{
    if (key == QLatin1String("export")) module().ExportGrid(Flex, lblTitle->text());
}

// The filter text stays on the screen panel and is not among these header cells.
QStringList frmRp_SaleMxb::headerCells() const { return {lblDate->text(), lblStock->text()}; }

// Leaves out the last column, FInterID, which FillData hides: with 30 columns, page setup deals
// with 29.
int frmRp_SaleMxb::pageSetColumns() const { return Flex->Cols() - 1; }

}  // namespace zq::salereport::Internal
