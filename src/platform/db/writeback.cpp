// Writing a recordset's changes back to the table it was read from, by
// primary key, with optimistic conflict detection: an UPDATE or DELETE
// matches the row only while the columns it changes still hold the values
// read, so a row changed by someone else in between is never overwritten.

#include "db/connection_p.h"
#include "db/dberror.h"
#include "db/rowset_p.h"

#include <QSqlRecord>

namespace zq::db::detail {

namespace {

[[noreturn]] void conflict()
{
    // Execute calls this when a delete touched no row and when an insert or update gave none back.
    throw Error(err::UpdateConflict,
                QStringLiteral("记录已被其他用户更改或删除，不能保存。请重新读取数据后再修改。"));
}

// The params stand in the order of the question marks in sql, so text and values must be appended
// in step. returnsRow tells execute whether to look for a returned row or for the count of
// affected rows.
struct Statement {
    QString sql;
    QVariantList params;
    bool returnsRow = false;
};

// A condition that the column still holds `original`.
void addMatch(QStringList &conds, QVariantList &params, const TableInfo &t, int col, const QVariant &original)
{
    const QString &c = t.columns[col];
    // In SQL a comparison with NULL is not true even for NULL, so this case needs IS NULL and adds
    // no parameter.
    if (isNull(original)) {
        conds << c + QStringLiteral(" IS NULL");
    } else if (t.typeIds[col] == 1114 || t.typeIds[col] == 1184) {
        // Times come back to the program to the millisecond.
        conds << QStringLiteral("abs(extract(epoch from %1 - ?::%2)) < 0.0005").arg(c, t.types[col]);
        params << original;
    } else if (t.typeIds[col] == 114) {
        conds << c + QStringLiteral("::text = ?");
        params << original;
    } else {
        conds << QStringLiteral("%1 = ?::%2").arg(c, t.types[col]);
        params << original;
    }
}

// Appends the original values to params in the order their marks appear in the returned text. With
// a key, the key values find the row and the touched columns guard it: for key 5 and a name
// changed from A to B, the condition asks for key 5 and name A, so a row renamed meanwhile does
// not match.
QString whereOf(const RowSet &set, const TableInfo &t, const RowEdit &edit, bool withChanged, QVariantList &params)
{
    QStringList conds;
    if (!t.keyFields.empty()) {
        for (int f : t.keyFields) addMatch(conds, params, t, t.columnOf[f], edit.original[f]);
        if (withChanged) {
            for (int f = 0; f < set.columnCount(); ++f) {
                const int col = t.columnOf[f];
                if (col < 0 || !edit.touched[f]) continue;
                if (std::find(t.keyFields.begin(), t.keyFields.end(), f) != t.keyFields.end()) continue;
                addMatch(conds, params, t, col, edit.original[f]);
            }
        }
        return QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    }
    // No key to go by: the first row that holds every value read.
    for (int f = 0; f < set.columnCount(); ++f)
        if (t.columnOf[f] >= 0) addMatch(conds, params, t, t.columnOf[f], edit.original[f]);
    if (conds.isEmpty())
        throw Error(errc::NotUpdatable, QStringLiteral("记录集中没有表“%1”的列，不能更新。").arg(t.table));
    // ctid is PostgreSQL's physical row position. Going through it limits the change to one row
    // when several hold the same values; a plain WHERE would hit them all.
    return QStringLiteral(" WHERE ctid = (SELECT ctid FROM %1 WHERE %2 LIMIT 1)")
        .arg(t.table, conds.join(QStringLiteral(" AND ")));
}

// The statement for a row's pending change; empty when there is nothing to write.
Statement statementFor(RowSet &set, int row)
{
    const TableInfo &t = tableOf(set);
    const RowEdit &edit = set.editOf(row);
    const QVariant *values = set.row(row);
    Statement s;
    switch (set.states[row]) {
    case RowState::New: {
        QStringList cols, marks;
        for (int f = 0; f < set.columnCount(); ++f) {
            const int col = t.columnOf[f];
            // Columns left out of an INSERT get their database default, so an untouched field is
            // not sent. A field with no column in the table has -1 here and cannot be named.
            if (col < 0 || !edit.touched[f]) continue;
            cols << t.columns[col];
            marks << QStringLiteral("?::") + t.types[col];
            s.params << values[f];
        }
        // With no touched field the two lists would be empty, which PostgreSQL does not accept,
        // hence DEFAULT VALUES.
        s.sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING *").arg(t.table)
                               : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING *")
                                     .arg(t.table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        s.returnsRow = true;
        break;
    }
    case RowState::Modified: {
        QStringList sets;
        for (int f = 0; f < set.columnCount(); ++f) {
            const int col = t.columnOf[f];
            if (col < 0 || !edit.touched[f]) continue;
            sets << QStringLiteral("%1 = ?::%2").arg(t.columns[col], t.types[col]);
            s.params << values[f];
        }
        // The touched fields may all lie outside the table; the empty statement makes execute send
        // nothing, and settle then marks the row unmodified.
        if (sets.isEmpty()) return {};
        s.sql = QStringLiteral("UPDATE %1 SET %2").arg(t.table, sets.join(QStringLiteral(", ")));
        // The new values are already in params and whereOf adds the originals behind them, just as
        // SET comes before WHERE in the text.
        s.sql += whereOf(set, t, edit, true, s.params) + QStringLiteral(" RETURNING *");
        s.returnsRow = true;
        break;
    }
    case RowState::Deleted:
        s.sql = QStringLiteral("DELETE FROM %1").arg(t.table);
        s.sql += whereOf(set, t, edit, true, s.params);
        break;
    default:
        break;
    }
    return s;
}

// Runs a row's statement; returns the row as the server now holds it
// (insert and update) in `returned`. Throws the conflict error when the
// row is no longer there as it was read.
void execute(RowSet &set, int row, std::vector<QVariant> &returned)
{
    const Statement s = statementFor(set, row);
    if (s.sql.isEmpty()) return;
    Result q = set.conn->run(s.sql, s.params);
    if (!s.returnsRow) {
        if (q.numRowsAffected() < 1) conflict();
        return;
    }
    if (!q.next()) conflict();
    const TableInfo &t = *set.table;
    // Starts from the row's current values, so that fields without a column in this table keep
    // what they hold.
    returned.assign(set.row(row), set.row(row) + set.columnCount());
    for (int f = 0; f < set.columnCount(); ++f) {
        if (t.columnOf[f] < 0) continue;
        const int i = q.indexOf(set.fields[f].name);
        if (i >= 0) returned[f] = fromDriver(q.value(i), set.fields[f].kind);
    }
    q.finish();
}

// Must run only after the row's statement has succeeded: it drops the edit record, and without the
// original values there the change could not be written again.
void settle(RowSet &set, int row, std::vector<QVariant> &returned)
{
    if (set.states[row] == RowState::Deleted) {
        set.states[row] = RowState::Gone;   // already out of every view
    } else {
        if (!returned.empty()) std::move(returned.begin(), returned.end(), set.row(row));
        set.states[row] = RowState::Unmodified;
    }
    set.edits.erase(row);
}

}  // namespace

// Looks the table up once and keeps it in set.table, which execute later reads directly. It is
// stored at the very end, so a failed query leaves it unset and the next call starts over.
const TableInfo &tableOf(RowSet &set)
{
    if (set.table) return *set.table;
    if (!set.conn || !set.conn->isOpen())
        throw Error(errc::NotUpdatable, QStringLiteral("记录集没有连接到数据库，不能写回更改。"));
    const QString table = set.uniqueTable.isEmpty() ? baseTableOf(set.source) : set.uniqueTable;
    if (table.isEmpty())
        throw Error(errc::NotUpdatable, QStringLiteral("记录集不是从单个表中读出的，不能更新。"));
    // Gives one row per live column. The LEFT JOIN keeps the columns of a table without a primary
    // key, where COALESCE turns the missing index into false. The regclass cast raises an error
    // when the name fits no table.
    Result q = set.conn->run(QStringLiteral(
        "SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.atttypid::int, "
        "COALESCE(a.attnum = ANY(i.indkey::int2[]), false) "
        "FROM pg_attribute a LEFT JOIN pg_index i ON i.indrelid = a.attrelid AND i.indisprimary "
        "WHERE a.attrelid = ?::regclass AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
        {table});
    TableInfo t;
    t.table = table;
    std::vector<QString> names;
    std::vector<bool> isKey;
    while (q.next()) {
        names.push_back(q.value(0).toString());
        t.columns.push_back(quoteIdentifier(names.back()));
        t.types.push_back(q.value(1).toString());
        t.typeIds.push_back(q.value(2).toInt());
        isKey.push_back(q.value(3).toBool());
    }
    q.finish();
    t.columnOf.assign(set.fields.size(), -1);
    for (int f = 0; f < set.columnCount(); ++f) {
        int match = -1;
        for (int c = 0; c < int(names.size()); ++c) {
            // An exact name wins over one that differs in case, even when it comes later: for
            // field FName and columns fname, FName the loop notes 0, then settles on 1.
            if (names[c] == set.fields[f].name) { match = c; break; }
            if (match < 0 && names[c].compare(set.fields[f].name, Qt::CaseInsensitive) == 0) match = c;
        }
        t.columnOf[f] = match;
        if (match >= 0) set.fields[f].attributes |= FieldAttribute::Updatable;
    }
    // The key is usable only when every key column is in the recordset.
    const int keyColumns = int(std::count(isKey.begin(), isKey.end(), true));
    // A key column read twice counts once, so that the sizes can be compared below: key (a, b) and
    // fields a, a, b give keyFields 0 and 2.
    for (int f = 0; f < set.columnCount(); ++f) {
        const int c = t.columnOf[f];
        if (c >= 0 && isKey[c] && std::none_of(t.keyFields.begin(), t.keyFields.end(),
                                               [&](int k) { return t.columnOf[k] == c; }))
            t.keyFields.push_back(f);
    }
    // Part of a key could match several rows, so it is dropped and whereOf compares every mapped
    // value instead.
    if (int(t.keyFields.size()) != keyColumns) t.keyFields.clear();
    for (int f : t.keyFields) set.fields[f].attributes |= FieldAttribute::KeyColumn;
    set.table = std::move(t);
    return *set.table;
}

// Opens no transaction of its own. If execute throws, settle is skipped and the row stays pending.
void writeRow(RowSet &set, int row)
{
    std::vector<QVariant> returned;
    execute(set, row, returned);
    settle(set, row, returned);
}

void writeBatch(RowSet &set)
{
    // Deletes first, so that a key freed by a delete can be taken by an insert.
    std::vector<int> order;
    // Rows keep their recordset order within a pass: states New, Deleted, Modified, Deleted give
    // 1, 3, 2, 0.
    for (RowState pass : {RowState::Deleted, RowState::Modified, RowState::New})
        for (int r = 0; r < set.rowCount(); ++r)
            if (set.states[r] == pass) order.push_back(r);
    if (order.empty()) return;
    if (!set.conn || !set.conn->isOpen())
        throw Error(errc::NotUpdatable, QStringLiteral("记录集没有连接到数据库，不能写回更改。"));
    // Done ahead of begin, so that a recordset without a usable table fails before a transaction
    // is opened.
    tableOf(set);

    ConnectionImpl &conn = *set.conn;
    // Inside a caller's transaction the batch neither commits nor rolls back; that stays with the
    // caller.
    const bool own = conn.level() == 0;
    std::vector<std::vector<QVariant>> returned(order.size());
    if (own) conn.begin();
    try {
        for (size_t i = 0; i < order.size(); ++i) execute(set, order[i], returned[i]);
        if (own) conn.commit();
    } catch (const Error &) {
        if (own && conn.level() > 0) {
            try {
                conn.rollback();
            } catch (const Error &e) {
                // Logged and not thrown, so that the caller gets the error that stopped the batch.
                qWarning("zq::db: rollback after a failed batch failed: %s", qPrintable(e.description()));
            }
        }
        throw;
    }
    // Settling waits for the last statement and the batch's own commit, so a failure before that
    // leaves states and edits as they were for another try.
    for (size_t i = 0; i < order.size(); ++i) settle(set, order[i], returned[i]);
}

}  // namespace zq::db::detail
