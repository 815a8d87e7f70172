/*
 * Asks which field of the stock balance to search and for what text, and hands the answer on as a
 * StockSearch. The constructor restores the last confirmed search from the settings. cmdOK_Click
 * stores the new one and confirms it, so a dialog left without OK changes nothing in the settings.
 */
#include "stockreport/frmRp_StockBal_1.h"

#include "core/error.h"
#include "settings/settings.h"
#include "stockreport/frame.h"
#include "ui/msgbox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace zq::stockreport::Internal {

namespace {
const QString searchApp = QStringLiteral("ZqSyJxc");
const QString searchSection = QStringLiteral("DefaultValue");
QString searchKey(const char *suffix) { return QStringLiteral("frmRp_StockBal_1.") + QLatin1String(suffix); }
}  // namespace

frmRp_StockBal_1::frmRp_StockBal_1(QWidget *parent) : CriteriaDialog(parent)
{
    auto *form = new QFormLayout;
    cmbSearch = new QComboBox(this);
    cmbSearch->setObjectName(QStringLiteral("cmbSearch"));
    cmbSearch->addItems({QStringLiteral("货号"), QStringLiteral("品名"), QStringLiteral("品牌"), QStringLiteral("零售价1")});
    txtValue = new QLineEdit(this);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    form->addRow(QStringLiteral("搜索依据："), cmbSearch);
    form->addRow(QStringLiteral("包含文字："), txtValue);
    const CriteriaButtons buttons = setUpCriteriaDialog(this, QStringLiteral("frmRp_StockBal_1"), QStringLiteral("查询条件"), form);
    cmdOK = buttons.ok;
    cmdExit = buttons.exit;
    setFixedSize(sizeHint());
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_StockBal_1::cmdOK_Click);

    // The position is stored as text, so it must parse and lie within the list. Anything else
    // brings the message and leaves the box on its first entry, which a combo box selects when it
    // is filled.
    const QString index = settings::GetSetting(searchApp, searchSection, searchKey("Index"), QStringLiteral("0"));
    bool ok = false;
    const int i = index.toInt(&ok);
    if (ok && i >= 0 && i < cmbSearch->count())
        cmbSearch->setCurrentIndex(i);
    else
        ui::MsgBox(QStringLiteral("无效的过程调用或参数"), ui::mb::Information);
    txtValue->setText(settings::GetSetting(searchApp, searchSection, searchKey("Value")));
    txtValue->selectAll();
}

void frmRp_StockBal_1::cmdOK_Click()
{
    // Empty text is allowed after a question; answering No returns before anything is saved or
    // confirmed.
    if (txtValue->text().isEmpty()
        && ui::MsgBox(QStringLiteral("包含文字未输入，将显示全部商品，是否继续？"), ui::mb::Question | ui::mb::YesNo)
               == ui::mb::No) {
        txtValue->setFocus();
        return;
    }
    settings::SaveSetting(searchApp, searchSection, searchKey("Value"), txtValue->text());
    settings::SaveSetting(searchApp, searchSection, searchKey("Index"), QString::number(cmbSearch->currentIndex()));
    // The kinds of StockSearch count from 1 and the box from 0: 品牌 at position 2 gives kind 3. The
    // order of the entries must therefore follow the kinds.
    confirm({cmbSearch->currentIndex() + 1, txtValue->text()});
}

}  // namespace zq::stockreport::Internal
