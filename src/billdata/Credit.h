#pragma once
// Goods lent out to a member (kind 27) and returned from such a loan (kind
// 17): a return raises the returned quantity of the lent lines it names.
// Program id Zq_BillData_IKPNu.Credit.

#include "billdata/billkeeper.h"

#include <QDate>
#include <QObject>

namespace zq::billdata {

class Credit : public QObject, public DetailListKeeper {
    Q_OBJECT
public:
    explicit Credit(QObject *parent = nullptr);

    Q_INVOKABLE void Init(const QString &NewPromptString, int New_CurYear, int New_CurPeriod) override;
    // Saves a new bill (ModifyInterID 0) or saves over one in one
    // transaction; a bill lent out with a line already sold from or
    // returned is not saved over. BillData (the retail grid's lines) is read
    // from its current row and released; ModifyInterID and BillNo come back
    // set.
    Q_INVOKABLE void SaveData(int TranType, const QDate &BillDate, QString &BillNo, int StockID, const QString &Remark,
                              int VipID, const QString &Owner, const QString &Phone, int UserID, int &ModifyInterID,
                              zq::db::RecordsetPtr &BillData);
    void DeleteBill(int TranType, int InterID, db::Connection *Cn, bool DoBlankOut) override;
    Q_INVOKABLE void DeleteBill(int TranType, int InterID, bool DoBlankOut = false)
    {
        DeleteBill(TranType, InterID, nullptr, DoBlankOut);
    }
    // strFilter over t1 ICStockBill, t2 line, t3 t_ICItem, t4 t_Stock, t5
    // t_Emp, t9 and t10 t_User, t11 Vip, t12 size row, t13 t_Size.
    Q_INVOKABLE zq::db::RecordsetPtr GetBillList(int TranType, const zq::db::Condition &strFilter) override;
    // Bills of goods lent out matching strFilter (the whole condition, kind
    // included; names as in GetBillList without t11).
    Q_INVOKABLE QList<int> GetBillInterID(const zq::db::Condition &strFilter);
    Q_INVOKABLE void UnblankOut(int InterID) override;
};

}  // namespace zq::billdata
