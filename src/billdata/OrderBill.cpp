/*
 * Writes, blanks out, restores, deletes and lists purchase orders together with the deposit
 * payment tied to them. A save over an order removes the old rows through the same helper as a
 * deletion and inserts new ones under the old id. The order's header row is the lock: saving over,
 * deleting and restoring take it before they change anything, so the state they test still holds
 * when they write. Deposits are found through FOrderBillID in WLBill. The queries are put together
 * from shared text pieces, so the aliases in callers' filters depend on those pieces.
 */
#include "billdata/OrderBill.h"

#include "billdata/module.h"
#include "billdata/payment.h"
#include "billdata/stockbill.h"
#include "common/billmonth.h"
#include "core/error.h"
#include "db/connection.h"

namespace zq::billdata {

namespace {

const QString CheckedDeposit = QStringLiteral("对不起，该单据已经审核，不能删除或修改！");

// The header columns both lists show.
const char *const ListHead =
    "t1.FDate, t1.FBillNo, t1.FInterID, %1 t1.FSumQty, t1.FSumAmount, t1.FSumRetailAmount, t1.FRemark, "
    "t4.FName as FSupplier, t9.FUserName as FBiller, t10.FUserName as FChecker, "
    "case when coalesce(t1.FDeleted, 0) = 0 then '' else '※' end as FDeleted, t1.FEarnest, t5.FName as FAcctName, ";
// The inner joins decide what the lists can show: an order without lines, a line without a row in
// ICOrderEntry_1, or an order whose supplier is gone does not appear. The kind is the first
// placeholder, so its value must come before the filter's values.
const char *const ListFrom =
    " from ICOrder t1 "
    "join ICOrderEntry a2 on a2.FInterID = t1.FInterID "
    "join ICOrderEntry_1 a3 on a3.FInterID = a2.FInterID and a3.FRowKey = a2.FRowKey "
    "join t_ICItem a4 on a4.FItemID = a3.FItemID "
    "join t_Supplier t4 on t4.FItemID = t1.FOrgaID "
    "left join t_Size a5 on a5.FItemID = a3.FSizeID "
    "left join t_Account t5 on t5.FItemID = t1.FAcctID "
    "left join t_User t9 on t9.FUserID = t1.FBillerID "
    "left join t_User t10 on t10.FUserID = t1.FCheckerID "
    "where t1.FTranType = ?";
// Ends the select list and so has no trailing comma, unlike ListHead.
const char *const Checked = "case when coalesce(t1.FCheckerID, 0) = 0 then '' else '※' end as FChecked";
const char *const ListOrder = " order by t1.FDate desc, t1.FInterID desc, t1.FBillNo";

// %1 is the join type for the partner: empty text gives an inner join, "left" keeps orders whose
// partner has no t_Item row. No condition is built in, not even the kind.
const char *const BillFrom =
    " from ICOrder t1 "
    "join ICOrderEntry t2 on t2.FInterID = t1.FInterID "
    "join t_ICItem t3 on t3.FItemID = t2.FItemID "
    "%1 join t_Item t4 on t4.FItemID = t1.FOrgaID "
    "left join t_Account t5 on t5.FItemID = t1.FAcctID "
    "left join t_User t9 on t9.FUserID = t1.FBillerID "
    "left join t_User t10 on t10.FUserID = t1.FCheckerID";

// The grid's order lines as the save writes them, in column order.
const QStringList &orderLineFields()
{
    // The order is fixed by position: SaveData appends these nine values to the insert as they
    // stand and sums l[2], l[5] and l[7] as quantity, amount and retail amount.
    static const QStringList names{QStringLiteral("FItemID"),  QStringLiteral("FRowKey"), QStringLiteral("FQty"),
                                   QStringLiteral("FZkRate"),  QStringLiteral("FPrice"),  QStringLiteral("FAmount"),
                                   QStringLiteral("FRetailPrice"), QStringLiteral("FRetailAmount"),
                                   QStringLiteral("FMemo")};
    return names;
}

// An empty filter gives no where clause at all, so the query then covers orders of every kind.
QString whereOf(const db::Condition &filter)
{
    return filter.isEmpty() ? QString() : QStringLiteral(" where ") + filter.sql;
}

// Looks for a checked payment naming the order; unchecked ones do not stand in the way.
void refuseCheckedDeposit(db::Connection &cn, int interId)
{
    auto rs = cn.OpenRecordset(
        QStringLiteral("select 1 from WLBill where FOrderBillID = ? and coalesce(FCheckerID, 0) > 0"), {interId});
    if (!rs->Eof()) zq::raise(CheckedDeposit);
}

// Locks the order's header for the rest of the transaction and refuses one
// that is gone or checked (and, for a save over it, blanked out) by then.
void lockOrder(db::Connection &cn, int interId, bool savingOver)
{
    // The row lock makes a second session wait here until the first has finished, so two changes
    // to one order cannot both pass the tests below.
    auto rs = cn.OpenRecordset(QStringLiteral("select coalesce(FCheckerID, 0) as FCheckerID, coalesce(FDeleted, 0) "
                                              "as FDeleted, FBillNo from ICOrder where FInterID = ? for update"),
                               {interId});
    if (rs->Eof()) zq::raise(vanishedRefusal());
    const QString billNo = rs->Fields(QStringLiteral("FBillNo")).toString();
    if (rs->Fields(QStringLiteral("FCheckerID")).toInt() > 0) zq::raise(checkedRefusal(billNo));
    // Blanked-out orders are refused for a save alone; they can still be deleted for good.
    if (savingOver && rs->Fields(QStringLiteral("FDeleted")).toInt() != 0)
        zq::raise(QStringLiteral("单据“%1”已经作废，不能修改！").arg(billNo));
}

// Takes an order away inside the caller's transaction, either by flagging it and its payments or
// by deleting its rows. The deposit's check state is tested here for blanking out; SaveData, which
// deletes, makes that test itself afterwards.
void removeOrder(db::Connection &cn, int interId, bool blankOut, bool savingOver = false)
{
    lockOrder(cn, interId, savingOver);
    if (blankOut) {
        refuseCheckedDeposit(cn, interId);
        cn.Execute(QStringLiteral("update ICOrder set FDeleted = 1 where FInterID = ?"), {interId});
        cn.Execute(QStringLiteral("update WLBill set FDeleted = 1 where FOrderBillID = ?"), {interId});
        return;
    }
    // The deposit payments stay as payments.
    cn.Execute(QStringLiteral("delete from ICOrderEntry_1 where FInterID = ?"), {interId});
    cn.Execute(QStringLiteral("delete from ICOrderEntry where FInterID = ?"), {interId});
    cn.Execute(QStringLiteral("delete from ICOrder where FInterID = ?"), {interId});
}

}  // namespace

OrderBill::OrderBill(QObject *parent) : QObject(parent) {}

void OrderBill::Init(const QString &NewPromptString, int NewCurYear, int NewCurPeriod)
{
    InitModule(NewPromptString, NewCurYear, NewCurPeriod);
}

QString OrderBill::SaveData(int TranType, const QDate &BillDate, QString &BillNo, int OrgaID, const QString &Remark,
                            int BillerID, int &OldInterID, const db::RecordsetPtr &RsBill, const Currency &Amount,
                            int AcctID, const db::RecordsetPtr &rsBillDetail)
{
    // The lines are read once, so a rerun after a deadlock writes the same.
    const RowValues lines = readRows(RsBill.get(), orderLineFields());
    const RowValues details = readLineDetails(rsBillDetail.get(), lines);
    // Bad values are refused before a connection is opened or a bill number drawn.
    common::refuseBadValues(QStringLiteral("ICOrder"),
                            {{QStringLiteral("FDate"), BillDate}, {QStringLiteral("FBillNo"), BillNo},
                             {QStringLiteral("FRemark"), Remark}, {QStringLiteral("FEarnest"), QVariant::fromValue(Amount)}});
    common::refuseBadRows(QStringLiteral("ICOrderEntry"), orderLineFields(), lines);
    common::refuseBadRows(QStringLiteral("ICOrderEntry_1"), detailFields(), details);
    try {
        db::Connection conn(GetConnString());
        // The results are kept apart from the caller's OldInterID and BillNo until the transaction
        // has succeeded. A rerun thus starts from the values first passed in, and a failed save
        // leaves them untouched.
        int savedId = 0;
        QString savedNo;
        inTransaction(conn, [&](db::Connection &cn) {
            // 0. A deposit is a payment: the open month held, a closed one refused.
            if (Amount != Currency()) common::holdOpenMonth(cn, BillDate);
            // 1. A changed order gives way under its id and number, deposit too:
            // its header locked first, refused when gone, checked or blanked out.
            int interId = OldInterID;
            QString billNo = BillNo;
            if (interId > 0) {
                removeOrder(cn, interId, false, true);
                // The order's rows are already deleted at this point; raising here gives up the
                // whole transaction, so they come back.
                refuseCheckedDeposit(cn, interId);
                // Without this a changed order would keep its old deposit beside the new one. If
                // the new amount is zero, the old deposit goes and none replaces it.
                cn.Execute(QStringLiteral("delete from WLBill where FOrderBillID = ?"), {interId});
            } else {
                QString prefix;
                // For a new order the number passed in is replaced by the drawn one.
                interId = GetNewInterID(cn, counter::Order);
                billNo = GetNewBillNo(cn, kind::PurchaseOrder, BillDate, prefix);
            }

            // 2. The lines, numbered from 0, and their totals.
            Currency sumQty, sumAmount, sumRetail;
            int entry = 0;
            // The id and entry number plus the nine grid values fill the eleven placeholders. The
            // totals add up the grid's own amounts instead of quantity times price: lines of 2 for
            // 20.00 and 3 for 45.00 give a header of 5 and 65.00.
            for (const QVariantList &l : lines) {
                cn.Execute(QStringLiteral("insert into ICOrderEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FZkRate, "
                                          "FPrice, FAmount, FRetailPrice, FRetailAmount, FMemo) "
                                          "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           QVariantList{interId, entry++} + l);
                sumQty += money(l[2]);
                sumAmount += money(l[5]);
                sumRetail += money(l[7]);
            }

            // 3. The header.
            cn.Execute(QStringLiteral("insert into ICOrder (FInterID, FTranType, FDate, FBillNo, FOrgaID, FRemark, "
                                      "FBillerID, FSumQty, FSumAmount, FSumRetailAmount, FEarnest, FAcctID, FDeleted, "
                                      "FSysTime) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, localtimestamp(0))"),
                       {interId, TranType, BillDate, billNo, OrgaID, Remark, BillerID, QVariant::fromValue(sumQty),
                        QVariant::fromValue(sumAmount), QVariant::fromValue(sumRetail), QVariant::fromValue(Amount),
                        AcctID});

            // 4. The colour and size rows kept in the grid; one row of the line's
            // quantity for a product without a size group handed none.
            for (const QVariantList &d : details) {
                // d[6] is FDel: a row marked as removed in the grid is not stored.
                if (d[6].toInt() != 0) continue;
                cn.Execute(QStringLiteral("insert into ICOrderEntry_1 (FInterID, FItemID, FRowKey, FSizeID, FColor, "
                                          "FColorEntryID, FQty) values (?, ?, ?, ?, ?, ?, ?)"),
                           {interId, d[0], d[1], d[2], d[3], d[4], d[5]});
            }
            // Must follow the loop, since it looks for the rows just written. A line of 12 pieces
            // without a size group and without kept rows gets one row with size 0, no colour and
            // quantity 12; without it the inner joins in ListFrom would hide the line. A product
            // missing from t_ICItem counts as having no size group.
            cn.Execute(QStringLiteral("insert into ICOrderEntry_1 (FInterID, FItemID, FRowKey, FSizeID, FColor, "
                                      "FColorEntryID, FQty) "
                                      "select e.FInterID, e.FItemID, e.FRowKey, 0, '', 0, e.FQty from ICOrderEntry e "
                                      "left join t_ICItem i on i.FItemID = e.FItemID "
                                      "where e.FInterID = ? and coalesce(i.FSizeID, 0) = 0 "
                                      // A line handed its colours keeps them.
                                      "and not exists (select 1 from ICOrderEntry_1 d where d.FInterID = e.FInterID "
                                      "and d.FRowKey = e.FRowKey and d.FItemID = e.FItemID)"),
                       {interId});

            // 5. The deposit, in the same transaction: no order without it.
            if (Amount != Currency()) {
                PaymentBill deposit;
                deposit.date = BillDate;
                deposit.acctId = AcctID;
                deposit.orgaId = OrgaID;
                deposit.sumAmount = Amount;
                deposit.billerId = BillerID;
                // This link is what a later save, blanking out or restoring uses to find the
                // deposit.
                deposit.orderBillId = interId;
                savePayment(cn, deposit);
            }
            cn.markSave(TranType, interId, billNo);
            savedId = interId;
            savedNo = billNo;
        });
        OldInterID = savedId;
        BillNo = savedNo;
    } catch (const zq::Error &e) {
        zq::raise(e.description());
    }
    // Failures leave by exception, so no other value is returned.
    return QStringLiteral("True");
}

void OrderBill::UnblankOut(int InterID)
{
    inOwnTransaction([&](db::Connection &cn) {
        // A deposit comes back as a payment of the order's date: its month
        // held as the save holds it.
        auto deposit = cn.OpenRecordset(QStringLiteral("select FDate from ICOrder where FInterID = ? "
                                                       "and coalesce(FDeleted, 0) <> 0 and coalesce(FEarnest, 0) <> 0"),
                                        {InterID});
        // The month is held before the order's row is locked, the same sequence as in SaveData.
        // This first read takes no lock, which is why the blanked-out state is read again below.
        if (!deposit->Eof()) common::holdOpenMonth(cn, deposit->Fields(QStringLiteral("FDate")).toDate());
        // Only a blanked-out order comes back, with its deposit.
        auto rs = cn.OpenRecordset(QStringLiteral("select coalesce(FDeleted, 0) as FDeleted from ICOrder "
                                                  "where FInterID = ? for update"),
                                   {InterID});
        // An order that is gone, or that another session has restored meanwhile, is left alone
        // without an error.
        if (rs->Eof() || rs->Fields(QStringLiteral("FDeleted")).toInt() == 0) return;
        cn.Execute(QStringLiteral("update ICOrder set FDeleted = 0 where FInterID = ?"), {InterID});
        cn.Execute(QStringLiteral("update WLBill set FDeleted = 0 where FOrderBillID = ?"), {InterID});
    });
}

// With a connection passed in, the work joins the caller's transaction, and committing or
// rerunning it is up to the caller. Without one, it opens its own connection and repeats the whole
// transaction on a lock error.
void OrderBill::DeleteBill(int /*TranType*/, int InterID, db::Connection *Cn, bool DoBlankOut)
{
    try {
        if (Cn) {
            removeOrder(*Cn, InterID, DoBlankOut);
            return;
        }
        zq::retryOnLock([&] {
            db::Connection cn(GetConnString());
            db::Transaction transaction(cn);
            removeOrder(cn, InterID, DoBlankOut);
            transaction.markSave();
            transaction.commit();
        });
    } catch (const zq::Error &e) {
        zq::raise(e.description());
    }
}

// The kind argument is ignored, so a caller wanting one kind must put it in the filter. The
// header's columns repeat on each line of an order.
db::RecordsetPtr OrderBill::GetBill(int /*TranType*/, const db::Condition &strFilter)
{
    return openList(QStringLiteral("select t1.FDeleted, t1.FDate, t1.FJhDate, t1.FBillNo, t1.FRemark, t1.FEarnest, "
                                   "t5.FName as FAcctName, t2.*, t3.FNumber, t3.FName, t3.FUnit, t3.FProductNo, "
                                   "t3.FSizeID, t3.FPurYear, t4.FName as FOrgaName, t9.FUserName as FBiller, "
                                   "t10.FUserName as FChecker")
                        + QString::fromLatin1(BillFrom).arg(QString()) + whereOf(strFilter)
                        + QStringLiteral(" order by t1.FDate desc, t1.FBillNo desc, t2.FEntryID"),
                    strFilter.values);
}

db::RecordsetPtr OrderBill::GetBillList(int TranType, const db::Condition &strFilter)
{
    // Quantity and amounts come from the colour and size row: 3 pieces at 10.00 show 30.00. The
    // header totals repeat on every such row, so adding up FSumAmount over the result counts an
    // order several times. Texts holding the ※ mark are read as UTF-8; Latin-1 would garble it.
    return openList(
        QStringLiteral("select ") + QString::fromUtf8(ListHead).arg(QStringLiteral("0 as FHisPrice,"))
            + QStringLiteral("a4.FNumber, a4.FProductNo, a4.FName, a4.FUnit, a3.FColor, a5.FName as FSize, a3.FQty, "
                             "a2.FPrice, a3.FQty * a2.FPrice as FAmount, a2.FRetailPrice, "
                             "a2.FRetailPrice * a3.FQty as FRetailAmount, a2.FZkRate, a2.FMemo, ")
            + QString::fromUtf8(Checked) + QString::fromLatin1(ListFrom) + strFilter.andClause()
            + QString::fromLatin1(ListOrder),
        QVariantList{TranType} + strFilter.values);
}

db::RecordsetPtr OrderBill::GetBillList_Simple(int TranType, const db::Condition &strFilter)
{
    // The line joins stay so that filters may name a2 to a5, and grouping folds them: 3 lines with
    // 4 size rows each come back as one row, not 12. A column added to ListHead from another
    // joined table must also be added to this grouping.
    return openList(QStringLiteral("select ") + QString::fromUtf8(ListHead).arg(QStringLiteral("t1.FSysTime,"))
                        + QString::fromUtf8(Checked) + QString::fromLatin1(ListFrom) + strFilter.andClause()
                        + QStringLiteral(" group by t1.FInterID, t4.FName, t9.FUserName, t10.FUserName, t5.FName")
                        + QString::fromLatin1(ListOrder),
                    QVariantList{TranType} + strFilter.values);
}

QList<int> OrderBill::GetBillInterID(const db::Condition &strFilter)
{
    QList<int> ids;
    // The joins yield a row per order line, which distinct reduces to one id per order. With the
    // left join, orders whose partner is missing are found here though GetBill leaves them out.
    auto rs = openList(QStringLiteral("select distinct t1.FInterID")
                           + QString::fromLatin1(BillFrom).arg(QStringLiteral("left")) + whereOf(strFilter)
                           + QStringLiteral(" order by t1.FInterID"),
                       strFilter.values);
    for (; !rs->Eof(); rs->MoveNext()) ids << rs->Fields(QStringLiteral("FInterID")).toInt();
    return ids;
}

}  // namespace zq::billdata
