#pragma once
// The data side of freezing a store's book stock: the stores and earlier
// freezes the freeze window lists, the freeze itself (sp_BackupStock) and
// the delete of a freeze with everything counted against it.

#include "db/recordset.h"

#include <QDate>
#include <QObject>
#include <functional>

namespace zq::stocktake {

// Runs a data step, a lock tried again a few times unless the step retries
// itself; any failure reaches the caller as 0x800403E9 with its description.
void dataLayerErrors(const std::function<void()> &step, bool retry = true);

class BackupStock : public QObject {
    Q_OBJECT
public:
    explicit BackupStock(QObject *parent = nullptr) : QObject(parent) {}

    // The cut-off a text stands for: the date it reads as (with or without
    // a time: the whole day counts); 2100-01-01 (every bill so far) for an
    // empty text, currentStockDesc() or an older "<moment> 以前的单据". Any
    // other text is refused, naming the cell.
    static QDate cutOffOf(const QString &stockDateDesc);
    // The "current stock" cut-off as the window shows it. No moment: the
    // freeze takes every bill entered when it runs, not those before the
    // window opened.
    static QString currentStockDesc();
    // What a freeze stores as its cut-off: a date as "2026-12-30 当天及以前的
    // 单据", since a time typed with it freezes the whole day all the same.
    static QString storedDesc(const QString &stockDateDesc);

    // Freezes the store's stock under the name in one transaction; returns
    // the freeze's id. The database refuses an empty, long or taken name,
    // an unknown store and, for a user bound to a store, any other.
    Q_INVOKABLE int BackData(int StockID, const QString &BackDate, const QString &StockDate_Desc,
                             const QString &BackName);
    Q_INVOKABLE bool ExistsBackName(const QString &BackName);
    // FInterID, FBackDate, FBackName, FStockDate, FName, FFromNumber,
    // FToNumber by FBackDate and the store's number.
    Q_INVOKABLE zq::db::RecordsetPtr GetHisBackData();
    // The freeze, its frozen stock and its counts in one transaction; the
    // bills made from it stay.
    Q_INVOKABLE void DelHisBackData(int InterID);
    // FNumber, FName, FItemID of the stores the user may freeze.
    Q_INVOKABLE zq::db::RecordsetPtr GetStock();
};

}  // namespace zq::stocktake
