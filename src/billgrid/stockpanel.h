#pragma once
// The stock panel beside a sale grid: the current line's product in every
// store, one row per store and colour and one column per size, and the
// line's colour list taken from those rows when the product gave none.

#include <QString>

namespace zq::ui { class FlexGrid; }

namespace zq::billgrid {

class LsBill;

struct StockPanelOptions {
    QString connString;
    int storeId = 0;      // the store of the window: its rows come first
    QString storeName;    // and are painted red
    // The line's size group opens the size columns, in size order, each
    // hidden until a quantity shows it; without it a column opens as a size
    // first turns up.
    bool groupSizeColumns = false;
    // The line to show; -1: the current one.
    int row = -1;
};

// Rebuilds `panel` for the current line of `lines`; a line without a
// product keeps the header row alone. A database failure raises zq::Error
// and leaves the panel as far as it got and the line's colour list as it was.
void ShowLineStock(ui::FlexGrid *panel, LsBill &lines, const StockPanelOptions &options);

}  // namespace zq::billgrid
