#pragma once
// Small reads and checks the tests share: one value or one column of a
// statement on a connection, and the error number a step raises.

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "testenv.h"

#include <QStringList>
#include <QVariant>
#include <functional>

namespace zqtest {

// The first column of the first row; an invalid variant when none.
inline QVariant scalar(zq::db::Connection &cn, const QString &sql, const QVariantList &values = {})
{
    auto rs = cn.OpenRecordset(sql, values);
    return rs->Eof() ? QVariant() : rs->value(0);
}

// The same on the test's own connection to `connString` (testConnection()),
// apart from every connection the code under test opens.
inline QVariant scalar(const QString &connString, const QString &sql, const QVariantList &values = {})
{
    return scalar(testConnection(connString), sql, values);
}

// Runs a statement, committed at once, on the test's own connection to
// `connString`.
inline void exec(const QString &connString, const QString &sql, const QVariantList &values = {})
{
    testConnection(connString).Execute(sql, values);
}

// The first column of every row, as text.
inline QStringList column(zq::db::Connection &cn, const QString &sql, const QVariantList &values = {})
{
    QStringList out;
    for (auto rs = cn.OpenRecordset(sql, values); !rs->Eof(); rs->MoveNext()) out << rs->value(0).toString();
    return out;
}

// The error number a step raises (0 when it passes), its description in
// `description` when given.
inline qint64 errorNumberOf(const std::function<void()> &step, QString *description = nullptr)
{
    try {
        step();
    } catch (const zq::Error &e) {
        if (description) *description = e.description();
        return e.number();
    }
    return 0;
}

}  // namespace zqtest
