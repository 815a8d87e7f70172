#pragma once
// Table and column names that shape archive statements. They come from the
// class and field metadata (t_ItemClass, t_ItemDetail, t_ReferenceTable) or
// are generated (t_Self_…, FSelf_…, FPrice_…); values never do. A name that
// is not a plain identifier is refused before it reaches a statement.

#include <QList>
#include <QString>

namespace zq::db { class Connection; }

namespace zq::archive {

// The name itself, or throws zq::Error 0x800403E9 when it is not a plain
// identifier (letters, digits, "_", not starting with a digit).
QString sqlName(const QString &name);
bool isSqlName(const QString &name);

// A column expression from field metadata: "column" or "alias.column",
// each part a plain name; throws zq::Error 0x800403E9 otherwise.
QString checkedExpression(const QString &expression);

// One item of a select list kept in field metadata (t_ItemDetail.FConSQL).
struct SelectItem {
    QString expression;   // a checked expression
    QString name;         // the "as" name; empty when none
};
// The items of such a select list, split at commas, each a checked
// expression with an optional "as name" (a plain name). Anything else
// throws, so metadata never puts SQL of its own into a statement.
QList<SelectItem> checkedSelectItems(const QString &list);
// The items written back as select-list text: "t.FName as FRefName, …".
QString selectListText(const QList<SelectItem> &items);

// The class table of a class: FTableName of its t_ItemClass row, t_ICItem
// for products whatever the row says. Throws when the class is missing.
QString classTableOf(db::Connection &connection, int itemClassId);

// True when the table (and, when given, its column) exists in the account set.
bool tableExists(db::Connection &connection, const QString &table, const QString &column = {});

}  // namespace zq::archive
