#include "billdata/PurRkd.h"

#include "billdata/PublicData.h"
#include "billdata/module.h"
#include "billdata/stockbill.h"
#include "common/billmonth.h"
#include "core/error.h"
#include "db/connection.h"

namespace zq::billdata {

namespace {

// Under the average cost styles no chain sets a product's purchase price
// after a receipt goes or comes back: it is the price of the last receipt
// in force, else (none left) the price before the bill, as its lines
// recorded it: 0 for a product that had none, so no removed receipt's price
// stays behind. Under last-purchase-price costing the chain sets it.
void settlePurchasePrices(db::Connection &cn, int interId)
{
    cn.Execute(QStringLiteral("select zq_SettlePurchasePrices(?)"), {interId});
}

// A bill that goes or comes back takes the cost steps its save took: the
// chain without it or with it again (its own adjustments written anew),
// the product's purchase price, and the month's average cost.
BillRemoval purchaseRemoval()
{
    BillRemoval how;
    how.earlierMonth = QStringLiteral("对不起,不能删除以前月份的单据!");
    how.withdraw = [](db::Connection &cn, int id, int) {
        PublicData().CacuSptjd(cn, id, false);
        settlePurchasePrices(cn, id);
    };
    how.reapply = [](db::Connection &cn, int id, int) {
        cn.Execute(QStringLiteral("select zq_WritePriceAdjustments(?)"), {id});
        PublicData().CacuSptjd(cn, id, true);
        settlePurchasePrices(cn, id);
    };
    how.settle = [](db::Connection &cn, int id, int) { markCostWaiting(cn, {id}); };
    return how;
}

}  // namespace

void clearPurchaseForSaveOver(db::Connection &cn, int interId) { clearForSaveOver(cn, interId, purchaseRemoval()); }

void costPurchaseSave(db::Connection &cn, int interId, bool setsPrice, bool setsSupplier)
{
    if (setsPrice) {
        // The products in their order, as the costing takes them, so the two
        // never wait for each other in a circle.
        cn.Execute(QStringLiteral("select 1 from t_ICItem where FItemID in "
                                  "(select FItemID from ICStockBillEntry where FInterID = ?) "
                                  "order by FItemID for no key update"),
                   {interId});
        cn.Execute(QStringLiteral("update t_ICItem i set FPurPrice = x.FPrice, "
                                  "FSupplierID = case when ? then x.FOrgaID else i.FSupplierID end "
                                  "from (select distinct on (e.FItemID) e.FItemID, e.FPrice, h.FOrgaID "
                                  "from ICStockBillEntry e join ICStockBill h on h.FInterID = e.FInterID "
                                  "where e.FInterID = ? and e.FEntryID > 0 order by e.FItemID, e.FEntryID desc) x "
                                  "where i.FItemID = x.FItemID"),
                   {setsSupplier, interId});
    }
    // The stock held before the bill, revalued where a line's price differs
    // from the one before it.
    cn.Execute(QStringLiteral("select zq_WritePriceAdjustments(?)"), {interId});
    // The cost chain with the bill's new prices.
    PublicData().CacuSptjd(cn, interId, true);
}

PurRkd::PurRkd(QObject *parent) : QObject(parent) {}

void PurRkd::Init(const QString &NewPromptString, int NewCurYear, int NewCurPeriod)
{
    InitModule(NewPromptString, NewCurYear, NewCurPeriod);
}

bool PurRkd::SaveData(int TranType, const QDate &BillDate, QString &BillNo, int StockID, int OrgaID, int AcctID,
                      const QString &Remark, int BillerID, int SettleID, int &OldInterID, db::RecordsetPtr &RsBill,
                      const Currency &SumQty, const Currency &SumAmount, const db::RecordsetPtr &rsBillDetail)
{
    // 1. Nothing to save.
    const RowValues lines = readRows(RsBill.get(), stockLineFields());
    if (lines.isEmpty()) zq::raise(QStringLiteral("没有数据可以保存!"));
    const RowValues details = readLineDetails(rsBillDetail.get(), lines);
    refuseBadBillValues({{QStringLiteral("FDate"), BillDate}, {QStringLiteral("FBillNo"), BillNo},
                         {QStringLiteral("FRemark"), Remark}, {QStringLiteral("FSumQty"), QVariant::fromValue(SumQty)},
                         {QStringLiteral("FSumAmount"), QVariant::fromValue(SumAmount)}},
                        lines, stockLineFields(), details);

    db::Connection cn(GetConnString());
    int interId = 0;
    QString billNo;
    inTransaction(cn, [&](db::Connection &c) {
        // 1a. The open month held until the commit; a closed month refused.
        common::holdOpenMonth(c, BillDate);
        // 2. A clerk bound to a store saves that store's bills alone; the old
        // bill gives way under its id, or a new id and number.
        refuseOtherStore(c, BillerID, {StockID}, OldInterID);
        billNo = BillNo;
        interId = takeBillId(c, OldInterID, TranType, BillDate, billNo, purchaseRemoval());

        // 3. The lines, numbered from 1, in one statement (a receipt may
        // run to hundreds of lines).
        RowBatch rows{QStringLiteral("ICStockBillEntry"), {QStringLiteral("FEntryID")}, {QStringLiteral("?")}, {}};
        for (const QString &name : stockLineFields()) {
            rows.columns << name;
            rows.marks << QStringLiteral("?");
        }
        Currency retail;
        int entry = 0;
        for (const QVariantList &l : lines) {
            rows.rows.push_back(QVariantList{++entry} + l);
            retail += money(l[6]);
        }
        rows.write(c, interId);

        // 4. The header.
        c.Execute(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOrgaID, "
                                 "FAcctID, FSettleID, FRemark, FBillerID, FYear, FPeriod, FSysTime, FSumQty, "
                                 "FSumAmount, FSumRetailAmount, FSeason, FMonth, FDeleted) "
                                 "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, localtimestamp(0), ?, ?, ?, ?, ?, 0)"),
                  {interId, TranType, BillDate, billNo, StockID, OrgaID, AcctID, SettleID, Remark, BillerID,
                   BillDate.year(), BillDate.month(), QVariant::fromValue(SumQty), QVariant::fromValue(SumAmount),
                   QVariant::fromValue(retail), seasonText(BillDate), monthText(BillDate)});

        // 5. The colour and size rows.
        writeDetailRows(c, interId, details);

        // 6. Its costs: a receipt's purchase prices and supplier, the
        // price adjustments and the cost chain.
        costPurchaseSave(c, interId, TranType == kind::Purchase, TranType == kind::Purchase);

        // 7. A new bill's id and number, last; its products marked under it.
        interId = drawBillId(c, interId, TranType, BillDate, billNo, {}, true);
    });
    OldInterID = interId;
    BillNo = billNo;
    RsBill.reset();
    costAfterCommit(cn, {interId});
    return true;
}

void PurRkd::UnblankOut(int InterID) { restoreStockBill(InterID, purchaseRemoval()); }

void PurRkd::DeleteBill(int /*TranType*/, int InterID, db::Connection *Cn, bool DoBlankOut)
{
    removeStockBill(Cn, InterID, DoBlankOut, purchaseRemoval());
}

namespace {

StockBillList purchaseList()
{
    StockBillList list;
    list.head = QStringLiteral(
        "t1.FDate, t1.FBillNo, case when coalesce(t1.FSettleID, 0) = 0 then '现金' else '欠款' end as FSettle, "
        "t1.FInterID, t1.FSumRetailAmount, t1.FPrintTimes, t1.FSysTime, t1.FSumQty, t5.FName as FStockName, "
        "t6.FName as FAcctName, t1.FRemark, t4.FName as FSupplier, t1.FSettleID, t9.FUserName as FBiller, "
        "t10.FUserName as FChecker, t1.FSumAmount, ");
    list.joins = QStringLiteral("left join t_Supplier t4 on t4.FItemID = t1.FOrgaID "
                                "left join t_Stock t5 on t5.FItemID = t1.FInStockID "
                                "left join t_Account t6 on t6.FItemID = t1.FAcctID");
    list.groupBy = QStringLiteral(", t4.FName, t5.FName, t6.FName");
    list.limits = listLimits(QStringLiteral("t5.FItemID = ?"));
    return list;
}

}  // namespace

db::RecordsetPtr PurRkd::GetBillList(int TranType, const db::Condition &strFilter)
{
    return listStockBills(TranType, purchaseList(), strFilter, true);
}

db::RecordsetPtr PurRkd::GetBillList_Simple(int TranType, const db::Condition &strFilter)
{
    return listStockBills(TranType, purchaseList(), strFilter, false);
}

}  // namespace zq::billdata
