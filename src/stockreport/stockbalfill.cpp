/*
 * Prepares the stock balance grid and turns the query's records into the generic rows of the
 * shared size matrix. The product columns are set first, then the header and the columns around
 * the sizes, and the header that step returns is needed again for the fill. Merging records into
 * rows and summing them is left to the shared fill, which works from the item and row keys set
 * here.
 */
#include "stockreport/stockbalfill.h"
#include "common/money.h"

#include "ui/flexgrid.h"
#include "vb/vb.h"

namespace zq::stockreport::Internal {

namespace {

// The three arrays below are read by the same index up to this count, so a product column added or
// moved must change in all of them and here.
constexpr int stockBalSizeCol = 8;
const char *const productKeys[] = {"FNumber", "FName", "FShortName", "FPp", "FPurYear", "FStock", "FProductNo", "FColor"};
const char *const productCaptions[] = {"商品代码", "商品名称", "简称", "品牌", "采购年度", "仓库", "货号", "颜色"};
const int productWidths[] = {1000, 1400, 900, 900, 900, 1000, 1300, 800};

// An average cost shows the four decimals it is kept with where it has them.
QString priceText(const QVariant &v) { return common::priceText(Currency::fromVariant(v)); }
// A null or zero price gets no cell at all, so it shows as blank and not as 0.
bool shownPrice(const QVariant &v) { return !v.isNull() && !Currency::fromVariant(v).isZero(); }

// A row per product, store and colour (colours told apart without their
// trailing blanks).
MatrixRecord matrixRecord(const StockBalRecord &r, bool showCost)
{
    MatrixRecord m;
    m.item = r.number;
    // The separator keeps store and colour apart in the key: without it, store "A" with colour
    // "BC" and store "AB" with colour "C" would fall into one row.
    m.row = r.stock + QChar(0x1f) + r.color.trimmed();
    m.cells = {{"FProductNo", r.productNo}, {"FName", r.name}, {"FPp", r.pp}, {"FShortName", r.shortName},
               {"FStock", r.stock},         {"FColor", r.color}, {"FNumber", r.number}};
    if (!r.purYear.isNull()) m.cells.emplace_back("FPurYear", r.purYear.toString());
    if (shownPrice(r.retailPrice)) m.cells.emplace_back("FRetailPrice", priceText(r.retailPrice));
    if (showCost && shownPrice(r.price)) m.cells.emplace_back("FPrice", priceText(r.price));
    m.sizeId = r.sizeId;
    m.size = r.size;
    m.qty = r.qty;
    m.amount = r.amount;
    m.retailAmount = r.retailAmount;
    return m;
}

}  // namespace

// The column count must be set before the loops, which address columns by index. All 20 columns
// are aligned, but only the first eight get a key, caption and width here; the rest belong to the
// sizes and figures laid out later.
void initStockBalColumns(ui::FlexGrid &grid)
{
    grid.setRows(1);
    grid.setFixedRows(1);
    grid.setCols(20);
    grid.setFixedCols(0);
    grid.setRowHeight(-1, 280);
    for (int c = 0; c < grid.Cols(); ++c) grid.setColAlignment(c, ui::FlexGrid::AlignLeftCenter);
    for (int c = 0; c < stockBalSizeCol; ++c) {
        grid.setColKey(c, QString::fromLatin1(productKeys[c]));
        grid.setTextMatrix(0, c, QString::fromUtf8(productCaptions[c]));
        grid.setColWidth(c, productWidths[c]);
    }
}

// The lead captions come from the same array as the initial grid, so both layouts name the product
// columns alike. Any priceIndex other than 0 gives the average cost captions.
SizeHeader buildStockBalColumns(ui::FlexGrid &grid, const std::vector<SizeName> &sizes, int priceIndex, int sizeWidth)
{
    const bool average = priceIndex != 0;
    QStringList lead;
    for (const char *caption : productCaptions) lead << QString::fromUtf8(caption);
    return buildMatrixColumns(
        grid, lead, sizes,
        {{"FQty", QStringLiteral("库存数"), ui::FlexGrid::AlignCenterCenter, 800},
         {"Fprice", average ? QStringLiteral("平均价") : QStringLiteral("进价"), ui::FlexGrid::AlignRightCenter, 900},
         {"FAmount", average ? QStringLiteral("平均价金额") : QStringLiteral("进价金额"), ui::FlexGrid::AlignRightCenter,
          1300},
         {"FRetailPrice", QStringLiteral("零售价"), ui::FlexGrid::AlignRightCenter, 900},
         {"FRetailAmount", QStringLiteral("零售金额"), ui::FlexGrid::AlignRightCenter, 1300}},
        sizeWidth);
}

void fillStockBal(ui::FlexGrid &grid, const SizeHeader &header, const std::vector<StockBalRecord> &records,
                  bool showCost, bool showRetail)
{
    std::vector<MatrixRecord> rows;
    rows.reserve(records.size());
    // The cost amount is copied into the row whatever showCost says; only the price cell is held
    // back here. That is why the flag is also handed to the fill below.
    for (const StockBalRecord &r : records) rows.push_back(matrixRecord(r, showCost));
    auto options = common::MatrixOptions::products();
    options.showRetail = showRetail;
    // The rows a reader adds give the subtotal and total under them, and the
    // total stays the stock's value the ledger and the month close show.
    options.rowsAddUp = true;
    fillSizeMatrix(grid, header, rows, showCost, options);
}

}  // namespace zq::stockreport::Internal
