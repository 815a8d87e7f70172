#pragma once
// The monthly figures of a deferred expense, as the opening card and the
// cash library's deferred expense window show and store them.

#include "core/currency.h"

namespace zq::common {

// Per month the amount over the months (two decimals, half away from zero;
// none when the months are 0); written off the shown monthly figure times
// the months done; the rest of the amount left.
struct DeferredShares {
    bool computable = false;
    Currency perPeriod;
    Currency completed;
    Currency remaining;
    int remainingPeriods = 0;
};
DeferredShares deferredShares(Currency amount, int periods, int completedPeriods);

}  // namespace zq::common
