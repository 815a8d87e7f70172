/*
 * Recomputes the short codes FQuickNum and FQuickNum_Wb that are stored beside the archive
 * records. A full run opens one connection, works through the class tables named in t_ItemClass,
 * then makes a separate pass over t_ICItem, whose codes come from several joined columns instead
 * of the name alone. Both passes count, read and then write row by row, reporting through the
 * optional callbacks and passing over statements that time out. Refreshing listed products shares
 * the column list and the write statement with the full run, but lets time-outs reach its caller
 * like other errors.
 */
#include "archive/genpinyin.h"

#include "archive/condition.h"
#include "archive/shortcode.h"
#include "archive/sqlnames.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "vb/vb.h"

#include <QStringList>

namespace zq::archive {

namespace {

// The text is searched as well as the kind, so an error of another kind whose description holds
// “超时” is passed over too.
bool isTimeout(const Error &e)
{
    return e.kind() == DbErrorKind::Timeout || e.description().contains(QStringLiteral("超时"));
}

// Runs one step; a time-out skips it (true when it ran).
bool unlessTimedOut(const std::function<void()> &stepFn)
{
    try {
        stepFn();
        return true;
    } catch (const Error &e) {
        // The bare throw hands on the caught object itself, so its kind and SQL state are still
        // there for the caller.
        if (!isTimeout(e)) throw;
        return false;
    }
}

void report(const std::function<void(const QString &)> &fn, const QString &text)
{
    if (fn) fn(text);
}

struct ClassTable {
    QString table;
    QString name;
};

std::vector<ClassTable> classTables(db::Connection &cn)
{
    // Products have a pass of their own; price styles and accounts keep
    // the codes they have.
    std::vector<ClassTable> out;
    // A null table name becomes '' and drops out with the empty ones. The whole list is collected
    // before the first class is worked on, so this recordset is closed by then.
    auto rs = cn.OpenRecordset(QStringLiteral(
        "select FTableName, FName from t_ItemClass"
        " where FItemClassID <> 4 and coalesce(FTableName,'') <> ''"
        " and lower(FTableName) not in ('t_pricestyle','t_account')"
        " order by FItemClassID"));
    for (; !rs->Eof(); rs->MoveNext())
        out.push_back({rs->Fields()["FTableName"].toString().trimmed(), rs->Fields()["FName"].toString()});
    return out;
}

void writeCodes(db::Connection &cn, const QString &table, const QVariant &itemId, const ShortCodes &codes)
{
    cn.Execute(QStringLiteral("update %1 set FQuickNum=?, FQuickNum_Wb=? where FItemID=?").arg(table),
               {codes.pinyin, codes.wubi, itemId});
}

void regenerateClass(db::Connection &cn, const ClassTable &cls, const GenPinyinProgress &progress)
{
    // The table name comes from data and is spliced into statement text, so it passes through
    // sqlName first.
    const QString table = sqlName(cls.table);
    report(progress.tip, QStringLiteral("正在生成“") + cls.name + QStringLiteral("”拼音简码 ..."));
    // A class whose table was never made, or has no short codes, has
    // nothing to regenerate.
    if (!tableExists(cn, table, QStringLiteral("FQuickNum")) || !tableExists(cn, table, QStringLiteral("FQuickNum_Wb")))
        return;

    // The count sizes the progress bar and lets an empty table be left at once; the rows
    // themselves are read by the query further down.
    int count = 0;
    if (!unlessTimedOut([&] {
            count = cn.OpenRecordset(QStringLiteral("select count(*) as n from %1").arg(table))
                        ->Fields()["n"].toInt();
        }))
        return;
    if (count == 0) return;
    if (progress.start) progress.start(count);

    std::shared_ptr<db::Recordset> rows;
    if (!unlessTimedOut([&] {
            rows = cn.OpenRecordset(
                QStringLiteral("select FItemID, FName from %1 where FItemID > 0 order by FItemID").arg(table));
        }))
        return;
    for (; !rows->Eof(); rows->MoveNext()) {
        const QVariant id = rows->Fields()["FItemID"].Value();
        const ShortCodes codes = shortCodes(rows->Fields()["FName"].toString());
        // The result is left unused: after a time-out the row keeps its old codes, the loop goes
        // on, and the step is still reported so the bar keeps pace with the rows.
        unlessTimedOut([&] { writeCodes(cn, table, id, codes); });
        if (progress.step) progress.step();
    }
}

void regenerateProducts(db::Connection &cn, const GenPinyinProgress &progress)
{
    const QStringList columns = QStringList{QStringLiteral("FItemID")} + productShortCodeColumns(cn);

    int count = 0;
    if (!unlessTimedOut([&] {
            count = cn.OpenRecordset(QStringLiteral("select count(*) as n from t_Item"))->Fields()["n"].toInt();
        }))
        return;
    if (count == 0) return;
    // The bar runs against every archive record, so it stops short of its
    // end when other classes hold records.
    if (progress.start) progress.start(count);
    report(progress.tip, QStringLiteral("正在生成“商品档案”首字拼音码……"));

    std::shared_ptr<db::Recordset> rows;
    if (!unlessTimedOut([&] {
            rows = cn.OpenRecordset(
                QStringLiteral("select %1 from t_ICItem order by FItemID").arg(columns.join(QLatin1Char(','))));
        }))
        return;
    const int fieldCount = rows->Fields().Count();
    for (; !rows->Eof(); rows->MoveNext()) {
        // FItemID is recognised by name and the other columns are appended in select order, so
        // name "A", model "B" and a user field "C" give the codes of "ABC".
        QString source;
        QVariant id;
        for (int i = 0; i < fieldCount; ++i) {
            const db::Field f = rows->Fields()[i];
            if (f.Name().compare(QLatin1String("FItemID"), Qt::CaseInsensitive) == 0)
                id = f.Value();
            else
                source += vb::toText(f.Value());
        }
        const ShortCodes codes = shortCodes(source);
        if (progress.step) progress.step();
        unlessTimedOut([&] { writeCodes(cn, QStringLiteral("t_ICItem"), id, codes); });
    }
}

}  // namespace

QStringList productShortCodeColumns(db::Connection &cn)
{
    // The order is part of the result: codes are made from the columns joined as listed here, so
    // both product passes must take their columns from this method.
    QStringList columns{QStringLiteral("FName"), QStringLiteral("FModel")};
    auto rs = cn.OpenRecordset(QStringLiteral(
        "select FFieldName from t_ItemDetail where FItemClassID = 4 order by FFieldID, FInterID"));
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString field = rs->Fields()["FFieldName"].toString().trimmed();
        if (isShortCodeUserField(field)) columns << sqlName(field);
    }
    return columns;
}

void refreshProductShortCodes(db::Connection &cn, const QVariantList &ids)
{
    // Returning here also keeps an empty id list from reaching inList.
    if (ids.isEmpty()) return;
    const QStringList columns = productShortCodeColumns(cn);
    const Condition in = inList(QStringLiteral("FItemID"), ids);
    auto rows = cn.OpenRecordset(
        QStringLiteral("select FItemID, %1 from t_ICItem where %2").arg(columns.join(QLatin1Char(',')), in.sql), in.values);
    for (; !rows->Eof(); rows->MoveNext()) {
        QString source;
        for (const QString &c : columns) source += vb::toText(rows->value(c));
        writeCodes(cn, QStringLiteral("t_ICItem"), rows->value(QStringLiteral("FItemID")), shortCodes(source));
    }
}

void regenerateShortCodes(const QString &connectionString, const GenPinyinProgress &progress)
{
    db::Connection cn(connectionString);
    for (const ClassTable &cls : classTables(cn)) regenerateClass(cn, cls, progress);
    regenerateProducts(cn, progress);
}

}  // namespace zq::archive
