#include "app/frmDownLoad.h"

#include "app/appdialogs.h"
#include "app/module1.h"
#include "core/error.h"
#include "db/connection.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace zq::app {

HeadOfficeExchange::HeadOfficeExchange(Direction direction, const QString &caption, QWidget *parent)
    : QDialog(parent), m_direction(direction)
{
    setWindowTitle(caption);
    lblTip = new QLabel(this);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblTip->setMinimumWidth(420);
    auto *box = new QVBoxLayout(this);
    box->addWidget(lblTip);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &HeadOfficeExchange::Timer1_Timer);
}

void HeadOfficeExchange::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded) return;
    m_loaded = true;
    // After the window is up, so that closing it from the load ends exec().
    QTimer::singleShot(0, this, &HeadOfficeExchange::Form_Load);
}

void HeadOfficeExchange::Form_Load()
{
    try {
        const HeadOfficeLink link = readHeadOfficeLink(GetConnString());
        if (!link.linked()) {
            m_done = true;
            askForHeadOfficeSettings(this);
            finish();
            return;
        }
        const QString database = m_direction == Direction::Download ? link.downloadDb : link.uploadDb;
        m_hoConnString = BuildConnString(ResolveServerName(link.server), link.user, link.password, database);
    } catch (const Error &e) {
        m_done = true;
        ui::showError(e);
        finish();
        return;
    }
    m_count = 5;
    Timer1_Timer();
    Timer1->start();
}

void HeadOfficeExchange::Timer1_Timer()
{
    if (m_count > 0) {
        lblTip->setText(QStringLiteral("系统将在 ") + QString::number(m_count)
                        + QStringLiteral(" 秒后开始交互数据，请勿关闭本窗口……"));
        --m_count;
        return;
    }
    Timer1->stop();
    RunExchange();
}

void HeadOfficeExchange::RunExchange()
{
    Timer1->stop();
    lblTip->setText(QStringLiteral("正在连接总部服务器……"));
    try {
        ui::WaitCursor wait;
        db::Connection cn(m_hoConnString);
        cn.Close();
        wait.restore();
        m_done = true;
        ui::MsgBox(QStringLiteral("总部服务器连接正常。"), ui::mb::Information);
    } catch (const Error &e) {
        m_done = true;
        ui::showError(e);
    }
    finish();
}

void HeadOfficeExchange::finish()
{
    m_done = true;
    done(QDialog::Accepted);
}

void HeadOfficeExchange::closeEvent(QCloseEvent *event)
{
    // Not while the exchange runs.
    if (!m_done) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void HeadOfficeExchange::reject()
{
    if (m_done) QDialog::reject();
}

frmDownLoad::frmDownLoad(QWidget *parent) : HeadOfficeExchange(Direction::Download, QStringLiteral("下载配货单"), parent)
{
    setObjectName(QStringLiteral("frmDownLoad"));
}

frmUpLoad::frmUpLoad(QWidget *parent) : HeadOfficeExchange(Direction::Upload, QStringLiteral("上传Pos单"), parent)
{
    setObjectName(QStringLiteral("frmUpLoad"));
}

frmDownLoad_SameAccount::frmDownLoad_SameAccount(QWidget *parent)
    : HeadOfficeExchange(Direction::Download, QStringLiteral("下载离线销售档案资料"), parent)
{
    setObjectName(QStringLiteral("frmDownLoad_SameAccount"));
}

frmUpLoad_SameAccount::frmUpLoad_SameAccount(QWidget *parent)
    : HeadOfficeExchange(Direction::Upload, QStringLiteral("上传离线Pos销售单"), parent)
{
    setObjectName(QStringLiteral("frmUpLoad_SameAccount"));
}

}  // namespace zq::app
