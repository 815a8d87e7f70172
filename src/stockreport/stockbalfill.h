#pragma once
// The stock balance grid: its columns around the size matrix and the fill
// of one row per product, store and colour, with item subtotals and a grand
// total: the rows' amounts cut to cents so that they add up to the subtotals
// and to the total of the exact figures.

#include "core/currency.h"
#include "stockreport/sizematrix.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace zq::ui { class FlexGrid; }

namespace zq::stockreport::Internal {

// One row of the stock balance query.
struct StockBalRecord {
    QString stock, productNo, number, name, color, pp, shortName;
    QVariant purYear;   // null: none
    int sizeId = 0;     // the product's size group; 0 without sizes
    QVariant size;      // size name; null without sizes
    Currency qty, amount, retailAmount;
    QVariant price, retailPrice;   // null: unknown (or not to be shown)
};

// Sets the eight product columns and their captions (the grid as loaded).
void initStockBalColumns(ui::FlexGrid &grid);

// Lays out the header rows and the columns after the sizes; priceIndex 0
// captions the cost columns as purchase price, 1 as average cost.
SizeHeader buildStockBalColumns(ui::FlexGrid &grid, const std::vector<SizeName> &sizes, int priceIndex,
                                int sizeWidth);

// Fills the rows. Without `showCost` the cost price and amount cells stay
// empty on every row.
void fillStockBal(ui::FlexGrid &grid, const SizeHeader &header, const std::vector<StockBalRecord> &records,
                  bool showCost, bool showRetail = true);

}  // namespace zq::stockreport::Internal
