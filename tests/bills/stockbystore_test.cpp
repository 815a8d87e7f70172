// A product's stock in every store while goods are lent out: today's
// non-zero stock of the real stores, the bill's store first.

#include "custbills_fixture.h"

#include "db/connection.h"

namespace {

using billstest::CustBillsSuite;

class StockByStore : public CustBillsSuite {
protected:
    static QStringList rows(int item, int store)
    {
        QStringList out;
        zq::db::Connection cn(cs);
        for (auto rs = cn.OpenRecordset(QStringLiteral("select * from sp_GetPos_StockQty(?, ?)"), {item, store});
             !rs->Eof(); rs->MoveNext())
            out << QStringLiteral("%1/%2/%3/%4")
                       .arg(rs->value("FStockName").toString(), rs->value("FColor").toString(),
                            rs->value("FSize").toString(), zq::Currency::fromVariant(rs->value("FQty")).toString());
        return out;
    }
};

TEST_F(StockByStore, GivenStoreFirstThenByStoreCodeColourAndSizeCode)
{
    stockBill(1, 112, 11, {"100 red 301 2", "100 red 300 3", "100 blue 300 1"});
    // 200 has no sizes and one colour: its stock is in that colour.
    zq::db::Connection(cs).Execute(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (200, '01', 'red')"));
    stockBill(2, 112, 12, {"100 red 300 4", "100 blue 301 5", "200 red 0 8"});
    stockBill(3, 125, 12, {"100 blue 301 5", "100 red 300 1"});   // 门店's blue M goes to 0
    stockBill(4, 112, 13, {"100 red 300 9"});                     // virtual store
    stockBill(5, 112, 11, {"100 red 300 6"}, 0, 1);               // blanked out

    struct Case {
        int store;
        QStringList expected;
    };
    const QStringList mainStore = {QStringLiteral("总仓/blue/S/1"), QStringLiteral("总仓/red/S/3"),
                                   QStringLiteral("总仓/red/M/2")};
    const QStringList shop = {QStringLiteral("门店/red/S/3")};
    for (const Case &c : {Case{11, mainStore + shop}, Case{12, shop + mainStore}, Case{0, shop + mainStore},
                          Case{13, shop + mainStore}}) {
        SCOPED_TRACE(c.store);
        EXPECT_EQ(rows(100, c.store), c.expected);
    }
    EXPECT_EQ(rows(200, 11), QStringList{QStringLiteral("门店/red//8")});
    EXPECT_TRUE(rows(999, 11).isEmpty());
}

}  // namespace
