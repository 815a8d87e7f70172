#pragma once
// Drawer takings of a store and till: the cash the last takings left, the
// sales no takings has counted yet by payment kind, and saving a takings
// that marks exactly the sales it summed.

#include "core/currency.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace zq::pos {

struct TakingsSums {
    Currency sumAmount, getCash, getBlank, getDyq, getJfAmount, qkAmount;
    bool operator==(const TakingsSums &) const = default;
};

// What the takings window shows and later saves against.
struct TakingsState {
    int storeId = 0;
    QString machine;
    int lastId = 0;              // FID of the latest takings, 0 when none
    QDateTime lastDate;
    Currency lastTaken, lastBalance;
    TakingsSums sums;
    QList<int> sales;            // the uncounted counter sales summed
    Currency drawerCash() const { return sums.getCash + lastBalance; }
};

TakingsState loadTakings(const QString &cn, int storeId, const QString &machine);

// Records the takings and marks the sales of `state`, in one transaction
// with those sales locked. Raises "数据已变化，请重新取款！" when a sale was
// counted, changed or blanked out since the load, or another takings of the
// store and till was saved meanwhile. Returns the new FID.
int saveTakings(const QString &cn, const TakingsState &state, const Currency &taken, const QString &memo, int billerId);

// Removes a takings; the sales it counted count again.
void deleteTakings(const QString &cn, int id);

}  // namespace zq::pos
