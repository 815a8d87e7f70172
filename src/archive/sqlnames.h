#pragma once
// Table and column names that shape archive statements. They come from the
// class and field metadata (t_ItemClass, t_ItemDetail, t_ReferenceTable) or
// are generated (t_Self_…, FSelf_…, FPrice_…); values never do. A name that
// is not a plain identifier is refused before it reaches a statement.

#include <QString>

namespace zq::db { class Connection; }

namespace zq::archive {

// The name itself, or throws zq::Error 0x800403E9 when it is not a plain
// identifier (letters, digits, "_", not starting with a digit).
QString sqlName(const QString &name);
bool isSqlName(const QString &name);

// The class table of a class: FTableName of its t_ItemClass row, t_ICItem
// for products whatever the row says. Throws when the class is missing.
QString classTableOf(db::Connection &connection, int itemClassId);

// True when the table (and, when given, its column) exists in the account set.
bool tableExists(db::Connection &connection, const QString &table, const QString &column = {});

}  // namespace zq::archive
