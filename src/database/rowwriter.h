#pragma once
// Rows written into a table by column name: the one way the copies between
// account sets (the exchange's bill and master copies, the data move) read
// a table's columns and write rows. Each statement binds its rows as one
// JSON array that the server turns into rows of the table's own type
// (jsonb_populate_recordset): a value bound apiece costs the driver and the
// server far more than the row it carries, and numbers, dates and bytes
// arrive exactly.

#include "db/connection.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace zq::database {

// An array or object as one text, bound as ?::jsonb.
QString jsonText(const QJsonValue &v);

// A value as the server reads it from JSON into a column of any type:
// exact decimals and dates as text, so nothing is rounded on the way.
QJsonValue jsonCell(const QVariant &v);

// A table of one account set as its catalog has it: column names (lower
// case, as unquoted names are stored) and their types; generated columns,
// which no row may set, left out. Only names found here are ever put into
// a statement, and always quoted.
struct TableInfo {
    QString name;  // lower case
    QStringList columns;
    QHash<QString, QString> types;
    bool exists() const { return !columns.isEmpty(); }
    bool has(const QString &column) const { return types.contains(column); }
    QString quoted() const { return QLatin1Char('"') + name + QLatin1Char('"'); }
};

// Empty when the name is no ordinary table of the current schema (a view,
// a missing table, a name that is no plain identifier).
TableInfo tableInfo(db::Connection &cn, const QString &table);

// A row as JSON text by column name (as to_jsonb gives it) with `over`
// set over it: the server's jsonb keeps the last of two equal keys.
QString rowWith(const QString &rowJson, const QJsonObject &over);

// Rows of one table written by multi-row inserts into `columns` (names
// taken as unquoted names are, in lower case); flush() writes what is left.
class RowWriter {
public:
    RowWriter(db::Connection &cn, QString table, QStringList columns);
    // A row by the position of the columns.
    void add(const QVariantList &row);
    // A row as JSON text by column name, with `over` set over it.
    void addJson(const QString &rowJson, const QJsonObject &over = {});
    void flush();

private:
    void append(const QString &row);

    db::Connection &m_cn;
    QString m_table;
    QStringList m_columns, m_keys;
    QString m_rows;
    int m_count = 0;
};

}  // namespace zq::database
