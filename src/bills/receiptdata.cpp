/*
 * Reads and writes receipt templates, their print variables and the printer port, and builds the
 * record set a customer receipt is printed from. A template is looked up by store and bill kind,
 * and saving replaces the row as a whole. Null columns are kept apart from zeros on reading, but
 * that difference ends at the next save. The print query is one statement whose tables and columns
 * are switched between orders and stock bills, so both give the same column names to a template.
 */
#include "bills/receiptdata.h"

#include "core/error.h"
#include "db/connection.h"
#include "settings/settings.h"

#include <QDateTime>

namespace zq::bills {

namespace {

// Keeps null apart from 0: a null column gives an empty optional, a stored 0 gives an optional
// holding 0.
std::optional<Currency> numberOf(db::Recordset &rs, const char *column)
{
    const QVariant v = rs.value(column);
    if (v.isNull()) return std::nullopt;
    return Currency::fromVariant(v);
}

std::optional<bool> flagOf(db::Recordset &rs, const char *column)
{
    const QVariant v = rs.value(column);
    if (v.isNull()) return std::nullopt;
    return v.toInt() != 0;
}

// The number travels as text and the insert casts it with ::numeric. A missing number becomes "0",
// so a template read with a null column and saved again reads back as 0.
QVariant stored(const std::optional<Currency> &n) { return n.value_or(Currency(0)).toString(); }

}  // namespace

const QList<ReceiptKind> &receiptKinds()
{
    static const QList<ReceiptKind> kinds = {
        {99, "零售单"}, {27, "借出单"}, {17, "借出还回单"}, {31, "调拨单"}, {21, "会员订货单"},
    };
    return kinds;
}

std::optional<ReceiptTemplate> ReadReceiptTemplate(const QString &connString, int stockId, int tranType)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select * from TDPosBill where FStockID = ? and FTranType = ?"), connString,
            {stockId, tranType});
    // No row gives an empty optional, which a caller can tell from a stored template whose text is
    // empty.
    if (rs.Eof()) return std::nullopt;
    ReceiptTemplate t;
    t.text = rs.value("FConText").toString();
    t.hdrRows = numberOf(rs, "FHdrRows");
    t.tableHdrRows = numberOf(rs, "FTableHdrRows");
    t.bdyRows = numberOf(rs, "FBdyRows");
    t.itemNameLen = numberOf(rs, "FItemNameLen");
    t.barCodeLen = numberOf(rs, "FBarCodeLen");
    t.amountLen = numberOf(rs, "FAmountLen");
    t.colorLen = numberOf(rs, "FColorLen");
    t.sizeLen = numberOf(rs, "FSizeLen");
    t.zsPrinter = flagOf(rs, "FZsPrinter");
    t.jdRowHeight = flagOf(rs, "FJdRowHeight");
    return t;
}

void SaveReceiptTemplate(const QString &connString, int stockId, int tranType, const ReceiptTemplate &t)
{
    db::Connection cn(connString);
    db::Transaction transaction(cn);
    // Deleting first lets a first save and a replacement take the same path; with no old row the
    // delete simply removes nothing. Both statements run on the connection the transaction was
    // opened on.
    cn.Execute(QStringLiteral("delete from TDPosBill where FStockID = ? and FTranType = ?"), {stockId, tranType});
    cn.Execute(QStringLiteral("insert into TDPosBill (FStockID, FTranType, FConText, FHdrRows, FTableHdrRows, FBdyRows, "
                              "FItemNameLen, FBarCodeLen, FZsPrinter, FAmountLen, FJdRowHeight, FEditTime, FColorLen, "
                              "FSizeLen) values (?, ?, ?, ?::numeric, ?::numeric, ?::numeric, ?::numeric, ?::numeric, ?, "
                              "?::numeric, ?, ?, ?::numeric, ?::numeric)"),
               {stockId, tranType, t.text, stored(t.hdrRows), stored(t.tableHdrRows), stored(t.bdyRows),
                stored(t.itemNameLen), stored(t.barCodeLen), t.zsPrinter.value_or(false) ? 1 : 0, stored(t.amountLen),
                t.jdRowHeight.value_or(false) ? 1 : 0, QDateTime::currentDateTime(), stored(t.colorLen),
                stored(t.sizeLen)});
    transaction.markSave();
    transaction.commit();
}

QList<PrintVariable> ReadPrintVariables(const QString &connString, int tranType)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FVarName, FVarCaption from TDVariant where FTranType = ? order by FVarCaption"),
            connString, {tranType});
    QList<PrintVariable> out;
    // The braces fill PrintVariable in its declared order, name and then caption; swapping the
    // members there would swap the values here without a compile error.
    for (; !rs.Eof(); rs.MoveNext()) out.append({rs.value("FVarName").toString(), rs.value("FVarCaption").toString()});
    return out;
}

QString ReceiptPort()
{
    // Section and key must stay the same as in SaveReceiptPort, or a saved port would no longer be
    // found and "LPT1" would come back.
    return settings::GetSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("Pos.Default"), QStringLiteral("PrintPort"),
                                QStringLiteral("LPT1"));
}

void SaveReceiptPort(const QString &port)
{
    settings::SaveSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("Pos.Default"), QStringLiteral("PrintPort"), port);
}

std::shared_ptr<db::Recordset> OpenCreditPrintData(const QString &connString, int tranType, int interId)
{
    // Refused before any SQL is built, because the switches below know two shapes only: 21 reads
    // the order tables, 17 and 27 the stock bill tables.
    if (tranType != 21 && tranType != 27 && tranType != 17) raise(QStringLiteral("单据类型%1不能打印小票！").arg(tranType));
    const bool order = tranType == 21;
    // Columns a bill kind may lack come through the row's JSON form and
    // read as null there: an order has no store and no gifts.
    const QString sql = QStringLiteral(
        "select h.FInterID, h.FDate, (to_jsonb(h) ->> 'fsystime')::timestamp as FSysTime, h.FSumQty, h.FSumAmount, h.FBillNo, "
        "%1 as FStockName, h.FSumRetailAmount, e.FMemo, coalesce(i.FName, '') || coalesce(i.FProductNo, '') as FItemProductNo, "
        "(to_jsonb(h) ->> 'fchange')::numeric as FChange, i.FName as FItemName, i.FProductNo, d.FColor, "
        "coalesce(sz.FName, '') as FSize, i.FUnit, e.FQty, e.FPrice, e.FAmount, "
        "to_char(round(coalesce(e.FZkRate, 100) / 100, 2), 'FM999990.00') as FZkRate, e.FRetailPrice, %2 as FPreSend, "
        "case when sz.FItemID is null then null "
        "     else coalesce(i.FProductNo, '') || '-' || coalesce(d.FColor, '') || ' ' || coalesce(sz.FName, '') end "
        "  as FProductNo_Color_Size, "
        "u.FUserName as FBiller, v.FVipNo, v.FOwner, v.FPhone, to_jsonb(v) ->> 'faddress' as FAddress "
        "from %3 h join %4 e on e.FInterID = h.FInterID "
        "join %5 d on d.FInterID = e.FInterID and d.FRowKey = e.FRowKey and d.FItemID = e.FItemID "
        "join t_ICItem i on i.FItemID = e.FItemID "
        "left join t_Size sz on sz.FItemID = d.FSizeID "
        "left join t_User u on u.FUserID = h.FBillerID "
        "%6 "
        "left join Vip v on v.FVipID = h.%7 "
        "where h.FInterID = ? order by e.FEntryID, d.FColor, sz.FNumber")
        .arg(order ? QStringLiteral("null::varchar") : QStringLiteral("st.FName"),
             order ? QStringLiteral("null::varchar")
                   : QStringLiteral("case when coalesce(e.FPreSend, 0) = 0 then '' else '赠' end"),
             order ? QStringLiteral("ICOrder") : QStringLiteral("ICStockBill"),
             order ? QStringLiteral("ICOrderEntry") : QStringLiteral("ICStockBillEntry"),
             order ? QStringLiteral("ICOrderEntry_1") : QStringLiteral("ICStockBillEntry_1"),
             order ? QString() : QStringLiteral("left join t_Stock st on st.FItemID = coalesce(nullif(h.FOutStockID, 0), h.FInStockID)"),
             order ? QStringLiteral("FOrgaID") : QStringLiteral("FVipID"));
    // The record set is shared with the caller and may be empty: an unknown interId gives no rows
    // and raises nothing here.
    auto rs = std::make_shared<db::Recordset>();
    rs->Open(sql, connString, {interId});
    return rs;
}

}  // namespace zq::bills
