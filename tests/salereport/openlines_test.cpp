// Open lines of goods lent out to members and of member orders: each
// colour-size row its own quantity and its share of the open quantity, in
// force only, and exact totals past 32,767.

#include "salefixture_test.h"

#include "salereport/openlines.h"

using namespace zq::salereport::Internal;

namespace {

class OpenLines : public SaleReports {
protected:
    static void SetUpTestSuite()
    {
        SaleReports::SetUpTestSuite();
        zq::database::AdminSession s({}, dbName);
        const char *const statements[] = {
            // Lent out at 总店 to member 77: 5 over red S 3 and red M 2, 2 sold
            // and 1 returned; 40,000 of the socks; a blanked-out lend-out.
            "insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOutStockID, FDeleted, FVipID, FPhone) "
            "values (60, 27, '2024-07-01', 'L60', 1, 0, 77, '555'), (61, 27, '2024-07-02', 'L61', 1, null, 77, null), "
            "(62, 27, '2024-07-01', 'L62', 1, 1, 77, null)",
            "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FSaleQty, FRtnQty, FRetailPrice) "
            "values (60, 1, 100, 'p', 5, 2, 1, 120), (61, 1, 200, 'q', 40000, null, null, 12.5), "
            "(62, 1, 200, 'r', 9, 0, 0, 12)",
            "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
            "(60, 100, 'p', '红', 51, 3), (60, 100, 'p', '红', 52, 2), (61, 200, 'q', '', 0, 40000), "
            "(62, 200, 'r', '', 0, 9)",
            // Member orders of 77: 5 over two rows, 2 served; a replenishment
            // request naming the same id and a blanked-out order.
            "insert into ICOrder (FInterID, FTranType, FDate, FBillNo, FOrgaID, FPhone, FDeleted, FOrgaInput) values "
            "(70, 21, '2024-07-03', 'D70', 77, '555', 0, 0), (71, 21, '2024-07-03', 'D71', 77, null, 0, 1), "
            "(72, 21, '2024-07-03', 'D72', 77, null, 1, 0)",
            "insert into ICOrderEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FSaleQty, FRetailPrice) values "
            "(70, 1, 100, 'o', 5, 2, 120), (71, 1, 100, 'o', 6, 0, 120), (72, 1, 100, 'o', 7, 0, 120)",
            "insert into ICOrderEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
            "(70, 100, 'o', '蓝', 51, 4), (70, 100, 'o', '蓝', 53, 1), (71, 100, 'o', '蓝', 51, 6), "
            "(72, 100, 'o', '蓝', 51, 7)",
        };
        for (const char *sql : statements) s.exec(QString::fromUtf8(sql));
    }
};

const QStringList keys{"FDate", "FBillNo", "FVipNo", "FOwner", "FPhone", "FColor", "FSize", "FQty", "FUnCplQty",
                       "FRetailPrice", "FRetailAmount"};

}  // namespace

TEST_F(OpenLines, ListOpenRowsWithSharedOpenQuantitiesAndExactTotals)
{
    const struct {
        const char *name;
        int user;
        bool orders;
        QStringList rows;
    } cases[] = {
        {"lent out", salefixture::Manager, false,
         {"2024-07-01|L60|V001|张三|555|红|S|3|1|120.00|120.00", "2024-07-01|L60|V001|张三|555|红|M|2|1|120.00|120.00",
          "2024-07-02|L61|V001|张三||||40000|40000|12.50|500000.00", "合计|||||||40005|40002||500,240.00"}},
        {"lent out from another store than the bound user's", salefixture::Bound, false, {}},
        {"member orders, whatever the store", salefixture::Bound, true,
         {"2024-07-03|D70|V001|张三|555|蓝|S|4|2|120.00|240.00", "2024-07-03|D70|V001|张三|555|蓝|L|1|1|120.00|120.00",
          "合计|||||||5|3||360.00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        login(c.user);
        std::unique_ptr<OpenLinesWindow> w;
        if (c.orders)
            w = std::make_unique<frmRp_VipUnCplOrder>();
        else
            w = std::make_unique<frmRp_Credit>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->actBar_ToolClick(QStringLiteral("refresh"));
        w->actBar_ToolClick(QStringLiteral("refresh"));
        EXPECT_EQ(gridRows(*w->Flex, keys), c.rows);
        EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
    }
}
