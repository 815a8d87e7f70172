// The body table: caption rows per size group, one row per line and colour,
// exact amounts, the switches, and the lines table each kind reads.

#include "tdprint/bodytable.h"
#include "tdprint_fixture.h"

namespace {

using namespace zq::tdprint;
using tdprinttest::printRows;

// Group 500 has five sizes and group 600 three, so a table of both gets five size columns and the
// caption row of 600 ends in two blank ones.
const QList<BillSize> TwoGroups = {{500, "S"}, {500, "M"}, {500, "L"}, {500, "XL"}, {500, "XXL"},
                                   {600, "38"}, {600, "39"}, {600, "40"}};

// One table to lay out. The expected rows include the caption rows, so a changed title breaks
// every case.
struct BodyCase {
    const char *name;
    // Fields in order are style, name, colour, size, size group, line, quantity, price and retail
    // price; "-" stands for Null. The line number matters: records that differ only there go to
    // separate rows.
    QStringList records;
    // Sizes become columns in this order; an empty list gives a table without size columns.
    QList<BillSize> sizes;
    BodyOptions options;
    // An empty cell shows as two slashes in a row: "40///数量" is 40, two blank size cells, then the
    // quantity title.
    QStringList expected;   // every row, cells joined by "/"
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BodyCase; failures then name the case.
void PrintTo(const BodyCase &c, std::ostream *os) { *os << c.name; }

class BodyTables : public ::testing::TestWithParam<BodyCase> {};

TEST_P(BodyTables, LayOutTheRows)
{
    auto rows = printRows(GetParam().records);
    const BodyTable t = buildBodyTable(*rows, GetParam().sizes, GetParam().options);
    QStringList got;
    for (int r = 0; r < t.rows(); ++r) {
        // Short rows must be padded to the full width, unsized products included.
        EXPECT_EQ(t.cells[r].size(), t.cols()) << r;
        got << t.cells[r].join(QLatin1Char('/'));
    }
    // Compares the whole list, so a missing, extra or reordered row fails too.
    EXPECT_EQ(got, GetParam().expected);
    // The caption rows come first and are the fixed ones.
    int captions = 0;
    while (captions < t.rows() && t.cells[captions][0] == QStringLiteral("货号")) ++captions;
    // Two for the case with two size groups, one for the others, even when there are no sizes at
    // all.
    EXPECT_EQ(t.fixedRows, captions);
}

// Amounts shown, no retail column, no minimum number of size columns.
const BodyOptions Amounts{true, false, 0};

INSTANTIATE_TEST_SUITE_P(
    Cases, BodyTables,
    ::testing::Values(
        BodyCase{"no size group: one caption row, colour empty on unsized rows",
                 {"B200 袜子 - - 0 1 3 5 8"},
                 {},
                 Amounts,
                 {"货号/品名/颜色/数量/单价/金额", "B200/袜子//3/5.00/15.00"}},
        BodyCase{"two groups: each product's sizes under its own caption row",
                 {"A100 衬衫 红 M 500 0 2 10 20", "A100 衬衫 红 XL 500 0 1 10 20", "C300 皮鞋 黑 39 600 2 4 50 90"},
                 TwoGroups,
                 Amounts,
                 {"货号/品名/颜色/S/M/L/XL/XXL/数量/单价/金额", "货号/品名/颜色/38/39/40///数量/单价/金额",
                  "A100/衬衫/红//2//1//3/10.00/30.00", "C300/皮鞋/黑//4////4/50.00/200.00"}},
        BodyCase{"interleaved lines of one style and colour: one row per line",
                 {"A100 衬衫 红 M 500 0 1 10 20", "A100 衬衫 红 M 500 1 2 10 20", "A100 衬衫 红 S 500 0 3 10 20",
                  "A100 衬衫 红 S 500 1 4 10 20"},
                 {{500, "S"}, {500, "M"}},
                 Amounts,
                 {"货号/品名/颜色/S/M/数量/单价/金额", "A100/衬衫/红/3/1/4/10.00/40.00", "A100/衬衫/红/4/2/6/10.00/60.00"}},
        BodyCase{"a new colour of a style is a new row under the same caption row",
                 {"A100 衬衫 红 S 500 0 1 10 20", "A100 衬衫 蓝 S 500 0 2 10 20"},
                 {{500, "S"}},
                 Amounts,
                 {"货号/品名/颜色/S/数量/单价/金额", "A100/衬衫/红/1/1/10.00/10.00", "A100/衬衫/蓝/2/2/10.00/20.00"}},
        BodyCase{"exact price times quantity, half away, sized or not",
                 {"A100 衬衫 红 S 500 0 2 9.996 20", "A100 衬衫 红 M 500 0 1 9.996 20", "B200 袜子 - - 0 1 3 9.996 8",
                  "B200 袜子 - - 0 2 1 0.005 8"},
                 {{500, "S"}, {500, "M"}},
                 Amounts,
                 {"货号/品名/颜色/S/M/数量/单价/金额", "A100/衬衫/红/2/1/3/9.996/29.99", "B200/袜子////3/9.996/29.99",
                  "B200/袜子////1/0.005/0.01"}},
        BodyCase{"a row whose sizes add up to nothing shows no quantity or amount",
                 {"A100 衬衫 红 S 500 0 2 10 20", "A100 衬衫 红 M 500 0 -2 10 20"},
                 {{500, "S"}, {500, "M"}},
                 Amounts,
                 {"货号/品名/颜色/S/M/数量/单价/金额", "A100/衬衫/红/2/-2//10.00/"}},
        BodyCase{"amount switch off: the columns stay, empty",
                 {"A100 衬衫 红 S 500 0 2 10 20"},
                 {{500, "S"}},
                 {false, false, 0},
                 {"货号/品名/颜色/S/数量/单价/金额", "A100/衬衫/红/2/2//"}},
        BodyCase{"retail switch on and at least three size columns",
                 {"A100 衬衫 红 S 500 0 2 10 25.5"},
                 {{500, "S"}},
                 {true, true, 3},
                 {"货号/品名/颜色/S///数量/单价/金额/零售价", "A100/衬衫/红/2///2/10.00/20.00/25.50"}},
        BodyCase{"a | in a name stays inside its cell; Null colour, quantity and price leave cells empty",
                 {"A100 衬|衫 - S 500 0 - - 20", "A100 衬|衫 - M 500 0 2 - 20"},
                 {{500, "S"}, {500, "M"}},
                 Amounts,
                 {"货号/品名/颜色/S/M/数量/单价/金额", "A100/衬|衫///2/2//"}}));

class BodySizes : public tdprinttest::TdPrintSuite {};

TEST_F(BodySizes, OrdersReadTheirOwnLinesAndEveryOtherKindTheStockLines)
{
    // The order shares id 71 with the fixture's stock bill, so only the kind passed in decides
    // whose lines are read.
    exec("insert into ICOrder (FInterID, FTranType, FDate, FBillNo) values (71, 11, '2011-09-05', 'CD-071')");
    // A single line of product 300 is enough to bring in all three sizes of its group.
    exec("insert into ICOrderEntry (FInterID, FEntryID, FItemID, FRowKey, FQty) values (71, 0, 300, 'x', 1)");
    // Joins group and size in the order returned, so the checks below cover the order as well.
    auto names = [](int kind) {
        QStringList out;
        for (const BillSize &s : billSizes(cs, kind, 71)) out << QStringLiteral("%1:%2").arg(s.group).arg(s.name);
        return out.join(QLatin1Char(' '));
    };
    EXPECT_EQ(names(111), QStringLiteral("600:38 600:39 600:40"));
    EXPECT_EQ(names(211), QStringLiteral("600:38 600:39 600:40"));
    const QString stock = QStringLiteral("500:S 500:M 500:L 500:XL 500:XXL 600:38 600:39 600:40");
    // Kind 11 reads the stock lines here, while the garment build counts it as an order kind; the
    // two lists of kinds are not interchangeable.
    for (int kind : {1121, 11, 1151, 121}) EXPECT_EQ(names(kind), stock) << kind;
    // A kind outside the ones above falls back to the stock lines.
    EXPECT_EQ(names(99), stock);
    // A bill without lines yields an empty list, not an error.
    EXPECT_TRUE(billSizes(cs, 121, 999).isEmpty());
}

}  // namespace
