#pragma once
// 采购年度 as every window shows it: the year, "." and the quarter; either
// alone when the other is empty, nothing for a product with neither.

#include <QString>

namespace zq::common {

QString purchaseYearText(const QString &year, const QString &quarter);
// The same as an SQL expression over the t_ICItem row of `alias`.
QString purchaseYearSql(const QString &alias);

}  // namespace zq::common
