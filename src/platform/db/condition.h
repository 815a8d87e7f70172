#pragma once
// A condition of a list query: an SQL boolean expression built by code from
// fixed column names, with "?" for every value, and the values in order.
// Conditions travel between windows, components and the data layer in
// place of statement text; no value is ever written into the text.

#include <QString>
#include <QVariantList>

namespace zq::db {

struct Condition {
    QString sql;            // empty: no condition
    QVariantList values;

    bool isEmpty() const { return sql.trimmed().isEmpty(); }
    // " and (sql)" to append to a statement's conditions, or "".
    QString andClause() const { return isEmpty() ? QString() : QStringLiteral(" and (") + sql + QLatin1Char(')'); }
    // Both must hold.
    Condition &operator&=(const Condition &other)
    {
        if (other.isEmpty()) return *this;
        sql = isEmpty() ? other.sql : QStringLiteral("(%1) and (%2)").arg(sql, other.sql);
        values += other.values;
        return *this;
    }
};

// "column in (?, ?, …)" over the given values; an empty list gives "1=0".
Condition inList(const QString &column, const QVariantList &values, bool negate = false);

// The text with backslash, "%" and "_" escaped, so that inside a LIKE pattern
// (PostgreSQL's default escape character) it matches only itself.
QString likeLiteral(const QString &text);

}  // namespace zq::db

Q_DECLARE_METATYPE(zq::db::Condition)
