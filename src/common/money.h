#pragma once
// Money as every grid and report shows it: thousands grouped, two
// decimals ("#,0.00"). One routine, so a change of the form is made once.

#include "core/currency.h"

#include <QString>

namespace zq::common {

QString moneyText(const Currency &value);

// The figures of a row opening + in + adjustment − out = closing as a
// reader sees them, in cents: opening and closing rounded as shown, and the
// cent the rounding leaves carried by the issues (by the receipts when
// nothing went out, else by the adjustment), so the shown row adds up.
struct BalanceRow {
    Currency opening, in, adjustment, out, closing;
};
BalanceRow shownBalanceRow(const BalanceRow &exact);

}  // namespace zq::common
