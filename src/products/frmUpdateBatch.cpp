/*
 * Lets the user pick one product field, a new value and a range of products, and keeps that choice
 * for the caller; no data is updated here. The constructor fills the combo from a fixed field
 * table and stores with each entry its index in that table. cmdOK_Click follows that index back to
 * the column, checks the value and asks for confirmation. The result members are set together just
 * before accept(), so a caller must test OK() before it reads them.
 */
#include "products/frmUpdateBatch.h"

#include "core/error.h"
#include "products/module.h"
#include "ui/button.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zq::products {

namespace {

// The column name is handed to the caller unchanged, and number decides whether the typed text
// must pass exactDecimal.
struct BatchField {
    const char *caption, *column;
    bool number;
    bool purchase;   // shows a purchase price: only with right 702
};
// Combo entries refer to this table by index, so rows may be moved or added without touching the
// lookup in cmdOK_Click.
const BatchField BatchFields[] = {
    {"品牌", "FPp", false, false},           {"商品名称", "FName", false, false},
    {"商品简称", "FShortName", false, false}, {"对应客户级别", "FGoodsLevel", false, false},
    {"计量单位", "FUnit", false, false},      {"适用季度", "FQuarter", false, false},
    {"上市年度", "FPurYear", false, false},   {"使用性别", "FSex", false, false},
    {"订单显示条件", "FOrderShow", false, false}, {"单价取数方式", "FPriceFormula", false, false},
    {"批发价1", "FSalePrice_1", true, false}, {"批发价2", "FSalePrice_2", true, false},
    {"进价", "FPurPrice", true, true},        {"到仓价", "FCifPrice", true, true},
    {"会员价", "FVipPrice", true, false},     {"积分系数", "FJfFactor", true, false},
    {"自定义分类", "FItemType", false, false}, {"单件提成率", "FUnitTcRate", true, false},
    {"单件提成金额", "FUnitTcAmount", true, false},
};

}  // namespace

frmUpdateBatch::frmUpdateBatch(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUpdateBatch"));
    setWindowTitle(QStringLiteral("批量更新数据"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    cmbItem = new QComboBox(this);
    cmbItem->setObjectName(QStringLiteral("cmbItem"));
    txtValue = new QLineEdit(this);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    const char *ranges[] = {"更新全部数据", "更新基础资料列表中显示的数据", "仅更新列表中选择的行"};
    auto *frame = new QGroupBox(this);
    auto *grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("更新项目："), frame), 0, 0);
    grid->addWidget(cmbItem, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("更新值："), frame), 1, 0);
    grid->addWidget(txtValue, 1, 1);
    // The button index is also the number UpdateRange() reports, so the order of the captions in
    // ranges is fixed by that meaning.
    for (int i = 0; i < 3; ++i) {
        optRange[i] = new QRadioButton(QString::fromUtf8(ranges[i]), frame);
        optRange[i]->setObjectName(QStringLiteral("optRange_%1").arg(i));
        grid->addWidget(optRange[i], 2 + i, 0, 1, 2);
    }
    // The narrowest range is preset, in line with the initial m_range of 2.
    optRange[2]->setChecked(true);
    auto *warning = new QLabel(QStringLiteral("请慎用！！！"), frame);
    warning->setObjectName(QStringLiteral("Label3"));
    warning->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    grid->addWidget(warning, 5, 0, 1, 2);
    cmdOK = ui::namedButton(this, "cmdOK", "确定(&O)");
    cmdExit = ui::namedButton(this, "cmdExit", "取消(&C)");
    auto *buttons = ui::buttonRow({cmdOK, cmdExit});
    auto *box = new QVBoxLayout(this);
    box->addWidget(frame);
    box->addLayout(buttons);
    resize(ui::twipsToPixels(6540), ui::twipsToPixels(2985));
    connect(cmdOK, &QPushButton::clicked, this, &frmUpdateBatch::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    // An Error from the rights check is shown and the window still opens, with an empty combo that
    // OK then refuses.
    try {
        // Purchase prices are offered only to whom may see them.
        const bool purchase = CheckRight(QStringLiteral("702"), false);
        // The table index travels as item data because hidden rows shift positions: without right
        // 702, “会员价” stands at combo position 12 but still carries 14.
        for (int i = 0; i < int(std::size(BatchFields)); ++i)
            if (purchase || !BatchFields[i].purchase) cmbItem->addItem(QString::fromUtf8(BatchFields[i].caption), i);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
    // Qt selects the first entry added to an empty combo; clearing that forces a deliberate choice
    // of field.
    cmbItem->setCurrentIndex(-1);
}

void frmUpdateBatch::cmdOK_Click()
{
    if (cmbItem->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("请选择更新项目！"), ui::mb::Information);
        cmbItem->setFocus();
        return;
    }
    const QString typed = txtValue->text();
    if (typed.isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入更新值！"), ui::mb::Information);
        txtValue->setFocus();
        return;
    }
    const BatchField &field = BatchFields[cmbItem->currentData().toInt()];
    QVariant value = typed;
    if (field.number) {
        // The number stays a decimal text, so no rounding through a double occurs; an empty result
        // means the text was refused.
        const QString number = exactDecimal(typed);
        if (number.isEmpty()) {
            ui::MsgBox(QStringLiteral("非法的数字格式!"), ui::mb::Information);
            txtValue->setFocus();
            return;
        }
        value = number;
    }
    // Any answer but Yes leaves the window open with the results untouched.
    if (ui::MsgBox(QStringLiteral("注意，该操作将直接更新修改数据并不可以恢复，是否继续？"), ui::mb::YesNo | ui::mb::Question) !=
        ui::mb::Yes)
        return;
    m_column = QLatin1String(field.column);
    m_caption = QString::fromUtf8(field.caption);
    m_number = field.number;
    m_value = value;
    m_typed = typed;
    m_range = optRange[0]->isChecked() ? 0 : optRange[1]->isChecked() ? 1 : 2;
    m_ok = true;
    accept();
}

}  // namespace zq::products
