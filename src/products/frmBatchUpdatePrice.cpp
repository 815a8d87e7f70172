/*
 * Recalculates one price column from another for a chosen set of products. The window collects
 * target, source, operator, factor, decimals and a condition; cmdOk_Click checks them in that
 * order and hands them to updatePrices, which checks rights and factor itself and writes with a
 * single statement. The factor travels as decimal text from the input field to the database, so no
 * binary rounding gets into a price. The window closes only after the update has gone through.
 */
#include "products/frmBatchUpdatePrice.h"

#include "products/catalog.h"

#include "common/exactnumber.h"
#include "core/error.h"
#include "db/connection.h"
#include "outside/conditionbuilder.h"
#include "products/module.h"
#include "ui/button.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/superadjust.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::products {

namespace {

// The caption is what the user sees; the column name goes into the SQL text as it stands.
struct PriceColumn {
    const char *caption, *column;
};
// The order matters: the first SourceCount entries are offered as sources too, so the last one,
// FPurPrice, can be a target but not a source. A new source belongs in front of it.
const PriceColumn Targets[] = {
    {"零售价1", "FRetailPrice_1"}, {"零售价2", "FRetailPrice_2"}, {"会员价", "FVipPrice"}, {"进价", "FPurPrice"}};
constexpr int SourceCount = 3;   // the first three are sources too

}  // namespace

// The single statement reads every source value as it was before the update, so source and target
// may be the same column: FRetailPrice_1 × 0.8 lowers that price by a fifth. A product whose
// source is null gets a null target.
int updatePrices(db::Connection &cn, const QString &target, const QString &source, bool divide, const QString &factor,
                 int decimals, const db::Condition &which)
{
    requireCatalogRight(QStringLiteral("701"));
    // The formula reads the source as the target is written: both rights.
    requirePriceColumnRight(target);
    requirePriceColumnRight(source);
    // A price never turns negative through a formula, whoever calls.
    const std::optional<Currency> f = common::parseExactNumber(factor);
    if (!f) raise(QStringLiteral("公式语法错误！"));
    if (*f < Currency()) raise(QStringLiteral("调整的比例“%1”不能是负数！").arg(factor));
    // In the order of the question marks in the statement: factor, decimals, then the condition's
    // own values.
    QVariantList values{factor, decimals};
    values += which.values;
    // With 19.99 × 0.85 = 16.9915, two decimals store 16.99 and one stores 17.0. Column names
    // cannot be bound as parameters, so they are put into the text; "1 = 1" lets the condition be
    // appended with "and" or left out. The four texts go into one arg call, so a percent sign
    // inside the condition is not taken for a place marker.
    return cn.Execute(QStringLiteral("update t_ICItem set %1 = round(%2 %3 cast(? as numeric), ?), "
                                     "FEditTime = localtimestamp(0) where 1 = 1%4")
                          .arg(target, source, divide ? QStringLiteral("/") : QStringLiteral("*"), which.andClause()),
                      values);
}

frmBatchUpdatePrice::frmBatchUpdatePrice(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBatchUpdatePrice"));
    setWindowTitle(QStringLiteral("批量修改价格"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    cmbCacuPrice = new QComboBox(this);
    cmbCacuPrice->setObjectName(QStringLiteral("cmbCacuPrice"));
    CmbFormula = new QComboBox(this);
    CmbFormula->setObjectName(QStringLiteral("CmbFormula"));
    cmbOperator = new QComboBox(this);
    cmbOperator->setObjectName(QStringLiteral("cmbOperator"));
    cmbOperator->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    txtValue = new QLineEdit(this);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    txtDecimal = new ui::SuperAdjust(this);
    txtDecimal->setObjectName(QStringLiteral("txtDecimal"));
    txtDecimal->setMin(1);
    txtDecimal->setMax(5);
    Filter = new outside::ConditionBuilder(this);
    Filter->setObjectName(QStringLiteral("Filter"));
    cmdOk = ui::namedButton(this, "cmdOk", "确定(&O)");
    cmdExit = ui::namedButton(this, "cmdExit", "取消(&C)");

    auto *item = new QLabel(QStringLiteral("项目："), this);
    item->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
    auto *grid = new QGridLayout;
    grid->addWidget(item, 0, 0);
    grid->addWidget(cmbCacuPrice, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("公式："), this), 1, 0);
    auto *formula = new QHBoxLayout;
    formula->addWidget(CmbFormula);
    formula->addWidget(cmbOperator);
    formula->addWidget(txtValue);
    grid->addLayout(formula, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("(0.8表示80%)"), this), 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("结果保留小数位："), this), 3, 0);
    grid->addWidget(txtDecimal, 3, 1);
    auto *buttons = ui::buttonRow({cmdOk, cmdExit});
    auto *box = new QVBoxLayout(this);
    box->addLayout(grid);
    box->addWidget(Filter, 1);
    box->addLayout(buttons);
    resize(ui::twipsToPixels(7050), ui::twipsToPixels(4440));

    connect(cmdOk, &QPushButton::clicked, this, &frmBatchUpdatePrice::cmdOk_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    try {
        // Each entry carries its column name as item data, which cmdOk_Click passes on; the
        // caption serves for display only.
        for (int i = 0; i < int(std::size(Targets)); ++i) {
            cmbCacuPrice->addItem(QString::fromUtf8(Targets[i].caption), QLatin1String(Targets[i].column));
            if (i < SourceCount) CmbFormula->addItem(QString::fromUtf8(Targets[i].caption), QLatin1String(Targets[i].column));
        }
        // Adding the first entry to an empty combo box selects it. Clearing the choice makes the
        // user pick both prices, which cmdOk_Click insists on.
        cmbCacuPrice->setCurrentIndex(-1);
        CmbFormula->setCurrentIndex(-1);
        cmbOperator->addItems({QStringLiteral("×"), QStringLiteral("÷")});
        cmbOperator->setCurrentIndex(0);
        // Captions and columns are matched by position, so both lists must keep the same length
        // and order.
        Filter->SetFieldList(GetConnString(),
                             {QStringLiteral("商品代码"), QStringLiteral("商品名称"), QStringLiteral("品牌"),
                              QStringLiteral("货号"), QStringLiteral("采购年度"), QStringLiteral("采购季度")},
                             {QStringLiteral("FNumber"), QStringLiteral("FName"), QStringLiteral("Fpp"),
                              QStringLiteral("FProductNo"), QStringLiteral("FPurYear"), QStringLiteral("FQuarter")},
                             objectName(), QStringLiteral("Ikpo"));
        connect(Filter, &outside::ConditionBuilder::ShowMessage, this,
                [](const QString &text, int style) { ui::MsgBox(text, style); });
        presetRange();
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

// Replaces the empty range the constructor has set; conditions already typed into the first two
// rows are overwritten.
void frmBatchUpdatePrice::init(const QString &fromItem, const QString &toItem)
{
    m_from = fromItem;
    m_to = toItem;
    presetRange();
}

// Row 0 of the grid is left alone, and rows 1 and 2 become "code at least m_from" and "code at
// most m_to". With "01.001" and "01.050" that chooses both of these codes and those between them.
// The field and comparison texts have to match the ones the condition builder knows.
void frmBatchUpdatePrice::presetRange()
{
    ui::FlexGrid *g = Filter->Grid();
    g->setRows(3);
    const QString rows[2][5] = {{QString(), QString(), QStringLiteral("商品代码"), QStringLiteral("大于等于"), m_from},
                                {QStringLiteral("并且"), QString(), QStringLiteral("商品代码"), QStringLiteral("小于等于"), m_to}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) g->setTextMatrix(r + 1, c, rows[r][c]);
}

// Each check that fails shows its message and leaves the window open with the input kept. Nothing
// is written before the last question is answered with yes.
void frmBatchUpdatePrice::cmdOk_Click()
{
    if (cmbCacuPrice->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("请选择要计算的价格类型!"), ui::mb::Exclamation);
        cmbCacuPrice->setFocus();
        return;
    }
    if (CmbFormula->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("请输入公式！"), ui::mb::Information);
        CmbFormula->setFocus();
        return;
    }
    // Zero is turned away because × 0 would set every chosen price to 0 and ÷ 0 cannot be
    // calculated.
    if (leadingDecimal(txtValue->text()).toDouble() == 0) {
        ui::MsgBox(QStringLiteral("请输入调整的比例，如80％就输入0.8”"), ui::mb::Exclamation);
        txtValue->setFocus();
        return;
    }
    int decimals = txtDecimal->Value();
    // With 0 decimals the results become whole numbers, 16.99 turning into 17, so the user has to
    // agree; No is the default button.
    if (decimals == 0 &&
        ui::MsgBox(QStringLiteral("计算结果单价小数位数还没有输入，将默认取整数,是否继续？"),
                   ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2) != ui::mb::Yes) {
        txtDecimal->setFocus();
        return;
    }
    if (ui::MsgBox(QStringLiteral("确认要批量修改数据？"), ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2) !=
        ui::mb::Yes)
        return;
    ui::WaitCursor busy;
    const QString factor = exactDecimal(txtValue->text());
    if (factor.isEmpty()) {
        // The normal pointer comes back before a message box opens, here and below, so the user
        // does not answer under a wait cursor.
        busy.restore();
        ui::MsgBox(QStringLiteral("公式语法错误！"), ui::mb::Information);
        return;
    }
    bool valid = false;
    // Fetched before the connection is opened; an invalid condition ends the click with no price
    // changed.
    const db::Condition which = Filter->GetCondition(valid);
    if (!valid) return;
    try {
        db::Connection cn(GetConnString());
        // Index 1 of the operator box is "÷", so the order of its two entries decides between
        // dividing and multiplying.
        updatePrices(cn, cmbCacuPrice->currentData().toString(), CmbFormula->currentData().toString(),
                     cmbOperator->currentIndex() == 1, factor, decimals, which);
    } catch (const Error &e) {
        busy.restore();
        ui::MsgBox(e.description(), ui::mb::Information);
        return;
    }
    busy.restore();
    ui::MsgBox(QStringLiteral("修改数据成功！"), ui::mb::Information);
    // Set only once the update has succeeded, so OK() tells the caller whether prices have
    // changed.
    m_ok = true;
    accept();
}

}  // namespace zq::products
