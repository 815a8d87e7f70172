#pragma once
// The sales reports' account set: two stores, a member, two clerks, a
// sized and an unsized product (and a third whose code only looks like a
// category's), counter sales in March 2024 with a line over two colour-size
// rows, a return, odd-ment, a fractional quantity, a blanked-out and a
// NULL-FDeleted bill, goods lent out and returned, and users bound or not,
// with and without the profit (188) and purchase-price (702) rights.

#include "database/accountsets.h"

#include <QString>

namespace salefixture {

// Users: a manager, one bound to store 2, one with 188 and 702, one without.
constexpr int Manager = 7, Bound = 5, Rights = 8, NoRights = 6;

inline void loadSaleFixture(zq::database::AdminSession &s)
{
    const char *const statements[] = {
        "insert into t_Stock (FItemID, FNumber, FName) values (1, '01', '总店'), (2, '02', '分店')",
        // Categories 01 男装 > 01.02 衬衫 and 02 鞋类; product 011.001 begins
        // with 01 but is under no category.
        "insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) values "
        "(901, 4, '01', '男装', 0, 0), (902, 4, '01.02', '衬衫', 901, 0), (903, 4, '02', '鞋类', 0, 0)",
        "insert into t_Size (FItemID, FNumber, FName, FParentID) values (50, '50', '上装', 0), "
        "(51, '01', 'S', 50), (52, '02', 'M', 50), (53, '03', 'L', 50), "
        "(60, '60', '鞋', 0), (61, '01', '38', 60), (62, '02', '39', 60), (63, '03', '40', 60), (64, '04', '41', 60), "
        "(65, '05', '42', 60)",
        "insert into t_Supplier (FItemID, FNumber, FName) values (9, '09', '供应商甲')",
        "insert into t_Emp (FItemID, FNumber, FName) values (11, '11', '小王'), (12, '12', '小李')",
        "insert into Vip (FVipID, FVipNo, FOwner) values (77, 'V001', '张三')",
        "insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FProductNo, Fpp, FRetailPrice_1, FPurPrice, FUnit, "
        "FSupplierID, FPurYear, FQuarter, FGroup1, FGroup2) values "
        "(100, '01.02.001', '衬衫A', 50, 'P100', '甲牌', 120, 60, '件', 9, '2024', '春', 'stale', 'stale'), "
        "(200, '011.001', '童袜', 0, 'P200', '乙牌', 12, 5, '双', null, '2023', null, null, null), "
        "(300, '02.001', '皮鞋', 60, 'P300', '甲牌', 300, 150, '双', 9, '2024', '夏', null, null)",
        "insert into t_User (FUserID, FUserName, FManager, FStockID) values (7, 'manager', 1, 0), "
        "(5, 'bound', 0, 2), (8, 'rights', 0, 0), (6, 'none', 0, 0)",
        "insert into t_Grant (FUserID, FSubSystemID, FGrant) values (8, '188', '1'), (8, '702', '1'), "
        "(5, '188', '1'), (6, '188', '0')",
        // Counter sales (99), a blanked-out one (4), one with FDeleted null
        // (5), one after the range (8); lend-out 27 and its return 17.
        "insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOutStockID, FDeleted, FVipID, "
        "FClassName, FYear, FSeason, FMonth) values "
        "(1, 99, '2024-03-01', 'S1', null, 1, 0, 77, '早班', 2024, '春', '3'), "
        "(2, 99, '2024-03-02', 'S2', null, 2, 0, null, '晚班', 2024, '春', '3'), "
        "(3, 99, '2024-03-02', 'S3', null, 1, 0, 77, '早班', 2024, '春', '3'), "
        "(4, 99, '2024-03-03', 'S4', null, 1, 1, null, '早班', 2024, '春', '3'), "
        "(5, 99, '2024-03-10', 'S5', null, 2, null, null, '晚班', 2024, '春', '3'), "
        "(6, 27, '2024-03-04', 'L6', null, 1, 0, null, null, 2024, '春', '3'), "
        "(7, 17, '2024-03-05', 'R7', 1, null, 0, null, null, 2024, '春', '3'), "
        "(8, 99, '2024-04-01', 'S8', null, 1, 0, null, '早班', 2024, '春', '4')",
        "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FRetailPrice, "
        "FRetailAmount, FOddMentEntry, FCost, FSalerID, FMemo) values "
        // 3 shirts over red S 1 and red M 2: 1 of odd-ment taken off (the
        // counter stores it positive), cost 150.
        "(1, 1, 100, 'a', 3, 100, 300, 120, 360, 1, 150, 11, '试穿'), "
        "(1, 2, 200, 'b', 2.5, 10, 25, 12, 30, null, 10, 12, null), "
        "(2, 1, 100, 'c', 1, 90, 90, 120, 120, 0, 50, 12, null), "
        "(2, 2, 300, 'd', 2, 280, 560, 300, 600, 0.5, 300, 12, null), "
        "(3, 1, 100, 'e', -1, 100, -100, 120, -120, 0, -50, 11, '退货'), "
        "(4, 1, 100, 'f', 5, 100, 500, 120, 600, 0, 250, 11, null), "
        "(5, 1, 200, 'g', 1, 10, 10, 12, 12, null, 4, null, null), "
        "(6, 1, 100, 'h', 2, 100, 200, 120, 240, null, null, null, null), "
        "(7, 1, 100, 'i', 1, 100, 100, 120, 120, null, null, null, null), "
        "(8, 1, 100, 'j', 1, 100, 100, 120, 120, 0, 50, 11, null)",
        "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
        "(1, 100, 'a', '红', 51, 1), (1, 100, 'a', '红', 52, 2), "
        "(2, 100, 'c', '蓝', 53, 1), (2, 300, 'd', '黑', 61, 1), (2, 300, 'd', '黑', 65, 1), "
        "(3, 100, 'e', '红', 51, -1), (4, 100, 'f', '红', 51, 5), "
        "(6, 100, 'h', '蓝', 52, 2), (7, 100, 'i', '蓝', 52, 1), (8, 100, 'j', '红', 51, 1)",
        // May: the member 张三 bought 12,500.00 of the store's 50,000.00 at
        // 总店, whose goods cost 35,000.00 and whose department spent
        // 5,000.00 (and 700.00 in a blanked-out bill): net profit 10,000.00.
        "insert into t_DepartMent (FItemID, FNumber, FName) values (31, '31', '总店'), (32, '32', '分店')",
        "insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOutStockID, FDeleted, FVipID, FSumQty, "
        "FSumAmount, FSumCost) values (20, 99, '2024-05-06', 'S20', 1, 0, 77, 5, 12500, 8750), "
        "(21, 99, '2024-05-07', 'S21', 1, 0, null, 15, 37500, 26250)",
        "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FCost) values "
        "(20, 1, 300, 'm', 5, 2500, 12500, 8750), (21, 1, 300, 'n', 15, 2500, 37500, 26250)",
        "insert into CashBill (FInterID, FTranType, FDate, FDeptID, FSumAmount, FDeleted) values "
        "(1, 102, '2024-05-20', 31, 5000, 0), (2, 102, '2024-05-21', 31, 700, 1), (3, 102, '2024-05-21', 32, 900, 0)",
    };
    for (const char *sql : statements) s.exec(QString::fromUtf8(sql));
}

}  // namespace salefixture
