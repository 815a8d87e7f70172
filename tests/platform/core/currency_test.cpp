/*
 * Pins down Currency, an amount kept as a 64-bit whole number of ten-thousandths, so that 12.5 is
 * held as 125000. Text comes in by parse, which answers with an empty optional when it cannot read
 * it, by fromString, which raises an error and refuses surplus decimals, or by fromStringRounded
 * and fromVariant, which round them. Arithmetic gives four decimals again, and a result out of
 * range raises error 6 and never wraps round. Conversions through QVariant rely on
 * registerCoreTypes, which the tests using them call first.
 */
#include "core/currency.h"
#include "core/error.h"

#include <QVariant>

#include <functional>

#include <gtest/gtest.h>

using zq::Currency;

TEST(Currency, ParsesExactDecimalText)
{
    // `raw` counts ten-thousandths. 2.67499 is 26749.9 of them and becomes 26750, so parse rounds
    // a fifth decimal. Thousands commas, outer blanks and a leading plus are accepted, and the
    // last case is the largest amount there is.
    struct Case { const char *text; int64_t raw; };
    const Case cases[] = {
        {"0", 0}, {"12.5", 125000}, {"-0.0001", -1}, {"1,234.56", 12345600},
        {" 7 ", 70000}, {"2.67499", 26750}, {"-2.67495", -26750}, {"+3", 30000},
        {"922337203685477.5807", INT64_MAX},
    };
    for (const Case &c : cases) {
        const auto v = Currency::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->raw(), c.raw) << c.text;
    }
    // The last text is one ten-thousandth above the largest amount. The empty text is refused
    // here, although fromString reads a blank one as 0.
    for (const char *bad : {"", "abc", "1.2.3", "--1", "12a", "922337203685477.5808"})
        EXPECT_FALSE(Currency::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

// Text read as an amount never becomes 0 unless it is empty: the caller
// learns that it is no number or lies past the range.
TEST(Currency, TextThatIsNoAmountIsReportedNotReadAsZero)
{
    zq::registerCoreTypes();
    EXPECT_EQ(Currency::fromString(QStringLiteral("  ")).raw(), 0);
    EXPECT_EQ(Currency::fromVariant(QVariant(QString())).raw(), 0);
    struct Case { const char *text; qint64 number; };
    // Error 6 means past the range, 13 no number at all. The negative case lies just one
    // ten-thousandth below the smallest amount, which ends in .5808.
    for (const Case &c : {Case{"99999999999999999", 6}, Case{"-922337203685477.5809", 6}, Case{"12a", 13},
                          Case{"abc", 13}, Case{"1.2.3", 13}}) {
        const QString text = QString::fromLatin1(c.text);
        // Starts at 0, which no case expects, so a call that raises nothing fails the comparison
        // below.
        qint64 number = 0;
        QString message;
        try {
            Currency::fromString(text);
        } catch (const zq::Error &e) {
            number = e.number();
            message = e.description();
        }
        EXPECT_EQ(number, c.number) << c.text;
        EXPECT_TRUE(message.contains(text)) << c.text << ": " << message.toStdString();
        EXPECT_THROW(Currency::fromVariant(QVariant(text)), zq::Error) << c.text;
        QVariant v(text);
        // Inside a QVariant conversion the failure comes back as false and not as an error.
        EXPECT_FALSE(v.convert(QMetaType::fromType<Currency>())) << c.text;
    }
}

// Text with more decimals than money keeps is refused naming it, never
// rounded unsaid; what the server stores or works out is read as it stands.
TEST(Currency, TypedTextWithMoreThanFourDecimalsIsRefused)
{
    const struct {
        const char *text;
        const char *typed;     // fromString; nullptr: refused
        const char *rounded;   // fromStringRounded and fromVariant
    } cases[] = {{"60.1234567", nullptr, "60.1235"}, {"0.00005", nullptr, "0.0001"}, {"1.5e-5", nullptr, "0"},
                 {"-2.12345", nullptr, "-2.1235"}, {"60.12340000", "60.1234", "60.1234"}, {"2.5E-2", "0.025", "0.025"},
                 {"1.23456e2", "123.456", "123.456"}, {"1,234.5", "1234.5", "1234.5"},
                 {"10.975609756097560976", nullptr, "10.9756"}};
    // Decimals are counted on the value and not on the characters: 60.12340000 passes because its
    // extra digits are zeros, 2.5E-2 is 0.025 and passes, while 1.5e-5 needs six decimals and is
    // refused. The rounded readings take a half away from zero, so -2.12345 gives -2.1235.
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(Currency::fromStringRounded(text).toString(), QLatin1String(c.rounded)) << c.text;
        EXPECT_EQ(Currency::fromVariant(QVariant(text)).toString(), QLatin1String(c.rounded)) << c.text;
        if (c.typed) {
            EXPECT_EQ(Currency::fromString(text).toString(), QLatin1String(c.typed)) << c.text;
            continue;
        }
        QString message;
        try {
            Currency::fromString(text);
        } catch (const zq::Error &e) {
            message = e.description();
        }
        // `message` stays empty when nothing is raised, so this also catches text that was wrongly
        // accepted.
        EXPECT_EQ(message, QStringLiteral("“%1”的小数太多：最多4位小数！").arg(text)) << c.text;
    }
}

TEST(Currency, RoundsHalfAwayAndHalfEven)
{
    struct Case { const char *value; int digits; const char *away; const char *even; };
    // The two ways part only at an exact half: 2.665 goes to 2.67 or to the even 2.66, while 2.675
    // gives 2.68 both ways. Negative digits round left of the point, so 25 at -1 gives 30 or 20. A
    // result of zero carries no minus sign.
    const Case cases[] = {
        {"2.675", 2, "2.68", "2.68"},
        {"2.665", 2, "2.67", "2.66"},
        {"-2.665", 2, "-2.67", "-2.66"},
        {"0.5", 0, "1", "0"},
        {"1.5", 0, "2", "2"},
        {"-0.5", 0, "-1", "0"},
        {"1234.5678", 3, "1234.568", "1234.568"},
        {"15", -1, "20", "20"},
        {"25", -1, "30", "20"},
    };
    for (const Case &c : cases) {
        const Currency v = Currency::fromString(QString::fromLatin1(c.value));
        EXPECT_EQ(v.roundHalfAwayFromZero(c.digits).toString(), QString::fromLatin1(c.away)) << c.value;
        EXPECT_EQ(v.roundHalfEven(c.digits).toString(), QString::fromLatin1(c.even)) << c.value;
    }
}

TEST(Currency, ArithmeticKeepsFourDecimalsAndRefusesOverflow)
{
    const Currency price = Currency::fromString(QStringLiteral("19.99"));
    const Currency qty = Currency::fromString(QStringLiteral("3"));
    EXPECT_EQ((price * qty).toString(), QStringLiteral("59.97"));
    EXPECT_EQ((Currency(10) / Currency(3)).toString(), QStringLiteral("3.3333"));
    EXPECT_EQ((Currency(-10) / Currency(3)).toString(), QStringLiteral("-3.3333"));
    // 0.00005 of a unit is the half: the product rounds to the even digit.
    EXPECT_EQ((Currency::fromString(QStringLiteral("0.0001")) * Currency::fromString(QStringLiteral("0.5"))).raw(), 0);
    // 0.00015 is 1.5 ten-thousandths; the even neighbour is 2, so here the half goes up where the
    // line before went down to 0.
    EXPECT_EQ((Currency::fromString(QStringLiteral("0.0003")) * Currency::fromString(QStringLiteral("0.5"))).raw(), 2);
    EXPECT_THROW(Currency(1) / Currency(0), zq::Error);
    EXPECT_THROW(Currency::fromRaw(INT64_MAX) * Currency(2), zq::Error);
    // Text output rounds a half away from zero, unlike the product: the even way would give 12.34.
    EXPECT_EQ(Currency::fromString(QStringLiteral("12.345")).toString(2), QStringLiteral("12.35"));
    // Rounded to nothing, the amount loses its minus sign.
    EXPECT_EQ(Currency::fromString(QStringLiteral("-0.004")).toString(2), QStringLiteral("0.00"));
}

TEST(Currency, EveryWayOutOfRangeRaisesOverflow)
{
    const Currency top = Currency::fromRaw(INT64_MAX);
    const Currency bottom = Currency::fromRaw(INT64_MIN);
    const Currency tick = Currency::fromRaw(1);
    // Functions and not values, so that the error is raised inside the try below. Negation and
    // absolute value fail at the bottom because its magnitude is one more than the largest amount.
    // The whole number 2^62 fits 64 bits, but not once multiplied by 10000. Rounding the top to
    // whole units would give ...478, past its ...477.5807.
    const std::pair<const char *, std::function<Currency()>> cases[] = {
        {"sum", [&] { return top + tick; }},
        {"difference", [&] { return bottom - tick; }},
        {"negation", [&] { return -bottom; }},
        {"absolute value", [&] { return bottom.abs(); }},
        {"added in place", [&] { Currency c = top; c += tick; return c; }},
        {"taken in place", [&] { Currency c = bottom; c -= tick; return c; }},
        {"product", [&] { return top * Currency(2); }},
        {"quotient", [&] { return top / Currency::fromString(QStringLiteral("0.5")); }},
        {"whole number", [] { return Currency(int64_t(1) << 62); }},
        {"double", [] { return Currency::fromDouble(1e16); }},
        {"rounding up", [&] { return top.roundHalfAwayFromZero(0); }},
    };
    for (const auto &[what, op] : cases) {
        try {
            const Currency c = op();
            // Reached only when no error came; the wrong result is printed to show what the
            // operation made of it.
            ADD_FAILURE() << what << " gave " << c.toString().toStdString();
        } catch (const zq::Error &e) {
            EXPECT_EQ(e.number(), 6) << what;
        }
    }
    // The edges themselves are fine.
    EXPECT_EQ((top - tick + tick).raw(), INT64_MAX);
    // One step above the smallest amount is the lowest value whose absolute value still fits.
    EXPECT_EQ((bottom + tick).abs().raw(), INT64_MAX);
    // The double nearest to 2.675 lies slightly below it and would round to 2.67 if its binary
    // value were taken; its shortest decimal text is what counts.
    EXPECT_EQ(Currency::fromDouble(2.675).toString(2), QStringLiteral("2.68")) << "the double as written";
}

TEST(Currency, ReadsVariantsAsTheDriverHandsThem)
{
    zq::registerCoreTypes();
    // A NULL from the database reads as 0 and not as an error.
    EXPECT_EQ(Currency::fromVariant(QVariant()).raw(), 0);
    EXPECT_EQ(Currency::fromVariant(QVariant(QStringLiteral("123.4500"))).toString(), QStringLiteral("123.45"));
    // The sum is 0.30000000000000004 as a double; rounding to four decimals removes the tail.
    EXPECT_EQ(Currency::fromVariant(QVariant(0.1 + 0.2)).toString(), QStringLiteral("0.3"));
    // A whole number means units, so 5 is five and not five ten-thousandths.
    EXPECT_EQ(Currency::fromVariant(QVariant(qlonglong(5))).toString(), QStringLiteral("5"));
    // Checks the registered conversions in both directions: an amount held in a QVariant gives
    // text and a double, and text held in one turns into an amount.
    const QVariant v = QVariant::fromValue(Currency::fromString(QStringLiteral("8.5")));
    EXPECT_EQ(v.toString(), QStringLiteral("8.5"));
    EXPECT_DOUBLE_EQ(v.toDouble(), 8.5);
    QVariant text(QStringLiteral("2.25"));
    ASSERT_TRUE(text.convert(QMetaType::fromType<Currency>()));
    EXPECT_EQ(text.value<Currency>().raw(), 22500);
}
