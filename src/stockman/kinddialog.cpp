/*
 * Lets the user choose dates, bill kinds, a grouping and an extra condition, and passes them on as
 * a SummaryCriteria through the SummaryDialog base. The constructor builds the controls and
 * restores saved choices, and Init then gives the condition builder its fields. cmdOk_Click
 * validates and calls confirm, while the destructor saves the checks. The list rows, the
 * kindEntries table and the saved flags share one order, which has to stay in step.
 */
#include "stockman/kinddialog.h"

#include "core/error.h"
#include "outside/conditionbuilder.h"
#include "reportframe/criteriadialog.h"
#include "stockman/module.h"
#include "ui/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace zq::stockman {

using stockreport::Internal::SummaryDialog;

namespace {

// Serves as the settings name for both reading and writing, so the two sides must go on using the
// same text.
const QString kindDialog = QStringLiteral("frmRp_TranTypeHzb_1");
// Row i of lstTranType is read through entry i, so the list must hold exactly these rows in this
// order. Kind 0 keeps a separator out of both the checks and the resulting criteria.
const struct {
    const char *text;
    int kind;   // 0: a separator
} kindEntries[] = {{"采购进货单", 112}, {"采购退货单", 114}, {"其他入库单", 115}, {"-----------", 0},
                   {"其他出库单", 125}, {"零售单", 99},      {"-----------", 0}, {"仓库调拨单", 31}};

}  // namespace

// Fills the list before restoring its checks, since the restore loop stops at the number of rows
// present.
frmRp_TranTypeHzb_1::frmRp_TranTypeHzb_1(QWidget *parent) : SummaryDialog(parent)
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
    // Allows typed text besides the two listed groupings; cmdOk_Click refuses only an empty one.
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
        auto *item = new QListWidgetItem(QString::fromUtf8(e.text), lstTranType);
        // Without a check state Qt draws no box, which is why separators are skipped here and in
        // the loops below.
        if (e.kind) item->setCheckState(Qt::Unchecked);
        else item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    }
    connect(xpcmdbutton5, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < lstTranType->count(); ++i)
            if (kindEntries[i].kind) lstTranType->item(i)->setCheckState(Qt::Checked);
    });
    connect(xpcmdbutton6, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < lstTranType->count(); ++i)
            if (kindEntries[i].kind) lstTranType->item(i)->setCheckState(Qt::Unchecked);
    });
    try {
        // Flags are matched to rows by position, separators taking a place as well: in
        // "0,0,0,0,1,0,0,1" the fifth and eighth flags check 其他出库单 (125) and 仓库调拨单 (31).
        const QStringList checks =
            stockManModule().criteriaSetting(QStringLiteral("SelectTranType"), "frmRp_TranTypeHzb_1").split(QLatin1Char(','));
        for (int i = 0; i < checks.size() && i < lstTranType->count(); ++i)
            if (kindEntries[i].kind)
                lstTranType->item(i)->setCheckState(checks[i] == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
        chkShowOnlyHappen->setChecked(stockManModule().criteriaSetting(kindDialog, "ShowOnlyHappen") == QLatin1String("1"));
        txtTotal->addItems({QStringLiteral("货号"), QStringLiteral("货号+尺码")});
        // Falls back to 货号 when no grouping has been saved; cmdOk_Click stores the one last
        // confirmed.
        txtTotal->setCurrentText(stockManModule().criteriaSetting(kindDialog, "Total", QStringLiteral("货号")));
        const QDate today = QDate::currentDate();
        // Starts from the first of the current month, so on the first day both dates are the same.
        txtFromDate->setDate(QDate(today.year(), today.month(), 1));
        txtToDate->setDate(today);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Needed before the dialog is shown: the saved condition is loaded against the field list set just
// before it. Captions and fields pair up by index.
void frmRp_TranTypeHzb_1::Init(const QStringList &captions, const QStringList &fields)
{
    Filter->SetFieldList(stockManModule().GetConnString(), captions, fields, kindDialog, QStringLiteral("ikpo"));
    Filter->LoadCondition();
}

// Runs after cancel as well as OK, so changed checks are kept even if the criteria were dropped.
// The controls are still alive, as the base class deletes them afterwards.
frmRp_TranTypeHzb_1::~frmRp_TranTypeHzb_1()
{
    // Errors must not leave a destructor, so a failed save ends as a message.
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

// Each failed check returns early with a message and leaves the dialog open, so confirm receives
// criteria that passed them all.
void frmRp_TranTypeHzb_1::cmdOk_Click()
{
    if (txtTotal->currentText().isEmpty()) {
        txtTotal->setFocus();
        ui::MsgBox(QStringLiteral("请选择汇总依据！"), ui::mb::Exclamation);
        return;
    }
    QStringList kinds;
    // Collects the numbers in table order, not in the order of clicking: 零售单 and 采购退货单 checked
    // give "114,99".
    for (int i = 0; i < lstTranType->count(); ++i)
        if (kindEntries[i].kind && lstTranType->item(i)->checkState() == Qt::Checked)
            kinds << QString::number(kindEntries[i].kind);
    if (kinds.isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择要查询的单据类型!"), ui::mb::Information);
        stab->setCurrentIndex(1);
        return;
    }
    if (!txtFromDate->date().isValid() || !txtToDate->date().isValid()) {
        ui::MsgBox(QStringLiteral("请输入正确的日期！"), ui::mb::Exclamation);
        return;
    }
    try {
        stockreport::Internal::SummaryCriteria c;
        c.TranType = kinds.join(QLatin1Char(','));
        c.FromDate = txtFromDate->date();
        c.ToDate = txtToDate->date();
        bool valid = false;
        // Fills valid as well as returning the condition; c is a local, so leaving on an invalid
        // condition discards it whole.
        c.QuerySql = Filter->GetCondition(valid);
        c.QueryCaption = Filter->ConditionTip();
        // The grouping travels as its display text, so whoever reads TotalName1 has to compare
        // against the captions listed in the constructor.
        c.TotalName1 = txtTotal->currentText();
        if (!valid) {
            ui::MsgBox(QStringLiteral("高级条件设置不正确！"), ui::mb::Exclamation);
            stab->setCurrentIndex(1);
            return;
        }
        stockManModule().keepCriteria(kindDialog, "Total", c.TotalName1);
        Filter->SaveCondition();
        c.ShowOnlyHappen = chkShowOnlyHappen->isChecked();
        // Comes last so that an Error from either save above is shown without the criteria having
        // been confirmed.
        confirm(c);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::stockman
