#pragma once
// The member purchase reports' queries: counter sales (kind 99) in force
// only, every store's members, amounts exact.

#include "vip/vipdata.h"

#include <QDate>

namespace zq::vip {

// Per member with counter sales dated from..to: every Vip column and
// FSumAmount, the sum of those sales. An empty card bound leaves that side
// open. In card number order.
ListQuery purchaseSummaryQuery(const QDate &from, const QDate &to, const QString &fromVip, const QString &toVip);

// One card's counter sales dated from..to, one row per colour and size row
// (joined to its line on FRowKey): its own quantity, the line's price, rate
// and retail price, and its share of the line's amount and discount, cut so
// that a line's rows add up to the line. Newest first.
ListQuery purchaseDetailQuery(const QDate &from, const QDate &to, const QString &vipNo);

}  // namespace zq::vip
