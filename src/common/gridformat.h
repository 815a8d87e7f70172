#pragma once
// Saved column layouts of grids, through the outside grid-format component
// XqdFmtGrid.FormatGrid (made once for the process): applying a user's
// layout of a format key and storing a grid's widths under it; the page
// setup and the spreadsheet export of a grid.

#include <QString>

namespace zq::ui { class FlexGrid; }

namespace zq::common {

// With `onlyFont` only the saved font and row height are applied.
void SetGridFormat(ui::FlexGrid *grid, const QString &connString, const QString &formatKey, bool onlyFont = false);
void SaveGridWidths(ui::FlexGrid *grid, const QString &connString, const QString &formatKey, bool update);
// Page setup of a grid through the outside page-setup component
// XqdPageset.PageSet (made once for the process). When the user confirmed
// and `keepPageLayout` is false, the saved format is applied at once.
// Returns whether the user confirmed.
bool ShowPageSet(ui::FlexGrid *grid, const QString &connString, int colCount, const QString &formatKey,
                 bool keepPageLayout = false);
// The font-only page setup of a format key (reports whose columns change
// with every run). Returns whether the user confirmed.
bool ShowPageSet_OnlyFont(const QString &connString, const QString &formatKey, const QString &title);
// The grid to a spreadsheet under the title (XQDExpImp.ExPData).
void ExportGrid(ui::FlexGrid *grid, const QString &title);

}  // namespace zq::common
