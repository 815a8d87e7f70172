#include "outside/gridprinter.h"

#include "core/error.h"
#include "outside/args.h"
#include "ui/flexgrid.h"

#include <QPageSize>

namespace zq::outside {

namespace {

constexpr double MillimetresPerTwip = 0.017639;

// Visible width of a grid in twips.
double visibleWidthTwips(const ui::FlexGrid &grid)
{
    double w = 0;
    for (int c = 0; c < grid.Cols(); ++c)
        if (!grid.ColHidden(c)) w += std::max(0, grid.ColWidth(c));
    return w;
}

}  // namespace

print::GridPrintOptions printOptionsFor(const GridPrintRequest &request)
{
    if (!request.grid) throw Error(err::DataLayer, QStringLiteral("没有要打印的表格"));
    print::GridPrintOptions o;
    o.title = request.title;
    o.headerLines = request.headerLines;
    o.preview = !request.printNow;
    o.parent = request.grid->window();

    if (!request.connStr.isEmpty() && !request.formatKey.isEmpty()) {
        if (const auto format = readPrintFormat(request.connStr, request.formatKey)) {
            // The title typed in page setup is the user's choice for this report.
            if (!format->title.trimmed().isEmpty()) o.title = format->title;
            o.titleFont = format->titleFont;
            if (format->bodyFont) o.bodyFont = *format->bodyFont;
            if (format->rowHeightMm > 0) o.minRowHeightTwips = int(format->rowHeightMm / MillimetresPerTwip + 0.5);
            o.color = format->color;
        }
    }
    // A page without a name cannot be filed: a report that passes no title
    // and has none in its page setup prints under its window's caption.
    if (o.title.trimmed().isEmpty() && request.grid->window() != request.grid)
        o.title = request.grid->window()->windowTitle();

    // A grid wider than a portrait page goes across the page.
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const double portraitTwips = (a4.width() - o.marginsMm.left() - o.marginsMm.right()) / MillimetresPerTwip;
    if (visibleWidthTwips(*request.grid) > portraitTwips) o.orientation = QPageLayout::Landscape;
    return o;
}

print::GridPrintResult printRequest(const GridPrintRequest &request)
{
    // The options first: they refuse a missing grid before it is dereferenced.
    const print::GridPrintOptions options = printOptionsFor(request);
    return print::printGrid(*request.grid, options);
}

void GridPrinter::DoPrint(const QVariant &printNow, const QVariant &connStr, const QVariant &formatKey,
                          const QVariant &title, const QVariant &headerLines, const QVariant &grid,
                          const QVariant &, const QVariant &, const QVariant &, const QVariant &,
                          const QVariant &)
{
    GridPrintRequest request;
    request.printNow = printNow.toBool();
    request.connStr = textOf(connStr);
    request.formatKey = textOf(formatKey);
    request.title = textOf(title);
    request.headerLines = textTableOf(headerLines);
    request.grid = gridOf(grid);
    printRequest(request);
}

}  // namespace zq::outside
