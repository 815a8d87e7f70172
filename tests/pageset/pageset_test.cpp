// The page setup dialogs: what they list of a grid and what they save.

#include "database/accountsets.h"
#include "pageset/pageset.h"
#include "pageset/printformatedit.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

using zq::pageset::frmPageSet;
using zq::pageset::frmPageSet_1;
using zq::ui::FlexGrid;

namespace {

// The account set is made once and shared by these tests, which save under the same name 'k1'. A
// test must therefore clear the tables or compare with what it found; the grid, in contrast, is
// new for each test.
class PageSetDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { cn = zqtest::freshAccountSet(&db); }
    void SetUp() override
    {
        zq::ui::MsgBoxHook::clear();
        // Column 0 has no key; column 2 is hidden and right-aligned; two
        // header rows.
        grid.setCols(4);
        grid.setRows(3);
        grid.setFixedRows(2);
        const char *keys[] = {"", "FName", "FQty", "FAmount"};
        const char *top[] = {"", "商品", "销售", "金额"};
        const char *bottom[] = {"", "商品", "数量", "金额"};
        // These alignments and the widths 1000 to 1003 differ from column to column, so a value
        // saved for the wrong column shows.
        const int aligns[] = {1, 9, 7, 4};
        for (int c = 0; c < 4; ++c) {
            grid.setColKey(c, QString::fromLatin1(keys[c]));
            grid.setTextMatrix(0, c, QString::fromUtf8(top[c]));
            grid.setTextMatrix(1, c, QString::fromUtf8(bottom[c]));
            grid.setColAlignment(c, aligns[c]);
            grid.setColWidth(c, 1000 + c);
        }
        grid.setColHidden(2, true);
    }
    static QStringList rows(const QString &sql)
    {
        zq::database::AdminSession s({}, db);
        QStringList out;
        for (const QVariant &v : s.column(sql)) out << v.toString();
        return out;
    }
    static void exec(const QString &sql)
    {
        zq::database::AdminSession s({}, db);
        s.exec(sql);
    }
    // `cn` is the connection string the dialogs take, `db` the database name that rows() and
    // exec() open.
    static inline QString db, cn;
    FlexGrid grid;
};

// Joins the fields of a row into one text for comparing. concat_ws leaves out NULLs, so a field
// stored as NULL would shorten the text and fail the comparison.
const QString columnRows = QStringLiteral(
    "select concat_ws('/', FColID, FSysName, FColAlign, FColWidth, FHidden, FColKey) from t_BillFormat "
    "where FBillName = 'k1' order by FColID");
const QString formatRows = QStringLiteral(
    "select concat_ws('/', FHeaderFontName, trim_scale(FHeaderFontSize), FHeaderFontBold, FBodyFontName, "
    "trim_scale(FBodyFontSize), trim_scale(FRowHeight), FHeader, FPrintColor) from t_PrintFormat where FBillName = 'k1'");

}  // namespace

TEST_F(PageSetDialogs, ListsKeyedColumnsAndSavesThemWithTheFirstFormat)
{
    frmPageSet dialog;
    // Init hands over the grid and the title, load fills the dialog from them and from what is
    // stored, and only then can SaveFormat run.
    dialog.Init(cn, QStringLiteral("k1"), 4, &grid, QStringLiteral("标题"));
    dialog.load();
    EXPECT_EQ(dialog.format->txtTitleFont->text(), QStringLiteral("黑体,18,粗体"));
    EXPECT_EQ(dialog.format->txtRowHeight->text(), QStringLiteral("5"));
    ASSERT_TRUE(dialog.SaveFormat());
    // Positions count the listed columns, so FName, grid column 1, is saved as 0. Header rows are
    // joined unless they repeat: 销售 over 数量 gives 销售数量, 金额 twice gives 金额. Alignment 9 is saved as
    // 1, while 7 and 4 stay. The hidden column is saved too, with its flag.
    EXPECT_EQ(rows(columnRows), (QStringList{QStringLiteral("0/商品/1/1001/0/FName"),
                                             QStringLiteral("1/销售数量/7/1002/1/FQty"),
                                             QStringLiteral("2/金额/4/1003/0/FAmount")}));
    EXPECT_EQ(rows(formatRows), QStringList{QStringLiteral("黑体/18/-1/宋体/10/5/标题/0")});
}

TEST_F(PageSetDialogs, FailedSaveKeepsTheOldFormat)
{
    {
        frmPageSet first;
        first.Init(cn, QStringLiteral("k1"), 4, &grid, QString());
        first.load();
        ASSERT_TRUE(first.SaveFormat());
    }
    // What the first save stored; the second must leave exactly this behind.
    const QStringList before = rows(columnRows), beforeFormat = rows(formatRows);
    // A caption longer than the column takes fails the insert half-way.
    grid.setTextMatrix(0, 3, QString(300, QLatin1Char('x')));
    // The long caption is in the last column, so the columns before it come first in the save and
    // must be undone with it. Both header rows get the same text.
    grid.setTextMatrix(1, 3, QString(300, QLatin1Char('x')));
    frmPageSet second;
    second.Init(cn, QStringLiteral("k1"), 4, &grid, QString());
    second.load();
    // A change to the print format as well, so that it would show if that table were saved
    // although the columns failed.
    second.format->chkPrintColor->setChecked(true);
    EXPECT_FALSE(second.SaveFormat());
    EXPECT_FALSE(zq::ui::MsgBoxHook::messages().isEmpty());
    EXPECT_EQ(rows(columnRows), before);
    EXPECT_EQ(rows(formatRows), beforeFormat);
}

TEST_F(PageSetDialogs, FontsOnlySavesOnePrintFormatRowAndNoColumns)
{
    // Earlier tests may have left rows in the shared account set, and the last check expects no
    // columns at all.
    exec(QStringLiteral("delete from t_BillFormat; delete from t_PrintFormat"));
    // Stands in for the font dialog, which would wait for a user. It ignores the font it is
    // offered and answers 宋体 in 10.5 points.
    zq::pageset::setFontChooser([](const QFont &, QWidget *) {
        QFont f(QStringLiteral("宋体"));
        f.setPointSizeF(10.5);
        return f;
    });
    // The first pass creates the row, the second finds it there and must change it and not add
    // another. Only the second picks a body font, so 10.5 in the result comes from that pass.
    for (int i = 0; i < 2; ++i) {
        frmPageSet_1 dialog;
        dialog.Init(cn, QStringLiteral("k1"), QStringLiteral("库存统计分析表"));
        dialog.load();
        if (i == 1) dialog.format->cmdBodyFont_Click();
        // The unit may be typed along; 6.5 is what gets stored.
        dialog.format->txtRowHeight->setText(QStringLiteral("6.5mm"));
        dialog.cmdOK_Click();
    }
    zq::pageset::setFontChooser({});
    EXPECT_EQ(rows(formatRows), QStringList{QStringLiteral("黑体/18/-1/宋体/10.5/6.5/库存统计分析表/0")});
    EXPECT_TRUE(rows(columnRows).isEmpty());
}
