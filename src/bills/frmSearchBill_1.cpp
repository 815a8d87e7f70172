/*
 * Turns the user's filter choices into a bound SQL condition, a readable tip and two display
 * flags, which the caller reads through the getters after the dialog closes. Init() has to run
 * before the dialog is shown, because it gives the condition builder its fields for the kind and
 * puts the stored options back. cmdOk_Click() fills the results and accepts; both accepting and
 * rejecting end in done(), which stores the option buttons for the next opening. The stored values
 * belong to no particular kind, so one set of options serves the lists of all kinds.
 */
#include "bills/frmSearchBill_1.h"

#include "bills/billkinds.h"
#include "bills/filterfields.h"
#include "bills/module.h"
#include "core/error.h"
#include "outside/conditionbuilder.h"
#include "settings/settings.h"
#include "ui/msgbox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zq::bills {

namespace {
const QString FilterApp = QStringLiteral("ZqSyJxc");
const QString FilterSection = QStringLiteral("DefaultValue");

QString filterSetting(const char *key, const QString &fallback)
{
    return settings::GetSetting(FilterApp, FilterSection, QString::fromLatin1(key), fallback);
}

// An option group of radio buttons in a frame, index order as given.
QGroupBox *optionFrame(QWidget *parent, const char *name, std::initializer_list<const char *> captions,
                       QRadioButton **buttons, const char *prefix)
{
    // The frame owns the box, the group and the buttons, so the caller's array holds plain
    // pointers that live as long as the dialog. The array needs a slot for each caption, since
    // nothing here checks its length. The group id, the array index and the number in the object
    // name are the same, and that index is also what gets stored.
    auto *frame = new QGroupBox(parent);
    frame->setObjectName(QString::fromLatin1(name));
    auto *box = new QVBoxLayout(frame);
    auto *group = new QButtonGroup(frame);
    int i = 0;
    for (const char *caption : captions) {
        buttons[i] = new QRadioButton(QString::fromUtf8(caption), frame);
        buttons[i]->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(prefix)).arg(i));
        group->addButton(buttons[i], i);
        box->addWidget(buttons[i]);
        ++i;
    }
    return frame;
}

int checkedIndex(QRadioButton *const *buttons, int count)
{
    for (int i = 0; i < count; ++i)
        if (buttons[i]->isChecked()) return i;
    // With no button checked the answer is 0, the first option, which select() accepts for every
    // group.
    return 0;
}

void select(QRadioButton **buttons, int count, int index)
{
    // The index comes from stored settings, so it is checked before it is used on the array. Text
    // that is no number has already become 0 by then; a stored 7 for a group of three raises an
    // error instead of reading past the end.
    if (index < 0 || index >= count) raise(QStringLiteral("无效的选项：%1").arg(index));
    buttons[index]->setChecked(true);
}
}  // namespace

frmSearchBill_1::frmSearchBill_1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSearchBill_1"));
    setWindowTitle(QStringLiteral("设置查找条件"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(QFont(QStringLiteral("宋体"), 10));   // 10.5 pt in whole points

    Filter1 = new outside::ConditionBuilder(this);
    Filter1->setObjectName(QStringLiteral("Filter1"));
    QGroupBox *frame1 = optionFrame(this, "Frame1", {"全部", "已审核", "未审核"}, optCheck, "optCheck");
    QGroupBox *blankOut = optionFrame(this, "fraBlankOut", {"全部", "已作废", "未作废"}, optBlankOut, "optBlankOut");
    QGroupBox *frame2 = optionFrame(this, "Frame2", {"显示单据主要内容", "显示单据详细内容"}, optShowDetail, "optShowDetail");
    chkTotalBill = new QCheckBox(QStringLiteral("显示每单小计"), frame2);
    chkTotalBill->setObjectName(QStringLiteral("chkTotalBill"));
    // Subtotals make sense only with one row a line, and the dialog starts on one row a bill. From
    // here on the toggled signal of optShowDetail[1] switches the box on and off.
    chkTotalBill->setEnabled(false);
    frame2->layout()->addWidget(chkTotalBill);
    optCheck[0]->setChecked(true);
    optBlankOut[2]->setChecked(true);
    optShowDetail[0]->setChecked(true);

    cmdOk = new QPushButton(QStringLiteral("查询(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdClear = new QPushButton(QStringLiteral("清除条件"), this);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));

    auto *options = new QHBoxLayout;
    options->addWidget(frame1);
    options->addWidget(blankOut);
    auto *left = new QVBoxLayout;
    left->addWidget(Filter1, 1);
    left->addLayout(options);
    left->addWidget(frame2);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdExit);
    buttons->addWidget(cmdClear);
    buttons->addStretch();
    auto *grid = new QHBoxLayout(this);
    grid->addLayout(left, 1);
    grid->addLayout(buttons);
    resize(640, 480);

    connect(optShowDetail[1], &QRadioButton::toggled, chkTotalBill, &QCheckBox::setEnabled);
    connect(cmdOk, &QPushButton::clicked, this, &frmSearchBill_1::cmdOk_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmSearchBill_1::cmdExit_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmSearchBill_1::cmdClear_Click);
    connect(Filter1, &outside::ConditionBuilder::ShowMessage, this,
            [](const QString &text, int style) { ui::MsgBox(text, style); });
}

// Loading errors are shown here and go no further, so the caller gets no sign of them.
void frmSearchBill_1::Init(int tranType)
{
    m_kind = tranType;
    try {
        loadChoices();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmSearchBill_1::loadChoices()
{
    // The text is read as a double and cut to an integer: an empty setting gives 0, and "1" or
    // "1.0" gives 1.
    select(optShowDetail, 2, int(filterSetting("Filter.ShowDetail", QString()).toDouble()));
    const FilterFields fields = filterFields(m_kind);
    // This has to follow the select() above, which may just have checked the line view. Checking
    // button 0 unchecks button 1, and that signal also disables the subtotal box.
    if (mainContentOnly(m_kind)) {
        optShowDetail[0]->setChecked(true);
        optShowDetail[0]->setEnabled(false);
        optShowDetail[1]->setEnabled(false);
    }
    Filter1->SetFieldList(GetConnString(), fields.captions, fields.expressions,
                          QStringLiteral("frmSearchBill_1%1").arg(m_kind), QStringLiteral("ikpo"));
    select(optBlankOut, 3, filterSetting("Filter.showblankout", QStringLiteral("0")).toInt());
    select(optCheck, 3, filterSetting("Filter.ShowCheck", QStringLiteral("0")).toInt());
    // Any stored text but "0" counts as checked. The box is set even while disabled, so the choice
    // is back when the user turns to the line view.
    chkTotalBill->setChecked(filterSetting("Filter.TotalBill", QStringLiteral("0")) != QLatin1String("0"));
}

void frmSearchBill_1::cmdOk_Click()
{
    try {
        bool valid = false;
        db::Condition query = Filter1->GetCondition(valid);
        // An invalid condition leaves the dialog open and the earlier results untouched.
        if (!valid) return;
        QString tip = Filter1->ConditionTip();
        if (optCheck[1]->isChecked()) tip += QStringLiteral(" 已审核 ");
        else if (optCheck[2]->isChecked()) tip += QStringLiteral(" 未审核 ");
        if (optBlankOut[1]->isChecked()) tip += QStringLiteral(" 已作废 ");
        else if (optBlankOut[2]->isChecked()) tip += QStringLiteral(" 未作废 ");
        // The tip and the condition are built from the same buttons and must stay in step. With
        // 已审核 and 未作废 chosen, the condition gains FCheckerID > 0 and FDeleted = 0, and the tip
        // names both. 全部 adds nothing to either. The coalesce makes a NULL count as unchecked or
        // not blanked out; a bare comparison would drop such bills from the list.
        if (optCheck[2]->isChecked()) query &= {QStringLiteral("coalesce(t1.FCheckerID, 0) = 0"), {}};
        else if (optCheck[1]->isChecked()) query &= {QStringLiteral("coalesce(t1.FCheckerID, 0) > 0"), {}};
        if (optBlankOut[2]->isChecked()) query &= {QStringLiteral("coalesce(t1.FDeleted, 0) = 0"), {}};
        else if (optBlankOut[1]->isChecked()) query &= {QStringLiteral("coalesce(t1.FDeleted, 0) = 1"), {}};
        m_query = query;
        m_tip = tip;
        m_showDetail = !optShowDetail[0]->isChecked();
        // Disabling the box keeps its check mark, so both states are tested: a mark left over from
        // the line view gives no subtotals in the bill view.
        m_totalBill = chkTotalBill->isChecked() && chkTotalBill->isEnabled();
        // Written on confirming, unlike the options in saveChoices(), so cancelling leaves the
        // stored subtotal choice as it was. The mark itself is stored, even if the box is
        // disabled.
        settings::SaveSetting(FilterApp, FilterSection, QStringLiteral("Filter.TotalBill"),
                              chkTotalBill->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        m_ok = true;
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmSearchBill_1::cmdExit_Click()
{
    // Clears the flag in case the same dialog was confirmed before.
    m_ok = false;
    reject();
}

void frmSearchBill_1::cmdClear_Click() { Filter1->ClearCondition(); }

// QDialog's accept() and reject() both come through here, so the options are kept after cancelling
// too.
void frmSearchBill_1::done(int result)
{
    saveChoices();
    QDialog::done(result);
}

void frmSearchBill_1::saveChoices()
{
    settings::SaveSetting(FilterApp, FilterSection, QStringLiteral("Filter.showblankout"),
                          QString::number(checkedIndex(optBlankOut, 3)));
    settings::SaveSetting(FilterApp, FilterSection, QStringLiteral("Filter.ShowCheck"),
                          QString::number(checkedIndex(optCheck, 3)));
    settings::SaveSetting(FilterApp, FilterSection, QStringLiteral("Filter.ShowDetail"),
                          optShowDetail[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
}

}  // namespace zq::bills
