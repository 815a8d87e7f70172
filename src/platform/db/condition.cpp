#include "db/condition.h"

#include <QStringList>

namespace zq::db {

Condition inList(const QString &column, const QVariantList &values, bool negate)
{
    if (values.isEmpty()) return {negate ? QStringLiteral("1=1") : QStringLiteral("1=0"), {}};
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
    return {QStringLiteral("%1 %2in (%3)").arg(column, negate ? QStringLiteral("not ") : QString(),
                                                marks.join(QStringLiteral(", "))),
            values};
}

}  // namespace zq::db
