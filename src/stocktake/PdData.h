#pragma once
// The counted quantities of a freeze: saved and read for the count entry
// window, moved to another freeze, and booked as the gain and loss bills.
// Every change locks the freeze's row first, so two windows never write
// over each other's counts and the bills are made once.

#include "db/recordset.h"

#include <QDate>
#include <QObject>

namespace zq::db { class Connection; }

namespace zq::stocktake {

// Refusal of a save over counts changed since they were loaded.
QString changedCountsRefusal();

class PdData : public QObject {
    Q_OBJECT
public:
    explicit PdData(QObject *parent = nullptr) : QObject(parent) {}

    // Replaces every count of freeze PDInteriD in one transaction: the
    // lines numbered in the order given, the colour and size rows with
    // FDel 0, and exactly one size-0 row for each line of a product without
    // sizes. `editStamp` is the freeze's FEditStamp when the counts were
    // loaded: a freeze gone or changed since is refused; on success it is
    // the new stamp. RsBill is released.
    bool SaveData(int PDInteriD, db::RecordsetPtr &RsBill, const db::RecordsetPtr &rsBillDetail, QString &editStamp);
    // The freeze's counted lines with their product data, by entry number.
    db::RecordsetPtr GetPdData(int PDInteriD);
    // Moves every count of freeze `fromId` to freeze `toId` of the same
    // store in one transaction.
    void MoveData(int fromId, int toId);

    // Books the gains of freeze `backName` as one other receipt and its
    // losses as one other issue of the freeze's store, dated `billDate`
    // with `billerId` as biller; `genAll` 1 counts every frozen product
    // without a count as 0. One transaction; true when booked.
    bool GenPyPkd(const QString &backName, const QDate &billDate, int billerId, int genAll, int userId);

private:
    void moveData(int fromId, int toId);
    void genPyPkd(const QString &backName, const QDate &billDate, int billerId, int genAll, int userId);
};

}  // namespace zq::stocktake
