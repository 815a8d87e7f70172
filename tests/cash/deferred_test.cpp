/*
 * Drives the deferred-expense window as a user would and compares its labels, its prompts and the
 * Fx_Assets row it leaves. A test constructs frmAssets with a login context, names an existing row
 * if it is to change one, calls load, fills the boxes and then calls SaveBill. Refusals show up as
 * prompts with the table unchanged, successes as a stored row whose charged and uncharged parts
 * add up to the amount. Rows already partly charged are inserted by SQL, since a new expense
 * starts with nothing charged.
 */
#include "cash_fixture.h"

#include "cash/frmAssets.h"
#include "ui/supertextbox.h"

#include <QLabel>
#include <QPushButton>

using namespace cashtest;
using zq::cash::frmAssets;
using zq::ui::ItemRecord;
using zq::ui::MsgBoxHook;

// Adds an expense category, one item under it and a department to the cash account set, and keeps
// the department's id for the tests.
class DeferredTest : public CashTest {
protected:
    void SetUp() override
    {
        CashTest::SetUp();
        // 9001 is a category (FDetail 0) and 9002 the detail item below it. Only 9002 gets a
        // t_ExpenseItem row, so only it can be charged; the category is there for the path label
        // and for the refusals.
        exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) values "
                            "(9001, 3, '01', '管理费用', 0, 0), (9002, 3, '01.01', '房租', 9001, 1)"));
        exec(QStringLiteral("insert into t_ExpenseItem (FItemID, FNumber, FName, FObjClassID) values "
                            "(9002, '01.01', '房租', 0)"));
        dept = addRecord(14, "t_DepartMent", QStringLiteral("01"), QStringLiteral("门店"));
    }

    // Fills every box a save needs, with amount and months left to the caller. A test of one bad
    // entry calls this first and then spoils that box, so that no other box can cause the prompt.
    void fill(frmAssets &w, const QString &amount, const QString &periods)
    {
        w.txtDate->setDate(QDate(2011, 11, 5));
        w.txtName->setText(QStringLiteral("装修"));
        w.txtDept->setItem(ItemRecord{dept, QStringLiteral("01"), QStringLiteral("门店")});
        w.txtAcct->setItem(ItemRecord{cash, QStringLiteral("01"), QStringLiteral("现金")});
        w.txtExpense->setItem(ItemRecord{9002, QStringLiteral("01.01"), QStringLiteral("房租")});
        w.txtAmount->setText(amount);
        w.txtPeriods->setText(periods);
    }

    int dept = 0;
};

TEST_F(DeferredTest, ANewDeferredExpenseShowsAndStoresItsMonthlyShare)
{
    frmAssets w(context());
    w.load();
    // The share is rounded to cents: 1000 / 3 shows 333.33 and 100 / 8 shows 12.50. Zero months
    // shows a text in place of a division.
    const struct {
        const char *amount, *periods, *perMonth;
    } cases[] = {{"1000", "3", "333.33"}, {"100", "8", "12.50"}, {"100", "0", "(无法计算)"}};
    for (const auto &c : cases) {
        fill(w, QString::fromUtf8(c.amount), QString::fromUtf8(c.periods));
        EXPECT_EQ(w.lblAmount_Period->text(), QString::fromUtf8(c.perMonth)) << c.amount << "/" << c.periods;
    }
    // The box names the item; the label beside it gives its path.
    EXPECT_EQ(w.txtExpense->text(), QStringLiteral("房租"));
    EXPECT_EQ(w.lblExpenseItem->text(), QStringLiteral("管理费用-房租"));
    MsgBoxHook::clear();
    // The boxes still hold the last case, 100 over 0 months, so this save is refused for the
    // months.
    w.SaveBill();
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("请输入预计使用月份！")});
    fill(w, QStringLiteral("1000"), QStringLiteral("1.5"));
    MsgBoxHook::clear();
    w.SaveBill();
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().first().contains(QStringLiteral("预计使用月份"))) << prompts().first().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Fx_Assets")).toInt(), 0);

    fill(w, QStringLiteral("1000"), QStringLiteral("3"));
    // A typed number is not kept: the row expected below carries FX111105-001, built from the date
    // 2011-11-05 and a running number.
    w.txtNumber->setText(QStringLiteral("typed"));
    MsgBoxHook::clear();
    w.SaveBill();
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("保存数据成功!")});
    // concat_ws skips nulls, which would shift the later parts, so FInit is coalesced to 0. The
    // two id comparisons print as t. The uncharged amount is the full 1000, although three shares
    // of 333.33 make only 999.99.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', FTranType, FNumber, trim_scale(FAmount), FPeriods, "
                                    "trim_scale(FExpense_Period), FCompletePeriod, trim_scale(FCompleteAmount), "
                                    "FUnCompletePeriod, trim_scale(FUnCompleteAmount), FAcctID = ?, FDeptID = ?, "
                                    "FExpenseID, FBillerID, coalesce(FInit, 0)) from Fx_Assets"),
                     {cash, dept}),
              QStringList{QStringLiteral("120/FX111105-001/1000/3/333.33/0/0/3/1000/t/t/9002/1/0")});
}

// What is typed in 摊入费用项目 and names no item is answered for itself:
// a category's code or name is no item to charge, an unknown code is
// named; nothing is stored.
TEST_F(DeferredTest, AnExpenseItemThatIsNoneIsAnsweredForWhatWasTyped)
{
    // 01 and 管理费用 are the code and the name of category 9001; 99 matches no record.
    const struct {
        const char *typed, *said;
    } cases[] = {
        {"", "请输入摊销费项目！"},
        {"01", "“01”是费用项目的类别，请选择它下面的明细费用项目！"},
        {"管理费用", "“管理费用”是费用项目的类别，请选择它下面的明细费用项目！"},
        {"99", "摊入费用项目“99”不存在，请重新输入或选择！"},
    };
    frmAssets w(context());
    w.load();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        fill(w, QStringLiteral("1000"), QStringLiteral("3"));
        // Drops the item that fill picked before the text is typed. The assertion below makes sure
        // the save has only the text to judge; with an item still set it would go through.
        w.txtExpense->setItem(ItemRecord{});
        w.txtExpense->setText(QString::fromUtf8(c.typed));
        ASSERT_EQ(w.txtExpense->ItemID(), 0);
        MsgBoxHook::clear();
        w.SaveBill();
        EXPECT_EQ(prompts(), QStringList{QString::fromUtf8(c.said)});
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Fx_Assets")).toInt(), 0);
}

TEST_F(DeferredTest, AChangeSpreadsTheRestAndKeepsWhatWasCharged)
{
    // Twelve months at 100, three of them charged: 300 is done, and 900 over 9 months is left.
    exec(QStringLiteral("insert into Fx_Assets (FInterID, FTranType, FDate, FNumber, FName, FDeptID, FAmount, "
                        "FExpenseID, FPeriods, FExpense_Period, FCompletePeriod, FCompleteAmount, FUnCompletePeriod, "
                        "FUnCompleteAmount, FAcctID) values (800, 120, '2011-11-01', 'FX1', '租', ?, 1200, 9002, 12, "
                        "100, 3, 300, 9, 900, ?)"),
         {dept, cash});
    {
        frmAssets w(context());
        // The id must be set before load, which then shows the stored row instead of an empty
        // bill.
        w.setModifyInterID(800);
        w.load();
        EXPECT_FALSE(w.readOnly());
        EXPECT_EQ(w.lblCompletePeriod->text(), QStringLiteral("3 个月"));
        EXPECT_EQ(w.txtExpense->ItemID(), 9002);
        EXPECT_EQ(w.txtExpense->text(), QStringLiteral("房租"));
        EXPECT_EQ(w.lblExpenseItem->text(), QStringLiteral("管理费用-房租"));
        w.txtAmount->setText(QStringLiteral("1500"));
        EXPECT_EQ(w.lblAmount_Period->text(), QStringLiteral("100.00"));   // (1500 - 300) / 12
        // Only the uncharged part moves with the amount: 1500 - 300 leaves 1200, and 12 - 3 still
        // leaves 9 months.
        EXPECT_EQ(w.lblUnCompleteAmount->text(), QStringLiteral("1200.00"));
        EXPECT_EQ(w.lblUnCompletePeriod->text(), QStringLiteral("9 个月"));
        w.SaveBill();
        EXPECT_TRUE(w.isok());
    }
    // The charged 3 months and 300 must survive the save, and so must the number FX1, which is
    // made anew only for a new expense.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', trim_scale(FAmount), FCompletePeriod, "
                                    "trim_scale(FCompleteAmount), FUnCompletePeriod, trim_scale(FUnCompleteAmount), "
                                    "trim_scale(FExpense_Period), FNumber) from Fx_Assets"))
                  .toString(),
              QStringLiteral("1500/3/300/9/1200/100/FX1"));

    // Opening, checked, department gone: shown, the first two only shown.
    const struct {
        // The changes pile up on the same row: the department stays gone in the later cases. The
        // last one clears the checker again, so that only FInit can make the window read-only.
        const char *what;
        const char *change;
        bool readOnly;
        bool notice;
    } cases[] = {
        {"department gone", "delete from t_Item where FItemClassID = 14", false, false},
        {"checked", "update Fx_Assets set FCheckerID = 1", true, false},
        {"opening", "update Fx_Assets set FCheckerID = 0, FInit = 1", true, true},
    };
    for (const auto &c : cases) {
        exec(QString::fromUtf8(c.change));
        frmAssets w(context());
        w.setModifyInterID(800);
        w.load();
        EXPECT_FALSE(w.loadFailed()) << c.what;
        EXPECT_EQ(w.readOnly(), c.readOnly) << c.what;
        EXPECT_EQ(w.cmdSave->isEnabled(), !c.readOnly) << c.what;
        // The window is never shown, so isVisible would be false in every case; isVisibleTo asks
        // whether the label would appear along with its window.
        EXPECT_EQ(w.lblInit->isVisibleTo(&w), c.notice) << c.what;
        EXPECT_EQ(w.txtName->text(), QStringLiteral("租")) << c.what;
    }
}

// The months may not fall below those already charged, and may equal them only when no amount is
// left, since there would be no month to carry the rest. With 3 charged, 2 months is too few, and
// 3 months would strand 900.
TEST_F(DeferredTest, ACutBackToTheMonthsChargedIsRefusedWhileAnAmountIsLeft)
{
    // 1200 over 12 months, 3 charged (300).
    exec(QStringLiteral("insert into Fx_Assets (FInterID, FTranType, FDate, FNumber, FName, FDeptID, FAmount, "
                        "FExpenseID, FPeriods, FExpense_Period, FCompletePeriod, FCompleteAmount, FUnCompletePeriod, "
                        "FUnCompleteAmount, FAcctID) values (800, 120, '2011-11-01', 'FX1', '租', ?, 1200, 9002, 12, "
                        "100, 3, 300, 9, 900, ?)"),
         {dept, cash});
    const struct {
        const char *amount, *periods, *prompt;
    } cases[] = {
        {"1200", "2", "预计使用月份不能小于已摊销月份！"},
        {"1200", "3", "预计使用月份等于已摊销月份，剩余的待摊金额无法摊销！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.periods);
        // A fresh window per case reloads the stored row, so one refused entry cannot leak into
        // the next.
        frmAssets w(context());
        w.setModifyInterID(800);
        w.load();
        w.txtAmount->setText(QString::fromUtf8(c.amount));
        w.txtPeriods->setText(QString::fromUtf8(c.periods));
        MsgBoxHook::clear();
        w.SaveBill();
        EXPECT_FALSE(w.isok());
        EXPECT_EQ(prompts(), QStringList{QString::fromUtf8(c.prompt)});
        EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', FPeriods, FUnCompletePeriod, trim_scale(FUnCompleteAmount)) "
                                        "from Fx_Assets")).toString(),
                  QStringLiteral("12/9/900"));
    }
    // Cut back to the months charged with nothing left: the expense is done.
    {
        frmAssets w(context());
        w.setModifyInterID(800);
        w.load();
        // The refusals stored nothing, so the row still has 300 charged over 3 months; 300 - 300
        // and 3 - 3 leave zero on both sides, and the save is accepted.
        w.txtAmount->setText(QStringLiteral("300"));
        w.txtPeriods->setText(QStringLiteral("3"));
        w.SaveBill();
        EXPECT_TRUE(w.isok());
    }
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', FPeriods, FUnCompletePeriod, trim_scale(FUnCompleteAmount)) "
                                    "from Fx_Assets")).toString(),
              QStringLiteral("3/0/0"));
}
