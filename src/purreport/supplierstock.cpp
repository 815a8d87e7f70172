/*
 * Shows supplier stock, purchase and sales figures in three report windows that share one grid
 * filler. Each window hands the base a layout, which sets its columns, where totals start, how
 * zeros show and what is withheld, and overrides query() to fetch its rows from a database
 * procedure. Two windows take their criteria from a modal dialog and keep them in m_criteria; the
 * third reads two date pickers whose values are stored on closing. Column keys tie everything
 * together: they name the result fields and also decide how a value is formatted and whether it is
 * summed.
 */
#include "purreport/supplierstock.h"
#include "common/money.h"

#include "core/currency.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "purreport/module.h"
#include "reportframe/criteriawindow.h"
#include "reportframe/module.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zq::purreport::Internal {

namespace {

// These names are more than titles: the windows pass them to the report frame, and jhxsName also
// starts the keys of the stored dates. Changing that one loses the dates users have saved.
const QString hzbName = QStringLiteral("frmRp_SupJxcHzb");
const QString mxbName = QStringLiteral("frmRp_SupJxcMxb");
const QString jhxsName = QStringLiteral("frmRp_SupJhXsHzb");
const QString supDialogName = QStringLiteral("frmRp_SupJxcHzb_1");
const QString supDateTip = QStringLiteral("F7:重置日期，双击跳出日历选择");
const QString supTotalText = QStringLiteral("合计");
// How a product bought from several suppliers shows: one row, so that it
// adds up on its own.
const QString supplierRule =
    QStringLiteral("说明：每个商品只列在商品档案的供应商下，向其他供应商的进货和退货也计入这一行。");
// The supplier summary's range is remembered under the main program's
// application, in the reports' date form.
const QString jhxsApp = QStringLiteral("ZqIkpNu");
const QString jhxsSection = QStringLiteral("DefaultValue");

ui::SuperTextbox *supBox(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new ui::SuperTextbox(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QString supRange(const QDate &from, const QDate &to)
{
    return reportframe::rangeText(QStringLiteral("报表日期："), from, to, QStringLiteral(" 至 "));
}

// A column's kind is read from its key alone, and with it the format, the total and, in two
// layouts, the withholding. A new column must follow the pattern. Prices are matched by "contains"
// because FRetailPrice_1 does not end in the word; FQtInAmount is an amount and not a quantity, as
// it has "Qt" but not "Qty".
bool supIsQty(const QString &key) { return key.contains(QLatin1String("Qty")); }
bool supIsAmount(const QString &key) { return key.endsWith(QLatin1String("Amount")); }
bool supIsPrice(const QString &key) { return key.contains(QLatin1String("Price")); }

// The columns every supplier report starts its product part with.
const std::vector<reportframe::HeaderColumn> supplierColumns = {
    {"FSupNumber", "供应商代码", "供应商代码"},
    {"FSupName", "供应商名称", "供应商名称"},
};
// Each entry holds the field's key, then the upper and the lower header text. Neighbours with the
// same upper text, such as the two of 期初结存, form one group.
const std::vector<reportframe::HeaderColumn> figureColumns = {
    {"FBegQty", "期初结存", "数量"},      {"FBegAmount", "期初结存", "金额"},
    {"FInQty", "本期进货", "数量"},       {"FInAmount", "本期进货", "金额"},
    {"FRtnQty", "本期退货", "数量"},      {"FRtnAmount", "本期退货", "金额"},
    {"FTjAmount", "调价金额", "调价金额"}, {"FQtInQty", "其他入库", "数量"},
    {"FQtInAmount", "其他入库", "金额"},  {"FOutQty", "本期销售", "数量"},
    {"FSaleAmount", "本期销售", "销售金额"}, {"FOutAmount", "本期销售", "进价金额"},
    {"FQtOutQty", "其他出库", "数量"},    {"FQtOutAmount", "其他出库", "金额"},
    {"FEndQty", "期末结存", "数量"},      {"FEndAmount", "期末结存", "金额"},
};

// Layout per supplier and product: the supplier, five product columns, then the figures. Zero
// quantities stay blank in the rows and in the total, while a zero amount total is shown.
SupGridLayout hzbLayout()
{
    SupGridLayout l;
    l.columns = supplierColumns;
    l.columns.insert(l.columns.end(), {{"FNumber", "商品代码", "商品代码"},
                                       {"FName", "商品名称", "商品名称"},
                                       {"FProductNo", "货号", "货号"},
                                       {"FUnit", "单位", "单位"},
                                       {"FRetailPrice_1", "零售价", "零售价"}});
    l.columns.insert(l.columns.end(), figureColumns.begin(), figureColumns.end());
    l.totalLabel = "FSupName";
    l.totalsFrom = "FBegQty";
    l.leftUpTo = "FUnit";
    // This has to run after the last column is added, or later amounts would miss the withheld
    // list. FRetailPrice_1 is not an amount by its key and stays visible to everyone.
    for (const auto &c : l.columns)
        if (supIsAmount(QString::fromLatin1(c.key))) l.withheld << QString::fromLatin1(c.key);
    l.zeroQtyShown = false;
    l.zeroQtyTotalShown = false;
    l.zeroAmountTotalShown = true;
    return l;
}

// Layout per supplier, without product columns. Zeros are shown throughout, in rows and totals.
SupGridLayout jhxsLayout()
{
    SupGridLayout l;
    l.columns = supplierColumns;
    for (const auto &c : figureColumns) {
        const QString key = QString::fromLatin1(c.key);
        // Leaves out FRtnQty and FRtnAmount, so 14 of the 16 figure columns remain after the two
        // supplier columns.
        if (!key.startsWith(QLatin1String("FRtn"))) l.columns.push_back(c);
    }
    l.totalLabel = "FSupName";
    l.totalsFrom = "FBegQty";
    l.leftUpTo = "FSupName";
    for (const auto &c : l.columns)
        if (supIsAmount(QString::fromLatin1(c.key))) l.withheld << QString::fromLatin1(c.key);
    l.zeroQtyShown = true;
    l.zeroQtyTotalShown = true;
    l.zeroAmountTotalShown = true;
    return l;
}

SupGridLayout mxbLayout()
{
    SupGridLayout l;
    l.columns = {{"FDate", "日期", "日期"},
                 {"FBillNo", "单号", "单号"},
                 {"FNumber", "商品代码", "商品代码"},
                 {"FName", "商品名称", "商品名称"},
                 {"FProductNo", "货号", "货号"},
                 {"FUnit", "单位", "单位"},
                 {"FRetailPrice_1", "零售价", "零售价"},
                 {"FInQty", "进货情况", "数量"},
                 {"FInPrice", "进货情况", "单价"},
                 {"FInAmount", "进货情况", "金额"},
                 {"FOutQty", "销售情况", "数量"},
                 {"FOutAmount", "销售情况", "销售金额"},
                 {"FOutPurAmount", "销售情况", "进价金额"}};
    l.totalLabel = "FName";
    l.totalsFrom = "FInQty";
    l.leftUpTo = "FUnit";
    // Listed by hand because FInPrice must be hidden too, and a test for amounts alone would not
    // catch it: with it visible, price times quantity would give the withheld amount.
    l.withheld = QStringList{"FInPrice", "FInAmount", "FOutAmount", "FOutPurAmount"};
    l.zeroQtyShown = true;
    l.zeroQtyTotalShown = false;
    l.zeroAmountTotalShown = false;
    return l;
}

QString supQty(const Currency &v) { return v.toString(); }
QString supPrice(const Currency &v) { return vb::Format(v.toVariant(), QStringLiteral("0.00")); }

// Reads one remembered date. A missing, empty or malformed entry gives an invalid QDate and so
// falls back to today; the first use of the window therefore starts with today in both pickers.
QDate supStoredDate(const char *suffix)
{
    const QString text =
        settings::GetSetting(jhxsApp, jhxsSection, jhxsName + QString::fromLatin1(suffix), QString());
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d : QDate::currentDate();
}

}  // namespace

std::shared_ptr<db::Recordset> supplierStockRows(const SupJxcCriteria &c, bool detail)
{
    reportframe::ReportModule &m = purModule();
    // The values are bound by position, so this list must grow in the order of the question marks
    // below: both dates, the supplier, the values of the condition if there is one, and the user
    // last.
    QVariantList values{c.FromDate, c.ToDate, c.SupplierID};
    // The condition names the products; one that matches none gives none.
    QString items = QStringLiteral("null::integer[]");
    if (!c.QuerySql.isEmpty()) {
        // array_agg over no rows gives null, which would look the same as having no condition;
        // coalesce makes it an empty array, so the two cases stay apart. The left join lets
        // products without a category row still match conditions on t4.
        items = QStringLiteral("(select coalesce(array_agg(t4.FItemID), '{}') from t_ICItem t4 "
                               "left join zq_ItemCategory ic on ic.FItemID = t4.FItemID where %1)")
                    .arg(c.QuerySql.sql);
        values += c.QuerySql.values;
    }
    values << m.GetUserID();
    db::Connection cn(m.GetConnString());
    // The supplier goes in as an array of one. nullif turns the array holding 0 into null, meaning
    // every supplier, while 17 arrives as {17}. The function name and the product part are filled
    // in by a single arg call, so percent signs inside the condition are left alone.
    return cn.OpenRecordset(QStringLiteral("select * from %1(?, ?, nullif(array[?::integer], array[0]), %2, ?)")
                                .arg(detail ? QStringLiteral("rp_supjxcmxb") : QStringLiteral("rp_supjxchzb"), items),
                            values);
}

std::shared_ptr<db::Recordset> supplierSummaryRows(const QDate &from, const QDate &to)
{
    reportframe::ReportModule &m = purModule();
    db::Connection cn(m.GetConnString());
    return cn.OpenRecordset(QStringLiteral("select * from rp_supjhxshzb(?, ?, ?)"), {from, to, m.GetUserID()});
}

// ---- criteria dialog ----

frmRp_SupJxcHzb_1::frmRp_SupJxcHzb_1(QWidget *parent) : CriteriaDialog(parent)
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *frame = new QWidget;
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *boxes = new QVBoxLayout(frame);
    txtFromDate = supBox(frame, "txtFromDate", "起始日期：");
    txtToDate = supBox(frame, "txtToDate", "截止日期：");
    for (ui::SuperTextbox *d : {txtFromDate, txtToDate}) {
        d->setDataType(ui::SuperTextbox::DateType);
        d->setToolTipText(supDateTip);
    }
    txtSupplier = supBox(frame, "txtSupplier", "供应商：");
    // Class 2 is also the FItemClassID that the supplier list below and the lookup in cmdOk_Click
    // select by; the three must agree, or a picked ID would not be a supplier's.
    txtSupplier->setItemClassID(2);
    txtSupplier->setIkpoSoft(QStringLiteral("ikpo"));
    txtSupplier->setRemoteCnstr(purModule().GetConnString());
    boxes->addWidget(txtFromDate);
    boxes->addWidget(txtToDate);
    boxes->addSpacing(20);
    boxes->addWidget(txtSupplier);
    boxes->addStretch();
    SSTab1->addTab(frame, QStringLiteral("基本条件(&A)"));
    Filter = reportframe::newConditionBuilder(this, "Filter");
    SSTab1->addTab(Filter, QStringLiteral("高级条件(&B)"));
    auto *content = new QVBoxLayout;
    content->addWidget(SSTab1);
    const reportframe::CriteriaButtons b =
        reportframe::setUpCriteriaDialog(this, supDialogName, QStringLiteral("设置查询条件"), content, true);
    cmdOk = b.ok;
    cmdExit = b.exit;
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    connect(cmdOk, &QPushButton::clicked, this, &frmRp_SupJxcHzb_1::cmdOk_Click);
    // A database error here is shown and the dialog still opens, with whatever was loaded up to
    // that point.
    try {
        // Captions and SQL names pair up by position, so both lists must change together. The SQL
        // names go into the query of supplierStockRows as they are and may use only its aliases,
        // t4 for the product and ic for the categories.
        Filter->SetFieldList(purModule().GetConnString(),
                             reportframe::texts({"商品代码040)", "商品名称041)", "商品分类1", "商品分类2", "货号", "采购年度",
                                    "采购季度", "品牌"}),
                             reportframe::texts({"t4.FNumber", "t4.FName", "ic.FGroup1", "ic.FGroup2", "t4.FProductNo",
                                    "t4.FPurYear", "t4.FQuarter", "t4.Fpp"}),
                             supDialogName, QString());
        Filter->LoadCondition();
        db::Recordset rs;
        rs.Open(QStringLiteral("select FName from t_Item where FItemClassID = 2 order by FNumber, FItemID"),
                purModule().GetConnString());
        for (; !rs.Eof(); rs.MoveNext()) txtSupplier->AddItem(rs["FName"].toString());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Checks the dates, then the advanced condition, then the supplier. Any failed check returns
// before confirm, so no criteria are handed over. The condition is saved only once everything has
// passed.
void frmRp_SupJxcHzb_1::cmdOk_Click()
{
    try {
        if (!reportframe::datesGiven({txtFromDate, txtToDate}, ui::mb::Information, SSTab1)) return;
        // No value means the condition was refused. A condition left empty is a value like any
        // other and leads to a report over all products.
        const std::optional<db::Condition> condition = reportframe::advancedCondition(Filter, SSTab1);
        if (!condition) return;
        // A typed name that was never matched to a record is looked up; one
        // that names no supplier is refused rather than read as every one.
        const QString supplier = txtSupplier->text().trimmed();
        int supplierId = supplier.isEmpty() ? 0 : txtSupplier->ItemID();
        if (!supplier.isEmpty() && supplierId == 0) {
            db::Recordset rs;
            // When several suppliers carry the same name, the one with the lowest number is taken,
            // and the lowest FItemID among equal numbers.
            rs.Open(QStringLiteral("select FItemID from t_Item where FItemClassID = 2 and FName = ? "
                                   "order by FNumber, FItemID limit 1"),
                    purModule().GetConnString(), {supplier});
            if (!rs.Eof()) supplierId = rs["FItemID"].toInt();
        }
        if (!supplier.isEmpty() && supplierId == 0) {
            ui::MsgBox(QStringLiteral("“供应商”中的“%1”不存在！").arg(supplier), ui::mb::Information);
            // The supplier box is on the first tab; the user may have pressed OK from the second,
            // where the box could not take the focus.
            SSTab1->setCurrentIndex(0);
            txtSupplier->SetFocus();
            return;
        }
        const SupJxcCriteria criteria{txtFromDate->date(), txtToDate->date(), *condition, Filter->ConditionTip(),
                                      supplierId, supplier};
        Filter->SaveCondition();
        confirm(criteria);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// ---- the shared window ----

SupplierStockWindow::SupplierStockWindow(const QString &name, const QString &caption, SupGridLayout layout,
                                         QWidget *parent)
    : ReportWindow(purModule(), name, caption, name, caption, parent), m_layout(std::move(layout))
{
    lblTitle = addTitleLabel(caption);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    // Stock and sales at their costs.
    setFrameOptions({.costsSummed = true, .costRight = QStringLiteral("702")});
    auto *rule = new QLabel(supplierRule, this);
    rule->setObjectName(QStringLiteral("lblRule"));
    rule->setContentsMargins(6, 2, 6, 2);
    body()->insertWidget(0, rule);
    ui::FlexGrid &g = *Flex;
    // The columns must exist before anything below looks one up by key.
    reportframe::layTwoRowHeader(g, m_layout.columns);
    g.setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    g.setSelectionMode(ui::FlexGrid::SelectionByRow);
    // Room for a whole date until the user saves widths of his own.
    const int date = g.ColIndex(QStringLiteral("FDate"));
    // Of the three layouts only the detail one has FDate; for the others ColIndex finds nothing.
    // The width is set before SetGridFormat so that a saved one replaces it.
    if (date >= 0) g.setColWidth(date, 1200);
    try {
        module().SetGridFormat(Flex, formatKey(), false);
    } catch (const Error &e) {
        ui::showError(e);
    }
    // These alignments win over a saved format.
    const int left = g.ColIndex(QString::fromLatin1(m_layout.leftUpTo));
    // With FUnit as the last left column, the columns before it are left-aligned, FUnit is centred
    // and FRetailPrice_1 and the figures go right. In the summary per supplier that column is
    // FSupName, which stays left-aligned.
    const bool unitCentred = g.ColKey(left) == QLatin1String("FUnit");
    for (int c = 0; c < g.Cols(); ++c) {
        int align = c > left ? ui::FlexGrid::AlignRightCenter : ui::FlexGrid::AlignLeftCenter;
        if (c == left && unitCentred) align = ui::FlexGrid::AlignCenterCenter;
        g.setColAlignment(c, align);
    }
    // Rows 0 and 1 are the header. They are centred after the loop, since the column alignments
    // would otherwise decide how the captions stand.
    g.setCellAlignment(0, 0, 1, g.Cols() - 1, ui::FlexGrid::AlignCenterCenter);
    // Columns move by their header; rows keep their order, so the total
    // stays under the rows it sums.
    g.setExplorerBar(ui::FlexGrid::ExplorerMove);
}

// Replaces the grid's rows with those of query() and adds a total row. The query runs before the
// grid is touched, so a refusal or an error in it leaves the old rows standing.
void SupplierStockWindow::FillData()
{
    ui::WaitCursor wait;
    std::shared_ptr<db::Recordset> rs = query();
    if (!rs) return;   // refused: the rows shown stay
    ui::FlexGrid &g = *Flex;
    // Cuts the grid back to its two header rows; data starts at row 2.
    g.setRows(2);
    const int cols = g.Cols();
    // Totals are exact sums of the values, rounded once for display; a
    // column that got no value (an amount withheld) gets no total.
    std::vector<Currency> totals(static_cast<size_t>(cols));
    std::vector<bool> summed(static_cast<size_t>(cols), false);
    const int totalsFrom = g.ColIndex(QString::fromLatin1(m_layout.totalsFrom));
    g.setRedraw(false);
    try {
        for (; !rs->Eof(); rs->MoveNext()) {
            const int row = g.Rows();
            g.setRows(row + 1);
            for (int c = 0; c < cols; ++c) {
                const QString key = g.ColKey(c);
                // Fields are fetched by the column's key, so the order of the procedure's result
                // columns does not matter, but their names must match the layout.
                const db::Field f = (*rs)[key];
                // A null leaves the cell blank and does not mark the column as summed. A quantity
                // of 0 differs: it may be blank too, but it counts as a value.
                if (f.isNull()) continue;
                if (key == QLatin1String("FDate")) {
                    g.setTextMatrix(row, c, reportframe::shortDate(f.toDate()));
                } else if (supIsQty(key) || supIsAmount(key) || supIsPrice(key)) {
                    const Currency v = f.toCurrency();
                    if (supIsQty(key)) {
                        if (!v.isZero() || m_layout.zeroQtyShown) g.setTextMatrix(row, c, supQty(v));
                    } else {
                        g.setTextMatrix(row, c, supIsAmount(key) ? common::moneyText(v) : supPrice(v));
                    }
                    // Prices to the right of the first total column, such as FInPrice in the
                    // detail report, are left out, as a sum of unit prices says nothing.
                    if (c >= totalsFrom && !supIsPrice(key)) {
                        totals[size_t(c)] += v;
                        summed[size_t(c)] = true;
                    }
                } else {
                    g.setTextMatrix(row, c, f.toString());
                }
            }
        }
    } catch (...) {
        // Drawing must be switched on again, or the grid would stay frozen after the error.
        // Withheld columns are hidden here as well, because rows read before the failure remain in
        // the grid. The error then goes on to the caller.
        g.setRedraw(true);
        afterPageSet();
        throw;
    }
    // Without data rows there is no total row either.
    if (g.Rows() > 2) {
        const int row = g.Rows();
        g.setRows(row + 1);
        g.setTextMatrix(row, g.ColIndex(QString::fromLatin1(m_layout.totalLabel)), supTotalText);
        for (int c = totalsFrom; c < cols; ++c) {
            if (!summed[size_t(c)]) continue;
            const Currency &t = totals[size_t(c)];
            const bool amount = supIsAmount(g.ColKey(c));
            // A total can be zero though its rows are not: quantities 5 and -5 leave the cell
            // blank in the report per supplier and product and in the detail report, but show a
            // zero in the summary per supplier.
            if (t.isZero() && !(amount ? m_layout.zeroAmountTotalShown : m_layout.zeroQtyTotalShown)) continue;
            g.setTextMatrix(row, c, amount ? common::moneyText(t) : supQty(t));
        }
        g.setCellBackColor(row, 0, row, cols - 1, 0xC0C0FF);
    }
    // Hides the withheld columns while drawing is still off, so they do not appear for a moment.
    afterPageSet();
    g.setRedraw(true);
}

// Without the purchase-price right the amounts stay out of sight, also
// after a page setup showed them.
void SupplierStockWindow::afterPageSet()
{
    // With the right, nothing is changed here and the user's own choice of columns stands. The
    // function only hides and never shows a column again.
    if (module().CanSeePurPrice()) return;
    for (const QString &key : m_layout.withheld) {
        const int col = Flex->ColIndex(key);
        if (col >= 0) Flex->setColHidden(col, true);
    }
}

int SupplierStockWindow::pageSetColumns() const { return Flex->Cols(); }
QString SupplierStockWindow::exportTitle() const { return lblTitle->text(); }

// ---- per supplier and product ----

frmRp_SupJxcHzb::frmRp_SupJxcHzb(QWidget *parent)
    : frmRp_SupJxcHzb(hzbName, QStringLiteral("供应商进销存汇总表"), hzbLayout(), parent)
{
}

// Takes name, caption and layout as parameters so that the detail window can build the same
// toolbar and labels around its own grid.
frmRp_SupJxcHzb::frmRp_SupJxcHzb(const QString &name, const QString &caption, SupGridLayout layout,
                                 QWidget *parent)
    : SupplierStockWindow(name, caption, std::move(layout), parent)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"excel", "导出"}, {"filter", "条件"},
              {"refresh", "刷新"}, {"exit", "关闭"}});
    auto *labels = new QGridLayout(panel());
    lblDate = reportframe::namedLabel(panel(), "lblDate", "查询日期：");
    lblSupplier = reportframe::namedLabel(panel(), "lblSupplier", "供应商：");
    lblClass = reportframe::namedLabel(panel(), "lblClass", "高级条件：");
    lblFilter = reportframe::namedLabel(panel(), "lblFilter", "");
    labels->addWidget(lblTitle, 0, 0, 1, 4, Qt::AlignCenter);
    labels->addWidget(lblDate, 1, 0);
    labels->addWidget(lblSupplier, 1, 1);
    labels->addWidget(lblClass, 1, 2);
    labels->addWidget(lblFilter, 1, 3);
    // The last column gets the spare width, since the text of the advanced condition there can be
    // long.
    labels->setColumnStretch(3, 1);
}

// Runs the dialog modally. If it was not confirmed, the criteria and labels stay as they were and
// false is returned.
bool frmRp_SupJxcHzb::runCriteria()
{
    frmRp_SupJxcHzb_1 dialog(this);
    dialog.exec();
    if (!dialog.Isok()) return false;
    takeCriteria(dialog.criteria());
    return true;
}

// Stores the criteria and updates the labels together, so both describe the same report. It loads
// nothing; the rows change at the next FillData, when query() reads m_criteria.
void frmRp_SupJxcHzb::takeCriteria(const SupJxcCriteria &criteria)
{
    m_criteria = criteria;
    lblDate->setText(supRange(criteria.FromDate, criteria.ToDate));
    lblSupplier->setText(QStringLiteral("供应商：") + criteria.Supplier);
    lblFilter->setText(criteria.QueryTip);
}

std::shared_ptr<db::Recordset> frmRp_SupJxcHzb::query() { return supplierStockRows(m_criteria, false); }

// Takes the texts from the labels on screen, so the header cells match what the window shows.
QStringList frmRp_SupJxcHzb::headerCells() const
{
    return {lblDate->text(), lblSupplier->text(), lblClass->text() + lblFilter->text()};
}

frmRp_SupJxcMxb::frmRp_SupJxcMxb(QWidget *parent)
    : frmRp_SupJxcHzb(mxbName, QStringLiteral("供应商进货销售明细表"), mxbLayout(), parent)
{
}

// The only step that differs from the parent at run time: the same criteria, sent to the procedure
// for single lines.
std::shared_ptr<db::Recordset> frmRp_SupJxcMxb::query() { return supplierStockRows(m_criteria, true); }

// ---- per supplier ----

frmRp_SupJhXsHzb::frmRp_SupJhXsHzb(QWidget *parent)
    : SupplierStockWindow(jhxsName, QStringLiteral("供应商进货销售汇总表"), jhxsLayout(), parent)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"refresh", "刷新"}, {"excel", "导出"},
              {"exit", "关闭"}});
    auto *labels = new QGridLayout(panel());
    dtpFromDate = reportframe::criteriaDateBox(panel(), "dtpFromDate");
    dtptoDate = reportframe::criteriaDateBox(panel(), "dtptoDate");
    labels->addWidget(lblTitle, 0, 0, 2, 1, Qt::AlignCenter);
    labels->addWidget(reportframe::namedLabel(panel(), "lblDate", "起始日期："), 0, 1);
    labels->addWidget(dtpFromDate, 0, 2);
    labels->addWidget(reportframe::namedLabel(panel(), "Label1", "截止日期："), 1, 1);
    labels->addWidget(dtptoDate, 1, 2);
    labels->setColumnStretch(0, 1);
    try {
        // The suffixes, with their odd capitals, must match those in closeEvent letter for letter,
        // or the stored dates would not be found.
        dtpFromDate->setDate(supStoredDate(".FromDAte"));
        dtptoDate->setDate(supStoredDate(".ToDAte"));
    } catch (const Error &e) {
        ui::showError(e);
    }
}

std::shared_ptr<db::Recordset> frmRp_SupJhXsHzb::query()
{
    // A null result tells FillData that the range was refused, and the rows already shown stay.
    if (!reportframe::datesInOrder(dtpFromDate, dtptoDate)) return nullptr;
    return supplierSummaryRows(dtpFromDate->date(), dtptoDate->date());
}

QStringList frmRp_SupJhXsHzb::headerCells() const
{
    return {supRange(dtpFromDate->date(), dtptoDate->date())};
}

// Stores both dates in the form supStoredDate parses. A failure to store is reported but does not
// keep the window open, as the base class still receives the event.
void frmRp_SupJhXsHzb::closeEvent(QCloseEvent *event)
{
    try {
        settings::SaveSetting(jhxsApp, jhxsSection, jhxsName + QStringLiteral(".FromDAte"),
                              dtpFromDate->date().toString(QStringLiteral("yyyy-MM-dd")));
        settings::SaveSetting(jhxsApp, jhxsSection, jhxsName + QStringLiteral(".ToDAte"),
                              dtptoDate->date().toString(QStringLiteral("yyyy-MM-dd")));
    } catch (const Error &e) {
        ui::showError(e);
    }
    SupplierStockWindow::closeEvent(event);
}

}  // namespace zq::purreport::Internal
