#include "messages/frmInMsg.h"

#include "core/error.h"
#include "messages/mdlMsg.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::messages {

frmInMsg::frmInMsg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInMsg"));
    setWindowTitle(QStringLiteral("收件箱"));
    resize(ui::twipsSize(7500, 5500));

    txtSender = new QLineEdit(this);
    txtSender->setObjectName(QStringLiteral("txtSender"));
    txtSender->setReadOnly(true);
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtTitle->setReadOnly(true);
    txtContext = new QPlainTextEdit(this);
    txtContext->setObjectName(QStringLiteral("txtContext"));
    txtContext->setReadOnly(true);
    cmdClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("发件人："), this), 0, 0);
    fields->addWidget(txtSender, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("主  题："), this), 1, 0);
    fields->addWidget(txtTitle, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(txtContext, 1);
    layout->addLayout(buttons);

    connect(cmdClose, &QPushButton::clicked, this, &frmInMsg::cmdClose_Click);
}

void frmInMsg::Init(int msgId, const QString &sender)
{
    m_msgId = msgId;
    txtSender->setText(sender);
    try {
        if (const std::optional<InMessage> m = readInMessage(GetConnString(), GetUserID(), msgId)) {
            txtTitle->setText(m->title);
            txtContext->setPlainText(m->text);
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::messages
