#pragma once
// The totals grid of a bill grid control: one row high under the line grid,
// showing the line grid's hidden last row, never focused or edited.

class QWidget;

namespace zq::ui { class FlexGrid; }

namespace zq::billgrid {

// `Flextotal`, `heightPx` high, a child of the control.
ui::FlexGrid *NewTotalGrid(QWidget *control, int heightPx);
// The line grid fills the control above the totals grid, which spans the
// control's width at its bottom.
void PlaceLineAndTotalGrids(QWidget *control, ui::FlexGrid *grid, ui::FlexGrid *totalGrid);

}  // namespace zq::billgrid
