/*
 * Looks up the store a user is bound to with one query, run on the caller's connection or on one
 * opened just for the call.
 */
#include "common/storebinding.h"

#include "db/connection.h"
#include "db/recordset.h"

namespace zq::common {

BoundStore boundStore(db::Connection &cn, int userId)
{
    auto rs = cn.OpenRecordset(QStringLiteral("select coalesce(u.FStockID, 0) as FStockID, s.FNumber, s.FName "
                                              "from t_User u left join t_Stock s on s.FItemID = u.FStockID "
                                              "where u.FUserID = ?"),
                               {userId});
    if (rs->Eof()) return {};
    BoundStore b;
    b.id = rs->Fields(QStringLiteral("FStockID")).toInt();
    // Zero covers both a null and a stored 0 in FStockID.
    if (b.id == 0) return {};
    const QVariant number = rs->Fields(QStringLiteral("FNumber"));
    const QVariant name = rs->Fields(QStringLiteral("FName"));
    // With FStockID 7 but no such t_Stock row, the left join still yields a record: id stays 7 and
    // both texts stay null.
    if (!name.isNull()) {
        b.number = number.isNull() ? QStringLiteral("") : number.toString();
        b.name = name.toString();
    }
    return b;
}

BoundStore boundStore(const QString &connString, int userId)
{
    db::Connection cn(connString);
    return boundStore(cn, userId);
}

}  // namespace zq::common
