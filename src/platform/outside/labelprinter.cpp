/*
 * Turns a record set into labels and prints them in a stored format, by two routes. Both read a
 * LabelFormat, expand the records into one text table per label, and refuse an empty result.
 * LabelPrinter then paints each row of labels as one page through QPrinter, to a printer or a PDF
 * file, while TscLabelPrinter builds a command text and sends it raw to a print queue or a port.
 * The routes share labelFieldRoom() for the width of a text and labelSymbolOf() for the kind of
 * bar code, so a change to either affects both.
 */
#include "outside/labelprinter.h"

#include "core/currency.h"
#include "core/error.h"
#include "core/textcodec.h"
#include "db/connection.h"
#include "outside/labelformatdialog.h"
#include "print/gridprint.h"
#include "print/portwriter.h"
#include "ui/msgbox.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QRegularExpression>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace zq::outside {

namespace {

// 203 dots an inch / 25.4 is 7.99 dots a millimetre, rounded to 8.
constexpr int TscDotsPerMm = 8;   // 203 dpi heads
constexpr double LabelTextMm = 2.6;          // a field's text height
constexpr double LabelSmallestTextMm = 1.8;  // what a long text shrinks to at most
constexpr double LabelLineMm = 4;            // fields closer than this stand on one line
constexpr double LabelFieldGapMm = 1;
// TSS24.BF2: 24 dots a Chinese character, 12 a Latin one.
constexpr int TscWideDots = 24, TscNarrowDots = 12;

// A NULL field gives the fallback, so read() can pass the format's own default and keep it.
double number(db::Recordset &rs, const char *field, double fallback)
{
    const QVariant v = rs.value(field);
    return v.isNull() ? fallback : Currency::fromVariant(v).toDouble();
}

// Each entry is "field x y", parted by line breaks or ";". "FName 2 3.5" gives key FName at x 2, y
// 3.5. A coordinate that is absent or not a number becomes 0, and blank entries are dropped.
QList<LabelField> parseFields(const QString &text)
{
    QList<LabelField> fields;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\\r\\n;]+")), Qt::SkipEmptyParts)) {
        const QStringList parts = line.simplified().split(QLatin1Char(' '));
        if (parts.isEmpty() || parts[0].isEmpty()) continue;
        fields.append({parts[0], parts.value(1).toDouble(), parts.value(2).toDouble()});
    }
    return fields;
}

// A variant that holds no record set, or a null one, is refused here. The reference is good only
// as long as the caller's variant keeps the record set.
db::Recordset &recordsOf(const QVariant &records)
{
    const auto rs = records.value<db::RecordsetPtr>();
    if (!rs) raise(QStringLiteral("没有打印数据!"));
    return *rs;
}

// A zint symbol for one code; null when zint refuses it.
struct SymbolDeleter {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// With `vector` set the symbol also carries the shapes that paintSymbol() draws; without it the
// call only tells whether zint accepts the code, which is all labelSymbolOf() needs.
Symbol encode(const QString &code, int symbology, bool vector)
{
    Symbol symbol(ZBarcode_Create());
    symbol->symbology = symbology;
    const QByteArray data = code.toUtf8();
    symbol->input_mode = UNICODE_MODE;
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const int rc = vector ? ZBarcode_Encode_and_Buffer_Vector(symbol.get(), bytes, int(data.size()), 0)
                          : ZBarcode_Encode(symbol.get(), bytes, int(data.size()));
    // zint's warnings rank below ZINT_ERROR and still leave a usable symbol, so only real errors
    // give null. The smart pointer frees the symbol in that case.
    if (rc >= ZINT_ERROR) return nullptr;
    return symbol;
}

// Both EAN sizes share one zint symbology: it takes the code with its check digit, verifies that
// digit, and tells the sizes apart by length.
int zintSymbology(LabelSymbol symbol) { return symbol == LabelSymbol::Code128 ? BARCODE_CODE128 : BARCODE_EANX_CHK; }

// The symbol of a code drawn into `box` (device pixels): bars and the
// digits beneath.
void paintSymbol(QPainter &p, const QString &code, const QRectF &box)
{
    if (code.isEmpty()) return;
    Symbol symbol = encode(code, zintSymbology(labelSymbolOf(code)), true);
    if (!symbol) raise(QStringLiteral("条码“%1”不能打印成条码符号！").arg(code));
    const zint_vector *v = symbol->vector;
    if (!v || v->width <= 0 || v->height <= 0) return;
    // Separate scales for the two directions make the symbol fill the whole box, whatever
    // proportions zint gave it.
    const double sx = box.width() / v->width, sy = box.height() / v->height;
    p.save();
    p.translate(box.topLeft());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next)
        p.drawRect(QRectF(r->x * sx, r->y * sy, r->width * sx, r->height * sy));
    p.setPen(Qt::black);
    for (const zint_vector_string *s = v->strings; s; s = s->next) {
        QFont font = p.font();
        // Qt does not accept a pixel size of 0, which a small scale could round down to.
        font.setPixelSize(qMax(1, int(s->fsize * sy)));
        p.setFont(font);
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length);
        const double w = (s->width > 0 ? s->width : v->width) * sx;
        // zint's x is the middle of the text for halign 0, its left edge for 1 and its right edge
        // for 2. With x 50, width 20 and sx 2, a centred text starts at 100 - 20 = 80.
        const double left = s->x * sx - (s->halign == 0 ? w / 2 : s->halign == 2 ? w : 0);
        // y is the text's baseline.
        p.drawText(QRectF(left, s->y * sy - s->fsize * sy, w, s->fsize * sy * 1.3),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, text);
    }
    // Undoes the shift to the box and the pen, brush and font, so the next label is again placed
    // from the page's corner.
    p.restore();
}

// One label whose top left corner is `origin` (millimetres); `perMm` device
// pixels to the millimetre. A text wider than its room is drawn smaller,
// down to a floor, and then cut with an ellipsis.
void paintLabel(QPainter &p, const LabelFormat &format, const LabelTexts &label, const QPointF &origin, double perMm)
{
    auto mm = [perMm](double v) { return v * perMm; };
    p.setPen(Qt::black);
    for (int i = 0; i < format.fields.size(); ++i) {
        const LabelField &field = format.fields[i];
        const double room = mm(labelFieldRoom(format, i));
        // expandLabels() stores its keys in lower case, so the key is lowered to match. A field
        // the record lacks gives an empty text.
        QString text = label.value(field.key.toLower());
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        font.setPixelSize(std::max(1, int(mm(LabelTextMm))));
        double width = QFontMetricsF(font).horizontalAdvance(text);
        if (width > room && width > 0) {
            // For a room of 20 mm, a text 25 mm wide shrinks from 2.6 to about 2.08 mm and is kept
            // whole. One 40 mm wide would need 1.3 mm, so it stops at 1.8 mm and is measured again
            // for the cut.
            font.setPixelSize(std::max(1, int(std::max(mm(LabelSmallestTextMm), font.pixelSize() * room / width))));
            const QFontMetricsF metrics(font);
            if (metrics.horizontalAdvance(text) > room) text = metrics.elidedText(text, Qt::ElideRight, room);
        }
        p.setFont(font);
        p.drawText(QRectF(mm(origin.x() + field.x), mm(origin.y() + field.y), room, mm(LabelLineMm)),
                   Qt::AlignLeft | Qt::AlignTop, text);
    }
    // The bar code's right margin equals its left one: a 40 mm label with barX 2 leaves 36 mm for
    // the bars.
    paintSymbol(p, label.value(QStringLiteral("fbarcode")),
                QRectF(mm(origin.x() + format.barX), mm(origin.y() + format.barY), mm(format.width - 2 * format.barX),
                       mm(format.barHeight)));
}

// An empty result means the named printer is used, unless `told` is set: then the user was asked
// for a file and gave none. The caller has to check both.
QString pdfFileFor(const QString &printerName, bool *told)
{
    *told = false;
    // The redirect is looked at first, so it wins even over an installed printer. The time in the
    // file name goes down to milliseconds to keep successive prints apart.
    const QString redirected = print::pdfRedirectDir();
    if (!redirected.isEmpty()) {
        QDir().mkpath(redirected);
        return QDir(redirected).filePath(QStringLiteral("labels-%1.pdf")
                                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"))));
    }
    if (!printerName.isEmpty() && print::printerNames().contains(printerName)) return {};
    if (print::printerNames().isEmpty() || printerName.isEmpty()) {
        // No printer: the labels go to a PDF file the user names, as bills do.
        *told = true;
        return print::askPdfInsteadOfPrinter(QStringLiteral("标签"));
    }
    // Reached only when printers exist but not the named one. The job is refused rather than sent
    // elsewhere.
    raise(QStringLiteral("打印机“%1”不可用！").arg(printerName));
}

// The text cut to what the printer's font fits in `room` dots, with an
// ellipsis where it was cut.
QString tscFitted(const QString &text, int room)
{
    auto dotsOf = [](QChar c) { return c.unicode() < 0x80 ? TscNarrowDots : TscWideDots; };
    int used = 0;
    for (QChar c : text) used += dotsOf(c);
    if (used <= room) return text;
    // The ellipsis is counted before any character. "ABC条码" needs 84 dots; in a room of 72 the
    // count runs 24, 36, 48, 60, and the next wide character would make 84, so "ABC…" is left.
    QString out;
    used = TscWideDots;   // the ellipsis
    for (QChar c : text) {
        if (used + dotsOf(c) > room) break;
        out += c;
        used += dotsOf(c);
    }
    return out + QChar(0x2026);
}

// Puts a text in quotes for a command. A quote inside it is written as the printer language's
// escape, or it would end the argument early.
QString tscText(QString text)
{
    text.replace(QLatin1Char('"'), QStringLiteral("\\[\"]"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Rounds to the nearest dot: 2.6 mm is 20.8 dots and becomes 21.
int dots(double mm) { return int(qRound(mm * TscDotsPerMm)); }

}  // namespace

double labelFieldRoom(const LabelFormat &format, int index)
{
    const LabelField &field = format.fields.at(index);
    // The nearest neighbour to the right sets the limit. On a 40 mm label, a field at x 2, y 2
    // with another at x 20, y 3 may reach 19, so its room is 17 mm. A neighbour at y 6 is 4 mm
    // lower and counts as another line.
    double right = format.width;
    for (const LabelField &other : format.fields)
        if (other.x > field.x && std::abs(other.y - field.y) < LabelLineMm)
            right = std::min(right, other.x - LabelFieldGapMm);
    return std::max(0.0, right - field.x);
}

LabelFormat LabelFormat::read(const QString &connString, const QString &table, const QString &nameColumn,
                              const QString &name)
{
    db::Recordset rs;
    // The table and column names become part of the statement, so they must come from the program
    // itself, as the callers here do. The format name is bound as a parameter.
    const QString sql = QStringLiteral("select * from %1 %2 order by %3 limit 1")
                            .arg(table, name.isEmpty() ? QString() : QStringLiteral("where %1 = ?").arg(nameColumn),
                                 nameColumn);
    rs.Open(sql, connString, name.isEmpty() ? QVariantList{} : QVariantList{name});
    LabelFormat format;
    if (rs.Eof()) {
        if (!name.isEmpty()) raise(QStringLiteral("标签格式“%1”不存在！").arg(name));
        // The defaults have no fields, so such a label shows only its bar code.
        return format;
    }
    format.name = rs.value(nameColumn).toString();
    format.width = number(rs, "FWidth", format.width);
    format.height = number(rs, "FHeight", format.height);
    // At least 1, because the printing loops advance by `across` and would never end with 0. A
    // fraction is cut off.
    format.across = qMax(1, int(number(rs, "FAcross", 1)));
    format.gapX = number(rs, "FGapX", format.gapX);
    format.gapY = number(rs, "FGapY", format.gapY);
    format.barX = number(rs, "FBarX", format.barX);
    format.barY = number(rs, "FBarY", format.barY);
    format.barHeight = number(rs, "FBarHeight", format.barHeight);
    format.fields = parseFields(rs.value("FFields").toString());
    return format;
}

QList<LabelTexts> expandLabels(db::Recordset &records)
{
    QList<LabelTexts> labels;
    if (records.RecordCount() == 0) return labels;
    // The caller may have left the record set on any row. After the loop it stands at the end.
    records.MoveFirst();
    for (; !records.Eof(); records.MoveNext()) {
        LabelTexts texts;
        for (int i = 0; i < records.Fields().Count(); ++i)
            texts.insert(records.Fields().Item(i).Name().toLower(), records.value(i).toString());
        // A fraction is cut off, so 2.9 gives two labels, and zero or a negative quantity gives
        // none.
        const int count = int(Currency::fromVariant(records.value("FQty")).toInt64Truncated());
        for (int k = 0; k < count; ++k) labels.append(texts);
    }
    return labels;
}

LabelSymbol labelSymbolOf(const QString &code)
{
    if (code.size() != 13 && code.size() != 8) return LabelSymbol::Code128;
    // isDigit() also accepts digits of other scripts, so the second test limits the code to 0 to
    // 9.
    for (const QChar c : code)
        if (!c.isDigit() || c.unicode() > '9') return LabelSymbol::Code128;
    // The trial encoding checks the last digit: 6901234567892 passes as EAN-13, while
    // 6901234567893 falls back to Code 128.
    if (!encode(code, BARCODE_EANX_CHK, false)) return LabelSymbol::Code128;
    return code.size() == 13 ? LabelSymbol::Ean13 : LabelSymbol::Ean8;
}

QByteArray tscCommands(const LabelFormat &format, const QList<LabelTexts> &labels)
{
    QStringList lines;
    // Three labels of 40 mm with gaps of 2 mm make a row of 3 * 40 + 2 * 2 = 124 mm.
    const double rowWidth = format.across * format.width + (format.across - 1) * format.gapX;
    lines << QStringLiteral("SIZE %1 mm,%2 mm").arg(rowWidth).arg(format.height)
          << QStringLiteral("GAP %1 mm,0 mm").arg(format.gapY) << QStringLiteral("DIRECTION 1")
          << QStringLiteral("CODEPAGE 936");
    // Each row of labels is one block from CLS to PRINT. Seven labels at three across give blocks
    // of 3, 3 and 1.
    for (qsizetype first = 0; first < labels.size(); first += format.across) {
        lines << QStringLiteral("CLS");
        for (int k = 0; k < format.across && first + k < labels.size(); ++k) {
            const LabelTexts &label = labels[first + k];
            const double left = k * (format.width + format.gapX);
            for (int i = 0; i < format.fields.size(); ++i) {
                const LabelField &field = format.fields[i];
                // The text is filled in last: an earlier place would let a "%3" inside it be taken
                // for a placeholder by the next arg(). It is also fitted before quoting, so escape
                // characters do not count towards its width.
                lines << QStringLiteral("TEXT %1,%2,\"TSS24.BF2\",0,1,1,%3")
                             .arg(dots(left + field.x))
                             .arg(dots(field.y))
                             .arg(tscText(tscFitted(label.value(field.key.toLower()),
                                                    dots(labelFieldRoom(format, i)))));
            }
            const QString code = label.value(QStringLiteral("fbarcode"));
            // A label without a code keeps its texts, and the row is still printed.
            if (code.isEmpty()) continue;
            const LabelSymbol symbol = labelSymbolOf(code);
            // The printer works the EAN check digit out itself.
            const QString kind = symbol == LabelSymbol::Ean13  ? QStringLiteral("EAN13")
                                 : symbol == LabelSymbol::Ean8 ? QStringLiteral("EAN8")
                                                               : QStringLiteral("128");
            const QString data = symbol == LabelSymbol::Code128 ? code : code.left(code.size() - 1);
            lines << QStringLiteral("BARCODE %1,%2,\"%3\",%4,1,0,2,2,%5")
                         .arg(dots(left + format.barX))
                         .arg(dots(format.barY))
                         .arg(kind)
                         .arg(dots(format.barHeight))
                         .arg(tscText(data));
        }
        lines << QStringLiteral("PRINT 1,1");
    }
    // The encoding has to agree with the CODEPAGE 936 command above.
    return text::toGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void LabelPrinter::startprint(const QString &connString, const QString &fmtName, const QVariant &records,
                              const QString &printerName)
{
    // Cleared first, so that a failed or cancelled print does not leave the path of an earlier
    // one. It is set again only once painting has ended.
    m_lastPdf.clear();
    const LabelFormat format =
        LabelFormat::read(connString, QStringLiteral("ICBarCode_PrnSet"), QStringLiteral("FFmtName"), fmtName);
    const QList<LabelTexts> labels = expandLabels(recordsOf(records));
    // Checked before pdfFileFor(), so the user is not asked to name a file for an empty job.
    if (labels.isEmpty()) raise(QStringLiteral("没有打印数据!"));

    bool tell = false;
    const QString pdf = pdfFileFor(printerName, &tell);
    if (tell && pdf.isEmpty()) return;   // the user cancelled the PDF
    QPrinter printer(QPrinter::HighResolution);
    if (!pdf.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    } else {
        printer.setPrinterName(printerName);
    }
    const double rowWidth = format.across * format.width + (format.across - 1) * format.gapX;
    // One page is one row of labels. With no margins and the full page in use, positions count
    // from the paper's edge. The page has to be set up before the painter begins.
    printer.setPageSize(QPageSize(QSizeF(rowWidth, format.height), QPageSize::Millimeter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("barcode"));

    QPainter painter;
    if (!painter.begin(&printer)) raise(QStringLiteral("打印机“%1”不能开始打印！").arg(printerName));
    // Dots an inch / 25.4 gives device pixels to the millimetre: 1200 dpi gives about 47.2.
    const double perMm = printer.resolution() / 25.4;
    for (qsizetype first = 0; first < labels.size(); first += format.across) {
        // begin() has already opened the first page, so a new one is needed only from the second
        // row on.
        if (first > 0) printer.newPage();
        for (int k = 0; k < format.across && first + k < labels.size(); ++k)
            paintLabel(painter, format, labels[first + k], QPointF(k * (format.width + format.gapX), 0), perMm);
    }
    painter.end();
    m_lastPdf = pdf;
    // Only a file the user was asked for is announced; redirected output stays silent.
    if (tell) ui::MsgBox(QStringLiteral("没有可用的打印机，标签已存为PDF文件：") + pdf, ui::mb::Information);
}

void LabelPrinter::PrintSet(const QString &connString)
{
    // Edits the same table and name column that startprint() reads, and the next print reads the
    // format afresh.
    LabelFormatDialog dialog(connString, QStringLiteral("ICBarCode_PrnSet"), QStringLiteral("FFmtName"));
    dialog.exec();
}

void TscLabelPrinter::PrnBarCode(const QString &connString, const QVariant &records, const QString &fmtName,
                                 const QString &printerName)
{
    const LabelFormat format =
        LabelFormat::read(connString, QStringLiteral("BarCode_PrintSet"), QStringLiteral("FCateGory"), fmtName);
    const QList<LabelTexts> labels = expandLabels(recordsOf(records));
    if (labels.isEmpty()) raise(QStringLiteral("没有打印数据!"));
    const QByteArray commands = tscCommands(format, labels);

    // A name that matches an installed printer goes to its queue; otherwise it is taken as a port
    // or path.
    if (!printerName.isEmpty() && print::printerNames().contains(printerName)) {
        QTemporaryFile file;
        // The data must be flushed because lp opens the file by name as a separate process.
        if (!file.open() || file.write(commands) != commands.size() || !file.flush())
            raise(QStringLiteral("不能写入临时文件：") + file.errorString());
        QProcess lp;
        lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), printerName, QStringLiteral("-o"), QStringLiteral("raw"),
                                        file.fileName()});
        // Waiting up to 30 seconds also keeps the temporary file in place while lp reads it, since
        // it is removed when `file` goes out of scope. The wait fails as well when lp cannot be
        // started.
        if (!lp.waitForFinished(30000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
            raise(QStringLiteral("打印机“%1”不能打印：%2")
                      .arg(printerName, QString::fromLocal8Bit(lp.readAllStandardError()).trimmed()));
        return;
    }
    print::PortWriter port(printerName.isEmpty() ? QStringLiteral("LPT1") : printerName);
    port.writeRaw(commands);
    port.close();
}

void TscLabelPrinter::BarCodePrnSet(const QString &connString)
{
    // Has to name the same table and name column as PrnBarCode().
    LabelFormatDialog dialog(connString, QStringLiteral("BarCode_PrintSet"), QStringLiteral("FCateGory"));
    dialog.exec();
}

}  // namespace zq::outside
