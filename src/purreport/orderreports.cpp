/*
 * Runs three purchase order reports, from asking for criteria to filling a grid with one column
 * group per size. A window's runCriteria opens a modal dialog, and only a confirmed one replaces
 * the stored criteria and the header labels. FillData then queries with those criteria, reads the
 * size groups on the same connection, turns the rows into matrix records, rebuilds the columns and
 * fills them. Columns are addressed by key throughout, so the keys in the records, the column
 * lists and the matrix options have to agree. Purchase price columns are hidden again after each
 * fill for users who may not see them.
 */
#include "purreport/orderreports.h"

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

namespace {

// Does double duty: it is the text shown for an empty supplier, and the entry that cmdOK_Click
// turns back into an empty supplier. Both uses must keep the same string.
const QString orderAll = QStringLiteral("(全部)");
const QString orderDateTip = QStringLiteral("F7:重置日期，双击跳出日历选择");

QLabel *orderLabel(QWidget *panel, const char *name, const char *text)
{
    auto *l = new QLabel(QString::fromUtf8(text), panel);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

ui::SuperTextbox *orderBox(QWidget *parent, const char *name, const char *caption, int type)
{
    auto *b = new ui::SuperTextbox(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setDataType(type);
    if (type == ui::SuperTextbox::DateType) b->setToolTipText(orderDateTip);
    return b;
}

// Gives text with two decimals, 12.5 as "12.50". The callers test the field for null first, so a
// missing price leaves its cell out.
QString orderPrice(const db::Field &f) { return vb::Format(f.Value(), QStringLiteral("0.00")); }

// The four columns every order grid starts with, before any query.
void initOrderGrid(ui::FlexGrid &g, const QStringList &captions)
{
    // Only the header row exists after this. captions needs at least four entries, because the
    // loop below reads 0 to 3 unchecked.
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setCols(4);
    const char *const keys[] = {"FNumber", "FName", "FProductNo", "FColor"};
    for (int c = 0; c < 4; ++c) {
        g.setColKey(c, QString::fromLatin1(keys[c]));
        g.setTextMatrix(0, c, captions[c]);
        g.setColAlignment(c, ui::FlexGrid::AlignLeftCenter);
    }
    // Overrides the left alignment the loop has just given column 3, so it must come after it.
    g.setColAlignment(3, ui::FlexGrid::AlignCenterCenter);
    g.setCellAlignment(0, 0, 0, 3, ui::FlexGrid::AlignCenterCenter);
    g.setRowHeight(0, 400);
    g.setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    g.setSelectionMode(ui::FlexGrid::SelectionByRow);
}

// The product's cells of a matrix row.
std::vector<std::pair<const char *, QString>> orderProductCells(db::Recordset &r, bool withColor)
{
    // Reads the current row without moving the recordset. The keys are those initOrderGrid assigns
    // to the first four columns.
    std::vector<std::pair<const char *, QString>> cells{{"FNumber", r["FNumber"].toString()},
                                                        {"FName", r["FName"].toString()},
                                                        {"FProductNo", r["FProductNo"].toString()}};
    if (withColor) cells.emplace_back("FColor", r["FColor"].toString());
    return cells;
}

void hideOrderCostColumns(ui::FlexGrid &g, bool hide, std::initializer_list<const char *> keys)
{
    // A false hide does not bring columns back; it relies on the columns having been rebuilt since
    // they were hidden.
    if (!hide) return;
    for (const char *key : keys) {
        const int col = g.ColIndex(QString::fromLatin1(key));
        // A key without a column is passed over.
        if (col >= 0) g.setColHidden(col, true);
    }
}

QString orderDateRange(const char *prefix, const OrderCriteria &c)
{
    return QString::fromUtf8(prefix) + reportframe::shortDate(c.FromDate) + QStringLiteral(" ～ ")
           + reportframe::shortDate(c.ToDate);
}

// An empty name stands for every supplier: the prefix "供应商：" with no name gives "供应商：(全部)".
QString orderSupplierText(const char *prefix, const QString &name)
{
    return QString::fromUtf8(prefix) + (name.isEmpty() ? orderAll : name);
}

// Keeps the order of the list. That matters for Init, where captions and field expressions are
// paired by position.
QStringList orderTexts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *t : list) out << QString::fromUtf8(t);
    return out;
}

// What differs between the order reports' criteria dialogs.
struct OrderDialogOptions {
    const char *name, *caption;
    bool withCondition;   // the boxes on a first tab, the condition builder on a second
};

// tabs and filter remain null for a dialog laid out without a condition, so such a caller must not
// use them.
struct OrderDialogParts {
    QTabWidget *tabs = nullptr;
    outside::ConditionBuilder *filter = nullptr;
    QPushButton *ok = nullptr, *exit = nullptr;
};

// Lays the dialog out: its boxes one under the other in the frame
// "Frame1", the condition builder where asked, the two buttons.
OrderDialogParts setUpOrderDialog(QDialog *dialog, const OrderDialogOptions &o, std::initializer_list<QWidget *> boxes)
{
    OrderDialogParts parts;
    // Created without a parent. On the tabbed path the layout makes it a child of the page, and
    // addTab then gives the page to the tab widget.
    auto *frame = new QGroupBox;
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *column = new QVBoxLayout(frame);
    for (QWidget *box : boxes) column->addWidget(box);
    auto *content = new QVBoxLayout;
    if (o.withCondition) {
        // Spare height of the tab page goes below the boxes instead of between them.
        column->addStretch();
        parts.tabs = new QTabWidget(dialog);
        parts.tabs->setObjectName(QStringLiteral("SSTab1"));
        auto *basic = new QWidget;
        (new QVBoxLayout(basic))->addWidget(frame);
        parts.tabs->addTab(basic, QStringLiteral("基本条件(&A)"));
        parts.filter = new outside::ConditionBuilder;
        parts.filter->setObjectName(QStringLiteral("Filter"));
        parts.tabs->addTab(parts.filter, QStringLiteral("高级条件(&B)"));
        // The builder reports its messages by signal, and this shows them as message boxes. With
        // the dialog as context object the connection ends when the dialog is destroyed.
        QObject::connect(parts.filter, &outside::ConditionBuilder::ShowMessage, dialog,
                         [](const QString &text, int style) { ui::MsgBox(text, style); });
        content->addWidget(parts.tabs);
    } else {
        content->addWidget(frame);
    }
    const reportframe::CriteriaButtons b = reportframe::setUpCriteriaDialog(
        dialog, QString::fromLatin1(o.name), QString::fromUtf8(o.caption), content);
    parts.ok = b.ok;
    parts.exit = b.exit;
    return parts;
}

}  // namespace

// ---- criteria of the order summaries ----

frmRp_OrderHzb_1::frmRp_OrderHzb_1(QWidget *parent) : QDialog(parent)
{
    // The boxes have to exist before setUpOrderDialog, which places them in the order of the list
    // it is given.
    txtFromDate = orderBox(this, "txtFromDate", "起始日期：", ui::SuperTextbox::DateType);
    txtToDate = orderBox(this, "txtToDate", "截止日期：", ui::SuperTextbox::DateType);
    txtSupplier = orderBox(this, "txtSupplier", "供应商：", ui::SuperTextbox::TextType);
    const OrderDialogParts parts =
        setUpOrderDialog(this, {"frmRp_OrderHzb_1", "订单汇总条件", true}, {txtFromDate, txtToDate, txtSupplier});
    SSTab1 = parts.tabs;
    Filter = parts.filter;
    cmdOK = parts.ok;
    cmdExit = parts.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_OrderHzb_1::cmdOK_Click);
    // Added and selected before the query, so the dialog still offers "every supplier" if loading
    // the names fails.
    txtSupplier->AddItem(orderAll);
    txtSupplier->setText(orderAll);
    try {
        db::Recordset rs;
        // FItemID settles the order of suppliers that share a number. An error here is shown and
        // the constructor still completes.
        rs.Open(QStringLiteral("select FName from t_Supplier order by FNumber, FItemID"), purModule().GetConnString());
        for (; !rs.Eof(); rs.MoveNext()) txtSupplier->AddItem(rs["FName"].toString());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Call this between construction and exec. The fields are set before LoadCondition brings back
// what SaveCondition stored on an earlier OK.
void frmRp_OrderHzb_1::Init(const QStringList &captions, const QStringList &fields)
{
    Filter->SetFieldList(purModule().GetConnString(), captions, fields, objectName(), QStringLiteral("ikpo"));
    Filter->LoadCondition();
}

// Checks the condition, then the dates, then the supplier. The first failure returns with the
// dialog still open and m_criteria and m_ok unchanged.
void frmRp_OrderHzb_1::cmdOK_Click()
{
    bool valid = false;
    const db::Condition condition = Filter->GetCondition(valid);
    if (!valid) {
        ui::MsgBox(QStringLiteral("条件设置不正确!"), ui::mb::Exclamation);
        return;
    }
    // The start date is tested first, so with two bad dates the user hears about that one. The
    // caption loses its colon for the message: "起始日期：" is quoted as "起始日期".
    for (ui::SuperTextbox *box : {txtFromDate, txtToDate}) {
        if (!box->date().isValid()) {
            ui::MsgBox(QStringLiteral("“%1”不是正确的日期！").arg(box->Caption().remove(QStringLiteral("："))),
                       ui::mb::Exclamation);
            box->SetFocus();
            return;
        }
    }
    QString supplier = txtSupplier->text().trimmed();
    // From here on an empty string means every supplier, which is why the name check below is
    // skipped for it. A typed name still has to be a known one.
    if (supplier == orderAll) supplier.clear();
    if (!supplier.isEmpty() && !reportframe::knownSupplier(purModule().GetConnString(), supplier)) {
        txtSupplier->SetFocus();
        return;
    }
    // Filled by position: the values must stay in the order in which OrderCriteria declares its
    // members.
    m_criteria = {txtFromDate->date(), txtToDate->date(), supplier, condition, Filter->ConditionTip()};
    // Comes after all the checks, so a rejected entry is not stored as the condition to load next
    // time.
    Filter->SaveCondition();
    // runCriteria ignores the result of exec and asks Isok, so the flag must be set before the
    // dialog closes.
    m_ok = true;
    accept();
}

// ---- the order windows' frame ----

OrderReportWindow::OrderReportWindow(const char *name, const char *title,
                                     std::initializer_list<reportframe::ToolDef> tools,
                                     const QStringList &productCaptions, QWidget *parent)
    : ReportWindow(purModule(), QString::fromLatin1(name), QString::fromUtf8(title), QString::fromLatin1(name),
                   QString::fromUtf8(title), parent)
{
    addTools(tools);
    reportframe::FrameOptions frame;
    frame.gridLeft = 30;
    setFrameOptions(frame);
    // Must be created in this constructor, because the derived constructors fetch it through
    // labels() and add to it right away.
    m_labels = new QGridLayout(panel());
    // The title label is only created here; each derived window chooses its cell in the label
    // grid.
    lblTitle = addTitleLabel(QString::fromUtf8(title));
    setWindowTitle(lblTitle->text());
    // Gives the window its product headings before a first query; FillData later replaces the
    // columns.
    initOrderGrid(*Flex, productCaptions);
}

void OrderReportWindow::onTool(const QString &key)
{
    // Any other key is ignored at this level.
    if (key == QLatin1String("export")) module().ExportGrid(Flex, lblTitle->text());
}

QString OrderReportWindow::printTitle() const { return lblTitle->text(); }

// ---- order summary ----

frmRp_OrderHzb::frmRp_OrderHzb(QWidget *parent)
    : OrderReportWindow("frmRp_OrderHzb", "采购订货汇总表",
                        {{"print", "打印"}, {"preview", "预览"}, {"pageset", "页面"}, {"filter", "条件"},
                         {"refresh", "刷新"}, {"export", "导出"}, {"exit", "关闭"}},
                        orderTexts({"商品代码", "商品名称", "货号", "颜色"}), parent)
{
    QGridLayout *labels = this->labels();
    lblDate = orderLabel(panel(), "lblDate", "查询日期：");
    lblSupplier = orderLabel(panel(), "lblSupplier", "供应商：");
    lblFilter = orderLabel(panel(), "lblFilter", "");
    // The title spans both rows, leaving the labels two lines beside it: the advanced condition
    // above, date and supplier below.
    labels->addWidget(lblTitle, 0, 0, 2, 1, Qt::AlignCenter);
    labels->addWidget(orderLabel(panel(), "Label1", "高级条件："), 0, 1);
    labels->addWidget(lblFilter, 0, 2);
    labels->addWidget(lblDate, 1, 1);
    labels->addWidget(lblSupplier, 1, 3);
}

// A cancelled dialog returns false and leaves the previous criteria and labels in place. The t4
// and t5 prefixes in the field list end up in QuerySql, so they must match the table aliases of
// the query OrderHzb runs.
bool frmRp_OrderHzb::runCriteria()
{
    frmRp_OrderHzb_1 dialog(this);
    dialog.Init(orderTexts({"供应商代码020)", "供应商名称021)", "商品代码040)", "商品名称041)", "货号", "品牌"}),
                orderTexts({"t4.FNumber", "t4.FName", "t5.FNumber", "t5.FName", "t5.FProductNo", "t5.Fpp"}));
    dialog.exec();
    if (!dialog.Isok()) return false;
    takeCriteria(dialog.criteria());
    return true;
}

// Stores the criteria and brings the labels in line with them, but does not query; FillData reads
// m_criteria when it runs.
void frmRp_OrderHzb::takeCriteria(const OrderCriteria &c)
{
    m_criteria = c;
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
    auto rs = RpOrder().OrderHzb(11, m_criteria.FromDate, m_criteria.ToDate, m_criteria.QuerySql,
                                 m_criteria.Supplier, &cn);
    const std::vector<common::SizeName> sizes = common::readSizeGroups(cn);
    std::vector<common::MatrixRecord> records;
    // Numbers the lines without size: the first gets item "-1", the next "-2". Two such lines
    // therefore never merge, and neither can meet a positive FItemID.
    int unsized = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        db::Recordset &r = *rs;
        common::MatrixRecord m;
        const bool sized = !r["FSize"].isNull();
        // A line without size is a row of its own, apart from the
        // product's colour rows.
        m.item = sized ? r["FItemID"].toString() : QStringLiteral("-%1").arg(++unsized);
        // An unsized line has no colour either: its row key is empty, and orderProductCells leaves
        // out the FColor cell.
        m.row = sized ? r["FColor"].toString() : QString();
        m.cells = orderProductCells(r, sized);
        if (!r["FRetailPrice"].isNull()) m.cells.emplace_back("FRetailPrice", orderPrice(r["FRetailPrice"]));
        m.sizeId = r["FSizeID"].toInt();
        m.size = r["FSize"].Value();
        m.qty = r["FQty"].toCurrency();
        m.amount = r["FAmount"].toCurrency();
        m.retailAmount = r["FRetailAmount"].toCurrency();
        records.push_back(std::move(m));
    }
    // Painting stays off while columns and rows are rebuilt, so half-built states are not drawn.
    // It has to be switched on again at the end.
    Flex->setRedraw(false);
    // The columns are rebuilt on each fill because the size groups may differ from one query to
    // the next.
    const common::SizeHeader header = common::buildMatrixColumns(
        *Flex, orderTexts({"商品代码", "商品名称", "货号", "颜色"}), sizes,
        {{"FQty", QStringLiteral("小计"), ui::FlexGrid::AlignCenterCenter, 0},
         {"FPrice", QStringLiteral("单价"), ui::FlexGrid::AlignRightCenter, 0},
         {"FAmount", QStringLiteral("金额"), ui::FlexGrid::AlignRightCenter, 0},
         {"FRetailPrice", QStringLiteral("零售价"), ui::FlexGrid::AlignRightCenter, 0},
         {"FRetailAmount", QStringLiteral("零售金额"), ui::FlexGrid::AlignRightCenter, 0}},
        module().GetSizeColWidth());
    module().SetGridFormat(Flex, formatKey(), false);
    common::MatrixOptions options;
    // No record carries an FPrice cell. Naming the column here leaves its value to fillSizeMatrix,
    // as an average price.
    options.averagePriceKey = "FPrice";
    common::fillSizeMatrix(*Flex, header, records, showCost, options);
    // The rebuilt columns start out without the hiding applied earlier, so it is applied again
    // before painting resumes.
    afterPageSet();
    Flex->setRedraw(true);
}

QStringList frmRp_OrderHzb::headerCells() const { return {lblDate->text()}; }

// Order prices are purchase prices.
void frmRp_OrderHzb::afterPageSet() { hideOrderCostColumns(*Flex, !module().CanSeePurPrice(), {"FPrice", "FAmount"}); }

// ---- order completion ----

namespace {
// The index is the value completion() returns and OrderCplHzb receives, so the order must not
// change. The first entry uses full-width brackets and is not equal to orderAll.
const char *const completionTexts[] = {"（全部）", "已完成", "未完成", "超额完成"};
}

frmRp_OrderCplHzb::frmRp_OrderCplHzb(QWidget *parent)
    : OrderReportWindow("frmRp_OrderCplHzb", "订单执行情况汇总表",
                        {{"print", "打印"}, {"preview", "预览"}, {"filter", "条件"}, {"refresh", "刷新"},
                         {"export", "导出"}, {"exit", "关闭"}},
                        orderTexts({"商品代码", "商品名称", "货号", "颜色"}), parent)
{
    actBar->addTool(QStringLiteral("main"), QStringLiteral("lblCpl"), QStringLiteral("完成情况："), {},
                    ui::ToolStyle::Label);
    ui::Tool cpl = actBar->addTool(QStringLiteral("main"), QStringLiteral("cpl"), QString(), {}, ui::ToolStyle::Combo);
    for (const char *t : completionTexts) cpl.addItem(QString::fromUtf8(t));
    // Preselects "未完成". This happens before ComboChange is connected, so filling the list and
    // choosing the entry do not start a refresh from the constructor.
    cpl.setListIndex(2);
    // Choosing another entry takes the same path as the refresh button. Other combos on the bar
    // are ignored by key.
    connect(actBar, &ui::ToolBands::ComboChange, this, [this](const QString &key) {
        if (key.compare(QLatin1String("cpl"), Qt::CaseInsensitive) == 0) actBar_ToolClick(QStringLiteral("refresh"));
    });
    QGridLayout *labels = this->labels();
    lblSupplier = orderLabel(panel(), "lblSupplier", "供应商：");
    lblDate = orderLabel(panel(), "lblDate", "订货日期：");
    lblFilter = orderLabel(panel(), "lblFilter", "");
    labels->addWidget(lblTitle, 0, 0, 2, 1, Qt::AlignCenter);
    labels->addWidget(lblSupplier, 0, 1);
    labels->addWidget(orderLabel(panel(), "lblItem", "高级条件："), 0, 2);
    labels->addWidget(lblFilter, 0, 3);
    labels->addWidget(lblDate, 1, 1);
}

// The text should be one of completionTexts; completion() reads any other as 0, the same as no
// restriction by name.
void frmRp_OrderCplHzb::setCompletion(const QString &text) { actBar->tool(QStringLiteral("cpl")).setText(text); }

// Goes by the text shown in the combo: "未完成" matches entry 2 and returns 2. The loop starts at 1
// because entry 0 and unknown texts share the final return.
int frmRp_OrderCplHzb::completion() const
{
    const QString text = actBar->tool(QStringLiteral("cpl")).text();
    for (int i = 1; i < 4; ++i)
        if (text == QString::fromUtf8(completionTexts[i])) return i;
    return 0;
}

// Uses the same dialog class as the order summary with two more fields, purchase year and quarter,
// both on t5. Cancelling keeps the former criteria.
bool frmRp_OrderCplHzb::runCriteria()
{
    frmRp_OrderHzb_1 dialog(this);
    dialog.Init(orderTexts({"供应商代码020)", "供应商名称021)", "商品代码040)", "商品名称041)", "货号", "品牌", "采购年度",
                       "采购季度"}),
                orderTexts({"t4.FNumber", "t4.FName", "t5.FNumber", "t5.FName", "t5.FProductNo", "t5.FPp", "t5.FPurYear",
                       "t5.FQuarter"}));
    dialog.exec();
    if (!dialog.Isok()) return false;
    takeCriteria(dialog.criteria());
    return true;
}

void frmRp_OrderCplHzb::takeCriteria(const OrderCriteria &c)
{
    m_criteria = c;
    lblDate->setText(orderDateRange("订货日期：", c));
    lblSupplier->setText(orderSupplierText("供应商：", c.Supplier));
    lblFilter->setText(c.QueryTip);
}

void frmRp_OrderCplHzb::FillData()
{
    ui::WaitCursor wait;
    db::Connection cn(module().GetConnString());
    // The completion choice is read from the toolbar at this moment and is not part of m_criteria,
    // so it outlasts a new set of criteria.
    auto rs = RpOrder().OrderCplHzb(m_criteria.FromDate, m_criteria.ToDate, m_criteria.QuerySql, completion(),
                                    m_criteria.Supplier, &cn);
    const std::vector<common::SizeName> sizes = common::readSizeGroups(cn);
    std::vector<common::MatrixRecord> records;
    for (; !rs->Eof(); rs->MoveNext()) {
        db::Recordset &r = *rs;
        common::MatrixRecord m;
        m.item = r["FItemID"].toString();
        m.row = r["FColor"].toString();
        m.cells = orderProductCells(r, true);
        // Formatted with thousands separators, unlike orderPrice: 1234.5 becomes "1,234.50" here
        // and "1234.50" there.
        if (!r["FRetailPrice"].isNull())
            m.cells.emplace_back("FRetailPrice", vb::Format(r["FRetailPrice"].Value(), QStringLiteral("#,0.00")));
        m.sizeId = r["FSizeID"].toInt();
        m.size = r["FSize"].Value();
        m.qty = r["FOrderQty"].toCurrency();
        // Taken from the query, not worked out as ordered minus completed. It serves twice: with 3
        // pieces open at 99.50 the retail amount is 298.50, whatever was ordered.
        const Currency open = r["FUnCplQty"].toCurrency();
        // The order, completed then open, must match partKeys below and the second and third
        // sub-columns of each size; the ordered quantity in qty is the first.
        m.parts = {r["FCplQty"].toCurrency(), open};
        // The open quantity at the product's retail price, exact.
        m.retailAmount = open * r["FRetailPrice"].toCurrency();
        records.push_back(std::move(m));
    }
    Flex->setRedraw(false);
    // Each size gets three sub-columns, for ordered, completed and open, and the suffixes keep
    // their keys apart.
    const common::SizeHeader header = common::buildMatrixColumns(
        *Flex, orderTexts({"商品代码", "名称", "货号", "颜色"}), sizes,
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
    common::MatrixOptions options;
    options.qtyKey = "FOrderQty";
    options.partKeys = {"FCplQty", "FUnCplQty"};
    options.lastSubtotalInColor = false;
    // The cost flag is a plain true because no purchase price is among these columns; for the same
    // reason nothing is hidden afterwards.
    common::fillSizeMatrix(*Flex, header, records, true, options);
    Flex->setRedraw(true);
}

QStringList frmRp_OrderCplHzb::headerCells() const { return {lblDate->text(), lblSupplier->text()}; }

// ---- open order lines ----

frmRp_OrderUnCplMxb_1::frmRp_OrderUnCplMxb_1(QWidget *parent) : QDialog(parent)
{
    txtOrga = orderBox(this, "txtOrga", "供应商名称：", ui::SuperTextbox::TextType);
    // The supplier box gets its class, connection and user before an item is set further down.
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
        // Descending order puts true before false, so suppliers with orders lead, then the lowest
        // number wins. If 001 has no orders and 002 has some, 002 is chosen; if nobody has orders,
        // it is 001.
        first.Open(QStringLiteral("select s.FItemID from t_Supplier s order by exists (select 1 from ICOrder o "
                                  "where o.FOrgaID = s.FItemID) desc, s.FNumber limit 1"),
                   purModule().GetConnString());
        // With no supplier on file the box is left as it is.
        if (!first.Eof()) txtOrga->setItemID(first["FItemID"].toInt());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmRp_OrderUnCplMxb_1::cmdOK_Click()
{
    // An item ID of 0 counts as no selection: the dialog stays open and m_ok is not set.
    if (txtOrga->ItemID() == 0) {
        ui::MsgBox(QStringLiteral("请选择供应商！"), ui::mb::Exclamation);
        txtOrga->SetFocus();
        return;
    }
    m_orgaId = txtOrga->ItemID();
    m_orgaName = txtOrga->ItemName();
    m_ok = true;
    accept();
}

frmRp_OrderUnCplMxb::frmRp_OrderUnCplMxb(QWidget *parent)
    : OrderReportWindow("frmRp_OrderUnCplMxb", "订单未到货明细表",
                        {{"print", "打印"}, {"preview", "预览"}, {"filter", "条件"}, {"refresh", "刷新"},
                         {"pageset", "页面"}, {"export", "导出"}, {"exit", "关闭"}},
                        orderTexts({"商品代码", "品名", "货号", "颜色"}), parent)
{
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(back);
    // Without this a child widget does not paint the Window colour of its palette, and the grey
    // set above would not show.
    setAutoFillBackground(true);
    lblOrga = orderLabel(panel(), "lblOrga", "供应商：");
    labels()->addWidget(lblTitle, 0, 0, Qt::AlignCenter);
    labels()->addWidget(lblOrga, 0, 1);
}

bool frmRp_OrderUnCplMxb::runCriteria()
{
    frmRp_OrderUnCplMxb_1 dialog(this);
    dialog.exec();
    if (!dialog.Isok()) return false;
    setSupplier(dialog.OrgaID(), dialog.OrgaName());
    return true;
}

// Only the ID goes into the query; the name is for the label. The two must be passed as a pair,
// since nothing here compares them.
void frmRp_OrderUnCplMxb::setSupplier(int orgaId, const QString &orgaName)
{
    m_orgaId = orgaId;
    m_orgaName = orgaName;
    lblOrga->setText(orderSupplierText("供应商:", orgaName));
}

void frmRp_OrderUnCplMxb::FillData()
{
    ui::WaitCursor wait;
    const bool showCost = module().CanSeePurPrice();
    // The procedure leaves its sizes in the connection's own table.
    db::Connection cn(module().GetConnString());
    cn.setCommandTimeout(0);
    // The supplier and user IDs are bound in that order. The size groups are read next on this
    // same connection, after the function has run.
    auto rs = cn.OpenRecordset(QStringLiteral("select * from Rp_UnCplOrderMxb(?, ?)"), {m_orgaId, module().GetUserID()});
    const std::vector<common::SizeName> sizes = common::readSizeGroups(cn);
    std::vector<common::MatrixRecord> records;
    for (; !rs->Eof(); rs->MoveNext()) {
        db::Recordset &r = *rs;
        common::MatrixRecord m;
        m.item = r["FItemID"].toString();
        m.row = r["FColor"].toString();
        m.cells = orderProductCells(r, true);
        // The result calls this field FRetailPrice_1 while the grid column is FRetailPrice, so the
        // cell is stored under the grid's key.
        if (!r["FRetailPrice_1"].isNull()) m.cells.emplace_back("FRetailPrice", orderPrice(r["FRetailPrice_1"]));
        if (!r["FPurPrice"].isNull()) m.cells.emplace_back("FPurPrice", orderPrice(r["FPurPrice"]));
        m.sizeId = r["FSizeID"].toInt();
        m.size = r["FSize"].Value();
        m.qty = r["FQty"].toCurrency();
        // Exact price times quantity, rounded once when shown.
        m.amount = m.qty * r["FPurPrice"].toCurrency();
        m.retailAmount = m.qty * r["FRetailPrice_1"].toCurrency();
        records.push_back(std::move(m));
    }
    Flex->setRedraw(false);
    const common::SizeHeader header = common::buildMatrixColumns(
        *Flex, orderTexts({"商品代码", "品名", "货号", "颜色"}), sizes,
        {{"FQty", QStringLiteral("合计"), ui::FlexGrid::AlignCenterCenter, 0},
         {"FPurPrice", QStringLiteral("单价"), ui::FlexGrid::AlignRightCenter, 0},
         {"FAmount", QStringLiteral("金额"), ui::FlexGrid::AlignRightCenter, 0},
         {"FRetailPrice", QStringLiteral("零售价"), ui::FlexGrid::AlignRightCenter, 0},
         {"FRetailAmount", QStringLiteral("零售金额"), ui::FlexGrid::AlignRightCenter, 0}},
        500);
    module().SetGridFormat(Flex, formatKey(), false);
    // The size columns keep their fixed width whatever is stored.
    for (int c = 4; c < Flex->ColIndex(QStringLiteral("FQty")); ++c) {
        // Column 4 is the first after the product columns and FQty the first after the sizes. With
        // no sizes FQty is itself column 4 and the loop does nothing.
        Flex->setColWidth(c, 500);
        Flex->setColAlignment(c, ui::FlexGrid::AlignCenterCenter);
    }
    // Runs after the loop so that the widths it finds in the grid are the fixed ones.
    module().SaveGridWidths(Flex, formatKey(), true);
    common::MatrixOptions options;
    options.totalCaptionKey = "FProductNo";
    options.totalAlways = true;
    options.lastSubtotalInColor = false;
    // Gives the last subtotal the same colour as the running ones, so it does not stand out.
    options.colors.lastSubtotal = options.colors.runningSubtotal;
    options.colors.total = 0xC0C0FF;
    common::fillSizeMatrix(*Flex, header, records, showCost, options);
    // Repeated after each rebuild, as the new columns do not carry the earlier hiding.
    afterPageSet();
    Flex->setRedraw(true);
}

QStringList frmRp_OrderUnCplMxb::headerCells() const { return {lblOrga->text()}; }

void frmRp_OrderUnCplMxb::afterPageSet()
{
    // Retail price and retail amount stay visible; only the purchase price and the amount based on
    // it are hidden.
    hideOrderCostColumns(*Flex, !module().CanSeePurPrice(), {"FPurPrice", "FAmount"});
}

}  // namespace zq::purreport::Internal
