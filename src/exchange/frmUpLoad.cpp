/*
 * Sends the store's unsent bills to the head office when the user asks for it, with the opening
 * stock first if that has not gone yet. Showing the window queues Form_Load, which reads the link
 * and resolves the server; cmdOK_Click then checks the settings, finds the store at the head
 * office, and sends the opening and the bills in that order. m_running spans the whole run: while
 * it is set, a second start, the exit button, closing and rejecting are all refused. Each way out
 * of a run therefore has to clear it.
 */
#include "exchange/frmUpLoad.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "exchange/copyanimation.h"
#include "exchange/copypanel.h"
#include "exchange/exchangehost.h"
#include "exchange/headoffice.h"
#include "exchange/runfailure.h"
#include "outside/getip.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zq::exchange {

frmUpLoad::frmUpLoad(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUpLoad"));
    setWindowTitle(QStringLiteral("上传业务单据"));
    lblPar = new QLabel(QStringLiteral("正在上传销售"));
    lblPar->setObjectName(QStringLiteral("lblPar"));
    lblPar->setStyleSheet(QStringLiteral("color: blue"));
    lblPar->setMinimumWidth(360);
    lblPar->hide();
    Frame2 = new CopyPanel(this, lblPar);
    cmdOK = new QPushButton(QStringLiteral("开始上传(&O)"), Frame2);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdExit = new QPushButton(QStringLiteral("取消(&C)"), Frame2);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    Frame2->body()->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmUpLoad::cmdOK_Click);
    // done() does not go through reject(), so this handler needs its own check for a run in
    // progress.
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        if (!m_running) done(QDialog::Rejected);
    });
}

void frmUpLoad::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded) return;
    // Queued rather than called, so that the show event is finished before a settings dialog or an
    // error box can open over the window.
    QTimer::singleShot(0, this, &frmUpLoad::Form_Load);
}

void frmUpLoad::Form_Load()
{
    // showEvent can queue the load more than once before the first one runs; the second check lets
    // only one through.
    if (m_loaded) return;
    m_loaded = true;
    try {
        m_link = common::readHeadOfficeLink(exchangeHost().connString());
        // The window stays open with what it read.
        if (m_link.uploadOrgaNo.isEmpty()) exchangeHost().askForSettings(this);
        // Only a server written with a colon goes through ReplaceIp; any other is used as the
        // settings hold it.
        m_server = m_link.server.contains(QLatin1Char(':')) ? outside::GetIp().ReplaceIp(m_link.server) : m_link.server;
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmUpLoad::cmdOK_Click()
{
    if (m_running) return;
    m_running = true;
    const QString store = exchangeHost().connString();
    const QString target = headOfficeConnString(m_link, m_server, m_link.uploadDb);
    // False asks for the upload settings alone: server, upload account set and upload store code.
    // The first blank one is named in the message.
    const QString missing = missingLinkSetting(m_link, false);
    if (!missing.isEmpty()) {
        ui::MsgBox(missing, ui::mb::Exclamation);
        m_running = false;
        return;
    }
    QString markNote;
    try {
        Frame2->PlayAvi->Open();
        cmdOK->setEnabled(false);
        cmdExit->setEnabled(false);
        // The head office's first look, told as the run tells a link cut.
        int hoStockId = 0;
        try {
            hoStockId = findUploadStore(target, m_link.uploadOrgaNo);
        } catch (const Error &e) {
            throw runFailure(e, {serverOf(target), {}}, QStringLiteral("本次没有上传任何单据"));
        }
        if (hoStockId == 0) {
            // Only 取消 stays: the settings need correcting first.
            ui::MsgBox(storeMissingText(m_link.uploadOrgaNo), ui::mb::Exclamation);
            cmdExit->setEnabled(true);
            m_running = false;
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cmdOK->hide();
        cmdExit->hide();
        Frame2->showRun();
        lblPar->show();

        db::Connection cn(store);
        // The key is compared in lower case, so UpLoadInitDataOk is found however it is
        // capitalised. A count of 0 means the opening has not been recorded as sent.
        if (cn.OpenRecordset(QStringLiteral("select count(*) from t_systemprofile "
                                            "where lower(FKey) = 'uploadinitdataok' and FValue = '1'"))
                ->Fields(0)
                .toInt()
            == 0) {
            // Override cursors stack. UpLoadInitData sets its own and shows message boxes, so the
            // wait cursor is taken off before the call and put back after it; otherwise it would
            // stay over those boxes.
            QApplication::restoreOverrideCursor();
            UpLoadInitData(hoStockId);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        // Counted after the opening, so a store with an opening but no bills still sends the
        // opening before it ends here.
        if (countUnsentBills(store) == 0) {
            QApplication::restoreOverrideCursor();
            ui::MsgBox(QStringLiteral("没有需要上传的单据!"), ui::mb::Exclamation);
            m_running = false;
            done(QDialog::Accepted);
            return;
        }
        // The opening went (or was refused and said so) just above.
        const UploadOutcome up = uploadStoreBills(store, target, m_link.uploadOrgaNo, true, Frame2->billProgress(), false);
        QApplication::restoreOverrideCursor();
        // Raised inside the try, so a store no longer found at this point ends like any other
        // failure, with the message and backToIdle().
        if (up.kind == UploadOutcome::StoreMissing) zq::raise(storeMissingText(m_link.uploadOrgaNo));
        // A mark error does not fail the run: the bills are at the head office and only the
        // store's marks are lacking. The note joins the completion message, and a note on closed
        // months can follow it.
        if (!up.markError.isEmpty()) markNote = QStringLiteral("\n\n") + uploadMarkText(up.sent);
        if (!up.takenInClosedMonths.isEmpty()) markNote += QStringLiteral("\n\n") + up.takenInClosedMonths;
    } catch (const Error &e) {
        // An error can come before the wait cursor is set or after it is restored, so it is popped
        // only if one is there.
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        ui::MsgBox(failureText(e, m_server, QStringLiteral("不能上传")), ui::mb::Information);
        backToIdle();
        return;
    }
    Frame2->PlayAvi->Stop();
    cmdOK->show();
    cmdExit->show();
    Frame2->hidePictures();
    ui::MsgBox(QStringLiteral("上传数据完成！") + markNote, ui::mb::Information);
    m_running = false;
    done(QDialog::Accepted);
}

// Keeps its failures to itself: an error is shown and the method returns normally, so the caller
// goes on to the bills. The stored flag is written as the last step of uploadOpeningStock, so a
// failed opening is tried again at the next run.
void frmUpLoad::UpLoadInitData(int hoStockId)
{
    lblPar->setText(QStringLiteral("正在上传期初数据，请稍等..."));
    lblPar->show();
    // Paints the new caption now, as the upload below blocks the thread.
    QApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        uploadOpeningStock(exchangeHost().connString(), headOfficeConnString(m_link, m_server, m_link.uploadDb),
                           hoStockId, exchangeHost().startYear(), exchangeHost().startPeriod());
    } catch (const Error &e) {
        QApplication::restoreOverrideCursor();
        ui::MsgBox(failureText(e, m_server, QStringLiteral("不能上传期初数据")), ui::mb::Information);
        return;
    }
    QApplication::restoreOverrideCursor();
    lblPar->clear();
    ui::MsgBox(QStringLiteral("上传期初数据完成！"), ui::mb::Information);
}

// Returns the window to a state where the upload can be started again. The failure may have come
// while the buttons were only disabled or once they were hidden too, so both are undone.
void frmUpLoad::backToIdle()
{
    cmdOK->setEnabled(true);
    cmdExit->setEnabled(true);
    cmdOK->show();
    cmdExit->show();
    Frame2->pBar->hide();
    lblPar->hide();
    Frame2->hidePictures();
    m_running = false;
}

void frmUpLoad::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmUpLoad::reject()
{
    // Escape arrives here and not at closeEvent, so a run needs this guard as well.
    if (!m_running) QDialog::reject();
}

}  // namespace zq::exchange
