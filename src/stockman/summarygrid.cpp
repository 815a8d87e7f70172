/*
 * Lays the two-row header on a summary grid, then gives each column its width and alignment, and
 * turns quantities into cell text.
 */
#include "stockman/summarygrid.h"

#include "reportframe/reportwindow.h"
#include "ui/flexgrid.h"

namespace zq::stockman {

void layHeader(ui::FlexGrid &grid, const std::vector<GridColumn> &columns)
{
    // Owns the bytes that header only points at, three strings a column, so it has to live until
    // layTwoRowHeader returns.
    std::vector<QByteArray> text;
    text.reserve(columns.size() * 3);
    std::vector<reportframe::HeaderColumn> header;
    for (const GridColumn &c : columns) {
        text.push_back(c.key.toLatin1());
        const char *key = text.back().constData();
        text.push_back(c.top.toUtf8());
        const char *top = text.back().constData();
        text.push_back(c.bottom.toUtf8());
        header.push_back({key, top, text.back().constData()});
    }
    reportframe::layTwoRowHeader(grid, header);
    // A column's place in the list is its column number in the grid.
    for (int col = 0; col < int(columns.size()); ++col) {
        grid.setColWidth(col, columns[size_t(col)].width);
        grid.setColAlignment(col, columns[size_t(col)].right ? ui::FlexGrid::AlignRightCenter
                                                             : ui::FlexGrid::AlignLeftCenter);
    }
}

QString quantityText(const Currency &value, bool showZero)
{
    if (value.isZero() && !showZero) return {};
    return value.toString();
}

}  // namespace zq::stockman
