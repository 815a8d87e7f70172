/*
 * Reads and changes the page templates: TDBill holds one row per template, TDBillDetail its
 * objects, and TDVariant the variables of a kind. Templates are addressed by kind and name when
 * they are managed, and by id when their objects are read or saved. Each change opens its
 * connection and transaction inside the function given to db::retry(), so a repeated attempt
 * starts afresh and makes its checks again. The object columns come from a single list, which
 * keeps copying, reading and saving in the same order.
 */
#include "outside/templatestore.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/recordset.h"

namespace zq::outside {

namespace {

// The settings a copied template takes over from the selected one.
const QString kTemplateSettings = QStringLiteral(
    "FMarginLeft, FMarginTop, FMarginRight, FMarginBottom, FOrientation, FPaperSize, FPaperWidth, FPaperHeight, "
    "FRowsPerPage, FRowHeight, FAdjuctTop, FAdjuctHeader, FAdjuctLeft, FFooterBlankRow, FMinCols, "
    "FProductNoColWidth, FProductNameColWidth, FColorColWidth, FSizeColWidth, FSumQtyColWidth, FPriceColWidth, "
    "FAmountColWidth, FZkRateColWidth");

// Callers go on with the trimmed result, so " A " and "A" are the same name.
QString checkedName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) raise(QStringLiteral("请输入套打格式名称！"));
    return trimmed;
}

// A name has to be unique only within its kind; two kinds may both use it.
void refuseTaken(db::Connection &cn, int kind, const QString &name)
{
    auto rs = cn.OpenRecordset(QStringLiteral("select 1 from TDBill where FTranType = ? and FTDBillName = ?"),
                               {kind, name});
    if (!rs->Eof()) raise(QStringLiteral("套打格式“%1”已经存在！").arg(name));
}

// Call this inside a transaction: "for update" holds the row until that ends, so another rename,
// removal or selection of the same template waits. An unknown name raises, so no caller goes on to
// an update that would match nothing.
int templateId(db::Connection &cn, int kind, const QString &name)
{
    auto rs = cn.OpenRecordset(
        QStringLiteral("select FTDBillID from TDBill where FTranType = ? and FTDBillName = ? for update"), {kind, name});
    if (rs->Eof()) raise(QStringLiteral("套打格式“%1”不存在！").arg(name));
    return rs->Fields(0).toInt();
}

QString objectColumnList() { return templateObjectColumns().join(QStringLiteral(", ")); }

}  // namespace

QList<TemplateName> templateNames(const QString &connString, int kind)
{
    // The list is created inside the retried function; outside it, a second attempt would add to
    // the rows of the first.
    return db::retry([&] {
        QList<TemplateName> out;
        db::Recordset rs;
        rs.Open(QStringLiteral("select FTDBillID, FTDBillName, FSelected from TDBill where FTranType = ? "
                               "order by FTDBillID"),
                connString, {kind});
        for (; !rs.Eof(); rs.MoveNext())
            out.append({rs[0].toInt(), rs[1].toString(), rs[2].toInt() == 1});
        return out;
    });
}

int addTemplate(const QString &connString, int kind, const QString &name)
{
    const QString newName = checkedName(name);
    // The name is checked before this point, so an empty one is refused without opening a
    // connection.
    return db::retry([&] {
        db::Connection cn(connString);
        db::Transaction t(cn);
        refuseTaken(cn, kind, newName);
        auto source = cn.OpenRecordset(
            QStringLiteral("select FTDBillID from TDBill where FTranType = ? and FSelected = 1"), {kind});
        int id = 0;
        if (source->Eof()) {
            auto added = cn.OpenRecordset(QStringLiteral("insert into TDBill (FTranType, FTDBillName, FSelected) "
                                                         "values (?, ?, 0) returning FTDBillID"),
                                          {kind, newName});
            id = added->Fields(0).toInt();
        } else {
            const int from = source->Fields(0).toInt();
            // The single arg() fills both places of %1, so each setting is copied into its own
            // column. FSelected is left out of that list and written as 0, as copying it would
            // leave the kind with two selected templates.
            auto added = cn.OpenRecordset(
                QStringLiteral("insert into TDBill (FTranType, FTDBillName, FSelected, %1) select ?, ?, 0, %1 "
                               "from TDBill where FTDBillID = ? returning FTDBillID")
                    .arg(kTemplateSettings),
                {kind, newName, from});
            id = added->Fields(0).toInt();
            // The objects are copied in FDetailID order, the order in which templateObjects()
            // reads them.
            cn.Execute(QStringLiteral("insert into TDBillDetail (FTDBillID, %1) select ?, %1 from TDBillDetail "
                                      "where FTDBillID = ? order by FDetailID")
                           .arg(objectColumnList()),
                       {id, from});
        }
        t.markSave();
        t.commit();
        return id;
    });
}

void renameTemplate(const QString &connString, int kind, const QString &name, const QString &newName)
{
    const QString to = checkedName(newName);
    db::retry([&] {
        db::Connection cn(connString);
        db::Transaction t(cn);
        const int id = templateId(cn, kind, name);
        // Keeping the name is allowed: renaming "A" to " A " trims to the same text, and the check
        // would otherwise find the template's own row and refuse.
        if (to != name) refuseTaken(cn, kind, to);
        cn.Execute(QStringLiteral("update TDBill set FTDBillName = ? where FTDBillID = ?"), {to, id});
        t.markSave();
        t.commit();
    });
}

void deleteTemplate(const QString &connString, int kind, const QString &name)
{
    db::retry([&] {
        db::Connection cn(connString);
        db::Transaction t(cn);
        const int id = templateId(cn, kind, name);
        cn.Execute(QStringLiteral("delete from TDBill where FTDBillID = ?"), {id});
        t.markSave();
        t.commit();
    });
}

void selectTemplate(db::Connection &cn, int kind, const QString &name)
{
    // The lookup comes first, so an unknown name raises before the present selection is cleared.
    const int id = templateId(cn, kind, name);
    // Clearing has to come before setting; the other way round it would undo the new selection
    // too.
    cn.Execute(QStringLiteral("update TDBill set FSelected = 0 where FTranType = ? and FSelected <> 0"), {kind});
    cn.Execute(QStringLiteral("update TDBill set FSelected = 1 where FTDBillID = ?"), {id});
}

// For callers without a transaction of their own; the overload above leaves the commit to its
// caller.
void selectTemplate(const QString &connString, int kind, const QString &name)
{
    db::retry([&] {
        db::Connection cn(connString);
        db::Transaction t(cn);
        selectTemplate(cn, kind, name);
        t.markSave();
        t.commit();
    });
}

const QStringList &templateObjectColumns()
{
    // A TemplateObject has no names, only positions in this list. Moving or inserting an entry
    // changes what each index means to code that reads or builds such rows.
    static const QStringList columns = {
        QStringLiteral("FSite"),          QStringLiteral("FTypeID"),        QStringLiteral("FLeft"),
        QStringLiteral("FTop"),           QStringLiteral("FWidth"),         QStringLiteral("FHeight"),
        QStringLiteral("FAutoSize"),      QStringLiteral("FWordWrap"),      QStringLiteral("FFontName"),
        QStringLiteral("FFontSize"),      QStringLiteral("FFontBold"),      QStringLiteral("FFontItalic"),
        QStringLiteral("FAlignMent"),     QStringLiteral("FIsVariant"),     QStringLiteral("FObjectCaption"),
        QStringLiteral("FObjectFieldName"), QStringLiteral("FBorderWidth"), QStringLiteral("FPicturePath"),
        QStringLiteral("FFormatString"),
    };
    return columns;
}

QList<TemplateObject> templateObjects(const QString &connString, int templateId)
{
    return db::retry([&] {
        QList<TemplateObject> out;
        db::Recordset rs;
        rs.Open(QStringLiteral("select %1 from TDBillDetail where FTDBillID = ? order by FDetailID")
                    .arg(objectColumnList()),
                connString, {templateId});
        const int n = int(templateObjectColumns().size());
        for (; !rs.Eof(); rs.MoveNext()) {
            TemplateObject row;
            // Reading by position works because the query selects the columns in this same order.
            for (int c = 0; c < n; ++c) row << rs.value(c);
            out << row;
        }
        return out;
    });
}

void saveTemplateObjects(const QString &connString, int templateId, const QList<TemplateObject> &objects)
{
    const int n = int(templateObjectColumns().size());
    QStringList marks;
    // One mark per object column; the template id has its own, so 19 columns need 20 values.
    for (int c = 0; c < n; ++c) marks << QStringLiteral("?");
    const QString insert = QStringLiteral("insert into TDBillDetail (FTDBillID, %1) values (?, %2)")
                               .arg(objectColumnList(), marks.join(QStringLiteral(", ")));
    db::retry([&] {
        db::Connection cn(connString);
        db::Transaction t(cn);
        // Holding the template's row makes a removal at the same time wait. If the removal came
        // first, no row is found and the save stops before it writes objects for a template that
        // is gone.
        auto held = cn.OpenRecordset(QStringLiteral("select 1 from TDBill where FTDBillID = ? for update"),
                                     {templateId});
        if (held->Eof()) raise(QStringLiteral("套打格式已被删除，不能保存！"));
        // The old objects are always removed first, so saving an empty list leaves the template
        // with none.
        cn.Execute(QStringLiteral("delete from TDBillDetail where FTDBillID = ?"), {templateId});
        for (const TemplateObject &o : objects) {
            QVariantList values{templateId};
            // A short object is filled up with nulls and surplus values are dropped: one with 17
            // values gets null for FPicturePath and FFormatString.
            for (int c = 0; c < n; ++c) values << (c < o.size() ? o[c] : QVariant());
            cn.Execute(insert, values);
        }
        t.markSave();
        t.commit();
    });
}

QStringList variableCaptions(const QString &connString, int kind)
{
    return db::retry([&] {
        QStringList out;
        db::Recordset rs;
        // The captions, not the field names, are listed because an object's FObjectFieldName is
        // matched against FVarCaption when record pages are printed.
        rs.Open(QStringLiteral("select FVarCaption from TDVariant where FTranType = ? order by FVarCaption"),
                connString, {kind});
        for (; !rs.Eof(); rs.MoveNext()) out << rs[0].toString();
        return out;
    });
}

}  // namespace zq::outside
