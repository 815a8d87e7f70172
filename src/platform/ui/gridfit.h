#pragma once
// Column widths that show their texts: for grids whose widths nobody chose,
// so captions and values are not cut.

namespace zq::ui {

class FlexGrid;

// Widens columns col1..col2 (col2 -1: only col1) of `grid` so that their
// present texts, captions included, show whole; a column already wide
// enough keeps its width.
void widenToFit(FlexGrid *grid, int col1, int col2 = -1);

}  // namespace zq::ui
