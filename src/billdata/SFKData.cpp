/*
 * Keeps payments and receipts as single WLBill rows: saving, removing, listing and checking them.
 * A save fills a PaymentBill and hands it to savePayment; a save over an old bill and a removal
 * first go through lockPartnerBill, so that what they test cannot change before their transaction
 * ends. Checks go through the module's CheckBills and UnCheckBills, once for each of the two
 * kinds. Init has to come first, as it fills the module state from which the checks take their
 * connection string.
 */
#include "billdata/SFKData.h"

#include "billdata/module.h"
#include "billdata/payment.h"
#include "billdata/stockbill.h"
#include "common/billmonth.h"
#include "core/error.h"
#include "db/connection.h"

namespace zq::billdata {

namespace {

const QString CheckedPartnerBill = QStringLiteral("对不起，该单据已经审核，不能删除或修改！");

// State of a WLBill row as read under its lock. A bill that is not there keeps the defaults, live
// and unchecked, so `found` has to be tested before the rest.
struct LockedPartnerBill {
    bool found = false;
    bool live = true;
    bool checked = false;
    // Neighbouring months differ by one, across a year's end too: December 2024 gives 24300 and
    // January 2025 gives 24301, so months compare as plain numbers.
    int index = 0;   // year * 12 + month of its date
};

// The row lock of `for update` lasts until the transaction on `cn` ends, so a check made elsewhere
// waits until the caller has acted on what it read here. Null marks count as unchecked and not
// deleted.
LockedPartnerBill lockPartnerBill(db::Connection &cn, int interId)
{
    auto rs = cn.OpenRecordset(QStringLiteral("select FDate, coalesce(FCheckerID, 0) as FCheckerID, "
                                              "coalesce(FDeleted, 0) as FDeleted from WLBill "
                                              "where FInterID = ? for update"),
                               {interId});
    LockedPartnerBill bill;
    if (rs->Eof()) return bill;
    const QDate date = rs->Fields(QStringLiteral("FDate")).toDate();
    bill.found = true;
    bill.live = rs->Fields(QStringLiteral("FDeleted")).toInt() == 0;
    bill.checked = rs->Fields(QStringLiteral("FCheckerID")).toInt() > 0;
    bill.index = date.year() * 12 + date.month();
    return bill;
}

// A bill that is not there is no error: nothing happens. The month is tested before the check
// mark, so a checked bill of an earlier month is refused for its month. Both refusals hold for
// blanking out as well as for deletion.
void removePartnerBill(db::Connection &cn, int interId, bool blankOut)
{
    const LockedPartnerBill bill = lockPartnerBill(cn, interId);
    if (!bill.found) return;
    if (bill.index < common::lockOpenMonth(cn))
        zq::raise(QStringLiteral("对不起,不能删除以前月份的单据!"));
    if (bill.checked) zq::raise(CheckedPartnerBill);
    if (blankOut)
        cn.Execute(QStringLiteral("update WLBill set FDeleted = 1 where FInterID = ?"), {interId});
    else
        cn.Execute(QStringLiteral("delete from WLBill where FInterID = ?"), {interId});
}

}  // namespace

SFKData::SFKData(QObject *parent) : QObject(parent) {}

void SFKData::Init(const QString &NewPromptString, int NewCurYear, int NewCurPeriod)
{
    InitModule(NewPromptString, NewCurYear, NewCurPeriod);
}

int SFKData::SaveData(int TranType, const QDate &BillDate, QString &BillNo, int AcctID, int OrgaID, int EmpID,
                      const Currency &SumAmount, const Currency &OddMent, const QString &Memo, int BillerID,
                      int OldInterID, int OrderBillID, int StockBillID)
{
    PaymentBill bill;
    bill.kind = TranType;
    bill.date = BillDate;
    // A new bill goes in without a number, whatever the caller passed; the one it gets comes back
    // through `attempt`.
    bill.billNo = OldInterID > 0 ? BillNo : QString();
    bill.acctId = AcctID;
    bill.orgaId = OrgaID;
    bill.empId = EmpID;
    bill.sumAmount = SumAmount;
    bill.oddment = OddMent;
    bill.memo = Memo;
    bill.billerId = BillerID;
    bill.oldInterId = OldInterID;
    bill.orderBillId = OrderBillID;
    bill.stockBillId = StockBillID;
    try {
        inOwnTransaction([&](db::Connection &cn) {
            // Each run of this block starts from its own copy, so nothing savePayment writes into
            // the bill carries over to another run.
            PaymentBill attempt = bill;
            if (OldInterID > 0) {
                // Read and locked in the transaction that also saves, so no check can slip in
                // between the tests and the write. A bill both checked and blanked out is reported
                // as checked.
                const LockedPartnerBill old = lockPartnerBill(cn, OldInterID);
                if (!old.found) refuseMissingForSaveOver(cn, QStringLiteral("WLBill"), OldInterID);
                if (old.checked) zq::raise(CheckedPartnerBill);
                if (!old.live) zq::raise(QStringLiteral("单据“%1”已经作废，不能修改！").arg(BillNo));
            }
            savePayment(cn, attempt);
            BillNo = attempt.billNo;
        });
    } catch (const zq::Error &e) {
        // Only the text goes on to the caller. The catch stands outside inOwnTransaction, so the
        // original error with its kind passes through there first.
        zq::raise(e.description());
    }
    return 0;
}

// The bill is found by its id alone; the kind plays no part.
void SFKData::DeleteBill(int /*TranType*/, int InterID, db::Connection *Cn, bool DoBlankOut)
{
    try {
        onCallersOrOwn(Cn, [&](db::Connection &cn) { removePartnerBill(cn, InterID, DoBlankOut); });
    } catch (const zq::Error &e) {
        zq::raise(e.description());
    }
}

db::RecordsetPtr SFKData::GetBillList(int TranType, const db::Condition &strFilter)
{
    const bool payment = TranType == kind::Payment;
    // The partner join is an inner one, so a bill whose supplier or member is gone is not listed,
    // while a missing account, user or employee only leaves its columns null. The filter is added
    // after arg() has run, so a % sign in it stays as it is.
    const QString sql =
        QStringLiteral("select t1.*, %1 t4.FName as FAcctName, t5.FUserName as FBiller, t6.FUserName as FChecker, "
                       "t8.FName as FEmp, case when coalesce(t1.FDeleted, 0) = 0 then '' else '※' end as FDeleted, "
                       "case when coalesce(t1.FCheckerID, 0) = 0 then '' else '※' end as FChecked "
                       "from WLBill t1 %2 "
                       "left join t_Account t4 on t4.FItemID = t1.FAcctID "
                       "left join t_User t5 on t5.FUserID = t1.FBillerID "
                       "left join t_User t6 on t6.FUserID = t1.FCheckerID "
                       "left join t_Emp t8 on t8.FItemID = t1.FEmpID "
                       "where t1.FTranType = ?")
            .arg(payment ? QStringLiteral("t3.FNumber as FOrgaNumber, t3.FName as FOrgaName,")
                         : QStringLiteral("t3.FOwner, t3.FVipNo,"),
                 payment ? QStringLiteral("join t_Supplier t3 on t3.FItemID = t1.FOrgaID")
                         : QStringLiteral("join Vip t3 on t3.FVipID = t1.FOrgaID"))
        + strFilter.andClause()
        + (payment ? QStringLiteral(" order by t1.FDate desc, t3.FNumber, t1.FBillNo")
                   : QStringLiteral(" order by t1.FDate desc, t1.FBillNo"));
    // Any kind but Payment is listed as Receipt, in step with the member join chosen above. The
    // kind's placeholder stands before those of the filter, so its value has to lead the list.
    return openList(sql, QVariantList{payment ? kind::Payment : kind::Receipt} + strFilter.values);
}

// The partner is t2 here, not t3 as in GetBillList, and t_Emp is not joined, so a filter written
// for that list fits only if it keeps to t1, t4, t5 and t6. The ids come in no set order.
QList<int> SFKData::GetBillInterID(int TranType, const db::Condition &strFilter)
{
    const bool payment = TranType == kind::Payment;
    auto rs = openList(QStringLiteral("select t1.FInterID from WLBill t1 %1 "
                                      "left join t_Account t4 on t4.FItemID = t1.FAcctID "
                                      "left join t_User t5 on t5.FUserID = t1.FBillerID "
                                      "left join t_User t6 on t6.FUserID = t1.FCheckerID "
                                      "where t1.FTranType = ?")
                               .arg(payment ? QStringLiteral("join t_Item t2 on t2.FItemID = t1.FOrgaID")
                                            : QStringLiteral("join Vip t2 on t2.FVipID = t1.FOrgaID"))
                           + strFilter.andClause(),
                       QVariantList{TranType} + strFilter.values);
    QList<int> ids;
    for (; !rs->Eof(); rs->MoveNext()) ids << rs->Fields(QStringLiteral("FInterID")).toInt();
    return ids;
}

// Receipts and payments alike, by id.
int SFKData::CheckBill(const QList<int> &InterID, int CheckerID)
{
    // Each pass changes only rows of its own kind, so an id counts once at most in the sum. The
    // passes commit separately, and an empty list is refused by the first.
    return CheckBills(kind::Payment, InterID, CheckerID) + CheckBills(kind::Receipt, InterID, CheckerID);
}

int SFKData::UnCheckBill(const QList<int> &InterID, int /*CheckerID*/)
{
    return UnCheckBills(kind::Payment, InterID) + UnCheckBills(kind::Receipt, InterID);
}

void SFKData::UnblankOut(int InterID)
{
    inOwnTransaction([&](db::Connection &cn) {
        // On false the mark stays as it is and the call ends without an error.
        if (!holdMonthOfBlankedBill(cn, QStringLiteral("WLBill"), InterID)) return;
        cn.Execute(QStringLiteral("update WLBill set FDeleted = 0 where FInterID = ?"), {InterID});
    });
}

}  // namespace zq::billdata
