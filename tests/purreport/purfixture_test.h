#pragma once
// The purchase reports' account set: two stores, two suppliers, three size
// groups (one without size rows), a shirt over three sizes, shoes, socks
// whose group has no header; March 2024 purchase receipts and a return, a
// blanked-out and a NULL-FDeleted receipt, one after the range, orders in
// force, blanked out and unmarked; users bound or not, with and without
// the purchase-price (702) and page-setup (715) rights.

#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "pageset/pageset.h"
#include "purreport/module.h"
#include "purreport/purreport.h"
#include "reportsuite.h"
#include "storebuilder.h"

namespace purfixture {

// A manager; a user bound to store 2 with 702; one with 702 but not 715;
// one whose 702 grant is "0".
constexpr int Manager = 7, Bound = 5, PriceOnly = 8, NoPrice = 6;

inline void load(const QString &connString)
{
    // Fixed ids, which the tests name.
    zqtest::StoreBuilder b(zqtest::testConnection(connString));
    b.store(QStringLiteral("01"), QStringLiteral("总店"), {}, 1);
    b.store(QStringLiteral("02"), QStringLiteral("分店"), {}, 2);
    b.record(2, QStringLiteral("t_Supplier"), QStringLiteral("09"), QStringLiteral("供应商A"), {}, 9);
    b.record(2, QStringLiteral("t_Supplier"), QStringLiteral("10"), QStringLiteral("供应商B"), {}, 10);
    b.item(4, QStringLiteral("01"), QStringLiteral("男装"), 0, false, 901);
    b.item(4, QStringLiteral("01.02"), QStringLiteral("衬衫"), 901, false, 902);
    // Group 70 has no sizes of its own.
    const struct {
        int id, parent;
        const char *code, *name;
    } sizes[] = {{50, 0, "50", "上装"}, {51, 50, "01", "S"},  {52, 50, "02", "M"},  {53, 50, "03", "L"},
                 {60, 0, "60", "鞋"},   {61, 60, "01", "38"}, {62, 60, "02", "39"}, {70, 0, "70", "袜"}};
    for (const auto &z : sizes) b.size(z.parent, QString::fromUtf8(z.code), QString::fromUtf8(z.name), z.id);
    b.product({.productNo = QStringLiteral("P100"), .number = QStringLiteral("01.02.001"), .name = QStringLiteral("衬衫A"),
               .retail = 120, .sizeGroup = 50, .purYear = QStringLiteral("2024"), .quarter = QStringLiteral("春"),
               .brand = QStringLiteral("甲牌"), .id = 100});
    b.product({.productNo = QStringLiteral("P300"), .number = QStringLiteral("02.001"), .name = QStringLiteral("皮鞋"),
               .unit = QStringLiteral("双"), .retail = 300, .sizeGroup = 60, .purYear = QStringLiteral("2024"),
               .quarter = QStringLiteral("夏"), .brand = QStringLiteral("乙牌"), .id = 300});
    b.product({.productNo = QStringLiteral("P400"), .number = QStringLiteral("03.001"), .name = QStringLiteral("袜子"),
               .unit = QStringLiteral("双"), .retail = 10, .sizeGroup = 70, .purYear = QStringLiteral("2023"),
               .brand = QStringLiteral("乙牌"), .id = 400});
    b.user(7, QStringLiteral("manager"), true, {{QStringLiteral("FStockID"), 0}});
    b.user(5, QStringLiteral("bound"), false, {{QStringLiteral("FStockID"), 2}});
    b.user(8, QStringLiteral("price"), false, {{QStringLiteral("FStockID"), 0}});
    b.user(6, QStringLiteral("none"), false, {{QStringLiteral("FStockID"), 0}});
    b.grant(5, QStringLiteral("702"), QStringLiteral("1"));
    b.grant(8, QStringLiteral("702"), QStringLiteral("1"));
    b.grant(6, QStringLiteral("702"), QStringLiteral("0"));
    const char *const statements[] = {
        "insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOrgaID, FDeleted, FRemark, FYear, "
        "FMonth) values "
        "(1, 112, '2024-03-05', 'J1', 1, 9, 0, null, 2024, '3'), "
        "(2, 114, '2024-03-06', 'T2', 1, 9, 0, null, 2024, '3'), "
        "(3, 112, '2024-03-07', 'J3', 2, 10, 0, '分店进货', 2024, '3'), "
        "(4, 112, '2024-03-08', 'J4', 1, 9, 1, null, 2024, '3'), "
        "(5, 112, '2024-03-09', 'J5', 1, 9, null, null, 2024, '3'), "
        "(6, 112, '2024-04-01', 'J6', 1, 9, 0, null, 2024, '4')",
        "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FRetailPrice, "
        "FRetailAmount) values "
        "(1, 1, 100, 'a', 10, 20, 200, 120, 1200), (2, 1, 100, 'b', 4, 20, 80, 120, 480), "
        "(3, 1, 300, 'c', 3, 100, 300, 300, 900), (3, 2, 100, 'd', 2, 25, 50, 120, 240), "
        "(4, 1, 100, 'f', 5, 20, 100, 120, 600), (5, 1, 400, 'e', 2, 5, 10, 10, 20), "
        "(6, 1, 100, 'g', 1, 20, 20, 120, 120)",
        // Socks name size S of the shirts' group: their own has no header.
        "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
        "(1, 100, 'a', '红', 51, 4), (1, 100, 'a', '红', 52, 6), (2, 100, 'b', '红', 51, 4), "
        "(3, 300, 'c', '黑', 61, 1), (3, 300, 'c', '黑', 62, 2), (3, 100, 'd', '蓝', 53, 2), "
        "(4, 100, 'f', '红', 51, 5), (5, 400, 'e', '白', 51, 2), (6, 100, 'g', '红', 51, 1)",
        // Orders: one in force with no mark, one blanked out.
        "insert into ICOrder (FInterID, FTranType, FDate, FBillNo, FOrgaID, FDeleted) values "
        "(11, 11, '2024-03-10', 'D11', 9, null), (12, 11, '2024-03-11', 'D12', 9, 1)",
        "insert into ICOrderEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FRetailPrice, "
        "FRetailAmount) values (11, 1, 100, 'o', 3, 18, 54, 120, 360), (12, 1, 100, 'p', 7, 18, 126, 120, 840)",
        "insert into ICOrderEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
        "(11, 100, 'o', '红', 51, 3), (12, 100, 'p', '红', 51, 7)",
    };
    for (const char *sql : statements) zqtest::exec(connString, QString::fromUtf8(sql));
}

}  // namespace purfixture

class PurReports : public zqtest::ReportSuite<PurReports> {
protected:
    static void SetUpTestSuite()
    {
        connString = zqtest::freshAccountSet(&dbName);
        purfixture::load(connString);
        zqtest::registerOnce({zq::outside::registerComponents, zq::pageset::registerFormatGrid,
                              zq::pageset::registerPageSet, zq::purreport::registerPurReportComponents});
    }
    void SetUp() override
    {
        login(purfixture::Manager);
        zq::ui::MsgBoxHook::clear();
    }

    static void login(int user) { loginTo(zq::purreport::Internal::purModule(), user); }
};
