// The goods sales detail and the sales bill summary: size matrices of
// counter sales, each connection with its own size groups.

#include "salefixture_test.h"

#include "db/connection.h"
#include "reportframe/billsummary.h"
#include "salereport/frmRp_SaleMxb.h"

using namespace zq::salereport;
using namespace zq::salereport::Internal;
using namespace salefixture;

namespace {

// Body rows: the keyed columns around the size cells.
QStringList matrixRows(const zq::ui::FlexGrid &g, const QStringList &lead, int firstSize, int sizes,
                       const QStringList &tail)
{
    // Named columns are found by their key, size columns by position, because one size column
    // stands for different sizes from row to row: the first is S for one product and 38 for
    // another. Starting at FixedRows() skips the header, however many size groups it has.
    QStringList out;
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        QStringList cells;
        for (const QString &k : lead) cells << g.TextMatrix(r, g.ColIndex(k));
        for (int c = firstSize; c < firstSize + sizes; ++c) cells << g.TextMatrix(r, c);
        for (const QString &k : tail) cells << g.TextMatrix(r, g.ColIndex(k));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Reads the size part of the fixed rows, one string for each size group. A group with fewer sizes
// than the widest one leaves its last cells empty, as in "S|M|L||".
QStringList headerRows(const zq::ui::FlexGrid &g, int firstSize, int sizes)
{
    QStringList out;
    for (int r = 0; r < g.FixedRows(); ++r) {
        QStringList cells;
        for (int c = firstSize; c < firstSize + sizes; ++c) cells << g.TextMatrix(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace

// The matrix has as many size columns as the widest group has sizes, five here, and they start at
// column 6. Each body row is read against the header row of its own product's group.
TEST_F(SaleReports, GoodsSalesDetailSpreadsEachBillsColoursOverTheirSizes)
{
    Report report;
    report.ShowReport(connString, Manager, QStringLiteral("m"), 7);
    std::unique_ptr<frmRp_SaleMxb> w(qobject_cast<frmRp_SaleMxb *>(report.lastWindow()));
    ASSERT_NE(w, nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // The criteria cover the same March bills as the category summary, and both arrive at 8.5
    // pieces and 883.50.
    w->takeCriteria({March1, March31, {}, QString(), QString()});
    w->FillData();
    ASSERT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    const zq::ui::FlexGrid &g = *w->Flex;
    // Two size groups, sizes in code order: a header row each.
    EXPECT_EQ(headerRows(g, 6, 5), (QStringList{"S|M|L||", "38|39|40|41|42"}));
    EXPECT_TRUE(g.ColHidden(g.ColIndex(QStringLiteral("FInterID"))));
    // Together with the five size cells these keys make up each expected string. In
    // "S2|P100|蓝|||1||" the third size cell is filled, which is L in the first header row; P300's
    // 1 in the first and the fifth cell are 38 and 42. For P300 the amount 560.00 less 0.50 gives
    // 559.50. The total row leaves the size cells empty, since one column mixes sizes of different
    // groups, and sums the rest: 885.00 - 1.50 = 883.50.
    const QStringList lead{"FDate", "FBillNo", "FProductNo", "FColor"};
    const QStringList tail{"FSumQty", "FPrice", "FAmount", "FOddMentEntry", "FSumAmount", "FRetailAmount", "FMemo",
                           "FSaler"};
    // A line over two sizes is one row; the odd-ment and retail amount of a
    // line count once; a product without sizes has a row per line.
    EXPECT_EQ(matrixRows(g, lead, 6, 5, tail),
              (QStringList{
                  "2024-03-01|S1|P100|红|1|2||||3|100.00|300.00|1.00|299.00|360.00|试穿|小王",
                  "2024-03-01|S1|P200|||||||2.5|10.00|25.00||25.00|30.00||小李",
                  "2024-03-02|S2|P100|蓝|||1|||1|90.00|90.00||90.00|120.00||小李",
                  "2024-03-02|S2|P300|黑|1||||1|2|280.00|560.00|0.50|559.50|600.00||小李",
                  "2024-03-02|S3|P100|红|-1|||||-1|100.00|-100.00||-100.00|-120.00|退货|小王",
                  "2024-03-10|S5|P200|||||||1|10.00|10.00||10.00|12.00||",
                  "||合计|||||||8.5||885.00|1.50|883.50|1,002.00||",
              }));
}

// The store asked for is matched with the issuing side for kinds 99 and 27, and with the receiving
// side for kind 17.
TEST_F(SaleReports, SalesBillSummaryTakesEachKindsOwnStoreSide)
{
    // The 559.50 left of P300's sale is shared over its two size rows by quantity, 1 of 2 each, so
    // both show 279.75. The bound user gets the same three rows whether he names no store or the
    // other one.
    const struct {
        const char *what;
        int user, kind;
        const char *stock;
        QStringList expected;   // "code|colour|size|qty|amount"
    } cases[] = {
        // A counter sale's rows at their share of the sales figure: 560
        // less the 0.50 taken off.
        {"counter sales by issuing store", Manager, 99, "分店",
         {"01.02.001|蓝|L|1|90", "02.001|黑|38|1|279.75", "02.001|黑|42|1|279.75"}},
        {"lent out", Manager, 27, "总店", {"01.02.001|蓝|M|2|200"}},
        {"returned: the receiving store", Manager, 17, "总店", {"01.02.001|蓝|M|1|100"}},
        {"a bound user: his store only", Bound, 99, "",
         {"01.02.001|蓝|L|1|90", "02.001|黑|38|1|279.75", "02.001|黑|42|1|279.75"}},
        {"whatever he names", Bound, 99, "总店",
         {"01.02.001|蓝|L|1|90", "02.001|黑|38|1|279.75", "02.001|黑|42|1|279.75"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Has to come before the report call, which is not told the user and works under the one
        // logged in.
        login(c.user);
        // The rows are not sorted here, so their order by code, colour and size is part of what is
        // checked.
        EXPECT_EQ(rows(SaleReport().Rp_BillTotal(March1, March31, {}, c.kind, QString::fromUtf8(c.stock)),
                       {"FNumber", "FColor", "FSize", "FQty", "FAmount"}),
                  c.expected);
    }
}

// Both reports leave their size groups in tmp_SizeGroup on the connection handed to them. A
// temporary table belongs to its database session, so reports on two connections cannot mix their
// groups.
TEST_F(SaleReports, TwoConnectionsKeepTheirOwnSizeGroups)
{
    zq::db::Connection a(connString), b(connString);
    // The filter is an SQL condition with its bound values; product 300 alone brings in only size
    // group 60.
    SaleReport().Rp_SaleMxb(March1, March31, {QStringLiteral("t4.FItemID = ?"), {300}}, QString(), &a);
    // Runs before either table is read. If the two calls shared one table, the groups of this one
    // would show up in the check of a.
    SaleReport().Rp_BillTotal(March1, March31, {}, 27, QString(), &b);
    // distinct reduces the table's one row per size to one row per group.
    auto groups = [](zq::db::Connection &cn) {
        QStringList out;
        auto rs = cn.OpenRecordset(QStringLiteral("select distinct FParentID from tmp_SizeGroup order by 1"));
        for (; !rs->Eof(); rs->MoveNext()) out << rs->Fields("FParentID").toString();
        return out;
    };
    EXPECT_EQ(groups(a), QStringList{"60"});
    EXPECT_EQ(groups(b), QStringList{"50"});
}
