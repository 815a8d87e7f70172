/*
 * Prints a stored sale, either by handing its rows to a printer object or by filling the store's
 * text layout and writing it to a port. PrintData drives the run: the drawer, the rows from
 * receiptData, one of the two routes, then the print count. On the text route loadTemplate caches
 * the layout and the variable list, writeReceipt sends control codes and lines, and
 * FormatPrintLine swaps captions for values. m_body and m_head are two cursors over the same rows:
 * the body one walks to the end while the other stays on the first row, which the footer still
 * needs afterwards.
 */
#include "pos/PrintList.h"

#include "com/registry.h"
#include "common/capitals.h"
#include "core/error.h"
#include "core/textcodec.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "outside/tdprinter.h"
#include "pos/counterdata.h"
#include "pos/module.h"
#include "print/portwriter.h"
#include "settings/settings.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

namespace zq::pos {

namespace {

// Shared by three cases: no such sale, a sale without printable rows, and a layout shorter than
// its own row counts. The number alone does not tell a caller which one it was; the text does.
constexpr qint64 NoPrintData = 1001;

// How a variable's value is written, by its lower-case column name.
enum class VarKind { Quantity, Rate, Money, Name, SizeColor, StyleNo, Other };

// Expects the name in lower case already, since the comparisons are exact. The kind decides both
// the number format and which layout width pads the value; an unlisted column falls to Other and
// goes in as it is, without padding. fsumqty is in the money list, so a total of 3 prints as 3.00.
VarKind kindOf(const QString &lowerName)
{
    static const QStringList money{
        QStringLiteral("fsumamount"), QStringLiteral("fsumbillzkamount"), QStringLiteral("fprice"),
        QStringLiteral("famount"),    QStringLiteral("fgetdyq"),          QStringLiteral("fsumzkamount"),
        QStringLiteral("fgetamount"), QStringLiteral("fretailprice"),     QStringLiteral("fsumjf"),
        QStringLiteral("fsumjf_un"),  QStringLiteral("fgetblank"),        QStringLiteral("fchange"),
        QStringLiteral("fsumqty"),    QStringLiteral("fbzkbillamount")};
    if (lowerName == QLatin1String("fqty")) return VarKind::Quantity;
    if (lowerName == QLatin1String("fzkrate")) return VarKind::Rate;
    if (money.contains(lowerName)) return VarKind::Money;
    if (lowerName == QLatin1String("fitemname") || lowerName == QLatin1String("fname")
        || lowerName == QLatin1String("fitemproductno"))
        return VarKind::Name;
    if (lowerName == QLatin1String("fsize") || lowerName == QLatin1String("fcolor")) return VarKind::SizeColor;
    if (lowerName == QLatin1String("fproductno") || lowerName == QLatin1String("fnumber")) return VarKind::StyleNo;
    return VarKind::Other;
}

// Right-aligns by printer columns, not by characters: "12.50" in a width of 8 gets three spaces in
// front. A value wider than the field comes back whole, because SpaceString turns a negative count
// into nothing.
QString padFront(const QString &value, int width)
{
    return PrintList::SpaceString(width - PrintList::GetPrintWidth(value)) + value;
}

// Left-aligns in the same way: one Chinese character takes two columns, so in a width of 4 it gets
// two spaces behind it.
QString padBehind(const QString &value, int width)
{
    return value + PrintList::SpaceString(width - PrintList::GetPrintWidth(value));
}

// The longest start of the text that takes at most `width` printer columns.
QString leftByWidth(const QString &text, int width)
{
    QString out;
    int used = 0;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one character, so the cut never leaves half of it behind.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, n);
        used += PrintList::GetPrintWidth(ch);
        // Stops before the character that would overflow. With a width of 5 and three Chinese
        // characters the running width is 2, 4, then 6, so two are kept and padBehind fills the
        // fifth column.
        if (used > width) break;
        out += ch;
        i += n;
    }
    return out;
}

// The template's counts and widths are stored as numbers with decimals.
int intField(db::Recordset &rs, const char *name)
{
    const QVariant v = rs.value(QLatin1String(name));
    // Null counts as 0 and decimals are dropped, so a stored 2.9 gives 2.
    return v.isNull() ? 0 : int(Currency::fromVariant(v).toInt64Truncated());
}

// The receipt rows: one per colour and size row of each line, the sale's
// header repeated on each, the member's debt and the amounts in words bound.
// The header is read first on its own and the look-ups by key are
// subqueries, so the statement is planned in about a millisecond, not five.
const char *const ReceiptQuery = R"SQL(
with h as materialized (
    select h.FInterID, h.FSysTime, h.FSumQty, h.FSumAmount, h.FBillNo, h.FYear, h.FPeriod,
           extract(day from h.FDate)::integer as FDay, h.FGetAmount, h.FSumZkAmount, h.FJfExchange, h.FMachine,
           h.FChange, h.FSumRetailAmount, h.FGetBlank, h.FGetDyq, h.FGetJfAmount, h.FQkAmount,
           ?::numeric as FEndQk, ?::numeric - coalesce(h.FQkAmount, 0) as FBegQk, st.FName as FStockName,
           ?::varchar as FAmount_Dx, ?::varchar as FAmount_Dx_2,
           (select u.FUserName from t_User u where u.FUserID = h.FBillerID) as FBiller,
           case when coalesce(h.FPrintTimes, 0) <> 0 then '〖复印〗' else '' end as FCopy,
           coalesce(v.FVipNo, '') as FVipNo, coalesce(v.FOwner, '') as FOwner, v.FPhone, v.FAddress, v.FSumJf,
           v.FSumJf_Un, h.FDate
    from ICStockBill h
    join t_Stock st on st.FItemID = h.FOutStockID
    left join Vip v on v.FVipID = h.FVipID and coalesce(h.FVipID, 0) > 0
    where h.FInterID = ?)
select h.FInterID, h.FSysTime, h.FSumQty, h.FSumAmount, h.FBillNo, h.FYear, h.FPeriod, h.FDay, h.FGetAmount,
       h.FSumZkAmount, h.FJfExchange, h.FMachine, h.FChange, h.FSumRetailAmount, h.FGetBlank, h.FGetDyq,
       h.FGetJfAmount, h.FQkAmount, h.FEndQk, h.FBegQk, h.FStockName, e.FMemo, i.FName as FItemName, i.FProductNo,
       i.FUnit, i.FPp as Fpp, i.FShortName, coalesce(i.FName, '') || coalesce(i.FProductNo, '') as FItemProductNo,
       d.FColor, coalesce(sz.FName, '') as FSize,
       i.FProductNo || '-' || coalesce(d.FColor, '') || ' ' || sz.FName as FProductNo_Color_Size,
       d.FQty, e.FPrice, e.FAmount, e.FRetailPrice, round(coalesce(e.FZkRate, 0) / 100, 2) as FZkRate,
       (select em.FName from t_Emp em where em.FItemID = e.FSalerID) as FSaler,
       case when coalesce(e.FPreSend, 0) <> 0 then '赠' else '' end as FPreSend,
       h.FAmount_Dx, h.FAmount_Dx_2, h.FBiller, h.FCopy, h.FVipNo, h.FOwner, h.FPhone, h.FAddress, h.FSumJf,
       h.FSumJf_Un, h.FDate
from h
join ICStockBillEntry e on e.FInterID = h.FInterID
join t_ICItem i on i.FItemID = e.FItemID
join ICStockBillEntry_1 d on d.FInterID = e.FInterID and d.FRowKey = e.FRowKey
left join t_Size sz on sz.FItemID = d.FSizeID
order by e.FEntryID, d.FSizeID
)SQL";

}  // namespace

// Only keeps the connection string; a connection is opened for each call.
PrintList::PrintList(const QString &connString) : m_cn(connString) {}
PrintList::~PrintList() = default;

// GBK stores an ASCII character in one byte and a Chinese one in two, which matches the columns
// they take on the printer: "M号" is 3 wide.
int PrintList::GetPrintWidth(const QString &text) { return text::gbkLength(text); }

// Zero and negative counts give an empty text, so the padding helpers can pass a plain difference
// without checking it.
QString PrintList::SpaceString(int count) { return count > 0 ? QString(count, QLatin1Char(' ')) : QString(); }

QString PrintList::GetDxAmount(const Currency &amount, bool InCludesBlank)
{
    return InCludesBlank ? common::spacedCapitalAmount(amount) : common::capitalAmount(amount);
}

// Opens a connection just for this call; the rows come back detached and so can outlast it.
db::RecordsetPtr PrintList::receiptData(int interId)
{
    db::Connection cn(m_cn);
    return receiptData(cn, interId);
}

// Works in two reads, because the total and the debt of the first are bound into the second. The
// values are bound by position and must follow the placeholders of ReceiptQuery: the debt twice,
// the two forms of the amount in words, then the sale's key.
db::RecordsetPtr PrintList::receiptData(db::Connection &cn, int interId)
{
    // The member's debt now comes with the header: a sale without member owes nothing.
    auto head = cn.OpenRecordset(
        QStringLiteral("select FSumAmount, %1 as FDebt from ICStockBill where FInterID = ?")
            .arg(memberDebtSql(QStringLiteral("FVipID"))),
        {interId});
    if (head->Eof()) raise(QStringLiteral("没有打印数据！"), NoPrintData);
    const Currency total = Currency::fromVariant(head->value(QStringLiteral("FSumAmount")));
    const Currency debtNow = Currency::fromVariant(head->value(QStringLiteral("FDebt")));

    // The query gives the bound debt as FEndQk and takes this sale's FQkAmount off it for FBegQk:
    // a debt of 300 with 100 from this sale prints 200 before and 300 after.
    auto rows = cn.OpenRecordset(QString::fromUtf8(ReceiptQuery),
                                 {debtNow.toVariant(), debtNow.toVariant(), GetDxAmount(total, true),
                                  GetDxAmount(total, false), interId});
    // The header can exist and still give no rows: the inner joins drop a line whose product is
    // gone or that has no colour and size row.
    if (rows->Eof()) raise(QStringLiteral("打印数据不存在!"), NoPrintData);
    rows->Detach();
    return rows;
}

void PrintList::loadTemplate(db::Connection &cn, int stockId, const QString &format)
{
    // A format naming a store that keeps a receipt layout prints with that
    // layout; otherwise the till's own store's.
    int layoutStore = stockId;
    if (!format.isEmpty()) {
        auto named = cn.OpenRecordset(QStringLiteral("select p.FStockID from TDPosBill p join t_Stock s on s.FItemID = p.FStockID "
                                                     "where p.FTranType = 99 and s.FName = ? order by s.FNumber limit 1"),
                                      {format});
        // A name that matches no store with a layout leaves the till's own store in place, so the
        // name of a page template does no harm here.
        if (!named->Eof()) layoutStore = named->value(0).toInt();
    }
    // The layout is read once per store and kept while this object lives. A layout edited
    // meanwhile shows up only in a new object or after another store's layout was loaded. The
    // optional is empty at first, so the first call always reads.
    if (m_templateStore == layoutStore) return;
    m_variables = cn.OpenRecordset(QStringLiteral("select FVarName, FVarCaption from tdvariant where FTranType = 99"));
    m_variables->Detach();
    m_template = cn.OpenRecordset(QStringLiteral("select * from TDPosBill where FStockID = ? and FTranType = 99"),
                                  {layoutStore});
    m_template->Detach();
    // Set only after both reads succeeded. If one throws, the next call for this store reads again
    // instead of trusting a half-loaded layout.
    m_templateStore = layoutStore;
}

// PrintStyle 0 goes to the printer object and any other value to the text route. DoPreView matters
// only to the former, RepeatPrint only to the message shown when the store has no layout. An
// exception on either route leaves before the count is raised.
void PrintList::PrintData(int InterID, int StockID, bool RepeatPrint, bool DoPreView, int PrintStyle,
                          const QString &PrintFmt, bool NeedOpenMoneyBox)
{
    // 1. The drawer first, whatever happens to the print.
    if (NeedOpenMoneyBox) startDrawerProgram();

    // 2-5. The sale's rows. One connection for the reads and the count.
    db::Connection cn(m_cn);
    // Read before the count is raised, so the copy mark reflects earlier prints: the first slip
    // has none, the second carries it. A sale without rows raises here, before anything is sent to
    // a printer.
    db::RecordsetPtr data = receiptData(cn, InterID);

    if (PrintStyle == 0) {
        // 6. Through the template printer.
        auto printer = com::createObject(QStringLiteral("ZqTdPrinter.Printer"));
        data->MoveFirst();
        // The known printer class is called directly; another object registered under the name
        // gets the same arguments in the same order, called by method name.
        if (auto *td = qobject_cast<outside::TdPrinter *>(printer.get())) {
            td->setTitle(QStringLiteral("零售单"));
            td->DoPrint(!DoPreView, m_cn, 99, false, true, *data, PrintFmt);
        } else {
            QVariantList args{!DoPreView, m_cn, 99, false, true, QVariant::fromValue(data), PrintFmt};
            com::call(printer.get(), QStringLiteral("DoPrint"), args);
        }
    } else {
        // 7. Own text printing.
        m_body = data->ClonePtr();
        m_head = data->ClonePtr();
        loadTemplate(cn, StockID, PrintFmt);
        // Both ends at once means an empty recordset: the chosen store has no layout.
        if (m_template->Eof() && m_template->Bof()) {
            // Right after a sale it is saved all the same: only the slip is missing.
            if (RepeatPrint)
                ui::MsgBox(QStringLiteral("请先设置打印格式！ "), ui::mb::Exclamation);
            else
                ui::MsgBox(QStringLiteral("本单已保存，但没有打印小票：本店还没有设置小票打印格式"
                                          "（工具箱 → 小票打印格式设置）。"),
                           ui::mb::Information);
            // Leaves before the count, since nothing was printed; the next real print is then not
            // marked as a copy on account of this one.
            return;
        }
        m_template->MoveFirst();
        // 8. The port is closed on every path, also when a write fails.
        const QString port = settings::GetSetting(QLatin1String(PrintPortApp), QLatin1String(PrintPortSection),
                                                  QLatin1String(PrintPortKey), QStringLiteral("LPT1"));
        print::PortWriter writer(port);
        writeReceipt(writer);
        writer.close();
    }

    // 9. Count the print.
    cn.Execute(QStringLiteral("update ICStockBill set FPrintTimes = coalesce(FPrintTimes, 0) + 1 where FInterID = ?"),
               {InterID});
}

void PrintList::writeReceipt(print::PortWriter &port)
{
    using namespace print;
    db::Recordset &t = *m_template;
    const bool dotMatrix = intField(t, "FZsPrinter") != 0;
    const bool wide = intField(t, "FJdRowHeight") != 0;
    // Negative counts become 0, so that the sums used as line indexes below never fall short of
    // the start.
    const int h = std::max(0, intField(t, "FHdrRows"));
    const int th = std::max(0, intField(t, "FTableHdrRows"));
    const int b = std::max(0, intField(t, "FBdyRows"));
    // A layout text ending in a line break yields a last empty line, which prints as a blank
    // footer line.
    const QStringList lines = t.value(QStringLiteral("FConText")).toString().split(QStringLiteral("\r\n"));
    // Checked before the first write: the loops below index lines by these counts without further
    // tests, and a bad layout leaves no half-printed slip.
    if (lines.size() < h + th + b)
        raise(QStringLiteral("小票格式只有%1行，少于页眉、表头和表体的行数（%2）！").arg(lines.size()).arg(h + th + b),
              NoPrintData);

    if (dotMatrix) {
        port.writeRawLine(esc::lineSpacing(8));
        port.writeRawLine(esc::reverseFeedDots(0x50));
    } else {
        port.writeRawLine(esc::lineSpacing(11));
    }
    if (h > 0) {
        for (int i = 1; i <= h; ++i) {
            // With several header lines the first goes out without the header mode; a single
            // header line does get it. Header lines are written as they stand, with no captions
            // replaced.
            if (!(i == 1 && h > 1)) port.writeRawLine(esc::printMode(esc::ModeHeader));
            port.writeLine(lines[i - 1]);
        }
        // Ends the header mode, so that the table and footer do not inherit it.
        port.writeRawLine(esc::printMode(esc::ModeNormal));
        port.writeRawLine(esc::CancelDoubleWidth);
    }
    // Sent only after the header, which keeps the spacing of 8 or 11 set at the top.
    if (wide) port.writeRawLine(esc::lineSpacing(dotMatrix ? 20 : 30));
    m_body->MoveFirst();
    // The body cursor is on the first row here, so a caption used in the table heading takes that
    // row's value.
    for (int i = h; i < h + th; ++i) port.writeLine(FormatPrintLine(lines[i], false));
    if (b > 0)
        for (m_body->MoveFirst(); !m_body->Eof(); m_body->MoveNext())
            for (int i = h + th; i < h + th + b; ++i) port.writeLine(FormatPrintLine(lines[i], false));
    // The body cursor may be past its end by now, hence the footer flag: these lines read the
    // first row through m_head. They may number zero.
    for (int i = h + th + b; i < lines.size(); ++i) port.writeLine(FormatPrintLine(lines[i], true));
    if (dotMatrix) {
        port.writeRawLine(esc::feedLines(2));
        port.writeRawLine(esc::PartialCut);
    } else {
        port.writeRawLine(esc::feedDots(0x50));
    }
}

// Past the end, a column the rows do not have, and null all give an empty text, so a layout may
// use a variable this query does not deliver.
QString PrintList::valueOf(const QString &name, bool footer) const
{
    db::Recordset &row = footer ? *m_head : *m_body;
    if (row.Eof() || row.fieldIndex(name) < 0) return {};
    const QVariant v = row.value(name);
    if (v.isNull()) return {};
    // Dates as the program writes them everywhere, never in ISO form with "T".
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

// Goes through all known variables and replaces each caption found in the line. The replacements
// follow one another in the same running text, so captions should not contain one another and a
// value should not contain a caption.
QString PrintList::FormatPrintLine(const QString &line, bool footer)
{
    QString out = line;
    try {
        db::Recordset &t = *m_template;
        for (m_variables->MoveFirst(); !m_variables->Eof(); m_variables->MoveNext()) {
            const QString name = m_variables->value(QStringLiteral("FVarName")).toString();
            const QString caption = m_variables->value(QStringLiteral("FVarCaption")).toString();
            // The empty caption must be skipped: every text contains the empty string, and
            // replacing it would put the value between all characters.
            if (caption.isEmpty() || !out.contains(caption)) continue;
            db::Recordset &row = footer ? *m_head : *m_body;
            // A numeric value that is absent is still padded to its width below, so the columns
            // after it stay in line.
            const bool present = !row.Eof() && row.fieldIndex(name) >= 0 && !row.value(name).isNull();
            QString value;
            switch (kindOf(name.toLower())) {
            case VarKind::Quantity:
                value = present ? plainNumber(Currency::fromVariant(row.value(name))) : QString();
                value = padFront(value, 4);
                break;
            case VarKind::Rate: {
                if (present) {
                    const Currency rate = Currency::fromVariant(row.value(name));
                    // ReceiptQuery has already divided the rate by 100: a stored 85 arrives as
                    // 0.85 and prints so, while a full rate prints as a bare 1 and not 1.00.
                    value = rate == Currency(1) ? QStringLiteral("1") : rate.roundHalfAwayFromZero(2).toString(2);
                }
                value = padFront(value, intField(t, "FAmountLen"));
                break;
            }
            case VarKind::Money:
                // Two decimals: a receipt never shows 12.35 as 12.4.
                value = present ? Currency::fromVariant(row.value(name)).roundHalfAwayFromZero(2).toString(2) : QString();
                value = padFront(value, intField(t, "FAmountLen"));
                break;
            case VarKind::Name: {
                value = valueOf(name, footer);
                const int width = intField(t, "FItemNameLen");
                // The name takes its columns on every layout: a longer one
                // is cut at a whole character, a shorter one padded.
                if (width > 0) value = padBehind(leftByWidth(value, width), width);
                break;
            }
            case VarKind::SizeColor:
                // Padded but not cut: a size or colour longer than FSizeLen pushes the rest of the
                // line to the right. The style number below behaves the same with FBarCodeLen.
                value = padBehind(valueOf(name, footer), intField(t, "FSizeLen"));
                break;
            case VarKind::StyleNo:
                value = padBehind(valueOf(name, footer), intField(t, "FBarCodeLen"));
                break;
            case VarKind::Other:
                value = valueOf(name, footer);
                break;
            }
            out.replace(caption, value);
        }
    } catch (const Error &e) {
        // An error costs only this line: it is shown, the line prints blank and the receipt goes
        // on.
        ui::showError(e);
        return {};
    }
    return out;
}

}  // namespace zq::pos
