/*
 * Collects a period, a supplier, a store and advanced conditions in a dialog and lays the matching
 * receipt lines out as a size matrix in a window. The dialog checks its input, packs it into one
 * criteria value and passes that on through confirm; the window reads m_criteria for both its
 * labels and its query. FillData turns each database row into one record per size, builds the
 * columns, applies the grid format and then fills the cells, in that order. The hidden FInterID
 * column ties grid rows back to their bills.
 */
#include "purreport/frmRp_JhMxb.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "purreport/module.h"
#include "purreport/purreport.h"
#include "reportframe/criteriadialog.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zq::purreport::Internal {

namespace {

const QString jhMxbName = QStringLiteral("frmRp_JhMxb");
const QString jhMxbDialog = QStringLiteral("frmRp_JhMxb_1");
const QString jhMxbTitle = QStringLiteral("采购入库明细表");
const QString jhMxbAll = QStringLiteral("(全部)");

// Gives an empty string both for a blank box and for the "(全部)" entry, so the rest of the code has
// one sign for no choice. Spaces are trimmed first: " A01 " becomes "A01". showCriteria turns the
// empty string back into the caption.
QString chosenName(const ui::SuperTextbox *box)
{
    const QString text = box->text().trimmed();
    return text == jhMxbAll ? QString() : text;
}

}  // namespace

frmRp_JhMxb_1::frmRp_JhMxb_1(QWidget *parent) : CriteriaDialog(parent)
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *basic = new QWidget;
    auto *boxes = new QVBoxLayout(basic);
    // The boxes join the layout in the order of the calls below, which is therefore the order on
    // screen. The name passes through Latin-1 and must stay ASCII; the Chinese caption is taken as
    // UTF-8.
    auto box = [&](const char *name, const char *caption) {
        auto *b = new ui::SuperTextbox(QString::fromUtf8(caption), basic);
        b->setObjectName(QString::fromLatin1(name));
        b->setRemoteCnstr(purModule().GetConnString());
        boxes->addWidget(b);
        return b;
    };
    txtFromDate = box("txtFromDate", "起始日期：");
    txtToDate = box("txtToDate", "截止日期：");
    for (ui::SuperTextbox *d : {txtFromDate, txtToDate}) d->setDataType(ui::SuperTextbox::DateType);
    txtSupplier = box("txtSupplier", "供应商：");
    txtStock = box("txtStock", "入库仓库：");
    boxes->addStretch();
    SSTab1->addTab(basic, QStringLiteral("基本条件(&A)"));
    // The builder has no fields yet; Init supplies them once the dialog is constructed.
    Filter = reportframe::newConditionBuilder(this, "Filter");
    SSTab1->addTab(Filter, QStringLiteral("高级条件(&B)"));
    auto *content = new QVBoxLayout;
    content->addWidget(SSTab1);
    const reportframe::CriteriaButtons b =
        reportframe::setUpCriteriaDialog(this, jhMxbDialog, QStringLiteral("设置查询条件"), content, true);
    cmdOK = b.ok;
    cmdExit = b.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_JhMxb_1::cmdOK_Click);

    // A database error ends in a message here. Thrown out of the constructor, it would keep
    // newDialog from returning a dialog at all.
    try {
        txtSupplier->AddItem(jhMxbAll);
        db::Recordset rs;
        rs.Open(QStringLiteral("select FName from t_Supplier order by FNumber"), purModule().GetConnString());
        for (; !rs.Eof(); rs.MoveNext()) txtSupplier->AddItem(rs["FName"].toString());
        // A user bound to a store is offered his store alone.
        const QStringList stores = purModule().storeChoices(jhMxbAll);
        for (const QString &s : stores) txtStock->AddItem(s);
        txtSupplier->setText(jhMxbAll);
        // The first choice is preselected. value(0) yields an empty string for an empty list,
        // where an index access would be out of range.
        txtStock->setText(stores.value(0));
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// The field list goes in before the stored condition is loaded, as that condition refers to these
// fields.
void frmRp_JhMxb_1::Init(const QStringList &captions, const QStringList &fields)
{
    try {
        Filter->SetFieldList(purModule().GetConnString(), captions, fields, jhMxbDialog, QStringLiteral("Ikpo"));
        Filter->LoadCondition();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Tests the dates, then the advanced condition, then the supplier. The first test that fails
// returns before anything is saved or confirmed.
void frmRp_JhMxb_1::cmdOK_Click()
{
    try {
        // Dates that are empty or no dates never reach the query.
        if (!reportframe::datesGiven({txtFromDate, txtToDate}, ui::mb::Exclamation, SSTab1)) return;
        // No value ends the click, so the condition is dereferenced below only when it is there.
        const std::optional<db::Condition> condition = reportframe::advancedCondition(Filter, SSTab1);
        if (!condition) return;
        const QString supplier = chosenName(txtSupplier);
        // The supplier is free text and has to be looked up; an empty name means no choice and
        // skips the lookup. The first tab comes forward before the focus is set, because the box
        // is not visible while the advanced tab is in front.
        if (!supplier.isEmpty() && !reportframe::knownSupplier(purModule().GetConnString(), supplier)) {
            SSTab1->setCurrentIndex(0);
            txtSupplier->SetFocus();
            return;
        }
        // The values follow the member order of JhMxbCriteria. The last three are all strings, so
        // swapping them would still compile and would exchange the filter caption, the supplier
        // and the store.
        const JhMxbCriteria criteria{txtFromDate->date(), txtToDate->date(), *condition, Filter->ConditionTip(), supplier,
                                     chosenName(txtStock)};
        // Saved only after every check has passed, so a rejected entry does not replace the stored
        // condition.
        Filter->SaveCondition();
        confirm(criteria);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

frmRp_JhMxb::frmRp_JhMxb(QWidget *parent)
    : CriteriaWindow(purModule(), jhMxbName, jhMxbTitle, jhMxbName, jhMxbTitle, parent)
{
    // onTool below acts on the key "export" alone, so renaming that key here would disconnect the
    // button from it.
    addTools({{"print", "打印"}, {"preview", "预览"}, {"pageset", "页面"}, {"filter", "条件"}, {"refresh", "刷新"},
              {"export", "导出"}, {"exit", "关闭"}});
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(jhMxbTitle);
    auto label = [this](const char *name, const char *text) { return reportframe::namedLabel(panel(), name, text); };
    lblDate = label("lblDate", "报表日期：");
    lblSupplier = label("lblSupplier", "供应商：");
    lblStock = label("lblStock", "入库仓库：");
    lblFilter = label("lblFilter", "(无)");
    labels->addWidget(lblTitle, 0, 0, 2, 1, Qt::AlignCenter);
    labels->addWidget(lblDate, 0, 1);
    labels->addWidget(lblSupplier, 1, 1);
    labels->addWidget(label("Label1", "高级条件："), 0, 2);
    labels->addWidget(lblFilter, 0, 3);
    labels->addWidget(lblStock, 1, 2, 1, 2);
    reportframe::headerRowGrid(*Flex);
    Flex->setSelectionMode(ui::FlexGrid::SelectionByRow);
    // Columns move by their header; rows keep their order, so each bill's
    // subtotal stays under its lines.
    Flex->setExplorerBar(ui::FlexGrid::ExplorerMove);
    // An exception must not escape from a slot into Qt's event loop, hence the catch here.
    // Flex_DblClick itself may still throw to a direct caller.
    connect(Flex, &ui::FlexGrid::DblClick, this, [this] {
        try {
            Flex_DblClick();
        } catch (const Error &e) {
            ui::showError(e);
        }
    });
}

// Paired with fieldColumns by position, eight entries each: the fifth caption, 品牌, tests t5.Fpp.
// An entry added or moved in one list must be added or moved in the other, or a condition would
// test another column than its caption names.
QStringList frmRp_JhMxb::fieldCaptions()
{
    return reportframe::texts({"货号", "商品代码", "商品名称", "颜色", "尺码", "品牌", "采购年度", "上市季度"});
}

// The prefixes are table aliases, so the query that receives the condition must use the same ones.
QStringList frmRp_JhMxb::fieldColumns()
{
    return reportframe::texts({"t5.FProductNo", "t5.FNumber", "t5.FName", "t3.FColor", "t8.FName", "t5.Fpp", "t5.FPurYear",
                  "t5.FQuarter"});
}

// The constructor does not call Init, so it has to happen here before the dialog is used. The
// window is the Qt parent while the unique_ptr owns the dialog; deleting a child first takes it
// off its parent's list, so it is not deleted twice.
std::unique_ptr<frmRp_JhMxb_1> frmRp_JhMxb::newDialog()
{
    auto dialog = std::make_unique<frmRp_JhMxb_1>(this);
    dialog->Init(fieldCaptions(), fieldColumns());
    return dialog;
}

// Empty names are shown as the all entry: with no supplier chosen the label reads "供应商：(全部)".
void frmRp_JhMxb::showCriteria()
{
    const JhMxbCriteria &c = m_criteria;
    lblDate->setText(reportframe::rangeText(QStringLiteral("查询日期："), c.FromDate, c.ToDate));
    lblFilter->setText(c.QueryCaption.isEmpty() ? QStringLiteral("(无)") : c.QueryCaption);
    lblSupplier->setText(QStringLiteral("供应商：") + (c.Supplier.isEmpty() ? jhMxbAll : c.Supplier));
    lblStock->setText(QStringLiteral("入库仓库：") + (c.Stock.isEmpty() ? jhMxbAll : c.Stock));
}

// All rows are read into records before the grid is touched, so an error in the query leaves the
// previous result on display.
void frmRp_JhMxb::FillData()
{
    ui::WaitCursor wait;
    // The query and its size groups on one connection: both are its own.
    db::Connection cn(module().GetConnString());
    auto rs = PurReport().Rp_Jhmxb(m_criteria.FromDate, m_criteria.ToDate, m_criteria.QuerySql, m_criteria.Supplier,
                                   m_criteria.Stock, &cn);
    const std::vector<common::SizeName> sizes = common::readSizeGroups(cn, common::SizeOrder::ByNumber);
    const bool purPrice = module().CanSeePurPrice();
    // A null gives an empty cell, not a zero. For prices this keeps the two apart: null stays
    // blank, 0 shows as 0.00 and 12.5 as 12.50.
    auto text = [](const db::Field &f) { return f.isNull() ? QString() : f.toString(); };
    auto price = [](const db::Field &f) {
        return f.isNull() ? QString() : vb::Format(f.Value(), QStringLiteral("0.00"));
    };
    std::vector<common::MatrixRecord> records;
    for (; !rs->Eof(); rs->MoveNext()) {
        db::Recordset &r = *rs;
        common::MatrixRecord m;
        m.item = r["FInterID"].toString();
        m.row = r["FEntryID"].toString() + QLatin1Char('\x1f') + text(r["FColor"]);
        m.cells = {{"FDate", r["FDate"].isNull() ? QString() : reportframe::shortDate(r["FDate"].toDate())},
                   {"FBillNo", text(r["FBillNo"])},
                   {"FSupplier", text(r["FSupplier"])},
                   {"FStock", text(r["FStock"])},
                   {"FNumber", text(r["FNumber"])},
                   {"FName", text(r["FName"])},
                   {"FUnit", text(r["FUnit"])},
                   {"FProductNo", text(r["FProductNo"])},
                   {"FColor", text(r["FColor"])},
                   {"FRetailPrice", price(r["FRetailPrice"])},
                   {"FMemo", text(r["FMemo"])},
                   {"FInterID", text(r["FInterID"])}};
        // Without the right, neither the price here nor the amount below enters the record, so
        // keeping them from view does not rest on hidden columns alone.
        if (purPrice) m.cells.emplace_back("FPrice", price(r["FPrice"]));
        m.sizeId = r["FSizeID"].toInt();
        m.size = r["FSize"].Value();
        // Exact: each size's quantity at the line's prices, rounded only
        // when shown.
        m.qty = r["FQty"].toCurrency();
        if (purPrice) m.amount = r["FAmount"].toCurrency();
        m.retailAmount = r["FRetailAmount"].toCurrency();
        records.push_back(std::move(m));
    }

    Flex->setRedraw(false);
    m_header = common::buildMatrixColumns(
        *Flex, reportframe::texts({"日期", "单号", "供应商", "入库仓库", "商品代码", "商品名称", "单位", "货号", "颜色"}), sizes,
        {{"FQty", QStringLiteral("数量"), ui::FlexGrid::AlignRightCenter, 900},
         {"FPrice", QStringLiteral("单价"), ui::FlexGrid::AlignRightCenter, 900},
         {"FAmount", QStringLiteral("金额"), ui::FlexGrid::AlignRightCenter, 1100},
         {"FRetailPrice", QStringLiteral("零售单价"), ui::FlexGrid::AlignGeneral, 0},
         {"FRetailAmount", QStringLiteral("零售金额"), ui::FlexGrid::AlignGeneral, 0},
         {"FMemo", QStringLiteral("备注"), ui::FlexGrid::AlignGeneral, 0},
         {"FInterID", QString(), ui::FlexGrid::AlignGeneral, 0}},
        module().GetSizeColWidth());
    // Caption, key and width share an index: column 1 is 单号, FBillNo, 1500 wide. The keys are also
    // the ones used in m.cells above.
    const char *const leadKeys[] = {"FDate", "FBillNo", "FSupplier", "FStock", "FNumber",
                                    "FName", "FUnit", "FProductNo", "FColor"};
    // A 0 sets no width: columns 3 and 4, the store and the product code, keep the one they
    // already have.
    const int leadWidths[] = {1100, 1500, 1100, 0, 0, 1300, 500, 1100, 700};
    // The bound matches the nine captions and both arrays; a further leading column needs a change
    // in all four places.
    for (int c = 0; c < 9; ++c) {
        Flex->setColKey(c, QString::fromLatin1(leadKeys[c]));
        Flex->setColAlignment(c, ui::FlexGrid::AlignLeftCenter);
        if (leadWidths[c] > 0) Flex->setColWidth(c, leadWidths[c]);
    }
    // Looked up by key, since the number of size columns before it varies with the data.
    Flex->setColHidden(Flex->ColIndex(QStringLiteral("FInterID")), true);
    // Comes after the default widths, which would otherwise overwrite those of the format.
    module().SetGridFormat(Flex, formatKey(), false);

    // A bill's subtotal keeps its FInterID: a double click on it opens the bill too.
    const auto options = common::MatrixOptions::bills();
    // Drawing is switched on again before the error travels on; otherwise the grid would stay
    // frozen after a failed fill.
    try {
        common::fillSizeMatrix(*Flex, m_header, records, purPrice, options);
    } catch (...) {
        Flex->setRedraw(true);
        throw;
    }
    // Runs after SetGridFormat, so the price columns end up hidden whatever that made visible.
    afterPageSet();
    Flex->setRedraw(true);
}

// Ignores a click on the header rows or outside the rows. toInt gives 0 for a blank or non-numeric
// cell, so a row without a bill id opens nothing.
void frmRp_JhMxb::Flex_DblClick()
{
    const int row = Flex->Row();
    if (row < Flex->FixedRows() || row >= Flex->Rows()) return;
    const int id = Flex->TextMatrix(row, Flex->ColIndex(QStringLiteral("FInterID"))).toInt();
    if (id == 0) return;
    reportframe::viewBill(module(), 0, id);
}

// Without the purchase-price right its columns stay out of sight, also
// after a page setup showed them.
void frmRp_JhMxb::afterPageSet()
{
    if (module().CanSeePurPrice()) return;
    for (const char *key : {"FPrice", "FAmount"}) {
        // A negative index means the grid has no such column, for instance before the first fill.
        const int col = Flex->ColIndex(QString::fromLatin1(key));
        if (col >= 0) Flex->setColHidden(col, true);
    }
}

void frmRp_JhMxb::onTool(const QString &key)
{
    if (key == QLatin1String("export")) module().ExportGrid(Flex, exportTitle());
}

// FInterID is built as the last column, so the count less one leaves it out of page setup.
int frmRp_JhMxb::pageSetColumns() const { return Flex->Cols() - 1; }

// Column widths stay as page setup stored them.
void frmRp_JhMxb::afterColumnResize(int) {}

QStringList frmRp_JhMxb::headerCells() const { return {lblDate->text(), QString()}; }

QString frmRp_JhMxb::exportTitle() const { return lblTitle->text(); }

}  // namespace zq::purreport::Internal
