/*
 * Lays grids out into pages with layoutGridPages and prints them with printGrid, then checks the
 * page layout, the result and the files written. Layout tests hand over a QPdfWriter set to A4 on
 * a memory buffer, which supplies the resolution and the printable area the expected numbers are
 * worked out from. Tests of printGrid write real PDF files and count the pages in them. The
 * redirect folder is shared by the whole process, so the test that sets it also clears it again.
 */
#include "print/gridprint.h"

#include "core/error.h"
#include "testenv.h"
#include "ui/flexgrid.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace zq::print;
using zq::ui::FlexGrid;

namespace {

// A bill list: one header row, `rows` lines, a hidden cost column and a
// hidden line, the shape report windows hand to the printer.
struct BillGrid {
    // Row 0 is the header and lines are numbered from 1, so a line's grid row equals its number
    // and its cells read "row-column". The hidden column needs a grid of more than two columns.
    FlexGrid grid;
    static constexpr int HiddenCol = 2;
    static constexpr int HiddenRow = 5;

    // Widths are in twips, 1440 to the inch, so the default column is a little over an inch wide.
    explicit BillGrid(int rows, int cols = 4, int colWidthTwips = 1500)
    {
        grid.setCols(cols);
        grid.setFixedRows(1);
        grid.setFixedCols(0);
        grid.setRows(rows + 1);
        for (int c = 0; c < cols; ++c) {
            grid.setTextMatrix(0, c, QStringLiteral("列%1").arg(c));
            grid.setColWidth(c, colWidthTwips);
        }
        for (int r = 1; r <= rows; ++r)
            for (int c = 0; c < cols; ++c) grid.setTextMatrix(r, c, QStringLiteral("%1-%2").arg(r).arg(c));
        grid.setColHidden(HiddenCol, true);
        if (rows >= HiddenRow) grid.setRowHidden(HiddenRow, true);
    }
};

// Changes the writer passed in and returns that same one, so the call can stand directly in the
// argument list of layoutGridPages.
QPdfWriter &a4(QPdfWriter &w)
{
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    return w;
}

// Reads the page count from the file itself, independent of what printGrid reports. A failed open
// gives -1, which matches no real count.
int pdfPageCount(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray pdf = f.readAll();
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(pdf).count(page));
}

}  // namespace

TEST(GridPrint, LayoutPrintsVisibleCellsAndRepeatsHeaderRows)
{
    BillGrid g(200);
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    GridPrintOptions options;
    options.title = QStringLiteral("商品档案");
    options.headerLines = {{QStringLiteral("日期：2024-01-01"), QStringLiteral("仓库：总仓")}};
    const GridPageLayout layout = layoutGridPages(g.grid, options, a4(writer));

    // The layout holds grid column numbers, not positions on paper: with column 2 hidden, the
    // third printed column is still number 3.
    EXPECT_EQ(layout.columns, (QVector<int>{0, 1, 3}));
    EXPECT_EQ(layout.fixedRows, (QVector<int>{0}));
    ASSERT_GT(layout.pages.size(), 1);

    // Every visible line once, in order, the hidden one nowhere.
    QVector<int> printed;
    // Joining the pages in order lets one comparison find a lost, doubled or misplaced line: 199
    // numbers, 1 to 200 without 5.
    for (const auto &page : layout.pages) printed += page;
    QVector<int> expected;
    for (int r = 1; r <= 200; ++r)
        if (r != BillGrid::HiddenRow) expected.append(r);
    EXPECT_EQ(printed, expected);

    // Each page's lines, under the repeated header row, fit the page.
    const double dpi = writer.logicalDpiY();
    // What is left for lines is the printable height less the page header, the footer and the
    // repeated grid header. rowHeights is indexed by grid row, so entry 0 is the header row and
    // entry r is line r.
    const double room = writer.pageLayout().paintRectPixels(int(dpi)).height() - layout.headerHeight -
                        layout.footerHeight - layout.rowHeights[0];
    for (const auto &page : layout.pages) {
        double used = 0;
        for (int r : page) used += layout.rowHeights[r];
        // Half a pixel of slack takes up rounding in the summed heights.
        EXPECT_LE(used, room + 0.5);
    }
}

// An entry grid keeps numbered empty lines below its data (the opening
// stock shows fifty); the print ends with the last line that holds
// something. An empty line between lines stays, and a grid of nothing but
// empty lines prints its header on one page.
TEST(GridPrint, TheEmptyLinesBelowTheDataAreNotPrinted)
{
    const struct {
        // The name labels a failure and also selects the extra set-up for the hidden text case.
        const char *name;
        QVector<int> filled;    // lines (of 1..50) holding text past the number column
        QVector<int> printed;
    } cases[] = {{"twoLines", {1, 2}, {1, 2}},
                 {"gapKept", {1, 3}, {1, 2, 3}},
                 {"hiddenTextIsBlank", {1}, {1}},
                 {"none", {}, {}}};
    for (const auto &c : cases) {
        FlexGrid grid;
        grid.setCols(4);
        grid.setFixedRows(1);
        grid.setFixedCols(1);
        grid.setRows(51);
        for (int col = 0; col < 4; ++col) grid.setColWidth(col, 1200);
        // All fifty lines get a number in the fixed column, so a number alone must not count as
        // content; otherwise all four cases would print 50 lines.
        for (int r = 1; r <= 50; ++r) grid.setTextMatrix(r, 0, QString::number(r));
        for (int r : c.filled) grid.setTextMatrix(r, 1, QStringLiteral("A00%1").arg(r));
        if (QLatin1String(c.name) == QLatin1String("hiddenTextIsBlank")) {
            grid.setColHidden(3, true);
            grid.setTextMatrix(7, 3, QStringLiteral("42"));
        }
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        QPdfWriter writer(&sink);
        const GridPageLayout layout = layoutGridPages(grid, GridPrintOptions{}, a4(writer));
        QVector<int> printed;
        for (const auto &page : layout.pages) printed += page;
        EXPECT_EQ(printed, c.printed) << c.name;
        EXPECT_EQ(layout.pages.size(), 1) << c.name;
    }
}

TEST(GridPrint, UnsetFontsMeanTheReportDefaults)
{
    BillGrid g(3);
    // The size is set on the grid itself, and the spelled-out body font below repeats the grid's
    // font name and this size. Equal row heights then show that an unset body font follows the
    // grid.
    g.grid.setFontSize(12);
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    a4(writer);

    GridPrintOptions defaults;
    defaults.title = QStringLiteral("商品档案");
    GridPrintOptions spelled = defaults;
    QFont title(QStringLiteral("黑体"));
    title.setPointSizeF(18);
    title.setBold(true);
    spelled.titleFont = title;
    QFont body(g.grid.FontName());
    body.setPointSizeF(12);
    spelled.bodyFont = body;

    // Both layouts use one writer, so their pixel heights can be compared directly.
    const GridPageLayout a = layoutGridPages(g.grid, defaults, writer);
    const GridPageLayout b = layoutGridPages(g.grid, spelled, writer);
    EXPECT_DOUBLE_EQ(a.headerHeight, b.headerHeight);
    EXPECT_DOUBLE_EQ(a.rowHeights[1], b.rowHeights[1]);
}

TEST(GridPrint, WideGridShrinksToPageWidthOnlyWhenAsked)
{
    // Nineteen of the 20 columns are visible: 38000 twips, about 26.4 inches, against roughly 7.1
    // inches between the margins of an A4 page. The scale must come out near 0.27.
    BillGrid g(3, 20, 2000);
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    a4(writer);
    const double width = writer.pageLayout().paintRectPixels(int(writer.logicalDpiX())).width();

    GridPrintOptions options;
    GridPageLayout fit = layoutGridPages(g.grid, options, writer);
    double total = 0;
    for (double w : fit.columnWidths) total += w;
    EXPECT_LT(fit.scale, 1.0);
    // columnWidths are the widths before shrinking, so they reach the page width only after
    // multiplying by the scale.
    EXPECT_NEAR(total * fit.scale, width, 1.0);

    options.fitToWidth = false;
    EXPECT_DOUBLE_EQ(layoutGridPages(g.grid, options, writer).scale, 1.0);
}

TEST(GridPrint, RowHeightFollowsSavedMinimumAndGrid)
{
    BillGrid g(3);
    // The taller of the two settings wins. Row 1 is raised to the half-inch minimum, while row 2
    // keeps its own inch; at 1200 dots per inch that is 600 and 1200 pixels.
    g.grid.setRowHeight(2, 1440);   // one inch
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    a4(writer);
    const double dpi = writer.logicalDpiY();

    GridPrintOptions options;
    options.minRowHeightTwips = 720;   // half an inch
    const GridPageLayout layout = layoutGridPages(g.grid, options, writer);
    EXPECT_NEAR(layout.rowHeights[1], dpi / 2, 1.0);
    EXPECT_NEAR(layout.rowHeights[2], dpi, 1.0);
}

TEST(GridPrint, PdfOutputHasTheLaidOutPages)
{
    struct Case {
        int rows;
        bool many;
    };
    for (const Case c : {Case{3, false}, Case{300, true}}) {
        BillGrid g(c.rows);
        GridPrintOptions options;
        options.title = QStringLiteral("库存表");
        options.pdfPath = zqtest::tempDir() + QStringLiteral("/grid-%1.pdf").arg(c.rows);
        const GridPrintResult result = printGrid(g.grid, options);
        EXPECT_EQ(result.pdfPath, options.pdfPath);
        EXPECT_GT(QFileInfo(options.pdfPath).size(), 0);
        // The count in the file must match the reported one, so a page laid out but not written,
        // or a blank one added, shows up here.
        EXPECT_EQ(pdfPageCount(options.pdfPath), result.pages);
        EXPECT_EQ(result.pages > 1, c.many);
    }
}

TEST(GridPrint, EmptyGridStillPrintsOnePage)
{
    FlexGrid grid;
    // The single row is the fixed header, so there are no lines at all, and the result must still
    // be one page, not zero.
    grid.setRows(1);
    grid.setCols(2);
    grid.setFixedRows(1);
    GridPrintOptions options;
    options.pdfPath = zqtest::tempDir() + QStringLiteral("/empty.pdf");
    EXPECT_EQ(printGrid(grid, options).pages, 1);
}

TEST(GridPrint, PreviewWithoutDisplayReturnsAndRedirectWritesPdf)
{
    // What follows holds only without a display, so the test stops here on a machine that has one.
    ASSERT_FALSE(hasDisplay());
    BillGrid g(10);
    GridPrintOptions options;
    options.preview = true;
    GridPrintResult shown = printGrid(g.grid, options);
    EXPECT_EQ(shown.pages, 1);
    EXPECT_TRUE(shown.pdfPath.isEmpty());

    const QString dir = zqtest::tempDir() + QStringLiteral("/redirect");
    setPdfRedirectDir(dir);
    // The options still ask for a preview: a redirect folder takes precedence over it, and the job
    // ends as a PDF with its path in the result.
    const GridPrintResult redirected = printGrid(g.grid, options);
    setPdfRedirectDir(QString());
    ASSERT_FALSE(redirected.pdfPath.isEmpty());
    EXPECT_TRUE(redirected.pdfPath.startsWith(dir));
    EXPECT_EQ(pdfPageCount(redirected.pdfPath), 1);
}

TEST(GridPrint, PrintingWithoutPrinterIsAnError)
{
    // The outcome depends on the machine, since an installed printer could accept the first job.
    if (!printerNames().isEmpty()) GTEST_SKIP() << "this machine has printers";
    BillGrid g(2);
    GridPrintOptions options;
    EXPECT_THROW(printGrid(g.grid, options), zq::Error);
    // A printer asked for by name must exist; the job is refused and doesn't go to some other
    // device.
    options.printerName = QStringLiteral("no-such-printer");
    EXPECT_THROW(printGrid(g.grid, options), zq::Error);
}
