// Category names come from whole code segments, for the sales and the stock
// reports alike, and no report writes the products.

#include "salefixture_test.h"

#include "dbcheck.h"
#include "stockreport/mdlStockMan.h"
#include "stockreport/stockreport.h"

using namespace zq::salereport;
using namespace salefixture;

TEST_F(SaleReports, CategoriesMatchWholeCodeSegmentsAndNothingIsWritten)
{
    const auto products = [] {
        return zqtest::column(zqtest::testConnection(connString),
                              QStringLiteral("select concat_ws('|', FItemID, FGroup1, FGroup2, FEditTime) from t_ICItem "
                                             "order by FItemID"));
    };
    const QStringList before = products();
    // "01" is the top category of 01.02.001, never of 011.001.
    EXPECT_EQ(zqtest::column(zqtest::testConnection(connString),
                             QStringLiteral("select concat_ws('|', FItemID, coalesce(FGroup1, '-'), coalesce(FGroup2, '-')) "
                                            "from zq_ItemCategory order by FItemID")),
              (QStringList{"100|男装|衬衫", "200|-|-", "300|鞋类|-"}));

    // A condition on the category tests the name, not the stored text.
    const zq::db::Condition men{QStringLiteral("ic.FGroup1 = ?"), {QStringLiteral("男装")}};
    EXPECT_EQ(rows(SaleReport().Rp_SaleHzb(March1, March31, men, QStringLiteral("货号"), QString(), QString()),
                   {"FTotal1", "FQty"}),
              QStringList{"P100|3"});
    SaleReport().Rp_Salefxb(March1, March31, men, QStringLiteral("商品分类1"), QStringLiteral("商品分类2"), QString());
    SaleReport().Rp_SaleMxb(March1, March31, men, QString());

    // The stock reports group by the same names.
    namespace sr = zq::stockreport;
    sr::Internal::SetConnString(connString);
    sr::Internal::SetUserID(Manager);
    QStringList stock = rows(sr::StockReport().SFCHzb(March1, March31, QStringLiteral("商品分类1"), QString(),
                                                      QStringLiteral("FRetailPrice_1")),
                             {"FTotal1"});
    EXPECT_EQ(sorted(stock), (QStringList{"", "男装", "鞋类"}));
    EXPECT_EQ(rows(sr::StockReport().SFCHzb(March1, March31, QStringLiteral("商品分类1"), QString(),
                                            QStringLiteral("FRetailPrice_1"), men),
                   {"FTotal1"}),
              QStringList{"男装"});
    EXPECT_EQ(products(), before);
}
