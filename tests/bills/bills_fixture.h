/*
 * Gives a suite of bill tests one database with master rows, and short helpers to store purchase
 * orders, grant rights and read what the message boxes said. The suite hook creates the account
 * set once and leaves its connection string in a static member, which the SQL helpers then use.
 * The hook before each test hands that string and the session values to the library and empties
 * the order and grant tables. Master rows therefore outlive a test, while orders, grants and
 * messages do not.
 */
#pragma once
// One account set per suite for the bill entry library's tests, with the
// library's module state on it: September 2011 open, manager 1 and clerk 2,
// supplier 9, account 5, products 100 (sizes S and M) and 200; purchase
// orders are written straight into the tables, each test its own ids.

#include "bills/components.h"
#include "bills/module.h"
#include "dbcheck.h"
#include "testenv.h"
#include "textprint.h"
#include "ui/msgbox.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

namespace billstest {

class BillsSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        zq::bills::registerBillComponents();
        cs = zqtest::freshAccountSet();
        // The upsert on the profile lets the period be set whether or not the fresh account set
        // already holds those two keys.
        for (const char *sql : {
                 "insert into t_systemprofile (FKey, FValue) values ('CurrentYear', '2011'), ('CurrentPeriod', '9') "
                 "on conflict (FKey) do update set FValue = excluded.FValue",
                 "insert into t_User (FUserID, FUserName, FManager) values (1, '经理', 1), (2, '店员', 0)",
                 "insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (9, 2, 'S9', '供应商九'), "
                 "(5, 11, 'A5', '现金'), (100, 4, '01.001', '衬衫'), (200, 4, '01.002', '袜子'), "
                 "(300, 15, '300', 'S'), (301, 15, '301', 'M')",
                 "insert into t_Supplier (FItemID, FNumber, FName) values (9, 'S9', '供应商九')",
                 "insert into t_Account (FItemID, FNumber, FName) values (5, 'A5', '现金')",
                 "insert into t_Size (FItemID, FNumber, FName) values (300, '300', 'S'), (301, '301', 'M')",
                 "insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FUnit, FSizeID) values "
                 "(100, '01.001', '衬衫', 'A100', '件', 30), (200, '01.002', '袜子', 'B200', '双', 0)",
             })
            zqtest::exec(cs, QString::fromUtf8(sql));
    }

    // Sets user, period and messages again before each test, because a test may sign in as the
    // clerk or move the period and leave it so.
    void SetUp() override
    {
        zq::bills::SetConnString(cs);
        zq::bills::SetUserID(1);
        zq::bills::SetUserName(QStringLiteral("经理"));
        zq::bills::SetCurYear(2011);
        zq::bills::SetCurPeriod(9);
        zq::ui::MsgBoxHook::clear();
        for (const char *table : {"ICOrderEntry_1", "ICOrderEntry", "ICOrder", "t_Grant"})
            zqtest::exec(cs, QStringLiteral("delete from %1").arg(QLatin1String(table)));
    }

    static void exec(const char *sql, const QVariantList &values = {})
    {
        zqtest::exec(cs, QString::fromUtf8(sql), values);
    }
    static QVariant scalar(const char *sql, const QVariantList &values = {})
    {
        return zqtest::scalar(cs, QString::fromUtf8(sql), values);
    }

    // A purchase order of supplier 9 with one line per entry of `lines`:
    // "item size qty price" (size 0 for none), one colour and size row each.
    static void order(int id, const QString &remark, const QStringList &lines, int deleted = 0, int checker = 0)
    {
        // The date is 1 September plus the id modulo 20, so it stays within the open month: id 25
        // gives 6 September.
        exec("insert into ICOrder (FInterID, FTranType, FDate, FBillNo, FOrgaID, FRemark, FBillerID, FCheckerID, "
             "FDeleted, FAcctID) values (?, 11, date '2011-09-01' + ?::integer, ?, 9, ?, 1, ?, ?, 5)",
             {id, id % 20, QStringLiteral("CD%1").arg(id), remark, checker, deleted});
        int entry = 0;
        for (const QString &line : lines) {
            const QStringList p = line.split(QLatin1Char(' '));
            // Lines are numbered from 0, and the same number as text is the row key that ties the
            // size row below to its line. Retail is twice the price: "100 300 3 10" stores amount
            // 30, retail price 20 and retail amount 60.
            exec("insert into ICOrderEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, "
                 "FRetailPrice, FRetailAmount) values (?, ?, ?, ?, ?::numeric, ?::numeric, ?::numeric * ?::numeric, "
                 "?::numeric * 2, ?::numeric * ?::numeric * 2)",
                 {id, entry, p[0].toInt(), QString::number(entry), p[2], p[3], p[2], p[3], p[3], p[2], p[3]});
            exec("insert into ICOrderEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                 "values (?, ?, ?, '红', ?, ?::numeric)",
                 {id, p[0].toInt(), QString::number(entry), p[1].toInt(), p[2]});
            ++entry;
        }
        // The header sums are computed from the stored lines. With an empty list the aggregate
        // still returns one row, so the sums become null, not 0.
        exec("update ICOrder h set FSumQty = s.q, FSumAmount = s.a, FSumRetailAmount = s.r from "
             "(select sum(FQty) q, sum(FAmount) a, sum(FRetailAmount) r from ICOrderEntry where FInterID = ?) s "
             "where h.FInterID = ?",
             {id, id});
    }

    // The grant goes to user 2, the clerk, so a test has to call SetUserID(2) for it to matter.
    static void grant(const char *code, const char *value = "1")
    {
        exec("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (2, ?, ?)",
             {QString::fromLatin1(code), QString::fromLatin1(value)});
    }

    static QStringList messages()
    {
        QStringList out;
        for (const auto &m : zq::ui::MsgBoxHook::messages()) out << m.prompt;
        return out;
    }

    // Inline, so that several test sources can include this header; each suite's set-up replaces
    // the value.
    static inline QString cs;
};

}  // namespace billstest
