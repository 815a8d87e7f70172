#include "common/deferredshares.h"

#include "vb/vb.h"

namespace zq::common {

DeferredShares deferredShares(Currency amount, int periods, int completedPeriods)
{
    DeferredShares s;
    s.remainingPeriods = periods - completedPeriods;
    if (periods != 0) {
        s.computable = true;
        // Rounded once, from the exact quotient, to whole cents.
        const qint64 num = amount.raw() < 0 ? -amount.raw() : amount.raw();
        const qint64 den = qint64(periods < 0 ? -periods : periods) * (Currency::Scale / 100);
        const qint64 cents = (2 * num + den) / (2 * den);
        const bool negative = (amount.raw() < 0) != (periods < 0);
        s.perPeriod = Currency::fromRaw((negative ? -cents : cents) * (Currency::Scale / 100));
    }
    // What is shown per month, not the exact quotient, is what was written off.
    s.completed = vb::roundHalfAway(s.perPeriod * Currency(completedPeriods), 2);
    s.remaining = amount - s.completed;
    return s;
}

}  // namespace zq::common
