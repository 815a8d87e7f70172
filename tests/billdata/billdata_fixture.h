/*
 * Gives each bill data test its own seeded account set, plus builders for the recordsets that a
 * bill grid would hand over. The builders turn short space-separated texts into rows and leave the
 * recordset on its first row, while the fixture's helpers write to and read from the database
 * directly. SetUp() has to run first, because it fills the connection string that those helpers
 * use and points the layer's shared module state at the same set. Costs can then be compared as
 * plain text, taken before and after a routine runs.
 */
#pragma once
// A fresh account set for the bill data layer's tests, with the layer's
// module state pointing at it: September 2011 open, last-purchase-price
// costing, stores 1 and 2, supplier 9, account 5 and user 1, products 100
// (with a size group) and 200 (without), and a helper to write stock bills.

#include "billdata/module.h"
#include "core/decimal6.h"
#include "db/recordset.h"
#include "dbcheck.h"
#include "gridcells.h"
#include "testenv.h"
#include "textprint.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

namespace billfixture {

using zq::Currency;
using zq::db::DataType;
namespace FieldAttribute = zq::db::FieldAttribute;
using zq::db::Recordset;
using zq::db::RecordsetPtr;

// Goes from text straight to Currency, so that a test amount never passes through a binary double.
inline QVariant cur(const char *text) { return QVariant::fromValue(Currency::fromString(QString::fromLatin1(text))); }

// Adds a nullable amount column with four decimals. Like the other Append calls here, it comes
// before the recordset is opened.
inline void money(Recordset &rs, const char *name)
{
    rs.Fields().Append(QString::fromLatin1(name), DataType::Numeric, 0, FieldAttribute::MayBeNull, 18, 4);
}

// The grid's lines: "item rowkey qty price [last purchase price]".
inline RecordsetPtr lines(const QStringList &rows)
{
    auto rs = std::make_shared<Recordset>();
    rs->Fields().Append(QStringLiteral("FItemID"), DataType::Integer);
    rs->Fields().Append(QStringLiteral("FRowKey"), DataType::VarChar, 50);
    for (const char *name : {"FQty", "FZkRate", "FAmount", "FRetailPrice", "FRetailAmount"}) money(*rs, name);
    // Prices keep six decimals in the grid.
    rs->Fields().Append(QStringLiteral("FPrice"), DataType::Numeric, 0, FieldAttribute::MayBeNull, 18, 6);
    rs->Fields().Append(QStringLiteral("FMemo"), DataType::VarChar, 255);
    money(*rs, "FHisPrice");
    rs->Open();
    for (const QString &row : rows) {
        const QStringList p = row.split(QLatin1Char(' '));
        // The price is kept with six decimals for FPrice, but the amount is worked out from its
        // Currency form. For "100 k1 2 12.5" this gives FAmount 25, and FRetailAmount 100 at the
        // fixed retail price of 50.
        const Currency qty = Currency::fromString(p[2]), price = zq::Decimal6::fromString(p[3]).toCurrency();
        rs->AddNew();
        (*rs)["FItemID"] = p[0].toInt();
        (*rs)["FRowKey"] = p[1];
        (*rs)["FQty"] = QVariant::fromValue(qty);
        (*rs)["FZkRate"] = cur("100");
        (*rs)["FPrice"] = QVariant::fromValue(zq::Decimal6::fromString(p[3]));
        (*rs)["FAmount"] = QVariant::fromValue(qty * price);
        (*rs)["FRetailPrice"] = cur("50");
        (*rs)["FRetailAmount"] = QVariant::fromValue(qty * Currency(50));
        (*rs)["FMemo"] = QStringLiteral("备注");
        // The fifth part is optional; without it FHisPrice is not assigned at all, which differs
        // from a price of 0.
        if (p.size() > 4) (*rs)["FHisPrice"] = p[4];
        rs->Update();
    }
    // Adding rows leaves the cursor at the last one, so it is put back for the code that reads the
    // lines. An empty list gives an open recordset without rows, and the move is skipped.
    if (rs->RecordCount() > 0) rs->MoveFirst();
    return rs;
}

// The grid's colour and size cells: "item rowkey size colour qty del".
inline RecordsetPtr cells(const QStringList &rows) { return zqtest::gridCells(rows); }

// The retail grid's lines: "item qty amount unitcost refinter refentry refkind".
inline RecordsetPtr retailLines(const QStringList &rows)
{
    auto rs = std::make_shared<Recordset>();
    for (const char *name : {"FItemID", "FSizeID", "FSalerID", "FPreSend", "FRefInterID", "FRefEntryID", "FRefTranType"})
        rs->Fields().Append(QString::fromLatin1(name), DataType::Integer);
    rs->Fields().Append(QStringLiteral("FColor"), DataType::VarChar, 50);
    for (const char *name : {"FQty", "FPrice", "FAmount", "FZkRate", "FRetailPrice", "FRetailAmount", "FUnitCost"})
        money(*rs, name);
    rs->Open();
    for (const QString &row : rows) {
        const QStringList p = row.split(QLatin1Char(' '));
        // All seven parts must be present, and the quantity must not be 0 because the price is the
        // amount divided by it. "100 2 150 40 0 0 0" gives price 75, unit cost 40 and retail
        // amount 200.
        const Currency qty = Currency::fromString(p[1]), amount = Currency::fromString(p[2]);
        rs->AddNew();
        (*rs)["FItemID"] = p[0].toInt();
        (*rs)["FQty"] = QVariant::fromValue(qty);
        (*rs)["FAmount"] = QVariant::fromValue(amount);
        (*rs)["FPrice"] = QVariant::fromValue(amount / qty);
        (*rs)["FRetailPrice"] = cur("100");
        (*rs)["FRetailAmount"] = QVariant::fromValue(qty * Currency(100));
        (*rs)["FUnitCost"] = QVariant::fromValue(Currency::fromString(p[3]));
        (*rs)["FRefInterID"] = p[4].toInt();
        (*rs)["FRefEntryID"] = p[5].toInt();
        (*rs)["FRefTranType"] = p[6].toInt();
        (*rs)["FSizeID"] = 0;
        (*rs)["FColor"] = QString();
        (*rs)["FSalerID"] = 0;
        (*rs)["FPreSend"] = 0;
        rs->Update();
    }
    if (rs->RecordCount() > 0) rs->MoveFirst();
    return rs;
}

// Replaces a setting, or removes it when the value is null. The delete ignores case, so a row
// whose key is spelled differently cannot remain beside the new one. Values are stored as text.
inline void setSetting(const QString &cs, const char *key, const QVariant &value)
{
    zqtest::exec(cs, QStringLiteral("delete from t_systemprofile where lower(FKey) = lower(?)"), {QString::fromLatin1(key)});
    if (!value.isNull())
        zqtest::exec(cs, QStringLiteral("insert into t_systemprofile (FKey, FValue) values (?, ?)"),
                     {QString::fromLatin1(key), value.toString()});
}

class BillData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The set is made here and not in a constructor, where a derived fixture's override of
        // newAccountSet() would not be reached. The state is cleared before the connection string
        // is set, so the clearing cannot undo it.
        cs = newAccountSet();
        zq::billdata::moduleState() = {};   // no list limits left by an earlier test
        zq::billdata::SetConnString(cs);
        setSetting(cs, "CurrentYear", 2011);
        setSetting(cs, "CurrentPeriod", 9);
        setSetting(cs, "CostStyle", QVariant());   // last purchase price
        // Every id here appears again in its own table below with the same number and name, so an
        // entry has to be changed in both places.
        exec("insert into t_Item (FItemID, FItemClassID, FNumber, FName) values "
             "(1, 5, '01', '总仓'), (2, 5, '02', '门店'), (9, 2, 'S9', '供应商九'), (5, 11, 'A5', '现金'), "
             "(100, 4, '01.001', '衬衫'), (200, 4, '01.002', '袜子'), (300, 15, '300', 'S'), (301, 15, '301', 'M')");
        // The operator of the data routines: a manager, who holds every right.
        exec("insert into t_User (FUserID, FUserName, FManager) values (1, '张三', 1)");
        exec("insert into t_Stock (FItemID, FNumber, FName) values (1, '01', '总仓'), (2, '02', '门店')");
        exec("insert into t_Supplier (FItemID, FNumber, FName) values (9, 'S9', '供应商九')");
        exec("insert into t_Account (FItemID, FNumber, FName) values (5, 'A5', '现金')");
        exec("insert into t_Size (FItemID, FNumber, FName) values (300, '300', 'S'), (301, '301', 'M')");
        exec("insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FUnit, FSizeID) values "
             "(100, '01.001', '衬衫', 'A100', '件', 30), (200, '01.002', '袜子', 'B200', '双', 0)");
    }

    // The set's connection string; a fixture may put it on another server.
    virtual QString newAccountSet() { return zqtest::freshAccountSet(); }

    void exec(const char *sql, const QVariantList &values = {}) { zqtest::exec(cs, QString::fromUtf8(sql), values); }
    QVariant scalar(const char *sql, const QVariantList &values = {})
    {
        return zqtest::scalar(cs, QString::fromUtf8(sql), values);
    }
    QStringList column(const char *sql, const QVariantList &values = {})
    {
        return zqtest::column(zqtest::testConnection(cs), QString::fromUtf8(sql), values);
    }

    // Every cost figure of the month: the issue lines (receipts of `receiptKinds`
    // left out), the bills' totals, the month's prices and the products' average costs.
    QStringList costFigures(const char *receiptKinds)
    {
        // Each line starts with a tag for its source, and sorting makes two results comparable as
        // lists. trim_scale makes 12.5000 and 12.5 read alike; concat_ws leaves nulls out, so a
        // missing cost shortens its line. `receiptKinds` is put into the SQL as it stands, as
        // numbers separated by commas, and must not be empty because "not in ()" is a syntax
        // error.
        return zqtest::column(
            zqtest::testConnection(cs),
            QStringLiteral("select concat_ws('/', 'line', e.FInterID, e.FEntryID, e.FItemID, trim_scale(e.FUnitCost), "
                           "  trim_scale(e.FCost), trim_scale(e.FPrice), trim_scale(e.FAmount)) "
                           "from ICStockBillEntry e join ICStockBill h on h.FInterID = e.FInterID "
                           "where h.FTranType not in (%1) "
                           "union all select concat_ws('/', 'bill', FInterID, trim_scale(FSumCost), trim_scale(FSumProfit), "
                           "  trim_scale(FSumAmount)) from ICStockBill "
                           "union all select concat_ws('/', 'price', FYear, FPeriod, FItemID, trim_scale(FPrice)) "
                           "from t_icitem_cost "
                           "union all select concat_ws('/', 'average', FItemID, trim_scale(FPjCost)) from t_ICItem "
                           "order by 1")
                .arg(QString::fromLatin1(receiptKinds)));
    }
    // The month's price of each product, "item:price" apart by spaces.
    QString prices()
    {
        // Gives text such as "100:12.5 200:3" in item order. With no prices the aggregate is null,
        // which becomes an empty string.
        return scalar("select string_agg(FItemID || ':' || trim_scale(FPrice), ' ' order by FItemID) "
                      "from t_icitem_cost where FYear = 2011 and FPeriod = 9")
            .toString();
    }
    int waiting() { return scalar("select count(*) from t_icitem_cost_wait").toInt(); }

    // A stock bill with one line per entry of `lines` (entry numbers from 1):
    // "item qty price".
    void bill(int id, int kind, const char *date, int inStock, int outStock, const QStringList &lines,
              int orga = 9, QVariant deleted = 0)
    {
        // A store of 0 is written as null, meaning that side of the bill has no store. `deleted`
        // is a QVariant so that a test can store null there too.
        exec("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOutStockID, FOrgaID, FDeleted) "
             "values (?, ?, ?::date, ?, ?, ?, ?, ?)",
             {id, kind, QString::fromLatin1(date), QStringLiteral("B%1").arg(id), inStock ? QVariant(inStock) : QVariant(),
              outStock ? QVariant(outStock) : QVariant(), orga, deleted});
        int entry = 0;
        for (const QString &line : lines) {
            const QStringList p = line.split(QLatin1Char(' '));
            ++entry;
            // The database multiplies quantity and price as numerics, so "100 3 12.5" is stored
            // with the amount 37.5. The entry number also serves as the row key that ties the line
            // to its detail row.
            exec("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                 "values (?, ?, ?, ?, ?::numeric, ?::numeric, ?::numeric * ?::numeric)",
                 {id, entry, p[0].toInt(), QString::number(entry), p[1], p[2], p[1], p[2]});
            // Each line gets one detail row with its whole quantity, no colour and size 0, even
            // for product 100, which has a size group.
            exec("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                 "values (?, ?, ?, '', 0, ?::numeric)",
                 {id, p[0].toInt(), QString::number(entry), p[1]});
        }
    }

    QString cs;
};

}  // namespace billfixture
