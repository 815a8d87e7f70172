// An account set with sales, made before the sales reports' procedures and
// views, gives the reports' figures once upgraded.

#include "sale_fixture.h"
#include "salefixture_test.h"

#include "dbcheck.h"
#include "salereport/salequery.h"

using namespace zq::salereport;
using namespace salefixture;

TEST(SalesUpgrade, AnOlderSetWithSalesGivesTheReportsFiguresAfterTheUpgrade)
{
    QString db;
    const QString conn = zqtest::freshAccountSet(&db);
    {
        zq::database::AdminSession s({}, db);
        loadSaleFixture(s);
        for (const char *sql : {"drop function Rp_Cxspfx(date, date, varchar, integer)",
                                "drop function Rp_UnSalableMxb(date, date, numeric, integer)",
                                "drop function zq_HasRight(integer, varchar)", "drop view zq_ItemCategory"})
            s.exec(QString::fromLatin1(sql));
    }
    zq::database::upgradeAccountSet({}, db);
    auto &m = Internal::saleModule();
    m.SetConnString(conn);
    m.SetUserID(Manager);
    const QDate from(2024, 3, 1), to(2024, 3, 31);
    EXPECT_EQ(SaleReports::sorted(SaleReports::rows(
                  SaleReport().Rp_SaleHzb(from, to, {}, QStringLiteral("商品分类1"), QString(), QString()),
                  {"FTotal1", "FQty", "FAmount", "FCost"})),
              (QStringList{"|3.5|35|14", "男装|3|289|150", "鞋类|2|559.5|300"}));
    EXPECT_EQ(SaleReports::rows(Internal::bestSellers(from, to, QStringLiteral("商品代码"), 3, QString()),
                                {"FNumber", "FSaleQty"}),
              (QStringList{"011.001|3.5", "01.02.001|3", "02.001|2"}));
}

// Sales saved by tills that stored a bill's rounding with the wrong sign
// read right once the set is upgraded: the let-off is what the lines came
// to less what the customer owed, shared over the lines; a sale stored
// right, or without an amount owed, stays as it is, and a second upgrade
// changes nothing.
TEST(SalesUpgrade, AnOlderTillsRoundingIsReadAsWhatTheCustomerWasLetOff)
{
    QString db;
    const QString conn = zqtest::freshAccountSet(&db);
    {
        zq::database::AdminSession s({}, db);
        loadSaleFixture(s);
        // S61: 263.12 + 87.12 rounded down to 350.20, stored as -0.04 with
        // shares of it. S62: 65.08 rounded up to 65.10, less a 30 offer:
        // 35.10 owed, stored as 30.02. S63: 399 less a 30 offer, stored
        // right. S1 of the fixture has no amount owed.
        for (const char *sql : {
                 "insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOutStockID, FDeleted, FSumAmount, "
                 "FBzkBillAmount, FSumOddMent, FSumZkAmount) values "
                 "(61, 99, '2024-07-01', 'S61', 1, 0, 350.2, 350.24, -0.04, -0.04), "
                 "(62, 99, '2024-07-01', 'S62', 1, 0, 35.1, 65.08, 30.02, 30.02), "
                 "(63, 99, '2024-07-01', 'S63', 1, 0, 369, 399, 30, 30)",
                 "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, "
                 "FOddMentEntry, FPreSend) values "
                 "(61, 0, 100, 'a', 1, 263.12, 263.12, -0.03, 0), (61, 1, 200, 'b', 1, 87.12, 87.12, -0.01, 0), "
                 "(61, 2, 100, 'g', 1, 0, 0, null, 1), "
                 "(62, 0, 200, 'c', 1, 65.08, 65.08, 30.02, 0), "
                 "(63, 0, 100, 'd', 1, 199, 199, 14.96, 0), (63, 1, 300, 'e', 1, 200, 200, 15.04, 0)",
             })
            s.exec(QString::fromUtf8(sql));
    }
    auto state = [&] {
        zq::db::Connection cn(conn);
        return zqtest::column(cn, QStringLiteral(
                                      "select concat_ws('/', h.FBillNo, trim_scale(h.FSumOddMent), trim_scale(h.FSumZkAmount), "
                                      "(select string_agg(coalesce(trim_scale(e.FOddMentEntry)::text, '-'), ',' order by e.FEntryID) "
                                      "from ICStockBillEntry e where e.FInterID = h.FInterID), "
                                      "(select trim_scale(sum(zq_SaleAmount(e.FAmount, e.FOddMentEntry))) from ICStockBillEntry e "
                                      "where e.FInterID = h.FInterID)) "
                                      "from ICStockBill h where h.FInterID in (1, 61, 62, 63) order by h.FInterID"));
    };
    const QStringList before = state();
    ASSERT_EQ(before.size(), 4);
    zq::database::upgradeAccountSet({}, db);
    const QStringList upgraded{before[0], "S61/0.04/0.04/0.03,0.01,-/350.2", "S62/29.98/29.98/29.98/35.1", before[3]};
    EXPECT_EQ(before[3], QStringLiteral("S63/30/30/14.96,15.04/369"));
    EXPECT_EQ(state(), upgraded);
    zq::database::upgradeAccountSet({}, db);
    EXPECT_EQ(state(), upgraded);
}
