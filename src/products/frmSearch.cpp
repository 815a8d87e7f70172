/*
 * Asks for one search field and a text and turns them into a condition with bound values, which
 * the caller reads after the dialog has closed. The constructor restores the remembered field and
 * text; cmdQuery_Click builds the condition through conditionFor, stores both inputs and accepts.
 * The order of the field list matters in two places: the combo box index is what the settings
 * keep, and it also selects the case in conditionFor.
 */
#include "products/frmSearch.h"

#include "core/error.h"
#include "products/module.h"
#include "settings/settings.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "vb/vb.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zq::products {

namespace {

const QString FilterApp = QStringLiteral("ZqSyJxc");
const QString FilterSection = QStringLiteral("DefaultValue");
const QString FilterKey = QStringLiteral("frmSearch");

}  // namespace

frmSearch::frmSearch(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("搜索条件"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    cmbField = new QComboBox(this);
    cmbField->setObjectName(QStringLiteral("cmbField"));
    txtValue = new QLineEdit(this);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    cmdQuery = new QPushButton(QStringLiteral("搜索(&O)"), this);
    cmdQuery->setObjectName(QStringLiteral("cmdQuery"));
    cmdQuery->setDefault(true);
    cmdExit = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("搜索依据："), this), 0, 0);
    grid->addWidget(cmbField, 0, 1);
    grid->addWidget(cmdQuery, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("包含文字："), this), 1, 0);
    grid->addWidget(txtValue, 1, 1);
    grid->addWidget(cmdExit, 1, 2);
    // The twips size is a lower bound. A larger font raises it through sizeHint, so the fixed size
    // still holds the whole layout.
    setFixedSize(QSize(ui::twipsToPixels(4965), ui::twipsToPixels(1905)).expandedTo(sizeHint()));

    connect(cmdQuery, &QPushButton::clicked, this, &frmSearch::cmdQuery_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    try {
        cmbField->addItems({QStringLiteral("货号"), QStringLiteral("品名"), QStringLiteral("零售价1"), QStringLiteral("品牌")});
        // A stored index outside the list falls back to the first field: with four entries 3 is
        // restored as it is, while 4 or -1 becomes 0.
        const int index = int(vb::Val(settings::GetSetting(FilterApp, FilterSection, FilterKey + QStringLiteral(".Index"),
                                                           QStringLiteral("0"))));
        cmbField->setCurrentIndex(index >= 0 && index < cmbField->count() ? index : 0);
        txtValue->setText(settings::GetSetting(FilterApp, FilterSection, FilterKey + QStringLiteral(".Value"), QString()));
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

db::Condition frmSearch::conditionFor(int field, const QString &text)
{
    // Typed wildcards keep their meaning; the text is a bound value.
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    // The case numbers follow the order of the addItems call in the constructor, and 0 lands in
    // default. Field 1 with the text ab gives t1.FName like ? bound to %ab%; the price is compared
    // as a number because of the cast.
    switch (field) {
    case 1: return {QStringLiteral("t1.FName like ?"), {pattern}};
    case 2: return {QStringLiteral("t1.FRetailPrice_1 = cast(? as numeric)"), {leadingDecimal(text)}};
    case 3: return {QStringLiteral("t1.FPp like ?"), {pattern}};
    default: return {QStringLiteral("t1.FProductNo like ?"), {pattern}};
    }
}

void frmSearch::cmdQuery_Click()
{
    const QString text = txtValue->text();
    // The question is asked only for an empty text. Unless the answer is Yes, the dialog stays
    // open with m_query and the stored values untouched.
    if (text.isEmpty() &&
        ui::MsgBox(QStringLiteral("包含文字未输入，将显示全部商品，是否继续？"), ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes) {
        txtValue->setFocus();
        return;
    }
    m_query = conditionFor(cmbField->currentIndex(), text);
    settings::SaveSetting(FilterApp, FilterSection, FilterKey + QStringLiteral(".Value"), text);
    settings::SaveSetting(FilterApp, FilterSection, FilterKey + QStringLiteral(".Index"),
                          QString::number(cmbField->currentIndex()));
    // Leaving through cmdExit never gets here, so OK() stays false and QuerySql() stays empty.
    m_ok = true;
    accept();
}

}  // namespace zq::products
