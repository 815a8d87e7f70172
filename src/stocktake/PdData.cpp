/*
 * Saves and loads the counts held against a frozen stock, moves them between freezes, and books
 * the differences as a gain and a loss bill. Each write locks the freeze's row in ICPD_BackData
 * first, so writers on one freeze take turns, and then checks the user's store against it.
 * FEditTime serves as the edit stamp: saving and moving counts renew it, and SaveData() refuses a
 * caller whose stamp is no longer current. The public writers pass retry as false to
 * dataLayerErrors() because the transaction body may itself be run again, so whatever it fills
 * must start afresh inside it.
 */
#include "stocktake/PdData.h"

#include "billdata/OtherBill.h"
#include "billdata/module.h"
#include "billdata/stockbill.h"
#include "common/billmonth.h"
#include "common/columnlimits.h"
#include "common/context.h"
#include "common/storebinding.h"
#include "core/currency.h"
#include "core/error.h"
#include "db/connection.h"
#include "stocktake/BackupStock.h"
#include "stocktake/module.h"

#include <QMap>

namespace zq::stocktake {

QString changedCountsRefusal() { return QStringLiteral("盘点数据已被其他用户修改，请重新调入！"); }

namespace {

constexpr int OtherReceipt = 115;
constexpr int OtherIssue = 125;

common::RightMessages refusals() { return common::RightMessages{QString::fromUtf8(common::kNamedNoRight), QString::fromUtf8(common::kNamedNoRight)}; }

// The freeze's row as read under the lock. A bill id of 0 means none was made, and the stamp is
// kept as text because it is only compared for equality.
struct Freeze {
    bool found = false;
    int id = 0;
    int stockId = 0;
    int pyBill = 0;
    int pkBill = 0;
    QString stamp;
    QString name;
};

// The freeze's row, locked until the transaction ends.
Freeze lockFreeze(db::Connection &cn, const QString &where, const QVariant &key)
{
    // The condition is put into the SQL as it stands and only the key is bound, so callers must
    // pass fixed text. The stamp goes down to microseconds, so that two edits within one second
    // still differ.
    auto rs = cn.OpenRecordset(
        QStringLiteral("select FInterID, FStockID, coalesce(FPyStockBillID, 0), coalesce(FPkStockBillID, 0), "
                       "to_char(FEditTime, 'YYYY-MM-DD HH24:MI:SS.US'), FBackName from ICPD_BackData where %1 "
                       "for update")
            .arg(where),
        {key});
    Freeze f;
    if (rs->Eof()) return f;
    f.found = true;
    f.id = rs->value(0).toInt();
    f.stockId = rs->value(1).toInt();
    f.pyBill = rs->value(2).toInt();
    f.pkBill = rs->value(3).toInt();
    f.stamp = rs->value(4).toString();
    f.name = rs->value(5).toString();
    return f;
}

// clock_timestamp() moves on during a transaction, where now() would stay at its start. The text
// has the same format as in lockFreeze(); if the two differed, every later save would be refused.
// Null when the freeze is gone.
QString touchFreeze(db::Connection &cn, int id)
{
    auto rs = cn.OpenRecordset(QStringLiteral("update ICPD_BackData set FEditTime = clock_timestamp() where FInterID = ? "
                                              "returning to_char(FEditTime, 'YYYY-MM-DD HH24:MI:SS.US')"),
                               {id});
    return rs->Eof() ? QString() : rs->value(0).toString();
}

// The order is fixed: SaveData() binds the values by position, l[0] being FItemID and l[8]
// FRetailAmount. A new field has to be added to its insert as well.
const QStringList &countLineFields()
{
    static const QStringList names{QStringLiteral("FItemID"),      QStringLiteral("FRowKey"),
                                   QStringLiteral("FQty"),         QStringLiteral("FPrice"),
                                   QStringLiteral("FAmount"),      QStringLiteral("FMemo"),
                                   QStringLiteral("FZkRate"),      QStringLiteral("FRetailPrice"),
                                   QStringLiteral("FRetailAmount")};
    return names;
}

// A bill's lines and their colour and size rows, in the recordsets the
// bill data layer reads.
struct BillRows {
    db::RecordsetPtr lines, details;
    int count = 0;
};

// The field lists come from the bill data layer and the types are chosen here by name. A field not
// named here becomes Currency in a line and Integer in a detail row, so a new text field needs its
// name added.
BillRows newBillRows()
{
    BillRows b;
    b.lines = std::make_shared<db::Recordset>();
    for (const QString &f : billdata::stockLineFields()) {
        const bool text = f == QLatin1String("FRowKey") || f == QLatin1String("FMemo");
        const bool id = f == QLatin1String("FItemID");
        b.lines->Fields().Append(f, text ? db::DataType::VarChar : id ? db::DataType::Integer : db::DataType::Currency,
                                 text ? 255 : 0);
    }
    b.lines->Open();
    b.details = std::make_shared<db::Recordset>();
    for (const QString &f : billdata::detailFields()) {
        const bool text = f == QLatin1String("FRowKey") || f == QLatin1String("FColor");
        const bool qty = f == QLatin1String("FQty");
        b.details->Fields().Append(f, text ? db::DataType::VarChar : qty ? db::DataType::Currency : db::DataType::Integer,
                                   text ? 255 : 0);
    }
    b.details->Open();
    return b;
}

// One colour and size of a product. The quantity is positive for gains and losses alike; the bill
// it goes to tells the direction.
struct DiffCell {
    QString color;
    int sizeId = 0;
    Currency qty;
};

// The product being collected for one of the two bills. Item id 0 means none has been met yet.
struct DiffItem {
    int itemId = 0;
    Currency price, retailPrice;
    std::vector<DiffCell> cells;
};

// Writes one bill line for the product and one detail row for each cell, tied together by the row
// key. Item 12 with tag "py" and cells of 3 and 2 at price 10 gives key "12.py", quantity 5 and
// amount 50. The tag keeps the key apart from that of the same product on the other bill.
void addLine(BillRows &b, const DiffItem &item, const QString &kindTag)
{
    Currency qty;
    for (const DiffCell &c : item.cells) qty += c.qty;
    const QString rowKey = QStringLiteral("%1.%2").arg(item.itemId).arg(kindTag);
    b.lines->AddNew();
    b.lines->setValue("FItemID", item.itemId);
    b.lines->setValue("FRowKey", rowKey);
    b.lines->setValue("FQty", QVariant::fromValue(qty));
    b.lines->setValue("FPrice", QVariant::fromValue(item.price));
    b.lines->setValue("FAmount", QVariant::fromValue(qty * item.price));
    b.lines->setValue("FRetailPrice", QVariant::fromValue(item.retailPrice));
    b.lines->setValue("FRetailAmount", QVariant::fromValue(qty * item.retailPrice));
    b.lines->setValue("FZkRate", QVariant::fromValue(Currency(100)));
    b.lines->setValue("FMemo", QString());
    b.lines->setValue("FHisPrice", QVariant::fromValue(Currency()));
    b.lines->Update();
    ++b.count;
    // Each cell's difference is booked in that cell, a product without
    // sizes too (its colours are the ones the till sold it in).
    QMap<QString, int> colorEntry;
    for (const DiffCell &c : item.cells) {
        // Colours are numbered from 1 as they first appear: red, red, blue get 1, 1, 2. The number
        // is taken before the insert, hence the added 1.
        if (!colorEntry.contains(c.color)) colorEntry.insert(c.color, int(colorEntry.size()) + 1);
        b.details->AddNew();
        b.details->setValue("FItemID", item.itemId);
        b.details->setValue("FRowKey", rowKey);
        b.details->setValue("FSizeID", c.sizeId);
        b.details->setValue("FColor", c.color);
        b.details->setValue("FColorEntryID", colorEntry.value(c.color));
        b.details->setValue("FQty", QVariant::fromValue(c.qty));
        b.details->setValue("FDel", 0);
        b.details->Update();
    }
}

}  // namespace

// Replaces all counts of the freeze with the rows handed in. On success the caller gets the new
// stamp for its next save and RsBill is emptied; on failure both stay as they were.
bool PdData::SaveData(int PDInteriD, db::RecordsetPtr &RsBill, const db::RecordsetPtr &rsBillDetail,
                      QString &editStamp)
{
    // Read once, before the transaction, so a repeated body works from the same values whatever
    // the recordsets' positions.
    const billdata::RowValues lines = billdata::readRows(RsBill.get(), countLineFields());
    const billdata::RowValues details = billdata::readLineDetails(rsBillDetail.get(), lines);
    QString stamp;
    dataLayerErrors([&] {
        common::refuseBadRows(QStringLiteral("ICPD_Data"), countLineFields(), lines);
        common::refuseBadRows(QStringLiteral("ICPD_DataEntry"), billdata::detailFields(), details);
        db::Connection cn(GetConnString());
        billdata::inTransaction(cn, [&](db::Connection &c) {
            common::CheckRight(GetConnString(), GetUserID(), QStringLiteral("383"), true, refusals());
            const Freeze f = lockFreeze(c, QStringLiteral("FInterID = ?"), PDInteriD);
            // Two users load the same counts; the first save moves the stamp, so the second is
            // refused instead of overwriting it. The comparison holds until the commit because the
            // row is already locked.
            if (!f.found || f.stamp != editStamp) zq::raise(changedCountsRefusal());
            refuseOtherStore(c, GetUserID(), f.stockId);
            c.Execute(QStringLiteral("delete from ICPD_Data where FInterID = ?"), {PDInteriD});
            c.Execute(QStringLiteral("delete from ICPD_DataEntry where FInterID = ?"), {PDInteriD});
            // Starts again from 0 on each run of the body. The numbers follow the order of the
            // rows, and GetPdData() sorts by them.
            int entry = 0;
            for (const QVariantList &l : lines) {
                c.Execute(QStringLiteral("insert into ICPD_Data (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, "
                                         "FAmount, FMemo, FZkRate, FRetailPrice, FRetailAmount) "
                                         "values (?, ?, ?::integer, ?::varchar, coalesce(?::numeric, 0), coalesce(?::numeric, 0), "
                                         "coalesce(?::numeric, 0), coalesce(?::varchar, ''), coalesce(?::numeric, 0), "
                                         "coalesce(?::numeric, 0), coalesce(?::numeric, 0))"),
                          {PDInteriD, ++entry, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8]});
            }
            // The rows handed for a product without sizes are left out but
            // for those in a colour (a product of several colours counted by
            // colour): its one size-0 row carries the line's quantity.
            for (const QVariantList &d : details) {
                // Kept only when the seventh value is present and 0; a null drops the row too.
                if (d[6].isNull() || d[6].toInt() != 0) continue;
                // The select gives one row or none, so the product decides whether the detail is
                // stored. A product with sizes keeps the row; one without keeps it only for size 0
                // with a colour; an unknown product stores nothing. The item, size and colour are
                // bound a second time for this test, in the order of the placeholders.
                c.Execute(QStringLiteral("insert into ICPD_DataEntry (FInterID, FItemID, FRowKey, FSizeID, FColor, "
                                         "FColorEntryID, FQty) "
                                         "select ?::integer, ?::integer, ?::varchar, coalesce(?::integer, 0), coalesce(?::varchar, ''), "
                                         "coalesce(?::integer, 0), coalesce(?::numeric, 0) "
                                         "from t_ICItem t where t.FItemID = ?::integer and (coalesce(t.FSizeID, 0) > 0 "
                                         "or (coalesce(?::integer, 0) = 0 and coalesce(?::varchar, '') <> ''))"),
                          {PDInteriD, d[0], d[1], d[2], d[3], d[4], d[5], d[0], d[2], d[3]});
            }
            // Must follow the detail inserts, since it looks for lines that got none. A sizeless
            // line of 8 with rows red 5 and blue 3 is left alone; without such rows it gets one
            // row of 8 with size 0 and no colour.
            c.Execute(QStringLiteral("insert into ICPD_DataEntry (FInterID, FItemID, FRowKey, FSizeID, FColor, "
                                     "FColorEntryID, FQty) "
                                     "select l.FInterID, l.FItemID, l.FRowKey, 0, '', 0, l.FQty from ICPD_Data l "
                                     "join t_ICItem t on t.FItemID = l.FItemID "
                                     "where l.FInterID = ? and coalesce(t.FSizeID, 0) = 0 "
                                     "and not exists (select 1 from ICPD_DataEntry d where d.FInterID = l.FInterID "
                                     "and d.FRowKey = l.FRowKey and d.FItemID = l.FItemID)"),
                      {PDInteriD});
            stamp = touchFreeze(c, PDInteriD);
            c.markSave(0, PDInteriD);
        });
    }, false);
    // Handed out only after the transaction has succeeded, so a failed save never leaves the
    // caller with a stamp that was rolled back.
    editStamp = stamp;
    RsBill.reset();
    return true;
}

// Product number, name and unit come from the product as it is now, prices and amounts from the
// saved line. The joins are inner, so a line whose product is gone is not returned.
db::RecordsetPtr PdData::GetPdData(int PDInteriD)
{
    db::Connection cn(GetConnString());
    return cn.OpenRecordset(
        QStringLiteral("select l.FInterID, t.FNumber, t.FName, t.FUnit, t.FProductNo, l.FRetailPrice, l.FRetailAmount, "
                       "l.FZkRate, t.FRetailPrice_1, t.FPurYear, l.FItemID, t.FSizeID, l.FRowKey, "
                       "t.FPurPrice as FUnitCost, l.FQty, l.FPrice, l.FAmount, l.FMemo, 0 as FPreSend, 0 as FHisPrice "
                       "from ICPD_Data l join ICPD_BackData b on b.FInterID = l.FInterID "
                       "join t_ICItem t on t.FItemID = l.FItemID join t_Stock s on s.FItemID = b.FStockID "
                       "where l.FInterID = ? order by l.FEntryID"),
        {PDInteriD});
}

void PdData::MoveData(int fromId, int toId)
{
    dataLayerErrors([&] { moveData(fromId, toId); }, false);
}

// Puts the counts of one freeze under another of the same store. Both freezes stay, and the one
// moved from is left without counts.
void PdData::moveData(int fromId, int toId)
{
    db::Connection cn(GetConnString());
    billdata::inTransaction(cn, [&](db::Connection &c) {
        common::CheckRight(GetConnString(), GetUserID(), QStringLiteral("383"), true, refusals());
        // Both rows locked in id order, so two moves never wait on each other.
        const Freeze first = lockFreeze(c, QStringLiteral("FInterID = ?"), qMin(fromId, toId));
        const Freeze second = lockFreeze(c, QStringLiteral("FInterID = ?"), qMax(fromId, toId));
        if (!first.found || !second.found) zq::raise(QStringLiteral("扎账数据已经被删除！"));
        if (first.stockId != second.stockId) zq::raise(QStringLiteral("只能转移到同一仓库的扎账！"));
        refuseOtherStore(c, GetUserID(), first.stockId);
        // Both locks then took the same row, which a transaction may do without waiting for
        // itself. The stamp stays as it was, as nothing changed.
        if (fromId == toId) return;
        c.Execute(QStringLiteral("update ICPD_Data set FInterID = ? where FInterID = ?"), {toId, fromId});
        c.Execute(QStringLiteral("update ICPD_DataEntry set FInterID = ? where FInterID = ?"), {toId, fromId});
        // Both stamps move, so a window that still holds either freeze's old counts cannot save
        // over the move.
        touchFreeze(c, fromId);
        touchFreeze(c, toId);
    });
}

// Returns true whenever it returns; a refusal or failure arrives as an Error.
bool PdData::GenPyPkd(const QString &backName, const QDate &billDate, int billerId, int genAll, int userId)
{
    dataLayerErrors([&] { genPyPkd(backName, billDate, billerId, genAll, userId); }, false);
    return true;
}

// Takes the differences of a freeze, splits them by sign into a receipt and an issue, and books
// both in one transaction with their ids on the freeze. Rights and store are checked for the user
// passed in.
void PdData::genPyPkd(const QString &backName, const QDate &billDate, int billerId, int genAll, int userId)
{
    db::Connection cn(GetConnString());
    QList<int> booked;
    billdata::inTransaction(cn, [&](db::Connection &c) {
        common::CheckRight(GetConnString(), userId, QStringLiteral("383"), true, refusals());
        const Freeze f = lockFreeze(c, QStringLiteral("FBackName = ?"), backName);
        if (!f.found) zq::raise(QStringLiteral("扎账标识“%1”不存在！").arg(backName));
        refuseOtherStore(c, userId, f.stockId);

        // The open month or the next.
        const common::OpenMonth period = common::openMonth(c);
        const int year = period.year, month = period.month;
        // Refused before anything is written. With May 2026 open, a date in April is Earlier, and
        // the message names 2026-05-01 as the first day allowed.
        switch (common::billMonth(billDate, year, month)) {
        case common::BillMonth::Earlier:
            zq::raise(QStringLiteral("单据日期不能小于“%1”！").arg(QDate(year, month, 1).toString(QStringLiteral("yyyy-MM-dd"))));
        case common::BillMonth::FarAhead:
            zq::raise(common::farAheadText(billDate.toString(QStringLiteral("yyyy-MM-dd")), year, month)
                      + QStringLiteral("不能生成单据！"));
        case common::BillMonth::Open: break;
        }
        // The month held until the commit, so a close waits for these bills.
        common::holdOpenMonth(c, billDate);

        // A second run while the bills of the first stand.
        auto standing = c.OpenRecordset(
            QStringLiteral("select count(*) from ICStockBill where FInterID in (?, ?) and FInterID > 0 "
                           "and coalesce(FDeleted, 0) = 0"),
            {f.pyBill, f.pkBill});
        // The lock on the freeze makes this hold: a second run waits for the first to commit and
        // then reads its bill ids. Bills marked deleted do not count, so the freeze can be booked
        // again once both are. An id of 0 matches no bill.
        if (standing->value(0).toInt() > 0) zq::raise(QStringLiteral("该扎账已经生成盈亏单据！"));

        // Cost style 2 (the average) books at the average cost, any other
        // at the purchase price.
        auto diff = c.OpenRecordset(
            QStringLiteral("select d.FItemID, d.FColor, d.FSizeID, d.FDiffQty, "
                           "zq_PdUnitCost(zq_CostStyle(), t.FPurPrice, t.FPjCost), "
                           "coalesce(t.FRetailPrice_1, 0) "
                           "from zq_PdDiff(?, ?) d join t_ICItem t on t.FItemID = d.FItemID "
                           "where d.FDiffQty <> 0 order by d.FItemID, d.FColor, d.FSizeID"),
            {f.id, genAll == 1 ? 1 : 0});
        BillRows gains = newBillRows(), losses = newBillRows();
        DiffItem gainItem, lossItem;
        // Emptying the cells lets the item be used for the next product. An item without cells
        // writes nothing, so a product with gains only gets no loss line.
        auto flush = [](BillRows &rows, DiffItem &item, const QString &tag) {
            if (!item.cells.empty()) addLine(rows, item, tag);
            item.cells.clear();
        };
        // Relies on the rows being sorted by product, as a product is written once the next one
        // starts. Rows 12 red +3, 12 blue -2 and 15 red +1: on reaching 15, "12.py" is written
        // with 3 and "12.pk" with 2, while 15 waits for the flush after the loop.
        for (; !diff->Eof(); diff->MoveNext()) {
            const int itemId = diff->value(0).toInt();
            const Currency qty = Currency::fromVariant(diff->value(3));
            // Both items move to the new product together, whatever the row's sign, so the price
            // is already set when the first difference of the other sign turns up. On the first
            // row the id is 0 and there is nothing to write.
            for (DiffItem *item : {&gainItem, &lossItem}) {
                if (item->itemId == itemId) continue;
                flush(item == &gainItem ? gains : losses, *item, item == &gainItem ? QStringLiteral("py") : QStringLiteral("pk"));
                item->itemId = itemId;
                item->price = Currency::fromVariant(diff->value(4));
                item->retailPrice = Currency::fromVariant(diff->value(5));
            }
            // The query leaves out zero differences, so what is not above zero is a loss; -2 is
            // stored as 2.
            DiffItem &target = qty > Currency() ? gainItem : lossItem;
            target.cells.push_back({diff->value(1).toString(), diff->value(2).toInt(),
                                    qty > Currency() ? qty : Currency() - qty});
        }
        // The last product has no following row to write it out; without these two calls it would
        // be missing from the bills.
        flush(gains, gainItem, QStringLiteral("py"));
        flush(losses, lossItem, QStringLiteral("pk"));
        if (gains.count == 0 && losses.count == 0) zq::raise(QStringLiteral("没有盘盈盘亏数据！"));

        // Books one side as a bill and gives its id, or 0 when there are no rows. The bill is
        // saved on the connection of this transaction, so it is undone with everything else if a
        // later step fails.
        auto book = [&](BillRows &rows, int kind, const QString &cause) {
            if (rows.count == 0) return 0;
            // After the appending the recordset does not stand at its first line, so it is taken
            // back there before being handed on.
            rows.lines->MoveFirst();
            QString billNo;
            int interId = 0;
            billdata::OtherBill bill;
            bill.SaveData(&c, kind, billDate, billNo, f.stockId, cause, 0, QStringLiteral("扎账标识：") + f.name,
                          billerId, interId, rows.lines, rows.details);
            return interId;
        };
        const int py = book(gains, OtherReceipt, QStringLiteral("盘盈入库"));
        const int pk = book(losses, OtherIssue, QStringLiteral("盘亏出库"));
        // Stores 0 for a side without a bill. The next run's check for standing bills reads these
        // two ids.
        c.Execute(QStringLiteral("update ICPD_BackData set FPyStockBillID = ?, FPkStockBillID = ? where FInterID = ?"),
                  {py, pk, f.id});
        // A body run again would otherwise still hold ids from the run rolled back.
        booked.clear();
        // The gain goes into the list before the loss, the order the costing after the commit
        // needs. By then the bills are committed, and an error there does not undo them.
        for (const int id : {py, pk})
            if (id > 0) booked << id;
    });
    // A gain moves its products' average; the loss goes at it.
    billdata::costAfterCommit(cn, booked);
}

}  // namespace zq::stocktake
