#pragma once
// Purchase orders (kind 11): header ICOrder, lines ICOrderEntry, colour and
// size rows ICOrderEntry_1, and the deposit paid in advance as a payment
// row of WLBill naming the order. Program id Zq_BillData_IKPNu.OrderBill.

#include "billdata/billkeeper.h"
#include "core/currency.h"

#include <QDate>
#include <QObject>

namespace zq::billdata {

class OrderBill : public QObject, public BillKeeper {
    Q_OBJECT
public:
    explicit OrderBill(QObject *parent = nullptr);

    Q_INVOKABLE void Init(const QString &NewPromptString, int NewCurYear, int NewCurPeriod) override;
    // Saves a new order (OldInterID 0) or replaces one under its id and
    // number, with its deposit, in one transaction. RsBill is read from its
    // current row on (FItemID, FRowKey, FQty, FZkRate, FPrice, FAmount,
    // FRetailPrice, FRetailAmount, FMemo); rsBillDetail from its first row
    // (FItemID, FRowKey, FSizeID, FColor, FColorEntryID, FQty, FDel), rows
    // with FDel not 0 left out. Returns "True"; OldInterID and BillNo hold
    // the order's id and number.
    Q_INVOKABLE QString SaveData(int TranType, const QDate &BillDate, QString &BillNo, int OrgaID,
                                 const QString &Remark, int BillerID, int &OldInterID,
                                 const zq::db::RecordsetPtr &RsBill, const zq::Currency &Amount, int AcctID,
                                 const zq::db::RecordsetPtr &rsBillDetail);
    Q_INVOKABLE void UnblankOut(int InterID) override;
    void DeleteBill(int TranType, int InterID, db::Connection *Cn, bool DoBlankOut) override;
    Q_INVOKABLE void DeleteBill(int TranType, int InterID, bool DoBlankOut = false)
    {
        DeleteBill(TranType, InterID, nullptr, DoBlankOut);
    }
    // The lines of the orders matching `strFilter` (over t1 ICOrder, t2
    // ICOrderEntry, t3 t_ICItem, t4 t_Item of the partner, t5 t_Account, t9
    // and t10 the biller's and checker's t_User).
    Q_INVOKABLE zq::db::RecordsetPtr GetBill(int TranType, const zq::db::Condition &strFilter);
    // Orders of a kind: one row per colour and size row, or one per order.
    // `strFilter` over t1 ICOrder, a2 ICOrderEntry, a3 ICOrderEntry_1, a4
    // t_ICItem, a5 t_Size, t4 t_Supplier, t5 t_Account, t9, t10.
    Q_INVOKABLE zq::db::RecordsetPtr GetBillList(int TranType, const zq::db::Condition &strFilter) override;
    Q_INVOKABLE zq::db::RecordsetPtr GetBillList_Simple(int TranType, const zq::db::Condition &strFilter) override;
    // Inner ids of the orders matching `strFilter` (names as in GetBill).
    Q_INVOKABLE QList<int> GetBillInterID(const zq::db::Condition &strFilter);
};

}  // namespace zq::billdata
