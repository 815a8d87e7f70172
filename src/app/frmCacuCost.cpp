/*
 * Shows three lists of the current month's costs on tabs, lets a user with the right correct an
 * average price in the first, and runs the whole re-costing. The column tables tie it together:
 * setUpGrids writes their field names into the grids as column keys, and fill later finds each
 * recordset field by those keys. Toolbar clicks arrive at actBar_ToolClick, which picks the loader
 * by the current tab. The loaders share FilterProductNo, which filterByProductNo sets for a single
 * load. The constructor leaves the grids with headings only and loads no rows.
 */
#include "app/frmCacuCost.h"

#include "app/appdata.h"
#include "app/module1.h"
#include "com/registry.h"
#include "common/notices.h"
#include "core/error.h"
#include "ui/flexgrid.h"
#include "ui/gridfit.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QApplication>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zq::app {

namespace {

// Also the prefix of the layout keys and the form name given to the print object, so a new name
// would look for saved layouts under other keys.
const char *const FormName = "frmCacuCost";

// The key is both the grid's column key and the name of the recordset field shown there. Columns
// without a caption must stay at the end of each table, because the page setup counts them off
// from there.
struct ColumnDef {
    const char *key;
    const char *caption;   // nullptr: an id column, always hidden
};

const ColumnDef ItemCostColumns[] = {
    {"FNumber", "商品代码"},      {"FName", "商品名称"},  {"FPp", "品牌"},
    {"FPurYear", "采购年度"},     {"FProductNo", "货号"}, {"FRetailPrice_1", "零售价1"},
    {"FPurPrice", "进价"},        {"FPrice", "加权平均价"}, {"FDiffPrice", "进价成本差"},
    {"FItemID", nullptr},
};

const ColumnDef PurchaseColumns[] = {
    {"FDate", "单据日期"},        {"FBillNo", "单据号码"}, {"FTranType", "单据类型"}, {"FNumber", "商品代码"},
    {"FName", "商品名称"},        {"FPp", "品牌"},         {"FPurYear", "采购年度"},  {"FProductNo", "货号"},
    {"FRetailPrice_1", "零售价1"}, {"Fqty", "数量"},        {"FPrice", "进价"},        {"FAmount", "金额"},
    {"FItemID", nullptr},         {"FInterID", nullptr},
};

// FPrice is the sale price here, the purchase price in PurchaseColumns and the monthly average in
// ItemCostColumns; the key alone does not tell which.
const ColumnDef IssueColumns[] = {
    {"FDate", "单据日期"},        {"FBillNo", "单据号码"},   {"FTranType", "单据类型"}, {"FNumber", "商品代码"},
    {"FName", "商品名称"},        {"FPp", "品牌"},           {"FPurYear", "采购年度"},  {"FProductNo", "货号"},
    {"FPurPrice", "进价"},        {"FRetailPrice_1", "零售价"}, {"FQty", "数量"},       {"FPrice", "售价"},
    {"FAmount", "金额"},          {"FUnitCost", "单位成本"}, {"FInterID", nullptr},    {"FEntryID", nullptr},
};

struct GridDef {
    const ColumnDef *columns;
    int count;
};

// Indexed like Flex and the tabs: entry 0 is the cost list, 1 the receipts without a price, 2 the
// issues without a cost. A change of order here has to be made in the tab captions and the loaders
// too.
const GridDef Grids[3] = {
    {ItemCostColumns, int(std::size(ItemCostColumns))},
    {PurchaseColumns, int(std::size(PurchaseColumns))},
    {IssueColumns, int(std::size(IssueColumns))},
};

// Tabs count from 0 but the keys from 1: tab 0 gives "frmCacuCost.1".
QString layoutKey(int index) { return QString::fromLatin1(FormName) + QLatin1Char('.') + QString::number(index + 1); }

// Prices (and, in the bill-line lists, amounts) show two decimals and
// nothing for 0; every other value shows as it is.
QString cellText(const QVariant &value, const QString &key, bool billList)
{
    // Matching a part of the name catches FPurPrice, FDiffPrice and FRetailPrice_1 alike.
    // FUnitCost matches neither word, so it shows with all its decimals.
    const QString k = key.toLower();
    const bool price = k.contains(QLatin1String("price")) || (billList && k.contains(QLatin1String("amount")));
    if (vb::isNull(value)) return {};
    // Only a true zero leaves the cell empty: 0.004 is not zero and shows as "0.00".
    if (price) return vb::toCurrency(value).isZero() ? QString() : vb::Format(value, QStringLiteral("0.00"));
    return vb::toText(value);
}

// Replaces the grid's rows by the recordset's, column by column through the
// column keys. A field missing from the result stops the filling there.
void fill(ui::FlexGrid *grid, db::Recordset &rs, bool billList)
{
    // One row is kept for the headings, so the first record lands in row 1. The keys are read from
    // the grid for each cell, not from the column tables, so the values still find their columns
    // after the user has moved them.
    grid->setRows(1);
    for (; !rs.Eof(); rs.MoveNext()) {
        const int row = grid->Rows();
        grid->setRows(row + 1);
        for (int c = 0; c < grid->Cols(); ++c) {
            const QString key = grid->ColKey(c);
            grid->setTextMatrix(row, c, cellText(rs[key].Value(), key, billList));
        }
    }
}

}  // namespace

// ---- frmFind ------------------------------------------------------------------

frmFind::frmFind(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("查找"));
    auto *label = new QLabel(QStringLiteral("商品货号："), this);
    label->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    cmdFind = new QPushButton(QStringLiteral("查找(&F)"), this);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    cmdFind->setDefault(true);
    auto *row = new QHBoxLayout(this);
    row->addWidget(label);
    row->addWidget(Text1, 1);
    row->addWidget(cmdFind);
    connect(cmdFind, &QPushButton::clicked, this, &frmFind::cmdFind_Click);
}

void frmFind::cmdFind_Click()
{
    if (Text1->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入查找货号！"), ui::mb::Information);
        Text1->setFocus();
        return;
    }
    // Both members are set before accept(), because the caller reads them once exec() has
    // returned.
    m_productNo = Text1->text();
    m_ok = true;
    accept();
}

// ---- frmCacuCost ----------------------------------------------------------------

frmCacuCost::frmCacuCost(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(FormName));
    setWindowTitle(QStringLiteral("商品成本表"));
    auto *box = new QVBoxLayout(this);
    actBar = new ui::ToolBands(this);
    actBar->setObjectName(QStringLiteral("actBar"));
    const QString band = QStringLiteral("actBar");
    actBar->addBand(band, ui::BandKind::ToolBar);
    // The keys are the strings that actBar_ToolClick compares; a tool added here does nothing
    // until it has a branch there.
    const struct {
        const char *key, *caption;
    } tools[] = {{"preview", "预览"}, {"print", "打印"},          {"pageset", "页面"},
                 {"excel", "导出"},   {"refresh", "刷新"},        {"filter", "查找款号"},
                 {"cacu", "重新计算成本"}, {"exit", "关闭"}};
    for (const auto &t : tools) actBar->addTool(band, QString::fromLatin1(t.key), QString::fromUtf8(t.caption));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    const char *const captions[] = {"商品成本表(&A)", "无进价的入库单(&B)", "无法计算成本商品明细(&C)"};
    for (int i = 0; i < 3; ++i) {
        Flex[i] = new ui::FlexGrid(SSTab1);
        Flex[i]->setObjectName(QStringLiteral("Flex_%1").arg(i));
        SSTab1->addTab(Flex[i], QString::fromUtf8(captions[i]));
    }
    box->addWidget(SSTab1, 1);
    m_waiting = new QLabel(this);
    m_waiting->setObjectName(QStringLiteral("lblWaiting"));
    m_waiting->hide();
    box->addWidget(m_waiting);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pgbCacu"));
    m_progress->setFormat(QStringLiteral("正在重新计算成本：%p%"));
    m_progress->hide();
    box->addWidget(m_progress);
    connect(actBar, &ui::ToolBands::ToolClick, this, &frmCacuCost::actBar_ToolClick);
    // Only the first grid is editable, so only it needs the edit handlers.
    connect(Flex[0], &ui::FlexGrid::BeforeEdit, this, &frmCacuCost::Flex0_BeforeEdit);
    connect(Flex[0], &ui::FlexGrid::AfterEdit, this, &frmCacuCost::Flex0_AfterEdit);
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value, since the loop variable is gone when a resize arrives.
        // The error is caught inside because an exception must not pass out of a slot into Qt's
        // event handling.
        connect(Flex[i], &ui::FlexGrid::AfterUserResize, this, [this, i](int, int) {
            try {
                SaveGridWidths(Flex[i], layoutKey(i), true);
            } catch (const Error &e) {
                ui::showError(e);
            }
        });
    }
    resize(900, 560);
    setUpGrids();
}

void frmCacuCost::setUpGrids()
{
    bool layouts = true;
    for (int i = 0; i < 3; ++i) {
        ui::FlexGrid *g = Flex[i];
        const GridDef &def = Grids[i];
        g->setCols(def.count);
        g->setRows(1);
        g->setFixedRows(1);
        g->setFixedCols(0);
        for (int c = 0; c < def.count; ++c) {
            g->setColKey(c, QString::fromLatin1(def.columns[c].key));
            if (def.columns[c].caption) g->setTextMatrix(0, c, QString::fromUtf8(def.columns[c].caption));
        }
        // The captions show whole unless the user's saved layout says otherwise.
        ui::widenToFit(g, 0, def.count - 1);
        // A saved layout that cannot be applied is reported once; the grids
        // keep their columns all the same.
        if (layouts) {
            try {
                SetGridFormat(g, layoutKey(i));
            } catch (const Error &e) {
                layouts = false;
                ui::showError(e);
            }
        }
        // After the layout, so that no saved layout shows an id.
        for (int c = 0; c < def.count; ++c) {
            if (!def.columns[c].caption) g->setColHidden(c, true);
        }
        g->setRowHeight(0, 420);
        g->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
        if (i == 0) {
            g->setExplorerBar(ui::FlexGrid::ExplorerSortMove);
            g->setEditable(ui::FlexGrid::EditKeyboardMouse);
        } else {
            g->setExplorerBar(ui::FlexGrid::ExplorerNone);
            g->setEditable(ui::FlexGrid::EditNone);
            g->setToolTip(QStringLiteral("双击查看明细表"));
        }
    }
}

void frmCacuCost::actBar_ToolClick(const QString &key)
{
    try {
        const int tab = SSTab1->currentIndex();
        if (key == QLatin1String("preview") || key == QLatin1String("print")) {
            // PrintCostGrid takes the flag by reference and writes back what the print object left
            // in it, hence a variable; the returned value is not used here.
            bool printNow = key == QLatin1String("print");
            PrintCostGrid(printNow);
        } else if (key == QLatin1String("pageset")) {
            // The hidden id columns stand last: one on the first tab, two on the others.
            ui::FlexGrid *g = Flex[tab];
            // The cost list has 10 columns and passes 9; the other two have 14 and 16 and pass 12
            // and 14.
            ShowPageSet(g, g->Cols() - (tab == 0 ? 1 : 2), layoutKey(tab));
        } else if (key == QLatin1String("refresh")) {
            SSTab1->setCurrentIndex(tab);
            if (tab == 0) LoadItemCosts();
            else if (tab == 1) LoadZeroPricePurchases();
            else LoadZeroCostIssues();
        } else if (key == QLatin1String("filter")) {
            // Nothing happens on the purchase tab: filterByProductNo loads the third list on the
            // third tab and the first list on any other.
            if (tab != 1) filterByProductNo();
        } else if (key == QLatin1String("cacu")) {
            CalculateCost();
        } else if (key == QLatin1String("exit")) {
            close();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmCacuCost::filterByProductNo()
{
    frmFind find(this);
    find.exec();
    if (!find.OK()) return;
    // The condition holds for this one load: the next refresh lists everything.
    FilterProductNo = find.ProductNo();
    const int tab = SSTab1->currentIndex();
    if (tab == 2) LoadZeroCostIssues();
    else LoadItemCosts();
    // Reached after a failed load as well, since the loaders show their own errors and do not
    // throw them on, so the filter cannot linger into the next refresh.
    FilterProductNo.clear();
}

void frmCacuCost::CalculateCost()
{
    try {
        // A refusal arrives as an Error and ends the method before the question is asked. The
        // question itself defaults to No, so a stray Enter starts nothing.
        CheckRight(QString::fromLatin1(CostChangeRight));
        if (ui::MsgBox(QStringLiteral("是否现在重新计算成本？"),
                       ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2) == ui::mb::No)
            return;
        ui::WaitCursor wait;
        m_progress->setValue(0);
        m_progress->show();
        // Saves and uploads go on meanwhile: each chunk is its own
        // transaction and holds only its own products.
        {
            // The destructor hides the bar on every way out of the block, also when recostMonth
            // throws; otherwise a half-filled bar would stay under the error message.
            struct Hide {
                QProgressBar *bar;
                ~Hide() { bar->hide(); }
            } hide{m_progress};
            data::recostMonth(GetConnString(), [this](int done, int total) {
                // The total is known only from the callback, and it must be set before the value:
                // QProgressBar ignores a value outside its range, so 150 of 300 would be lost
                // against the default maximum of 100.
                m_progress->setMaximum(total);
                m_progress->setValue(done);
                // Lets the bar repaint during the long run while clicks and keys are held back, so
                // the user cannot start a second run or close the window from inside this one.
                // They are delayed, not dropped.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        }
        // The tables here and every open stock balance show the new costs.
        LoadItemCosts();
        LoadZeroPricePurchases();
        LoadZeroCostIssues();
        // An error in recostMonth jumps past this line, so other windows hear only of a finished
        // costing. A list that failed to load does not stop it.
        emit common::notices().costsChanged();
        // The normal cursor comes back before the box opens, as the box waits for a click.
        wait.restore();
        ui::MsgBox(QStringLiteral("成本计算完成！"), ui::mb::Information);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmCacuCost::PrintCostGrid(bool &printNow)
{
    auto printer = com::createObject(QStringLiteral("XQDPrinter.DoPrint"));
    // One condition made of three empty texts. The inner list is wrapped in a QVariant so that it
    // stays a single element, and the outer list is wrapped again below so that it stays a single
    // argument.
    const QVariantList conditions{QVariant(QVariantList{QString(), QString(), QString()})};
    QVariantList args{printNow,
                      GetConnString(),
                      QString::fromLatin1(FormName),
                      QString(),
                      QVariant(conditions),
                      QVariant::fromValue(static_cast<QObject *>(Flex[SSTab1->currentIndex()]))};
    com::call(printer.get(), QStringLiteral("DoPrint"), args);
    // The argument list holds copies, so a flag changed by the call has to be fetched from it.
    printNow = args.value(0).toBool();
}

void frmCacuCost::showWaiting()
{
    const int waiting = data::productsWaitingForCost(GetConnString());
    // "正在计算" only while the server's worker makes them.
    QString said;
    // The worker is asked about only when something waits. With nothing waiting the text stays
    // empty and the line is hidden.
    if (waiting > 0)
        said = data::costingWorkerRuns(GetConnString())
                   ? QStringLiteral("有 %1 个商品的成本正在计算，稍后刷新即可看到。").arg(waiting)
                   : QStringLiteral("有 %1 个商品的成本尚未计算：本服务器没有运行成本计算程序，"
                                    "这些成本将在月底结帐或“重新计算成本”时算出。")
                         .arg(waiting);
    m_waiting->setText(said);
    m_waiting->setVisible(waiting > 0);
}

void frmCacuCost::LoadItemCosts()
{
    ui::WaitCursor wait;
    try {
        // Comes first and inside the try: if the count fails, the list is not loaded and the grid
        // keeps its earlier rows.
        showWaiting();
        auto rs = data::itemCosts(GetConnString(), {GetCurYear(), GetCurPeriod(), FilterProductNo});
        fill(Flex[0], rs, false);
    } catch (const Error &e) {
        // Here the wait cursor is declared outside the try and is still active in the handler, so
        // it is put back by hand before the message. In CalculateCost it belongs to the try block
        // and has ended by then.
        wait.restore();
        ui::showError(e);
    }
}

void frmCacuCost::LoadZeroPricePurchases()
{
    try {
        auto rs = data::zeroPricePurchases(GetConnString(), {GetCurYear(), GetCurPeriod(), FilterProductNo});
        // The last argument makes cellText treat FAmount like a price: two decimals, and an empty
        // cell for zero.
        fill(Flex[1], rs, true);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmCacuCost::LoadZeroCostIssues()
{
    try {
        auto rs = data::zeroCostIssues(GetConnString(), {GetCurYear(), GetCurPeriod(), FilterProductNo});
        fill(Flex[2], rs, true);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Setting cancel keeps the cell from being edited. The price column is found by its key because
// the user may have moved the columns of this grid.
void frmCacuCost::Flex0_BeforeEdit(int row, int col, bool &cancel)
{
    // Only the average price can be corrected, and only by those who may
    // change costs.
    if (col != Flex[0]->ColIndex(QStringLiteral("FPrice"))) {
        cancel = true;
        return;
    }
    try {
        CheckRight(QString::fromLatin1(CostChangeRight));
        // Flex0_AfterEdit compares with this text and puts it back when the entry is refused.
        m_textBeforeEdit = Flex[0]->TextMatrix(row, col);
    } catch (const Error &e) {
        cancel = true;
        ui::showError(e);
    }
}

void frmCacuCost::Flex0_AfterEdit(int row, int col)
{
    ui::FlexGrid *g = Flex[0];
    const QString typed = g->TextMatrix(row, col);
    // Leaving the cell as it was writes nothing: its text is the rounded
    // display, not a price anybody typed.
    if (typed == m_textBeforeEdit) return;
    // An emptied cell means a price of 0 and is saved as such; only text that is no number fails
    // to parse and is refused.
    const auto price = typed.trimmed().isEmpty() ? Currency() : Currency::parse(typed);
    if (!price) {
        ui::refuseNumber(g->TextMatrix(0, col));
        g->setTextMatrix(row, col, m_textBeforeEdit);
        return;
    }
    // A cost keeps four decimals: more would be rounded away unsaid.
    if (Currency::decimalsOf(typed) > 4) {
        ui::MsgBox(QStringLiteral("“%1”“%2”的小数太多：最多4位小数！").arg(g->TextMatrix(0, col).trimmed(), typed.trimmed()),
                   ui::mb::Information);
        g->setTextMatrix(row, col, m_textBeforeEdit);
        return;
    }
    try {
        // The product comes from the hidden id column of the same row, so the right one is saved
        // however the rows are sorted.
        const int itemId = g->TextMatrix(row, g->ColIndex(QStringLiteral("FItemID"))).toInt();
        data::setItemCost(GetConnString(), GetCurYear(), GetCurPeriod(), itemId, *price);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::app
