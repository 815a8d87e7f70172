#include "billdata/OtherBill.h"

#include "billdata/PublicData.h"
#include "billdata/module.h"
#include "billdata/stockbill.h"
#include "common/billmonth.h"
#include "core/error.h"
#include "db/connection.h"

namespace zq::billdata {

namespace {

// Stock moved without a price: the adjustment lines of later purchases are
// worked out again while the bill's lines are still there.
BillRemoval otherRemoval()
{
    BillRemoval how;
    how.earlierMonth = QStringLiteral("对不起,不能删除以前月份的单据!");
    how.withdraw = [](db::Connection &cn, int id, int) { PublicData().RecacuSptjd(cn, id); };
    how.reapply = how.withdraw;
    // An other receipt is in the month's average cost.
    how.settle = [](db::Connection &cn, int id, int kind) {
        if (kind == kind::OtherReceipt) markCostWaiting(cn, {id});
    };
    return how;
}

}  // namespace

void costOtherSave(db::Connection &cn, int interId)
{
    cn.Execute(QStringLiteral("update ICStockBillEntry set FUnitCost = FPrice, FCost = FAmount "
                              "where FInterID = ? and coalesce(FEntryID, 0) >= 0"),
               {interId});
    PublicData().RecacuSptjd(cn, interId);
}

OtherBill::OtherBill(QObject *parent) : QObject(parent) {}

void OtherBill::Init(const QString &NewPromptString, int NewCurYear, int NewCurPeriod)
{
    InitModule(NewPromptString, NewCurYear, NewCurPeriod);
}

bool OtherBill::SaveData(int TranType, const QDate &BillDate, QString &BillNo, int InStockID, const QString &Cause,
                         int OutStockID, const QString &Remark, int BillerID, int &OldInterID,
                         db::RecordsetPtr &RsBill, const db::RecordsetPtr &rsBillDetail, int OrgaID)
{
    return SaveData(nullptr, TranType, BillDate, BillNo, InStockID, Cause, OutStockID, Remark, BillerID, OldInterID,
                    RsBill, rsBillDetail, OrgaID);
}

bool OtherBill::SaveData(db::Connection *Cn, int TranType, const QDate &BillDate, QString &BillNo, int InStockID,
                         const QString &Cause, int OutStockID, const QString &Remark, int BillerID, int &OldInterID,
                         db::RecordsetPtr &RsBill, const db::RecordsetPtr &rsBillDetail, int OrgaID)
{
    const bool dispatch = TranType == kind::Dispatch || TranType == kind::DispatchReturn;
    if (dispatch && OrgaID <= 0) zq::raise(QStringLiteral("请选择客户！"));
    if (dispatch && OutStockID <= 0) zq::raise(QStringLiteral("请选择发货仓库！"));
    const RowValues lines = readRows(RsBill.get(), stockLineFields());
    const RowValues details = readLineDetails(rsBillDetail.get(), lines);
    refuseBadBillValues({{QStringLiteral("FDate"), BillDate}, {QStringLiteral("FBillNo"), BillNo},
                         {QStringLiteral("FCause"), Cause}, {QStringLiteral("FRemark"), Remark}},
                        lines, stockLineFields(), details);
    const int outStock = TranType == kind::OtherIssue ? InStockID : OutStockID;

    int interId = 0;
    QString billNo;
    auto save = [&](db::Connection &c) {
        // The open month held until the commit; a closed month refused.
        common::holdOpenMonth(c, BillDate);
        // A clerk bound to a store saves bills that touch it alone.
        refuseOtherStore(c, BillerID, {InStockID, outStock}, OldInterID);
        billNo = BillNo;
        interId = takeBillId(c, OldInterID, TranType, BillDate, billNo, otherRemoval());

        // The lines from 0 (costed below); the totals from them.
        Currency sumQty, sumAmount, sumRetail;
        int entry = 0;
        for (const QVariantList &l : lines) {
            c.Execute(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, "
                                     "FAmount, FRetailPrice, FRetailAmount, FZkRate, FMemo) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {interId, entry++, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8]});
            sumQty += money(l[2]);
            sumAmount += money(l[4]);
            sumRetail += money(l[6]);
        }

        c.Execute(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOutStockID, "
                                 "FCause, FRemark, FBillerID, FYear, FPeriod, FSysTime, FSumQty, FSumAmount, "
                                 "FSumRetailAmount, FSeason, FMonth, FDeleted, FOrgaID) "
                                 "values (?, ?, ?, ?, nullif(?, 0), ?, ?, ?, ?, ?, ?, localtimestamp(0), "
                                 "?, ?, ?, ?, ?, 0, nullif(?, 0))"),
                  {interId, TranType, BillDate, billNo, InStockID, outStock, Cause, Remark, BillerID,
                   BillDate.year(), BillDate.month(), QVariant::fromValue(sumQty), QVariant::fromValue(sumAmount),
                   QVariant::fromValue(sumRetail), seasonText(BillDate), monthText(BillDate), OrgaID});

        writeDetailRows(c, interId, details);
        if (dispatch) {
            // Its price is the customer's; it leaves at the products' cost.
            c.Execute(QStringLiteral("update ICStockBillEntry set FUnitCost = zq_SaleUnitCost(FItemID, ?::date), "
                                     "FCost = round(coalesce(FQty, 0) * zq_SaleUnitCost(FItemID, ?::date), 4) "
                                     "where FInterID = ? and coalesce(FEntryID, 0) >= 0"),
                      {BillDate, BillDate, interId});
            PublicData().RecacuSptjd(c, interId);
        } else {
            costOtherSave(c, interId);
        }
        // An other receipt moves its products' average and an issue is
        // costed at it: the next costing covers them. Under the bill's own
        // id, which the costing after the commit names.
        interId = drawBillId(c, interId, TranType, BillDate, billNo, {}, true);
    };
    if (Cn) {
        // The caller commits and costs (a stock take's gains and losses).
        save(*Cn);
    } else {
        db::Connection own(GetConnString());
        inTransaction(own, save);
        OldInterID = interId;
        BillNo = billNo;
        RsBill.reset();
        // An other receipt moves its products' average; an issue and a
        // transfer go at it.
        costAfterCommit(own, {interId});
        return true;
    }
    OldInterID = interId;
    BillNo = billNo;
    RsBill.reset();
    return true;
}

void OtherBill::UnblankOut(int InterID) { restoreStockBill(InterID, otherRemoval()); }

void OtherBill::DeleteBill(int /*TranType*/, int InterID, db::Connection *Cn, bool DoBlankOut)
{
    removeStockBill(Cn, InterID, DoBlankOut, otherRemoval());
}

namespace {

// A user bound to a store sees receipts into it, issues from it and
// transfers either way.
StockBillList otherList(int kind)
{
    StockBillList list;
    list.head = QStringLiteral(
        "t1.FDate, t1.FBillNo, t1.FInterID, t1.FSumRetailAmount, t1.FCause, t1.FPrintTimes, t1.FSysTime, "
        "t1.FSumQty, t1.FSumAmount, t5.FName as FInStockName, t6.FName as FOutStockName, t1.FRemark, "
        "t9.FUserName as FBiller, t10.FUserName as FChecker, t1.FTranType, ");
    list.joins = QStringLiteral("left join t_Stock t5 on t5.FItemID = t1.FInStockID "
                                "left join t_Stock t6 on t6.FItemID = t1.FOutStockID");
    list.groupBy = QStringLiteral(", t5.FName, t6.FName");
    if (kind == kind::Dispatch || kind == kind::DispatchReturn) {
        list.head += QStringLiteral("t7.FName as FCustomer, ");
        list.joins += QStringLiteral(" left join t_Organization t7 on t7.FItemID = t1.FOrgaID");
        list.groupBy += QStringLiteral(", t7.FName");
    }
    if (kind == kind::OtherReceipt)
        list.limits = listLimits(QStringLiteral("t5.FItemID = ?"));
    else if (kind == kind::OtherIssue)
        list.limits = listLimits(QStringLiteral("t6.FItemID = ?"));
    else
        list.limits = listLimits(QStringLiteral("t5.FItemID = ? or t6.FItemID = ?"), 2);
    return list;
}

}  // namespace

db::RecordsetPtr OtherBill::GetBillList(int TranType, const db::Condition &strFilter)
{
    return listStockBills(TranType, otherList(TranType), strFilter, true);
}

db::RecordsetPtr OtherBill::GetBillList_Simple(int TranType, const db::Condition &strFilter)
{
    return listStockBills(TranType, otherList(TranType), strFilter, false);
}

}  // namespace zq::billdata
