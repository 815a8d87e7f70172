/*
 * Implements a cursor over a RowSet, the block of rows, row states and pending edits that a
 * recordset shares with its clones. A fetched result or hand-made field list is taken over by
 * adopt(), and from then on each Recordset keeps its own position, filter, sort and one-row edit.
 * Field and FieldList hold no data and go back to the recordset on every call. Moving methods
 * first check that the set is open, then finish the edit in progress, then call sync() to catch up
 * with changes made through clones, and set the position last. Values pass through coerceValue and
 * beginEdit into the shared row, and Update or UpdateBatch sends them to the database when one is
 * connected.
 */
#include "db/recordset.h"

#include "db/connection.h"
#include "db/connection_p.h"
#include "db/connectionstring.h"
#include "db/criteria_p.h"
#include "db/dberror.h"
#include "db/rowset_p.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <atomic>

namespace zq::db {

using detail::RowSet;
using detail::RowState;

namespace {

[[noreturn]] void noCurrentRecord()
{
    throw Error(err::NoCurrentRecord,
                QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前记录已被删除，所需的操作要求一个当前的记录。"));
}

[[noreturn]] void closed()
{
    throw Error(errc::ObjectClosed, QStringLiteral("对象关闭时，不允许操作。"));
}

[[noreturn]] void notFound(QAnyStringView name)
{
    throw Error(errc::ItemNotFound,
                QStringLiteral("在对应所需名称或序数的集合中，未找到项目：%1").arg(name.toString()));
}

// Deleted and any state not named here, such as Gone, are both reported as Deleted.
RecordStatus statusOf(RowState s)
{
    switch (s) {
    case RowState::Unmodified: return RecordStatus::Unmodified;
    case RowState::New: return RecordStatus::New;
    case RowState::Modified: return RecordStatus::Modified;
    default: return RecordStatus::Deleted;
    }
}

// A number handed as text or as a binary floating number (as a box, a file
// or a late-bound caller gives it) keeps every decimal it carries, or the
// field refuses it naming itself: a field of four decimals never stores a
// typed 1.1234567 as 1.1235 unsaid. An exact decimal worked out with more
// places (a Decimal6 price times a quantity) rounds to the field's places,
// as computed figures do.
std::atomic<FieldCaptions> g_fieldCaptions{nullptr};

QString captionOf(const QString &field)
{
    // The pointer is loaded once, so a setFieldCaptions on another thread cannot change it between
    // the test and the call.
    const FieldCaptions captions = g_fieldCaptions.load();
    const QString caption = captions ? captions(field) : QString();
    return caption.isEmpty() ? field : caption;
}

void refuseLostDecimals(const detail::FieldInfo &f, const QVariant &v)
{
    if (f.kind != ValueKind::Currency && f.kind != ValueKind::Decimal6) return;
    switch (v.typeId()) {
    case QMetaType::QString: case QMetaType::Double: case QMetaType::Float: break;
    default: return;
    }
    const QString text = v.toString().trimmed();
    // A double whose shortest form needs 16 or 17 digits carries the noise of
    // binary arithmetic (0.1 + 0.2): a worked-out figure, which rounds as
    // before; a typed number read into a double is a short, clean decimal.
    if (v.typeId() != QMetaType::QString) {
        // Counts significant digits: leading zeros are skipped and the exponent ends the count.
        // 0.1 + 0.2 reads 0.30000000000000004, which gives 17, so it is left to round; 0.0012345
        // gives 5 and is checked below.
        int digits = 0;
        for (const QChar c : text) {
            if (c == u'e' || c == u'E') break;
            if (c.isDigit() && (digits > 0 || c != u'0')) ++digits;
        }
        if (digits > 15) return;
    }
    // With a Currency field the limit is 4, so "1.1234567" with its seven decimals is refused,
    // while "1.12" passes.
    const int places = f.kind == ValueKind::Currency ? 4 : Decimal6::Decimals;
    // Text that is no number is the type mismatch coerceValue tells.
    if (Currency::decimalsOf(text) <= places || !Currency::parse(text)) return;
    throw Error(err::TypeMismatch,
                QStringLiteral("%1“%2”的小数太多：最多%3位小数！").arg(captionOf(f.name), text).arg(places));
}

// What coerceValue refused, said of the field by its caption: the
// conversion's own words name no field.
Error fieldRefusal(const detail::FieldInfo &f, const QVariant &v, const Error &e)
{
    // These are the kinds for which a refusal can be put as "not a number" or "out of range"; the
    // others fall through to the last line.
    const bool number = f.kind == ValueKind::Int || f.kind == ValueKind::Int64 || f.kind == ValueKind::Double
                        || f.kind == ValueKind::Currency || f.kind == ValueKind::Decimal6;
    const QString caption = captionOf(f.name), text = valueText(v).trimmed();
    // A number written with an exponent is no figure a box takes, but one
    // past every amount is too large, not "no number".
    static const QRegularExpression exponent(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)[eE][+-]?\d+$)"));
    // "1e20" has exponent form and is past the limit, so it is told as too large. "1e3" also has
    // exponent form but is small, so a type mismatch on it is told as "not a number".
    const bool pastEveryAmount = exponent.match(text).hasMatch() && std::abs(text.toDouble()) >= 922337203685477.0;
    if (number && e.number() == err::TypeMismatch && !pastEveryAmount)
        return Error(e.number(), QStringLiteral("%1“%2”不是数字！").arg(caption, text));
    if (number && (e.number() == 6 || pastEveryAmount)) {
        const bool money = f.kind == ValueKind::Currency || f.kind == ValueKind::Decimal6;
        // A refusal of what was given, as the boxes' are (13).
        return Error(err::TypeMismatch, QStringLiteral("%1“%2”超出%3的范围（溢出）！")
                                     .arg(caption, text, money ? QStringLiteral("金额") : QStringLiteral("数值")));
    }
    // Keeps the original error number and words, and only puts the caption in front.
    return Error(e.number(), QStringLiteral("%1：%2").arg(caption, e.description()));
}

}  // namespace

// ---------------------------------------------------------------- Field

namespace {
// Needs neither an open set nor a current row, so the properties of fields can be read between
// Append and Open.
const detail::FieldInfo &infoOf(const std::shared_ptr<RowSet> &set, int i)
{
    if (!set || i < 0 || i >= set->columnCount()) notFound(QString::number(i));
    return set->fields[size_t(i)];
}
}  // namespace

// These getters look the column up through m_rs->m_set at the time of the call. A Field kept
// across a Requery therefore describes whatever column has the same index in the new set.
QString Field::Name() const { return infoOf(m_rs->m_set, m_index).name; }
DataType Field::Type() const { return infoOf(m_rs->m_set, m_index).type; }
int Field::DefinedSize() const { return infoOf(m_rs->m_set, m_index).definedSize; }
int Field::Precision() const { return infoOf(m_rs->m_set, m_index).precision; }
int Field::NumericScale() const { return infoOf(m_rs->m_set, m_index).scale; }
int Field::Attributes() const { return infoOf(m_rs->m_set, m_index).attributes; }
QVariant Field::Value() const { return m_rs->value(m_index); }
void Field::setValue(const QVariant &v) const { m_rs->setValue(m_index, v); }
QVariant Field::OriginalValue() const { return m_rs->originalValue(m_index); }
bool Field::isNull() const { return db::isNull(Value()); }

// Null gives a null QString rather than an error, and text is returned untouched instead of going
// through valueText.
QString Field::toString() const
{
    const QVariant v = Value();
    if (db::isNull(v)) return {};
    if (v.typeId() == QMetaType::QString) return v.toString();
    return valueText(v);
}

// Null reads as 0 here, as it reads as 0.0, false or an empty value in the conversions below, so a
// caller who must tell null from zero asks isNull() first.
int Field::toInt() const
{
    const QVariant v = Value();
    return db::isNull(v) ? 0 : coerceValue(v, ValueKind::Int).toInt();
}

qint64 Field::toLongLong() const
{
    const QVariant v = Value();
    return db::isNull(v) ? 0 : coerceValue(v, ValueKind::Int64).toLongLong();
}

double Field::toDouble() const
{
    const QVariant v = Value();
    return db::isNull(v) ? 0.0 : coerceValue(v, ValueKind::Double).toDouble();
}

Currency Field::toCurrency() const
{
    return Currency::fromVariant(Value());
}

Decimal6 Field::toDecimal6() const
{
    return Decimal6::fromVariant(Value());
}

bool Field::toBool() const
{
    const QVariant v = Value();
    return db::isNull(v) ? false : coerceValue(v, ValueKind::Bool).toBool();
}

QDate Field::toDate() const
{
    const QVariant v = Value();
    return db::isNull(v) ? QDate() : coerceValue(v, ValueKind::Date).toDate();
}

QDateTime Field::toDateTime() const
{
    const QVariant v = Value();
    return db::isNull(v) ? QDateTime() : coerceValue(v, ValueKind::DateTime).toDateTime();
}

QByteArray Field::toByteArray() const
{
    const QVariant v = Value();
    return db::isNull(v) ? QByteArray() : v.toByteArray();
}

// ---------------------------------------------------------------- FieldList

int FieldList::Count() const
{
    return m_rs->m_set ? m_rs->m_set->columnCount() : 0;
}

Field FieldList::Item(int index) const
{
    if (index < 0 || index >= Count()) notFound(QString::number(index));
    return Field(m_rs, index);
}

Field FieldList::Item(QAnyStringView name) const
{
    return Field(m_rs, m_rs->fieldIndexOrThrow(name));
}

int FieldList::indexOf(QAnyStringView name) const
{
    return m_rs->fieldIndex(name);
}

// Builds the columns of an in-memory recordset before Open(). The set must still be closed, since
// rows are laid out by the column count, and names must differ by more than letter case.
void FieldList::Append(const QString &name, DataType type, int definedSize, int attributes, int precision,
                       int numericScale)
{
    if (!m_rs->m_set) m_rs->m_set = std::make_shared<RowSet>();
    RowSet &set = *m_rs->m_set;
    if (set.open) throw Error(errc::ObjectOpen, QStringLiteral("对象打开时，不允许操作：记录集打开后不能再添加字段。"));
    if (name.trimmed().isEmpty()) throw Error(errc::InvalidArgument, QStringLiteral("字段名不能为空。"));
    for (const auto &f : set.fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            throw Error(errc::InvalidArgument, QStringLiteral("字段“%1”已经存在。").arg(name));
    detail::FieldInfo f;
    f.name = name;
    f.type = type;
    // The kind decides how setValue converts and checks values, and it depends on the scale as
    // well as the type.
    f.kind = valueKindOf(type, numericScale);
    f.definedSize = definedSize;
    f.precision = precision;
    f.scale = numericScale;
    f.attributes = attributes;
    set.fields.push_back(std::move(f));
    // The name index is rebuilt after each column, so lookups by name already work before the set
    // is opened.
    set.index.build(set.fields);
}

// ---------------------------------------------------------------- Recordset

Recordset::Recordset()
    : m_set(std::make_shared<RowSet>())
{
}

Recordset::~Recordset() = default;
// Moving leaves the source with a null m_set, which is why so many methods test the pointer before
// using it.
Recordset::Recordset(Recordset &&other) noexcept = default;
Recordset &Recordset::operator=(Recordset &&other) noexcept = default;

// The common gate: it throws unless a set is present and open, so code after it may use *m_set
// freely.
RowSet &Recordset::openSet() const
{
    if (!m_set || !m_set->open) closed();
    return *m_set;
}

// Points the cursor at a set and resets everything that belongs to the cursor alone: view, filter,
// sort and edit. An edit in progress is forgotten, not written, so callers that want it kept call
// finishEdit() first.
void Recordset::adopt(std::shared_ptr<RowSet> set)
{
    m_set = std::move(set);
    // With no filter or sort, slot and row numbers are the same and m_view stays empty.
    m_identity = true;
    m_view.clear();
    m_viewVisible = 0;
    // Taking the set's present counters means the next sync() finds nothing to do.
    m_seenRows = m_set->rowCount();
    m_seenRebuild = m_set->rebuildGen;
    m_seenRemove = m_set->removeGen;
    m_filter.clear();
    m_criteria.reset();
    m_sort.clear();
    m_sortKeys.clear();
    m_editRow = -1;
    m_adding = false;
    // Must come last, as it reads m_identity and the new set. An empty set gives 0, which equals
    // slotCount() and so is EOF.
    m_pos = nextVisible(-1);
}

// Wraps fetched results without a connection argument or a way to edit them. Later result sets are
// queued in `more` for NextRecordset and get the same read-only lock, because each becomes a
// recordset of its own.
std::shared_ptr<Recordset> Recordset::readOnly(detail::Results &r)
{
    std::shared_ptr<RowSet> first = r.isSelect ? r.sets.front() : r.main;
    if (r.sets.size() > 1)
        first->more = std::make_shared<std::deque<std::shared_ptr<RowSet>>>(r.sets.begin() + 1, r.sets.end());
    first->lock = LockType::ReadOnly;
    if (first->more)
        for (auto &s : *first->more) s->lock = LockType::ReadOnly;
    if (!r.isSelect) first->open = false;
    auto rs = std::make_shared<Recordset>();
    rs->adopt(std::move(first));
    return rs;
}

// Runs the statement and adopts its result. m_set is replaced only at the end, so if the statement
// fails the recordset still has the set it had before the call.
void Recordset::openOn(const QString &sql, std::shared_ptr<detail::ConnectionImpl> conn, const QVariantList &params,
                       db::LockType lock)
{
    // Must be read before adopt(), since the fetched set is a new object and would lose a table
    // name set before opening.
    const QString uniqueTable = m_set ? m_set->uniqueTable : QString();
    detail::Results r = detail::runAndFetch(conn, sql, params);
    std::shared_ptr<RowSet> first = r.isSelect ? r.sets.front() : r.main;
    if (r.sets.size() > 1) {
        // With three result sets, the first becomes this recordset and the other two wait in
        // `more`.
        auto rest = std::make_shared<std::deque<std::shared_ptr<RowSet>>>(r.sets.begin() + 1, r.sets.end());
        for (auto &s : *rest) s->lock = lock;
        first->more = std::move(rest);
    }
    first->lock = lock;
    // Kept so that Requery can run the same statement again.
    first->params = params;
    first->uniqueTable = uniqueTable;
    if (!r.isSelect) first->open = false;   // a statement without rows leaves the recordset closed
    adopt(std::move(first));
}

void Recordset::Open(const QString &sql, Connection &connection, const QVariantList &params, db::LockType lock)
{
    if (isOpen()) throw Error(errc::ObjectOpen, QStringLiteral("对象打开时，不允许操作：记录集已经打开。"));
    if (!connection.isOpen()) closed();
    openOn(sql, connection.impl(), params, lock);
}

void Recordset::Open(const QString &sql, const QString &connectionString, const QVariantList &params,
                     db::LockType lock)
{
    if (isOpen()) throw Error(errc::ObjectOpen, QStringLiteral("对象打开时，不允许操作：记录集已经打开。"));
    auto conn = std::make_shared<detail::ConnectionImpl>();
    // The connection is created for this recordset alone, with the timeout taken from the
    // connection string.
    detail::openAsked(*conn, connectionString, ConnectionString(connectionString).connectionTimeout());
    openOn(sql, std::move(conn), params, lock);
}

void Recordset::Open()
{
    if (isOpen()) throw Error(errc::ObjectOpen, QStringLiteral("对象打开时，不允许操作：记录集已经打开。"));
    if (!m_set || m_set->fields.empty())
        throw Error(errc::InvalidArgument, QStringLiteral("记录集没有字段，不能打开。"));
    // Opens the same RowSet that Append filled, so its fields and a lock type set beforehand stay
    // in force.
    m_set->open = true;
    adopt(m_set);
}

void Recordset::Close()
{
    if (!isOpen()) closed();
    // A fresh set is put in place instead of marking the old one closed, so clones sharing the old
    // one stay open. A pending edit is not written.
    m_set = std::make_shared<RowSet>();
    adopt(m_set);
}

void Recordset::Requery()
{
    RowSet &set = openSet();
    if (!set.conn || !set.conn->isOpen() || set.source.isEmpty())
        throw Error(errc::NotUpdatable, QStringLiteral("记录集没有连接到数据库，不能重新查询。"));
    // Everything needed is copied out first: replacing m_set below may destroy the old RowSet, and
    // `set` would then refer to freed memory.
    const QString filter = m_filter, sort = m_sort;
    const auto conn = set.conn;
    const QString sql = set.source;
    const QVariantList params = set.params;
    const db::LockType lock = set.lock;
    const QString uniqueTable = set.uniqueTable;
    m_editRow = -1;
    m_set = std::make_shared<RowSet>();   // clones keep the rows they had
    // openOn picks the unique table up from the current set, so the empty one has to carry it.
    m_set->uniqueTable = uniqueTable;
    openOn(sql, conn, params, lock);
    // adopt() has cleared the filter and sort; both are parsed again against the new columns. The
    // cursor ends on the first visible row, not on the row it was on before.
    if (!filter.isEmpty()) setFilter(filter);
    if (!sort.isEmpty()) setSort(sort);
}

ObjectState Recordset::State() const
{
    return m_set && m_set->open ? ObjectState::Open : ObjectState::Closed;
}

QString Recordset::Source() const
{
    return m_set ? m_set->source : QString();
}

db::LockType Recordset::LockType() const
{
    return m_set ? m_set->lock : db::LockType::Optimistic;
}

// The lock lives in the shared set, so changing it affects the clones too.
void Recordset::setLockType(db::LockType lock)
{
    if (!m_set) m_set = std::make_shared<RowSet>();
    m_set->lock = lock;
}

QString Recordset::UniqueTable() const
{
    return m_set ? m_set->uniqueTable : QString();
}

void Recordset::setUniqueTable(const QString &table)
{
    if (!m_set) m_set = std::make_shared<RowSet>();
    m_set->uniqueTable = table.trimmed();
    // The stored table goes with the old name, so it is dropped when the name changes.
    m_set->table.reset();
}

void Recordset::setActiveConnection(Connection &connection)
{
    if (!m_set) m_set = std::make_shared<RowSet>();
    m_set->conn = connection.impl();
}

// The rows stay usable. Without a connection Update only keeps changes in memory and UpdateBatch
// accepts them as they are. Clones share the set and are detached with it.
void Recordset::Detach()
{
    if (m_set) m_set->conn.reset();
}

bool Recordset::isConnected() const
{
    return m_set && m_set->conn && m_set->conn->isOpen();
}

// ---- cursor internals ----

int Recordset::slotCount() const
{
    // A slot is a place in this cursor's view and a row is an index into the RowSet. Slots include
    // rows deleted since the view was built, so this can exceed visibleInView().
    return m_identity ? m_set->rowCount() : int(m_view.size());
}

int Recordset::rowAt(int slot) const
{
    return m_identity ? slot : m_view[size_t(slot)];
}

bool Recordset::visibleAt(int slot) const
{
    return detail::isVisible(m_set->states[size_t(rowAt(slot))]);
}

int Recordset::visibleInView() const
{
    return m_identity ? m_set->visibleCount : m_viewVisible;
}

// Returns the first visible slot after the given one, or slotCount(), which stands for EOF.
// Passing -1 starts from the top.
int Recordset::nextVisible(int slot) const
{
    const int n = slotCount();
    for (int s = std::max(slot + 1, 0); s < n; ++s)
        if (visibleAt(s)) return s;
    return n;
}

// The mirror of nextVisible: passing slotCount() finds the last visible slot, and -1 stands for
// BOF.
int Recordset::prevVisible(int slot) const
{
    for (int s = std::min(slot, slotCount()) - 1; s >= 0; --s)
        if (visibleAt(s)) return s;
    return -1;
}

// Gives -1 when the row is not in the view. A slot that is found may still hold a deleted row, so
// callers that need a live one also check visibleAt. With a filter or sort this is a linear
// search.
int Recordset::slotOf(db::Bookmark row) const
{
    if (m_identity) return row >= 0 && row < m_set->rowCount() ? row : -1;
    const auto it = std::find(m_view.begin(), m_view.end(), row);
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

// Brings this view up to date with the shared set by comparing counters, and does next to nothing
// when they agree. It must run before m_pos, m_view or the visible count is relied on.
void Recordset::sync() const
{
    RowSet &set = *m_set;
    if (m_seenRebuild != set.rebuildGen) {
        // A rebuild also takes over the row and removal counters, so nothing is left to do after
        // it.
        rebuildView();
        return;
    }
    if (m_seenRows < set.rowCount()) {
        // Rows added through a clone join the end of this view.
        if (!m_identity) {
            // If 5 rows were seen and there are now 7, rows 5 and 6 are appended whether or not
            // they match the filter or sort; the next rebuild puts them where they belong.
            for (int r = m_seenRows; r < set.rowCount(); ++r) {
                m_view.push_back(r);
                if (detail::isVisible(set.states[size_t(r)])) ++m_viewVisible;
            }
        }
        m_seenRows = set.rowCount();
    }
    if (m_seenRemove != set.removeGen) {
        // Removed rows keep their slots; only the count is taken again, from scratch, so rows
        // appended just above are not counted twice.
        if (!m_identity)
            m_viewVisible = int(std::count_if(m_view.begin(), m_view.end(),
                                              [&](int r) { return detail::isVisible(set.states[size_t(r)]); }));
        m_seenRemove = set.removeGen;
    }
}

void Recordset::rebuildView() const
{
    RowSet &set = *m_set;
    // The position must be turned into a row number while the old view still stands, because slot
    // numbers change below.
    const int n = slotCount();
    const int current = (m_pos >= 0 && m_pos < n) ? rowAt(m_pos) : -1;
    const bool atEof = m_pos >= n;
    if (!m_criteria && m_sortKeys.empty()) {
        m_identity = true;
        m_view = {};
    } else {
        m_identity = false;
        m_view.clear();
        for (int r = 0; r < set.rowCount(); ++r) {
            if (!detail::isVisible(set.states[size_t(r)])) continue;
            if (m_criteria && !m_criteria->matches(set.row(r))) continue;
            m_view.push_back(r);
        }
        if (!m_sortKeys.empty()) {
            // The first key that differs decides, and the stable sort keeps rows equal in every
            // key in row order.
            std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
                const QVariant *ra = set.row(a), *rb = set.row(b);
                for (const auto &[f, desc] : m_sortKeys) {
                    const int c = detail::compareValues(ra[f], rb[f]);
                    if (c != 0) return desc ? c > 0 : c < 0;
                }
                return false;
            });
        }
        m_viewVisible = int(m_view.size());
    }
    m_seenRows = set.rowCount();
    m_seenRebuild = set.rebuildGen;
    m_seenRemove = set.removeGen;
    // The cursor follows its row to the new slot. If that row is no longer in the view, or the
    // cursor was at EOF, it goes to EOF; otherwise it stays at BOF.
    const int s = current >= 0 ? slotOf(current) : -1;
    if (s >= 0) m_pos = s;
    else if (current >= 0 || atEof) m_pos = slotCount();
    else m_pos = -1;
}

// For reading and changing values: a deleted row under the cursor counts as no current record.
int Recordset::currentRow() const
{
    const int r = currentRowAny();
    if (!detail::isVisible(m_set->states[size_t(r)])) noCurrentRecord();
    return r;
}

// Accepts a deleted row under the cursor, which Status, Bookmark and originalValue still have to
// describe.
int Recordset::currentRowAny() const
{
    openSet();
    sync();
    if (m_pos < 0 || m_pos >= slotCount()) noCurrentRecord();
    return rowAt(m_pos);
}

int Recordset::fieldIndexOrThrow(QAnyStringView name) const
{
    const int i = fieldIndex(name);
    if (i < 0) notFound(name);
    return i;
}

void Recordset::checkField(int index) const
{
    if (!m_set || index < 0 || index >= m_set->columnCount()) notFound(QString::number(index));
}

// Also throws when the set is closed, so callers may use *m_set directly afterwards.
void Recordset::checkUpdatable() const
{
    if (openSet().lock == db::LockType::ReadOnly)
        throw Error(errc::NotUpdatable,
                    QStringLiteral("当前记录集不支持更新。这可能是提供者的限制，也可能是选定锁定类型的限制。"));
}

// ---- fields ----

int Recordset::fieldIndex(QAnyStringView name) const
{
    return m_set ? m_set->index.find(name) : -1;
}

// Does not check the index; both value() overloads do so before calling.
QVariant Recordset::readValue(int index) const
{
    const int r = currentRow();
    return m_set->row(r)[index];
}

QVariant Recordset::value(int index) const
{
    checkField(index);
    return readValue(index);
}

QVariant Recordset::value(QAnyStringView name) const
{
    return readValue(fieldIndexOrThrow(name));
}

void Recordset::setValue(QAnyStringView name, const QVariant &v)
{
    setValue(fieldIndexOrThrow(name), v);
}

void Recordset::setValue(int index, const QVariant &v)
{
    checkField(index);
    checkUpdatable();
    const int r = currentRow();
    RowSet &set = *m_set;
    const detail::FieldInfo &field = set.fields[size_t(index)];
    // Null carries no decimals, so it skips this check. Both the check and the conversion come
    // before beginEdit, so a refused value leaves the row and the edit state untouched.
    if (!db::isNull(v)) refuseLostDecimals(field, v);
    QVariant value;
    try {
        value = coerceValue(v, field.kind);
    } catch (const Error &e) {
        throw fieldRefusal(field, v, e);
    }
    // Takes the snapshot for CancelUpdate, so it must precede every change to the row. If another
    // row was being edited, that one is finished first, which may write to the database and throw.
    beginEdit(r);
    // The edit entry holds the values CancelBatch restores, so it has to exist before the new
    // value is stored.
    detail::RowEdit &edit = set.editOf(r);
    // A New row stays New however often it is changed.
    if (set.states[size_t(r)] == RowState::Unmodified) set.states[size_t(r)] = RowState::Modified;
    edit.touched[size_t(index)] = true;
    set.row(r)[index] = value;
}

QVariant Recordset::originalValue(int index) const
{
    checkField(index);
    const int r = currentRowAny();
    const auto it = m_set->edits.find(r);
    // Without an edit entry nothing has changed and the present value is the original; a New row
    // has no original, so it gives null.
    if (it != m_set->edits.end()) return it->second.original[size_t(index)];
    if (m_set->states[size_t(r)] == RowState::New) return {};
    return m_set->row(r)[index];
}

// ---- position ----

bool Recordset::Eof() const
{
    openSet();
    sync();
    // With no visible row both Eof and Bof are true, whatever m_pos says, for example after the
    // last remaining row was deleted.
    return m_pos >= slotCount() || visibleInView() == 0;
}

bool Recordset::Bof() const
{
    openSet();
    sync();
    return m_pos < 0 || visibleInView() == 0;
}

void Recordset::MoveFirst()
{
    openSet();
    // If the pending edit cannot be written this throws before m_pos changes, so the cursor stays
    // where it was. The other moves rely on the same order.
    finishEdit();
    sync();
    m_pos = nextVisible(-1);
}

void Recordset::MoveLast()
{
    openSet();
    finishEdit();
    sync();
    m_pos = prevVisible(slotCount());
    // When nothing is visible the cursor rests at EOF, the same place MoveFirst leaves it.
    if (m_pos < 0) m_pos = slotCount();
}

void Recordset::MoveNext()
{
    // Stepping past the last row to EOF is allowed; a further step throws. From BOF it goes to the
    // first visible row.
    if (Eof()) noCurrentRecord();
    finishEdit();
    sync();
    m_pos = nextVisible(m_pos);
}

void Recordset::MovePrevious()
{
    if (Bof()) noCurrentRecord();
    finishEdit();
    sync();
    m_pos = prevVisible(m_pos);
}

void Recordset::Move(int n, std::optional<db::Bookmark> start)
{
    openSet();
    finishEdit();
    sync();
    int s = m_pos;
    if (start) {
        // The bookmark may name a row deleted meanwhile; it still serves as a starting point for
        // counting.
        s = slotOf(*start);
        if (s < 0) throw Error(errc::InvalidArgument, QStringLiteral("书签无效。"));
    } else if ((n > 0 && Eof()) || (n < 0 && Bof())) {
        noCurrentRecord();
    }
    // Counts visible rows and stops at either end without an error. With five visible rows and the
    // cursor on slot 3, n = 4 goes to slot 4, then to 5, which is EOF, and stops there.
    for (; n > 0 && s < slotCount(); --n) s = nextVisible(s);
    for (; n < 0 && s >= 0; ++n) s = prevVisible(s);
    m_pos = s;
}

int Recordset::RecordCount() const
{
    openSet();
    sync();
    return visibleInView();
}

int Recordset::AbsolutePosition() const
{
    openSet();
    sync();
    if (m_pos < 0) return Position::BOF;
    if (m_pos >= slotCount()) return Position::EOF_;
    if (!visibleAt(m_pos)) return Position::Unknown;
    if (visibleInView() == slotCount()) return m_pos + 1;
    // The position is 1-based and skips hidden rows: with four slots, slot 1 deleted and the
    // cursor on slot 3, the result is 3.
    int n = 0;
    for (int s = 0; s <= m_pos; ++s)
        if (visibleAt(s)) ++n;
    return n;
}

void Recordset::setAbsolutePosition(int position)
{
    openSet();
    finishEdit();
    sync();
    if (position < 1 || position > visibleInView())
        throw Error(errc::InvalidArgument, QStringLiteral("记录位置 %1 超出范围。").arg(position));
    if (visibleInView() == slotCount()) {
        m_pos = position - 1;
        return;
    }
    // The reverse count: with slot 1 of four deleted, position 2 lands on slot 2.
    int s = -1;
    for (int n = 0; n < position; ++n) s = nextVisible(s);
    m_pos = s;
}

// The bookmark is the row number in the shared set, so it survives filtering and sorting and also
// works in clones. Requery fetches a new set, whose row numbers are unrelated.
db::Bookmark Recordset::Bookmark() const
{
    return currentRowAny();
}

void Recordset::setBookmark(db::Bookmark bookmark)
{
    openSet();
    finishEdit();
    sync();
    const int s = slotOf(bookmark);
    if (s < 0 || !visibleAt(s)) throw Error(errc::InvalidArgument, QStringLiteral("书签无效。"));
    m_pos = s;
}

// ---- filter, sort, find ----

QString Recordset::Filter() const
{
    return m_filter;
}

void Recordset::setFilter(const QString &criteria)
{
    RowSet &set = openSet();
    finishEdit();
    sync();
    const QString text = criteria.trimmed();
    // If the text does not parse this throws before anything is assigned, leaving the previous
    // filter in force. Blank text removes the filter.
    m_criteria = text.isEmpty() ? nullptr : std::shared_ptr<detail::Criteria>(detail::Criteria::parse(text, set));
    m_filter = text;
    rebuildView();
    // Overrides the position rebuildView kept: a new filter starts at the first matching row.
    m_pos = nextVisible(-1);
}

QString Recordset::Sort() const
{
    return m_sort;
}

void Recordset::setSort(const QString &keys)
{
    RowSet &set = openSet();
    finishEdit();
    sync();
    // Parsed into a local list first, so an error in the keys leaves the old sort untouched.
    std::vector<std::pair<int, bool>> parsed;
    for (const auto &k : detail::parseSort(keys, set)) parsed.emplace_back(k.field, k.descending);
    m_sortKeys = std::move(parsed);
    m_sort = keys.trimmed();
    rebuildView();
    m_pos = nextVisible(-1);
}

// The search includes the starting row itself, so finding the next match after a hit needs
// skipRows = 1. A failed search moves the cursor to EOF going forward or BOF going backward. The
// recordset's filter is not changed.
bool Recordset::Find(const QString &criterion, int skipRows, SearchDirection direction,
                     std::optional<db::Bookmark> start)
{
    RowSet &set = openSet();
    finishEdit();
    sync();
    const auto criteria = detail::Criteria::parse(criterion, set);
    int s = m_pos;
    if (start) {
        s = slotOf(*start);
        if (s < 0) throw Error(errc::InvalidArgument, QStringLiteral("书签无效。"));
    }
    const int n = slotCount();
    if (direction == SearchDirection::Forward) {
        // From BOF or a deleted row, step to a visible row first, so that skipRows counts from a
        // real record.
        if (s < 0 || (s < n && !visibleAt(s))) s = nextVisible(s);
        for (int k = 0; k < skipRows && s < n; ++k) s = nextVisible(s);
        for (; s < n; s = nextVisible(s)) {
            if (criteria->matches(set.row(rowAt(s)))) {
                m_pos = s;
                return true;
            }
        }
        m_pos = n;
        return false;
    }
    if (s >= n || (s >= 0 && !visibleAt(s))) s = prevVisible(s);
    for (int k = 0; k < skipRows && s >= 0; ++k) s = prevVisible(s);
    for (; s >= 0; s = prevVisible(s)) {
        if (criteria->matches(set.row(rowAt(s)))) {
            m_pos = s;
            return true;
        }
    }
    m_pos = -1;
    return false;
}

Recordset Recordset::Clone()
{
    openSet();
    // Finishes the edit first so the clone does not begin with a half-made row. The clone shares
    // rows and pending changes but starts on the first visible row without filter or sort.
    finishEdit();
    Recordset c;
    c.adopt(m_set);
    return c;
}

std::shared_ptr<Recordset> Recordset::ClonePtr()
{
    return std::make_shared<Recordset>(Clone());
}

// ---- changes ----

void Recordset::beginEdit(int row)
{
    // Further changes to the same row keep the first snapshot, so CancelUpdate undoes all of them
    // together.
    if (m_editRow == row) return;
    if (m_editRow >= 0) finishEdit();
    RowSet &set = *m_set;
    m_snapshot.assign(set.row(row), set.row(row) + set.columnCount());
    m_snapshotState = quint8(set.states[size_t(row)]);
    const auto it = set.edits.find(row);
    // A row changed and kept in an earlier batch edit already has an entry. Saving it lets
    // CancelUpdate go back to that earlier state rather than to the original values.
    m_snapshotHadEdit = it != set.edits.end();
    if (m_snapshotHadEdit) {
        m_snapshotOriginal = it->second.original;
        m_snapshotTouched = it->second.touched;
    }
    m_editRow = row;
    m_adding = false;
}

void Recordset::finishEdit()
{
    if (m_editRow >= 0) Update();
}

void Recordset::Update()
{
    RowSet &set = openSet();
    if (m_editRow < 0) return;
    // With another lock type, or no open connection, nothing is written here: the row state and
    // edit entry stay in the set for UpdateBatch.
    if (set.lock == db::LockType::Optimistic && set.conn && set.conn->isOpen())
        detail::writeRow(set, m_editRow);   // on failure the edit stays in progress
    m_editRow = -1;
    m_adding = false;
}

void Recordset::CancelUpdate()
{
    RowSet &set = openSet();
    if (m_editRow < 0) return;
    const int r = m_editRow;
    m_editRow = -1;
    if (m_adding) {
        m_adding = false;
        set.edits.erase(r);
        // The row is marked and not erased, because row numbers serve as bookmarks and as entries
        // in every view.
        markRemoved(r, quint8(RowState::Gone));
        // Returns to the row that was current before AddNew, or to EOF if there was none or it is
        // no longer visible.
        const int s = m_beforeAdd >= 0 ? slotOf(m_beforeAdd) : -1;
        m_pos = (s >= 0 && visibleAt(s)) ? s : slotCount();
        return;
    }
    std::copy(m_snapshot.begin(), m_snapshot.end(), set.row(r));
    set.states[size_t(r)] = RowState(m_snapshotState);
    // The edit entry must go back with the values, or the row would still look changed in columns
    // that were just restored.
    if (m_snapshotHadEdit) {
        auto &e = set.edits[r];
        e.original = m_snapshotOriginal;
        e.touched = m_snapshotTouched;
    } else {
        set.edits.erase(r);
    }
}

void Recordset::AddNew()
{
    checkUpdatable();
    RowSet &set = *m_set;
    finishEdit();
    sync();
    // Kept as a row number, since slots may change before CancelUpdate needs it.
    m_beforeAdd = (m_pos >= 0 && m_pos < slotCount() && visibleAt(m_pos)) ? rowAt(m_pos) : -1;
    const int r = set.appendRow();
    set.editOf(r);
    // The row joins this view at once, even if it does not match the filter. Advancing m_seenRows
    // below keeps sync() from adding it a second time.
    if (!m_identity) {
        m_view.push_back(r);
        ++m_viewVisible;
    }
    m_seenRows = set.rowCount();
    m_pos = m_identity ? r : int(m_view.size()) - 1;
    beginEdit(r);
    // Set after beginEdit, which clears the flag.
    m_adding = true;
}

void Recordset::markRemoved(int row, quint8 state)
{
    RowSet &set = *m_set;
    // Asked before setState, which may advance removeGen. If this view was up to date, its count
    // is adjusted by one here; if not, the counters stay apart and the next sync() counts afresh.
    const bool synced = m_seenRemove == set.removeGen;
    const bool wasVisible = detail::isVisible(set.states[size_t(row)]);
    set.setState(row, RowState(state));
    if (wasVisible && synced) {
        if (!m_identity) --m_viewVisible;
        m_seenRemove = set.removeGen;
    }
}

void Recordset::removeRow(int row, bool write)
{
    RowSet &set = *m_set;
    const RowState before = set.states[size_t(row)];
    // A New row is simply dropped, without a write to the database.
    if (before == RowState::New) {
        set.edits.erase(row);
        markRemoved(row, quint8(RowState::Gone));
        return;
    }
    const bool hadEdit = set.edits.count(row) > 0;
    // Keeps the row's values before it is marked, so CancelBatch can bring it back.
    set.editOf(row);
    markRemoved(row, quint8(RowState::Deleted));
    if (!write) return;
    try {
        detail::writeRow(set, row);
    } catch (const Error &) {
        set.setState(row, before);   // back in every view
        // Removes only an entry made by this call; one from an earlier edit still describes
        // changes waiting to be saved.
        if (!hadEdit) set.edits.erase(row);
        throw;
    }
}

void Recordset::Delete()
{
    checkUpdatable();
    const int r = currentRow();
    // Deleting a row that is still being added is the same as cancelling it.
    if (m_editRow == r && m_adding) {
        CancelUpdate();
        return;
    }
    // Unsaved changes to the row being deleted are dropped instead of written first.
    if (m_editRow == r) CancelUpdate();
    else finishEdit();
    RowSet &set = *m_set;
    // The cursor stays on the deleted slot: reading a value there throws until the caller moves.
    // When nothing is written, the row waits as Deleted for UpdateBatch or CancelBatch.
    removeRow(r, set.lock == db::LockType::Optimistic && set.conn && set.conn->isOpen());
}

void Recordset::UpdateBatch()
{
    RowSet &set = openSet();
    finishEdit();
    if (set.conn && set.conn->isOpen()) {
        detail::writeBatch(set);
        return;
    }
    // In memory only: the changes become the rows as they are.
    for (int r = 0; r < set.rowCount(); ++r) {
        // States are assigned directly because visibility does not change: New and Modified rows
        // stay visible and Deleted ones stay hidden, so no view has to recount.
        RowState &s = set.states[size_t(r)];
        if (s == RowState::New || s == RowState::Modified) s = RowState::Unmodified;
        else if (s == RowState::Deleted) s = RowState::Gone;
    }
    set.edits.clear();
}

void Recordset::CancelBatch()
{
    RowSet &set = openSet();
    // Comes before the loop because CancelUpdate may erase an entry of set.edits, and the loop
    // then deals with what earlier edits left.
    if (m_editRow >= 0) CancelUpdate();
    // The edits belong to the shared set, so changes made through clones are undone as well.
    for (auto &[r, e] : set.edits) {
        switch (set.states[size_t(r)]) {
        case RowState::New:
            set.setState(r, RowState::Gone);
            break;
        case RowState::Modified:
        case RowState::Deleted:
            std::copy(e.original.begin(), e.original.end(), set.row(r));
            set.setState(r, RowState::Unmodified);
            break;
        default:
            break;
        }
    }
    set.edits.clear();
    // Restored and dropped rows change the visible count, which has to be right before the cursor
    // is checked. If its row is gone, the cursor goes to the first visible one.
    sync();
    if (m_pos < 0 || m_pos >= slotCount() || !visibleAt(m_pos)) m_pos = nextVisible(-1);
}

RecordStatus Recordset::Status() const
{
    const int r = currentRowAny();
    return statusOf(m_set->states[size_t(r)]);
}

std::shared_ptr<Recordset> Recordset::NextRecordset()
{
    RowSet &set = openSet();
    if (!set.more || set.more->empty()) return nullptr;
    auto next = set.more->front();
    // The rest of the queue is copied to the next set, while this recordset keeps its own. Calling
    // again here gives the same set again, so walk the results by calling NextRecordset on each
    // one returned, until it gives null.
    next->more = std::make_shared<std::deque<std::shared_ptr<RowSet>>>(set.more->begin() + 1, set.more->end());
    auto rs = std::make_shared<Recordset>();
    rs->adopt(std::move(next));
    return rs;
}

// Passing null goes back to showing the plain field names.
void setFieldCaptions(FieldCaptions captions) { g_fieldCaptions.store(captions); }

}  // namespace zq::db
