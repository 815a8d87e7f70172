/*
 * Prints a grid in two steps: layoutGridPages measures columns and rows against a device and
 * shares the rows out over pages, then renderGrid paints that layout through Painter. printGrid
 * sits above them and picks the target in this order: an explicit PDF path, the redirect folder,
 * the preview, a printer, and last a PDF the user names. A layout holds lengths in units of its
 * device, so renderGrid works out a new one for the device it is given. The redirect folder and
 * the save hook are process-wide state that later prints read.
 */
#include "print/gridprint.h"

#include "core/currency.h"
#include "core/error.h"
#include "ui/colors.h"
#include "ui/flexgrid.h"

#include <QAction>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <atomic>
#include <optional>

namespace zq::print {

namespace {

constexpr double TwipsPerInch = 1440.0;
// Stands in for the fixed rows' fill while options.color is off; with colour on, the grid's own
// fixed back colour replaces it.
const QColor kFixedFillGrey(0xE8, 0xE8, 0xE8);

QString g_redirectDir;
// Tells a folder set to empty from one never set. Once setPdfRedirectDir has run, even with an
// empty string, the environment variable is no longer looked at.
bool g_redirectSet = false;
std::function<QString(const QString &)> g_pdfSaveHook;

QFont titleFontOf(const GridPrintOptions &o)
{
    if (o.titleFont) return *o.titleFont;
    QFont f(QStringLiteral("黑体"));
    f.setPointSizeF(18);
    f.setBold(true);
    return f;
}

// Both the measuring and the painting take the body font from here. If one of them used another
// font, the row heights would no longer suit the text drawn in them.
QFont bodyFontOf(const ui::FlexGrid &grid, const GridPrintOptions &o)
{
    if (o.bodyFont) return *o.bodyFont;
    QFont f(grid.FontName().isEmpty() ? QStringLiteral("宋体") : grid.FontName());
    f.setPointSizeF(grid.FontSize() > 0 ? grid.FontSize() : 9);
    f.setBold(grid.FontBold());
    return f;
}

// Caps the page number line at 9 points: a 12 point body gives 9, an 8 point body stays 8. A font
// sized in pixels reports a point size of -1 and gets 9 as well.
QFont footerFontOf(const QFont &body)
{
    QFont f(body);
    f.setBold(false);
    f.setPointSizeF(std::min(body.pointSizeF() > 0 ? body.pointSizeF() : 9.0, 9.0));
    return f;
}

// Drops lines whose cells are all blank, and lines without cells. layoutGridPages counts the
// result for the heading height and renderGrid draws it, so both must go through here to agree.
QList<QStringList> printedHeaderLines(const GridPrintOptions &o)
{
    QList<QStringList> lines;
    for (const QStringList &line : o.headerLines) {
        if (std::any_of(line.begin(), line.end(), [](const QString &s) { return !s.trimmed().isEmpty(); }))
            lines.append(line);
    }
    return lines;
}

// Codes 0 to 8 run down the vertical positions first, then across: 7 / 3 = 2 is right and 7 % 3 =
// 1 is the middle. A code outside that range means no fixed choice: header cells are centred, body
// cells go by whether their text parses as a number.
Qt::Alignment alignmentOf(int code, const QString &text, bool fixedRow)
{
    if (code < 0 || code > 8) {
        if (fixedRow) return Qt::AlignCenter;
        // General: numbers to the right, text to the left.
        return (Currency::parse(text).has_value() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return horizontal[code / 3] | vertical[code % 3];
}

// A colour the grid keeps for one cell, if it has one of its own.
std::optional<QColor> cellColour(const ui::FlexGrid &grid, int prop, int row, int col)
{
    const QVariant v = grid.cellProperty(prop, row, col);
    // An unset, non-numeric or negative value counts as no colour of its own, which leaves the
    // caller's default in place.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    bool ok = false;
    const qint64 bgr = v.toLongLong(&ok);
    if (!ok || bgr < 0) return std::nullopt;
    return ui::colorFromBgr(bgr);
}

// Draws cells in unscaled layout units, relative to an origin and scale that renderGrid sets on
// the painter first. It holds references, so the grid, options, layout and painter must outlive
// it.
struct Painter {
    const ui::FlexGrid &grid;
    const GridPrintOptions &options;
    const GridPageLayout &layout;
    QPainter &p;
    QFont body;
    double pad;
    QPen linePen;

    // Left edge of each printed column.
    QVector<double> lefts() const
    {
        // One entry more than there are columns, so the right edge of the last one is there too
        // and the width of a merged cell is a plain difference. Widths 100 and 50 give 0, 100,
        // 150.
        QVector<double> x(layout.columns.size() + 1, 0.0);
        for (int i = 0; i < layout.columns.size(); ++i) x[i + 1] = x[i] + layout.columnWidths[i];
        return x;
    }

    // Paints from back to front: fill, border, then text. The order matters because a later fill
    // would cover the border and the text. Without a fill the paper shows through.
    void cell(const QRectF &r, int row, int col, bool fixedRow, const QString &text, std::optional<QColor> fill)
    {
        if (fill) p.fillRect(r, *fill);
        p.setPen(linePen);
        p.drawRect(r);

        QFont f = body;
        const QVariant bold = grid.cellProperty(ui::FlexGrid::PropFontBold, row, col);
        if (bold.isValid() && bold.toBool()) f.setBold(true);
        p.setFont(f);
        QColor ink = Qt::black;
        if (options.color) {
            if (auto fg = cellColour(grid, ui::FlexGrid::PropForeColor, row, col)) ink = *fg;
        }
        p.setPen(ink);

        // The column's alignment is the starting point, and a valid setting of the cell itself
        // overrides it. Code 9 is accepted here too and takes the general branch of alignmentOf.
        int code = fixedRow ? grid.FixedAlignment(col) : grid.ColAlignment(col);
        const QVariant own = grid.cellProperty(ui::FlexGrid::PropAlignment, row, col);
        if (own.isValid() && !own.isNull()) {
            bool ok = false;
            const int c = own.toInt(&ok);
            if (ok && c >= 0 && c <= 9) code = c;
        }
        int flags = int(alignmentOf(code, text, fixedRow));
        // Header text may break at any character to stay inside a narrow column, while body text
        // is kept on one line.
        flags |= fixedRow ? int(Qt::TextWrapAnywhere) : int(Qt::TextSingleLine);
        p.drawText(r.adjusted(pad, 0, -pad, 0), flags, text);
    }

    // Works on positions in the printed lists and not on grid numbers, so a hidden row or column
    // between two equal headers does not keep them from merging.
    void fixedRows(double top)
    {
        const QVector<double> x = lefts();
        const QVector<int> &cols = layout.columns;
        const QVector<int> &rows = layout.fixedRows;
        QVector<double> y(rows.size() + 1, top);
        for (int i = 0; i < rows.size(); ++i) y[i + 1] = y[i] + layout.rowHeights[rows[i]];

        // Two-level headers: equal neighbouring header texts print as one cell
        // where the grid merges them.
        const bool merging = grid.MergeCells() != ui::FlexGrid::MergeNever;
        // Marks the cells already painted as part of a merged one, so that the scan from top left
        // skips them and no second box is drawn over the first.
        QVector<QVector<bool>> covered(rows.size(), QVector<bool>(cols.size(), false));
        for (int i = 0; i < rows.size(); ++i) {
            for (int j = 0; j < cols.size(); ++j) {
                if (covered[i][j]) continue;
                const int r = rows[i], c = cols[j];
                const QString text = grid.displayText(r, c);
                int j2 = j, i2 = i;
                // A merge grows to the right first, then downward. With the headers A, Amount,
                // Amount over A, In, Out and merging on for these rows and columns, A takes both
                // rows and Amount takes two columns of the upper row. Empty cells stay single, so
                // blank headers keep their own boxes.
                if (merging && !text.isEmpty()) {
                    if (grid.MergeRow(r)) {
                        while (j2 + 1 < cols.size() && !covered[i][j2 + 1] &&
                               grid.displayText(r, cols[j2 + 1]) == text)
                            ++j2;
                    }
                    if (grid.MergeCol(c)) {
                        // A further row joins only if it carries the same text, still unpainted,
                        // across the full width found so far. Otherwise the merged area would not
                        // be a rectangle.
                        auto rowMatches = [&](int k) {
                            for (int jj = j; jj <= j2; ++jj)
                                if (covered[k][jj] || grid.displayText(rows[k], cols[jj]) != text) return false;
                            return true;
                        };
                        while (i2 + 1 < rows.size() && rowMatches(i2 + 1)) ++i2;
                    }
                }
                for (int ii = i; ii <= i2; ++ii)
                    for (int jj = j; jj <= j2; ++jj) covered[ii][jj] = true;
                std::optional<QColor> fill = kFixedFillGrey;
                if (options.color) {
                    fill = ui::colorFromBgr(grid.BackColorFixed());
                    // With colour on, the cell's own back colour wins over the fixed colour of the
                    // grid. For a merged cell it is the top left cell that decides.
                    if (auto own = cellColour(grid, ui::FlexGrid::PropBackColor, r, c)) fill = own;
                }
                cell(QRectF(x[j], y[i], x[j2 + 1] - x[j], y[i2 + 1] - y[i]), r, c, true, text, fill);
            }
        }
    }

    void bodyRows(const QVector<int> &rows, double top)
    {
        const QVector<double> x = lefts();
        double y = top;
        for (int r : rows) {
            const double h = layout.rowHeights[r];
            for (int j = 0; j < layout.columns.size(); ++j) {
                const int c = layout.columns[j];
                std::optional<QColor> fill;
                // Body cells get no fill in grey scale, unlike the fixed rows, which keep their
                // grey.
                if (options.color) fill = cellColour(grid, ui::FlexGrid::PropBackColor, r, c);
                cell(QRectF(x[j], y, x[j + 1] - x[j], h), r, c, false, grid.displayText(r, c), fill);
            }
            y += h;
        }
    }
};

// Has to run before layoutGridPages or renderGrid, since both read the paint area from the device.
void setUpDevice(QPagedPaintDevice &device, const GridPrintOptions &options)
{
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(options.orientation);
    device.setPageMargins(options.marginsMm, QPageLayout::Millimeter);
}

QString nextRedirectFile(const QString &dir)
{
    // The time in the name has a resolution of one second; the counter keeps two prints within the
    // same second apart during one run.
    static std::atomic<int> counter{0};
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("print-%1-%2.pdf")
                                  .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
                                  .arg(++counter));
}

}  // namespace

// Measures only and paints nothing, so the page count is known before the first footer is drawn.
// The heights of title, heading lines and footer are in plain device units; the column widths and
// row heights are still to be multiplied by scale.
GridPageLayout layoutGridPages(const ui::FlexGrid &grid, const GridPrintOptions &options,
                               QPagedPaintDevice &device)
{
    GridPageLayout L;
    const double dpi = device.logicalDpiY();
    // At 600 dpi a twip is about 0.417 units, so a column 1440 twips wide takes 600 units.
    const double perTwip = dpi / TwipsPerInch;
    const QRectF area = device.pageLayout().paintRectPixels(int(dpi));

    const QFontMetricsF titleMetrics(titleFontOf(options), &device);
    const QFont body = bodyFontOf(grid, options);
    const QFontMetricsF bodyMetrics(body, &device);
    const QFontMetricsF footerMetrics(footerFontOf(body), &device);

    // The factors 1.6 for the title and 1.4 for a heading line appear again in renderGrid. Change
    // them in both places, or the headings run into the grid or leave a gap.
    if (!options.title.isEmpty()) L.headerHeight += titleMetrics.lineSpacing() * 1.6;
    L.headerHeight += printedHeaderLines(options).size() * bodyMetrics.lineSpacing() * 1.4;
    if (L.headerHeight > 0) L.headerHeight += bodyMetrics.lineSpacing() * 0.5;
    L.footerHeight = footerMetrics.lineSpacing() * 2;

    double totalWidth = 0;
    for (int c = 0; c < grid.Cols(); ++c) {
        // Skipped columns get no entry in either list, so columns and columnWidths stay parallel.
        if (grid.ColHidden(c) || grid.ColWidth(c) <= 0) continue;
        L.columns.append(c);
        L.columnWidths.append(grid.ColWidth(c) * perTwip);
        totalWidth += L.columnWidths.back();
    }
    // The scale only ever shrinks: a grid 2000 units wide on a 1500 unit page gets 0.75, a
    // narrower grid stays at 1.
    if (options.fitToWidth && totalWidth > area.width() && totalWidth > 0)
        L.scale = area.width() / totalWidth;

    // A row is never lower than its text needs, nor than the grid or the
    // saved print format asks.
    const double textHeight = bodyMetrics.lineSpacing() + 2 * dpi / 72.0;
    const double minHeight = std::max(textHeight, options.minRowHeightTwips * perTwip);
    // Hidden rows get a height as well, because the list is looked up by grid row number and not
    // by printed position.
    L.rowHeights.resize(grid.Rows());
    for (int r = 0; r < grid.Rows(); ++r)
        L.rowHeights[r] = std::max(minHeight, grid.RowHeight(r) * perTwip);

    double fixedHeight = 0;
    QVector<int> rest;
    for (int r = 0; r < grid.Rows(); ++r) {
        if (grid.RowHidden(r)) continue;
        if (r < grid.FixedRows()) {
            L.fixedRows.append(r);
            fixedHeight += L.rowHeights[r];
        } else {
            rest.append(r);
        }
    }

    // The empty lines an entry grid keeps ready below its data (numbered in
    // its fixed column, nothing else) are not printed: two lines of an
    // opening stock are one page, not fifty numbered blanks over two.
    const auto blank = [&grid](int r) {
        // The fixed columns are left out of the test because the line number there would make an
        // empty line look filled. The loop that calls this stops at the first filled row from the
        // bottom, so blank lines between data are kept.
        for (int c = grid.FixedCols(); c < grid.Cols(); ++c)
            if (!grid.ColHidden(c) && !grid.TextMatrix(r, c).trimmed().isEmpty()) return false;
        return true;
    };
    while (!rest.isEmpty() && blank(rest.back())) rest.removeLast();

    // Turns the free height back into unscaled units, as the row heights are. With an area of
    // 1000, header 100, footer 50, scale 0.5 and fixed rows of 40, the room is 850 / 0.5 - 40 =
    // 1660.
    const double room = (area.height() - L.headerHeight - L.footerHeight) / L.scale - fixedHeight;
    QVector<int> page;
    double used = 0;
    for (int r : rest) {
        // With a room of 100 and rows of 40, two rows fit; the third would reach 120 and so opens
        // the next page.
        const double h = L.rowHeights[r];
        // A page always takes at least one row, however tall.
        if (!page.isEmpty() && used + h > room) {
            L.pages.append(page);
            page.clear();
            used = 0;
        }
        page.append(r);
        used += h;
    }
    // A grid without printable body rows still yields one page, holding the title, the fixed rows
    // and the page number.
    if (!page.isEmpty() || L.pages.isEmpty()) L.pages.append(page);
    return L;
}

// Lays the grid out for the very device it paints on, since a preview and a printer can differ in
// resolution and paint area. The caller sets the page up first.
int renderGrid(const ui::FlexGrid &grid, const GridPrintOptions &options, QPagedPaintDevice &device)
{
    const GridPageLayout layout = layoutGridPages(grid, options, device);
    const double dpi = device.logicalDpiY();
    const QRectF area = device.pageLayout().paintRectPixels(int(dpi));
    const double width = area.width();

    QPainter p;
    if (!p.begin(&device)) throw Error(err::DataLayer, QStringLiteral("打印机不能开始打印"));

    const QFont titleFont = titleFontOf(options);
    const QFont body = bodyFontOf(grid, options);
    const QFont footer = footerFontOf(body);
    const QList<QStringList> lines = printedHeaderLines(options);
    const QFontMetricsF titleMetrics(titleFont, &device);
    const QFontMetricsF bodyMetrics(body, &device);

    // In points, the cell padding is 2 and the line width 0.5, before the grid's scale shrinks
    // both.
    Painter cells{grid, options, layout, p, body, dpi / 36.0, QPen(Qt::black, dpi / 144.0)};
    const int pageCount = int(layout.pages.size());
    for (int n = 0; n < pageCount; ++n) {
        // begin() has already opened the first page, so only the later ones ask for a new one.
        if (n > 0) device.newPage();
        double y = 0;
        if (!options.title.isEmpty()) {
            p.setFont(titleFont);
            p.setPen(Qt::black);
            const double h = titleMetrics.lineSpacing() * 1.6;
            p.drawText(QRectF(0, y, width, h), Qt::AlignCenter | Qt::TextSingleLine, options.title);
            y += h;
        }
        p.setFont(body);
        p.setPen(Qt::black);
        for (const QStringList &line : lines) {
            const double h = bodyMetrics.lineSpacing() * 1.4;
            // The size cannot be zero here, because printedHeaderLines has dropped lines without
            // cells.
            const double w = width / line.size();
            for (int i = 0; i < line.size(); ++i) {
                Qt::Alignment a = Qt::AlignHCenter;
                // The first position is tested before the last, so a line with a single cell is
                // set to the left.
                if (i == 0) a = Qt::AlignLeft;
                else if (i == line.size() - 1) a = Qt::AlignRight;
                p.drawText(QRectF(i * w, y, w, h), int(a | Qt::AlignVCenter | Qt::TextSingleLine), line[i]);
            }
            y += h;
        }

        // The scale applies to the grid alone. Saving and restoring keeps it away from the footer
        // and from the next page's headings, which are placed in plain device units.
        p.save();
        p.translate(0, layout.headerHeight);
        p.scale(layout.scale, layout.scale);
        cells.fixedRows(0);
        double fixedHeight = 0;
        for (int r : layout.fixedRows) fixedHeight += layout.rowHeights[r];
        cells.bodyRows(layout.pages[n], fixedHeight);
        p.restore();

        p.setFont(footer);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, area.height() - layout.footerHeight, width, layout.footerHeight),
                   Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                   QStringLiteral("第 %1 页，共 %2 页").arg(n + 1).arg(pageCount));
    }
    p.end();
    return pageCount;
}

// Every target ends in renderGrid. Where the user has to name a PDF, the function calls itself
// with pdfPath filled in, which leads straight into the PDF branch and so goes no deeper than one
// more call.
GridPrintResult printGrid(const ui::FlexGrid &grid, const GridPrintOptions &options)
{
    // The paper shows the figures whole, as the screen does once painted.
    if (grid.FitFigures()) const_cast<ui::FlexGrid &>(grid).fitFigureColumns();
    GridPrintResult result;
    QString pdf = options.pdfPath;
    // An explicit path wins over the redirect folder, and a redirected preview opens no window.
    if (pdf.isEmpty() && !pdfRedirectDir().isEmpty()) pdf = nextRedirectFile(pdfRedirectDir());

    QPrinter printer(QPrinter::HighResolution);
    const QPrinter::ColorMode colour = options.color ? QPrinter::Color : QPrinter::GrayScale;

    if (!pdf.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setColorMode(colour);
        setUpDevice(printer, options);
        result.pages = renderGrid(grid, options, printer);
        result.pdfPath = pdf;
        return result;
    }

    if (options.preview) {
        if (hasDisplay()) {
            printer.setColorMode(colour);
            setUpDevice(printer, options);
            QPrintPreviewDialog dialog(&printer, options.parent);
            dialog.setWindowTitle(options.title.isEmpty() ? QStringLiteral("打印预览")
                                                          : QStringLiteral("打印预览 - ") + options.title);
            // The dialog may ask for the pages more than once, for instance after a change of
            // paper, so result.pages holds the count of the latest painting. Capturing by
            // reference works because exec() blocks until the dialog is closed.
            QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *target) {
                result.pages = renderGrid(grid, options, *target);
            });
            // Without a printer the preview's own 打印 goes where every
            // print goes then: a PDF named in the save dialog, not Qt's print
            // dialog and its print.pdf.
            if (defaultPrinterName().isEmpty()) {
                for (QAction *action : dialog.findChildren<QAction *>()) {
                    if (action->text() != QPrintPreviewDialog::tr("Print")) continue;
                    // The old link must go before the new one is made: this clears all links from
                    // the signal to the dialog, and the lambda below is tied to the dialog too.
                    QObject::disconnect(action, &QAction::triggered, &dialog, nullptr);
                    QObject::connect(action, &QAction::triggered, &dialog, [&] {
                        GridPrintOptions toPdf = options;
                        toPdf.preview = false;
                        toPdf.pdfPath = askPdfInsteadOfPrinter(options.title, &dialog);
                        // A cancelled save dialog leaves the preview open for another try.
                        if (toPdf.pdfPath.isEmpty()) return;
                        result = printGrid(grid, toPdf);
                        dialog.accept();
                    });
                }
            }
            dialog.exec();
            return result;
        }
        // Nobody to show a preview to: lay the pages out and let them go.
        QBuffer sink;
        // The pages go into a memory buffer that is dropped on return, which still gives a true
        // page count and runs the whole painting code.
        sink.open(QIODevice::WriteOnly);
        QPdfWriter writer(&sink);
        setUpDevice(writer, options);
        result.pages = renderGrid(grid, options, writer);
        return result;
    }

    const QString name = options.printerName.isEmpty() ? defaultPrinterName() : options.printerName;
    if (name.isEmpty()) {
        // No printer on this PC: the pages go to a PDF the user names.
        GridPrintOptions toPdf = options;
        toPdf.pdfPath = askPdfInsteadOfPrinter(options.title, options.parent);
        // A cancel is not an error: the caller gets zero pages and an empty path.
        if (toPdf.pdfPath.isEmpty()) return result;
        return printGrid(grid, toPdf);
    }
    printer.setPrinterName(name);
    if (!printer.isValid())
        throw Error(err::DataLayer, QStringLiteral("打印机“%1”不可用！").arg(name));
    setUpDevice(printer, options);
    if (!options.title.isEmpty()) printer.setDocName(options.title);
    result.pages = renderGrid(grid, options, printer);
    return result;
}

QStringList printerNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QString defaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

bool hasDisplay()
{
    // Without a QGuiApplication there is no platform to ask, so the answer is no.
    if (!qGuiApp) return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal") &&
           platform != QLatin1String("minimalegl");
}

void setPdfRedirectDir(const QString &dir)
{
    g_redirectDir = dir;
    g_redirectSet = true;
}

QString pdfRedirectDir()
{
    if (g_redirectSet) return g_redirectDir;
    return qEnvironmentVariable("ZQ_PRINT_PDF_DIR");
}

void setPdfSaveHook(std::function<QString(const QString &)> hook) { g_pdfSaveHook = std::move(hook); }

QString askPdfInsteadOfPrinter(const QString &docName, QWidget *parent)
{
    QString base = docName.trimmed();
    // A whole run of such characters becomes one underscore: "a / b" turns into "a_b". Trimming
    // beforehand keeps blanks at the ends from becoming underscores.
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\s]+"));
    base.replace(unsafe, QStringLiteral("_"));
    if (base.isEmpty()) base = QStringLiteral("打印");
    // The user's documents folder, made when the desktop has not made it
    // yet: a dialog given a folder that does not exist opens in the
    // program's working folder instead.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) folder = QDir::homePath();
    const QString suggested = QDir(folder).filePath(
        base + QLatin1Char('-') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")) + QStringLiteral(".pdf"));
    QString chosen;
    // The hook is asked before the display is checked, so it also works on an offscreen platform.
    if (g_pdfSaveHook) {
        chosen = g_pdfSaveHook(suggested);
    } else {
        if (!hasDisplay()) throw Error(err::DataLayer, QStringLiteral("没有安装打印机，不能打印！"));
        chosen = QFileDialog::getSaveFileName(parent, QStringLiteral("没有安装打印机，存为PDF文件"), suggested,
                                              QStringLiteral("PDF 文件 (*.pdf)"));
    }
    // Compares without regard to case, so "x.PDF" stays as it is while "x.1" becomes "x.1.pdf". An
    // empty answer stays empty, since callers read it as a cancel.
    if (!chosen.isEmpty() && !chosen.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) chosen += QStringLiteral(".pdf");
    return chosen;
}

QString nextPdfRedirectFile()
{
    const QString dir = pdfRedirectDir();
    return dir.isEmpty() ? QString() : nextRedirectFile(dir);
}

}  // namespace zq::print
