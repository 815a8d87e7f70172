/*
 * Turns a query's result into rows in memory, with a lookup of fields by name, a state per row and
 * the earlier values of changed rows, and tells from the SQL which table a SELECT reads.
 * runAndFetch runs the statement and passes results with rows to fetch, which takes the columns
 * from fieldsOf, builds the name index and stores the values as fromDriver converts them. The
 * RowSet methods then keep states, edit records, visible count and generation counters in step.
 * baseTableOf works on the SQL text alone, without a connection.
 */
#include "db/rowset_p.h"

#include "db/connection_p.h"


namespace zq::db::detail {

namespace {

// The cast to uchar keeps a UTF-8 byte of 0x80 or more from turning negative where char is signed,
// so the range tests of the callers hold.
template <class C>
uint codeOf(C ch)
{
    if constexpr (std::is_same_v<C, QChar> || std::is_same_v<C, QLatin1Char>) return ch.unicode();
    else return uchar(ch);
}

// An FNV-1a hash. A name with no ASCII character keeps the start value, so such names share one
// probe chain and sameName tells them apart.
quint32 foldedHash(QAnyStringView name)
{
    // ASCII letters fold to lower case; other characters do not take part,
    // so "FItemID", u"fitemid" and a UTF-8 literal hash alike.
    quint32 h = 2166136261u;
    name.visit([&h](auto s) {
        for (auto ch : s) {
            uint c = codeOf(ch);
            if (c >= 0x80) continue;
            if (c >= 'A' && c <= 'Z') c |= 0x20;
            h = (h ^ c) * 16777619u;
        }
    });
    return h;
}

// Equal without regard to case; ASCII (every name the code writes) is
// compared here, anything else by Qt's case folding.
bool sameName(const QString &stored, QAnyStringView name)
{
    // False here means "not settled", not "different": a UTF-8 name beyond ASCII has another
    // length than the stored UTF-16 text and must still reach the Qt comparison below.
    const bool ascii = name.visit([&stored](auto s) {
        if (qsizetype(s.size()) != stored.size()) return false;
        const QChar *p = stored.constData();
        for (qsizetype i = 0; i < s.size(); ++i) {
            const uint a = p[i].unicode(), b = codeOf(s[i]);
            if (a >= 0x80 || b >= 0x80) return false;
            if (a == b) continue;
            // Setting bit 0x20 folds letters but also pairs signs such as '@' (0x40) with '`'
            // (0x60); the range test from 'a' to 'z' refuses those pairs.
            if ((a | 0x20) != (b | 0x20) || (a | 0x20) < 'a' || (a | 0x20) > 'z') return false;
        }
        return true;
    });
    return ascii || QAnyStringView::compare(stored, name, Qt::CaseInsensitive) == 0;
}

}  // namespace

// The index holds copies of the names, so it must be built again whenever the fields change.
void NameIndex::build(const std::vector<FieldInfo> &fields)
{
    m_names.clear();
    m_names.reserve(fields.size());
    for (const auto &f : fields) m_names.push_back(f.name);
    // A power of two lets the mask stand in for a modulo, and more than twice as many slots as
    // names leaves empty ones, without which the probe loops would not end. Five names need at
    // least 11 slots and get 16.
    quint32 size = 8;
    while (size < m_names.size() * 2 + 1) size <<= 1;
    m_mask = size - 1;
    m_slots.assign(size, -1);
    for (int i = 0; i < int(m_names.size()); ++i) {
        // find already works on the half-filled table, because the names are all in place and the
        // slots filled so far form complete probe chains.
        if (find(m_names[i]) >= 0) continue;   // a repeated name: the first one answers
        quint32 s = foldedHash(m_names[i]) & m_mask;
        while (m_slots[s] >= 0) s = (s + 1) & m_mask;
        m_slots[s] = i;
    }
}

// Returns -1 for an unknown name and before the first build. An empty slot ends the search, which
// is right because entries are never taken out one by one.
int NameIndex::find(QAnyStringView name) const
{
    if (m_slots.empty()) return -1;
    quint32 s = foldedHash(name) & m_mask;
    while (m_slots[s] >= 0) {
        const int i = m_slots[s];
        if (sameName(m_names[i], name)) return i;
        s = (s + 1) & m_mask;
    }
    return -1;
}

// Growing the vector can move it, so pointers taken from row() before this call must not be used
// after it. Neither generation counter changes; the row count is what shows the new row.
int RowSet::appendRow()
{
    values.resize(values.size() + fields.size());
    states.push_back(RowState::New);
    ++visibleCount;
    return rowCount() - 1;
}

// Call this before changing a value, since the first call copies the current values as the
// originals. Later calls return the same record, so the originals survive repeated edits.
RowEdit &RowSet::editOf(int r)
{
    auto it = edits.find(r);
    if (it != edits.end()) return it->second;
    RowEdit &e = edits[r];
    // A new row has nothing on the server, so its originals are Null whatever values it holds by
    // now.
    if (states[r] == RowState::New) e.original.assign(fields.size(), QVariant());
    else e.original.assign(row(r), row(r) + fields.size());
    e.touched.assign(fields.size(), false);
    return e;
}

// State changes go through here so that the count and counters follow. Modified to Deleted lowers
// visibleCount and raises removeGen; Deleted back to Unmodified raises visibleCount and
// rebuildGen; Unmodified to Modified changes neither. The row keeps its index and values
// throughout.
void RowSet::setState(int r, RowState s)
{
    const bool was = isVisible(states[r]);
    const bool now = isVisible(s);
    states[r] = s;
    if (was && !now) { --visibleCount; ++removeGen; }
    if (!was && now) { ++visibleCount; ++rebuildGen; }
}

// Brings a value to the type its kind calls for, so readers need not ask how the driver delivered
// it.
QVariant fromDriver(QVariant v, ValueKind kind)
{
    // A typed null from the driver becomes the invalid QVariant that stands for Null in a row.
    if (v.isNull()) return {};
    switch (kind) {
    case ValueKind::Currency:
        if (v.typeId() == QMetaType::QString) {
            const QString &text = *static_cast<const QString *>(v.constData());
            if (auto c = numericFromText(text)) return QVariant::fromValue(*c);
            QString digits;   // money text such as "$1,234.50"
            // "$1,234.50" leaves "1234.50" for parse; the minus sign is kept, currency signs and
            // grouping commas drop out.
            for (QChar ch : text)
                if (ch.isDigit() || ch == u'.' || ch == u'-') digits += ch;
            if (auto c = Currency::parse(digits)) return QVariant::fromValue(*c);
            // A Currency field can therefore hold a double, and code reading the stored variant
            // must allow for that type too.
            return QVariant(text.toDouble());   // NaN, Infinity
        }
        if (v.typeId() == QMetaType::Double) return QVariant::fromValue(Currency::fromDouble(v.toDouble()));
        return v;
    case ValueKind::Decimal6:
        if (v.typeId() == QMetaType::QString) {
            const QString &text = *static_cast<const QString *>(v.constData());
            if (auto d = decimal6FromText(text)) return QVariant::fromValue(*d);
            return QVariant(text.toDouble());   // NaN, Infinity
        }
        if (v.typeId() == QMetaType::Double) return QVariant::fromValue(Decimal6::fromDouble(v.toDouble()));
        return v;
    case ValueKind::Double:
        // A value already of the right type is moved, not converted; text that is no number would
        // become 0 here and in the integer cases.
        return v.typeId() == QMetaType::Double ? std::move(v) : QVariant(v.toDouble());
    case ValueKind::Int64:
        return v.typeId() == QMetaType::LongLong ? std::move(v) : QVariant(v.toLongLong());
    case ValueKind::Int:
        return v.typeId() == QMetaType::Int ? std::move(v) : QVariant(v.toInt());
    default:
        return v;
    }
}

// Describes the columns from the result's metadata, without reading a row. In the switch, len and
// prec are working values whose meaning depends on the server type; they are sorted into size,
// precision and scale afterwards.
std::vector<FieldInfo> fieldsOf(const Result &q)
{
    std::vector<FieldInfo> fields;
    const int count = q.columnCount();
    fields.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        FieldInfo fi;
        fi.name = q.columnName(i);
        fi.serverType = q.columnType(i);
        // Length and precision as the driver took them from the size and
        // the type modifier.
        int len = q.columnSize(i);
        int prec = q.columnModifier(i);
        constexpr int varhdrsz = 4;
        switch (fi.serverType) {
        case 1114: case 1184: prec = 3; break;
        case 1700:
            // The modifier packs both numbers, offset by the header size: numeric(18,4) has
            // 1179656, whose upper half gives 18 and whose lower half, less 4, gives 4. With -1
            // there is no declared precision, and scale becomes 0.
            if (prec != -1) {
                len = prec >> 16;
                prec = (prec - varhdrsz) & 0xffff;
            }
            break;
        // For these types the modifier is the length itself, with no header to subtract.
        case 1560: case 1562: len = prec; prec = -1; break;
        default:
            // A varchar(20) arrives with size -1 and modifier 24, which gives length 20. A text
            // column has -1 for both, keeps -1, and is marked Long below.
            if (len == -1 && prec >= varhdrsz) {
                len = prec - varhdrsz;
                prec = -1;
            }
        }
        if (fi.serverType == 1700) {
            fi.precision = len > 0 ? len : 0;
            fi.scale = prec > 0 ? prec : 0;
        } else if (fi.serverType == 1114 || fi.serverType == 1184) {
            fi.definedSize = 16;
            fi.precision = 19;
        } else {
            fi.definedSize = len;
        }
        fi.type = dataTypeOfServerType(fi.serverType, fi.scale);
        fi.kind = valueKindOf(fi.type, fi.scale);
        fi.attributes = FieldAttribute::MayBeNull | FieldAttribute::IsNullable;
        if (len < 0 && (fi.kind == ValueKind::Text || fi.kind == ValueKind::Bytes)) {
            fi.attributes |= FieldAttribute::Long;
            fi.definedSize = 0x7fffffff;
        }
        if (fi.type == DataType::Char || (fi.kind != ValueKind::Text && fi.kind != ValueKind::Bytes))
            fi.attributes |= FieldAttribute::Fixed;
        fields.push_back(std::move(fi));
    }
    return fields;
}

// Replaces the fields, rows and edit records of the set. Connection, source, parameters and the
// generation counters stay as they are. The fields come first, because the index, the kinds and
// the row width derive from them.
void fetch(RowSet &set, Result &q)
{
    set.fields = fieldsOf(q);
    set.index.build(set.fields);
    const int nc = set.columnCount();
    std::vector<ValueKind> kinds;
    for (const auto &f : set.fields) kinds.push_back(f.kind);
    set.values.clear();
    int rows = 0;
    // A negative size means the driver does not know the row count yet; a known one allows a
    // single allocation.
    if (q.size() >= 0) {
        set.values.reserve(size_t(q.size()) * nc);
        while (q.next()) {
            for (int c = 0; c < nc; ++c) set.values.push_back(fromDriver(q.value(c), kinds[c]));
            ++rows;
        }
    } else {
        // Streamed rows: gathered in blocks, then moved once into place, so
        // that a large result is never copied while it grows.
        constexpr size_t blockRows = 2048;
        std::vector<std::vector<QVariant>> blocks;
        while (q.next()) {
            // A block never grows past its reserve: 5000 rows fill two blocks of 2048 and part of
            // a third.
            if (blocks.empty() || blocks.back().size() == blockRows * nc) {
                blocks.emplace_back();
                blocks.back().reserve(blockRows * nc);
            }
            auto &b = blocks.back();
            for (int c = 0; c < nc; ++c) b.push_back(fromDriver(q.value(c), kinds[c]));
            ++rows;
        }
        set.values.reserve(size_t(rows) * nc);
        for (auto &b : blocks) {
            std::move(b.begin(), b.end(), std::back_inserter(set.values));
            b = {};
        }
    }
    set.states.assign(rows, RowState::Unmodified);
    // Edit records are keyed by row index, and those indexes now mean other rows.
    set.edits.clear();
    set.visibleCount = rows;
    set.open = true;
}

Results runAndFetch(const std::shared_ptr<ConnectionImpl> &conn, const QString &sql, const QVariantList &params,
                    int timeout, bool commit, const CommitReread *reread, bool *recovered)
{
    Results r;
    const bool batch = isBatch(sql);
    Result q = commit ? conn->runAndCommit(sql, params, timeout, reread, recovered) : conn->run(sql, params, timeout);
    do {
        if (q.isSelect()) {
            auto set = std::make_shared<RowSet>();
            set->conn = conn;
            set->source = sql;
            set->params = params;
            fetch(*set, q);
            r.sets.push_back(std::move(set));
        } else {
            // In a batch the count of the last statement without rows stays, unless some statement
            // returned rows; then the row count of the first set replaces it below.
            r.rowsAffected = q.numRowsAffected();
        }
    } while (batch && conn->nextResult(q));
    // The first result is finished before the cursor statements below run on the same connection.
    q.finish();

    r.isSelect = !r.sets.empty();
    // Callers get a main set even without rows: it has no fields and is not open, but carries the
    // connection and the statement.
    if (!r.isSelect) {
        r.main = std::make_shared<RowSet>();
        r.main->conn = conn;
        r.main->source = sql;
        r.main->params = params;
        return r;
    }
    r.main = r.sets.front();
    r.rowsAffected = r.main->rowCount();

    // Cursors live until the end of the transaction: outside one they are
    // already gone, and their names are all there is to read.
    std::vector<int> cursorCols;
    for (int c = 0; c < r.main->columnCount(); ++c)
        if (r.main->fields[c].serverType == 1790) cursorCols.push_back(c);
    if (cursorCols.empty() || conn->level() == 0 || r.sets.size() > 1) return r;
    // main holds its own reference, so the row of cursor names outlives this. A row naming two
    // cursors gives two sets; if the names are all Null, sets ends empty while isSelect stays
    // true.
    r.sets.clear();
    for (int row = 0; row < r.main->rowCount(); ++row) {
        for (int c : cursorCols) {
            const QVariant name = r.main->row(row)[c];
            if (isNull(name)) continue;
            // Server-made cursor names such as <unnamed portal 1> contain spaces and are valid
            // only in quotes.
            const QString cursor = quoteIdentifier(name.toString());
            Result fq = conn->run(QStringLiteral("FETCH ALL FROM ") + cursor, {}, timeout);
            auto set = std::make_shared<RowSet>();
            set->conn = conn;
            set->source = sql;
            fetch(*set, fq);
            fq.finish();
            conn->run(QStringLiteral("CLOSE ") + cursor, {}, timeout);
            r.sets.push_back(std::move(set));
        }
    }
    return r;
}

// Doubles inner quotes, so a"b becomes "a""b". A quoted name is matched with case, so it must be
// passed exactly as the server stores it.
QString quoteIdentifier(const QString &name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

namespace {

struct Token {
    QString text;       // as written
    QString upper;      // upper-cased word, empty for punctuation
    // True for quoted identifiers too, but not for string literals.
    bool word = false;
    // Offsets into the statement, end exclusive, so that a name can be cut out exactly as written.
    qsizetype begin = 0, end = 0;
};

// The tokens of a statement outside parentheses (a '(' itself is kept).
std::vector<Token> topLevelTokens(const QString &s)
{
    std::vector<Token> out;
    int depth = 0;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) { ++i; continue; }
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n') ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype e = s.indexOf(QStringLiteral("*/"), i + 2);
            i = e < 0 ? n : e + 2;
            continue;
        }
        Token t;
        t.begin = i;
        // A literal is one token, so keywords and parentheses inside it go unseen; a doubled
        // quote, as in 'it''s', does not end it.
        if (c == u'\'' ) {
            ++i;
            while (i < n) {
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
        } else if (c == u'"') {
            ++i;
            while (i < n) {
                if (s[i] == u'"') {
                    if (i + 1 < n && s[i + 1] == u'"') { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            t.word = true;
        } else if (isWordChar(c)) {
            while (i < n && isWordChar(s[i])) ++i;
            t.word = true;
        } else {
            ++i;
        }
        t.end = i;
        t.text = s.mid(t.begin, t.end - t.begin);
        // A quoted identifier gets no upper-cased word, so a table named "order" is not mistaken
        // for the keyword.
        if (t.word && c != u'"') t.upper = t.text.toUpper();
        // The '(' kept at the top level is what lets baseTableOf tell a function or subquery from
        // a table: "FROM f(1)" gives FROM, f and '('.
        if (c == u'(') {
            if (depth == 0) out.push_back(t);
            ++depth;
            continue;
        }
        if (c == u')') {
            --depth;
            continue;
        }
        if (depth == 0) out.push_back(std::move(t));
    }
    return out;
}

}  // namespace

// Accepts one narrow form, SELECT ... FROM table [alias] followed by a known clause or the end,
// and returns an empty text for the rest. The name comes back with its schema, quotes and case.
QString baseTableOf(const QString &sql)
{
    const std::vector<Token> t = topLevelTokens(sql);
    if (t.empty() || t[0].upper != u"SELECT") return {};
    size_t i = 1;
    if (i < t.size() && t[i].upper == u"DISTINCT") return {};
    for (; i < t.size() && t[i].upper != u"FROM"; ++i)
        if (t[i].upper == u"INTO") return {};
    // Without a FROM the loop stops at the size, so the increment goes past the end and nothing is
    // returned.
    if (++i >= t.size() || !t[i].word) return {};
    if (t[i].upper == u"ONLY") ++i;
    if (i >= t.size() || !t[i].word) return {};
    const qsizetype begin = t[i].begin;
    qsizetype end = t[i].end;
    ++i;
    // Takes one schema qualifier. In a.b.c the second dot is left over, is neither alias nor end,
    // and leads to the empty result.
    if (i + 1 < t.size() && t[i].text == u"." && t[i + 1].word) {
        end = t[i + 1].end;
        i += 2;
    }
    const QString table = sql.mid(begin, end - begin);
    static const QStringList ends = {QStringLiteral("WHERE"), QStringLiteral("ORDER"), QStringLiteral("LIMIT"),
                                     QStringLiteral("OFFSET"), QStringLiteral("FOR"), QStringLiteral("FETCH")};
    // A semicolon counts as the end, so statements after it are not looked at.
    auto endsHere = [&](size_t k) { return k >= t.size() || t[k].text == u";" || ends.contains(t[k].upper); };
    if (endsHere(i)) return table;
    // An alias, with or without AS.
    if (t[i].upper == u"AS") ++i;
    static const QStringList notAlias = {QStringLiteral("JOIN"), QStringLiteral("INNER"), QStringLiteral("LEFT"),
                                         QStringLiteral("RIGHT"), QStringLiteral("FULL"), QStringLiteral("CROSS"),
                                         QStringLiteral("NATURAL"), QStringLiteral("GROUP"), QStringLiteral("HAVING"),
                                         QStringLiteral("UNION"), QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"),
                                         QStringLiteral("WINDOW")};
    if (i < t.size() && t[i].word && !notAlias.contains(t[i].upper) && !ends.contains(t[i].upper)) ++i;
    // "t_Stock s WHERE ..." skips s and returns t_Stock; "t_Stock s JOIN ..." stops at JOIN and
    // "a, b" at the comma, so both return the empty text.
    return endsHere(i) ? table : QString();
}

}  // namespace zq::db::detail
