#pragma once
// What every window of the cash library shares. Each window is handed its
// own copy of the context the entry class was given, so a later Init (of
// another menu command, another user) never redirects an open window; the
// open month is read again wherever a save depends on it.

#include "common/billmonth.h"

#include <QDate>
#include <QString>

namespace zq::db { class Connection; }

namespace zq::cash {

struct CashContext {
    QString connString;
    int userId = 0;
    QString userName;
    bool manager = false;
    int curYear = 0;      // the open month when Init ran (shown, not trusted at save)
    int curPeriod = 0;
};

// The context for a user: the manager flag and the open month read from
// the account set.
CashContext loadContext(const QString &connString, int userId, const QString &userName);

// The open month as the account set holds it now; a setting that names no
// month is refused.
using common::OpenMonth;
OpenMonth openMonth(db::Connection &cn);

// "日期不能小于“2012-3-01”！"
QString earlierDateRefusal(const OpenMonth &open);

// The cash library's refusals: no grant row, a grant that is not "1".
bool CheckRight(const CashContext &ctx, const QString &code, bool raise = true);

// Inner id (counter 2) and number of a new cash bill, on the saving
// connection inside its transaction.
int newInterId(db::Connection &cn);
QString newBillNo(db::Connection &cn, int kind, const QDate &date);

// The rights group of a cash kind ("40" … "47"; empty for another kind)
// followed by the action digit.
QString rightCode(int kind, int action);
// The list title of a kind ("现金收入清单" …); empty for another kind.
QString listTitle(int kind);

// Names of an expense item's groups and its own, top down, joined by "-"
// (empty when the path ends at no detail record).
QString GetExpenseItemPath(const QString &connString, const QString &number);

// The shared refusal of a bill that can no longer change.
QString lockedBillRefusal();

}  // namespace zq::cash
