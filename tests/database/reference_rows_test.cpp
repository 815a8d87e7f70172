/*
 * Compares two statements of the same fact in both directions: the rows stored in t_ReferenceTable
 * of a fresh account set and the `holds` lists of the columns in accountSetGroups(). Both sides
 * are flattened into sets of text keys, so the first two tests are plain membership checks, one
 * for missing rows and one for surplus rows. The third test covers what that comparison cannot
 * see: a column with neither a class nor a row appears in neither set, so it is found by its name
 * instead.
 */
#include "database/schema.h"
#include "dbcheck.h"
#include "testenv.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace zq::database;

namespace {

// Both names are lowered so that a difference in case between declaration and stored row does not
// count: 4, "t_Item" and "FItemID" give "4 t_item.fitemid".
QString key(int classId, const QString &table, const QString &field)
{
    return QStringLiteral("%1 %2.%3").arg(classId).arg(table.toLower(), field.toLower());
}

// The reference rows a new account set starts with.
QSet<QString> seededReferences()
{
    zq::db::Connection cn(zqtest::freshAccountSet());
    QSet<QString> out;
    for (auto rs = cn.OpenRecordset(QStringLiteral("select FItemClassID, FTableRef, FFieldRef from t_ReferenceTable"));
         !rs->Eof(); rs->MoveNext())
        out << key(rs->value(0).toInt(), rs->value(1).toString(), rs->value(2).toString());
    return out;
}

// Every declared column with the classes it holds.
QSet<QString> declaredReferences()
{
    QSet<QString> out;
    for (const Group &g : accountSetGroups())
        for (const Table &t : g.tables)
            for (const Column &c : t.columns)
                for (int cls : c.holds) out << key(cls, t.name, c.name);
    return out;
}

bool isClassTable(const QString &table)
{
    // Filled on the first call and kept for the rest of the run, so later calls need no further
    // account set or query.
    static const QSet<QString> names = [] {
        QSet<QString> out;
        zq::db::Connection cn(zqtest::freshAccountSet());
        for (const QString &n : zqtest::column(cn, QStringLiteral("select lower(FTableName) from t_ItemClass")))
            out << n;
        return out;
    }();
    return names.contains(table.toLower());
}

}  // namespace

TEST(ReferenceRows, EveryColumnThatHoldsArchiveIdsHasOneRowPerClass)
{
    const QSet<QString> seeded = seededReferences();
    for (const QString &k : declaredReferences()) EXPECT_TRUE(seeded.contains(k)) << "no reference row for " << k.toStdString();
}

TEST(ReferenceRows, EveryRowNamesADeclaredColumnHoldingItsClass)
{
    const QSet<QString> declared = declaredReferences();
    for (const QString &k : seededReferences())
        EXPECT_TRUE(declared.contains(k)) << "reference row without a declared column: " << k.toStdString();
}

// Columns by these names hold archive ids wherever they stand; a table that
// has one must say which classes (the record's own tables excepted).
TEST(ReferenceRows, ColumnsNamedForArchiveIdsDeclareWhatTheyHold)
{
    static const QSet<QString> idNames = {
        QStringLiteral("fitemid"),    QStringLiteral("fstockid"),  QStringLiteral("finstockid"),
        QStringLiteral("foutstockid"), QStringLiteral("ftjstockid"), QStringLiteral("fsizeid"),
        QStringLiteral("forgaid"),    QStringLiteral("facctid"),   QStringLiteral("fsalerid"),
        QStringLiteral("fempid"),     QStringLiteral("fdeptid"),   QStringLiteral("fsupplierid"),
        QStringLiteral("fpricestyleid")};
    // The record itself and rows that go with it when it is deleted.
    static const QSet<QString> ownRows = {QStringLiteral("t_item"), QStringLiteral("t_icitem_barcode"),
                                          QStringLiteral("t_color"), QStringLiteral("t_icitem_picture")};
    for (const Group &g : accountSetGroups()) {
        for (const Table &t : g.tables) {
            const QString table = t.name.toLower();
            for (const Column &c : t.columns) {
                const QString name = c.name.toLower();
                if (!idNames.contains(name) || !c.holds.isEmpty()) continue;
                // Only fitemid has this way out. An fstockid without classes is reported even when
                // it stands in t_item or in a class table.
                if (name == QLatin1String("fitemid") && (ownRows.contains(table) || isClassTable(table))) continue;
                ADD_FAILURE() << t.name.toStdString() << "." << c.name.toStdString()
                              << " holds archive ids but declares no class";
            }
        }
    }
}
