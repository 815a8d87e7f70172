#include "exchange/offlinedownload.h"

#include "db/connection.h"
#include "db/recordset.h"
#include "exchange/runfailure.h"

namespace zq::exchange {

OfflineDownload::OfflineDownload(QString sourceConnString, QString targetConnString, bool full)
    : m_source(std::move(sourceConnString)), m_target(std::move(targetConnString)), m_full(full)
{
}

void OfflineDownload::run()
{
    MasterCopyOptions o;
    o.columns = MasterCopyOptions::Columns::ByName;
    o.changedOnly = !m_full;
    o.timeMark = true;
    o.counterTables = true;
    // A lost answer at the counter's commit is looked up in seconds: a run
    // again takes the same rows.
    const db::QuickSaveCheck quick(LostAnswerSeconds);
    // A failure names the main set's server and the stage it came in.
    RunStage stage{serverOf(m_source), {}};
    o.onStep = [&](const DownloadStep &step) {
        // The main set is read first, then the counter written.
        if (step.stage == QLatin1String("write")) stage.server = serverOf(m_target);
        stage.doing = step.caption;
        if (m_progress) m_progress(step);
    };
    try {
        {
            // Reached at all: what follows is the download itself. Over a
            // long link the login alone takes seconds: the window says so.
            if (m_progress) m_progress(DownloadStep{QStringLiteral("connect"), QStringLiteral("正在连接主帐套……"), 0, 0});
            db::Connection probe(m_source);
        }
        stage.doing = QStringLiteral("正在读取主帐套");
        copyMasterData(m_source, m_target, o);
    } catch (const Error &e) {
        throw runFailure(e, stage, QStringLiteral("本次没有下载任何资料"));
    }
}

QDateTime OfflineDownload::timeMark(const QString &targetConnString, const QString &sourceConnString)
{
    db::Connection src(sourceConnString);
    db::Connection tgt(targetConnString);
    auto set = src.OpenRecordset(QStringLiteral("select FSetID::text from zq_AcctSetIdentity limit 1"));
    auto mark = tgt.OpenRecordset(QStringLiteral("select FTime from zq_DownLoadMark where FSourceSet = cast(? as uuid)"),
                                  {set->Eof() ? QVariant() : set->Fields(0).Value()});
    return mark->Eof() || mark->Fields(0).Value().isNull() ? QDateTime(QDate(1900, 1, 1), QTime(0, 0))
                                                             : mark->Fields(0).Value().toDateTime();
}

}  // namespace zq::exchange
