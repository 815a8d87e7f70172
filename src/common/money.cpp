#include "common/money.h"

#include "vb/vb.h"

namespace zq::common {

QString moneyText(const Currency &value) { return vb::Format(value.toVariant(), QStringLiteral("#,0.00")); }

BalanceRow shownBalanceRow(const BalanceRow &exact)
{
    auto cents = [](const Currency &v) { return v.roundHalfAwayFromZero(2); };
    BalanceRow shown{cents(exact.opening), cents(exact.in), cents(exact.adjustment), cents(exact.out),
                     cents(exact.closing)};
    const Currency gap = shown.opening + shown.in + shown.adjustment - shown.out - shown.closing;
    if (gap.isZero()) return shown;
    if (!exact.out.isZero()) shown.out += gap;
    else if (!exact.in.isZero()) shown.in -= gap;
    else if (!exact.adjustment.isZero()) shown.adjustment -= gap;
    else shown.closing += gap;
    return shown;
}

}  // namespace zq::common
