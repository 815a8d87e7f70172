#pragma once
// Saved column layouts of grids, through the outside grid-format component
// XqdFmtGrid.FormatGrid (made once for the process): applying a user's
// layout of a format key and storing a grid's widths under it.

#include <QString>

namespace zq::ui { class FlexGrid; }

namespace zq::common {

void SetGridFormat(ui::FlexGrid *grid, const QString &connString, const QString &formatKey);
void SaveGridWidths(ui::FlexGrid *grid, const QString &connString, const QString &formatKey, bool update);

}  // namespace zq::common
