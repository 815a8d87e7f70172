#pragma once
// Counter sales (kind 99) with their payment split, gifts, the member's
// points and purchases with the points journal, and the lent and VIP order
// lines they sell from. Program id Zq_BillData_IKPNu.PosData.

#include "billdata/billkeeper.h"
#include "core/currency.h"

#include <QDate>
#include <QObject>

namespace zq::billdata {

class PosData : public QObject, public BillKeeper {
    Q_OBJECT
public:
    explicit PosData(QObject *parent = nullptr);

    Q_INVOKABLE void Init(const QString &NewPromptString, int New_CurYear, int New_CurPeriod) override;
    // Saves a sale in one transaction and returns its inner id: new, or
    // StockBillID's when modifying that sale (its number kept). BillData is
    // read from its current row (FItemID, FSizeID, FColor, FQty, FPrice,
    // FAmount, FZkRate, FRetailPrice, FRetailAmount, FSalerID, FPreSend,
    // FUnitCost, FRefInterID, FRefEntryID, FRefTranType) and released;
    // rsPreSendItem holds the gifts (FItemID, FColor, FSizeID, FQty,
    // FRetailPrice, FUnitCost, FMemo).
    Q_INVOKABLE int SaveData(int StockID, const QDate &BillDate, zq::db::RecordsetPtr &BillData,
                             const zq::Currency &SumAmount, const zq::Currency &GetCash, const zq::Currency &GetBlank,
                             const zq::Currency &GetDyq, const zq::Currency &OddMent, const QString &BillRemark,
                             const QString &ClassName, const zq::Currency &QkAmount, int VipID, int BillerID,
                             const zq::Currency &GetAmount, const zq::Currency &ChangeAmount,
                             const zq::Currency &GetQk, const zq::db::RecordsetPtr &rsPreSendItem,
                             const zq::Currency &SumJf, bool AutoDelRefBill, const zq::Currency &AmountBogusToVip,
                             const zq::Currency &JfExchange, const zq::Currency &GetJfAmount, const QString &Machine,
                             int StockBillID, const QString &BillNoBegChar);
    void DeleteBill(int TranType, int InterID, db::Connection *Cn, bool DoBlankOut) override;
    Q_INVOKABLE void DeleteBill(int TranType, int InterID, bool DoBlankOut = false)
    {
        DeleteBill(TranType, InterID, nullptr, DoBlankOut);
    }
    // strFilter over t1 ICStockBill, a2 line, a3 size row, a4 t_ICItem, a5
    // t_Size, t4 t_Stock, t5 t_Emp (saler), t9, t10 t_User, t11 Vip.
    Q_INVOKABLE zq::db::RecordsetPtr GetBillList(int TranType, const zq::db::Condition &strFilter) override;
    Q_INVOKABLE zq::db::RecordsetPtr GetBillList_Simple(int TranType, const zq::db::Condition &strFilter) override;
    Q_INVOKABLE void UnblankOut(int InterID) override;
    // The sale's lines by size row, in line order, the gift list's lines
    // (FGiftListRow 1, with their FMemo) among them.
    Q_INVOKABLE zq::db::RecordsetPtr GetPosBill(int BillID);
};

// An empty, open gift list in the shape SaveData reads: FItemID, FColor,
// FSizeID, FUnitCost, FRetailPrice, FQty, FMemo.
zq::db::RecordsetPtr newGiftRecordset();

}  // namespace zq::billdata
