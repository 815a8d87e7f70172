/*
 * Checks the card for opening deferred expenses and the list of such records. Amount, periods and
 * completed periods typed into the card lead to four shown figures, and SaveData() writes them to
 * Fx_Assets, from which the list fills its grid and totals. The parameterised tests compare only
 * the shown figures; the save tests go on to the table and to the refusals, reading the result
 * through prompts() and SQL.
 */
#include "opening_fixture.h"

#include "db/connection.h"
#include "modal.h"
#include "opening/frmInitAssets.h"
#include "opening/frmInitFixAssets_List.h"
#include "opening/module.h"
#include "ui/flexgrid.h"
#include "ui/supertextbox.h"
#include "ui/toolband.h"

#include <QLabel>

using namespace openingtest;
using zq::Currency;
using zq::opening::frmInitAssets;
using zq::opening::frmInitFixAssets_List;

namespace {

// One input with the four texts the card must show. The share is rounded first and then
// multiplied: 100 over 7 periods is 14.29, two completed make 28.58, and 71.42 remains. More
// completed periods than planned give negative remainders: 33.33 times 5 is 166.65, so 100 leaves
// -66.65 and 3 - 5 is -2 months. Zero periods give no share, so nothing counts as written off.
struct ShareCase {
    const char *amount;
    int periods;
    int completed;
    const char *perPeriod;   // as shown
    const char *completedAmount;
    const char *remaining;
    const char *remainingMonths;
};

class DeferredCard : public OpeningTest, public ::testing::WithParamInterface<ShareCase> {
protected:
    // Reads only the three inputs of the case, which is why the save tests can leave the expected
    // texts empty. No recalculation is called: setting the texts is enough to update the figures.
    void type(frmInitAssets &card, const ShareCase &c)
    {
        card.txtAmount->setText(Currency::fromString(QString::fromLatin1(c.amount)).toVariant());
        card.txtPeriods->setText(Currency(c.periods).toVariant());
        card.txtCompletePeriods->setText(Currency(c.completed).toVariant());
    }
    QStringList figures(const frmInitAssets &card)
    {
        // The order must match expected(), as the two lists are compared position by position.
        return {card.lblAmount_Period->text(), card.lblCompleteAmount->text(), card.lblUnCompleteAmount->text(),
                card.lblUnCompletePeriod->text()};
    }
    QStringList expected(const ShareCase &c)
    {
        // The first and last texts can contain Chinese and are decoded as UTF-8; the two amounts
        // are plain digits.
        return {QString::fromUtf8(c.perPeriod), QString::fromLatin1(c.completedAmount), QString::fromLatin1(c.remaining),
                QString::fromUtf8(c.remainingMonths)};
    }
    // Both stay 0 until addArchive() has run, so a test that fills in department and expense must
    // call it first.
    int dept = 0, expense = 0;
    void addArchive()
    {
        dept = addRecord(14, "t_DepartMent", QStringLiteral("01"), QStringLiteral("门店部"));
        expense = addRecord(3, "t_ExpenseItem", QStringLiteral("01"), QStringLiteral("房租"));
    }
};

TEST_P(DeferredCard, WorksOutTheMonthlyFiguresOnANewCardAndARetypedOne)
{
    const ShareCase &c = GetParam();
    frmInitAssets fresh;
    fresh.show();
    type(fresh, c);
    EXPECT_EQ(figures(fresh), expected(c));

    // A loaded record that had 300 written off shows the same figures.
    exec(QStringLiteral("insert into Fx_Assets (FInterID, FTranType, FInit, FName, FAmount, FPeriods, FCompletePeriod, "
                        "FCompleteAmount) values (7, 120, 1, '房租', 1200, 12, 3, 300)"));
    // The typed values must replace the stored ones: with 100 over 7 periods and 2 completed, the
    // card has to show 28.58 and not the 300 it was loaded with.
    frmInitAssets loaded;
    loaded.init(7, false);
    loaded.show();
    type(loaded, c);
    EXPECT_EQ(figures(loaded), expected(c));
}

INSTANTIATE_TEST_SUITE_P(Cases, DeferredCard,
                         ::testing::Values(ShareCase{"1200", 12, 3, "100.00", "300.00", "900.00", "9 个月"},
                                           ShareCase{"100", 7, 2, "14.29", "28.58", "71.42", "5 个月"},
                                           ShareCase{"100", 3, 5, "33.33", "166.65", "-66.65", "-2 个月"},
                                           ShareCase{"500", 0, 2, "(无法计算)", "0.00", "500.00", "-2 个月"}));

// Gives the save tests the card helpers without a parameter. They run once each and must not call
// GetParam(), which needs one.
class DeferredCardSave : public DeferredCard {};

TEST_F(DeferredCardSave, SavesNewRecordsWithIdsOfTheCashCounterAndRefusesADeletedOne)
{
    addArchive();
    frmInitAssets card;
    card.show();
    // The same card is saved twice and must produce two records, so after a save it stands for a
    // new one. All fields are filled again in each round.
    for (int i = 0; i < 2; ++i) {
        card.txtName->setText(QStringLiteral("房租"));
        card.txtDept->setItem({dept, QStringLiteral("01"), QStringLiteral("门店部")});
        card.txtExpense->setItem({expense, QStringLiteral("01"), QStringLiteral("房租")});
        type(card, {"1200", 12, 3, "", "", "", ""});
        card.SaveData();
    }
    EXPECT_TRUE(card.IsOk());
    // concat_ws skips nulls, so a column left null shortens the text and fails the comparison.
    // trim_scale turns 1200.00 into 1200. The remainder is 12 - 3 = 9 periods and 1200 - 300 =
    // 900.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', FInterID, FDate, FTranType, FInit, trim_scale(FAmount), "
                                    "trim_scale(FExpense_Period), FCompletePeriod, trim_scale(FCompleteAmount), "
                                    "FUnCompletePeriod, trim_scale(FUnCompleteAmount)) from Fx_Assets order by 1")),
              (QStringList{"1/2011-09-01/120/1/1200/100/3/300/9/900", "2/2011-09-01/120/1/1200/100/3/300/9/900"}));

    // Another connection draws the next one.
    zq::db::Connection other(cs);
    zq::db::Transaction t(other);
    // Ids 1 and 2 are used up by the card, so a separate connection must get 3: the counter lives
    // in the database, not in the card or its connection.
    EXPECT_EQ(zq::opening::GetNewInterID(other), 3);
    t.commit();

    exec(QStringLiteral("delete from Fx_Assets where FInterID = 1"));
    frmInitAssets gone;
    // The record is already gone when the card is opened for it. Saving must not insert it again,
    // so only record 2 is left at the end.
    gone.init(1, false);
    gone.show();
    gone.txtName->setText(QStringLiteral("房租"));
    gone.txtDept->setItem({dept, QStringLiteral("01"), QStringLiteral("门店部")});
    gone.txtExpense->setItem({expense, QStringLiteral("01"), QStringLiteral("房租")});
    type(gone, {"1200", 12, 3, "", "", "", ""});
    zq::ui::MsgBoxHook::clear();
    gone.SaveData();
    EXPECT_FALSE(gone.IsOk());
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("这张待摊费用单已被删除，不能保存！")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Fx_Assets")).toInt(), 1);
}

// A name its column cannot hold is refused naming the field; nothing is
// written, never the server's "value too long".
TEST_F(DeferredCardSave, ANameTooLongIsRefusedNamingTheField)
{
    addArchive();
    frmInitAssets card;
    card.show();
    // One character over the limit of 255. Each takes three bytes in UTF-8, so the 256 in the
    // message shows that characters are counted, not bytes.
    card.txtName->setText(QString(256, QChar(0x623F)));
    card.txtDept->setItem({dept, QStringLiteral("01"), QStringLiteral("门店部")});
    card.txtExpense->setItem({expense, QStringLiteral("01"), QStringLiteral("房租")});
    type(card, {"1200", 12, 3, "", "", "", ""});
    zq::ui::MsgBoxHook::clear();
    card.SaveData();
    EXPECT_FALSE(card.IsOk());
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("“名称”太长：最多255个字，现在是256个字！")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Fx_Assets")).toInt(), 0);
}

TEST_F(DeferredCardSave, TheListShowsOpeningRecordsWithTotalsAndGoneDepartments)
{
    addArchive();
    // Record 1 is complete, record 2 points to department 999, which does not exist, and record 3
    // has no FInit and so is no opening record. The parameters fill the question marks from left
    // to right; record 2 takes only the expense.
    exec(QStringLiteral("insert into Fx_Assets (FInterID, FTranType, FInit, FDate, FNumber, FName, FDeptID, FExpenseID, "
                        "FAmount, FCompleteAmount, FUnCompleteAmount) values "
                        "(1, 120, 1, '2011-09-01', 'B', '房租', ?, ?, 1200, 300, 900), "
                        "(2, 120, 1, '2011-09-01', 'A', '装修', 999, ?, 1000.5, 0, 1000.5), "
                        "(3, 120, null, '2011-09-01', 'C', '现金单', ?, ?, 50, 0, 50)"),
         {dept, expense, expense, dept, expense});
    // A layout key the query does not deliver stays an empty column.
    exec(QStringLiteral("insert into ICBillFormat (FTranType, FCateGory, FColIndex, FColName, FColKey) "
                        "values (120, 0, 99, '备注', 'FRemark')"));
    frmInitFixAssets_List list;
    list.init(120);
    list.show();
    list.FillGrid();
    auto *g = list.Flex;
    auto cell = [g](int row, const char *key) { return g->TextMatrix(row, g->ColIndex(QLatin1String(key))); };
    // Header, two opening records and the total row. Number A comes first although it was inserted
    // second, and a missing department leaves its name empty without dropping the row. The total
    // is 1200 + 1000.5 = 2,200.50, without the 50 of record 3.
    ASSERT_EQ(g->Rows(), 4);
    EXPECT_EQ(cell(1, "FNumber"), QStringLiteral("A"));
    EXPECT_EQ(cell(1, "FDeptName"), QString());
    EXPECT_EQ(cell(2, "FDeptName"), QStringLiteral("门店部"));
    EXPECT_EQ(cell(2, "FAmount"), QStringLiteral("1,200.00"));
    EXPECT_EQ(cell(2, "FRemark"), QString());
    EXPECT_EQ((QStringList{cell(3, "FName"), cell(3, "FAmount"), cell(3, "FCompleteAmount"), cell(3, "FUnCompleteAmount")}),
              (QStringList{"★合计★", "2,200.50", "300.00", "1,900.50"}));
    EXPECT_EQ(list.lblBillQty->text(), QStringLiteral("共 2 张单"));
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join('|').toStdString();

    // Deleting is an opening save: refused once the initialisation is closed.
    g->Select(1, 0);
    // Three records were inserted, so 2 are left after this deletion: the other opening record and
    // record 3, which the list does not show.
    list.actBar->clickTool(QStringLiteral("delete"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Fx_Assets")).toInt(), 2);
    setSetting("Closed", 1);
    g->Select(1, 0);
    list.actBar->clickTool(QStringLiteral("delete"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("未删除：初始化已经关闭或已过启用期间，不能修改期初数据！单据没有删除。")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Fx_Assets")).toInt(), 2);
}

}  // namespace
