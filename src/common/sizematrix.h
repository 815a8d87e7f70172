#pragma once
// The size matrix of the stock grids (the stock reports, the counter's stock
// query): one header row per size group (ascending group id), that group's
// size names in the columns from the first size column on, the look-up of a
// size's column in a row, and the fill of the rows under it with item
// subtotals and a grand total.

#include "core/currency.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

namespace zq::db { class Connection; }
namespace zq::ui { class FlexGrid; }

namespace zq::common {

struct SizeName {
    int groupId = 0;
    QString size;
};

// The size groups a stock procedure left in tmp_SizeGroup on `cn` (the
// connection's own table, so read on the one that ran it), by group and
// within a group by the sizes' order, or by their names.
enum class SizeOrder { ByNumber, ByName };
std::vector<SizeName> readSizeGroups(db::Connection &cn, SizeOrder order = SizeOrder::ByNumber);

struct SizeHeader {
    QMap<int, int> headerRow;   // size group id -> its header row
    int sizeColumns = 0;        // the most sizes of one group
    // "12|0;15|1;": group id, its header row, one entry per group.
    QString mapText() const;
    int rowOf(int groupId) const { return headerRow.value(groupId, 0); }
};

// Several figures side by side under each size (ordered, received, open):
// each part's caption, written in a last header row under the size names,
// and the end of its column's key ("F_" + size + keySuffix).
struct SizePart {
    QString caption;
    QString keySuffix;
};

// Empties the grid to `firstSizeCol` columns, lays one fixed header row per
// group (at least one) and the sizes from `firstSizeCol` on, each column
// centred and `sizeWidth` twips wide. Sizes come ordered by group. With
// `parts`, each size takes one column per part, its name over all of them,
// and a further header row carries the parts' captions.
SizeHeader buildSizeHeader(ui::FlexGrid &grid, int firstSizeCol, const std::vector<SizeName> &sizes,
                           int sizeWidth, const std::vector<SizePart> &parts = {});

// A column after the sizes: key, caption, alignment and width in twips.
struct TailColumn {
    const char *key;
    QString caption;
    int align;
    int width;
};

// The size header (buildSizeHeader) between the `lead.size()` columns the
// grid already has and the `tail` columns it appends; every header row
// carries the lead and tail captions, fixed cells centred and merged.
SizeHeader buildMatrixColumns(ui::FlexGrid &grid, const QStringList &lead, const std::vector<SizeName> &sizes,
                              const std::vector<TailColumn> &tail, int sizeWidth,
                              const std::vector<SizePart> &parts = {});

// The first column in [fromCol, toCol) whose caption in `headerRow` is
// `size`; -1 when none.
int sizeColumn(const ui::FlexGrid &grid, int headerRow, int fromCol, int toCol, const QString &size);

// One record of a size-matrix query: a size's figures of one grid row.
struct MatrixRecord {
    QString item;   // the rows of one item share a subtotal
    QString row;    // within an item, a new value starts a new row
    std::vector<std::pair<const char *, QString>> cells;   // column key, text: written when the row starts
    int sizeId = 0;   // the item's size group; 0 without sizes
    QVariant size;    // size name; null without sizes
    Currency qty, amount, retailAmount;
    // False for a record given, not sold (a gift, goods for points): its
    // quantity is no part of the quantity column and its sums, but of
    // MatrixOptions::givenQtyKey's; its size cell still shows it.
    bool sold = true;
    // Further summed columns (key, value), shown "#,0.00" like the amounts.
    std::vector<std::pair<const char *, Currency>> sums;
    // With MatrixOptions::partKeys: the size's further figures, in the
    // columns right of its first (which takes `qty`), one per part key.
    std::vector<Currency> parts;
};

// Back colours (BGR) of the subtotal rows, the one after the last item
// apart, and of the total row.
struct MatrixColors {
    qint64 runningSubtotal = 0xF2F9F3;
    qint64 lastSubtotal = 0xF4FFFF;
    qint64 total = 0xFFFFC0;
};

// What differs between the grids that fill a size matrix. Start from the
// preset of the grid's kind and set what its columns name otherwise.
struct MatrixOptions {
    enum class Subtotals {
        None,
        // After every item of two rows or more: its style number + "(小计)",
        // the last item's "(小计)" in `FColor` alone.
        PerProduct,
        // The same, every subtotal labelled by its style number.
        PerProductLabelled,
        // After every bill (the item), from one row on: its `FBillNo` +
        // "(小计)", `FInterID` copied, sums only, no size cells.
        PerBill,
    };
    enum class TotalRow {
        UnlessZero,           // "合计" unless every sum is zero
        UnderAnyRows,         // under any rows, zero or not
        UnlessZeroOrEmpty,    // unless zero, and also under an empty result
    };

    // Stock and bill-summary grids: subtotals per product.
    static MatrixOptions products() { return {}; }
    // Order lines: subtotals per product, each labelled by its style number.
    static MatrixOptions orders()
    {
        MatrixOptions o;
        o.subtotals = Subtotals::PerProductLabelled;
        return o;
    }
    // Bill lines: subtotals per bill, a total under any rows.
    static MatrixOptions bills()
    {
        MatrixOptions o;
        o.subtotals = Subtotals::PerBill;
        o.total = TotalRow::UnderAnyRows;
        o.colors.runningSubtotal = o.colors.lastSubtotal;
        return o;
    }
    // Detail lines: no subtotals; "合计" under the style number, in blue.
    static MatrixOptions details()
    {
        MatrixOptions o;
        o.subtotals = Subtotals::None;
        o.total = TotalRow::UnderAnyRows;
        o.totalCaptionKey = "FProductNo";
        o.colors.total = 0xC0C0FF;
        return o;
    }

    Subtotals subtotals = Subtotals::PerProduct;
    TotalRow total = TotalRow::UnlessZero;
    const char *qtyKey = "FQty";            // the row's quantity; the size scan ends left of it
    const char *givenQtyKey = nullptr;      // the quantity given, not sold, where the grid has its column
    // Rows show their amounts cut to cents so that they add up to the exact
    // figures rounded: an item's rows to its own sum rounded (its subtotal,
    // the figure every other report shows for it) where items have
    // subtotals, else to the total's. The total is the exact sum rounded. A
    // row may then show a cent off its own figure rounded.
    bool rowsAddUp = false;
    const char *totalCaptionKey = nullptr;  // where "合计" goes; the first column when null
    bool showRetail = true;                 // false: the FRetailAmount cells stay empty (no right to see them)
    // Formats of further sums in the total row other than "#,0.00" (key, pattern).
    std::vector<std::pair<const char *, QString>> totalFormats;
    MatrixColors colors;
    // Sizes of several columns (buildSizeHeader with parts): the row's
    // column of each further figure of MatrixRecord::parts, summed like the
    // quantity; size cells then show only figures other than zero.
    std::vector<const char *> partKeys;
    // Where amount / quantity goes ("#,0.00"; "0.00" in the total row), in
    // rows and the total, not in subtotals; none when null.
    const char *averagePriceKey = nullptr;
};

// Appends the rows of `records` (ordered by item and row) under the header:
// each size's quantity in its column, the row's sums in `FQty`, `FAmount`
// and `FRetailAmount` (those of them the grid has); the subtotals and the
// "合计" row as `options` say, each summing the rows above it. A sum is
// written wherever it is not zero, also when the quantities cancel out. A size without a column in its group, or of
// a group without a header row, still counts in the row's sums and the
// totals. Without `showCost` the `FAmount` cells stay empty. Returns the
// grand total quantity.
Currency fillSizeMatrix(ui::FlexGrid &grid, const SizeHeader &header, const std::vector<MatrixRecord> &records,
                        bool showCost, const MatrixOptions &options = MatrixOptions::products());

}  // namespace zq::common
