#pragma once
// The cashier daily report's figures: per day and cashier for the grid, and
// per cashier and per first-level category for the receipt's sections.
// A user bound to a store reads that store only.

#include "db/recordset.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <memory>

namespace zq::salereport::Internal {

struct DailyCriteria {
    QDate FromDate, ToDate;
    QString Biller = QStringLiteral("(全部)");
    int StockID = 0;
    QString StockName, ClassName;
};

// The report's statement: FDate, FBiller and the figure columns per day and
// cashier, by day and name. A cashier missing from t_User keeps his bills
// under an empty name.
struct DailySql {
    QString sql;
    QVariantList values;
};
DailySql cashierDailySql(const DailyCriteria &c, int userId);

// Each cashier's bills and takings (FBiller, FBillCount, FSumAmount), every
// cashier of the store whichever the criteria name.
std::shared_ptr<db::Recordset> dailyCashierSums(const DailyCriteria &c, int userId);
// Quantity and amount per first-level category (FGroup1, FQty, FAmount) of
// the criteria's cashier.
std::shared_ptr<db::Recordset> dailyCategorySums(const DailyCriteria &c, int userId);

}  // namespace zq::salereport::Internal
