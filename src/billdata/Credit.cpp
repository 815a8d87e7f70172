/*
 * Saves, removes, restores and lists the bills that lend goods out and take them back. The save,
 * delete and restore paths share the rules built by lendingRemoval, whose hooks take a bill's
 * effect on the lent lines back or apply it again. SaveData checks its input first, does all its
 * writing in one transaction and changes the caller's variables only after that has succeeded.
 * Init has to come first, as it passes on the connection text that the other calls work with.
 */
#include "billdata/Credit.h"

#include "billdata/PublicData.h"
#include "billdata/module.h"
#include "billdata/stockbill.h"
#include "common/billmonth.h"
#include "core/error.h"
#include "db/connection.h"

namespace zq::billdata {

namespace {

// A return's pieces count against the lent lines while it is live.
void moveReturned(db::Connection &cn, int id, int kind, int sign)
{
    // A lent bill changes nothing here, so callers need not test the kind. The sign gives the
    // direction: 1 when a return takes effect, -1 when it is withdrawn.
    if (kind == kind::LentBack) moveReferencedQty(cn, id, QStringLiteral("FRtnQty"), false, sign);
}

// Used by saving, deleting and restoring alike, so a changed rule acts on all three.
BillRemoval lendingRemoval()
{
    BillRemoval how;
    how.missing = vanishedRefusal();
    how.earlierMonth = QStringLiteral("对不起,不能作废或删除以前月份的单据!");
    how.monthFirst = true;
    how.withdraw = [](db::Connection &cn, int id, int kind) {
        // The exact reverse of what SaveData did for the bill. The quantities move before
        // RecacuSptjd runs, in the same order as there.
        moveReturned(cn, id, kind, -1);
        PublicData().RecacuSptjd(cn, id);
    };
    how.reapply = [](db::Connection &cn, int id, int kind) {
        moveReturned(cn, id, kind, 1);
        PublicData().RecacuSptjd(cn, id);
    };
    how.refuseSaveOver = [](db::Connection &cn, int id, int kind) {
        // Only a lent bill has lines that sales and returns are counted against, so a return
        // passes without a query.
        if (kind != kind::Lent) return;
        // A null quantity counts as 0, and one line is enough to refuse: FSaleQty 0 with FRtnQty 2
        // blocks the save.
        auto settled = cn.OpenRecordset(QStringLiteral("select 1 from ICStockBillEntry where FInterID = ? "
                                                       "and (coalesce(FSaleQty, 0) <> 0 or coalesce(FRtnQty, 0) <> 0)"),
                                        {id});
        if (!settled->Eof()) zq::raise(QStringLiteral("对不起，单据中已有商品销售或归还，不能修改！"));
    };
    return how;
}

}  // namespace

Credit::Credit(QObject *parent) : QObject(parent) {}

void Credit::Init(const QString &NewPromptString, int New_CurYear, int New_CurPeriod)
{
    InitModule(NewPromptString, New_CurYear, New_CurPeriod);
}

void Credit::SaveData(int TranType, const QDate &BillDate, QString &BillNo, int StockID, const QString &Remark,
                      int VipID, const QString &Owner, const QString &Phone, int UserID, int &ModifyInterID,
                      db::RecordsetPtr &BillData)
{
    const RowValues lines = readRows(BillData.get(), retailLineFields());
    // Runs before the connection is opened, so bad input is refused while no lock is held.
    refuseBadBillValues({{QStringLiteral("FDate"), BillDate}, {QStringLiteral("FBillNo"), BillNo},
                         {QStringLiteral("FRemark"), Remark}, {QStringLiteral("FOwner"), Owner},
                         {QStringLiteral("FPhone"), Phone}},
                        lines, retailLineFields());
    // Any type other than LentBack is stored as Lent.
    const int kind = TranType == kind::LentBack ? kind::LentBack : kind::Lent;
    // The id and number are worked out in local copies, so a failed save leaves the caller's
    // ModifyInterID and BillNo as they were.
    int interId = 0;
    QString billNo;
    try {
        db::Connection cn(GetConnString());
        inTransaction(cn, [&](db::Connection &c) {
            // The open month held until the commit; a closed month refused.
            common::holdOpenMonth(c, BillDate);
            // A clerk bound to a store lends from and takes back into it alone.
            refuseOtherStore(c, UserID, {StockID}, ModifyInterID);
            // Copied inside the body, so that a further run of it would start from the caller's
            // number again.
            billNo = BillNo;
            // Id and number last: the counter row stays locked only to the commit.
            const RetailRows rows = makeRetailRows(lines, RetailTables{});
            const RetailTotals &totals = rows.totals;
            interId = takeBillId(c, ModifyInterID, kind, BillDate, billNo, lendingRemoval());
            // The kind decides the store column: a lent bill puts StockID in FOutStockID, a return
            // puts it in FInStockID. GetBillInterID relies on this. Year and period come from the
            // bill's own date, so a bill dated in March gets FPeriod 3 whatever period Init was
            // given.
            c.Execute(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, %1, FBillerID, "
                                     "FSysTime, FVipID, FBillNo, FSumQty, FSumAmount, FSumRetailAmount, FRemark, FPhone, "
                                     "FOwner, FSeason, FMonth, FDeleted) "
                                     "values (?, ?, ?, ?, ?, ?, ?, localtimestamp(0), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)")
                          .arg(kind == kind::LentBack ? QStringLiteral("FInStockID") : QStringLiteral("FOutStockID")),
                      {interId, kind, BillDate, BillDate.year(), BillDate.month(), StockID, UserID, VipID, billNo,
                       QVariant::fromValue(totals.qty), QVariant::fromValue(totals.amount),
                       QVariant::fromValue(totals.retail), Remark, Phone, Owner, seasonText(BillDate),
                       monthText(BillDate)});
            rows.write(c, interId);
            // Needs the rows just written, since it finds the bill's lines by interId.
            moveReturned(c, interId, kind, 1);
            PublicData().RecacuSptjd(c, interId);
            // The id returned here replaces the one the rows were written under, so work that uses
            // the earlier id has to stay above this line.
            interId = drawBillId(c, interId, kind, BillDate, billNo);
        });
    } catch (const zq::Error &e) {
        zq::raise(e.description());
    }
    ModifyInterID = interId;
    BillNo = billNo;
    // After a successful save the caller's recordset pointer is empty; after a failure it still
    // holds the lines, and the save can be tried again.
    BillData.reset();
}

// The type passed in is ignored, and the hooks receive the kind from the removal routine.
void Credit::DeleteBill(int /*TranType*/, int InterID, db::Connection *Cn, bool DoBlankOut)
{
    try {
        removeStockBill(Cn, InterID, DoBlankOut, lendingRemoval());
    } catch (const zq::Error &e) {
        zq::raise(e.description());
    }
}

void Credit::UnblankOut(int InterID) { restoreStockBill(InterID, lendingRemoval()); }

namespace {

// Filled in through arg(): %1 is the kind of join to the items, %2 the condition that ties a store
// to the bill, %3 a further join or nothing. A line yields one row for each of its size rows in
// t12.
const char *const LendingFrom =
    " from ICStockBill t1 "
    "join ICStockBillEntry t2 on t2.FInterID = t1.FInterID "
    "%1 join t_ICItem t3 on t3.FItemID = t2.FItemID "
    "join t_Stock t4 on %2 "
    "left join t_Emp t5 on t5.FItemID = t2.FSalerID "
    "left join t_User t9 on t9.FUserID = t1.FBillerID "
    "left join t_User t10 on t10.FUserID = t1.FCheckerID "
    "%3"
    "join ICStockBillEntry_1 t12 on t12.FInterID = t2.FInterID and t12.FRowKey = t2.FRowKey "
    "left join t_Size t13 on t13.FItemID = t12.FSizeID";

}  // namespace

db::RecordsetPtr Credit::GetBillList(int TranType, const db::Condition &strFilter)
{
    const db::Condition limits = listLimits(QStringLiteral("t4.FItemID = ?"));
    // The store is matched on either column, because lent bills and returns fill different ones.
    // The left join keeps lines whose item no longer exists. The values must stay in the order of
    // their marks: type, caller's filter, store limits.
    return openList(
        QStringLiteral(
            "select t1.FInterID, t1.FDate, t1.FBillNo, t11.FVipNo || ' ' || t11.FOwner as FVipCard, t2.FAmount, "
            "t1.FPrintTimes, t1.FSysTime, t2.FQty, t2.FPrice, t2.FAmount as FSumAmount, t5.FName as FSaler, "
            "case when coalesce(t1.FCheckerID, 0) = 0 then '' else '※' end as FChecked, t3.FName, t1.FRemark, "
            "case when coalesce(t1.FDeleted, 0) = 0 then '' else '※' end as FDeleted, t12.FColor, "
            "t13.FName as FSize, t2.FRtnQty, t2.FSaleQty, t3.FProductNo, t3.FUnit, t3.FJfFactor as FJffactor, "
            "t2.FZkRate, t2.FRetailPrice, t2.FRetailAmount, t2.FPreSend, t9.FUserName as FBiller, "
            "t10.FUserName as FChecker, t4.FName as FStockname, t2.FItemID, t12.FSizeID, t3.FSizeID as FSizeGroupID, "
            "t3.FRetailPrice_2 as FSalePrice, t2.FSdyh, t2.FUnitCost, t2.FSalerID, t1.FPhone, t1.FOwner, t11.FVipNo, "
            "t1.FVipID as FVipId, t2.FRefInterID, t2.FRefEntryID")
            + QString::fromLatin1(LendingFrom)
                  .arg(QStringLiteral("left"), QStringLiteral("t4.FItemID in (t1.FInStockID, t1.FOutStockID)"),
                       QStringLiteral("left join Vip t11 on t11.FVipID = t1.FVipID "))
            + QStringLiteral(" where t1.FTranType = ?") + strFilter.andClause() + limits.andClause()
            + QStringLiteral(" order by t1.FDate desc, t1.FBillNo desc, t2.FEntryID"),
        QVariantList{TranType} + strFilter.values + limits.values);
}

QList<int> Credit::GetBillInterID(const db::Condition &strFilter)
{
    // Only the outgoing store is joined, so a bill without one in FOutStockID is not found. The
    // Vip table is left out here, so a filter must not name t11, though one for GetBillList may.
    // Grouping gives each bill once: three lines of two sizes make six rows but one id.
    auto rs = openList(QStringLiteral("select t1.FInterID")
                           + QString::fromLatin1(LendingFrom)
                                 .arg(QString(), QStringLiteral("t4.FItemID = t1.FOutStockID"), QString())
                           + (strFilter.isEmpty() ? QString() : QStringLiteral(" where ") + strFilter.sql)
                           + QStringLiteral(" group by t1.FInterID"),
                       strFilter.values);
    QList<int> ids;
    for (; !rs->Eof(); rs->MoveNext()) ids << rs->Fields(QStringLiteral("FInterID")).toInt();
    return ids;
}

}  // namespace zq::billdata
