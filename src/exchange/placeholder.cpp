/*
 * Shows a dialog that reports its function as unavailable and then closes itself. The first show
 * queues Form_Load, which puts the message in the label, raises it as an error and accepts the
 * dialog.
 */
#include "exchange/placeholder.h"

#include "core/error.h"
#include "ui/msgbox.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace zq::exchange {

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
    // A dialog can be shown more than once; the flag keeps the message from being queued again.
    if (m_loaded) return;
    m_loaded = true;
    // After the window is up, so that closing it from the load ends exec().
    QTimer::singleShot(0, this, &HeadOfficeExchange::Form_Load);
}

void HeadOfficeExchange::Form_Load()
{
    const Error notYet(err::ComponentMissing,
                       QStringLiteral("功能“%1”尚未提供（component not available）。没有与总部交换任何数据。")
                           .arg(windowTitle()));
    // Set before the error is raised, so the window behind it carries the same text.
    lblTip->setText(notYet.description());
    ui::showError(notYet);
    accept();
}

}  // namespace zq::exchange
