#pragma once
// VIP orders (kind 21 in ICOrder) with their deposit, a receipt (kind 23 in
// WLBill) naming the order. Program id Zq_BillData_IKPNu.vipOrder.

#include "billdata/billkeeper.h"
#include "core/currency.h"

#include <QDate>
#include <QObject>

namespace zq::billdata {

class vipOrder : public QObject, public DetailListKeeper {
    Q_OBJECT
    // SaveData's deposit as the order window names it.
    Q_CLASSINFO("SaveData.Earnest", "预收订金")
public:
    explicit vipOrder(QObject *parent = nullptr);

    Q_INVOKABLE void Init(const QString &NewPromptString, int New_CurYear, int New_CurPeriod) override;
    // Saves a new order (ModifyInterID 0) or replaces one, with a new
    // deposit receipt, in one transaction. An order sold from, checked or
    // blanked out is not replaced. BillData is read from its current row and
    // released; BillNo comes back set.
    Q_INVOKABLE void SaveData(int TranType, const QDate &BillDate, QString &BillNo, const zq::Currency &Earnest,
                              int AcctID, const QString &Remark, int VipID, const QString &Owner, const QString &Phone,
                              int UserID, int ModifyInterID, zq::db::RecordsetPtr &BillData);
    void DeleteBill(int TranType, int InterID, db::Connection *Cn, bool DoBlankOut) override;
    Q_INVOKABLE void DeleteBill(int TranType, int InterID, bool DoBlankOut = false)
    {
        DeleteBill(TranType, InterID, nullptr, DoBlankOut);
    }
    // strFilter over t1 ICOrder, t2 line, t3 t_ICItem, t4 t_Account, t5
    // t_Emp, t9 and t10 t_User, t11 Vip, t12 size row, t13 t_Size.
    Q_INVOKABLE zq::db::RecordsetPtr GetBillList(int TranType, const zq::db::Condition &strFilter) override;
    Q_INVOKABLE void UnblankOut(int InterID) override;
};

}  // namespace zq::billdata
