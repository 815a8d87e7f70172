/*
 * Turns rows into JSON text and inserts them in batches, and reads a table's columns from the
 * PostgreSQL catalog. A row arrives either as values by position, converted cell by cell, or as
 * ready JSON with overrides spliced in. Both paths end in one text buffer, which becomes a single
 * insert once it is large enough. The last batch is sent only when the caller calls flush();
 * destroying the writer sends nothing.
 */
#include "database/rowwriter.h"

#include "db/datatypes.h"
#include "db/recordset.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace zq::database {

namespace {

bool plainName(const QString &name)
{
    // One leading character and up to 62 more keep within PostgreSQL's 63-byte limit for
    // identifiers.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

QString quote(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

}  // namespace

QString jsonText(const QJsonValue &v)
{
    return QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                         : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

QJsonValue jsonCell(const QVariant &v)
{
    if (db::isNull(v)) return QJsonValue(QJsonValue::Null);
    if (db::isExactDecimal(v)) return db::valueText(v);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return v.toInt();
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        // Sent as digits in a string, so 9007199254740993 keeps its last digit even where a JSON
        // number is held as a double.
        return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits identify a double uniquely: 0.1 goes out as
        // 0.10000000000000001 and reads back as the same value.
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::QByteArray:
        return QStringLiteral("\\x") + QString::fromLatin1(v.toByteArray().toHex());
    default:
        return v.toString();
    }
}

TableInfo tableInfo(db::Connection &cn, const QString &table)
{
    TableInfo info;
    if (!plainName(table)) return info;
    info.name = table.toLower();
    auto rs = cn.OpenRecordset(
        QStringLiteral("select a.attname::text, format_type(a.atttypid, a.atttypmod) "
                       "from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                       "join pg_attribute a on a.attrelid = c.oid "
                       "where c.relname = ? and n.nspname = current_schema() and c.relkind in ('r', 'p') "
                       "and a.attnum > 0 and not a.attisdropped and a.attgenerated = '' order by a.attnum"),
        {info.name});
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString column = rs->Fields(0).toString();
        info.columns << column;
        info.types.insert(column, rs->Fields(1).toString());
    }
    return info;
}

QString rowWith(const QString &rowJson, const QJsonObject &over)
{
    const QString row = rowJson.trimmed().isEmpty() ? QStringLiteral("{}") : rowJson.trimmed();
    if (over.isEmpty()) return row;
    const QString add = jsonText(over);
    QString out = row.left(row.size() - 1);   // without its closing brace
    // The comma is needed only after an existing member: {"a":1} with a=2 set over it gives
    // {"a":1,"a":2}, while {} gives {"a":2}.
    if (out.trimmed() != QLatin1String("{")) out += QLatin1Char(',');
    return out + add.mid(1);
}

RowWriter::RowWriter(db::Connection &cn, QString table, QStringList columns)
    : m_cn(cn), m_table(std::move(table)), m_columns(std::move(columns))
{
    for (const QString &c : m_columns) m_keys << c.toLower();
}

void RowWriter::add(const QVariantList &row)
{
    QJsonObject o;
    // A row shorter than the columns is filled up with nulls, and values beyond the last column
    // are ignored.
    for (int i = 0; i < m_keys.size(); ++i) o.insert(m_keys[i], i < row.size() ? jsonCell(row[i]) : QJsonValue());
    append(jsonText(o));
}

void RowWriter::addJson(const QString &rowJson, const QJsonObject &over)
{
    append(rowWith(rowJson, over));
}

// Counts rows times columns, so with 20 columns the 5000th row triggers the flush; a table without
// columns counts as one, which keeps the product growing.
void RowWriter::append(const QString &row)
{
    if (m_count > 0) m_rows += QLatin1Char(',');
    m_rows += row;
    // About 100 000 values or a few megabytes a statement.
    if (++m_count * qMax<qsizetype>(1, m_columns.size()) >= 100000 || m_rows.size() > 4'000'000) flush();
}

void RowWriter::flush()
{
    if (m_count == 0 || m_columns.isEmpty()) {
        m_rows.clear();
        m_count = 0;
        return;
    }
    QStringList quoted;
    for (const QString &c : m_keys) quoted << quote(c);
    const QString columns = quoted.join(QStringLiteral(", "));
    const QString table = quote(m_table.toLower());
    // The same column list names the targets and the selected fields, so their order cannot
    // differ. A listed column absent from a row's JSON is written as null, not as its default, and
    // a key outside the list is ignored.
    m_cn.Execute(QStringLiteral("insert into %1 (%2) select %2 from jsonb_populate_recordset(null::%1, ?::jsonb)")
                     .arg(table, columns),
                 {QLatin1Char('[') + m_rows + QLatin1Char(']')});
    // Cleared only after the insert returns: if Execute throws, the batch stays buffered and the
    // next flush sends it again.
    m_rows.clear();
    m_count = 0;
}

}  // namespace zq::database
