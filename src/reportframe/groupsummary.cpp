/*
 * Runs a summary from its criteria dialog to the filled grid. The dialog checks what was chosen
 * and passes a `GroupSummaryCriteria` to `confirm`; the window's `showCriteria` then writes the
 * labels and builds the columns, and `FillData` runs the library's query and lets its fill append
 * the rows. Columns must be built before the fill, which finds them by key. The fill's row kinds
 * stay in `m_kinds`, matched to the grid by position, and tell detail rows from sums for the
 * computed column. Dialog and window keep only a reference to the options, which must outlive
 * both.
 */
#include "reportframe/groupsummary.h"

#include "core/error.h"
#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "reportframe/calccolumn.h"
#include "reportframe/criteriawindow.h"
#include "reportframe/module.h"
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

namespace zq::reportframe {

namespace {

// Stands for no restriction: the lists show it, and `chosenOf` turns it back into the empty text
// that the criteria use.
const QString groupAll = QStringLiteral("(全部)");

QComboBox *groupListBox(QWidget *parent, const char *name, bool editable)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    // Otherwise Enter would add the typed text to the list as a new entry.
    if (editable) c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// Typed text need not be in the list; it is passed on trimmed.
QString chosenOf(const QComboBox *box)
{
    const QString text = box->currentText().trimmed();
    return text == groupAll ? QString() : text;
}

}  // namespace

frmRp_GroupHzb_1::frmRp_GroupHzb_1(ReportModule &module, const GroupSummaryOptions &options, QWidget *parent)
    : CriteriaDialog(parent), m_module(module), m_options(options)
{
    // Comes first: `cmdOK`, `Filter1` and the date boxes are null until it has run, and the rows
    // below go into the form it returns.
    const auto [basic, form] = layTabbedCriteria(this, {SSTab1, txtFromDate, txtToDate, Filter1, cmdOK, cmdExit},
                                                 m_options.dialogName, QStringLiteral("设置报表条件"), "Filter1");
    if (m_options.supplierBox) {
        txtSupplier = groupListBox(basic, "txtSupplier", true);
        form->addRow(QStringLiteral("供应商："), txtSupplier);
    }
    txtStock = groupListBox(basic, "txtStock", true);
    cmbTotal1 = groupListBox(basic, "cmbTotal1", false);
    cmbTotal2 = groupListBox(basic, "cmbTotal2", false);
    form->addRow(m_options.storeCaption, txtStock);
    form->addRow(QStringLiteral("汇总依据一："), cmbTotal1);
    form->addRow(QStringLiteral("汇总依据二："), cmbTotal2);
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_GroupHzb_1::cmdOK_Click);

    cmbTotal1->addItems(m_options.groupings);
    // The empty entry means one level. It shifts the list by one, so place 0 is the first grouping
    // in `cmbTotal1` but no grouping in `cmbTotal2`.
    cmbTotal2->addItem(QString());
    cmbTotal2->addItems(m_options.groupings);
    // An error here is shown and the dialog still opens; the steps after the failing one are
    // skipped.
    try {
        // A user bound to a store is offered his store alone.
        m_module.offerStores(txtStock, groupAll);
        if (txtSupplier) {
            QStringList suppliers{groupAll};
            db::Recordset rs;
            rs.Open(QStringLiteral("select FName from t_Supplier order by FNumber"), m_module.GetConnString());
            for (; !rs.Eof(); rs.MoveNext()) suppliers << rs["FName"].toString();
            txtSupplier->addItems(suppliers);
        }
        Filter1->SetFieldList(m_module.GetConnString(), m_options.fieldCaptions, m_options.fields,
                              m_options.dialogName, QStringLiteral("Ikpo"));
        Filter1->LoadCondition();
        // Both lists must be filled by now, since a place is checked against the box's count.
        restoreIndex(cmbTotal1, "Total");
        restoreIndex(cmbTotal2, "Total.2");
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// A place beyond the list leaves it without a selection.
void frmRp_GroupHzb_1::restoreIndex(QComboBox *box, const char *suffix)
{
    bool ok = false;
    const int i = m_module.criteriaSetting(m_options.groupingPrefix, suffix, QStringLiteral("0"), m_options.groupingSection)
                      .toInt(&ok);
    // In a list of 5, "4" selects the last entry, while "5", "-1" and text that is no number all
    // give -1.
    box->setCurrentIndex(ok && i >= 0 && i < box->count() ? i : -1);
}

// Keeps the place, not the caption, so a change in the order of `groupings` makes a remembered
// place mean another grouping. No selection is kept as -1, which `restoreIndex` reads back as no
// selection.
void frmRp_GroupHzb_1::keepIndex(const QComboBox *box, const char *suffix)
{
    m_module.keepCriteria(m_options.groupingPrefix, suffix, QString::number(box->currentIndex()),
                          m_options.groupingSection);
}

// Each failed check returns before `confirm`, so the user can correct the entry and try again.
void frmRp_GroupHzb_1::cmdOK_Click()
{
    try {
        const QString t1 = cmbTotal1->currentText(), t2 = cmbTotal2->currentText();
        // The box cannot be typed in, so its text is empty when nothing is selected, as after a
        // remembered place that no longer fits.
        if (t1.isEmpty()) {
            ui::MsgBox(QStringLiteral("请选择汇总依据！"), ui::mb::Exclamation);
            cmbTotal1->setFocus();
            return;
        }
        // The first is not empty here, so an empty second passes and means one level.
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
        // Filled by position in the order the struct declares. The last four are all plain
        // strings, so the compiler would not notice two of them swapped.
        const GroupSummaryCriteria criteria{txtFromDate->date(), txtToDate->date(), condition, Filter1->ConditionTip(),
                                            t1, t2, txtSupplier ? chosenOf(txtSupplier) : QString(),
                                            chosenOf(txtStock)};
        // Reached only with a condition that passed the check, so an invalid one is not
        // remembered.
        Filter1->SaveCondition();
        confirm(criteria);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// QDialog's `accept()` and `reject()` both end in `done`, so one override serves both.
void frmRp_GroupHzb_1::done(int result)
{
    // The groupings are remembered however the dialog closes.
    keepIndex(cmbTotal1, "Total");
    keepIndex(cmbTotal2, "Total.2");
    // Comes last, as it hides the dialog and emits its signals; the groupings are stored by then.
    QDialog::done(result);
}

frmRp_GroupHzb::frmRp_GroupHzb(ReportModule &module, const GroupSummaryOptions &options, QWidget *parent)
    : CriteriaWindow(module, options.name, options.title, options.name, options.title, parent), m_options(options)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"excel", "导出"}, {"filter", "条件"},
              {"refresh", "刷新"}});
    // Added between the two groups of tools to get its place before "辅助计算".
    if (m_options.profitTool) addTools({{"showml", "显示毛利"}});
    addTools({{"cacu", "辅助计算"}, {"exit", "关闭"}});
    FrameOptions frame;
    frame.narrowColumns = true;
    // Its profit tool shows the costs of what was sold.
    frame.costsSummed = m_options.profitTool;
    setFrameOptions(frame);
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(m_options.title);
    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, panel());
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblDate = label("lblDate", QStringLiteral("查询日期："));
    int col = 0;
    labels->addWidget(lblDate, 1, col++);
    if (m_options.supplierBox) {
        lblSupplier = label("lblSupplier", QStringLiteral("供应商："));
        labels->addWidget(lblSupplier, 1, col++);
    }
    lblStock = label("lblStock", m_options.storeLabel);
    labels->addWidget(lblStock, 1, col++);
    labels->addWidget(label("Label1", QStringLiteral("高级条件：")), 1, col++);
    lblQuerytip = label("lblQuerytip", QString());
    labels->addWidget(lblQuerytip, 1, col++);
    // Added last, when `col` holds the number of labels, so the title spans them all: 5 with the
    // supplier label, 4 without.
    labels->addWidget(lblTitle, 0, 0, 1, col, Qt::AlignCenter);
    // Row 0 is the header and the data begin at row 1, which `rowKind` relies on when it subtracts
    // 1.
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    Flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    if (m_options.moveColumns) {
        Flex->setSelectionMode(ui::FlexGrid::SelectionByRow);
        // Columns move by their header; rows keep their order, so subtotals
        // and the total stay under the rows they sum.
        Flex->setExplorerBar(ui::FlexGrid::ExplorerMove);
    }
    // Sorted rows are numbered again.
    connect(Flex, &ui::FlexGrid::AfterSort, this, [this](int, int) {
        // A grid without an `FOrder` column gives a negative index, and the loop ends before its
        // first pass.
        const int c = Flex->ColIndex(QStringLiteral("FOrder"));
        for (int r = 1; c >= 0 && r < Flex->Rows(); ++r) Flex->setTextMatrix(r, c, QString::number(r));
    });
    if (m_options.profitTool) {
        try {
            // Without the profit right the tool is not offered.
            if (!module.CheckRight(QStringLiteral("188"), false)) actBar->tool(QStringLiteral("showml")).setVisible(false);
        } catch (const Error &e) {
            ui::showError(e);
        }
    }
}

// The caller owns the dialog, so the options' `newDialog` must return a fresh object that nothing
// else deletes. Having this window as parent does no harm: a deleted QObject leaves its parent's
// list of children.
std::unique_ptr<frmRp_GroupHzb_1> frmRp_GroupHzb::newDialog()
{
    return std::unique_ptr<frmRp_GroupHzb_1>(m_options.newDialog ? m_options.newDialog(this)
                                                                 : new frmRp_GroupHzb_1(module(), m_options, this));
}

void frmRp_GroupHzb::showCriteria()
{
    const GroupSummaryCriteria &c = m_criteria;
    const bool all = m_options.labelsNameAll;
    lblDate->setText(rangeText(QStringLiteral("查询日期："), c.FromDate, c.ToDate));
    // The label exists only with the options' supplier box.
    if (lblSupplier)
        lblSupplier->setText(QStringLiteral("供应商：") + (all && c.Supplier.isEmpty() ? groupAll : c.Supplier));
    lblStock->setText(m_options.storeLabel + (all && c.Stock.isEmpty() ? groupAll : c.Stock));
    lblQuerytip->setText(all && c.QueryCaption.isEmpty() ? QStringLiteral("(无)") : c.QueryCaption);
    // Each pair of groupings keeps a layout of its own.
    setFormatKey(m_options.name + c.TotalName1 + c.TotalName2);
    // Needs the format key set just before, as it applies the layout stored under `formatKey()`.
    buildColumns();
}

// Lists the columns first and then lays them on the grid, so the column count is known before keys
// and captions are set. The rows go as well, and `m_kinds` with them.
void frmRp_GroupHzb::buildColumns()
{
    struct Col {
        QString key, caption;
    };
    std::vector<Col> cols;
    auto grouping = [&](const QString &caption, const QString &key) {
        // The column keeps the key `FTotal1` or `FTotal2`, but its caption becomes "会员卡号", by
        // which `writeGroupCells` knows to read `FVipNo` instead.
        if (caption == QStringLiteral("会员")) {
            cols.push_back({key, QStringLiteral("会员卡号")});
            cols.push_back({QStringLiteral("FOwner"), QStringLiteral("持卡人")});
            return;
        }
        cols.push_back({key, caption});
        // These keys are the field names the grouping's detail columns bring, so `writeGroupCells`
        // can copy them by name.
        if (caption == QStringLiteral("商品代码")) {
            cols.push_back({QStringLiteral("FName"), QStringLiteral("品名")});
            cols.push_back({QStringLiteral("FProductNo"), QStringLiteral("货号")});
            cols.push_back({QStringLiteral("FUnit"), QStringLiteral("单位")});
        }
    };
    grouping(m_criteria.TotalName1, QStringLiteral("FTotal1"));
    // Made even without a second grouping, so that a lookup of `FTotal2` finds a column; it is
    // hidden further down.
    grouping(m_criteria.TotalName2, QStringLiteral("FTotal2"));
    // With "商品代码" and "颜色" this is 5: code, name, product number, unit and colour are columns 0 to
    // 4, aligned left, and the figures start at 5.
    const int figuresFrom = int(cols.size());
    for (const auto &[key, caption] : m_options.figures) cols.push_back({QString::fromLatin1(key), QString::fromUtf8(caption)});
    Flex->setRows(1);
    Flex->setCols(int(cols.size()));
    for (int c = 0; c < Flex->Cols(); ++c) {
        Flex->setColKey(c, cols[size_t(c)].key);
        Flex->setTextMatrix(0, c, cols[size_t(c)].caption);
        // Columns are reused between criteria, so one hidden for the last choice has to be shown
        // again.
        Flex->setColHidden(c, false);
        Flex->setColAlignment(c, c < figuresFrom ? ui::FlexGrid::AlignLeftCenter : ui::FlexGrid::AlignRightCenter);
    }
    module().SetGridFormat(Flex, formatKey(), false);
    Flex->setCellAlignment(0, 0, 0, Flex->Cols() - 1, ui::FlexGrid::AlignCenterCenter);
    // Set after the layout is applied, so the criteria have the last word on whether the second
    // level shows.
    Flex->setColHidden(Flex->ColIndex(QStringLiteral("FTotal2")), m_criteria.TotalName2.isEmpty());
    if (m_options.headerHeight > 0) Flex->setRowHeight(0, m_options.headerHeight);
    m_kinds.clear();
    afterPageSet();
}

void frmRp_GroupHzb::writeGroupCells(int row, db::Recordset &record)
{
    // Everything left of `FQty` counts as a grouping column. Were there no such column, the index
    // would be negative and nothing would be written.
    const int figures = Flex->ColIndex(QStringLiteral("FQty"));
    for (int c = 0; c < figures; ++c) {
        QString key = Flex->ColKey(c);
        if (Flex->TextMatrix(0, c) == QStringLiteral("会员卡号")) key = QStringLiteral("FVipNo");
        // A column the record has no field for keeps its cell as it is, so a query need not return
        // every detail column.
        if (record.Fields().contains(key)) Flex->setTextMatrix(row, c, record[key].toString());
    }
}

void frmRp_GroupHzb::FillData()
{
    ui::WaitCursor wait;
    // Runs before the grid is touched: if the query throws, the old rows and their kinds are still
    // in place.
    auto rs = m_options.query(m_criteria);
    Flex->setRedraw(false);
    // Rows and kinds are emptied together, because `rowKind(1)` reads the first kind, `rowKind(2)`
    // the second, and so on.
    Flex->setRows(1);
    m_kinds.clear();
    GroupFillOptions options;
    // With one level, `fillGroups` writes no subtotals, only the detail rows and the total.
    options.twoLevels = !m_criteria.TotalName2.isEmpty();
    options.subtotalNamesGroup = m_options.subtotalNamesGroup;
    try {
        // A computed column stays, its cells empty until computed again.
        m_kinds = m_options.fill(*this, *rs, options);
    } catch (...) {
        // The grid would stay frozen if the error left with drawing switched off.
        Flex->setRedraw(true);
        throw;
    }
    // Before drawing resumes, so that withheld columns are already hidden when the new rows
    // appear.
    afterPageSet();
    Flex->setRedraw(true);
}

// The right is asked on each call, not stored, and only for a library that names price columns.
QStringList frmRp_GroupHzb::withheldColumns() const
{
    if (m_options.purPriceColumns.isEmpty() || module().CanSeePurPrice()) return {};
    return m_options.purPriceColumns;
}

// Without the purchase-price right its columns stay out of sight, also
// after a page setup showed them.
void frmRp_GroupHzb::afterPageSet()
{
    for (const QString &key : withheldColumns()) {
        const int col = Flex->ColIndex(key);
        // A key that is not among the current columns is passed over.
        if (col >= 0) Flex->setColHidden(col, true);
    }
}

void frmRp_GroupHzb::CacuColumn(const QString &formula, const QString &caption)
{
    // The qualified name is needed: inside the class, the member `AddCalcColumn` hides the free
    // function. Only detail rows are passed as rows to compute, not subtotals or the total.
    reportframe::AddCalcColumn(*Flex, formula, caption, [this](int row) { return rowKind(row) == RowKind::Item; },
                               withheldColumns());
    // Done over the whole header again, as the added column's caption should be centred like the
    // rest.
    Flex->setCellAlignment(0, 0, 0, Flex->Cols() - 1, ui::FlexGrid::AlignCenterCenter);
}

void frmRp_GroupHzb::onTool(const QString &key)
{
    if (key == QLatin1String("showml")) {
        // The refill runs the query and the fill again, so a fill that asks `costShown()` works
        // with the new state.
        if (toggleProfit()) FillData();
    } else if (key == QLatin1String("cacu")) {
        runCalcTool([this](int row) { return rowKind(row) == RowKind::Item; }, withheldColumns());
        Flex->setCellAlignment(0, 0, 0, Flex->Cols() - 1, ui::FlexGrid::AlignCenterCenter);
    }
}

// The dates come first; supplier and store follow only where the options ask for them, with the
// text the panel shows.
QStringList frmRp_GroupHzb::headerCells() const
{
    QStringList cells{lblDate->text()};
    if (m_options.criteriaInHeader) {
        if (lblSupplier) cells << lblSupplier->text();
        cells << lblStock->text();
    }
    return cells;
}

QString frmRp_GroupHzb::exportTitle() const { return lblTitle->text(); }

}  // namespace zq::reportframe
