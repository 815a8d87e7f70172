#pragma once
// Payables of supplier A over a closed February: an opening debt of 1000, a
// purchase on credit of 500, a cash purchase of 200, a return of 50, a
// payment of 300 with 20 written off, a blanked-out payment, a refund whose
// inner id is also a stock bill's and a NULL-FDeleted purchase; supplier B
// is owed 40 by the store, supplier C is settled.

#include "database/accountsets.h"
#include "fakerunbill.h"

#include <QStringList>

namespace payfixture {

constexpr int SupA = 9, SupB = 10, SupC = 11;
constexpr int Boss = 7, StoreClerk = 5, Clerk = 8;   // Boss is bound to a store too

inline void load(zq::database::AdminSession &s)
{
    const char *const statements[] = {
        "delete from t_systemprofile where FKey in ('CurrentYear', 'CurrentPeriod', 'StartYear', 'StartPeriod', "
        "'Closed')",
        "insert into t_systemprofile (FKey, FValue) values ('CurrentYear', '2024'), ('CurrentPeriod', '3'), "
        "('StartYear', '2024'), ('StartPeriod', '2'), ('Closed', '1')",
        "insert into t_Stock (FItemID, FNumber, FName) values (1, '01', '总店'), (2, '02', '分店')",
        "insert into t_Supplier (FItemID, FNumber, FName) values (9, '09', '供应商A'), (10, '10', '供应商B'), "
        "(11, '11', '供应商C')",
        "insert into t_User (FUserID, FUserName, FManager, FStockID) values (7, 'manager', 1, 2), "
        "(5, 'bound', 0, 2), (8, 'plain', 0, 0)",
        "insert into WLBal (FYear, FPeriod, FItemClassID, FOrgaID, FBegBal) values "
        "(2024, 2, 2, 9, 1000), (2024, 2, 2, 10, -40), (2024, 3, 2, 9, 1000), (2024, 3, 2, 10, -40), "
        "(2024, 3, 2, 11, 0)",
        "insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOrgaID, FDeleted, FSettleID, "
        "FSumAmount, FSysTime, FRemark) values "
        "(1, 112, '2024-03-02', 'J1', 1, 9, 0, 1, 500, '2024-03-02 10:00', '赊购'), "
        "(3, 112, '2024-03-03', 'J3', 1, 9, 0, 0, 200, '2024-03-03 10:00', '现款'), "
        "(2, 114, '2024-03-04', 'T2', 1, 9, 0, 1, 50, '2024-03-04 10:00', null), "
        "(4, 112, '2024-03-07', 'J4', 1, 9, null, 1, 100, '2024-03-07 10:00', null), "
        "(5, 112, '2024-03-08', 'J5', 1, 9, 1, 1, 700, '2024-03-08 10:00', null)",
        "insert into WLBill (FInterID, FTranType, FDate, FBillNo, FOrgaID, FSettleAmount, FSumAmount, FOddMent, "
        "FDeleted, FSysTime, FMemo) values "
        "(1, 13, '2024-03-05', 'F1', 9, 320, 300, 20, 0, '2024-03-05 10:00', '付款'), "
        "(3, 13, '2024-03-05', 'F3', 9, 999, 999, 0, 1, '2024-03-05 11:00', null), "
        "(2, 13, '2024-03-06', 'F2', 9, -30, -30, 0, 0, '2024-03-06 10:00', '退款')",
    };
    for (const char *sql : statements) s.exec(QString::fromUtf8(sql));
}

// The bill library's entry as the statement calls it: what it was asked to show.
using FakeRunBill = zqtest::FakeRunBill;

}  // namespace payfixture
