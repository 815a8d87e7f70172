/*
 * Turns an amount into capital numerals by rounding it to whole cents and then writing it digit by
 * digit. Both public forms share capitalWords and differ only in what follows each numeral.
 */
#include "common/capitals.h"

#include "core/error.h"

#include <cstdint>

namespace zq::common {

namespace {

const char16_t CapitalDigits[] = u"零壹贰叁肆伍陆柒捌玖";
// Units of the integer places from the units place leftwards.
const char16_t IntegerUnits[] = u"元拾佰仟万拾佰仟亿";
constexpr int IntegerPlaces = 9;

// |amount| in cents, rounded half away from zero.
int64_t centsOf(const Currency &amount)
{
    constexpr int64_t perCent = Currency::Scale / 100;
    const int64_t raw = amount.raw() < 0 ? -amount.raw() : amount.raw();
    // Doubling the remainder compares it with half a cent without fractions: 1.005 gives 101
    // cents.
    return raw / perCent + (2 * (raw % perCent) >= perCent ? 1 : 0);
}

}  // namespace

namespace {

QString capitalWords(const Currency &amount, bool spaced)
{
    const int64_t cents = centsOf(amount);
    int64_t whole = cents / 100;
    int64_t limit = 1;
    for (int i = 0; i < IntegerPlaces; ++i) limit *= 10;
    // Tested after rounding, so 999999999.995 is refused too. The limit also keeps place inside
    // IntegerUnits, which has nine entries.
    if (whole >= limit) raise(QStringLiteral("金额超出大写金额的范围（最多九位整数）！"));

    const QString blanks = QStringLiteral("  ");
    QString text;
    int place = 0;
    // The body runs at least once, so 0.50 still gets its 零元.
    do {
        text.prepend(spaced ? blanks : QString(QChar(IntegerUnits[place])));
        text.prepend(QChar(CapitalDigits[whole % 10]));
        whole /= 10;
        ++place;
    } while (whole > 0);
    text += QChar(CapitalDigits[(cents / 10) % 10]) + (spaced ? blanks : QStringLiteral("角"));
    text += QChar(CapitalDigits[cents % 10]) + (spaced ? blanks : QStringLiteral("分整"));
    // An amount that rounds to zero cents gets no sign.
    if (amount.raw() < 0 && cents > 0) text.prepend(QStringLiteral("负"));
    return text;
}

}  // namespace

QString capitalAmount(const Currency &amount) { return capitalWords(amount, false); }
QString spacedCapitalAmount(const Currency &amount) { return capitalWords(amount, true); }

}  // namespace zq::common
