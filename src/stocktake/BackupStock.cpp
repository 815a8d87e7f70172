/*
 * Turns the cut-off text of a freeze into a date, has the database freeze the stock up to it, and
 * lists or deletes earlier freezes. The date 2100-01-01 stands for "every bill so far" all the way
 * from cutOffOf() to sp_BackupStock. Writes run inside dataLayerErrors() with a transaction of
 * their own, so callers see one error number and no half-done work.
 */
#include "stocktake/BackupStock.h"

#include "billdata/module.h"
#include "common/storebinding.h"
#include "core/error.h"
#include "db/connection.h"
#include "stocktake/module.h"

#include <QDateTime>

namespace zq::stocktake {

// With retry the step can run more than once, so it must open its own transaction and set its
// results afresh. An Error that already has the DataLayer number passes unchanged; exceptions of
// other types are not caught.
void dataLayerErrors(const std::function<void()> &step, bool retry)
{
    try {
        if (retry)
            zq::retryOnLock(step);
        else
            step();
    } catch (const Error &e) {
        if (e.number() == err::DataLayer) throw;
        throw Error(err::DataLayer, e.description());
    }
}

namespace {

// The formats are tried in turn and must fit the whole text: "2026-3-5 14:30" fails the first six
// and fits "yyyy-M-d H:m", giving 2026-03-05. An invalid date means none fitted.
QDate readDate(const QString &text)
{
    static const char *const formats[] = {"yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd", "yyyy-M-d H:m:s",
                                          "yyyy/M/d H:m:s", "yyyy-M-d H:m", "yyyy/M/d H:m"};
    for (const char *f : formats) {
        const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(f));
        if (dt.isValid()) return dt.date();
        const QDate d = QDate::fromString(text, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    return {};
}

}  // namespace

QString BackupStock::currentStockDesc() { return QStringLiteral("扎帐时已录入的全部单据"); }

QString BackupStock::storedDesc(const QString &stockDateDesc)
{
    const QDate cutOff = cutOffOf(stockDateDesc);
    if (cutOff == QDate(2100, 1, 1)) return currentStockDesc();
    return cutOff.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 当天及以前的单据");
}

QDate BackupStock::cutOffOf(const QString &stockDateDesc)
{
    const QString text = stockDateDesc.trimmed();
    const QDate current(2100, 1, 1);
    if (text.isEmpty() || text == currentStockDesc()) return current;
    // The window's "current stock" text: the moment it was proposed.
    static const QString currentSuffix = QStringLiteral(" 以前的单据");
    // "2026-3-5 10:20:00 以前的单据" loses its suffix and must still read as a date, but the result is
    // 2100-01-01, not that day. The suffix starts with a space, so the "当天及以前的单据" of storedDesc()
    // does not match it.
    const bool currentStock = text.endsWith(currentSuffix);
    const QDate d = readDate(currentStock ? text.chopped(currentSuffix.size()).trimmed() : text);
    // A text that is no date would freeze the whole stock under a cut-off
    // it does not stand for.
    if (!d.isValid())
        throw Error(err::DataLayer, QStringLiteral("扎帐库存截止时间“%1”不是正确的日期！").arg(stockDateDesc));
    return currentStock ? current : d;
}

int BackupStock::BackData(int StockID, const QString &BackDate, const QString &StockDate_Desc,
                          const QString &BackName)
{
    int id = 0;
    dataLayerErrors([&] {
        const QDate cutOff = cutOffOf(StockDate_Desc);
        db::Connection cn(GetConnString());
        db::Transaction transaction(cn);
        // Bills dated after today may still come: a stock frozen up to a day
        // not yet over is no stock the count can be held against.
        const QDate today = cn.OpenRecordset(QStringLiteral("select GetCurDate()"))->value(0).toDate();
        // 2100-01-01 is later than today too and has to be let through by name. Today comes from
        // the database, not from this machine's clock.
        if (cutOff != QDate(2100, 1, 1) && cutOff > today)
            throw Error(err::DataLayer, QStringLiteral("扎帐库存截止时间“%1”在今天（%2）之后，不能扎帐！")
                                            .arg(StockDate_Desc.trimmed(), today.toString(QStringLiteral("yyyy-MM-dd"))));
        auto rs = cn.OpenRecordset(QStringLiteral("select sp_BackupStock(?, ?, ?, ?, ?, ?)"),
                                   {StockID, BackDate, cutOff, storedDesc(StockDate_Desc), BackName, GetUserID()});
        // Set again on each try, so the id returned is that of the run that committed.
        id = rs->value(0).toInt();
        transaction.markSave();
        transaction.commit();
    });
    return id;
}

bool BackupStock::ExistsBackName(const QString &BackName)
{
    db::Connection cn(GetConnString());
    auto rs = cn.OpenRecordset(QStringLiteral("select count(*) from ICPD_BackData where FBackName = ?"), {BackName});
    return rs->value(0).toInt() > 0;
}

db::RecordsetPtr BackupStock::GetHisBackData() { return GetBackupList(); }

void BackupStock::DelHisBackData(int InterID)
{
    dataLayerErrors([&] {
        db::Connection cn(GetConnString());
        db::Transaction transaction(cn);
        // The row lock makes a count being saved or booked on this freeze finish first, since
        // PdData locks the same row. With no such freeze the store check is skipped and the
        // deletes run without an error.
        auto rs = cn.OpenRecordset(QStringLiteral("select FStockID from ICPD_BackData where FInterID = ? for update"),
                                   {InterID});
        if (!rs->Eof()) refuseOtherStore(cn, GetUserID(), rs->value(0).toInt());
        for (const char *table : {"ICPD_BackData", "ICPD_BackDataDetail", "ICPD_Data", "ICPD_DataEntry"})
            cn.Execute(QStringLiteral("delete from %1 where FInterID = ?").arg(QLatin1String(table)), {InterID});
        transaction.markSave();
        transaction.commit();
    });
}

db::RecordsetPtr BackupStock::GetStock()
{
    db::Connection cn(GetConnString());
    // A bound store of 0 matches the first value in the list and gives all stores; 7 gives only
    // store 7.
    return cn.OpenRecordset(QStringLiteral("select s.FNumber, s.FName, s.FItemID from t_Stock s "
                                           "where ? in (0, s.FItemID) order by s.FNumber"),
                            {common::boundStore(cn, GetUserID()).id});
}

}  // namespace zq::stocktake
