/*
 * Gives four dialogs one shared behaviour: they show a notice and close themselves, and differ in
 * caption and object name alone. The first show queues the load, which puts the not-available text
 * in the label, shows it as an error box and then accepts the dialog.
 */
#include "app/frmDownLoad.h"

#include "app/module1.h"
#include "ui/msgbox.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace zq::app {

HeadOfficeExchange::HeadOfficeExchange(const QString &caption, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(caption);
    lblTip = new QLabel(this);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblTip->setMinimumWidth(420);
    lblTip->setWordWrap(true);
    auto *box = new QVBoxLayout(this);
    box->addWidget(lblTip);
}

void HeadOfficeExchange::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog gets a show event each time it is shown; the flag keeps the load to one run per
    // object.
    if (m_loaded) return;
    m_loaded = true;
    // After the window is up, so that closing it from the load ends exec().
    QTimer::singleShot(0, this, &HeadOfficeExchange::Form_Load);
}

void HeadOfficeExchange::Form_Load()
{
    // The title set from the constructor's caption names the function in the error.
    const Error notYet = functionNotAvailable(windowTitle(), QStringLiteral("没有与总部交换任何数据。"));
    lblTip->setText(notYet.description());
    ui::showError(notYet);
    // Ends exec() with Accepted; the result code says nothing about data having moved.
    accept();
}

frmDownLoad::frmDownLoad(QWidget *parent) : HeadOfficeExchange(QStringLiteral("下载配货单"), parent)
{
    setObjectName(QStringLiteral("frmDownLoad"));
}

frmUpLoad::frmUpLoad(QWidget *parent) : HeadOfficeExchange(QStringLiteral("上传Pos单"), parent)
{
    setObjectName(QStringLiteral("frmUpLoad"));
}

frmDownLoad_SameAccount::frmDownLoad_SameAccount(QWidget *parent)
    : HeadOfficeExchange(QStringLiteral("下载离线销售档案资料"), parent)
{
    setObjectName(QStringLiteral("frmDownLoad_SameAccount"));
}

frmUpLoad_SameAccount::frmUpLoad_SameAccount(QWidget *parent)
    : HeadOfficeExchange(QStringLiteral("上传离线Pos销售单"), parent)
{
    setObjectName(QStringLiteral("frmUpLoad_SameAccount"));
}

}  // namespace zq::app
