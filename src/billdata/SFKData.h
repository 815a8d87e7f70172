#pragma once
// Payments to suppliers (kind 13) and receipts from members (kind 23), one
// WLBill row each. Program id Zq_BillData_IKPNu.SFKData.

#include "billdata/billkeeper.h"
#include "core/currency.h"

#include <QDate>
#include <QObject>

namespace zq::billdata {

class SFKData : public QObject, public DetailListKeeper {
    Q_OBJECT
    // SaveData's figures as the bill window names them.
    Q_CLASSINFO("SaveData.SumAmount", "金额")
    Q_CLASSINFO("SaveData.OddMent", "抹零")
public:
    explicit SFKData(QObject *parent = nullptr);

    Q_INVOKABLE void Init(const QString &NewPromptString, int NewCurYear, int NewCurPeriod) override;
    // Saves a new bill (OldInterID 0) or replaces one under its id and the
    // number passed; a bill checked or blanked out meanwhile is refused.
    // Returns 0; BillNo comes back set.
    Q_INVOKABLE int SaveData(int TranType, const QDate &BillDate, QString &BillNo, int AcctID, int OrgaID, int EmpID,
                             const zq::Currency &SumAmount, const zq::Currency &OddMent, const QString &Memo,
                             int BillerID, int OldInterID, int OrderBillID, int StockBillID);
    void DeleteBill(int TranType, int InterID, db::Connection *Cn, bool DoBlankOut) override;
    Q_INVOKABLE void DeleteBill(int TranType, int InterID, bool DoBlankOut = false)
    {
        DeleteBill(TranType, InterID, nullptr, DoBlankOut);
    }
    // strFilter over t1 WLBill, t3 t_Supplier (13) or Vip (23), t4
    // t_Account, t5 and t6 the biller's and checker's t_User, t8 t_Emp.
    Q_INVOKABLE zq::db::RecordsetPtr GetBillList(int TranType, const zq::db::Condition &strFilter) override;
    Q_INVOKABLE QList<int> GetBillInterID(int TranType, const zq::db::Condition &strFilter);
    // Receipts and payments in force in the other state; returns how many
    // changed.
    Q_INVOKABLE int CheckBill(const QList<int> &InterID, int CheckerID);
    Q_INVOKABLE int UnCheckBill(const QList<int> &InterID, int CheckerID);
    Q_INVOKABLE void UnblankOut(int InterID) override;
};

}  // namespace zq::billdata
