/*
 * Writes one WLBill row on the caller's connection and leaves the commit to the caller. The month
 * hold and the value checks come first, so a refusal there leaves the old row untouched and draws
 * no id or number.
 */
#include "billdata/payment.h"

#include "common/billmonth.h"
#include "common/columnlimits.h"
#include "db/connection.h"

#include <QVariant>

namespace zq::billdata {

int savePayment(db::Connection &connection, PaymentBill &bill)
{
    // The open month held until the commit; a closed month refused.
    common::holdOpenMonth(connection, bill.date);
    // Nothing written that its columns cannot hold.
    common::refuseBadValues(QStringLiteral("WLBill"),
                            {{QStringLiteral("FBillNo"), bill.billNo},
                             {QStringLiteral("FMemo"), bill.memo},
                             {QStringLiteral("FSumAmount"), QVariant::fromValue(bill.sumAmount)},
                             {QStringLiteral("FOddMent"), QVariant::fromValue(bill.oddment)},
                             {QStringLiteral("FSettleAmount"), QVariant::fromValue(bill.sumAmount + bill.oddment)}});
    int interId = bill.oldInterId;
    if (interId > 0) {
        // Replacing is delete plus insert under the same id, so an id that matches no row is still
        // inserted.
        connection.Execute(QStringLiteral("delete from WLBill where FInterID = ?"), {interId});
    } else {
        interId = GetNewInterID(connection, counter::PartnerBill);
    }
    // Applies to a replacement too: with its number left blank it keeps its id but takes a new
    // number.
    if (bill.billNo.isEmpty()) {
        QString prefix;
        bill.billNo = GetNewBillNo(connection, bill.kind, bill.date, prefix);
    }
    // FCheckerID and FDeleted go in as 0, so a replaced row comes back unchecked and undeleted.
    // FSettleAmount is derived: a sum of 100 with oddment -0.5 stores 99.5.
    connection.Execute(
        QStringLiteral("insert into WLBill (FInterID, FTranType, FSettleID, FEmpID, FDate, FBillNo, FAcctID, FOrgaID, "
                       "FSettleAmount, FSumAmount, FOddMent, FMemo, FBillerID, FCheckerID, FDeleted, FSysTime, "
                       "FOrderBillID, FStockBillID) "
                       "values (?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, localtimestamp(0), ?, ?)"),
        {interId, bill.kind, bill.empId, bill.date, bill.billNo, bill.acctId, bill.orgaId,
         QVariant::fromValue(bill.sumAmount + bill.oddment), QVariant::fromValue(bill.sumAmount),
         QVariant::fromValue(bill.oddment), bill.memo, bill.billerId, bill.orderBillId, bill.stockBillId});
    // Needs the final id and number, so it follows both draws.
    connection.markSave(bill.kind, interId, bill.billNo);
    return interId;
}

}  // namespace zq::billdata
