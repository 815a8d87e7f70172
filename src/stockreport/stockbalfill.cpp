#include "stockreport/stockbalfill.h"

#include "ui/flexgrid.h"
#include "vb/vb.h"

#include <QMap>

namespace zq::stockreport::Internal {

namespace {

constexpr int stockBalSizeCol = 8;
constexpr qint64 runningSubtotalColor = 0xF2F9F3;
constexpr qint64 lastSubtotalColor = 0xF4FFFF;
constexpr qint64 totalColor = 0xFFFFC0;
const char *const productKeys[] = {"FNumber", "FName", "FShortName", "FPp", "FPurYear", "FStock", "FProductNo", "FColor"};
const char *const productCaptions[] = {"商品代码", "商品名称", "简称", "品牌", "采购年度", "仓库", "货号", "颜色"};
const int productWidths[] = {1000, 1400, 900, 900, 900, 1000, 1300, 800};

QString amountText(Currency v) { return vb::Format(v.toVariant(), QStringLiteral("#,0.00")); }
QString priceText(const QVariant &v) { return vb::Format(v, QStringLiteral("0.00")); }

struct Sums {
    Currency qty, amount, retail;
    void add(const StockBalRecord &r)
    {
        qty += r.qty;
        amount += r.amount;
        retail += r.retailAmount;
    }
};

class StockBalFiller {
public:
    StockBalFiller(ui::FlexGrid &grid, const SizeHeader &header, bool showCost)
        : g(grid), h(header), showCost(showCost), colColor(grid.ColIndex(QStringLiteral("FColor"))),
          colQty(grid.ColIndex(QStringLiteral("FQty"))), colAmount(grid.ColIndex(QStringLiteral("FAmount"))),
          colRetail(grid.ColIndex(QStringLiteral("FRetailAmount")))
    {
    }

    void run(const std::vector<StockBalRecord> &records)
    {
        for (const StockBalRecord &r : records) {
            if (started && r.number == number) {
                if (r.stock != stock || r.color.trimmed() != color.trimmed()) {
                    closeRow();
                    startRow(r);
                    ++itemRows;
                }
            } else {
                if (started) {
                    closeRow();
                    if (itemRows > 1) subtotal(false);
                }
                started = true;
                itemRows = 1;
                number = r.number;
                startItem();
                startRow(r);
            }
            addRecord(r);
        }
        if (!started) return;
        closeRow();
        if (itemRows > 1) subtotal(true);
        if (!total.qty.isZero()) totalRow();
    }

private:
    void startItem()
    {
        item = {};
        itemSizes.clear();
    }

    void startRow(const StockBalRecord &r)
    {
        g.setRows(g.Rows() + 1);
        const int row = g.Rows() - 1;
        auto put = [&](const char *key, const QString &text) {
            g.setTextMatrix(row, g.ColIndex(QString::fromLatin1(key)), text);
        };
        put("FProductNo", r.productNo);
        put("FName", r.name);
        put("FPp", r.pp);
        put("FShortName", r.shortName);
        put("FStock", r.stock);
        put("FColor", r.color);
        put("FNumber", r.number);
        if (!r.purYear.isNull()) put("FPurYear", r.purYear.toString());
        if (!r.retailPrice.isNull() && !Currency::fromVariant(r.retailPrice).isZero())
            put("FRetailPrice", priceText(r.retailPrice));
        if (showCost && !r.price.isNull() && !Currency::fromVariant(r.price).isZero())
            put("FPrice", priceText(r.price));
        stock = r.stock;
        color = r.color;
        headerRow = h.rowOf(r.sizeId);
        rowSums = {};
    }

    void addRecord(const StockBalRecord &r)
    {
        const int row = g.Rows() - 1;
        if (r.sizeId != 0 && !r.size.isNull()) {
            // A size the group's header lacks still counts, without a cell.
            const int col = sizeColumn(g, headerRow, colColor + 1, colQty, r.size.toString());
            if (col >= 0) {
                const Currency cell = Currency::fromString(g.TextMatrix(row, col).isEmpty() ? QStringLiteral("0")
                                                                                             : g.TextMatrix(row, col));
                g.setTextMatrix(row, col, (cell + r.qty).toString());
                itemSizes[col] += r.qty;
            }
        }
        rowSums.add(r);
        item.add(r);
        total.add(r);
    }

    void writeSums(int row, const Sums &s)
    {
        if (!s.qty.isZero()) g.setTextMatrix(row, colQty, s.qty.toString());
        if (showCost && !s.amount.isZero()) g.setTextMatrix(row, colAmount, amountText(s.amount));
        if (!s.retail.isZero()) g.setTextMatrix(row, colRetail, amountText(s.retail));
    }

    void closeRow()
    {
        if (!rowSums.qty.isZero()) writeSums(g.Rows() - 1, rowSums);
        rowSums = {};
    }

    void subtotal(bool last)
    {
        const int above = g.Rows() - 1;
        g.setRows(g.Rows() + 1);
        const int row = g.Rows() - 1;
        if (last) {
            g.setTextMatrix(row, colColor, QStringLiteral("(小计)"));
        } else {
            const int colNo = g.ColIndex(QStringLiteral("FProductNo"));
            g.setTextMatrix(row, colNo, g.TextMatrix(above, colNo) + QStringLiteral("(小计)"));
        }
        for (auto it = itemSizes.cbegin(); it != itemSizes.cend(); ++it)
            if (!it.value().isZero()) g.setTextMatrix(row, it.key(), it.value().toString());
        writeSums(row, item);
        g.setCellBackColor(row, 0, row, g.Cols() - 1, last ? lastSubtotalColor : runningSubtotalColor);
    }

    void totalRow()
    {
        g.setRows(g.Rows() + 1);
        const int row = g.Rows() - 1;
        g.setTextMatrix(row, 0, QStringLiteral("合计"));
        g.setTextMatrix(row, colQty, total.qty.toString());
        if (showCost) g.setTextMatrix(row, colAmount, amountText(total.amount));
        g.setTextMatrix(row, colRetail, amountText(total.retail));
        g.setCellBackColor(row, 0, row, g.Cols() - 1, totalColor);
    }

    ui::FlexGrid &g;
    const SizeHeader &h;
    const bool showCost;
    const int colColor, colQty, colAmount, colRetail;
    bool started = false;
    QString number, stock, color;
    int headerRow = 0;
    int itemRows = 0;
    Sums rowSums, item, total;
    QMap<int, Currency> itemSizes;
};

}  // namespace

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

SizeHeader buildStockBalColumns(ui::FlexGrid &grid, const std::vector<SizeName> &sizes, int priceIndex, int sizeWidth)
{
    SizeHeader header = buildSizeHeader(grid, stockBalSizeCol, sizes, sizeWidth);
    const struct {
        const char *key, *caption, *averageCaption;
        int align, width;
    } tail[] = {{"FQty", "库存数", nullptr, ui::FlexGrid::AlignCenterCenter, 800},
                {"Fprice", "进价", "平均价", ui::FlexGrid::AlignRightCenter, 900},
                {"FAmount", "进价金额", "平均价金额", ui::FlexGrid::AlignRightCenter, 1300},
                {"FRetailPrice", "零售价", nullptr, ui::FlexGrid::AlignRightCenter, 900},
                {"FRetailAmount", "零售金额", nullptr, ui::FlexGrid::AlignRightCenter, 1300}};
    for (const auto &t : tail) {
        grid.setCols(grid.Cols() + 1);
        const int col = grid.Cols() - 1;
        grid.setColKey(col, QString::fromLatin1(t.key));
        grid.setColAlignment(col, t.align);
        grid.setColWidth(col, t.width);
    }
    for (int row = 0; row < grid.FixedRows(); ++row) {
        for (int c = 0; c < stockBalSizeCol; ++c) grid.setTextMatrix(row, c, QString::fromUtf8(productCaptions[c]));
        int col = grid.Cols() - 5;
        for (const auto &t : tail) {
            const char *caption = priceIndex != 0 && t.averageCaption ? t.averageCaption : t.caption;
            grid.setTextMatrix(row, col++, QString::fromUtf8(caption));
        }
    }
    grid.setCellAlignment(0, 0, grid.FixedRows() - 1, grid.Cols() - 1, ui::FlexGrid::AlignCenterCenter);
    grid.setMergeCells(ui::FlexGrid::MergeFixedOnly);
    for (int row = 0; row < grid.FixedRows(); ++row) grid.setMergeRow(row, true);
    for (int c = 0; c < grid.Cols(); ++c) grid.setMergeCol(c, true);
    return header;
}

void fillStockBal(ui::FlexGrid &grid, const SizeHeader &header, const std::vector<StockBalRecord> &records,
                  bool showCost)
{
    StockBalFiller(grid, header, showCost).run(records);
}

}  // namespace zq::stockreport::Internal
