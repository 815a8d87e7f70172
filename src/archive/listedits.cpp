/*
 * Writes small changes from the record list straight to the database, one update per call on a
 * connection opened for it. storeListCell does not test whether its column exists;
 * requireListColumn is the check for that.
 */
#include "archive/listedits.h"

#include "archive/sqlnames.h"
#include "core/error.h"
#include "db/connection.h"

namespace zq::archive {

void markRenamed(const QString &connString, int itemId)
{
    db::Connection cn(connString);
    retryOnLock([&] { cn.Execute(QStringLiteral("update t_Item set FNewItem = -1 where FItemID = ?"), {itemId}); });
}

void requireListColumn(const QString &connString, const QString &table, const QString &column, const QString &caption)
{
    db::Connection cn(connString);
    if (!tableExists(cn, table, column)) zq::raise(QStringLiteral("“%1”不能在列表中修改！").arg(caption));
}

void storeListCell(const QString &connString, const QString &table, const QString &column, const QVariant &value,
                   bool number, int itemId)
{
    db::Connection cn(connString);
    retryOnLock([&] {
        // Names cannot be bound, so they go into the text, while the value and the id stay
        // parameters. The edit time changes in the same statement as the cell.
        cn.Execute(QStringLiteral("update %1 set %2 = %3, FEditTime = localtimestamp(0) where FItemID = ?")
                       .arg(table, column, number ? QStringLiteral("cast(? as numeric)") : QStringLiteral("?")),
                   {value, itemId});
    });
}

void storeFieldWidth(const QString &connString, int itemClassId, const QString &field, int width)
{
    retryOnLock([&] {
        // Opened inside the retried block, so a further attempt starts on a new connection.
        db::Connection cn(connString);
        cn.Execute(QStringLiteral("update t_ItemDetail set FColWidth = ? where FItemClassID = ? and "
                                  "lower(FFieldName) = lower(?)"),
                   {width, itemClassId, field});
    });
}

}  // namespace zq::archive
