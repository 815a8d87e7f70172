#pragma once
// A fresh account set for the bill data layer's tests, with the layer's
// module state pointing at it: September 2011 open, last-purchase-price
// costing, stores 1 and 2, supplier 9, account 5 and user 1, products 100
// (with a size group) and 200 (without), and a helper to write stock bills.

#include "billdata/module.h"
#include "dbcheck.h"
#include "testenv.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace billfixture {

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
        cs = zqtest::freshAccountSet();
        zq::billdata::SetConnString(cs);
        setSetting(cs, "CurrentYear", 2011);
        setSetting(cs, "CurrentPeriod", 9);
        setSetting(cs, "CostStyle", QVariant());   // last purchase price
        exec("insert into t_Item (FItemID, FItemClassID, FNumber, FName) values "
             "(1, 5, '01', '总仓'), (2, 5, '02', '门店'), (9, 2, 'S9', '供应商九'), (5, 11, 'A5', '现金'), "
             "(100, 4, '01.001', '衬衫'), (200, 4, '01.002', '袜子'), (300, 15, '300', 'S'), (301, 15, '301', 'M')");
        exec("insert into t_User (FUserID, FUserName) values (1, '张三')");
        exec("insert into t_Stock (FItemID, FNumber, FName) values (1, '01', '总仓'), (2, '02', '门店')");
        exec("insert into t_Supplier (FItemID, FNumber, FName) values (9, 'S9', '供应商九')");
        exec("insert into t_Account (FItemID, FNumber, FName) values (5, 'A5', '现金')");
        exec("insert into t_Size (FItemID, FNumber, FName) values (300, '300', 'S'), (301, '301', 'M')");
        exec("insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FUnit, FSizeID) values "
             "(100, '01.001', '衬衫', 'A100', '件', 30), (200, '01.002', '袜子', 'B200', '双', 0)");
    }

    void exec(const char *sql, const QVariantList &values = {}) { zqtest::exec(cs, QString::fromUtf8(sql), values); }
    QVariant scalar(const char *sql, const QVariantList &values = {})
    {
        return zqtest::scalar(cs, QString::fromUtf8(sql), values);
    }
    QStringList column(const char *sql, const QVariantList &values = {})
    {
        return zqtest::column(zqtest::testConnection(cs), QString::fromUtf8(sql), values);
    }

    // A stock bill with one line per entry of `lines` (entry numbers from 1):
    // "item qty price".
    void bill(int id, int kind, const char *date, int inStock, int outStock, const QStringList &lines,
              int orga = 9, QVariant deleted = 0)
    {
        exec("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOutStockID, FOrgaID, FDeleted) "
             "values (?, ?, ?::date, ?, ?, ?, ?, ?)",
             {id, kind, QString::fromLatin1(date), QStringLiteral("B%1").arg(id), inStock ? QVariant(inStock) : QVariant(),
              outStock ? QVariant(outStock) : QVariant(), orga, deleted});
        int entry = 0;
        for (const QString &line : lines) {
            const QStringList p = line.split(QLatin1Char(' '));
            ++entry;
            exec("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                 "values (?, ?, ?, ?, ?::numeric, ?::numeric, ?::numeric * ?::numeric)",
                 {id, entry, p[0].toInt(), QString::number(entry), p[1], p[2], p[1], p[2]});
            exec("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                 "values (?, ?, ?, '', 0, ?::numeric)",
                 {id, p[0].toInt(), QString::number(entry), p[1]});
        }
    }

    QString cs;
};

}  // namespace billfixture
