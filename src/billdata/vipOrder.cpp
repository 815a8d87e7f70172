/*
 * Saves, removes, restores and lists VIP orders, keeping each order and its deposit receipt in
 * step within one transaction. An order is told from a store's request of the same kind by
 * FOrgaInput, and its receipt is found through FOrderBillID. Saving over an order deletes the old
 * header and receipt, then writes new ones under the same id and number. Both that path and a
 * removal pass through one row lock on the header, which also refuses a checked order.
 */
#include "billdata/vipOrder.h"

#include "billdata/module.h"
#include "billdata/payment.h"
#include "billdata/stockbill.h"
#include "common/billmonth.h"
#include "core/error.h"
#include "db/connection.h"

namespace zq::billdata {

namespace {

// A store's replenishment requests share kind 21 at the head office; they
// carry FOrgaInput 1 and are no VIP orders.

// Locks the order and tells whether it is live; refuses one gone or
// checked.
bool lockVipOrder(db::Connection &cn, int interId)
{
    // The coalesce on FOrgaInput matters: for a null, a bare "<> 1" would yield null and the order
    // would look as if it were gone. The row lock lasts until the transaction ends, so the checker
    // and deleted marks read here still hold when the caller changes the order.
    auto rs = cn.OpenRecordset(QStringLiteral("select coalesce(FCheckerID, 0) as FCheckerID, "
                                              "coalesce(FDeleted, 0) as FDeleted, FBillNo from ICOrder "
                                              "where FInterID = ? and FTranType = 21 and coalesce(FOrgaInput, 0) <> 1 for update"),
                               {interId});
    if (rs->Eof()) zq::raise(vanishedRefusal());
    if (rs->Fields(QStringLiteral("FCheckerID")).toInt() > 0)
        zq::raise(checkedRefusal(rs->Fields(QStringLiteral("FBillNo")).toString()));
    return rs->Fields(QStringLiteral("FDeleted")).toInt() == 0;
}

// The order's deposit receipts are kind 23 naming it (a purchase order's
// deposits are payments, kind 13).
void removeVipOrder(db::Connection &cn, int interId, bool blankOut)
{
    // The result is not used: an order already blanked out may still be deleted, and blanking it
    // out again changes nothing. The call matters for its lock and its refusals, and it proves the
    // id to be a VIP order, so the statements below can go by id alone.
    lockVipOrder(cn, interId);
    if (blankOut) {
        cn.Execute(QStringLiteral("update ICOrder set FDeleted = 1 where FInterID = ?"), {interId});
        cn.Execute(QStringLiteral("update WLBill set FDeleted = 1 where FOrderBillID = ? and FTranType = 23"), {interId});
        return;
    }
    cn.Execute(QStringLiteral("delete from ICOrder where FInterID = ?"), {interId});
    cn.Execute(QStringLiteral("delete from WLBill where FOrderBillID = ? and FTranType = 23"), {interId});
}

}  // namespace

vipOrder::vipOrder(QObject *parent) : QObject(parent) {}

void vipOrder::Init(const QString &NewPromptString, int New_CurYear, int New_CurPeriod)
{
    InitModule(NewPromptString, New_CurYear, New_CurPeriod);
}

// Reads and checks the input first, then does all the writing in one transaction. The caller's
// BillNo and BillData are touched only after that has succeeded, so after a failure both are still
// there for another try.
void vipOrder::SaveData(int /*TranType*/, const QDate &BillDate, QString &BillNo, const Currency &Earnest, int AcctID,
                        const QString &Remark, int VipID, const QString &Owner, const QString &Phone, int UserID,
                        int ModifyInterID, db::RecordsetPtr &BillData)
{
    // Reading moves the recordset's cursor, so it has to happen once, outside the transaction,
    // which may run more than once after a deadlock.
    const RowValues lines = readRows(BillData.get(), retailLineFields());
    common::refuseBadValues(QStringLiteral("ICOrder"),
                            {{QStringLiteral("FDate"), BillDate}, {QStringLiteral("FBillNo"), BillNo},
                             {QStringLiteral("FRemark"), Remark}, {QStringLiteral("FPhone"), Phone},
                             {QStringLiteral("FOwner"), Owner}, {QStringLiteral("FEarnest"), QVariant::fromValue(Earnest)}});
    common::refuseBadRows(QStringLiteral("ICOrderEntry"), retailLineFields(), lines);
    // Filled by each run of the transaction and copied to the caller at the end. Writing to BillNo
    // directly would let a failed run leave behind a number that was never saved.
    QString billNo;
    try {
        db::Connection cn(GetConnString());
        inTransaction(cn, [&](db::Connection &c) {
            // Its deposit is a receipt: the open month held, a closed one refused.
            common::holdOpenMonth(c, BillDate);
            // Set inside the work, so that a rerun starts again from ModifyInterID and not from an
            // id drawn by the run rolled back.
            int interId = ModifyInterID;
            if (interId > 0) {
                if (!lockVipOrder(c, interId))
                    zq::raise(QStringLiteral("单据“%1”已经作废，不能修改！").arg(BillNo));
                // One line with a sold quantity other than 0 is enough to refuse: replacing the
                // lines would lose the FSaleQty recorded on them.
                auto sold = c.OpenRecordset(
                    QStringLiteral("select 1 from ICOrderEntry where FInterID = ? and coalesce(FSaleQty, 0) <> 0"),
                    {interId});
                if (!sold->Eof()) zq::raise(QStringLiteral("对不起，该订单已转销售，不能修改！"));
                // Deletes rather than blanks out, as the same id is written again below. With
                // ModifyInterID 57, the new header and receipt carry 57 too, and the number is
                // kept as passed in.
                removeVipOrder(c, interId, false);
                billNo = BillNo;
            } else {
                QString prefix;
                interId = GetNewInterID(c, counter::Order);
                billNo = GetNewBillNo(c, kind::VipOrder, BillDate, prefix);
            }

            RetailTables tables;
            tables.lines = QStringLiteral("ICOrderEntry");
            tables.sizes = QStringLiteral("ICOrderEntry_1");
            tables.cost = false;
            // The lines go in before the header because the header stores their totals.
            const RetailTotals totals = writeRetailLines(c, interId, lines, tables);
            // FOrgaID holds the VIP's id here; GetBillList joins Vip on it.
            c.Execute(QStringLiteral("insert into ICOrder (FInterID, FTranType, FDate, FEarnest, FAcctID, FDeleted, "
                                     "FBillerID, FSysTime, FOrgaID, FBillNo, FSumQty, FSumAmount, FSumRetailAmount, "
                                     "FRemark, FPhone, FOwner) "
                                     "values (?, 21, ?, ?, ?, 0, ?, localtimestamp(0), ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {interId, BillDate, QVariant::fromValue(Earnest), AcctID, UserID, VipID, billNo,
                       QVariant::fromValue(totals.qty), QVariant::fromValue(totals.amount),
                       QVariant::fromValue(totals.retail), Remark, Phone, Owner});

            // The deposit, also of 0.
            PaymentBill deposit;
            deposit.kind = kind::Receipt;
            deposit.date = BillDate;
            deposit.acctId = AcctID;
            deposit.orgaId = VipID;
            deposit.sumAmount = Earnest;
            deposit.memo = QStringLiteral("会员订单：") + billNo;
            deposit.billerId = UserID;
            // The link by which removal, blanking out and restore find the receipt; without it the
            // deposit would stay in force after its order had gone.
            deposit.orderBillId = interId;
            savePayment(c, deposit);
            c.markSave(kind::VipOrder, interId, billNo);
        });
    } catch (const zq::Error &e) {
        zq::raise(e.description());
    }
    // Reached only when the transaction has gone through.
    BillNo = billNo;
    BillData.reset();
}

void vipOrder::DeleteBill(int /*TranType*/, int InterID, db::Connection *Cn, bool DoBlankOut)
{
    try {
        // With Cn given, the removal commits or rolls back with the caller's other work; with null
        // it has a transaction of its own.
        onCallersOrOwn(Cn, [&](db::Connection &cn) { removeVipOrder(cn, InterID, DoBlankOut); });
    } catch (const zq::Error &e) {
        zq::raise(e.description());
    }
}

// Brings back the order and its receipt together. A missing order or one in force is left alone
// without an error.
void vipOrder::UnblankOut(int InterID)
{
    inOwnTransaction([&](db::Connection &cn) {
        // Its deposit is a receipt of the order's date.
        if (!holdMonthOfBlankedBill(cn, QStringLiteral("ICOrder"), InterID)) return;
        // Read again under a lock, now with the kind and FOrgaInput tests, which the month check,
        // given only a table and an id, is not told of. An id belonging to another sort of order
        // ends here unchanged.
        auto rs = cn.OpenRecordset(QStringLiteral("select coalesce(FDeleted, 0) as FDeleted from ICOrder "
                                                  "where FInterID = ? and FTranType = 21 and coalesce(FOrgaInput, 0) <> 1 for update"),
                                   {InterID});
        if (rs->Eof() || rs->Fields(QStringLiteral("FDeleted")).toInt() == 0) return;
        cn.Execute(QStringLiteral("update ICOrder set FDeleted = 0 where FInterID = ?"), {InterID});
        cn.Execute(QStringLiteral("update WLBill set FDeleted = 0 where FOrderBillID = ? and FTranType = 23"), {InterID});
    });
}

// Gives one row per size row, so header values such as FEarnest repeat: an order of three lines
// with one size row each shows its deposit three times, and adding up the column would count it
// threefold. The inner joins drop an order without lines, while the left joins keep rows whose
// product, account, clerk or VIP is not found.
db::RecordsetPtr vipOrder::GetBillList(int TranType, const db::Condition &strFilter)
{
    return openList(
        QStringLiteral(
            "select t1.FInterID, t1.FDate, t1.FBillNo, t11.FVipNo || ' ' || t11.FOwner as FVipCard, t1.FSysTime, "
            "t2.FQty, t2.FPrice, t2.FAmount, t5.FName as FSaler, 0 as FSdyh, t2.FSaleQty, t3.FName, t1.FRemark, "
            "t12.FColor, t13.FName as FSize, t3.FProductNo, t3.FUnit, t2.FZkRate, t2.FRetailPrice, t2.FRetailAmount, "
            "t2.FUnitCost, t2.FPreSend, t9.FUserName as FBiller, t10.FUserName as FChecker, t1.FEarnest, "
            "t4.FName as FAcctName, t2.FItemID, t12.FSizeID, t3.FSizeID as FSizeGroupID, "
            "t3.FRetailPrice_2 as FSalePrice, t3.FJfFactor, t2.FSalerID, t1.FPhone, t1.FOwner, t11.FVipNo, t11.FVipID, "
            "0 as FRefInterID, 0 as FRefEntryID, "
            "case when coalesce(t1.FDeleted, 0) = 0 then '' else '※' end as FDeleted, "
            "case when coalesce(t1.FCheckerID, 0) = 0 then '' else '※' end as FChecked "
            "from ICOrder t1 "
            "join ICOrderEntry t2 on t2.FInterID = t1.FInterID "
            "join ICOrderEntry_1 t12 on t12.FInterID = t2.FInterID and t12.FRowKey = t2.FRowKey "
            "left join t_ICItem t3 on t3.FItemID = t2.FItemID "
            "left join t_Account t4 on t4.FItemID = t1.FAcctID "
            "left join t_Emp t5 on t5.FItemID = t2.FSalerID "
            "left join t_User t9 on t9.FUserID = t1.FBillerID "
            "left join t_User t10 on t10.FUserID = t1.FCheckerID "
            "left join Vip t11 on t11.FVipID = t1.FOrgaID "
            "left join t_Size t13 on t13.FItemID = t12.FSizeID "
            "where t1.FTranType = ? and coalesce(t1.FOrgaInput, 0) <> 1")
            + strFilter.andClause() + QStringLiteral(" order by t1.FDate desc, t1.FBillNo desc, t2.FEntryID"),
        QVariantList{TranType} + strFilter.values);
}

}  // namespace zq::billdata
