/*
 * Builds a grid whose columns are sizes and fills it from a flat list of records, one grid row per
 * run of records with the same item and row. Size names, read group by group, become stacked
 * header rows over shared columns, and the resulting map from group to header row is what later
 * places each quantity. Filling is one forward pass: records add into the open row, a closed row
 * adds into its item and the grand total, and subtotal and total rows follow. Columns are found by
 * key, so the header and its keys must be in place before filling.
 */
#include "common/sizematrix.h"
#include "common/money.h"

#include "db/connection.h"
#include "db/recordset.h"
#include "ui/flexgrid.h"
#include "vb/vb.h"

#include <algorithm>
#include <limits>

namespace zq::common {

namespace {


// The running figures of one row, one item or the whole grid. The keys in `more` are compared by
// content but held as bare pointers, so the text behind them must outlive these sums.
struct Sums {
    // `given`: the quantity of records not sold.
    Currency qty, given, amount, retail;
    std::vector<std::pair<const char *, Currency>> more;
    std::vector<Currency> parts;
    void add(const MatrixRecord &r)
    {
        (r.sold ? qty : given) += r.qty;
        // Money counts whether or not the record was sold; only the quantity is split between
        // `qty` and `given`.
        amount += r.amount;
        retail += r.retailAmount;
        addParts(r.parts);
        for (const auto &[key, v] : r.sums) addMore(key, v);
    }
    void add(const Sums &s)
    {
        qty += s.qty;
        given += s.given;
        amount += s.amount;
        retail += s.retail;
        addParts(s.parts);
        for (const auto &[key, v] : s.more) addMore(key, v);
    }
    // Adds a zero first, so the entry exists and the search cannot fail. The reference points into
    // a vector: a later addMore with a new key may move it, so use it at once.
    Currency &moreOf(const char *key)
    {
        addMore(key, Currency());
        return std::find_if(more.begin(), more.end(), [key](const auto &m) { return qstrcmp(m.first, key) == 0; })->second;
    }
    void addParts(const std::vector<Currency> &p)
    {
        // Grows to the longest list seen; a shorter list leaves the later parts as they are.
        if (parts.size() < p.size()) parts.resize(p.size());
        for (size_t i = 0; i < p.size(); ++i) parts[i] += p[i];
    }
    void addMore(const char *key, const Currency &v)
    {
        auto it = std::find_if(more.begin(), more.end(), [key](const auto &m) { return qstrcmp(m.first, key) == 0; });
        if (it == more.end())
            more.emplace_back(key, v);
        else
            it->second += v;
    }
    // True also when figures cancel out, such as a sale of 5 and a return of 5 with equal amounts.
    bool zero() const
    {
        return qty.isZero() && given.isZero() && amount.isZero() && retail.isZero()
               && std::all_of(more.begin(), more.end(), [](const auto &m) { return m.second.isZero(); })
               && std::all_of(parts.begin(), parts.end(), [](const Currency &v) { return v.isZero(); });
    }
};

// Serves one filling only: the sums and the open row carry over from record to record and are not
// reset at the end.
class MatrixFiller {
public:
    MatrixFiller(ui::FlexGrid &grid, const SizeHeader &header, bool showCost, const MatrixOptions &options)
        : g(grid), h(header), showCost(showCost), o(options), colors(options.colors),
          colColor(grid.ColIndex(QStringLiteral("FColor"))), colQty(grid.ColIndex(QString::fromLatin1(options.qtyKey))),
          colGiven(options.givenQtyKey ? grid.ColIndex(QString::fromLatin1(options.givenQtyKey)) : -1),
          colAmount(grid.ColIndex(QStringLiteral("FAmount"))),
          colRetail(grid.ColIndex(QStringLiteral("FRetailAmount"))),
          colPrice(options.averagePriceKey ? grid.ColIndex(QString::fromLatin1(options.averagePriceKey)) : -1)
    {
        // A key without a column keeps its place as a negative entry, so that index i here still
        // matches part i of a record.
        for (const char *key : options.partKeys) partCols.push_back(grid.ColIndex(QString::fromLatin1(key)));
    }

    // Records of one item, and within it of one row, must stand next to each other; an item that
    // comes back later opens a new block with its own subtotal. Returns the sold quantity only,
    // without the given one.
    Currency run(const std::vector<MatrixRecord> &records)
    {
        for (const MatrixRecord &r : records) {
            // `started` keeps a first record with an empty item from passing as the continuation
            // of the equally empty initial `item`.
            if (started && r.item == item) {
                if (r.row != row) {
                    closeRow();
                    startRow(r);
                    ++itemRows;
                }
            } else {
                if (started) {
                    // The row is closed before the subtotal, since closing is what adds it to
                    // `itemSums`, and it writes to the grid's last row, which the subtotal would
                    // otherwise have become.
                    closeRow();
                    if (itemRows >= subtotalFromRows()) subtotal(false);
                }
                // Each item's rows are cut to add up to its own sum.
                if (o.subtotals != Subtotals::None) running = {};
                started = true;
                itemRows = 1;
                item = r.item;
                itemSums = {};
                itemSizes.clear();
                startRow(r);
            }
            addRecord(r);
        }
        if (!started) {
            // An empty list gets a total row under this option only. With records, UnderAnyRows
            // writes one even if all is zero, and the other options only when some sum is not.
            if (o.total == MatrixOptions::TotalRow::UnlessZeroOrEmpty) totalRow();
            return {};
        }
        closeRow();
        if (itemRows >= subtotalFromRows()) subtotal(true);
        if (o.total == MatrixOptions::TotalRow::UnderAnyRows || !total.zero()) totalRow();
        return total.qty;
    }

private:
    using Subtotals = MatrixOptions::Subtotals;

    // How many rows an item needs for a subtotal; none without subtotals.
    int subtotalFromRows() const
    {
        // By default an item with a single row gets no subtotal, which would only repeat that row;
        // per bill even one row gets it.
        switch (o.subtotals) {
        case Subtotals::None: return std::numeric_limits<int>::max();
        case Subtotals::PerBill: return 1;
        default: return 2;
        }
    }

    void startRow(const MatrixRecord &r)
    {
        g.setRows(g.Rows() + 1);
        const int at = g.Rows() - 1;
        for (const auto &[key, text] : r.cells) {
            const int col = g.ColIndex(QString::fromLatin1(key));
            // Texts for columns this grid lacks are dropped.
            if (col >= 0) g.setTextMatrix(at, col, text);
        }
        row = r.row;
        // A group without a header row places no size: another group's
        // names would stand over its quantities.
        headerRow = h.headerRow.value(r.sizeId, -1);
        rowSums = {};
    }

    // Places the record by the header row its grid row was opened with, so all records of one row
    // must be of the same size group. Records without a size group or size count in the sums but
    // get no cell.
    void addRecord(const MatrixRecord &r)
    {
        const int at = g.Rows() - 1;
        if (r.sizeId != 0 && !r.size.isNull() && headerRow >= 0) {
            // A size the group's header lacks still counts, without a cell.
            const int col = sizeColumn(g, headerRow, colColor + 1, colQty, r.size.toString());
            if (col >= 0) {
                // Cells add: two records of one size (colours apart only
                // by blanks) both show.
                addToCell(at, col, r.qty);
                // The size's first column holds the quantity and the parts follow to its right, so
                // the header needs one more column per size than there are parts.
                for (size_t i = 0; i < r.parts.size() && i < partCols.size(); ++i)
                    addToCell(at, col + 1 + int(i), r.parts[i]);
            }
        }
        rowSums.add(r);
    }

    void addToCell(int at, int col, const Currency &v)
    {
        // Kept by grid column for the item's subtotal, before the return below; a zero entry does
        // no harm, as the subtotal skips it.
        itemSizes[col] += v;
        // Figures side by side leave a zero out of sight.
        if (!partCols.empty() && v.isZero()) return;
        // The cell's own text is the running sum, so it must stay a plain number that fromString
        // reads back.
        const QString held = g.TextMatrix(at, col);
        const Currency cell = held.isEmpty() ? Currency() : Currency::fromString(held);
        g.setTextMatrix(at, col, (cell + v).toString());
    }

    // Zero sums are left unwritten, so a text the record itself put in that cell stays. The price
    // is left out on subtotals.
    void writeSums(int at, const Sums &s, bool withPrice = true)
    {
        if (!s.qty.isZero()) g.setTextMatrix(at, colQty, s.qty.toString());
        if (colGiven >= 0 && !s.given.isZero()) g.setTextMatrix(at, colGiven, s.given.toString());
        for (size_t i = 0; i < s.parts.size() && i < partCols.size(); ++i)
            if (partCols[i] >= 0 && !s.parts[i].isZero()) g.setTextMatrix(at, partCols[i], s.parts[i].toString());
        // Divides the amount as it stands after any cut to cents; the quantity test also guards
        // the division.
        if (withPrice && showCost && colPrice >= 0 && !s.qty.isZero())
            g.setTextMatrix(at, colPrice, moneyText(s.amount / s.qty));
        if (showCost && colAmount >= 0 && !s.amount.isZero()) g.setTextMatrix(at, colAmount, moneyText(s.amount));
        if (o.showRetail && colRetail >= 0 && !s.retail.isZero()) g.setTextMatrix(at, colRetail, moneyText(s.retail));
        for (const auto &[key, v] : s.more) {
            const int col = g.ColIndex(QString::fromLatin1(key));
            if (col >= 0 && !v.isZero()) g.setTextMatrix(at, col, moneyText(v));
        }
    }

    // Every sum that is not zero shows, also when the quantities cancel out.
    // The row's sums go into its item's and the total's once it is whole.
    void closeRow()
    {
        // Must come before the cut, which changes `rowSums` in place. The item and the total take
        // the cut figures, so a subtotal equals the rows shown above it.
        exactTotal.add(rowSums);
        if (o.rowsAddUp) cutToCents(rowSums);
        writeSums(g.Rows() - 1, rowSums);
        itemSums.add(rowSums);
        total.add(rowSums);
        rowSums = {};
    }

    // A row's amounts in cents: the running sum up to it rounded less the
    // running sum before it rounded, so an item's rows add up to its exact
    // sum rounded (or, without subtotals, all rows to the total's).
    void cutToCents(Sums &s)
    {
        // Three rows of 1.005 run to 1.005, 2.01 and 3.015, rounded 1.01, 2.01 and 3.02, so they
        // show 1.01, 1.00 and 1.01. That adds up to 3.02, where rounding each alone would give
        // 3.03.
        auto cut = [](Currency &v, Currency &run) {
            const Currency before = run.roundHalfAwayFromZero(2);
            run += v;
            v = run.roundHalfAwayFromZero(2) - before;
        };
        cut(s.amount, running.amount);
        cut(s.retail, running.retail);
        for (auto &[key, v] : s.more) cut(v, running.moreOf(key));
    }

    // Call only after closeRow, with the item's last row still the grid's last: the label is
    // copied from it. Totals per size are written for items but not for bills.
    void subtotal(bool last)
    {
        const int above = g.Rows() - 1;
        g.setRows(g.Rows() + 1);
        const int at = g.Rows() - 1;
        const bool perBill = o.subtotals == Subtotals::PerBill;
        // Every subtotal, the last too, names what it sums: "(小计)" alone
        // under 颜色 read as a colour's.
        const int colLabel = g.ColIndex(perBill ? QStringLiteral("FBillNo") : QStringLiteral("FProductNo"));
        g.setTextMatrix(at, colLabel, g.TextMatrix(above, colLabel) + QStringLiteral("(小计)"));
        if (perBill) {
            if (const int colId = g.ColIndex(QStringLiteral("FInterID")); colId >= 0)
                g.setTextMatrix(at, colId, g.TextMatrix(above, colId));
        } else {
            for (auto it = itemSizes.cbegin(); it != itemSizes.cend(); ++it)
                if (!it.value().isZero()) g.setTextMatrix(at, it.key(), it.value().toString());
        }
        writeSums(at, itemSums, false);
        g.setCellBackColor(at, 0, at, g.Cols() - 1, last ? colors.lastSubtotal : colors.runningSubtotal);
    }

    void totalRow()
    {
        // The rows' amounts were cut item by item: the total is the exact
        // sum's, as other reports show it, not the sum of the cut rows.
        if (o.rowsAddUp) {
            // Quantities and parts are never cut, so they need no replacing.
            total.amount = exactTotal.amount;
            total.retail = exactTotal.retail;
            total.more = exactTotal.more;
        }
        g.setRows(g.Rows() + 1);
        const int at = g.Rows() - 1;
        // Without a caption key, or with one the grid lacks, the caption goes into the first
        // column.
        const int captionCol = o.totalCaptionKey ? g.ColIndex(QString::fromLatin1(o.totalCaptionKey)) : 0;
        g.setTextMatrix(at, std::max(captionCol, 0), QStringLiteral("合计"));
        // Unlike in the other rows, a zero is written here, and a part that no record carried
        // shows as zero too.
        g.setTextMatrix(at, colQty, total.qty.toString());
        if (colGiven >= 0 && !total.given.isZero()) g.setTextMatrix(at, colGiven, total.given.toString());
        for (size_t i = 0; i < partCols.size(); ++i)
            if (partCols[i] >= 0)
                g.setTextMatrix(at, partCols[i], (i < total.parts.size() ? total.parts[i] : Currency()).toString());
        if (showCost && colPrice >= 0 && !total.qty.isZero())
            g.setTextMatrix(at, colPrice, vb::Format((total.amount / total.qty).toVariant(), QStringLiteral("0.00")));
        if (showCost && colAmount >= 0) g.setTextMatrix(at, colAmount, moneyText(total.amount));
        if (o.showRetail && colRetail >= 0) g.setTextMatrix(at, colRetail, moneyText(total.retail));
        for (const auto &[key, v] : total.more) {
            const int col = g.ColIndex(QString::fromLatin1(key));
            QString pattern = QStringLiteral("#,0.00");
            // Without a format of its own a sum keeps the default pattern; if a key is listed
            // twice, the last one counts.
            for (const auto &[k, f] : o.totalFormats)
                if (qstrcmp(k, key) == 0) pattern = f;
            if (col >= 0) g.setTextMatrix(at, col, vb::Format(v.toVariant(), pattern));
        }
        g.setCellBackColor(at, 0, at, g.Cols() - 1, colors.total);
    }

    // Grid, header and options are references, and `colors` points into the options, so all must
    // outlive the filler.
    ui::FlexGrid &g;
    const SizeHeader &h;
    const bool showCost;
    const MatrixOptions &o;
    const MatrixColors &colors;
    const int colColor, colQty, colGiven, colAmount, colRetail, colPrice;
    std::vector<int> partCols;
    bool started = false;
    QString item, row;
    // Header row of the open row's size group, -1 when the group has none.
    int headerRow = 0;
    int itemRows = 0;
    Sums rowSums, itemSums, total;
    Sums running;   // the exact sums of the item's rows so far (MatrixOptions::rowsAddUp)
    Sums exactTotal;   // the rows' sums before any cut
    // The item's quantities by grid column, part columns included.
    QMap<int, Currency> itemSizes;
};

}  // namespace

// Both orders sort by group first, because buildSizeHeader starts a new header row at each change
// of group; a group split in two would get two rows, and the map would keep only one.
std::vector<SizeName> readSizeGroups(db::Connection &cn, SizeOrder order)
{
    auto groups = cn.OpenRecordset(order == SizeOrder::ByName
                                       ? QStringLiteral("select FParentID, FSize from tmp_SizeGroup order by FParentID, FSize")
                                       : QStringLiteral("select FParentID, FSize from tmp_SizeGroup order by FParentID, FNumber, FSize"));
    std::vector<SizeName> sizes;
    for (; !groups->Eof(); groups->MoveNext())
        sizes.push_back({groups->Fields("FParentID").toInt(), groups->Fields("FSize").toString()});
    return sizes;
}

// One "group|row;" for each group: group 3 in header row 0 gives "3|0;".
QString SizeHeader::mapText() const
{
    QString text;
    for (auto it = headerRow.cbegin(); it != headerRow.cend(); ++it)
        text += QStringLiteral("%1|%2;").arg(it.key()).arg(it.value());
    return text;
}

// Discards the grid's rows and size columns and lays them out anew. Each group starts again at
// `firstSizeCol`, so groups share columns: S, M and then 36, 37, 38 without parts take two rows
// over three columns, and `sizeColumns` is 3.
SizeHeader buildSizeHeader(ui::FlexGrid &grid, int firstSizeCol, const std::vector<SizeName> &sizes, int sizeWidth,
                           const std::vector<SizePart> &parts)
{
    const int span = std::max(int(parts.size()), 1);
    SizeHeader header;
    grid.setRows(0);
    grid.setFixedRows(0);
    grid.setCols(firstSizeCol);
    int col = firstSizeCol;
    bool first = true;
    int lastGroup = 0;
    for (const SizeName &s : sizes) {
        // `first` is needed because a first group with id 0 would equal the initial `lastGroup`
        // and get no row.
        if (first || s.groupId != lastGroup) {
            first = false;
            lastGroup = s.groupId;
            grid.setRows(grid.Rows() + 1);
            grid.setFixedRows(grid.Rows());
            header.headerRow.insert(s.groupId, grid.Rows() - 1);
            col = firstSizeCol;
        }
        // Columns grow by a whole size at a time, so an existing column always has its full span.
        // With parts, a shared column is keyed by the size that first reached it: above, the third
        // would be keyed by 38, the first by S.
        if (col >= grid.Cols()) {
            grid.setCols(col + span);
            for (size_t p = 0; p < parts.size(); ++p)
                grid.setColKey(col + int(p), QStringLiteral("F_") + s.size + parts[p].keySuffix);
        }
        for (int c = col; c < col + span; ++c) {
            grid.setTextMatrix(grid.Rows() - 1, c, s.size);
            grid.setColAlignment(c, ui::FlexGrid::AlignCenterCenter);
            grid.setColWidth(c, sizeWidth);
        }
        col += span;
        header.sizeColumns = std::max(header.sizeColumns, col - firstSizeCol);
    }
    // Added below all group rows, so the row numbers already in the map stay valid.
    if (!parts.empty() && grid.Rows() > 0) {
        // The parts' captions under every size.
        grid.setRows(grid.Rows() + 1);
        grid.setFixedRows(grid.Rows());
        // With three parts, the fifth size column has offset 4, and 4 % 3 picks the second
        // caption.
        for (int c = firstSizeCol; c < grid.Cols(); ++c)
            grid.setTextMatrix(grid.Rows() - 1, c, parts[size_t((c - firstSizeCol) % span)].caption);
    }
    // Without any sizes one fixed row is still needed to hold the other columns' captions.
    if (grid.Rows() == 0) {
        grid.setRows(1);
        grid.setFixedRows(1);
    }
    return header;
}

// Puts the lead columns before the sizes and the tail after them. Only the tail gets keys here,
// while filling looks up FColor by key as well.
SizeHeader buildMatrixColumns(ui::FlexGrid &grid, const QStringList &lead, const std::vector<SizeName> &sizes,
                              const std::vector<TailColumn> &tail, int sizeWidth, const std::vector<SizePart> &parts)
{
    const int leadCols = int(lead.size());
    SizeHeader header = buildSizeHeader(grid, leadCols, sizes, sizeWidth, parts);
    for (const TailColumn &t : tail) {
        grid.setCols(grid.Cols() + 1);
        const int col = grid.Cols() - 1;
        grid.setColKey(col, QString::fromLatin1(t.key));
        grid.setColAlignment(col, t.align);
        // A width of zero or less leaves the column's width as it is.
        if (t.width > 0) grid.setColWidth(col, t.width);
    }
    const int firstTail = grid.Cols() - int(tail.size());
    // Captions are repeated in every fixed row so that equal neighbours can merge into one tall
    // cell; a size name repeated over its parts merges sideways in the same way.
    for (int row = 0; row < grid.FixedRows(); ++row) {
        for (int c = 0; c < leadCols; ++c) grid.setTextMatrix(row, c, lead[c]);
        for (size_t i = 0; i < tail.size(); ++i) grid.setTextMatrix(row, firstTail + int(i), tail[i].caption);
    }
    grid.setCellAlignment(0, 0, grid.FixedRows() - 1, grid.Cols() - 1, ui::FlexGrid::AlignCenterCenter);
    grid.setMergeCells(ui::FlexGrid::MergeFixedOnly);
    for (int row = 0; row < grid.FixedRows(); ++row) grid.setMergeRow(row, true);
    for (int c = 0; c < grid.Cols(); ++c) grid.setMergeCol(c, true);
    return header;
}

// Exact text match, with `toCol` itself excluded. Where a size spans several parts its name stands
// in each of their columns, and the first, the quantity's, is returned; -1 when absent.
int sizeColumn(const ui::FlexGrid &grid, int headerRow, int fromCol, int toCol, const QString &size)
{
    for (int c = fromCol; c < toCol; ++c) {
        if (grid.TextMatrix(headerRow, c) == size) return c;
    }
    return -1;
}

// Appends below the rows already there, so a second call adds to the grid instead of replacing its
// contents.
Currency fillSizeMatrix(ui::FlexGrid &grid, const SizeHeader &header, const std::vector<MatrixRecord> &records,
                        bool showCost, const MatrixOptions &options)
{
    return MatrixFiller(grid, header, showCost, options).run(records);
}

}  // namespace zq::common
