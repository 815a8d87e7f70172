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

namespace purfixture {

// A manager; a user bound to store 2 with 702; one with 702 but not 715;
// one whose 702 grant is "0".
constexpr int Manager = 7, Bound = 5, PriceOnly = 8, NoPrice = 6;

inline void load(zq::database::AdminSession &s)
{
    const char *const statements[] = {
        "insert into t_Stock (FItemID, FNumber, FName) values (1, '01', '总店'), (2, '02', '分店')",
        "insert into t_Supplier (FItemID, FNumber, FName) values (9, '09', '供应商A'), (10, '10', '供应商B')",
        "insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) values "
        "(901, 4, '01', '男装', 0, 0), (902, 4, '01.02', '衬衫', 901, 0)",
        // Group 70 has no sizes of its own.
        "insert into t_Size (FItemID, FNumber, FName, FParentID) values (50, '50', '上装', 0), "
        "(51, '01', 'S', 50), (52, '02', 'M', 50), (53, '03', 'L', 50), "
        "(60, '60', '鞋', 0), (61, '01', '38', 60), (62, '02', '39', 60), (70, '70', '袜', 0)",
        "insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FProductNo, Fpp, FRetailPrice_1, FUnit, FPurYear, "
        "FQuarter) values (100, '01.02.001', '衬衫A', 50, 'P100', '甲牌', 120, '件', '2024', '春'), "
        "(300, '02.001', '皮鞋', 60, 'P300', '乙牌', 300, '双', '2024', '夏'), "
        "(400, '03.001', '袜子', 70, 'P400', '乙牌', 10, '双', '2023', null)",
        "insert into t_User (FUserID, FUserName, FManager, FStockID) values (7, 'manager', 1, 0), "
        "(5, 'bound', 0, 2), (8, 'price', 0, 0), (6, 'none', 0, 0)",
        "insert into t_Grant (FUserID, FSubSystemID, FGrant) values (5, '702', '1'), (8, '702', '1'), (6, '702', '0')",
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
    for (const char *sql : statements) s.exec(QString::fromUtf8(sql));
}

}  // namespace purfixture

class PurReports : public zqtest::ReportSuite<PurReports> {
protected:
    static void SetUpTestSuite()
    {
        openAccountSet(purfixture::load);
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
