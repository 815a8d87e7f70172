#pragma once
// Saved column layouts of grids, through the outside grid-format component
// XqdFmtGrid.FormatGrid (made once for the process): applying a user's
// layout of a format key and storing a grid's widths under it; the page
// set-up of a grid.

#include <QString>

namespace zq::ui { class FlexGrid; }

namespace zq::common {

void SetGridFormat(ui::FlexGrid *grid, const QString &connString, const QString &formatKey);
void SaveGridWidths(ui::FlexGrid *grid, const QString &connString, const QString &formatKey, bool update);
// The page and column set-up dialog of XqdPageset.PageSet (made once for
// the process) on a grid of at most maxCols columns; then, when asked, the
// saved layout is applied again.
void ShowPageSet(ui::FlexGrid *grid, const QString &connString, const QString &formatKey, int maxCols,
                 bool applyFormat = true);

}  // namespace zq::common
