#include "app/frmClosePeriod.h"

#include "app/appdata.h"
#include "app/module1.h"
#include "common/billmonth.h"
#include "core/error.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace zq::app {

namespace {

// The box takes a click anywhere on its square and caption over the row's
// full height, the buttons' (Qt's own takes one only on the square and the
// letters, some 16 pixels high). Not in the free space up to 开始: a click
// meant for 开始 that lands a little to its left must not tick 返回上月,
// which turns the close into a reopen.
class RowCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

}  // namespace

frmClosePeriod::frmClosePeriod(StatusText periodPanel, StatusText tipPanel, QWidget *parent)
    : QDialog(parent), m_periodPanel(std::move(periodPanel)), m_tipPanel(std::move(tipPanel))
{
    setObjectName(QStringLiteral("frmClosePeriod"));
    setWindowTitle(QStringLiteral("月底结帐"));
    auto *label = new QLabel(QStringLiteral("    月末结帐时，系统将结转本月商品库存余额和往来款余额到下月，"
                                            "结账后本月所有单据将不可以再修改！"),
                             this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    chkRev = new RowCheckBox(QStringLiteral("返回上月"), this);
    // Its own width, the row's height.
    chkRev->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    chkRev->setObjectName(QStringLiteral("chkRev"));
    cmdStart = new QPushButton(QStringLiteral("开始(&S)"), this);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    cmdCancel = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkRev);
    buttons->addStretch();
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdCancel);
    auto *box = new QVBoxLayout(this);
    box->addWidget(label);
    box->addLayout(buttons);

    connect(cmdStart, &QPushButton::clicked, this, &frmClosePeriod::cmdStart_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmClosePeriod::cmdCancel_Click);
}

namespace {

// The open year or month as the procedure left it; nullopt without a row.
std::optional<int> periodValue(const QString &cn, const QString &key)
{
    const auto text = data::systemProfileValueExact(cn, key);
    if (!text) return std::nullopt;
    const double n = vb::Round(vb::Val(*text));
    if (n < -32768 || n > 32767) throw Error(6, QStringLiteral("溢出"));
    return int(n);
}

QString monthText(int year, int period)
{
    return QString::number(year) + QStringLiteral("年") + QString::number(period) + QStringLiteral("月");
}

}  // namespace

// The program's month as the books have it now, shown in the panel.
void frmClosePeriod::readMonthBack(const QString &cn)
{
    const auto year = periodValue(cn, QStringLiteral("CurrentYear"));
    const auto period = periodValue(cn, QStringLiteral("CurrentPeriod"));
    if (year) SetCurYear(*year);
    if (period) SetCurPeriod(*period);
    if (m_periodPanel) m_periodPanel(QStringLiteral("当前月份：") + monthText(GetCurYear(), GetCurPeriod()));
}

void frmClosePeriod::cmdStart_Click()
{
    const bool reopen = chkRev->isChecked();
    const QString cn = GetConnString();
    try {
        // After an answer that could not be checked, the month open now is
        // what the question names.
        if (!m_unsettled.isEmpty()) readMonthBack(cn);
        const int year = GetCurYear(), period = GetCurPeriod();
        const QDate first(year, period, 1);
        const QDate before = first.isValid() ? first.addMonths(-1) : QDate();
        const QString month = monthText(year, period);
        const QString back = before.isValid() ? monthText(before.year(), before.month()) : QStringLiteral("上月");
        // Every press asks, naming the month: the close takes its bills out of
        // reach, and before the month is over the sales still to come too.
        // After an answer that could not be checked, it first says so.
        QString question = m_unsettled.isEmpty()
                               ? QString()
                               : QStringLiteral("上次%1没有核实是否完成，现在的当前月份是%2。\n").arg(m_unsettled, month);
        const QString tills = QStringLiteral("开着销售界面的收银机要到下一次结算时才被告知（那一笔没有保存，留在屏幕上）。");
        if (reopen) {
            question += QStringLiteral("是否返回上月？\n当前月份%1将回到%2，%2的结帐余额将被删除。").arg(month, back);
        } else {
            switch (common::monthEndOf(GetServerDate(), year, period)) {
            case common::MonthEnd::Ahead:
                question += QStringLiteral("本月（%1）尚未结束，是否结帐%1？\n结帐后，到下个月开始之前，所有收银机都不能销售；")
                                .arg(month)
                            + tills;
                break;
            case common::MonthEnd::LastDay:
                question += QStringLiteral("今天是本月（%1）的最后一天，是否结帐%1？\n结帐后，今天余下的时间所有收银机都不能销售"
                                           "（今天的单据在已结帐的月份里，不能保存）；")
                                .arg(month)
                            + tills;
                break;
            case common::MonthEnd::Past: question += QStringLiteral("是否结帐%1？").arg(month); break;
            }
        }
        if (ui::MsgBox(question, ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2) != ui::mb::Yes) return;
    } catch (const Error &e) {
        ui::showError(e);
        return;
    }
    const QString done = reopen ? QStringLiteral("返回上月") : QStringLiteral("结帐");
    ui::WaitCursor wait;
    const int year = GetCurYear(), period = GetCurPeriod();
    bool recovered = false;
    try {
        recovered = reopen ? data::reopenMonth(cn, year, period) : data::closeMonth(cn, year, period);
    } catch (const Error &e) {
        wait.restore();
        if (m_tipPanel) m_tipPanel(QString());
        if (data::monthChangeUndecided(e)) {
            m_unsettled = done;
            ui::MsgBox(QStringLiteral("不知道是否已经%1：与数据库服务器的连接在%1时中断，一直没能核实。"
                                      "请先查看当前月份；再按“开始”时，会先问要%1的月份。")
                           .arg(done),
                       ui::mb::Exclamation);
            return;
        }
        if (data::monthChangeNotMade(e)) {
            // The month as the books have it, when they can be read.
            try {
                readMonthBack(cn);
                m_unsettled.clear();
            } catch (const Error &) {
            }
            ui::MsgBox(QStringLiteral("没有%1（与数据库服务器的连接在%1时中断，经核实没有%1），当前月份：%2。可以再次%1。")
                           .arg(done, monthText(GetCurYear(), GetCurPeriod())),
                       ui::mb::Exclamation);
            return;
        }
        ui::showError(e);
        return;
    }
    m_unsettled.clear();
    try {
        try {
            readMonthBack(cn);
        } catch (const Error &e) {
            // Made, but not read back: the month it moved to.
            if (e.kind() != DbErrorKind::Unreachable) throw;
            const QDate moved = QDate(year, period, 1).addMonths(reopen ? -1 : 1);
            SetCurYear(moved.year());
            SetCurPeriod(moved.month());
            if (m_periodPanel) m_periodPanel(QStringLiteral("当前月份：") + monthText(GetCurYear(), GetCurPeriod()));
        }
        const QString month = monthText(GetCurYear(), GetCurPeriod());
        if (recovered)
            ui::MsgBox((reopen ? QStringLiteral("已返回上月") : QStringLiteral("本月已结帐"))
                           + QStringLiteral("（与数据库服务器的连接在%1时中断，经核实已经%1），当前月份：").arg(done) + month,
                       ui::mb::Information);
        else
            ui::MsgBox(QStringLiteral("操作成功，当前月份：") + month, ui::mb::Information);
        accept();
    } catch (const Error &e) {
        wait.restore();
        if (m_tipPanel) m_tipPanel(QString());
        ui::showError(e);
    }
}

void frmClosePeriod::cmdCancel_Click() { reject(); }

}  // namespace zq::app
