// The goods of a freeze without a count (sp_GenPdUnInput) and the size
// groups it leaves on the caller's connection.

#include "stocktake_fixture.h"

#include "db/connection.h"

namespace pdtest {
namespace {

class UnInput : public StockTake {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the inserts below need its account set.
        StockTake::SetUp();
        // Style numbers holding a quote and the pattern characters.
        exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FUnit, FSizeID, FRetailPrice_1) "
                            "values (180, '01.005', '引号', 'X''%_1', '个', 0, 5), (190, '01.006', '普通', 'X1', '个', 0, 5)"));
        bill(1, 115, "2026-11-05", Store2, 0,
             {"100 Red 301 5", "100 Red 302 3", "100 Blue 301 2", "200 - 0 10", "180 - 0 1", "190 - 0 1"});
        // Frozen after the bill, so that the bill's stock is in the freeze, and before the counts,
        // which need its id.
        id = freeze(Store2, QStringLiteral("盘点"));
        // Leaves Red M (3) and Blue S (2) of the shirt uncounted and products 180 and 190 without
        // a line. The socks count as counted although 7 differs from the 10 in stock.
        counts(id, {"100 Red 301 5", "200 - 0 7"});
    }

    // The freeze name in the query must match the one given in SetUp.
    QStringList uninput(int showColor, const QString &productNo = {})
    {
        return rows(QStringLiteral("select FProductNo, FColor, FSizeID, FSize, FStockQty from sp_GenPdUnInput('盘点', ?, ?, 1)"),
                    {showColor, productNo});
    }

    int id = 0;
};

// With showColor 0 a product is listed only when it has no count line at all, so filter "A" finds
// nothing: A100 has one. With 1 the shirt's two uncounted cells appear too.
TEST_F(UnInput, ProductsWithoutALineOrCellsWithoutACount)
{
    struct Case {
        int showColor;
        const char *productNo;
        QStringList expected;
    } cases[] = {
        {0, "", {"X'%_1||0||1", "X1||0||1"}},
        {1, "", {"A100|Blue|300|S|2", "A100|Red|300|M|3", "X'%_1||0||1", "X1||0||1"}},
        // Found as typed: the quote, % and _ are plain characters.
        {0, "'%_", {"X'%_1||0||1"}},
        {1, "%", {"X'%_1||0||1"}},
        {1, "_", {"X'%_1||0||1"}},
        {0, "A", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.showColor).arg(QString::fromUtf8(c.productNo)).toStdString());
        // Style numbers of punctuation sort by the server's collation.
        QStringList got = uninput(c.showColor, QString::fromUtf8(c.productNo)), expected = c.expected;
        // Both sides are sorted the same way, so the test checks which rows come back, not their
        // order.
        got.sort();
        expected.sort();
        EXPECT_EQ(got, expected);
    }
}

TEST_F(UnInput, EachConnectionKeepsItsOwnSizeGroups)
{
    // Taken before store 1 has any stock; only the second freeze, after the socks arrive, is
    // queried below.
    const int socksOnly = freeze(Store1, QStringLiteral("总仓"));
    bill(2, 115, "2026-11-06", Store1, 0, {"200 - 0 2"});
    const int again = freeze(Store1, QStringLiteral("总仓二"));
    Q_UNUSED(socksOnly);
    Q_UNUSED(again);
    zq::db::Connection a(cs), b(cs);
    // The count is discarded; the call is made for the tmp_SizeGroup rows it leaves behind.
    a.Execute(QStringLiteral("select count(*) from sp_GenPdUnInput('盘点', 1, '', 1)"));
    b.Execute(QStringLiteral("select count(*) from sp_GenPdUnInput('总仓二', 1, '', 1)"));
    // Read after b's call, so a table shared by both connections would show here as lost sizes.
    EXPECT_EQ(zqtest::column(a, QStringLiteral("select FParentID || ':' || FSize from tmp_SizeGroup order by FNumber")),
              (QStringList{"300:S", "300:M"}));
    // Store 1 froze only socks, which have no size group, so b's table is there but empty.
    EXPECT_TRUE(zqtest::column(b, QStringLiteral("select FSize from tmp_SizeGroup")).isEmpty());
}

}  // namespace
}  // namespace pdtest
