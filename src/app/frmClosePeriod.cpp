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
// which turns the close into a reopen that asks nothing.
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
                                            "结账后本月所有单据将不可以在修改！"),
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

}  // namespace

void frmClosePeriod::cmdStart_Click()
{
    try {
        // A month closed before its end takes every later bill of it out
        // of reach: asked first.
        if (!chkRev->isChecked() && common::monthNotOver(GetServerDate(), GetCurYear(), GetCurPeriod()) &&
            ui::MsgBox(QStringLiteral("本月尚未结束，是否结账？\n结账后，到下个月开始之前，所有收银机都不能销售；开着销售界面的收银机"
                                          "要到下一次结算时才被告知（那一笔没有保存，留在屏幕上）。"),
                       ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2) != ui::mb::Yes)
            return;
    } catch (const Error &e) {
        ui::showError(e);
        return;
    }
    ui::WaitCursor wait;
    try {
        const QString cn = GetConnString();
        data::runProcedure(cn, chkRev->isChecked() ? QStringLiteral("sp_UnClosePeriod")
                                                   : QStringLiteral("sp_ClosePeriod"));
        const auto year = periodValue(cn, QStringLiteral("CurrentYear"));
        const auto period = periodValue(cn, QStringLiteral("CurrentPeriod"));
        if (year) SetCurYear(*year);
        if (period) SetCurPeriod(*period);
        const QString month = QString::number(GetCurYear()) + QStringLiteral("年") + QString::number(GetCurPeriod())
                              + QStringLiteral("月");
        if (m_periodPanel) m_periodPanel(QStringLiteral("当前月份：") + month);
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
