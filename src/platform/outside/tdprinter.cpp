/*
 * Prints bill rows in one of two ways: a kind with record pages gets one page per record, laid out
 * by the template objects in the database, and other kinds get a table with fixed columns under a
 * repeated page header. DoPrint() chooses the way, and both end in sendTdDocument(), whose answer
 * PrintOk() then reports. The caller's recordset is read forward from where it stands and is left
 * at its end. The table's header therefore has to be taken from the first row before the loop over
 * the rows starts.
 */
#include "outside/tdprinter.h"

#include "core/currency.h"
#include "core/error.h"
#include "print/gridprint.h"
#include "print/pageengine.h"
#include "vb/vb.h"

#include <QDateTime>
#include <QDir>

#include <optional>

namespace zq::outside {

namespace {

// Both are in the units of the page document, those that pageWidth() and pageHeight() return.
constexpr double TdMargin = 720;
constexpr double TdLine = 360;

// Writes the document as the caller asked: preview, or printed (a PDF when
// no printer exists).
bool sendTdDocument(const print::PageDocument &doc, bool doPrint, const QString &templateName)
{
    if (!doPrint) {
        print::previewDocument(doc, templateName);
        return false;
    }
    // Without a printer the user names a PDF file instead (or cancels).
    bool printed = true;
    // `printed` starts as true, so the job counts as printed unless printDocument() writes false
    // through the pointer.
    print::printDocument(doc, templateName, &printed);
    return printed;
}

}  // namespace

bool printsRecordPages(int tranType) { return tranType == 52; }

void buildRecordPages(print::PageDocument &doc, const QString &connString, int tranType, db::Recordset &rows)
{
    db::Recordset paper;
    // The selected template sorts first and the lowest id breaks a tie: of templates 3 and 5 with
    // 5 selected, 5 is taken; with neither selected, 3.
    paper.Open(QStringLiteral("select FTDBillID, FPaperSize, FPaperWidth, FPaperHeight, FOrientation from TDBill "
                              "where FTranType = ? order by FSelected desc, FTDBillID limit 1"),
               connString, {tranType});
    if (paper.Eof()) raise(QStringLiteral("没有可用的打印模板！"));
    db::Recordset objects;
    // An object stores a variable's caption, and the join turns it into the record field's name.
    // It is a left join so that fixed texts, which match no variable, stay in the result. Captions
    // need to be unique within a kind, since a second match would draw the object twice.
    objects.Open(QStringLiteral("select d.FLeft, d.FTop, d.FWidth, d.FHeight, d.FFontName, d.FFontSize, d.FFontBold, "
                                "d.FAlignMent, d.FIsVariant, d.FObjectCaption, v.FVarName from TDBillDetail d "
                                "left join TDVariant v on v.FTranType = ? and v.FVarCaption = d.FObjectFieldName "
                                "where d.FTDBillID = ? and d.FTypeID = 0 order by d.FDetailID"),
                 connString, {tranType, paper["FTDBillID"].toInt()});
    doc.setPaperSize(paper["FPaperSize"].toInt());
    // The stored width and height count only with this paper size; with another they are ignored.
    if (paper["FPaperSize"].toInt() == 256) {
        doc.setPaperWidth(paper["FPaperWidth"].toDouble());
        doc.setPaperHeight(paper["FPaperHeight"].toDouble());
    }
    doc.setOrientation(paper["FOrientation"].toInt());
    doc.marginLeft = doc.marginTop = doc.marginRight = doc.marginBottom = 0;
    doc.startDoc();
    bool first = true;
    for (; !rows.Eof(); rows.MoveNext()) {
        // A page is added before each record but the first, so three records make two calls and no
        // empty page is left at the end.
        if (!first) doc.newPage();
        first = false;
        // The objects are queried once and rewound for each record. Without MoveFirst() the
        // recordset would still stand at its end after the first record, and the later pages would
        // stay blank.
        for (objects.MoveFirst(); !objects.Eof(); objects.MoveNext()) {
            QString text = objects["FObjectCaption"].toString();
            if (objects["FIsVariant"].toInt() != 0) {
                const QString field = objects["FVarName"].toString();
                // A variable that has no match in TDVariant, or whose field the record lacks,
                // prints as empty text; its caption is not used instead.
                text = field.isEmpty() || !rows.Fields().contains(field) ? QString() : rows[field].toString();
            }
            doc.font = {objects["FFontName"].isNull() ? QStringLiteral("宋体") : objects["FFontName"].toString(),
                        objects["FFontSize"].isNull() ? 10 : objects["FFontSize"].toDouble(),
                        objects["FFontBold"].toInt() != 0, false};
            const int align = objects["FAlignMent"].toInt();
            // Values other than 1 and 2, null among them, align left.
            doc.textAlign = align == 1 ? print::TextAlign::Center : (align == 2 ? print::TextAlign::Right : print::TextAlign::Left);
            doc.textBox(text, objects["FLeft"].toDouble(), objects["FTop"].toDouble(), objects["FWidth"].toDouble(),
                        objects["FHeight"].toDouble(), false);
        }
    }
    doc.endDoc();
}

void TdPrinter::DoPrint(bool doPrint, const QString &connString, int tranType, bool /*blnTd*/,
                        bool /*always*/, db::Recordset &rows, const QString &templateName)
{
    // Cleared before anything can raise, so that a missing template does not leave the result of
    // an earlier job standing.
    m_ok = false;
    if (printsRecordPages(tranType)) {
        print::PageDocument pages;
        buildRecordPages(pages, connString, tranType, rows);
        // These pages go out under the template's name; m_title is used only for the table below.
        m_ok = sendTdDocument(pages, doPrint, templateName);
        return;
    }
    // Money prints as the screens show it, thousands grouped.
    enum class TdKind { Text, Number, Money, Price };
    struct TdColumn { const char *key, *caption; int width; TdKind kind; };
    // A key may list several fields parted by '|': the first one that holds a value fills the
    // cell.
    static const TdColumn stockColumns[] = {
        {"FProductNo", "货号", 1400, TdKind::Text}, {"FProductName|FItemName", "商品名称", 2000, TdKind::Text},
        {"FColor", "颜色", 900, TdKind::Text},      {"FSize", "尺码", 700, TdKind::Text},
        {"FQty", "数量", 900, TdKind::Number},      {"FPrice", "单价", 1000, TdKind::Price},
        {"FAmount", "金额", 1200, TdKind::Money},
    };
    // Expense bills (102) print their lines: item, object, text, amount.
    static const TdColumn expenseColumns[] = {
        {"FOrder", "序号", 600, TdKind::Text},      {"FExpenseItem", "费用项目", 2400, TdKind::Text},
        {"FObjName", "核算项目", 1800, TdKind::Text}, {"FExp", "摘要", 2800, TdKind::Text},
        {"FAmount", "金额", 1400, TdKind::Money},
    };
    const bool expense = tranType == 102;
    QVector<TdColumn> columns;
    if (expense) columns = QVector<TdColumn>(std::begin(expenseColumns), std::end(expenseColumns));
    else columns = QVector<TdColumn>(std::begin(stockColumns), std::end(stockColumns));
    QVector<print::TableColumn> body, heads;
    print::TableRow captions{{}, TdLine};
    for (const auto &c : columns) {
        // Body and heading share the widths, so the captions stand over their columns; only the
        // alignment differs.
        body.append({c.kind != TdKind::Text ? print::TextAlign::Right : print::TextAlign::Left, double(c.width)});
        heads.append({print::TextAlign::Center, double(c.width)});
        captions.cells.append({QString::fromUtf8(c.caption), 1});
    }

    // The bill's header, read from the first row: every row carries it.
    // Print rows of different bills name their columns differently (a
    // counter-made bill has its time, its store and its member); whichever a
    // row has is printed.
    auto text = [&rows](const QString &names) {
        // The first name the row has decides, even when its value is null. The table cells below
        // differ: they pass over a null and try the next name.
        for (const QString &name : names.split(QLatin1Char('|')))
            if (rows.Fields().contains(name)) return rows[name].isNull() ? QString() : rows[name].toString();
        return QString();
    };
    auto has = [&text](const char *name) { return !text(QLatin1String(name)).trimmed().isEmpty(); };
    QList<QStringList> headerLines;
    if (!rows.Eof()) {
        QDate date;
        // FSysTime is used only when FDate is absent, blank or no valid date.
        for (const char *name : {"FDate", "FSysTime"})
            if (!date.isValid() && has(name)) date = rows[name].Value().toDate();
        headerLines << QStringList{QStringLiteral("单据号码：") + text(QStringLiteral("FBillNo")),
                                   QStringLiteral("日期：") + date.toString(QStringLiteral("yyyy-MM-dd"))};
        QStringList parties;
        // An expense bill shows all three captions even when a value is blank, while the other
        // bills list only the parties that have one.
        if (expense) {
            parties << QStringLiteral("付款账户：") + text(QStringLiteral("FAcctName"))
                    << QStringLiteral("部门：") + text(QStringLiteral("FDeptName"))
                    << QStringLiteral("报销人：") + text(QStringLiteral("FManager"));
        } else {
            const struct { const char *name, *caption; } named[] = {
                {"FSupplier", "供应商："}, {"FInStock", "入库："}, {"FOutStock", "出库："}, {"FStockName", "仓库："}};
            for (const auto &p : named)
                if (has(p.name)) parties << QString::fromUtf8(p.caption) + text(QLatin1String(p.name));
            // trimmed() drops the space left at the end when there is a number but no FOwner.
            if (has("FVipNo") || has("FOwner"))
                parties << (QStringLiteral("会员：") + text(QStringLiteral("FVipNo")) + QLatin1Char(' ') +
                            text(QStringLiteral("FOwner")))
                               .trimmed();
        }
        if (!parties.isEmpty()) headerLines << parties;
        if (has("FDxAmount")) headerLines << QStringList{QStringLiteral("金额大写：") + text(QStringLiteral("FDxAmount"))};
        if (expense)
            headerLines << QStringList{QStringLiteral("制单：") + text(QStringLiteral("FBiller")),
                                       QStringLiteral("审核：") + text(QStringLiteral("FChecker"))};
    }

    const QString title = m_title.isEmpty() ? templateName : m_title;
    print::PageDocument doc;
    doc.setPaperSize(9);
    doc.marginLeft = doc.marginTop = doc.marginRight = doc.marginBottom = TdMargin;
    const double width = doc.pageWidth() - 2 * TdMargin;
    // Set before startDoc() so that the first page can have it too. It repeats the title, the
    // header lines and the column captions, which is why the row loop prints none of them.
    doc.onNewPage = [&](print::PageDocument &d) {
        d.textAlign = print::TextAlign::Center;
        d.font = {QStringLiteral("黑体"), 16, true, false};
        d.textBox(title, TdMargin, TdMargin, width, 2 * TdLine, false);
        d.font = {QStringLiteral("宋体"), 10, false, false};
        double y = TdMargin + 2 * TdLine;
        for (const QStringList &line : headerLines) {
            // The cells of a line share the width equally. Two cells stand at the left and right
            // edges, a third between them is centred, and a single one goes left because i == 0 is
            // tested first.
            const double w = width / line.size();
            for (int i = 0; i < line.size(); ++i) {
                d.textAlign = i == 0 ? print::TextAlign::Left
                                     : (i == line.size() - 1 ? print::TextAlign::Right : print::TextAlign::Center);
                d.textBox(line[i], TdMargin + i * w, y, w, TdLine, false);
            }
            y += TdLine;
        }
        // The table begins half a line below the header: with two header lines y is 720 + 720 + 2
        // * 360 = 2160, and the table starts at 2340.
        d.currentY = y + TdLine / 2;
        d.currentX = TdMargin;
        d.printTable(heads, {captions});
    };
    // The page total is known only at the end, so the numbers are written then, by going back into
    // each finished page.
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
    // The page number begins 720 above the bottom edge, so a bottom margin of 1080 keeps the rows
    // 360 clear of it.
    doc.marginBottom = TdMargin + TdLine;
    doc.startDoc();
    // The closing row: the bill's own totals where the rows carry them,
    // else the exact sums of the rows, rounded once.
    Currency sumQty, sumAmount;
    // Optional, so that a stored total of zero still counts as given and is not replaced by the
    // sum.
    std::optional<Currency> billQty, billAmount;
    auto money = [](const Currency &c) { return vb::Format(c.toVariant(), QStringLiteral("#,0.00")); };
    // A price prints the decimals it is stored with (two at least), so the
    // quantity times the printed price is the amount beside it.
    auto price = [](const Currency &c) {
        const QString whole = c.roundHalfAwayFromZero(4).toString();
        const qsizetype point = whole.indexOf(QLatin1Char('.'));
        // A text of 12.5 has one decimal and is printed as 12.50, while 3.125 has three and stays
        // as it is.
        return point >= 0 && whole.size() - point - 1 > 2 ? whole : c.toString(2);
    };
    for (; !rows.Eof(); rows.MoveNext()) {
        print::TableRow row{{}, TdLine};
        for (const auto &c : columns) {
            QVariant v;
            for (const QString &name : QString::fromLatin1(c.key).split(QLatin1Char('|')))
                if (v.isNull() && rows.Fields().contains(name)) v = rows[name].Value();
            QString text = v.toString();
            if (c.kind == TdKind::Number) text = Currency::fromVariant(v).toString(2);
            else if (c.kind == TdKind::Money) text = money(Currency::fromVariant(v));
            else if (c.kind == TdKind::Price) text = v.isNull() ? QString() : price(Currency::fromVariant(v));
            row.cells.append({text, 1});
        }
        doc.printTable(body, {row});
        if (rows.Fields().contains(QStringLiteral("FQty"))) sumQty += Currency::fromVariant(rows["FQty"].Value());
        if (rows.Fields().contains(QStringLiteral("FAmount"))) sumAmount += Currency::fromVariant(rows["FAmount"].Value());
        // The bill's total is repeated on its rows, so it is taken once, from the first row that
        // has it, and not added up.
        for (auto [field, total] : {std::pair{"FSumQty", &billQty}, std::pair{"FSumAmount", &billAmount}})
            if (!*total && rows.Fields().contains(QLatin1String(field)) && !rows[field].isNull())
                *total = Currency::fromVariant(rows[field].Value());
    }
    // An empty recordset gets the header and captions but no closing row.
    if (doc.pageCount() > 0 && rows.RecordCount() > 0) {
        print::TableRow total{{}, TdLine};
        for (int i = 0; i < columns.size(); ++i) {
            const QString key = QLatin1String(columns[i].key);
            QString text;
            if (i == 0) text = QStringLiteral("合计");
            else if (key == QLatin1String("FQty")) text = billQty.value_or(sumQty).toString(2);
            else if (key == QLatin1String("FAmount")) text = money(billAmount.value_or(sumAmount.roundHalfAwayFromZero(2)));
            total.cells.append({text, 1});
        }
        doc.printTable(body, {total});
    }
    doc.endDoc();
    m_ok = sendTdDocument(doc, doPrint, title);
}

}  // namespace zq::outside
