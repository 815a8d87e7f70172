// Format with number, date and named patterns.

#include "vb/vb.h"

#include <gtest/gtest.h>

using namespace zq::vb;
using zq::Currency;

namespace {

// The QVariant lets one table mix doubles, integers, booleans, text and dates. The other two are
// UTF-8, so ¥, 零 and 年 can stand in them.
struct FormatCase {
    QVariant value;
    const char *pattern;
    const char *expected;
};

void checkAll(std::initializer_list<FormatCase> cases)
{
    for (const FormatCase &c : cases) {
        // Both texts go into a single arg call: it replaces in one pass, so a percent sign in the
        // value or in a pattern such as 0% is not taken for a placeholder.
        SCOPED_TRACE(QStringLiteral("%1 with \"%2\"").arg(toText(c.value), QString::fromUtf8(c.pattern)).toStdString());
        EXPECT_EQ(Format(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected));
    }
}

}  // namespace

TEST(Format, Numbers)
{
    // Rounding comes before grouping: 999.995 becomes 1000.00 and only then gets its comma. The
    // double nearest to 2.675 lies just below it, so rounding the binary value would give 2.67.
    // With a second section the minus is left to the pattern, hence (5.00), and zero takes the
    // third.
    checkAll({
        {1234.5, "#,0.00", "1,234.50"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {-1234567.891, "#,##0.00", "-1,234,567.89"},
        {0.5, "#,##0.00", "0.50"},
        {999.995, "#,0.00", "1,000.00"},          // the carry reaches a new group
        {2.675, "0.00", "2.68"},                  // half away on the decimal value
        {1.1 * 1.15, "0.00", "1.27"},
        {-2.5, "0", "-3"},
        {0.5, "0", "1"},
        {-0.001, "0.00", "0.00"},                 // no minus on a zero
        {1.5, "0.0000", "1.5000"},
        {1234, "#,0", "1,234"},
        {123, "#,0", "123"},
        {7, "000", "007"},
        {1234, "000", "1234"},
        {0.125, "0%", "13%"},
        {0.5, "#.##", ".5"},
        {5, "#.##", "5"},
        {1.5, "0.0#", "1.5"},
        {1.257, "0.0#", "1.26"},
        {-5, "0.00;(0.00)", "(5.00)"},
        {0, "0.00;-0.00;\"零\"", "零"},
        {12.5, "\"¥\"#,0.00\" 元\"", "¥12.50 元"},
        {-12.5, "\\$0.00", "-$12.50"},
        {QStringLiteral("12.5"), "0.00", "12.50"},   // numeric text formats as a number
        {QStringLiteral("abc"), "0.00", "abc"},      // other text is left alone
        {true, "0", "-1"},
    });
}

// Raw values count ten-thousandths: 25000 is 2.5 and rounds away from zero to 3, and -12345 is
// -1.2345, which gives -1.235 at three places.
TEST(Format, CurrencyIsExact)
{
    // Past 2^53 a double cannot hold the last digits; the Currency keeps them.
    checkAll({
        {QVariant::fromValue(Currency::fromRaw(9223372036854775807LL)), "#,0.0000", "922,337,203,685,477.5807"},
        {QVariant::fromValue(Currency::fromRaw(-12345)), "0.000", "-1.235"},
        {QVariant::fromValue(Currency::fromRaw(25000)), "0", "3"},
        {QVariant::fromValue(Currency::fromRaw(-25000)), "0", "-3"},
        {QVariant::fromValue(Currency::fromRaw(12345678)), "", "1234.5678"},
    });
}

TEST(Format, NullAndGeneral)
{
    // A null comes in two forms, an invalid QVariant and a double-typed one without a value. The
    // second converts to 0 when asked for a number, so without a null check 0.00 would print a
    // zero.
    for (const char *pattern : {"", "0.00", "#,0.00", "yyyy-mm-dd", ">"}) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(Format(QVariant(), QString::fromLatin1(pattern)), QString());
        EXPECT_EQ(Format(QVariant(QMetaType::fromType<double>()), QString::fromLatin1(pattern)), QString());
    }
    // 0.1 + 0.2 is slightly more than 0.3 as a double, and the general format must not show that
    // tail.
    checkAll({
        {1234.5, "", "1234.5"},
        {0.1 + 0.2, "", "0.3"},
        {1e20, "", "1E+20"},
        {42, "", "42"},
        {QStringLiteral("text"), "", "text"},
        {QStringLiteral("MiXed"), ">", "MIXED"},
        {QStringLiteral("MiXed"), "<", "mixed"},
        {1234.5, "Standard", "1,234.50"},
        {1234.5, "fixed", "1234.50"},
        {0.256, "Percent", "25.60%"},
    });
}

TEST(Format, Dates)
{
    // Month 1, minute 3, day 5 and second 9 all differ, so a pattern letter taken for the wrong
    // part shows in the result. Hour 0 must print as 12 on a 12-hour clock.
    const QDateTime afternoon(QDate(2024, 1, 5), QTime(14, 3, 9));
    const QDateTime morning(QDate(2024, 12, 25), QTime(0, 7, 0));
    // A date without a time formats as midnight. The serial 45296.5 counts days from 30 December
    // 1899: 45296 is 5 January 2024 and the half is noon.
    checkAll({
        {afternoon, "yyyy-mm-dd", "2024-01-05"},
        {afternoon, "yyyy-MM-dd", "2024-01-05"},
        {afternoon, "yyyymmdd", "20240105"},
        {afternoon, "yymmdd", "240105"},
        {afternoon, "hh:mm:ss", "14:03:09"},     // mm after hh is minutes
        {afternoon, "HH:mm:ss", "14:03:09"},
        {afternoon, "yyyy-mm-dd hh:mm:ss", "2024-01-05 14:03:09"},
        {afternoon, "yyyy-MM-dd HH:nn:ss", "2024-01-05 14:03:09"},
        {afternoon, "mm:ss", "03:09"},           // mm before ss is minutes
        {afternoon, "m/d/yy", "1/5/24"},
        {afternoon, "yyyy年m月d日", "2024年1月5日"},
        {afternoon, "h:nn AM/PM", "2:03 PM"},
        {morning, "hh:nn am/pm", "12:07 am"},
        {afternoon, "q", "1"},
        {morning, "q", "4"},
        {afternoon, "ddd mmm", "Fri Jan"},
        {afternoon, "", "2024-01-05 14:03:09"},
        {QDate(2024, 1, 5), "", "2024-01-05"},
        {QDate(2024, 1, 5), "yyyy-mm-dd hh:mm:ss", "2024-01-05 00:00:00"},
        {QTime(8, 30), "hh:mm", "08:30"},
        {QTime(8, 30), "", "08:30:00"},
        {QStringLiteral("2024-01-05"), "yyyymmdd", "20240105"},  // date text is read as a date
        {QStringLiteral("20240105"), "yyyy-mm-dd", "2024-01-05"},
        {45296.5, "yyyy-mm-dd hh:mm", "2024-01-05 12:00"},     // a serial number
        {QStringLiteral("not a date"), "yyyy-mm-dd", "not a date"},
    });
}

TEST(Format, FormatNumber)
{
    EXPECT_EQ(FormatNumber(1234.5), QStringLiteral("1,234.50"));
    EXPECT_EQ(FormatNumber(1234.5, 0), QStringLiteral("1,235"));
    EXPECT_EQ(FormatNumber(-1234.5, 1, false), QStringLiteral("-1234.5"));
    EXPECT_EQ(FormatNumber(QVariant()), QString());
}
