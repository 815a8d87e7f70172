/*
 * Shows a modal dialog whose one action button either closes the initialisation or reopens it,
 * depending on the state read when the dialog is built. The click handler asks first, then runs
 * HandleData, which checks the right and does the work in the database. Success records the
 * opposite state and closes the dialog; a failure shows the error and leaves dialog and state as
 * they were.
 */
#include "opening/frmCloseInit.h"

#include "core/error.h"
#include "opening/HandleData.h"
#include "opening/module.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zq::opening {

frmCloseInit::frmCloseInit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCloseInit"));
    setWindowTitle(QStringLiteral("关闭初始化"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    Picture1->setAlignment(Qt::AlignTop);
    Label1 = new QLabel(QStringLiteral("    关闭初始化后，可以通过“返回初始化”功能重新修改初始化数据，但是如果发生了业务单据，"
                                      "就得先删除发生的业务单据，才可以返回初始化!"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setMinimumWidth(320);
    lblPeriod = new QLabel(this);
    lblPeriod->setObjectName(QStringLiteral("lblPeriod"));
    cmdCloseInit = new QPushButton(this);
    cmdCloseInit->setObjectName(QStringLiteral("cmdCloseInit"));
    cmdExit = new QPushButton(QStringLiteral("关  闭"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));

    auto *text = new QVBoxLayout;
    text->addWidget(Label1);
    text->addWidget(lblPeriod);
    text->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(Picture1);
    top->addLayout(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCloseInit);
    buttons->addWidget(cmdExit);
    auto *box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addLayout(buttons);

    connect(cmdCloseInit, &QPushButton::clicked, this, &frmCloseInit::cmdCloseInit_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    // m_isClosed picks the button's caption here and, in the click handler, the question, the call
    // and the completion message.
    const InitSettings s = ReadInitSettings();
    m_isClosed = s.closed;
    lblPeriod->setText(QStringLiteral("启用期间：%1年%2月").arg(s.startYear).arg(s.startPeriod));
    cmdCloseInit->setText(m_isClosed ? QStringLiteral("返回初始化") : QStringLiteral("关闭初始化"));
    m_status = m_isClosed ? 1 : 0;
    // The size is fixed only after the period and button texts are in, because sizeHint depends on
    // them.
    setFixedSize(sizeHint());
}

void frmCloseInit::cmdCloseInit_Click()
{
    namespace mb = ui::mb;
    const QString question = m_isClosed ? QStringLiteral("是否现在返回初始化？") : QStringLiteral("是否现在就关闭初始化？");
    if (ui::MsgBox(question, mb::YesNo | mb::Question) != mb::Yes) return;
    try {
        HandleData data;
        {
            // The inner block ends the wait cursor before the completion message appears.
            ui::WaitCursor wait;
            if (m_isClosed) data.ReturnInit();
            else data.CloseInit();
        }
        ui::MsgBox(m_isClosed ? QStringLiteral("返回初始化完成！") : QStringLiteral("关闭初始化完成！"), mb::Information);
        // m_isClosed still holds the state from before the call, so the answer is its opposite:
        // closed at opening gives 0 after a reopen.
        m_status = m_isClosed ? 0 : 1;
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::opening
