#pragma once
// The cashier daily report's summary on the receipt printer: the figures
// of the report's total row in sections (members, sales, returns), then
// each cashier's and each category's sales, in the printer's own code page
// and escape sequences, 58 mm or 76 mm wide.

#include "salereport/cashierdaily.h"

#include <QString>

namespace zq::ui { class FlexGrid; }

namespace zq::salereport::Internal {

// Columns of a display width (a double-byte character counts 2).
int DisplayWidth(const QString &text);

// Writes the summary of `grid`'s last row (the report's total) under
// `dateLine` to the port the counter prints to.
void printDailyReceipt(const ui::FlexGrid &grid, const QString &dateLine, bool wide, const DailyCriteria &c,
                       int userId);

}  // namespace zq::salereport::Internal
