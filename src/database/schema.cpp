/*
 * Gathers the declared table groups into one list and generates SQL from it: the full script for a
 * new account set, or the additions an existing one lacks. Both scripts build their tables through
 * the same helper, and the order of the list is the order of the statements.
 */
#include "database/schema.h"

#include "database/groups.h"

#include <QHash>

namespace zq::database {

const std::vector<Group> &accountSetGroups()
{
    static const std::vector<Group> groups = {
        groupSystem(),
        groupGridFormats(),
        groupUsers(),
        groupMessages(),
        groupSettings(),
        groupArchive(),
        groupStock(),
        groupPeriod(),
        groupPicker(),
        groupArchiveTools(),
        groupBillData(),
        groupBillGrid(),
        groupBills(),
        groupCustBills(),
        groupLabels(),
        groupTdPrint(),
        groupOpening(),
        groupPos(),
        groupCash(),
        groupSaleReport(),
        groupStockTake(),
        groupCashReport(),
        groupPurReport(),
        groupPurReportSupplier(),
        groupPurReportOrder(),
        groupExchange(),
        groupOffline(),
    };
    return groups;
}

// The upgrade compares versions segment by segment as numbers, so a last segment of 10 is newer
// than 8, and it records this value only over an older one.
QString databaseVersion() { return QStringLiteral("6.5.20261231.8"); }
QString accountAttribute() { return QStringLiteral("Ikponu"); }

QString lit(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

namespace {

QString createTable(const Table &t)
{
    QStringList cols;
    for (const Column &c : t.columns) cols << c.name + QLatin1Char(' ') + c.type;
    if (!t.primaryKey.isEmpty()) cols << QStringLiteral("primary key (%1)").arg(t.primaryKey);
    return QStringLiteral("create table %1 (\n  %2\n)").arg(t.name, cols.join(QStringLiteral(",\n  ")));
}

}  // namespace

QStringList creationScript()
{
    QStringList out;
    for (const Group &g : accountSetGroups()) {
        // A table's extra statements run before the next table is created, so they can refer only
        // to tables declared up to that point. Functions follow once all tables exist, and seed
        // rows come last.
        for (const Table &t : g.tables) {
            out << createTable(t);
            out += t.extra;
        }
    }
    for (const Group &g : accountSetGroups()) out += g.functions;
    for (const Group &g : accountSetGroups()) out += g.seed;
    return out;
}

QStringList missingTablesScript(const QHash<QString, QStringList> &existing)
{
    QStringList out;
    for (const Group &g : accountSetGroups()) {
        for (const Table &t : g.tables) {
            const auto it = existing.constFind(t.name.toLower());
            if (it == existing.constEnd()) {
                out << createTable(t);
                out += t.extra;
                continue;
            }
            for (const Column &c : t.columns) {
                // Columns are matched by name alone: a changed type is not altered here and an
                // undeclared column is not dropped. A new "not null" column needs a default, or
                // PostgreSQL refuses to add it to a table that has rows.
                if (!it->contains(c.name.toLower()))
                    out << QStringLiteral("alter table %1 add column %2 %3").arg(t.name, c.name, c.type);
            }
        }
    }
    return out;
}

}  // namespace zq::database
