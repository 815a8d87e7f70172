#pragma once
// Classes and fields that users add to the archive. Every routine works on
// the caller's connection, inside its transaction: the table or column and
// its metadata rows are made or removed together.

#include <QDateTime>
#include <QString>

namespace zq::db { class Connection; }

namespace zq::archive {

// A new class named `name`: the next id from 100 on, its table "t_Self_" +
// id with the eight class-table columns, its four preset field rows and its
// t_ItemClass row. A taken name raises 0x800403E9
// " 操作失败，类别名称“…”已经存在！". Returns the id.
int createUserClass(db::Connection &connection, const QString &name);

// Gives a class (system classes included) the name `newName`. A name that
// another class holds raises 0x800403E9 "类别名称“…”重复，修改失败！".
void renameClass(db::Connection &connection, int itemClassId, const QString &newName);

// Removes a class the system did not preset: its table, its field rows,
// its records in t_Item and its t_ItemClass row. A preset class raises
// "对不起，您不能删除系统预设的类别！".
void deleteUserClass(db::Connection &connection, int itemClassId);

enum class UserFieldKind { Text, Number, Date, Logical };   // 文本型, 数值型, 日期型, 逻辑型

// The name of a user field made at `when`: "FSelf_" + year, month, day,
// hour, minute, second without leading zeros + "_" + counter, and "NO" when
// the field takes no part in the short codes.
QString userFieldName(const QDateTime &when, int counter, bool inShortCode);

struct NewField {
    int interId = 0;       // FInterID of its t_ItemDetail row
    QString fieldName;
};

// Adds the column to the class table and its t_ItemDetail row (FFieldID
// 999, shown everywhere). A caption the class has already raises
// "项目名称不允许重复！".
NewField addUserField(db::Connection &connection, int itemClassId, UserFieldKind kind, const QString &caption,
                      const QString &fieldName, bool showInReport = false, bool mustInputForCheck = false);

// Removes a field row and drops its column. A preset field raises
// "不能删除系统预设项目！".
void dropUserField(db::Connection &connection, int interId);

}  // namespace zq::archive
