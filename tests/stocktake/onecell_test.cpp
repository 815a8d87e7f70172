// A product without sizes is stocked in one cell whichever window moves it:
// its only colour, the colour chosen when it has several, '' without any.

#include "stocktake_fixture.h"

#include "stocktake/PdData.h"
#include "stocktake/module.h"
#include "storebills.h"

namespace pdtest {
namespace {

using zq::Currency;
using zq::stocktake::PdData;
namespace sb = zqtest::storebills;

class OneCell : public StockTake {
protected:
    void SetUp() override
    {
        StockTake::SetUp();
        // Socks come in black alone, scarves (210) in red and blue, belts
        // (220) in no colour; none has sizes.
        exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) values "
                            "(210, 4, '01.210', '围巾', 0, 1), (220, 4, '01.220', '皮带', 0, 1)"));
        exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FUnit, FSizeID, FPurPrice, "
                            "FPjCost, FRetailPrice_1) values (210, '01.210', '围巾', 'B210', '条', 0, 10, 10, 20), "
                            "(220, '01.220', '皮带', 'B220', '条', 0, 10, 10, 20)"));
        exec(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (200, '01', '黑'), "
                            "(210, '01', '红'), (210, '02', '蓝')"));
    }

    // The store's stock, "item|colour|qty" per cell.
    QStringList stock(int item)
    {
        return rows(QStringLiteral("select FItemID, FColor, FQty from zq_StockAt('2100-01-01', 2, ?) order by FColor"),
                    {item});
    }

    // The opening as the opening window stores it: the line, and its one
    // row without colour.
    void opening(int item, const char *qty)
    {
        exec(QStringLiteral("insert into ICInitData (FStockID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                            "values (2, 0, ?, 'o', ?::numeric, 10, 10 * ?::numeric)"),
             {item, QLatin1String(qty), QLatin1String(qty)});
        exec(QStringLiteral("insert into ICInitData_Entry (FStockID, FItemID, FRowKey, FSizeID, FColor, FQty) "
                            "values (2, ?, 'o', 0, '', ?::numeric)"),
             {item, QLatin1String(qty)});
        exec(QStringLiteral("select zq_InitStockRows(2026, 11)"));
    }

    void sale(int item, const char *colour, const char *qty)
    {
        sb::counterSale(cs, QDate(2026, 11, 12), Store2, {{item, colour, 0, qty, "20"}}, 1);
    }

    // A count typed into the count sheet (no colour for a product without
    // sizes), then its result booked.
    void countAndBook(const QString &name, const QStringList &lines)
    {
        const int id = freeze(Store2, name);
        auto rs = gridLines(lines);
        QString stamp = zq::stocktake::GetBackupByName(name)->Fields(QStringLiteral("FEditStamp")).toString();
        ASSERT_TRUE(PdData().SaveData(id, rs, gridCells({}), stamp));
        ASSERT_TRUE(PdData().GenPyPkd(name, QDate(2026, 11, 30), 1, 0, 1));
    }
};

// Opening, a receipt, a sale by the barcode's colour, a return typed by
// code, a count and its result: the stock is one cell, the count.
TEST_F(OneCell, EveryWindowBooksTheProductOfOneColourInItsOneCell)
{
    opening(Socks, "20");
    sb::opening(QDate(2026, 11, 3), Store2, {{Socks, "", 0, "12", "10"}}, 1, 0);
    sale(Socks, "黑", "7");
    sale(Socks, "", "-1");
    EXPECT_EQ(stock(Socks), QStringList{"200|黑|26"});
    countAndBook(QStringLiteral("月盘"), {"200 k1 23"});
    EXPECT_EQ(stock(Socks), QStringList{"200|黑|23"});
    // The till's check finds the pieces whichever colour its line shows.
    for (const char *colour : {"", "黑", "白"})
        EXPECT_EQ(Currency::fromVariant(scalar(QStringLiteral("select sp_GetPos_StockQty_ModifyBill(0, 2, 200, 0, ?)"),
                                               {QString::fromUtf8(colour)})),
                  Currency(23))
            << colour;
}

// The result books each cell's difference in that cell: a product of
// several colours counted without one, and one of no colour sold in a
// colour typed at the till.
TEST_F(OneCell, TheResultBooksEachCellsDifferenceInThatCell)
{
    sb::opening(QDate(2026, 11, 3), Store2, {{210, "", 0, "10", "10"}, {220, "", 0, "6", "10"}}, 1, 0);
    sale(210, "红", "2");
    sale(210, "蓝", "1");
    sale(220, "红", "1");
    EXPECT_EQ(stock(210), (QStringList{"210||10", "210|红|-2", "210|蓝|-1"}));
    EXPECT_EQ(stock(220), QStringList{"220||5"});
    countAndBook(QStringLiteral("月盘"), {"210 k1 6", "220 k2 4"});
    EXPECT_EQ(stock(210), QStringList{"210||6"});
    EXPECT_EQ(stock(220), QStringList{"220||4"});
}

}  // namespace
}  // namespace pdtest
