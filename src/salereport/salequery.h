#pragma once
// The SQL the sales queries share: counter sales in force with the joins
// of every report (t1 bill, t2 line, t3 colour-size row, t4 product, t5
// store, t6 clerk, t7 supplier, t8 biller, t9 member, t10 size, ic the
// product's categories), and the grouping by captions.

#include "db/condition.h"

#include <QDate>
#include <QString>

#include <memory>

namespace zq::db { class Recordset; }

namespace zq::salereport::Internal {

struct SaleSource {
    QString sql;   // "from … where …"
    QVariantList values;
    bool shares = false;
};

// Counter sales of the range, the product's categories (ic) joined. With
// `shares` each line is joined to its colour-size rows (t3, t10) and its
// figures are shared over them.
SaleSource saleSource(const QDate &from, const QDate &to, const db::Condition &condition, const QString &stockName,
                      bool shares);
// What the line t2 brought in: zq_SaleAmount, the one sales figure of
// every report.
QString saleAmount();
// What the line t2 sold: its quantity, none for a gift or goods for points.
QString soldQty();
// A line's figure as the row's share of it, when lines are shared.
QString shareOf(const QString &figure, bool shares);

struct GroupedSql {
    QString sql;
    QVariantList values;
};
// FTotal1, FTotal2 (shown values), FKey1, FKey2 (the product's or member's
// id), FQty, FAmount, FCost by one or two groupings. `dateFormat` shows
// "日期" in another form than year-month-day with zeros.
GroupedSql groupedSales(const QDate &from, const QDate &to, const db::Condition &condition, const QString &total1,
                        const QString &total2, const QString &stockName, const QString &dateFormat);

// The best sellers: "商品代码" through Rp_Cxspfx, "货号", "颜色" and "尺码"
// (FTotal, FSaleQty, FSaleAmount) grouped here; by quantity sold, the first
// `top` rows.
std::shared_ptr<db::Recordset> bestSellers(const QDate &from, const QDate &to, const QString &groupBy, int top,
                                           const QString &stockName);

}  // namespace zq::salereport::Internal
