#pragma once
// The per-user limits that archive lists append to their conditions. Each
// gives an empty condition when the user has no such limit.

#include "archive/condition.h"

namespace zq::archive {

class Library;

// KMR accounts only: the code lies under one of the user's code prefixes or
// ranges (t_User.FLimitGoods: "01,03-05"); a user without a t_User row sees
// nothing. `aliasPrefix` is "t2." or empty.
Condition GetGoodsLimitSql(const Library &library, const QString &aliasPrefix);
// The record's department (FBillerDeptID, Null read as 0) is one of the
// user's (the t_User column the build names, FDisViewDeptID or FDeptIDList;
// "0" or empty = all), unless the user holds the build's lifting right
// ("DeptNOLimitOrgaItem" in the common build, none in the garment build).
Condition GetDeptLimitSql(const Library &library);
// Products only (when `productsOnly`): the brand Fpp is one of the user's
// (t_User.FLimitPp), unless the user holds "790".
Condition GetBrandLimitSql(const Library &library, bool productsOnly = true);

}  // namespace zq::archive
