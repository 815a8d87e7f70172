#pragma once
// The account-set schema, declared once as data. Creating a new account set
// and bringing an old one up to date are both generated from these
// declarations, so the two never disagree.
//
// Names are written unquoted in the spelling the code uses (FItemID);
// PostgreSQL folds them to lower case, so SQL may use either spelling.

#include <QString>
#include <QHash>
#include <QList>
#include <QStringList>
#include <vector>

namespace zq::database {

// Archive classes, as t_Item.FItemClassID numbers them, for `Column::holds`.
struct ArchiveClass {
    static constexpr int Customer = 1, Supplier = 2, ExpenseItem = 3, Product = 4, Store = 5, PriceStyle = 6, Employee = 10,
                         Account = 11, Department = 14, Size = 15;
};

struct Column {
    QString name;
    QString type;          // e.g. "integer not null default 0", "numeric(18,4)"
    // The archive classes whose record ids (t_Item.FItemID) the column
    // holds: one class, or several when the row's kind decides which (a
    // bill's partner is a customer or a supplier). Every class listed needs
    // a t_ReferenceTable row for the column, so that a record in use is
    // never deleted outright; the schema test checks it. Empty: no archive
    // id, or the record's own id or rows (barcodes, colours, pictures).
    QList<int> holds = {};
};

struct Table {
    QString name;
    std::vector<Column> columns;
    QString primaryKey;    // column list, or empty
    QStringList extra;     // further statements after create: indexes, unique keys
};

// One group of tables with its procedures and seed rows, owned by the
// library that writes them.
struct Group {
    QString name;
    std::vector<Table> tables;
    QStringList functions;   // "create or replace function ..." texts
    QStringList seed;        // idempotent statements (on conflict do nothing)
};

// Every group of the account-set schema, in creation order.
const std::vector<Group> &accountSetGroups();

// The database version an account set made by this program carries in
// t_systemprofile key "Ver"; the login compares it with what it needs.
QString databaseVersion();
// The edition code the account sets of this program are made for.
QString accountAttribute();

// The statements that create every table, function and seed row.
QStringList creationScript();
// The statements that add what an existing account set lacks of the
// declared tables: whole tables with their indexes, and columns.
// `existingColumns` maps lower-case table name to its lower-case columns.
// Indexes, constraints and functions that changed are settled against the
// account set itself (upgradeAccountSet).
QStringList missingTablesScript(const QHash<QString, QStringList> &existingColumns);

}  // namespace zq::database
