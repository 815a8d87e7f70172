#pragma once
// The grid of the member lists (purchase summary, birthdays): its columns
// and its rows, numbered, money shown as money.

#include "db/recordset.h"

#include <functional>

namespace zq::ui { class FlexGrid; }

namespace zq::vip {

struct ListColumn {
    const char *key, *caption;
};

// Lays the columns out under a header row the clerk may widen but not
// edit; `centredHeader`: the captions centred.
void layListColumns(ui::FlexGrid *grid, const ListColumn *columns, int count, bool centredHeader);

// Appends a row per record: its number in the first column, then each
// column's field, amounts and points ("Amount", "SumJf" in the key) as
// money. `afterRow` may mark the row from its record.
void fillNumberedRows(ui::FlexGrid *grid, db::Recordset &rs,
                      const std::function<void(int row, db::Recordset &record)> &afterRow = {});

}  // namespace zq::vip
