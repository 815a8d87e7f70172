/*
 * Autosizes a span of columns, given in either order, then restores the earlier width wherever the
 * fitted one is narrower.
 */
#include "ui/gridfit.h"

#include "ui/flexgrid.h"

#include <algorithm>

namespace zq::ui {

void widenToFit(FlexGrid *grid, int col1, int col2)
{
    if (col2 < 0) col2 = col1;
    for (int c = std::min(col1, col2); c <= std::max(col1, col2); ++c) {
        const int before = grid->ColWidth(c);
        grid->AutoSize(c);
        grid->setColWidth(c, std::max(before, grid->ColWidth(c)));
    }
}

}  // namespace zq::ui
