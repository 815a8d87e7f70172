/*
 * Shows the stock at a closing date as a cross table: rows are styles, categories or seasons with
 * categories, and each store in t_Stock has a quantity and an amount column. The dialog turns its
 * input into an FxCriteria, takeCriteria builds the columns from it and FillData spreads the
 * query's rows, one per store, over them. FillData relies on m_leftCols and on the quantity and
 * amount pairs standing side by side, so takeCriteria has to run first. Sums are kept as exact
 * values beside the grid, whose cells hold formatted text.
 */
#include "stockman/frmRp_StockFx.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "reportframe/criteriadialog.h"
#include "stockman/stockmandata.h"
#include "stockman/summarygrid.h"
#include "stockreport/mdlStockMan.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>

#include <map>

namespace zq::stockman {

using namespace stockreport::Internal;

namespace {

const QString fxDialog = QStringLiteral("frmRp_StockFx_1");
const QString fxSection = QStringLiteral("SaleReport");
// Remembered by place, so the order matters to saved settings. The two entries with 类别 are those
// that need a level.
const char *const fxGroupings[] = {"货号", "商品类别", "季节+商品类别"};

// The leading whole number of a text; 0 when it starts with none.
int leadingNumber(const QString &text)
{
    static const QRegularExpression lead(QStringLiteral("^\\s*([0-9]{1,6})"));
    const auto m = lead.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

}  // namespace

// Creates and connects the controls before it loads lists and settings, so that the restored level
// reaches the scroll bar through the handlers. An Error during loading is shown, and what was
// loaded before it stays.
frmRp_StockFx_1::frmRp_StockFx_1(QWidget *parent) : QDialog(parent)
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *basic = new QWidget;
    auto *form = new QFormLayout(basic);
    txtEndDate = reportframe::criteriaDateBox(basic, "txtEndDate");
    txtEndDate->setToolTip(QStringLiteral("F7:重置日期，双击跳出日历选择"));
    txtPriceStyle = new QComboBox(basic);
    txtPriceStyle->setObjectName(QStringLiteral("txtPriceStyle"));
    // The user may type the name of a price style that is not in the list; cmdOk_Click looks it
    // up.
    txtPriceStyle->setEditable(true);
    cmbTotal = new QComboBox(basic);
    cmbTotal->setObjectName(QStringLiteral("cmbTotal"));
    txtLevel = new QLineEdit(QStringLiteral("1"), basic);
    txtLevel->setObjectName(QStringLiteral("txtLevel"));
    QFont bold = txtLevel->font();
    bold.setBold(true);
    txtLevel->setFont(bold);
    vsLevel = new QScrollBar(Qt::Vertical, basic);
    vsLevel->setObjectName(QStringLiteral("vsLevel"));
    vsLevel->setRange(1, 10);
    vsLevel->setInvertedAppearance(true);
    auto *level = new QHBoxLayout;
    level->addWidget(txtLevel);
    level->addWidget(vsLevel);
    form->addRow(QStringLiteral("截止日期："), txtEndDate);
    form->addRow(QStringLiteral("价格类型："), txtPriceStyle);
    form->addRow(QStringLiteral("汇总依据："), cmbTotal);
    form->addRow(QStringLiteral("汇总级别："), level);
    SSTab1->addTab(basic, QStringLiteral("基本条件"));
    Filter = new outside::ConditionBuilder;
    Filter->setObjectName(QStringLiteral("Filter"));
    SSTab1->addTab(Filter, QStringLiteral("高级条件"));
    connect(Filter, &outside::ConditionBuilder::ShowMessage, this,
            [](const QString &text, int style) { ui::MsgBox(text, style); });
    auto *content = new QVBoxLayout;
    content->addWidget(SSTab1);
    const auto buttons = reportframe::setUpCriteriaDialog(this, fxDialog, QStringLiteral("库存统计分析表"), content, true);
    cmdOk = buttons.ok;
    cmdExit = buttons.exit;
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    connect(cmdOk, &QPushButton::clicked, this, &frmRp_StockFx_1::cmdOk_Click);
    connect(cmbTotal, &QComboBox::currentIndexChanged, this, [this] { cmbTotal_Click(); });
    // Moves the bar for whole numbers from 1 to 10. Other text, even "2级", stays in the box
    // without moving the bar.
    connect(txtLevel, &QLineEdit::textChanged, this, [this](const QString &text) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (ok && v >= vsLevel->minimum() && v <= vsLevel->maximum()) vsLevel->setValue(v);
    });
    // Leaves the text alone when it already stands for this level; otherwise the two handlers
    // would rewrite what the user is typing.
    connect(vsLevel, &QScrollBar::valueChanged, this, [this](int v) {
        if (leadingNumber(txtLevel->text()) != v) txtLevel->setText(QString::number(v));
    });

    try {
        for (const char *g : fxGroupings) cmbTotal->addItem(QString::fromUtf8(g));
        // The two lists are matched by position: the first caption, 货号, filters t4.FProductNo. The
        // queries that take the condition have to provide the aliases t4 and t5.
        Filter->SetFieldList(GetConnString(),
                             {QStringLiteral("货号"), QStringLiteral("商品代码040)"), QStringLiteral("商品名称041)"),
                              QStringLiteral("专卖店代码050)"), QStringLiteral("专卖店名称051)"),
                              QStringLiteral("采购年度"), QStringLiteral("采购季度"), QStringLiteral("适用人群")},
                             {QStringLiteral("t4.FProductNo"), QStringLiteral("t4.FNumber"), QStringLiteral("t4.FName"),
                              QStringLiteral("t5.FNumber"), QStringLiteral("t5.FName"), QStringLiteral("t4.FPurYear"),
                              QStringLiteral("t4.Fquarter"), QStringLiteral("t4.FSex")},
                             fxDialog, QStringLiteral("ikpo"));
        Filter->LoadCondition();
        const int total = criteriaSetting(fxDialog, "Total", QStringLiteral("0"), fxSection).toInt();
        // A place outside the list falls back to the first grouping.
        cmbTotal->setCurrentIndex(total >= 0 && total < cmbTotal->count() ? total : 0);
        cmbTotal_Click();
        // The level is kept under the prefix QtSaleHzb and not under this dialog's own name; the
        // destructor writes it back to the same place.
        txtLevel->setText(criteriaSetting(QStringLiteral("QtSaleHzb"), "Level", QStringLiteral("2"), fxSection));
        // Purchase prices only for those who may see them.
        if (CheckRight(QStringLiteral("702"), false)) txtPriceStyle->addItem(QStringLiteral("进价"));
        txtPriceStyle->addItem(QStringLiteral("零售价"));
        // Clears the selection that came with the first entry, so the user has to choose a price
        // type each time.
        txtPriceStyle->setCurrentIndex(-1);
        txtEndDate->setDate(QDate::currentDate());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Runs on cancel too, so level and grouping are kept in either case. An exception must not leave a
// destructor, hence the message here.
frmRp_StockFx_1::~frmRp_StockFx_1()
{
    try {
        keepCriteria(QStringLiteral("QtSaleHzb"), "Level", txtLevel->text(), fxSection);
        keepCriteria(fxDialog, "Total", QString::number(cmbTotal->currentIndex()), fxSection);
    } catch (const Error &e) {
        ui::MsgBox(e.description());
    }
}

void frmRp_StockFx_1::cmbTotal_Click()
{
    const bool levels = cmbTotal->currentText().contains(QStringLiteral("类别"));
    txtLevel->setEnabled(levels);
    vsLevel->setEnabled(levels);
}

// Checks the input in turn and returns with the dialog open at the first failure. m_criteria and
// m_ok are set after the last check, and the filter condition is saved only then.
void frmRp_StockFx_1::cmdOk_Click()
{
    try {
        FxCriteria c;
        c.TotalName = cmbTotal->currentText();
        c.EndDate = txtEndDate->date();
        bool valid = false;
        c.Querysql = Filter->GetCondition(valid);
        c.QueryTip = Filter->ConditionTip();
        const int level = leadingNumber(txtLevel->text());
        if (level > 4) {
            ui::MsgBox(QStringLiteral("最多允许4级!"), ui::mb::Exclamation);
            txtLevel->setFocus();
            return;
        }
        c.QueryLevel = level;
        const QString price = txtPriceStyle->currentText();
        if (price == QStringLiteral("零售价")) {
            c.PriceFieldName = QStringLiteral("FRetailPrice");
        } else if (price == QStringLiteral("进价") && CheckRight(QStringLiteral("702"), false)) {
            c.PriceFieldName = QStringLiteral("FPurPrice");
        } else if (!price.isEmpty()) {
            db::Connection cn(GetConnString());
            auto rs = cn.OpenRecordset(QStringLiteral("select FItemID from t_PriceStyle where FName = ? order by FNumber"),
                                       {price});
            // A style with FItemID 3 gives FPrice_3. An unknown name leaves the field name empty,
            // and the check below then asks for a price type.
            if (!rs->Eof()) c.PriceFieldName = QStringLiteral("FPrice_%1").arg(rs->value(0).toInt());
        }
        if (c.PriceFieldName.isEmpty()) {
            ui::MsgBox(QStringLiteral("请选择价格类型!"), ui::mb::Exclamation);
            txtPriceStyle->setFocus();
            return;
        }
        if (!valid) {
            ui::MsgBox(QStringLiteral("过滤条件设置不正确!"), ui::mb::Exclamation);
            // Brings up the page with the filter, which is where the input has to be corrected.
            SSTab1->setCurrentIndex(1);
            return;
        }
        // Covers both category groupings, whose columns and query are built from the level; a
        // level of 0 would leave no category column.
        if (c.TotalName.contains(QStringLiteral("类别")) && level < 1) {
            ui::MsgBox(QStringLiteral("请指定汇总级别!"), ui::mb::Exclamation);
            return;
        }
        c.PriceName = price;
        m_criteria = c;
        m_ok = true;
        Filter->SaveCondition();
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

frmRp_StockFx::frmRp_StockFx(QWidget *parent)
    : ReportWindow(stockModule(), QStringLiteral("frmRp_StockFx"), QStringLiteral("库存统计分析表"),
                   QStringLiteral("frmRp_StockFx"), QStringLiteral("库存统计分析表"), parent)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"excel", "导出"}, {"filter", "条件"}, {"refresh", "刷新"},
              {"pageset", "页面"}, {"exit", "关闭"}});
    reportframe::FrameOptions frame;
    frame.narrowColumns = true;
    setFrameOptions(frame);
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(QStringLiteral("库存统计分析表"));
    auto label = [this](const char *name, const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), panel());
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblDate = label("lblDate", "库存载止日期：");
    lblAmount = label("lblAmount", "金额类型：");
    lblOther = label("lblOther", "其他条件：");
    labels->addWidget(lblTitle, 0, 0, 1, 3, Qt::AlignCenter);
    labels->addWidget(lblDate, 1, 0);
    labels->addWidget(lblAmount, 1, 1);
    labels->addWidget(lblOther, 2, 0, 1, 3);
    Flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    m_amountRight = CheckRight(QStringLiteral("707"), false);
}

// If the dialog is left without OK nothing is filled in, and the window stays open without data.
void frmRp_StockFx::firstActivation()
{
    try {
        if (runCriteria()) FillData();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// The grouping is part of the key, as the columns on the left differ between groupings.
void frmRp_StockFx::afterColumnResize(int)
{
    SaveGridWidths(Flex, QStringLiteral("frmRp_StockFx") + m_criteria.TotalName, true);
}

void frmRp_StockFx::closeEvent(QCloseEvent *event)
{
    // An Error while saving is shown here so that the base class still gets the close event.
    try {
        SaveGridWidths(Flex, QStringLiteral("frmRp_StockFx") + m_criteria.TotalName, true);
    } catch (const Error &e) {
        ui::showError(e);
    }
    ReportWindow::closeEvent(event);
}

// Builds the header in two passes: the columns on the left first, then the same columns followed
// by a pair per store and, where wanted, the sum pair.
void frmRp_StockFx::takeCriteria(const FxCriteria &c)
{
    m_criteria = c;
    lblDate->setText(QStringLiteral("库存截止日期：") + shortDate(c.EndDate));
    lblAmount->setText(QStringLiteral("金额类型：") + c.PriceName + QStringLiteral("金额"));
    lblOther->setText(QStringLiteral("其他条件：") + c.QueryTip);

    std::vector<GridColumn> cols;
    bool totalPair = true;
    if (c.TotalName == QStringLiteral("货号")) {
        cols = {{QStringLiteral("FName"), QStringLiteral("品名"), QStringLiteral("品名"), 2000},
                {QStringLiteral("FUnit"), QStringLiteral("单位"), QStringLiteral("单位"), 500},
                {QStringLiteral("FProductNo"), QStringLiteral("货号"), QStringLiteral("货号"), 1200}};
    } else {
        if (c.TotalName == QStringLiteral("季节+商品类别"))
            cols.push_back({QStringLiteral("FQuarter"), QStringLiteral("季节"), QStringLiteral("季节"), 1300});
        // For seasons with level 2 the left columns are FQuarter, FLevelName1 and FLevelName2, so
        // m_leftCols becomes 3.
        for (int k = 1; k <= c.QueryLevel; ++k) {
            const QString caption = QStringLiteral("类别%1").arg(k);
            cols.push_back({QStringLiteral("FLevelName%1").arg(k), caption, caption, 1300});
        }
        // With a single level, the category groupings get no sum columns; FillData notices this by
        // the missing FSumQty.
        totalPair = c.QueryLevel >= 2;
    }
    m_leftCols = int(cols.size());
    layHeader(*Flex, cols);
    SetGridFormat(Flex, QStringLiteral("frmRp_StockFx"), false);
    // Takes over the widths the grid has now, because the second layHeader works from cols.
    for (int col = 0; col < m_leftCols; ++col) cols[size_t(col)].width = Flex->ColWidth(col);
    db::Connection cn(GetConnString());
    for (auto rs = cn.OpenRecordset(QStringLiteral("select FItemID, FName from t_Stock order by FNumber")); !rs->Eof();
         rs->MoveNext()) {
        const QString id = rs->value(0).toString(), name = rs->value(1).toString();
        // The store's id is part of both keys, such as FQty_7 and FAmount_7, which is how FillData
        // finds the columns for a record. The amount has to follow its quantity directly, since
        // the row sums step through the columns in twos.
        cols.push_back({QStringLiteral("FQty_") + id, name, QStringLiteral("库存数量"), 900, true});
        cols.push_back({QStringLiteral("FAmount_") + id, name, QStringLiteral("库存金额"), 1200, true});
    }
    if (totalPair) {
        cols.push_back({QStringLiteral("FSumQty"), QStringLiteral("合计"), QStringLiteral("库存数量"), 900, true});
        cols.push_back({QStringLiteral("FSumAmount"), QStringLiteral("合计"), QStringLiteral("库存金额"), 1200, true});
    }
    layHeader(*Flex, cols);
    // Amounts only with right 707.
    for (int col = m_leftCols; col < Flex->Cols(); ++col)
        if (Flex->ColKey(col).contains(QLatin1String("Amount"))) Flex->setColHidden(col, !m_amountRight);
}

bool frmRp_StockFx::runCriteria()
{
    frmRp_StockFx_1 dialog(this);
    dialog.exec();
    if (!dialog.isok()) return false;
    takeCriteria(dialog.criteria());
    return true;
}

QStringList frmRp_StockFx::headerCells() const { return {lblDate->text(), lblOther->text()}; }

// Turns records into table rows: a new row starts when the key changes, and the records that
// follow with the same key fill further store cells in it. The records therefore have to arrive
// with equal keys together, or a key would get a second row.
void frmRp_StockFx::FillData()
{
    const FxCriteria &c = m_criteria;
    if (c.TotalName.isEmpty()) return;
    ui::WaitCursor wait;
    Rp_StockFx data;
    RecordsetPtr rs;
    const bool byProduct = c.TotalName == QStringLiteral("货号");
    const bool byQuarter = c.TotalName == QStringLiteral("季节+商品类别");
    if (byProduct) rs = data.GetStockFx_WithProductNo(c.EndDate, c.PriceFieldName, c.Querysql);
    else if (byQuarter) rs = data.GetStockFx_Quarter(c.EndDate, c.QueryLevel, c.PriceFieldName, c.Querysql);
    else rs = data.GetStockFx_WithCateGory(c.EndDate, c.QueryLevel, c.PriceFieldName, c.Querysql);
    Flex->setRows(2);
    // Past this point there is at least one data row, since the first record always opens one. The
    // total row code below depends on that.
    if (rs->Eof()) return;
    const int cols = Flex->Cols();
    const QString amountPattern = byQuarter ? QStringLiteral("0.00") : QStringLiteral("#,0.00");
    // A style's products in one store add up in its cells.
    std::map<std::pair<int, int>, Currency> cells;
    // Adds to the exact sum and writes the cell anew from it, so rounding in the displayed text
    // never enters a later sum.
    auto add = [&](int row, int col, const Currency &v, bool amount) {
        Currency &sum = cells[{row, col}];
        sum += v;
        Flex->setTextMatrix(row, col, amount ? amountText(sum, amountPattern) : quantityText(sum, true));
    };
    QString lastKey;
    // An empty first key would equal the empty lastKey, and its figures would land in the second
    // header row; this flag forces a row for the first record.
    bool first = true;
    for (; !rs->Eof(); rs->MoveNext()) {
        QString key;
        QStringList left;
        if (byProduct) {
            key = rs->value("FProductNo").toString();
        } else {
            if (byQuarter) key = rs->value("FQuarter").toString();
            for (int k = 1; k <= c.QueryLevel; ++k) key += rs->value(QStringLiteral("FLevelName%1").arg(k)).toString();
        }
        if (first || key != lastKey) {
            first = false;
            lastKey = key;
            const int row = Flex->Rows();
            Flex->setRows(row + 1);
            // The left cells come from the record that opens the row; later records with the same
            // key add figures only.
            for (int col = 0; col < m_leftCols; ++col) {
                const QVariant v = rs->value(Flex->ColKey(col));
                if (!v.isNull()) Flex->setTextMatrix(row, col, v.toString());
            }
            if (!byProduct && key.contains(QStringLiteral("<小计>")))
                Flex->setCellBackColor(row, 0, row, cols - 1, SubtotalColor);
        }
        const int row = Flex->Rows() - 1;
        const QString store = rs->value("FStockID").toString();
        const int qtyCol = Flex->ColIndex(QStringLiteral("FQty_") + store);
        // A record without a store, or with one that has no column, still opens its row but adds
        // no figures.
        if (store.isEmpty() || qtyCol < 0) continue;
        add(row, qtyCol, Currency::fromVariant(rs->value("FQty")), false);
        const Currency amount = Currency::fromVariant(rs->value("FAmount"));
        // Without right 707 no amount enters the map, so the sums below work out at 0 for those
        // columns.
        if (m_amountRight && !amount.isZero())
            add(row, Flex->ColIndex(QStringLiteral("FAmount_") + store), amount, true);
    }
    const int sumQty = Flex->ColIndex(QStringLiteral("FSumQty"));
    // The index is negative when the sum pair was not laid out, and the row sums are then skipped.
    if (sumQty > 0) {
        for (int row = 2; row < Flex->Rows(); ++row) {
            Currency q, a;
            // With m_leftCols 3 and two stores, quantities stand in columns 3 and 5, amounts in 4
            // and 6, and sumQty is 7.
            for (int col = m_leftCols; col + 1 < sumQty; col += 2) {
                // Asks with count first, because the index operator of a map would add an entry
                // for a missing cell.
                q += cells.count({row, col}) ? cells[{row, col}] : Currency();
                a += cells.count({row, col + 1}) ? cells[{row, col + 1}] : Currency();
            }
            Flex->setTextMatrix(row, sumQty, quantityText(q, true));
            if (m_amountRight) Flex->setTextMatrix(row, sumQty + 1, amountText(a));
            // Stored as well as shown, so that the total row of the style report can add up the
            // sum columns like any store column.
            cells[{row, sumQty}] = q;
            cells[{row, sumQty + 1}] = a;
        }
    }
    // The style grouping gets a total row of its own, added up by column from the map. The loop
    // ends before the new row, so the total does not count itself.
    if (byProduct) {
        const int row = Flex->Rows();
        Flex->setRows(row + 1);
        Flex->setTextMatrix(row, 0, QStringLiteral("合计"));
        for (int col = Flex->ColIndex(QStringLiteral("FProductNo")) + 1; col < cols; ++col) {
            Currency sum;
            for (int r = 2; r < row; ++r) sum += cells.count({r, col}) ? cells[{r, col}] : Currency();
            Flex->setTextMatrix(row, col, Flex->ColKey(col).startsWith(QLatin1String("FQty_")) || Flex->ColKey(col) == QLatin1String("FSumQty")
                                              ? quantityText(sum, true)
                                              : amountText(sum, QStringLiteral("0.00")));
        }
        Flex->setCellBackColor(row, 0, row, cols - 1, TotalColor);
    } else {
        // The per-store totals (every level empty) are the last row.
        const int row = Flex->Rows() - 1;
        // Clears whatever the query put in the text cells before the label goes in; the total
        // colour then replaces a subtotal colour set in the loop.
        for (int col = 0; col < m_leftCols; ++col) Flex->setTextMatrix(row, col, QString());
        Flex->setTextMatrix(row, 0, QStringLiteral("合计"));
        Flex->setCellBackColor(row, 0, row, cols - 1, TotalColor);
    }
}

}  // namespace zq::stockman
