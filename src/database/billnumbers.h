#pragma once
// Which daily counter of ICBillNo a bill number is drawn from: the kinds
// that number their bills with their letters, and the counter that numbers
// without letters share (billdata::billSeqKey draws by them; an upgrade
// settles the counters of the days numbered before by them).

#include <QList>
#include <QPair>
#include <QString>

namespace zq::database {

// Every bill kind that numbers its bills, with its prefix.
const QList<QPair<int, QString>> &numberedBillKinds();

// The ICBillNo key of the counter every number without letters draws from.
QString unletteredBillSeqKey();

}  // namespace zq::database
