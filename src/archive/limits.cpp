/*
 * Builds SQL conditions, with their bound values, that narrow a list to what the current user may
 * see. The three public functions read a comma-separated list from the user's t_User row through
 * userLimit, split it with elements and turn the entries into placeholders. A missing row and an
 * empty list are different results: the goods limit shuts a missing user out, while the department
 * and brand limits add no condition for one.
 */
#include "archive/limits.h"

#include "archive/library.h"
#include "archive/sqlnames.h"
#include "core/error.h"
#include "db/recordset.h"

#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace zq::archive {

namespace {

// The user's limit column, or nothing when there is no user row.
std::optional<QString> userLimit(const Library &library, const char *column)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select %1 as FLimit from t_User where FUserID = ?").arg(QLatin1String(column)),
            library.connString, {library.userId});
    // No row gives nullopt, while a row holding Null gives an empty string; GetGoodsLimitSql
    // depends on that difference.
    if (rs.Eof()) return std::nullopt;
    return rs["FLimit"].isNull() ? QString() : rs["FLimit"].toString();
}

QStringList elements(const QString &list)
{
    QStringList out;
    for (const QString &e : list.split(QLatin1Char(','))) {
        // Blank entries are dropped, so "01,,03" yields 01 and 03. An empty entry would become a
        // prefix of length 0, which matches any code.
        if (!e.trimmed().isEmpty()) out << e.trimmed();
    }
    return out;
}

}  // namespace

Condition GetGoodsLimitSql(const Library &library, const QString &aliasPrefix)
{
    if (!Library::isKmrAccount()) return {};
    // The prefix is pasted into the SQL text, since a name cannot be bound, so only one plain
    // identifier with its dot passes.
    if (!aliasPrefix.isEmpty() && !QRegularExpression(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*\\.$"))
                                       .match(aliasPrefix)
                                       .hasMatch())
        raise(QStringLiteral("无效的别名“%1”！").arg(aliasPrefix));
    const auto limit = userLimit(library, "FLimitGoods");
    // Someone the account set does not know sees no goods at all.
    if (!limit) return {QStringLiteral("1=0"), {}};
    const QString code = aliasPrefix + QStringLiteral("FNumber");
    QStringList alternatives;
    QVariantList values;
    for (const QString &e : elements(*limit)) {
        const qsizetype dash = e.indexOf(QLatin1Char('-'));
        if (dash >= 0) {
            const QString lower = e.left(dash), upper = e.mid(dash + 1);
            // A range compares as many leading characters as its lower end has, in byte order:
            // "03-05" tests left(FNumber, 2) between 03 and 05, so 0512 passes and 0601 does not.
            alternatives << QStringLiteral("left(%1, %2) collate \"C\" between ? and ?").arg(code).arg(lower.size());
            values << lower << upper;
        } else {
            alternatives << QStringLiteral("left(%1, %2) = ?").arg(code).arg(e.size());
            values << e;
        }
    }
    if (alternatives.isEmpty()) return {};
    return {alternatives.join(QStringLiteral(" or ")), values};
}

Condition GetDeptLimitSql(const Library &library)
{
    const Options &o = library.options();
    const QByteArray column = sqlName(o.deptLimitColumn).toLatin1();
    const auto limit = userLimit(library, column.constData());
    if (!limit) return {};
    if (!o.deptLimitLiftRight.isEmpty() && library.CheckRight(o.deptLimitLiftRight, false)) return {};
    const QString value = limit->trimmed();
    if (value.isEmpty() || value == QLatin1String("0")) return {};
    QVariantList ids;
    for (const QString &e : elements(value)) {
        bool ok = false;
        const int id = e.toInt(&ok);
        // Entries that are no whole number are skipped: "3,x,7" leaves 3 and 7.
        if (ok) ids << id;
    }
    return inList(QStringLiteral("coalesce(FBillerDeptID, 0)"), ids);
}

Condition GetBrandLimitSql(const Library &library, bool productsOnly)
{
    if (productsOnly && library.itemClassId != 4) return {};
    if (library.CheckRight(QStringLiteral("790"), false)) return {};
    const auto limit = userLimit(library, "FLimitPp");
    if (!limit || limit->trimmed().isEmpty()) return {};
    QVariantList brands;
    for (const QString &e : elements(*limit)) brands << e;
    return inList(QStringLiteral("Fpp"), brands);
}

}  // namespace zq::archive
