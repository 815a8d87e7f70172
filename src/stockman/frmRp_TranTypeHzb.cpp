/*
 * Asks for a date range, bill kinds and a grouping, then fills a grid with opening stock,
 * quantities in and out by bill kind, and closing stock. The dialog checks the input in
 * cmdOk_Click and holds the criteria; runCriteria copies them to the window through takeCriteria,
 * which lays the columns. FillData then queries with the same criteria and reads the recordset by
 * the grid's column keys, so the columns must be laid before it runs. The choices are kept through
 * stockManModule() and are back the next time the dialog opens.
 */
#include "stockman/frmRp_TranTypeHzb.h"

#include "core/error.h"
#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "reportframe/criteriadialog.h"
#include "stockman/runreport.h"
#include "stockman/stockmandata.h"
#include "stockman/summarygrid.h"
#include "stockman/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace zq::stockman {

using reportframe::shortDate;

namespace {

// Names this dialog to the settings store, the criteria frame and the condition builder, so
// changing it loses touch with what users have saved.
const QString kindDialog = QStringLiteral("frmRp_TranTypeHzb_1");
// Runs parallel to the rows of lstTranType: row i of the list is entry i here, separators
// included. The saved checks go by position too, so inserting or moving an entry shifts the
// meaning of checks already stored.
const struct {
    const char *text;
    int kind;   // 0: a separator
} kindEntries[] = {{"采购进货单", 112}, {"采购退货单", 114}, {"其他入库单", 115}, {"-----------", 0},
                   {"其他出库单", 125}, {"零售单", 99},      {"-----------", 0}, {"仓库调拨单", 31}};

}  // namespace

// Builds the controls first, then fills the kind list, then restores saved choices. That order
// matters because restoring walks the list rows and sets the controls. Init must still be called
// before the dialog is run, as the condition builder has no fields until then.
frmRp_TranTypeHzb_1::frmRp_TranTypeHzb_1(QWidget *parent) : QDialog(parent)
{
    stab = new QTabWidget(this);
    stab->setObjectName(QStringLiteral("stab"));
    auto *basic = new QWidget;
    auto *form = new QFormLayout(basic);
    txtFromDate = reportframe::criteriaDateBox(basic, "txtFromDate");
    txtToDate = reportframe::criteriaDateBox(basic, "txtToDate");
    for (QDateEdit *box : {txtFromDate, txtToDate}) box->setToolTip(QStringLiteral("F7:重置日期，双击跳出日历选择"));
    txtTotal = new QComboBox(basic);
    txtTotal->setObjectName(QStringLiteral("txtTotal"));
    // Being editable, the box can hold text that is not in its list. The window treats any text
    // other than 货号 as grouping by colour and size.
    txtTotal->setEditable(true);
    chkShowOnlyHappen = new QCheckBox(QStringLiteral("只显示有发生的商品"), basic);
    chkShowOnlyHappen->setObjectName(QStringLiteral("chkShowOnlyHappen"));
    Filter = new outside::ConditionBuilder(basic);
    Filter->setObjectName(QStringLiteral("Filter"));
    connect(Filter, &outside::ConditionBuilder::ShowMessage, this,
            [](const QString &text, int style) { ui::MsgBox(text, style); });
    form->addRow(QStringLiteral("起始日期："), txtFromDate);
    form->addRow(QStringLiteral("截止日期："), txtToDate);
    form->addRow(QStringLiteral("汇总依据："), txtTotal);
    form->addRow(chkShowOnlyHappen);
    form->addRow(Filter);
    stab->addTab(basic, QStringLiteral("基本条件"));
    auto *kinds = new QWidget;
    auto *kindLayout = new QVBoxLayout(kinds);
    lstTranType = new QListWidget(kinds);
    lstTranType->setObjectName(QStringLiteral("lstTranType"));
    xpcmdbutton5 = new QPushButton(QStringLiteral("全选(&S)"), kinds);
    xpcmdbutton5->setObjectName(QStringLiteral("xpcmdbutton5"));
    xpcmdbutton6 = new QPushButton(QStringLiteral("全清(&L)"), kinds);
    xpcmdbutton6->setObjectName(QStringLiteral("xpcmdbutton6"));
    kindLayout->addWidget(lstTranType);
    auto *kindButtons = new QHBoxLayout;
    kindButtons->addWidget(xpcmdbutton5);
    kindButtons->addWidget(xpcmdbutton6);
    kindLayout->addLayout(kindButtons);
    stab->addTab(kinds, QStringLiteral("高级条件"));
    auto *content = new QVBoxLayout;
    content->addWidget(stab);
    const auto buttons = reportframe::setUpCriteriaDialog(this, kindDialog, QStringLiteral("设置查询条件"), content, true);
    cmdOk = buttons.ok;
    cmdCancel = buttons.exit;
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOk, &QPushButton::clicked, this, &frmRp_TranTypeHzb_1::cmdOk_Click);

    // A separator takes no check.
    for (const auto &e : kindEntries) {
        // Passing the list as parent appends the item and gives the list ownership, so the rows
        // end up in table order.
        auto *item = new QListWidgetItem(QString::fromUtf8(e.text), lstTranType);
        // Setting a state is what makes Qt draw a check box; a separator never gets one and so
        // reads back as unchecked.
        if (e.kind) item->setCheckState(Qt::Unchecked);
        else item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    }
    connect(xpcmdbutton5, &QPushButton::clicked, this, [this] {
        // Separators are passed over because setting a state on them, even unchecked, would give
        // them a check box.
        for (int i = 0; i < lstTranType->count(); ++i)
            if (kindEntries[i].kind) lstTranType->item(i)->setCheckState(Qt::Checked);
    });
    connect(xpcmdbutton6, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < lstTranType->count(); ++i)
            if (kindEntries[i].kind) lstTranType->item(i)->setCheckState(Qt::Unchecked);
    });
    // An Error while reading settings is shown and construction still finishes; controls not yet
    // reached keep the state they were created with.
    try {
        // One flag per list row, separators included, joined by commas. For example
        // "1,0,0,0,0,1,0,0" checks 采购进货单 (row 0) and 零售单 (row 5). The two names are passed in the
        // opposite order to the settings below, and the destructor writes them the same way, so
        // both places must change together.
        const QStringList checks =
            stockManModule().criteriaSetting(QStringLiteral("SelectTranType"), "frmRp_TranTypeHzb_1").split(QLatin1Char(','));
        // Bounded by both lengths, so a missing or short setting leaves the remaining rows
        // unchecked and surplus flags are ignored.
        for (int i = 0; i < checks.size() && i < lstTranType->count(); ++i)
            if (kindEntries[i].kind)
                lstTranType->item(i)->setCheckState(checks[i] == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
        chkShowOnlyHappen->setChecked(stockManModule().criteriaSetting(kindDialog, "ShowOnlyHappen") == QLatin1String("1"));
        txtTotal->addItems({QStringLiteral("货号"), QStringLiteral("货号+尺码")});
        // Set after the items are added; with an editable box a remembered text shows even if it
        // matches no item.
        txtTotal->setCurrentText(stockManModule().criteriaSetting(kindDialog, "Total", QStringLiteral("货号")));
        const QDate today = QDate::currentDate();
        // The range starts as the current month to date: opened on 17 March, it runs from 1 March
        // to 17 March. Dates are not remembered between runs.
        txtFromDate->setDate(QDate(today.year(), today.month(), 1));
        txtToDate->setDate(today);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Call once after construction and before exec. The two lists run in parallel, caption i standing
// for expression i, and the fields are set before the saved condition is loaded.
void frmRp_TranTypeHzb_1::Init(const QStringList &captions, const QStringList &fields)
{
    Filter->SetFieldList(stockManModule().GetConnString(), captions, fields, kindDialog, QStringLiteral("ikpo"));
    Filter->LoadCondition();
}

// Saves the kind checks and the happened-only flag however the dialog was closed, cancel included,
// whereas the grouping and the condition are saved on a successful OK. The child controls can
// still be read here because Qt deletes them later, in the base destructor.
frmRp_TranTypeHzb_1::~frmRp_TranTypeHzb_1()
{
    // An exception leaving a destructor would end the program, so an Error stops here as a
    // message.
    try {
        QStringList checks;
        for (int i = 0; i < lstTranType->count(); ++i)
            checks << (lstTranType->item(i)->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
        stockManModule().keepCriteria(QStringLiteral("SelectTranType"), "frmRp_TranTypeHzb_1", checks.join(QLatin1Char(',')));
        stockManModule().keepCriteria(kindDialog, "ShowOnlyHappen", chkShowOnlyHappen->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    } catch (const Error &e) {
        ui::MsgBox(e.description());
    }
}

// Checks grouping, kinds, dates and condition in turn; the first failure shows a message and
// leaves the dialog open with m_ok still false. Nothing is saved or handed over until all four
// pass.
void frmRp_TranTypeHzb_1::cmdOk_Click()
{
    if (txtTotal->currentText().isEmpty()) {
        txtTotal->setFocus();
        ui::MsgBox(QStringLiteral("请选择汇总依据！"), ui::mb::Exclamation);
        return;
    }
    QStringList kinds;
    // Builds the list of kind numbers in table order: with 采购进货单 and 零售单 checked, TranType becomes
    // "112,99".
    for (int i = 0; i < lstTranType->count(); ++i)
        if (kindEntries[i].kind && lstTranType->item(i)->checkState() == Qt::Checked)
            kinds << QString::number(kindEntries[i].kind);
    if (kinds.isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择要查询的单据类型!"), ui::mb::Information);
        // Tab 1 holds the kind list, so the user lands where the choice is missing.
        stab->setCurrentIndex(1);
        return;
    }
    if (!txtFromDate->date().isValid() || !txtToDate->date().isValid()) {
        ui::MsgBox(QStringLiteral("请输入正确的日期！"), ui::mb::Exclamation);
        return;
    }
    try {
        TranTypeCriteria c;
        c.TranType = kinds.join(QLatin1Char(','));
        c.FromDate = txtFromDate->date();
        c.ToDate = txtToDate->date();
        bool valid = false;
        // GetCondition reports through valid whether the condition can be used; the flag is tested
        // below, before anything is stored.
        c.Querysql = Filter->GetCondition(valid);
        c.QueryCaption = Filter->ConditionTip();
        c.GroupBy = txtTotal->currentText();
        if (!valid) {
            ui::MsgBox(QStringLiteral("高级条件设置不正确！"), ui::mb::Exclamation);
            stab->setCurrentIndex(1);
            return;
        }
        stockManModule().keepCriteria(kindDialog, "Total", c.GroupBy);
        Filter->SaveCondition();
        c.ShowOnlyHappen = chkShowOnlyHappen->isChecked();
        // Set after both saves, so an Error thrown by either leaves m_ok false and the dialog
        // open. runCriteria relies on m_ok to know that m_criteria is filled.
        m_criteria = c;
        m_ok = true;
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Sets up the toolbar, frame options and title labels. The grid gets its columns later, in
// takeCriteria, since they depend on the chosen grouping.
frmRp_TranTypeHzb::frmRp_TranTypeHzb(QWidget *parent)
    : ReportWindow(stockManModule(), QStringLiteral("frmRp_TranTypeHzb"), QStringLiteral("商品分事务进出汇总表"),
                   QStringLiteral("frmRp_TranTypeHzb"), QString(), parent)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"excel", "导出"}, {"filter", "条件"},
              {"refresh", "刷新"}, {"stockmxz", "库存台帐"}, {"exit", "关闭"}});
    reportframe::FrameOptions frame;
    frame.narrowColumns = true;
    // Names the same tool key that onTool handles, so a double click and the button both lead to
    // the row's ledger.
    frame.doubleClickTool = QStringLiteral("stockmxz");
    setFrameOptions(frame);
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(QStringLiteral("商品分事务进出汇总表"));
    lblDate = new QLabel(QStringLiteral("报表日期："), panel());
    lblDate->setObjectName(QStringLiteral("lblDate"));
    Label1 = new QLabel(panel());
    Label1->setObjectName(QStringLiteral("Label1"));
    labels->addWidget(lblTitle, 0, 0, 1, 3, Qt::AlignCenter);
    labels->addWidget(lblDate, 1, 0);
    labels->addWidget(new QLabel(QStringLiteral("高级条件："), panel()), 1, 1);
    labels->addWidget(Label1, 1, 2);
    Flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    // headerCells returns this text, so it needs a value even before any criteria are taken.
    m_dateText = lblDate->text();
}

// Stores the criteria and lays the columns to match them. There are 15 columns when grouped by 货号
// and 17 with colour and size. The keys double as recordset field names in FillData, so a key
// changed here must match the query's result.
void frmRp_TranTypeHzb::takeCriteria(const TranTypeCriteria &c)
{
    m_criteria = c;
    m_dateText = QStringLiteral("起止日期：") + shortDate(c.FromDate) + QStringLiteral(" ～ ") + shortDate(c.ToDate);
    lblDate->setText(m_dateText);
    Label1->setText(c.QueryCaption);
    const QString in = QStringLiteral("入  库  数  量"), out = QStringLiteral("出  库  数  量");
    // Repeats one caption in both header rows; the bill kinds below carry a group caption above
    // their own instead.
    auto same = [](const char *key, const char *caption, bool figure = false) {
        return GridColumn{QString::fromLatin1(key), QString::fromUtf8(caption), QString::fromUtf8(caption), 1000, figure};
    };
    std::vector<GridColumn> cols{same("FNumber", "商品代码"), same("FName", "商品名称"), same("FUnit", "单位"),
                                 same("FProductNo", "货号")};
    // FillData picks its query by the same comparison. The two must agree, or the grid would ask
    // for colour and size from a result grouped without them.
    if (c.GroupBy != QStringLiteral("货号")) {
        cols.push_back(same("FColor", "颜色"));
        cols.push_back(same("FSize", "尺码"));
    }
    cols.push_back(same("FBegQty", "期初结存", true));
    // Transfers, kind 31, count on both sides: F31_1 among the incoming quantities and F31_2 among
    // the outgoing. All these columns are laid whatever kinds were checked.
    const struct {
        const char *key, *caption;
        bool in;
    } kinds[] = {{"F112", "进货单", true},   {"F114", "退货单", true},   {"F115", "其他入库单", true},
                 {"F31_1", "调拨入库", true}, {"FSumIn", "小计", true},   {"F99", "Pos单", false},
                 {"F125", "其他出库", false}, {"F31_2", "调拨出库", false}, {"FSumOut", "小计", false}};
    // The in flag chooses the upper caption, so the order of the table keeps each group's columns
    // side by side.
    for (const auto &k : kinds)
        cols.push_back({QString::fromLatin1(k.key), k.in ? in : out, QString::fromUtf8(k.caption), 1000, true});
    cols.push_back(same("FEndQty", "期末结存", true));
    layHeader(*Flex, cols);
    // Applied once the columns exist, as it works on the grid laid just above.
    stockManModule().SetGridFormat(Flex, QStringLiteral("frmRp_TranTypeHzb"), false);
}

// Returns false, with the window's criteria and columns untouched, unless the dialog was
// confirmed.
bool frmRp_TranTypeHzb::runCriteria()
{
    frmRp_TranTypeHzb_1 dialog(this);
    // The expressions use the aliases t3 for the product and t4 for the store, which the report
    // queries must provide.
    dialog.Init({QStringLiteral("仓库名称051)"), QStringLiteral("仓库代码050)"), QStringLiteral("商品代码040)"),
                 QStringLiteral("商品名称041)"), QStringLiteral("货号")},
                {QStringLiteral("t4.FName"), QStringLiteral("t4.FNumber"), QStringLiteral("t3.FNumber"),
                 QStringLiteral("t3.FName"), QStringLiteral("t3.FProductNo")});
    dialog.exec();
    // The result of exec is not used; isok turns true only at the end of a successful cmdOk_Click.
    if (!dialog.isok()) return false;
    // The dialog lives on the stack, so takeCriteria copies the criteria before it is destroyed.
    takeCriteria(dialog.criteria());
    return true;
}

// Runs the query that fits the grouping, appends the rows that pass the happened-only filter and
// closes with a total row. It depends on takeCriteria having laid the columns for the same
// criteria.
void frmRp_TranTypeHzb::FillData()
{
    ui::WaitCursor wait;
    const TranTypeCriteria &c = m_criteria;
    ReportData data;
    const QVariant result = c.GroupBy == QStringLiteral("货号")
                                ? data.GetTranType_Hzb_ProductNo(c.FromDate, c.ToDate, c.Querysql, c.TranType)
                                : data.GetTranType_Hzb_WithColor(c.FromDate, c.ToDate, c.Querysql, c.TranType);
    auto rs = result.value<db::RecordsetPtr>();
    // Drops the rows of an earlier run but keeps the two header rows; data starts at row 2.
    Flex->setRows(2);
    const int cols = Flex->Cols();
    // Splits text from figures: this is column 4 when grouped by 货号 and 6 with colour and size.
    // All columns from here to the right are read and summed as quantities, so a text column must
    // stay to its left.
    const int firstFigure = Flex->ColIndex(QStringLiteral("FBegQty"));
    // Indexed by grid column like figures below, so the slots of the text columns simply stay
    // unused.
    std::vector<Currency> totals(static_cast<size_t>(cols));
    for (; !rs->Eof(); rs->MoveNext()) {
        std::vector<Currency> figures(static_cast<size_t>(cols));
        bool moved = false;
        for (int col = firstFigure; col < cols; ++col) {
            figures[size_t(col)] = Currency::fromVariant(rs->value(Flex->ColKey(col)));
            const QString key = Flex->ColKey(col);
            // Opening and closing stock do not count as movement. A product with 10 at both ends
            // and zeros between is not moved, while one with 5 in and 5 out is, though its stock
            // ends where it began.
            if (key != QLatin1String("FBegQty") && key != QLatin1String("FEndQty") && !figures[size_t(col)].isZero())
                moved = true;
        }
        // "只显示有发生的商品": only rows that moved in the range.
        if (c.ShowOnlyHappen && !moved) continue;
        const int row = Flex->Rows();
        Flex->setRows(row + 1);
        for (int col = 0; col < cols; ++col) {
            if (col < firstFigure) {
                const QVariant v = rs->value(Flex->ColKey(col));
                if (!v.isNull()) Flex->setTextMatrix(row, col, v.toString());
            } else {
                Flex->setTextMatrix(row, col, quantityText(figures[size_t(col)]));
                // Reached only for rows that are shown, so with the filter on, the totals leave
                // out the stock of products that did not move.
                totals[size_t(col)] += figures[size_t(col)];
            }
        }
    }
    // With no data row there is no total row either, just the header.
    if (Flex->Rows() <= 2) return;
    const int row = Flex->Rows();
    Flex->setRows(row + 1);
    Flex->setTextMatrix(row, Flex->ColIndex(QStringLiteral("FName")), QStringLiteral("合计"));
    for (int col = firstFigure; col < cols; ++col) Flex->setTextMatrix(row, col, quantityText(totals[size_t(col)]));
}

// Takes product, colour and size from the current row and the dates from the criteria the report
// was run with.
QWidget *frmRp_TranTypeHzb::rowLedger()
{
    const int row = Flex->Row();
    if (row < Flex->FixedRows()) return nullptr;
    auto text = [&](const char *key) {
        const int col = Flex->ColIndex(QString::fromLatin1(key));
        // Grouped by 货号 the grid has no colour or size column, so those keys give an empty text
        // instead of a cell read at a negative index.
        return col < 0 ? QString() : Flex->TextMatrix(row, col);
    };
    return presetLedger(text("FNumber"), text("FColor"), text("FSize"), m_criteria.FromDate, m_criteria.ToDate,
                        QString(), this);
}

// Handles the ledger key and ignores all others; a null ledger, as on a header row, means nothing
// opens.
void frmRp_TranTypeHzb::onTool(const QString &key)
{
    if (key != QLatin1String("stockmxz")) return;
    if (QWidget *ledger = rowLedger()) {
        // Must precede show, since Qt does not apply a new modality to a window that is already
        // visible.
        ledger->setWindowModality(Qt::ApplicationModal);
        ledger->show();
    }
}

}  // namespace zq::stockman
