#include "common/capitals.h"

#include "core/error.h"

#include <cstdint>

namespace zq::common {

namespace {

const char16_t CapitalDigits[] = u"零壹贰叁肆伍陆柒捌玖";
// Units of the integer places from the units place leftwards.
const char16_t IntegerUnits[] = u"元拾佰仟万拾佰仟亿";
constexpr int IntegerPlaces = 9;

// |amount| × 100 rounded half away from zero, computed from the 15
// significant digits of its text, not from the binary value.
int64_t centsOf(double amount)
{
    const QString text = QString::number(amount < 0 ? -amount : amount, 'e', 14);   // d.dddddddddddddde±XX
    const int64_t digits = text.left(16).remove(QLatin1Char('.')).toLongLong();
    const int exponent = text.mid(17).toInt();
    const int shift = exponent - 14 + 2;   // cents = digits × 10^shift
    int64_t cents = 0;
    if (shift >= 0) {
        if (exponent >= IntegerPlaces) return INT64_MAX;   // ten integer digits or more
        cents = digits;
        for (int i = 0; i < shift; ++i) cents *= 10;
    } else if (shift > -16) {
        int64_t divisor = 1;
        for (int i = 0; i < -shift; ++i) divisor *= 10;
        cents = digits / divisor;
        if (2 * (digits % divisor) >= divisor) ++cents;
    }
    return cents;
}

}  // namespace

namespace {

QString capitalWords(double amount, bool spaced)
{
    const int64_t cents = centsOf(amount);
    int64_t whole = cents == INT64_MAX ? cents : cents / 100;
    int64_t limit = 1;
    for (int i = 0; i < IntegerPlaces; ++i) limit *= 10;
    if (whole >= limit) raise(QStringLiteral("金额超出大写金额的范围（最多九位整数）！"));

    const QString blanks = QStringLiteral("  ");
    QString text;
    int place = 0;
    do {
        text.prepend(spaced ? blanks : QString(QChar(IntegerUnits[place])));
        text.prepend(QChar(CapitalDigits[whole % 10]));
        whole /= 10;
        ++place;
    } while (whole > 0);
    text += QChar(CapitalDigits[(cents / 10) % 10]) + (spaced ? blanks : QStringLiteral("角"));
    text += QChar(CapitalDigits[cents % 10]) + (spaced ? blanks : QStringLiteral("分整"));
    if (amount < 0 && cents > 0) text.prepend(QStringLiteral("负"));
    return text;
}

}  // namespace

QString capitalAmount(double amount) { return capitalWords(amount, false); }
QString spacedCapitalAmount(double amount) { return capitalWords(amount, true); }

}  // namespace zq::common
