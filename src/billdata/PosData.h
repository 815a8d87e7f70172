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
    // SaveData's amounts as the sale screen and its payment window name them.
    Q_CLASSINFO("SaveData.SumAmount", "折后实收")
    Q_CLASSINFO("SaveData.GetCash", "客付现金")
    Q_CLASSINFO("SaveData.GetBlank", "刷卡金额")
    Q_CLASSINFO("SaveData.GetDyq", "收抵用券")
    Q_CLASSINFO("SaveData.OddMent", "抹零")
    Q_CLASSINFO("SaveData.QkAmount", "本单欠款")
    Q_CLASSINFO("SaveData.GetAmount", "收款金额")
    Q_CLASSINFO("SaveData.ChangeAmount", "找零")
    Q_CLASSINFO("SaveData.GetQk", "抵欠款")
    Q_CLASSINFO("SaveData.SumJf", "积分")
    Q_CLASSINFO("SaveData.JfExchange", "兑换积分")
    Q_CLASSINFO("SaveData.GetJfAmount", "积分换金额")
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
    // The number of the last sale SaveData stored though the connection
    // failed while committing it (found stored on a new connection); empty
    // after a save that went through as usual.
    QString RecoveredBillNo() const { return m_recoveredBillNo; }

private:
    QString m_recoveredBillNo;
};

// A stored counter sale's effect on its member, shared by the counter's
// save and whoever stores counter sales copied from elsewhere, inside the
// caller's transaction.
struct MemberSale {
    int interId = 0;
    int vipId = 0;
    QDate date;
    zq::Currency points;       // earned, as the header's FSumJf
    QString biller;            // the biller's name, for the journal
    zq::Currency sumAmount;    // FSumAmount
    zq::Currency jfExchange;   // points spent
    zq::Currency getJfAmount;  // money the spent points paid
    QString billNo;
    // She bought something: a line sold (not given) of more than 0 pieces.
    // Only then is the sale's day her last purchase; a return is not.
    bool buys = false;
};
// Adds the sale's purchases and points (net of the points spent) to the
// member, makes a provisional member a full one once his purchases reach
// `amountBogusToVip`, moves his change time and, when she buys, her last
// purchase date forward to the sale's day, and writes the journal rows:
// the points earned, and the points spent naming the bill's number; all from
// the figures in `sale`, as its header has them.
void applyMemberSale(zq::db::Connection &cn, const MemberSale &sale, const zq::Currency &amountBogusToVip);
// Takes a stored sale's purchases and points back from its member (sign
// -1) or gives them again (1), its journal rows marked deleted or not.
// Given again, a sale she bought in moves her last purchase date forward
// to its day; taken back, it leaves the date.
void moveMemberSale(zq::db::Connection &cn, int interId, int sign);
// Removes the sale's journal rows.
void removeMemberJournal(zq::db::Connection &cn, int interId);

// A stored counter sale costed as the till costs a sale it saves, for one
// written without the till's costs (an offline counter's, sent to the
// store): each line, gifts too, at the unit cost the till takes for its
// product on the sale's day (zq_SaleUnitCost), the header's cost and profit
// from its lines, and the cost chain after it, as after a changed sale.
// Inside the caller's transaction.
void costSaleAsTheTill(zq::db::Connection &cn, int interId);

// An empty, open gift list in the shape SaveData reads: FItemID, FColor,
// FSizeID, FUnitCost, FRetailPrice, FQty, FMemo.
zq::db::RecordsetPtr newGiftRecordset();

}  // namespace zq::billdata
