// Date arithmetic, serial numbers and date parsing.

#include "vb/vb.h"

#include "core/error.h"
#include "errornumber.h"

#include <gtest/gtest.h>

using namespace zq::vb;

namespace {

// The text must carry both date and time in exactly this pattern; anything else gives an invalid
// QDateTime.
QDateTime dt(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

using vbtest::errorNumber;

}  // namespace

TEST(Dates, DateAdd)
{
    // Month-based steps move the month first and then cut the day to that month's length: a
    // quarter after 2023-11-30 would be 30 February, so it becomes 2024-02-29. The intervals d, y
    // and w all step by single days, so w with 3 goes from 1 to 4 January; ww steps by seven. The
    // interval's case does not matter, as "M" shows.
    const struct { const char *interval; qint64 n; const char *from; const char *to; } cases[] = {
        {"m", 1, "2023-01-31 00:00:00", "2023-02-28 00:00:00"},    // month end clamps
        {"m", 1, "2024-01-31 00:00:00", "2024-02-29 00:00:00"},
        {"m", -1, "2024-03-31 10:00:00", "2024-02-29 10:00:00"},
        {"M", 12, "2023-05-15 00:00:00", "2024-05-15 00:00:00"},
        {"yyyy", 1, "2024-02-29 00:00:00", "2025-02-28 00:00:00"},
        {"q", 1, "2023-11-30 00:00:00", "2024-02-29 00:00:00"},
        {"d", 1, "2023-12-31 23:00:00", "2024-01-01 23:00:00"},
        {"y", -1, "2024-01-01 00:00:00", "2023-12-31 00:00:00"},
        {"w", 3, "2024-01-01 00:00:00", "2024-01-04 00:00:00"},
        {"ww", 2, "2023-12-25 08:00:00", "2024-01-08 08:00:00"},
        {"h", 25, "2024-01-01 10:00:00", "2024-01-02 11:00:00"},
        {"n", -30, "2024-01-01 00:10:00", "2023-12-31 23:40:00"},
        {"s", 86400, "2024-02-28 12:00:00", "2024-02-29 12:00:00"},
        {"s", -1, "2024-01-01 00:00:00", "2023-12-31 23:59:59"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.interval) + " " + std::to_string(c.n) + " " + c.from);
        EXPECT_EQ(DateAdd(QString::fromLatin1(c.interval), c.n, dt(c.from)), dt(c.to));
    }
    EXPECT_EQ(DateAdd(QStringLiteral("m"), 1, QDate(2023, 1, 31)), QDate(2023, 2, 28));
    // A plain date counts as midnight, so one hour back is 23:00 the day before, and the result
    // keeps only that day.
    EXPECT_EQ(DateAdd(QStringLiteral("h"), -1, QDate(2024, 1, 1)), QDate(2023, 12, 31));
    // An unknown interval raises error 5 and does not return the date unchanged.
    EXPECT_EQ(errorNumber([] { DateAdd(QStringLiteral("x"), 1, QDate(2024, 1, 1)); }), 5);
}

// Apart from w, the result is the number of unit boundaries between the two moments, not the
// elapsed time divided by the unit.
TEST(Dates, DateDiffCountsBoundariesCrossed)
{
    // One second across New Year is 1 year, while nearly all of 2024 is 0. From 1 March back to 31
    // January is -2 months, though only 30 days pass. The w interval divides days instead: 13 days
    // make 1 and 14 make 2. The ww interval counts Sundays after the first date up to the second:
    // from Sunday 2023-12-31 to 2024-01-14 these are 7 and 14 January, giving 2.
    const struct { const char *interval; const char *d1; const char *d2; qint64 expected; } cases[] = {
        {"yyyy", "2023-12-31 23:59:59", "2024-01-01 00:00:00", 1},
        {"yyyy", "2024-01-01 00:00:00", "2024-12-31 23:59:59", 0},
        {"yyyy", "2024-01-01 00:00:00", "2023-12-31 00:00:00", -1},
        {"q", "2024-03-31 00:00:00", "2024-04-01 00:00:00", 1},
        {"q", "2023-10-01 00:00:00", "2024-03-31 00:00:00", 1},
        {"m", "2024-01-31 00:00:00", "2024-02-01 00:00:00", 1},
        {"m", "2023-01-01 00:00:00", "2024-12-31 00:00:00", 23},
        {"m", "2024-03-01 00:00:00", "2024-01-31 00:00:00", -2},
        {"d", "2024-01-01 23:59:00", "2024-01-02 00:00:00", 1},
        {"d", "2024-02-28 00:00:00", "2024-03-01 23:00:00", 2},
        {"d", "2024-01-02 00:00:00", "2024-01-01 23:00:00", -1},
        {"y", "2023-12-31 00:00:00", "2024-12-31 00:00:00", 366},
        {"w", "2024-01-01 00:00:00", "2024-01-14 00:00:00", 1},   // whole weeks
        {"w", "2024-01-01 00:00:00", "2024-01-15 00:00:00", 2},
        {"ww", "2024-01-06 00:00:00", "2024-01-07 00:00:00", 1},  // Saturday to Sunday
        {"ww", "2024-01-07 00:00:00", "2024-01-13 00:00:00", 0},  // Sunday to Saturday
        {"ww", "2023-12-31 00:00:00", "2024-01-14 00:00:00", 2},
        {"h", "2024-01-01 10:59:59", "2024-01-01 11:00:00", 1},
        {"h", "2024-01-01 10:00:00", "2024-01-01 10:59:59", 0},
        {"h", "2023-12-31 23:30:00", "2024-01-01 00:10:00", 1},
        {"n", "2024-01-01 10:00:59", "2024-01-01 10:01:00", 1},
        {"s", "2024-01-01 00:00:00", "2024-01-02 00:00:01", 86401},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.interval) + " " + c.d1 + " .. " + c.d2);
        EXPECT_EQ(DateDiff(QString::fromLatin1(c.interval), dt(c.d1), dt(c.d2)), c.expected);
    }
    // Monday as the first day of the week moves the boundary.
    EXPECT_EQ(DateDiff(QStringLiteral("ww"), QDate(2024, 1, 7), QDate(2024, 1, 8), Qt::Monday), 1);
    // Saturday to Sunday stays inside a week that starts on Monday, so this is 0, whereas the same
    // two days give 1 in the table above.
    EXPECT_EQ(DateDiff(QStringLiteral("ww"), QDate(2024, 1, 6), QDate(2024, 1, 7), Qt::Monday), 0);
}

TEST(Dates, SerialsAndZeroDate)
{
    EXPECT_EQ(zeroDate(), QDate(1899, 12, 30));
    EXPECT_TRUE(isZeroDate(QDate(1899, 12, 30)));
    EXPECT_TRUE(isZeroDate(zeroDateTime()));
    // Only midnight on the zero date counts as zero; one second later is a real time.
    EXPECT_FALSE(isZeroDate(QDateTime(zeroDate(), QTime(0, 0, 1))));
    // An invalid date is not the zero date, so callers must tell the two apart.
    EXPECT_FALSE(isZeroDate(QDate()));

    // For a negative serial the whole part picks the day and the fraction is added to it without
    // its sign: -1.5 is 29 December plus half a day, so noon. Taking it as a plain offset would
    // land on noon of 28 December.
    const struct { double serial; const char *date; } cases[] = {
        {0, "1899-12-30 00:00:00"},
        {2, "1900-01-01 00:00:00"},
        {45296.75, "2024-01-05 18:00:00"},
        {-1.5, "1899-12-29 12:00:00"},   // the time counts forward from midnight
        {-2, "1899-12-28 00:00:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(fromSerial(c.serial), dt(c.date));
        // The same row is checked backwards, so toSerial has to follow the same rule for days
        // before the zero date.
        EXPECT_DOUBLE_EQ(toSerial(dt(c.date)), c.serial);
    }
}

TEST(Dates, PartsAndDateSerial)
{
    // Parts out of range carry over: month 13 is January of the next year, and day 0 is the last
    // day of the month before. Two-digit years are widened, 24 to 2024 and 99 to 1999.
    const struct { int y, m, d; QDate expected; } cases[] = {
        {2024, 13, 1, QDate(2025, 1, 1)},
        {2024, 3, 0, QDate(2024, 2, 29)},
        {2024, 0, 1, QDate(2023, 12, 1)},
        {2023, 2, 29, QDate(2023, 3, 1)},
        {24, 1, 1, QDate(2024, 1, 1)},
        {99, 1, 1, QDate(1999, 1, 1)},
    };
    for (const auto &c : cases) EXPECT_EQ(DateSerial(c.y, c.m, c.d), c.expected);

    const QDate sunday(2024, 1, 7);
    EXPECT_EQ(Weekday(sunday), 1);
    EXPECT_EQ(Weekday(sunday.addDays(6)), 7);
    // The number is the position in the week, counted from 1 at the chosen first day, so the same
    // Sunday moves from 1 to 7.
    EXPECT_EQ(Weekday(sunday, Qt::Monday), 7);
    // 25 hours less one minute is 1499 minutes; taking off a full day of 1440 leaves 59, hence
    // 0:59.
    EXPECT_EQ(TimeSerial(25, -1, 0), QTime(0, 59));
    const QDateTime t = dt("2024-03-09 07:08:09");
    EXPECT_EQ(std::vector<int>({Year(t), Month(t), Day(t), Hour(t), Minute(t), Second(t)}),
              std::vector<int>({2024, 3, 9, 7, 8, 9}));
}

TEST(Dates, CDateReadsTheStoreFormats)
{
    // A missing time means midnight and missing seconds mean 0. A time alone is placed on the zero
    // date, 1899-12-30.
    const struct { const char *text; const char *expected; } cases[] = {
        {"2024-01-05", "2024-01-05 00:00:00"},
        {"2024-1-5", "2024-01-05 00:00:00"},
        {"2024/1/5", "2024-01-05 00:00:00"},
        {"2024.01.05", "2024-01-05 00:00:00"},
        {"20240105", "2024-01-05 00:00:00"},
        {" 2024-01-05 14:03:09 ", "2024-01-05 14:03:09"},
        {"2024-01-05T14:03", "2024-01-05 14:03:00"},
        {"2024/1/5 9:05:00.250", "2024-01-05 09:05:00"},
        {"20240105 23:59:59", "2024-01-05 23:59:59"},
        {"2024年1月5日", "2024-01-05 00:00:00"},
        {"14:03:09", "1899-12-30 14:03:09"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The row with Chinese date marks needs UTF-8 decoding; Latin-1 would break those
        // characters apart.
        const QVariant v(QString::fromUtf8(c.text));
        EXPECT_TRUE(IsDate(v));
        EXPECT_EQ(CDate(v).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QString::fromLatin1(c.expected));
    }
    // The format used in the loop has no milliseconds, so the fraction is checked on its own.
    EXPECT_EQ(CDate(QStringLiteral("2024/1/5 9:05:00.250")).time().msec(), 250);

    // An impossible day is refused here, not carried over as DateSerial does, and so are mixed
    // separators as in "2024-1/5". IsDate and CDate must agree on each text.
    for (const char *bad : {"2024-02-30", "2024-1/5", "2024-01-05 25:00", "abc", "", "2024-13-01"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsDate(QString::fromLatin1(bad)));
        EXPECT_EQ(errorNumber([bad] { CDate(QString::fromLatin1(bad)); }), zq::err::TypeMismatch);
    }
    // Null has its own error number, apart from text that is no date.
    EXPECT_EQ(errorNumber([] { CDate(QVariant()); }), zq::err::InvalidNull);
    EXPECT_EQ(CDate(QDate(2024, 1, 5)), dt("2024-01-05 00:00:00"));
    // A number is read as a serial, with the half day giving noon.
    EXPECT_EQ(CDate(45296.5), dt("2024-01-05 12:00:00"));
}
