#include "exchange/offlinedownload.h"

#include "db/connection.h"
#include "db/recordset.h"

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
    o.onStep = m_progress;
    copyMasterData(m_source, m_target, o);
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
