/*
 * Tests the helpers the cash windows share: the check of a user's right, the drawing of bill
 * numbers, and the path of an expense item through its groups. They are called without a window,
 * and their answers depend on rows the tests write first. Rights and paths are looked up by code,
 * while number drawing also changes a counter and therefore depends on the order of calls and on
 * the transaction around them.
 */
#include "cash_fixture.h"

#include "cash/module.h"
#include "core/error.h"
#include "db/connection.h"

#include <QDate>

using namespace cashtest;
using zq::cash::CheckRight;

TEST_F(CashTest, CheckRightPassesOnlyAManagerOrAGrantOfOne)
{
    exec(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (3, 'a', 0), (4, 'b', 0), (5, 'c', 0)"));
    // An older account set may hold grants other than "0" and "1".
    exec(QStringLiteral("alter table t_Grant drop constraint t_grant_fgrant_check"));
    // One grant row for each stored value of interest; users 1 and 5 get none, which separates the
    // manager from a clerk who was never granted anything.
    exec(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (2, '433', '1'), (3, '433', '0'), "
                        "(4, '433', '2')"));
    const struct {
        int user;
        bool passes;
        const char *refusal;   // raised when asked to raise
    } cases[] = {
        {1, true, ""},                             // manager, no grant row
        {2, true, ""},                             // "1"
        {3, false, "没有“修改内部借款单”的权限！"},   // "0"
        {4, false, "没有“修改内部借款单”的权限！"},   // anything else refuses too
        {5, false, "没有“修改内部借款单”的权限！"},   // no row
    };
    for (const auto &c : cases) {
        const auto ctx = context(c.user);
        // With false as third argument a refusal is returned and nothing is thrown. The call
        // stands outside the try block, so an exception here would fail the test.
        EXPECT_EQ(CheckRight(ctx, QStringLiteral("433"), false), c.passes) << c.user;
        QString raised;
        try {
            // Without the third argument the same refusal arrives as an error whose description
            // names the right.
            CheckRight(ctx, QStringLiteral("433"));
        } catch (const zq::Error &e) {
            raised = e.description();
            EXPECT_EQ(e.number(), zq::err::DataLayer);
        }
        EXPECT_EQ(raised, QString::fromUtf8(c.refusal)) << c.user;
    }
}

TEST_F(CashTest, BillNumbersCountPerKindAndDay)
{
    zq::db::Connection cn(cs);
    const QDate day(2011, 11, 3);
    // The draws outside a Transaction take effect at once, so each call sees the counter left by
    // the one before.
    const auto next = [&](int kind, const QDate &d) { return zq::cash::newBillNo(cn, kind, d); };
    EXPECT_EQ(next(103, day), QStringLiteral("JK111103-001"));
    EXPECT_EQ(next(103, day), QStringLiteral("JK111103-002"));
    EXPECT_EQ(next(103, day.addDays(1)), QStringLiteral("JK111104-001"));
    // The order of this table matters. Kinds 111 and 121 have no letters in front and share one
    // count: 111 takes 111103-001, so 121 gets 111103-002.
    const struct { int kind; const char *number; } kinds[] = {
        {101, "SR111103-001"}, {102, "FY111103-001"}, {104, "HK111103-001"}, {105, "ZD111103-001"},
        {111, "111103-001"},   {120, "FX111103-001"}, {121, "111103-002"},
    };
    for (const auto &k : kinds) EXPECT_EQ(next(k.kind, day), QString::fromLatin1(k.number)) << k.kind;
    // Past 999 the number grows a digit.
    exec(QStringLiteral("update ICBillNo set FMaxNum = 999 where FTranType = '105'"));
    EXPECT_EQ(next(105, day), QStringLiteral("ZD111103-1000"));

    // A draw rolled back gives its number back to the next workstation.
    const QDate later = day.addDays(5);
    {
        // The transaction ends with the block and is never committed, which undoes the draw before
        // the other connection asks for the same kind and day.
        zq::db::Transaction t(cn);
        EXPECT_EQ(next(101, later), QStringLiteral("SR111108-001"));
    }
    zq::db::Connection other(cs);
    zq::db::Transaction t2(other);
    EXPECT_EQ(zq::cash::newBillNo(other, 101, later), QStringLiteral("SR111108-001"));
    t2.commit();
}

TEST_F(CashTest, ExpenseItemPathRunsFromTheTopGroupToTheItem)
{
    // 9002 hangs under 9001 through FParentID, and the names along that chain are joined with a
    // hyphen. 9003 is a group without items.
    exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) values "
                        "(9001, 3, '01', '管理费用', 0, 0), (9002, 3, '01.02', '办公费', 9001, 1), "
                        "(9003, 3, '02', '空组', 0, 0)"));
    EXPECT_EQ(zq::cash::GetExpenseItemPath(cs, QStringLiteral("01.02")), QStringLiteral("管理费用-办公费"));
    // A group's own code gives no path, and neither does an empty code.
    EXPECT_EQ(zq::cash::GetExpenseItemPath(cs, QStringLiteral("02")), QString());
    EXPECT_EQ(zq::cash::GetExpenseItemPath(cs, QString()), QString());
}
