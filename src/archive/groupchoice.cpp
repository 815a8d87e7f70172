/*
 * Tells with a single count over t_Item whether the node with a given code has non-detail
 * children.
 */
#include "archive/groupchoice.h"

#include "db/connection.h"
#include "db/recordset.h"

namespace zq::archive {

bool hasSubGroups(db::Connection &cn, int itemClassId, const QString &groupNumber)
{
    // The inner select takes an undotted code whatever its FDetail, while "01.02" must belong to a
    // row with FDetail = 0.
    auto rs = cn.OpenRecordset(QStringLiteral("select count(*) as n from t_Item g "
                                              "where g.FItemClassID = ? and g.FDetail = 0 and g.FParentID in "
                                              "(select p.FItemID from t_Item p where p.FItemClassID = ? "
                                              "and p.FNumber = ? and (strpos(p.FNumber, '.') = 0 or p.FDetail = 0))"),
                               {itemClassId, itemClassId, groupNumber});
    return rs->Fields(QStringLiteral("n")).toInt() > 0;
}

}  // namespace zq::archive
