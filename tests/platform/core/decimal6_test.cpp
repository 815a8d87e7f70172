/*
 * Checks that Decimal6 keeps exact values as an int64 count of millionths, from text through
 * rounding, formatting and arithmetic to Currency and QVariant. The expected values are either raw
 * counts or texts, so a wrong last digit shows up at once. Two tie rules are in play: text and
 * Currency conversions send a half away from zero, while products send it to the even digit. A
 * result that does not fit in the 64-bit count has to raise zq::Error and must not wrap.
 */
#include "core/decimal6.h"
#include "core/error.h"

#include <QVariant>

#include <gtest/gtest.h>

using zq::Currency;
using zq::Decimal6;

namespace {
Decimal6 d6(const char *text) { return Decimal6::fromString(QString::fromLatin1(text)); }
}  // namespace

TEST(Decimal6, ParsesExactDecimalText)
{
    struct Case { const char *text; int64_t raw; };
    // A seventh decimal is rounded, with a half going away from zero: "0.0000005" is 0.5
    // millionths and gives 1, "0.00000049" is 0.49 and gives 0. The last two texts are the exact
    // ends of the range, one millionth further is refused below.
    const Case cases[] = {
        {"0", 0}, {"12.00004", 12000040}, {"-0.000001", -1}, {"1,234.5", 1234500000},
        {" 7 ", 7000000}, {"0.0000005", 1}, {"-0.0000005", -1}, {"0.00000049", 0},
        {"2.5e-2", 25000}, {"1E3", 1000000000}, {"+3", 3000000}, {"0.05", 50000},
        {"9223372036854.775807", INT64_MAX}, {"-9223372036854.775808", INT64_MIN},
    };
    for (const Case &c : cases) {
        const auto v = Decimal6::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->raw(), c.raw) << c.text;
    }
    // The whole text has to be a number: a valid start such as the 12 of "12a" is not enough, and
    // blank text is no zero.
    for (const char *bad : {"", " ", "abc", "1.2.3", "--1", "12a", ".", "1e", "e3", "9223372036854.775808", "1e40"})
        EXPECT_FALSE(Decimal6::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(Decimal6, FormatsAndRounds)
{
    // The columns away and even hold the two roundings of value, text holds toString with the same
    // number of digits.
    struct Case { const char *value; int digits; const char *away; const char *even; const char *text; };
    // Rows where away and even differ are exact ties: 2.665 lies midway between 2.66 and 2.67.
    // "12.0000045" is no tie any more when it is rounded, because parsing has already made it
    // 12.000005. Digits of -1 round to tens, so 25 becomes 30 or 20.
    const Case cases[] = {
        {"21.989", 2, "21.99", "21.99", "21.99"},
        {"2.665", 2, "2.67", "2.66", "2.67"},
        {"-2.665", 2, "-2.67", "-2.66", "-2.67"},
        {"12.0000045", 6, "12.000005", "12.000005", "12.000005"},
        {"0.5", 0, "1", "0", "1"},
        {"-0.000005", 5, "-0.00001", "0", "-0.00001"},
        {"25", -1, "30", "20", "25"},
    };
    for (const Case &c : cases) {
        const Decimal6 v = d6(c.value);
        EXPECT_EQ(v.roundHalfAwayFromZero(c.digits).toString(), QString::fromLatin1(c.away)) << c.value;
        EXPECT_EQ(v.roundHalfEven(c.digits).toString(), QString::fromLatin1(c.even)) << c.value;
        // toString gets no negative digits, so the last row prints 25 unrounded.
        EXPECT_EQ(v.toString(std::max(c.digits, 0)), QString::fromLatin1(c.text)) << c.value;
    }
    EXPECT_EQ(d6("3.100").toString(), QStringLiteral("3.1"));
    // A negative value that rounds to zero loses its sign in the text.
    EXPECT_EQ(d6("-0.004").toString(2), QStringLiteral("0.00"));
    // Parsing rounds to 12.345679 first. Cutting at three digits then gives 12.345, where rounding
    // would give 12.346.
    EXPECT_EQ(d6("12.3456789").truncate(3).toString(), QStringLiteral("12.345"));
}

TEST(Decimal6, ArithmeticIsExactAndRefusesOverflow)
{
    EXPECT_EQ((d6("19.99") * d6("1.1")).toString(), QStringLiteral("21.989"));
    EXPECT_EQ((d6("0.1") + d6("0.2")).toString(), QStringLiteral("0.3"));
    EXPECT_EQ((Decimal6(10) / Decimal6(3)).toString(), QStringLiteral("3.333333"));
    // The quotient is rounded, not cut: -0.6666666... ends in 7.
    EXPECT_EQ((Decimal6(-2) / Decimal6(3)).toString(), QStringLiteral("-0.666667"));
    // Half a millionth rounds to the even digit, as Currency products do.
    EXPECT_EQ((d6("0.000001") * d6("0.5")).raw(), 0);
    // Raw 3 times one half is 1.5 and goes to 2, while the line above has 0.5 and goes to 0.
    EXPECT_EQ((d6("0.000003") * d6("0.5")).raw(), 2);

    const Decimal6 top = Decimal6::fromRaw(INT64_MAX);
    const Decimal6 bottom = Decimal6::fromRaw(INT64_MIN);
    EXPECT_THROW(top + d6("0.000001"), zq::Error);
    EXPECT_THROW(bottom - d6("0.000001"), zq::Error);
    // The lowest int64 has no positive counterpart.
    EXPECT_THROW(-bottom, zq::Error);
    EXPECT_THROW(top * Decimal6(2), zq::Error);
    EXPECT_THROW(Decimal6(1) / Decimal6(0), zq::Error);
    // Ten million million times 1,000,000 is 10^19, above the int64 limit of about 9.22 * 10^18.
    EXPECT_THROW(Decimal6(int64_t(10000000000000)), zq::Error);
    // The fraction .775807 rounds up to 9223372036855, whose raw value is past INT64_MAX.
    EXPECT_THROW(top.roundHalfAwayFromZero(0), zq::Error);
    try {
        (void)(top * Decimal6(2));
    } catch (const zq::Error &e) {
        EXPECT_EQ(e.number(), 6);
    }
}

TEST(Decimal6, ConvertsWithCurrencyAndVariants)
{
    zq::registerCoreTypes();
    EXPECT_EQ(Decimal6::fromCurrency(Currency::fromString(QStringLiteral("-12.3456"))).raw(), -12345600);
    // Going from four to six decimals multiplies the raw value by 100, which this one cannot take.
    EXPECT_THROW(Decimal6::fromCurrency(Currency::fromRaw(INT64_MAX)), zq::Error);
    // 12.00005 is 120000.5 ten-thousandths. The tie goes away from zero to 120001, where the even
    // rule would have given 12.
    EXPECT_EQ(d6("12.00005").toCurrency().toString(), QStringLiteral("12.0001"));
    EXPECT_EQ(d6("-12.00005").toCurrency().toString(), QStringLiteral("-12.0001"));
    EXPECT_EQ(d6("12.00004").toCurrency().toString(), QStringLiteral("12"));

    struct Case { QVariant in; const char *out; };
    const Case cases[] = {
        {QVariant(), "0"},
        {QVariant(QStringLiteral("123.450000")), "123.45"},   // numeric text as the driver hands it
        {QVariant(QStringLiteral("21.989")), "21.989"},
        {QVariant(21.989), "21.989"},                         // a double's shortest text, not 21.988999
        {QVariant(0.1 + 0.2), "0.3"},
        {QVariant(qlonglong(-5)), "-5"},
        {QVariant(true), "-1"},
        {QVariant::fromValue(Currency::fromString(QStringLiteral("8.5"))), "8.5"},
        {QVariant::fromValue(d6("0.000007")), "0.000007"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Decimal6::fromVariant(c.in).toString(), QString::fromLatin1(c.out)) << c.in.toString().toStdString();

    const QVariant v = d6("8.000001").toVariant();
    EXPECT_EQ(v.toString(), QStringLiteral("8.000001"));
    EXPECT_DOUBLE_EQ(v.toDouble(), 8.000001);
    EXPECT_EQ(v.value<Currency>().toString(), QStringLiteral("8"));
    QVariant text(QStringLiteral("2.250001"));
    // convert changes the variant in place and returns false on failure, so it is asserted before
    // the value is read.
    ASSERT_TRUE(text.convert(QMetaType::fromType<Decimal6>()));
    EXPECT_EQ(text.value<Decimal6>().raw(), 2250001);
    QVariant money = QVariant::fromValue(Currency::fromString(QStringLiteral("1.5")));
    ASSERT_TRUE(money.convert(QMetaType::fromType<Decimal6>()));
    EXPECT_EQ(money.value<Decimal6>().raw(), 1500000);
}
