// The stock balance grid: header rows by size group, one row per product,
// store and colour, subtotals and the grand total, all exact: each item's
// rows add up to its own value rounded.

#include "stockreport/stockbalfill.h"
#include "ui/flexgrid.h"

#include <gtest/gtest.h>

using namespace zq::stockreport::Internal;
using zq::Currency;

namespace {

// Takes quantities and amounts as text, so a value such as 10.0031 reaches Currency without
// passing through a double. The store and the price of 10 are the same in all records, so the
// cases differ only in what they pass.
StockBalRecord rec(const char *number, const char *color, int group, const char *size, const char *qty,
                   const char *amount, const char *retail)
{
    StockBalRecord r;
    r.number = QString::fromLatin1(number);
    r.productNo = QStringLiteral("P") + r.number;
    r.stock = QStringLiteral("总仓");
    r.color = QString::fromLatin1(color);
    r.sizeId = group;
    // A null size becomes an invalid QVariant, the record of an item without sizes; its quantity
    // then shows under FQty alone, as in "B|PB||||7|70.00|".
    r.size = size ? QVariant(QString::fromLatin1(size)) : QVariant();
    r.qty = Currency::fromString(QString::fromLatin1(qty));
    r.amount = Currency::fromString(QString::fromLatin1(amount));
    r.retailAmount = Currency::fromString(QString::fromLatin1(retail));
    r.price = QVariant::fromValue(Currency(10));
    return r;
}

// Data rows as "code|style|colour|size1|size2|qty|amount|retail".
QStringList dataRows(const zq::ui::FlexGrid &g)
{
    QStringList out;
    // Starts below the header rows, whose number changes with the size groups, and takes subtotals
    // and the grand total along with the product rows.
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        QStringList cells;
        for (const char *key : {"FNumber", "FProductNo", "FColor"}) cells << g.TextMatrix(r, g.ColIndex(QString::fromLatin1(key)));
        // The size columns run from 8 up to FQty, so their number follows the widest size group;
        // with the sizes used below there are two.
        for (int c = 8; c < g.ColIndex(QStringLiteral("FQty")); ++c) cells << g.TextMatrix(r, c);
        for (const char *key : {"FQty", "FAmount", "FRetailAmount"}) cells << g.TextMatrix(r, g.ColIndex(QString::fromLatin1(key)));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

struct FillCase {
    const char *what;
    std::vector<StockBalRecord> records;
    bool showCost;
    QStringList expected;
};

}  // namespace

// Each case goes the whole way on a fresh grid. The texts are compared exactly, so thousands
// separators, blank zeros and the place of each subtotal count as much as the figures.
TEST(StockBalGrid, FillsRowsThatAddUpToTheirSubtotalAndTheExactTotal)
{
    const FillCase cases[] = {
        {"one row, no subtotal", {rec("A", "red", 50, "S", "2", "20", "1234.5")}, true,
         {"A|PA|red|2||2|20.00|1,234.50", "合计|||||2|20.00|1,234.50"}},
        // 20.005 and 10.005 round to 20.01 and 10.01, their sum 30.01: the
        // second row shows what is left of it.
        {"two colours: the last item's subtotal, its rows adding up to it",
         {rec("A", "red", 50, "S", "2", "20.005", "60"), rec("A", "blue", 50, "M", "1", "10.005", "30")}, true,
         {"A|PA|red|2||2|20.01|60.00", "A|PA|blue||1|1|10.00|30.00", "|PA(小计)||2|1|3|30.01|90.00",
          "合计|||||3|30.01|90.00"}},
        {"a running subtotal before the next item",
         {rec("A", "red", 50, "S", "2", "20", "60"), rec("A", "blue", 50, "S", "1", "10", "30"),
          rec("B", "", 0, nullptr, "7", "70", "0")},
         true,
         {"A|PA|red|2||2|20.00|60.00", "A|PA|blue|1||1|10.00|30.00", "|PA(小计)||3||3|30.00|90.00",
          "B|PB||||7|70.00|", "合计|||||10|100.00|90.00"}},
        // A leaves 0.31 of a cent over: B's rows still add up to its own
        // 81.3333 rounded, the total to the exact 91.3364 rounded.
        {"each item's rows add up to its own value, whatever the items before left over",
         {rec("A", "", 0, nullptr, "1", "10.0031", "1"), rec("B", "red", 0, nullptr, "1", "40.6666", "1"),
          rec("B", "blue", 0, nullptr, "1", "40.6667", "1")},
         true,
         {"A|PA||||1|10.00|1.00", "B|PB|red|||1|40.67|1.00", "B|PB|blue|||1|40.66|1.00", "|PB(小计)||||2|81.33|2.00",
          "合计|||||3|91.34|3.00"}},
        {"a size outside its group counts without a cell",
         {rec("A", "red", 50, "S", "2", "20", "60"), rec("A", "red", 50, "XL", "1", "10", "30")}, true,
         {"A|PA|red|2||3|30.00|90.00", "合计|||||3|30.00|90.00"}},
        {"sizes that cancel: empty row totals, no grand total",
         {rec("A", "red", 50, "S", "2", "20", "60"), rec("A", "red", 50, "M", "-2", "-20", "-60")}, true,
         {"A|PA|red|2|-2|||"}},
        {"a group of its own header row", {rec("C", "black", 60, "38", "4", "40", "80")}, true,
         {"C|PC|black|4||4|40.00|80.00", "合计|||||4|40.00|80.00"}},
        {"without the cost right no cost anywhere",
         {rec("A", "red", 50, "S", "2", "20", "60"), rec("A", "blue", 50, "S", "1", "10", "30")}, false,
         {"A|PA|red|2||2||60.00", "A|PA|blue|1||1||30.00", "|PA(小计)||3||3||90.00", "合计|||||3||90.00"}},
        {"an empty result", {}, true, {}},
    };
    // Group 50 is the widest with two sizes, so there are two size columns; 38 of group 60 goes
    // into the first of them, the one S uses. Group 0 has no entry and so no size cells.
    const std::vector<SizeName> sizes{{50, QStringLiteral("S")}, {50, QStringLiteral("M")}, {60, QStringLiteral("38")}};
    for (const FillCase &c : cases) {
        zq::ui::FlexGrid grid;
        initStockBalColumns(grid);
        // Order matters: the header returned here goes into fillStockBal, so it has to come from
        // the same grid and sizes, after the fixed columns exist.
        const SizeHeader header = buildStockBalColumns(grid, sizes, 0, 500);
        fillStockBal(grid, header, c.records, c.showCost);
        EXPECT_EQ(dataRows(grid), c.expected) << c.what;
        // dataRows leaves out FPrice, so the blank price is checked apart, on subtotals and the
        // total too; the blank amounts are already in the expected rows.
        if (!c.showCost) {
            const int price = grid.ColIndex(QStringLiteral("FPrice"));
            for (int r = grid.FixedRows(); r < grid.Rows(); ++r) EXPECT_TRUE(grid.TextMatrix(r, price).isEmpty()) << c.what;
        }
    }
}

TEST(StockBalGrid, OneHeaderRowPerSizeGroupAndTheMap)
{
    struct HeaderCase {
        const char *what;
        std::vector<SizeName> sizes;
        // Selects the captions of both cost columns: 0 gives 进价 and 进价金额, 1 gives 平均价 and 平均价金额.
        int priceIndex;
        // One "group|header row;" entry per size group: "12|0;15|1;" puts group 12 in row 0 and
        // group 15 in row 1.
        QString map;
        QStringList captions;   // header rows' size captions and cost captions
    };
    const HeaderCase cases[] = {
        {"two groups", {{12, "S"}, {12, "M"}, {15, "38"}}, 0, QStringLiteral("12|0;15|1;"),
         {"S|M|进价|进价金额", "38||进价|进价金额"}},
        {"no group: one header row", {}, 1, QString(), {"平均价|平均价金额"}},
    };
    for (const HeaderCase &c : cases) {
        zq::ui::FlexGrid grid;
        initStockBalColumns(grid);
        const SizeHeader header = buildStockBalColumns(grid, c.sizes, c.priceIndex, 500);
        EXPECT_EQ(header.mapText(), c.map) << c.what;
        QStringList captions;
        for (int r = 0; r < grid.FixedRows(); ++r) {
            QStringList cells;
            // A group narrower than the widest leaves blanks, as in "38||进价|进价金额". Without sizes
            // FQty itself stands at column 8, the loop adds nothing and the caption begins with
            // the price.
            for (int col = 8; col < grid.ColIndex(QStringLiteral("FQty")); ++col) cells << grid.TextMatrix(r, col);
            cells << grid.TextMatrix(r, grid.ColIndex(QStringLiteral("FPrice")))
                  << grid.TextMatrix(r, grid.ColIndex(QStringLiteral("FAmount")));
            captions << cells.join(QLatin1Char('|'));
        }
        EXPECT_EQ(captions, c.captions) << c.what;
    }
}
