/*
 * Gives the promotion tests one database per suite and an empty set of promotion tables per test.
 * The suite setup creates the account set, opens the shared connection and adds three products,
 * whose ids the tests then use in their schemes and queries. Before each test the promotion rows
 * are deleted while the products stay, so the ids hold for the whole suite. The connection, its
 * connection string and the ids are static, so tests of one suite must not run side by side in one
 * process.
 */
#pragma once
// A fresh account set per suite with products A (retail 100), B (retail 99)
// and a gift G, and helpers to read the promotion tables back.

#include "core/currency.h"
#include "db/connection.h"
#include "dbcheck.h"
#include "promotion/schemes.h"
#include "testenv.h"

#include <gtest/gtest.h>
#include <memory>

namespace promotiontest {

// Every store, the whole of 2026.
inline zq::promotion::Validity allStores(QDate from = QDate(2026, 1, 1), QDate to = QDate(2026, 12, 31))
{
    return {zq::promotion::AllStores(), from, to};
}

class PromotionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The order matters: the connection needs the account set, and addProduct needs the
        // connection.
        cs = zqtest::freshAccountSet();
        cn = std::make_unique<zq::db::Connection>(cs);
        itemA = addProduct(QStringLiteral("A100"), QStringLiteral("100"), false);
        itemB = addProduct(QStringLiteral("B200"), QStringLiteral("99"), true);
        gift = addProduct(QStringLiteral("G900"), QStringLiteral("10"), false);
    }
    // Closes the connection when the suite ends rather than at static destruction after main.
    static void TearDownTestSuite() { cn.reset(); }
    void SetUp() override
    {
        // Table names can't be bound as values, so they are put into the text.
        for (const char *t : {"t_CxStyle_1", "t_CxStyle_2", "t_CxStyle_3", "t_CxStyle_4", "t_CxStyle_5",
                              "t_CxStyle_PreSendItem"})
            cn->Execute(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }

    static int addProduct(const QString &productNo, const QString &retail, bool special)
    {
        // One new id is used for both inserts, which ties the t_Item row to its t_ICItem row.
        const int id = zqtest::scalar(*cn, QStringLiteral("select zq_NewItemID()")).toInt();
        cn->Execute(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
                                   "values (?, 4, ?, ?, 0, 1)"),
                    {id, productNo, QStringLiteral("品") + productNo});
        cn->Execute(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FUnit, FPurYear, FQuarter, "
                                   "FRetailPrice_1, FDisZk, FDel) values (?, ?, ?, ?, '件', '2012', '4', "
                                   "cast(? as numeric), ?, 0)"),
                    {id, productNo, QStringLiteral("品") + productNo, productNo, retail, special ? 1 : 0});
        return id;
    }

    // Rows of a table as "col|col|…" texts, in the given order.
    static QStringList rows(const QString &sql, const QVariantList &values = {})
    {
        // The query itself must join its columns into one text.
        return zqtest::column(*cn, sql, values);
    }
    static int count(const QString &table, const QString &name)
    {
        return zqtest::scalar(*cn, QStringLiteral("select count(*) from %1 where FCxStyleName = ?").arg(table), {name})
            .toInt();
    }

    // Inline, so the header needs no separate definition in a source file.
    static inline QString cs;
    static inline std::unique_ptr<zq::db::Connection> cn;
    static inline int itemA = 0, itemB = 0, gift = 0;
};

}  // namespace promotiontest
