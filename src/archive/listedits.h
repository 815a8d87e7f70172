#pragma once
// What the archive browser's list writes when a cell is edited in place or a
// column is resized. Each write is one statement, retried while the row is
// locked.

#include <QString>
#include <QVariant>

namespace zq::archive {

// A record renamed in the list (RenameItem did the rename): marked changed
// for the counters' next download.
void markRenamed(const QString &connString, int itemId);
// Refuses, naming `caption`, a column the class table lacks: nothing typed
// there can be stored.
void requireListColumn(const QString &connString, const QString &table, const QString &column, const QString &caption);
// Stores one typed value in the class table's column; `number` casts the
// text to numeric.
void storeListCell(const QString &connString, const QString &table, const QString &column, const QVariant &value,
                   bool number, int itemId);
// The width of the field's column in the class's lists.
void storeFieldWidth(const QString &connString, int itemClassId, const QString &field, int width);

}  // namespace zq::archive
