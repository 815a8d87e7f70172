/*
 * Asks for one discount rate for a whole bill in a small fixed dialog. The OK button and Enter in
 * the box both lead to cmdOK_Click, which checks the range and stores the rate before closing.
 * Cancelling leaves the stored rate and the m_ok mark as they were.
 */
#include "bills/frmBillZkRate.h"

#include "ui/msgbox.h"
#include "vb/vb.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zq::bills {

frmBillZkRate::frmBillZkRate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBillZkRate"));
    setWindowTitle(QStringLiteral("整单折扣"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto *frame = new QGroupBox(this);
    auto *label = new QLabel(QStringLiteral("整单折扣率："), frame);
    label->setFont(QFont(QStringLiteral("宋体"), 10));
    txtZkRate = new QLineEdit(QStringLiteral("100"), frame);
    txtZkRate->setObjectName(QStringLiteral("txtZkRate"));
    txtZkRate->setAlignment(Qt::AlignCenter);
    QFont big(QStringLiteral("宋体"), 12);
    big.setBold(true);
    txtZkRate->setFont(big);
    // Lets eventFilter see the focus events of the box without a subclass of QLineEdit.
    txtZkRate->installEventFilter(this);
    auto *row = new QHBoxLayout(frame);
    row->addWidget(label);
    row->addWidget(txtZkRate);
    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    auto *box = new QVBoxLayout(this);
    box->addWidget(frame);
    box->addLayout(buttons);
    // Comes after the layouts are filled, since the hint is worked out from their contents.
    setFixedSize(sizeHint());

    connect(cmdOK, &QPushButton::clicked, this, &frmBillZkRate::cmdOK_Click);
    connect(txtZkRate, &QLineEdit::returnPressed, this, &frmBillZkRate::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmBillZkRate::eventFilter(QObject *watched, QEvent *event)
{
    // The selection waits for the event loop, because a mouse click sets the cursor after the
    // focus event and would undo a selection made at once. The event itself is passed on, so the
    // box still handles its focus as usual.
    if (watched == txtZkRate && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtZkRate, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void frmBillZkRate::cmdOK_Click()
{
    const Currency rate = Currency::fromDouble(vb::Val(txtZkRate->text()));
    // Both ends are allowed: 1 and 100 pass, 0.5 and 100.5 are refused. After a refusal the dialog
    // stays open with the focus back in the box, whose text is then selected for retyping.
    if (rate < Currency(1) || rate > Currency(100)) {
        ui::MsgBox(QStringLiteral("折扣率必须介于1-100之间！"), ui::mb::Exclamation);
        txtZkRate->setFocus();
        return;
    }
    // Set before accept(), so the result is complete by the time the dialog reports that it is
    // finished.
    m_rate = rate;
    m_ok = true;
    accept();
}

}  // namespace zq::bills
