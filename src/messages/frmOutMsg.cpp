#include "messages/frmOutMsg.h"

#include "core/error.h"
#include "db/savescope.h"
#include "messages/frmUserSelect.h"
#include "messages/mdlMsg.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"

#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zq::messages {

frmOutMsg::frmOutMsg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOutMsg"));
    setWindowTitle(QStringLiteral("发布消息"));
    resize(ui::twipsSize(8000, 6000));

    auto *layout = new QVBoxLayout(this);
    tbOut = new ui::ToolBands(this);
    tbOut->setObjectName(QStringLiteral("tbOut"));
    tbOut->addBand(QStringLiteral("tbOut"), ui::BandKind::ToolBar);
    tbOut->addTool(QStringLiteral("tbOut"), QStringLiteral("new"), QStringLiteral("新建"));
    tbOut->addTool(QStringLiteral("tbOut"), QStringLiteral("save"), QStringLiteral("保存"));
    tbOut->addTool(QStringLiteral("tbOut"), QStringLiteral("refitem"), QStringLiteral("引用收件人"));
    tbOut->addTool(QStringLiteral("tbOut"), QStringLiteral("exit"), QStringLiteral("关闭"));

    txtReceiver = new QPlainTextEdit(this);
    txtReceiver->setObjectName(QStringLiteral("txtReceiver"));
    txtReceiver->setReadOnly(true);
    txtReceiver->setToolTip(QStringLiteral("双击选择收件人"));
    txtReceiver->setMaximumHeight(ui::twipsToPixels(800));
    txtReceiver->viewport()->installEventFilter(this);
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    rtbContext = new QTextEdit(this);
    rtbContext->setObjectName(QStringLiteral("rtbContext"));

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("收件人："), this), 0, 0, Qt::AlignTop);
    fields->addWidget(txtReceiver, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("主  题："), this), 1, 0);
    fields->addWidget(txtTitle, 1, 1);
    layout->addLayout(fields);
    layout->addWidget(rtbContext, 1);

    connect(tbOut, &ui::ToolBands::ToolClick, this, &frmOutMsg::tbOut_ToolClick);
}

void frmOutMsg::Init(int msgId)
{
    m_msgId = msgId;
    if (m_msgId <= 0) return;
    try {
        const std::optional<OutMessage> m = readOutMessage(GetConnString(), m_msgId);
        if (!m) return;
        txtTitle->setText(m->title);
        txtReceiver->setPlainText(m->receiverNames);
        m_receiverIds = m->receiverIds;
        rtbContext->setPlainText(m->text);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

bool frmOutMsg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtReceiver->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        PickReceivers();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmOutMsg::tbOut_ToolClick(const QString &key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("new")) {
        newMessage();
    } else if (k == QLatin1String("save")) {
        SaveMessage();
    } else if (k == QLatin1String("refitem")) {
        PickReceivers();
    } else if (k == QLatin1String("exit")) {
        m_ok = false;
        close();
    }
}

void frmOutMsg::newMessage()
{
    // The receiver ids stay: they pre-select the picker for the next message.
    txtReceiver->clear();
    txtTitle->clear();
    rtbContext->clear();
    m_msgId = 0;
    txtReceiver->setFocus();
}

void frmOutMsg::PickReceivers()
{
    try {
        frmUserSelect picker(this);
        picker.setSelectUserID(m_receiverIds);
        picker.exec();
        if (!picker.Isok()) return;
        txtReceiver->setPlainText(picker.SelectUserName());
        m_receiverIds = picker.SelectUserID();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmOutMsg::SaveMessage()
{
    if (txtReceiver->toPlainText().isEmpty()) {
        ui::MsgBox(QStringLiteral("请指定收件人!"), ui::mb::Exclamation);
        txtReceiver->setFocus();
        return;
    }
    if (txtTitle->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入消息标题!"), ui::mb::Exclamation);
        txtTitle->setFocus();
        return;
    }
    try {
        const OutMessage m{txtTitle->text(), rtbContext->toPlainText(), m_receiverIds, txtReceiver->toPlainText()};
        QDateTime now = QDateTime::currentDateTime();
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        const db::SaveScope saving(db::SaveAction::Save, QStringLiteral("消息"));
        m_msgId = saveOutMessage(GetConnString(), m_msgId, GetUserID(), m, now);
    } catch (const Error &e) {
        ui::showError(e);
        return;
    }
    m_ok = true;
    accept();
}

}  // namespace zq::messages
