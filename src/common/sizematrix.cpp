#include "common/sizematrix.h"

#include "db/connection.h"
#include "db/recordset.h"
#include "ui/flexgrid.h"
#include "vb/vb.h"

#include <algorithm>

namespace zq::common {

namespace {

QString matrixAmountText(Currency v) { return vb::Format(v.toVariant(), QStringLiteral("#,0.00")); }

struct Sums {
    Currency qty, amount, retail;
    std::vector<std::pair<const char *, Currency>> more;
    void add(const MatrixRecord &r)
    {
        qty += r.qty;
        amount += r.amount;
        retail += r.retailAmount;
        for (const auto &[key, v] : r.sums) {
            auto it = std::find_if(more.begin(), more.end(), [&](const auto &m) { return qstrcmp(m.first, key) == 0; });
            if (it == more.end())
                more.emplace_back(key, v);
            else
                it->second += v;
        }
    }
    bool zero() const
    {
        return qty.isZero() && amount.isZero() && retail.isZero()
               && std::all_of(more.begin(), more.end(), [](const auto &m) { return m.second.isZero(); });
    }
};

class MatrixFiller {
public:
    MatrixFiller(ui::FlexGrid &grid, const SizeHeader &header, bool showCost, const MatrixOptions &options)
        : g(grid), h(header), showCost(showCost), o(options), colors(options.colors),
          colColor(grid.ColIndex(QStringLiteral("FColor"))), colQty(grid.ColIndex(QString::fromLatin1(options.qtyKey))),
          colAmount(grid.ColIndex(QStringLiteral("FAmount"))),
          colRetail(grid.ColIndex(QStringLiteral("FRetailAmount")))
    {
    }

    Currency run(const std::vector<MatrixRecord> &records)
    {
        for (const MatrixRecord &r : records) {
            if (started && r.item == item) {
                if (r.row != row) {
                    closeRow();
                    startRow(r);
                    ++itemRows;
                }
            } else {
                if (started) {
                    closeRow();
                    if (o.itemSubtotals && itemRows >= o.subtotalFromRows) subtotal(false);
                }
                started = true;
                itemRows = 1;
                item = r.item;
                itemSums = {};
                itemSizes.clear();
                startRow(r);
            }
            addRecord(r);
        }
        if (!started) return {};
        closeRow();
        if (o.itemSubtotals && itemRows >= o.subtotalFromRows) subtotal(true);
        if (o.totalWhenRows || !total.zero()) totalRow();
        return total.qty;
    }

private:
    void startRow(const MatrixRecord &r)
    {
        g.setRows(g.Rows() + 1);
        const int at = g.Rows() - 1;
        for (const auto &[key, text] : r.cells) {
            const int col = g.ColIndex(QString::fromLatin1(key));
            if (col >= 0) g.setTextMatrix(at, col, text);
        }
        row = r.row;
        // A group without a header row places no size: another group's
        // names would stand over its quantities.
        headerRow = h.headerRow.value(r.sizeId, -1);
        rowSums = {};
    }

    void addRecord(const MatrixRecord &r)
    {
        const int at = g.Rows() - 1;
        if (r.sizeId != 0 && !r.size.isNull() && headerRow >= 0) {
            // A size the group's header lacks still counts, without a cell.
            const int col = sizeColumn(g, headerRow, colColor + 1, colQty, r.size.toString());
            if (col >= 0) {
                const QString held = g.TextMatrix(at, col);
                const Currency cell = held.isEmpty() ? Currency() : Currency::fromString(held);
                g.setTextMatrix(at, col, (cell + r.qty).toString());
                itemSizes[col] += r.qty;
            }
        }
        rowSums.add(r);
        itemSums.add(r);
        total.add(r);
    }

    void writeSums(int at, const Sums &s)
    {
        if (!s.qty.isZero()) g.setTextMatrix(at, colQty, s.qty.toString());
        if (showCost && colAmount >= 0 && !s.amount.isZero()) g.setTextMatrix(at, colAmount, matrixAmountText(s.amount));
        if (o.showRetail && colRetail >= 0 && !s.retail.isZero()) g.setTextMatrix(at, colRetail, matrixAmountText(s.retail));
        for (const auto &[key, v] : s.more) {
            const int col = g.ColIndex(QString::fromLatin1(key));
            if (col >= 0 && !v.isZero()) g.setTextMatrix(at, col, matrixAmountText(v));
        }
    }

    // Every sum that is not zero shows, also when the quantities cancel out.
    void closeRow()
    {
        writeSums(g.Rows() - 1, rowSums);
        rowSums = {};
    }

    void subtotal(bool last)
    {
        const int above = g.Rows() - 1;
        g.setRows(g.Rows() + 1);
        const int at = g.Rows() - 1;
        if (o.subtotalLabelKey) {
            const int col = g.ColIndex(QString::fromLatin1(o.subtotalLabelKey));
            g.setTextMatrix(at, col, g.TextMatrix(above, col) + QStringLiteral("(小计)"));
        } else if (last) {
            g.setTextMatrix(at, colColor, QStringLiteral("(小计)"));
        } else {
            const int colNo = g.ColIndex(QStringLiteral("FProductNo"));
            g.setTextMatrix(at, colNo, g.TextMatrix(above, colNo) + QStringLiteral("(小计)"));
        }
        for (const char *key : o.subtotalCopyKeys) {
            const int col = g.ColIndex(QString::fromLatin1(key));
            if (col >= 0) g.setTextMatrix(at, col, g.TextMatrix(above, col));
        }
        for (auto it = itemSizes.cbegin(); o.subtotalSizes && it != itemSizes.cend(); ++it)
            if (!it.value().isZero()) g.setTextMatrix(at, it.key(), it.value().toString());
        writeSums(at, itemSums);
        g.setCellBackColor(at, 0, at, g.Cols() - 1, last ? colors.lastSubtotal : colors.runningSubtotal);
    }

    void totalRow()
    {
        g.setRows(g.Rows() + 1);
        const int at = g.Rows() - 1;
        const int captionCol = o.totalCaptionKey ? g.ColIndex(QString::fromLatin1(o.totalCaptionKey)) : 0;
        g.setTextMatrix(at, std::max(captionCol, 0), QStringLiteral("合计"));
        g.setTextMatrix(at, colQty, total.qty.toString());
        if (showCost && colAmount >= 0) g.setTextMatrix(at, colAmount, matrixAmountText(total.amount));
        if (o.showRetail && colRetail >= 0) g.setTextMatrix(at, colRetail, matrixAmountText(total.retail));
        for (const auto &[key, v] : total.more) {
            const int col = g.ColIndex(QString::fromLatin1(key));
            QString pattern = QStringLiteral("#,0.00");
            for (const auto &[k, f] : o.totalFormats)
                if (qstrcmp(k, key) == 0) pattern = f;
            if (col >= 0) g.setTextMatrix(at, col, vb::Format(v.toVariant(), pattern));
        }
        g.setCellBackColor(at, 0, at, g.Cols() - 1, colors.total);
    }

    ui::FlexGrid &g;
    const SizeHeader &h;
    const bool showCost;
    const MatrixOptions &o;
    const MatrixColors &colors;
    const int colColor, colQty, colAmount, colRetail;
    bool started = false;
    QString item, row;
    int headerRow = 0;
    int itemRows = 0;
    Sums rowSums, itemSums, total;
    QMap<int, Currency> itemSizes;
};

}  // namespace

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

QString SizeHeader::mapText() const
{
    QString text;
    for (auto it = headerRow.cbegin(); it != headerRow.cend(); ++it)
        text += QStringLiteral("%1|%2;").arg(it.key()).arg(it.value());
    return text;
}

SizeHeader buildSizeHeader(ui::FlexGrid &grid, int firstSizeCol, const std::vector<SizeName> &sizes, int sizeWidth)
{
    SizeHeader header;
    grid.setRows(0);
    grid.setFixedRows(0);
    grid.setCols(firstSizeCol);
    int col = firstSizeCol;
    bool first = true;
    int lastGroup = 0;
    for (const SizeName &s : sizes) {
        if (first || s.groupId != lastGroup) {
            first = false;
            lastGroup = s.groupId;
            grid.setRows(grid.Rows() + 1);
            grid.setFixedRows(grid.Rows());
            header.headerRow.insert(s.groupId, grid.Rows() - 1);
            col = firstSizeCol;
        }
        if (col >= grid.Cols()) grid.setCols(col + 1);
        grid.setTextMatrix(grid.Rows() - 1, col, s.size);
        grid.setColAlignment(col, ui::FlexGrid::AlignCenterCenter);
        grid.setColWidth(col, sizeWidth);
        header.sizeColumns = std::max(header.sizeColumns, col - firstSizeCol + 1);
        ++col;
    }
    if (grid.Rows() == 0) {
        grid.setRows(1);
        grid.setFixedRows(1);
    }
    return header;
}

SizeHeader buildMatrixColumns(ui::FlexGrid &grid, const QStringList &lead, const std::vector<SizeName> &sizes,
                              const std::vector<TailColumn> &tail, int sizeWidth)
{
    const int leadCols = int(lead.size());
    SizeHeader header = buildSizeHeader(grid, leadCols, sizes, sizeWidth);
    for (const TailColumn &t : tail) {
        grid.setCols(grid.Cols() + 1);
        const int col = grid.Cols() - 1;
        grid.setColKey(col, QString::fromLatin1(t.key));
        grid.setColAlignment(col, t.align);
        if (t.width > 0) grid.setColWidth(col, t.width);
    }
    const int firstTail = grid.Cols() - int(tail.size());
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

int sizeColumn(const ui::FlexGrid &grid, int headerRow, int fromCol, int toCol, const QString &size)
{
    for (int c = fromCol; c < toCol; ++c) {
        if (grid.TextMatrix(headerRow, c) == size) return c;
    }
    return -1;
}

Currency fillSizeMatrix(ui::FlexGrid &grid, const SizeHeader &header, const std::vector<MatrixRecord> &records,
                        bool showCost, const MatrixColors &colors)
{
    MatrixOptions options;
    options.colors = colors;
    return MatrixFiller(grid, header, showCost, options).run(records);
}

Currency fillSizeMatrix(ui::FlexGrid &grid, const SizeHeader &header, const std::vector<MatrixRecord> &records,
                        bool showCost, const MatrixOptions &options)
{
    return MatrixFiller(grid, header, showCost, options).run(records);
}

}  // namespace zq::common
