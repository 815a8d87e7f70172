/*
 * Creates, renames and removes archive classes and the fields users add to them, changing the
 * schema and its metadata side by side. t_ItemClass holds each class's name and table name, while
 * t_ItemDetail describes the columns of that table. The routines query first and raise a refusal
 * before they change anything, and none of them begins or commits a transaction. The FSystem flag
 * ties them together: rows written with 1 are refused by the deleting routines, rows written with
 * 0 are accepted.
 */
#include "archive/definitions.h"

#include "archive/sqlnames.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"

namespace zq::archive {

int createUserClass(db::Connection &cn, const QString &name)
{
    // The name is compared exactly as passed, without trimming, against every class, preset ones
    // included.
    auto same = cn.OpenRecordset(QStringLiteral("select 1 from t_ItemClass where FName = ?"), {name});
    if (!same->Eof()) raise(QStringLiteral(" 操作失败，类别名称“%1”已经存在！").arg(name));
    // The database function hands out the id, and the other names derive from it: id 105 gives the
    // table t_Self_105 and the class number S_105.
    auto next = cn.OpenRecordset(QStringLiteral("select zq_NewUserClassID() as n"));
    const int id = next->Fields(QStringLiteral("n")).toInt();
    const QString table = QStringLiteral("t_Self_%1").arg(id);

    // Left-overs of an earlier class with this id go first.
    cn.Execute(QStringLiteral("delete from t_ItemDetail where FItemClassID = ?"), {id});
    // These four rows carry FSystem 1, so dropUserField refuses them. FItemID and FParentID are
    // hidden in every view, while the code and the name are shown and marked as required. The
    // remaining columns of the table get no row here.
    cn.Execute(QStringLiteral(
                   "insert into t_ItemDetail (FItemClassID, FFieldID, FFieldName, FDataType, FLength, FDecimal, "
                   "FFieldDesc, FRefItemClassID, FVisibleForView, FVisibleForEdit, FMust, FVisibleForUse, FColWidth, "
                   "FSystem) values "
                   "(?, 0, 'FItemID', 'int', 10, 0, '内码', 0, 0, 0, 0, 0, 1000, 1), "
                   "(?, 1, 'FNumber', 'varchar', 255, 0, '代码', 0, 1, 1, 1, 1, 1000, 1), "
                   "(?, 2, 'FName', 'varchar', 255, 0, '名称', 0, 1, 1, 1, 1, 1000, 1), "
                   "(?, 99, 'FParentID', 'int', 10, 0, '父代码', 0, 0, 0, 0, 0, 1000, 1)"),
               {id, id, id, id});
    // There is no "if not exists", so a table that already bears this name makes the statement
    // fail instead of being taken over with its old records.
    cn.Execute(QStringLiteral("create table %1 (FItemID integer primary key, FNumber varchar(255), "
                              "FName varchar(255), FParentID integer, FQuickNum varchar(255), "
                              "FDel smallint default 0, FEditTime timestamp, FQuickNum_Wb varchar(255))")
                   .arg(table));
    // FSystem 0 marks the class as user-made, which is what later lets deleteUserClass remove it.
    cn.Execute(QStringLiteral("insert into t_ItemClass (FItemClassID, FNumber, FName, FTableName, FImageID, FSystem) "
                              "values (?, ?, ?, ?, 0, 0)"),
               {id, QStringLiteral("S_%1").arg(id), name, table});
    return id;
}

// Only FName changes. The table name and class number come from the id, so they stay valid after a
// rename.
void renameClass(db::Connection &cn, int itemClassId, const QString &newName)
{
    // Leaving out the class itself lets it be saved again under the name it already has.
    auto other = cn.OpenRecordset(QStringLiteral("select 1 from t_ItemClass where FName = ? and FItemClassID <> ?"),
                                  {newName, itemClassId});
    if (!other->Eof()) raise(QStringLiteral("类别名称“%1”重复，修改失败！").arg(newName));
    // Execute returns the number of rows changed, so 0 means that no class has this id.
    if (cn.Execute(QStringLiteral("update t_ItemClass set FName = ? where FItemClassID = ?"), {newName, itemClassId}) == 0)
        raise(QStringLiteral("档案类别“%1”不存在！").arg(itemClassId));
}

void deleteUserClass(db::Connection &cn, int itemClassId)
{
    // A null FSystem is read as 0, so such a class counts as user-made and can be deleted.
    auto row = cn.OpenRecordset(QStringLiteral("select FTableName, coalesce(FSystem, 0) as FSystem from t_ItemClass "
                                               "where FItemClassID = ?"),
                                {itemClassId});
    if (row->Eof()) raise(QStringLiteral("档案类别“%1”不存在！").arg(itemClassId));
    if (row->Fields(QStringLiteral("FSystem")).toInt() != 0) raise(QStringLiteral("对不起，您不能删除系统预设的类别！"));
    // A table name cannot be bound as a parameter, so it passes through sqlName before it is put
    // into the statement text. It has to be read before the t_ItemClass row is deleted below.
    const QString table = sqlName(row->Fields(QStringLiteral("FTableName")).toString().trimmed());
    cn.Execute(QStringLiteral("drop table if exists %1").arg(table));
    cn.Execute(QStringLiteral("delete from t_ItemDetail where FItemClassID = ?"), {itemClassId});
    cn.Execute(QStringLiteral("delete from t_Item where FItemClassID = ?"), {itemClassId});
    cn.Execute(QStringLiteral("delete from t_ItemClass where FItemClassID = ?"), {itemClassId});
}

// For example, 2024-03-05 09:07:02 with counter 1 gives FSelf_202435972_1, or FSelf_202435972_1NO
// when the field stays out of the short codes.
QString userFieldName(const QDateTime &when, int counter, bool inShortCode)
{
    const QDate d = when.date();
    const QTime t = when.time();
    QString name = QStringLiteral("FSelf_%1%2%3%4%5%6_%7")
                       .arg(d.year())
                       .arg(d.month())
                       .arg(d.day())
                       .arg(t.hour())
                       .arg(t.minute())
                       .arg(t.second())
                       .arg(counter);
    if (!inShortCode) name += QStringLiteral("NO");
    return name;
}

NewField addUserField(db::Connection &cn, int itemClassId, UserFieldKind kind, const QString &caption,
                      const QString &fieldName, bool showInReport, bool mustInputForCheck)
{
    // A caption has to be unique within its class only; two classes may use the same one.
    auto same = cn.OpenRecordset(QStringLiteral("select 1 from t_ItemDetail where FFieldDesc = ? and FItemClassID = ?"),
                                 {caption, itemClassId});
    if (!same->Eof()) raise(QStringLiteral("项目名称不允许重复！"));
    struct Kind {
        const char *column, *type;
        int length, decimals;
    };
    // The entries must stay in the order of UserFieldKind, because the enum value is the index.
    // The first text is the real column type, the second is what FDataType records: Number creates
    // numeric(18,6) and is described as decimal, length 18, 6 decimals.
    static const Kind kinds[] = {{"varchar(255)", "varchar", 255, 0},
                                 {"numeric(18,6)", "decimal", 18, 6},
                                 {"timestamp", "datetime", 10, 0},
                                 {"smallint default 0", "bit", 1, 0}};
    const Kind &k = kinds[int(kind)];
    const QString column = sqlName(fieldName);
    auto table = cn.OpenRecordset(QStringLiteral("select FTableName from t_ItemClass where FItemClassID = ?"),
                                  {itemClassId});
    if (table->Eof()) raise(QStringLiteral("档案类别“%1”不存在！").arg(itemClassId));
    // Class 4 keeps its fields in t_ICItem whatever its t_ItemClass row says, but that row must
    // still exist to pass the check above. dropUserField makes the same choice, so the two must
    // change together.
    const QString tableName =
        itemClassId == 4 ? QStringLiteral("t_ICItem") : sqlName(table->Fields(QStringLiteral("FTableName")).toString().trimmed());
    cn.Execute(QStringLiteral("alter table %1 add column %2 %3").arg(tableName, column, QLatin1String(k.column)));
    // The insert is opened as a recordset because "returning" hands back the new FInterID as a
    // row.
    auto added = cn.OpenRecordset(
        QStringLiteral("insert into t_ItemDetail (FItemClassID, FFieldID, FFieldName, FDataType, FLength, FDecimal, "
                       "FFieldDesc, FRefItemClassID, FVisibleForView, FVisibleForEdit, FMust, FVisibleForUse, "
                       "FColWidth, FSystem, FShowInReport, FMustInputForCheck) "
                       "values (?, 999, ?, ?, ?, ?, ?, 0, 1, 1, 0, 1, 1000, 0, ?, ?) returning FInterID"),
        {itemClassId, column, QLatin1String(k.type), k.length, k.decimals, caption, showInReport ? 1 : 0,
         mustInputForCheck ? 1 : 0});
    // The caller gets the column name as sqlName returned it, which is the name used in both the
    // table and the metadata row.
    return {added->Fields(QStringLiteral("FInterID")).toInt(), column};
}

void dropUserField(db::Connection &cn, int interId)
{
    // The left join still finds the field row when its class row is gone.
    auto row = cn.OpenRecordset(QStringLiteral("select d.FFieldName, coalesce(d.FSystem, 0) as FSystem, "
                                               "d.FItemClassID, c.FTableName from t_ItemDetail d "
                                               "left join t_ItemClass c on c.FItemClassID = d.FItemClassID "
                                               "where d.FInterID = ?"),
                                {interId});
    // An unknown id is not an error: the field already counts as removed.
    if (row->Eof()) return;
    if (row->Fields(QStringLiteral("FSystem")).toInt() != 0) raise(QStringLiteral("不能删除系统预设项目！"));
    const int cls = row->Fields(QStringLiteral("FItemClassID")).toInt();
    const QString table =
        cls == 4 ? QStringLiteral("t_ICItem") : sqlName(row->Fields(QStringLiteral("FTableName")).toString().trimmed());
    const QString column = sqlName(row->Fields(QStringLiteral("FFieldName")).toString().trimmed());
    cn.Execute(QStringLiteral("delete from t_ItemDetail where FInterID = ?"), {interId});
    // "if exists" lets a field row be removed even when its column is already missing from the
    // table.
    cn.Execute(QStringLiteral("alter table %1 drop column if exists %2").arg(table, column));
}

}  // namespace zq::archive
