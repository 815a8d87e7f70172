#pragma once
// The purchase order queries: orders of a period summed by product, colour
// and size (OrderHzb), and what was ordered against what came in on
// receipts and returns of the same period (OrderCplHzb). Each runs on a
// connection of its own (or the caller's), in work tables of that
// connection, and leaves the sizes of its products' size groups in
// tmp_SizeGroup of it, read there with common::readSizeGroups. Orders and
// bills count when in force (FDeleted 0 or null); colours are grouped
// trimmed. Purchase orders carry no store: no store binding applies.

#include "db/condition.h"

#include <QDate>
#include <QString>

#include <memory>

namespace zq::db {
class Connection;
class Recordset;
}  // namespace zq::db

namespace zq::purreport {

class RpOrder {
public:
    // Purchase orders (kind 11; ItemClassID is not read) dated FromDate to
    // ToDate: `FItemID`, `FColor`, `FQty`, `FAmount` (at the order price,
    // null without right 702), `FRetailAmount` (at the lines' retail
    // prices), `FNumber`, `FName`, `FUnit`, `FProductNo`, `FSize` (null
    // without a size), `FSizeID` (the product's size group), `FRetailPrice`
    // (the product's); by code, style number, colour and size. QuerySql may
    // name the supplier (t4) and the product (t5); Supplier is a whole name,
    // empty for every supplier.
    std::shared_ptr<db::Recordset> OrderHzb(int ItemClassID, const QDate &FromDate, const QDate &ToDate,
                                            const db::Condition &QuerySql, const QString &Supplier,
                                            db::Connection *cn = nullptr);
    // Ordered (orders of the range) against received (receipts less returns
    // of the range, of the products ordered in it), with the condition and
    // supplier on both sides: `FItemID`, `FColor`, `FOrderQty`, `FCplQty`,
    // `FUnCplQty` (ordered less received), then the product's columns as
    // OrderHzb. Cpl 1 keeps ordered = received, 2 ordered > received, 3
    // ordered < received, any other value every row. The size groups are
    // those of every product ordered or received, before Cpl applies.
    std::shared_ptr<db::Recordset> OrderCplHzb(const QDate &FromDate, const QDate &ToDate,
                                               const db::Condition &QuerySql, int Cpl, const QString &Supplier,
                                               db::Connection *cn = nullptr);
};

}  // namespace zq::purreport
