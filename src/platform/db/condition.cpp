/*
 * Builds placeholder membership tests and escapes text for LIKE patterns; neither function quotes
 * or checks its input.
 */
#include "db/condition.h"

#include <QStringList>

namespace zq::db {

Condition inList(const QString &column, const QVariantList &values, bool negate)
{
    // SQL rejects an empty "in ()", so a constant stands in; negated, it holds for every row.
    if (values.isEmpty()) return {negate ? QStringLiteral("1=1") : QStringLiteral("1=0"), {}};
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
    return {QStringLiteral("%1 %2in (%3)").arg(column, negate ? QStringLiteral("not ") : QString(),
                                                marks.join(QStringLiteral(", "))),
            values};
}

QString likeLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // "5%_" becomes "5\%\_"; an unescaped backslash would instead escape whatever follows it.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

}  // namespace zq::db
