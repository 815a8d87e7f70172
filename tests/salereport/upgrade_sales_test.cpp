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
