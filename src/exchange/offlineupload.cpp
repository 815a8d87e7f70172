#include "exchange/offlineupload.h"

#include "billdata/module.h"
#include "core/currency.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/datatypes.h"
#include "db/recordset.h"
#include "exchange/rowwriter.h"
#include "exchange/runfailure.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace zq::exchange {

namespace offline_upload {

QString kindList()
{
    QStringList out;
    for (int k : offlineUploadKinds()) out << QString::number(k);
    return out.join(QLatin1Char(','));
}

// The main set's threshold at which a provisional member becomes a full
// one, as its setting text says; 0 when not set or no number.
Currency amountBogusToVip(const QVariant &setting)
{
    if (db::isNull(setting)) return {};
    return Currency::parse(setting.toString().trimmed()).value_or(Currency());
}

// The numbers the main set gives the copies that have none there yet: the
// next of its own daily sequence for the kind (a sale's under its store's
// letters, as the store's till numbers it), so that a copy never meets a
// number of the store's own; a kind the store does not number keeps the
// counter's. Only asked for here (`draw`): the store's call draws each in
// the transaction that stores its bill, so a part that fails or is cut off
// uses up no number, and the numbers of the sales stored run without gaps.
// The new ids are drawn here, in one statement of their own before the
// store's transactions; a failed run leaves a gap in those alone, which no
// one reads.
void drawIdsAndNumbers(db::Connection &rc, BillSet &set, const QJsonObject &letters)
{
    int fresh = 0;
    for (BillSet::Bill &b : set.bills) {
        if (!b.replaces) ++fresh;
        if ((b.replaces && !b.earlierNo.isEmpty()) || billdata::billNoPrefix(b.kind).isEmpty()) continue;
        QString prefix = b.kind == billdata::kind::CounterSale
                             ? letters.value(QString::number(b.header.value(QStringLiteral("foutstockid")).toInt()))
                                   .toString()
                                   .trimmed()
                             : QString();
        if (prefix.isEmpty()) prefix = billdata::billNoPrefix(b.kind);
        b.draw = QJsonObject{{QStringLiteral("h"), prefix + b.date.toString(QStringLiteral("yyMMdd")) + QLatin1Char('-')},
                             {QStringLiteral("k"), billdata::billSeqKey(b.kind, prefix)},
                             {QStringLiteral("d"), b.date.isValid() ? QJsonValue(b.date.toString(Qt::ISODate))
                                                                    : QJsonValue(QJsonValue::Null)}};
    }
    if (fresh == 0) return;
    int next = rc.OpenRecordset(QStringLiteral("select zq_NewInterID(0, ?)"), {fresh})->Fields(0).toInt() - fresh;
    for (BillSet::Bill &b : set.bills)
        if (!b.replaces) b.receiverId = ++next;
}

// A run that failed after some of its parts were committed: told as a
// failure is told, with what went and what did not.
zq::Error partlyStored(const zq::Error &e, const RunStage &stage, int done, int total)
{
    if (db::isUndecidedSave(e)) {
        qWarning("zq: exchange with %s: %s", qPrintable(stage.server), qPrintable(e.description()));
        return zq::Error(RunFailedNumber,
                         QStringLiteral("与服务器“%1”的连接中断（%2），前 %3 张单据已上传到主帐套，未能核实其余 %4 张是否已经上传；"
                                        "它们仍在本机，再次上传不会重复，已上传的单据会被替换。")
                             .arg(stage.server, stage.doing)
                             .arg(done)
                             .arg(total - done),
                         DbErrorKind::Unreachable, e.sqlState());
    }
    const QString what = QStringLiteral("前 %1 张单据已上传到主帐套，其余 %2 张没有上传，可以再次上传").arg(done).arg(total - done);
    const zq::Error told = runFailure(e, stage, what);
    if (told.description() != e.description()) return told;
    return zq::Error(RunFailedNumber, e.description() + QLatin1Char('\n') + what + QStringLiteral("。"), e.kind(),
                     e.sqlState());
}

// Said when a part's commit lost its answer and was found stored.
QString foundStored(db::Connection &rc, const BillSet &set, const RunStage &stage)
{
    QJsonArray ids;
    for (const BillSet::Bill &b : set.bills) ids.append(b.sourceId);
    int held = int(set.bills.size());
    try {
        held = rc.OpenRecordset(QStringLiteral("select count(*) from ICStockBill where FOriginSet = ?::uuid and "
                                               "FOriginInterID in (select (jsonb_array_elements_text(?::jsonb))::integer)"),
                                {set.origin, jsonText(ids)})
                   ->Fields(0)
                   .toInt();
    } catch (const zq::Error &e) {
        // Found by the key of each part all the same.
        qWarning("zq: the uploaded bills could not be counted: %s", qPrintable(e.description()));
    }
    return QStringLiteral("与服务器“%1”的连接在提交时中断，经核实本次的 %2 张单据已在主帐套的帐上，不会重复。")
        .arg(stage.server)
        .arg(held);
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

    // Stored at the main set by zq_StoreCounterBills, which takes these
    // kinds as it does: purchase receipts and returns as the main set's
    // purchase window saves them, sales costed as its till costs them, the
    // other kinds as its other bills are saved.
    o.purchaseKinds = {112, 114};
    o.purchasePriceKinds = {112};
    o.purchaseSupplier = true;
    o.clearSent = true;
    o.readingText = QStringLiteral("正在读取本机要上传的单据");
    o.writingText = QStringLiteral("正在写入主帐套");
    o.notDone = QStringLiteral("本次没有上传任何单据");
    return o;
}

OfflineUploadResult uploadOfflineBills(const QString &counterConnString, const QString &mainConnString,
                                       std::function<void(const QString &billNo, int done, int total)> progress,
                                       int billsPerCommit)
{
    // A lost answer is looked up in seconds: the bills stay on the counter
    // until the main set holds them, and sent again they replace their copies.
    const db::QuickSaveCheck quick(LostAnswerSeconds);
    OfflineUploadResult out;
    bool lostAnswer = false;
    BillCopyOptions o = offlineUploadOptions();
    o.progress = std::move(progress);
    BillCopy copy(o);
    RunStage stage{serverOf(counterConnString), {}};
    try {
        // 1. The counter's bills in one snapshot.
        db::Connection src(counterConnString);
        const QString self = src.OpenRecordset(QStringLiteral("select zq_AcctSetID()::text"))->Fields(0).toString();
        {
            stage.doing = o.readingText;
            db::Transaction snapshot(src);
            beginReadSnapshot(src);
            copy.read(src);
            snapshot.commit();
        }
        // 2. At the main set, outside any transaction: what the store needs
        // to know (its identity, member threshold and store letters, in one
        // statement), the rows mapped to its ids, the ids and numbers drawn.
        stage = {serverOf(mainConnString), {}};
        db::Connection rc(mainConnString);
        stage.doing = o.writingText;
        auto rs = rc.OpenRecordset(QStringLiteral(
            "select zq_AcctSetID()::text, (select FValue from t_systemprofile where FKey = 'AmountBogusToVip'), "
            "(select coalesce(jsonb_object_agg(FItemID::text, coalesce(FBegChar, '')), '{}') from t_Stock)::text"));
        // Sent to itself, every member sale would count a second time.
        if (rs->Fields(0).toString() == self) zq::raise(QStringLiteral("接收帐套就是本机的帐套，不能上传！"));
        const Currency threshold = offline_upload::amountBogusToVip(rs->Fields(1).Value());
        const QJsonObject letters = QJsonDocument::fromJson(rs->Fields(2).toString().toUtf8()).object();
        if (copy.result().read == 0) {
            static_cast<BillCopyResult &>(out) = copy.result();
            return out;
        }
        BillSet set = copy.stage(rc);
        offline_upload::drawIdsAndNumbers(rc, set, letters);

        // 3. The store's transactions: one call each, committed in its round
        // trip, so the month and the members' rows are held only while the
        // server works; a long absence's bills go a part at a time, each
        // part all or nothing.
        const qsizetype total = set.bills.size();
        const qsizetype part = std::max(1, billsPerCommit);
        qsizetype done = 0;
        try {
            for (; done < total; done = std::min(total, done + part)) {
                const qsizetype to = std::min(total, done + part);
                QJsonArray bills;
                for (qsizetype i = done; i < to; ++i) {
                    const BillSet::Bill &b = set.bills[i];
                    bills.append(QJsonObject{
                        {QStringLiteral("src"), b.sourceId},
                        {QStringLiteral("id"), b.receiverId},
                        {QStringLiteral("kind"), b.kind},
                        {QStringLiteral("draw"), b.draw.isEmpty() ? QJsonValue() : QJsonValue(b.draw)},
                        {QStringLiteral("month"), b.date.isValid() ? QJsonValue(b.date.year() * 12 + b.date.month())
                                                                   : QJsonValue(QJsonValue::Null)},
                        {QStringLiteral("srcno"), b.sourceNo},
                        {QStringLiteral("earlier"), b.replaces}});
                }
                const QJsonObject whole{{QStringLiteral("bills"), bills},
                                        {QStringLiteral("heads"), set.headerRows(done, to)},
                                        {QStringLiteral("lines"), set.lineRows(done, to)},
                                        {QStringLiteral("details"), set.detailRows(done, to)},
                                        {QStringLiteral("headCols"), QJsonArray::fromStringList(set.headerColumns)},
                                        {QStringLiteral("lineCols"), QJsonArray::fromStringList(set.lineColumns)},
                                        {QStringLiteral("detailCols"), QJsonArray::fromStringList(set.detailColumns)},
                                        {QStringLiteral("threshold"), threshold.toString()},
                                        {QStringLiteral("closedText"), o.closedMonthText}};
                db::Transaction t(rc);
                t.commitWith(QStringLiteral("select zq_StoreCounterBills(?::uuid, ?::jsonb)"), {set.origin, jsonText(whole)});
                if (t.recovered()) lostAnswer = true;
                if (o.progress) o.progress(set.bills[to - 1].sourceNo, int(to), int(total));
            }
        } catch (const zq::Error &e) {
            if (done == 0) throw;
            // The parts committed are cleared from the counter; the rest go
            // again, a part whose commit could not be checked replacing its
            // copies if it went.
            copy.setStored(set, done);
            copy.finish(src, rc);
            throw offline_upload::partlyStored(e, stage, int(done), int(total));
        }
        copy.setStored(set, total);
        // The run's sales the main set's books hold now, by their origin,
        // on the session that found the commit.
        if (lostAnswer) out.lostAnswerNote = offline_upload::foundStored(rc, set, stage);
        // 4. The counter cleared of what went, then the cost run.
        copy.finish(src, rc);
    } catch (const zq::Error &e) {
        throw runFailure(e, stage, o.notDone);
    }
    static_cast<BillCopyResult &>(out) = copy.result();
    return out;
}

}  // namespace zq::exchange
