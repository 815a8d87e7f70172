#pragma once
// What a column of the account set can hold, read from the schema's own
// declarations, so that a data routine refuses a value the server would
// reject (a text too long, a number past the column's digits, an impossible
// date, a null where none is allowed) before it writes anything, naming the
// field in words instead of passing the server's message on.

#include <QList>
#include <QString>
#include <QVariant>

namespace zq::common {

// One value a save writes into `column`; `caption`, where given, is the
// label of the box it came from, which the refusal names instead.
struct ColumnValue {
    QString column;
    QVariant value;
    QString caption = {};
};

// Raises "“备注”太长：…" and the like for the first value of `values` that
// column `column` of `table` cannot hold; `where` ("第3行") goes before the
// field's name. A column the schema does not declare passes.
void refuseBadValues(const QString &table, const QList<ColumnValue> &values, const QString &where = {});

// The same for rows whose values follow `columns`, each row named by its
// number from 1 ("第n行").
void refuseBadRows(const QString &table, const QStringList &columns, const QList<QVariantList> &rows);

// The words a refusal names a column by ("备注" for FRemark); the column's
// own name where none is known.
QString fieldCaption(const QString &column);

}  // namespace zq::common
