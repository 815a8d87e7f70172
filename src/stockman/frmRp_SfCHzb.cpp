/*
 * Asks for criteria in a dialog and shows opening stock, receipts, issues and closing stock by
 * style, style and size, store or category. cmdOk_Click checks the input and only then fills
 * m_criteria and sets m_ok; runCriteria hands the result to takeCriteria, which lays out the
 * columns, and FillData runs the matching query of Rp_Sfc. Column keys double as field names of
 * the recordset, so the layout has to stand before data is filled in. The grouping's caption
 * itself selects columns and query, so its spelling has to agree throughout.
 */
#include "stockman/frmRp_SfCHzb.h"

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

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

#include <cmath>

namespace zq::stockman {

using namespace stockreport::Internal;

namespace {

const QString sfcDialog = QStringLiteral("frmRp_SfcHzb_1");
const QString allStores = QStringLiteral("(全部仓库)");
// The choice is remembered by its place in this list, so a new entry belongs at the end if saved
// places are to keep their meaning.
const char *const sfcGroupings[] = {"货号", "货号+尺码", "专卖店", "商品类别"};

}  // namespace

// Reads the level as a number and rounds it: "3" gives 3, "2.5" gives 2 and "3.5" gives 4. Text
// that is no number, not finite or beyond a million in size gives 0, which keeps the conversion to
// int in range and counts as no level in cmdOk_Click.
int levelOfText(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > 1e6) return 0;
    return int(std::nearbyint(value));   // half to even under the default rounding mode
}

// Builds and connects the controls first and loads lists and settings last, so that a restored
// level runs through the handlers and moves the scroll bar too. An Error during loading is shown,
// and the dialog keeps what was loaded up to then.
frmRp_SfcHzb_1::frmRp_SfcHzb_1(QWidget *parent) : QDialog(parent)
{
    stab = new QTabWidget(this);
    stab->setObjectName(QStringLiteral("stab"));
    auto *basic = new QWidget;
    auto *form = new QFormLayout(basic);
    txtFromDate = reportframe::criteriaDateBox(basic, "txtFromDate");
    txtToDate = reportframe::criteriaDateBox(basic, "txtToDate");
    for (QDateEdit *box : {txtFromDate, txtToDate}) box->setToolTip(QStringLiteral("F7:重置日期，双击跳出日历选择"));
    auto combo = [&](const char *name) {
        auto *c = new QComboBox(basic);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    txtStock = combo("txtStock");
    cmbPrice = combo("cmbPrice");
    cmbTotal = combo("cmbTotal");
    txtLevel = new QLineEdit(QStringLiteral("1"), basic);
    txtLevel->setObjectName(QStringLiteral("txtLevel"));
    QFont bold = txtLevel->font();
    bold.setBold(true);
    txtLevel->setFont(bold);
    VsLevel = new QScrollBar(Qt::Vertical, basic);
    VsLevel->setObjectName(QStringLiteral("VsLevel"));
    VsLevel->setRange(1, 10);
    // Puts the minimum at the bottom, so that moving the bar up raises the level.
    VsLevel->setInvertedAppearance(true);
    auto *level = new QHBoxLayout;
    level->addWidget(txtLevel);
    level->addWidget(VsLevel);
    form->addRow(QStringLiteral("起始日期："), txtFromDate);
    form->addRow(QStringLiteral("截止日期："), txtToDate);
    form->addRow(QStringLiteral("仓库名称："), txtStock);
    form->addRow(QStringLiteral("单价类型："), cmbPrice);
    form->addRow(QStringLiteral("汇总依据："), cmbTotal);
    form->addRow(QStringLiteral("汇总级别："), level);
    stab->addTab(basic, QStringLiteral("基本条件"));
    Filter = new outside::ConditionBuilder;
    Filter->setObjectName(QStringLiteral("Filter"));
    stab->addTab(Filter, QStringLiteral("高级条件"));
    connect(Filter, &outside::ConditionBuilder::ShowMessage, this,
            [](const QString &text, int style) { ui::MsgBox(text, style); });
    auto *content = new QVBoxLayout;
    content->addWidget(stab);
    const auto buttons = reportframe::setUpCriteriaDialog(this, sfcDialog, QStringLiteral("过滤"), content, true);
    cmdOk = buttons.ok;
    cmdCancel = buttons.exit;
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOk, &QPushButton::clicked, this, &frmRp_SfcHzb_1::cmdOk_Click);
    connect(cmbTotal, &QComboBox::currentIndexChanged, this, [this] { cmbTotal_Click(); });
    // Text and bar follow each other. A whole number from 1 to 10 moves the bar; other input, such
    // as "12" or an empty text, leaves the bar alone and stays in the box for cmdOk_Click to
    // judge.
    connect(txtLevel, &QLineEdit::textChanged, this, [this](const QString &text) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (ok && v >= VsLevel->minimum() && v <= VsLevel->maximum()) VsLevel->setValue(v);
    });
    // Rewrites the text only when it stands for another level, which ends the round trip: typing
    // "2" moves the bar to 2, the comparison then finds 2 and the typed text stays untouched.
    connect(VsLevel, &QScrollBar::valueChanged, this, [this](int v) {
        if (levelOfText(txtLevel->text()) != v) txtLevel->setText(QString::number(v));
    });

    try {
        const QDate today = QDate::currentDate();
        // The range starts out as the current month up to today: on 17 May it runs from 1 May to
        // 17 May.
        txtFromDate->setDate(QDate(today.year(), today.month(), 1));
        txtToDate->setDate(today);
        txtStock->addItems(storeChoices(allStores));
        for (const char *g : sfcGroupings) cmbTotal->addItem(QString::fromUtf8(g));
        const int total = criteriaSetting(sfcDialog, "Total", QStringLiteral("0")).toInt();
        // A place outside the list clears the selection, and cmdOk_Click then refuses to go on
        // until a grouping is picked.
        cmbTotal->setCurrentIndex(total >= 0 && total < cmbTotal->count() ? total : -1);
        cmbTotal_Click();
        // Purchase prices only for those who may see them.
        if (CheckRight(QStringLiteral("702"), false)) cmbPrice->addItem(QStringLiteral("进价"));
        cmbPrice->addItem(QStringLiteral("零售价"));
        db::Connection cn(GetConnString());
        for (auto rs = cn.OpenRecordset(QStringLiteral("select FName from t_PriceStyle order by FNumber")); !rs->Eof();
             rs->MoveNext())
            cmbPrice->addItem(rs->value(0).toString());
        // The setting is a place in the list, so it can be applied only once the list is complete.
        // A place outside it leaves the first entry selected.
        const int price = criteriaSetting(sfcDialog, "Price", QStringLiteral("0")).toInt();
        if (price >= 0 && price < cmbPrice->count()) cmbPrice->setCurrentIndex(price);
        txtLevel->setText(criteriaSetting(sfcDialog, "Level", QStringLiteral("1")));
        // Captions and fields belong together by position: the third caption, 商品货号, filters
        // t5.FProductNo. The queries that receive the condition have to use the alias t5.
        Filter->SetFieldList(GetConnString(),
                             {QStringLiteral("商品代码040)"), QStringLiteral("商品名称041)"), QStringLiteral("商品货号"),
                              QStringLiteral("采购年度"), QStringLiteral("采购季度"), QStringLiteral("适用群体")},
                             {QStringLiteral("t5.FNumber"), QStringLiteral("t5.FName"), QStringLiteral("t5.FProductNo"),
                              QStringLiteral("t5.FPurYear"), QStringLiteral("t5.FQuarter"), QStringLiteral("t5.FSex")},
                             sfcDialog, QStringLiteral("ikpo"));
        Filter->LoadCondition();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Keeps the choices on cancel as well as on OK, while the filter condition is saved by cmdOk_Click
// alone. Errors are handled here because an exception that leaves a destructor ends the program.
frmRp_SfcHzb_1::~frmRp_SfcHzb_1()
{
    try {
        keepCriteria(sfcDialog, "Total", QString::number(cmbTotal->currentIndex()));
        keepCriteria(sfcDialog, "Level", txtLevel->text());
        keepCriteria(sfcDialog, "Price", QString::number(cmbPrice->currentIndex()));
    } catch (const Error &e) {
        ui::MsgBox(e.description());
    }
}

// Of the groupings offered, only the category one contains this text, so the level inputs are
// disabled for the others.
void frmRp_SfcHzb_1::cmbTotal_Click()
{
    const bool levels = cmbTotal->currentText().contains(QStringLiteral("类别"));
    txtLevel->setEnabled(levels);
    VsLevel->setEnabled(levels);
}

// A failed check shows a message and returns with the dialog still open. The criteria are gathered
// in a local value and copied to m_criteria after the last check, so refused input never reaches
// the caller.
void frmRp_SfcHzb_1::cmdOk_Click()
{
    if (cmbTotal->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("请选择汇总依据！"), ui::mb::Exclamation);
        return;
    }
    const bool byCategory = cmbTotal->currentText() == QStringLiteral("商品类别");
    const int level = levelOfText(txtLevel->text());
    if (byCategory && level < 1) {
        ui::MsgBox(QStringLiteral("请选择汇总级别！"), ui::mb::Exclamation);
        txtLevel->setFocus();
        return;
    }
    // Bar and text box accept higher levels, so the limit of 4 is enforced here. Other groupings
    // skip both level checks.
    if (byCategory && level > 4) {
        ui::MsgBox(QStringLiteral("级别不能大于4！"), ui::mb::Exclamation);
        return;
    }
    try {
        SfcCriteria c;
        c.StockName = txtStock->currentText();
        const QVariant store = storeFilter(c.StockName, allStores);
        // A null store filter becomes StockID 0.
        c.StockID = store.isNull() ? 0 : store.toInt();
        c.FromDate = txtFromDate->date();
        c.ToDate = txtToDate->date();
        bool valid = false;
        c.Querysql = Filter->GetCondition(valid);
        // Turns the caption into the name of a price column. Other captions are looked up in
        // t_PriceStyle, where the lowest FNumber wins among equal names; an FItemID of 3 gives
        // FPrice_3. The caption is bound as a parameter, and just the integer id becomes part of
        // the column name.
        const QString price = cmbPrice->currentText();
        if (price == QStringLiteral("进价")) {
            c.FieldName = QStringLiteral("FPurPrice");
        } else if (price == QStringLiteral("零售价")) {
            c.FieldName = QStringLiteral("FRetailPrice");
        } else {
            db::Connection cn(GetConnString());
            auto rs = cn.OpenRecordset(QStringLiteral("select FItemID from t_PriceStyle where FName = ? order by FNumber"),
                                       {price});
            if (rs->Eof()) {
                ui::MsgBox(QStringLiteral("请选择价格类型!"), ui::mb::Exclamation);
                cmbPrice->setFocus();
                return;
            }
            c.FieldName = QStringLiteral("FPrice_%1").arg(rs->value(0).toInt());
        }
        c.PriceStyle = price;
        if (!valid) {
            ui::MsgBox(QStringLiteral("高级条件设置不准确！"), ui::mb::Exclamation);
            return;
        }
        c.QueryCaption = Filter->ConditionTip();
        c.TotalName = cmbTotal->currentText();
        c.QueryLevel = level;
        m_criteria = c;
        m_ok = true;
        Filter->SaveCondition();
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

frmRp_SfCHzb::frmRp_SfCHzb(QWidget *parent)
    : ReportWindow(stockModule(), QStringLiteral("frmRp_SfCHzb"), QStringLiteral("商品收发存汇总表"),
                   QStringLiteral("frmRp_SfCHzb"), QStringLiteral("商品收发存汇总表"), parent)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"excel", "导出"}, {"filter", "条件"}, {"pageset", "页面"},
              {"refresh", "刷新"}, {"exit", "关闭"}});
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(QStringLiteral("商品收发存汇总表"));
    auto label = [this](const char *name, const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), panel());
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblDate = label("lblDate", "日期：");
    lblAmount = label("lblAmount", "金额类型：");
    lblFilter = label("lblFilter", "");
    labels->addWidget(lblTitle, 0, 0, 1, 4, Qt::AlignCenter);
    labels->addWidget(label("Label1", "高级条件："), 1, 0);
    labels->addWidget(lblFilter, 1, 1);
    labels->addWidget(lblDate, 2, 0);
    labels->addWidget(lblAmount, 2, 2);
    Flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    // Gives the grid two header rows and three blank columns until takeCriteria lays out the real
    // ones.
    layHeader(*Flex, {{QString(), QString(), QString()}, {QString(), QString(), QString()}});
    // Read once, so the answer holds for the life of the window.
    m_amountRight = CheckRight(QStringLiteral("707"), false);
}

void frmRp_SfCHzb::takeCriteria(const SfcCriteria &c)
{
    m_criteria = c;
    // The grouping is part of the format key because the columns differ from one grouping to the
    // next.
    setFormatKey(QStringLiteral("frmRp_SfCHzb") + c.TotalName);
    lblFilter->setText(c.QueryCaption);
    lblAmount->setText(QStringLiteral("金额类型：") + c.PriceStyle + QStringLiteral("金额"));
    lblDate->setText(QStringLiteral("报表日期：") + shortDate(c.FromDate) + QStringLiteral(" ～ ") + shortDate(c.ToDate));

    std::vector<GridColumn> cols;
    const QString name = QStringLiteral("品名"), unit = QStringLiteral("单位"), style = QStringLiteral("货号");
    if (c.TotalName == QStringLiteral("货号") || c.TotalName == QStringLiteral("货号+尺码")) {
        cols = {{QStringLiteral("FName"), name, name, 2000},
                {QStringLiteral("FUnit"), unit, unit, 600},
                {QStringLiteral("FProductNo"), style, style, 1200}};
        if (c.TotalName == QStringLiteral("货号+尺码")) {
            cols.push_back({QStringLiteral("FColor"), QStringLiteral("颜色"), QStringLiteral("颜色"), 600});
            cols.push_back({QStringLiteral("FSize"), QStringLiteral("尺码"), QStringLiteral("尺码"), 600});
        }
    } else if (c.TotalName == QStringLiteral("专卖店")) {
        cols = {{QStringLiteral("FStockName"), QStringLiteral("专卖店"), QStringLiteral("专卖店"), 1500}};
    } else {
        // Level 2 gives the columns FLevelName1 and FLevelName2, and the figures then start at
        // column 2.
        for (int k = 1; k <= c.QueryLevel; ++k) {
            const QString caption = QStringLiteral("类别%1").arg(k);
            cols.push_back({QStringLiteral("FLevelName%1").arg(k), caption, caption, 1500});
        }
    }
    // The key's ending carries meaning: Qty or Bal decides the width here, the hiding below and
    // the number format in FillData. A new figure has to follow the same pattern.
    const struct {
        const char *key, *top, *bottom;
    } figures[] = {{"FBegQty", "期初结存", "数量"}, {"FBegBal", "期初结存", "金额"}, {"FInQty", "本期入库", "数量"},
                   {"FInBal", "本期入库", "金额"},  {"FOutQty", "本期出库", "数量"}, {"FOutBal", "本期出库", "金额"},
                   {"FEndQty", "期末结存", "数量"}, {"FEndBal", "期末结存", "金额"}};
    for (const auto &f : figures) {
        const QString key = QString::fromLatin1(f.key);
        cols.push_back({key, QString::fromUtf8(f.top), QString::fromUtf8(f.bottom),
                        key.endsWith(QLatin1String("Qty")) ? 900 : 1200, true});
    }
    layHeader(*Flex, cols);
    // Amounts only with right 707.
    for (int col = 0; col < Flex->Cols(); ++col)
        if (Flex->ColKey(col).endsWith(QLatin1String("Bal"))) Flex->setColHidden(col, !m_amountRight);
}

// Returns false when the dialog closes without OK; the criteria and columns of the last run then
// stay as they were.
bool frmRp_SfCHzb::runCriteria()
{
    frmRp_SfcHzb_1 dialog(this);
    dialog.exec();
    if (!dialog.isok()) return false;
    takeCriteria(dialog.criteria());
    return true;
}

QString frmRp_SfCHzb::printTitle() const { return lblTitle->text(); }

QStringList frmRp_SfCHzb::headerCells() const { return {lblDate->text(), QString(), QString()}; }

void frmRp_SfCHzb::FillData()
{
    ui::WaitCursor wait;
    const SfcCriteria &c = m_criteria;
    // Keeps the two header rows and drops the rows of an earlier run.
    Flex->setRows(2);
    if (c.TotalName.isEmpty()) zq::raise(QStringLiteral("请先设置查询条件！"));
    Rp_Sfc data;
    RecordsetPtr rs;
    // The grouping decides the query. The last branch serves the category grouping and is the one
    // that passes the level.
    if (c.TotalName == QStringLiteral("货号"))
        rs = data.SfcFx_ProductNo(c.FromDate, c.ToDate, c.StockID, c.Querysql, c.FieldName);
    else if (c.TotalName == QStringLiteral("货号+尺码"))
        rs = data.SfcFx_ProductNoColor(c.FromDate, c.ToDate, c.StockID, c.Querysql, c.FieldName);
    else if (c.TotalName == QStringLiteral("专卖店"))
        rs = data.SfcFx_Stock(c.FromDate, c.ToDate, c.Querysql, c.FieldName);
    else
        rs = data.SFCfx_CateGory(c.FromDate, c.ToDate, c.QueryLevel, c.StockID, c.Querysql, c.FieldName);
    const bool byCategory = c.TotalName == QStringLiteral("商品类别");
    const int cols = Flex->Cols();
    const int firstFigure = Flex->ColIndex(QStringLiteral("FBegQty"));
    // One exact sum per grid column, indexed like the grid; the entries of the text columns stay
    // 0.
    std::vector<Currency> totals(static_cast<size_t>(cols));
    for (; !rs->Eof(); rs->MoveNext()) {
        const int row = Flex->Rows();
        Flex->setRows(row + 1);
        bool subtotal = false;
        for (int col = 0; col < cols; ++col) {
            const QString key = Flex->ColKey(col);
            const QVariant v = rs->value(key);
            if (col >= firstFigure) {
                const Currency n = Currency::fromVariant(v);
                totals[size_t(col)] += n;
                // A zero leaves its cell blank. The sum above is not affected.
                if (n.isZero()) continue;
                // Amounts are written only with right 707, so the hidden columns hold no figures
                // either.
                if (key.endsWith(QLatin1String("Qty"))) Flex->setTextMatrix(row, col, quantityText(n));
                else if (m_amountRight) Flex->setTextMatrix(row, col, amountText(n));
            } else if (!v.isNull()) {
                Flex->setTextMatrix(row, col, v.toString());
                // A text ending in this mark makes the whole row a subtotal; one hit in any of the
                // level columns is enough.
                if (byCategory && !subtotal && v.toString().endsWith(QStringLiteral("<小计>"))) subtotal = true;
            }
        }
        if (subtotal) Flex->setCellBackColor(row, 0, row, cols - 1, SubtotalColor);
    }
    // Without data rows the grid keeps its header alone and gets no total row.
    if (Flex->Rows() <= 2) return;
    // The collected totals are not used here, since they count subtotals again: rows of 5 and 3,
    // their subtotal 8 and the grand total 8 would add up to 24. The last row is relabelled
    // instead, and its colour replaces a subtotal colour set above.
    if (byCategory) {
        // The data's last row is its grand total.
        const int row = Flex->Rows() - 1;
        for (int col = 0; col < firstFigure; ++col) Flex->setTextMatrix(row, col, QString());
        Flex->setTextMatrix(row, 0, QStringLiteral("合计"));
        Flex->setCellBackColor(row, 0, row, cols - 1, TotalColor);
        return;
    }
    // The other groupings get their total row from the sums collected above. With three text
    // columns the label stands in column 0 and the figures fill columns 3 to 10.
    const int row = Flex->Rows();
    Flex->setRows(row + 1);
    Flex->setTextMatrix(row, 0, QStringLiteral("合计"));
    for (int col = firstFigure; col < cols; ++col) {
        if (Flex->ColKey(col).endsWith(QLatin1String("Qty")))
            Flex->setTextMatrix(row, col, quantityText(totals[size_t(col)], true));
        else if (m_amountRight)
            Flex->setTextMatrix(row, col, amountText(totals[size_t(col)]));
    }
    Flex->setCellBackColor(row, 0, row, cols - 1, TotalColor);
}

}  // namespace zq::stockman
