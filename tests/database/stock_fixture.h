#pragma once
// A small account set for the stock, close and cost tests: March 2024 open
// (February the start month), one product in colours, a product without
// sizes, one sold without receipts, and a handful of bills around them.

#include "core/error.h"
#include "database/accountsets.h"
#include "db/command.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "testenv.h"
#include "textprint.h"

#include <QStringList>

#include <functional>
#include <ostream>
#include <memory>
#include <vector>

namespace stockfixture {

struct Bill {
    int id;
    int kind;
    const char *date;
    int inStock = 0;      // 0 leaves the column empty
    int outStock = 0;
    int deleted = 0;      // -1 leaves FDeleted null
    int orga = 0;
    int settle = 0;
    const char *sumAmount = "0";
    const char *qkAmount = "0";
    int vip = 0;
    const char *getQk = "0";   // old debt a counter sale paid off
};

struct Line {
    int bill;
    int entry;
    int item;
    const char *rowKey;   // nullptr for a price-adjustment line
    const char *qty;
    const char *price;
    const char *amount;
    const char *saleQty = nullptr;
    int tjStock = 0;
};

struct Detail {
    int bill;
    int item;
    const char *rowKey;
    const char *color;
    int size;
    const char *qty;
};

inline QVariant orNull(int v) { return v ? QVariant(v) : QVariant(); }
inline QVariant orNull(const char *v) { return v ? QVariant(QString::fromUtf8(v)) : QVariant(); }

inline void setSetting(zq::database::AdminSession &s, const QString &key, const QVariant &value)
{
    s.exec(QStringLiteral("delete from t_systemprofile where lower(FKey) = lower(?)"), {key});
    if (!value.isNull())
        s.exec(QStringLiteral("insert into t_systemprofile (FKey, FValue) values (?, ?)"), {key, value.toString()});
}

inline void insertBills(zq::database::AdminSession &s, const std::vector<Bill> &bills, const std::vector<Line> &lines,
                        const std::vector<Detail> &details)
{
    for (const Bill &b : bills) {
        s.exec(QStringLiteral(
                   "insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FInStockID, "
                   "FOutStockID, FDeleted, FOrgaID, FSettleID, FSumAmount, FQkAmount, FVipID, FGetQk) "
                   "values (?, ?, ?::date, extract(year from ?::date), extract(month from ?::date), ?, ?, ?, ?, ?, ?, "
                   "?::numeric, ?::numeric, ?, ?::numeric)"),
               {b.id, b.kind, b.date, b.date, b.date, QStringLiteral("B%1").arg(b.id), orNull(b.inStock),
                orNull(b.outStock), b.deleted < 0 ? QVariant() : QVariant(b.deleted), orNull(b.orga), b.settle,
                b.sumAmount, b.qkAmount, orNull(b.vip), b.getQk});
    }
    for (const Line &l : lines) {
        s.exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, "
                              "FAmount, FSaleQty, FTjStockID) values (?, ?, ?, ?, ?::numeric, ?::numeric, ?::numeric, "
                              "?::numeric, ?)"),
               {l.bill, l.entry, l.item, orNull(l.rowKey), l.qty, l.price, l.amount, orNull(l.saleQty),
                orNull(l.tjStock)});
    }
    for (const Detail &d : details) {
        s.exec(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                              "values (?, ?, ?, ?, ?, ?::numeric)"),
               {d.bill, d.item, d.rowKey, QString::fromUtf8(d.color), d.size, d.qty});
    }
}

// Stores 1 and 2; products 100 (sizes, colours red and blue), 200 (no size
// group), 300 (sold without any receipt, its cost typed in by hand).
inline void loadFixture(zq::database::AdminSession &s)
{
    setSetting(s, QStringLiteral("CurrentYear"), QStringLiteral("2024"));
    setSetting(s, QStringLiteral("CurrentPeriod"), QStringLiteral("3"));
    setSetting(s, QStringLiteral("StartYear"), QStringLiteral("2024"));
    setSetting(s, QStringLiteral("StartPeriod"), QStringLiteral("2"));
    setSetting(s, QStringLiteral("Closed"), QStringLiteral("1"));
    setSetting(s, QStringLiteral("CostStyle"), QStringLiteral("1"));

    s.exec(QStringLiteral("insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegPrice, FBegBal) "
                          "values (2024, 3, 1, 100, 10, 10, 100)"));
    s.exec(QStringLiteral("insert into ICBal_Entry (FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, FBegQty) "
                          "values (2024, 3, 1, 100, 'red', 1, 6), (2024, 3, 1, 100, 'blue', 1, 4), "
                          "(2024, 2, 1, 100, 'red', 1, 3)"));
    s.exec(QStringLiteral("insert into WLBal (FYear, FPeriod, FItemClassID, FOrgaID, FBegBal) values (2024, 3, 2, 9, 500)"));
    s.exec(QStringLiteral("insert into CashBal (FYear, FPeriod, FItemClassID, FItemID, FBegBal) values (2024, 3, 11, 5, 1000)"));
    s.exec(QStringLiteral("insert into t_icitem_cost (FYear, FPeriod, FItemID, FPrice) values (2024, 3, 300, 8)"));

    insertBills(s,
                {
                    {.id = 1, .kind = 112, .date = "2024-03-05", .inStock = 1, .orga = 9, .settle = 1, .sumAmount = "130"},
                    {.id = 2, .kind = 112, .date = "2024-03-10", .inStock = 1, .orga = 9, .sumAmount = "80"},
                    {.id = 3, .kind = 99, .date = "2024-03-12", .outStock = 1, .sumAmount = "60", .qkAmount = "20", .vip = 77,
                     .getQk = "5"},
                    {.id = 4, .kind = 27, .date = "2024-03-15", .outStock = 1, .sumAmount = "80"},
                    {.id = 5, .kind = 99, .date = "2024-03-16", .outStock = 1, .sumAmount = "20"},
                    {.id = 6, .kind = 31, .date = "2024-03-18", .inStock = 2, .outStock = 1, .sumAmount = "20"},
                    {.id = 7, .kind = 115, .date = "2024-03-20", .inStock = 1, .deleted = 1, .sumAmount = "50"},
                    {.id = 8, .kind = 115, .date = "2024-03-22", .inStock = 2, .deleted = -1, .sumAmount = "70"},
                    {.id = 9, .kind = 125, .date = "2024-04-02", .inStock = 2, .outStock = 2},
                    {.id = 10, .kind = 99, .date = "2024-03-25", .outStock = 1, .sumAmount = "30"},
                },
                {
                    {1, 1, 100, "k1", "10", "13", "130"},
                    {2, 1, 100, "k2", "5", "16", "80"},
                    // Revalues store 1's stock; moves no quantity.
                    {.bill = 2, .entry = -1, .item = 100, .rowKey = nullptr, .qty = "0", .price = "1", .amount = "15",
                     .tjStock = 1},
                    {3, 0, 100, "0", "3", "20", "60"},
                    // Lent 4, one of them sold at the counter by bill 5.
                    {.bill = 4, .entry = 0, .item = 100, .rowKey = "0", .qty = "4", .price = "20", .amount = "80",
                     .saleQty = "1"},
                    {5, 0, 100, "0", "1", "20", "20"},
                    {6, 0, 100, "0", "2", "10", "20"},
                    {7, 0, 100, "0", "50", "1", "50"},
                    {8, 0, 200, "0", "7", "10", "70"},
                    {9, 0, 100, "0", "1", "0", "0"},
                    {10, 0, 300, "0", "2", "15", "30"},
                },
                {
                    {1, 100, "k1", "red", 1, "10"},
                    {2, 100, "k2", "blue", 1, "5"},
                    {2, 100, nullptr, "", 0, "0"},
                    {3, 100, "0", "red", 1, "3"},
                    {4, 100, "0", "blue", 1, "4"},
                    {5, 100, "0", "blue", 1, "1"},
                    {6, 100, "0", "red", 1, "2"},
                    {7, 100, "0", "red", 1, "50"},
                    {8, 200, "0", "", 0, "7"},
                    {9, 100, "0", "red", 1, "1"},
                    {10, 300, "0", "", 0, "2"},
                });
}

// The stock reports' account set: the fixture above, stores 1 (总仓) and
// 2 (门店, virtual), size group 50 with S and M, the products (style
// numbers that hold a quote and wildcards), a user bound to store 2 (5) and
// one bound to none (6), and bills that make February lead to March.
inline void loadReportFixture(zq::database::AdminSession &s)
{
    loadFixture(s);
    s.exec(QStringLiteral("insert into t_Stock (FItemID, FNumber, FName, FVirtual) values "
                          "(1, '01', '总仓', 0), (2, '02', '门店', 1)"));
    s.exec(QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values "
                          "(50, '50', '童装', 0), (1, '01', 'S', 50), (3, '02', 'M', 50)"));
    s.exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FParentID, FSizeID, FProductNo, Fpp, "
                          "FRetailPrice_1, FPurYear, FQuarter) values "
                          "(100, '01.01.001', '衬衫', 7, 50, 'A''%_1', '牌', 30, '2024', '春'), "
                          "(200, '01.02.001', '袜子', 8, 0, 'B1x', '牌', 5, '2023', null), "
                          "(300, '02.001', '帽子', 9, 0, 'C2', null, 12.5, '2024', '夏')"));
    s.exec(QStringLiteral("insert into t_User (FUserID, FUserName, FStockID) values (5, 'bound', 2), (6, 'free', 0)"));
    // February's balance and bills lead to March's: 3 red, then 3 red and
    // 4 blue received.
    s.exec(QStringLiteral("insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegPrice, FBegBal) "
                          "values (2024, 2, 1, 100, 3, 10, 30)"));
    // A colour-size split over two rows of one line: 3 of 5 red, 2 blue.
    insertBills(s,
                {{.id = 19, .kind = 115, .date = "2024-02-20", .inStock = 1, .sumAmount = "70"},
                 {.id = 20, .kind = 112, .date = "2024-03-28", .inStock = 1, .sumAmount = "50"}},
                {{19, 1, 100, "k19", "7", "10", "70"}, {20, 1, 100, "k20", "5", "10", "50"}},
                {{19, 100, "k19", "red", 1, "3"}, {19, 100, "k19", "blue", 1, "4"},
                 {20, 100, "k20", "red", 3, "3"}, {20, 100, "k20", "blue", 3, "2"}});
}

// The first column of every row of a query, as text, sorted.
inline QStringList rows(zq::database::AdminSession &s, const QString &sql, const QVariantList &values = {})
{
    QStringList out;
    for (const QVariant &r : s.column(sql, values)) out << r.toString();
    out.sort();
    return out;
}

// Runs a procedure the way the windows do: a stored-procedure command on a
// connection of its own, without a time limit.
inline void runProcedure(const QString &connString, const QString &name,
                         const std::vector<zq::db::Parameter> &params = {})
{
    zq::db::Connection cn(connString);
    zq::db::Command cmd(cn);
    cmd.setCommandType(zq::db::CommandType::StoredProc);
    cmd.setCommandText(name);
    cmd.setCommandTimeout(0);
    for (const zq::db::Parameter &p : params) cmd.Parameters().Append(p);
    cmd.Execute();
}

// The description of the error a step raised, or empty when it ran.
inline QString failureOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const zq::Error &e) {
        return e.description();
    }
    return {};
}

}  // namespace stockfixture
