// The item picker's two procedures on real bills: what each search kind
// finds with the user's limits, stock and last deal, and stock by store.

#include "picker_fixture.h"

#include "archive/frmSearchItem.h"
#include "db/recordset.h"

#include <optional>

using namespace zq;
using namespace zq::archive;
using namespace pickertest;

namespace {

// Reads from the current row and leaves the recordset at its end, so checks on the first row must
// come before this call.
QStringList codesOf(db::Recordset &rs)
{
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) out << rs["FNumber"].toString();
    return out;
}

}  // namespace

class PickerProcs : public PickerData {};

TEST_F(PickerProcs, SearchKindsLimitsStockAndLastDeal)
{
    // The spaces and the brand "x", which no product has, test how the list is read. Brands 3 and
    // 7 leave red and blue; the code limit "02" leaves the two T-shirts. Where both limits apply
    // nothing remains, since the one product that meets both, 02.0003, is deleted.
    cn->Execute(QStringLiteral("update t_User set FLimitPp = '3, 7,x', FLimitGoods = '02' where FUserID = 2"));
    // The range "01-01" lets in all codes under 01 and "02.0002" adds a single product, so 02.0001
    // stays out.
    cn->Execute(QStringLiteral("insert into t_User (FUserID, FUserName, FManager, FLimitGoods) "
                               "values (4, '区域', 0, '01-01,02.0002')"));
    grant(4, QStringLiteral("790"));

    // The defaults describe a manager's plain search in an account without KMR, so a row names
    // only what it changes. The quantity and price are optional because 0 would be a value to
    // check, not a sign to skip the check.
    struct Case {
        const char *name;
        int fact;
        QString value;
        QStringList codes;
        int user = Manager;
        bool kmr = false;
        QString stockName = {};
        bool hideZero = false;
        int supplier = 0, orga = 0;
        // First row's stock and last deal, when checked.
        std::optional<double> qty = std::nullopt;
        std::optional<double> hisPrice = std::nullopt;
    };
    // The total of 143 for red is 98 in the main store (120 + 30 - 50 - 2) plus 45 in the branch
    // (50 - 5). Blue's total is 10, as the virtual store's 7 count only when that store is named.
    const Case cases[] = {
        {"code part", 0, "0001", {"01.0001", "02.0001"}},
        {"code finds a barcode", 0, "7891", {"01.0002"}},
        {"code finds an in-store number, any case", 0, "s0003", {"02.0001"}},
        {"name", 1, "衬衫", {"01.0001", "01.0002"}, Manager, false, {}, false, 0, 0, 143, 11},
        {"name: _ and % are plain characters", 1, "T_", {"02.0001"}},
        {"name: % finds no name", 1, "%", {}},
        {"deleted product never found", 1, "红帽", {}},
        {"pinyin, any case", 2, "cs", {"01.0001", "01.0002"}},
        {"brand", 3, "7", {"01.0002"}},
        {"barcode whole", 4, "6901234567890", {"01.0001"}},
        {"barcode part is no barcode", 4, "690123456789", {}},
        {"wubi", 5, "XTP", {"01.0001", "01.0002"}},
        {"unknown kind finds nothing", 6, "", {}},
        {"stock of the named store", 1, "红衬衫", {"01.0001"}, Manager, false, QStringLiteral("分店"), false, 0, 0, 45},
        {"virtual store counts when named", 1, "蓝衬衫", {"01.0002"}, Manager, false, QStringLiteral("虚拟仓"), false, 0,
         0, 7},
        {"total leaves the virtual store out", 1, "蓝衬衫", {"01.0002"}, Manager, false, {}, false, 0, 0, 10, 19},
        {"zero stock hidden", 1, "", {"01.0001", "01.0002"}, Manager, false, {}, true},
        {"supplier's products, their last deal", 1, "", {"01.0001"}, Manager, false, {}, false, SupplierB, 0, 143, 11},
        {"other supplier", 1, "", {"01.0001", "01.0002"}, Manager, false, {}, false, SupplierA, 0, 143, 10},
        {"customer's last deal", 1, "红衬衫", {"01.0001"}, Manager, false, {}, false, 0, Customer, 143, 15},
        {"brand limit", 1, "", {"01.0001", "01.0002"}, Clerk},
        {"brand and code limits in KMR accounts", 1, "", {}, Clerk, true},
        {"code range and prefix, right 790 lifts brands", 1, "", {"01.0001", "01.0002", "02.0002"}, 4, true},
        {"someone without a user row in a KMR account sees nothing", 1, "", {}, 99, true},
        {"user bound to a store", 1, "红衬衫", {"01.0001"}, 3, false, {}, false, 0, 0, 45},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lib.userId = c.user;
        // Set for every row, off as well as on, so no row inherits the mode of the one before.
        kmr(c.kmr);
        ProductSearch s;
        s.fact = c.fact;
        s.value = c.value;
        s.stockName = c.stockName;
        s.hideZeroStock = c.hideZero;
        s.supplierId = c.supplier;
        s.orgaId = c.orga;
        auto rs = searchProducts(lib, lib.connString, s);
        // These checks read the first row and have to run before codesOf moves past it.
        if (c.qty || c.hisPrice) {
            ASSERT_FALSE(rs->Eof());
            if (c.qty) {
                EXPECT_DOUBLE_EQ((*rs)["FQty"].toDouble(), *c.qty);
            }
            if (c.hisPrice) {
                EXPECT_DOUBLE_EQ((*rs)["FHisPrice"].toDouble(), *c.hisPrice);
            }
        }
        EXPECT_EQ(codesOf(*rs), c.codes);
    }
    kmr(false);

    // Every field the product grid needs is there.
    lib.userId = Manager;
    // The search kind is left at its default, which has to find the product by its name.
    ProductSearch s;
    s.value = QStringLiteral("红衬衫");
    auto rs = searchProducts(lib, lib.connString, s);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ((*rs)["FBar_Code"].toString(), QStringLiteral("6901234567890"));
    EXPECT_EQ((*rs)["FShopNumber"].toString(), QStringLiteral("S0001"));
    EXPECT_EQ((*rs)["FItemID"].toInt(), red);
    // The dispatch (22) to the customer issues 2 from the main store.
    EXPECT_NEAR((*rs)["FMainQty"].toDouble(), 143.0 / 12, 0.0001);
    EXPECT_EQ((*rs)["FHisDate"].toDate(), QDate::currentDate());
    for (const char *field : {"FModel", "Fpp", "FUnit", "FExchange", "FPurPrice", "FPurPrice_Freight"})
        EXPECT_TRUE(rs->Fields().contains(QLatin1String(field))) << field;
}

// Leaving out the transfer of 50 gives the main store 98 + 50 = 148 and the branch 45 - 50 = -5,
// so a negative balance still has its row. The row order matters to the comparison.
TEST_F(PickerProcs, StockByStoreFromRealBills)
{
    struct Case {
        const char *name;
        int item;
        int user;
        int skipBill;
        QStringList rows;   // store:qty
    } const cases[] = {
        // The main store's 2 dispatched (22) to the customer are issued.
        {"two stores, by store code", red, Manager, 0, {"总店:98", "分店:45"}},
        {"a bill left out", red, Manager, transfer, {"总店:148", "分店:-5"}},
        {"virtual store shown, deleted bill not", blue, Manager, 0, {"总店:10", "虚拟仓:7"}},
        {"user bound to a store", red, 3, 0, {"分店:45"}},
        {"no stock, no rows", tee, Manager, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lib.userId = c.user;
        auto rs = stockByStore(lib, lib.connString, c.item, c.skipBill);
        QStringList rows;
        for (; !rs->Eof(); rs->MoveNext()) {
            // Name and quantity are joined into one text so that a whole result compares as a
            // list; a whole number such as 98 prints without decimals.
            rows << (*rs)["FStockName"].toString() + ":" + QString::number((*rs)["FQty"].toDouble());
            EXPECT_EQ((*rs)["FUnit"].toString(), QStringLiteral("件"));
            EXPECT_EQ((*rs)["FMainUnit"].toString(), QStringLiteral("箱"));
        }
        EXPECT_EQ(rows, c.rows);
    }
}
