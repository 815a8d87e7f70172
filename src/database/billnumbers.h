#pragma once
// What decides the daily counter of ICBillNo a bill number is drawn from:
// the kinds that number their bills, with their letters, and the counter
// that numbers without letters share. billdata::billSeqKey draws by them,
// and an upgrade raises the shared counters of the days numbered before.

#include <QList>
#include <QPair>
#include <QString>

namespace zq::database {

// Every bill kind that numbers its bills, with its prefix.
const QList<QPair<int, QString>> &numberedBillKinds();

// The ICBillNo key of the counter every number without letters draws from.
QString unletteredBillSeqKey();

}  // namespace zq::database
