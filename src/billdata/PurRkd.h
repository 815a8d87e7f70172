#pragma once
// Purchase receipts (kind 112) and returns (kind 114): header ICStockBill,
// lines ICStockBillEntry with the price-adjustment lines of last-purchase-
// price costing, colour and size rows ICStockBillEntry_1. Program id
// Zq_BillData_IKPNu.PurRkd.

#include "billdata/billkeeper.h"
#include "core/currency.h"

#include <QDate>
#include <QObject>

namespace zq::billdata {

class PurRkd : public QObject, public BillKeeper {
    Q_OBJECT
    // SaveData's figures as the bill window names them.
    Q_CLASSINFO("SaveData.SumQty", "合计数量")
    Q_CLASSINFO("SaveData.SumAmount", "合计金额")
public:
    explicit PurRkd(QObject *parent = nullptr);

    Q_INVOKABLE void Init(const QString &NewPromptString, int NewCurYear, int NewCurPeriod) override;
    // Saves a new bill (OldInterID 0) or saves over one, keeping its id and
    // the number passed, in one transaction. RsBill is read from its current
    // row on (FItemID, FRowKey, FQty, FPrice, FAmount, FRetailPrice,
    // FRetailAmount, FZkRate, FMemo, FHisPrice) and released; rsBillDetail
    // from its first row. On return OldInterID and BillNo hold the bill's
    // id and number, also when the cost run after the commit fails.
    Q_INVOKABLE bool SaveData(int TranType, const QDate &BillDate, QString &BillNo, int StockID, int OrgaID,
                              int AcctID, const QString &Remark, int BillerID, int SettleID, int &OldInterID,
                              zq::db::RecordsetPtr &RsBill, const zq::Currency &SumQty,
                              const zq::Currency &SumAmount, const zq::db::RecordsetPtr &rsBillDetail);
    Q_INVOKABLE void UnblankOut(int InterID) override;
    void DeleteBill(int TranType, int InterID, db::Connection *Cn, bool DoBlankOut) override;
    Q_INVOKABLE void DeleteBill(int TranType, int InterID, bool DoBlankOut = false)
    {
        DeleteBill(TranType, InterID, nullptr, DoBlankOut);
    }
    // strFilter over t1 ICStockBill, a2 line, a3 colour and size row, a4
    // t_ICItem, a5 t_Size, t4 t_Supplier, t5 t_Stock, t6 t_Account, t9 and
    // t10 the biller's and checker's t_User.
    Q_INVOKABLE zq::db::RecordsetPtr GetBillList(int TranType, const zq::db::Condition &strFilter) override;
    Q_INVOKABLE zq::db::RecordsetPtr GetBillList_Simple(int TranType, const zq::db::Condition &strFilter) override;
};

// Inside a transaction on `cn` that writes purchase bill `interId` again
// under the same id (a dispatch bill received once more): the removal rules
// of a purchase save over it, its cost chain taken back and its rows gone.
void clearPurchaseForSaveOver(db::Connection &cn, int interId);

// The cost steps of every purchase bill's save, once its header, lines
// (with the price in force before each as FHisPrice) and colour and size
// rows are written, inside the save's transaction: with `setsPrice` each
// product's purchase price becomes its last line's, and with
// `setsSupplier` its supplier the bill's; then the price adjustments of
// the stock held before the bill and the cost chain. The cost run follows
// the commit (costAfterCommit).
void costPurchaseSave(db::Connection &cn, int interId, bool setsPrice, bool setsSupplier);

}  // namespace zq::billdata
