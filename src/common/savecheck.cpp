#include "common/savecheck.h"

#include "db/connection.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace zq::common {

namespace {

// Seconds between two look-ups while the server cannot be reached.
constexpr int CheckEvery = 5;

}  // namespace

SaveCheckWait::SaveCheckWait(const QString &status, int attempt, int seconds, QWidget *parent)
    : QDialog(parent), m_left(seconds)
{
    setObjectName(QStringLiteral("SaveCheckWait"));
    setWindowTitle(QStringLiteral("正在核实是否已保存"));
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    auto *text = new QLabel(status + QStringLiteral("\n\n单据仍留在屏幕上，请勿重复保存；连接恢复后即可得知是否已保存。"), this);
    text->setWordWrap(true);
    text->setMinimumWidth(420);
    m_countdown = new QLabel(this);
    m_countdown->setObjectName(QStringLiteral("countdown"));
    m_button = new QPushButton(QStringLiteral("再次检查"), this);
    m_button->setObjectName(QStringLiteral("checkNow"));
    m_button->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addWidget(m_countdown, 1);
    row->addWidget(m_button);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(row);
    if (attempt > 1) layout->addWidget(new QLabel(QStringLiteral("已检查 %1 次。").arg(attempt), this));
    connect(m_button, &QPushButton::clicked, this, &QDialog::accept);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &SaveCheckWait::tick);
    m_timer->start();
    m_countdown->setText(QStringLiteral("%1 秒后再次检查……").arg(m_left));
}

void SaveCheckWait::tick()
{
    if (--m_left <= 0) {
        m_timer->stop();
        accept();
        return;
    }
    m_countdown->setText(QStringLiteral("%1 秒后再次检查……").arg(m_left));
}

void installSaveChecks()
{
    // Windows only on the thread that has them; elsewhere the wait is a pause.
    auto onWindowThread = [] { return qApp && QThread::currentThread() == qApp->thread(); };
    db::setSaveNotice([onWindowThread](const QString &text) {
        if (onWindowThread()) ui::MsgBox(text, ui::mb::Information);
    });
    db::setSaveCheckWait([onWindowThread](const QString &status, int attempt) {
        if (!onWindowThread()) {
            QThread::sleep(CheckEvery);
            return;
        }
        SaveCheckWait wait(status, attempt, CheckEvery, QApplication::activeWindow());
        wait.exec();
    });
}

}  // namespace zq::common
