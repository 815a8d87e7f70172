/*
 * Checks how FormatGrid carries column layout and fonts between a FlexGrid and the tables
 * t_BillFormat and t_PrintFormat. SetFlexFormat and ReadWidth bring stored values into the grid,
 * WriteWidth takes the grid's widths back, and alignmentFor lets the kind of column override a
 * stored alignment. The fixture builds a grid with known widths on a fresh account set, and
 * saveColumn writes rows straight to the table, so reading is tested without relying on
 * WriteWidth. The last test reaches the same object through the component registry.
 */
#include "com/registry.h"
#include "database/accountsets.h"
#include "pageset/formatgrid.h"
#include "testenv.h"
#include "ui/flexgrid.h"

#include <gtest/gtest.h>

using zq::pageset::FormatGrid;
using zq::ui::FlexGrid;

namespace {

// A report-like grid: four keyed columns and one without a key.
class FormatGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fills in `db`, the database name the helpers below open, and returns the connection
        // string that FormatGrid is given.
        cn = zqtest::freshAccountSet(&db);
        grid.setCols(5);
        grid.setRows(3);
        const char *keys[] = {"FNumber", "FName", "FQty", "FPrice", ""};
        for (int c = 0; c < 5; ++c) {
            grid.setColKey(c, QString::fromLatin1(keys[c]));
            // Widths run 500, 600, 700, 800, 900, so a column nobody touched can be told by its
            // width.
            grid.setColWidth(c, 500 + c * 100);
            grid.setColAlignment(c, FlexGrid::AlignLeftCenter);
        }
    }
    void exec(const QString &sql, const QVariantList &v = {})
    {
        zq::database::AdminSession s({}, db);
        s.exec(sql, v);
    }
    QVariantList column(const QString &sql)
    {
        zq::database::AdminSession s({}, db);
        return s.column(sql);
    }
    // Left out, the alignment is stored as NULL and the column as visible. `colId` is the stored
    // position, which need not be the place of that key in the grid.
    void saveColumn(int colId, const QVariant &key, const QVariant &width, const QVariant &align = {},
                    const QVariant &hidden = 0)
    {
        exec(QStringLiteral("insert into t_BillFormat (FBillName, FColID, FColKey, FColWidth, FColAlign, FHidden) "
                            "values ('frmRp_Test', ?, ?, ?, ?, ?)"),
             {colId, key, width, align, hidden});
    }

    QString db, cn;
    FlexGrid grid;
    FormatGrid fmt;
};

}  // namespace

TEST(FormatGridAlignment, MoneyAndRatesRightQuantitiesCentredElseStored)
{
    // `stored` comes back only when no rule fits the name, as with FName and FNote. A suffix such
    // as _1 does not hide the price in FRetailPrice_1.
    struct Case { const char *key; int stored; int expected; };
    const Case cases[] = {
        {"FQtyRate", 1, FlexGrid::AlignRightCenter},   // rate wins over qty
        {"FQty", 1, FlexGrid::AlignCenterCenter},
        {"FName", 7, 7},
        {"FRetailPrice_1", 1, FlexGrid::AlignRightCenter},
        {"FUnitName", 1, FlexGrid::AlignCenterCenter},
        {"FProfitAmount", 4, FlexGrid::AlignRightCenter},
        {"FNote", 4, 4},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatGrid::alignmentFor(QString::fromLatin1(c.key), c.stored), c.expected) << c.key;
}

TEST_F(FormatGridTest, SetFlexFormatAppliesByKeyAndSkipsUnknownKeys)
{
    saveColumn(0, QStringLiteral("FQty"), 1500, 1, 0);
    saveColumn(1, QStringLiteral("fname"), 2500, 7, 1);         // key look-up ignores case
    saveColumn(2, QStringLiteral("FGone"), 9999, 1, 1);         // no such column: skipped
    saveColumn(3, QStringLiteral("FNumber"), 800, QVariant(), 0);  // NULL alignment: unchanged

    // The stored positions 0 to 3 do not match the grid's order, so the values can only land
    // rightly by key: FQty is stored at 0 but is grid column 2.
    fmt.SetFlexFormat(&grid, cn, QStringLiteral("frmRp_Test"));

    EXPECT_EQ(grid.ColWidth(2), 1500);
    // The stored 1 gives way to the rule for quantities, while FName below keeps its stored 7.
    EXPECT_EQ(grid.ColAlignment(2), FlexGrid::AlignCenterCenter);
    EXPECT_EQ(grid.ColWidth(1), 2500);
    EXPECT_TRUE(grid.ColHidden(1));
    EXPECT_EQ(grid.ColAlignment(1), 7);
    EXPECT_EQ(grid.ColWidth(0), 800);
    EXPECT_EQ(grid.ColAlignment(0), FlexGrid::AlignLeftCenter);
    EXPECT_EQ(grid.ColWidth(3), 800);   // no row: untouched
    EXPECT_FALSE(grid.ColHidden(3));
}

TEST_F(FormatGridTest, ReadWidthResetsThenPlacesByKeyOrPosition)
{
    grid.setColHidden(3, true);
    saveColumn(0, QStringLiteral("FPrice"), 1800);
    saveColumn(4, QStringLiteral(""), 700);              // empty key: by position
    saveColumn(2, QStringLiteral("FGone"), 1300);        // unknown key: by position
    saveColumn(9, QStringLiteral("FGone2"), 1400);       // past the last column: skipped
    saveColumn(1, QVariant(), 1600);                     // NULL key: skipped

    // First sets the columns to width 1000 and shows them, then applies the rows. Columns 0 and 1
    // end at 1000 and not at their earlier 500 and 600, since no usable row reaches them.
    fmt.ReadWidth(&grid, cn, QStringLiteral("frmRp_Test"));

    EXPECT_EQ(grid.ColWidth(3), 1800);
    EXPECT_FALSE(grid.ColHidden(3));
    EXPECT_EQ(grid.ColWidth(4), 700);
    // FGone matches no key, so its stored position 2 decides, though that column's own key is
    // FQty. FGone2 at position 9 has no column to fall back on.
    EXPECT_EQ(grid.ColWidth(2), 1300);
    EXPECT_EQ(grid.ColWidth(1), 1000);
    EXPECT_EQ(grid.ColWidth(0), 1000);
}

TEST_F(FormatGridTest, FontAndRowHeightFromThePrintFormat)
{
    struct Case { const char *font; double size; double rowMm; const char *wantFont; double wantSize; int wantRow; };
    // An empty name and zero sizes fall back to 宋体, 10 and a row height of 6. A stored height of 6
    // mm becomes 340, which is 6 / 25.4 * 1440 rounded.
    const Case cases[] = {
        {"", 0, 0, "宋体", 10, 6},
        {"黑体", 12, 6, "黑体", 12, 340},
    };
    for (const Case &c : cases) {
        exec(QStringLiteral("delete from t_PrintFormat"));
        exec(QStringLiteral("insert into t_PrintFormat (FBillName, FBodyFontName, FBodyFontSize, FRowHeight) "
                            "values ('frmRp_Test', ?, ?, ?)"),
             {QString::fromUtf8(c.font), c.size, c.rowMm});
        // Stored only so that the last check can show it was ignored; it is deleted again at the
        // end of the pass.
        saveColumn(0, QStringLiteral("FQty"), 1234, 1, 0);
        fmt.SetFlexFormat(&grid, cn, QStringLiteral("frmRp_Test"), /*OnlyFont=*/true);
        EXPECT_EQ(grid.FontName(), QString::fromUtf8(c.wantFont));
        EXPECT_DOUBLE_EQ(grid.FontSize(), c.wantSize);
        EXPECT_EQ(grid.RowHeightMin(), c.wantRow);
        EXPECT_NE(grid.ColWidth(2), 1234);   // OnlyFont leaves the columns alone
        exec(QStringLiteral("delete from t_BillFormat"));
    }
}

TEST_F(FormatGridTest, WriteWidthUpdatesOnlyExistingRowsOrRewritesAll)
{
    // With true only rows already stored are updated, so an empty table stays empty.
    fmt.WriteWidth(&grid, cn, QStringLiteral("frmRp_Test"), true);
    EXPECT_EQ(column(QStringLiteral("select count(*) from t_BillFormat")).value(0).toInt(), 0);

    saveColumn(0, QStringLiteral("FName"), 100, 7, 1);
    fmt.WriteWidth(&grid, cn, QStringLiteral("frmRp_Test"), true);
    // The 100 is replaced by the grid's width for FName, 500 + 1 * 100 = 600.
    EXPECT_EQ(column(QStringLiteral("select FColWidth from t_BillFormat")).value(0).toInt(), 600);

    // With false the rows are written afresh, one for each of the five columns, the one without a
    // key included. The alignment 7 and the hidden flag of the old FName row must not survive.
    fmt.WriteWidth(&grid, cn, QStringLiteral("frmRp_Test"), false);
    const auto keys = column(QStringLiteral("select FColKey from t_BillFormat order by FColID"));
    ASSERT_EQ(keys.size(), 5);
    EXPECT_EQ(keys[4].toString(), QString());
    EXPECT_EQ(column(QStringLiteral("select count(*) from t_BillFormat where FColAlign is not null or FHidden <> 0"))
                  .value(0).toInt(), 0);
}

TEST_F(FormatGridTest, ReachedByProgramIdentifierAndMemberName)
{
    zq::pageset::registerFormatGrid();
    saveColumn(0, QStringLiteral("FPrice"), 2222, 1, 0);
    // Neither the program name nor the member name is in its usual spelling, so both look-ups have
    // to ignore case. The component must be registered before this call.
    auto obj = zq::com::createObject(QStringLiteral("xqdfmtgrid.FORMATGRID"));
    zq::com::call(obj.get(), QStringLiteral("setflexformat"),
                  {QVariant::fromValue<QObject *>(&grid), cn, QStringLiteral("frmRp_Test"), false});
    EXPECT_EQ(grid.ColWidth(3), 2222);
    // The stored alignment was 1; prices go to the right here just as in a direct call.
    EXPECT_EQ(grid.ColAlignment(3), FlexGrid::AlignRightCenter);
}
