#pragma once
// A client-side recordset: every row of a query read at once, then walked,
// filtered, sorted, searched and changed in memory, the changes written back
// to the one table it was read from.
//
//   Recordset rs;
//   rs.Open("select * from t_Stock where FItemID > ?", cn, {0});
//   for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
//       names << rs.value("FName").toString();
//
// Fields are found by name without regard to case (the server folds
// unquoted names to lower case, the code writes `FItemID`). Null is an
// invalid QVariant, apart from the empty text. numeric columns read as
// zq::Currency (zq::Decimal6 beyond four decimals), integers as int or qint64,
// dates as QDate/QDateTime, bytea as QByteArray.
//
// With LockType::Optimistic an Update or Delete goes to the server at once;
// with BatchOptimistic it is only marked, and UpdateBatch writes all of
// them in one transaction. A row changed on the server since it was read
// is not overwritten: the write fails with err::UpdateConflict.

#include "db/datatypes.h"

#include <QAnyStringView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

namespace zq::db {

class Connection;
class Recordset;
namespace detail {
struct RowSet;
struct Results;
class Criteria;
class ConnectionImpl;
}  // namespace detail

// One field of the current row (a handle: it reads and writes through the
// recordset, and is valid while the recordset is).
class Field {
public:
    Field(Recordset *rs, int index) : m_rs(rs), m_index(index) {}

    int index() const { return m_index; }
    QString Name() const;
    DataType Type() const;
    int DefinedSize() const;
    int Precision() const;
    int NumericScale() const;
    int Attributes() const;

    QVariant Value() const;
    void setValue(const QVariant &v) const;
    // Assigns the value (not the handle): rs1["A"] = rs2["B"] copies B's value.
    Field &operator=(const QVariant &v) { setValue(v); return *this; }
    Field &operator=(const Field &other) { setValue(other.Value()); return *this; }
    Field(const Field &) = default;
    operator QVariant() const { return Value(); }   // NOLINT: reads like the value
    // The value as read from the server (or written to it last); Null for a new row.
    QVariant OriginalValue() const;

    bool isNull() const;
    // Null reads as the empty text, 0, false, an invalid date.
    QString toString() const;
    int toInt() const;
    qint64 toLongLong() const;
    double toDouble() const;
    Currency toCurrency() const;
    Decimal6 toDecimal6() const;
    bool toBool() const;
    QDate toDate() const;
    QDateTime toDateTime() const;
    QByteArray toByteArray() const;

private:
    Recordset *m_rs;
    int m_index;
};

class FieldList {
public:
    explicit FieldList(Recordset *rs) : m_rs(rs) {}
    int Count() const;
    // Throws zq::Error 3265 for a name or index that is not there.
    Field Item(int index) const;
    Field Item(QAnyStringView name) const;
    Field operator[](int index) const { return Item(index); }
    Field operator[](QAnyStringView name) const { return Item(name); }
    int indexOf(QAnyStringView name) const;
    bool contains(QAnyStringView name) const { return indexOf(name) >= 0; }
    // Adds a field to a recordset built in memory, before Open().
    void Append(const QString &name, DataType type, int definedSize = 0,
                int attributes = FieldAttribute::MayBeNull | FieldAttribute::IsNullable, int precision = 0,
                int numericScale = 0);

private:
    Recordset *m_rs;
};

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset &&other) noexcept;
    Recordset &operator=(Recordset &&other) noexcept;
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    // ---- opening ----
    // Runs `sql` with `?` placeholders bound to `params` on the connection.
    void Open(const QString &sql, Connection &connection, const QVariantList &params = {},
              db::LockType lock = db::LockType::Optimistic);
    // Opens a connection of its own and keeps it as long as the recordset
    // lives (temporary tables made on it last as long).
    void Open(const QString &sql, const QString &connectionString, const QVariantList &params = {},
              db::LockType lock = db::LockType::Optimistic);
    // Opens a recordset built in memory from FieldList::Append.
    void Open();
    void Close();
    // Runs the statement again; filter and sort stay.
    void Requery();
    ObjectState State() const;
    bool isOpen() const { return State() == ObjectState::Open; }
    QString Source() const;

    db::LockType LockType() const;
    void setLockType(db::LockType lock);
    // The table changes are written to, when the statement does not show it
    // (or when a recordset built in memory is to be written to one).
    QString UniqueTable() const;
    void setUniqueTable(const QString &table);

    // Recordset and its clones then write through this connection.
    void setActiveConnection(Connection &connection);
    // Lets go of the connection: the rows stay, changes stay in memory until
    // a connection is set again and UpdateBatch writes them.
    void Detach();
    bool isConnected() const;

    // ---- fields ----
    FieldList Fields() { return FieldList(this); }
    Field Fields(QAnyStringView name) { return FieldList(this).Item(name); }
    Field Fields(int index) { return FieldList(this).Item(index); }
    Field operator[](QAnyStringView name) { return Fields(name); }
    Field operator[](int index) { return Fields(index); }
    // -1 when there is no such field.
    int fieldIndex(QAnyStringView name) const;
    QVariant value(int index) const;
    QVariant value(QAnyStringView name) const;
    // Converts the value to the field's kind. A numeric field refuses
    // (zq::Error 13 naming the field) a number given as text or a double
    // with more decimals than it keeps (four, six beyond Numeric(p,4)),
    // never rounding it unsaid; a Decimal6 rounds to a four-place field.
    // Text that is no number and a number past the field's range are
    // refused naming the field too (13 and 6), by setFieldCaptions' words.
    void setValue(int index, const QVariant &v);
    void setValue(QAnyStringView name, const QVariant &v);
    QVariant originalValue(int index) const;

    // ---- position ----
    bool Eof() const;
    bool Bof() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    // Moves n rows from the current row (or from `start`); past either end
    // it stops at EOF or BOF.
    void Move(int n, std::optional<db::Bookmark> start = {});
    // Rows visible under the filter (deleted rows left out).
    int RecordCount() const;
    // 1-based; Position::BOF / EOF_ when on no row.
    int AbsolutePosition() const;
    void setAbsolutePosition(int position);
    db::Bookmark Bookmark() const;
    void setBookmark(db::Bookmark bookmark);

    // ---- filter, sort, find ----
    // "FQty > 0 AND (FName LIKE '衬*' OR FNote = NULL)": comparisons
    // (= < > <= >= <> LIKE) joined by AND / OR, with parentheses; values
    // 'text', numbers, #dates#, NULL. Text compares without case. An empty
    // filter shows every row. Moves to the first visible row.
    QString Filter() const;
    void setFilter(const QString &criteria);
    // "FName ASC, FQty DESC": a stable order, Null first when ascending.
    // Moves to the first row.
    QString Sort() const;
    void setSort(const QString &keys);
    // Searches for one criterion from the current row (or `start`), after
    // skipping `skipRows`; stops on the row found, else at EOF (forward)
    // or BOF (backward). Returns whether a row was found.
    bool Find(const QString &criterion, int skipRows = 0,
              SearchDirection direction = SearchDirection::Forward,
              std::optional<db::Bookmark> start = {});
    // A recordset with its own position over the same rows: a change
    // through one is seen through the other. Starts on the first row.
    Recordset Clone();
    std::shared_ptr<Recordset> ClonePtr();

    // ---- changes ----
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();
    void UpdateBatch();
    void CancelBatch();
    // The state of the current row.
    RecordStatus Status() const;
    bool editInProgress() const { return m_editRow >= 0; }

    // The next result of a procedure that returns several; nullptr when
    // there is none.
    std::shared_ptr<Recordset> NextRecordset();

private:
    friend class Field;
    friend class FieldList;
    friend class Command;
    friend class Transaction;

    void adopt(std::shared_ptr<detail::RowSet> set);
    // The results of a statement run for a caller (a command, a commit) as a
    // read-only recordset: its first row set, the others after it.
    static std::shared_ptr<Recordset> readOnly(detail::Results &r);
    void openOn(const QString &sql, std::shared_ptr<detail::ConnectionImpl> conn, const QVariantList &params,
                db::LockType lock);
    detail::RowSet &openSet() const;
    void sync() const;
    void rebuildView() const;
    int slotCount() const;
    int rowAt(int slot) const;
    bool visibleAt(int slot) const;
    int visibleInView() const;
    int nextVisible(int slot) const;
    int prevVisible(int slot) const;
    int slotOf(db::Bookmark row) const;
    int currentRow() const;      // throws when on no row or on a deleted one
    int currentRowAny() const;   // a deleted current row too
    int fieldIndexOrThrow(QAnyStringView name) const;
    void checkField(int index) const;
    void checkUpdatable() const;
    void finishEdit();
    void beginEdit(int row);
    void removeRow(int row, bool write);
    void markRemoved(int row, quint8 state);
    QVariant readValue(int index) const;

    std::shared_ptr<detail::RowSet> m_set;

    // Cursor: the rows in view order. With no filter and no sort the view
    // is the rows themselves and no list is kept.
    mutable bool m_identity = true;
    mutable std::vector<int> m_view;
    mutable int m_viewVisible = 0;
    mutable int m_pos = -1;
    mutable int m_seenRows = 0;
    mutable quint64 m_seenRebuild = 0;
    mutable quint64 m_seenRemove = 0;
    QString m_filter;
    std::shared_ptr<detail::Criteria> m_criteria;
    QString m_sort;
    std::vector<std::pair<int, bool>> m_sortKeys;

    // Edit in progress on one row: its values, state and edit record when it began.
    int m_editRow = -1;
    bool m_adding = false;
    db::Bookmark m_beforeAdd = -1;
    std::vector<QVariant> m_snapshot;
    quint8 m_snapshotState = 0;
    bool m_snapshotHadEdit = false;
    std::vector<QVariant> m_snapshotOriginal;
    std::vector<bool> m_snapshotTouched;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

// The words a recordset's refusal names a field by ("数量" for FQty), set
// once by the program's data layer; without them, the field's own name.
using FieldCaptions = QString (*)(const QString &field);
void setFieldCaptions(FieldCaptions captions);

}  // namespace zq::db

Q_DECLARE_METATYPE(zq::db::RecordsetPtr)
