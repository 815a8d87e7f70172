// Date arithmetic, serial numbers and date parsing.
//
// Dates and times are taken as wall-clock values: adding hours moves the
// clock reading, with no daylight-saving adjustment, as store dates expect.

#include "vb/vb.h"
#include "vb/vb_internal.h"

#include "core/error.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace zq::vb {

namespace {

constexpr qint64 MsPerDay = 86400000;

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

// Fixes the interval codes: "m" is month and "n" is minute, and "w" and "ww" differ. Case and
// outer blanks don't matter, and an unknown code raises the argument error.
Interval interval(const QString &name)
{
    static const struct { const char *name; Interval iv; } table[] = {
        {"yyyy", Interval::Year}, {"q", Interval::Quarter}, {"m", Interval::Month},
        {"y", Interval::DayOfYear}, {"d", Interval::Day}, {"w", Interval::Weekday},
        {"ww", Interval::Week}, {"h", Interval::Hour}, {"n", Interval::Minute},
        {"s", Interval::Second},
    };
    const QString lower = name.trimmed().toLower();
    for (const auto &e : table)
        if (lower == QLatin1String(e.name)) return e.iv;
    detail::failArgument();
}

// addYears and addMonths take an int, so a count outside its range raises the argument error and
// isn't cut to 32 bits.
int toIntChecked(qint64 n)
{
    if (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min()) detail::failArgument();
    return int(n);
}

// Starts from a copy so the result keeps the time zone or UTC setting of the input; a new
// QDateTime from date and time would be local time.
QDateTime withDateTime(const QDateTime &like, const QDate &d, const QTime &t)
{
    QDateTime r = like;
    r.setDate(d);
    r.setTime(t);
    return r;
}

// C++ division cuts toward zero, but a time before midnight must count as the day before: -1800000
// by 86400000 gives -1, not 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

QDateTime DateAdd(const QString &name, qint64 n, const QDateTime &date)
{
    const Interval iv = interval(name);
    if (!date.isValid()) return date;
    const QDate d = date.date();
    const QTime t = date.time();
    switch (iv) {
    case Interval::Year: return withDateTime(date, d.addYears(toIntChecked(n)), t);
    case Interval::Quarter: return withDateTime(date, d.addMonths(toIntChecked(n * 3)), t);
    // addMonths stays inside the target month: 31 January plus one month is the last day of
    // February.
    case Interval::Month: return withDateTime(date, d.addMonths(toIntChecked(n)), t);
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday: return withDateTime(date, d.addDays(n), t);
    case Interval::Week: return withDateTime(date, d.addDays(n * 7), t);
    case Interval::Hour:
    case Interval::Minute:
    case Interval::Second: {
        const qint64 unit = iv == Interval::Hour ? 3600000 : iv == Interval::Minute ? 60000 : 1000;
        // 00:30 minus one hour is -1800000 ms: floorDiv gives day -1, and the remainder 84600000
        // is 23:30 of the day before.
        const qint64 ms = qint64(t.msecsSinceStartOfDay()) + n * unit;
        const qint64 days = floorDiv(ms, MsPerDay);
        return withDateTime(date, d.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms - days * MsPerDay)));
    }
    }
    return date;
}

QDate DateAdd(const QString &name, qint64 n, const QDate &date)
{
    if (!date.isValid()) {
        interval(name);   // still refuse an unknown interval
        return date;
    }
    // Runs from midnight and drops the time, so 23 hours leave the date as it is, 24 move it on
    // one day and -1 moves it back.
    return DateAdd(name, n, QDateTime(date, QTime(0, 0))).date();
}

// Except for "w", counts the boundaries crossed between the two, not elapsed time: 31 December to
// 1 January is one year, 10:59 to 11:00 one hour. An earlier d2 counts downward.
qint64 DateDiff(const QString &name, const QDateTime &d1, const QDateTime &d2, Qt::DayOfWeek firstDayOfWeek)
{
    const Interval iv = interval(name);
    const QDate a = d1.date(), b = d2.date();
    const qint64 days = b.toJulianDay() - a.toJulianDay();
    const auto hours = [](const QDateTime &d) { return d.date().toJulianDay() * 24 + d.time().hour(); };
    const auto minutes = [&](const QDateTime &d) { return hours(d) * 60 + d.time().minute(); };
    const auto seconds = [&](const QDateTime &d) { return minutes(d) * 60 + d.time().second(); };
    // Julian day of the week start on or before `d`.
    const auto weekStart = [firstDayOfWeek](const QDate &d) {
        // With weeks starting on Sunday (7 in Qt), a Saturday (6) goes back (6 - 7 + 7) % 7 = 6
        // days and a Sunday none; adding 7 keeps the left side of % from going negative.
        return d.toJulianDay() - (d.dayOfWeek() - int(firstDayOfWeek) + 7) % 7;
    };
    switch (iv) {
    case Interval::Year: return b.year() - a.year();
    case Interval::Quarter: return (b.year() * 4 + (b.month() - 1) / 3) - (a.year() * 4 + (a.month() - 1) / 3);
    case Interval::Month: return (b.year() * 12 + b.month()) - (a.year() * 12 + a.month());
    case Interval::DayOfYear:
    case Interval::Day: return days;
    // "w" counts full weeks and "ww" week starts: from a Saturday to the next day, with Sunday
    // first, they give 0 and 1.
    case Interval::Weekday: return days / 7;
    case Interval::Week: return (weekStart(b) - weekStart(a)) / 7;
    case Interval::Hour: return hours(d2) - hours(d1);
    case Interval::Minute: return minutes(d2) - minutes(d1);
    case Interval::Second: return seconds(d2) - seconds(d1);
    }
    return 0;
}

qint64 DateDiff(const QString &name, const QDate &d1, const QDate &d2, Qt::DayOfWeek firstDayOfWeek)
{
    return DateDiff(name, QDateTime(d1, QTime(0, 0)), QDateTime(d2, QTime(0, 0)), firstDayOfWeek);
}

// ---------------------------------------------------------------- zero date and serials

QDate zeroDate()
{
    // Serial 0. parseDate and CDate put a time without a date on this day, and generalDate leaves
    // the date out again.
    return QDate(1899, 12, 30);
}

QDateTime zeroDateTime()
{
    return QDateTime(zeroDate(), QTime(0, 0));
}

bool isZeroDate(const QDate &d)
{
    return d == zeroDate();
}

bool isZeroDate(const QDateTime &d)
{
    return d.date() == zeroDate() && d.time() == QTime(0, 0);
}

double toSerial(const QDateTime &d)
{
    const qint64 days = zeroDate().daysTo(d.date());
    const double frac = double(d.time().msecsSinceStartOfDay()) / double(MsPerDay);
    // Before day 0 the time still counts forward from midnight, so -1.5 is
    // noon of 1899-12-29.
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

QDateTime fromSerial(double serial)
{
    if (!std::isfinite(serial) || std::fabs(serial) > 3.0e6) detail::failOverflow();
    const double whole = std::trunc(serial);
    // The fraction is taken without its sign, matching toSerial, where the time of a negative
    // serial also runs forward from midnight.
    qint64 ms = std::llround(std::fabs(serial - whole) * double(MsPerDay));
    qint64 days = qint64(whole);
    // 1.9999999999 rounds to 86400000 ms, which no QTime can hold, so it becomes day 2 at
    // midnight.
    if (ms >= MsPerDay) {   // rounded up to the next midnight
        ms -= MsPerDay;
        days += serial < 0 ? -1 : 1;
    }
    return QDateTime(zeroDate().addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// ---------------------------------------------------------------- parts

QDate DateSerial(int year, int month, int day)
{
    // Two-digit years split at 30: 29 is 2029 and 30 is 1930.
    if (year >= 0 && year <= 29) year += 2000;
    else if (year >= 30 && year <= 99) year += 1900;
    const QDate first(year, 1, 1);
    if (!first.isValid()) detail::failArgument();
    // Month and day may lie outside their usual range and carry over: (2024, 3, 0) goes to 1 March
    // and back one day, 29 February.
    return first.addMonths(month - 1).addDays(day - 1);
}

QTime TimeSerial(int hour, int minute, int second)
{
    const qint64 secs = qint64(hour) * 3600 + qint64(minute) * 60 + second;
    // Wraps round the clock; the second % is needed because a negative remainder stays negative in
    // C++. TimeSerial(0, -1, 0) gives -60, then 86340, which is 23:59.
    const qint64 inDay = ((secs % 86400) + 86400) % 86400;
    return QTime::fromMSecsSinceStartOfDay(int(inDay * 1000));
}

// Gives 1 for the chosen first day, up to 7: with Sunday first, Sunday is 1 and Monday (1 - 7 + 7)
// % 7 + 1 = 2.
int Weekday(const QDate &d, Qt::DayOfWeek firstDayOfWeek)
{
    return (d.dayOfWeek() - int(firstDayOfWeek) + 7) % 7 + 1;
}

int Year(const QDate &d) { return d.year(); }
int Month(const QDate &d) { return d.month(); }
int Day(const QDate &d) { return d.day(); }
int Year(const QDateTime &d) { return d.date().year(); }
int Month(const QDateTime &d) { return d.date().month(); }
int Day(const QDateTime &d) { return d.date().day(); }
int Hour(const QDateTime &d) { return d.time().hour(); }
int Minute(const QDateTime &d) { return d.time().minute(); }
int Second(const QDateTime &d) { return d.time().second(); }

// ---------------------------------------------------------------- parsing

namespace {

// Parts that didn't match come in as empty text. The fraction is padded on the right, so ".5"
// means 500 ms, not 5.
std::optional<QTime> timeOf(const QString &h, const QString &m, const QString &s, const QString &ms)
{
    const QTime t(h.toInt(), m.toInt(), s.isEmpty() ? 0 : s.toInt(),
                  ms.isEmpty() ? 0 : ms.leftJustified(3, QLatin1Char('0')).toInt());
    if (!t.isValid()) return std::nullopt;
    return t;
}

}  // namespace

std::optional<QDateTime> parseDate(const QString &input)
{
    const QString text = input.trimmed();
    static const QString time = QStringLiteral("(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.(\\d{1,3}))?)?");
    // The three date forms share one group numbering: year 1, month 3, day 4, time 5 to 8, so the
    // compact form has an empty group 2 as a filler. In the first form \2 makes both separators
    // equal, so 2024-1/5 is refused.
    static const QRegularExpression withDate[] = {
        QRegularExpression(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})(?:(?:\\s+|T)%1)?$").arg(time)),
        QRegularExpression(QStringLiteral("^(\\d{4})()(\\d{2})(\\d{2})(?:(?:\\s+|T)%1)?$").arg(time)),
        QRegularExpression(QStringLiteral("^(\\d{4})(年)(\\d{1,2})月(\\d{1,2})日(?:\\s*%1)?$").arg(time)),
    };
    static const QRegularExpression timeOnly(QStringLiteral("^%1$").arg(time));

    for (const QRegularExpression &re : withDate) {
        const QRegularExpressionMatch m = re.match(text);
        if (!m.hasMatch()) continue;
        const QDate d(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        if (!d.isValid()) return std::nullopt;
        QTime t(0, 0);
        if (m.hasCaptured(5)) {
            const auto parsed = timeOf(m.captured(5), m.captured(6), m.captured(7), m.captured(8));
            if (!parsed) return std::nullopt;
            t = *parsed;
        }
        return QDateTime(d, t);
    }
    const QRegularExpressionMatch m = timeOnly.match(text);
    if (m.hasMatch()) {
        const auto t = timeOf(m.captured(1), m.captured(2), m.captured(3), m.captured(4));
        if (t) return QDateTime(zeroDate(), *t);
    }
    return std::nullopt;
}

// Stricter than CDate: text that holds a plain number converts there but is no date here.
bool IsDate(const QVariant &v)
{
    if (isNull(v)) return false;
    if (detail::isDateType(v)) return true;
    if (v.typeId() == QMetaType::QString) return parseDate(v.toString()).has_value();
    return false;
}

QDateTime CDate(const QVariant &v)
{
    if (isNull(v)) detail::failNull();
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime: return QDateTime(zeroDate(), v.toTime());
    case QMetaType::QString: {
        // Date forms go first, so "20240131" is 31 January 2024 and not a serial; "45000" fits no
        // date form and is read as one.
        if (auto d = parseDate(v.toString())) return *d;
        if (auto n = detail::parseNumericText(v.toString())) return fromSerial(n->toDouble());
        detail::failTypeMismatch();
    }
    default:
        break;
    }
    if (detail::isNumberType(v)) return fromSerial(toDouble(v));
    detail::failTypeMismatch();
}

}  // namespace zq::vb
