/*
 * Reads the class list and reads and changes the field rows of a class. The class look-ups share
 * one select and one row reader, so an entry is filled alike however it was found. Field rows are
 * addressed by FInterID, which a caller gets from the layout and hands back to the flag, position
 * and caption routines. No routine here opens a transaction, so several updates stand or fall
 * together only if the caller holds one.
 */
#include "archive/classfields.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"

namespace zq::archive {

namespace {

// Reads the current row and does not move the recordset; the caller must have tested for Eof. The
// names must match those selected in ClassColumns.
ClassEntry classFrom(db::Recordset &rs)
{
    ClassEntry c;
    c.id = rs[QStringLiteral("FItemClassID")].toInt();
    c.number = rs[QStringLiteral("FNumber")].toString();
    c.name = rs[QStringLiteral("FName")].toString();
    c.table = rs[QStringLiteral("FTableName")].toString().trimmed();
    c.system = rs[QStringLiteral("FSystem")].toInt() != 0;
    return c;
}

// Ends with a space because callers append their "where" or "order by" directly.
const QString ClassColumns = QStringLiteral(
    "select FItemClassID, FNumber, FName, FTableName, coalesce(FSystem, 0) as FSystem from t_ItemClass ");

// The condition is fixed text with a single "?", and the value is bound to it, so a name with a
// quote in it cannot break the statement.
std::optional<ClassEntry> firstClass(db::Connection &cn, const QString &where, const QVariant &value)
{
    auto rs = cn.OpenRecordset(ClassColumns + where, {value});
    if (rs->Eof()) return std::nullopt;
    return classFrom(*rs);
}

}  // namespace

std::vector<ClassEntry> readClasses(db::Connection &cn)
{
    std::vector<ClassEntry> out;
    for (auto rs = cn.OpenRecordset(ClassColumns + QStringLiteral("order by FNumber, FItemClassID")); !rs->Eof();
         rs->MoveNext())
        out.push_back(classFrom(*rs));
    return out;
}

std::optional<ClassEntry> classNamed(db::Connection &cn, const QString &name)
{
    return firstClass(cn, QStringLiteral("where FName = ?"), name);
}

std::optional<ClassEntry> classById(db::Connection &cn, int itemClassId)
{
    return firstClass(cn, QStringLiteral("where FItemClassID = ?"), itemClassId);
}

std::vector<FieldLayoutRow> readFieldLayout(db::Connection &cn, int itemClassId)
{
    std::vector<FieldLayoutRow> out;
    auto rs = cn.OpenRecordset(QStringLiteral("select FInterID, FFieldDesc, FFieldName, FVisibleForUse, FColWidth, "
                                              "FDefaultValue, FSelectText, FSystem from t_ItemDetail "
                                              "where FItemClassID = ? and FVisibleForView = 1 "
                                              "order by FFieldID, FInterID"),
                               {itemClassId});
    // FVisibleForUse only sets a flag here: a field hidden from use stays in the list, so that it
    // can be shown again.
    for (; !rs->Eof(); rs->MoveNext()) {
        FieldLayoutRow r;
        r.interId = rs->Fields(QStringLiteral("FInterID")).toInt();
        r.caption = rs->Fields(QStringLiteral("FFieldDesc")).toString();
        r.fieldName = rs->Fields(QStringLiteral("FFieldName")).toString();
        r.visible = rs->Fields(QStringLiteral("FVisibleForUse")).toInt() != 0;
        r.colWidth = rs->Fields(QStringLiteral("FColWidth")).toInt();
        r.defaultValue = rs->Fields(QStringLiteral("FDefaultValue")).toString();
        r.selectText = rs->Fields(QStringLiteral("FSelectText")).toString();
        r.system = rs->Fields(QStringLiteral("FSystem")).toInt() != 0;
        out.push_back(std::move(r));
    }
    return out;
}

// The place in the vector decides the order: rows with FInterID 12 and 7 get FFieldID 1 and 2.
// Caption, field name and system flag are not written. A row whose FInterID is not in the class
// changes nothing but still uses up a position, and fields left out of the vector keep their old
// FFieldID. A failure midway leaves the earlier rows updated unless the caller's transaction is
// rolled back.
void saveFieldLayout(db::Connection &cn, int itemClassId, const std::vector<FieldLayoutRow> &rows)
{
    int position = 0;
    for (const FieldLayoutRow &r : rows) {
        ++position;
        cn.Execute(QStringLiteral("update t_ItemDetail set FFieldID = ?, FSelectText = ?, FVisibleForUse = ?, "
                                  "FColWidth = ?, FDefaultValue = ? where FItemClassID = ? and FInterID = ?"),
                   {position, r.selectText, r.visible ? 1 : 0, r.colWidth, r.defaultValue, itemClassId, r.interId});
    }
}

void setFieldPosition(db::Connection &cn, int itemClassId, int interId, int position)
{
    cn.Execute(QStringLiteral("update t_ItemDetail set FFieldID = ? where FItemClassID = ? and FInterID = ?"),
               {position, itemClassId, interId});
}

FieldFlags readFieldFlags(db::Connection &cn, int interId)
{
    auto rs = cn.OpenRecordset(QStringLiteral("select coalesce(FMustInputForCheck, 0) as m, "
                                              "coalesce(FShowInReport, 0) as r from t_ItemDetail where FInterID = ?"),
                               {interId});
    if (rs->Eof()) return {};
    // Only 1 counts as set, unlike the visibility and system flags, where every value but 0 does.
    return {rs->Fields(QStringLiteral("m")).toInt() == 1, rs->Fields(QStringLiteral("r")).toInt() == 1};
}

void writeFieldFlags(db::Connection &cn, int interId, const FieldFlags &flags)
{
    cn.Execute(QStringLiteral("update t_ItemDetail set FMustInputForCheck = ?, FShowInReport = ? where FInterID = ?"),
               {flags.mustInputForCheck ? 1 : 0, flags.showInReport ? 1 : 0, interId});
}

// Fields that are not shown (FVisibleForView other than 1) count too, so a caption can be refused
// although the layout does not list it.
bool captionTaken(db::Connection &cn, int itemClassId, const QString &caption, int exceptInterId)
{
    auto rs = cn.OpenRecordset(QStringLiteral("select count(*) as n from t_ItemDetail "
                                              "where FFieldDesc = ? and FItemClassID = ? and FInterID <> ?"),
                               {caption, itemClassId, exceptInterId});
    // A count without grouping yields one row even when nothing matches, so Eof need not be
    // tested.
    return rs->Fields(QStringLiteral("n")).toInt() > 0;
}

// The class is taken from the field's own row, so the caller passes only FInterID. Both refusals
// come before the update and leave the row as it was. Leaving out the field itself lets a caller
// keep the caption and change just the flags.
void updateFieldCaption(db::Connection &cn, int interId, const QString &caption, const FieldFlags &flags)
{
    auto rs = cn.OpenRecordset(QStringLiteral("select FItemClassID from t_ItemDetail where FInterID = ?"), {interId});
    if (rs->Eof()) raise(QStringLiteral("项目不存在！"));
    if (captionTaken(cn, rs->Fields(QStringLiteral("FItemClassID")).toInt(), caption, interId))
        raise(QStringLiteral("项目名称不允许重复！"));
    cn.Execute(QStringLiteral("update t_ItemDetail set FFieldDesc = ?, FShowInReport = ?, FMustInputForCheck = ? "
                              "where FInterID = ?"),
               {caption, flags.showInReport ? 1 : 0, flags.mustInputForCheck ? 1 : 0, interId});
}

}  // namespace zq::archive
