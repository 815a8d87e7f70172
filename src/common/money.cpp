/*
 * Writes amounts as text and cuts balance rows to cents. A BalanceCut carries its running sums
 * from call to call, so one object serves one table, with next called once for each row in display
 * order.
 */
#include "common/money.h"

#include "vb/vb.h"

namespace zq::common {

QString moneyText(const Currency &value) { return vb::Format(value.toVariant(), QStringLiteral("#,0.00")); }

QString priceText(const Currency &value)
{
    const Currency held = value.roundHalfAwayFromZero(4);
    QString text = held.toString();
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const qsizetype decimals = point < 0 ? 0 : text.size() - point - 1;
    // 40.5 has one decimal and is written as 40.50; 33.3333 keeps its four.
    return decimals >= 2 ? text : held.toString(2);
}

BalanceRow BalanceCut::next(const BalanceRow &exact)
{
    auto cut = [](const Currency &v, Currency &run) {
        // Three rows of 0.005 run to 0.01, 0.01 and 0.02 when rounded, so they show 0.01, 0.00 and
        // 0.01.
        const Currency before = run.roundHalfAwayFromZero(2);
        run += v;
        return run.roundHalfAwayFromZero(2) - before;
    };
    BalanceRow shown{cut(exact.opening, m_running.opening), cut(exact.in, m_running.in),
                     cut(exact.adjustment, m_running.adjustment), cut(exact.out, m_running.out),
                     cut(exact.closing, m_running.closing)};
    const Currency gap = shown.opening + shown.in + shown.adjustment - shown.out - shown.closing;
    if (gap.isZero()) return shown;
    // Opening 1.00, out 0.34 and closing 0.67 leave a gap of -0.01; out becomes 0.33 and the row
    // adds up.
    if (!exact.out.isZero()) shown.out += gap;
    else if (!exact.in.isZero()) shown.in -= gap;
    else if (!exact.adjustment.isZero()) shown.adjustment -= gap;
    else shown.opening -= gap;
    return shown;
}

}  // namespace zq::common
