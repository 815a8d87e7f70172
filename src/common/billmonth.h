#pragma once
// The open month's rule for bill dates, one for every bill window: a bill
// is saved in the open month or the next, never in a closed one, and a new
// bill starts on a date it can be saved on.

#include <QDate>
#include <QString>

namespace zq { class Error; }
namespace zq::db { class Connection; }

namespace zq::common {

// year × 12 + month; 0 for an invalid date.
inline int monthIndex(int year, int month) { return year * 12 + month; }
inline int monthIndex(const QDate &date) { return date.isValid() ? monthIndex(date.year(), date.month()) : 0; }

// The open month as the account set holds it at the call (0 where a
// setting is missing). Every library reads it here.
struct OpenMonth {
    int year = 0;
    int month = 0;
    int index() const { return monthIndex(year, month); }
    QDate first() const { return QDate(year, month, 1); }
};
OpenMonth openMonth(db::Connection &cn);
OpenMonth openMonth(const QString &connString);

// Where a bill's date lies against the open month.
enum class BillMonth { Open, Earlier, FarAhead };
// Earlier: before the open month; FarAhead: two months or more after it.
BillMonth billMonth(const QDate &date, int openYear, int openMonth);

// The date a new bill starts with: today when today lies in the open month
// or later, else (a month closed before its end) the open month's first day.
QDate newBillDate(const QDate &today, int openYear, int openMonth);

// "您输入的日期“…”比系统的当前月份“Y年M月”大，", the start of every refusal
// or question about a date too far ahead.
QString farAheadText(const QString &dateText, int openYear, int openMonth);

// Where `today` lies against a month: before its last day (its bills still
// to come), on its last day (the rest of today's sales still to come), or
// past it. A month that is none counts as past.
enum class MonthEnd { Ahead, LastDay, Past };
MonthEnd monthEndOf(const QDate &today, int year, int month);

// The first statement of every save that writes a dated bill, inside its
// transaction (zq_HoldOpenMonth): the open month stays as it is until the
// save commits (a month close waits for it), and a date before the open
// month's first day, or none a bill can have, is refused naming the date.
// Returns the open month's first day.
QDate holdOpenMonth(db::Connection &cn, const QDate &billDate);
// The open month (year × 12 + month) with its rows held as holdOpenMonth
// holds them, for a change whose own month rule differs (a removal).
int lockOpenMonth(db::Connection &cn);
// Inside a change's transaction that holds no month (a member's card or
// points): the rows it locks after this (the member, the counters) are
// waited for 3 s at most, as holdOpenMonth bounds a save's, so that a stray
// holder is ended and the change tried again (db::endRowHoldersAfter).
void boundRowWaits(db::Connection &cn);

// True for holdOpenMonth's refusal of a date in a month already closed.
bool isClosedMonthRefusal(const Error &e);

}  // namespace zq::common
