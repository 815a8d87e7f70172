#pragma once
// Saved column layouts of grids, through the outside grid-format component
// XqdFmtGrid.FormatGrid (made once for the process): applying a user's
// layout of a format key and storing a grid's widths under it; the page
// set-up and the workbook export of a grid.

#include <QString>

namespace zq::ui { class FlexGrid; }

namespace zq::common {

void SetGridFormat(ui::FlexGrid *grid, const QString &connString, const QString &formatKey);
void SaveGridWidths(ui::FlexGrid *grid, const QString &connString, const QString &formatKey, bool update);
// The page and column set-up of a grid (XqdPageset.PageSet, made once),
// then its saved format applied again.
void ShowPageSet(ui::FlexGrid *grid, const QString &connString, const QString &formatKey, int colCount);
// The grid, as shown, to a workbook under `title` (XQDExpImp.ExPData).
void ExportGrid(ui::FlexGrid *grid, const QString &title);

}  // namespace zq::common
