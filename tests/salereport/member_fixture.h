#pragma once
// Members' debts over a closed month: February 2024 closed (its partner
// balances and March's carried forward), March open. Sales on credit, one
// paying old debt, one with debt and payment equal, receipts with a
// blanked-out and a negative one (a refund whose inner id is also a stock
// bill's), a NULL-FDeleted sale, and members left at 0.0005 and -0.5.

#include "database/accountsets.h"
#include "fakerunbill.h"

#include <QStringList>

namespace memberfixture {

// Members: 81 M01 甲 owes, 82 M02 乙, 83 M03 丙 only a blanked-out sale,
// 84 M04 丁 0.0005 carried, 85 M05 戊 owed 0.5 by the store.
constexpr int A = 81, B = 82, C = 83, D = 84, E = 85;
// The refund receipt; a counter sale has the same inner id.
constexpr int Refund = 5;

inline void loadMemberFixture(zq::database::AdminSession &s)
{
    const char *const statements[] = {
        "delete from t_systemprofile where FKey in ('CurrentYear', 'CurrentPeriod', 'StartYear', 'StartPeriod', "
        "'Closed')",
        "insert into t_systemprofile (FKey, FValue) values ('CurrentYear', '2024'), ('CurrentPeriod', '3'), "
        "('StartYear', '2024'), ('StartPeriod', '2'), ('Closed', '1')",
        "insert into t_Stock (FItemID, FNumber, FName) values (1, '01', '总店')",
        "insert into t_Size (FItemID, FNumber, FName, FParentID) values (50, '50', '上装', 0), "
        "(51, '01', 'S', 50), (52, '02', 'M', 50)",
        "insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FProductNo, FUnit) values "
        "(100, '01.001', '衬衫', 50, 'P100', '件'), (200, '01.002', '袜子', 0, 'P200', '双')",
        "insert into Vip (FVipID, FVipNo, FOwner, FPhone) values (81, 'M01', '甲', '555-1'), (82, 'M02', '乙', null), "
        "(83, 'M03', '丙', null), (84, 'M04', '丁', null), (85, 'M05', '戊', null)",
        "insert into WLBal (FYear, FPeriod, FItemClassID, FOrgaID, FBegBal) values "
        "(2024, 2, 13, 81, 100), (2024, 2, 13, 84, 0.0005), (2024, 3, 13, 81, 140), (2024, 3, 13, 84, 0.0005)",
        "insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOutStockID, FDeleted, FVipID, FSumAmount, "
        "FQkAmount, FGetQk, FSysTime, FRemark) values "
        "(1, 99, '2024-02-10', 'S1', 1, 0, 81, 40, 40, 0, '2024-02-10 10:00', null), "
        "(2, 99, '2024-03-02', 'S2', 1, 0, 81, 200, 50, 0, '2024-03-02 10:00', '赊'), "
        "(3, 99, '2024-03-05', 'S3', 1, 0, 81, 300, 30, 30, '2024-03-05 09:00', null), "
        "(4, 99, '2024-03-03', 'S4', 1, 0, 82, 100, 0, 20, '2024-03-03 10:00', null), "
        "(5, 99, '2024-03-06', 'S5', 1, null, 82, 80, 80, 0, '2024-03-06 10:00', null), "
        "(6, 99, '2024-03-07', 'S6', 1, 1, 83, 60, 60, 0, '2024-03-07 10:00', null), "
        "(7, 99, '2024-03-04', 'S7', 1, 0, 85, 10, 0, 0.5, '2024-03-04 10:00', null), "
        "(8, 99, '2024-04-02', 'S8', 1, 0, 81, 25, 25, 0, '2024-04-02 10:00', null)",
        "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) values "
        "(2, 1, 100, 'a', 3, 50, 150), (2, 2, 200, 'b', 5, 10, 50), (3, 1, 100, 'c', 6, 50, 300), "
        "(4, 1, 200, 'd', 10, 10, 100), (5, 1, 200, 'e', 8, 10, 80), (6, 1, 200, 'f', 6, 10, 60), "
        "(7, 1, 200, 'g', 1, 10, 10), (8, 1, 200, 'h', 2.5, 10, 25), (1, 1, 200, 'i', 4, 10, 40)",
        "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
        "(2, 100, 'a', '红', 51, 1), (2, 100, 'a', '红', 52, 2), (3, 100, 'c', '蓝', 52, 6)",
        "insert into WLBill (FInterID, FTranType, FDate, FBillNo, FOrgaID, FSettleAmount, FDeleted, FSysTime, FMemo) "
        "values (3, 23, '2024-03-10', 'R3', 81, 60, 0, '2024-03-10 10:00', '还款'), "
        "(5, 23, '2024-03-12', 'R5', 81, -10, 0, '2024-03-12 10:00', '退款'), "
        "(6, 23, '2024-03-11', 'R6', 82, 999, 1, '2024-03-11 10:00', null), "
        "(7, 23, '2024-04-03', 'R7', 82, 30, 0, '2024-04-03 10:00', null)",
    };
    for (const char *sql : statements) s.exec(QString::fromUtf8(sql));
}

// The bill library's entry as the statement calls it: what it was asked to show.
using FakeRunBill = zqtest::FakeRunBill;

}  // namespace memberfixture
