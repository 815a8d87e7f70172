#pragma once
// The log viewer's reads and its clearing. Listing and clearing share one
// condition, so a clearing removes exactly the rows the same filters list.

#include "db/recordset.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace zq::oplog {

// The filters the viewer's user sets.
struct LogFilter {
    QDate from;              // whole days, both ends included
    QDate to;
    QString userName;        // empty: every operator
    QString contentPart;     // FContext must contain it; rows without a text never match
};

// Every user name, in name order.
QStringList readOperatorNames(const QString &connString);

// The log rows the filters select (t_userLog columns plus the operator's
// FUserName, empty for users that no longer exist), newest first.
db::RecordsetPtr readLog(const QString &connString, const LogFilter &filter);

// Deletes the rows readLog lists for the same filters; returns how many.
qint64 clearLog(const QString &connString, const LogFilter &filter);

}  // namespace zq::oplog
