/*
 * Reads and rewrites rows of ICBillFormat, all addressed by kind and by the category that
 * layoutCategory derives from `detail`. A full save deletes and reinserts the layout, while the
 * order and width saves update single rows found by their key, whatever its case. The updates
 * insert nothing, so a layout has to hold a column before its place or width can be kept.
 */
#include "bills/billformat.h"

#include "db/connection.h"
#include "db/recordset.h"

namespace zq::bills {

namespace {
// Appended to a where clause, hence the leading blank and "and". A row whose FColKey is null fails
// the test as well.
const QString NotKeyRows = QStringLiteral(" and lower(FColKey) not in ('finterid', 'fid')");
}  // namespace

QList<ListColumnFormat> readListLayout(const QString &connString, int kind, bool detail, bool withKeyRows)
{
    db::Recordset rs;
    // FColKey settles the order of columns that share an FColIndex.
    rs.Open(QStringLiteral("select FColIndex, FColName, FColKey, FColAlign, FColWidth, FColHidden, FSystemCaption "
                           "from ICBillFormat where FTranType = ? and FCateGory = ?%1 order by FColIndex, FColKey")
                .arg(withKeyRows ? QString() : NotKeyRows),
            connString, {kind, layoutCategory(detail)});
    QList<ListColumnFormat> columns;
    for (; !rs.Eof(); rs.MoveNext()) {
        columns.append({rs["FColIndex"].toInt(), rs["FColName"].toString(), rs["FColKey"].toString(),
                        rs["FColAlign"].toInt(), rs["FColWidth"].toInt(), rs["FColHidden"].toInt() != 0,
                        rs["FSystemCaption"].toString()});
    }
    return columns;
}

// The rows of FInterID and FID outlive the delete, so `columns` must not hold them or they would
// be inserted a second time. An empty list just clears the other rows.
void saveListLayout(const QString &connString, int kind, bool detail, const QList<ListColumnFormat> &columns)
{
    db::Connection cn(connString);
    db::Transaction transaction(cn);
    const int category = layoutCategory(detail);
    cn.Execute(QStringLiteral("delete from ICBillFormat where FTranType = ? and FCateGory = ?") + NotKeyRows,
               {kind, category});
    int index = 0;
    for (const ListColumnFormat &c : columns) {
        // The number comes from the list position, not from c.index: the first column gets 1.
        cn.Execute(QStringLiteral("insert into ICBillFormat (FTranType, FCateGory, FColIndex, FColName, FColKey, "
                                  "FColAlign, FColWidth, FColHidden, FSystemCaption) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {kind, category, ++index, c.name, c.key, c.align, c.width, c.hidden ? 1 : 0,
                    c.systemCaption.isEmpty() ? QVariant() : QVariant(c.systemCaption)});
    }
    transaction.markSave();
    transaction.commit();
}

// A key without a row changes nothing, and a column missing from `keys` keeps its old index, which
// may then equal a new one.
void saveColumnOrder(const QString &connString, int kind, bool detail, const QStringList &keys)
{
    db::Connection cn(connString);
    db::Transaction transaction(cn);
    for (int i = 0; i < keys.size(); ++i) {
        cn.Execute(QStringLiteral("update ICBillFormat set FColIndex = ? "
                                  "where FTranType = ? and FCateGory = ? and lower(FColKey) = lower(?)"),
                   {i, kind, layoutCategory(detail), keys.at(i)});
    }
    transaction.commit();
}

void saveColumnWidth(const QString &connString, int kind, bool detail, const QString &key, int width)
{
    db::Connection cn(connString);
    cn.Execute(QStringLiteral("update ICBillFormat set FColWidth = ? "
                              "where FTranType = ? and FCateGory = ? and lower(FColKey) = lower(?)"),
               {width, kind, layoutCategory(detail), key});
}

}  // namespace zq::bills
