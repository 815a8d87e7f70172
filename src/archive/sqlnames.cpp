/*
 * Checks names from metadata before they become part of statement text, where a bound parameter
 * cannot stand. The checks build on each other: isSqlName tests, sqlName raises, checkedExpression
 * applies sqlName to each part, and checkedSelectItems applies both to a whole list. The two
 * functions at the end use them for lookups in the account set, binding their own arguments as
 * values.
 */
#include "archive/sqlnames.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"

#include <QRegularExpression>

namespace zq::archive {

bool isSqlName(const QString &name)
{
    // One leading letter or underscore plus up to 62 more characters, so a name has 1 to 63; an
    // empty name fails. Compiled once and reused.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

QString sqlName(const QString &name)
{
    if (!isSqlName(name)) raise(QStringLiteral("无效的表名或字段名“%1”！").arg(name));
    return name;
}

QString checkedExpression(const QString &expression)
{
    // "t.FName" gives two parts and passes, "a.b.c" gives three and is refused. An empty text or
    // "t." leaves an empty part, which sqlName refuses.
    const QStringList parts = expression.split(QLatin1Char('.'));
    if (parts.size() > 2) raise(QStringLiteral("无效的表名或字段名“%1”！").arg(expression));
    for (const QString &p : parts) sqlName(p.trimmed());
    return expression.trimmed();
}

QList<SelectItem> checkedSelectItems(const QString &list)
{
    static const QRegularExpression as(QStringLiteral("\\s+as\\s+"), QRegularExpression::CaseInsensitiveOption);
    QList<SelectItem> out;
    for (const QString &raw : list.split(QLatin1Char(','))) {
        const QString item = raw.trimmed();
        // Empty pieces are skipped, so "a,,b" gives two items and an empty list gives none.
        if (item.isEmpty()) continue;
        const QRegularExpressionMatch m = as.match(item);
        // Without a separate "as" the whole item must be an expression: "FName Ref" fails on its
        // inner blank. With one, "t.FName as FRefName" is cut around the match into t.FName and
        // FRefName. A second "as" stays in the name part and is refused there.
        if (!m.hasMatch()) {
            out.append(SelectItem{checkedExpression(item), {}});
            continue;
        }
        out.append(SelectItem{checkedExpression(item.left(m.capturedStart())),
                    sqlName(item.mid(m.capturedEnd()).trimmed())});
    }
    return out;
}

QString selectListText(const QList<SelectItem> &items)
{
    QStringList out;
    for (const SelectItem &i : items)
        out << (i.name.isEmpty() ? i.expression : i.expression + QStringLiteral(" as ") + i.name);
    return out.join(QStringLiteral(", "));
}

QString classTableOf(db::Connection &connection, int itemClassId)
{
    auto rs = connection.OpenRecordset(QStringLiteral("select FTableName from t_ItemClass where FItemClassID = ?"),
                                       {itemClassId});
    // Checked before the product case, so class 4 also needs its t_ItemClass row.
    if (rs->Eof()) raise(QStringLiteral("档案类别“%1”不存在！").arg(itemClassId));
    if (itemClassId == 4) return QStringLiteral("t_ICItem");
    return sqlName(rs->Fields(QStringLiteral("FTableName")).toString().trimmed());
}

bool tableExists(db::Connection &connection, const QString &table, const QString &column)
{
    // A name that is not plain gives false without a query, where sqlName would raise.
    if (!isSqlName(table) || (!column.isEmpty() && !isSqlName(column))) return false;
    auto rs = column.isEmpty()
                  ? connection.OpenRecordset(QStringLiteral("select 1 from information_schema.tables "
                                                            "where table_schema = current_schema() "
                                                            "and table_name = lower(cast(? as varchar))"),
                                             {table})
                  : connection.OpenRecordset(QStringLiteral("select 1 from information_schema.columns "
                                                            "where table_schema = current_schema() "
                                                            "and table_name = lower(cast(? as varchar)) "
                                                            "and column_name = lower(cast(? as varchar))"),
                                             {table, column});
    // The names are compared in lower case, so t_ICItem is looked up as t_icitem, and only in the
    // current schema. A row of the column query proves both the table and the column.
    return !rs->Eof();
}

}  // namespace zq::archive
