#pragma once
// What the exchange's copy routines share: rows written by multi-row
// inserts, and lists bound as one JSON value.

#include "db/connection.h"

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

// Rows of one table written by multi-row inserts, a few thousand values a
// statement; flush() writes what is left.
class RowWriter {
public:
    RowWriter(db::Connection &cn, QString table, QStringList columns)
        : m_cn(cn), m_table(std::move(table)), m_columns(std::move(columns))
    {
    }
    void add(const QVariantList &row)
    {
        m_rows << row;
        if (m_rows.size() * m_columns.size() >= 8000) flush();
    }
    void flush()
    {
        if (m_rows.isEmpty()) return;
        const QString one = QLatin1Char('(') + QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
                            + QLatin1Char(')');
        QVariantList params;
        for (const QVariantList &r : m_rows) params += r;
        m_cn.Execute(QStringLiteral("insert into %1 (%2) values %3")
                         .arg(m_table, m_columns.join(QStringLiteral(", ")),
                              QStringList(m_rows.size(), one).join(QStringLiteral(", "))),
                     params);
        m_rows.clear();
    }

private:
    db::Connection &m_cn;
    QString m_table;
    QStringList m_columns;
    QList<QVariantList> m_rows;
};

}  // namespace zq::exchange
