#pragma once
// Money as every grid and report shows it: thousands grouped, two
// decimals ("#,0.00"). One routine, so a change of the form is made once.

#include "core/currency.h"

#include <QString>

namespace zq::common {

QString moneyText(const Currency &value);

// A price as it is stored: two decimals at least, up to the four a price
// keeps ("33.3333", "40.50"), so that quantity × the price printed is the
// amount printed beside it.
QString priceText(const Currency &value);

// The figures of rows opening + in + adjustment − out = closing as a
// reader sees them, in cents, one row after the other: each column cut from
// the running sum of the exact figures (the running sum so far rounded less
// the running sum before the row rounded), so the rows of a column add up
// to its exact total rounded: the closing to the stock's value the stock
// balance gives, the opening to the value at the start. The cent a row's
// cut leaves is carried by its issues (by the receipts when nothing went
// out, else by the adjustment, else by the opening), so each row adds up.
struct BalanceRow {
    Currency opening, in, adjustment, out, closing;
};
class BalanceCut {
public:
    BalanceRow next(const BalanceRow &exact);

private:
    BalanceRow m_running;   // the exact figures of the rows so far
};

}  // namespace zq::common
