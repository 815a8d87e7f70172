#include "common/billmonth.h"

namespace zq::common {

BillMonth billMonth(const QDate &date, int openYear, int openMonth)
{
    const int bill = monthIndex(date), open = monthIndex(openYear, openMonth);
    if (bill < open) return BillMonth::Earlier;
    return bill - open <= 1 ? BillMonth::Open : BillMonth::FarAhead;
}

QDate newBillDate(const QDate &today, int openYear, int openMonth)
{
    if (monthIndex(today) >= monthIndex(openYear, openMonth)) return today;
    const QDate first(openYear, openMonth, 1);
    return first.isValid() ? first : today;
}

QString farAheadText(const QString &dateText, int openYear, int openMonth)
{
    return QStringLiteral("您输入的日期“%1”比系统的当前月份“%2年%3月”大，").arg(dateText).arg(openYear).arg(openMonth);
}

bool monthNotOver(const QDate &today, int year, int month)
{
    const QDate first(year, month, 1);
    if (!first.isValid()) return false;
    return today < first.addDays(first.daysInMonth() - 1);
}

}  // namespace zq::common
