#include "app/frmClosePeriod.h"

#include "app/appdata.h"
#include "app/module1.h"
#include "core/error.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::app {

frmClosePeriod::frmClosePeriod(std::function<void(const QString &)> periodPanel, QWidget *parent)
    : QDialog(parent), m_periodPanel(std::move(periodPanel))
{
    setObjectName(QStringLiteral("frmClosePeriod"));
    setWindowTitle(QStringLiteral("月底结帐"));
    auto *label = new QLabel(QStringLiteral("    月末结帐时，系统将结转本月商品库存余额和往来款余额到下月，"
                                            "结账后本月所有单据将不可以在修改！"),
                             this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    chkRev = new QCheckBox(QStringLiteral("返回上月"), this);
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

void frmClosePeriod::cmdStart_Click()
{
    try {
        ui::WaitCursor wait;
        const QString cn = GetConnString();
        data::runProcedure(cn, chkRev->isChecked() ? QStringLiteral("sp_UnClosePeriod")
                                                   : QStringLiteral("sp_ClosePeriod"));
        const int year = int(vb::Val(data::systemProfileValue(cn, QStringLiteral("CurrentYear"))));
        const int period = int(vb::Val(data::systemProfileValue(cn, QStringLiteral("CurrentPeriod"))));
        SetCurYear(year);
        SetCurPeriod(period);
        const QString month = QString::number(year) + QStringLiteral("年") + QString::number(period) + QStringLiteral("月");
        if (m_periodPanel) m_periodPanel(QStringLiteral("当前月份：") + month);
        wait.restore();
        ui::MsgBox(QStringLiteral("操作成功，当前月份：") + month, ui::mb::Information);
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmClosePeriod::cmdCancel_Click() { reject(); }

}  // namespace zq::app
