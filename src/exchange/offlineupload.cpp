#include "exchange/offlineupload.h"

#include "billdata/OtherBill.h"
#include "billdata/PosData.h"
#include "billdata/module.h"
#include "core/currency.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <optional>

namespace zq::exchange {

namespace offline_upload {

QString kindList()
{
    QStringList out;
    for (int k : offlineUploadKinds()) out << QString::number(k);
    return out.join(QLatin1Char(','));
}

// The member's side of a stored bill: none for a bill without member or
// blanked out.
bool countsForMember(db::Connection &cn, int id)
{
    auto rs = cn.OpenRecordset(QStringLiteral("select coalesce(FVipID, 0) > 0 and coalesce(FDeleted, 0) = 0 "
                                              "from ICStockBill where FInterID = ?"),
                               {id});
    return !rs->Eof() && rs->Fields(0).toBool();
}

void touchMember(db::Connection &cn, int id)
{
    cn.Execute(QStringLiteral("update Vip v set FEditTime = localtimestamp(0) from ICStockBill h "
                              "where h.FInterID = ? and v.FVipID = h.FVipID"),
               {id});
}

// The main set's threshold at which a provisional member becomes a full
// one; 0 when not set or no number.
Currency amountBogusToVip(db::Connection &cn)
{
    auto rs = cn.OpenRecordset(QStringLiteral("select FValue from t_systemprofile where FKey = 'AmountBogusToVip'"));
    if (rs->Eof()) return {};
    return Currency::parse(rs->Fields(0).toString().trimmed()).value_or(Currency());
}

void applyMember(db::Connection &cn, int id, const Currency &threshold)
{
    auto rs = cn.OpenRecordset(
        QStringLiteral("select h.FVipID, h.FDate, coalesce(h.FSumJf, 0), coalesce(u.FUserName, ''), "
                       "coalesce(h.FSumAmount, 0), coalesce(h.FJfExchange, 0), coalesce(h.FGetJfAmount, 0), "
                       "coalesce(h.FBillNo, '') "
                       "from ICStockBill h left join t_User u on u.FUserID = h.FBillerID where h.FInterID = ?"),
        {id});
    const billdata::MemberSale sale{id,
                                    rs->Fields(0).toInt(),
                                    rs->Fields(1).toDate(),
                                    rs->Fields(2).toCurrency(),
                                    rs->Fields(3).toString(),
                                    rs->Fields(4).toCurrency(),
                                    rs->Fields(5).toCurrency(),
                                    rs->Fields(6).toCurrency(),
                                    rs->Fields(7).toString()};
    billdata::applyMemberSale(cn, sale, threshold);
}

bool isPurchase(int kind) { return kind == 112 || kind == 114; }

// A stored copy's kind, and the number it takes at the main set: the one
// an earlier copy had, else the next of the main set's own for its kind
// (a sale's under its store's letters, as the store's till numbers it), so
// that it never meets a number of the store's own; a kind the store does
// not number keeps the counter's.
int numberAsTheStore(db::Connection &cn, db::Connection &draws, int id, const QHash<int, QString> &earlier)
{
    auto rs = cn.OpenRecordset(QStringLiteral("select h.FTranType, h.FDate, coalesce(s.FBegChar, '') from ICStockBill h "
                                              "left join t_Stock s on s.FItemID = h.FOutStockID where h.FInterID = ?"),
                               {id});
    const int kind = rs->Fields(0).toInt();
    QString no = earlier.value(id);
    if (no.isEmpty() && !billdata::billNoPrefix(kind).isEmpty()) {
        QString prefix = kind == billdata::kind::CounterSale ? rs->Fields(2).toString().trimmed() : QString();
        // Drawn in one statement of its own, as the ids are, on the
        // connection opened before the copy's transaction: the day's counter
        // row stays locked only for that moment, so the store's tills go on
        // numbering their sales while the copy runs, and one round trip is
        // all the transaction waits. A failed copy leaves a gap.
        no = billdata::GetNewBillNo(draws, kind, rs->Fields(1).toDate(), prefix);
    }
    if (!no.isEmpty()) cn.Execute(QStringLiteral("update ICStockBill set FBillNo = ? where FInterID = ?"), {no, id});
    return kind;
}

}  // namespace offline_upload

const QList<int> &offlineUploadKinds()
{
    static const QList<int> kinds{112, 114, 115, 125, 15, 25, 12, 14, 99};
    return kinds;
}

int offlineUnsentCount(const QString &counterConnString)
{
    db::Connection cn(counterConnString);
    return cn.OpenRecordset(QStringLiteral("select count(*) from ICStockBill where coalesce(FUpLoad, 0) = 0 "
                                           "and FTranType in (%1)")
                                .arg(offline_upload::kindList()))
        ->Fields(0)
        .toInt();
}

BillCopyOptions offlineUploadOptions()
{
    using M = CopyColumn::Map;
    BillCopyOptions o;
    o.select = {QStringLiteral("coalesce(h.FUpLoad, 0) = 0 and h.FTranType in (%1)").arg(offline_upload::kindList()), {}};
    o.header = {{QStringLiteral("FDate")},
                {QStringLiteral("FRemark")},
                {QStringLiteral("FSumQty")},
                {QStringLiteral("FSumAmount")},
                {QStringLiteral("FSysTime")},
                {QStringLiteral("FBillerID"), {}, {}, M::User},
                {QStringLiteral("FClassName")},
                {QStringLiteral("FOutStockID"), {}, {}, M::Store},
                {QStringLiteral("FInStockID"), {}, {}, M::Store},
                // A purchase's supplier, by code; other kinds name none.
                {QStringLiteral("FOrgaID"), QStringLiteral("case when h.FTranType in (112, 114) then h.FOrgaID end"), {}, M::Supplier},
                {QStringLiteral("FPosSdyh")},
                {QStringLiteral("FSumCost")},
                {QStringLiteral("FSumProfit")},
                {QStringLiteral("FSumRetailAmount")},
                {QStringLiteral("FSeason")},
                {QStringLiteral("FMonth")},
                {QStringLiteral("FSumOddMent")},
                {QStringLiteral("FSumZkAmount")},
                {QStringLiteral("FBzkBillAmount")},
                {QStringLiteral("FGetAmount")},
                {QStringLiteral("FGetCash")},
                {QStringLiteral("FGetBlank")},
                {QStringLiteral("FGetDyq")},
                {QStringLiteral("FQkAmount")},
                {QStringLiteral("FGetQk")},
                {QStringLiteral("FSettleID")},
                {QStringLiteral("FSumJf")},
                {QStringLiteral("FJfExchange")},
                {QStringLiteral("FGetJfAmount")},
                {QStringLiteral("FVipID"), {}, {}, M::Member},
                {QStringLiteral("FMachine")},
                {QStringLiteral("FChange")},
                {QStringLiteral("FDeleted"), QStringLiteral("case when coalesce(h.FDeleted, 0) <> 0 then 1 else 0 end")}};
    o.lines = {{QStringLiteral("FEntryID")},
               {QStringLiteral("FItemID"), {}, {}, M::Product},
               {QStringLiteral("FQty")},
               {QStringLiteral("FPrice")},
               {QStringLiteral("FAmount")},
               {QStringLiteral("FRetailPrice")},
               {QStringLiteral("FRetailAmount")},
               {QStringLiteral("FSalerID"), {}, {}, M::Employee},
               {QStringLiteral("FUnitCost"), QStringLiteral("coalesce(e.FUnitCost, 0)")},
               {QStringLiteral("FCost"), QStringLiteral("coalesce(e.FCost, 0)")},
               {QStringLiteral("FZkRate"), QStringLiteral("coalesce(e.FZkRate, 0)")},
               {QStringLiteral("FOddMentEntry"), QStringLiteral("coalesce(e.FOddMentEntry, 0)")},
               {QStringLiteral("FPreSend"), QStringLiteral("case when coalesce(e.FPreSend, 0) <> 0 then 1 else 0 end")},
               {QStringLiteral("FRowKey"), QStringLiteral("coalesce(e.FRowKey, '')")}};
    o.details = {{QStringLiteral("FItemID"), {}, {}, M::Product},
                 {QStringLiteral("FColorEntryID")},
                 {QStringLiteral("FQty")},
                 {QStringLiteral("FColor"), QStringLiteral("coalesce(d.FColor, '')")},
                 {QStringLiteral("FSizeID"), QStringLiteral("coalesce(d.FSizeID, 0)"), {}, M::Size},
                 {QStringLiteral("FRowKey"), QStringLiteral("coalesce(d.FRowKey, '')")}};

    // A copy sent before gives back to its member what it gave (a
    // blanked-out one gave nothing); its journal goes with it.
    auto earlierNumbers = std::make_shared<QHash<int, QString>>();
    o.beforeReplace = [earlierNumbers](db::Connection &cn, int id) {
        earlierNumbers->insert(id, cn.OpenRecordset(QStringLiteral("select FBillNo from ICStockBill where FInterID = ?"), {id})
                                       ->Fields(0)
                                       .toString());
        if (offline_upload::countsForMember(cn, id)) {
            billdata::moveMemberSale(cn, id, -1);
            offline_upload::touchMember(cn, id);
        }
        billdata::removeMemberJournal(cn, id);
    };
    // Each copy is numbered as the store numbers its own bills. Purchase
    // receipts and returns are saved as the main set's purchase window
    // saves them: their cost chain, price adjustments and (a receipt) the
    // purchase price; a copy sent again leaves by the purchase removal
    // rules. Sales are costed as the store's till costs them; the other
    // kinds as the store's other bills are saved.
    o.purchaseKinds = {112, 114};
    o.purchasePriceKinds = {112};
    o.purchaseSupplier = true;
    auto threshold = std::make_shared<std::optional<Currency>>();
    o.afterStore = [threshold, earlierNumbers](db::Connection &cn, db::Connection &draws, int id) {
        const int kind = offline_upload::numberAsTheStore(cn, draws, id, *earlierNumbers);
        if (offline_upload::countsForMember(cn, id)) {
            if (!threshold->has_value()) *threshold = offline_upload::amountBogusToVip(cn);
            offline_upload::applyMember(cn, id, **threshold);
        }
        if (kind == billdata::kind::CounterSale)
            billdata::costSaleAsTheTill(cn, id);
        else if (!offline_upload::isPurchase(kind))
            billdata::costOtherSave(cn, id);
    };
    o.clearSent = true;
    o.readingText = QStringLiteral("正在读取本机要上传的单据");
    o.writingText = QStringLiteral("正在写入主帐套");
    o.notDone = QStringLiteral("本次没有上传任何单据");
    return o;
}

BillCopyResult uploadOfflineBills(const QString &counterConnString, const QString &mainConnString,
                                  std::function<void(const QString &billNo, int done, int total)> progress)
{
    // Sent to itself, every member sale would count a second time.
    const auto identity = [](const QString &cs) {
        db::Connection cn(cs);
        return cn.OpenRecordset(QStringLiteral("select zq_AcctSetID()::text"))->Fields(0).toString();
    };
    if (identity(counterConnString) == identity(mainConnString))
        zq::raise(QStringLiteral("接收帐套就是本机的帐套，不能上传！"));
    BillCopyOptions o = offlineUploadOptions();
    o.progress = std::move(progress);
    return copyBills(counterConnString, mainConnString, o);
}

}  // namespace zq::exchange
