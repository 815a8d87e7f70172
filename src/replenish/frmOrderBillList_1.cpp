/*
 * Builds the criteria dialog and turns the user's choices into a database condition, a readable
 * tip and two layout flags. load() restores the choices of an earlier run from the settings, and
 * cmdOk_Click() fills the result members, which the caller reads through the getters once OK() is
 * true. Named schemes have two halves that must stay in step: the condition builder holds each
 * condition, while the settings hold the list of names shown in the combo box. done() writes the
 * current choices back however the dialog is closed.
 */
#include "replenish/frmOrderBillList_1.h"

#include "core/error.h"
#include "outside/conditionbuilder.h"
#include "replenish/module.h"
#include "settings/settings.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zq::replenish {

namespace {

const QString App = QStringLiteral("ZqSyJxc");
const QString Defaults = QStringLiteral("DefaultValue");
const QString Schemes = QStringLiteral("QueryScheme");

QString setting(const QString &section, const char *key, const QString &dflt = {})
{
    return settings::GetSetting(App, section, QLatin1String(key), dflt);
}

void keep(const QString &section, const char *key, const QString &value)
{
    settings::SaveSetting(App, section, QLatin1String(key), value);
}

}  // namespace

// load() comes last because it works on widgets and connections made here: checking the detailed
// layout there must already reach the subtotal box through toggled.
frmOrderBillList_1::frmOrderBillList_1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOrderBillList_1"));
    setWindowTitle(QStringLiteral("设置查找条件"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    setFont(f);

    auto *outer = new QVBoxLayout(this);
    auto *schemeRow = new QHBoxLayout;
    schemeRow->addWidget(new QLabel(QStringLiteral("方案名称："), this));
    m_cmbScheme = new QComboBox(this);
    m_cmbScheme->setObjectName(QStringLiteral("cmbScheme"));
    m_cmbScheme->setEditable(true);
    schemeRow->addWidget(m_cmbScheme, 1);
    auto *save = new QPushButton(QStringLiteral("保存方案"), this);
    save->setObjectName(QStringLiteral("cmdSaveScheme"));
    auto *del = new QPushButton(QStringLiteral("删除方案"), this);
    del->setObjectName(QStringLiteral("cmdDelScheme"));
    schemeRow->addWidget(save);
    schemeRow->addWidget(del);
    outer->addLayout(schemeRow);

    m_filter = new outside::ConditionBuilder(this);
    m_filter->setObjectName(QStringLiteral("Filter1"));
    outer->addWidget(m_filter, 1);

    auto *options = new QHBoxLayout;
    // Radio buttons exclude each other within one parent, so status and layout each need a box of
    // their own; under a shared parent, choosing a layout would clear the status.
    auto *statusBox = new QGroupBox(this);
    auto *statusLayout = new QVBoxLayout(statusBox);
    // The position is the stored meaning: 0 all, 1 shipped, 2 not shipped. cmdOk_Click() tests
    // these indexes and done() saves them, so a new order would change what stored settings
    // select.
    const char *statusCaptions[] = {"全部", "已发货", "未发货"};
    for (int i = 0; i < 3; ++i) {
        m_status[i] = new QRadioButton(QString::fromUtf8(statusCaptions[i]), statusBox);
        m_status[i]->setObjectName(QStringLiteral("optStatus%1").arg(i));
        statusLayout->addWidget(m_status[i]);
    }
    m_status[0]->setChecked(true);
    auto *layoutBox = new QGroupBox(this);
    auto *layoutLayout = new QVBoxLayout(layoutBox);
    m_detail[0] = new QRadioButton(QStringLiteral("显示单据主要内容"), layoutBox);
    m_detail[1] = new QRadioButton(QStringLiteral("显示单据详细内容"), layoutBox);
    m_chkTotalBill = new QCheckBox(QStringLiteral("显示每单小计"), layoutBox);
    m_chkTotalBill->setObjectName(QStringLiteral("chkTotalBill"));
    for (int i = 0; i < 2; ++i) {
        m_detail[i]->setObjectName(QStringLiteral("optShowDetail%1").arg(i));
        layoutLayout->addWidget(m_detail[i]);
    }
    layoutLayout->addWidget(m_chkTotalBill);
    m_detail[0]->setChecked(true);
    // Disabled by hand, since m_detail[1] starts unchecked and so sends no toggled signal that
    // would do it.
    m_chkTotalBill->setEnabled(false);
    connect(m_detail[1], &QRadioButton::toggled, m_chkTotalBill, &QCheckBox::setEnabled);
    options->addWidget(statusBox);
    options->addWidget(layoutBox);
    outer->addLayout(options);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("查询(&O)"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    auto *exit = new QPushButton(QStringLiteral("取消(&C)"), this);
    exit->setObjectName(QStringLiteral("cmdExit"));
    auto *clear = new QPushButton(QStringLiteral("清除条件"), this);
    clear->setObjectName(QStringLiteral("cmdClear"));
    buttons->addWidget(clear);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    outer->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &frmOrderBillList_1::cmdOk_Click);
    connect(exit, &QPushButton::clicked, this, [this] {
        m_ok = false;
        reject();
    });
    connect(clear, &QPushButton::clicked, m_filter, &outside::ConditionBuilder::ClearCondition);
    connect(save, &QPushButton::clicked, this, &frmOrderBillList_1::cmdSaveScheme_Click);
    connect(del, &QPushButton::clicked, this, &frmOrderBillList_1::cmdDelScheme_Click);
    // textActivated answers to the user's choice and not to setCurrentIndex() or setEditText(), so
    // the resets in load() and after a deletion do not load a scheme.
    connect(m_cmbScheme, &QComboBox::textActivated, this, &frmOrderBillList_1::chooseScheme);
    connect(m_filter, &outside::ConditionBuilder::ShowMessage, this,
            [](const QString &text, int style) { ui::MsgBox(text, style); });
    resize(600, 360);
    load();
}

// The first error ends the restoring; the dialog still opens, and steps not reached keep the
// constructor's defaults.
void frmOrderBillList_1::load()
{
    try {
        // The range check guards the two-element array: a stored "1" checks m_detail[1], while "2"
        // raises before it can be used as an index.
        const int detail = int(vb::Round(vb::Val(setting(Defaults, "Filter.ShowDetail"))));
        if (detail < 0 || detail > 1) zq::raise(QStringLiteral("无效的过程调用或参数"));
        m_detail[detail]->setChecked(true);
        // Captions and columns are paired by position, ten of each, so add or move them in both
        // lists together. The prefixes are the table aliases that the query using QuerySql() must
        // define.
        m_filter->SetFieldList(GetConnString(),
                               {QStringLiteral("单据日期"), QStringLiteral("单据号码"), QStringLiteral("商品代码"),
                                QStringLiteral("商品名称"), QStringLiteral("品牌"), QStringLiteral("货号"),
                                QStringLiteral("颜色"), QStringLiteral("尺码"), QStringLiteral("表格备注"),
                                QStringLiteral("单据备注")},
                               {QStringLiteral("t1.FDate"), QStringLiteral("t1.FBillNo"), QStringLiteral("a4.FNumber"),
                                QStringLiteral("a4.FName"), QStringLiteral("a4.Fpp"), QStringLiteral("a4.FProductNo"),
                                QStringLiteral("a3.FColor"), QStringLiteral("a5.FName"), QStringLiteral("a2.FMemo"),
                                QStringLiteral("t1.FRemark")},
                               QStringLiteral("frmOrderBillList_1"), QStringLiteral("ikpo"));
        m_filter->LoadCondition();
        const int status = int(vb::Round(vb::Val(setting(Defaults, "Filter.ShowStatus", QStringLiteral("0")))));
        if (status < 0 || status > 2) zq::raise(QStringLiteral("无效的过程调用或参数"));
        m_status[status]->setChecked(true);
        // Anything but "0" ticks the box, even while the main layout keeps it disabled;
        // cmdOk_Click() looks at both states.
        m_chkTotalBill->setChecked(setting(Defaults, "Filter.TotalBill", QStringLiteral("0")) != QLatin1String("0"));
        // Empty parts are dropped: "A|B||C" gives the three schemes A, B and C.
        for (const QString &name : setting(Schemes, "SchemeName").split(QLatin1Char('|'), Qt::SkipEmptyParts))
            m_cmbScheme->addItem(name);
        // Adding the first item to an empty combo box selects it. Without this reset, done() would
        // save the current condition under the first scheme's name although nobody chose it.
        m_cmbScheme->setCurrentIndex(-1);
        m_cmbScheme->setEditText(QString());
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

// An invalid condition returns with the dialog still open and the earlier results untouched. The
// result members are set after everything that can refuse the input.
void frmOrderBillList_1::cmdOk_Click()
{
    try {
        bool valid = false;
        db::Condition sql = m_filter->GetCondition(valid);
        if (!valid) return;
        QString tip = m_filter->ConditionTip();
        if (m_status[1]->isChecked()) {
            // A null FClosed counts as 0, so a request without a value is listed as not shipped.
            sql &= db::Condition{QStringLiteral("coalesce(t1.FClosed, 0) > 0"), {}};
            tip += QStringLiteral(" 已发货 ");
        } else if (m_status[2]->isChecked()) {
            sql &= db::Condition{QStringLiteral("coalesce(t1.FClosed, 0) = 0"), {}};
            tip += QStringLiteral(" 未发货 ");
        }
        m_querySql = sql;
        m_queryTip = tip;
        m_showDetail = m_detail[1]->isChecked();
        // Subtotals apply to the detailed layout alone, but the tick itself is remembered: ticked
        // under the main layout, m_totalBill is false and the setting is still "1".
        m_totalBill = m_chkTotalBill->isChecked() && m_chkTotalBill->isEnabled();
        keep(Defaults, "Filter.TotalBill", m_chkTotalBill->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        m_ok = true;
        accept();
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

// Rewrites the whole name list from the combo box, so call it after the box has been changed.
void frmOrderBillList_1::writeSchemeNames()
{
    QStringList names;
    for (int i = 0; i < m_cmbScheme->count(); ++i)
        if (!m_cmbScheme->itemText(i).isEmpty()) names << m_cmbScheme->itemText(i);
    keep(Schemes, "SchemeName", names.join(QLatin1Char('|')));
}

void frmOrderBillList_1::chooseScheme(const QString &name) { m_filter->LoadCondition(name); }

void frmOrderBillList_1::cmdSaveScheme_Click()
{
    const QString name = m_cmbScheme->currentText();
    m_filter->SaveCondition(name);
    bool listed = false;
    // Saving under a listed name replaces its condition without adding the name a second time.
    for (int i = 0; i < m_cmbScheme->count(); ++i) listed = listed || m_cmbScheme->itemText(i) == name;
    if (!listed && !name.isEmpty()) m_cmbScheme->addItem(name);
    m_cmbScheme->setEditText(name);
    writeSchemeNames();
    ui::MsgBox(QStringLiteral("保存方案成功！"), ui::mb::Information);
    m_filter->setFocus();
}

void frmOrderBillList_1::cmdDelScheme_Click()
{
    const QString name = m_cmbScheme->currentText();
    m_filter->SaveCondition(name);
    // Runs backwards because removing an item shifts those after it: taking out index 2 leaves 0
    // and 1, still to be checked, where they were.
    for (int i = m_cmbScheme->count() - 1; i >= 0; --i)
        if (m_cmbScheme->itemText(i) == name) m_cmbScheme->removeItem(i);
    writeSchemeNames();
    // done() saves under the text in this box, so the deleted name must not stay in it.
    m_cmbScheme->setEditText(QString());
    ui::MsgBox(QStringLiteral("删除方案成功！"), ui::mb::Information);
    m_filter->setFocus();
}

// QDialog leads accept(), reject() and the window's close button here, so the choices are kept
// after a cancel too.
void frmOrderBillList_1::done(int result)
{
    try {
        m_filter->SaveCondition(m_cmbScheme->currentText());
        int status = 0;
        for (int i = 0; i < 3; ++i)
            if (m_status[i]->isChecked()) status = i;
        keep(Defaults, "Filter.ShowStatus", QString::number(status));
        keep(Defaults, "Filter.ShowDetail", m_detail[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    } catch (const Error &e) {
        ui::showError(e);
    }
    // Outside the try, so the dialog closes even when the settings could not be written.
    QDialog::done(result);
}

}  // namespace zq::replenish
