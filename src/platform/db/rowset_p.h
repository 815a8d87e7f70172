#pragma once
// The rows of a recordset, shared by the recordset and its clones: field
// descriptions, the values of every row in one flat vector, each row's
// state and the original values of the rows changed since they were read.

#include "db/connection.h"
#include "db/datatypes.h"

#include <QAnyStringView>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zq::db::detail {

class ConnectionImpl;
class Result;

struct FieldInfo {
    QString name;
    DataType type = DataType::Variant;
    ValueKind kind = ValueKind::Any;
    int definedSize = 0;
    int precision = 0;
    int scale = 0;
    int attributes = 0;
    int serverType = 0;   // pg_type oid; 0 for a field appended in memory
};

// Field names to indexes without regard to case, built once per result.
class NameIndex {
public:
    void build(const std::vector<FieldInfo> &fields);
    int find(QAnyStringView name) const;

private:
    std::vector<QString> m_names;
    std::vector<int> m_slots;   // open addressing, -1 for empty
    quint32 m_mask = 0;
};

enum class RowState : quint8 {
    Unmodified,
    New,        // added, not yet on the server
    Modified,   // changed, not yet on the server
    Deleted,    // deleted, the delete not yet on the server
    Gone,       // deleted on the server, or added and cancelled
};
inline bool isVisible(RowState s) { return s <= RowState::Modified; }

struct RowEdit {
    std::vector<QVariant> original;   // as last read from or written to the server
    std::vector<bool> touched;        // columns assigned since
};

// Where changes go: the table and, per field, its column there.
struct TableInfo {
    QString table;                   // as written in SQL
    std::vector<int> columnOf;       // per field: index into the columns, -1 for a computed field
    std::vector<QString> columns;    // quoted column names
    std::vector<QString> types;      // their declared types (format_type)
    std::vector<int> typeIds;
    std::vector<int> keyFields;      // fields of the primary key; empty when there is none to use
};

struct RowSet {
    std::vector<FieldInfo> fields;
    NameIndex index;
    std::vector<QVariant> values;    // row-major, fields.size() per row
    std::vector<RowState> states;
    std::unordered_map<int, RowEdit> edits;
    int visibleCount = 0;
    quint64 rebuildGen = 0;          // rows came back: views are rebuilt
    quint64 removeGen = 0;           // rows left: views recount

    std::shared_ptr<ConnectionImpl> conn;
    QString source;
    QVariantList params;
    QString uniqueTable;
    std::optional<TableInfo> table;
    LockType lock = LockType::Optimistic;
    bool open = false;
    std::shared_ptr<std::deque<std::shared_ptr<RowSet>>> more;   // further results

    int columnCount() const { return int(fields.size()); }
    int rowCount() const { return int(states.size()); }
    QVariant *row(int r) { return values.data() + size_t(r) * fields.size(); }
    const QVariant *row(int r) const { return values.data() + size_t(r) * fields.size(); }
    // Appends a row of Nulls in state New; returns its index.
    int appendRow();
    // Starts the edit record of a row: its originals are its values now.
    RowEdit &editOf(int r);
    void setState(int r, RowState s);
};

// The fields of a query's result, then all its rows.
void fetch(RowSet &set, Result &q);
// A driver value as a field of `kind` holds it.
QVariant fromDriver(QVariant v, ValueKind kind);
// Field descriptions of a query's result.
std::vector<FieldInfo> fieldsOf(const Result &q);

// Runs `sql` and reads its results. `sets` are the results to hand out in
// order: the rows of each SELECT of a batch, or, for a result of cursors
// (a procedure that returns refcursors) read inside a transaction, the
// rows of each cursor. `main` is the first result as it came (for a
// procedure, the row of its OUT arguments).
struct Results {
    std::shared_ptr<RowSet> main;
    std::vector<std::shared_ptr<RowSet>> sets;
    qint64 rowsAffected = -1;
    bool isSelect = false;
};
// `commit`: the statement goes with the transaction's COMMIT in one round
// trip (ConnectionImpl::runAndCommit).
Results runAndFetch(const std::shared_ptr<ConnectionImpl> &conn, const QString &sql, const QVariantList &params,
                    int timeout = -1, bool commit = false, const CommitReread *reread = nullptr,
                    bool *recovered = nullptr);

// The table a single-table SELECT reads, as written; empty when the
// statement joins, unions, groups or reads a function.
QString baseTableOf(const QString &sql);
QString quoteIdentifier(const QString &name);

// Writes a row's pending change (insert, update or delete) at once.
void writeRow(RowSet &set, int row);
// Writes every pending change in one transaction (or the caller's).
void writeBatch(RowSet &set);
// Reads the table's columns and key once.
const TableInfo &tableOf(RowSet &set);

}  // namespace zq::db::detail
