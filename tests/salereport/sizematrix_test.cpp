// The size matrix the sales and stock grids share: header rows per size
// group in either read order, quantities under their sizes, and sums that
// show whenever they are not zero.

#include "salefixture_test.h"

#include "common/sizematrix.h"
#include "db/connection.h"

using namespace zq::common;
using zq::Currency;

namespace {

MatrixRecord record(const char *item, const char *row, int group, const char *size, const char *qty,
                    const char *amount)
{
    MatrixRecord r;
    r.item = QString::fromLatin1(item);
    r.row = QString::fromUtf8(row);
    r.cells = {{"FNumber", r.item}, {"FColor", r.row}};
    r.sizeId = group;
    r.size = size ? QVariant(QString::fromUtf8(size)) : QVariant();
    r.qty = Currency::fromString(QString::fromLatin1(qty));
    r.amount = Currency::fromString(QString::fromLatin1(amount));
    return r;
}

// Header rows and body rows, every cell from the first size column on.
QStringList laid(const std::vector<SizeName> &sizes, const std::vector<MatrixRecord> &records)
{
    zq::ui::FlexGrid g;
    const SizeHeader h = buildMatrixColumns(g, {QStringLiteral("代码"), QStringLiteral("颜色")}, sizes,
                                            {{"FQty", QStringLiteral("数量"), 0, 0}, {"FAmount", QStringLiteral("金额"), 0, 0}},
                                            500);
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

std::vector<SizeName> groups35()
{
    return {{50, "S"}, {50, "M"}, {50, "L"}, {60, "38"}, {60, "39"}, {60, "40"}, {60, "41"}, {60, "42"}};
}

}  // namespace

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
        QStringList got = laid(c.sizes, c.records);
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(SaleReports, SizeGroupsReadByNameOrByCode)
{
    zq::db::Connection cn(connString);
    cn.Execute(QStringLiteral("create temp table tmp_SizeGroup (FParentID integer, FNumber varchar, FSize varchar)"));
    cn.Execute(QStringLiteral("insert into tmp_SizeGroup values (50, '01', 'S'), (50, '02', 'M'), (50, '03', 'L')"));
    auto names = [](const std::vector<SizeName> &sizes) {
        QStringList out;
        for (const SizeName &s : sizes) out << s.size;
        return out;
    };
    EXPECT_EQ(names(readSizeGroups(cn, SizeOrder::ByNumber)), (QStringList{"S", "M", "L"}));
    EXPECT_EQ(names(readSizeGroups(cn, SizeOrder::ByName)), (QStringList{"L", "M", "S"}));
}
