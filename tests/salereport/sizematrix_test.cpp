// The size matrix the sales and stock grids share: header rows per size
// group in either read order, quantities under their sizes, and sums that
// show whenever they are not zero.

#include "salefixture_test.h"

#include "common/sizematrix.h"
#include "db/connection.h"

using namespace zq::common;
using zq::Currency;

namespace {

// The keys in cells have to match the column keys that laid() sets, since they say where the
// leading texts go. Quantity and amount are given as text so that they become exact Currency
// values without passing through a double.
MatrixRecord record(const char *item, const char *row, int group, const char *size, const char *qty,
                    const char *amount)
{
    MatrixRecord r;
    r.item = QString::fromLatin1(item);
    r.row = QString::fromUtf8(row);
    r.cells = {{"FNumber", r.item}, {"FColor", r.row}};
    r.sizeId = group;
    // A null size becomes an invalid QVariant, which differs from a size with an empty name.
    r.size = size ? QVariant(QString::fromUtf8(size)) : QVariant();
    r.qty = Currency::fromString(QString::fromLatin1(qty));
    r.amount = Currency::fromString(QString::fromLatin1(amount));
    return r;
}

// Header rows and body rows, every cell from the first size column on.
QStringList laid(const std::vector<SizeName> &sizes, const std::vector<MatrixRecord> &records)
{
    // Reading starts at column 1, so the product code is left out and each string begins with the
    // colour. Header rows, body rows and the total row all come back in grid order.
    zq::ui::FlexGrid g;
    // The returned SizeHeader has to be handed to fillSizeMatrix() together with the same grid, as
    // it describes the columns just laid out there.
    const SizeHeader h = buildMatrixColumns(g, {QStringLiteral("代码"), QStringLiteral("颜色")}, sizes,
                                            {{"FQty", QStringLiteral("数量"), 0, 0}, {"FAmount", QStringLiteral("金额"), 0, 0}},
                                            500);
    // buildMatrixColumns() gets only titles for the leading columns, so their keys are set here,
    // before the fill that places the records' cells by key.
    g.setColKey(0, QStringLiteral("FNumber"));
    g.setColKey(1, QStringLiteral("FColor"));
    fillSizeMatrix(g, h, records, true);
    QStringList out;
    for (int r = 0; r < g.Rows(); ++r) {
        QStringList cells;
        for (int c = 1; c < g.Cols(); ++c) cells << g.TextMatrix(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// A group of three and one of five sizes, so the first group leaves two of the five size columns
// without a name.
std::vector<SizeName> groups35()
{
    return {{50, "S"}, {50, "M"}, {50, "L"}, {60, "38"}, {60, "39"}, {60, "40"}, {60, "41"}, {60, "42"}};
}

}  // namespace

// Expected rows read as colour, size cells, quantity and amount. In the first case M is the second
// size of group 50, so 红 has its 1 in the second cell, while 42 is the fifth of group 60 and fills
// the last one. The closing row is the total, 1 + 2 = 3 and 10 + 40 = 50.00. With quantities 1 and
// -1 the body row leaves the zero sum blank but still shows 10 - 8 = 2.00; the total row writes
// its 0.
TEST(SizeMatrix, LaysQuantitiesUnderTheirSizes)
{
    const struct {
        const char *what;
        std::vector<SizeName> sizes;
        std::vector<MatrixRecord> records;
        QStringList expected;
    } cases[] = {
        {"groups of 3 and 5 sizes: five columns, a header row each", groups35(),
         {record("A", "红", 50, "M", "1", "10"), record("B", "黑", 60, "42", "2", "40")},
         {"颜色|S|M|L|||数量|金额", "颜色|38|39|40|41|42|数量|金额", "红||1||||1|10.00", "黑|||||2|2|40.00",
          "||||||3|50.00"}},
        {"two records of one size add up", groups35(),
         {record("A", "红", 50, "M", "1", "10"), record("A", "红", 50, "M", "2", "20")},
         {"颜色|S|M|L|||数量|金额", "颜色|38|39|40|41|42|数量|金额", "红||3||||3|30.00", "||||||3|30.00"}},
        {"a size outside its group counts in its row without a cell", groups35(),
         {record("A", "红", 50, "S", "1", "10"), record("A", "红", 50, "XL", "1", "10")},
         {"颜色|S|M|L|||数量|金额", "颜色|38|39|40|41|42|数量|金额", "红|1|||||2|20.00", "||||||2|20.00"}},
        {"quantities that cancel still show amounts that do not", groups35(),
         {record("A", "红", 50, "S", "1", "10"), record("A", "红", 50, "M", "-1", "-8")},
         {"颜色|S|M|L|||数量|金额", "颜色|38|39|40|41|42|数量|金额", "红|1|-1|||||2.00", "||||||0|2.00"}},
        {"no rows: one header row, no size columns", {}, {}, {"颜色|数量|金额"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // No options are passed on inside laid(), so these cases pin down the default layout of
        // fillSizeMatrix().
        QStringList got = laid(c.sizes, c.records);
        EXPECT_EQ(got, c.expected);
    }
}

namespace {

// A bill line of product `item` (or of bill `bill` where the grid
// subtotals bills): bill number, product, colour and bill id in their cells.
MatrixRecord billLine(const char *bill, const char *item, const char *color, const char *id, const char *size,
                      int qty, int amount, bool byBill)
{
    // r.item decides where one subtotal ends and the next begins. It holds the bill number or the
    // product code according to byBill, while the visible cells stay the same either way.
    MatrixRecord r;
    r.item = QString::fromUtf8(byBill ? bill : item);
    r.row = QString::fromUtf8(color);
    r.cells = {{"FBillNo", QString::fromUtf8(bill)}, {"FProductNo", QString::fromUtf8(item)},
               {"FColor", r.row}, {"FInterID", QString::fromUtf8(id)}};
    r.sizeId = 50;
    r.size = QString::fromUtf8(size);
    r.qty = Currency(qty);
    r.amount = Currency(amount);
    return r;
}

}  // namespace

// Every preset is run over the same four lines, so the cases differ only in where subtotals and
// total stand, what label they carry and which cells they fill.
TEST(SizeMatrix, EachPresetPlacesItsSubtotalsAndTotal)
{
    // Two bills of two lines each: A red S and A black M on B1, C white S and
    // C blue M on B2.
    auto lines = [](bool byBill) {
        // Lines of one bill or product stand next to each other, so each closes with a single
        // subtotal.
        return std::vector<MatrixRecord>{billLine("B1", "A", "红", "7", "S", 1, 10, byBill),
                                         billLine("B1", "A", "黑", "7", "M", 2, 20, byBill),
                                         billLine("B2", "C", "白", "8", "S", 1, 5, byBill),
                                         billLine("B2", "C", "蓝", "8", "M", 1, 5, byBill)};
    };
    const QString head = QStringLiteral("单号|货号|颜色|S|M|数量|金额|内码");
    // Shared by the cases, so that each expected list shows only the rows its preset adds.
    const QStringList body{"B1|A|红|1||1|10.00|7", "B1|A|黑||2|2|20.00|7", "B2|C|白|1||1|5.00|8",
                           "B2|C|蓝||1|1|5.00|8"};
    // Product A sums to 1 S, 2 M, 3 pieces and 30.00, product C to 1, 1, 2 and 10.00. Product
    // subtotals fill the size cells; bill subtotals leave them empty but carry the bill's id in
    // the last column, which is the same for all lines of that bill. The total is 5 and 40.00,
    // without sizes in any preset.
    const struct {
        const char *what;
        MatrixOptions options;
        bool byBill;
        bool empty;
        QStringList expected;
    } cases[] = {
        {"products: every subtotal under its style number, the last too", MatrixOptions::products(), false, false,
         {head, body[0], body[1], "|A(小计)||1|2|3|30.00|", body[2], body[3], "|C(小计)||1|1|2|10.00|",
          "合计|||||5|40.00|"}},
        {"orders: every subtotal under its style number", MatrixOptions::orders(), false, false,
         {head, body[0], body[1], "|A(小计)||1|2|3|30.00|", body[2], body[3], "|C(小计)||1|1|2|10.00|",
          "合计|||||5|40.00|"}},
        {"bills: under each bill, its number and id, no sizes", MatrixOptions::bills(), true, false,
         {head, body[0], body[1], "B1(小计)|||||3|30.00|7", body[2], body[3], "B2(小计)|||||2|10.00|8",
          "合计|||||5|40.00|"}},
        {"details: no subtotals, the total under the style number", MatrixOptions::details(), false, false,
         {head, body[0], body[1], body[2], body[3], "|合计||||5|40.00|"}},
        {"details: no total under no rows", MatrixOptions::details(), false, true, {head}},
        {"products: no total under no rows", MatrixOptions::products(), false, true, {head}},
        {"a total also under no rows where asked",
         [] {
             // Starts from the orders preset and changes the total alone. With this value a grid
             // without records still gets its total row, written as 0 and 0.00.
             auto o = MatrixOptions::orders();
             o.total = MatrixOptions::TotalRow::UnlessZeroOrEmpty;
             return o;
         }(),
         false, true, {head, "合计|||||0|0.00|"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        zq::ui::FlexGrid g;
        const SizeHeader h = buildMatrixColumns(
            g, {QStringLiteral("单号"), QStringLiteral("货号"), QStringLiteral("颜色")}, {{50, "S"}, {50, "M"}},
            {{"FQty", QStringLiteral("数量"), 0, 0}, {"FAmount", QStringLiteral("金额"), 0, 0},
             {"FInterID", QStringLiteral("内码"), 0, 0}},
            500);
        g.setColKey(0, QStringLiteral("FBillNo"));
        g.setColKey(1, QStringLiteral("FProductNo"));
        g.setColKey(2, QStringLiteral("FColor"));
        // The columns are built before this from the size list, not from the records, so S and M
        // stay in the header even when no records are passed.
        fillSizeMatrix(g, h, c.empty ? std::vector<MatrixRecord>{} : lines(c.byBill), true, c.options);
        QStringList got;
        for (int r = 0; r < g.Rows(); ++r) {
            QStringList cells;
            // Starts at column 0, because the labels of subtotals and totals stand in the leading
            // columns.
            for (int col = 0; col < g.Cols(); ++col) cells << g.TextMatrix(r, col);
            got << cells.join(QLatin1Char('|'));
        }
        EXPECT_EQ(got, c.expected);
    }
}

// The same three sizes are read back in both orders, from a table set up here in the columns that
// readSizeGroups() reads.
TEST_F(SaleReports, SizeGroupsReadByNameOrByCode)
{
    zq::db::Connection cn(connString);
    // As a temporary table it is visible to this connection only and goes away with it, so
    // readSizeGroups() has to be given the same cn.
    cn.Execute(QStringLiteral("create temp table tmp_SizeGroup (FParentID integer, FNumber varchar, FSize varchar)"));
    // Codes and names run in opposite directions: by code the sizes are S, M, L, by name L, M, S.
    // Data that sorted alike both ways could not tell the two orders apart.
    cn.Execute(QStringLiteral("insert into tmp_SizeGroup values (50, '01', 'S'), (50, '02', 'M'), (50, '03', 'L')"));
    auto names = [](const std::vector<SizeName> &sizes) {
        QStringList out;
        for (const SizeName &s : sizes) out << s.size;
        return out;
    };
    EXPECT_EQ(names(readSizeGroups(cn, SizeOrder::ByNumber)), (QStringList{"S", "M", "L"}));
    EXPECT_EQ(names(readSizeGroups(cn, SizeOrder::ByName)), (QStringList{"L", "M", "S"}));
}
