#include "outside/tdprinter.h"

#include "core/currency.h"
#include "print/gridprint.h"
#include "print/pageengine.h"

#include <QDateTime>
#include <QDir>

namespace zq::outside {

namespace {

constexpr double TdMargin = 720;
constexpr double TdLine = 360;

}  // namespace

void TdPrinter::DoPrint(bool doPrint, const QString & /*connString*/, int /*tranType*/, bool /*blnTd*/,
                        bool /*always*/, db::Recordset &rows, const QString &templateName)
{
    m_ok = false;
    const struct { const char *key, *caption; int width; bool number; } columns[] = {
        {"FProductNo", "货号", 1400, false}, {"FProductName", "商品名称", 2000, false},
        {"FColor", "颜色", 900, false},      {"FSize", "尺码", 700, false},
        {"FQty", "数量", 900, true},         {"FPrice", "单价", 1000, true},
        {"FAmount", "金额", 1200, true},
    };
    QVector<print::TableColumn> body, heads;
    print::TableRow captions{{}, TdLine};
    for (const auto &c : columns) {
        body.append({c.number ? print::TextAlign::Right : print::TextAlign::Left, double(c.width)});
        heads.append({print::TextAlign::Center, double(c.width)});
        captions.cells.append({QString::fromUtf8(c.caption), 1});
    }

    // The bill's header, read from the first row: every row carries it.
    QList<QStringList> headerLines;
    if (!rows.Eof()) {
        headerLines << QStringList{QStringLiteral("单据号码：") + rows["FBillNo"].toString(),
                                   QStringLiteral("日期：") + rows["FDate"].toDate().toString(QStringLiteral("yyyy-MM-dd"))};
        QStringList parties;
        if (!rows["FSupplier"].isNull()) parties << QStringLiteral("供应商：") + rows["FSupplier"].toString();
        if (!rows["FInStock"].isNull()) parties << QStringLiteral("入库：") + rows["FInStock"].toString();
        if (!rows["FOutStock"].isNull()) parties << QStringLiteral("出库：") + rows["FOutStock"].toString();
        if (!parties.isEmpty()) headerLines << parties;
        headerLines << QStringList{QStringLiteral("金额大写：") + rows["FDxAmount"].toString()};
    }

    print::PageDocument doc;
    doc.setPaperSize(9);
    doc.marginLeft = doc.marginTop = doc.marginRight = doc.marginBottom = TdMargin;
    const double width = doc.pageWidth() - 2 * TdMargin;
    doc.onNewPage = [&](print::PageDocument &d) {
        d.textAlign = print::TextAlign::Center;
        d.font = {QStringLiteral("黑体"), 16, true, false};
        d.textBox(templateName, TdMargin, TdMargin, width, 2 * TdLine, false);
        d.font = {QStringLiteral("宋体"), 10, false, false};
        double y = TdMargin + 2 * TdLine;
        for (const QStringList &line : headerLines) {
            const double w = width / line.size();
            for (int i = 0; i < line.size(); ++i) {
                d.textAlign = i == 0 ? print::TextAlign::Left
                                     : (i == line.size() - 1 ? print::TextAlign::Right : print::TextAlign::Center);
                d.textBox(line[i], TdMargin + i * w, y, w, TdLine, false);
            }
            y += TdLine;
        }
        d.currentY = y + TdLine / 2;
        d.currentX = TdMargin;
        d.printTable(heads, {captions});
    };
    doc.onEndDoc = [&](print::PageDocument &d) {
        for (int n = 1; n <= d.pageCount(); ++n) {
            d.editPage(n);
            d.textAlign = print::TextAlign::Center;
            d.font = {QStringLiteral("宋体"), 9, false, false};
            d.textBox(QStringLiteral("第 %1 页，共 %2 页").arg(n).arg(d.pageCount()), TdMargin,
                      d.pageHeight() - TdMargin, width, TdLine, false);
            d.endEditPage();
        }
    };
    doc.marginBottom = TdMargin + TdLine;
    doc.startDoc();
    for (; !rows.Eof(); rows.MoveNext()) {
        print::TableRow row{{}, TdLine};
        for (const auto &c : columns) {
            const QVariant v = rows[c.key].Value();
            row.cells.append({c.number ? Currency::fromVariant(v).toString(2) : v.toString(), 1});
        }
        doc.printTable(body, {row});
    }
    doc.endDoc();

    if (!doPrint) {
        print::previewDocument(doc, templateName);
        return;
    }
    if (print::defaultPrinterName().isEmpty() && print::pdfRedirectDir().isEmpty()) {
        // No printer here: the bill goes to a PDF file the user can print elsewhere.
        print::writeDocumentPdf(doc, QDir(QDir::tempPath())
                                         .filePath(QStringLiteral("bill-%1.pdf")
                                                       .arg(QDateTime::currentDateTime().toString(
                                                           QStringLiteral("yyyyMMddhhmmsszzz")))));
    } else {
        print::printDocument(doc, templateName);
    }
    m_ok = true;
}

}  // namespace zq::outside
