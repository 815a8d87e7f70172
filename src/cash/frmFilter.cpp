/*
 * Asks for a date range, further conditions and a subtotal choice, and keeps the answer of the
 * last accepted query for its caller. Init stores the columns on offer, a show event hands them to
 * the condition builder through load, and cmdOk_Click checks the input before it copies the lot
 * into the members behind the getters. An accepted OK and a cancel both end in done, which stores
 * the builder's conditions and clears the OK flag on a rejection. A caller tests isok first,
 * because the other values outlive a cancel.
 */
#include "cash/frmFilter.h"

#include "cash/cashwindow.h"
#include "core/error.h"
#include "outside/conditionbuilder.h"
#include "settings/settings.h"
#include "ui/button.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zq::cash {

namespace mb = ui::mb;

namespace {
const QString FilterApp = QStringLiteral("ZqSyJxc");
const QString FilterSection = QStringLiteral("DefaultValue");
const QString TotalKey = QStringLiteral("TotalPerBill.Expense");
}  // namespace

frmFilter::frmFilter(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFilter"));
    setWindowTitle(QStringLiteral("过滤"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(237, 254, 237));
    setPalette(pal);

    using T = ui::SuperTextbox;
    txtFromDate = cashBox(this, "txtFromDate", "起始日期：", T::DateType);
    txtToDate = cashBox(this, "txtToDate", "截止日期：", T::DateType);
    for (T *d : {txtFromDate, txtToDate}) {
        d->setToolTipText(QStringLiteral("F7:重置日期，双击跳出日历选择"));
        d->setBackColor(QColor(237, 254, 237));
    }
    Filter = new outside::ConditionBuilder(this);
    Filter->setObjectName(QStringLiteral("Filter"));
    // The builder's messages come out in the program's own message box; with this as the context
    // object the connection ends with the dialog.
    connect(Filter, &outside::ConditionBuilder::ShowMessage, this,
            [](const QString &text, int style) { ui::MsgBox(text, style); });
    chkShowXj = new QCheckBox(QStringLiteral("每单显示小计"), this);
    chkShowXj->setObjectName(QStringLiteral("chkShowXj"));
    cmdOk = ui::namedButton(this, "cmdOk", "查询(&O)");
    cmdExit = ui::namedButton(this, "cmdExit", "取消(&C)");
    connect(cmdOk, &QPushButton::clicked, this, &frmFilter::cmdOk_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmFilter::cmdExit_Click);

    auto *outer = new QVBoxLayout(this);
    auto *dates = new QHBoxLayout;
    dates->addWidget(txtFromDate);
    dates->addWidget(txtToDate);
    outer->addLayout(dates);
    outer->addWidget(Filter, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(chkShowXj);
    bottom->addStretch();
    bottom->addWidget(cmdOk);
    bottom->addWidget(cmdExit);
    outer->addLayout(bottom);
    resize(600, 420);
}

// Nothing reaches the builder here: the lists take effect at the next load, so a call while the
// dialog is open changes nothing on screen.
void frmFilter::Init(const QStringList &captions, const QStringList &fields)
{
    m_captions = captions;
    m_fields = fields;
}

void frmFilter::showEvent(QShowEvent *event)
{
    load();
    QDialog::showEvent(event);
}

void frmFilter::load()
{
    try {
        Filter->SetFieldList(m_connString, m_captions, m_fields, objectName(), QStringLiteral("ikpo"));
        Filter->LoadCondition();
        // With no stored value the default "1" ticks the box; a stored text other than "1" unticks
        // it.
        chkShowXj->setChecked(settings::GetSetting(FilterApp, FilterSection, TotalKey, QStringLiteral("1"))
                              == QLatin1String("1"));
    } catch (const zq::Error &e) {
        ui::showError(e);
    }
}

void frmFilter::cmdOk_Click()
{
    try {
        const QDate from = txtFromDate->date();
        const QDate to = txtToDate->date();
        // A raise lands in the catch below: the message is shown, the dialog stays open and the
        // values of the previous OK are untouched.
        if (!from.isValid()) zq::raise(QStringLiteral("起始日期不是有效的日期！"));
        if (!to.isValid()) zq::raise(QStringLiteral("截止日期不是有效的日期！"));
        // Equal dates pass: 5 March to 5 March is a one-day range, while 5 March to 4 March is
        // refused.
        if (to < from) {
            ui::MsgBox(QStringLiteral("截止日期不能小于起始日期！"), mb::Exclamation);
            return;
        }
        bool valid = false;
        const db::Condition sql = Filter->GetCondition(valid);
        if (!valid) return;
        // All kept values change together, only at an accepted OK.
        m_from = from;
        m_to = to;
        m_sql = sql;
        m_tip = Filter->ConditionTip();
        m_ok = true;
        m_totalPerBill = chkShowXj->isChecked();
        settings::SaveSetting(FilterApp, FilterSection, TotalKey,
                              m_totalPerBill ? QStringLiteral("1") : QStringLiteral("0"));
        accept();
    } catch (const zq::Error &e) {
        ui::showError(e);
    }
}

void frmFilter::cmdExit_Click()
{
    m_ok = false;
    reject();
}

void frmFilter::done(int result)
{
    // The close box counts as Cancel.
    if (result == QDialog::Rejected) m_ok = false;
    // QDialog's accept and reject both come through done, so the conditions are stored after a
    // cancel too. A failure is shown but not passed on, so the dialog still closes.
    try {
        Filter->SaveCondition();
    } catch (const zq::Error &e) {
        ui::showError(e);
    }
    QDialog::done(result);
}

}  // namespace zq::cash
