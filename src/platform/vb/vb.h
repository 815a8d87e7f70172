#pragma once
// The small routines the store code leans on everywhere: Null-aware value
// conversion, number and date formatting, rounding, 1-based text handling,
// GBK byte widths, wildcard matching and date arithmetic.
//
// Conventions of this header:
// - Text positions are 1-based and lengths are counted in UTF-16 units, as
//   the store code writes them (Mid(s, 1, 2) is the first two characters).
// - A Null value is a QVariant that is invalid or null; it is never the same
//   as the empty text.
// - Misuse raises zq::Error with the classic numbers: 5 for a bad argument,
//   13 for a type mismatch, 94 for an invalid use of Null, 93 for a bad
//   wildcard pattern.

#include "core/currency.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <optional>

namespace zq::vb {

// ---------------------------------------------------------------- Null and conversions

bool isNull(const QVariant &v);
// `v`, or `dflt` when `v` is Null.
QVariant nz(const QVariant &v, const QVariant &dflt = QVariant());

// Lenient conversions: Null reads as "", 0 or false and nothing throws.
// Text that is not a number reads as 0.
QString toText(const QVariant &v);          // numbers in general format, dates as yyyy-MM-dd[ hh:mm:ss]
qint64 toLong(const QVariant &v);           // rounds half to even, as CLng does
int toInt(const QVariant &v);               // toLong narrowed; overflow raises error 6
double toDouble(const QVariant &v);
Currency toCurrency(const QVariant &v);
bool toBool(const QVariant &v);             // non-zero numbers, "True", "-1", "1" are true

// Strict conversions: Null raises error 94, text that is not a number
// raises error 13.
QString cstr(const QVariant &v);
qint64 clng(const QVariant &v);
double cdbl(const QVariant &v);
Currency ccur(const QVariant &v);

// True for numbers and for text that is a number from end to end ("12", " -1,234.5 ",
// "1e3", "&H1F"); false for Null, "" and anything else.
bool IsNumeric(const QVariant &v);

// The leading number of a text. Blanks, tabs and line feeds are skipped
// anywhere ("12 34ab" is 1234); "&H"/"&O" read hexadecimal and octal; reading
// stops at the first character that cannot continue the number; no number is 0.
double Val(const QString &text);

// ---------------------------------------------------------------- Rounding
// Both work on the decimal value as written ( 2.675 is two-point-six-seven-five,
// not the binary double just below it). Negative digit counts raise error 5.

// Banker's rounding: a half goes to the even digit (Round(2.5) = 2, Round(0.125, 2) = 0.12).
double Round(double x, int digits = 0);
Currency Round(Currency x, int digits = 0);
// A half goes away from zero (2.675 -> 2.68, -2.5 -> -3), as number formats round.
double roundHalfAway(double x, int digits = 0);
Currency roundHalfAway(Currency x, int digits = 0);

// ---------------------------------------------------------------- Format
// Format(value, pattern):
// - Null gives "" whatever the pattern; "" as the pattern gives the general text.
// - Number patterns (holding 0 or #): "0", "0.00", "#,0.00", "#,##0.00", "000",
//   "0%", "#.##" (no point left dangling: 5 gives "5"), up to three
//   ';'-separated sections (positive;negative;zero), quoted or
//   backslash-escaped literals. Numbers round half away from zero on
//   their decimal value; a Currency formats exactly. A result that shows as zero
//   carries no minus sign. Text that is a number formats as the number; other
//   text comes back unchanged.
// - Date patterns: yyyy yy y(day of year) q m mm mmm mmmm d dd ddd dddd w ww
//   h hh n nn s ss AM/PM am/pm, letters without regard to case (so "yyyy-MM-dd"
//   and "HH:mm:ss" work as written). "m"/"mm" mean minutes when the nearest
//   date token before them is an hour (h, hh) or the nearest one after them is
//   a second (s, ss); otherwise months. "n"/"nn" are always minutes. Hours run
//   0-23 unless the pattern holds AM/PM. Other characters are literals.
//   Dates, date-times, times, date text (see CDate) and serial numbers are accepted.
// - Named formats: "General Number", "Fixed", "Standard", "Percent",
//   "General Date", "Short Date", "Long Date", "Short Time", "Long Time".
// - Text patterns ">" and "<" give the text upper- and lower-cased.
QString Format(const QVariant &value, const QString &pattern = QString());
// The number with `decimals` decimals (half away from zero), thousands
// separators when `groupDigits`; Null gives "".
QString FormatNumber(const QVariant &value, int decimals = 2, bool groupDigits = true);

// ---------------------------------------------------------------- Text

QString Left(const QString &s, qsizetype n);
QString Right(const QString &s, qsizetype n);
// From the 1-based `start`, `length` characters (all the rest when negative).
QString Mid(const QString &s, qsizetype start, qsizetype length = -1);
qsizetype Len(const QString &s);
// 1-based position of `find` in `s` from `start`, 0 when absent.
qsizetype InStr(const QString &s, const QString &find, Qt::CaseSensitivity cs = Qt::CaseSensitive);
qsizetype InStr(qsizetype start, const QString &s, const QString &find,
                Qt::CaseSensitivity cs = Qt::CaseSensitive);
// 1-based position of the last `find` that ends at or before `start`
// (-1 = the end of `s`), 0 when absent.
qsizetype InStrRev(const QString &s, const QString &find, qsizetype start = -1,
                   Qt::CaseSensitivity cs = Qt::CaseSensitive);
// Only the space character is trimmed, as the store code expects.
QString Trim(const QString &s);
QString LTrim(const QString &s);
QString RTrim(const QString &s);
QString UCase(const QString &s);
QString LCase(const QString &s);
// Replaces at most `count` (-1 = all) occurrences; the result starts at `start`.
QString Replace(const QString &s, const QString &find, const QString &with, qsizetype start = 1,
                qsizetype count = -1, Qt::CaseSensitivity cs = Qt::CaseSensitive);
// "" splits into no parts; an empty delimiter gives the whole text as one part.
// With `limit` > 0 the last part holds the rest of the text.
QStringList Split(const QString &s, const QString &delimiter = QStringLiteral(" "), qsizetype limit = -1,
                  Qt::CaseSensitivity cs = Qt::CaseSensitive);
QString Join(const QStringList &parts, const QString &delimiter = QStringLiteral(" "));
QString Space(qsizetype n);
QString String(qsizetype n, QChar ch);
QString String(qsizetype n, const QString &firstCharOf);

// Widths in GBK bytes: one per ASCII character, two per any other character.
qsizetype LenB(const QString &s);
// The leading characters that fit in `bytes` GBK bytes; a double-byte
// character that would be cut in half is left out.
QString LeftB(const QString &s, qsizetype bytes);
// The characters lying wholly inside bytes [start, start + bytes - 1]
// (1-based; `bytes` < 0 means to the end): a character cut at either edge is left out.
QString MidB(const QString &s, qsizetype start, qsizetype bytes = -1);
// The trailing characters that fit in `bytes` GBK bytes.
QString RightB(const QString &s, qsizetype bytes);

// Wildcard match of the whole text: * any run, ? one character, # one digit,
// [abc] [a-z] one of, [!abc] none of; [[] [*] [?] [#] match the character
// itself. A '[' without its ']' raises error 93.
bool Like(const QString &text, const QString &pattern, Qt::CaseSensitivity cs = Qt::CaseSensitive);

// ---------------------------------------------------------------- Dates
// Intervals, without regard to case: "yyyy" year, "q" quarter, "m" month,
// "y" day of year, "d" day, "w" weekday, "ww" week, "h" hour, "n" minute,
// "s" second. An unknown interval raises error 5.

// Month ends clamp: Jan 31 + 1 month is Feb 28 (29 in a leap year).
QDateTime DateAdd(const QString &interval, qint64 n, const QDateTime &date);
// Date-only form: the date of midnight moved by the interval (-1 hour is the day before).
QDate DateAdd(const QString &interval, qint64 n, const QDate &date);

// The number of interval boundaries crossed going from d1 to d2 (negative
// when d2 is earlier): DateDiff("yyyy", Dec 31, Jan 1) is 1, DateDiff("h",
// 10:59, 11:00) is 1. "w" counts whole weeks; "ww" counts week starts
// (`firstDayOfWeek`) crossed.
qint64 DateDiff(const QString &interval, const QDateTime &d1, const QDateTime &d2,
                Qt::DayOfWeek firstDayOfWeek = Qt::Sunday);
qint64 DateDiff(const QString &interval, const QDate &d1, const QDate &d2,
                Qt::DayOfWeek firstDayOfWeek = Qt::Sunday);

// Day 0 of date serial numbers, the value of a date that was never set.
QDate zeroDate();
QDateTime zeroDateTime();
bool isZeroDate(const QDate &d);
bool isZeroDate(const QDateTime &d);   // 1899-12-30 00:00:00
// Days since 1899-12-30, the fraction being the time of day.
double toSerial(const QDateTime &d);
QDateTime fromSerial(double serial);

// Out-of-range months and days carry over (month 13 is January of the next
// year, day 0 the last day of the month before); years 0-29 are 2000-2029 and
// 30-99 are 1930-1999.
QDate DateSerial(int year, int month, int day);
QTime TimeSerial(int hour, int minute, int second);
// 1..7, 1 being `firstDayOfWeek`.
int Weekday(const QDate &d, Qt::DayOfWeek firstDayOfWeek = Qt::Sunday);
int Year(const QDate &d);
int Month(const QDate &d);
int Day(const QDate &d);
int Year(const QDateTime &d);
int Month(const QDateTime &d);
int Day(const QDateTime &d);
int Hour(const QDateTime &d);
int Minute(const QDateTime &d);
int Second(const QDateTime &d);

// Reads "yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd",
// "yyyy年M月d日", each optionally followed by a time ("h:mm", "h:mm:ss",
// "h:mm:ss.zzz", after a blank or 'T'), or a time alone (on the zero date).
std::optional<QDateTime> parseDate(const QString &text);
bool IsDate(const QVariant &v);
// Dates and date-times as they are, numbers as serials, text through
// parseDate; Null raises error 94 and unreadable text error 13.
QDateTime CDate(const QVariant &v);

}  // namespace zq::vb
