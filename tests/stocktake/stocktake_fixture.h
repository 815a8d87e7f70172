#pragma once
// A fresh account set for stock taking: November 2026 open, stores 1
// (总仓) and 2 (门店), a manager (1), a clerk bound to store 2 with the
// stock-take rights (2) and one without any right (3); product 100 (A100,
// sizes S and M of group 300) and product 200 (B200, no sizes), and
// helpers that write stock bills and counts as other workstations would.

#include "accountsettest.h"
#include "core/currency.h"
#include "db/recordset.h"
#include "gridcells.h"

namespace pdtest {

class StockTake : public zqtest::AccountSetTest {
protected:
    void SetUp() override;

    // Logs user `userId` into the library's module.
    void login(int userId);
    // A stock bill: "item colour size qty" per line ("-" for an empty colour).
    void bill(int id, int kind, const char *date, int inStock, int outStock, const QStringList &lines,
              const QVariant &deleted = 0);
    // A freeze made through the data class; returns its id.
    int freeze(int stockId, const QString &name, const QString &cutOff = QStringLiteral("2026-12-17 10:00:00 以前的单据"));
    // Counts written straight into the tables: "item colour size qty".
    void counts(int freezeId, const QStringList &cells);
    // "item|colour|size|qty" rows of a query, in its order.
    QStringList rows(const QString &sql, const QVariantList &values = {});

    static constexpr int Store1 = 1, Store2 = 2;
    static constexpr int Shirt = 100, Socks = 200;
    static constexpr int SizeS = 301, SizeM = 302;
};

// The grid's lines ("item rowkey qty [cost]", cost 10 when left out) and colour and size rows ("item
// rowkey size colour qty del"), as the stock bill grid hands them over.
zq::db::RecordsetPtr gridLines(const QStringList &rows);
using zqtest::gridCells;

}  // namespace pdtest
