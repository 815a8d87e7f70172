#pragma once
// Transfers (kind 31), other receipts (115) and other issues (125) in the
// stock bill tables; the totals come from the lines. Program id
// Zq_BillData_IKPNu.OtherBill.

#include "billdata/billkeeper.h"

#include <QDate>
#include <QObject>

namespace zq::billdata {

// The cost steps of an other bill's save, on the caller's connection inside
// its transaction: each line goes in or out at its own price (price and
// amount are its unit cost and cost), then the adjustment lines of the
// purchases after it are worked out again. Used by OtherBill::SaveData and
// by the offline counter's upload.
void costOtherSave(db::Connection &cn, int interId);

class OtherBill : public QObject, public BillKeeper {
    Q_OBJECT
public:
    explicit OtherBill(QObject *parent = nullptr);

    Q_INVOKABLE void Init(const QString &NewPromptString, int NewCurYear, int NewCurPeriod) override;
    // Saves a new bill (OldInterID 0) or saves over one in one transaction.
    // An other issue leaves from InStockID: both stores are that one. Lines
    // are numbered from 0 and carry their price and amount as unit cost and
    // cost. RsBill is released; OldInterID and BillNo come back set. A
    // dispatch (22) or its return (24) names its customer (OrgaID), leaves
    // (returns to) OutStockID and, when InStockID is a store of the set,
    // enters (leaves) it at the lines' prices; its lines are issues at the
    // products' average cost.
    Q_INVOKABLE bool SaveData(int TranType, const QDate &BillDate, QString &BillNo, int InStockID,
                              const QString &Cause, int OutStockID, const QString &Remark, int BillerID,
                              int &OldInterID, zq::db::RecordsetPtr &RsBill, const zq::db::RecordsetPtr &rsBillDetail,
                              int OrgaID = 0);
    // The same on the caller's connection inside its transaction (a
    // transaction of its own when Cn is null).
    bool SaveData(db::Connection *Cn, int TranType, const QDate &BillDate, QString &BillNo, int InStockID,
                  const QString &Cause, int OutStockID, const QString &Remark, int BillerID, int &OldInterID,
                  zq::db::RecordsetPtr &RsBill, const zq::db::RecordsetPtr &rsBillDetail, int OrgaID = 0);
    Q_INVOKABLE void UnblankOut(int InterID) override;
    void DeleteBill(int TranType, int InterID, db::Connection *Cn, bool DoBlankOut) override;
    Q_INVOKABLE void DeleteBill(int TranType, int InterID, bool DoBlankOut = false)
    {
        DeleteBill(TranType, InterID, nullptr, DoBlankOut);
    }
    // strFilter over t1, a2, a3, a4, a5 as for purchases, t5 the store of
    // FInStockID, t6 the store of FOutStockID, t9 and t10.
    Q_INVOKABLE zq::db::RecordsetPtr GetBillList(int TranType, const zq::db::Condition &strFilter) override;
    Q_INVOKABLE zq::db::RecordsetPtr GetBillList_Simple(int TranType, const zq::db::Condition &strFilter) override;
};

}  // namespace zq::billdata
