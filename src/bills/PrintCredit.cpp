/*
 * Prints a saved bill, either by handing its rows to the template printer object or by writing a
 * receipt to a port. PrintData opens the rows and picks the route; printReceipt walks the text
 * template as heading, table heading, a body block per record and a footer, and FormatPrintLine
 * swaps captions for values padded by formatValue. Table heading and footer are filled from the
 * first record, the body from the moving one.
 */
#include "bills/PrintCredit.h"

#include "bills/TDPrint.h"
#include "bills/module.h"
#include "com/registry.h"
#include "core/error.h"
#include "core/textcodec.h"
#include "db/connection.h"
#include "outside/tdprinter.h"
#include "print/portwriter.h"
#include "ui/msgbox.h"

#include <QDateTime>

#include <algorithm>

namespace zq::bills {

namespace {

enum class Align { None, Left, Right };

// A missing number counts as 0 and halves go to the even side: 2.5 gives 2, 3.5 gives 4.
int whole(const std::optional<Currency> &n) { return int(n.value_or(Currency(0)).roundHalfEven(0).toInt64Truncated()); }

// Pads by display width, so columns line up in mixed scripts: 红色 measures 4 and gets 4 spaces at
// width 8. A text at or over the width comes back whole.
QString padded(const QString &text, int width, Align align)
{
    const int missing = width - GetPrintWidth(text);
    if (align == Align::None || missing <= 0) return text;
    const QString spaces(missing, QLatin1Char(' '));
    return align == Align::Left ? text + spaces : spaces + text;
}

QString plainText(const QVariant &v)
{
    if (v.isNull()) return {};
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double: return Currency::fromVariant(v).toString();
    default: break;
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toString();
    return v.toString();
}

// The list is in lower case and the match is case-sensitive, so the name must come lowered, as
// formatValue passes it.
bool isMoney(const QString &name)
{
    static const QStringList money = {
        QStringLiteral("fsumamount"),   QStringLiteral("fsumbillzkamount"), QStringLiteral("fprice"),
        QStringLiteral("famount"),      QStringLiteral("fgetamount_dyq"),   QStringLiteral("fgetamount"),
        QStringLiteral("fretailprice"), QStringLiteral("fsumjf"),           QStringLiteral("fsumjf_un"),
        QStringLiteral("fgetamount_blankcard"), QStringLiteral("fchange"),  QStringLiteral("fsumqty"),
        QStringLiteral("fbzkbillamount")};
    return money.contains(name);
}

// One variable's value as the receipt shows it.
QString formatValue(const QString &varName, const QVariant &value, const ReceiptTemplate &layout)
{
    const QString name = varName.toLower();
    const bool missing = value.isNull();
    const int amountLen = whole(layout.amountLen);
    if (name == QLatin1String("fqty")) return padded(plainText(value), 4, Align::Right);
    // A line's rate is divided by 100 first, 85 becoming 0.85, while fbillzkrate below prints as
    // stored.
    if (name == QLatin1String("fitemzkrate"))
        return padded(missing ? QString() : (Currency::fromVariant(value) / 100).toString(2), amountLen, Align::Right);
    if (name == QLatin1String("fbillzkrate")) return padded(plainText(value), amountLen, Align::Right);
    // A null amount prints as blanks of the column's width, not as 0.00. fsumqty is in the list
    // too, so a total of 12 prints as 12.00.
    if (isMoney(name))
        return padded(missing ? QString() : Currency::fromVariant(value).toString(2), amountLen, Align::Right);
    if (name == QLatin1String("fitemname") || name == QLatin1String("fname") || name == QLatin1String("fitemproductno")) {
        const int width = whole(layout.itemNameLen);
        QString text = plainText(value);
        if (whole(layout.bdyRows) == 1 && GetPrintWidth(text) > width) text = text.left(width);
        return padded(text, width, Align::Left);
    }
    if (name == QLatin1String("fsize")) return padded(plainText(value), whole(layout.sizeLen), Align::Left);
    if (name == QLatin1String("fcolor")) return padded(plainText(value), whole(layout.colorLen), Align::Left);
    if (name == QLatin1String("fproductno") || name == QLatin1String("fbar_code") || name == QLatin1String("fnumber"))
        return padded(plainText(value), whole(layout.barCodeLen), Align::Left);
    return plainText(value);
}

}  // namespace

int GetPrintWidth(const QString &text) { return text::gbkLength(text); }

QString FormatPrintLine(const QString &row, const QList<PrintVariable> &variables, db::Recordset &record,
                        const ReceiptTemplate &layout)
{
    QList<PrintVariable> longestFirst = variables;
    // The sort is stable, so of two equal captions the one listed first wins.
    std::stable_sort(longestFirst.begin(), longestFirst.end(),
                     [](const PrintVariable &a, const PrintVariable &b) { return a.caption.size() > b.caption.size(); });
    QString out;
    for (qsizetype at = 0; at < row.size();) {
        const PrintVariable *hit = nullptr;
        // An empty caption would match at any place and move the position by 0, leaving the loop
        // without an end; hence the test.
        for (const PrintVariable &v : longestFirst)
            if (!v.caption.isEmpty() && QStringView(row).mid(at).startsWith(v.caption)) {
                hit = &v;
                break;
            }
        if (!hit) {
            out += row[at++];
            continue;
        }
        const QVariant value = record.fieldIndex(hit->name) >= 0 ? record.value(hit->name) : QVariant();
        out += formatValue(hit->name, value, layout);
        at += hit->caption.size();
    }
    return out;
}

void PrintCredit::PrintData(int TranType, int InterID, int StockID, bool DoPreView, int PrintStyle,
                            const QString &PrintFmt)
{
    auto lines = OpenCreditPrintData(GetConnString(), TranType, InterID);
    constexpr qint64 NoPrintData = 1001;
    if (lines->Eof()) raise(QStringLiteral("打印数据不存在!"), NoPrintData);
    if (PrintStyle == 0) {
        auto object = com::createObject(QStringLiteral("ZqTdPrinter.Printer"));
        auto *printer = qobject_cast<outside::TdPrinter *>(object.get());
        if (!printer) raise(QStringLiteral("部件“ZqTdPrinter.Printer”不可用"));
        // The page is titled with the bill's kind, as its window is.
        printer->setTitle(printTitle(TranType));
        // The first argument asks for a real print, so the preview flag goes in negated. No print
        // count is raised here.
        printer->DoPrint(!DoPreView, GetConnString(), TranType, false, true, *lines, PrintFmt);
        return;
    }
    printReceipt(TranType, InterID, StockID, *lines);
}

void PrintCredit::printReceipt(int tranType, int interId, int stockId, db::Recordset &lines)
{
    // Variables and template are read at the first receipt and kept. Without a template m_layout
    // stays empty, so the next call reads again.
    if (!m_variables) m_variables = ReadPrintVariables(GetConnString(), tranType);
    if (!m_layout) {
        m_layout = ReadReceiptTemplate(GetConnString(), stockId, tranType);
        if (!m_layout) {
            ui::MsgBox(QStringLiteral("请先设置打印格式！ "), ui::mb::Exclamation);
            return;
        }
    }
    const ReceiptTemplate &t = *m_layout;
    const QStringList rows = t.text.split(QStringLiteral("\r\n"));
    // A template shorter than its row counts prints blank lines instead of reading past the list.
    auto rowAt = [&rows](int i) { return i < rows.size() ? rows[i] : QString(); };
    // The clone stays on the first record, since the body loop leaves lines at its end and the
    // footer still needs values.
    auto header = lines.ClonePtr();
    header->MoveFirst();
    lines.MoveFirst();
    auto format = [this, &t](const QString &row, db::Recordset &record) {
        return FormatPrintLine(row, *m_variables, record, t);
    };

    // The port closes when this scope ends, on every path.
    print::PortWriter port(ReceiptPort());
    const bool impact = t.zsPrinter.value_or(false);
    if (impact) {
        port.writeRawLine(print::esc::lineSpacing(0x08));
        port.writeRawLine(print::esc::reverseFeedDots(0x50));
    } else {
        port.writeRawLine(print::esc::lineSpacing(0x0B));
    }
    int at = 0;
    const int hdrRows = whole(t.hdrRows);
    if (hdrRows > 0) {
        for (int i = 1; i <= hdrRows; ++i) {
            // Of several heading rows the first prints in the mode the port has and the rest in
            // header mode; a single row gets header mode at once. Heading rows are written without
            // variables.
            if (hdrRows == 1 || i > 1) port.writeRawLine(print::esc::printMode(print::esc::ModeHeader));
            port.writeLine(rowAt(at++));
        }
        port.writeRawLine(print::esc::printMode(print::esc::ModeNormal));
        port.writeRawLine(print::esc::CancelDoubleWidth);
    }
    if (t.jdRowHeight.value_or(false)) port.writeRawLine(print::esc::lineSpacing(impact ? 0x14 : 0x1E));
    for (int i = 0; i < whole(t.tableHdrRows); ++i) port.writeLine(format(rowAt(at++), lines));
    // The records share one block of template rows, so at moves past it once, after the loop. With
    // 2 heading, 1 table heading and 2 body rows, at is 3 here: 3 records print rows 3 and 4 three
    // times, and the footer starts at row 5, counting from 0.
    const int bodyRows = whole(t.bdyRows);
    for (; !lines.Eof(); lines.MoveNext())
        for (int i = 0; i < bodyRows; ++i) port.writeLine(format(rowAt(at + i), lines));
    at += bodyRows;
    for (; at < rows.size(); ++at) port.writeLine(format(rows[at], *header));
    if (impact) {
        port.writeRawLine(print::esc::feedLines(0x02));
        port.writeRawLine(print::esc::PartialCut);
    } else {
        port.writeRawLine(print::esc::feedDots(0x50));
    }
    port.close();

    // An exception while printing skips this, so a failed receipt is not counted. Kind 21 is
    // counted in ICOrder, the others in ICStockBill, and a null count becomes 1.
    db::Connection cn(GetConnString());
    cn.Execute(QStringLiteral("update %1 set FPrintTimes = coalesce(FPrintTimes, 0) + 1 where FInterID = ?")
                   .arg(tranType == 21 ? QStringLiteral("ICOrder") : QStringLiteral("ICStockBill")),
               {interId});
}

}  // namespace zq::bills
