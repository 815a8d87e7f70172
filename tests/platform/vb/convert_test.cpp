// Null handling, conversions, Val and the two roundings.

#include "vb/vb.h"

#include "core/error.h"
#include "errornumber.h"

#include <gtest/gtest.h>

using namespace zq::vb;
using zq::Currency;

namespace {

using vbtest::errorNumber;

// The parse result is dereferenced with no check, so the text must be a readable amount; keep
// table entries to literals that parse.
Currency cur(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

}  // namespace

// Covers how far Val reads before it stops. Text with no digits to read, such as "abc" or "-",
// gives 0 and not an error.
TEST(Val, ReadsTheLeadingNumber)
{
    // Blanks are skipped after a sign as well, so "- 5" is -5. D marks an exponent just as e does:
    // "1.5D2" is 1.5 times 100. In "1.2.3" the second point ends the number, leaving 1.2.
    const struct { const char *text; double expected; } cases[] = {
        {"12 34ab", 1234},   // blanks inside the digits are skipped
        {"  42", 42},
        {"12\t3\n4", 1234},
        {"&H10", 16},
        {"&h1f", 31},
        {"&HFFFF", -1},      // four hex digits read as a 16-bit integer
        {"&H10000", 65536},
        {"&O17", 15},
        {"1e3", 1000},
        {"1.5D2", 150},
        {"1e", 1},           // an exponent needs a digit
        {"-3.5x", -3.5},
        {"+7", 7},
        {".5", 0.5},
        {"1.2.3", 1.2},
        {"1,234", 1},        // a separator ends the number
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"- 5", -5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(Conversions, NullIsNotTheEmptyText)
{
    // A default QVariant and a typed one built without a value both count as Null, while a variant
    // that holds a value does not, even if that value is empty or 0.
    EXPECT_TRUE(isNull(QVariant()));
    EXPECT_TRUE(isNull(QVariant(QMetaType::fromType<QString>())));   // a NULL column value
    EXPECT_FALSE(isNull(QString()));    // a null QString held in a variant is still a value
    EXPECT_FALSE(isNull(QStringLiteral("")));
    EXPECT_FALSE(isNull(0));

    EXPECT_EQ(nz(QVariant(), 5).toInt(), 5);
    EXPECT_EQ(nz(QStringLiteral(""), 5).toString(), QString());   // empty text is kept

    // Lenient readers turn Null into the empty value; strict ones refuse it.
    EXPECT_EQ(toText(QVariant()), QString());
    EXPECT_EQ(toLong(QVariant()), 0);
    EXPECT_EQ(toCurrency(QVariant()), Currency());
    EXPECT_FALSE(toBool(QVariant()));
    // Each lambda has a type of its own, so the list is spelled out as std::function to let one
    // loop run them.
    for (const auto &strict : std::initializer_list<std::function<void()>>{
             [] { cstr(QVariant()); }, [] { clng(QVariant()); }, [] { ccur(QVariant()); },
             [] { cdbl(QVariant(QMetaType::fromType<double>())); }}) {
        // errorNumber gives 0 when nothing is raised, so a strict reader that accepted Null would
        // fail here too.
        EXPECT_EQ(errorNumber(strict), zq::err::InvalidNull);
    }
    // Text that is present but unreadable raises a different number from Null, and empty text
    // falls on this side. The lenient toLong reads such text as 0 instead.
    EXPECT_EQ(errorNumber([] { clng(QStringLiteral("12a")); }), zq::err::TypeMismatch);
    EXPECT_EQ(errorNumber([] { ccur(QStringLiteral("")); }), zq::err::TypeMismatch);
}

TEST(Conversions, ReadValuesOfEveryKind)
{
    // The columns are separate readings of one value and need not agree. The text "True" is true
    // as a flag but 0 as a number, while the boolean true is -1. The amount -0.0001 rounds to 0 as
    // a long yet is still true. Amounts keep four decimals, so 12.34567 becomes 12.3457. A date
    // reads as its day serial, with 6:00 adding a quarter day: 45296.25.
    const struct { QVariant v; QString text; qint64 lng; const char *money; bool flag; } cases[] = {
        {2.5, "2.5", 2, "2.5", true},                 // CLng rounds half to even
        {3.5, "3.5", 4, "3.5", true},
        {-2.5, "-2.5", -2, "-2.5", true},
        {QStringLiteral(" 1,234.5 "), " 1,234.5 ", 1234, "1234.5", true},
        {QStringLiteral("12.34567"), "12.34567", 12, "12.3457", true},
        {QStringLiteral("abc"), "abc", 0, "0", false},
        {QStringLiteral("True"), "True", 0, "0", true},
        {true, "True", -1, "-1", true},
        {QVariant::fromValue(cur("7.5")), "7.5", 8, "7.5", true},
        {QVariant::fromValue(cur("-0.0001")), "-0.0001", 0, "-0.0001", true},
        {qint64(9000000000LL), "9000000000", 9000000000LL, "9000000000", true},
        {0, "0", 0, "0", false},
        {0.1 + 0.2, "0.3", 0, "0.3", true},
        {QDate(2024, 1, 5), "2024-01-05", 45296, "45296", true},
        {QDateTime(QDate(2024, 1, 5), QTime(6, 0)), "2024-01-05 06:00:00", 45296, "45296.25", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(toText(c.v), c.text);
        EXPECT_EQ(toLong(c.v), c.lng);
        EXPECT_EQ(toCurrency(c.v), cur(c.money));
        EXPECT_EQ(toBool(c.v), c.flag);
    }
    // 2^40 does not fit 32 bits, and its low 32 bits are all zero, so plain truncation would
    // quietly give 0. The call must raise error 6 instead.
    EXPECT_EQ(errorNumber([] { toInt(qint64(1) << 40); }), 6);
}

TEST(Conversions, IsNumeric)
{
    // The whole text must be a number, unlike Val, which is content with a leading part. A date is
    // not numeric even though toLong reads a serial from it.
    const struct { QVariant v; bool numeric; } cases[] = {
        {QStringLiteral("12"), true}, {QStringLiteral(" -1,234.5 "), true}, {QStringLiteral("1e3"), true},
        {QStringLiteral("&H1F"), true}, {QStringLiteral(".5"), true}, {3.5, true},
        {QVariant::fromValue(Currency(1)), true}, {QStringLiteral(""), false}, {QVariant(), false},
        {QStringLiteral("12a"), false}, {QStringLiteral("1.2.3"), false}, {QStringLiteral("-"), false},
        {QDate(2024, 1, 1), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.v.toString().toStdString());
        EXPECT_EQ(IsNumeric(c.v), c.numeric);
    }
}

TEST(Rounding, BankersAndHalfAwayOnDecimalValues)
{
    // The two roundings part only on an exact tie. 2.665 lies midway between 2.66 and 2.67:
    // bankers takes the even last digit, 2.66, and the other moves away from zero to 2.67. 1.0051
    // is past the tie, so both give 1.01.
    const struct { const char *x; int digits; const char *bankers; const char *away; } cases[] = {
        {"2.5", 0, "2", "3"},
        {"3.5", 0, "4", "4"},
        {"-2.5", 0, "-2", "-3"},
        {"-3.5", 0, "-4", "-4"},
        {"0.5", 0, "0", "1"},
        {"-0.5", 0, "0", "-1"},
        {"2.675", 2, "2.68", "2.68"},     // the double just below 2.675 must not win
        {"2.665", 2, "2.66", "2.67"},
        {"-2.665", 2, "-2.66", "-2.67"},
        {"0.125", 2, "0.12", "0.13"},
        {"1.005", 2, "1", "1.01"},
        {"1.0051", 2, "1.01", "1.01"},
        {"9.995", 2, "10", "10"},
        {"1234.5678", 2, "1234.57", "1234.57"},
        {"0.0004", 2, "0", "0"},
        {"7", 2, "7", "7"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.x) + " to " + std::to_string(c.digits));
        // Each row is run as a double and again as a Currency, and both must match the same
        // expectations. Currency holds four decimals, so a row with more would not test the same
        // value twice.
        const double x = QString::fromLatin1(c.x).toDouble();
        EXPECT_DOUBLE_EQ(Round(x, c.digits), QString::fromLatin1(c.bankers).toDouble());
        EXPECT_DOUBLE_EQ(roundHalfAway(x, c.digits), QString::fromLatin1(c.away).toDouble());
        EXPECT_EQ(Round(cur(c.x), c.digits), cur(c.bankers));
        EXPECT_EQ(roundHalfAway(cur(c.x), c.digits), cur(c.away));
    }
    // A value computed in binary floating point rounds as its decimal reading.
    EXPECT_DOUBLE_EQ(roundHalfAway(1.1 * 1.15, 2), 1.27);
    // A negative digit count is refused with error 5; it does not round to tens.
    EXPECT_EQ(errorNumber([] { Round(1.5, -1); }), 5);
}
