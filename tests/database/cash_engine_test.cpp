#include "stock_fixture.h"

#include <gtest/gtest.h>

using namespace stockfixture;
using zq::database::AdminSession;

namespace {

// March 2024 open with 1000 in account 5; accounts 5 and 6, employees 70
// and 71, customer 80. Every kind of bill that moves cash or a loan, with
// the cases that must not move anything beside them.
void loadCashFixture(AdminSession &s)
{
    loadFixture(s);
    s.exec(QStringLiteral(
        "insert into CashBill (FInterID, FTranType, FDate, FSumAmount, FInAcctID, FOutAcctID, FManagerID, "
        "FItemClassID, FDeleted, FSystem) values "
        "(501, 101, '2024-03-02', 100, 5, 0, 0, null, 0, 0),"
        "(502, 101, '2024-03-05', 999, 5, 0, 0, null, 1, 0),"     // blanked out
        "(503, 111, '2024-03-05', 30, 0, 5, 0, null, 0, 0),"
        "(504, 102, '2024-03-06', 40, 0, 6, 0, null, 0, 0),"
        "(505, 102, '2024-03-06', 25, 0, 6, 0, null, 0, 1),"      // made by the write-off
        "(506, 103, '2024-03-07', 200, 0, 5, 70, 10, 0, 0),"
        "(507, 104, '2024-03-08', 50, 6, 0, 80, 1, 0, 0),"        // a customer repays
        "(508, 105, '2024-03-09', 70, 6, 5, 0, null, 0, 0),"
        "(509, 103, '2024-03-10', 10, 0, 5, 71, null, null, 0),"  // no class: an employee
        "(520, 101, '2024-04-03', 7, 5, 0, 0, null, 0, 0)"));
    s.exec(QStringLiteral("insert into Fx_Assets (FInterID, FTranType, FDate, FAmount, FAcctID, FInit) values "
                          "(510, 120, '2024-03-08', 60, 6, 0), (511, 120, '2024-03-08', 90, 6, 1), "
                          "(512, 121, '2024-03-11', 12, 5, null)"));
    s.exec(QStringLiteral("insert into WLBill (FInterID, FTranType, FDate, FSumAmount, FAcctID, FDeleted) values "
                          "(601, 23, '2024-03-12', 15, 5, 0), (602, 13, '2024-03-12', 8, 6, 0), "
                          "(603, 23, '2024-03-12', 44, 5, 1)"));
    s.exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FSumAmount, FAcctID, FSettleID) values "
                          "(701, 112, '2024-03-13', 33, 5, 0), (702, 114, '2024-03-13', 3, 5, 0), "
                          "(703, 112, '2024-03-13', 66, 5, 1)"));
    s.exec(QStringLiteral("insert into Qt_GetMoney (FDate, FGetAmount, FAcctID) values "
                          "('2024-03-20 18:00', 500, 6), ('2024-03-20 19:00', 77, null)"));
}

QString cashFixtureDb(QString *connString = nullptr)
{
    QString db;
    const QString cs = zqtest::freshAccountSet(&db);
    if (connString) *connString = cs;
    AdminSession s({}, db);
    loadCashFixture(s);
    return db;
}

QStringList cashBalances(AdminSession &s, const char *date, const QVariant &user = {})
{
    return rows(s, QStringLiteral("select concat_ws('/', FItemClassID, FItemID, trim_scale(FBal)) "
                                  "from zq_CashBalAt(?::date, ?::integer)"),
                {QString::fromLatin1(date), user});
}

const QStringList CashMarchEnd{"1/80/-50", "10/70/200", "10/71/10", "11/5/763", "11/6/512"};

}  // namespace

TEST(CashEngine, EachSourceMovesItsAccountsAndLoans)
{
    const QString db = cashFixtureDb();
    AdminSession s({}, db);
    const QStringList legs =
        rows(s, QStringLiteral("select concat_ws('/', FSource, FTranType, FItemClassID, FItemID, trim_scale(FAmount)) "
                               "from zq_CashLegs('2024-03-01', '2024-03-31')"));
    EXPECT_EQ(legs, (QStringList{
                        "CashBill/101/11/5/100",   // receipt
                        "CashBill/102/11/6/-40",   // expense; the write-off's is left out
                        "CashBill/103/10/70/200",  // loan: the borrower owes
                        "CashBill/103/10/71/10",
                        "CashBill/103/11/5/-10",
                        "CashBill/103/11/5/-200",
                        "CashBill/104/1/80/-50",   // repayment of the row's class
                        "CashBill/104/11/6/50",
                        "CashBill/105/11/5/-70",   // transfer: both legs
                        "CashBill/105/11/6/70",
                        "CashBill/111/11/5/-30",
                        "Fx_Assets/120/11/6/-60",  // not the opening one
                        "Fx_Assets/121/11/5/-12",
                        "ICStockBill/112/11/5/-33",  // paid at once; not on credit
                        "ICStockBill/114/11/5/3",
                        "Qt_GetMoney/11/6/500",      // takings with an account only
                        "WLBill/13/11/6/-8",
                        "WLBill/23/11/5/15",
                    }));
    // One bill left out; the sum per account.
    EXPECT_EQ(rows(s, QStringLiteral("select count(*) from zq_CashLegs('2024-03-01', '2024-03-31', 508)")),
              QStringList{"16"});
    EXPECT_EQ(rows(s, QStringLiteral("select concat_ws('/', FItemClassID, FItemID, trim_scale(FAmount)) "
                                     "from zq_CashMoves('2024-03-01', '2024-03-31') where FItemClassID = 11")),
              (QStringList{"11/5/-237", "11/6/512"}));
}

TEST(CashEngine, BalancesAtADateFollowTheMonthCloseAndTheClearing)
{
    QString cs;
    const QString db = cashFixtureDb(&cs);
    AdminSession s({}, db);

    // Open month, part of it, before any balance exists.
    EXPECT_EQ(cashBalances(s, "2024-03-31"), CashMarchEnd);
    EXPECT_EQ(cashBalances(s, "2024-03-04"), QStringList{"11/5/1100"});
    EXPECT_TRUE(cashBalances(s, "2024-01-31").isEmpty());

    // The close carries exactly the month-end balances; later dates build
    // on them, earlier ones still read the closed month.
    runProcedure(cs, QStringLiteral("sp_ClosePeriod"));
    EXPECT_EQ(rows(s, QStringLiteral("select concat_ws('/', FItemClassID, FItemID, trim_scale(FBegBal)) from CashBal "
                                     "where FYear = 2024 and FPeriod = 4")),
              CashMarchEnd);
    EXPECT_EQ(cashBalances(s, "2024-03-31"), CashMarchEnd);
    QStringList april = CashMarchEnd;
    april.replace(3, QStringLiteral("11/5/770"));
    EXPECT_EQ(cashBalances(s, "2024-04-30"), april);
    runProcedure(cs, QStringLiteral("sp_UnClosePeriod"));
    EXPECT_EQ(cashBalances(s, "2024-04-30"), april);

    // Clearing the bills before the 9th keeps every later balance, though
    // the deferred expense and the takings of those days stay behind.
    const QStringList at10 = cashBalances(s, "2024-03-10"), at20 = cashBalances(s, "2024-03-20");
    s.exec(QStringLiteral("select sp_cleardata('2024-03-09', 0, 0)"));
    EXPECT_EQ(rows(s, QStringLiteral("select count(*) from CashBill where FDate < '2024-03-09'")), QStringList{"0"});
    EXPECT_EQ(cashBalances(s, "2024-03-10"), at10);
    EXPECT_EQ(cashBalances(s, "2024-03-20"), at20);
    EXPECT_EQ(cashBalances(s, "2024-03-31"), CashMarchEnd);
    EXPECT_EQ(cashBalances(s, "2024-04-30"), april);
}

TEST(CashEngine, AClerkDoesNotSeeHisHiddenAccounts)
{
    const QString db = cashFixtureDb();
    AdminSession s({}, db);
    s.exec(QStringLiteral("insert into t_User (FUserID, FUserName, FManager, FDisViewAccountID) values "
                          "(21, 'clerk', 0, ' 6,x,,99999999999'), (22, 'boss', 1, '6')"));
    QStringList clerk = CashMarchEnd;
    clerk.removeAll(QStringLiteral("11/6/512"));
    EXPECT_EQ(cashBalances(s, "2024-03-31", 21), clerk);
    EXPECT_EQ(cashBalances(s, "2024-03-31", 22), CashMarchEnd);

    const struct { int user; int acct; const char *hidden; } cases[] = {
        {21, 6, "true"}, {21, 5, "false"}, {22, 6, "false"}, {99, 6, "false"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rows(s, QStringLiteral("select zq_AcctHidden(?, ?)::text"), {c.user, c.acct}),
                  QStringList{QString::fromLatin1(c.hidden)})
            << c.user << "/" << c.acct;
}
