/*
 * Reads and locks the account set's open month and places dates against it. The date rules are
 * pure arithmetic on monthIndex values or QDate and touch no database, so the caller supplies the
 * open month and today's date. The locking functions run on the caller's connection and belong
 * inside its transaction.
 */
#include "common/billmonth.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"

namespace zq::common {

OpenMonth openMonth(db::Connection &cn)
{
    auto rs = cn.OpenRecordset(QStringLiteral("select coalesce(zq_SettingInt('CurrentYear'), 0) as FYear, "
                                              "coalesce(zq_SettingInt('CurrentPeriod'), 0) as FPeriod"));
    return {rs->Fields(QStringLiteral("FYear")).toInt(), rs->Fields(QStringLiteral("FPeriod")).toInt()};
}

OpenMonth openMonth(const QString &connString)
{
    db::Connection cn(connString);
    return openMonth(cn);
}

BillMonth billMonth(const QDate &date, int openYear, int openMonth)
{
    // Month indexes make the year's end an ordinary step: with 2012-12 open (24156), a bill of
    // 2013-01 (24157) is still Open and one of 2013-02 (24158) is FarAhead. An invalid date has
    // index 0 and so counts as Earlier against a real open month.
    const int bill = monthIndex(date), open = monthIndex(openYear, openMonth);
    if (bill < open) return BillMonth::Earlier;
    return bill - open <= 1 ? BillMonth::Open : BillMonth::FarAhead;
}

QDate newBillDate(const QDate &today, int openYear, int openMonth)
{
    if (monthIndex(today) >= monthIndex(openYear, openMonth)) return today;
    const QDate first(openYear, openMonth, 1);
    // A month number such as 13 gives no valid first day, so today is kept.
    return first.isValid() ? first : today;
}

QString farAheadText(const QString &dateText, int openYear, int openMonth)
{
    return QStringLiteral("您输入的日期“%1”比系统的当前月份“%2年%3月”大，").arg(dateText).arg(openYear).arg(openMonth);
}

MonthEnd monthEndOf(const QDate &today, int year, int month)
{
    const QDate first(year, month, 1);
    if (!first.isValid()) return MonthEnd::Past;
    const QDate last = first.addDays(first.daysInMonth() - 1);
    return today < last ? MonthEnd::Ahead : today == last ? MonthEnd::LastDay : MonthEnd::Past;
}

QDate holdOpenMonth(db::Connection &cn, const QDate &billDate)
{
    // An invalid date is sent as null, which leaves the verdict on it to zq_HoldOpenMonth.
    return cn.OpenRecordset(QStringLiteral("select zq_HoldOpenMonth(?::date)"),
                            {billDate.isValid() ? QVariant(billDate) : QVariant()})
        ->value(0)
        .toDate();
}

int lockOpenMonth(db::Connection &cn)
{
    // The rows the change locks after it are waited for seconds at most, as
    // zq_HoldOpenMonth bounds a save's.
    return cn.OpenRecordset(QStringLiteral("select zq_LockOpenMonth(), set_config('lock_timeout', '3s', true)"))
        ->value(0)
        .toInt();
}

// The third argument, true, limits the setting to the current transaction, so it must be called
// after the transaction has begun.
void boundRowWaits(db::Connection &cn) { cn.Execute(QStringLiteral("select set_config('lock_timeout', '3s', true)")); }

bool isClosedMonthRefusal(const Error &e)
{
    // By its words: data routines pass a refusal on under their own number.
    return e.description().contains(QStringLiteral("在已结帐的月份里"));
}

}  // namespace zq::common
