/*
 * Sends the offline counter's unsent bills to the main account set and shows how far it has come.
 * runWith counts the bills first, hands the sending to uploadOfflineBills, and lets its result
 * decide the closing words and whether the window closes.
 */
#include "exchange/frmUpLoad_SameAccount.h"

#include "exchange/exchangehost.h"
#include "exchange/offlineupload.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QProgressBar>

namespace zq::exchange {

frmUpLoad_SameAccount::frmUpLoad_SameAccount(QWidget *parent)
    : OfflineLinkWindow(OfflineDirection::Upload, QStringLiteral("上传销售单"), QStringLiteral("接收帐套："),
                        QStringLiteral("开始上传(&O)"), parent)
{
    setObjectName(QStringLiteral("frmUpLoad_SameAccount"));
}

void frmUpLoad_SameAccount::runWith(const QString &mainConnString)
{
    const QString counter = exchangeHost().connString();
    const int unsent = offlineUnsentCount(counter);
    // With nothing to send, the window closes as accepted and uploadOfflineBills is not called.
    if (unsent == 0) {
        setRunning(false);
        ui::MsgBox(QStringLiteral("没有需要上传的单据!"), ui::mb::Exclamation);
        accept();
        return;
    }
    pBar->setRange(0, unsent);
    pBar->setValue(0);
    pBar->setVisible(true);
    // The range is set again from each report, so the sender's total wins over the first count: 12
    // counted and 13 reported gives a bar of 0 to 13.
    const OfflineUploadResult result = uploadOfflineBills(counter, mainConnString, [this](const QString &, int done, int total) {
        pBar->setRange(0, total);
        pBar->setValue(done);
        QApplication::processEvents();
    });
    setRunning(false);
    if (!result.markError.isEmpty()) {
        // Sent and stored, only the counter still holds them: the next run
        // sends them again and replaces their copies.
        QString said = QStringLiteral("%1 张单据已上传到主帐套；本机的已上传单据未能清除，下次上传时将重新发送并替换主帐套的副本，不会重复。")
                           .arg(result.stored);
        if (!result.lostAnswerNote.isEmpty()) said = result.lostAnswerNote + QStringLiteral("\n\n") + said;
        ui::MsgBox(said, ui::mb::Information);
        // Returns without accept(), so this outcome does not close the window as a completed
        // upload does.
        return;
    }
    ui::MsgBox(result.lostAnswerNote.isEmpty() ? QStringLiteral("上传数据完成！")
                                               : QStringLiteral("上传数据完成！\n\n") + result.lostAnswerNote,
               ui::mb::Information);
    accept();
}

}  // namespace zq::exchange
