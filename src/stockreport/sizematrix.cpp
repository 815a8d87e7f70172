/*
 * Builds the header of a size matrix in a grid, with one fixed row for each run of sizes of the
 * same group, and finds the column of a size in such a row. The header returned maps a group id to
 * its row, which is the row the column lookup needs.
 */
#include "stockreport/sizematrix.h"

#include "ui/flexgrid.h"

namespace zq::stockreport::Internal {

QString SizeHeader::mapText() const
{
    QString text;
    for (auto it = headerRow.cbegin(); it != headerRow.cend(); ++it)
        text += QStringLiteral("%1|%2;").arg(it.key()).arg(it.value());
    return text;
}

SizeHeader buildSizeHeader(ui::FlexGrid &grid, int firstSizeCol, const std::vector<SizeName> &sizes, int sizeWidth)
{
    SizeHeader header;
    grid.setRows(0);
    grid.setFixedRows(0);
    grid.setCols(firstSizeCol);
    int col = firstSizeCol;
    bool first = true;
    int lastGroup = 0;
    for (const SizeName &s : sizes) {
        // The flag lets a group with id 0 open its row although lastGroup also starts at 0. Sizes
        // must come sorted by group: an id that returns after another one opens a second row.
        if (first || s.groupId != lastGroup) {
            first = false;
            lastGroup = s.groupId;
            grid.setRows(grid.Rows() + 1);
            grid.setFixedRows(grid.Rows());
            header.headerRow.insert(s.groupId, grid.Rows() - 1);
            col = firstSizeCol;
        }
        if (col >= grid.Cols()) grid.setCols(col + 1);
        grid.setTextMatrix(grid.Rows() - 1, col, s.size);
        grid.setColAlignment(col, ui::FlexGrid::AlignCenterCenter);
        grid.setColWidth(col, sizeWidth);
        // Groups share the columns, so the widest one counts: groups of 3 and 5 sizes give 5.
        header.sizeColumns = std::max(header.sizeColumns, col - firstSizeCol + 1);
        ++col;
    }
    if (grid.Rows() == 0) {
        grid.setRows(1);
        grid.setFixedRows(1);
    }
    return header;
}

int sizeColumn(const ui::FlexGrid &grid, int headerRow, int fromCol, int toCol, const QString &size)
{
    for (int c = fromCol; c < toCol; ++c) {
        if (grid.TextMatrix(headerRow, c) == size) return c;
    }
    return -1;
}

}  // namespace zq::stockreport::Internal
