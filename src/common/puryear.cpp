/*
 * Joins year and quarter with a point, once in C++ and once as SQL; a change to one must be made
 * in the other.
 */
#include "common/puryear.h"

namespace zq::common {

QString purchaseYearText(const QString &year, const QString &quarter)
{
    const QString y = year.trimmed(), q = quarter.trimmed();
    if (y.isEmpty() || q.isEmpty()) return y + q;
    return y + QLatin1Char('.') + q;
}

QString purchaseYearSql(const QString &alias)
{
    // nullif turns a blank part into null, which concat_ws skips together with its point.
    return QStringLiteral("coalesce(concat_ws('.', nullif(trim(%1.FPurYear), ''), nullif(trim(%1.FQuarter), '')), '')")
        .arg(alias);
}

}  // namespace zq::common
