/*
 * Runs regenerateShortCodes for the library's database and shows its progress. Command1_Click
 * passes three callbacks: one sets the tip text, one sets the length of the bar, and one moves it
 * a step and lets Qt handle events. Because of those events m_running guards the button, the close
 * event and reject for as long as the run lasts.
 */
#include "archive/frmGenPinyin.h"

#include "archive/genpinyin.h"
#include "archive/library.h"
#include "core/error.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace zq::archive {

frmGenPinyin::frmGenPinyin(const Library &library, QWidget *parent) : QDialog(parent), m_library(library)
{
    setObjectName(QStringLiteral("frmGenPinyin"));
    setWindowTitle(QStringLiteral("生成拼音简码"));
    // Adds the minimise button to the default flags and takes the maximise and help buttons away.
    setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint) & ~Qt::WindowMaximizeButtonHint
                   & ~Qt::WindowContextHelpButtonHint);

    Command1 = new QPushButton(QStringLiteral("重新生成首字拼音码"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(14.25);
    Command1->setFont(font);
    Command1->setMinimumHeight(48);

    pBar = new QProgressBar(this);
    pBar->setObjectName(QStringLiteral("pBar"));
    pBar->setVisible(false);

    lblTip = new QLabel(this);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblTip->setVisible(false);

    // Repaints while a run hands control back after each record.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2400);
    connect(Timer1, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    Timer1->start();

    auto *box = new QVBoxLayout(this);
    box->addWidget(Command1);
    box->addWidget(lblTip);
    box->addWidget(pBar);
    box->addStretch();
    resize(420, 160);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(Command1, &QPushButton::clicked, this, &frmGenPinyin::Command1_Click);
}

void frmGenPinyin::setRunning(bool running)
{
    m_running = running;
    Command1->setEnabled(!running);
    pBar->setVisible(running);
    lblTip->setVisible(running);
}

void frmGenPinyin::Command1_Click()
{
    if (m_running) return;
    ui::WaitCursor wait;
    setRunning(true);

    GenPinyinProgress progress;
    progress.tip = [this](const QString &text) { lblTip->setText(text); };
    progress.start = [this](int maximum) {
        // Set before the maximum: a value left by a longer earlier run would lie outside the new
        // range, and Qt would reset the bar.
        pBar->setValue(0);
        pBar->setMaximum(maximum);
    };
    progress.step = [this] {
        // Stops at the maximum, so extra steps do nothing. With a maximum of 0 the bar never
        // moves.
        if (pBar->value() < pBar->maximum()) pBar->setValue(pBar->value() + 1);
        QCoreApplication::processEvents();
    };

    try {
        regenerateShortCodes(m_library.connString, progress);
    } catch (const Error &e) {
        // The controls are released before the message box opens, so the dialog can be closed or
        // the run started again once the message is gone. The same holds after success, as nothing
        // here closes the dialog.
        setRunning(false);
        wait.restore();
        ui::MsgBox(e.description(), ui::mb::Information);
        return;
    }
    setRunning(false);
    wait.restore();
    ui::MsgBox(QStringLiteral("生成首字拼音码完成！"), ui::mb::Information);
}

// The run lets the window handle events; it is not closed under it.
void frmGenPinyin::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape calls this directly, without a close event, so the guard is needed here as well as in
// closeEvent.
void frmGenPinyin::reject()
{
    if (!m_running) QDialog::reject();
}

}  // namespace zq::archive
