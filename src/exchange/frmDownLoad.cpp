#include "exchange/frmDownLoad.h"

#include "core/error.h"
#include "exchange/copyanimation.h"
#include "exchange/copypanel.h"
#include "exchange/exchangehost.h"
#include "exchange/headoffice.h"
#include "exchange/runfailure.h"
#include "outside/getip.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zq::exchange {

namespace {

QString countDownText(int seconds)
{
    return QStringLiteral("系统将在 %1 秒后开始交互数据，请勿关闭本窗口……").arg(seconds);
}

// How long a run waits for the store's costing of what came down before it
// sends the sales that costing changed: the worker's few seconds, with room
// for a loaded server.
constexpr double CostingWaitSeconds = 30;

}  // namespace

QString exchangeSummary(bool uploadDone, int sent, bool openingSent, int stored, int replaced)
{
    QString up;
    if (!uploadDone) up = QStringLiteral("上传未完成");
    else if (sent > 0) up = QStringLiteral("已上传%1 %2 张单据").arg(openingSent ? QStringLiteral("期初库存和") : QString()).arg(sent);
    else if (openingSent) up = QStringLiteral("已上传期初库存");
    else up = QStringLiteral("没有需要上传的单据");
    // A bill brought down before (its mark lost, or saved again at the head
    // office since) is no new one.
    const int fresh = stored - replaced;
    QString down = fresh > 0 ? QStringLiteral("已下载 %1 张进货单").arg(fresh) : QStringLiteral("没有新的进货单");
    if (replaced > 0) down += QStringLiteral("（%1 张已下载过的进货单按总部的单据重新下载）").arg(replaced);
    return QStringLiteral("交互完成：%1，%2。").arg(up, down);
}

frmDownLoad::frmDownLoad(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDownLoad"));
    setWindowTitle(QStringLiteral("上传下载"));
    lblCaption = new QLabel(countDownText(6));
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setMinimumWidth(420);
    lblCaption->setWordWrap(true);
    Frame2 = new CopyPanel(this, lblCaption);
    chkDownLoadAll = new QCheckBox(QStringLiteral("重新下载全部档案"), Frame2);
    chkDownLoadAll->setObjectName(QStringLiteral("chkDownLoadAll"));
    chkAllBarCode = new QCheckBox(QStringLiteral("重新下载全部条码"), Frame2);
    chkAllBarCode->setObjectName(QStringLiteral("chkAllBarCode"));
    Frame2->body()->addWidget(chkDownLoadAll);
    Frame2->body()->addWidget(chkAllBarCode);

    // Keeps the window painted; the run lets events run after each bill too.
    Timer1 = new QTimer(this);
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, [this] { repaint(); });
    Timer1->start();
    Timer2 = new QTimer(this);
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &frmDownLoad::Timer2_Timer);
}

void frmDownLoad::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded) return;
    // After the window is up, so that closing it from the load ends exec().
    QTimer::singleShot(0, this, &frmDownLoad::Form_Load);
}

void frmDownLoad::Form_Load()
{
    if (m_loaded) return;
    m_loaded = true;
    CountDown = 5;
    AllowClose = false;
    try {
        m_link = common::readHeadOfficeLink(exchangeHost().connString());
        if (m_link.downloadOrgaNo.isEmpty()) {
            exchangeHost().askForSettings(this);
            closeNow();
            return;
        }
        const QString missing = missingLinkSetting(m_link, true);
        if (!missing.isEmpty()) {
            ui::MsgBox(missing, ui::mb::Exclamation);
            closeNow();
            return;
        }
        m_server = outside::GetIp().ReplaceIp(m_link.server);
        // A new store's first run takes the whole catalogue whatever is
        // ticked; the boxes say so.
        if (storeCatalogueEmpty(exchangeHost().connString()))
            for (QCheckBox *box : {chkDownLoadAll, chkAllBarCode}) {
                box->setChecked(true);
                box->setEnabled(false);
            }
    } catch (const Error &e) {
        ui::showError(e);
        closeNow();
        return;
    }
    Timer2->start();
}

void frmDownLoad::Timer2_Timer()
{
    if (CountDown != 0) {
        lblCaption->setText(countDownText(CountDown));
        --CountDown;
        return;
    }
    Timer2->stop();
    ExchangeData();
}

int frmDownLoad::DaysSinceLastExchange() const { return daysSinceLastExchange(QDate::currentDate()); }

void frmDownLoad::ExchangeData()
{
    if (m_running) return;
    m_running = true;
    chkAllBarCode->hide();
    chkDownLoadAll->hide();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
    lblCaption->show();
    const QString store = exchangeHost().connString();
    // How a failed run ends: the five-day rule may end the program, else
    // the failure is shown with what else the run has to say.
    const auto endsRun = [this](const Error &e, const QString &alsoSay) {
        QApplication::restoreOverrideCursor();
        m_running = false;
        const FailureVerdict verdict = judgeFailure(e, m_server, DaysSinceLastExchange());
        if (verdict.quitProgram) {
            ui::MsgBox(verdict.message, ui::mb::OKOnly);
            AllowClose = true;
            exchangeHost().quitProgram();
            return;
        }
        fail(alsoSay.isEmpty() ? verdict.message : verdict.message + QStringLiteral("\n\n") + alsoSay);
    };
    // Each direction is all or nothing on its own: a store bill the head
    // office refuses leaves the upload undone, not the download.
    QString uploadRefused;
    QStringList afterCommit;
    UploadOutcome up;
    DownloadOutcome down;
    bool linkHeld = false;
    try {
        // The upload always comes first.
        Frame2->PlayAvi->Open();
        Frame2->showRun();
        up = uploadStoreBills(store, headOfficeConnString(m_link, m_server, m_link.uploadDb),
                                                  m_link.uploadOrgaNo, false, Frame2->billProgress());
        if (!up.markError.isEmpty()) afterCommit << uploadMarkText(up.sent);
        if (!up.openingNotSent.isEmpty()) afterCommit << up.openingNotSent;
        if (!up.takenInClosedMonths.isEmpty()) afterCommit << up.takenInClosedMonths;
        if (up.kind == UploadOutcome::StoreMissing) {
            QApplication::restoreOverrideCursor();
            ui::MsgBox(storeMissingText(m_link.uploadOrgaNo), ui::mb::Exclamation);
            m_running = false;
            closeNow();
            return;
        }
    } catch (const Error &e) {
        if (e.kind() == DbErrorKind::Unreachable) {
            endsRun(e, {});
            return;
        }
        // A failure told by the run already says what was left, and one
        // that begins 未上传 what was not done too.
        if (e.number() != RunFailedNumber)
            uploadRefused = QStringLiteral("上传未完成，本次没有上传任何单据：") + e.description();
        else if (e.description().startsWith(QStringLiteral("本店的期初数据已上传")))
            uploadRefused = e.description();
        else if (e.description().startsWith(QStringLiteral("未上传：")))
            uploadRefused = e.description();
        else
            uploadRefused = QStringLiteral("上传未完成：") + e.description();
    }
    try {
        Frame2->pBar->hide();
        lblCaption->setText(QStringLiteral("正在检查下载数据……"));
        DownloadChoice choice;
        choice.allProducts = chkDownLoadAll->isChecked();
        choice.allBarcodes = chkAllBarCode->isChecked();
        choice.userId = exchangeHost().userId();
        down = downloadFromHeadOffice(store, headOfficeConnString(m_link, m_server, m_link.downloadDb), m_link, choice,
                                   [this](const QString &caption) {
                                       lblCaption->setText(caption);
                                       QApplication::processEvents();
                                   });
        m_dispatched = down.stored;
        linkHeld = down.markError.isEmpty();
        m_replaced = down.replaced;
        // The bills are in the store's books: the window says so, and what
        // the head office still has to be told.
        if (!down.markError.isEmpty())
            afterCommit << QStringLiteral("%1 张进货单已下载到本店，已记入帐和库存；与总部服务器“%2”的连接中断，"
                                          "总部的下载标记将在下次交互时补上，单据不会重复。")
                               .arg(m_dispatched)
                               .arg(m_server);
        if (!down.leftInClosedMonths.isEmpty()) afterCommit << down.leftInClosedMonths;
        if (!down.costError.isEmpty())
            afterCommit << QStringLiteral("进货单已下载，但成本没有算完，请稍后在本店重新计算成本。");
    } catch (const Error &e) {
        QStringList also = afterCommit;
        if (!uploadRefused.isEmpty()) also << uploadRefused;
        endsRun(e, also.join(QStringLiteral("\n\n")));
        return;
    }
    // The goods that came down re-cost the store's sales of their month,
    // which were sent before them in this run: those lost their sent marks
    // and go again now, so the head office's costs of the store are the
    // store's after this run and not only after the next.
    if (uploadRefused.isEmpty() && m_dispatched > 0 && linkHeld) {
        try {
            // The costing of a busy product is the worker's, a few seconds
            // after the download: sent before it, the head office would read
            // the sales' old costs until the next run.
            lblCaption->setText(QStringLiteral("正在计算本店的成本……"));
            if (!waitForCosting(store, down.storedIds, CostingWaitSeconds, [] { QApplication::processEvents(); }))
                qWarning("zq: the store's costing of the goods that came down took longer than the run waits; "
                         "the sales it changes go with the next run");
            if (countUnsentBills(store) > 0) {
                const UploadOutcome again =
                    uploadStoreBills(store, headOfficeConnString(m_link, m_server, m_link.uploadDb), m_link.uploadOrgaNo,
                                     false, Frame2->billProgress(), false);
                up.sent += again.sent - again.replaced;
                if (!again.markError.isEmpty()) afterCommit << uploadMarkText(again.sent);
                // Bills sent in this run were named already with the months carried.
                if (!again.takenInClosedMonths.isEmpty() && up.takenInClosedMonths.isEmpty())
                    afterCommit << again.takenInClosedMonths;
            }
        } catch (const Error &e) {
            afterCommit << QStringLiteral("下载的进货单改变了本店已上传单据的成本，这些单据将在下次交互时重新上传：")
                               + e.description();
        }
    }
    QApplication::restoreOverrideCursor();
    m_running = false;
    // What went up and what came down, both.
    const QString summary = exchangeSummary(uploadRefused.isEmpty(), up.sent, up.openingSent, m_dispatched, m_replaced);
    lblCaption->setText(summary);
    Frame2->PlayAvi->Stop();
    QStringList notes = afterCommit;
    if (!uploadRefused.isEmpty()) notes << uploadRefused;
    if (notes.isEmpty())
        ui::MsgBox(summary, ui::mb::Information);
    else
        ui::MsgBox(summary + QStringLiteral("\n\n") + notes.join(QStringLiteral("\n\n")), ui::mb::Exclamation);
    Frame2->hidePictures();
    Frame2->PlayAvi->hide();
    // An exchange counts as done only with both directions.
    if (uploadRefused.isEmpty()) rememberExchange(QDate::currentDate());
    closeNow();
}

void frmDownLoad::fail(const QString &message)
{
    ui::MsgBox(message, ui::mb::Information);
    Frame2->PlayAvi->Stop();
    Frame2->PlayAvi->hide();
    Frame2->hidePictures();
    lblCaption->setText(QStringLiteral("下载错误:") + message);
    closeNow();
}

void frmDownLoad::closeNow()
{
    AllowClose = true;
    Timer2->stop();
    done(QDialog::Accepted);
}

void frmDownLoad::closeEvent(QCloseEvent *event)
{
    if (!AllowClose) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmDownLoad::reject()
{
    if (AllowClose) QDialog::reject();
}

}  // namespace zq::exchange
