/*
 * Offers a differential or a full download of the main account set's data and carries out the
 * chosen one. runWith gets the main set's connection string, pairs it with the counter's own from
 * exchangeHost() and leaves the copying to OfflineDownload, whose steps come back to the caption
 * and the bar. run() is called on the window's own thread, so the window depends on those steps to
 * repaint.
 */
#include "exchange/frmDownLoad_SameAccount.h"

#include "exchange/exchangehost.h"
#include "exchange/offlinedownload.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zq::exchange {

frmDownLoad_SameAccount::frmDownLoad_SameAccount(QWidget *parent)
    : OfflineLinkWindow(OfflineDirection::Download, QStringLiteral("下载资料"), QStringLiteral("下载帐套："),
                        QStringLiteral("开始下载(&O)"), parent)
{
    setObjectName(QStringLiteral("frmDownLoad_SameAccount"));
    auto *row = new QHBoxLayout;
    auto *group = new QButtonGroup(this);
    const QString captions[2] = {QStringLiteral("差异下载"), QStringLiteral("完整下载")};
    for (int i = 0; i < 2; ++i) {
        optDown[i] = new QRadioButton(captions[i], this);
        optDown[i]->setObjectName(QStringLiteral("optDown_%1").arg(i));
        // The id equals the index in optDown, and the group keeps one choice checked at a time.
        group->addButton(optDown[i], i);
        row->addWidget(optDown[i]);
    }
    // Not remembered: every opening starts differential.
    optDown[0]->setChecked(true);
    body()->addLayout(row);
    lblCaption = new QLabel(QStringLiteral("正在下载："), this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setVisible(false);
    body()->addWidget(lblCaption);
}

void frmDownLoad_SameAccount::setRunning(bool running)
{
    OfflineLinkWindow::setRunning(running);
    // The mode is read once when the run starts and cannot change under it.
    optDown[0]->setEnabled(!running);
    optDown[1]->setEnabled(!running);
}

void frmDownLoad_SameAccount::runWith(const QString &mainConnString)
{
    const bool full = optDown[1]->isChecked();
    lblCaption->setVisible(true);
    pBar->setRange(0, 0);
    pBar->setVisible(true);
    OfflineDownload download(mainConnString, exchangeHost().connString(), full);
    download.setProgress([this](const DownloadStep &step) {
        lblCaption->setText(step.caption);
        // Step 7 of 40 puts the bar at 7 in a range of 0 to 40. A value past the maximum is held
        // at it, because QProgressBar ignores a value outside its range.
        if (step.maximum > 0) {
            pBar->setRange(0, step.maximum);
            pBar->setValue(qMin(step.value, step.maximum));
        } else {
            // A stage without a count (connecting, reading a list) still
            // shows that the run is at work.
            pBar->setRange(0, 0);
        }
        // Repaints while run() holds the thread. It also lets clicks in, so the mode buttons must
        // already be disabled here.
        QApplication::processEvents();
    });
    download.run();
    // A run() that throws skips all that follows: the completion words and accept() belong to a
    // run that returned.
    setRunning(false);
    lblCaption->setText(QStringLiteral("下载完成！ "));
    ui::MsgBox(QStringLiteral("下载完成！"), ui::mb::Information);
    accept();
}

}  // namespace zq::exchange
