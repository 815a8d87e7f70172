/*
 * Joins items into lines for a message box; with 20 items and a limit of 15, the first 15 are
 * followed by the total.
 */
#include "common/boxlist.h"

namespace zq::common {

QString boxList(const QStringList &items, int shown, const QString &unit)
{
    if (shown < 1) shown = 1;
    if (items.size() <= shown) return items.join(QLatin1Char('\n'));
    return items.mid(0, shown).join(QLatin1Char('\n'))
           + QStringLiteral("\n……共 %1 %2（以上列出前 %3 %2）").arg(items.size()).arg(unit).arg(shown);
}

}  // namespace zq::common
