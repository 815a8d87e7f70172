#pragma once
// What the exchange's copy routines share: rows written by multi-row
// inserts, and lists bound as one JSON value.

#include "db/connection.h"
#include "db/datatypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace zq::exchange {

// An array or object as one text, bound as ?::jsonb.
inline QString jsonText(const QJsonValue &v)
{
    return QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                         : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

// A value as the server reads it from JSON into a column of any type:
// exact decimals and dates as text, so nothing is rounded on the way.
inline QJsonValue jsonCell(const QVariant &v)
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
        return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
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

// Rows of one table written by multi-row inserts. Each statement binds its
// rows as one JSON array that the server turns into rows of the table's
// own type (jsonb_populate_recordset): a value bound apiece costs the
// driver and the server far more than the row it carries. flush() writes
// what is left.
class RowWriter {
public:
    RowWriter(db::Connection &cn, QString table, QStringList columns)
        : m_cn(cn), m_table(std::move(table)), m_columns(std::move(columns))
    {
        for (const QString &c : m_columns) m_keys << c.toLower();
    }
    void add(const QVariantList &row)
    {
        QJsonObject o;
        for (int i = 0; i < m_keys.size(); ++i) o.insert(m_keys[i], i < row.size() ? jsonCell(row[i]) : QJsonValue());
        m_rows.append(o);
        if (m_rows.size() * m_columns.size() >= 100000) flush();
    }
    void flush()
    {
        if (m_rows.isEmpty()) return;
        const QString columns = m_columns.join(QStringLiteral(", "));
        m_cn.Execute(QStringLiteral("insert into %1 (%2) select %2 from jsonb_populate_recordset(null::%1, ?::jsonb)")
                         .arg(m_table, columns),
                     {jsonText(m_rows)});
        m_rows = QJsonArray();
    }

private:
    db::Connection &m_cn;
    QString m_table;
    QStringList m_columns, m_keys;
    QJsonArray m_rows;
};

}  // namespace zq::exchange
